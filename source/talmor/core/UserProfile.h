#pragma once
// bml::UserProfile: the signed-in account's own profile (ids, attribute tables, avatar
// images, linked social networks) and the local files of the avatar images downloaded for
// it. A value with no lock of its own: its owner guards it. Copies start without the table
// of downloaded files.

#include "source/talmor/core/User.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class UserProfile
{
public:
    using Attributes = std::map<std::string, std::string>;

    static constexpr const char* kNickName = "nickName";
    static constexpr const char* kEmail = "email";
    static constexpr const char* kFirstName = "firstName";
    static constexpr const char* kLastName = "lastName";
    static constexpr const char* kBirthday = "birthday";
    static constexpr const char* kDefaultAvatarFolder = "quillondata/common/avatar/";
    static constexpr const char* kDefaultAvatarFile = "default_avatar.png";
    static const std::string firstNameKey;
    static const std::string lastNameKey;
    static const std::string birthdayKey;

    UserProfile();
    // The current profile is appended to the list unless the list already holds it.
    UserProfile(const std::string& accountId, const std::string& publicAccountId, const Attributes& personal,
                const Attributes& phoneNumber, const Attributes& facebook,
                const std::vector<User::SocialNetworkProfile>& socialNetworkProfiles,
                const std::vector<User::AvatarAsset>& avatarAssets,
                const User::SocialNetworkProfile& socialNetworkProfile);
    UserProfile(const UserProfile& other);
    UserProfile& operator=(const UserProfile& other);
    ~UserProfile();

    const std::string& getAccountId() const;
    const std::string& getPublicAccountId() const;
    const Attributes& getPersonalAttributes() const;
    const Attributes& getPhoneNumberAttributes() const;
    const Attributes& getFacebookAttributes() const;
    std::string getPersonalAttribute(const std::string& key) const;
    std::string getNickName() const { return getPersonalAttribute(kNickName); }
    std::string getEmail() const { return getPersonalAttribute(kEmail); }
    void setPersonalAttribute(const std::string& key, const std::string& value);
    void setPhoneNumberAttribute(const std::string& key, const std::string& value);
    // The same tables under the names the binding layer uses.
    std::string getPersonalData(const std::string& key) const { return getPersonalAttribute(key); }
    const Attributes& getPersonalDataMap() const { return getPersonalAttributes(); }
    const Attributes& getPhoneNumberData() const { return getPhoneNumberAttributes(); }
    const Attributes& getFacebookData() const { return getFacebookAttributes(); }
    void setPersonalData(const std::string& key, const std::string& value) { setPersonalAttribute(key, value); }
    void setPhoneNumberData(const std::string& key, const std::string& value) { setPhoneNumberAttribute(key, value); }
    std::vector<User::SocialNetworkProfile> getSocialNetworkProfiles() const;
    std::vector<User::AvatarAsset> getAvatarAssets() const;
    User::SocialNetworkProfile getSocialNetworkProfile() const;

    // The smallest downloaded image at least size pixels large, else the default avatar.
    std::string getAvatarPath(int size) const;
    void setAvatarPath(int size, const std::string& path);
    std::string getAvatarUrl(int size) const { return getAvatarPath(size); }

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
