#pragma once
// AES in CBC mode over byte vectors, with PKCS#7, ISO 10126 or no padding. The block cipher
// is table driven, its tables computed on first use, one unrolled body per round count; the
// chaining block starts as 16 zero bytes. One object per thread at a time.

#include "Basalt/source/lang/Object.h"

#include <vector>

namespace util
{
class AES
{
public:
    enum KeyLengthBits
    {
        KEY_LENGTH_BITS_AUTO = 0,
        KEY_LENGTH_BITS_128 = 1,
        KEY_LENGTH_BITS_192 = 2,
        KEY_LENGTH_BITS_256 = 3,
    };
    enum PadMode
    {
        PAD_MODE_PKCS7 = 0,
        PAD_MODE_ISO10126 = 1,
        PAD_MODE_NOPAD = 2,
    };
    static constexpr int BLOCK_SIZE = 16;

    // Throws lang::Exception for a bad key length.
    AES(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode);
    ~AES();

    // Empty input leaves the output as it was. Throws lang::Exception for a partial block
    // under PAD_MODE_NOPAD.
    void encrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output);
    // False for input that is not whole blocks or whose pad count is above 16.
    bool decrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output);

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};
} // namespace util
