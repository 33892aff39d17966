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

TEST(ClientSignature, FreshSaltEachCall)
{
    const auto one = bml::createClientSignature("secret", "client");
    const auto two = bml::createClientSignature("secret", "client");
    EXPECT_TRUE(isUpperHex40(one.first));
    EXPECT_TRUE(isUpperHex40(one.second));
    EXPECT_NE(one.second, two.second);
    EXPECT_NE(one.first, two.first);
    EXPECT_TRUE(isUpperHex40(bml::createClientSignature("", "client").first));
}

struct HmacCase
{
    std::string key;
    std::string message;
    const char* hex;
};

std::string hex(const unsigned char* bytes, size_t count)
{
    return util::BaseN<1, 2>::encode(std::string(reinterpret_cast<const char*>(bytes), count));
}

TEST(HmacSha1, MatchesTheStandardVectors)
{
    // RFC 2202, and a message far longer than a fixed working buffer would hold.
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B617318655057264E28BC0B6FB378C8EF146BE00"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        {"key", std::string(5000, 'a'), "51EAE3DD67215C6B8D9DC7457B3C39FA2C2984CE"},
    };
    for (const HmacCase& c : cases)
    {
        unsigned char digest[bml::crypto::CHMAC_SHA1::kDigestSize] = {};
        bml::crypto::CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(c.message.data()),
                                            static_cast<int>(c.message.size()),
                                            reinterpret_cast<const unsigned char*>(c.key.data()),
                                            static_cast<int>(c.key.size()), digest);
        EXPECT_EQ(hex(digest, sizeof digest), c.hex) << c.message.size();
    }
}

TEST(HmacSha256, MatchesTheStandardVectors)
{
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
        {"Jefe", "what do ya want for nothing?", "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
    };
    for (const HmacCase& c : cases)
    {
        const std::string digest = bml::hmacSha256(c.key, c.message);
        EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size()), c.hex) << c.message;
    }
}

} // namespace
