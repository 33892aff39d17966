#include "tests/support/ChannelTestService.h"

#include "tests/support/AdsTestService.h"

#include "Basalt/source/util/JSON.h"

ChannelTestService::ChannelTestService(CloudTestService& cloud) : m_Cloud(cloud)
{
    cloud.Server().RoutePrefix(kMediaPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const std::string name = request.path.substr(std::string(kMediaPrefix).size());
        // Logged before the lookup, so a request for a name that was not served shows up in
        // MediaRequests as well.
        m_MediaRequests.push_back(name);
        auto found = m_Media.find(name);
        if (found == m_Media.end())
        {
            response.status = 404;
            response.reason = "Not Found";
            return;
        }
        response.headers.push_back({"Content-Type", found->second.first});
        response.body.assign(found->second.second.begin(), found->second.second.end());
    });
    SetConfig({});
    cloud.Server().RoutePrefix(kPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        Serve(kPrefix, m_Calls, request, response);
    });
    cloud.Server().RoutePrefix(kTrackingPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        Serve(kTrackingPrefix, m_TrackingCalls, request, response);
    });
}

void ChannelTestService::Serve(const std::string& prefix, std::vector<ChannelCall>& calls,
                               const HttpTestRequest& request, HttpTestResponse& response)
{
    ChannelCall call;
    call.path = request.path.substr(prefix.size());
    const size_t query = request.target.find('?');
    if (query != std::string::npos)
        call.query = request.target.substr(query + 1);
    call.parameters = AdsTestService::DecodeForm(call.query);
    call.token = request.Header("X-Access-Token");
    std::lock_guard<std::mutex> lock(m_Mutex);
    calls.push_back(call);
    // Answers are keyed by the whole path, while ChannelCall::path holds the part below the
    // prefix. An answer set for "/channel/1.2/videos" is found for a call logged as "videos".
    auto found = m_Answers.find(prefix + call.path);
    response.status = found != m_Answers.end() ? found->second.first : 404;
    response.reason = response.status == 200 ? "OK" : "Other";
    response.SetText(found != m_Answers.end() ? found->second.second : std::string("{}"));
}

ChannelTestService::~ChannelTestService()
{
    // The handlers capture this, so the routes have to go before the members they use are
    // destroyed.
    for (const char* prefix : {kMediaPrefix, kPrefix, kTrackingPrefix})
        m_Cloud.Server().RemovePrefixRoute(prefix);
}

void ChannelTestService::SetAnswer(const std::string& path, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers[path] = {status, body};
}

std::vector<ChannelCall> ChannelTestService::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
}

std::vector<ChannelCall> ChannelTestService::TrackingCalls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TrackingCalls;
}

std::string ChannelTestService::FrontUrl() const { return m_Cloud.BaseAddress() + "/channelfront/1.2/cinemaPanel"; }

void ChannelTestService::SetConfig(const std::map<std::string, std::string>& values)
{
    util::JSON config;
    config = util::JSON::Members();
    config["channel.front_url"] = FrontUrl();
    // The given values come after the default, so a "channel.front_url" among them replaces it.
    // The object is built anew on each call; keys from an earlier call are not carried into it.
    for (const auto& [key, value] : values)
        config[key] = value;
    m_Cloud.SetConfig(config.toString(false));
}

void ChannelTestService::ServeMedia(const std::string& name, const std::string& contentType, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Media[name] = {contentType, body};
}

std::string ChannelTestService::MediaUrl(const std::string& name) const
{
    return m_Cloud.BaseAddress() + kMediaPrefix + name;
}

std::vector<std::string> ChannelTestService::MediaRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MediaRequests;
}
