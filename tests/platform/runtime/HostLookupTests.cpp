// The host lookup: address texts yield themselves, bad names are argument errors, and with
// name lookups off a name is refused without asking any resolver.
#include "platform/runtime/HostLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Managed::HostFamily;
using Managed::HostLookupStatus;

// Names stay off the network in every case here.
class HostLookupTest : public testing::Test
{
protected:
    void SetUp() override { Managed::SetHostNameLookups(false); }
    void TearDown() override { Managed::SetHostNameLookups(true); }
};

struct LookupCase
{
    std::string host;
    HostFamily family;
    HostLookupStatus status;
    std::vector<std::string> addresses;
};

TEST_F(HostLookupTest, AddressTextsNamesAndBadArguments)
{
    const std::vector<LookupCase> cases = {
        {"127.0.0.1", HostFamily::Any, HostLookupStatus::Found, {"127.0.0.1"}},
        {"127.0.0.1", HostFamily::IPv4, HostLookupStatus::Found, {"127.0.0.1"}},
        {"::1", HostFamily::Any, HostLookupStatus::Found, {"::1"}},
        {"::1", HostFamily::IPv4, HostLookupStatus::NotFound, {}},
        {"cloud.example.test", HostFamily::Any, HostLookupStatus::Refused, {}},
        {"localhost", HostFamily::IPv4, HostLookupStatus::Refused, {}},
        {"", HostFamily::Any, HostLookupStatus::InvalidName, {}},
        {std::string(256, 'a'), HostFamily::Any, HostLookupStatus::InvalidName, {}},
        {std::string("127.0.0.1\0.evil", 15), HostFamily::Any, HostLookupStatus::InvalidName, {}},
    };
    for (const LookupCase& c : cases)
    {
        SCOPED_TRACE(c.host);
        Managed::HostLookupResult result = Managed::LookUpHost(c.host, c.family);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.addresses, c.addresses);
    }
}

} // namespace
