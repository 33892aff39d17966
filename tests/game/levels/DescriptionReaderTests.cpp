// The object-description line reader: depths, headers, member-line splitting and values.

#include "game/levels/DescriptionReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Feeds literal description text to the reader and checks what comes back line by line, then how
// one member line's value converts to a number, text or flag. The reader moves forward only:
// asking for the depth peeks at the next line, while reading or skipping consumes it. Callers
// therefore test the depth first to decide whether a line still belongs to their block.
TEST(DescriptionReader, DepthIsCachedUntilTheLineIsRead)
{
    // The byte order mark and the carriage return must not reach the depth or the text, and the
    // last line counts although no newline ends it.
    DescriptionReader reader("\xEF\xBB\xBFGameObject Crate\r\n\t\tComponent Fan\n\tend");
    EXPECT_EQ(reader.GetDepth(), 0);
    EXPECT_EQ(reader.ReadLine(), std::optional<std::string>("GameObject Crate"));
    EXPECT_EQ(reader.GetDepth(), 2);
    EXPECT_EQ(reader.GetDepth(), 2);
    EXPECT_EQ(reader.ReadLine(), std::optional<std::string>("Component Fan"));
    EXPECT_EQ(reader.GetDepth(), 1);
    EXPECT_EQ(reader.ReadLine(), std::optional<std::string>("end"));
    EXPECT_EQ(reader.LineNumber(), 3);
    EXPECT_TRUE(reader.AtEnd());
    // The end of the text answers 0, the same as a top-level line, so only AtEnd tells the two
    // apart.
    EXPECT_EQ(reader.GetDepth(), 0);
    EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST(DescriptionReader, SkipsAnUnconsumedBlockOnly)
{
    DescriptionReader reader("\tGeneric unknown\n\t\tfloat x = 1\n\t\t\tint deep = 2\n\tint next = 3\n");
    EXPECT_EQ(reader.GetDepth(), 1);
    reader.ReadLine();
    // The result is the number of lines skipped: those at depths 2 and 3 go, and the line at depth
    // 1 stays unread. One line read plus two skipped gives line number 3 below.
    EXPECT_EQ(reader.SkipDeeperThan(1), 2);
    EXPECT_EQ(reader.GetDepth(), 1);
    EXPECT_EQ(reader.LineNumber(), 3);
    EXPECT_EQ(reader.SkipDeeperThan(1), 0);
    const auto next = reader.ReadMemberLine();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Name, "next");
    EXPECT_EQ(reader.SkipDeeperThan(0), 0) << "nothing left";
}

TEST(DescriptionReader, HeaderSplitsAtTheFirstSpaceOnly)
{
    DescriptionReader reader("GameObject Big Crate 2\nComponent\n");
    const auto header = reader.ReadHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Kind, "GameObject");
    EXPECT_EQ(header->Name, "Big Crate 2");
    // A malformed header and the end of the text both give an empty result.
    EXPECT_FALSE(reader.ReadHeader()) << "one part is no header";
    EXPECT_FALSE(reader.ReadHeader()) << "end of text";

    DescriptionReader empty("");
    EXPECT_FALSE(empty.ReadHeader());
}

TEST(DescriptionReader, SplitsMemberLines)
{
    struct Case
    {
        const char* line;
        std::optional<DescriptionLine> expected;
    };
    // The name runs from the first space to the equals sign, and the value is the last
    // space-separated word, so quoted text with a space keeps only its tail. Without an equals
    // sign, four words are refused, but five give a name of "a b c d" and a value of "d". A
    // doubled space stays in the name.
    const Case cases[] = {
        {"Generic m_Data", DescriptionLine{"Generic", "m_Data", std::nullopt}},
        {"int count = 3", DescriptionLine{"int", "count", "3"}},
        {"int count : 3", std::nullopt},
        {"int", std::nullopt},
        {"int count =", std::nullopt},
        {"float my long name = 1.5", DescriptionLine{"float", "my long name", "1.5"}},
        {"string label = \"two words\"", DescriptionLine{"string", "label", "words\""}},
        {"int a b c d", DescriptionLine{"int", "a b c d", "d"}},
        {"float a b c d e f g h i = 2", DescriptionLine{"float", "a b c d e f g h i", "2"}},
        {"int  x = 1", DescriptionLine{"int", " x", "1"}},
    };
    for (const Case& c : cases)
    {
        DescriptionReader reader(c.line);
        const auto line = reader.ReadMemberLine();
        // This has to stop the test on a mismatch, because the lines below dereference both
        // results.
        ASSERT_EQ(line.has_value(), c.expected.has_value()) << c.line;
        if (!line)
            continue;
        EXPECT_EQ(line->Kind, c.expected->Kind) << c.line;
        EXPECT_EQ(line->Name, c.expected->Name) << c.line;
        EXPECT_EQ(line->Value, c.expected->Value) << c.line;
    }
}

TEST(DescriptionReader, ParsesValues)
{
    auto line = [](const char* value) { return DescriptionLine{"x", "n", std::string(value)}; };
    EXPECT_EQ(line("42").AsInt(), 42);
    EXPECT_EQ(line("-7").AsInt(), -7);
    EXPECT_EQ(line("+7").AsInt(), 7);
    EXPECT_EQ(line("1.5").AsInt(), std::nullopt);
    EXPECT_EQ(line("2147483648").AsInt(), std::nullopt);
    EXPECT_EQ(line("").AsInt(), std::nullopt);
    // AsInt is empty for malformed and oversized numbers alike; this check separates them, and the
    // loader raises a different error for each.
    for (const char* beyond : {"2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_TRUE(line(beyond).IntOverflows()) << beyond;
    for (const char* within : {"2147483647", "-2147483648", "1.5", "x1", ""})
        EXPECT_FALSE(line(within).IntOverflows()) << within;

    EXPECT_EQ(line("1.25").AsFloat(), 1.25f);
    EXPECT_EQ(line("-2e3").AsFloat(), -2000.0f);
    EXPECT_EQ(line("1,5").AsFloat(), std::nullopt) << "the point is the only decimal separator";
    EXPECT_EQ(line("1e39").AsFloat(), std::nullopt) << "beyond the float range";
    EXPECT_EQ(line("abc").AsFloat(), std::nullopt);
    for (const char* beyond : {"1e39", "-3.5e38", "1e400"})
        EXPECT_TRUE(line(beyond).FloatOverflows()) << beyond;
    // 1e-400 is too small rather than too large, so it must not count as overflow.
    for (const char* within : {"3e38", "abc", "1,5", "1e-400"})
        EXPECT_FALSE(line(within).FloatOverflows()) << within;

    // One character is cut from each end, so two is the shortest length that works and a lone
    // quote gives nothing.
    EXPECT_EQ(line("\"hello\"").AsString(), "hello");
    EXPECT_EQ(line("\"\"").AsString(), "");
    EXPECT_EQ(line("\"").AsString(), std::nullopt);

    EXPECT_TRUE(line("True").AsBool());
    EXPECT_FALSE(line("true").AsBool());
    EXPECT_FALSE((DescriptionLine{"bool", "on", std::nullopt}.AsBool()));
    EXPECT_EQ((DescriptionLine{"int", "n", std::nullopt}.AsInt()), std::nullopt);
}

TEST(DescriptionReader, KindsAndTypeNamesComeFromTheKeywordTable)
{
    // The round trip holds only while no two entries share a keyword or a kind.
    for (const auto& entry : DescriptionKeywords::kValueKinds)
    {
        EXPECT_EQ(DescriptionKeywords::KindOf(entry.keyword), entry.kind) << entry.keyword;
        EXPECT_EQ(DescriptionKeywords::KeywordOf(entry.kind), entry.keyword);
    }
    EXPECT_EQ(DescriptionKeywords::KindOf("nothing"), DescriptionValueKind::Unknown);

    EXPECT_EQ(DescriptionReader::ShortTypeName("Game.Props.Fan"), "Fan");
    EXPECT_EQ(DescriptionReader::ShortTypeName("Fan"), "Fan");
    // The short name is whatever follows the last dot, which can be empty.
    EXPECT_EQ(DescriptionReader::ShortTypeName("Fan."), "");
}
