// Token records: the access answer, the session document, staleness, segment keeping, and
// one login shared by threads that find the token stale together.

#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace
{

util::JSON parseTokensJson(const std::string& text)
{
    util::JSON json;
    json.parse(text);
    return json;
}

int64_t now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::string parseFailure(const std::string& text)
{
    try
    {
        bml::parseAccessResponse(text);
    }
    catch (const bml::Exception& e)
    {
        EXPECT_EQ(e.getCode(), -1);
        return e.what();
    }
    return "parsed";
}

TEST(AccessResponse, ReadsTokensSegmentAndExpiry)
{
    const int64_t before = now();
    const bml::Tokens tokens =
        bml::parseAccessResponse(R"({"accessToken":"a","refreshToken":"r","expiresIn":3600,"segment":"5"})");
    EXPECT_EQ(tokens.accessToken, "a");
    EXPECT_EQ(tokens.refreshToken, "r");
    EXPECT_EQ(tokens.segment, "5");
    EXPECT_GE(tokens.expiresAt, before + 3600);
    EXPECT_LE(tokens.expiresAt, now() + 3600);

    for (const char* expires : {"0", "-5"})
    {
        const bml::Tokens never = bml::parseAccessResponse(
            std::string(R"({"accessToken":"a","refreshToken":"r","expiresIn":)") + expires + "}");
        EXPECT_EQ(never.expiresAt, 0);
        EXPECT_EQ(never.segment, "");
        EXPECT_FALSE(never.needsRefresh());
    }
}

TEST(AccessResponse, MalformedOrEmptyAnswersFail)
{
    const char* const kJson = "JSON parse error when parsing access response";
    const char* const kEmpty = "Server responded with empty access token";
    const std::pair<const char*, const char*> cases[] = {
        {"{not json", kJson},
        {R"({"accessToken":"a","expiresIn":1})", kJson},
        {R"({"accessToken":"a","refreshToken":"r","expiresIn":"1"})", kJson},
        {R"({"accessToken":"a","refreshToken":"","expiresIn":1})", kEmpty},
        {R"({"accessToken":"","refreshToken":"r","expiresIn":1})", kEmpty},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(parseFailure(text), message) << text;
}

TEST(TokenStaleness, RenewsTenMinutesBeforeExpiry)
{
    EXPECT_TRUE(bml::Tokens("", "r", now() + 100000, "").needsRefresh());
    EXPECT_TRUE(bml::Tokens("a", "r", now() + 599, "").needsRefresh());
    EXPECT_FALSE(bml::Tokens("a", "r", now() + 601, "").needsRefresh());
    // 64-bit times: past 2038 is still in the future.
    EXPECT_FALSE(bml::Tokens("a", "r", int64_t(4102444800), "").needsRefresh());
}

TEST(SessionDocument, JoinsSegmentsAndReadsUserAuth)
{
    const util::JSON doc = parseTokensJson(
        R"({"segments":[3,17,4294967296],"userAuth":{"accessToken":"a","refreshToken":"r","expiresIn":-1}})");
    const bml::Tokens tokens(doc);
    EXPECT_EQ(tokens.segment, "3, 17, 4294967296");
    EXPECT_EQ(tokens.accessToken, "a");
    EXPECT_LE(tokens.expiresAt, now() - 1);
    EXPECT_THROW(bml::Tokens(parseTokensJson(R"({"segments":[]})")), util::JSON::JSONException);

    // No segment numbers give an empty segment, which keeps the session's earlier one.
    const bml::Tokens unsegmented(
        parseTokensJson(R"({"segments":[],"userAuth":{"accessToken":"b","refreshToken":"s","expiresIn":60}})"));
    EXPECT_EQ(unsegmented.segment, "");
    EXPECT_EQ(unsegmented.refreshToken, "s");
    EXPECT_GE(unsegmented.expiresAt, now() + 59);
    struct SessionIdentity : bml::IdentityBase
    {
        void login() override {}
        std::string getServerUrl() override { return ""; }
        std::string getDistributionChannel() override { return ""; }
        std::string getClientId() override { return ""; }
    };
    lang::Ptr<SessionIdentity> identity(new SessionIdentity());
    identity->updateTokens(tokens);
    identity->updateTokens(unsegmented);
    EXPECT_EQ(identity->getAccessToken(), "b");
    EXPECT_EQ(identity->getSegment(), "3, 17, 4294967296");
}

class CountingIdentity : public bml::IdentityBase
{
public:
    std::atomic<int> logins{0};
    std::atomic<bool> inLogin{false};
    // A login holds on until the test lets it finish.
    std::atomic<bool> held{false};

    void login() override
    {
        lang::Mutex::Lock lock(getMutex());
        inLogin = true;
        while (held)
            std::this_thread::yield();
        const int n = ++logins;
        updateTokens(bml::Tokens("token-" + std::to_string(n), "r", 0, n == 1 ? "seg" : ""));
        inLogin = false;
    }
    std::string getServerUrl() override { return ""; }
    std::string getDistributionChannel() override { return ""; }
    std::string getClientId() override { return ""; }
};

TEST(IdentityTokens, EmptyNewSegmentKeepsTheSessionSegment)
{
    lang::Ptr<CountingIdentity> identity(new CountingIdentity());
    EXPECT_EQ(identity->acquireAccessToken(0), "token-1");
    EXPECT_EQ(identity->getSegment(), "seg");
    identity->resetAccessToken();
    EXPECT_FALSE(identity->isLoggedIn());
    EXPECT_EQ(identity->acquireAccessToken(0), "token-2");
    EXPECT_EQ(identity->getSegment(), "seg");
    identity->invalidateRefreshToken();
    EXPECT_EQ(identity->getRefreshToken(), "");
    EXPECT_EQ(identity->getAccessToken(), "token-2") << "only the refresh token goes";
    identity->logout();
    EXPECT_EQ(identity->getSegment(), "");
    EXPECT_EQ(identity->getRefreshToken(), "");
}

TEST(IdentityTokens, ConcurrentStaleCallersShareOneLoginAndReadsDoNotWait)
{
    lang::Ptr<CountingIdentity> identity(new CountingIdentity());
    identity->held = true;
    std::string first, second;
    std::thread a([&] { first = identity->acquireAccessToken(0); });
    while (!identity->inLogin)
        std::this_thread::yield();
    std::thread b([&] { second = identity->acquireAccessToken(0); });

    // Answered while the login still holds its lock (a read that waited would never return).
    EXPECT_FALSE(identity->isLoggedIn());
    EXPECT_TRUE(identity->inLogin);
    // Time for the second caller to reach the login's lock; arriving later it finds the
    // fresh token instead, and shares the one login all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    identity->held = false;
    a.join();
    b.join();
    EXPECT_EQ(identity->logins.load(), 1);
    EXPECT_EQ(first, "token-1");
    EXPECT_EQ(second, "token-1");
}

TEST(IdentityTokens, TokenReadsDuringALoginWaitForItsTokens)
{
    lang::Ptr<CountingIdentity> identity(new CountingIdentity());
    identity->held = true;
    std::thread a([&] { identity->acquireAccessToken(0); });
    while (!identity->inLogin)
        std::this_thread::yield();
    // The login emptied the access token before it began; a read that did not wait sees that.
    std::string access, refresh, segment;
    std::thread reader(
        [&]
        {
            access = identity->getAccessToken();
            refresh = identity->getRefreshToken();
            segment = identity->getSegment();
        });
    // Time for the reader to reach the login's lock; arriving later it reads the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    identity->held = false;
    a.join();
    reader.join();
    EXPECT_EQ(access, "token-1");
    EXPECT_EQ(refresh, "r");
    EXPECT_EQ(segment, "seg");
}

TEST(IdentityTokens, ALogoutDuringALoginIsNotUndoneByIt)
{
    lang::Ptr<CountingIdentity> identity(new CountingIdentity());
    identity->held = true;
    std::thread a([&] { identity->acquireAccessToken(0); });
    while (!identity->inLogin)
        std::this_thread::yield();
    std::thread c([&] { identity->logout(); });
    // Time for the logout to reach the login's lock; arriving later it logs out all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    identity->held = false;
    a.join();
    c.join();
    EXPECT_FALSE(identity->isLoggedIn());
    EXPECT_EQ(identity->getRefreshToken(), "");
}

class FailingIdentity : public CountingIdentity
{
public:
    std::atomic<int> failures{1};
    void login() override
    {
        if (failures-- > 0)
            throw bml::Exception("no network");
        CountingIdentity::login();
    }
};

TEST(IdentityTokens, AFailedLoginReachesTheCallerAndFreesTheIdentity)
{
    lang::Ptr<FailingIdentity> identity(new FailingIdentity());
    identity->updateTokens(bml::Tokens("old", "r", now() + 10, "seg"));
    EXPECT_THROW(identity->acquireAccessToken(0), bml::Exception);
    EXPECT_EQ(identity->getAccessToken(), "") << "the stale token was dropped before the login";
    EXPECT_EQ(identity->getRefreshToken(), "r");

    // Another thread takes the identity at once: the failed login left it unlocked.
    bool taken = false;
    std::thread other(
        [&]
        {
            taken = identity->getMutex().tryLock();
            if (taken)
                identity->getMutex().unlock();
        });
    other.join();
    EXPECT_TRUE(taken);

    // A stale identity logs in for its refresh token as well.
    EXPECT_EQ(identity->acquireRefreshToken(), "r");
    EXPECT_EQ(identity->logins.load(), 1);
    EXPECT_EQ(identity->acquireAccessToken(0), "token-1");
    EXPECT_EQ(identity->logins.load(), 1);
}

} // namespace
