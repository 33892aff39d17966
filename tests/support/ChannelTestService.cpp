#include "tests/support/ChannelTestService.h"

#include "tests/support/AdsTestService.h"

ChannelTestService::ChannelTestService(CloudTestService& cloud)
{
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
    auto found = m_Answers.find(prefix + call.path);
    response.status = found != m_Answers.end() ? found->second.first : 404;
    response.reason = response.status == 200 ? "OK" : "Other";
    response.SetText(found != m_Answers.end() ? found->second.second : std::string("{}"));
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
