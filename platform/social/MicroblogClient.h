#pragma once
// Requests to the microblogging network's REST service as the system sends them for an
// account: the request is signed with OAuth 1.0 (the application's consumer key, the
// account's token) and sent over HTTPS on a thread of its own; and the reverse
// authentication exchange that turns a system account into an access token for the
// application. The consumer key and secret are settings and are never logged.

#include "platform/social/Accounts.h"
#include "platform/social/OAuth1.h"

#include <functional>
#include <string>

namespace SocialKit
{

struct MicroblogSettings
{
    // "https://host[:port]"; empty: no service configured, every request fails unsent.
    std::string apiBase;
    std::string consumerKey;
    std::string consumerSecret;
    long timeoutMilliseconds = 20000;
};
// The process's settings (replace at start-up).
MicroblogSettings& Microblog();

struct MicroblogResponse
{
    int status = 0;
    std::string body;
    // Empty unless the request failed to go out or come back.
    std::string error;
};

class MicroblogRequest
{
public:
    using Handler = std::function<void(const MicroblogResponse& response)>;

    MicroblogRequest(std::string method, std::string path, OAuthParameters parameters)
        : m_Method(std::move(method)), m_Path(std::move(path)), m_Parameters(std::move(parameters))
    {
    }
    void SetAccount(const SocialAccount& account) { m_Account = account; }
    // Sends on a thread of its own; the handler runs there.
    void Perform(Handler handler) const;
    // The same, on the calling thread.
    MicroblogResponse PerformNow() const;

private:
    std::string m_Method;
    std::string m_Path;
    OAuthParameters m_Parameters;
    SocialAccount m_Account;
};

// Reverse authentication for an account: a token request signed with the consumer key
// alone (8 s time-out), then the access-token request for the account. The handler gets
// the second answer's body, or no body and the first step's error; it runs on a thread of
// its own.
void PerformReverseAuth(const SocialAccount& account, std::function<void(const std::string& body, const std::string& error)> handler);

} // namespace SocialKit
