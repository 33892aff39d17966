#pragma once
// The JSON reader kit of the game's scripts: text into a tree of objects (members in
// document order), arrays, texts, 32-bit integers, double-precision numbers, Booleans and
// null. A number written without fraction or exponent that fits 32 bits is an integer,
// every other number a double. Input is untrusted: the strict reader of JsonEvents.h reads
// it, nesting is limited and every error is a result, never an exception. Any thread;
// values are plain data.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace JsonKit
{

enum class Kind
{
    Null,
    Bool,
    Int,
    Double,
    String,
    Array,
    Object,
};

struct Value
{
    Kind kind = Kind::Null;
    bool boolean = false;
    int32_t integer = 0;
    double number = 0.0;
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    bool Is(Kind k) const { return kind == k; }
    // The member of that key (the first one), or null when absent or not an object.
    const Value* Find(std::string_view key) const;
    // The value's text form: a text as it is, numbers in decimal, "True"/"False", "" for
    // null, arrays and objects.
    std::string TextForm() const;
};

struct ParseResult
{
    bool ok = false;
    std::string error; // with the byte offset
    Value value;
};

// Nesting deeper than this many arrays and objects is an error.
constexpr int kMaxDepth = 64;

ParseResult Parse(std::string_view text);

} // namespace JsonKit
