#include "source/talmor/core/IdentityBase.h"

#include "source/talmor/core/Exception.h"

#include <ctime>
#include <mutex>

namespace bml
{

struct IdentityBase::Impl
{
    // Every operation waits for a running login (which holds mutex), so a read sees the
    // tokens it obtained and a write is not undone by it; isLoggedIn and the staleness test
    // take only the short data lock and never wait.
    std::string getAccessToken(int /*mode*/)
    {
        lang::Mutex::Lock identityLock(mutex);
        return copy().accessToken;
    }
    std::string getRefreshToken()
    {
        lang::Mutex::Lock identityLock(mutex);
        return copy().refreshToken;
    }
    std::string getSegment()
    {
        lang::Mutex::Lock identityLock(mutex);
        return copy().segment;
    }
    bool isLoggedIn() const { return !copy().accessToken.empty(); }
    void resetAccessToken()
    {
        lang::Mutex::Lock identityLock(mutex);
        std::lock_guard<std::mutex> lock(dataMutex);
        tokens.accessToken.clear();
    }
    void invalidateRefreshToken()
    {
        lang::Mutex::Lock identityLock(mutex);
        std::lock_guard<std::mutex> lock(dataMutex);
        tokens.refreshToken.clear();
    }
    void logout()
    {
        lang::Mutex::Lock identityLock(mutex);
        std::lock_guard<std::mutex> lock(dataMutex);
        tokens = Tokens();
    }
    void updateTokens(const Tokens& replacement)
    {
        lang::Mutex::Lock identityLock(mutex);
        std::lock_guard<std::mutex> lock(dataMutex);
        const std::string previousSegment = tokens.segment;
        tokens = replacement;
        if (!previousSegment.empty() && replacement.segment.empty())
            tokens.segment = previousSegment;
    }
    Tokens copy() const
    {
        std::lock_guard<std::mutex> lock(dataMutex);
        return tokens;
    }

    lang::Mutex mutex;
    Tokens tokens;
    // Guards tokens alone, briefly; never held across a network exchange.
    mutable std::mutex dataMutex;
};

namespace
{

int64_t wallClockSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Releases the identity mutex on every path out of a login.
struct IdentityUnlock
{
    lang::Mutex& mutex;
    ~IdentityUnlock() { mutex.unlock(); }
};

} // namespace

Tokens::Tokens(const util::JSON& session)
{
    const util::JSON& segments = session.get("segments");
    for (const util::JSON& number : segments.getArray())
    {
        if (!segment.empty())
            segment += ", ";
        segment += std::to_string(number.getInt64());
    }
    const util::JSON& auth = session.get("userAuth");
    accessToken = auth.getString("accessToken");
    refreshToken = auth.getString("refreshToken");
    expiresAt = wallClockSeconds() + auth.getInt("expiresIn");
}

bool Tokens::needsRefresh() const
{
    if (accessToken.empty())
        return true;
    return expiresAt != 0 && wallClockSeconds() >= expiresAt - kTokenRenewalMarginSeconds;
}

Tokens parseAccessResponse(const std::string& text)
{
    Tokens tokens;
    try
    {
        util::JSON json;
        json.parse(text);
        tokens.accessToken = json.getString("accessToken");
        tokens.refreshToken = json.getString("refreshToken");
        if (json.hasString("segment"))
            tokens.segment = json.getString("segment");
        const int expiresIn = json.getInt("expiresIn");
        tokens.expiresAt = expiresIn < 1 ? 0 : wallClockSeconds() + expiresIn;
    }
    catch (const util::JSON::JSONException&)
    {
        throw Exception("JSON parse error when parsing access response");
    }
    if (tokens.accessToken.empty() || tokens.refreshToken.empty())
        throw Exception("Server responded with empty access token");
    return tokens;
}

IdentityBase::IdentityBase() : m_Impl(std::make_unique<Impl>()) {}
IdentityBase::~IdentityBase() = default;

lang::Mutex& IdentityBase::getMutex()
{
    return m_Impl->mutex;
}

Tokens IdentityBase::getTokens() const
{
    return m_Impl->copy();
}

void IdentityBase::logout()
{
    m_Impl->logout();
}

bool IdentityBase::isLoggedIn()
{
    return m_Impl->isLoggedIn();
}

std::string IdentityBase::acquireAccessToken(int /*mode*/)
{
    if (!getTokens().needsRefresh())
        return getAccessToken();
    if (m_Impl->mutex.tryLock())
    {
        IdentityUnlock unlock{m_Impl->mutex};
        resetAccessToken();
        login();
        return getAccessToken();
    }
    // Another thread is logging in: wait for it and read what it obtained.
    m_Impl->mutex.lock();
    IdentityUnlock unlock{m_Impl->mutex};
    return acquireAccessToken(Level2Only);
}

std::string IdentityBase::acquireRefreshToken()
{
    if (getTokens().needsRefresh())
        login();
    return getRefreshToken();
}

std::string IdentityBase::getSegment()
{
    return m_Impl->getSegment();
}

std::string IdentityBase::getAccessToken()
{
    return m_Impl->getAccessToken(Level2Only);
}

std::string IdentityBase::getRefreshToken()
{
    return m_Impl->getRefreshToken();
}

void IdentityBase::resetAccessToken()
{
    m_Impl->resetAccessToken();
}

void IdentityBase::invalidateRefreshToken()
{
    m_Impl->invalidateRefreshToken();
}

void IdentityBase::updateTokens(const Tokens& tokens)
{
    m_Impl->updateTokens(tokens);
}

} // namespace bml
