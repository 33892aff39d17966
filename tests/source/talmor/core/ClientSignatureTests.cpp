// The client signature and HMAC-SHA256.

#include "source/talmor/core/ClientSignature.h"

#include "Basalt/source/util/BaseN.h"

#include <gtest/gtest.h>

namespace
{

bool isUpperHex40(const std::string& text)
{
    return text.size() == 40 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(ClientSignature, FreshSaltEachCallAndReproducibleFromTheSalt)
{
    const auto one = bml::createClientSignature("secret", "client");
    const auto two = bml::createClientSignature("secret", "client");
    EXPECT_TRUE(isUpperHex40(one.first));
    EXPECT_TRUE(isUpperHex40(one.second));
    EXPECT_NE(one.second, two.second);
    EXPECT_NE(one.first, two.first);
    EXPECT_EQ(bml::clientSignatureWithSalt("secret", "client", one.second), one.first);
    EXPECT_NE(bml::clientSignatureWithSalt("secreT", "client", one.second), one.first);
    EXPECT_TRUE(isUpperHex40(bml::createClientSignature("", "client").first));
    EXPECT_EQ(bml::clientSignatureWithSalt("s", "c", "XYZ"), "");
}

TEST(ClientSignature, MatchesTheSignatureWorkedOutApart)
{
    // SHA-1 of the secret and the salt's bytes, hashed 999 times more, keys HMAC-SHA1 of the
    // client id (worked out with another SHA-1 implementation).
    EXPECT_EQ(bml::clientSignatureWithSalt("secret", "client", "00112233445566778899AABBCCDDEEFF01234567"),
              "E666B2606892F4DD860806798B76CDB417368847");
}

TEST(HmacSha256, MatchesTheStandardVectors)
{
    struct Case
    {
        std::string key;
        std::string message;
        const char* hex;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
        {"Jefe", "what do ya want for nothing?", "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((util::BaseN<1, 2>::encode(bml::hmacSha256(c.key, c.message))), c.hex) << c.message;
}

} // namespace
