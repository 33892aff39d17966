#include "source/talmor/core/UserProfile.h"

#include <utility>

namespace bml
{

const std::string UserProfile::firstNameKey = UserProfile::kFirstName;
const std::string UserProfile::lastNameKey = UserProfile::kLastName;
const std::string UserProfile::birthdayKey = UserProfile::kBirthday;

struct UserProfile::Impl
{
    std::string accountId;
    std::string publicAccountId;
    Attributes personal;
    Attributes phoneNumber;
    Attributes facebook;
    std::map<int32_t, std::string> avatarPaths;
    std::vector<User::AvatarAsset> avatarAssets;
    User::SocialNetworkProfile socialNetworkProfile;
    std::vector<User::SocialNetworkProfile> socialNetworkProfiles;
};

UserProfile::UserProfile() : m_Impl(std::make_unique<Impl>()) {}

UserProfile::UserProfile(const std::string& accountId, const std::string& publicAccountId, const Attributes& personal,
                         const Attributes& phoneNumber, const Attributes& facebook,
                         const std::vector<User::SocialNetworkProfile>& socialNetworkProfiles,
                         const std::vector<User::AvatarAsset>& avatarAssets,
                         const User::SocialNetworkProfile& socialNetworkProfile)
    : m_Impl(std::make_unique<Impl>())
{
    m_Impl->accountId = accountId;
    m_Impl->publicAccountId = publicAccountId;
    m_Impl->personal = personal;
    m_Impl->phoneNumber = phoneNumber;
    m_Impl->facebook = facebook;
    m_Impl->avatarAssets = avatarAssets;
    m_Impl->socialNetworkProfile = socialNetworkProfile;
    m_Impl->socialNetworkProfiles = socialNetworkProfiles;
    if (socialNetworkProfile.socialNetwork == User::None || socialNetworkProfile.uid.empty())
        return;
    for (const User::SocialNetworkProfile& profile : socialNetworkProfiles)
        if (profile.socialNetwork == socialNetworkProfile.socialNetwork && profile.uid == socialNetworkProfile.uid)
            return;
    m_Impl->socialNetworkProfiles.push_back(socialNetworkProfile);
}

UserProfile::UserProfile(const UserProfile& other)
    : UserProfile(other.m_Impl->accountId, other.m_Impl->publicAccountId, other.m_Impl->personal,
                  other.m_Impl->phoneNumber, other.m_Impl->facebook, other.m_Impl->socialNetworkProfiles,
                  other.m_Impl->avatarAssets, other.m_Impl->socialNetworkProfile)
{
}

UserProfile& UserProfile::operator=(const UserProfile& other)
{
    UserProfile copy(other);
    std::swap(m_Impl, copy.m_Impl);
    return *this;
}

UserProfile::~UserProfile() = default;

const std::string& UserProfile::getAccountId() const
{
    return m_Impl->accountId;
}

const std::string& UserProfile::getPublicAccountId() const
{
    return m_Impl->publicAccountId;
}

const UserProfile::Attributes& UserProfile::getPersonalAttributes() const
{
    return m_Impl->personal;
}

const UserProfile::Attributes& UserProfile::getPhoneNumberAttributes() const
{
    return m_Impl->phoneNumber;
}

const UserProfile::Attributes& UserProfile::getFacebookAttributes() const
{
    return m_Impl->facebook;
}

std::string UserProfile::getPersonalAttribute(const std::string& key) const
{
    auto found = m_Impl->personal.find(key);
    return found != m_Impl->personal.end() ? found->second : std::string();
}

void UserProfile::setPersonalAttribute(const std::string& key, const std::string& value)
{
    m_Impl->personal[key] = value;
}

void UserProfile::setPhoneNumberAttribute(const std::string& key, const std::string& value)
{
    m_Impl->phoneNumber[key] = value;
}

std::vector<User::SocialNetworkProfile> UserProfile::getSocialNetworkProfiles() const
{
    return m_Impl->socialNetworkProfiles;
}

std::vector<User::AvatarAsset> UserProfile::getAvatarAssets() const
{
    return m_Impl->avatarAssets;
}

User::SocialNetworkProfile UserProfile::getSocialNetworkProfile() const
{
    return m_Impl->socialNetworkProfile;
}

std::string UserProfile::getAvatarPath(int size) const
{
    auto found = m_Impl->avatarPaths.lower_bound(size);
    if (found != m_Impl->avatarPaths.end())
        return found->second;
    return std::string(kDefaultAvatarFolder) + kDefaultAvatarFile;
}

void UserProfile::setAvatarPath(int size, const std::string& path)
{
    m_Impl->avatarPaths[size] = path;
}

} // namespace bml
