#pragma once
// System.Text.Encoding: UTF-8 (with or without byte-order mark), UTF-16 little-endian,
// ASCII and ISO-8859-1 bytes of managed strings. Invalid UTF-8 decodes to U+FFFD; ASCII
// encodes what it cannot hold as "?" and decodes bytes above 0x7F as "?"; ISO-8859-1
// encodes characters above U+00FF as "?". Any attached thread.

#include "platform/runtime/ClassLibrary.h"

#include <string>

namespace System::Text
{

struct Encoding : Object
{
    ZZ_CLASS(Encoding, Object);

public:
    static constexpr int32_t kUtf8CodePage = 65001;
    static constexpr int32_t kUtf16CodePage = 1200;
    static constexpr int32_t kAsciiCodePage = 20127;
    static constexpr int32_t kLatin1CodePage = 28591;

    ZZ_PRIVATE_FIELD(int32_t, m_CodePage);
    // Writers put the preamble (byte-order mark) before the text.
    ZZ_PRIVATE_FIELD(bool, m_EmitPreamble);
    ZZ_STATIC_FIELD(Encoding*, s_UTF8);
    ZZ_STATIC_FIELD(Encoding*, s_Unicode);
    ZZ_STATIC_FIELD(Encoding*, s_ASCII);

    // UTF-8 whose writers emit the byte-order mark.
    static Encoding* get_UTF8();
    ZZ_METHOD(get_UTF8);
    // UTF-16 little-endian with its byte-order mark for writers.
    static Encoding* get_Unicode();
    ZZ_METHOD(get_Unicode);
    static Encoding* get_ASCII();
    ZZ_METHOD(get_ASCII);
    // The encoding of a web or code-page name ("utf-8", "iso-8859-1", "latin1", "us-ascii",
    // "utf-16", letter case ignored); ArgumentException for a name it does not know.
    static Encoding* GetEncoding(String* name);
    ZZ_METHOD_SIG(GetEncoding, Encoding*(String*));
    int32_t get_CodePage() { return m_CodePage; }
    ZZ_METHOD(get_CodePage);
    String* get_WebName();
    ZZ_METHOD(get_WebName);

    // The string's bytes, never a preamble. ArgumentNullException for null.
    ByteArray* GetBytes(String* text);
    ZZ_METHOD_SIG(GetBytes, ByteArray*(String*));
    String* GetString(ByteArray* bytes);
    ZZ_METHOD_SIG(GetString, String*(ByteArray*));
    // count bytes from index; ArgumentException when the range leaves the array.
    String* GetString(ByteArray* bytes, int32_t index, int32_t count);
    ZZ_METHOD_SIG(GetString, String*(ByteArray*, int32_t, int32_t));
    // The byte-order mark writers emit; empty when they emit none.
    ByteArray* GetPreamble();
    ZZ_METHOD(GetPreamble);

    // Native forms of the same operations.
    std::string EncodeToBytes(const String* text) const;
    String* Decode(const uint8_t* bytes, size_t count) const;
    size_t PreambleLength() const;
    const uint8_t* PreambleBytes() const;
    static Encoding* Make(int32_t codePage, bool emitPreamble);
};

struct UTF8Encoding : Encoding
{
    ZZ_CLASS(UTF8Encoding, Encoding);

public:
    // encoderShouldEmitUTF8Identifier: writers put EF BB BF first.
    static UTF8Encoding* New(bool encoderShouldEmitUTF8Identifier);
};
} // namespace System::Text
