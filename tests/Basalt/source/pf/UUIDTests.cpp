// Random UUIDs: RFC 4122 version 4 text in upper case, fresh on every call.

#include "Basalt/source/pf/UUID.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Draws 200 UUIDs from one generator and checks each for length, hyphen places, upper-case hex
// digits, version and variant, then that no two are equal.
TEST(UUIDTest, GivesFreshVersion4TextInUpperCase)
{
    pf::UUID uuid;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        const std::string text = uuid.generateUUID();
        ASSERT_EQ(36u, text.size());
        for (size_t k = 0; k < text.size(); ++k)
        {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ('-', text[k]) << text;
            else
                EXPECT_TRUE((text[k] >= '0' && text[k] <= '9') || (text[k] >= 'A' && text[k] <= 'F')) << text;
        }
        EXPECT_EQ('4', text[14]) << text;
        // RFC 4122 fixes the top two bits of this digit to binary 10, leaving 8 to B.
        EXPECT_NE(std::string::npos, std::string("89AB").find(text[19])) << text;
        seen.insert(text);
    }
    EXPECT_EQ(200u, seen.size());
}
} // namespace
