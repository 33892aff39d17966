// The account identity base against the stand-in: renewal with the stored refresh token,
// the profile and its avatar images, the configuration service, the profile search, and
// the server logger.

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/TestDevice.h"
#include "source/talmor/core/Time.h"
#include "source/talmor/core/UserProfileRequest.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/OwnProcess.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

namespace
{

// The message of the bml::Exception a call throws; "no failure" when it returns.
std::string sdkFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const bml::Exception& e)
    {
        return e.what();
    }
    return "no failure";
}

class TestAccount : public bml::IdentityLevel2
{
public:
    using IdentityLevel2::IdentityLevel2;
    std::string getRefreshTokenKey() override { return "test-account-refresh"; }
    void throwLoginRequired() override { throw bml::TalmorLoginRequiredException("login required"); }
    void store(const std::string& token) { storeRefreshToken(token); }
    std::string stored() { return storedRefreshToken(); }
};

class AccountIdentity : public CloudStandInTest
{
protected:
    void SetUp() override
    {
        CloudStandInTest::SetUp();
        bml::SecretStore::set("test-account-refresh", "");
        device = MakeDevice();
    }
    void TearDown() override
    {
        account = nullptr;
        device = nullptr;
        CloudStandInTest::TearDown();
    }
    lang::Ptr<TestAccount> MakeAccount()
    {
        account = new TestAccount(device.get());
        return account;
    }
    // An account of the stand-in whose refresh token the identity has stored.
    lang::Ptr<TestAccount> StoredAccount()
    {
        CloudAccount record;
        const std::string id = service->AddAccount(record);
        auto identity = MakeAccount();
        identity->store(service->IssueRefreshToken(id));
        return identity;
    }
    // Pumps the SDK's callbacks until done or 10 s.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            bml::Cloud::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        bml::Cloud::update();
        return done();
    }

    lang::Ptr<bml::TalmorDeviceIdentity> device;
    lang::Ptr<TestAccount> account;
};

TEST_F(AccountIdentity, IdentityRequestVersionFollowsThePath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"refresh", "3.0"},       {"Profile/Own", "3.0"},    {"TPID/login", "3.0"},
        {"guest/upgrade", "3.0"}, {"profile/search", "2.0"}, {"guest/login", "2.0"},
    };
    for (const auto& [path, version] : cases)
        EXPECT_EQ(bml::IdentityRequest(path).getVersion(), version) << path;
}

TEST_F(AccountIdentity, RenewalWithStoredTokenFetchesProfileAndStoresTheNewToken)
{
    CloudAccount record;
    record.nickName = "Renewed";
    record.email = "renew@example.com";
    const std::string id = service->AddAccount(record);
    auto identity = MakeAccount();
    identity->store(service->IssueRefreshToken(id));
    const std::string first = identity->stored();
    const std::string token = identity->acquireAccessToken(bml::IdentityBase::Level2Only);
    EXPECT_EQ(token.rfind("account-access-", 0), 0u);
    EXPECT_NE(identity->stored(), first);
    EXPECT_EQ(identity->stored(), identity->getRefreshToken());
    EXPECT_EQ(identity->getUserProfileCopy().getNickName(), "Renewed");
    const auto refresh = service->Bodies("/identity/3.0/refresh");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].at("refreshToken"), first);
    EXPECT_EQ(refresh[0].at("level1RefreshToken"), "device-refresh-1");
    EXPECT_NE(bml::CloudRegistry::getValue("CloudUserProfile_default").find("Renewed"), std::string::npos);

    // The session's user record follows the profile.
    EXPECT_EQ(identity->getUser()->getAccountId(), identity->getUserProfileCopy().getAccountId());
    EXPECT_FALSE(identity->getUser()->getAccountId().empty());
    EXPECT_EQ(identity->getUser()->getNickName(), "Renewed");

    // A new identity starts with the cached profile, before any request.
    TestAccount second(device.get());
    EXPECT_EQ(second.getUserProfileCopy().getNickName(), "Renewed");
    EXPECT_EQ(second.getUser()->getNickName(), "Renewed");
}

TEST_F(AccountIdentity, AProfileReadDuringARenewalAnswersAtOnceWithoutWaitingForIt)
{
    CloudAccount record;
    record.nickName = "After";
    const std::string id = service->AddAccount(record);
    auto identity = MakeAccount();
    identity->store(service->IssueRefreshToken(id));
    service->SetSwitch("/identity/3.0/profile/own", {.delayMilliseconds = 2000});
    std::atomic<bool> renewed{false};
    std::thread renewal(
        [&]
        {
            identity->acquireAccessToken(bml::IdentityBase::Level2Only);
            renewed = true;
        });
    // Once the token is renewed the renewal, still holding the identity, waits for the slow
    // profile: a reader must not wait with it (a server that never answers would hang it).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (service->Count("/identity/3.0/refresh") == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(identity->getUserProfileCopy().getNickName(), "After") << "read mid-renewal";
    EXPECT_FALSE(renewed) << "the read waited for the renewal";
    renewal.join();
    EXPECT_EQ(identity->getUserProfileCopy().getNickName(), "After");
}

TEST_F(AccountIdentity, RefusedRenewalForgetsTheTokenOtherFailuresKeepIt)
{
    auto identity = MakeAccount();
    EXPECT_THROW(identity->login(), bml::TalmorLoginRequiredException) << "no stored token";
    EXPECT_EQ(service->Count("/identity/3.0/refresh"), 0u);
    EXPECT_TRUE(device->isLoggedIn()) << "the device identity has its token before the stored one is looked at";

    identity->store("unknown-token");
    EXPECT_THROW(identity->login(), bml::TalmorLoginRequiredException);
    EXPECT_EQ(identity->stored(), "");

    identity->store("kept-token");
    service->SetSwitch("/identity/3.0/refresh", {.status = 500});
    try
    {
        identity->login();
        ADD_FAILURE() << "renewal answered 500 succeeded";
    }
    catch (const bml::TalmorLoginRequiredException&)
    {
        ADD_FAILURE() << "500 reported as login required";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_EQ(e.getCode(), 500);
    }
    EXPECT_EQ(identity->stored(), "kept-token");

    // No fallback to the device for a failure other than login required.
    EXPECT_THROW(identity->acquireAccessToken(bml::IdentityBase::Level1Fallback), bml::Exception);
}

TEST_F(AccountIdentity, Level1FallbackAnswersWithTheDeviceToken)
{
    auto identity = MakeAccount();
    EXPECT_THROW(identity->acquireAccessToken(bml::IdentityBase::Level2Only), bml::TalmorLoginRequiredException);
    const std::string token = identity->acquireAccessToken(bml::IdentityBase::Level1Fallback);
    EXPECT_EQ(token, device->getAccessToken());
    EXPECT_FALSE(token.empty());
}

TEST_F(AccountIdentity, AvatarImagesAreDownloadedSizeCheckedAndReused)
{
    CloudAccount record;
    record.nickName = "Pic";
    const std::string id = service->AddAccount(record);
    const std::string url = service->SetAvatar(id, 64, std::string(300, 'p'));
    service->SetAvatar(id, 128, std::string(900, 'q'));
    auto identity = MakeAccount();
    identity->store(service->IssueRefreshToken(id));
    identity->login();
    const std::string small = identity->getUserProfile().getAvatarPath(10);
    // Kept under the url's last part, its hash under that name in the registry.
    const std::string name = id + "-64.png";
    EXPECT_EQ(url.substr(url.rfind('/') + 1), name);
    EXPECT_EQ(small, io::getAppDataPath() + "/avatarAssets/" + name);
    std::string hash;
    for (const bml::User::AvatarAsset& asset : identity->getUserProfile().getAvatarAssets())
        if (asset.url == url)
            hash = asset.hash;
    EXPECT_FALSE(hash.empty());
    EXPECT_EQ(bml::CloudRegistry::getValue("avatarAsset#" + name), hash);
    EXPECT_EQ(io::getFileSize(small), 300);
    EXPECT_NE(identity->getUserProfile().getAvatarPath(100), small);
    EXPECT_EQ(service->Count("/avatars/" + id + "-64.png"), 1u);

    identity->refreshUserProfile();
    EXPECT_EQ(service->Count("/avatars/" + id + "-64.png"), 1u) << "same hash and size: kept";
    io::remove(small);
    io::touch(small);
    identity->refreshUserProfile();
    EXPECT_EQ(service->Count("/avatars/" + id + "-64.png"), 2u) << "short file: fetched again";
    EXPECT_EQ(io::getFileSize(small), 300);

    // The listed hash marks the stored copy; the bytes themselves are taken as served.
    service->ServeOtherAvatarBytes(url, std::string(300, 'x'));
    io::remove(small);
    identity->refreshUserProfile();
    EXPECT_EQ(io::getFileSize(small), 300);

    // A download of another length than listed is refused as such and not stored.
    for (const size_t served : {size_t(100), size_t(100000)})
    {
        service->ServeOtherAvatarBytes(url, std::string(served, 'y'));
        if (io::exists(small))
            io::remove(small);
        try
        {
            identity->refreshUserProfile();
            ADD_FAILURE() << served << " bytes were accepted for 300";
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Incorrect filesize") << served;
        }
        EXPECT_FALSE(io::exists(small)) << served;
    }

    // A refused download is reported with its status and the answer, whatever its length.
    for (const size_t served : {size_t(20), size_t(1000)})
    {
        const std::string page = "missing" + std::string(served - 7, '!');
        service->ServeOtherAvatarBytes(url, page, 404);
        try
        {
            identity->refreshUserProfile();
            ADD_FAILURE() << served << " bytes of a 404 were accepted";
        }
        catch (const bml::Exception& e)
        {
            EXPECT_EQ(e.getCode(), 404) << served;
            EXPECT_EQ(std::string(e.what()), "Unable to load resource " + url + " : " + page);
        }
        EXPECT_FALSE(io::exists(small)) << served;
    }
}

// The own profile is cached under the profile key; only a 200 answer replaces it; logging
// out forgets the token, the profile and its cached copy.
TEST_F(AccountIdentity, ProfileFetchWantsExactly200AndLogoutForgetsTheSession)
{
    CloudAccount record;
    record.nickName = "Keyed";
    const std::string id = service->AddAccount(record);
    auto identity = MakeAccount();
    identity->store(service->IssueRefreshToken(id));
    identity->setProfileKey("second");
    identity->login();
    const std::string cached = bml::CloudRegistry::getValue("CloudUserProfile_second");
    EXPECT_NE(cached.find("Keyed"), std::string::npos);
    EXPECT_EQ(bml::CloudRegistry::getValue("CloudUserProfile_default"), "");
    EXPECT_EQ(identity->loadCachedUserProfile(), cached);

    for (const int status : {201, 404})
    {
        service->SetSwitch("/identity/3.0/profile/own", {.status = status, .forcedText = R"({"accountId":"other"})"});
        try
        {
            identity->refreshUserProfile();
            ADD_FAILURE() << status << " taken as a profile";
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Failed to fetch user profile") << status;
            EXPECT_EQ(e.getCode(), status);
        }
        EXPECT_EQ(bml::CloudRegistry::getValue("CloudUserProfile_second"), cached) << status;
        EXPECT_EQ(identity->getUserProfileCopy().getNickName(), "Keyed") << status;
    }
    service->SetSwitch("/identity/3.0/profile/own", {});

    identity->logout();
    EXPECT_EQ(identity->stored(), "");
    EXPECT_FALSE(identity->isLoggedIn());
    EXPECT_FALSE(device->isLoggedIn()) << "the device identity is logged out with it";
    EXPECT_EQ(identity->getUserProfileCopy().getAccountId(), "");
    EXPECT_EQ(bml::CloudRegistry::getValue("CloudUserProfile_second"), "");
    EXPECT_THROW(identity->login(), bml::TalmorLoginRequiredException);
}

// An avatar url without "/" names the file "avatarAssets/" and the hash key "avatarAsset#".
TEST_F(AccountIdentity, AnAvatarUrlWithoutSlashHasAnEmptyFileName)
{
    bml::CloudRegistry::setValue("CloudUserProfile_default",
                                 R"({"accountId":"a","personal":{"imageAssets":)"
                                 R"([{"url":"avatar.png","hash":"h1","dimension":64,"size":3}]}})");
    bml::CloudRegistry::setValue("avatarAsset#", "h1");
    auto identity = MakeAccount();
    ASSERT_EQ(identity->getUserProfileCopy().getAvatarAssets().size(), 1u);
    LogRecords log;
    try
    {
        identity->fetchAvatarAssets();
        ADD_FAILURE() << "an image without a file name was kept";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Unable to save file to device");
    }
    // The stored hash under the empty name matched, so the folder itself was opened as the file.
    EXPECT_TRUE(log.contains("Unable to open local file while it was supposed to exist: Failed to open file " +
                             io::getAppDataPath() + "/avatarAssets/ : "));
    EXPECT_TRUE(log.contains("Unable to save file to device: "));
    EXPECT_EQ(identity->getAvatarPath(64),
              std::string(bml::UserProfile::kDefaultAvatarFolder) + bml::UserProfile::kDefaultAvatarFile);
}

TEST_F(AccountIdentity, ProfileChangeSendsTheModelAndTakesTheAnswer)
{
    CloudAccount record;
    record.nickName = "Before";
    record.email = "private@example.com";
    const std::string id = service->AddAccount(record);
    auto identity = MakeAccount();
    identity->store(service->IssueRefreshToken(id));
    identity->login();
    bml::UserProfile changed = identity->getUserProfileCopy();
    changed.setPersonalAttribute("nickName", "After");
    identity->updateUserProfile(changed);
    EXPECT_EQ(identity->getUserProfileCopy().getNickName(), "After");
    EXPECT_EQ(service->Account(id).nickName, "After");
    const std::string model = service->Bodies("/identity/3.0/profile/own").back().at("model");
    EXPECT_EQ(model, R"({"personal":{"nickName":"After"}})") << "e-mail and confirmation stay out";
    const std::string cached = bml::CloudRegistry::getValue("CloudUserProfile_default");
    EXPECT_NE(cached.find("Before"), std::string::npos);
    EXPECT_EQ(cached.find("After"), std::string::npos) << "the change's answer is not cached";
}

TEST_F(AccountIdentity, DamagedCachedProfileIsDropped)
{
    bml::CloudRegistry::setValue("CloudUserProfile_default", "{broken");
    auto identity = MakeAccount();
    EXPECT_EQ(identity->getUserProfileCopy().getAccountId(), "");
    EXPECT_EQ(bml::CloudRegistry::getValue("CloudUserProfile_default"), "");
}

TEST_F(AccountIdentity, ConfigurationFetchesOnceAndCachesForTheNextProcess)
{
    service->SetConfig(R"({"a":true,"b":42,"c":"x","n":-1,"h":0.5})");
    device->login();
    bml::Configuration configuration(device.get());
    EXPECT_EQ(configuration.fetch("a"), "true");
    EXPECT_EQ(configuration.fetch("b"), "42");
    EXPECT_EQ(configuration.get("c"), "x");
    // A number is stored as the unsigned decimal of its integer view.
    EXPECT_EQ(configuration.get("n"), "18446744073709551615");
    EXPECT_EQ(configuration.get("h"), "0");
    EXPECT_EQ(configuration.get("d"), "");
    EXPECT_EQ(service->Count("/configuration/1.0/sessions/my"), 1u);

    bml::Configuration next(device.get());
    next.loadConfigrationFromCache();
    EXPECT_EQ(next.get("b"), "42");
    EXPECT_EQ(next.fetch("c"), "x");
    EXPECT_EQ(service->Count("/configuration/1.0/sessions/my"), 2u) << "cached values are not fresh";

    util::JSON values;
    values.parse(R"({"k":"v"})");
    next.readConfiguration(values);
    EXPECT_EQ(bml::CloudRegistry::getValue("session_configuration"), R"({"config":{"k":"v"}})");
    service->SetSwitch("/configuration/1.0/sessions/my", {.badJson = true});
    bml::Configuration third(device.get());
    third.loadConfigrationFromCache();
    const std::string unparsed = "Unable to parse configuration response";
    EXPECT_EQ(sdkFailure([&] { third.fetchConfiguration(); }), unparsed);
    EXPECT_EQ(third.get("k"), "v");

    // One member without a text form rejects the whole answer; values and cache stay.
    for (const char* odd : {R"({"k":"w","skip":null})", R"({"k":"w","list":[1]})", R"({"k":"w","o":{}})"})
    {
        service->SetSwitch("/configuration/1.0/sessions/my", {});
        service->SetConfig(odd);
        EXPECT_EQ(sdkFailure([&] { third.fetchConfiguration(); }), unparsed) << odd;
        EXPECT_EQ(third.get("k"), "v") << odd;
        util::JSON read;
        read.parse(odd);
        EXPECT_EQ(sdkFailure([&] { third.readConfiguration(read); }),
                  "JSON parse error when parsing session configuration: unsupported property value type")
            << odd;
        EXPECT_EQ(third.get("k"), "v") << odd;
        EXPECT_EQ(bml::CloudRegistry::getValue("session_configuration"), R"({"config":{"k":"v"}})") << odd;
    }

    // What is read must be an object: the reader's type error comes through, nothing changes.
    util::JSON notObject;
    notObject.parse("[1]");
    EXPECT_THROW(third.readConfiguration(notObject), util::JSON::BadType);
    EXPECT_EQ(third.get("k"), "v");
    EXPECT_EQ(bml::CloudRegistry::getValue("session_configuration"), R"({"config":{"k":"v"}})");

    // A refused request reaches the caller as it came; values and cache stay.
    service->SetSwitch("/configuration/1.0/sessions/my", {.status = 503});
    EXPECT_EQ(sdkFailure([&] { third.fetchConfiguration(); }), "forced");
    EXPECT_EQ(third.get("k"), "v");
    EXPECT_EQ(bml::CloudRegistry::getValue("session_configuration"), R"({"config":{"k":"v"}})");

    // An answer without a "config" object stands for no settings: values emptied, answer cached.
    service->SetSwitch("/configuration/1.0/sessions/my", {});
    service->SetConfig("5");
    third.fetchConfiguration();
    EXPECT_EQ(third.get("k"), "");
    EXPECT_EQ(bml::CloudRegistry::getValue("session_configuration"), R"({"config":5})");
    // An empty cache empties the values; a damaged one leaves them.
    next.loadConfigrationFromCache();
    EXPECT_EQ(next.get("k"), "");
    next.readConfiguration(values);
    bml::CloudRegistry::setValue("session_configuration", "{damaged");
    next.loadConfigrationFromCache();
    EXPECT_EQ(next.get("k"), "v");
    bml::CloudRegistry::setValue("session_configuration", "");
    next.loadConfigrationFromCache();
    EXPECT_EQ(next.get("k"), "");
}

TEST_F(AccountIdentity, AsyncConfigurationFetchCallsOneCallbackOnTheMainThread)
{
    service->SetConfig(R"({"k":"v"})");
    {
        bml::Configuration configuration(device.get());
        std::vector<std::pair<std::string, std::string>> found;
        std::thread::id ranOn;
        bool failed = false;
        configuration.fetch(
            "k",
            [&](const std::string& key, const std::string& value)
            {
                found.emplace_back(key, value);
                ranOn = std::this_thread::get_id();
            },
            [&](const std::string&) { failed = true; });
        EXPECT_TRUE(PumpUntil([&] { return !found.empty() || failed; }));
        EXPECT_FALSE(failed);
        EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }

    service->SetSwitch("/configuration/1.0/sessions/my", {.status = 503});
    int successes = 0;
    std::vector<std::string> failures;
    {
        bml::Configuration configuration(device.get());
        configuration.fetch(
            "k", [&](const std::string&, const std::string&) { ++successes; },
            [&](const std::string& message) { failures.push_back(message); });
        EXPECT_TRUE(PumpUntil([&] { return !failures.empty(); }));
    }
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, std::vector<std::string>{"forced"});

    service->SetSwitch("/configuration/1.0/sessions/my", {.delayMilliseconds = 200});
    bool called = false;
    {
        bml::Configuration configuration(device.get());
        configuration.fetch(
            "k", [&](const std::string&, const std::string&) { called = true; },
            [&](const std::string&) { called = true; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    PumpUntil([] { return false; });
    EXPECT_FALSE(called) << "destroyed before the answer: nothing runs";
}

// Fetches started together share one load: the first to find nothing loaded asks the server,
// the others wait for it and answer from memory.
TEST_F(AccountIdentity, AsyncFetchesStartedTogetherSendOneRequest)
{
    service->SetConfig(R"({"k":"v"})");
    service->SetSwitch("/configuration/1.0/sessions/my", {.delayMilliseconds = 300});
    bml::Configuration configuration(device.get());
    std::vector<std::string> values;
    int failures = 0;
    for (int i = 0; i < 3; ++i)
        configuration.fetch(
            "k", [&](const std::string&, const std::string& value) { values.push_back(value); },
            [&](const std::string&) { ++failures; });
    EXPECT_TRUE(PumpUntil([&] { return values.size() + static_cast<size_t>(failures) == 3; }));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(values, (std::vector<std::string>{"v", "v", "v"}));
    EXPECT_EQ(service->Count("/configuration/1.0/sessions/my"), 1u);
}

TEST_F(AccountIdentity, ProfileSearchSendsEveryIdAndReportsStatusFailures)
{
    CloudAccount one;
    one.publicAccountId = "pub-1";
    one.nickName = "One";
    service->AddAccount(one);
    CloudAccount two;
    two.publicAccountId = "pub-2";
    service->AddAccount(two);
    bml::UserProfileRequest search(device.get());
    const std::vector<bml::User> users = search.searchUsers({"pub-2", "missing", "pub-1"});
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].accountId, "pub-2");
    EXPECT_EQ(users[1].nickName, "One");
    EXPECT_EQ(service->Bodies("/identity/2.0/profile/search").back().at("publicAccountId"), "pub-2,missing,pub-1");
    EXPECT_TRUE(search.searchUsers({}).empty());
    EXPECT_TRUE(service->Bodies("/identity/2.0/profile/search").back().empty()) << "no ids: an empty form";

    // A 204 carries no body: its message is empty.
    for (const auto& [status, message] : {std::pair<int, const char*>{404, "forced"}, {204, ""}})
    {
        service->SetSwitch("/identity/2.0/profile/search", {.status = status});
        try
        {
            search.searchUsers({"pub-1"});
            ADD_FAILURE() << status;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_EQ(e.getCode(), status);
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// An account that cannot log in by itself (no stored refresh token): the time query falls back
// to the device's token, the profile search needs the account's and sends nothing.
TEST_F(AccountIdentity, TheTimeQueryFallsBackToTheDeviceAndTheProfileSearchDoesNot)
{
    auto identity = MakeAccount();
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(bml::Time::fetchTime(identity.get()), before);
    EXPECT_THROW(bml::UserProfileRequest(identity.get()).searchUsers({"pub-1"}), bml::TalmorLoginRequiredException);
    EXPECT_EQ(service->Count("/identity/2.0/profile/search"), 0u);
}

// The server logger is the process's one object, bound to the first identity it is given:
// its cases run in a process of their own, so each meets a new logger whatever ran before it.
TEST_F(AccountIdentity, ServerLoggerUploadsWithoutAddresses)
{
    InOwnProcess(
        [&]
        {
            auto identity = StoredAccount();

            // Whether the device is a test device is the service's business (developers mark devices
            // there): the logger starts on the level alone, with or without a record of this client.
            const std::string logs = "/session/1/apps/" + std::string(kClientId) + "/test_devices/" +
                                     bml::TestDevice::getDeviceId() + "/logs";
            bml::ServerLogger& logger = bml::ServerLogger::getInstance(identity.get());
            logger.setLevel("warn");
            EXPECT_FALSE(logger.isRunning()) << "level names are exact: lower case is off";
            logger.setLevel("INFO");
            ASSERT_TRUE(logger.isRunning());
            for (int i = 0; i < 9; ++i)
                lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "step %d by a@b.com", i);
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "too detailed");
            EXPECT_TRUE(service->UploadedLogs().empty());
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "tenth");
            ASSERT_TRUE(PumpUntil([&] { return !service->UploadedLogs().empty(); }));
            EXPECT_EQ(service->Count(logs), 1u);
            const std::string upload = service->UploadedLogs()[0];
            util::JSON body;
            body.parse(upload);
            ASSERT_EQ(body.getArray("logs").size(), 10u);
            EXPECT_EQ(upload.find("a@b.com"), std::string::npos);
            EXPECT_EQ(upload.find("too detailed"), std::string::npos);
            EXPECT_EQ(body.getArray("logs")[9].getString("level"), "ERROR");

            // A lone record waits for the periodic flush on the pump.
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "lone");
            ASSERT_TRUE(PumpUntil([&] { return service->UploadedLogs().size() == 2; }));
            EXPECT_NE(service->UploadedLogs()[1].find("\"lone\""), std::string::npos);

            // An entry is the record's level name, message with addresses masked, tag and time.
            lang::log::Record entry;
            entry.time = 1700000000123;
            entry.level = lang::log::LEVEL_WARNING;
            entry.tag = "Net";
            entry.message = "login of ann.lee+x@mail.example.com failed";
            logger.onLog(entry);
            // A developer record goes to the running logger alone: other listeners do not hear it.
            LogRecords heard;
            lang::log::addListener(&heard);
            bml::TestDevice::log("Dev", lang::log::LEVEL_WARNING, "direct %d", 5);
            lang::log::removeListener(&heard);
            EXPECT_FALSE(heard.contains("direct 5"));
            logger.flush(false);
            ASSERT_TRUE(PumpUntil([&] { return service->UploadedLogs().size() == 3; }));
            EXPECT_NE(service->UploadedLogs()[2].find(
                          R"({"level":"WARN","message":"login of <email> failed","tag":"Net","time":1700000000123})"),
                      std::string::npos)
                << service->UploadedLogs()[2];
            EXPECT_NE(service->UploadedLogs()[2].find(R"({"level":"WARN","message":"direct 5","tag":"Dev","time":)"),
                      std::string::npos)
                << service->UploadedLogs()[2];

            // Set to "OFF" the logger stays running but stores nothing, audit records (level 0) included.
            logger.setLevel("OFF");
            EXPECT_TRUE(logger.isRunning());
            entry.level = lang::log::LEVEL_AUDIT;
            entry.message = "audit while off";
            logger.onLog(entry);
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "error while off");
            logger.setLevel("INFO");
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "marker");
            logger.flush(false);
            ASSERT_TRUE(PumpUntil([&] { return service->UploadedLogs().size() == 4; }));
            EXPECT_EQ(service->UploadedLogs()[3].find("while off"), std::string::npos) << service->UploadedLogs()[3];

            // A periodic flush with nothing to send still queues the next one.
            lang::event::process(bml::ServerLogger::kFlushSeconds);
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "after an empty flush");
            lang::event::process(bml::ServerLogger::kFlushSeconds);
            ASSERT_TRUE(PumpUntil([&] { return service->UploadedLogs().size() == 5; }));
            EXPECT_NE(service->UploadedLogs()[4].find("after an empty flush"), std::string::npos);

            // A refused upload stops the logger for good.
            service->SetSwitch(logs, {.status = 404});
            for (int i = 0; i < 10; ++i)
                lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "batch two %d", i);
            ASSERT_TRUE(PumpUntil([&] { return !logger.isRunning(); }));
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "after stop");
            EXPECT_EQ(service->UploadedLogs().size(), 5u);

            // A level set again starts it anew.
            service->SetSwitch(logs, {});
            logger.setLevel("ERROR");
            ASSERT_TRUE(logger.isRunning());
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "restarted");
            ASSERT_TRUE(PumpUntil([&] { return service->UploadedLogs().size() == 6; }));
            EXPECT_NE(service->UploadedLogs()[5].find("restarted"), std::string::npos);
            EXPECT_EQ(service->UploadedLogs()[5].find("after stop"), std::string::npos);
        });
}

TEST_F(AccountIdentity, ThePlainTimeOfAnAccountThatNeedsThePlayerComesWithTheDeviceToken)
{
    service->SetTimeOffset(86400);
    auto identity = MakeAccount(); // no refresh token stored: only the player can log it in
    EXPECT_THROW(identity->acquireAccessToken(bml::IdentityBase::Level2Only), bml::TalmorLoginRequiredException);
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t fetched = bml::Time::fetchTime(identity.get());
    EXPECT_GE(fetched, before + 86400);
    EXPECT_LE(fetched, static_cast<int64_t>(std::time(nullptr)) + 86400);
}

TEST_F(AccountIdentity, ALevelSetAgainWhileRunningSchedulesNoSecondPeriodicFlush)
{
    InOwnProcess(
        [&]
        {
            auto identity = StoredAccount();
            // Waits for an upload without pumping, so only the process calls below move the flushes.
            const auto uploadHolding = [&](const std::string& text)
            {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                for (;;)
                {
                    for (const std::string& upload : service->UploadedLogs())
                        if (upload.find(text) != std::string::npos)
                            return upload;
                    if (std::chrono::steady_clock::now() > end)
                        return std::string();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            };

            bml::ServerLogger& logger = bml::ServerLogger::getInstance(identity.get());
            logger.setLevel("DEBUG"); // the periodic flush is due at 5 s
            lang::event::process(2.5f);
            logger.setLevel("DEBUG");   // a second schedule would be due at 7.5 s
            lang::event::process(3.0f); // 5.5 s: the flush finds nothing, next at 10.5 s
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "first record");
            lang::event::process(3.0f); // 8.5 s
            lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "second record");
            lang::event::process(3.0f); // 11.5 s
            const std::string upload = uploadHolding("second record");
            ASSERT_FALSE(upload.empty());
            EXPECT_NE(upload.find("first record"), std::string::npos) << upload;
        });
}

} // namespace
