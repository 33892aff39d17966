/*
 * Turns numbers and booleans into XML text and back. Writing formats the value and replaces
 * infinities by the schema's words. Reading trims a native copy of the text, tries the schema's
 * special words for floating types, then hands the rest to the number parser. Each reader ends in
 * Refuse when the text doesn't fit, so a caller gets a value or an exception.
 */
#include "platform/runtime/XmlConvert.h"

#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <limits>
#include <string>

namespace System::Xml
{
namespace
{
constexpr NumberStyles kSchemaFloat = NumberStyles::Float;

std::u16string Trimmed(String* text)
{
    if (text == nullptr)
        Managed::RaiseArgumentNull("s");
    std::u16string units(text->Chars(), static_cast<size_t>(text->Length()));
    // Just the four white space characters of XML; any other space stays and is left to the
    // parser. " 42\n" becomes "42", and text of white space alone becomes empty.
    const auto white = [](char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0;
    size_t end = units.size();
    while (first < end && white(units[first]))
        ++first;
    while (end > first && white(units[end - 1]))
        --end;
    return units.substr(first, end - first);
}

template <class F> bool SchemaSymbol(const std::u16string& text, F& value)
{
    // Matched exactly, case included. Other spellings return false with value untouched and go on
    // to the number parser.
    if (text == u"INF")
        value = std::numeric_limits<F>::infinity();
    else if (text == u"-INF")
        value = -std::numeric_limits<F>::infinity();
    else if (text == u"NaN")
        value = std::numeric_limits<F>::quiet_NaN();
    else
        return false;
    return true;
}

template <class F> std::string SchemaText(F value, const std::string& general)
{
    // Infinities alone are replaced; not-a-number keeps the text the formatter gave it.
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    return general;
}

// Must not return: ToBoolean has no return statement after calling it. The message shows the
// trimmed text, and the parse result picks between OverflowException and FormatException.
[[noreturn]] void Refuse(Managed::NumberParse result, const char* type, const std::u16string& text)
{
    const std::string shown = Managed::ToUtf8(Managed::NewStringUtf16(text.data(), static_cast<int32_t>(text.size())));
    const std::string message = "The string '" + shown + "' is not a valid " + type + " value.";
    if (result == Managed::NumberParse::Overflow)
        Managed::RaiseStandard(Managed::StandardException::Overflow, message.c_str());
    Managed::RaiseNew<FormatException>(message.c_str());
}
} // namespace

String* XmlConvert::ToString(float value)
{
    return Managed::NewString(SchemaText(value, Managed::FormatSingle(value)).c_str());
}

String* XmlConvert::ToString(double value)
{
    return Managed::NewString(SchemaText(value, Managed::FormatDouble(value)).c_str());
}

String* XmlConvert::ToString(bool value)
{
    return Managed::NewString(value ? "true" : "false");
}

String* XmlConvert::ToString(int32_t value)
{
    return Managed::NewString(Managed::FormatInt64(value).c_str());
}

float XmlConvert::ToSingle(String* text)
{
    const std::u16string trimmed = Trimmed(text);
    float value = 0;
    if (SchemaSymbol(trimmed, value))
        return value;
    const Managed::NumberParse result = Managed::ParseSingle(trimmed, kSchemaFloat, value);
    if (result != Managed::NumberParse::Ok)
        Refuse(result, "Single", trimmed);
    return value;
}

double XmlConvert::ToDouble(String* text)
{
    const std::u16string trimmed = Trimmed(text);
    double value = 0;
    // Tried before the parser, so the schema's words don't depend on how it treats infinities.
    if (SchemaSymbol(trimmed, value))
        return value;
    const Managed::NumberParse result = Managed::ParseDouble(trimmed, kSchemaFloat, value);
    if (result != Managed::NumberParse::Ok)
        Refuse(result, "Double", trimmed);
    return value;
}

bool XmlConvert::ToBoolean(String* text)
{
    const std::u16string trimmed = Trimmed(text);
    if (trimmed == u"true" || trimmed == u"1")
        return true;
    if (trimmed == u"false" || trimmed == u"0")
        return false;
    // No number is parsed here, so BadFormat is passed to select FormatException.
    Refuse(Managed::NumberParse::BadFormat, "Boolean", trimmed);
}

int32_t XmlConvert::ToInt32(String* text)
{
    const std::u16string trimmed = Trimmed(text);
    int64_t value = 0;
    const Managed::NumberParse result =
        Managed::ParseInt64(trimmed, NumberStyles::AllowLeadingSign, INT32_MIN, INT32_MAX, value);
    if (result != Managed::NumberParse::Ok)
        Refuse(result, "Int32", trimmed);
    return static_cast<int32_t>(value);
}

int64_t XmlConvert::ToInt64(String* text)
{
    const std::u16string trimmed = Trimmed(text);
    int64_t value = 0;
    const Managed::NumberParse result =
        Managed::ParseInt64(trimmed, NumberStyles::AllowLeadingSign, INT64_MIN, INT64_MAX, value);
    if (result != Managed::NumberParse::Ok)
        Refuse(result, "Int64", trimmed);
    return value;
}
} // namespace System::Xml
