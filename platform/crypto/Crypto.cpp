/*
 * Wraps OpenSSL's digests, HMAC, key derivation, AES and random bytes behind plain buffers and
 * strings. The one-shot functions keep no state between calls, apart from an algorithm object that
 * Pbkdf2Sha1Block fetches once and keeps. StreamDigest instead carries a context from construction
 * through its updates to one final call.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Worker threads (requests, the device identifier's store) may still use the library while the
// process exits; its own exit-time clean-up would free the locks under them.
const bool kCryptoStaysUpAtExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
} // namespace

namespace Crypto
{
void Md5Digest(const uint8_t* data, size_t count, uint8_t out[kMd5Size])
{
    // Callers may pass null for empty data; this gives the library a valid address to go with the
    // zero length, and the result is the digest of the empty message.
    static const uint8_t kNothing = 0;
    unsigned int written = 0;
    EVP_Digest(count > 0 ? data : &kNothing, count, out, &written, EVP_md5(), nullptr);
}

void Sha1Digest(const uint8_t* data, size_t count, uint8_t out[kSha1Size])
{
    static const uint8_t kNothing = 0;
    SHA1(count > 0 ? data : &kNothing, count, out);
}

// Replaces the digest with its own SHA-1, repeated the given number of times; zero or less leaves
// it unchanged. The count of finished rounds carries over between the loops: if 5 are wanted and
// the context fails after 2, the second loop does the remaining 3.
void Sha1Rehash(uint8_t digest[kSha1Size], int times)
{
    // The digest fetched once: each one-shot SHA1() call looks the algorithm up again.
    EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    int done = 0;
    unsigned int written = 0;
    while (done < times && fetched != nullptr && context != nullptr &&
           EVP_DigestInit_ex(context, fetched, nullptr) == 1 && EVP_DigestUpdate(context, digest, kSha1Size) == 1 &&
           EVP_DigestFinal_ex(context, digest, &written) == 1)
        ++done;
    // Whatever the context could not do, the one-shot digest does, with the same result.
    for (; done < times; ++done)
        SHA1(digest, kSha1Size, digest);
    EVP_MD_CTX_free(context);
    EVP_MD_free(fetched);
}

void Sha256Digest(const uint8_t* data, size_t count, uint8_t out[kSha256Size])
{
    static const uint8_t kNothing = 0;
    SHA256(count > 0 ? data : &kNothing, count, out);
}

void HmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t count, uint8_t out[kSha1Size])
{
    static const uint8_t kNothing = 0;
    unsigned int length = kSha1Size;
    HMAC(EVP_sha1(), keyLength > 0 ? key : &kNothing, static_cast<int>(keyLength), count > 0 ? data : &kNothing,
         count, out, &length);
}

// Computes a single 20-byte PBKDF2 block: the first HMAC covers the salt and block index, each
// later one covers the previous result, and all are XORed together. Longer keys need several calls
// with rising indices, starting at 1 by the standard; 32 bytes take blocks 1 and 2. An iteration
// count of 1 or less gives just the first HMAC.
void Pbkdf2Sha1Block(const uint8_t* password, size_t passwordLength, const uint8_t* salt, size_t saltLength,
                     int iterations, uint32_t blockIndex, uint8_t out[kSha1Size])
{
    std::string first(reinterpret_cast<const char*>(salt), saltLength);
    // Appends the index most significant byte first, as the standard requires: 258 becomes 00 00
    // 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        first += static_cast<char>((blockIndex >> shift) & 0xFF);
    uint8_t u[kSha1Size];
    // One keyed context for every round: a one-shot HMAC looks the digest up and keys it again each
    // time, which costs more than the hashing of the round itself.
    static EVP_MAC* const kHmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    // The fetched algorithm is shared for the life of the process, but each call has its own
    // context, so concurrent calls do not mix their state.
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(kHmac != nullptr ? EVP_MAC_CTX_new(kHmac)
                                                                                        : nullptr,
                                                                      &EVP_MAC_CTX_free);
    // A writable array, because the parameter constructor takes a non-const pointer; the length 0
    // makes it measure the string.
    char digestName[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                 OSSL_PARAM_construct_end()};
    static const uint8_t kNothing = 0;
    const bool keyed = context != nullptr && EVP_MAC_init(context.get(), passwordLength > 0 ? password : &kNothing,
                                                          passwordLength, params) == 1;
    // One round's HMAC; without the reusable context the one-shot form gives the same bytes.
    const auto mac = [&](const uint8_t* data, size_t length, uint8_t* digest)
    {
        if (!keyed)
        {
            HmacSha1(password, passwordLength, data, length, digest);
            return;
        }
        // A null key starts the next message under the key already set.
        size_t written = 0;
        EVP_MAC_init(context.get(), nullptr, 0, nullptr);
        EVP_MAC_update(context.get(), data, length);
        EVP_MAC_final(context.get(), digest, &written, kSha1Size);
    };
    mac(reinterpret_cast<const uint8_t*>(first.data()), first.size(), u);
    std::memcpy(out, u, kSha1Size);
    for (int i = 1; i < iterations; ++i)
    {
        mac(u, kSha1Size, u);
        for (size_t k = 0; k < kSha1Size; ++k)
            out[k] ^= u[k];
    }
}

// The key length in bytes selects AES-128, 192 or 256, and the iv is used only for CBC. With
// padding, encryption always adds 1 to 16 bytes, so out needs that room: 5 bytes become 16, and 16
// become 32.
AesResult AesTransformInto(bool encrypt, bool cbc, bool pkcs7, const uint8_t* key, size_t keyLength,
                           const uint8_t* iv, const uint8_t* input, size_t count, uint8_t* out, size_t& written)
{
    written = 0;
    const EVP_CIPHER* cipher = nullptr;
    switch (keyLength)
    {
        case 16: cipher = cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(); break;
        case 24: cipher = cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb(); break;
        case 32: cipher = cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb(); break;
        default: return AesResult::Failed;
    }
    // The library counts in int; the margin keeps the padded total within that range as well.
    if (count > static_cast<size_t>(std::numeric_limits<int>::max() - 32))
        return AesResult::Failed;
    // Only padded encryption can complete a partial block. 20 bytes encrypt to 32 with padding,
    // but are BadLength in every other mode.
    if ((!encrypt || !pkcs7) && count % kAesBlockSize != 0)
        return AesResult::BadLength;
    // Padded ciphertext holds at least the padding block.
    if (!encrypt && pkcs7 && count == 0)
        return AesResult::BadLength;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
    if (context == nullptr ||
        EVP_CipherInit_ex(context.get(), cipher, nullptr, key, cbc ? iv : nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), pkcs7 ? 1 : 0) != 1)
        return AesResult::Failed;
    int updated = 0;
    int finished = 0;
    // Empty input skips the update and may be null; the final call alone then writes the padding
    // block, or nothing when padding is off.
    if (count > 0 && EVP_CipherUpdate(context.get(), out, &updated, input, static_cast<int>(count)) != 1)
        return AesResult::Failed;
    // When decrypting, the padding is checked here. A wrong key usually fails at this point, but
    // can by chance leave valid padding, so Ok does not prove the key was right.
    if (EVP_CipherFinal_ex(context.get(), out + updated, &finished) != 1)
        return encrypt ? AesResult::Failed : AesResult::BadPadding;
    written = static_cast<size_t>(updated + finished);
    return AesResult::Ok;
}

// Sizes the string for the largest result and trims it to what was written, so any failure leaves
// it empty. The input must not point into out, because the first resize may move or overwrite it.
AesResult AesTransformBytes(bool encrypt, bool cbc, bool pkcs7, const uint8_t* key, size_t keyLength,
                            const uint8_t* iv, const uint8_t* input, size_t count, std::string& out)
{
    out.resize(AesOutputCapacity(count));
    size_t written = 0;
    const AesResult result = AesTransformInto(encrypt, cbc, pkcs7, key, keyLength, iv, input, count,
                                              reinterpret_cast<uint8_t*>(out.data()), written);
    out.resize(written);
    return result;
}

// The buffer may be used only after a true result; a request for zero bytes succeeds without
// asking the generator.
bool RandomBytes(uint8_t* out, size_t count)
{
    return count == 0 || RAND_bytes(out, static_cast<int>(count)) == 1;
}

// Unlike a plain memset before a buffer is released, this write is not optimised away.
void Cleanse(void* data, size_t count)
{
    if (count > 0)
        OPENSSL_cleanse(data, count);
}
StreamDigest::StreamDigest(Kind kind) : m_Context(EVP_MD_CTX_new())
{
    // Any kind other than Sha1 selects SHA-256.
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_Context), kind == Kind::Sha1 ? EVP_sha1() : EVP_sha256(), nullptr);
}

StreamDigest::~StreamDigest() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_Context)); }

void StreamDigest::Update(const void* data, size_t count)
{
    if (count > 0)
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_Context), data, count);
}

// Returns raw bytes, 20 or 32 of them, which may include zeros. It ends the computation, so no
// update or second final may follow; FinalHex calls it too, so use one or the other.
std::string StreamDigest::Final()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_Context), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string StreamDigest::FinalHex()
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : Final())
    {
        // A plain char may be signed: without the cast, 0xA7 would be negative and index outside
        // the table. With it, the halves 10 and 7 give "a7".
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

} // namespace Crypto
