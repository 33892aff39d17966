#include "platform/social/MicroblogClient.h"

#include "platform/foundation/SyncRequest.h"

#include <thread>

namespace SocialKit
{

MicroblogSettings& Microblog()
{
    static MicroblogSettings settings;
    return settings;
}

namespace
{
std::string MicroblogFormBody(const OAuthParameters& parameters)
{
    std::string body;
    for (const auto& [name, value] : parameters)
    {
        if (!body.empty())
            body += '&';
        body += OAuth1::PercentEncode(name) + "=" + OAuth1::PercentEncode(value);
    }
    return body;
}

MicroblogResponse MicroblogSend(const std::string& method, const std::string& path, const OAuthParameters& parameters,
                       const OAuthCredentials& credentials, long timeout, const std::string& rawBody = std::string())
{
    MicroblogResponse response;
    const MicroblogSettings settings = Microblog();
    if (settings.apiBase.empty())
    {
        response.error = "no microblogging service configured";
        return response;
    }
    std::string url = settings.apiBase + path;
    Foundation::SyncRequest request;
    request.method = method;
    request.timeoutMilliseconds = timeout;
    const std::string body = rawBody.empty() ? MicroblogFormBody(parameters) : rawBody;
    if (method == "GET")
    {
        if (!body.empty())
            url += "?" + body;
    }
    else
    {
        request.body = body;
        request.sendBody = true;
        request.headerLines.push_back("Content-Type: application/x-www-form-urlencoded");
    }
    request.url = url;
    request.headerLines.push_back("Authorization: " + OAuth1::AuthorizationHeader(method, url, method == "GET" ? OAuthParameters{} : parameters,
                                                                                 credentials, OAuth1::NewNonce(),
                                                                                 OAuth1::Timestamp()));
    Foundation::SyncResponse answer;
    const Foundation::SyncResult result = Foundation::PerformSyncRequest(request, answer);
    if (result.failure != Foundation::SyncFailure::None)
    {
        response.error = result.description.empty() ? "request failed" : result.description;
        return response;
    }
    response.status = answer.status;
    response.body = answer.body;
    return response;
}
} // namespace

MicroblogResponse MicroblogRequest::PerformNow() const
{
    const MicroblogSettings settings = Microblog();
    const OAuthCredentials credentials{settings.consumerKey, settings.consumerSecret, m_Account.token,
                                       m_Account.tokenSecret};
    return MicroblogSend(m_Method, m_Path, m_Parameters, credentials, settings.timeoutMilliseconds);
}

void MicroblogRequest::Perform(Handler handler) const
{
    MicroblogRequest copy = *this;
    std::thread([copy, handler = std::move(handler)] {
        const MicroblogResponse response = copy.PerformNow();
        if (handler)
            handler(response);
    }).detach();
}

void PerformReverseAuth(const SocialAccount& account,
                        std::function<void(const std::string& body, const std::string& error)> handler)
{
    std::thread([account, handler = std::move(handler)] {
        const MicroblogSettings settings = Microblog();
        const OAuthCredentials application{settings.consumerKey, settings.consumerSecret, "", ""};
        // The form body writes each parameter as name=value followed by "&".
        const OAuthParameters reverse{{"x_auth_mode", "reverse_auth"}};
        const MicroblogResponse first =
            MicroblogSend("POST", "/oauth/request_token", reverse, application, 8000, "x_auth_mode=reverse_auth&");
        // Whatever body the first step brought goes on to the second; without one, its own error.
        if (first.body.empty())
        {
            if (handler)
                handler(std::string(), first.error);
            return;
        }
        MicroblogRequest second("POST", "/oauth/access_token",
                                {{"x_reverse_auth_target", settings.consumerKey}, {"x_reverse_auth_parameters", first.body}});
        second.SetAccount(account);
        const MicroblogResponse answer = second.PerformNow();
        if (handler)
            handler(answer.body, answer.error);
    }).detach();
}

} // namespace SocialKit
