#include "source/talmor/core/IdentityLevel2.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/ClientSignature.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ProfileDocuments.h"
#include "source/talmor/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace bml
{
namespace
{

constexpr const char* kAvatarFolder = "avatarAssets";
constexpr const char* kSource = "source/talmor/core/IdentityLevel2";

std::string lowerCaseText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Collects a download, so that its status and size are checked before anything is written:
// a refused answer is reported with its whole text.
struct AvatarDownload
{
    std::string bytes;
    unsigned long write(const char* data, unsigned long length)
    {
        bytes.append(data, length);
        return length;
    }
};

// An avatar image's file name in "avatarAssets": the url's part after its last "/" (empty
// without one). The name holds no "/", so it names an entry of that folder only.
std::string avatarFileName(const std::string& url)
{
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

} // namespace

IdentityRequest::IdentityRequest(const std::string& path) : ServiceRequest("identity", versionFor(path), path) {}

std::string IdentityRequest::versionFor(const std::string& path)
{
    const std::string key = lowerCaseText(path);
    for (const char* newer : {"tpid/login", "guest/upgrade", "profile/own", "refresh"})
        if (key == newer)
            return "3.0";
    return "2.0";
}

IdentityLevel2::IdentityLevel2(IdentityBase* deviceIdentity) : m_Device(deviceIdentity)
{
    const std::string cached = loadCachedUserProfile();
    if (cached.empty())
        return;
    try
    {
        setUserProfile(parseUserProfile(cached));
    }
    catch (const Exception&)
    {
        // A damaged copy must not keep the identity from being made: forget it.
        CloudRegistry::setValue(registrykeys::kProfilePrefix + m_ProfileKey, "");
    }
}

IdentityLevel2::~IdentityLevel2() = default;

std::string IdentityLevel2::storedRefreshToken()
{
    return SecretStore::get(getRefreshTokenKey());
}

void IdentityLevel2::storeRefreshToken(const std::string& token)
{
    SecretStore::set(getRefreshTokenKey(), token);
}

void IdentityLevel2::login()
{
    lang::Mutex::Lock lock(getMutex());
    IdentityBase::updateTokens(Tokens(storedRefreshToken(), ""));
    m_Device->acquireAccessToken(Level2Only);
    if (getRefreshToken().empty())
        throwLoginRequired();
    try
    {
        const Tokens tokens = refreshTokens(getRefreshToken());
        if (!tokens.accessToken.empty())
            fetchUserProfile(tokens.accessToken);
        updateTokens(tokens);
    }
    catch (const Exception& e)
    {
        if (e.getCode() != 403)
            throw;
        storeRefreshToken("");
        throwLoginRequired();
    }
}

Tokens IdentityLevel2::refreshTokens(const std::string& refreshToken)
{
    if (!m_Device->isLoggedIn())
        m_Device->login();
    IdentityRequest request("refresh");
    NameValueList form;
    appendNameValue(form, "level1RefreshToken", m_Device->acquireRefreshToken());
    appendNameValue(form, "refreshToken", refreshToken);
    request.setBody(FormDataBody(form));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(m_Device, request, Level2Only);
    return parseAccessResponse(response.body);
}

void IdentityLevel2::updateTokens(const Tokens& tokens)
{
    lang::Mutex::Lock lock(getMutex());
    IdentityBase::updateTokens(tokens);
    storeRefreshToken(getRefreshToken());
}

std::string IdentityLevel2::acquireAccessToken(int mode)
{
    try
    {
        return IdentityBase::acquireAccessToken(Level2Only);
    }
    catch (const TalmorLoginRequiredException&)
    {
        if (mode != Level1Fallback)
            throw;
        return m_Device->acquireAccessToken(Level2Only);
    }
}

void IdentityLevel2::logout()
{
    lang::Mutex::Lock lock(getMutex());
    IdentityBase::logout();
    if (m_Device != nullptr)
        m_Device->logout();
    storeRefreshToken("");
    clearUserProfile();
}

std::string IdentityLevel2::getServerUrl()
{
    return m_Device->getServerUrl();
}

std::string IdentityLevel2::getDistributionChannel()
{
    return m_Device->getDistributionChannel();
}

std::string IdentityLevel2::getClientId()
{
    return m_Device->getClientId();
}

const UserProfile& IdentityLevel2::getUserProfile()
{
    return m_Profile;
}

UserProfile IdentityLevel2::getUserProfileCopy()
{
    std::lock_guard<std::mutex> lock(m_ProfileMutex);
    return m_Profile;
}

std::string IdentityLevel2::getAvatarPath(int size)
{
    std::lock_guard<std::mutex> lock(m_ProfileMutex);
    return m_Profile.getAvatarPath(size);
}

void IdentityLevel2::setUserProfile(const UserProfile& profile)
{
    std::lock_guard<std::mutex> lock(m_ProfileMutex);
    m_Profile = profile;
    m_User = User(profile.getAccountId(), profile.getNickName(), profile.getSocialNetworkProfiles(),
                  profile.getAvatarAssets());
}

void IdentityLevel2::setProfileKey(const std::string& key)
{
    lang::Mutex::Lock lock(getMutex());
    m_ProfileKey = key;
}

std::string IdentityLevel2::getProfileKey()
{
    lang::Mutex::Lock lock(getMutex());
    return m_ProfileKey;
}

IdentityLevel1* IdentityLevel2::getLevel1Identity()
{
    return dynamic_cast<IdentityLevel1*>(m_Device);
}

std::string IdentityLevel2::loadCachedUserProfile()
{
    return CloudRegistry::getValue(registrykeys::kProfilePrefix + getProfileKey());
}

void IdentityLevel2::fetchUserProfile(const std::string& accessToken)
{
    lang::Mutex::Lock lock(getMutex());
    const Request request = IdentityRequest("profile/own").toRequest(this);
    Request withToken(request);
    withToken.addHeader(std::string(cloudheaders::kAccessToken) + ": " + accessToken);
    const net::HttpResponse response = HttpClient::instance().get(withToken);
    if (response.code != 200)
        throw Exception("Failed to fetch user profile", response.code);
    // Parsed first, so a document that is not a profile never reaches the cache.
    const UserProfile profile = parseUserProfile(response.body);
    CloudRegistry::setValue(registrykeys::kProfilePrefix + getProfileKey(), response.body);
    setUserProfile(profile);
    fetchAvatarAssets();
}

void IdentityLevel2::refreshUserProfile()
{
    fetchUserProfile(acquireAccessToken(Level2Only));
}

void IdentityLevel2::updateUserProfile(const UserProfile& profile)
{
    IdentityRequest request("profile/own");
    NameValueList form;
    appendNameValue(form, "model", buildProfileModel(profile).toString());
    request.setBody(FormDataBody(form));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(this, request, Level2Only);
    lang::Mutex::Lock lock(getMutex());
    fetchAvatarAssets();
    setUserProfile(parseUserProfile(response.body));
}

void IdentityLevel2::clearUserProfile()
{
    lang::Mutex::Lock lock(getMutex());
    setUserProfile(UserProfile());
    CloudRegistry::setValue(registrykeys::kProfilePrefix + getProfileKey(), "");
}

void IdentityLevel2::fetchAvatarAssets()
{
    lang::Mutex::Lock lock(getMutex());
    auto recordPath = [this](int dimension, const std::string& path)
    {
        std::lock_guard<std::mutex> profileLock(m_ProfileMutex);
        m_Profile.setAvatarPath(dimension, path);
    };
    for (const User::AvatarAsset& asset : getUserProfileCopy().getAvatarAssets())
    {
        const std::string fileName = avatarFileName(asset.url);
        const std::string relative = std::string(kAvatarFolder) + "/" + fileName;
        const std::string fullPath = io::getAppDataPath() + "/" + relative;
        const std::string hashKey = registrykeys::kAvatarHashPrefix + fileName;
        const std::string storedHash = CloudRegistry::getValue(hashKey);
        if (!storedHash.empty() && storedHash == asset.hash)
        {
            try
            {
                io::AppDataInputStream input(relative);
                recordPath(asset.dimension, fullPath);
                if (input.available() == asset.size)
                    continue;
            }
            catch (const lang::Exception& e)
            {
                lang::log::log("", kSource, "fetchAvatarAssets", __LINE__, lang::log::LEVEL_WARNING,
                               "Unable to open local file while it was supposed to exist: Failed to open file %s : %s ",
                               fullPath.c_str(), e.what());
            }
        }
        AvatarDownload download;
        net::HttpResponse response;
        try
        {
            lang::Ptr<net::HttpRequest> request(new net::HttpRequest());
            request->setWriteFunction(net::WriteFunction(&download, &AvatarDownload::write));
            response = request->get(asset.url);
        }
        catch (const lang::Exception& e)
        {
            lang::log::log("", kSource, "fetchAvatarAssets", __LINE__, lang::log::LEVEL_WARNING,
                           "Unable to save file to device: %s", e.what());
            throw Exception("Unable to save file to device");
        }
        // The answer's body came through the write function.
        if (response.code != 200)
            throw Exception("Unable to load resource " + asset.url + " : " + download.bytes, response.code);
        if (static_cast<int64_t>(download.bytes.size()) != asset.size)
            throw Exception("Incorrect filesize");
        try
        {
            lang::Ptr<io::AppDataOutputStream> output = io::openAppDataOutputStream(relative, true);
            output->write(download.bytes.data(), static_cast<int>(download.bytes.size()));
        }
        catch (const lang::Exception& e)
        {
            lang::log::log("", kSource, "fetchAvatarAssets", __LINE__, lang::log::LEVEL_WARNING,
                           "Unable to save file to device: %s", e.what());
            throw Exception("Unable to save file to device");
        }
        CloudRegistry::setValue(hashKey, asset.hash);
        recordPath(asset.dimension, fullPath);
    }
}

} // namespace bml
