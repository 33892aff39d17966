#pragma once
// Direct libcrypto calls: digests, HMAC, PBKDF2, AES and random bytes for the runtime's
// cryptography classes and the maker's framework. Plain memory only; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Crypto
{
constexpr size_t kMd5Size = 16;
constexpr size_t kSha1Size = 20;
constexpr size_t kSha256Size = 32;
constexpr size_t kAesBlockSize = 16;

// MD5 only where a peer names things by it (test-device identifiers), never for security.
void Md5Digest(const uint8_t* data, size_t count, uint8_t out[kMd5Size]);
void Sha1Digest(const uint8_t* data, size_t count, uint8_t out[kSha1Size]);
// digest = SHA-1(digest), `times` times over, through one digest context.
void Sha1Rehash(uint8_t digest[kSha1Size], int times);
void Sha256Digest(const uint8_t* data, size_t count, uint8_t out[kSha256Size]);
void HmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t count, uint8_t out[kSha1Size]);
// Block blockIndex (from 1) of PBKDF2-HMAC-SHA1.
void Pbkdf2Sha1Block(const uint8_t* password, size_t passwordLength, const uint8_t* salt, size_t saltLength,
                     int iterations, uint32_t blockIndex, uint8_t out[kSha1Size]);

enum class AesResult : uint8_t
{
    Ok,
    BadLength,
    BadPadding,
    Failed,
};
// The most bytes an AES transform of count input bytes writes.
inline size_t AesOutputCapacity(size_t count)
{
    return count + kAesBlockSize;
}
// AES with a 16-, 24- or 32-byte key; cbc false is ECB (iv unused). Writes into out, which
// holds AesOutputCapacity(count) bytes, and sets written.
AesResult AesTransformInto(bool encrypt, bool cbc, bool pkcs7, const uint8_t* key, size_t keyLength,
                           const uint8_t* iv, const uint8_t* input, size_t count, uint8_t* out, size_t& written);
// As AesTransformInto, into a string.
AesResult AesTransformBytes(bool encrypt, bool cbc, bool pkcs7, const uint8_t* key, size_t keyLength,
                            const uint8_t* iv, const uint8_t* input, size_t count, std::string& out);
// A SHA-1 or SHA-256 digest fed piece by piece (downloads too large to hold).
class StreamDigest
{
public:
    enum class Kind
    {
        Sha1,
        Sha256,
    };
    explicit StreamDigest(Kind kind);
    ~StreamDigest();
    StreamDigest(const StreamDigest&) = delete;
    StreamDigest& operator=(const StreamDigest&) = delete;
    void Update(const void* data, size_t count);
    // The raw digest bytes (20 or 32); the digest cannot be fed after this.
    std::string Final();
    // Lower-case hexadecimal; the digest cannot be fed after this.
    std::string FinalHex();

private:
    void* m_Context;
};

// Cryptographically strong random bytes; false when the generator fails.
bool RandomBytes(uint8_t* out, size_t count);
// Overwrites count bytes with zeros in a way the compiler keeps.
void Cleanse(void* data, size_t count);
} // namespace Crypto
