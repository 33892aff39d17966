#pragma once
// The player's stored channel state: per group the last opening, new-video counts, cached
// content and watched videos; across groups all watched videos and the last watch. One
// JSON document, handed back as text for the state file. Main thread only.

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Object.h"
#include "Basalt/source/util/JSON.h"

#include <ctime>
#include <string>
#include <vector>

namespace channel
{

class ChannelModel : public lang::Object
{
public:
    // A text that does not parse, or that holds anything but an object, gives an empty state.
    explicit ChannelModel(const std::string& stored);
    ~ChannelModel() override;

    std::string toString() const;

    bool hasNewVideosInfo(const std::string& groupId) const;
    void setLastOpenedTimestamp(const std::string& groupId, const std::string& timestamp);
    std::string getLastOpenedTimestamp(const std::string& groupId) const;
    void setNewVideosCount(const std::string& groupId, int count, bool updateTimestamp);
    int getNewVideosCount(const std::string& groupId) const;
    std::string getLastNewVideoUpdatedTimestamp(const std::string& groupId) const;

    void setGroupContent(const std::string& groupId, const std::string& json, const std::string& timestamp);
    std::string getLastGroupContentUpdatedTimestamp(const std::string& groupId) const;
    util::JSON getGroupContent(const std::string& groupId) const;
    std::vector<util::JSON> getGroupVideos(const std::string& groupId) const;
    std::vector<util::JSON> getGroupCategories(const std::string& groupId) const;
    util::JSON findVideo(const std::string& groupId, const std::string& videoId) const;
    util::JSON findCategory(const std::string& groupId, const std::string& categoryId) const;

    void markVideoWatched(const std::string& groupId, const std::string& videoId, bool& firstWatchOfDay);
    bool isVideoWatched(const std::string& groupId, const VideoInfo& video) const;
    util::JSON::Members getWatchedVideos(const std::string& groupId) const;
    bool hasWatchedVideos(const std::string& groupId) const;
    bool hasWatchedAtLeast(const int& count, const std::string& groupId) const;
    std::vector<VideoUId> getWatchedVideoUIds(const std::string& groupId) const;

    void setVideoAdsRatio(int ratio);
    int getVideosUntilAd() const { return m_VideosUntilAd; }
    void countVideoForAds();

private:
    const util::JSON* newVideos(const std::string& groupId) const;
    std::string timestampOrDefault(const util::JSON* object, const char* key) const;

    util::JSON m_Document;
    int32_t m_VideosUntilAd = 0;
    int32_t m_VideoAdsRatio = 1;
};

} // namespace channel
