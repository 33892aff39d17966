#include "source/talmor/core/DeviceIdentity.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/ClientSignature.h"
#include "source/talmor/core/CloudSettings.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/Variant.h"

#include <ctime>

namespace bml
{

IdentityLevel1::IdentityLevel1(const std::string& serverUrl, const std::string& clientId,
                               const std::string& clientVersion, const std::string& clientSecret,
                               const std::string& distributionChannel)
    : m_ServerUrl(serverUrl), m_ClientId(clientId), m_ClientSecret(clientSecret), m_ClientVersion(clientVersion),
      m_DistributionChannel(distributionChannel.empty() ? cloudsettings::kDefaultDistributionChannel
                                                        : distributionChannel)
{
}

TalmorDeviceIdentity::TalmorDeviceIdentity(const std::string& serverUrl, const std::string& clientId,
                                           const std::string& clientVersion, const std::string& clientSecret,
                                           const std::string& locale, const std::string& distributionChannel,
                                           const std::string& definition, const std::string& buildId)
    : IdentityLevel1(serverUrl, clientId, clientVersion, clientSecret, distributionChannel), m_Locale(locale),
      m_Definition(definition), m_BuildId(buildId)
{
}

std::string deviceInstallationId()
{
    util::RegistryAccessor accessor;
    util::JSON& root = util::RegistryAccessor::data();
    util::JSON& id = root["id"];
    if (!id.hasString("accountUUID"))
        id["accountUUID"] = pf::getInstallationID();
    return id.getString("accountUUID");
}

DeviceCredentials TalmorDeviceIdentity::gatherCredentials() const
{
    lang::Ptr<pf::DeviceID> deviceId(new pf::DeviceID());
    lang::Ptr<pf::DeviceInfo> deviceInfo(new pf::DeviceInfo());
    DeviceCredentials credentials;
    credentials.serverUrl = m_ServerUrl;
    credentials.clientId = m_ClientId;
    credentials.clientVersion = m_ClientVersion;
    credentials.persistentGuid = deviceId->getDeviceID();
    credentials.installationId = deviceInstallationId();
    credentials.deviceType = deviceInfo->getModel();
    credentials.operatingSystem = cloudsettings::kOperatingSystem;
    credentials.systemVersion = deviceInfo->getOSVersion();
    credentials.clientSecret = m_ClientSecret;
    credentials.distributionChannel = m_DistributionChannel;
    credentials.locale = m_Locale;
    credentials.utcOffset = getUtcOffset();
    credentials.definition = m_Definition;
    credentials.buildId = m_BuildId;
    return credentials;
}

void TalmorDeviceIdentity::appendCredentials(NameValueList& parameters)
{
    const DeviceCredentials credentials = gatherCredentials();
    const std::pair<std::string, std::string> signature =
        createClientSignature(credentials.clientSecret, credentials.clientId);
    appendNameValue(parameters, "clientId", credentials.clientId);
    appendNameValue(parameters, "clientSignature", signature.first);
    appendNameValue(parameters, "clientSalt", signature.second);
    appendNameValue(parameters, "clientVersion", credentials.clientVersion);
    appendNameValue(parameters, "persistentGuid", credentials.persistentGuid);
    appendNameValue(parameters, "installationId", credentials.installationId);
    appendNameValue(parameters, "deviceType", credentials.deviceType);
    appendNameValue(parameters, "os", credentials.operatingSystem);
    appendNameValue(parameters, "osVersion", credentials.systemVersion);
    appendNameValue(parameters, "sdkVersion", cloudsettings::kSdkVersion);
    appendNameValue(parameters, "basaltVersion", cloudsettings::kBasaltVersion);
    const std::pair<const char*, std::string> optional[] = {
        {"distributionChannel", credentials.distributionChannel},
        {"locale", credentials.locale},
        {"utcOffset", credentials.utcOffset},
        {"definition", credentials.definition},
        {"buildId", credentials.buildId},
    };
    for (const auto& [name, value] : optional)
        if (!value.empty())
            appendNameValue(parameters, name, value);
}

void TalmorDeviceIdentity::login()
{
    lang::Mutex::Lock lock(getMutex());
    NameValueList parameters;
    appendCredentials(parameters);
    Request request(m_ServerUrl + cloudsettings::kAccessPath);
    request.setBody(FormDataBody(parameters));
    const net::HttpResponse response = HttpClient::instance().post(request);
    if (response.code != 200)
        throw Exception(lang::Format("Login level 1 failure: {0}", response.code).format(), response.code);
    updateTokens(parseAccessResponse(response.body));
}

} // namespace bml
