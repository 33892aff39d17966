#pragma once
// System.Convert's Base64 text and System.BitConverter's hyphenated hex text of bytes.
// Any attached thread.

#include "platform/runtime/ClassLibrary.h"

namespace System
{

struct Convert : Object
{
    ZZ_CLASS_EX(Convert, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // Standard alphabet with '=' padding. ArgumentNullException for null.
    static String* ToBase64String(ByteArray* bytes);
    ZZ_METHOD(ToBase64String);
    // White space is skipped; FormatException for any other character outside the
    // alphabet, misplaced padding or a length that is not a multiple of 4.
    static ByteArray* FromBase64String(String* text);
    ZZ_METHOD(FromBase64String);
};

struct BitConverter : Object
{
    ZZ_CLASS_EX(BitConverter, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // "0A-FF-10": two upper-case hex digits per byte, hyphens between.
    static String* ToString(ByteArray* bytes);
    ZZ_METHOD_SIG(ToString, String*(ByteArray*));
    static String* ToString(ByteArray* bytes, int32_t startIndex, int32_t length);
    ZZ_METHOD_SIG(ToString, String*(ByteArray*, int32_t, int32_t));
};
} // namespace System

namespace Managed
{
// Native Base64 forms; DecodeBase64 returns false on malformed text.
std::string EncodeBase64(const uint8_t* bytes, size_t count);
bool DecodeBase64(const char16_t* text, size_t length, std::string& out);
} // namespace Managed
