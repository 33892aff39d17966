/*
 * Converts between C++ strings and managed arrays or strings, so that tests can state inputs and
 * expected results as literals. Lengths are passed along, so byte arrays may contain zeros.
 */
#pragma once
// Helpers of the class-library tests: bytes as hex, managed byte arrays from text.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace RuntimeTest
{
inline System::ByteArray* BytesFromHex(const std::string& hex)
{
    std::string bytes;
    // Two digits make one byte, so "0aff" gives 0x0A and 0xFF; an odd last digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return Managed::NewByteArray(bytes.data(), bytes.size());
}

inline System::ByteArray* BytesFromText(const std::string& text)
{
    return Managed::NewByteArray(text.data(), text.size());
}

inline std::string HexOf(const System::ByteArray* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // A null array yields an empty string, whereas TextOf needs a real one.
    for (int32_t i = 0; bytes != nullptr && i < bytes->Length(); ++i)
    {
        hex += kDigits[bytes->Data()[i] >> 4];
        hex += kDigits[bytes->Data()[i] & 15];
    }
    return hex;
}

inline std::string TextOf(const System::ByteArray* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
}

inline System::String* S(const char* utf8)
{
    return Managed::NewString(utf8);
}
} // namespace RuntimeTest
