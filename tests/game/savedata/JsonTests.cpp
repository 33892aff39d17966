// The game's JSON reader and writer: the lenient reading rules, the error position and its
// excerpt, nesting limits, escapes in both directions, number text, and which values the
// writer refuses. Full collections run between steps.

#include "game/savedata/Json.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/SaveDataTestSupport.h"

#include <cstdio>
#include <map>

using namespace SaveDataTest;

namespace
{
// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class JsonTest : public SaveDataFixture
{
};

// A read value as compact text: tables with sorted keys, numbers in %g, strings quoted.
std::string Show(System::Object* value)
{
    // Null has to be handled first, because everything below asks the object for its class.
    if (value == nullptr)
        return "null";
    Managed::Class* klass = Managed::GetObjectClass(value);
    if (klass == Managed::ClassOf<System::String>())
        return "'" + Managed::ToUtf8(static_cast<System::String*>(value)) + "'";
    if (klass == Managed::ClassOf<double>())
    {
        char text[64];
        // %g keeps six significant digits and writes a small exponent, so a value the game writes
        // as 1E+15 shows as "1e+15" in the expected texts.
        std::snprintf(text, sizeof(text), "%g", Managed::UnboxValue<double>(value));
        return text;
    }
    if (klass == Managed::ClassOf<bool>())
        return Managed::UnboxValue<bool>(value) ? "true" : "false";
    if (auto* list = Managed::As<JsonList>(value))
    {
        std::string out = "[";
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += (i > 0 ? " " : "") + Show(list->get_Item(i));
        return out + "]";
    }
    if (auto* table = Managed::As<JsonTable>(value))
    {
        // The sorted map makes the result independent of the order in which the table visits its
        // members, so two equal tables give equal text.
        std::map<std::string, std::string> members;
        table->ForEach([&](System::String* key, System::Object* member)
                       { members[Managed::ToUtf8(key)] = Show(member); });
        std::string out = "{";
        // A length above 1 means a member already follows the opening brace, so a space is needed
        // before the next one.
        for (const auto& [key, member] : members)
            out += (out.size() > 1 ? " " : "") + key + ":" + member;
        return out + "}";
    }
    // A class the reader is not expected to produce shows up by name behind a question mark, so a
    // comparison fails with a readable text.
    return "?" + Managed::GetClassFullName(klass);
}

TEST_F(JsonTest, ReadsTheLenientFormsAndFailsAtTheRightPlace)
{
    struct Case
    {
        const char* text;
        const char* read; // nullptr: the read fails
        // -1 after a successful read, otherwise the position where reading stopped. Text that ends
        // too early gives its length: "[1,2" fails at 4.
        int32_t errorIndex;
    };
    const Case cases[] = {
        {"", nullptr, 0},
        {" \t\r\n ", nullptr, 0},
        {"{}", "{}", -1},
        {"[]", "[]", -1},
        {"[1,,2,]", "[1 2]", -1},
        {"{\"a\":1 \"b\":\"x\",,}", "{a:1 b:'x'}", -1},
        {"{\"a\":1,\"a\":2}", "{a:2}", -1},
        // A member name's opening quote is whatever character stands there.
        {"{:a\":1 [b\":2}", "{a:1 b:2}", -1},
        {"{\"a\":1", nullptr, 6},
        {" [ true , false , null ] ", "[true false null]", -1},
        {"\"a\\qc\"", "'ac'", -1},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "'\"\\/\b\f\n\r\t'", -1},
        {"\"\\u00e9\"", "'\xC3\xA9'", -1},
        {"\"\\u 0e9\"", "'\xC3\xA9'", -1},
        {"\"\\ud83d\\ude00\"", "'\xF0\x9F\x98\x80'", -1},
        {"-12.5e1", "-125", -1},
        // The writer's exponent form, read back.
        {"[1E+15,1.5E-05]", "[1e+15 1.5e-05]", -1},
        {"1 2", "1", -1},
        {"nullx", "null", -1},
        {"true", "true", -1},
        {"True", nullptr, 0},
        {"nul", nullptr, 0},
        {"[1,2", nullptr, 4},
        {"{\"a\" 1}", nullptr, 6},
        {"{\"a\":}", nullptr, 5},
        {"\"abc", nullptr, 4},
        {"\"\\u12\"", nullptr, 3},
        {"\"\\u00zz\"", nullptr, 3},
        {"\"ab\\", nullptr, 4},
        {"[--1]", nullptr, 4},
        {"[1e999]", nullptr, 6},
    };
    for (const Case& c : cases)
    {
        System::Object* value = Json::Decode(Str(c.text));
        // The full collection runs before the value is inspected, so a part of the tree that was
        // not kept alive would be caught by Show.
        Managed::Collect();
        EXPECT_EQ(c.errorIndex, Json::GetLastErrorIndex()) << c.text;
        EXPECT_EQ(c.read == nullptr ? false : true, Json::LastDecodeSucceeded()) << c.text;
        if (c.read != nullptr)
            EXPECT_EQ(c.read, Show(value)) << c.text;
        else
            EXPECT_EQ(nullptr, value) << c.text;
    }
}

TEST_F(JsonTest, NullTextKeepsTheErrorStateAndTypedDecodesFilterTheResult)
{
    // Leaves a known error behind, at index 3, the end of the text. Decoding null then returns
    // null without resetting that index, though the excerpt is empty afterwards.
    Json::Decode(Str("[1,"));
    EXPECT_EQ(nullptr, Json::Decode(nullptr));
    EXPECT_EQ(3, Json::GetLastErrorIndex());
    EXPECT_EQ("", Managed::ToUtf8(Json::GetLastErrorSnippet()));

    EXPECT_NE(nullptr, Json::DecodeList(Str("[1]")));
    EXPECT_EQ(nullptr, Json::DecodeList(Str("{}")));
    EXPECT_NE(nullptr, Json::DecodeTable(Str("{}")));
    EXPECT_EQ(nullptr, Json::DecodeTable(Str("[1]")));
    // Here null is the correctly read value, so a null result from a typed decode doesn't by
    // itself mean malformed text; LastDecodeSucceeded tells the two apart.
    EXPECT_EQ(nullptr, Json::DecodeTable(Str("null")));
    EXPECT_TRUE(Json::LastDecodeSucceeded());
    EXPECT_EQ("", Managed::ToUtf8(Json::GetLastErrorSnippet()));
}

TEST_F(JsonTest, ErrorExcerptRunsFromFiveBeforeToFifteenAfterCutAtTheEnd)
{
    // Five before index 3 would lie ahead of the text and fifteen after it past the end, so both
    // sides are cut and the excerpt is the whole text.
    EXPECT_EQ(nullptr, Json::Decode(Str("[1,x456789")));
    EXPECT_EQ(3, Json::GetLastErrorIndex());
    EXPECT_EQ("[1,x456789", Managed::ToUtf8(Json::GetLastErrorSnippet()));

    // The bracket is at 0, the ones at 1 to 38, the comma at 39 and the faulty x at 40. Filling up
    // to 100 characters leaves room on both sides, so the excerpt is uncut: positions 35 to 55,
    // which is 21 characters.
    std::string text = "[" + std::string(38, '1') + ",x";
    for (int i = 0; text.size() < 100; ++i)
        text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(nullptr, Json::Decode(Str(text)));
    EXPECT_EQ(40, Json::GetLastErrorIndex());
    EXPECT_EQ(text.substr(35, 21), Managed::ToUtf8(Json::GetLastErrorSnippet()));

    Json::Decode(Str(""));
    EXPECT_EQ("", Managed::ToUtf8(Json::GetLastErrorSnippet()));
}

TEST_F(JsonTest, NestingDeeperThanTheLimitFailsLikeMalformedText)
{
    // Builds balanced text, "[[]]" for depth 2, so depth is the only thing that can make it fail.
    const auto nested = [](int depth, char open, char close)
    { return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close); };
    EXPECT_NE(nullptr, Json::Decode(Str(nested(Json::kMaxDepth, '[', ']'))));
    EXPECT_EQ(nullptr, Json::Decode(Str(nested(Json::kMaxDepth + 1, '[', ']'))));
    // The opening brackets stand at positions 0 to kMaxDepth, so the first one over the limit is
    // at index kMaxDepth itself.
    EXPECT_EQ(Json::kMaxDepth, Json::GetLastErrorIndex());
    std::string objects;
    // The <= gives kMaxDepth + 1 objects, one more than allowed, matched by as many closing braces
    // below. Tables must count towards the limit as lists do.
    for (int i = 0; i <= Json::kMaxDepth; ++i)
        objects += "{\"a\":";
    EXPECT_EQ(nullptr, Json::Decode(Str(objects + "1" + std::string(Json::kMaxDepth + 1, '}'))));
    // Deep enough to overflow a recursive reader's stack without the limit.
    EXPECT_EQ(nullptr, Json::Decode(Str(nested(200000, '[', ']'))));
}

TEST_F(JsonTest, WritesStringsNumbersAndContainersInTheGameForm)
{
    struct Case
    {
        System::Object* value;
        const char* text;
    };
    JsonTable* table = JsonTable::New();
    JsonList* inner = JsonList::New();
    inner->Add(Managed::BoxValue(1.0));
    inner->Add(Managed::BoxValue(true));
    inner->Add(nullptr);
    inner->Add(Str("s"));
    table->set_Item(Str("k"), inner);
    JsonStringMap* map = JsonStringMap::New();
    map->set_Item(Str("a"), Str("b"));
    auto* ints = Managed::Array<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*ints)[i] = i + 1;
    auto* floats = System::Collections::Generic::List<float>::New();
    floats->Add(1.5F);
    floats->Add(-0.25F);
    auto* strings = Managed::Array<System::String*>::New(1);
    (*strings)[0] = Str("q");

    const Case cases[] = {
        {nullptr, "null"},
        {Managed::BoxValue(0.5), "0.5"},
        {Managed::BoxValue(1e15), "1E+15"},
        {Managed::BoxValue(123456789012345678.0), "1.23456789012346E+17"},
        {Managed::BoxValue(0.0001), "0.0001"},
        {Managed::BoxValue(0.00001), "1E-05"},
        {Managed::BoxValue(int32_t{-7}), "-7"},
        {Managed::BoxValue(uint8_t{200}), "200"},
        {Managed::BoxValue(int64_t{1} << 40), "1099511627776"},
        {Managed::BoxValue(2.5F), "2.5"},
        {Managed::BoxValue(false), "false"},
        {Managed::BoxValue(u'x'), "\"x\""},
        {Managed::BoxValue(System::Decimal::FromParts(15, 0, 0, false, 1)), "\"1.5\""},
        {Managed::BoxValue(System::Decimal::FromParts(12, 0, 0, true, 3)), "\"-0.012\""},
        {Managed::BoxValue(System::Decimal::FromParts(500, 0, 0, false, 2)), "\"5.00\""},
        {Managed::BoxValue(System::Decimal::FromParts(0, 0, 1, false, 2)), "\"184467440737095516.16\""},
        {Str("a\"b\\c/\b\f\n\r\t\x01~\x7F"), "\"a\\\"b\\\\c/\\b\\f\\n\\r\\t\\u0001~\\u007f\""},
        {Str("\xC3\xA9\xF0\x9F\x98\x80"), "\"\\u00e9\\ud83d\\ude00\""},
        {table, "{\"k\":[1,true,null,\"s\"]}"},
        {map, "{\"a\":\"b\"}"},
        {ints, "[1,2,3]"},
        {floats, "[1.5,-0.25]"},
        {strings, "[\"q\"]"},
        {JsonTable::New(), "{}"},
    };
    for (const Case& c : cases)
    {
        System::String* text = Json::Encode(c.value);
        Managed::Collect();
        EXPECT_EQ(c.text, Managed::ToUtf8(text)) << c.text;
    }
}

TEST_F(JsonTest, AValueOfAnotherTypeAnywhereMakesTheWholeWriteFail)
{
    // An encoding object serves as a value of a class the writer has no form for.
    System::Object* foreign = System::Text::Encoding::get_UTF8();
    JsonList* outer = JsonList::New();
    JsonList* middle = JsonList::New();
    JsonTable* table = JsonTable::New();
    table->set_Item(Str("bad"), foreign);
    middle->Add(table);
    // The valid number comes before the nested list that holds the foreign value, so the writer
    // has already met something it can write when it fails. The result must still be null and not
    // the part written so far.
    outer->Add(Managed::BoxValue(1.0));
    outer->Add(middle);
    EXPECT_EQ(nullptr, Json::Encode(foreign));
    EXPECT_EQ(nullptr, Json::Encode(outer));
    // Text and int values can each be written on their own, yet this pairing as a dictionary is
    // refused.
    auto* numbers = System::Collections::Generic::Dictionary<System::String*, int32_t>::New();
    numbers->set_Item(Str("a"), 1);
    EXPECT_EQ(nullptr, Json::Encode(numbers)) << "only text-to-text dictionaries are written";
}

TEST_F(JsonTest, WrittenTextReadsBackToTheSameTree)
{
    const char* text =
        "{\"name\":\"Zo\\u00e9 \\\"z\\\"\",\"levels\":[1,2.5,-3E-07,{\"ok\":true,\"none\":null}],\"empty\":[]}";
    System::Object* first = Json::Decode(Str(text));
    ASSERT_TRUE(Json::LastDecodeSucceeded());
    System::String* written = Json::Encode(first);
    // A null passed on to Decode would just return null there, so a failed write has to stop the
    // test here.
    ASSERT_NE(nullptr, written);
    Managed::Collect();
    // The trees are compared through Show and not as text, because the writer may order a table's
    // members differently from the source.
    EXPECT_EQ(Show(first), Show(Json::Decode(written)));
}
} // namespace
