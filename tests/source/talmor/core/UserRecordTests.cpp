// Users, the account's own profile and the identity service's user documents: derived
// names and pictures, JSON forms, network vocabularies, and the document readers.

#include "source/talmor/core/Exception.h"
#include "source/talmor/core/ProfileDocuments.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/User.h"
#include "source/talmor/core/UserProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace
{

using bml::User;
using Profile = User::SocialNetworkProfile;

// Builds users, profiles and service documents from literals and compares the names, picture
// addresses and JSON text derived from them. The first tests cover the User record and the
// conversion between network numbers, provider names and service numbers; the next cover the
// account's UserProfile; the last cover the readers that turn JSON text into both, and the model
// built back from a profile. Many lookups walk a list, so the order of entries is often the point
// of a case. profileOf fills one network profile and leaves picture and name empty unless given.
Profile profileOf(User::SocialNetwork network, const std::string& uid, const std::string& avatar = "",
                  const std::string& name = "")
{
    return Profile{network, uid, avatar, name};
}

TEST(UserRecord, NameAndPictureFollowThePreferredSourceWithFallback)
{
    // The nickname is empty, so the social profiles are searched in order: the Weibo entry has no
    // name and is passed over, and the next one supplies Kim.
    User user("a1", "", {profileOf(User::Weibo, "7", "", ""), profileOf(User::KakaoTalk, "8", "", "Kim")});
    EXPECT_EQ(user.getName(User::Account), "Kim");
    user.nickName = "nick";
    EXPECT_EQ(user.getName(User::Account), "nick");
    EXPECT_EQ(user.getName(User::SocialProfile), "Kim");
    // A source outside the known ones gives an empty text, with no fallback to the nickname or the
    // profiles.
    EXPECT_EQ(user.getName(static_cast<User::DataSource>(5)), "");
    EXPECT_EQ(User("a", "", {profileOf(User::Weibo, "7")}).getName(User::Account), "");

    // The sizes are stored out of order on purpose. For a wanted 100, the 50 is too small and the
    // 200 comes before the exact 100, so u200 is taken.
    user.avatarAssets = {{"av", "u50", "h", 1, 50}, {"av", "u200", "h", 1, 200}, {"av", "u100", "h", 1, 100}};
    EXPECT_EQ(user.getAvatarUrl(User::Account, 100), "u200") << "first large enough in stored order";
    EXPECT_EQ(user.getAvatarUrl(User::Account, 500), "") << "no asset and no social picture";
    // This profile stores no picture, yet it yields one: a Facebook address is built from the uid
    // and the wanted size.
    user.socialNetworkProfiles = {profileOf(User::Facebook, "1")};
    EXPECT_EQ(user.getAvatarUrl(User::Account, 500),
              std::string(bml::socialurls::kFacebookGraph) + "1/picture?height=500&type=normal&width=500");
    // A negative size is raised to 0 before it goes into the address.
    EXPECT_EQ(user.getAvatarUrl(User::SocialProfile, -5),
              std::string(bml::socialurls::kFacebookGraph) + "1/picture?height=0&type=normal&width=0");
    EXPECT_EQ(user.getAvatarUrl(static_cast<User::DataSource>(2), 100), "");
    // Without a social picture the social source falls back to the assets.
    user.socialNetworkProfiles = {profileOf(User::Weibo, "7")};
    EXPECT_EQ(user.getAvatarUrl(User::SocialProfile, 100), "u200");
}

TEST(UserRecord, SocialPictureWalkStopsAtTheFirstOtherNetworkWithAPicture)
{
    const std::string fb1 = std::string(bml::socialurls::kFacebookGraph) + "1/picture?height=9&type=normal&width=9";
    const std::string fb2 = std::string(bml::socialurls::kFacebookGraph) + "2/picture?height=9&type=normal&width=9";
    struct Case
    {
        std::vector<Profile> profiles;
        std::string expected;
    };
    // A Facebook picture is only a candidate: the walk goes on, and a later Facebook entry
    // replaces it, so the third row ends at user 2. A stored picture of another network ends the
    // walk and wins, before or after Facebook. An entry without a picture leaves the candidate
    // alone, as in the fourth row.
    const Case cases[] = {
        {{profileOf(User::Facebook, "1"), profileOf(User::Weibo, "w", "weibo.png")}, "weibo.png"},
        {{profileOf(User::Weibo, "w", "weibo.png"), profileOf(User::Facebook, "1")}, "weibo.png"},
        {{profileOf(User::Facebook, "1"), profileOf(User::Facebook, "2")}, fb2},
        {{profileOf(User::Facebook, "1"), profileOf(User::Weibo, "w")}, fb1},
        {{profileOf(User::Weibo, "w")}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(User("a", "", c.profiles).getSocialAvatarUrl(9), c.expected);
}

// The records keep their members in the order other code lays them out by, with a text between
// the profiles and the avatar images; new records start empty.
TEST(UserRecord, RecordsKeepTheirMemberOrderAndStartEmpty)
{
    const User user;
    // As integers, the addresses of members of different types can be compared and subtracted.
    const auto at = [](const void* member) { return reinterpret_cast<std::uintptr_t>(member); };
    EXPECT_LT(at(&user.accountId), at(&user.nickName));
    EXPECT_LT(at(&user.nickName), at(&user.socialNetworkProfiles));
    EXPECT_LT(at(&user.socialNetworkProfiles), at(&user.reserved));
    EXPECT_LT(at(&user.reserved), at(&user.avatarAssets));
    // The distance is exactly one string, so no member or padding may come between the two.
    EXPECT_EQ(at(&user.avatarAssets) - at(&user.reserved), sizeof(std::string));

    const Profile profile;
    EXPECT_LT(at(&profile.socialNetwork), at(&profile.uid));
    EXPECT_LT(at(&profile.uid), at(&profile.avatarUrl));
    EXPECT_LT(at(&profile.avatarUrl), at(&profile.name));
    EXPECT_EQ(profile.socialNetwork, User::None);
    // The network name and the uid are joined by a space; with both empty, the space is what
    // remains.
    EXPECT_EQ(profile.toString(), " ");
}

TEST(UserRecord, JsonFormKeepsIdsAndProfilesAndSkipsWrongTypes)
{
    const User plain("a1", "Nick");
    util::JSON json = bml::userToJson(plain);
    // Without social profiles their key is left out altogether, not written as an empty list.
    EXPECT_EQ(json.toString(), "{\"accountId\":\"a1\",\"nickName\":\"Nick\"}");

    User full("a2", "N", {profileOf(User::Weibo, "42", "pic", "Wei")}, {{"av", "u", "h", 3, 64}});
    const User back = bml::userFromJson(bml::userToJson(full));
    EXPECT_EQ(back.accountId, "a2");
    EXPECT_EQ(back.nickName, "N");
    ASSERT_EQ(back.socialNetworkProfiles.size(), 1u);
    EXPECT_EQ(back.socialNetworkProfiles[0].socialNetwork, User::Weibo);
    EXPECT_EQ(back.socialNetworkProfiles[0].uid, "42");
    EXPECT_EQ(back.socialNetworkProfiles[0].avatarUrl, "pic");
    EXPECT_EQ(back.socialNetworkProfiles[0].name, "Wei");
    // The image given to the original does not survive the round trip through JSON.
    EXPECT_TRUE(back.avatarAssets.empty());

    util::JSON odd;
    // Each value has a wrong type for its place: a number as account id, a bare number among the
    // profiles, and a network number written as text.
    odd.parse(
        "{\"accountId\":5,\"nickName\":\"n\",\"socialNetworkProfiles\":[7,{\"socialNetwork\":\"1\",\"uid\":\"u\"}]}");
    const User read = bml::userFromJson(odd);
    EXPECT_EQ(read.accountId, "");
    // An unusable element is kept as an empty profile, so the list still has two entries. The text
    // "1" is not converted to a number, which leaves that network at None while its uid is still
    // read.
    ASSERT_EQ(read.socialNetworkProfiles.size(), 2u);
    EXPECT_EQ(read.socialNetworkProfiles[0].uid, "");
    EXPECT_EQ(read.socialNetworkProfiles[1].socialNetwork, User::None);
    EXPECT_EQ(read.socialNetworkProfiles[1].uid, "u");
    EXPECT_EQ(full.toString(), "id: a2, social profile: Weibo 42, name: Wei, avatarUrl: pic");
    EXPECT_EQ(profileOf(User::None, "3").toString(), " 3");
}

TEST(UserRecord, NetworkVocabulariesConvertByTheTable)
{
    struct Row
    {
        int network;
        const char* provider;
        int service;
        const char* name;
    };
    // A row holds the network number, provider name, service number and display name. The two
    // numberings part after 2: gamecenter is network 3 but service 5, kakaotalk network 4 but
    // service 6. The last row is a number outside the table and converts like 0.
    const Row rows[] = {{0, "", 0, ""},
                        {1, "facebook", 1, "Facebook"},
                        {2, "sinaweibo", 2, "Weibo"},
                        {3, "gamecenter", 5, "Platform"},
                        {4, "kakaotalk", 6, "KakaoTalk"},
                        {9, "", 0, ""}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(bml::socialNetworkToProvider(row.network), row.provider);
        EXPECT_EQ(bml::socialNetworkToService(row.network), row.service);
        EXPECT_EQ(bml::socialNetworkName(row.network), row.name);
        // The way back is checked only for known networks: 9 shares the empty provider and service
        // 0 with network 0, so it could not be recovered from them.
        if (row.network <= 4)
        {
            EXPECT_EQ(bml::serviceToSocialNetwork(row.service), row.network);
            EXPECT_EQ(bml::providerToSocialNetwork(row.provider), row.network) << row.provider;
        }
    }
    // Provider names match only in their exact case.
    EXPECT_EQ(bml::providerToSocialNetwork("Facebook"), User::None);
    // Twitter exists as a service but has no counterpart among the user networks.
    EXPECT_EQ(bml::serviceToSocialNetwork(bml::Social::Twitter), User::None);
    EXPECT_EQ(bml::socialPictureUrl(User::GameCenter, "x"), "");
    EXPECT_EQ(bml::socialPictureUrl(User::None, "x"), "");
    // Without a size argument the address carries only the type, not the width and height.
    EXPECT_EQ(bml::socialPictureUrl(User::Facebook, "x"),
              std::string(bml::socialurls::kFacebookGraph) + "x/picture?type=normal");
    EXPECT_EQ(bml::socialPictureUrl(User::Weibo, "x"), std::string(bml::socialurls::kWeiboImages) + "x/180/0/1");
}

TEST(UserRecord, SharingTargetsAreNamedOneToSixAndNothingElse)
{
    // These are the service numbers, not the network numbers: 3 is Twitter here, while network 3
    // in the table above is named Platform.
    const std::pair<int, const char*> names[] = {{-1, ""},         {0, ""},          {1, "Facebook"},
                                                 {2, "Weibo"},     {3, "Twitter"},   {4, "Others"},
                                                 {5, "Platform"},  {6, "KakaoTalk"}, {7, ""}};
    for (const auto& [value, name] : names)
        EXPECT_EQ(User::socialNetworkToString(value), name) << value;
}

TEST(UserProfile, CurrentNetworkIsAppendedOnlyWhenNewAndComplete)
{
    struct Case
    {
        std::vector<Profile> list;
        Profile current;
        size_t expectedSize;
    };
    // An entry is a duplicate only if network and uid both match, so uid 9 on Facebook is new
    // beside uid 9 on Weibo. A current network lacking either its network or its uid is not added.
    const Case cases[] = {
        {{profileOf(User::Facebook, "9")}, profileOf(User::Facebook, "9"), 1},
        {{profileOf(User::Weibo, "9")}, profileOf(User::Facebook, "9"), 2},
        {{}, profileOf(User::None, "9"), 0},
        {{}, profileOf(User::Facebook, ""), 0},
    };
    for (const Case& c : cases)
    {
        const bml::UserProfile profile("a", "p", {}, {}, {}, c.list, {}, c.current);
        const auto profiles = profile.getSocialNetworkProfiles();
        ASSERT_EQ(profiles.size(), c.expectedSize);
        if (c.expectedSize == 2)
        {
            EXPECT_EQ(profiles.back().socialNetwork, User::Facebook);
        }
    }
}

TEST(UserProfile, AvatarPathIsTheSmallestLargeEnoughAndCopiesForgetThem)
{
    User::AvatarAsset asset;
    asset.url = "u64";
    asset.dimension = 64;
    bml::UserProfile profile("acc", "pub", {{"nickName", "Nick"}}, {{"phoneNumber", "55"}}, {{"id", "fb"}},
                             {profileOf(User::Weibo, "w")}, {asset}, profileOf(User::Facebook, "f"));
    const std::string fallback = "quillondata/common/avatar/default_avatar.png";
    // The asset's address alone is not enough: until a file path is set, the bundled default
    // picture is returned.
    EXPECT_EQ(profile.getAvatarPath(1), fallback);
    // The larger size is set first, so /small for a wanted 10 cannot be a result of insertion
    // order.
    profile.setAvatarPath(256, "/big");
    profile.setAvatarPath(64, "/small");
    // A size equal to the stored one is enough, 65 already needs the 256 file, and 300 exceeds
    // both and gets the default.
    const std::pair<int, std::string> cases[] = {{10, "/small"}, {64, "/small"}, {65, "/big"}, {300, fallback}};
    for (const auto& [size, path] : cases)
        EXPECT_EQ(profile.getAvatarPath(size), path) << size;
    EXPECT_EQ(profile.getEmail(), "");

    // Copies and assignments take every member but the downloaded files.
    bml::UserProfile constructed(profile);
    bml::UserProfile assigned;
    assigned = profile;
    // The copy constructor and the assignment go through the same checks, so a member left out by
    // either one shows up.
    for (const bml::UserProfile* copy : {&constructed, &assigned})
    {
        EXPECT_EQ(copy->getAvatarPath(10), fallback);
        EXPECT_EQ(copy->getAccountId(), "acc");
        EXPECT_EQ(copy->getPublicAccountId(), "pub");
        EXPECT_EQ(copy->getNickName(), "Nick");
        EXPECT_EQ(copy->getPhoneNumberAttributes(), profile.getPhoneNumberAttributes());
        EXPECT_EQ(copy->getFacebookAttributes(), profile.getFacebookAttributes());
        ASSERT_EQ(copy->getAvatarAssets().size(), 1u);
        EXPECT_EQ(copy->getAvatarAssets()[0].url, "u64");
        EXPECT_EQ(copy->getSocialNetworkProfile().uid, "f");
        const auto networks = copy->getSocialNetworkProfiles();
        ASSERT_EQ(networks.size(), 2u) << "the current network is not appended twice";
        // The list given to the constructor holds only w; f is the current network, which comes
        // after it.
        EXPECT_EQ(networks[0].uid, "w");
        EXPECT_EQ(networks[1].uid, "f");
    }
}

TEST(ProfileDocuments, OwnProfileReadsEveryTableAndIgnoresOddTypes)
{
    // The document mixes good and odd entries: email stands in both tpid and personal, tpid holds
    // a boolean and a number, the second image has only a dimension, and one social network has no
    // id.
    const std::string text = R"({"accountId":"acc","publicAccountId":"pub",
        "tpid":{"email":"old@x.io","flag":true,"n":5},
        "personal":{"email":"new@x.io","nickName":"Nick","avatarId":"av",
                    "imageAssets":[{"url":"u1","hash":"h1","dimension":64,"size":100},{"dimension":128}]},
        "phoneNumber":{"phoneNumber":"123"},"facebook":{"id":"fb"},
        "socialNetworks":[{"provider":"facebook","id":"11"},{"provider":"sinaweibo"},
                          {"provider":"sinaweibo","id":"22","socialAttributes":{"name":"Wei","avatarUrl":"w.png"}}],
        "externalNetworks":[{"provider":"sinaweibo","id":"22"}]})";
    const bml::UserProfile profile = bml::parseUserProfile(text);
    EXPECT_EQ(profile.getAccountId(), "acc");
    EXPECT_EQ(profile.getPublicAccountId(), "pub");
    // Both tables feed the same attributes, and for a key present in both the value from personal
    // wins.
    EXPECT_EQ(profile.getEmail(), "new@x.io");
    EXPECT_EQ(profile.getPersonalAttribute("flag"), "true");
    // A boolean becomes text, but a number does not: its key is kept with an empty value, so
    // presence and value are checked separately.
    EXPECT_EQ(profile.getPersonalAttributes().count("n"), 1u);
    EXPECT_EQ(profile.getPersonalAttribute("n"), "");
    EXPECT_EQ(profile.getPhoneNumberAttributes().at("phoneNumber"), "123");
    EXPECT_EQ(profile.getFacebookAttributes().at("id"), "fb");
    const auto assets = profile.getAvatarAssets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].url, "u1");
    EXPECT_EQ(assets[0].size, 100);
    // The avatar id stands once beside the image list and is copied into each image.
    EXPECT_EQ(assets[1].avatarId, "av");
    EXPECT_EQ(assets[1].url, "") << "each element starts empty";
    const auto networks = profile.getSocialNetworkProfiles();
    // Of the three listed networks the one without an id is skipped. The external network is the
    // same Weibo account 22 as the last one, so it is not added again: 3 - 1 = 2.
    ASSERT_EQ(networks.size(), 2u);
    // The entry has no picture of its own, so the address is built from its id.
    EXPECT_EQ(networks[0].avatarUrl, bml::socialPictureUrl(User::Facebook, "11"));
    // The external entry holds just provider and id; name and picture come from the matching entry
    // among the social networks.
    const Profile current = profile.getSocialNetworkProfile();
    EXPECT_EQ(current.socialNetwork, User::Weibo);
    EXPECT_EQ(current.name, "Wei");
    EXPECT_EQ(current.avatarUrl, "w.png");

    EXPECT_THROW(
        {
            try
            {
                bml::parseUserProfile("{not json");
            }
            catch (const bml::Exception& e)
            {
                EXPECT_STREQ(e.what(), "JSON parse error when parsing user profile");
                // Rethrown so that the enclosing EXPECT_THROW still sees the exception; swallowing
                // it would fail the test even with the right message.
                throw;
            }
        },
        bml::Exception);
}

// The readers' helpers take the whole document, as the readers do.
TEST(ProfileDocuments, HelpersReadTheirMembersOfTheWholeDocument)
{
    util::JSON document;
    document.parse(R"({"personal":{"avatarId":"av","nickName":"N",
        "imageAssets":[{"url":"u","hash":"h","dimension":32,"size":5}]},"phoneNumber":"not an object"})");
    const std::vector<User::AvatarAsset> assets = bml::readAvatarAssets(document);
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0].avatarId, "av");
    EXPECT_EQ(assets[0].url, "u");
    EXPECT_EQ(assets[0].dimension, 32);
    std::map<std::string, std::string> attributes;
    bml::readAttributeMap(document, "personal", attributes);
    // The member is a text, not an object, so this call adds nothing and leaves the entries of the
    // first call in place.
    bml::readAttributeMap(document, "phoneNumber", attributes);
    // The image list is no text, so its key remains with an empty value.
    EXPECT_EQ(attributes, (std::map<std::string, std::string>{{"avatarId", "av"}, {"imageAssets", ""}, {"nickName", "N"}}));
}

TEST(ProfileDocuments, ModelLeavesOutPrivateAttributesAndEmptyPhone)
{
    // Email and isConfirmed are both private, so nothing is left for personal, which is still
    // written, as null. A country without a number does not bring in the phone.
    bml::UserProfile onlyPrivate("a", "p", {{"email", "e@x.io"}, {"isConfirmed", "true"}}, {{"country", "1"}}, {}, {},
                                 {}, {});
    EXPECT_EQ(bml::buildProfileModel(onlyPrivate).toString(), "{\"personal\":null}");
    bml::UserProfile withPhone("a", "p", {{"nickName", "N"}, {"email", "e"}}, {{"phoneNumber", "55"}, {"country", "1"}},
                               {}, {}, {}, {});
    // With a number present the phone table is written, country included, while the email is still
    // left out.
    EXPECT_EQ(bml::buildProfileModel(withPhone).toString(),
              "{\"personal\":{\"nickName\":\"N\"},\"phoneNumber\":{\"country\":\"1\",\"phoneNumber\":\"55\"}}");
    bml::UserProfile emptyPhone("a", "p", {{"nickName", "N"}}, {{"phoneNumber", ""}, {"country", "1"}}, {}, {}, {}, {});
    EXPECT_EQ(bml::buildProfileModel(emptyPhone).toString(), "{\"personal\":{\"nickName\":\"N\"}}")
        << "an empty number leaves the phone out";
}

TEST(ProfileDocuments, SearchAnswerReadsEachUserLineAndSkipsTheRest)
{
    // Each line is read by itself, and the last one needs no line end. Of the five lines only the
    // first and the last describe users; the unreadable one in between does not stop the reading.
    const std::string text =
        "{\"publicAccountId\":\"p1\",\"personal\":{\"nickName\":\"One\",\"avatarId\":\"av\","
        "\"imageAssets\":[{\"url\":\"u1\",\"hash\":\"h1\",\"dimension\":64,\"size\":7}]}}\n"
        "garbage\n"
        "\n"      // reads as Null: no user
        "[1, 2]\n" // JSON, but no user object
        "{\"publicAccountId\":\"p3\",\"socialNetworks\":[{\"provider\":\"kakaotalk\",\"id\":\"k\"}]}";
    const std::vector<User> users = bml::parseUserSearchResults(text);
    ASSERT_EQ(users.size(), 2u);
    // A found user's account id is filled from publicAccountId, the only account id these lines
    // carry.
    EXPECT_EQ(users[0].accountId, "p1");
    EXPECT_EQ(users[0].nickName, "One");
    ASSERT_EQ(users[0].avatarAssets.size(), 1u);
    EXPECT_EQ(users[0].avatarAssets[0].avatarId, "av");
    EXPECT_EQ(users[0].avatarAssets[0].url, "u1");
    EXPECT_EQ(users[0].avatarAssets[0].hash, "h1");
    EXPECT_EQ(users[0].avatarAssets[0].dimension, 64);
    EXPECT_EQ(users[0].avatarAssets[0].size, 7);
    // Nothing carries over from the line before: this user has no images of its own.
    EXPECT_TRUE(users[1].avatarAssets.empty());
    EXPECT_EQ(users[1].accountId, "p3");
    ASSERT_EQ(users[1].socialNetworkProfiles.size(), 1u);
    EXPECT_EQ(users[1].socialNetworkProfiles[0].socialNetwork, User::KakaoTalk);
    EXPECT_TRUE(bml::parseUserSearchResults("").empty());
}

} // namespace
