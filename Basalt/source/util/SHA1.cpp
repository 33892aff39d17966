#include "Basalt/source/util/SHA1.h"

#include "Basalt/source/util/BaseN.h"
#include "platform/crypto/Crypto.h"

namespace util
{
std::string sha1Hex(const void* data, int count)
{
    uint8_t digest[Crypto::kSha1Size];
    Crypto::Sha1Digest(static_cast<const uint8_t*>(data), count > 0 ? static_cast<size_t>(count) : 0, digest);
    return Base16::encode(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha1Hex(const std::string& bytes)
{
    return sha1Hex(bytes.data(), static_cast<int>(bytes.size()));
}

std::string sha1Hex(const std::vector<unsigned char>& bytes)
{
    return sha1Hex(bytes.data(), static_cast<int>(bytes.size()));
}
} // namespace util
