#include "tests/support/CloudTestService.h"

#include "tests/support/TestCertificates.h"

#include <cstdlib>

namespace
{
HttpTestServer::Tls CloudTls()
{
    const TestCertificates& certificates = GetTestCertificates();
    return HttpTestServer::Tls{certificates.serverCertFile, certificates.serverKeyFile};
}

// The route's last part, percent-decoded.
std::string NameAfter(const std::string& path, const std::string& prefix)
{
    const std::string escaped = path.substr(prefix.size());
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] == '%' && i + 2 < escaped.size())
        {
            name += static_cast<char>(std::strtol(escaped.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            name += escaped[i];
    }
    return name;
}

constexpr const char* kLoginPath = "/cloud/identity/v1/login";
constexpr const char* kAssetPrefix = "/cloud/assets/v1/";
constexpr const char* kStoragePrefix = "/cloud/storage/v1/";
} // namespace

CloudTestService::CloudTestService()
    : m_Server(
          []
          {
              static const HttpTestServer::Tls tls = CloudTls();
              return &tls;
          }())
{
    m_Server.Route(kLoginPath, [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("login", q, r); });
    m_Server.RoutePrefix(kAssetPrefix, [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("assets", q, r); });
    m_Server.RoutePrefix(kStoragePrefix,
                         [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("storage", q, r); });
}

const std::string& CloudTestService::AuthorityFile()
{
    return GetTestCertificates().caFile;
}

void CloudTestService::SetAsset(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Assets[name] = bytes;
}

void CloudTestService::RemoveAsset(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Assets.erase(name);
}

void CloudTestService::SetValue(const std::string& key, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = text;
}

std::string CloudTestService::Value(const std::string& key, bool* found) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Values.find(key);
    if (found != nullptr)
        *found = it != m_Values.end();
    return it != m_Values.end() ? it->second : std::string();
}

void CloudTestService::RefuseLogins(bool refuse)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RefuseLogins = refuse;
}

size_t CloudTestService::RequestCount(const std::string& kind) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!kind.empty())
    {
        auto it = m_Counts.find(kind);
        return it != m_Counts.end() ? it->second : 0;
    }
    size_t total = 0;
    for (const auto& entry : m_Counts)
        total += entry.second;
    return total;
}

size_t CloudTestService::UnauthorisedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Unauthorised;
}

void CloudTestService::Handle(const std::string& kind, const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts[kind];
    if (kind == "login")
    {
        if (request.method != "POST" || m_RefuseLogins)
        {
            response.status = 403;
            response.reason = "Forbidden";
            return;
        }
        response.SetText(m_Token);
        return;
    }
    if (request.Header("X-Access-Token") != m_Token)
    {
        ++m_Unauthorised;
        response.status = 401;
        response.reason = "Unauthorized";
        return;
    }
    const bool assets = kind == "assets";
    const std::string name = NameAfter(request.path, assets ? kAssetPrefix : kStoragePrefix);
    if (!assets && request.method == "PUT")
    {
        m_Values[name] = std::string(request.body.begin(), request.body.end());
        response.status = 204;
        response.reason = "No Content";
        return;
    }
    const std::map<std::string, std::string>& table = assets ? m_Assets : m_Values;
    auto it = table.find(name);
    if (request.method != "GET" || it == table.end())
    {
        response.status = 404;
        response.reason = "Not Found";
        return;
    }
    response.body.assign(it->second.begin(), it->second.end());
}
