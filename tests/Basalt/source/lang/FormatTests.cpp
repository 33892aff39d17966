// Rendering of numbered placeholders, number specifications, escapes, truncation and the
// four format errors.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Checks the text a format renders from its arguments, the errors that malformed placeholders
// raise and the limits of its buffers. Tables pair a format with its expected text or message, and
// the later tests cover rendering into a fixed buffer and exceptions that carry a format.
TEST(FormatTest, RendersPlaceholdersAndNumberSpecifications)
{
    struct Case
    {
        lang::Format format;
        const char* expected;
    };
    // One digit is read as the index, so "{12}" picks argument 1 and ignores the 2. The zeros
    // before the point give the width of the whole number text: 2.5 fills three places as "2.5"
    // and five as "002.5".
    const Case cases[] = {
        {lang::Format("{0} of {1}", 3, 7), "3 of 7"},
        {lang::Format("{0}", 1234567), "1.23457e+06"},
        {lang::Format("{0,0.00}", 3.14159), "3.14"},
        {lang::Format("{0,000.0}", 2.5), "2.5"},
        {lang::Format("{0,00000.0}", 2.5), "002.5"},
        {lang::Format("{0,#.##}", 2.5), "2.50"},
        {lang::Format("{0,x}", 255), "ff"},
        {lang::Format("{0,X}", 255), "FF"},
        {lang::Format("{0,d}", -2.7), "-2"},
        {lang::Format("{12}", "a", "b"), "b"},
        {lang::Format("\\{0} and {0}", "x"), "{0} and x"},
        {lang::Format("a\\\\b"), "a\\b"},
        {lang::Format("end {"), "end {"},
        {lang::Format("[{0}]", std::string("text")), "[text]"},
        {lang::Format("{0}|{1}", lang::Format::Arg(), 1), "|1"},
        // Integer conversions clamp to 32 bits instead of overflowing.
        {lang::Format("{0,d}", 1e12), "2147483647"},
        {lang::Format("{0,d}", -1e12), "-2147483648"},
        {lang::Format("{0,x}", 1e12), "ffffffff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.format.format()) << c.expected;

    // A number text beyond the 32-character scratch area is cut there, never written past it.
    char full[400];
    // The full text is 301 digits, a point and two decimals, 304 characters, and fits the 400
    // bytes here.
    std::snprintf(full, sizeof full, "%.2f", 1e300);
    const std::string cut = lang::Format("<{0,0.00}>", 1e300).format();
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ('>', cut.back());
    const std::string number = cut.substr(1, cut.size() - 2);
    EXPECT_FALSE(number.empty());
    // One of the 32 characters is taken by the terminator.
    EXPECT_LE(number.size(), 31u);
    // rfind from position 0 matches at the start alone, so this asks whether the cut number is a
    // prefix of the full one.
    EXPECT_EQ(0u, std::string(full).rfind(number, 0)) << number;
}

TEST(FormatTest, EachMalformedPlaceholderThrowsItsMessage)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Positions count from zero: in "ab{}" the closing brace at 3 stands where a digit should be.
    // "{3}" is well formed but names an argument beyond the two given.
    const Case cases[] = {
        {"ab{}", "Failed to format \"ab{}\", argument index not found at 3"},
        {"{x}", "Failed to format \"{x}\", digit expected at 1"},
        {"{3}", "Failed to format \"{3}\", invalid argument index at 1"},
        {"a {0", "Failed to format \"a {0\", '}' not found after 3"},
    };
    for (const Case& c : cases)
    {
        try
        {
            lang::Format(c.text, 1, 2).format();
            // Reached when nothing was thrown.
            ADD_FAILURE() << c.text;
        }
        catch (const lang::FormatException& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
    }
    // The exception renders its format while it is built, so a bad format throws the format error
    // in its place.
    EXPECT_THROW(lang::Exception(lang::Format("bad {9}")), lang::FormatException);
}

TEST(FormatTest, RenderReportsTheNeededSizeAndFormatNeverTruncates)
{
    char small[6];
    // A result above the size given means the text was cut. The 9 returned here is still less than
    // the ten bytes "abcdefgh!" takes with its terminator, so it is no promise that a buffer of
    // that size will do.
    const lang::Format format("{0}!", "abcdefgh");
    EXPECT_EQ(9, format.render(small, sizeof small)); // the walk stops once the buffer is full
    EXPECT_STREQ("abcde", small);
    EXPECT_EQ(1, format.render(small, 0));

    const std::string longText(2000, 'q');
    // The 2002 characters come back whole.
    EXPECT_EQ("<" + longText + ">", lang::Format("<{0}>", longText).format());
}

TEST(FormatTest, ExceptionsKeepTheirFormatAndMessage)
{
    const lang::Exception error(lang::Format("Failed to open {0} with errno {1}", "/x", 22));
    EXPECT_STREQ("Failed to open /x with errno 22", error.what());
    // the kept format still holds both arguments: rendering it again gives the message
    EXPECT_EQ("Failed to open /x with errno 22", error.getFormat().format());
}
} // namespace
