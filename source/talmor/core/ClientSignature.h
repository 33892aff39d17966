#pragma once
// The client signature of the device access request and the HMAC-SHA256 of the signed
// network time. Any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Crypto
{
class StreamDigest;
}

namespace bml
{

namespace crypto
{
// SHA-1 (FIPS 180-1), fed a run of bytes at a time: Reset, Update as often as needed, Final,
// GetHash.
class CSHA1
{
public:
    static constexpr int kDigestSize = 20;

    CSHA1();
    ~CSHA1();
    CSHA1(const CSHA1&) = delete;
    CSHA1& operator=(const CSHA1&) = delete;

    // Starts a new message; the last digest is forgotten.
    void Reset();
    void Update(const uint8_t* data, size_t length);
    // Ends the message; GetHash gives its digest until the next Reset.
    void Final();
    void GetHash(uint8_t* digest) const;

private:
    std::unique_ptr<Crypto::StreamDigest> m_Context;
    uint8_t m_Digest[kDigestSize];
};

// HMAC (RFC 2104) over SHA-1: 64-byte block, longer keys hashed first. The pads and the
// message go through working buffers of 4096 bytes; a message too long to fit one behind
// its pad is hashed straight from the caller's bytes, with the same result.
class CHMAC_SHA1
{
public:
    static constexpr int kDigestSize = CSHA1::kDigestSize;
    static constexpr int kBlockSize = 64;
    static constexpr int kBufferSize = 4096;
    // The longest message a working buffer holds behind its pad.
    static constexpr int kMaxBufferedMessage = kBufferSize - kBlockSize;

    CHMAC_SHA1();
    ~CHMAC_SHA1();
    CHMAC_SHA1(const CHMAC_SHA1&) = delete;
    CHMAC_SHA1& operator=(const CHMAC_SHA1&) = delete;

    void HMAC_SHA1(const uint8_t* text, int textLength, const uint8_t* key, int keyLength, uint8_t* digest);

private:
    CSHA1 m_Sha1;
    uint8_t m_InnerPad[kBlockSize];
    uint8_t m_OuterPad[kBlockSize];
    // The inner digest.
    uint8_t* m_Report;
    // The key, or its digest when it is longer than a block.
    uint8_t* m_Key;
    // Inner pad and message.
    uint8_t* m_InnerText;
    // Outer pad and inner digest.
    uint8_t* m_OuterText;
};
} // namespace crypto

// (signature, salt): 40 upper-case hexadecimal digits each; a new salt every call.
std::pair<std::string, std::string> createClientSignature(const std::string& secret, const std::string& clientId);
// HMAC (RFC 2104) over SHA-256: the 32 raw digest bytes.
std::string hmacSha256(const std::string& key, const std::string& message);

} // namespace bml
