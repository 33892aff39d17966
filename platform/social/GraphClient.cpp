#include "platform/social/GraphClient.h"

#include "platform/foundation/SyncRequest.h"

#include <thread>

namespace SocialKit
{

GraphSettings& Graph()
{
    static GraphSettings settings;
    return settings;
}

namespace
{
std::string GraphForm(const OAuthParameters& parameters)
{
    std::string body;
    for (const auto& [name, value] : parameters)
        body += (body.empty() ? "" : "&") + OAuth1::PercentEncode(name) + "=" + OAuth1::PercentEncode(value);
    return body;
}

GraphResponse GraphSend(const std::string& method, const std::string& path, const OAuthParameters& parameters)
{
    GraphResponse response;
    const GraphSettings settings = Graph();
    if (settings.graphBase.empty())
    {
        response.error = "no social network configured";
        return response;
    }
    Foundation::SyncRequest request;
    request.method = method;
    request.timeoutMilliseconds = settings.timeoutMilliseconds;
    const std::string form = GraphForm(parameters);
    request.url = settings.graphBase + (path.empty() || path[0] != '/' ? "/" : "") + path;
    if (method == "GET")
    {
        if (!form.empty())
            request.url += "?" + form;
    }
    else
    {
        request.body = form;
        request.sendBody = true;
        request.headerLines.push_back("Content-Type: application/x-www-form-urlencoded");
    }
    const std::string token = GraphSession::Active().AccessToken();
    if (!token.empty())
        request.headerLines.push_back("Authorization: Bearer " + token);
    Foundation::SyncResponse answer;
    const Foundation::SyncResult result = Foundation::PerformSyncRequest(request, answer);
    if (result.failure != Foundation::SyncFailure::None)
    {
        response.error = result.description.empty() ? "request failed" : result.description;
        return response;
    }
    response.status = answer.status;
    response.body = answer.body;
    if (answer.status < 200 || answer.status > 299)
        response.error = "status " + std::to_string(answer.status);
    return response;
}

std::string GraphField(const std::string& body, const std::string& name)
{
    for (const auto& [n, v] : OAuth1::ParseForm(body))
        if (n == name)
            return v;
    return std::string();
}

std::vector<std::string> GraphSplit(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
} // namespace

GraphSession& GraphSession::Active()
{
    static GraphSession session;
    return session;
}

bool GraphSession::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Open;
}

std::string GraphSession::AccessToken() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Open ? m_Token : std::string();
}

std::vector<std::string> GraphSession::Permissions() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Permissions;
}

void GraphSession::Open(const std::vector<std::string>& permissions, bool allowLoginUI, StateHandler handler)
{
    std::string scope;
    for (const std::string& p : permissions)
        scope += (scope.empty() ? "" : ",") + p;
    std::thread([this, scope, allowLoginUI, handler = std::move(handler)] {
        {
            // A session closed with its token kept opens again without the dialog.
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (!m_Token.empty())
            {
                m_Open = true;
                lock.unlock();
                if (handler)
                    handler(kSessionStateOpen, std::string());
                return;
            }
        }
        if (!allowLoginUI)
            return;
        // The login dialog, answered by the network's service: the form result of the dialog.
        const GraphResponse answer = GraphSend("POST", "/dialog/oauth",
                                          {{"client_id", Graph().appId}, {"scope", scope}, {"response_type", "token"}});
        const std::string token = GraphField(answer.body, "access_token");
        if (!answer.error.empty() || token.empty())
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Open = false;
            }
            if (handler)
                handler(kSessionStateClosedLoginFailed, answer.error.empty() ? "login refused" : answer.error);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = true;
            m_Token = token;
            m_Permissions = GraphSplit(GraphField(answer.body, "granted_scopes"));
        }
        if (handler)
            handler(kSessionStateOpen, std::string());
    }).detach();
}

void GraphSession::RequestNewPublishPermissions(const std::vector<std::string>& permissions, int audience,
                                                std::function<void(const std::string& error)> handler)
{
    std::string scope;
    for (const std::string& p : permissions)
        scope += (scope.empty() ? "" : ",") + p;
    std::thread([this, scope, audience, handler = std::move(handler)] {
        const GraphResponse answer =
            GraphSend("POST", "/dialog/permissions", {{"scope", scope}, {"audience", std::to_string(audience)}});
        if (answer.error.empty())
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const std::string& p : GraphSplit(GraphField(answer.body, "granted_scopes")))
                m_Permissions.push_back(p);
        }
        if (handler)
            handler(answer.error);
    }).detach();
}

void GraphSession::Close()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open = false;
}

void GraphSession::CloseAndClearTokenInformation()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open = false;
    m_Token.clear();
    m_Permissions.clear();
}

bool GraphSession::HandleOpenURL(const std::string& url)
{
    const std::string prefix = "fb" + Graph().appId + "://authorize";
    if (Graph().appId.empty() || url.rfind(prefix, 0) != 0)
        return false;
    const size_t fragment = url.find('#');
    if (fragment == std::string::npos)
        return false;
    const std::string token = GraphField(url.substr(fragment + 1), "access_token");
    if (token.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open = true;
    m_Token = token;
    return true;
}

void StartGraphRequest(const std::string& method, const std::string& path, const OAuthParameters& parameters,
                       std::function<void(const GraphResponse& response)> handler)
{
    std::thread([method, path, parameters, handler = std::move(handler)] {
        const GraphResponse response = GraphSend(method, path, parameters);
        if (handler)
            handler(response);
    }).detach();
}

void PresentDialog(const std::string& dialog, const OAuthParameters& parameters,
                   std::function<void(bool completed, const std::string& resultUrl, const std::string& error)> handler)
{
    std::thread([dialog, parameters, handler = std::move(handler)] {
        const GraphResponse response = GraphSend("POST", "/dialog/" + dialog, parameters);
        const std::string result = GraphField(response.body, "result_url");
        const bool completed = response.error.empty() && GraphField(response.body, "completed") == "true";
        if (handler)
            handler(completed, result, response.error);
    }).detach();
}

} // namespace SocialKit
