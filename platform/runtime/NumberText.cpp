/*
 * Converts numbers and booleans to text and back, and fills "{0}" templates. Floating values go
 * through to_chars in scientific form, are split into sign, digits and exponent, and are laid out
 * again as fixed or exponent text. Parsing runs the other way: Clean reduces the text to sign,
 * digits and exponent under the style flags, then the integer and floating parsers turn that into
 * a value or a NumberParse result. FormatString sends numeric arguments that have an item format
 * to FormatNumber, and the rest to ObjectToText. The System members at the end wrap these
 * functions, choosing default styles and turning failures into exceptions or false.
 */
#include "platform/runtime/NumberText.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace Managed
{
namespace
{
constexpr const char* kPositiveInfinity = "Infinity";
constexpr const char* kNegativeInfinity = "-Infinity";
constexpr const char* kNaN = "NaN";
// Passed to Layout as its limit. 1234567F has decimal exponent 6 and stays fixed; 12345678F has
// exponent 7 and becomes "1.2345678E+07".
constexpr int kSingleExponentLimit = 7;
constexpr int kDoubleExponentLimit = 15;

bool Has(System::NumberStyles style, System::NumberStyles flag)
{
    // With a combined flag this would answer true when just one of its bits is set, so callers
    // pass single-bit flags.
    return (static_cast<int32_t>(style) & static_cast<int32_t>(flag)) != 0;
}

std::u16string Units(const System::String* text)
{
    // Copies by length rather than up to a terminator, so zero characters inside the text survive
    // and the parsers can see them.
    return text == nullptr ? std::u16string() : std::u16string(text->Chars(), static_cast<size_t>(text->Length()));
}

bool IsWhite(char16_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
}

// Scientific digits of a value as to_chars writes them: "-1.2345e+07" -> negative, "12345", 7.
struct Scientific
{
    bool negative = false;
    // No point and no trailing zeros, except that zero itself is "0". The point belongs after the
    // first digit, and exponent counts from there.
    std::string digits;
    int exponent = 0;
};

Scientific Split(const char* text, size_t length)
{
    Scientific s;
    size_t i = 0;
    if (i < length && text[i] == '-')
    {
        s.negative = true;
        ++i;
    }
    for (; i < length && text[i] != 'e'; ++i)
        if (text[i] != '.')
            s.digits += text[i];
    // The text is not terminated: the exponent is read within its length.
    if (i < length)
        s.exponent = std::atoi(std::string(text + i + 1, length - i - 1).c_str());
    // A fixed precision pads with zeros: "1.50e+00" gives "150" and is cut to "15". The size check
    // keeps one digit, so "0.00e+00" ends as "0", which Layout tests for.
    while (s.digits.size() > 1 && s.digits.back() == '0')
        s.digits.pop_back();
    return s;
}

// Pads the exponent to a minimum width and always writes its sign: 7 with two digits gives "E+07",
// -5 with three gives "E-005". Longer exponents are not cut.
std::string ExponentText(int exponent, int minimumDigits)
{
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(digits.begin(), '0');
    return std::string(exponent < 0 ? "E-" : "E+") + digits;
}

// General layout: fixed when -5 < exponent < limit, else d.dddE+xx.
std::string Layout(const Scientific& s, int limit)
{
    std::string out = s.negative ? "-" : "";
    // Zero is answered before the exponent rules. The sign is already in out, so negative zero
    // gives "-0".
    if (s.digits == "0")
        return out + "0";
    // "12345" with exponent 20 and limit 15 gives "1.2345E+20". A single digit gets no point: "1"
    // with exponent 20 gives "1E+20".
    if (s.exponent < -4 || s.exponent >= limit)
    {
        out += s.digits[0];
        if (s.digits.size() > 1)
            out += "." + s.digits.substr(1);
        return out + ExponentText(s.exponent, 2);
    }
    // One zero fewer than the size of the exponent goes after the point: "12345" with exponent -3
    // gives "0.0012345".
    if (s.exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-s.exponent - 1), '0') + s.digits;
    // An exponent of n means n + 1 digits before the point. With exponent 2, "12345" splits into
    // "123.45"; with exponent 6 it is padded to "1234500".
    const size_t whole = static_cast<size_t>(s.exponent) + 1;
    if (s.digits.size() <= whole)
        return out + s.digits + std::string(whole - s.digits.size(), '0');
    return out + s.digits.substr(0, whole) + "." + s.digits.substr(whole);
}

template <class F> std::string Special(F value)
{
    // Expects a value that is not finite. NaN has to be tested first, because value > 0 is false
    // for it and it would come out as "-Infinity".
    if (std::isnan(value))
        return kNaN;
    return value > 0 ? kPositiveInfinity : kNegativeInfinity;
}

template <class F> std::string Shortest(F value, int limit)
{
    if (!std::isfinite(value))
        return Special(value);
    char buffer[64];
    // Without a precision argument, to_chars writes the fewest digits that read back to the same
    // F. The overload depends on F, so a float must arrive as a float: 0.1F gives "0.1", while the
    // same value widened to double needs many more digits.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    return Layout(Split(buffer, static_cast<size_t>(result.ptr - buffer)), limit);
}

// Rounds to a number of significant digits, which must be at least 1. In scientific form one digit
// stands before the point, hence significant - 1 after it. 1234.5 with 3 digits and limit 3
// becomes "1.23e+03", then "1.23E+03".
template <class F> std::string WithPrecision(F value, int significant, int limit)
{
    if (!std::isfinite(value))
        return Special(value);
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, significant - 1);
    return Layout(Split(buffer, static_cast<size_t>(result.ptr - buffer)), limit);
}

System::String* Text(const std::string& text)
{
    // NewString gets a terminated string, so this suits text without embedded zero characters, as
    // number text is.
    return NewString(text.c_str());
}

// The number in text reduced to sign, digits and a decimal exponent by the style's rules.
struct Cleaned
{
    bool negative = false;
    std::string digits;   // decimal (or hex) digits without separators
    // The value is digits * 10^(exponent - fractionDigits). "-1,234.50e2" gives negative,
    // "123450", 2 fraction digits and exponent 2, which is -123450.
    int fractionDigits = 0;
    long exponent = 0;
    bool hex = false;
};

// Reads the text in one pass from left to right: white space, opening parenthesis or sign, digits,
// exponent, trailing sign or closing parenthesis. Each part is taken only if the style allows it.
// What is not taken stays at i and makes the final i == end test fail. On failure out may be
// partly filled, so callers must drop it.
bool Clean(const std::u16string& text, System::NumberStyles style, Cleaned& out)
{
    using System::NumberStyles;
    size_t i = 0;
    size_t end = text.size();
    if (Has(style, NumberStyles::AllowLeadingWhite))
        while (i < end && IsWhite(text[i]))
            ++i;
    // Trailing zero characters are dropped together with white space, but leading ones are not.
    // The test end > i keeps an all-white text from running past its start.
    if (Has(style, NumberStyles::AllowTrailingWhite))
        while (end > i && (IsWhite(text[end - 1]) || text[end - 1] == 0))
            --end;
    // Hex text is digits only: no sign, point, exponent or "0x" prefix. Apart from the white space
    // flags handled above, other flags have no effect here.
    if (Has(style, NumberStyles::AllowHexSpecifier))
    {
        out.hex = true;
        for (; i < end; ++i)
        {
            const char16_t c = text[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                return false;
            out.digits += static_cast<char>(c);
        }
        return !out.digits.empty();
    }
    bool parentheses = false;
    // Parentheses mean a negative number: "(12)" is -12. They exclude a leading or trailing sign,
    // so "(-12)" is rejected.
    if (i < end && Has(style, NumberStyles::AllowParentheses) && text[i] == '(')
    {
        parentheses = true;
        out.negative = true;
        ++i;
    }
    bool signed_ = false;
    if (!parentheses && i < end && Has(style, NumberStyles::AllowLeadingSign) && (text[i] == '-' || text[i] == '+'))
    {
        out.negative = text[i] == '-';
        signed_ = true;
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    // The loop ends at the first character that is not part of the number. A second point ends it,
    // as does a comma before the first digit or after the point. Commas are skipped without
    // checking group sizes, so "1,2,3" reads as 123.
    for (; i < end; ++i)
    {
        const char16_t c = text[i];
        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            out.digits += static_cast<char>(c);
            if (point)
                ++out.fractionDigits;
        }
        else if (c == '.' && !point && Has(style, NumberStyles::AllowDecimalPoint))
            point = true;
        else if (c == ',' && !point && anyDigit && Has(style, NumberStyles::AllowThousands))
            continue;
        else
            break;
    }
    // Refuses texts such as "", "-" and ".", whereas ".5" and "5." pass when a point is allowed.
    if (!anyDigit)
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E') && Has(style, NumberStyles::AllowExponent))
    {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < end && (text[j] == '-' || text[j] == '+'))
            negativeExponent = text[j++] == '-';
        long exponent = 0;
        size_t first = j;
        // The cap of 100000 keeps a long run of exponent digits from overflowing long. It is far
        // outside the range of each target type, so a nonzero number of ordinary length still ends
        // as overflow or zero.
        for (; j < end && text[j] >= '0' && text[j] <= '9'; ++j)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
        // An "e" must be followed by at least one digit: "1e" and "1e+" are bad text, not 1.
        if (j == first)
            return false;
        out.exponent = negativeExponent ? -exponent : exponent;
        i = j;
    }
    // Considered only when no leading sign and no parenthesis was read, so "12-" is -12 but "-12-"
    // leaves a character over and fails.
    if (!signed_ && !parentheses && i < end && Has(style, NumberStyles::AllowTrailingSign) &&
        (text[i] == '-' || text[i] == '+'))
        out.negative = text[i++] == '-';
    if (parentheses)
    {
        if (i >= end || text[i] != ')')
            return false;
        ++i;
    }
    // The whole text must be used up. This is what rejects "12x", or "1.5" when the style has no
    // AllowDecimalPoint.
    return i == end;
}

// "Infinity", "-Infinity" and "NaN" after the white space the style allows.
template <class F> bool Symbol(const std::u16string& text, System::NumberStyles style, F& value)
{
    // Trims by the same rules as Clean, so numbers and symbols accept the same surroundings.
    size_t i = 0;
    size_t end = text.size();
    if (Has(style, System::NumberStyles::AllowLeadingWhite))
        while (i < end && IsWhite(text[i]))
            ++i;
    if (Has(style, System::NumberStyles::AllowTrailingWhite))
        while (end > i && (IsWhite(text[end - 1]) || text[end - 1] == 0))
            --end;
    // The match is exact, including letter case. The minus is part of the word, so
    // AllowLeadingSign is not consulted, and "+Infinity" is not recognized.
    const std::u16string_view word(text.data() + i, end - i);
    const auto equals = [&](const char* symbol)
    { return word.size() == std::strlen(symbol) && std::equal(word.begin(), word.end(), symbol); };
    if (equals(kNaN))
        value = std::numeric_limits<F>::quiet_NaN();
    else if (equals(kPositiveInfinity))
        value = std::numeric_limits<F>::infinity();
    else if (equals(kNegativeInfinity))
        value = -std::numeric_limits<F>::infinity();
    else
        return false;
    return true;
}

template <class F> NumberParse ParseFloating(const std::u16string& text, System::NumberStyles style, F& value)
{
    // Symbols come first because Clean needs digits and would reject them.
    if (Symbol(text, style, value))
        return NumberParse::Ok;
    Cleaned cleaned;
    if (!Clean(text, style, cleaned) || cleaned.hex)
        return NumberParse::BadFormat;
    // Moves the point to the end of the digits: "12.5e3" has digits "125", one fraction digit and
    // exponent 3, so it becomes "125e2".
    const long exponent = cleaned.exponent - cleaned.fractionDigits;
    // from_chars takes no leading "+", and its scientific format requires an exponent, so only "-"
    // is written and "e" is always present. Converting straight to F rounds once, which matters
    // for floats.
    const std::string plain = (cleaned.negative ? "-" : "") + cleaned.digits + "e" + std::to_string(exponent);
    F parsed{};
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed, std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Tiny values become zero; huge ones overflow.
        const size_t firstNonZero = cleaned.digits.find_first_not_of('0');
        if (firstNonZero == std::string::npos)
            parsed = 0;
        else if (exponent + static_cast<long>(cleaned.digits.size() - firstNonZero) <= 0)
            parsed = cleaned.negative ? -F(0) : F(0);
        else
            return NumberParse::Overflow;
    }
    else if (result.ec != std::errc())
    {
        return NumberParse::BadFormat;
    }
    value = parsed;
    return NumberParse::Ok;
}

bool ParseFormat(const std::string& format, char& kind, int& precision)
{
    if (format.empty())
    {
        kind = 'G';
        // A precision of -1 means none was given, which differs from an explicit 0: "F" uses two
        // decimals and "F0" none.
        precision = -1;
        return true;
    }
    // The letter may be in either case, so "f2" and "F2" are the same format.
    kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    precision = -1;
    if (format.size() > 1)
    {
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i)
        {
            // The bound is tested before each digit is added, so the precision never exceeds 999
            // and cannot overflow int.
            if (format[i] < '0' || format[i] > '9' || precision > 99)
                return false;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    return std::strchr("GRFDE", kind) != nullptr;
}
} // namespace

std::string FormatInt64(int64_t value)
{
    return std::to_string(value);
}

std::string FormatSingle(float value)
{
    return Shortest(value, kSingleExponentLimit);
}

std::string FormatDouble(double value)
{
    return Shortest(value, kDoubleExponentLimit);
}

// value arrives as a double whatever its source type; isSingle and isInteger say what it was. out
// is written only when the result is true.
bool FormatNumber(double value, bool isSingle, bool isInteger, const std::string& format, std::string& out)
{
    char kind = 'G';
    int precision = -1;
    if (!ParseFormat(format, kind, precision))
        return false;
    char buffer[512];
    switch (kind)
    {
        case 'G':
        case 'R':
            // Integers without a positive precision print in full. With one they follow the
            // significant-digit rule: 12345 with "G3" gives "1.23E+04". "R" ignores its precision
            // for floating values.
            if (isInteger && precision <= 0)
                out = FormatInt64(static_cast<int64_t>(value));
            else if (precision <= 0 || kind == 'R')
                out = isSingle ? FormatSingle(static_cast<float>(value)) : FormatDouble(value);
            else
                out = isSingle ? WithPrecision(static_cast<float>(value), precision, precision)
                               : WithPrecision(value, precision, precision);
            return true;
        case 'D':
        {
            if (!isInteger)
                return false;
            const int64_t integer = static_cast<int64_t>(value);
            // Negating the smallest int64_t directly would overflow. Adding 1 first and giving it
            // back in unsigned arithmetic avoids that: -5 becomes 4, then 5.
            std::string digits = std::to_string(integer < 0 ? -(integer + 1) + 1ULL : static_cast<uint64_t>(integer));
            // The precision counts digits without the sign: -42 with "D5" gives "-00042".
            while (static_cast<int>(digits.size()) < precision)
                digits.insert(digits.begin(), '0');
            out = (integer < 0 ? "-" : "") + digits;
            return true;
        }
        case 'F':
        {
            if (!std::isfinite(value))
            {
                out = Special(value);
                return true;
            }
            const auto result = isSingle ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value),
                                                         std::chars_format::fixed, precision < 0 ? 2 : precision)
                                         : std::to_chars(buffer, buffer + sizeof(buffer), value,
                                                         std::chars_format::fixed, precision < 0 ? 2 : precision);
            // A large value with a high precision may not fit in the buffer. to_chars then reports
            // an error, and the format is refused instead of being cut.
            if (result.ec != std::errc())
                return false;
            out.assign(buffer, result.ptr);
            return true;
        }
        case 'E':
        {
            if (!std::isfinite(value))
            {
                out = Special(value);
                return true;
            }
            const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific,
                                              precision < 0 ? 6 : precision);
            if (result.ec != std::errc())
                return false;
            std::string text(buffer, result.ptr);
            const size_t e = text.find('e');
            // to_chars writes at least two exponent digits and this format needs three, so the
            // exponent is read back and rewritten: 1234.5 with "E2" goes from "1.23e+03" to
            // "1.23E+003". Copying into text supplies the terminator that atoi needs.
            out = text.substr(0, e) + ExponentText(std::atoi(text.c_str() + e + 1), 3);
            return true;
        }
        default: return false;
    }
}

// minimum and maximum are the range of the target type, and value is set only on Ok. Int32 and
// Int64 share this code by passing different bounds.
NumberParse ParseInt64(const std::u16string& text, System::NumberStyles style, int64_t minimum, int64_t maximum,
                       int64_t& value)
{
    Cleaned cleaned;
    if (!Clean(text, style, cleaned))
        return NumberParse::BadFormat;
    if (cleaned.hex)
    {
        uint64_t bits = 0;
        const size_t firstNonZero = cleaned.digits.find_first_not_of('0');
        // Leading zeros do not count towards the width, so "00000000FF" still fits 32 bits.
        const size_t significant = firstNonZero == std::string::npos ? 0 : cleaned.digits.size() - firstNonZero;
        // Hex text is the two's complement bit pattern of the type's width.
        const int width = maximum > INT32_MAX ? 64 : 32;
        // Four bits per digit allow 8 significant digits for 32 bits (32 is not above 35) and
        // refuse a ninth (36). For 64 bits the most is 16.
        if (significant * 4 > static_cast<size_t>(width) + 3)
            return NumberParse::Overflow;
        for (char c : cleaned.digits)
            bits = bits * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                                : (std::tolower(c) - 'a' + 10));
        if (width == 32)
        {
            if (bits > UINT32_MAX)
                return NumberParse::Overflow;
            // Going through uint32_t and int32_t extends the sign: "FFFFFFFF" becomes -1, not
            // 4294967295.
            value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        }
        else
        {
            value = static_cast<int64_t>(bits);
        }
        return NumberParse::Ok;
    }
    // Digits beyond the point must be zeros once the exponent is applied.
    long scale = cleaned.exponent - cleaned.fractionDigits;
    std::string digits = cleaned.digits;
    // Each step removes one final zero and raises the scale by one. "12.00" goes from "1200" to
    // "12"; "1.5" stops at the 5 and counts as Overflow, not BadFormat; "1.5e1" has scale 0 and
    // gives 15.
    while (scale < 0 && !digits.empty())
    {
        if (digits.back() != '0')
            return NumberParse::Overflow;
        digits.pop_back();
        ++scale;
    }
    unsigned __int128 magnitude = 0;
    // One above the maximum, because the minimum's magnitude is one larger: "-2147483648" must get
    // through. The signed range check below then refuses 2147483648 without a minus.
    const unsigned __int128 limit = static_cast<unsigned __int128>(maximum) + 1;
    for (char c : digits)
    {
        // The limit is checked after each digit, so magnitude stays near ten times the limit at
        // most and fits easily in 128 bits, however long the text is.
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > limit)
            return NumberParse::Overflow;
    }
    // Applies a positive exponent: "1e3" becomes 1000. A nonzero magnitude soon passes the limit,
    // and zero ends the loop at once, so "0e100000" costs nothing.
    for (long k = 0; k < scale && magnitude != 0; ++k)
    {
        magnitude *= 10;
        if (magnitude > limit)
            return NumberParse::Overflow;
    }
    const __int128 signedValue = cleaned.negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
    if (signedValue < minimum || signedValue > maximum)
        return NumberParse::Overflow;
    value = static_cast<int64_t>(signedValue);
    return NumberParse::Ok;
}

NumberParse ParseSingle(const std::u16string& text, System::NumberStyles style, float& value)
{
    return ParseFloating(text, style, value);
}

NumberParse ParseDouble(const std::u16string& text, System::NumberStyles style, double& value)
{
    return ParseFloating(text, style, value);
}

// The order of the tests matters: strings and enums are answered before the switch on element
// codes, and types it does not handle fall through to their own ToString.
std::string ObjectToText(System::Object* object)
{
    if (object == nullptr)
        return "";
    Class* klass = object->m_Class;
    if (klass == ClassOf<System::String>())
        return ToUtf8(static_cast<System::String*>(object));
    if (klass->IsEnum())
        return ToUtf8(System::Enum::ToString(object));
    const void* value = UnboxUnchecked(object);
    if (klass->IsValueType())
    {
        switch (klass->m_ByValType.m_Code)
        {
            case ElementType::Boolean: return *static_cast<const bool*>(value) ? "True" : "False";
            case ElementType::Char: return ToUtf8(NewStringUtf16(static_cast<const char16_t*>(value), 1));
            case ElementType::I1:
            case ElementType::U1:
            case ElementType::I2:
            case ElementType::U2:
            case ElementType::I4:
            case ElementType::U4:
            case ElementType::I8: return FormatInt64(ReadEnumValue(klass, value));
            // Kept apart from the other integers because FormatInt64 is signed and would show
            // values above INT64_MAX as negative.
            case ElementType::U8: return std::to_string(*static_cast<const uint64_t*>(value));
            case ElementType::R4: return FormatSingle(*static_cast<const float*>(value));
            case ElementType::R8: return FormatDouble(*static_cast<const double*>(value));
            default: break;
        }
    }
    const Method* toString = FindMethod(klass, "ToString", 0, kMethodFilterNoStatic);
    // The result is cast to a string, so a ToString method with another return type is not called,
    // and the class name is used instead.
    if (toString != nullptr && toString->m_ReturnType != nullptr &&
        toString->m_ReturnType->m_Class == ClassOf<System::String>())
        return ToUtf8(static_cast<System::String*>(InvokeThrowing(toString, object, nullptr)));
    return GetClassFullName(klass);
}

// Copies plain characters and expands items in a single pass. It works on UTF-8 bytes, which suits
// the search for braces because their byte values never occur inside a multi-byte character.
System::String* FormatString(System::String* format, System::ObjectArray* args)
{
    if (format == nullptr)
        RaiseArgumentNull("format");
    const std::string text = ToUtf8(format);
    // The code after each call to bad relies on it not returning; with no closing brace, for
    // example, close would be npos.
    const auto bad = []() { RaiseNew<System::FormatException>("Input string was not in a correct format."); };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '}')
        {
            // Closing braces inside an item are skipped with it, so one met here must be half of a
            // "}}" pair.
            if (i + 1 < text.size() && text[i + 1] == '}')
            {
                out += '}';
                ++i;
                continue;
            }
            bad();
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        // The item ends at the first "}", so an item format cannot contain that character.
        const size_t close = text.find('}', i);
        if (close == std::string::npos)
            bad();
        const std::string item = text.substr(i + 1, close - i - 1);
        i = close;
        // The colon is split off before the comma, so a comma in the format stays there.
        // "{1,5:F2}" gives head "1,5", format "F2", index 1 and alignment 5.
        const size_t colon = item.find(':');
        const std::string head = item.substr(0, colon);
        const std::string itemFormat = colon == std::string::npos ? std::string() : item.substr(colon + 1);
        const size_t comma = head.find(',');
        const std::string indexText = head.substr(0, comma);
        // No minus is accepted here, which is why the test against args below needs only an upper
        // bound.
        if (indexText.empty() || indexText.find_first_not_of("0123456789 ") != std::string::npos)
            bad();
        const int index = std::atoi(indexText.c_str());
        int alignment = 0;
        if (comma != std::string::npos)
        {
            const std::string alignText = head.substr(comma + 1);
            if (alignText.empty() || alignText.find_first_not_of("-0123456789 ") != std::string::npos)
                bad();
            alignment = std::atoi(alignText.c_str());
        }
        if (args == nullptr || index >= args->Length())
            RaiseNew<System::FormatException>("Index (zero based) must be greater than or equal to zero and less "
                                              "than the size of the argument list.");
        System::Object* argument = args->Data()[index];
        std::string piece;
        const Class* klass = argument != nullptr ? argument->m_Class : nullptr;
        // End stands for null, reference types and enums. They take the ObjectToText branch, where
        // an item format has no effect. This relies on ElementType keeping the numeric codes
        // together from I1 to R8, with End outside them.
        const ElementType code = klass != nullptr && klass->IsValueType() && !klass->IsEnum()
                                     ? klass->m_ByValType.m_Code
                                     : ElementType::End;
        if (!itemFormat.empty() && code >= ElementType::I1 && code <= ElementType::R8)
        {
            const void* value = UnboxUnchecked(argument);
            const bool isSingle = code == ElementType::R4;
            const bool isInteger = code != ElementType::R4 && code != ElementType::R8;
            const double number = isSingle   ? *static_cast<const float*>(value)
                                  : !isInteger ? *static_cast<const double*>(value)
                                               : static_cast<double>(ReadEnumValue(klass, value));
            if (!FormatNumber(number, isSingle, isInteger, itemFormat, piece))
                bad();
        }
        else
        {
            piece = ObjectToText(argument);
        }
        // A positive alignment pads on the left and a negative one on the right: "42" becomes "
        // 42" with 5 and "42   " with -5. Longer text is never cut.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (piece.size() < width)
            piece = alignment > 0 ? std::string(width - piece.size(), ' ') + piece
                                  : piece + std::string(width - piece.size(), ' ');
        out += piece;
    }
    return NewString(out.c_str());
}
} // namespace Managed

namespace System
{
namespace
{
// value is read after the parse has filled it.
template <class T> T Checked(Managed::NumberParse result, const T& value)
{
    // value is taken by reference because callers run the parse in the first argument of the same
    // call. The order in which arguments are evaluated is not fixed, so a copy could hold the
    // value from before the parse.
    if (result == Managed::NumberParse::BadFormat)
        Managed::RaiseNew<FormatException>("Input string was not in a correct format.");
    if (result == Managed::NumberParse::Overflow)
        Managed::RaiseOverflow();
    return value;
}

// Must run before Units, which turns null into an empty text and would lead to a format error
// instead of the null argument one.
void RequireText(String* text)
{
    if (text == nullptr)
        Managed::RaiseArgumentNull("s");
}

System::String* Formatted(double value, bool isSingle, bool isInteger, String* format)
{
    std::string out;
    if (!Managed::FormatNumber(value, isSingle, isInteger, Managed::ToUtf8(format), out))
        Managed::RaiseNew<FormatException>("Format specifier was invalid.");
    return Managed::Text(out);
}

// The default for Single and Double, so "1,234.5" parses without an explicit style. A style passed
// to TryParse replaces it entirely.
constexpr NumberStyles kFloatStyle = static_cast<NumberStyles>(static_cast<int32_t>(NumberStyles::Float) |
                                                               static_cast<int32_t>(NumberStyles::AllowThousands));
} // namespace

namespace Globalization
{
CultureInfo* CultureInfo::get_InvariantCulture()
{
    // The first call creates the object; later calls answer the one kept in s_Invariant.
    if (s_Invariant == nullptr)
        s_Invariant = Managed::New<CultureInfo>();
    return s_Invariant;
}

String* CultureInfo::get_Name()
{
    return Managed::EmptyString();
}
} // namespace Globalization

String* Int32::ToString(int32_t value)
{
    return Managed::Text(Managed::FormatInt64(value));
}

String* Int32::ToString(int32_t value, String* format)
{
    // An int32_t converts to double without loss, so FormatNumber gets the exact value back when
    // it casts to int64_t.
    return Formatted(value, false, true, format);
}

int32_t Int32::Parse(String* text)
{
    return Parse(text, NumberStyles::Integer);
}

int32_t Int32::Parse(String* text, NumberStyles style)
{
    RequireText(text);
    int64_t value = 0;
    // The bounds passed to ParseInt64 make the narrowing cast lossless. Values outside them have
    // already raised in Checked.
    return static_cast<int32_t>(
        Checked(Managed::ParseInt64(Managed::Units(text), style, INT32_MIN, INT32_MAX, value), value));
}

bool Int32::TryParse(String* text, int32_t& result)
{
    return TryParse(text, NumberStyles::Integer, nullptr, result);
}

bool Int32::TryParse(String* text, NumberStyles style, Object*, int32_t& result)
{
    int64_t value = 0;
    // The null test comes first, so null answers false without being parsed.
    const bool ok = text != nullptr &&
                    Managed::ParseInt64(Managed::Units(text), style, INT32_MIN, INT32_MAX, value) == Managed::NumberParse::Ok;
    // Bad text and overflow both leave 0 in result, so callers need the return value to tell
    // failure from a real zero.
    result = ok ? static_cast<int32_t>(value) : 0;
    return ok;
}

String* Int64::ToString(int64_t value)
{
    return Managed::Text(Managed::FormatInt64(value));
}

int64_t Int64::Parse(String* text)
{
    RequireText(text);
    int64_t value = 0;
    // Uses the Integer style: white space around and a leading sign are accepted, but no point,
    // commas or exponent.
    return Checked(Managed::ParseInt64(Managed::Units(text), NumberStyles::Integer, INT64_MIN, INT64_MAX, value), value);
}

bool Int64::TryParse(String* text, int64_t& result)
{
    return TryParse(text, NumberStyles::Integer, nullptr, result);
}

bool Int64::TryParse(String* text, NumberStyles style, Object*, int64_t& result)
{
    int64_t value = 0;
    const bool ok = text != nullptr &&
                    Managed::ParseInt64(Managed::Units(text), style, INT64_MIN, INT64_MAX, value) == Managed::NumberParse::Ok;
    result = ok ? value : 0;
    return ok;
}

String* Single::ToString(float value)
{
    return Managed::Text(Managed::FormatSingle(value));
}

String* Single::ToString(float value, String* format)
{
    // Widening a float to double is exact. Passing true for isSingle makes FormatNumber narrow it
    // again for "G" and "R", so 0.1F prints as "0.1".
    return Formatted(value, true, false, format);
}

float Single::Parse(String* text)
{
    RequireText(text);
    float value = 0;
    return Checked(Managed::ParseSingle(Managed::Units(text), kFloatStyle, value), value);
}

bool Single::TryParse(String* text, float& result)
{
    return TryParse(text, kFloatStyle, nullptr, result);
}

bool Single::TryParse(String* text, NumberStyles style, Object*, float& result)
{
    float value = 0;
    const bool ok = text != nullptr && Managed::ParseSingle(Managed::Units(text), style, value) == Managed::NumberParse::Ok;
    // An infinity or NaN written in the text counts as success; only bad text and overflow give 0.
    result = ok ? value : 0.0F;
    return ok;
}

String* Double::ToString(double value)
{
    return Managed::Text(Managed::FormatDouble(value));
}

String* Double::ToString(double value, String* format)
{
    return Formatted(value, false, false, format);
}

double Double::Parse(String* text)
{
    RequireText(text);
    double value = 0;
    return Checked(Managed::ParseDouble(Managed::Units(text), kFloatStyle, value), value);
}

bool Double::TryParse(String* text, double& result)
{
    return TryParse(text, kFloatStyle, nullptr, result);
}

bool Double::TryParse(String* text, NumberStyles style, Object*, double& result)
{
    double value = 0;
    const bool ok = text != nullptr && Managed::ParseDouble(Managed::Units(text), style, value) == Managed::NumberParse::Ok;
    result = ok ? value : 0.0;
    return ok;
}

String* Boolean::ToString(bool value)
{
    return Managed::NewString(value ? "True" : "False");
}

bool Boolean::Parse(String* text)
{
    RequireText(text);
    bool value = false;
    if (!TryParse(text, value))
        Managed::RaiseNew<FormatException>("String was not recognized as a valid Boolean.");
    return value;
}

bool Boolean::TryParse(String* text, bool& result)
{
    // Set first, so that every failing path leaves false.
    result = false;
    if (text == nullptr)
        return false;
    std::u16string units = Managed::Units(text);
    size_t first = 0;
    size_t end = units.size();
    // Zero characters are trimmed from both ends here, whereas the number parsers drop only
    // trailing ones.
    while (first < end && (Managed::IsWhite(units[first]) || units[first] == 0))
        ++first;
    while (end > first && (Managed::IsWhite(units[end - 1]) || units[end - 1] == 0))
        --end;
    const auto equalsIgnoringCase = [&](const char* word)
    {
        const size_t length = std::strlen(word);
        if (end - first != length)
            return false;
        for (size_t i = 0; i < length; ++i)
        {
            const char16_t c = units[first + i];
            // tolower is defined only for unsigned char values and EOF, so wider characters are
            // refused first. Only the input is lowered, so word must be given in lower case.
            if (c > 0x7F || std::tolower(static_cast<int>(c)) != word[i])
                return false;
        }
        return true;
    };
    if (equalsIgnoringCase("true"))
        result = true;
    else if (!equalsIgnoringCase("false"))
        return false;
    return true;
}

void Int32::RegisterMembers(Managed::ClassBuilder& builder)
{
    // A template argument must name one function, so the cast selects the overload. The signatures
    // must match the declarations exactly.
    builder.AddMethodFrom<static_cast<int32_t (*)(String*)>(&Int32::Parse)>("Parse");
    builder.AddMethodFrom<static_cast<int32_t (*)(String*, NumberStyles)>(&Int32::Parse)>("Parse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, int32_t&)>(&Int32::TryParse)>("TryParse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, NumberStyles, Object*, int32_t&)>(&Int32::TryParse)>("TryParse");
}

void Int64::RegisterMembers(Managed::ClassBuilder& builder)
{
    // Parse has a single overload here and needs no cast. Adding a second one would make this line
    // ambiguous.
    builder.AddMethodFrom<&Int64::Parse>("Parse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, int64_t&)>(&Int64::TryParse)>("TryParse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, NumberStyles, Object*, int64_t&)>(&Int64::TryParse)>("TryParse");
}

void Single::RegisterMembers(Managed::ClassBuilder& builder)
{
    builder.AddMethodFrom<&Single::Parse>("Parse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, float&)>(&Single::TryParse)>("TryParse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, NumberStyles, Object*, float&)>(&Single::TryParse)>("TryParse");
}

void Double::RegisterMembers(Managed::ClassBuilder& builder)
{
    builder.AddMethodFrom<&Double::Parse>("Parse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, double&)>(&Double::TryParse)>("TryParse");
    builder.AddMethodFrom<static_cast<bool (*)(String*, NumberStyles, Object*, double&)>(&Double::TryParse)>("TryParse");
}

void Boolean::RegisterMembers(Managed::ClassBuilder& builder)
{
    builder.AddMethodFrom<&Boolean::Parse>("Parse");
    builder.AddMethodFrom<&Boolean::TryParse>("TryParse");
}
} // namespace System
