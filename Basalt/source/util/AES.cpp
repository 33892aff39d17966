#include "Basalt/source/util/AES.h"

#include "Basalt/source/lang/Exception.h"
#include "platform/crypto/Crypto.h"

#include <cstdint>
#include <cstring>

namespace util
{
class AES::Impl : public lang::Object
{
public:
    Impl(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode,
         const std::vector<unsigned char>& iv)
        : m_Key(key), m_Iv(BLOCK_SIZE, 0), m_PadMode(padMode)
    {
        if (static_cast<int>(keyLength) > 3 || static_cast<int>(keyLength) < 0)
            throw lang::Exception(lang::Format("Unexpected KeyLengthBits value"));
        size_t bits = 0;
        if (keyLength == KEY_LENGTH_BITS_AUTO)
        {
            bits = key.size() * 8;
            if (bits != 128 && bits != 192 && bits != 256)
                throw lang::Exception(
                    lang::Format("Key length ({0}) is not either 16, 24 or 32 octets", static_cast<double>(key.size())));
        }
        else
            bits = 64 + 64 * static_cast<size_t>(keyLength);
        if (key.size() != bits / 8)
            throw lang::Exception(lang::Format("Invalid key length for decrypter: {0}, expected: {1}",
                                               static_cast<double>(key.size()), static_cast<double>(bits / 8)));
        if (!iv.empty())
        {
            if (iv.size() != BLOCK_SIZE)
                throw lang::Exception(lang::Format("Invalid IV length: {0}, expected: {1}",
                                                   static_cast<double>(iv.size()), BLOCK_SIZE));
            m_Iv = iv;
        }
    }
    ~Impl() override { Crypto::Cleanse(m_Key.data(), m_Key.size()); }

    void encrypt(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& output) const
    {
        const size_t n = static_cast<size_t>(end - begin);
        std::vector<unsigned char> padded;
        const unsigned char* blocks = begin;
        size_t length = n;
        if (m_PadMode == PAD_MODE_NOPAD)
        {
            if (n % BLOCK_SIZE != 0)
                throw lang::Exception(lang::Format(
                    "Encryption with PadMode = PAD_MODE_NOPAD requires input size to be multiple of BLOCK_SIZE"));
        }
        else
        {
            const size_t p = BLOCK_SIZE - n % BLOCK_SIZE;
            padded.assign(begin, end);
            padded.resize(n + p, static_cast<unsigned char>(p));
            if (m_PadMode == PAD_MODE_ISO10126)
            {
                if (!Crypto::RandomBytes(padded.data() + n, p - 1))
                    throw lang::Exception(lang::Format("Random padding bytes not available"));
                for (size_t i = n; i < n + p - 1; ++i)
                    padded[i] = static_cast<unsigned char>(padded[i] % 255);
            }
            blocks = padded.data();
            length = padded.size();
        }
        output.resize(Crypto::AesOutputCapacity(length));
        size_t written = 0;
        if (Crypto::AesTransformInto(true, true, false, m_Key.data(), m_Key.size(), m_Iv.data(), blocks, length,
                                     output.data(), written) != Crypto::AesResult::Ok)
            throw lang::Exception(lang::Format("AES encryption failed"));
        output.resize(written);
    }

    bool decrypt(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& output) const
    {
        const size_t n = static_cast<size_t>(end - begin);
        if (n % BLOCK_SIZE != 0)
            return false;
        if (n == 0)
        {
            if (m_PadMode != PAD_MODE_NOPAD)
                return false;
            output.clear();
            return true;
        }
        output.resize(Crypto::AesOutputCapacity(n));
        size_t written = 0;
        if (Crypto::AesTransformInto(false, true, false, m_Key.data(), m_Key.size(), m_Iv.data(), begin, n,
                                     output.data(), written) != Crypto::AesResult::Ok)
            return false;
        output.resize(written);
        if (m_PadMode == PAD_MODE_NOPAD)
            return true;
        const unsigned char p = output.back();
        if (p > BLOCK_SIZE)
            return false;
        output.resize(output.size() - p);
        return true;
    }

private:
    std::vector<unsigned char> m_Key;
    std::vector<unsigned char> m_Iv;
    PadMode m_PadMode;
};

AES::AES(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode,
         const std::vector<unsigned char>& iv)
    : m_Impl(new Impl(key, keyLength, padMode, iv))
{
}

AES::~AES() = default;

void AES::encrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return;
    m_Impl->encrypt(input.data(), input.data() + input.size(), output);
}

bool AES::decrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return true;
    return m_Impl->decrypt(input.data(), input.data() + input.size(), output);
}
} // namespace util
