#include "source/talmor/core/ClientSignature.h"

#include "Basalt/source/pf/UUID.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"
#include "platform/crypto/Crypto.h"
#include "source/talmor/core/CloudSettings.h"

#include <cstdint>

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
    const std::string material = secret + util::BaseN<1, 2>::decode(salt);
    uint8_t key[Crypto::kSha1Size];
    Crypto::Sha1Digest(bytesOf(material), material.size(), key);
    Crypto::Sha1Rehash(key, cloudsettings::kSignatureStretchPasses - 1);
    uint8_t mac[Crypto::kSha1Size];
    crypto::CHMAC_SHA1().HMAC_SHA1(bytesOf(clientId), static_cast<int>(clientId.size()), key, sizeof key, mac);
    Crypto::Cleanse(key, sizeof key);
    return util::BaseN<1, 2>::encode(std::string(reinterpret_cast<const char*>(mac), sizeof mac));
}

} // namespace

void crypto::CHMAC_SHA1::HMAC_SHA1(const uint8_t* text, int textLength, const uint8_t* key, int keyLength,
                                   uint8_t* digest)
{
    Crypto::HmacSha1(key, static_cast<size_t>(keyLength > 0 ? keyLength : 0), text,
                     static_cast<size_t>(textLength > 0 ? textLength : 0), digest);
}

std::pair<std::string, std::string> createClientSignature(const std::string& secret, const std::string& clientId)
{
    lang::Ptr<pf::UUID> uuid(new pf::UUID());
    const std::string salt = util::sha1Hex(uuid->generateUUID());
    return {clientSignatureWithSalt(secret, clientId, salt), salt};
}

std::string hmacSha256(const std::string& key, const std::string& message)
{
    constexpr size_t kBlock = 64;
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
    outer.append(reinterpret_cast<const char*>(digest), sizeof digest);
    Crypto::Sha256Digest(bytesOf(outer), outer.size(), digest);
    Crypto::Cleanse(block, sizeof block);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

} // namespace bml
