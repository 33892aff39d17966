#pragma once
// The level-1 (device) session: logs in to the identity service with the application's
// client credentials and the host's identifiers, no user account. Tokens live in memory
// only; a stale token is replaced by a new access request. Any thread (logins hold the
// identity mutex for their whole run).

#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Request.h"

#include <string>

namespace bml
{

class IdentityLevel1 : public IdentityBase
{
public:
    // An empty distribution channel becomes "Apple".
    IdentityLevel1(const std::string& serverUrl, const std::string& clientId, const std::string& clientVersion,
                   const std::string& clientSecret, const std::string& distributionChannel);

    std::string getServerUrl() override { return m_ServerUrl; }
    std::string getDistributionChannel() override { return m_DistributionChannel; }
    std::string getClientId() override { return m_ClientId; }

protected:
    std::string m_ServerUrl;
    std::string m_ClientId;
    // Signs the access request; never sent or logged.
    std::string m_ClientSecret;
    std::string m_ClientVersion;
    std::string m_DistributionChannel;
};

// The texts of one access request, in the order they are gathered.
struct DeviceCredentials
{
    std::string serverUrl;
    std::string clientId;
    std::string clientVersion;
    std::string persistentGuid;
    std::string installationId;
    std::string deviceType;
    std::string operatingSystem;
    std::string systemVersion;
    std::string clientSecret;
    std::string distributionChannel;
    std::string locale;
    std::string utcOffset;
    std::string definition;
    std::string buildId;
};

class TalmorDeviceIdentity : public IdentityLevel1
{
public:
    TalmorDeviceIdentity(const std::string& serverUrl, const std::string& clientId, const std::string& clientVersion,
                         const std::string& clientSecret, const std::string& locale,
                         const std::string& distributionChannel, const std::string& definition,
                         const std::string& buildId);

    // The access request; bml::Exception "Login level 1 failure: <status>" for a status
    // other than 200.
    void login() override;
    // The access request's form fields (new salt and signature), sending nothing.
    void appendCredentials(NameValueList& parameters);

private:
    DeviceCredentials gatherCredentials() const;

    std::string m_Locale;
    std::string m_Definition;
    std::string m_BuildId;
};

// The installation id the access request sends ("id" -> "accountUUID" of the registry,
// made from the framework's installation id on first use).
std::string deviceInstallationId();

} // namespace bml
