// JSON text: the reader's lenient and strict rules, its errors with line and excerpt, the
// nesting limit; the writer's compact and indented forms, number texts and escapes.

#include "Basalt/source/util/JSON.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using util::JSON;

// Parses short texts and checks the values, errors and written forms that result. The helper
// parses into a fresh value and lets a parse error pass to the caller, so error tests can wrap it
// in a try block. Reader tests go from text to values, and writer tests build values and compare
// their exact text. The last test joins the two by writing out what was read.
JSON parsed(const std::string& text)
{
    JSON value;
    value.parse(text);
    return value;
}

TEST(JSONReaderTest, ReadsTheAcceptedDialect)
{
    EXPECT_TRUE(parsed("").isNull());
    EXPECT_TRUE(parsed("{}").getObject().empty());
    EXPECT_TRUE(parsed("[]").getArray().empty());
    // Commas act as mere separators: they may be missing, doubled or trailing, and each text still
    // gives two elements.
    for (const char* text : {"[1 2]", "[1,,2,]", "[1,2]\n"})
    {
        const JSON value = parsed(text);
        ASSERT_EQ(2u, value.getArray().size()) << text;
        EXPECT_EQ(2, value.getArray()[1].getInt());
    }
    // With a repeated key the later value wins.
    EXPECT_EQ(2, parsed("{\"a\":1,\"a\":2}").getInt("a"));
    // The colon between key and value may be left out.
    EXPECT_EQ(1, parsed("{\"a\" 1}").getInt("a"));
    // A key left without a value is dropped, and a key pending when its object closes goes
    // to the next value.
    const JSON pending = parsed("{\"a\":\"b\":\"c\"}");
    EXPECT_EQ(1u, pending.getObject().size());
    EXPECT_EQ("b", pending.getString("a"));
    // The inner object closes while "k" waits for a value, so the 5 that follows is stored under
    // "k" in the outer object.
    EXPECT_EQ(5, parsed("{\"o\":{\"k\"},5}").getInt("k"));
    // A lone minus sign reads as zero.
    EXPECT_EQ(0, parsed("[-]").getArray()[0].getInt64());
    // Leading zeros are accepted and the number stays decimal.
    EXPECT_EQ(7, parsed("[007]").getArray()[0].getInt64());
    // The text is 2 to the power 63, one more than INT64_MAX, and it comes back as INT64_MIN.
    EXPECT_EQ(INT64_MIN, parsed("[9223372036854775808]").getArray()[0].getInt64());
    const JSON numbers = parsed("[1.5e3, 2.5, -0.25, true, false, null]");
    EXPECT_EQ(1500, numbers.getArray()[0].getInt64());
    EXPECT_DOUBLE_EQ(1500.0, numbers.getArray()[0].getDouble());
    // Asking for an integer drops the fraction: 2.5 gives 2.
    EXPECT_EQ(2, numbers.getArray()[1].getInt64());
    EXPECT_DOUBLE_EQ(-0.25, numbers.getArray()[2].getDouble());
    EXPECT_TRUE(numbers.getArray()[3].getBool());
    EXPECT_FALSE(numbers.getArray()[4].getBool());
    EXPECT_TRUE(numbers.getArray()[5].isNull());
    EXPECT_EQ("\xC3\xA9", parsed("[\"\\u00e9\"]").getArray()[0].getString());
    EXPECT_EQ("\xED\xA0\xBD\xED\xB8\x80", parsed("[\"\\ud83d\\ude00\"]").getArray()[0].getString());
    EXPECT_EQ("a\"/\\\b\f\n\r\tz", parsed("[\"a\\\"\\/\\\\\\b\\f\\n\\r\\tz\"]").getArray()[0].getString());
    // An escaped zero ends the string value, but the text around it is still read to its end.
    EXPECT_EQ("ab", parsed("[\"ab\\u0000cd\"]").getArray()[0].getString());
    const JSON nested = parsed("{\"o\":{\"k\":[{}]}}");
    EXPECT_TRUE(nested.get("o").getArray("k")[0].isObject());
    // The text ends at an embedded zero byte.
    const JSON cut = parsed(std::string("[1]\0]]x", 7));
    ASSERT_EQ(1u, cut.getArray().size());
    EXPECT_EQ(1, cut.getArray()[0].getInt());
}

// More nodes than one arena block holds: every value still reads back in its place.
TEST(JSONReaderTest, ALongDocumentKeepsEveryValue)
{
    const int count = 20000;
    std::string text = "{\"list\":[";
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "{\"i\":" : ",{\"i\":") + std::to_string(i) + ",\"s\":\"v" + std::to_string(i) + "\"}";
    text += "],\"end\":true}";
    const JSON value = parsed(text);
    const JSON::Array& list = value.getArray("list");
    ASSERT_EQ(static_cast<size_t>(count), list.size());
    // Checks every 997th entry, 21 in all. The last one sampled is 19940, so the final entry is
    // checked separately below.
    for (int i = 0; i < count; i += 997)
    {
        EXPECT_EQ(i, list[static_cast<size_t>(i)].getInt("i"));
        EXPECT_EQ("v" + std::to_string(i), list[static_cast<size_t>(i)].getString("s"));
    }
    EXPECT_EQ(count - 1, list.back().getInt("i"));
    EXPECT_TRUE(value.getBool("end"));
}

TEST(JSONReaderTest, ErrorsNameTheReasonLineAndInput)
{
    struct Case
    {
        std::string text;
        const char* reason;
        int line;
        std::string input;
    };
    const Case cases[] = {
        {" {}", "Unexpected character", 1, " {}"},
        {"\n[]", "Unexpected character", 1, ""},
        {"[1x]", "Bad integer number", 1, "1x]"},
        {"[1.x]", "Bad float number", 1, "1.x]"},
        {"[nul]", "Unknown identifier", 1, "nul]"},
        {"[nullx]", "Unexpected character", 1, "x]"},
        {"{\"a\":1}{}", "Second root. Only one root allowed", 1, "}"},
        {"{\"a\":1}]", "Mismatch closing brace/bracket", 1, "]"},
        {"[1}", "Mismatch closing brace/bracket", 1, "}"},
        {"{\"a\":[1}}", "Mismatch closing brace/bracket", 1, "}}"},
        // Values and separators outside every container, and a colon inside an array.
        {"[]1", "Unexpected character", 1, "1"},
        {"{}\"x\"", "Unexpected character", 1, "\"x\""},
        {"[]true", "Unexpected character", 1, "true"},
        {"[],", "Unexpected character", 1, ","},
        {"[:]", "Unexpected character", 1, ":]"},
        {"[1", "Not all objects/arrays have been properly closed", 1, ""},
        {"{\"a\":[", "Not all objects/arrays have been properly closed", 1, ""},
        {"[\"\\u12g4\"]", "Bad unicode codepoint", 1, "\\u12g4\"]"},
        {"[\"\\x\"]", "Unrecognized escape sequence", 1, "\\x\"]"},
        // An escape error inside a string: the bad escape itself, or the string's first byte.
        {"[\"ab\\u12g4\"]", "Bad unicode codepoint", 1, "\\u12g4\"]"},
        {"[\"ab\\x\"]", "Unrecognized escape sequence", 1, "ab\\x\"]"},
        {"[\"ab\x01\"]", "Control characters not allowed in strings", 1, "ab\x01\"]"},
        {"[\"a\tb\"]", "Control characters not allowed in strings", 1, "a\tb\"]"},
        {"/* c */ {}", "Unexpected character", 1, "/* c */ {}"},
        {"[\n1,\n\"x\\ny\",\n+]", "Unexpected character", 4, "+]"},
        {"[" + std::string(100, '1') + "x]", "Bad integer number", 1, std::string(80, '1')},
        {"[1,\nq\nr]", "Unexpected character", 2, "q"},
        {std::string("\0[]", 3), "Unexpected character", 1, ""},
    };
    for (const Case& c : cases)
    {
        try
        {
            parsed(c.text);
            ADD_FAILURE() << c.text;
        }
        catch (const JSON::ParseError& e)
        {
            EXPECT_EQ(c.reason, e.getReason()) << c.text;
            EXPECT_EQ(c.line, e.getLine()) << c.text;
            EXPECT_EQ(c.input, e.getInput()) << c.text;
            // The full message is assembled from the same three parts, so the accessors and what()
            // cannot drift apart.
            EXPECT_EQ("Parsing JSON failed!\nReason: " + std::string(c.reason) + "\nLine: " + std::to_string(c.line) +
                          "\nInput: \"" + c.input + "\"",
                      e.what());
        }
    }
    // A tokenizer error leaves the value as it was.
    JSON kept = parsed("[3]");
    // The value is used again after the failed parse: it must still hold the single 3 from before.
    EXPECT_THROW(kept.parse("[4"), JSON::ParseError);
    ASSERT_EQ(1u, kept.getArray().size());
    EXPECT_EQ(3, kept.getArray()[0].getInt());
    try
    {
        // In the inner object the 1 belongs to "k" and the 2 has no key. The message names the
        // object by the key it is stored under, and it has no line or input part.
        parsed("[{\"o\":{\"k\":1 2}}]");
        ADD_FAILURE();
    }
    catch (const JSON::ParseError& e)
    {
        EXPECT_STREQ("Parsing JSON failed!\nReason: Object \"o\" contains value without key", e.what());
    }
    try
    {
        // The root object is stored under no key, so its name in the message is empty, and the
        // line reads as 0.
        parsed("{1}");
        ADD_FAILURE();
    }
    catch (const JSON::ParseError& e)
    {
        EXPECT_STREQ("Parsing JSON failed!\nReason: Object \"\" contains value without key", e.what());
        EXPECT_EQ(0, e.getLine());
    }
}

TEST(JSONReaderTest, DeepNestingIsRefusedNotOverflowed)
{
    const int depth = JSON::kMaxDepth;
    // Exactly kMaxDepth levels are still accepted.
    EXPECT_NO_THROW(parsed(std::string(depth, '[') + std::string(depth, ']')));
    try
    {
        // None of these brackets is closed, so the depth error has to be raised before the end of
        // the text, where the error for unclosed containers would come instead.
        parsed(std::string(100000, '['));
        FAIL();
    }
    catch (const JSON::ParseError& e)
    {
        EXPECT_EQ("Nesting too deep", e.getReason());
    }
}

TEST(JSONWriterTest, CompactAndIndentedForms)
{
    JSON value;
    value["a"] = 1;
    value["b"] = JSON::Array{JSON(), JSON()};
    // getArray() gives access to the stored array, so the first element is replaced in place and
    // the second stays null.
    value["b"].getArray()[0] = true;
    EXPECT_EQ("{\"a\":1,\"b\":[true,null]}", value.toString());
    // The indented form uses one tab per level and a space after the colon.
    EXPECT_EQ("{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t]\n}", value.toString(true));
    EXPECT_EQ("{}", JSON(JSON::Members{}).toString());
    // An empty container in the indented form still has its two line breaks, with a tab between
    // them.
    EXPECT_EQ("{\n\t\n}", JSON(JSON::Members{}).toString(true));
    EXPECT_EQ("[\n\t\n]", JSON(JSON::Array{}).toString(true));
    EXPECT_EQ("\"x\"", JSON(std::string("x")).toString());
    JSON one;
    one = 1;
    EXPECT_EQ("1", one.toString());
    EXPECT_EQ("null", JSON().toString());
}

TEST(JSONWriterTest, NumbersAreExactAndLocaleIndependent)
{
    struct Case
    {
        JSON value;
        const char* text;
    };
    // Assigns to an empty value, so each number goes in with its own type: int, double or 64-bit
    // integer.
    auto number = [](auto n) {
        JSON v;
        v = n;
        return v;
    };
    // 9007199254740993 is 2 to the power 53 plus 1, which no double can hold, so it would change
    // if integers were written through a double. Negative zero keeps its sign.
    const Case cases[] = {
        {number(100), "100"},
        {number(0.1), "0.1"},
        {number(1e21), "1e+21"},
        {number(1.0 / 3.0), "0.3333333333333333"},
        {number(-0.0), "-0"},
        {number(2.5), "2.5"},
        {number(9007199254740993LL), "9007199254740993"},
        {number(INT64_MIN), "-9223372036854775808"},
        {number(123456789012345678LL), "123456789012345678"},
    };
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // A locale with a decimal comma, when the system has one; the text must not change.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // If the locale is missing, setlocale changes nothing and the loop runs under the current one.
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.value.toString());
    // Reading must not depend on the locale either: the point is still the decimal mark.
    EXPECT_DOUBLE_EQ(0.5, parsed("[0.5]").getArray()[0].getDouble());
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());

    // JSON has no notation for infinity or NaN, so these values raise an exception and produce no
    // text.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(number(bad).toString(), JSON::JSONException);
}

TEST(JSONWriterTest, EscapesEverythingOutsidePrintableAscii)
{
    JSON value;
    // The key is escaped like any string. The value mixes a two-byte character, a slash, control
    // bytes and a four-byte character, which lies above FFFF and is therefore written as the pair
    // D83D and DE00.
    value["k\"ey"] = "\xC3\xA9 a/b\t\x01\x7F\xF0\x9F\x98\x80\\";
    EXPECT_EQ("{\"k\\\"ey\":\"\\u00E9 a\\/b\\t\\u0001\\u007F\\uD83D\\uDE00\\\\\"}", value.toString());
    EXPECT_EQ("\"\\b\\f\\n\\r\\u000B\"", JSON(std::string("\b\f\n\r\v")).toString());
    // Bytes that are not UTF-8 are dropped.
    EXPECT_EQ("\"ab\"", JSON(std::string("a\xFF" "b")).toString());
}

TEST(JSONWriterTest, WrittenTextReadsBackToTheSameValue)
{
    // The text is already in the writer's compact form, so a plain string comparison is enough.
    const std::string text = "{\"a\":[1,2.5,\"x\\ny\",{\"b\":null}],\"c\":false,\"d\":-7}";
    EXPECT_EQ(text, parsed(text).toString());
    // Goes through the indented form as well, which shows that the reader accepts the added tabs
    // and line breaks.
    EXPECT_EQ(text, parsed(parsed(text).toString(true)).toString());
}
} // namespace
