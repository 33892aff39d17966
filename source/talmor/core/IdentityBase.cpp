#include "source/talmor/core/IdentityBase.h"

#include "source/talmor/core/Exception.h"

#include <ctime>
#include <mutex>

namespace bml
{

struct IdentityBase::Impl
{
    lang::Mutex mutex;
    // Guards tokens alone, briefly; never held across a network exchange.
    mutable std::mutex dataMutex;
    Tokens tokens;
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
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    return m_Impl->tokens;
}

void IdentityBase::logout()
{
    // Writers wait for a running login, so it cannot put back what they cleared.
    lang::Mutex::Lock identityLock(m_Impl->mutex);
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    m_Impl->tokens = Tokens();
}

bool IdentityBase::isLoggedIn()
{
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    return !m_Impl->tokens.accessToken.empty();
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
    return getTokens().segment;
}

std::string IdentityBase::getAccessToken()
{
    return getTokens().accessToken;
}

std::string IdentityBase::getRefreshToken()
{
    return getTokens().refreshToken;
}

void IdentityBase::resetAccessToken()
{
    lang::Mutex::Lock identityLock(m_Impl->mutex);
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    m_Impl->tokens.accessToken.clear();
}

void IdentityBase::invalidateRefreshToken()
{
    lang::Mutex::Lock identityLock(m_Impl->mutex);
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    m_Impl->tokens.refreshToken.clear();
}

void IdentityBase::updateTokens(const Tokens& tokens)
{
    lang::Mutex::Lock identityLock(m_Impl->mutex);
    std::lock_guard<std::mutex> lock(m_Impl->dataMutex);
    const std::string previousSegment = m_Impl->tokens.segment;
    m_Impl->tokens = tokens;
    if (!previousSegment.empty() && tokens.segment.empty())
        m_Impl->tokens.segment = previousSegment;
}

} // namespace bml
