#pragma once
// System.Xml.XmlConvert: the XML Schema lexical forms of numbers and booleans, culture
// independent. Floats and doubles are written with the fewest digits that read back to
// the same value; the infinities are "INF" and "-INF", not-a-number "NaN". Booleans are
// written "true"/"false" and read from "true", "false", "1" and "0". Readers skip white
// space around the value and raise FormatException (OverflowException past the range).

#include "platform/runtime/ClassLibrary.h"

namespace System::Xml
{
struct XmlConvert : Object
{
    ZZ_CLASS_EX(XmlConvert, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static String* ToString(float value);
    ZZ_METHOD_SIG(ToString, String*(float));
    static String* ToString(double value);
    ZZ_METHOD_SIG(ToString, String*(double));
    static String* ToString(bool value);
    ZZ_METHOD_SIG(ToString, String*(bool));
    static String* ToString(int32_t value);
    ZZ_METHOD_SIG(ToString, String*(int32_t));
    static float ToSingle(String* text);
    ZZ_METHOD(ToSingle);
    static double ToDouble(String* text);
    ZZ_METHOD(ToDouble);
    static bool ToBoolean(String* text);
    ZZ_METHOD(ToBoolean);
    static int32_t ToInt32(String* text);
    ZZ_METHOD(ToInt32);
    static int64_t ToInt64(String* text);
    ZZ_METHOD(ToInt64);
};
} // namespace System::Xml
