#pragma once
// A strict JSON text read as a stream of events (RapidJSON's reader underneath, kept out of
// this header): what RFC 8259 refuses is refused (comments, trailing commas, single quotes,
// leading zeros, bare control characters, invalid UTF-8, lone surrogates), a leading
// byte-order mark is skipped, and the reader never recurses, so deep nesting cannot
// exhaust the stack. Each event carries the byte offset of the token that made it. A
// handler refuses a document by returning false with a message in `refusal`. Any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace JsonKit
{

class Events
{
public:
    virtual ~Events() = default;
    virtual bool Null(size_t offset) = 0;
    virtual bool Bool(bool value, size_t offset) = 0;
    // The number exactly as written.
    virtual bool Number(std::string_view text, size_t offset) = 0;
    // The decoded UTF-8 text.
    virtual bool String(std::string_view text, size_t offset) = 0;
    virtual bool StartObject(size_t offset) = 0;
    virtual bool Key(std::string_view text, size_t offset) = 0;
    virtual bool EndObject(size_t offset) = 0;
    virtual bool StartArray(size_t offset) = 0;
    virtual bool EndArray(size_t offset) = 0;

    // Set by a handler that returns false; the failure then names this at the offset the
    // handler gives in `refusalOffset`.
    std::string refusal;
    size_t refusalOffset = 0;
};

struct EventFailure
{
    size_t offset = 0;   // byte offset of the fault
    std::string what;    // "trailing comma", "unexpected end of text", ...
};

// Reads the whole text; false with the fault in failure.
bool ReadEvents(std::string_view text, Events& events, EventFailure& failure);

// Line and column (both from 1, the column in bytes) of a byte offset of the text.
void LineAndColumn(std::string_view text, size_t offset, int& line, int& column);

} // namespace JsonKit
