/*
 * Turns floats into text by working on decimal digits rather than on the binary value.
 * FormatSingle checks the format string, has the magnitude printed to a limited number of
 * significant digits, and hands those digits to a fixed, scientific or general writer, which
 * rounds them again to the places asked for. FormatComponents repeats this per component and puts
 * the texts into a pattern from the constant table. No state is kept between calls, and a format
 * that is not accepted leaves through a raised managed exception.
 */
#include "managed/engine/detail/MathText.h"

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZozezEngine::detail
{
namespace
{
// Indexed by the numeric value of MathText, so the rows must stay in the order of that enum. The
// assertion below catches a missing or extra row, but not two swapped ones.
constexpr const char* kMathTexts[] = {
    "({0}, {1})",
    "({0}, {1}, {2})",
    "({0}, {1}, {2}, {3})",
    "RGBA({0}, {1}, {2}, {3})",
    "RGBA({0}, {1}, {2}, {3})",
    "(x:{0}, y:{1}, width:{2}, height:{3})",
    "Center: {0}, Extents: {1}",
    "Origin: {0}, Dir: {1}",
    "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
    "F1",
    "F3",
    "F2",
    "F5",
    "Invalid Vector2 index!",
    "Invalid Vector3 index!",
    "Invalid Vector4 index!",
    "Invalid matrix index!",
};
static_assert(sizeof(kMathTexts) / sizeof(kMathTexts[0]) == static_cast<size_t>(MathText::Count),
              "one text per MathText");

// A finite magnitude as decimal digits: value = 0.d1d2d3... * 10^exponent. No trailing
// zeros; no digits means zero.
struct MathDecimal
{
    std::string digits;
    // 12.5 is held as digits 125 with exponent 2, and 0.05 as digit 5 with exponent -1.
    int exponent = 0;
};

MathDecimal MathDecimalOf(double magnitude, int significant)
{
    MathDecimal result;
    if (magnitude == 0.0)
        return result;
    char buffer[64];
    // The e form puts one digit before the point, so significant - 1 decimals give the wanted
    // count: 12.5 with 7 prints 1.250000e+01.
    std::snprintf(buffer, sizeof(buffer), "%.*e", significant - 1, magnitude);
    const char* e = std::strchr(buffer, 'e');
    for (const char* p = buffer; p != e; ++p)
        if (*p != '.')
            result.digits.push_back(*p);
    // One is added because the stored point stands before the first digit, not after it: e+01
    // becomes exponent 2.
    result.exponent = std::atoi(e + 1) + 1;
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void RoundMathDecimal(MathDecimal& number, int keep)
{
    if (keep >= static_cast<int>(number.digits.size()))
        return;
    // Here the first digit lies beyond the place next to the last kept one, so the value is below
    // half a unit and becomes zero.
    if (keep < 0)
    {
        number.digits.clear();
        return;
    }
    // keep can be 0, and then the first digit alone decides: 0.6 rounded to no decimals loses its
    // digit, and the carry below makes it 1.
    const bool up = number.digits[static_cast<size_t>(keep)] >= '5';
    number.digits.resize(static_cast<size_t>(keep));
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && number.digits[static_cast<size_t>(i)] == '9')
            number.digits[static_cast<size_t>(i--)] = '0';
        // The carry ran through nothing but nines, so a new leading 1 moves the point: 999.96 to
        // one decimal keeps 9999, turns into 10000 with exponent 4, and reads 1000.0.
        if (i < 0)
        {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
        else
        {
            ++number.digits[static_cast<size_t>(i)];
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
}

// Positions outside the stored digits read as 0 on both sides, which supplies the leading zeros of
// 0.05 and the stripped trailing zeros of 1000.
char MathDigitAt(const MathDecimal& number, int index)
{
    return index >= 0 && index < static_cast<int>(number.digits.size()) ? number.digits[static_cast<size_t>(index)]
                                                                        : '0';
}

std::string GroupThousands(const std::string& integer)
{
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i)
    {
        out.push_back(integer[i]);
        // Counting the digits still to come forms the groups from the right: 1234567 gets its
        // commas after the 1 and the 4.
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
}

// Fixed notation after rounding to maxDecimals; trailing fraction zeros are dropped down to
// minDecimals. minInteger is the least number of integer digits (0 allows an empty part).
std::string FixedMathText(bool negative, MathDecimal number, int minDecimals, int maxDecimals, int minInteger,
                          bool group)
{
    // The integer part takes exponent digits, so this keeps exactly maxDecimals after the point.
    // It must come first, since a carry can change the exponent that the loops below use.
    RoundMathDecimal(number, number.exponent + maxDecimals);
    std::string integer;
    for (int i = 0; i < number.exponent; ++i)
        integer.push_back(MathDigitAt(number, i));
    while (static_cast<int>(integer.size()) < minInteger)
        integer.insert(integer.begin(), '0');
    // Grouping follows the padding so that added zeros are grouped too: 12 with "0,000" becomes
    // 0,012.
    if (group)
        integer = GroupThousands(integer);
    std::string fraction;
    for (int i = 0; i < maxDecimals; ++i)
        fraction.push_back(MathDigitAt(number, number.exponent + i));
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    // The sign is decided after rounding, so -0.001 with two decimals gives 0.00 without a minus.
    std::string text = (negative && !number.digits.empty()) ? "-" : "";
    text += integer;
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

std::string ExponentText(char letter, int exponent, int minDigits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%c%c%0*d", letter, exponent < 0 ? '-' : '+', minDigits,
                  exponent < 0 ? -exponent : exponent);
    return buffer;
}

std::string ScientificMathText(bool negative, MathDecimal number, int decimals, char letter)
{
    // One digit goes before the point, hence the extra one: 12345 with two decimals becomes
    // 1.23E+004.
    RoundMathDecimal(number, decimals + 1);
    std::string text = (negative && !number.digits.empty()) ? "-" : "";
    text.push_back(MathDigitAt(number, 0));
    if (decimals > 0)
    {
        text.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            text.push_back(MathDigitAt(number, i));
    }
    // The exponent is read after rounding, so 9.99 with one decimal gives 1.0E+001. Zero has no
    // first digit to scale by and gets exponent 0.
    return text + ExponentText(letter, number.digits.empty() ? 0 : number.exponent - 1, 3);
}

std::string GeneralMathText(bool negative, MathDecimal number, int precision, char letter)
{
    RoundMathDecimal(number, precision);
    if (number.digits.empty())
        return "0";
    const int scientific = number.exponent - 1;
    // Plain notation covers exponents from -4 up to precision - 1: 0.0001 stays as it is, 0.00001
    // becomes 1E-05, and with precision 7 the value 10000000 becomes 1E+07.
    if (scientific > -5 && scientific < precision)
    {
        // Just enough decimals to show every digit: 125 with exponent 2 needs one, while 100,
        // stored as 1 with exponent 3, needs none.
        const int decimals = std::max(0, static_cast<int>(number.digits.size()) - number.exponent);
        return FixedMathText(negative, number, 0, decimals, 1, false);
    }
    std::string text = negative ? "-" : "";
    text.push_back(number.digits[0]);
    if (number.digits.size() > 1)
        text += "." + number.digits.substr(1);
    return text + ExponentText(letter, scientific, 2);
}

[[noreturn]] void RaiseMathFormatError()
{
    Managed::Raise(Managed::CreateException(nullptr, "System", "FormatException", "Invalid format specifier."));
}
} // namespace

const char* GetMathText(MathText id)
{
    return kMathTexts[static_cast<size_t>(id)];
}

std::string FormatSingle(float value, const char* format)
{
    if (format == nullptr || format[0] == '\0')
        format = "G";
    const double v = value;
    const bool standard = std::isalpha(static_cast<unsigned char>(format[0])) != 0;
    int precision = -1;
    if (standard)
    {
        const char* p = format + 1;
        if (*p != '\0')
        {
            // The precision is one or two digits, so F10 passes while F100 and F2x raise.
            if (std::strlen(p) > 2 || !std::isdigit(static_cast<unsigned char>(p[0])) ||
                (p[1] != '\0' && !std::isdigit(static_cast<unsigned char>(p[1]))))
                RaiseMathFormatError();
            precision = std::atoi(p);
        }
    }
    else
    {
        for (const char* p = format; *p != '\0'; ++p)
            if (std::strchr("0#,.", *p) == nullptr)
                RaiseMathFormatError();
        const char* dot = std::strchr(format, '.');
        if (dot != nullptr && std::strchr(dot + 1, '.') != nullptr)
            RaiseMathFormatError();
    }

    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0.0 ? "-Infinity" : "Infinity";
    // signbit also reports negative zero; the writers drop that sign because a zero has no digits.
    const bool negative = std::signbit(v);
    const double magnitude = std::fabs(v);

    if (!standard)
    {
        const char* dot = std::strchr(format, '.');
        const size_t integerLength = dot != nullptr ? static_cast<size_t>(dot - format) : std::strlen(format);
        int minInteger = 0;
        bool group = false;
        for (size_t i = 0; i < integerLength; ++i)
        {
            // For "#,##0.#" the two loops find one required integer digit, grouping, and zero to
            // one decimals, so 1234.56 becomes 1,234.6.
            minInteger += format[i] == '0' ? 1 : 0;
            group = group || format[i] == ',';
        }
        int minDecimals = 0;
        int maxDecimals = 0;
        for (const char* p = dot != nullptr ? dot + 1 : ""; *p != '\0'; ++p)
        {
            minDecimals += *p == '0' ? 1 : 0;
            maxDecimals += (*p == '0' || *p == '#') ? 1 : 0;
        }
        return FixedMathText(negative, MathDecimalOf(magnitude, 7), minDecimals, maxDecimals, minInteger, group);
    }

    const char letter = format[0];
    switch (std::toupper(static_cast<unsigned char>(letter)))
    {
    case 'F':
    {
        const int decimals = precision < 0 ? 2 : precision;
        return FixedMathText(negative, MathDecimalOf(magnitude, 7), decimals, decimals, 1, false);
    }
    case 'N':
    {
        const int decimals = precision < 0 ? 2 : precision;
        return FixedMathText(negative, MathDecimalOf(magnitude, 7), decimals, decimals, 1, true);
    }
    case 'P':
    {
        const int decimals = precision < 0 ? 2 : precision;
        // Scaling comes before the cut to seven digits, so those digits count on the percentage:
        // 0.125 with P1 gives 12.5 %.
        return FixedMathText(negative, MathDecimalOf(magnitude * 100.0, 7), decimals, decimals, 1, false) + " %";
    }
    case 'E':
        return ScientificMathText(negative, MathDecimalOf(magnitude, 7), precision < 0 ? 6 : precision, letter);
    case 'G':
    {
        // G0 acts like plain G. Nine significant digits already tell any two floats apart, so a
        // larger precision does not ask for more.
        const int digits = precision <= 0 ? 7 : precision;
        return GeneralMathText(negative, MathDecimalOf(magnitude, std::min(digits, 9)), digits,
                               letter == 'g' ? 'e' : 'E');
    }
    case 'R':
    {
        // The shortest general text that reads back as the same float.
        const std::string shortText = GeneralMathText(negative, MathDecimalOf(magnitude, 7), 7, 'E');
        // Seven digits are kept if they parse back to the same value; otherwise nine are used,
        // which is enough for any finite float.
        if (std::strtof(shortText.c_str(), nullptr) == value)
            return shortText;
        return GeneralMathText(negative, MathDecimalOf(magnitude, 9), 9, 'E');
    }
    default:
        RaiseMathFormatError();
    }
}

// Works in a single pass over the pattern, so braces inside an inserted value are not expanded
// again.
std::string FillPattern(const char* pattern, const std::string* values, int count)
{
    std::string out;
    for (const char* p = pattern; *p != '\0'; ++p)
    {
        if ((p[0] == '{' && p[1] == '{') || (p[0] == '}' && p[1] == '}'))
        {
            // Copies one brace of the pair and steps over it; the loop's own increment skips the
            // second.
            out.push_back(*p++);
            continue;
        }
        if (p[0] == '{' && std::isdigit(static_cast<unsigned char>(p[1])))
        {
            char* end = nullptr;
            const long index = std::strtol(p + 1, &end, 10);
            // A placeholder without a closing brace or without a matching value falls through, and
            // its characters are copied as they are.
            if (*end == '}' && index >= 0 && index < count)
            {
                out += values[index];
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

System::String* FormatComponents(MathText pattern, MathText defaultFormat, const float* components, int count,
                                 const char* format)
{
    // Sixteen slots match the matrix pattern, which runs from {0} to {15}.
    std::string texts[16];
    // Only null selects the default. An empty format goes on to FormatSingle, which reads it as G.
    const char* numberFormat = format != nullptr ? format : GetMathText(defaultFormat);
    for (int i = 0; i < count && i < 16; ++i)
        texts[i] = FormatSingle(components[i], numberFormat);
    return Managed::NewString(FillPattern(GetMathText(pattern), texts, count).c_str());
}

} // namespace ZozezEngine::detail
