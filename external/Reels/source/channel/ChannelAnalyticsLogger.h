/*
 * Gives ChannelCore one typed call for each event it reports, so that callers pass plain values.
 * The core makes one logger in initialize, hands the same object to the view, and calls it as
 * pages open, videos play and shares end. Most calls carry the id of the group being shown, which
 * the core takes from its own m_GroupId.
 */
#pragma once
// The channel's analytics events ("Reel_…") with their parameter keys, sent through the
// framework's analytics hook. Stateless.

#include "Basalt/source/lang/Object.h"

#include <map>
#include <string>
#include <vector>

namespace channel
{

class ChannelAnalyticsLogger : public lang::Object
{
public:
    using Parameters = std::map<std::string, std::string>;

    void logPageVisited(const std::string& entryPoint, const std::string& groupId);
    void logPageCancel(const std::string& groupId);
    void logVideoFirstTimeStarted(const std::string& videoName, const std::string& groupId);
    void logVideoFirstTimeCompleted(const std::string& videoName, const std::string& groupId);
    void logVideoViewedDaily(const std::string& videoName, const std::string& groupId);
    // The core passes seconds rounded to the nearest whole number and a fraction capped at 1.0:
    // 30.5 seconds of a 61 second video arrive as 31 and 0.5.
    void logVideoViewed(const std::string& videoName, int watchedSeconds, float watchedFraction,
                        const std::string& groupId);
    void logAllEpisodesViewed(const std::string& groupId);
    void logAllVideosViewed(const std::string& groupId);
    void logVideoAdSkipped(const std::string& groupId, const std::string& channelId, const std::string& videoName,
                           const std::string& reason);
    // For events whose name and parameters the caller makes up itself; the core forwards the
    // view's own events here unchanged.
    void logEvent(const std::string& name, const Parameters& parameters);
    void logSharingViewOpened(const std::string& entryPoint, const std::string& channelId, const std::string& videoId,
                              const std::string& videoName, const std::string& groupId);
    void logSharingViewCancelled(const std::string& entryPoint, const std::string& channelId,
                                 const std::string& videoId, const std::string& videoName, const std::string& groupId);
    // One entry in targets for each service that answered, cancelled ones included. The core
    // passes the video's category as channelId, 0 as textLength and false as customText.
    void logSharingStarted(const std::string& entryPoint, const std::vector<std::string>& targets,
                           const std::string& channelId, const std::string& videoId, const std::string& videoName,
                           const std::string& groupId, unsigned textLength, bool customText);
    void logSharingComplete(const std::string& entryPoint, const std::vector<std::string>& targets,
                            const std::string& channelId, const std::string& videoId, const std::string& videoName,
                            const std::string& groupId, unsigned textLength, bool customText);
    void logSharingError(const std::string& entryPoint, const std::vector<std::string>& targets,
                         const std::string& channelId, const std::string& videoId, const std::string& videoName,
                         const std::string& groupId);
    // channelViewOpen tells whether a view was there before the video was opened, not whether one
    // is there now.
    void logPlayingVideoFromDeepLinking(const std::string& videoId, const std::string& videoName,
                                        bool channelViewOpen, const std::string& groupId);
    // The time comes as text in seconds, such as "7", counted from the start of the opening.
    void logChannelLoadingTime(const std::string& loadingTime, const std::string& channelId,
                               const std::string& groupId);
    void logVideoPlayStartTime(const std::string& startTime, const std::string& videoId, const std::string& videoName,
                               const std::string& groupId);
    void logTargetChannelChange(const std::string& channelId, const std::string& groupId);
    void logPlayingVideoPromo(const std::string& eventName, const std::string& action, const std::string& videoId,
                              const std::string& videoName, const std::string& groupId);
};

} // namespace channel
