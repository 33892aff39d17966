#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/lang/Log.h"

namespace channel
{
namespace
{
const char* const kGroup = "group_Id";
const char* const kChannel = "channel_id";
const char* const kVideoId = "video_id";
const char* const kVideoName = "video_name";

std::string eventNumber(double value) { return lang::Format("{0}", value).format(); }
const char* flag(bool value) { return value ? "true" : "false"; }

void send(const char* name, const ChannelAnalyticsLogger::Parameters& parameters)
{
    lang::analytics::log(name, parameters);
}

ChannelAnalyticsLogger::Parameters sharing(const std::string& entryPoint, const std::vector<std::string>& targets,
                                           const std::string& channelId, const std::string& videoId,
                                           const std::string& videoName, const std::string& groupId)
{
    ChannelAnalyticsLogger::Parameters p{{text::kEntryPoint, entryPoint},
                                         {kChannel, channelId},
                                         {kVideoId, videoId},
                                         {kVideoName, videoName},
                                         {kGroup, groupId}};
    for (const auto& target : targets)
        p[target] = "true";
    return p;
}

ChannelAnalyticsLogger::Parameters sharingWithText(const std::string& entryPoint,
                                                   const std::vector<std::string>& targets,
                                                   const std::string& channelId, const std::string& videoId,
                                                   const std::string& videoName, const std::string& groupId,
                                                   unsigned textLength, bool customText)
{
    auto p = sharing(entryPoint, targets, channelId, videoId, videoName, groupId);
    if (textLength != 0)
        p["text_length"] = eventNumber(textLength);
    if (customText)
        p["custom_text"] = "true";
    return p;
}
} // namespace

void ChannelAnalyticsLogger::logPageVisited(const std::string& entryPoint, const std::string& groupId)
{
    send("Reel_page_visited", {{text::kEntryPoint, entryPoint}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logPageCancel(const std::string& groupId) { send("Reel_page_cancel", {{kGroup, groupId}}); }

void ChannelAnalyticsLogger::logVideoFirstTimeStarted(const std::string& videoName, const std::string& groupId)
{
    send("Reel_video_first_time_started", {{kVideoName, videoName}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logVideoFirstTimeCompleted(const std::string& videoName, const std::string& groupId)
{
    send("Reel_video_first_time_completed", {{kVideoName, videoName}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logVideoViewedDaily(const std::string& videoName, const std::string& groupId)
{
    send("Reel_video_viewed_daily", {{kVideoName, videoName}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logVideoViewed(const std::string& videoName, int watchedSeconds, float watchedFraction,
                                            const std::string& groupId)
{
    send("Reel_video_viewed", {{kVideoName, videoName},
                               {"watched_length_sec", eventNumber(static_cast<double>(watchedSeconds))},
                               {"watched_length_%", eventNumber(static_cast<double>(watchedFraction))},
                               {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logAllEpisodesViewed(const std::string& groupId)
{
    send("Reel_all_episodes_viewed", {{kGroup, groupId}});
}

void ChannelAnalyticsLogger::logAllVideosViewed(const std::string& groupId)
{
    send("Reel_all_videos_viewed", {{kGroup, groupId}});
}

void ChannelAnalyticsLogger::logVideoAdSkipped(const std::string& groupId, const std::string& channelId,
                                               const std::string& videoName, const std::string& reason)
{
    send("Reel_video_ad_skipped",
         {{kGroup, groupId}, {kChannel, channelId}, {kVideoName, videoName}, {"reason", reason}});
}

void ChannelAnalyticsLogger::logEvent(const std::string& name, const Parameters& parameters)
{
    if (!name.empty())
        lang::analytics::log(name, parameters);
}

void ChannelAnalyticsLogger::logSharingViewOpened(const std::string& entryPoint, const std::string& channelId,
                                                  const std::string& videoId, const std::string& videoName,
                                                  const std::string& groupId)
{
    send("Reel_sharing_view_opened", sharing(entryPoint, {}, channelId, videoId, videoName, groupId));
}

void ChannelAnalyticsLogger::logSharingViewCancelled(const std::string& entryPoint, const std::string& channelId,
                                                     const std::string& videoId, const std::string& videoName,
                                                     const std::string& groupId)
{
    send("Reel_sharing_view_cancelled", sharing(entryPoint, {}, channelId, videoId, videoName, groupId));
}

void ChannelAnalyticsLogger::logSharingStarted(const std::string& entryPoint, const std::vector<std::string>& targets,
                                               const std::string& channelId, const std::string& videoId,
                                               const std::string& videoName, const std::string& groupId,
                                               unsigned textLength, bool customText)
{
    send("Reel_sharing_started",
         sharingWithText(entryPoint, targets, channelId, videoId, videoName, groupId, textLength, customText));
}

void ChannelAnalyticsLogger::logSharingComplete(const std::string& entryPoint,
                                                const std::vector<std::string>& targets, const std::string& channelId,
                                                const std::string& videoId, const std::string& videoName,
                                                const std::string& groupId, unsigned textLength, bool customText)
{
    send("Reel_sharing_complete",
         sharingWithText(entryPoint, targets, channelId, videoId, videoName, groupId, textLength, customText));
}

void ChannelAnalyticsLogger::logSharingError(const std::string& entryPoint, const std::vector<std::string>& targets,
                                             const std::string& channelId, const std::string& videoId,
                                             const std::string& videoName, const std::string& groupId)
{
    send("Reel_sharing_error", sharing(entryPoint, targets, channelId, videoId, videoName, groupId));
}

void ChannelAnalyticsLogger::logPlayingVideoFromDeepLinking(const std::string& videoId, const std::string& videoName,
                                                            bool channelViewOpen, const std::string& groupId)
{
    send("Reel_playing_video_from_deep_linking", {{kVideoId, videoId},
                                                  {kVideoName, videoName},
                                                  {"is_channel_view_opened", flag(channelViewOpen)},
                                                  {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logChannelLoadingTime(const std::string& loadingTime, const std::string& channelId,
                                                   const std::string& groupId)
{
    send("Reel_channel_loading_time", {{"loading time", loadingTime}, {kChannel, channelId}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logVideoPlayStartTime(const std::string& startTime, const std::string& videoId,
                                                   const std::string& videoName, const std::string& groupId)
{
    send("Reel_video_play_start_time",
         {{"start time", startTime}, {kVideoId, videoId}, {kVideoName, videoName}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logTargetChannelChange(const std::string& channelId, const std::string& groupId)
{
    send("Reel_target_channel_change", {{kChannel, channelId}, {kGroup, groupId}});
}

void ChannelAnalyticsLogger::logPlayingVideoPromo(const std::string& eventName, const std::string& action,
                                                  const std::string& videoId, const std::string& videoName,
                                                  const std::string& groupId)
{
    send("Reel_playing_video_promo", {{"event_type", "Promotion"},
                                      {"event_name", eventName},
                                      {"action", action},
                                      {kVideoId, videoId},
                                      {kVideoName, videoName},
                                      {kGroup, groupId}});
}

} // namespace channel
