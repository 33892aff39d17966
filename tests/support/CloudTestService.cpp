#include "tests/support/CloudTestService.h"

#include "source/talmor/core/CloudSettings.h"
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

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

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            out += text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

std::map<std::string, std::string> ParseForm(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size() && !body.empty())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[PercentDecode(pair.substr(0, equals))] = PercentDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

std::string UpperHex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < count; ++i)
    {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The service's own check of a client signature, written independently of the client.
std::string ExpectedSignature(const std::string& secret, const std::string& clientId, const std::string& saltHex)
{
    std::string material = secret;
    for (size_t i = 0; i + 1 < saltHex.size(); i += 2)
        material += static_cast<char>(std::strtol(saltHex.substr(i, 2).c_str(), nullptr, 16));
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(material.data()), material.size(), digest);
    for (int pass = 1; pass < bml::cloudsettings::kSignatureStretchPasses; ++pass)
        SHA1(digest, sizeof digest, digest);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha1(), digest, sizeof digest, reinterpret_cast<const unsigned char*>(clientId.data()), clientId.size(),
         mac, &macLength);
    return UpperHex(mac, macLength);
}

// Base64 with "-" and "_", without "=": how the session service writes its time signature.
std::string SignTime(const std::string& key, int64_t seconds)
{
    std::string padded = key;
    if (padded.size() < bml::cloudsettings::kTimeKeyLength)
        padded.append(bml::cloudsettings::kTimeKeyLength - padded.size(), bml::cloudsettings::kTimeKeyFiller);
    const std::string message = std::to_string(seconds);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), padded.data(), static_cast<int>(padded.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &macLength);
    unsigned char encoded[64] = {0};
    const int length = EVP_EncodeBlock(encoded, mac, static_cast<int>(macLength));
    std::string text(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

constexpr const char* kLoginPath = "/cloud/identity/v1/login";
constexpr const char* kAssetPrefix = "/cloud/assets/v1/";
constexpr const char* kStoragePrefix = "/cloud/storage/v1/";
} // namespace

namespace cloudwire
{
std::map<std::string, std::string> Form(const std::string& body)
{
    return ParseForm(body);
}
std::string Signature(const std::string& secret, const std::string& clientId, const std::string& saltHex)
{
    return ExpectedSignature(secret, clientId, saltHex);
}
std::string Quote(const std::string& text)
{
    return JsonQuote(text);
}
std::string Decode(const std::string& text)
{
    return PercentDecode(text);
}
} // namespace cloudwire

CloudTestService::CloudTestService(uint16_t port)
    : m_Server(
          []
          {
              static const HttpTestServer::Tls tls = CloudTls();
              return &tls;
          }(),
          port)
{
    m_Server.Route(kLoginPath, [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("login", q, r); });
    m_Server.RoutePrefix(kAssetPrefix,
                         [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("assets", q, r); });
    m_Server.RoutePrefix(kStoragePrefix,
                         [this](const HttpTestRequest& q, HttpTestResponse& r) { Handle("storage", q, r); });
    m_Server.RoutePrefix("/", [this](const HttpTestRequest& q, HttpTestResponse& r) { HandleSdk(q, r); });
}

void CloudTestService::AddServiceHandler(ServiceHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ServiceHandlers.push_back(std::move(handler));
}

void CloudTestService::SetDeviceClient(const std::string& clientId, const std::string& secret)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ClientId = clientId;
    m_ClientSecret = secret;
}

void CloudTestService::SetTokenLifetime(int seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TokenLifetime = seconds;
}

void CloudTestService::ExpireTokens()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LiveTokens.clear();
}

void CloudTestService::SetTimeKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TimeKey = key;
}

void CloudTestService::SetTimeOffset(int64_t seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TimeOffset = seconds;
}

void CloudTestService::SetSwitch(const std::string& path, const CloudEndpointSwitch& endpointSwitch)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Switches[path] = endpointSwitch;
}

void CloudTestService::SetAnswer(const std::string& path, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (body.empty())
        m_Answers.erase(path);
    else
        m_Answers[path] = body;
}

std::vector<std::map<std::string, std::string>> CloudTestService::AccessRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AccessRequests;
}

size_t CloudTestService::RejectedSignatures() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RejectedSignatures;
}

std::vector<std::string> CloudTestService::IssuedTokens() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Issued;
}

void CloudTestService::HandleSdk(const HttpTestRequest& request, HttpTestResponse& response)
{
    CloudEndpointSwitch endpointSwitch;
    std::string answer;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Counts["sdk"];
        auto found = m_Switches.find(request.path);
        if (found != m_Switches.end())
            endpointSwitch = found->second;
        auto answered = m_Answers.find(request.path);
        if (answered != m_Answers.end())
            answer = answered->second;
    }
    if (endpointSwitch.delayMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(endpointSwitch.delayMilliseconds));
    if (endpointSwitch.status != 0)
    {
        response.status = endpointSwitch.status;
        response.reason = "Forced";
        response.SetText(endpointSwitch.forcedText);
        return;
    }
    if (endpointSwitch.empty200)
        return;
    if (endpointSwitch.badJson)
    {
        response.SetText("{not json");
        return;
    }
    if (!answer.empty())
    {
        response.SetText(answer);
        return;
    }
    if (request.path == bml::cloudsettings::kAccessPath)
    {
        HandleAccess(request, response);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (request.path.rfind("/avatars/", 0) == 0)
        {
            const std::string name = request.path.substr(9);
            auto served = m_AvatarServed.find(name);
            auto file = served != m_AvatarServed.end() ? served : m_AvatarFiles.find(name);
            if (file == m_AvatarFiles.end())
            {
                response.status = 404;
                response.reason = "Not Found";
                response.SetText("no such avatar");
            }
            else
            {
                if (auto status = m_AvatarStatus.find(name); status != m_AvatarStatus.end() && status->second != 200)
                {
                    response.status = status->second;
                    response.reason = "Error";
                }
                response.body.assign(file->second.begin(), file->second.end());
            }
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (HandleAssetFile(request, response))
            return;
    }
    if (request.path == "/session/1/apps/" + m_ClientId + "/sessions")
    {
        HandleSessionLogin(request, response);
        return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    const std::string token = request.Header("X-Access-Token");
    auto live = m_LiveTokens.find(token);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (live == m_LiveTokens.end() || (live->second != 0 && now >= live->second))
    {
        ++m_Unauthorised;
        response.status = 401;
        response.reason = "Unauthorized";
        response.SetText("unknown or stale token");
        return;
    }
    if (!m_ServiceHandlers.empty())
    {
        const std::vector<ServiceHandler> handlers = m_ServiceHandlers;
        auto owner = m_AccountTokens.find(token);
        const std::string accountId = owner == m_AccountTokens.end() ? std::string() : owner->second;
        lock.unlock();
        for (const ServiceHandler& handler : handlers)
            if (handler(request, response, accountId))
                return;
        lock.lock();
    }
    const int64_t serverTime = now + m_TimeOffset;
    if (request.path == "/identity/2.0/time")
    {
        response.SetText("{\"time\":" + std::to_string(serverTime) + "}");
        return;
    }
    if (request.path == "/session/1/apps/" + m_ClientId + "/time")
    {
        response.SetText("{\"time\":" + std::to_string(serverTime) + ",\"signature\":\"" +
                         SignTime(m_TimeKey, serverTime) + "\"}");
        return;
    }
    if (HandleCommerce(request, response, token))
        return;
    if (HandleAccount(request, response, token))
        return;
    const size_t question = request.target.find('?');
    const std::string query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    response.headers.emplace_back("Content-Type", "application/json");
    response.SetText("{\"method\":" + JsonQuote(request.method) + ",\"path\":" + JsonQuote(request.path) +
                     ",\"query\":" + JsonQuote(query) + ",\"token\":" + JsonQuote(token) +
                     ",\"segment\":" + JsonQuote(request.Header("Talmor-Sgs")) +
                     ",\"body\":" + JsonQuote(std::string(request.body.begin(), request.body.end())) + "}");
}

void CloudTestService::HandleAccess(const HttpTestRequest& request, HttpTestResponse& response)
{
    const std::map<std::string, std::string> form = ParseForm(std::string(request.body.begin(), request.body.end()));
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AccessRequests.push_back(form);
    auto field = [&form](const char* name)
    {
        auto found = form.find(name);
        return found != form.end() ? found->second : std::string();
    };
    // The device's access request is sent before it has a token or segment.
    if (request.HasHeader("X-Access-Token") || request.HasHeader("Talmor-Sgs"))
    {
        response.status = 400;
        response.reason = "Bad Request";
        response.SetText("access requests carry no identity headers");
        return;
    }
    const bool formBody = request.Header("Content-Type") == "application/x-www-form-urlencoded";
    if (request.method != "POST" || !formBody || field("clientId") != m_ClientId || field("clientSalt").size() != 40 ||
        field("clientSignature") != ExpectedSignature(m_ClientSecret, m_ClientId, field("clientSalt")))
    {
        ++m_RejectedSignatures;
        response.status = 403;
        response.reason = "Forbidden";
        response.SetText("bad client signature");
        return;
    }
    const std::string token = "device-access-" + std::to_string(m_Issued.size() + 1);
    m_Issued.push_back(token);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    m_LiveTokens[token] = m_TokenLifetime > 0 ? now + m_TokenLifetime : 0;
    response.headers.emplace_back("Content-Type", "application/json");
    response.SetText("{\"accessToken\":\"" + token + "\",\"refreshToken\":\"device-refresh-" +
                     std::to_string(m_Issued.size()) + "\",\"expiresIn\":" + std::to_string(m_TokenLifetime) +
                     ",\"segment\":\"7\"}");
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

void CloudTestService::DelayLogins(int milliseconds)
{
    m_LoginDelayMilliseconds = milliseconds;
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
