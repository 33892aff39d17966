// Network time against the stand-in, made from the identity facade: the signed time verified
// and counted on, a wrong key refused, the plain time query of a device identity, and callbacks
// dropped once their owner is gone.

#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/identity/NetworkTime.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace
{

using NetworkTimeQuery = IdentityStandInTest;

constexpr int64_t kServerAhead = 86400 * 365;

bool pumpUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(NetworkTimeQuery, SignedTimeVerifiesAndCountsOnFromTheServerSecond)
{
    service->SetTimeKey("shared-key");
    service->SetTimeOffset(kServerAhead);
    bml::NetworkTime time(identity.get(), "shared-key");
    EXPECT_FALSE(time.isSynced());
    EXPECT_EQ(time.getTime(), 0);

    long synced = 0;
    std::string failure;
    const int64_t asked = static_cast<int64_t>(std::time(nullptr));
    const auto askedAt = std::chrono::steady_clock::now();
    time.sync([&](long seconds) { synced = seconds; }, [&](int, const std::string& m) { failure = m; });
    ASSERT_TRUE(pumpUntil([&] { return synced != 0 || !failure.empty(); }));
    EXPECT_EQ(failure, "");
    // The server's second, somewhere between the question and the answer.
    EXPECT_GE(synced, asked + kServerAhead);
    EXPECT_LE(synced, static_cast<int64_t>(std::time(nullptr)) + kServerAhead);
    EXPECT_TRUE(time.isSynced());
    // It counts on at the local clock's pace: at least the second waited, at most the
    // seconds that have really passed since it asked (and the one the answer began in).
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const long counted = time.getTime();
    const auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt).count();
    EXPECT_GE(counted, synced + 1);
    EXPECT_LE(counted, synced + static_cast<long>(waited) + 1);

    // A later sync that fails keeps the time it had.
    service->SetTimeKey("changed-key");
    int code = 0;
    time.sync([&](long seconds) { synced = seconds; }, [&](int k, const std::string&) { code = k; });
    ASSERT_TRUE(pumpUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 400);
    EXPECT_TRUE(time.isSynced());
    EXPECT_GE(time.getTime(), counted);
}

TEST_F(NetworkTimeQuery, WrongKeyOrFailedRequestReachesTheFailureCallback)
{
    service->SetTimeKey("shared-key");
    struct Case
    {
        std::string key;
        CloudEndpointSwitch endpointSwitch;
        int code;
        std::string message;
    };
    const std::string path = "/session/1/apps/" + std::string(kClientId) + "/time";
    const Case cases[] = {
        {"other-key", {}, 400, "Signature didn't match"},
        {"shared-key", {.status = 503}, 503, "forced"},
        {"shared-key", {.badJson = true}, -1, ""},
    };
    for (const Case& c : cases)
    {
        service->SetSwitch(path, c.endpointSwitch);
        bml::NetworkTime time(identity.get(), c.key);
        bool succeeded = false;
        int code = 0;
        std::string message;
        time.sync([&](long) { succeeded = true; }, [&](int k, const std::string& m) {
            code = k;
            message = m;
        });
        ASSERT_TRUE(pumpUntil([&] { return succeeded || code != 0; })) << c.key;
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(code, c.code);
        if (!c.message.empty())
        {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_FALSE(time.isSynced());
    }
}

TEST_F(NetworkTimeQuery, PlainTimeQueryAndNoCallbackAfterTheOwnerIsGone)
{
    service->SetTimeOffset(kServerAhead);
    auto device = MakeDevice();
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t fetched = bml::Time::fetchTime(device.get());
    EXPECT_GE(fetched, before + kServerAhead);
    EXPECT_LE(fetched, static_cast<int64_t>(std::time(nullptr)) + kServerAhead);

    long got = 0;
    {
        bml::Time query(device.get());
        query.get([&](long seconds) { got = seconds; }, nullptr); // one callback empty: nothing sent
        query.get([&](long seconds) { got = seconds; }, [](int, const std::string&) {});
        // Destroyed before its answer is pumped.
    }
    // fetchTime's request and the second get's; the first get sent nothing.
    EXPECT_TRUE(pumpUntil([&] { return RequestsTo("/identity/2.0/time") == 2; }));
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(RequestsTo("/identity/2.0/time"), 2u);
}

// From the verified second the time counts on in whole seconds, cut toward zero: two and a
// half seconds after the answer it is two seconds further.
TEST_F(NetworkTimeQuery, TheTimeCountsOnInWholeSecondsCutTowardZero)
{
    const std::string path = "/session/1/apps/" + std::string(kClientId) + "/time";
    constexpr long kSecond = 1700000000;
    service->SetAnswer(path, R"({"time":1700000000,"signature":"S7Nbs2dFK_VxEw5Nuz7CWcvuHyg8zh-EutFo86yuoCc"})");
    bml::NetworkTime time(identity.get(), "abc");
    long synced = 0;
    const uint64_t asked = lang::monotonicTimeMillis();
    time.sync([&](long seconds) { synced = seconds; }, [](int, const std::string&) {});
    ASSERT_TRUE(pumpUntil([&] { return synced != 0; }));
    ASSERT_EQ(synced, kSecond);
    // The mark was taken between the question and the answer's callback.
    const uint64_t answered = lang::monotonicTimeMillis();
    while (lang::monotonicTimeMillis() < answered + 2500)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const uint64_t before = lang::monotonicTimeMillis();
    const long counted = time.getTime();
    const uint64_t after = lang::monotonicTimeMillis();
    EXPECT_GE(counted, kSecond + static_cast<long>((before - answered) / 1000));
    EXPECT_LE(counted, kSecond + static_cast<long>((after - asked) / 1000));
}

// A later verified answer replaces both the server second and the point it is counted from.
TEST_F(NetworkTimeQuery, ALaterVerifiedSyncReplacesTheTimeAndItsMark)
{
    const std::string path = "/session/1/apps/" + std::string(kClientId) + "/time";
    bml::NetworkTime time(identity.get(), "abc");
    long synced = 0;
    const auto sync = [&](const char* answer)
    {
        service->SetAnswer(path, answer);
        synced = 0;
        time.sync([&](long seconds) { synced = seconds; }, [](int, const std::string&) {});
        return pumpUntil([&] { return synced != 0; });
    };
    ASSERT_TRUE(sync(R"({"time":1700000000,"signature":"S7Nbs2dFK_VxEw5Nuz7CWcvuHyg8zh-EutFo86yuoCc"})"));
    // Long enough that a time still counted from the first mark would be a second ahead.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const uint64_t asked = lang::monotonicTimeMillis();
    ASSERT_TRUE(sync(R"({"time":1800000000,"signature":"u31iPl-YlHbMGQ62evhThV9840SedXFa_FU21imrDt0"})"));
    const long counted = time.getTime();
    const uint64_t after = lang::monotonicTimeMillis();
    EXPECT_GE(counted, 1800000000L);
    EXPECT_LE(counted, 1800000000L + static_cast<long>((after - asked) / 1000));
}

// The plain query: an answer that is no JSON counts as time 0, a refused one reaches get's
// failure callback with its status.
TEST_F(NetworkTimeQuery, PlainTimeQueryOfABadOrRefusedAnswer)
{
    auto device = MakeDevice();
    service->SetSwitch("/identity/2.0/time", {.badJson = true});
    EXPECT_EQ(bml::Time::fetchTime(device.get()), 0);

    service->SetSwitch("/identity/2.0/time", {.status = 503});
    bml::Time query(device.get());
    bool succeeded = false;
    int code = 0;
    std::string message;
    query.get([&](long) { succeeded = true; }, [&](int k, const std::string& m) {
        code = k;
        message = m;
    });
    ASSERT_TRUE(pumpUntil([&] { return succeeded || code != 0; }));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(code, 503);
    EXPECT_EQ(message, "forced");
}

// Signatures worked out apart: HMAC-SHA256 of the decimal time under the key padded with "#"
// to 32 bytes (a longer key is used whole), Base64 with "-" and "_" and no "=".
TEST_F(NetworkTimeQuery, TheSignatureIsCheckedUnderThePaddedKey)
{
    const std::string path = "/session/1/apps/" + std::string(kClientId) + "/time";
    const std::string longKey(40, 'k');
    const struct
    {
        std::string key;
        const char* signature;
        bool accepted;
    } cases[] = {
        {"abc", "S7Nbs2dFK_VxEw5Nuz7CWcvuHyg8zh-EutFo86yuoCc", true},
        {longKey, "pqHxW4PMc5pAYGXAnAKEjYb6Um5iHrpHYUKNSbMfDNE", true},
        {longKey.substr(0, 32), "pqHxW4PMc5pAYGXAnAKEjYb6Um5iHrpHYUKNSbMfDNE", false},
        {"abc", "S7Nbs2dFK_VxEw5Nuz7CWcvuHyg8zh-EutFo86yuoCc=", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key + " " + c.signature);
        service->SetAnswer(path, std::string(R"({"time":1700000000,"signature":")") + c.signature + "\"}");
        bml::NetworkTime time(identity.get(), c.key);
        long synced = 0;
        int code = 0;
        time.sync([&](long seconds) { synced = seconds; }, [&](int k, const std::string&) { code = k; });
        ASSERT_TRUE(pumpUntil([&] { return synced != 0 || code != 0; }));
        EXPECT_EQ(synced, c.accepted ? 1700000000 : 0);
        EXPECT_EQ(time.isSynced(), c.accepted);
    }
}

} // namespace
