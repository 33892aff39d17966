/*
 * Builds a UUID from 16 random bytes by fixing the version and variant bits and printing the rest
 * as hex. It keeps no state between calls, and throws when no random bytes can be had.
 */
#include "Basalt/source/pf/UUID.h"

#include "Basalt/source/lang/Exception.h"
#include "platform/crypto/Crypto.h"

#include <cstdio>

namespace pf
{
class UUID::Impl : public lang::Object
{
public:
    std::string generateUUID() const
    {
        uint8_t bytes[16];
        if (!Crypto::RandomBytes(bytes, sizeof bytes))
            throw lang::Exception(lang::Format("Random bytes for a UUID not available"));
        // The high four bits are replaced and the low four stay random: 0xFF becomes 0x4F.
        bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
        // The top two bits become 10, so 0xFF turns into 0xBF and the digit printed is 8, 9, A or
        // B.
        bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
        // 32 hex digits, 4 hyphens and the terminating zero.
        char text[37];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                      bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
        return text;
    }
};

UUID::UUID() : impl(new Impl)
{
}

UUID::~UUID() = default;

std::string UUID::generateUUID()
{
    return impl->generateUUID();
}
} // namespace pf
