#pragma once
// The video channel's service on the cloud stand-in: GETs below /channel/1.2/ (video lists,
// single videos, new-item counts) and below /track/1.0/ (playback tracking). Records every
// call with its raw query and access token and answers what the test set for the path
// (404 by default). It also serves the channel's "channel.*" and "social.*" configuration
// (the front-end address below the stand-in by default) and the promotion images under
// /channel-media/.

#include "tests/support/CloudTestService.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct ChannelCall
{
    std::string path;   // below the prefix, as sent (still encoded)
    std::string query;  // as sent
    std::string token;
    std::vector<std::pair<std::string, std::string>> parameters; // decoded, in order
};

class ChannelTestService
{
public:
    explicit ChannelTestService(CloudTestService& cloud);
    // Takes its routes back, after any request being answered.
    ~ChannelTestService();
    ChannelTestService(const ChannelTestService&) = delete;
    ChannelTestService& operator=(const ChannelTestService&) = delete;

    void SetAnswer(const std::string& path, int status, const std::string& body);
    std::vector<ChannelCall> Calls() const;
    std::vector<ChannelCall> TrackingCalls() const;

    // The session configuration: the front-end address and the given keys.
    void SetConfig(const std::map<std::string, std::string>& values);
    std::string FrontUrl() const;
    void ServeMedia(const std::string& name, const std::string& contentType, const std::string& body);
    std::string MediaUrl(const std::string& name) const;
    std::vector<std::string> MediaRequests() const;

    static constexpr const char* kPrefix = "/channel/1.2/";
    static constexpr const char* kMediaPrefix = "/channel-media/";
    static constexpr const char* kTrackingPrefix = "/track/1.0/";

private:
    void Serve(const std::string& prefix, std::vector<ChannelCall>& calls, const HttpTestRequest& request,
               HttpTestResponse& response);

    CloudTestService& m_Cloud;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::pair<std::string, std::string>> m_Media;
    std::vector<std::string> m_MediaRequests;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::vector<ChannelCall> m_Calls;
    std::vector<ChannelCall> m_TrackingCalls;
};
