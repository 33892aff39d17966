#pragma once
// The ads service of the cloud stand-in: form POSTs to /ads/1.0/ad, /ads/1.0/track/<kind>,
// /ads/1.0/track/download and /ads/1.0/gameList. Keeps each call's form fields in the order
// sent and answers what the test sets per path (status and body; 200 "OK" by default), or
// per placement for "ad". Serves the ads' media (images, pages, VAST documents, videos)
// under /ads-media/ and records every media request. Stands in for the outside ad networks
// too: /adnet/<network>/ad answers per network and zone ({"available":false} by default).

#include "tests/support/CloudTestService.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct AdsCall
{
    std::string path; // below /ads/1.0/, such as "ad" or "track/image"
    std::vector<std::pair<std::string, std::string>> fields;
    std::string userAgent;
    std::string token;

    // The first value of the field; "" when absent.
    std::string Field(const std::string& name) const;
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;
};

class AdsTestService
{
public:
    explicit AdsTestService(CloudTestService& cloud);
    // Takes its routes back, after any request being answered.
    ~AdsTestService();
    AdsTestService(const AdsTestService&) = delete;
    AdsTestService& operator=(const AdsTestService&) = delete;

    void SetAnswer(const std::string& path, int status, const std::string& body);
    // The "ad" answer for one placement ("ctx"), ahead of the path's answer.
    void SetAdFor(const std::string& placement, int status, const std::string& body);
    void ServeMedia(const std::string& name, const std::string& contentType, const std::string& body);
    std::string MediaUrl(const std::string& name) const;
    // Names of the media requested, in order.
    std::vector<std::string> MediaRequests() const;
    // The outside network's answer for a zone, and its base address for the clients.
    void SetNetworkAd(const std::string& network, const std::string& zone, const std::string& body);
    std::string NetworkBase() const;
    // The query parameters of every network request, in order.
    std::vector<std::vector<std::pair<std::string, std::string>>> NetworkRequests() const;
    // Holds the answers of the path back for a while.
    void SetDelay(const std::string& path, int milliseconds);
    // Answered calls, in order.
    std::vector<AdsCall> Calls(const std::string& path = "") const;
    // Requests of the path received so far, counted before any delay.
    size_t Arrivals(const std::string& path) const;

    static constexpr const char* kPrefix = "/ads/1.0/";
    static constexpr const char* kMediaPrefix = "/ads-media/";
    static constexpr const char* kNetworkPrefix = "/adnet/";

    // name=value&... decoded (+ as space, %XX), pairs in order.
    static std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::vector<AdsCall> m_Calls;
    std::map<std::string, int> m_Delays;
    std::map<std::string, size_t> m_Arrivals;
    std::map<std::string, std::pair<int, std::string>> m_AdsByPlacement;
    std::map<std::string, std::pair<std::string, std::string>> m_Media;
    std::vector<std::string> m_MediaRequests;
    std::map<std::string, std::string> m_NetworkAds;
    std::vector<std::vector<std::pair<std::string, std::string>>> m_NetworkRequests;
    HttpTestServer& m_Server;
};
