#pragma once
// The tracking adapters found by name: "AdjustSdk" over an install-attribution and
// event-tracking client, "ComScoreSdk" over an audience-measurement client. The clients are
// outside libraries; the application hands them in (none by default: the adapters then
// load and track nothing). Main thread only.

#include "source/talmor/apptrack/AppTrackSdk.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

// The calls the attribution adapter makes of its client library.
class AttributionClient
{
public:
    struct Event
    {
        std::string token;
        std::optional<double> revenue;
        std::string currency;
        std::vector<uint8_t> receipt;
        std::string transactionId;
    };
    virtual ~AttributionClient() = default;
    // environment is kSandboxEnvironment or kProductionEnvironment.
    virtual void start(const std::string& appToken, const std::string& environment, int logLevel) = 0;
    virtual void trackEvent(const Event& event) = 0;
};

// The calls the audience-measurement adapter makes of its client library.
class AudienceClient
{
public:
    virtual ~AudienceClient() = default;
    virtual void configure(bool debug, const std::string& customerId, const std::string& publisherSecret) = 0;
    virtual void enterForeground() = 0;
    virtual void exitForeground() = 0;
};

namespace apptrack
{
constexpr const char* kAdjustAdapter = "AdjustSdk";
constexpr const char* kComScoreAdapter = "ComScoreSdk";
constexpr const char* kSandboxEnvironment = "sandbox";
constexpr const char* kProductionEnvironment = "production";
constexpr int kDebugLogLevel = 1;
constexpr int kWarningLogLevel = 4;

// Null clients leave the adapters inert.
void setAttributionClient(std::shared_ptr<AttributionClient> client);
void setAudienceClient(std::shared_ptr<AudienceClient> client);
// Registers both adapter classes under their names, once per process (every tracker does).
void registerTrackingAdapters();
// The whole text as one decimal number (leading blanks allowed), else nothing.
std::optional<double> scanAmount(const std::string& text);
} // namespace apptrack

} // namespace bml
