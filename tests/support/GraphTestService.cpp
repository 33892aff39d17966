/*
 * Plays a social network's graph service for one fixed user over TLS. A single route for "/"
 * brings each request to Handle, which waits while the test holds answers, records the fields,
 * checks the bearer token for everything but the login, and then answers by path. The hold has its
 * own mutex, so a test can read the records while requests are waiting.
 */
#include "tests/support/GraphTestService.h"

#include "platform/social/OAuth1.h"
#include "tests/support/TestCertificates.h"

#include <chrono>

namespace
{
HttpTestServer::Tls GraphTls()
{
    const TestCertificates& certificates = GetTestCertificates();
    return HttpTestServer::Tls{certificates.serverCertFile, certificates.serverKeyFile};
}
} // namespace

GraphTestService::GraphTestService(std::string appId, std::string userId, std::string token)
    : m_Server(
          []
          {
              // The server takes a pointer, so the settings sit in a static that is built once and
              // shared by later services.
              static const HttpTestServer::Tls tls = GraphTls();
              return &tls;
          }()),
      m_AppId(std::move(appId)), m_UserId(std::move(userId)), m_Token(std::move(token))
{
    // "/" is a prefix of every normal path. The server has been accepting since m_Server was
    // built, but it cannot reach this object until the route is added here, when all members
    // exist.
    m_Server.RoutePrefix("/", [this](const HttpTestRequest& request, HttpTestResponse& response)
                         { Handle(request, response); });
}

void GraphTestService::SetDialogResult(bool completed, const std::string& resultUrl)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DialogCompleted = completed;
    m_DialogResult = resultUrl;
}

// Includes refused requests, as Handle records before it checks anything. A name repeated in one
// request keeps its last value here; FieldNames shows the repeats.
std::vector<std::map<std::string, std::string>> GraphTestService::Fields(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_Fields.find(path);
    return it == m_Fields.end() ? std::vector<std::map<std::string, std::string>>{} : it->second;
}

std::vector<std::vector<std::string>> GraphTestService::FieldNames(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_FieldNames.find(path);
    return it == m_FieldNames.end() ? std::vector<std::vector<std::string>>{} : it->second;
}

// Counts wrong or absent bearer tokens, not refused logins.
size_t GraphTestService::Unauthorised() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Unauthorised;
}

void GraphTestService::HoldAnswers()
{
    std::lock_guard<std::mutex> lock(m_HoldMutex);
    m_Holding = true;
}

// Must wake all waiters, since held requests and WaitUntilHeld share one condition variable.
void GraphTestService::ReleaseAnswers()
{
    std::lock_guard<std::mutex> lock(m_HoldMutex);
    m_Holding = false;
    m_HoldChanged.notify_all();
}

// Counts the requests waiting now, not those held earlier. After ten seconds the result is
// whatever the condition then says.
bool GraphTestService::WaitUntilHeld(size_t count)
{
    std::unique_lock<std::mutex> lock(m_HoldMutex);
    return m_HoldChanged.wait_for(lock, std::chrono::seconds(10), [&] { return m_Held >= count; });
}

void GraphTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response)
{
    {
        // Held requests wait before they are recorded, so Fields does not show them until the
        // release. The block ends this lock before m_Mutex is taken.
        std::unique_lock<std::mutex> hold(m_HoldMutex);
        if (m_Holding)
        {
            ++m_Held;
            m_HoldChanged.notify_all();
            // Waiting gives up the mutex, which lets further requests arrive and be held as well.
            m_HoldChanged.wait(hold, [this] { return !m_Holding; });
            --m_Held;
        }
    }
    // From here on requests are answered one at a time.
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t query = request.target.find('?');
    // "/me/friends?limit=2" yields "limit=2"; methods other than GET carry their fields in the
    // body.
    const std::string text = request.method == "GET" ? (query == std::string::npos ? "" : request.target.substr(query + 1))
                                                     : std::string(request.body.begin(), request.body.end());
    std::map<std::string, std::string> fields;
    std::vector<std::string> names;
    for (const auto& [name, value] : SocialKit::OAuth1::ParseForm(text))
    {
        fields[name] = value;
        names.push_back(name);
    }
    m_Fields[request.path].push_back(fields);
    m_FieldNames[request.path].push_back(names);

    if (request.path == "/dialog/oauth")
    {
        // Reading an absent field adds an empty one to this local map only; the recorded copy is
        // already stored.
        if (m_RefuseLogin || fields["client_id"] != m_AppId)
        {
            response.status = 401;
            response.SetText("error=access_denied");
            return;
        }
        response.SetText("access_token=" + m_Token + "&granted_scopes=" + SocialKit::OAuth1::PercentEncode(fields["scope"]));
        return;
    }
    // Stands after the login, which is where a client first gets the token.
    if (request.Header("Authorization") != "Bearer " + m_Token)
    {
        ++m_Unauthorised;
        response.status = 401;
        response.SetText("{\"error\":{\"message\":\"Invalid OAuth access token.\",\"code\":190}}");
        return;
    }
    if (request.path == "/dialog/permissions")
    {
        if (m_RefusePublish)
        {
            response.status = 403;
            response.SetText("error=permission_denied");
            return;
        }
        response.SetText("granted_scopes=" + SocialKit::OAuth1::PercentEncode(fields["scope"]));
        return;
    }
    if (request.path == "/me")
    {
        response.SetText("{\"id\":\"" + m_UserId + "\",\"name\":\"Fay Book\",\"username\":\"fay.book\"}");
        return;
    }
    if (request.path == "/me/scores")
    {
        response.SetText("{\"success\":true}");
        return;
    }
    if (request.path == "/me/feed")
    {
        response.SetText("{\"id\":\"" + m_UserId + "_" + std::to_string(++m_Posts) + "\"}");
        return;
    }
    if (request.path == "/me/friends")
    {
        // A cursor is the word "cursor" and the index of the next friend, so substr(6) turns
        // "cursor2" into 2.
        const size_t start = fields.count("after") != 0 ? std::stoul(fields["after"].substr(6)) : 0;
        size_t limit = std::stoul(fields.count("limit") != 0 ? fields["limit"] : "25");
        if (m_FriendsPageCap != 0)
            limit = std::min(limit, m_FriendsPageCap);
        // With 3 friends and a limit of 2, the first page holds 0 and 1 and points to cursor2; the
        // second runs from 2 to min(3, 4) and has no paging. A start past the end gives an empty
        // page.
        const size_t end = std::min(m_FriendCount, start + limit);
        std::string data;
        // The ids lie above 2^53, so a client that turned them into doubles would confuse
        // neighbouring friends.
        for (size_t i = start; i < end; ++i)
            data += std::string(data.empty() ? "" : ",") + "{\"id\":\"" + std::to_string(100000000000000000ULL + i) +
                    "\",\"name\":\"Friend " + std::to_string(i) + "\",\"username\":\"friend" + std::to_string(i) + "\"}";
        std::string paging;
        // The next link carries the limit after the cap, not the one asked for.
        if (end < m_FriendCount)
            paging = ",\"paging\":{\"cursors\":{\"after\":\"cursor" + std::to_string(end) + "\"},\"next\":\"" +
                     BaseAddress() + "/me/friends?limit=" + std::to_string(limit) + "&after=cursor" +
                     std::to_string(end) + "\"}";
        response.SetText("{\"data\":[" + data + "]" + paging + "}");
        return;
    }
    if (request.path == "/dialog/apprequests")
    {
        response.SetText(std::string("completed=") + (m_DialogCompleted ? "true" : "false") +
                         "&result_url=" + SocialKit::OAuth1::PercentEncode(m_DialogResult));
        return;
    }
    response.status = 404;
}
