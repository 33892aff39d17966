// The JSON reader kit: the tree of a document (number kinds, member order, nesting limit) and
// the faults of texts a strict reader refuses, with the offsets they name.

#include "platform/jsonkit/JsonEvents.h"
#include "platform/jsonkit/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using JsonKit::Kind;

// The way a number is written decides its kind as much as its size: 1.0 and 1e2 are whole values
// but become Double because of the point and the exponent.
TEST(JsonKitParse, NumbersAreIntegersOnlyWhenWrittenWholeAndWithin32Bits)
{
    struct Case
    {
        const char* text;
        Kind kind;
        // A double holds each 32-bit integer exactly, so one field can state the expected value
        // for both kinds.
        double value;
    };
    // The pairs around the limits matter most: 2147483647 is the last Int and 2147483648 the first
    // Double, with -2147483648 and -2147483649 likewise below zero. Larger values turn into Double
    // instead of failing or wrapping.
    const Case cases[] = {
        {"0", Kind::Int, 0},
        {"-0", Kind::Int, 0},
        {"2147483647", Kind::Int, 2147483647.0},
        {"-2147483648", Kind::Int, -2147483648.0},
        {"2147483648", Kind::Double, 2147483648.0},
        {"-2147483649", Kind::Double, -2147483649.0},
        {"99999999999999999999", Kind::Double, 1e20},
        {"1.0", Kind::Double, 1.0},
        {"1e2", Kind::Double, 100.0},
        {"-2.5E-1", Kind::Double, -0.25},
    };
    for (const Case& c : cases)
    {
        const JsonKit::ParseResult parsed = JsonKit::Parse(c.text);
        ASSERT_TRUE(parsed.ok) << c.text << ": " << parsed.error;
        EXPECT_EQ(c.kind, parsed.value.kind) << c.text;
        // The value sits in the field that belongs to its kind, so the kind has to be looked at
        // before reading either.
        const double value = parsed.value.kind == Kind::Int ? parsed.value.integer : parsed.value.number;
        EXPECT_DOUBLE_EQ(c.value, value) << c.text;
    }
}

TEST(JsonKitParse, ObjectsKeepDocumentOrderAndFindTheFirstOfARepeatedKey)
{
    // The text opens with a UTF-8 byte order mark, which must be skipped. The last string has a
    // plain escape and a surrogate pair: d83d and de00 combine to 0x10000 + 0x3d * 0x400 + 0x200 =
    // 0x1f600, four bytes in UTF-8.
    const JsonKit::ParseResult parsed =
        JsonKit::Parse("\xEF\xBB\xBF {\"b\": [1, \"two\", null, true], \"a\": {\"x\": 1.5}, \"b\": false, \"s\": \"\\u00e9\\ud83d\\ude00\"}");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const JsonKit::Value& root = parsed.value;
    ASSERT_EQ(Kind::Object, root.kind);
    // The repeated key counts as a member of its own, giving b, a, b, s.
    ASSERT_EQ(4u, root.members.size());
    EXPECT_EQ("b", root.members[0].first);
    EXPECT_EQ("a", root.members[1].first);
    EXPECT_EQ("b", root.members[2].first);

    // Must give the array; the later false under the same key does not replace it.
    const JsonKit::Value* list = root.Find("b");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(Kind::Array, list->kind);
    ASSERT_EQ(4u, list->items.size());
    EXPECT_EQ("1", list->items[0].TextForm());
    EXPECT_EQ("two", list->items[1].TextForm());
    EXPECT_EQ(Kind::Null, list->items[2].kind);
    // The text form of true has a capital letter, unlike the JSON word.
    EXPECT_EQ("True", list->items[3].TextForm());
    EXPECT_EQ("1.5", root.Find("a")->Find("x")->TextForm());
    EXPECT_EQ("\xC3\xA9\xF0\x9F\x98\x80", root.Find("s")->text);
    EXPECT_EQ(nullptr, root.Find("missing"));
    EXPECT_EQ(nullptr, list->Find("b")); // not an object
}

TEST(JsonKitParse, NestingIsLimited)
{
    // Makes that many arrays inside each other, the innermost one empty.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const JsonKit::ParseResult deepest = JsonKit::Parse(nested(JsonKit::kMaxDepth));
    ASSERT_TRUE(deepest.ok) << deepest.error;
    const JsonKit::Value* inner = &deepest.value;
    // Starts at 1 for the outermost array and adds one per step inwards. The empty array ends the
    // walk, so the result is the number of levels.
    int depth = 1;
    while (!inner->items.empty())
    {
        inner = &inner->items[0];
        ++depth;
    }
    EXPECT_EQ(JsonKit::kMaxDepth, depth);

    // Far deeper than any stack would take if the reader recursed.
    for (const int depth : {JsonKit::kMaxDepth + 1, 100000})
    {
        const JsonKit::ParseResult parsed = JsonKit::Parse(nested(depth));
        EXPECT_FALSE(parsed.ok);
        // Offsets count from 0, so the bracket at byte kMaxDepth is the first one too many. Both
        // depths therefore stop at the same place, however long the text is.
        EXPECT_EQ("nesting too deep at byte " + std::to_string(JsonKit::kMaxDepth), parsed.error);
        EXPECT_EQ(Kind::Null, parsed.value.kind); // no half-built tree
    }
}

// The whole message is compared, so the wording and the offset are both part of what the reader
// promises.
TEST(JsonKitParse, RefusedTextsNameTheFaultAndItsOffset)
{
    struct Case
    {
        std::string text;
        const char* error;
    };
    // Offsets count bytes from 0 and mostly point at what could not be accepted. In "[1, 2,]" that
    // is the closing bracket at 6, not the comma at 5; in "[01]" it is the digit after the zero.
    // Where the text ends too early, the offset is its length, such as 2 for "1e".
    const Case cases[] = {
        {"[1, 2,]", "trailing comma at byte 6"},
        {"{\"a\": 1,}", "trailing comma at byte 8"},
        {"{\"a\" 1}", "expected ':' at byte 5"},
        {"[1 2]", "expected ',' or ']' at byte 3"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}' at byte 8"},
        {"[01]", "leading zero in a number at byte 2"},
        {"[tru]", "unexpected character at byte 1"},
        {"// note\n{}", "unexpected character at byte 0"},
        {"['a']", "unexpected character at byte 1"},
        {"\"a\\qb\"", "unknown escape in a string at byte 2"},
        {std::string("\"a\tb\""), "control character in a string (escape it) at byte 2"},
        {"\"\\udc00\"", "low surrogate without its high surrogate at byte 0"},
        {"\"\\ud800x\"", "high surrogate without its low surrogate at byte 1"},
        {"\"\xC3\x28\"", "invalid UTF-8 in a string at byte 1"},
        {"\"open", "unterminated string at byte 5"},
        {"", "unexpected end of text at byte 0"},
        {"[1", "expected ',' or ']' at byte 2"},
        {"{} {}", "unexpected text after the value at byte 3"},
        {"1.", "expected a digit after '.' at byte 2"},
        {"1e", "expected a digit in the exponent at byte 2"},
    };
    for (const Case& c : cases)
    {
        const JsonKit::ParseResult parsed = JsonKit::Parse(c.text);
        EXPECT_FALSE(parsed.ok) << c.text;
        EXPECT_EQ(c.error, parsed.error) << c.text;
    }
}

TEST(JsonKitEvents, LineAndColumnCountFromOne)
{
    const std::string text = "{\n  \"a\": 1,\n  \"b\": ]\n}";
    JsonKit::EventFailure failure;
    // Accepts every event, which leaves the misplaced bracket as the only reason for the reading
    // to fail.
    struct Ignore : JsonKit::Events
    {
        bool Null(size_t) override { return true; }
        bool Bool(bool, size_t) override { return true; }
        bool Number(std::string_view, size_t) override { return true; }
        bool String(std::string_view, size_t) override { return true; }
        bool StartObject(size_t) override { return true; }
        bool Key(std::string_view, size_t) override { return true; }
        bool EndObject(size_t) override { return true; }
        bool StartArray(size_t) override { return true; }
        bool EndArray(size_t) override { return true; }
    } events;
    ASSERT_FALSE(JsonKit::ReadEvents(text, events, failure));
    int line = 0;
    int column = 0;
    JsonKit::LineAndColumn(text, failure.offset, line, column);
    EXPECT_EQ(3, line);
    EXPECT_EQ(8, column);
    JsonKit::LineAndColumn(text, 0, line, column);
    EXPECT_EQ(1, line);
    EXPECT_EQ(1, column);
}
} // namespace
