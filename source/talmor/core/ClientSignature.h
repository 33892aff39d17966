#pragma once
// The client signature of the device access request and the HMAC-SHA256 of the signed
// network time. Any thread.

#include <cstdint>
#include <string>
#include <utility>

namespace bml
{

namespace crypto
{
// HMAC (RFC 2104) over SHA-1: 64-byte block, longer keys hashed first. Any message length.
class CHMAC_SHA1
{
public:
    static constexpr int kDigestSize = 20;
    void HMAC_SHA1(const uint8_t* text, int textLength, const uint8_t* key, int keyLength, uint8_t* digest);
};
} // namespace crypto

// (signature, salt): 40 upper-case hexadecimal digits each; a new salt every call.
std::pair<std::string, std::string> createClientSignature(const std::string& secret, const std::string& clientId);
// HMAC (RFC 2104) over SHA-256: the 32 raw digest bytes.
std::string hmacSha256(const std::string& key, const std::string& message);

} // namespace bml
