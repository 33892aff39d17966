#include "tests/source/talmor/core/CloudStandIn.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/foundation/SyncRequest.h"
#include "tests/support/TestEnvironment.h"

void CloudStandInTest::SetUp()
{
    savedDataPath = io::getAppDataPath();
    io::setAppDataPath(MakeTestTempDir("cloud-sdk"));
    util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x5a));
    Foundation::SetSyncTrustedAuthorities(CloudTestService::AuthorityFile());
    service = std::make_unique<CloudTestService>();
    service->SetDeviceClient(kClientId, kSecret);
}

void CloudStandInTest::TearDown()
{
    // Undoes SetUp in reverse, so the server stops while the settings it was started under still
    // hold.
    service.reset();
    Foundation::SetSyncTrustedAuthorities("");
    util::RegistryAccessor::resetKey();
    io::setAppDataPath(savedDataPath);
}

lang::Ptr<bml::TalmorDeviceIdentity> CloudStandInTest::MakeDevice(const std::string& secret,
                                                                  const std::string& channel,
                                                                  const std::string& locale)
{
    return lang::Ptr<bml::TalmorDeviceIdentity>(new bml::TalmorDeviceIdentity(
        service->BaseAddress(), kClientId, "1.2.3", secret, locale, channel, "", "build-9"));
}

size_t CloudStandInTest::RequestsTo(const std::string& path) const
{
    size_t count = 0;
    for (const HttpTestRequest& request : service->Server().Requests())
        count += request.path == path ? 1 : 0;
    return count;
}
