/*
 * Answers ad requests, media downloads and ad network queries on the cloud test service's HTTP
 * server, and records what was asked. The constructor adds one prefix route for each of the three;
 * the handlers look up answers that the test has set and note each request. The handlers and the
 * test's own calls share the same maps and lists, so these are read and changed under one mutex,
 * and the getters return copies. The destructor takes the routes off again, so the cloud service
 * has to outlive this object.
 */
#include "tests/support/AdsTestService.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Decodes one name or value of a form: "a%20b+c" becomes "a b c". A "%" without two characters
// after it is copied as it stands.
std::string DecodeFormPart(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size())
        {
            // Two hexadecimal digits make one byte: "%41" gives "A". The loop's own step then
            // passes the "%".
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}
} // namespace

// Returns the first field of that name. A missing field and an empty one both give empty text; Has
// tells them apart.
std::string AdsCall::Field(const std::string& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return std::string();
}

bool AdsCall::Has(const std::string& name) const
{
    for (const auto& field : fields)
        if (field.first == name)
            return true;
    return false;
}

// Names come in the order of the body, with repeated ones listed again.
std::vector<std::string> AdsCall::Names() const
{
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    return names;
}

// Splits first and decodes afterwards, so an escaped "&" or "=" stays inside its part: "a=1%262&b"
// gives "a" with "1&2" and "b" with empty text.
std::vector<std::pair<std::string, std::string>> AdsTestService::DecodeForm(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string piece = body.substr(start, end - start);
        // Only the first "=" separates; in "k=a=b" the value is "a=b".
        const size_t equals = piece.find('=');
        if (equals == std::string::npos)
            pairs.emplace_back(DecodeFormPart(piece), "");
        else
            pairs.emplace_back(DecodeFormPart(piece.substr(0, equals)), DecodeFormPart(piece.substr(equals + 1)));
        // After the last piece this lies past the end of the body, which ends the loop.
        start = end + 1;
    }
    return pairs;
}

AdsTestService::AdsTestService(CloudTestService& cloud) : m_Server(cloud.Server())
{
    m_Server.RoutePrefix(kMediaPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        const std::string name = request.path.substr(std::string(kMediaPrefix).size());
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Noted before the lookup, so names answered with 404 are listed as well.
        m_MediaRequests.push_back(name);
        auto found = m_Media.find(name);
        if (found == m_Media.end())
        {
            response.status = 404;
            response.reason = "Not Found";
            response.SetText("no such media");
            return;
        }
        response.status = 200;
        response.reason = "OK";
        response.SetText(found->second.second);
        response.headers.emplace_back("Content-Type", found->second.first);
    });
    m_Server.RoutePrefix(kNetworkPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        // The network is the rest of the path, including its "/ad" ending, which is why
        // SetNetworkAd builds its key with "/ad|".
        const std::string network = request.path.substr(std::string(kNetworkPrefix).size());
        const size_t query = request.target.find('?');
        const auto parameters =
            DecodeForm(query == std::string::npos ? std::string() : request.target.substr(query + 1));
        // Stays empty when the query has no zone; if zone is repeated, the last one counts.
        std::string zone;
        for (const auto& [name, value] : parameters)
            if (name == "zone")
                zone = value;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_NetworkRequests.push_back(parameters);
        auto found = m_NetworkAds.find(network + "|" + zone);
        response.status = 200;
        response.reason = "OK";
        // An ad that was not set is no HTTP error: the status is 200 and the body says that none
        // is available.
        response.SetText(found != m_NetworkAds.end() ? found->second : R"({"available":false})");
    });
    cloud.Server().RoutePrefix(kPrefix, [this](const HttpTestRequest& request, HttpTestResponse& response) {
        const std::string path = request.path.substr(std::string(kPrefix).size());
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Counted on arrival, while the call itself is recorded only after the delay. A test
            // can so see that a request is in progress.
            ++m_Arrivals[path];
            auto found = m_Delays.find(path);
            delay = found != m_Delays.end() ? found->second : 0;
        }
        // The lock is released before the sleep; holding it would block the other handlers and the
        // test's own calls for the whole delay.
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::lock_guard<std::mutex> lock(m_Mutex);
        AdsCall call;
        call.path = path;
        call.fields = DecodeForm(std::string(request.body.begin(), request.body.end()));
        call.userAgent = request.Header("User-Agent");
        call.token = request.Header("X-Access-Token");
        m_Calls.push_back(call);
        // Looked up after the delay, so an answer set while the request was waiting is the one it
        // gets.
        const std::pair<int, std::string>* answer = nullptr;
        if (auto found = m_Answers.find(call.path); found != m_Answers.end())
            answer = &found->second;
        // "ad" answers per placement come first.
        if (auto placement = m_AdsByPlacement.find(call.Field("ctx"));
            call.path == "ad" && placement != m_AdsByPlacement.end())
            answer = &placement->second;
        // A path with no answer set gets 200 and the text "OK".
        const int status = answer != nullptr ? answer->first : 200;
        response.status = status;
        response.reason = status / 100 == 2 ? "OK" : "Failed";
        response.SetText(answer != nullptr ? answer->second : "OK");
    });
}

// The handlers hold this object's address, so the routes are removed here, before the members they
// use are destroyed.
AdsTestService::~AdsTestService()
{
    for (const char* prefix : {kPrefix, kMediaPrefix, kNetworkPrefix})
        m_Server.RemovePrefixRoute(prefix);
}

// The answer stays for later requests to the path until it is set again.
void AdsTestService::SetAnswer(const std::string& path, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers[path] = {status, body};
}

void AdsTestService::SetDelay(const std::string& path, int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delays[path] = milliseconds;
}

size_t AdsTestService::Arrivals(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Arrivals.find(path);
    return found != m_Arrivals.end() ? found->second : 0;
}

// An empty path returns the calls of all paths, in the order they were recorded.
std::vector<AdsCall> AdsTestService::Calls(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<AdsCall> calls;
    for (const AdsCall& call : m_Calls)
        if (path.empty() || call.path == path)
            calls.push_back(call);
    return calls;
}

void AdsTestService::SetAdFor(const std::string& placement, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AdsByPlacement[placement] = {status, body};
}

void AdsTestService::ServeMedia(const std::string& name, const std::string& contentType, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Media[name] = {contentType, body};
}

std::string AdsTestService::MediaUrl(const std::string& name) const
{
    return m_Server.Url(std::string(kMediaPrefix) + name);
}

std::vector<std::string> AdsTestService::MediaRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MediaRequests;
}

void AdsTestService::SetNetworkAd(const std::string& network, const std::string& zone, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_NetworkAds[network + "/ad|" + zone] = body;
}

// Cuts off the last character of the prefix's URL. The handler takes the network name straight
// after kNetworkPrefix, so the caller joins "/", the network and "/ad" to this base.
std::string AdsTestService::NetworkBase() const
{
    const std::string url = m_Server.Url(kNetworkPrefix);
    return url.substr(0, url.size() - 1);
}

std::vector<std::vector<std::pair<std::string, std::string>>> AdsTestService::NetworkRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_NetworkRequests;
}
