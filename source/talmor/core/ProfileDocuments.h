#pragma once
// Readers and writer of the identity service's user documents: the own profile, the
// profile model sent back on a change, and the profile search answer (one user a line).
// Stateless; any thread.

#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/User.h"
#include "source/talmor/core/UserProfile.h"

#include <map>
#include <string>
#include <vector>

namespace bml
{

// bml::Exception "JSON parse error when parsing user profile" for malformed text; members
// of other types than expected are ignored.
UserProfile parseUserProfile(const std::string& text);
UserProfile parseUserProfile(const util::JSON& document);
util::JSON buildProfileModel(const UserProfile& profile);
// Lines that are not JSON are skipped; never throws.
std::vector<User> parseUserSearchResults(const std::string& text);

// Copies the members of the object member name (booleans as "true"/"false", texts as
// they are, anything else as ""); nothing when it is not an object.
void readAttributeMap(const util::JSON& document, const std::string& name, std::map<std::string, std::string>& map);
// The "imageAssets" of the document's "personal" object, each with its "avatarId"; each
// element starts empty.
std::vector<User::AvatarAsset> readAvatarAssets(const util::JSON& document);
std::vector<User::SocialNetworkProfile> readSocialNetworkProfiles(const util::JSON::Array& networks);

} // namespace bml
