#pragma once
// Number text of the class library: Int32, Int64, Single, Double and Boolean as text and
// back, number styles, the cultures, and "{0}" formatting (String.Format). The current
// culture is the invariant one, so text never depends on the process's locale: a point
// as the decimal separator, "-" as the sign, "," between thousands, "Infinity",
// "-Infinity" and "NaN". Floats and doubles are written with the fewest digits that read
// back to the same value (at most 9 and 17), in exponent form ("1.5E-05", "1.2345678E+07")
// when the decimal exponent is below -4 or at least 7 (floats) or 15 (doubles). Any thread.

#include "platform/runtime/ClassLibrary.h"

#include <string>

namespace System
{
namespace Globalization
{
enum class NumberStyles : int32_t
{
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    AllowHexSpecifier = 512,
    Integer = 7,
    HexNumber = 515,
    Number = 111,
    Float = 167,
    Currency = 383,
    Any = 511,
};
ZZ_ENUM(NumberStyles);

// Only the invariant culture exists; CurrentCulture answers it too.
struct CultureInfo : Object
{
    ZZ_CLASS(CultureInfo, Object);

public:
    ZZ_STATIC_FIELD(CultureInfo*, s_Invariant);
    static CultureInfo* get_InvariantCulture();
    ZZ_METHOD(get_InvariantCulture);
    static CultureInfo* get_CurrentCulture() { return get_InvariantCulture(); }
    ZZ_METHOD(get_CurrentCulture);
    String* get_Name();
    ZZ_METHOD(get_Name);
};
} // namespace Globalization

using Globalization::NumberStyles;

// Static faces of the primitive types; their members are recorded on the primitive classes.
// Format texts: null or "" and "G" general, "R" round trip, "Gn", "Fn", "Dn" (integers),
// "En"; FormatException for others. Parse raises FormatException for bad text and
// OverflowException for values outside the type; TryParse answers false instead. The
// provider argument is ignored (invariant culture).
struct Int32
{
    static String* ToString(int32_t value);
    static String* ToString(int32_t value, String* format);
    static int32_t Parse(String* text);
    static int32_t Parse(String* text, NumberStyles style);
    static bool TryParse(String* text, int32_t& result);
    static bool TryParse(String* text, NumberStyles style, Object* provider, int32_t& result);
    static void RegisterMembers(Managed::ClassBuilder& builder);
};

struct Int64
{
    static String* ToString(int64_t value);
    static int64_t Parse(String* text);
    static bool TryParse(String* text, int64_t& result);
    static bool TryParse(String* text, NumberStyles style, Object* provider, int64_t& result);
    static void RegisterMembers(Managed::ClassBuilder& builder);
};

struct Single
{
    static String* ToString(float value);
    static String* ToString(float value, String* format);
    static float Parse(String* text);
    // The styles Float and AllowThousands.
    static bool TryParse(String* text, float& result);
    static bool TryParse(String* text, NumberStyles style, Object* provider, float& result);
    static void RegisterMembers(Managed::ClassBuilder& builder);
};

struct Double
{
    static String* ToString(double value);
    static String* ToString(double value, String* format);
    static double Parse(String* text);
    static bool TryParse(String* text, double& result);
    static bool TryParse(String* text, NumberStyles style, Object* provider, double& result);
    static void RegisterMembers(Managed::ClassBuilder& builder);
};

struct Boolean
{
    // "True" or "False".
    static String* ToString(bool value);
    // "true" or "false" in any letter case, white space around ignored.
    static bool Parse(String* text);
    static bool TryParse(String* text, bool& result);
    static void RegisterMembers(Managed::ClassBuilder& builder);
};
} // namespace System

namespace Managed
{
enum class NumberParse : uint8_t
{
    Ok,
    BadFormat,
    Overflow,
};

std::string FormatInt64(int64_t value);
// General text with the fewest round-trip digits (see the header comment).
std::string FormatSingle(float value);
std::string FormatDouble(double value);
// A numeric format ("G", "R", "F2", ...) of a value; false for a format it does not know.
bool FormatNumber(double value, bool isSingle, bool isInteger, const std::string& format, std::string& out);

NumberParse ParseInt64(const std::u16string& text, System::NumberStyles style, int64_t minimum, int64_t maximum,
                       int64_t& value);
NumberParse ParseSingle(const std::u16string& text, System::NumberStyles style, float& value);
NumberParse ParseDouble(const std::u16string& text, System::NumberStyles style, double& value);

// The text of any object as String.Format shows it: strings as they are, boxed numbers and
// booleans in the invariant culture, enumerations by member name, other objects through a
// parameterless ToString of their class, else their class's full name; "" for null.
std::string ObjectToText(System::Object* object);
// Composite formatting: "{0}", "{1,5}", "{0:F2}", "{{" and "}}". FormatException for a
// malformed item or an index outside args.
System::String* FormatString(System::String* format, System::ObjectArray* args);
} // namespace Managed
