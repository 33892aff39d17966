/*
 * Builds two keyed digests: a salted HMAC-SHA1 signature as hexadecimal text, and a plain
 * HMAC-SHA256 as raw bytes. createClientSignature makes a fresh salt, stretches secret and salt
 * into a 20-byte key, and signs the client id with it through CHMAC_SHA1, which drives CSHA1
 * through an inner and an outer round. hmacSha256 stands apart and does the same two rounds with
 * one-shot SHA-256 calls.
 */
#include "source/talmor/core/ClientSignature.h"

#include "Basalt/source/pf/UUID.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"
#include "platform/crypto/Crypto.h"
#include "source/talmor/core/CloudSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace bml
{
namespace
{

const uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The signature for a salt given in hexadecimal.
std::string clientSignatureWithSalt(const std::string& secret, const std::string& clientId, const std::string& salt)
{
    // The salt goes in as raw bytes, so its 40 digits add 20 bytes behind the secret.
    const std::string material = secret + util::BaseN<1, 2>::decode(salt);
    uint8_t key[Crypto::kSha1Size];
    Crypto::Sha1Digest(bytesOf(material), material.size(), key);
    // The digest above is the first pass, which leaves 999 of the 1000.
    Crypto::Sha1Rehash(key, cloudsettings::kSignatureStretchPasses - 1);
    uint8_t mac[Crypto::kSha1Size];
    crypto::CHMAC_SHA1().HMAC_SHA1(bytesOf(clientId), static_cast<int>(clientId.size()), key, sizeof key, mac);
    Crypto::Cleanse(key, sizeof key);
    return util::BaseN<1, 2>::encode(std::string(reinterpret_cast<const char*>(mac), sizeof mac));
}

} // namespace

namespace crypto
{

CSHA1::CSHA1()
{
    Reset();
}

CSHA1::~CSHA1() = default;

void CSHA1::Reset()
{
    // A new context each time lets the object be used again after Final; the zeroed digest is what
    // GetHash gives until then.
    m_Context = std::make_unique<Crypto::StreamDigest>(Crypto::StreamDigest::Kind::Sha1);
    std::memset(m_Digest, 0, sizeof m_Digest);
}

void CSHA1::Update(const uint8_t* data, size_t length)
{
    m_Context->Update(data, length);
}

void CSHA1::Final()
{
    const std::string digest = m_Context->Final();
    std::memcpy(m_Digest, digest.data(), std::min(digest.size(), sizeof m_Digest));
}

void CSHA1::GetHash(uint8_t* digest) const
{
    std::memcpy(digest, m_Digest, sizeof m_Digest);
}

CHMAC_SHA1::CHMAC_SHA1()
    : m_InnerPad{}, m_OuterPad{}, m_Report(new uint8_t[kBufferSize]), m_Key(new uint8_t[kBufferSize]),
      m_InnerText(new uint8_t[kBufferSize]), m_OuterText(new uint8_t[kBufferSize])
{
}

CHMAC_SHA1::~CHMAC_SHA1()
{
    // Wiped before release because the buffers hold the key and data derived from it.
    for (uint8_t* buffer : {m_Report, m_Key, m_InnerText, m_OuterText})
    {
        Crypto::Cleanse(buffer, kBufferSize);
        delete[] buffer;
    }
    Crypto::Cleanse(m_InnerPad, sizeof m_InnerPad);
    Crypto::Cleanse(m_OuterPad, sizeof m_OuterPad);
    m_Sha1.Reset();
}

void CHMAC_SHA1::HMAC_SHA1(const uint8_t* text, int textLength, const uint8_t* key, int keyLength, uint8_t* digest)
{
    // Negative lengths count as zero, and with a zero length the matching pointer is not read.
    const size_t messageLength = textLength > 0 ? static_cast<size_t>(textLength) : 0;
    size_t keyUsed = keyLength > 0 ? static_cast<size_t>(keyLength) : 0;

    // A key longer than a block is replaced by its digest; a shorter one is padded with zeros.
    if (keyUsed > static_cast<size_t>(kBlockSize))
    {
        m_Sha1.Reset();
        m_Sha1.Update(key, keyUsed);
        m_Sha1.Final();
        m_Sha1.GetHash(m_Key);
        keyUsed = kDigestSize;
    }
    else if (keyUsed > 0)
        std::memcpy(m_Key, key, keyUsed);
    // Clearing first removes an earlier call's pads and supplies the zero padding: a 20-byte key
    // leaves 44 zero bytes, which the loop turns into 0x36 and 0x5c.
    std::memset(m_InnerPad, 0, sizeof m_InnerPad);
    std::memset(m_OuterPad, 0, sizeof m_OuterPad);
    std::memcpy(m_InnerPad, m_Key, keyUsed);
    std::memcpy(m_OuterPad, m_Key, keyUsed);
    for (int i = 0; i < kBlockSize; ++i)
    {
        m_InnerPad[i] ^= 0x36;
        m_OuterPad[i] ^= 0x5c;
    }

    // Inner digest over the inner pad and the message.
    m_Sha1.Reset();
    // The limit is 4032 bytes: with the 64-byte pad they fill the 4096-byte buffer exactly, and
    // 4033 take the other branch.
    if (messageLength <= static_cast<size_t>(kMaxBufferedMessage))
    {
        std::memcpy(m_InnerText, m_InnerPad, kBlockSize);
        if (messageLength > 0)
            std::memcpy(m_InnerText + kBlockSize, text, messageLength);
        m_Sha1.Update(m_InnerText, kBlockSize + messageLength);
    }
    else
    {
        // Too long for a working buffer: the pad and the message are fed one after the other.
        m_Sha1.Update(m_InnerPad, kBlockSize);
        m_Sha1.Update(text, messageLength);
    }
    m_Sha1.Final();
    // Saved apart because the next Reset clears the digest held in m_Sha1.
    m_Sha1.GetHash(m_Report);

    // Outer digest over the outer pad and the inner digest.
    std::memcpy(m_OuterText, m_OuterPad, kBlockSize);
    std::memcpy(m_OuterText + kBlockSize, m_Report, kDigestSize);
    m_Sha1.Reset();
    m_Sha1.Update(m_OuterText, kBlockSize + kDigestSize);
    m_Sha1.Final();
    m_Sha1.GetHash(digest);
}

} // namespace crypto

// The salt is returned beside the signature because whoever checks the signature needs it to
// derive the same key.
std::pair<std::string, std::string> createClientSignature(const std::string& secret, const std::string& clientId)
{
    lang::Ptr<pf::UUID> uuid(new pf::UUID());
    const std::string salt = util::sha1Hex(uuid->generateUUID());
    return {clientSignatureWithSalt(secret, clientId, salt), salt};
}

std::string hmacSha256(const std::string& key, const std::string& message)
{
    constexpr size_t kBlock = 64;
    // The zeros are the key's padding; a key over 64 bytes is replaced by its 32-byte digest,
    // leaving 32 zeros behind it.
    uint8_t block[kBlock] = {0};
    if (key.size() > kBlock)
        Crypto::Sha256Digest(bytesOf(key), key.size(), block);
    else
        for (size_t i = 0; i < key.size(); ++i)
            block[i] = static_cast<uint8_t>(key[i]);
    std::string inner(kBlock, '\0');
    std::string outer(kBlock, '\0');
    for (size_t i = 0; i < kBlock; ++i)
    {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    inner += message;
    uint8_t digest[Crypto::kSha256Size];
    Crypto::Sha256Digest(bytesOf(inner), inner.size(), digest);
    // The inner digest is copied into outer first, so the last hash may write over the same array.
    outer.append(reinterpret_cast<const char*>(digest), sizeof digest);
    Crypto::Sha256Digest(bytesOf(outer), outer.size(), digest);
    Crypto::Cleanse(block, sizeof block);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

} // namespace bml
