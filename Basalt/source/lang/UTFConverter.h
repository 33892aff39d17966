#pragma once
// Decodes and encodes one character at a time in ASCII, UTF-8, UTF-16 or UTF-32. Any thread.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <string>

namespace lang
{
class Converter : public Object
{
public:
    // Reads one character from [begin, end): consumed bytes and the code point.
    virtual bool decode(const unsigned char* begin, const unsigned char* end, int& consumed, int& codePoint) const = 0;
    // Writes one code point into [begin, end): written bytes.
    virtual bool encode(unsigned char* begin, unsigned char* end, int& written, uint32_t codePoint) const = 0;
};

class UTFConverter : public Converter
{
public:
    enum Encoding : int32_t
    {
        ENCODING_ASCII = 1,
        ENCODING_UTF8 = 2,
        ENCODING_UTF16 = 3,
        ENCODING_UTF16_BE = 4,
        ENCODING_UTF16_LE = 5,
        ENCODING_UTF32 = 6,
        ENCODING_UTF32_BE = 7,
        ENCODING_UTF32_LE = 8,
    };
    explicit UTFConverter(int32_t encoding);
    bool decode(const unsigned char* begin, const unsigned char* end, int& consumed, int& codePoint) const override;
    bool encode(unsigned char* begin, unsigned char* end, int& written, uint32_t codePoint) const override;

private:
    int32_t m_Encoding;
};

using Utf16String = std::basic_string<unsigned short>;
// UTF-16 units of UTF-8 text; bytes that do not decode are dropped.
Utf16String toUtf16(const std::string& text);
} // namespace lang
