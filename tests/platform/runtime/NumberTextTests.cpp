// Number text through the managed faces: floats and doubles written with the fewest
// digits that read back bit for bit (also under a comma-decimal locale when the system
// has one), the exponent rule, parsing with number styles, booleans and "{0}" formatting.

#include "platform/runtime/NumberText.h"
#include "platform/runtime/Reflection.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using System::NumberStyles;

namespace RuntimeTest
{
namespace
{
// Sends values through the ToString, Parse, TryParse and FormatString functions and compares exact
// text, or exact bits where a float or double is read back. T turns a managed string into a
// std::string and S makes a managed one, so the tables can hold plain C text. The two round-trip
// tests run their tables through UnderEachLocale, which changes the locale of the whole process
// and restores it at the end. The number parsing tables start the output at 99, a value no row
// expects, so a failed parse must write its 0.
class NumberTextTest : public RuntimeFixture
{
};

std::string T(System::String* s)
{
    return Managed::ToUtf8(s);
}

// Runs body under "C" and under every comma-decimal locale the system has.
template <class Body> void UnderEachLocale(Body&& body)
{
    // Copied into a std::string because the pointer setlocale returns may be overwritten by the
    // next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::vector<std::string> applied = {"C"};
    // Runs before any switch, in the locale the process already has, which is "C" for a program
    // that has not set one.
    body("C");
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"})
    {
        // A null return means the system lacks this locale and the current one is unchanged, so
        // the body is not run again.
        if (std::setlocale(LC_ALL, name) == nullptr)
            continue;
        applied.push_back(name);
        body(name);
    }
    // The locale belongs to the process, so leaving it changed would affect later tests.
    std::setlocale(LC_ALL, saved.c_str());
    std::string list;
    for (const std::string& name : applied)
        list += name + " ";
    // Missing locales are skipped without a failure; this property in the test report tells which
    // ones really ran.
    testing::Test::RecordProperty("locales", list);
}

TEST_F(NumberTextTest, FloatsRoundTripBitForBitWithTheFewestDigits)
{
    struct Case
    {
        float value;
        const char* text; // nullptr: only the round trip is checked
    };
    // The rows sit on both sides of each switch to exponent form: 1234567 stays plain while 1e7
    // becomes 1E+07, and 0.0001 stays plain while 1e-5 becomes 1E-05. The digit count varies with
    // need: 1/3 takes eight digits, the smallest denormal just one. Negative zero keeps its sign.
    const Case cases[] = {
        {0.0F, "0"},
        {-0.0F, "-0"},
        {1.0F, "1"},
        {-1.5F, "-1.5"},
        {0.1F, "0.1"},
        {1e7F, "1E+07"},
        {12345678.0F, "1.2345678E+07"},
        {1234567.0F, "1234567"},
        {123456.7F, "123456.7"},
        {0.0001F, "0.0001"},
        {1e-5F, "1E-05"},
        {-2.5e-5F, "-2.5E-05"},
        {1.0F / 3.0F, "0.33333334"},
        {16777216.0F, "1.6777216E+07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {5.877472e-39F, nullptr},
        {-7.006492e-45F, nullptr},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {3.14159274F, "3.1415927"},
    };
    UnderEachLocale(
        [&](const std::string& locale)
        {
            for (const Case& c : cases)
            {
                const std::string text = T(System::Single::ToString(c.value));
                if (c.text != nullptr)
                {
                    EXPECT_EQ(c.text, text) << locale;
                }
                // Nine digits are enough for any float. With a sign, a point and a four-character
                // exponent such as E-38, that makes 9 + 1 + 1 + 4 = 15.
                EXPECT_LE(text.size(), 15u) << text;
                const float back = System::Single::Parse(S(text.c_str()));
                // Bits are compared because == treats 0 and -0 as equal and would miss a lost
                // sign.
                EXPECT_EQ(std::bit_cast<uint32_t>(c.value), std::bit_cast<uint32_t>(back)) << text << " " << locale;
            }
            Managed::Collect();
            // Kept out of the table because NaN has many bit patterns and its text carries none of
            // them; being NaN again is what is checked.
            EXPECT_EQ("NaN", T(System::Single::ToString(std::numeric_limits<float>::quiet_NaN())));
            EXPECT_TRUE(std::isnan(System::Single::Parse(S("NaN"))));
        });
}

TEST_F(NumberTextTest, DoublesRoundTripWithUpTo17DigitsAndTheirExponentRule)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Doubles stay plain for longer than floats: the fifteen-digit 123456789012345 is written out,
    // and 1e15 is the first power of ten here in exponent form. The largest double needs the full
    // 17 digits.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.5, "0.5"},
        {-125.0, "-125"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
    };
    UnderEachLocale(
        [&](const std::string& locale)
        {
            for (const Case& c : cases)
            {
                const std::string text = T(System::Double::ToString(c.value));
                EXPECT_EQ(c.text, text) << locale;
                // Parses the expected text, not the produced one; the line before ties the two
                // together.
                EXPECT_EQ(std::bit_cast<uint64_t>(c.value), std::bit_cast<uint64_t>(System::Double::Parse(S(c.text))));
            }
        });
}

TEST_F(NumberTextTest, ParsingFollowsTheNumberStyles)
{
    struct IntCase
    {
        const char* text;
        NumberStyles style;
        bool ok;
        int32_t value;
    };
    // Integer takes outer spaces and a leading sign. Number adds thousands separators, a trailing
    // minus and a fraction, which must be zero for an int: "2.00" gives 2, "2.5" fails. 2147483648
    // is one past the largest int32_t and fails, while -2147483648 still fits. Hex digits fill the
    // bits directly, so FFFFFFFF reads as -1.
    const IntCase ints[] = {
        {" -12 ", NumberStyles::Integer, true, -12},
        {"+7", NumberStyles::Integer, true, 7},
        {"1,000", NumberStyles::Integer, false, 0},
        {"1,000", NumberStyles::Number, true, 1000},
        {"12-", NumberStyles::Number, true, -12},
        {"2.00", NumberStyles::Number, true, 2},
        {"2.5", NumberStyles::Number, false, 0},
        {"2147483647", NumberStyles::Integer, true, 2147483647},
        {"-2147483648", NumberStyles::Integer, true, INT32_MIN},
        {"2147483648", NumberStyles::Integer, false, 0},
        {"FF", NumberStyles::HexNumber, true, 255},
        {"FFFFFFFF", NumberStyles::HexNumber, true, -1},
        {"", NumberStyles::Integer, false, 0},
        {"12abc", NumberStyles::Integer, false, 0},
        {"- 1", NumberStyles::Integer, false, 0},
    };
    for (const IntCase& c : ints)
    {
        int32_t value = 99;
        EXPECT_EQ(c.ok, System::Int32::TryParse(S(c.text), c.style, nullptr, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }

    struct FloatCase
    {
        const char* text;
        NumberStyles style;
        bool ok;
        float value;
    };
    const NumberStyles kAny = NumberStyles::Any;
    // The two ends of the range differ: 1e-50 is too small for a float and succeeds as 0, while
    // 1e39 is above the maximum of about 3.4e38 and fails. In "1,5" the comma is not taken as a
    // decimal point, so Float refuses it.
    const FloatCase floats[] = {
        {"1,234.5", NumberStyles::Float, false, 0.0F},
        {"1,234.5", kAny, true, 1234.5F},
        {" -2.5E-3 ", NumberStyles::Float, true, -0.0025F},
        {"1e3", NumberStyles::Float, true, 1000.0F},
        {"1.5", NumberStyles::Integer, false, 0.0F},
        {"1e-50", NumberStyles::Float, true, 0.0F},
        {"1e39", NumberStyles::Float, false, 0.0F},
        {"-Infinity", NumberStyles::Float, true, -std::numeric_limits<float>::infinity()},
        {".5", NumberStyles::Float, true, 0.5F},
        {"5.", NumberStyles::Float, true, 5.0F},
        {"1,5", NumberStyles::Float, false, 0.0F},
        {"e5", NumberStyles::Float, false, 0.0F},
    };
    for (const FloatCase& c : floats)
    {
        float value = 99.0F;
        EXPECT_EQ(c.ok, System::Single::TryParse(S(c.text), c.style, nullptr, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    // The default float parse takes thousands separators.
    EXPECT_EQ(1234.5F, System::Single::Parse(S("1,234.5")));

    // Returns the description of whatever the call raised. Finding the type name at position 0
    // fixes the exception type and leaves the message wording free.
    const auto errorOf = [](auto&& call) { return DescribeException(CatchManaged(call)); };
    EXPECT_EQ(0u, errorOf([]() { System::Int32::Parse(S("x")); }).find("System.FormatException"));
    // Well-formed digits that do not fit raise an overflow, whereas the "x" above is a format
    // error.
    EXPECT_EQ(0u, errorOf([]() { System::Int32::Parse(S("99999999999")); }).find("System.OverflowException"));
    EXPECT_EQ(0u, errorOf([]() { System::Single::Parse(S("1e39")); }).find("System.OverflowException"));
    EXPECT_EQ(-9000000000LL, System::Int64::Parse(S("-9000000000")));
}

TEST_F(NumberTextTest, BooleansReadTheirWordsInAnyCase)
{
    struct Case
    {
        const char* text;
        bool ok;
        bool value;
    };
    // Outer white space, including tabs and line breaks, is ignored, but other words and digits
    // such as "1" are refused.
    for (const Case& c : {Case{"True", true, true}, Case{" true ", true, true}, Case{"FALSE", true, false},
                          Case{"\tfalse\n", true, false}, Case{"yes", false, false}, Case{"1", false, false},
                          Case{"", false, false}})
    {
        // Starts as the opposite of the expected value, so a successful parse has to write its
        // result to pass. For refused texts the value is not checked.
        bool value = !c.value;
        EXPECT_EQ(c.ok, System::Boolean::TryParse(S(c.text), value)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
    EXPECT_EQ("True", T(System::Boolean::ToString(true)));
    EXPECT_EQ("False", T(System::Boolean::ToString(false)));
}

TEST_F(NumberTextTest, CompositeFormattingFillsItemsAndRefusesBadOnes)
{
    System::ObjectArray* args = System::ObjectArray::New(4);
    args->Data()[0] = Managed::BoxValue<int32_t>(-5);
    args->Data()[1] = S("text");
    args->Data()[2] = Managed::BoxValue<float>(1.5F);
    args->Data()[3] = Managed::BoxValue<bool>(true);
    // After this point the boxed values and the string are used through args, so the formatting
    // below also shows that the array kept them alive.
    Managed::Collect();
    struct Case
    {
        const char* format;
        const char* text;
    };
    // A positive width aligns right and a negative one left: {0,4} turns -5 into two spaces and
    // -5, and {1,-6} pads text to six characters. Doubled braces give literal ones, so {{{0}}} is
    // a brace, the item and a brace. D4 counts digits without the sign, giving -0005.
    for (const Case& c : {Case{"{0} and {1}", "-5 and text"}, Case{"[{0,4}|{1,-6}]", "[  -5|text  ]"},
                          Case{"{2:F2} {2} {2:E2}", "1.50 1.5 1.50E+000"}, Case{"{{{0}}}", "{-5}"},
                          Case{"{3}", "True"}, Case{"{0:D4}", "-0005"}})
        EXPECT_EQ(c.text, T(Managed::FormatString(S(c.format), args))) << c.format;
    // The array has four items, so index 4 is the first one out of range. The others are an
    // unclosed item, a lone closing brace, an index that is not a number and a format letter
    // refused for a float. The five are expected to raise the same exception type.
    for (const char* bad : {"{4}", "{0", "}", "{x}", "{2:Q}"})
    {
        System::Object* error = CatchManaged([&]() { Managed::FormatString(S(bad), args); });
        EXPECT_TRUE(Managed::IsInstance<System::FormatException>(error)) << bad << ": " << DescribeException(error);
    }
}
} // namespace
} // namespace RuntimeTest
