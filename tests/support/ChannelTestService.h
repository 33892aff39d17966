#pragma once
// The video channel's service on the cloud stand-in: GETs below /channel/1.2/ (video lists,
// single videos, new-item counts) and below /track/1.0/ (playback tracking). Records every
// call with its raw query and access token and answers what the test set for the path
// (404 by default).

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

    void SetAnswer(const std::string& path, int status, const std::string& body);
    std::vector<ChannelCall> Calls() const;
    std::vector<ChannelCall> TrackingCalls() const;

    static constexpr const char* kPrefix = "/channel/1.2/";
    static constexpr const char* kTrackingPrefix = "/track/1.0/";

private:
    void Serve(const std::string& prefix, std::vector<ChannelCall>& calls, const HttpTestRequest& request,
               HttpTestResponse& response);

    mutable std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::vector<ChannelCall> m_Calls;
    std::vector<ChannelCall> m_TrackingCalls;
};
