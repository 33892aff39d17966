#pragma once
// What a null argument reports, by the type the binding rows give it: written here, apart
// from the rows, so that a wrong text in the rows fails the generated row tests. A
// parameter that names its own type is keyed "<type> <parameter>".

#include <map>
#include <string>

namespace BindingTest
{

inline const std::map<std::string, std::string> kNullArgumentTexts = {
    {"string", "null string"},
    {"AgeGenderQuery_Color", "bml::AgeGenderQuery::Color const & type is null"},
    {"AppTrackEventDict", "bml::AppTrack::EventTokens const & type is null"},
    {"AppTrack_Params", "bml::AppTrack::Params const & type is null"},
    {"AssetsInfoDict", "std::map< std::string,bml::Assets::Info,std::less< std::string > > const & type is null"},
    {"ByteList", "std::vector< unsigned char > const & type is null"},
    {"Channel_LinkHandlers", "std::vector< bml::Channel::DeepLinkHandler > & type is null"},
    {"Channel_Params", "bml::Channel::Params const & type is null"},
    {"Flow_Participant", "bml::Flow::Participant const & type is null"},
    {"Flow_Response", "bml::Flow::Response const & type is null"},
    {"Identity", "bml::Identity const & type is null"},
    {"Identity identity", "bml::Identity & type is null"},
    {"LeaderboardResults", "std::vector< bml::Leaderboard::Result > const & type is null"},
    {"LeaderboardScores", "std::vector< bml::Leaderboard::Score > const & type is null"},
    {"Leaderboard_Result", "bml::Leaderboard::Result const & type is null"},
    {"Leaderboard_Score", "bml::Leaderboard::Score const & type is null"},
    {"Message", "bml::Message const & type is null"},
    {"Message message", "bml::Message & type is null"},
    {"Messages", "std::vector< bml::Message > const & type is null"},
    {"Messages messages", "std::vector< bml::Message > & type is null"},
    {"MessagingFetchRequests", "std::vector< bml::Messaging::FetchRequest > const & type is null"},
    {"MessagingFetchResponses", "std::vector< bml::Messaging::FetchResponse > const & type is null"},
    {"Messaging_ActorHandle", "bml::Messaging::ActorHandle const & type is null"},
    {"Messaging_ActorInfo", "bml::Messaging::ActorInfo const & type is null"},
    {"Messaging_ActorPermissions", "bml::Messaging::ActorPermissions const & type is null"},
    {"OnlineMatchmaker_Response", "bml::OnlineMatchmaker::Response const & type is null"},
    {"Payment_Info", "bml::Payment::Info const & type is null"},
    {"Payment_Product", "bml::Payment::Product const & type is null"},
    {"Payment_Voucher", "bml::Payment::Voucher const & type is null"},
    {"ServiceManager_Params", "bml::ServiceManager::Params const & type is null"},
    {"handle<callContentUpdatedCallback> callback", "Attempt to dereference null bml::Channel::ChannelContentUpdatedHandler"},
    {"SocialServices", "std::vector< bml::Social::Service > const & type is null"},
    {"SocialSharingResponses", "std::vector< bml::Social::SharingResponse > const & type is null"},
    {"SocialUsers", "std::vector< bml::Social::User > const & type is null"},
    {"Social_AppInviteRequest", "bml::Social::AppInviteRequest const & type is null"},
    {"Social_AppRequest", "bml::Social::AppRequest const & type is null"},
    {"Social_GetFriendsRequest", "bml::Social::GetFriendsRequest const & type is null"},
    {"Social_GetFriendsResponse", "bml::Social::GetFriendsResponse const & type is null"},
    {"Social_GetUserProfileResponse", "bml::Social::GetUserProfileResponse const & type is null"},
    {"Social_Response", "bml::Social::Response const & type is null"},
    {"Social_SharingRequest", "bml::Social::SharingRequest const & type is null"},
    {"Social_SharingResponse", "bml::Social::SharingResponse const & type is null"},
    {"Social_User", "bml::Social::User const & type is null"},
    {"StringDict parameters", "bml::Social::SocialNetworkParameters const & type is null"},
    {"StringDict", "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
    {"StringList", "std::vector< std::string > const & type is null"},
    {"UserAvatarAssets", "std::vector< bml::User::AvatarAsset > const & type is null"},
    {"UserSocialNetworks", "std::vector< bml::User::SocialNetwork > const & type is null"},
    {"User_SocialNetworkProfile", "bml::User::SocialNetworkProfile const & type is null"},
    {"Users", "bml::Users const & type is null"},
    {"VariantDict", "bml::VariantMap const & type is null"},
};

} // namespace BindingTest
