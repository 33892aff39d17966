// The client signature and HMAC-SHA256.

#include "source/talmor/core/ClientSignature.h"

#include "Basalt/source/util/BaseN.h"

#include <gtest/gtest.h>

namespace
{

// A 20-byte digest gives 40 hex digits. Only upper case is accepted, so a lower-case result fails
// just as a short one does.
bool isUpperHex40(const std::string& text)
{
    return text.size() == 40 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Both calls get the same secret and client, so the two halves of the pair can differ only through
// what each call draws anew. The last check shows that an empty secret still yields a full-length
// result.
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

// The count is passed along because a digest is raw bytes and may hold a zero, which would end a C
// string early.
std::string hex(const unsigned char* bytes, size_t count)
{
    return util::BaseN<1, 2>::encode(std::string(reinterpret_cast<const char*>(bytes), count));
}

// SHA-1 works on 64-byte blocks, so HMAC first hashes the 80-byte and 5000-byte keys down to 20
// bytes, while the shorter keys are padded with zeros.
TEST(HmacSha1, MatchesTheStandardVectors)
{
    // RFC 2202; messages on both sides of what a working buffer holds behind the pad (4032
    // bytes), one far longer, and a key longer than a buffer.
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B617318655057264E28BC0B6FB378C8EF146BE00"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        {"key", std::string(4032, 'a'), "E8F07C90DC825BFADC4BA6DBF35AC4EAF9B6A684"},
        {"key", std::string(4033, 'b'), "8FCED3A9B5A240E44F811266DDF715F3873B23D7"},
        {"key", std::string(5000, 'a'), "51EAE3DD67215C6B8D9DC7457B3C39FA2C2984CE"},
        {std::string(5000, '\xaa'), "short", "00618FC63C049452E16AD995C36F0DD5465C8EB9"},
    };
    // One object serves every case in turn: nothing of a longer key or message stays behind.
    bml::crypto::CHMAC_SHA1 hmac;
    for (const HmacCase& c : cases)
    {
        // Each case runs twice: on the shared object, and, for the null entry, on the new one made
        // below. If only the shared run fails, state was left over; if both fail, the computation
        // itself is wrong.
        for (bml::crypto::CHMAC_SHA1* object : {&hmac, static_cast<bml::crypto::CHMAC_SHA1*>(nullptr)})
        {
            bml::crypto::CHMAC_SHA1 fresh;
            unsigned char digest[bml::crypto::CHMAC_SHA1::kDigestSize] = {};
            (object != nullptr ? *object : fresh)
                .HMAC_SHA1(reinterpret_cast<const unsigned char*>(c.message.data()), static_cast<int>(c.message.size()),
                           reinterpret_cast<const unsigned char*>(c.key.data()), static_cast<int>(c.key.size()),
                           digest);
            EXPECT_EQ(hex(digest, sizeof digest), c.hex) << c.key.size() << " " << c.message.size();
        }
    }
}

TEST(HmacSha256, MatchesTheStandardVectors)
{
    // The 131-byte key is longer than the 64-byte block of SHA-256 and so takes the path that
    // hashes the key first.
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
        {"Jefe", "what do ya want for nothing?", "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
    };
    for (const HmacCase& c : cases)
    {
        // The result is 32 raw bytes in a string, not hex. Encoding its full size gives 64 digits,
        // so a cut-off digest fails as well.
        const std::string digest = bml::hmacSha256(c.key, c.message);
        EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size()), c.hex) << c.message;
    }
}

} // namespace
