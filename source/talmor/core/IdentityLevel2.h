#pragma once
// bml::IdentityLevel2: the account (level-2) session on top of the device identity. It
// keeps the refresh token across runs (keychain), renews the session with it, holds the
// user's own profile with a cached copy in the registry, and keeps the avatar images on
// the device. Any thread: logins and profile replacements hold the identity mutex; profile
// reads take only the profile's own lock, so a reader never waits for a login that may
// hang on the network; read the profile from other threads with getUserProfileCopy.
// bml::IdentityRequest is the identity service's request.

#include "source/talmor/core/DeviceIdentity.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/UserProfile.h"

#include <mutex>
#include <string>

namespace bml
{

// Service "identity"; version "3.0" for "tpid/login", "guest/upgrade", "profile/own" and
// "refresh" (in any letter case), "2.0" otherwise.
class IdentityRequest : public ServiceRequest
{
public:
    explicit IdentityRequest(const std::string& path);

private:
    static std::string versionFor(const std::string& path);
};

class IdentityLevel2 : public IdentityBase
{
public:
    // The device identity is not owned. A cached profile that does not parse is dropped.
    explicit IdentityLevel2(IdentityBase* deviceIdentity);
    ~IdentityLevel2() override;

    // Renewal with the stored refresh token; throwLoginRequired without one, or when the
    // service refuses it with 403 (the token is then forgotten).
    void login() override;
    void logout() override;
    std::string acquireAccessToken(int mode) override;
    std::string getServerUrl() override;
    std::string getDistributionChannel() override;
    std::string getClientId() override;
    // Stores the tokens and the refresh token.
    void updateTokens(const Tokens& tokens) override;

    // The account's own operations, in the order of their slots.
    // Valid until the profile is next replaced; main thread.
    virtual const UserProfile& getUserProfile();
    virtual void updateUserProfile(const UserProfile& profile);
    virtual void refreshUserProfile();
    virtual void setProfileKey(const std::string& key);
    virtual std::string getProfileKey();
    virtual std::string getRefreshTokenKey() = 0;
    virtual std::string loadCachedUserProfile();
    virtual IdentityLevel1* getLevel1Identity();
    [[noreturn]] virtual void throwLoginRequired() = 0;
    virtual void fetchUserProfile(const std::string& accessToken);
    virtual void fetchAvatarAssets();
    virtual void clearUserProfile();
    virtual Tokens refreshTokens(const std::string& refreshToken);

    UserProfile getUserProfileCopy();
    // The held profile's downloaded avatar for that size (copies do not know them).
    std::string getAvatarPath(int size);

    IdentityBase* getDeviceIdentity() const { return m_Device; }
    // The session's user record, kept with the profile (ids, nick name, networks, avatars);
    // never null.
    User* getUser() { return &m_User; }

protected:
    // Stored refresh token (keychain item under getRefreshTokenKey).
    std::string storedRefreshToken();
    void storeRefreshToken(const std::string& token);
    // Replaces the held profile under the identity mutex.
    void setUserProfile(const UserProfile& profile);

    IdentityBase* m_Device;

private:
    std::string m_ProfileKey = "default";
    std::mutex m_ProfileMutex;
    UserProfile m_Profile;
    User m_User;
};

} // namespace bml
