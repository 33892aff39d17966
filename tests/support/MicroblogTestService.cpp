#include "tests/support/MicroblogTestService.h"

#include "platform/social/OAuth1.h"
#include "tests/support/TestCertificates.h"

#include <chrono>
#include <thread>

namespace
{
HttpTestServer::Tls MicroblogTls()
{
    const TestCertificates& certificates = GetTestCertificates();
    return HttpTestServer::Tls{certificates.serverCertFile, certificates.serverKeyFile};
}

std::string Unquote(const std::string& text)
{
    std::string out;
    SocialKit::OAuthParameters decoded = SocialKit::OAuth1::ParseForm("x=" + text);
    return decoded.empty() ? out : decoded.front().second;
}

// The oauth_ fields of an Authorization header.
std::map<std::string, std::string> HeaderFields(const std::string& header)
{
    std::map<std::string, std::string> fields;
    if (header.rfind("OAuth ", 0) != 0)
        return fields;
    size_t at = 6;
    while (at < header.size())
    {
        const size_t equals = header.find("=\"", at);
        if (equals == std::string::npos)
            break;
        const size_t close = header.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        std::string name = header.substr(at, equals - at);
        while (!name.empty() && (name.front() == ' ' || name.front() == ','))
            name.erase(name.begin());
        fields[name] = Unquote(header.substr(equals + 2, close - equals - 2));
        at = close + 1;
    }
    return fields;
}
} // namespace

MicroblogTestService::MicroblogTestService(std::string consumerKey, std::string consumerSecret)
    : m_Server(
          []
          {
              static const HttpTestServer::Tls tls = MicroblogTls();
              return &tls;
          }()),
      m_ConsumerKey(std::move(consumerKey)), m_ConsumerSecret(std::move(consumerSecret))
{
    m_Server.RoutePrefix("/", [this](const HttpTestRequest& request, HttpTestResponse& response)
                         { Handle(request, response); });
}

void MicroblogTestService::AddAccount(const Account& account)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Accounts.push_back(account);
}

void MicroblogTestService::SetStatus(const std::string& path, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Forced[path] = {status, body};
}

void MicroblogTestService::SetSilent(const std::string& path, int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Silent[path] = milliseconds;
}

std::vector<std::string> MicroblogTestService::Statuses() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Statuses;
}

std::vector<std::string> MicroblogTestService::Cursors() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cursors;
}

size_t MicroblogTestService::Count(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_Counts.find(path);
    return it == m_Counts.end() ? 0 : it->second;
}

size_t MicroblogTestService::RejectedSignatures() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Rejected;
}

const MicroblogTestService::Account* MicroblogTestService::Verify(const HttpTestRequest& request, bool tokenRequired,
                                                                  bool& valid)
{
    valid = false;
    const std::map<std::string, std::string> header = HeaderFields(request.Header("Authorization"));
    SocialKit::OAuthParameters parameters(header.begin(), header.end());
    std::erase_if(parameters, [](const auto& p) { return p.first == "oauth_signature"; });
    // A copy to read from: looking a name up must not add it to what is signed.
    std::map<std::string, std::string> fields = header;
    if (fields["oauth_consumer_key"] != m_ConsumerKey || fields["oauth_signature_method"] != "HMAC-SHA1" ||
        fields["oauth_version"] != "1.0" || fields["oauth_nonce"].empty() || fields["oauth_timestamp"].empty())
        return nullptr;
    const Account* account = nullptr;
    for (const Account& a : m_Accounts)
        if (!fields["oauth_token"].empty() && a.token == fields["oauth_token"])
            account = &a;
    if (tokenRequired && account == nullptr)
        return nullptr;
    if (request.method != "GET")
        for (auto& p : SocialKit::OAuth1::ParseForm(std::string(request.body.begin(), request.body.end())))
            parameters.push_back(p);
    const std::string url = m_Server.Url(request.target);
    const std::string expected = SocialKit::OAuth1::Signature(
        SocialKit::OAuth1::SignatureBaseString(request.method, url, parameters), m_ConsumerSecret,
        account != nullptr ? account->tokenSecret : std::string());
    valid = expected == fields["oauth_signature"];
    return valid ? account : nullptr;
}

void MicroblogTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response)
{
    int silent = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Counts[request.path];
        if (const auto it = m_Silent.find(request.path); it != m_Silent.end())
            silent = it->second;
    }
    if (silent > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(silent));
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (const auto it = m_Forced.find(request.path); it != m_Forced.end())
    {
        response.status = it->second.first;
        response.SetText(it->second.second);
        return;
    }
    const bool tokenRequired = request.path != "/oauth/request_token";
    bool valid = false;
    const Account* account = Verify(request, tokenRequired, valid);
    if (!valid)
    {
        ++m_Rejected;
        response.status = 401;
        response.SetText("{\"errors\":[{\"code\":32,\"message\":\"Could not authenticate you.\"}]}");
        return;
    }
    const SocialKit::OAuthParameters body =
        SocialKit::OAuth1::ParseForm(std::string(request.body.begin(), request.body.end()));
    auto field = [&](const SocialKit::OAuthParameters& list, const std::string& name)
    {
        for (const auto& [n, v] : list)
            if (n == name)
                return v;
        return std::string();
    };
    if (request.path == "/oauth/request_token" && request.method == "POST")
    {
        if (field(body, "x_auth_mode") != "reverse_auth")
        {
            response.status = 400;
            return;
        }
        response.SetText("OAuth oauth_nonce=\"stand-in\", oauth_token=\"reverse-request\"");
        return;
    }
    if (request.path == "/oauth/access_token" && request.method == "POST")
    {
        if (field(body, "x_reverse_auth_target") != m_ConsumerKey ||
            field(body, "x_reverse_auth_parameters").rfind("OAuth ", 0) != 0)
        {
            response.status = 400;
            return;
        }
        response.SetText("oauth_token=" + SocialKit::OAuth1::PercentEncode(account->appToken) +
                         "&oauth_token_secret=app-secret&user_id=" + account->userId +
                         "&screen_name=" + account->screenName);
        return;
    }
    if (request.path == "/1.1/statuses/update.json" && request.method == "POST")
    {
        const std::string status = field(body, "status");
        if (!m_Posted.insert(status).second)
        {
            response.status = 403;
            response.SetText("{\"errors\":[{\"code\":187,\"message\":\"Status is a duplicate.\"}]}");
            return;
        }
        m_Statuses.push_back(status);
        const std::string id = std::to_string(m_NextPostId++);
        response.SetText("{\"id\":" + id + ",\"id_str\":\"" + id + "\",\"text\":\"posted\"}");
        return;
    }
    if (request.path == "/1.1/friends/ids.json" && request.method == "GET")
    {
        const size_t query = request.target.find('?');
        const SocialKit::OAuthParameters parameters =
            SocialKit::OAuth1::ParseForm(query == std::string::npos ? "" : request.target.substr(query + 1));
        const std::string cursor = field(parameters, "cursor");
        m_Cursors.push_back(cursor);
        size_t start = 0;
        if (cursor != "-1" && !cursor.empty())
            start = static_cast<size_t>(std::stoull(cursor) - 1000000000000000000ULL);
        std::string ids;
        size_t end = std::min(account->friendIds.size(), start + m_PageSize);
        for (size_t i = start; i < end; ++i)
            ids += (ids.empty() ? "" : ",") + account->friendIds[i];
        const std::string next = end < account->friendIds.size() ? std::to_string(1000000000000000000ULL + end) : "0";
        response.SetText("{\"ids\":[" + ids + "],\"next_cursor\":" + next + ",\"next_cursor_str\":\"" + next + "\"}");
        return;
    }
    response.status = 404;
}
