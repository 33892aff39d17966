// The cloud stand-in's account services: sessions, the identity service's accounts and
// profiles, friends, the configuration service, test devices and avatar files.

#include "tests/support/CloudTestService.h"

#include "Basalt/source/util/JSON.h"

#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace cloudwire
{
std::map<std::string, std::string> Form(const std::string& body);
std::string Signature(const std::string& secret, const std::string& clientId, const std::string& saltHex);
std::string Quote(const std::string& text);
std::string Decode(const std::string& text);
} // namespace cloudwire

namespace
{

constexpr int kAccountTokenLifetime = 3600;

void Answer(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status == 200 ? "OK" : "Status";
    response.headers.emplace_back("Content-Type", "application/json");
    response.SetText(text);
}

std::string Body(const HttpTestRequest& request)
{
    return std::string(request.body.begin(), request.body.end());
}

// Repeated form names are kept in order, joined by ",".
std::map<std::string, std::string> FormWithRepeats(const std::string& body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        const std::string name = cloudwire::Decode(pair.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : cloudwire::Decode(pair.substr(equals + 1));
        auto found = fields.find(name);
        if (found == fields.end())
            fields[name] = value;
        else
            found->second += "," + value;
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> Split(const std::string& joined)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size() && !joined.empty())
    {
        size_t end = joined.find(',', start);
        if (end == std::string::npos)
            end = joined.size();
        parts.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Sha1Hex(const std::string& bytes)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest)
    {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::string Field(const std::map<std::string, std::string>& fields, const char* name)
{
    auto found = fields.find(name);
    return found != fields.end() ? found->second : std::string();
}

} // namespace

std::string CloudTestService::NewAccount(CloudAccount account)
{
    const std::string number = std::to_string(m_NextId++);
    if (account.accountId.empty())
        account.accountId = "account-" + number;
    if (account.publicAccountId.empty())
        account.publicAccountId = "public-" + number;
    const std::string id = account.accountId;
    m_Accounts[id] = account;
    return id;
}

std::string CloudTestService::NewGuest(const std::string& guid)
{
    CloudAccount account;
    account.guestId = guid;
    return NewAccount(account);
}

std::string CloudTestService::AddAccount(const CloudAccount& account)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return NewAccount(account);
}

CloudAccount CloudTestService::Account(const std::string& accountId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Accounts.find(accountId);
    return found != m_Accounts.end() ? found->second : CloudAccount();
}

std::string CloudTestService::AccountIdByEmail(const std::string& email) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& [id, account] : m_Accounts)
        if (!email.empty() && account.email == email)
            return id;
    return std::string();
}

void CloudTestService::SetVerified(const std::string& accountId, bool verified)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Accounts[accountId].verified = verified;
}

std::string CloudTestService::IssueRefreshToken(const std::string& accountId)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string token = "account-refresh-" + std::to_string(m_NextId++);
    m_RefreshTokens[token] = accountId;
    return token;
}

void CloudTestService::AddSocialToken(const std::string& provider, const std::string& accessToken,
                                      const std::string& userId)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SocialTokens[provider + ":" + accessToken] = userId;
}

void CloudTestService::AddFriend(const std::string& accountId, const std::string& friendPublicId)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Accounts[accountId].friends.push_back(friendPublicId);
}

std::string CloudTestService::SetAvatar(const std::string& accountId, int dimension, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string name = accountId + "-" + std::to_string(dimension) + ".png";
    m_AvatarFiles[name] = bytes;
    m_Accounts[accountId].avatars[dimension] = name;
    return m_Server.Url("/avatars/" + name);
}

void CloudTestService::ServeOtherAvatarBytes(const std::string& url, const std::string& bytes, int status)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AvatarServed[url.substr(url.rfind('/') + 1)] = bytes;
    m_AvatarStatus[url.substr(url.rfind('/') + 1)] = status;
}

void CloudTestService::SetConfig(const std::string& configObjectJson)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Config = configObjectJson;
}

std::vector<std::map<std::string, std::string>> CloudTestService::Bodies(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Bodies.find(path);
    return found != m_Bodies.end() ? found->second : std::vector<std::map<std::string, std::string>>();
}

std::vector<std::string> CloudTestService::TestDevices() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TestDevices;
}

std::vector<std::string> CloudTestService::UploadedLogs() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UploadedLogs;
}

size_t CloudTestService::Count(const std::string& path) const
{
    size_t count = 0;
    for (const HttpTestRequest& request : m_Server.Requests())
        count += request.path == path ? 1 : 0;
    return count;
}

std::vector<HttpTestRequest> CloudTestService::RequestsFor(const std::string& path) const
{
    std::vector<HttpTestRequest> requests;
    for (const HttpTestRequest& request : m_Server.Requests())
    {
        if (request.path == path)
            requests.push_back(request);
    }
    return requests;
}

CloudAccount* CloudTestService::FindAccount(const std::string& accountId)
{
    auto found = m_Accounts.find(accountId);
    return found != m_Accounts.end() ? &found->second : nullptr;
}

CloudAccount* CloudTestService::FindByPublicId(const std::string& publicId)
{
    for (auto& [id, account] : m_Accounts)
        if (account.publicAccountId == publicId)
            return &account;
    return nullptr;
}

CloudAccount* CloudTestService::FindByNetwork(const std::string& provider, const std::string& userId)
{
    for (auto& [id, account] : m_Accounts)
    {
        auto network = account.networks.find(provider);
        if (network != account.networks.end() && network->second == userId)
            return &account;
    }
    return nullptr;
}

std::string CloudTestService::IssueAccountTokens(const std::string& accountId)
{
    const std::string number = std::to_string(m_NextId++);
    const std::string access = "account-access-" + number;
    const std::string refresh = "account-refresh-" + number;
    m_AccountTokens[access] = accountId;
    m_RefreshTokens[refresh] = accountId;
    m_LiveTokens[access] = static_cast<int64_t>(std::time(nullptr)) + kAccountTokenLifetime;
    m_Issued.push_back(access);
    return "{\"accessToken\":\"" + access + "\",\"refreshToken\":\"" + refresh +
           "\",\"expiresIn\":" + std::to_string(kAccountTokenLifetime) + ",\"segment\":\"9\"}";
}

std::string CloudTestService::ProfileJson(const CloudAccount& account) const
{
    util::JSON profile;
    profile["accountId"] = account.accountId;
    profile["publicAccountId"] = account.publicAccountId;
    util::JSON personal = util::JSON(util::JSON::Members());
    if (!account.nickName.empty())
        personal["nickName"] = account.nickName;
    if (!account.email.empty())
    {
        personal["email"] = account.email;
        personal["isConfirmed"] = account.verified;
    }
    if (!account.avatars.empty())
    {
        personal["avatarId"] = "avatar-" + account.accountId;
        util::JSON::Array assets;
        for (const auto& [dimension, name] : account.avatars)
        {
            const std::string& bytes = m_AvatarFiles.at(name);
            util::JSON asset;
            asset["url"] = m_Server.Url("/avatars/" + name);
            asset["hash"] = Sha1Hex(bytes);
            asset["dimension"] = dimension;
            asset["size"] = static_cast<int64_t>(bytes.size());
            assets.push_back(asset);
        }
        personal["imageAssets"] = assets;
    }
    profile["personal"] = personal;
    util::JSON::Array networks;
    for (const auto& [provider, userId] : account.networks)
    {
        util::JSON network;
        network["provider"] = provider;
        network["id"] = userId;
        network["socialAttributes"]["name"] = provider + " user " + userId;
        networks.push_back(network);
    }
    profile["socialNetworks"] = networks;
    auto current = account.networks.find(account.currentProvider);
    if (current != account.networks.end())
    {
        util::JSON external;
        external["provider"] = current->first;
        external["id"] = current->second;
        profile["externalNetworks"] = util::JSON::Array{external};
    }
    return profile.toString();
}

std::string CloudTestService::SearchLine(const CloudAccount& account) const
{
    util::JSON full;
    full.parse(ProfileJson(account));
    util::JSON line;
    line["publicAccountId"] = account.publicAccountId;
    line["personal"] = full.get("personal");
    if (full.get("personal").hasString("email"))
        line["personal"].getObject().erase("email");
    line["socialNetworks"] = full.get("socialNetworks");
    return line.toString();
}

bool CloudTestService::SignatureValid(const std::map<std::string, std::string>& fields) const
{
    return Field(fields, "clientId") == m_ClientId && Field(fields, "clientSalt").size() == 40 &&
           Field(fields, "clientSignature") ==
               cloudwire::Signature(m_ClientSecret, m_ClientId, Field(fields, "clientSalt"));
}

void CloudTestService::HandleSessionLogin(const HttpTestRequest& request, HttpTestResponse& response)
{
    if (const int delay = m_LoginDelayMilliseconds; delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard<std::mutex> lock(m_Mutex);
    util::JSON body;
    try
    {
        body.parse(Body(request));
    }
    catch (const std::exception&)
    {
        Answer(response, 400, "not JSON");
        return;
    }
    std::map<std::string, std::string> fields;
    if (body.hasObject("access"))
        for (const auto& [name, value] : body.get("access").getObject())
            fields[name] = value.isString() ? value.getString() : "";
    const bool tokenSent = body.hasObject("refresh") && body.get("refresh").hasString("token");
    fields["refresh"] = tokenSent ? body.get("refresh").getString("token") : "null";
    m_Bodies[request.path].push_back(fields);
    if (request.HasHeader("X-Access-Token"))
    {
        Answer(response, 400, "session logins carry no token");
        return;
    }
    if (!SignatureValid(fields))
    {
        Answer(response, 400, "bad client credentials");
        return;
    }
    std::string accountId;
    if (tokenSent)
    {
        auto found = m_RefreshTokens.find(fields["refresh"]);
        if (found == m_RefreshTokens.end())
        {
            Answer(response, 401, "unknown refresh token");
            return;
        }
        accountId = found->second;
        m_RefreshTokens.erase(found);
        if (!m_Accounts[accountId].verified)
        {
            Answer(response, 412, "account not verified");
            return;
        }
    }
    // Without a refresh token the session is anonymous: tokens, but no account.
    CloudAccount anonymous;
    CloudAccount& account = accountId.empty() ? anonymous : m_Accounts[accountId];
    util::JSON tokens;
    tokens.parse(IssueAccountTokens(accountId));
    util::JSON answer;
    answer["segments"] = util::JSON::Array{util::JSON()};
    answer["segments"].getArray()[0] = 3;
    answer["segments"].getArray().push_back(util::JSON());
    answer["segments"].getArray()[1] = 5;
    answer["userAuth"]["accessToken"] = tokens.getString("accessToken");
    answer["userAuth"]["refreshToken"] = tokens.getString("refreshToken");
    answer["userAuth"]["expiresIn"] = kAccountTokenLifetime;
    util::JSON profile;
    if (accountId.empty())
        profile = util::JSON(util::JSON::Members());
    else
        profile.parse(ProfileJson(account));
    answer["profile"] = profile;
    util::JSON config;
    config.parse(m_Config);
    answer["config"] = config;
    Answer(response, 200, answer.toString());
}

bool CloudTestService::HandleAccount(const HttpTestRequest& request, HttpTestResponse& response,
                                     const std::string& token)
{
    const std::string& path = request.path;
    const std::string body = Body(request);
    const bool json = request.Header("Content-Type").find("json") != std::string::npos;
    std::map<std::string, std::string> fields;
    util::JSON document;
    if (json)
    {
        try
        {
            document.parse(body);
            fields["json"] = body;
        }
        catch (const std::exception&)
        {
            fields["json"] = "";
        }
    }
    else
        fields = FormWithRepeats(body);
    auto tokenAccount = m_AccountTokens.find(token);
    CloudAccount* caller = tokenAccount != m_AccountTokens.end() ? FindAccount(tokenAccount->second) : nullptr;
    const std::string sessionPrefix = "/session/1/apps/" + m_ClientId + "/test_devices";

    if (path == "/configuration/1.0/sessions/my")
    {
        Answer(response, 200, "{\"config\":" + m_Config + "}");
        return true;
    }
    if (path.rfind(sessionPrefix, 0) == 0)
    {
        m_Bodies[path].push_back(fields);
        if (path == sessionPrefix && request.method == "POST")
        {
            m_TestDevices.push_back(document.hasString("name") ? document.getString("name") : "");
            Answer(response, 201, "{}");
        }
        else if (request.method == "DELETE")
            Answer(response, 204, "");
        else if (path.size() > 5 && path.compare(path.size() - 5, 5, "/logs") == 0)
        {
            m_UploadedLogs.push_back(body);
            Answer(response, 200, "{}");
        }
        else
            Answer(response, 404, "no such test-device route");
        return true;
    }
    if (path.rfind("/identity/", 0) != 0)
        return false;
    const size_t versionEnd = path.find('/', 10);
    if (versionEnd == std::string::npos)
        return false;
    const std::string version = path.substr(10, versionEnd - 10);
    const std::string route = path.substr(versionEnd + 1);
    static const char* const kRoutes[] = {
        "refresh",          "profile/own",         "profile/search",      "profile/nickname/validate",
        "guest/login",      "guest/register",      "guest/upgrade",       "tpid/login",
        "tpid/register",    "tpid/validate/email", "tpid/reset/password", "external/auth",
        "external/connect", "external/disconnect", "external/remove",     "friends"};
    if (std::find(std::begin(kRoutes), std::end(kRoutes), route) == std::end(kRoutes))
        return false;
    m_Bodies[path].push_back(fields);
    const std::string expectedVersion =
        route == "refresh" || route == "profile/own" || route == "tpid/login" || route == "guest/upgrade" ? "3.0"
                                                                                                          : "2.0";
    if (version != expectedVersion)
    {
        Answer(response, 404, "wrong version for " + route);
        return true;
    }

    if (route == "refresh")
    {
        auto found = m_RefreshTokens.find(Field(fields, "refreshToken"));
        if (found == m_RefreshTokens.end() || Field(fields, "level1RefreshToken").empty())
        {
            Answer(response, 403, "refresh refused");
            return true;
        }
        const std::string accountId = found->second;
        m_RefreshTokens.erase(found);
        Answer(response, 200, IssueAccountTokens(accountId));
        return true;
    }
    if (route == "profile/own")
    {
        if (caller == nullptr)
        {
            Answer(response, 401, "no account token");
            return true;
        }
        if (request.method == "POST")
        {
            util::JSON model;
            model.parse(Field(fields, "model"));
            if (model.hasObject("personal") && model.get("personal").hasString("nickName"))
                caller->nickName = model.get("personal").getString("nickName");
        }
        Answer(response, 200, ProfileJson(*caller));
        return true;
    }
    if (route == "profile/search")
    {
        std::string lines;
        for (const std::string& id : Split(Field(fields, "publicAccountId")))
            if (CloudAccount* found = FindByPublicId(id))
                lines += SearchLine(*found) + "\n";
        Answer(response, 200, lines);
        return true;
    }
    if (route == "profile/nickname/validate")
    {
        const std::string nick = Field(fields, "nickname");
        bool taken = false;
        for (const auto& [id, account] : m_Accounts)
            taken =
                taken || (account.nickName == nick && (caller == nullptr || account.accountId != caller->accountId));
        if (nick.size() < 3)
            Answer(response, 200, "{\"isValid\":false,\"validationMsg\":\"too short\"}");
        else if (taken && Field(fields, "checkUnique") == "true")
            Answer(response, 200, "{\"isValid\":false,\"validationMsg\":\"taken\"}");
        else
            Answer(response, 200, "{\"isValid\":true,\"validationMsg\":\"\"}");
        return true;
    }
    if (route == "guest/login" || route == "guest/register")
    {
        const std::string guid = Field(fields, "persistentGuid");
        CloudAccount* guest = nullptr;
        for (auto& [id, account] : m_Accounts)
            if (!guid.empty() && account.guestId == guid)
                guest = &account;
        if (route == "guest/login" && guest == nullptr)
        {
            Answer(response, 401, "no such guest");
            return true;
        }
        const std::string accountId = guest != nullptr ? guest->accountId : NewGuest(guid);
        Answer(response, 200, IssueAccountTokens(accountId));
        return true;
    }
    if (route == "guest/upgrade" || route == "tpid/register")
    {
        const std::string email = Field(fields, "email");
        if (email.find('@') == std::string::npos || Field(fields, "password").empty())
        {
            Answer(response, 400, "invalid e-mail");
            return true;
        }
        for (const auto& [id, account] : m_Accounts)
            if (account.email == email)
            {
                Answer(response, 412, "e-mail taken");
                return true;
            }
        if (route == "guest/upgrade")
        {
            if (caller == nullptr)
            {
                Answer(response, 401, "no account token");
                return true;
            }
            caller->email = email;
            caller->password = Field(fields, "password");
            caller->birthday = Field(fields, "birthday");
            Answer(response, 200, IssueAccountTokens(caller->accountId));
            return true;
        }
        CloudAccount account;
        account.email = email;
        account.password = Field(fields, "password");
        account.birthday = Field(fields, "birthday");
        Answer(response, 200, IssueAccountTokens(NewAccount(account)));
        return true;
    }
    if (route == "tpid/login")
    {
        for (auto& [id, account] : m_Accounts)
        {
            if (account.email.empty() || account.email != Field(fields, "email"))
                continue;
            if (account.password != Field(fields, "password"))
                Answer(response, 403, "wrong password");
            else if (!account.verified)
                Answer(response, 412, "not verified");
            else
                Answer(response, 200, IssueAccountTokens(id));
            return true;
        }
        Answer(response, 404, "no such account");
        return true;
    }
    if (route == "tpid/validate/email")
    {
        const std::string email = Field(fields, "email");
        int code = 0;
        for (const auto& [id, account] : m_Accounts)
            if (account.email == email)
                code = 10;
        if (email.find("..") != std::string::npos)
            code = 7;
        Answer(response, 200, "{\"code\":" + std::to_string(code) + "}");
        return true;
    }
    if (route == "tpid/reset/password")
    {
        for (const auto& [id, account] : m_Accounts)
            if (!account.email.empty() && account.email == Field(fields, "email"))
            {
                Answer(response, 200, "{}");
                return true;
            }
        Answer(response, 404, "no such account");
        return true;
    }
    if (route == "external/auth" || route == "external/connect")
    {
        const std::string provider = document.hasString("provider") ? document.getString("provider") : "";
        const util::JSON attributes =
            document.hasObject("externalAttributes") ? document.get("externalAttributes") : util::JSON();
        const std::string accessToken = attributes.hasString("accessToken") ? attributes.getString("accessToken") : "";
        const std::string userId = attributes.hasString("userId") ? attributes.getString("userId") : "";
        auto social = m_SocialTokens.find(provider + ":" + accessToken);
        if (social == m_SocialTokens.end() || social->second != userId)
        {
            Answer(response, 403, "social token refused");
            return true;
        }
        if (route == "external/connect")
        {
            if (caller == nullptr)
            {
                Answer(response, 401, "no account token");
                return true;
            }
            caller->networks[provider] = userId;
            caller->currentProvider = provider;
            Answer(response, 200, "{}");
            return true;
        }
        CloudAccount* linked = FindByNetwork(provider, userId);
        std::string accountId;
        if (linked != nullptr)
            accountId = linked->accountId;
        else
        {
            CloudAccount account;
            account.networks[provider] = userId;
            account.currentProvider = provider;
            accountId = NewAccount(account);
        }
        Answer(response, 200, IssueAccountTokens(accountId));
        return true;
    }
    if (route == "external/disconnect" || route == "external/remove")
    {
        if (caller == nullptr)
        {
            Answer(response, 401, "no account token");
            return true;
        }
        const std::string provider = Field(fields, "provider");
        caller->networks.erase(provider);
        if (caller->currentProvider == provider)
            caller->currentProvider.clear();
        Answer(response, 200, "{}");
        return true;
    }
    if (route == "friends")
    {
        if (caller == nullptr)
        {
            Answer(response, 401, "no account token");
            return true;
        }
        if (request.method == "POST")
        {
            const std::string provider = Field(fields, "networkProvider");
            for (const std::string& networkId : Split(Field(fields, "networkId")))
                if (CloudAccount* other = FindByNetwork(provider, networkId))
                    if (std::find(caller->friends.begin(), caller->friends.end(), other->publicAccountId) ==
                        caller->friends.end())
                        caller->friends.push_back(other->publicAccountId);
            Answer(response, 200, "{}");
            return true;
        }
        util::JSON::Array list;
        for (const std::string& publicId : caller->friends)
        {
            CloudAccount* other = FindByPublicId(publicId);
            util::JSON entry;
            entry["id"] = publicId;
            util::JSON::Array networks;
            if (other != nullptr)
                for (const auto& [provider, userId] : other->networks)
                {
                    util::JSON network;
                    network["networkId"] = userId;
                    network["provider"] = provider;
                    networks.push_back(network);
                }
            entry["socialNetworks"] = networks;
            list.push_back(entry);
        }
        util::JSON answer;
        answer["socialFriends"] = list;
        Answer(response, 200, answer.toString());
        return true;
    }
    return false;
}
