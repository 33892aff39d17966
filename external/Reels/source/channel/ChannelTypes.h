/*
 * Holds the plain records that pass between the front end's calls, the view, the player and its
 * listener, along with the strings they are matched by. A video owns its cue points and promotions
 * by value, so copying a VideoInfo gives an independent record that can be changed freely. Cue
 * point types are compared with the constants below when the player reaches them.
 */
#pragma once
// The channel's value records and its shared table of text constants.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace channel
{

namespace text
{
inline constexpr const char* kQuartile = "quartile";
inline constexpr const char* kPromotion = "promotion";
inline constexpr const char* kMidroll = "midroll";
// A promotion cue point with this name is not passed on to the view's listener.
inline constexpr const char* kMainView = "mainView";
inline constexpr const char* kPlatformVersion = "3.1";
inline constexpr const char* kDefaultTimestamp = "1350747588";
inline constexpr const char* kEntryPoint = "entry_point";
inline constexpr const char* kLogTag = "Channel";
inline constexpr const char* kPathNewContent = "content/videos/new";
inline constexpr const char* kPathContent = "content/videos";
inline constexpr const char* kPathGroupNew = "/videos/new";
inline constexpr const char* kPathGroup = "/videos";
inline constexpr const char* kPathGaming = "gaming/videos";
inline constexpr const char* kGroupLinkMarker = "//reelstv/group/";
inline constexpr const char* kQ25 = "Q25";
inline constexpr const char* kQ50 = "Q50";
inline constexpr const char* kQ75 = "Q75";
inline constexpr const char* kEnd = "END";
inline constexpr const char* kDefaultGroup = "reelstv";
inline constexpr const char* kEmpty = "";
} // namespace text

struct CuePointInfo
{
    // The type picks what the view does when the point is reached: quartile, promotion or midroll;
    // other types are ignored.
    std::string name;
    std::string type;
    // In seconds: a midroll's time is later used as the start position of the resumed video.
    float time = 0.0f;
};

struct PromoViewParams
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t referenceWidth = 2048;
    int32_t referenceHeight = 1536;
    float durationInSeconds = 0.0f;
    float normalWidth = -1.0f;
    float normalHeight = -1.0f;
    float pressedWidth = -1.0f;
    float pressedHeight = -1.0f;
    float permanentElementDelayInSeconds = 10.0f;
    std::string type;
    std::string name;
    std::string positionX;
    std::string positionY;
    std::string imageUrlLowRes;
    std::string imageUrlMediumRes;
    std::string imageUrlHighRes;
    std::string animationType;
    std::string animationFromDirection;
    std::string actionUrlAppStore;
    std::string actionUrlGooglePlay;
    std::string actionUrlRedirect;
};

struct VideoInfo
{
    std::string id;
    std::string contentUrl;
    std::string playbackStartUrl;
    std::string playbackEndUrl;
    std::string playbackProgressUrl;
    std::string category;
    std::string groupId;
    // Playback state rather than description: set at the first start event and cleared when the
    // player reports the end, so that repeated start events are not reported twice.
    bool started = false;
    bool noAds = false;
    bool shareable = false;
    std::string title;
    std::string marketingName;
    std::string thumbnailUrl;
    std::string sharingDescription;
    std::string sharingUrl;
    std::string ageRating;
    std::vector<CuePointInfo> cuePoints;
    std::map<std::string, PromoViewParams> promotions;
    // In milliseconds, while cue point times are in seconds. Zero or less means that no quartile
    // points are added.
    int32_t length = 0;
};

struct VideoUId
{
    std::string videoId;
    std::string groupId;
};

struct CategoryInfo
{
    std::string id;
    std::string groupId;
    std::string title;
    std::string marketingName;
    std::vector<std::string> videoIds;
};

// Appends the Q25, Q50 and Q75 quartile cue points of a video with a positive length.
void addProgressCuePoints(VideoInfo& video);

} // namespace channel
