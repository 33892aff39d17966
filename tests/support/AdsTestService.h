#pragma once
// The ads service of the cloud stand-in: form POSTs to /ads/1.0/ad, /ads/1.0/track/<kind>,
// /ads/1.0/track/download and /ads/1.0/gameList. Keeps each call's form fields in the order
// sent and answers what the test sets per path (status and body; 200 "OK" by default).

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

    void SetAnswer(const std::string& path, int status, const std::string& body);
    // Holds the answers of the path back for a while.
    void SetDelay(const std::string& path, int milliseconds);
    std::vector<AdsCall> Calls(const std::string& path = "") const;

    static constexpr const char* kPrefix = "/ads/1.0/";

    // name=value&... decoded (+ as space, %XX), pairs in order.
    static std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::vector<AdsCall> m_Calls;
    std::map<std::string, int> m_Delays;
};
