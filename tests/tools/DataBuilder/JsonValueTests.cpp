// The data sources' JSON reader: what it keeps exactly and what it refuses, with the
// line and column of the fault.

#include "tools/DataBuilder/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(JsonValueTest, KeepsKeyOrderTextsAndExactIntegers)
{
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson("{\"b\": [1, -9223372036854775808, 18446744073709551615, 2.5e1],\n"
                          " \"a\": \"x\\u00e9\\ud83d\\ude00\\n\", \"c\": [true, false, null]}",
                          value, error))
        << error;
    ASSERT_EQ(3u, value.GetMembers().size());
    EXPECT_EQ("b", value.GetMembers()[0].first);
    EXPECT_EQ("a", value.GetMembers()[1].first);
    const auto& numbers = value.Find("b")->GetElements();
    int64_t smallest = 0;
    uint64_t largest = 0;
    ASSERT_TRUE(numbers[1].GetInt64(smallest));
    EXPECT_EQ(INT64_MIN, smallest);
    ASSERT_TRUE(numbers[2].GetUInt64(largest));
    EXPECT_EQ(UINT64_MAX, largest);
    int64_t notInteger = 0;
    // 2.5e1 equals 25, yet it is written with a fraction and an exponent, so it is available only
    // as a double.
    EXPECT_FALSE(numbers[3].GetInt64(notInteger));
    EXPECT_DOUBLE_EQ(25.0, numbers[3].GetDouble());
    EXPECT_FALSE(numbers[2].GetInt64(notInteger)); // too large for a signed value
    EXPECT_EQ("x\xC3\xA9\xF0\x9F\x98\x80\n", value.Find("a")->GetText());
    EXPECT_EQ(2, value.Find("a")->GetLine());
    EXPECT_TRUE(value.Find("c")->GetElements()[2].IsNull());
    EXPECT_EQ(nullptr, value.Find("missing"));
}

TEST(JsonValueTest, RefusesMalformedTextNamingLineAndColumn)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Lines and columns count from 1. A trailing comma is reported at the closing bracket after
    // it: in the first case the comma is column 8 and the brace column 9. A bad escape is reported
    // at its backslash, and text that ends early at one past its last character, so seven
    // characters give column 8. The bytes C0 AF are an overlong form of '/', which UTF-8 forbids.
    const Case cases[] = {
        {"{\"a\": 1,}", "line 1, column 9: trailing comma"},
        {"[1,\n 2,\n ]", "line 3, column 2: trailing comma"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 10: duplicate key \"a\""},
        {"{'a': 1}", "line 1, column 2: expected a key in double quotes"},
        {"// note\n{}", "line 1, column 1: unexpected character"},
        {"{\"a\": 01}", "line 1, column 8: leading zero in a number"},
        {"{\"a\": 1.}", "line 1, column 9: expected a digit after '.'"},
        {"{\"a\": \"x\ny\"}", "line 1, column 9: control character in a string (escape it)"},
        {"\"\\ud800\"", "line 1, column 2: high surrogate without its low surrogate"},
        {"[\"\\udc00\"]", "line 1, column 2: low surrogate without its high surrogate"},
        {"\"\\q\"", "line 1, column 2: unknown escape in a string"},
        {"\"\xC0\xAF\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"{\"a\": tru}", "line 1, column 7: unexpected character"},
        {"{\"a\": 1", "line 1, column 8: expected ',' or '}'"},
        {"[1] [2]", "line 1, column 5: unexpected text after the value"},
        {"", "line 1, column 1: unexpected end of text"},
    };
    for (const Case& c : cases)
    {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, value, error)) << c.text;
        // The whole message must match, position included. One side is a std::string, so this
        // compares text and not pointers.
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(JsonValueTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack)
{
    // The brackets balance, so depth is the only ground for refusal. A parser that recursed once
    // per bracket without a limit would go 100000 calls deep here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(deep, value, error));
    EXPECT_NE(std::string::npos, error.find("nesting too deep")) << error;
}
