#pragma once
// The session identity under every SDK request: its tokens, the staleness rule, and the
// login that renews them. Any thread may call it. Logins hold the recursive identity mutex
// for their whole run; token reads and writes wait for a running login, so a second thread
// that needs a token reuses the result. isLoggedIn and the staleness test never wait.

#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/util/JSON.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bml
{

struct Tokens
{
    Tokens() = default;
    Tokens(const std::string& access, const std::string& refresh, int64_t expires, const std::string& segmentText)
        : accessToken(access), refreshToken(refresh), segment(segmentText), expiresAt(expires)
    {
    }
    Tokens(const std::string& refresh, const std::string& segmentText) : refreshToken(refresh), segment(segmentText) {}
    // The session document form: "segments" and "userAuth". JSON errors pass to the caller.
    explicit Tokens(const util::JSON& session);

    // Empty access token, or at most 600 s left before expiresAt (when that is set).
    bool needsRefresh() const;

    std::string accessToken;
    std::string refreshToken;
    std::string segment;
    // Seconds of the wall clock; 0 when no expiry is known.
    int64_t expiresAt = 0;
};

// Seconds before expiry at which a token counts as stale.
constexpr int64_t kTokenRenewalMarginSeconds = 600;

// The access and refresh answer; bml::Exception on malformed or empty tokens.
Tokens parseAccessResponse(const std::string& text);

class IdentityBase : public lang::Object
{
public:
    enum AccessTokenRetrievalMode
    {
        Level2Only = 0,
        Level1Fallback = 1,
    };

    IdentityBase();
    ~IdentityBase() override;

    virtual void login() = 0;
    virtual void logout();
    virtual bool isLoggedIn();
    // The access token, logging in first when it is stale.
    virtual std::string acquireAccessToken(int mode);
    // The same under the name the services call it by.
    std::string getValidAccessToken(int mode) { return acquireAccessToken(mode); }
    virtual std::string acquireRefreshToken();
    virtual std::string getSegment();
    virtual std::string getAccessToken();
    virtual std::string getRefreshToken();
    virtual void resetAccessToken();
    virtual std::string getServerUrl() = 0;
    virtual std::string getDistributionChannel() = 0;
    virtual std::string getClientId() = 0;
    // The application id of request paths ("apps/<id>"): the client id.
    std::string getAppId() { return getClientId(); }
    // Replaces the tokens; an empty new segment keeps the old one.
    virtual void updateTokens(const Tokens& tokens);
    virtual void invalidateRefreshToken();

    // The recursive mutex held for a whole login.
    lang::Mutex& getMutex();

    struct Impl;

private:
    Tokens getTokens() const;

    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
