// The cloud storage service against the stand-in: values stored as "SDKv2" (checked with
// liblzma) and read back with or without an encoding, writes posted as forms in field order,
// hashes carried from answer to write in the account's own cache file, conflicts reported or
// resolved, queries of other accounts, failures mapped to their codes, and nothing delivered
// once the service is gone.

#include "source/talmor/storage/Storage.h"
#include "source/talmor/storage/detail/StorageImpl.h"

#include "Basalt/source/lang/String.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LocalStorage.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>
#include <lzma.h>

namespace
{

// liblzma's reading of an "SDKv2" value.
std::string LiblzmaDecode(const std::string& encoded)
{
    const std::string packed = util::BaseN<3, 4>::decode(encoded);
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_decoder(&stream, UINT64_MAX), LZMA_OK);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    EXPECT_TRUE(result == LZMA_STREAM_END || result == LZMA_OK) << result;
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

class StorageTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        CloudAccount me;
        me.nickName = "Keeper";
        accountId = service->AddAccount(me);
        StoreRefreshToken(accountId);
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
        storage = std::make_unique<bml::Storage>(identity.get(), bml::Storage::Client);
    }
    void TearDown() override
    {
        storage.reset();
        IdentityStandInTest::TearDown();
    }
    bml::Storage::WriteSuccess Written()
    {
        return [this](const std::string& key) { events.push_back("written " + key); };
    }
    bml::Storage::WriteError Refused()
    {
        return [this](const std::string& key, bml::Storage::ErrorCode code, const std::string& local,
                      const std::string& server) {
            events.push_back("refused " + key + " " + std::to_string(code) + " " + local + " | " + server);
        };
    }
    bml::Storage::ErrorCallback Failed()
    {
        return [this](const std::string& key, bml::Storage::ErrorCode code) {
            events.push_back("failed " + key + " " + std::to_string(code));
        };
    }
    bool Next() { return PumpUntil([this] { return !events.empty(); }); }
    std::string Take()
    {
        std::string event = events.empty() ? "" : events.front();
        if (!events.empty())
            events.erase(events.begin());
        return event;
    }

    std::string accountId;
    std::unique_ptr<bml::Storage> storage;
    std::vector<std::string> events;
};

TEST_F(StorageTest, AValueIsStoredCompressedAndReadBack)
{
    const std::string value(3000, 'a');
    storage->set("lvl-1", value, Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written lvl-1");
    bool found = false;
    const CloudState stored = service->State(accountId, "[my]/[client]/lvl_2D1", &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(stored.encoding, "SDKv2");
    EXPECT_LT(stored.value.size(), value.size() / 10);
    EXPECT_EQ(LiblzmaDecode(stored.value), value);

    storage->get("lvl-1", [this](const std::string& key, const std::string& v) { events.push_back(key + "=" + v); },
                 Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "lvl-1=" + value);

    storage->set("plain", "text", Written(), Refused(), bml::Storage::Plain);
    ASSERT_TRUE(Next());
    EXPECT_EQ(service->State(accountId, "[my]/[client]/plain").value, "text");
    EXPECT_EQ(service->State(accountId, "[my]/[client]/plain").encoding, "SDKv1");

    // An answer without an encoding holds a compressed value.
    service->PutState(accountId, "[my]/[client]/bare", bml::Storage::Impl::encodeValue("packed", "SDKv2"), "");
    storage->get("bare", [this](const std::string& key, const std::string& v) { events.push_back(key + "=" + v); },
                 Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written plain");
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "bare=packed");
}

TEST_F(StorageTest, EachWriteCarriesTheHashOfTheLastAnswer)
{
    storage->set("k", "one", Written(), Refused());
    ASSERT_TRUE(Next());
    storage->set("k", "two", Written(), Refused());
    ASSERT_TRUE(PumpUntil([this] { return events.size() >= 2; }));
    const auto writes = service->StorageWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].at("hash"), "");
    EXPECT_EQ(writes[0].at("force"), "false");
    EXPECT_FALSE(writes[1].at("hash").empty());
    EXPECT_EQ(events, (std::vector<std::string>{"written k", "written k"}));

    // Posted as a form whose fields come in this order.
    const auto sent = service->Bodies("/storage/1.0/state");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].at("method"), "POST");
    std::vector<std::string> names;
    for (const std::string& field : lang::split(sent[1].at("form"), "&"))
        names.push_back(field.substr(0, field.find('=')));
    EXPECT_EQ(names, (std::vector<std::string>{"key", "value", "encoding", "hash", "force"}));

    // The hash lives in this account's own cache file, under the key as sent.
    util::JSON cache;
    cache.parse(bml::LocalStorage("quillon_storage_hashes_" + accountId).getContent());
    ASSERT_TRUE(cache.hasObject("hashes"));
    EXPECT_EQ(cache.get("hashes").getString("[my]/[client]/k"), service->State(accountId, "[my]/[client]/k").hash);
}

TEST_F(StorageTest, AConflictIsReportedWithTheServersValue)
{
    service->PutState(accountId, "[my]/[client]/save", "from another device", "SDKv1");
    storage->set("save", "mine", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "refused save 3 mine | from another device");
    // The read stored the server's hash: the next write goes through.
    storage->set("save", "mine", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written save");

    // Gone from the server: the stale hash draws the conflict, and the follow-up read finds nothing.
    service->RemoveState(accountId, "[my]/[client]/save");
    storage->set("save", "again", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "refused save 2 again | ");
}

TEST_F(StorageTest, AConflictReachesTheResolverAndItsMergeIsForced)
{
    service->PutState(accountId, "[my]/[client]/save", bml::Storage::Impl::encodeValue("3 stars", "SDKv2"), "SDKv2");
    std::vector<std::string> seen;
    storage->set("save", "2 stars", Written(), Failed(),
                 [&](const std::string& key, const std::string& local, const std::string& server) {
                     seen.push_back(key + ":" + local + ":" + server);
                     return local + "+" + server;
                 });
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written save");
    EXPECT_EQ(seen, (std::vector<std::string>{"save:2 stars:3 stars"}));
    EXPECT_EQ(service->StorageWrites().back().at("force"), "true");
    EXPECT_EQ(LiblzmaDecode(service->State(accountId, "[my]/[client]/save").value), "2 stars+3 stars");

    // Without a resolver the conflict is reported.
    service->PutState(accountId, "[my]/[client]/save", "other", "SDKv1");
    storage->set("save", "x", Written(), Failed(), nullptr);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed save 3");

    // A follow-up read that fails other than with 404 ends there: no merge, no write.
    service->PutState(accountId, "[my]/[client]/save", "not base64url!", "SDKv2");
    seen.clear();
    const size_t writes = service->StorageWrites().size();
    storage->set("save", "y", Written(), Failed(),
                 [&](const std::string& key, const std::string& local, const std::string& server) {
                     seen.push_back(key + ":" + local + ":" + server);
                     return local;
                 });
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed save 4");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(service->StorageWrites().size(), writes + 1) << "only the refused write went out";
}

TEST_F(StorageTest, AReadWithoutASuccessCallbackStillKeepsTheServersHash)
{
    service->PutState(accountId, "[my]/[client]/save", "theirs", "SDKv1");
    storage->get("save", nullptr, Failed());
    const std::string cache = "quillon_storage_hashes_" + accountId;
    ASSERT_TRUE(PumpUntil(
        [&] { return !bml::Storage::Impl::readCachedHash(cache, "[my]/[client]/save").empty(); }));
    EXPECT_EQ(bml::Storage::Impl::readCachedHash(cache, "[my]/[client]/save"),
              service->State(accountId, "[my]/[client]/save").hash);
    storage->set("save", "mine", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written save") << "the write carried the hash of that read";
    EXPECT_TRUE(events.empty());
}

TEST_F(StorageTest, TheResolutionsForcedWriteRunsOnTheMainThreadAndReportsItsFailureThere)
{
    service->PutState(accountId, "[my]/[client]/save", "theirs", "SDKv1");
    int marker = 0;
    storage->set("save", "mine", Written(), Failed(),
                 [&](const std::string&, const std::string& local, const std::string& server) {
                     // Anything posted now runs after the forced write, which fails at once here.
                     bml::postCallback(&marker, [this] { events.push_back("posted after the resolver"); });
                     service->SetSwitch("/storage/1.0/state", CloudEndpointSwitch{.status = 500});
                     return local + "+" + server;
                 });
    ASSERT_TRUE(PumpUntil([this] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"failed save 4", "posted after the resolver"}));
    bml::cancelCallbacks(&marker);
}

TEST_F(StorageTest, AKeyGoneFromTheServerGivesTheResolverNothingToMerge)
{
    storage->set("gone", "v1", Written(), Refused());
    ASSERT_TRUE(Next());
    Take();
    // The state vanished on the server: the cached hash is stale, the read finds nothing.
    service->RemoveState(accountId, "[my]/[client]/gone");
    std::vector<std::string> seen;
    const size_t writes = service->StorageWrites().size();
    storage->set("gone", "v2", Written(), Failed(), [&](const std::string&, const std::string& local, const std::string& server) {
        seen.push_back(local + "|" + server);
        return std::string();
    });
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written gone");
    EXPECT_EQ(seen, (std::vector<std::string>{"v2|"}));
    // Only the refused write went out; the empty merge forgot the hash.
    EXPECT_EQ(service->StorageWrites().size(), writes + 1);
    storage->set("gone", "v3", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "written gone");
    EXPECT_EQ(service->StorageWrites().back().at("hash"), "");
}

TEST_F(StorageTest, QueriesReadOneKeyOfSeveralAccounts)
{
    service->PutState("acct-a", "[my]/[client]/score", bml::Storage::Impl::encodeValue("10", "SDKv2"), "SDKv2");
    service->PutState("acct-b", "[my]/[client]/score", "20", "SDKv1");
    storage->getFromAccounts({"acct-b", "acct-a", "acct-none"}, "score",
                             [this](const std::string& key, const std::map<std::string, std::string>& values) {
                                 std::string text = key;
                                 for (const auto& [account, value] : values)
                                     text += " " + account + "=" + value;
                                 events.push_back(text);
                             },
                             Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "score acct-a=10 acct-b=20");
    const auto bodies = service->Bodies("/storage/1.0/states/query");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].at("json"), R"({"accountIds":["acct-b","acct-a","acct-none"],"keys":["[my]\/[client]\/score"]})");
    LogRecords records;
    lang::log::addListener(&records);
    storage->getFromAccounts({}, "score", nullptr, Failed());
    ASSERT_TRUE(Next());
    lang::log::removeListener(&records);
    EXPECT_EQ(Take(), "failed score 1");
    EXPECT_TRUE(records.contains("getFromAccounts: accountIds size : 0")) << "logged before the list is refused";
    EXPECT_EQ(service->Bodies("/storage/1.0/states/query").size(), 1u);
}

TEST_F(StorageTest, UnknownUploadModesCompressAndOtherSuccessStatusesAreErrors)
{
    for (const int mode : {0, 3})
    {
        const std::string key = "mode" + std::to_string(mode);
        storage->set(key, "v", Written(), Refused(), mode);
        ASSERT_TRUE(Next());
        EXPECT_EQ(Take(), "written " + key);
        EXPECT_EQ(service->State(accountId, "[my]/[client]/" + key).encoding, "SDKv2");
    }
    const size_t writes = service->StorageWrites().size();
    auto keepLocal = [](const std::string&, const std::string& local, const std::string&) { return local; };
    storage->set("k", "", Written(), Failed(), keepLocal);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed k 1");
    EXPECT_EQ(service->StorageWrites().size(), writes) << "an empty value is not sent";

    service->SetSwitch("/storage/1.0/state", CloudEndpointSwitch{.status = 204});
    storage->get("k", [this](const std::string&, const std::string&) { events.push_back("read"); }, Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed k 4");
    storage->set("k", "v", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "refused k 4 v | ");
    storage->set("k", "v", Written(), Failed(), keepLocal);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed k 4");
}

TEST_F(StorageTest, FailuresMapToTheirCodes)
{
    storage->set("", "v", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "refused  1 v | ");
    const size_t writes = service->StorageWrites().size();
    storage->set("k", "", Written(), Refused());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "refused k 1  | ");
    EXPECT_EQ(service->StorageWrites().size(), writes) << "an empty value is not sent";
    storage->get("missing", nullptr, Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed missing 2");
    // A value that claims to grow far past the cap is refused, not unpacked.
    std::string bomb = bml::Storage::Impl::encodeValue("tiny", "SDKv2");
    std::string packed = util::BaseN<3, 4>::decode(bomb);
    packed[8] = '\x40';
    service->PutState(accountId, "[my]/[client]/bomb", util::BaseN<3, 4>::encode(packed), "SDKv2");
    storage->get("bomb", [this](const std::string&, const std::string&) { events.push_back("read"); }, Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed bomb 4");
    service->SetSwitch("/storage/1.0/state", CloudEndpointSwitch{.status = 400});
    storage->get("k", nullptr, Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed k 1");
    // No server at all: no status to map.
    service->Server().Stop();
    storage->get("k", nullptr, Failed());
    ASSERT_TRUE(Next());
    EXPECT_EQ(Take(), "failed k 5");
}

TEST_F(StorageTest, NothingIsDeliveredOnceTheServiceIsGone)
{
    service->SetSwitch("/storage/1.0/state", CloudEndpointSwitch{.delayMilliseconds = 300});
    storage->set("late", "v", Written(), Refused());
    storage.reset();
    PumpFor(600);
    EXPECT_TRUE(events.empty());
}

TEST(StorageConstruction, RefusesAMissingIdentity)
{
    try
    {
        bml::Storage storage(nullptr, bml::Storage::Raw);
        ADD_FAILURE() << "no exception";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Storage: Identity is null.");
        EXPECT_EQ(e.getCode(), -1);
    }
}

} // namespace
