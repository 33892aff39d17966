#include "source/talmor/apptrack/TrackingAdapters.h"

#include "Basalt/source/lang/Event.h"
#include "platform/objc/ObjectRuntime.h"

#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>

namespace bml
{
namespace apptrack
{
namespace
{

std::shared_ptr<AttributionClient>& attributionClient()
{
    static auto* client = new std::shared_ptr<AttributionClient>;
    return *client;
}

std::shared_ptr<AudienceClient>& audienceClient()
{
    static auto* client = new std::shared_ptr<AudienceClient>;
    return *client;
}

bool& audienceLoaded()
{
    static bool loaded = false;
    return loaded;
}

class AdjustSdk : public AppTrackSdkInterface
{
public:
    void load(const std::string& applicationKey, const std::string&, bool debugMode) override
    {
        m_Client = attributionClient();
        if (m_Client)
            m_Client->start(applicationKey, debugMode ? kSandboxEnvironment : kProductionEnvironment,
                            debugMode ? kDebugLogLevel : kWarningLogLevel);
    }
    void event(const std::string& token) override
    {
        if (m_Client)
            m_Client->trackEvent({token, std::nullopt, std::string(), {}, std::string()});
    }
    void sale(const std::optional<std::string>& saleEventName, const std::string& amount,
              const std::string& currency) override
    {
        track(saleEventName, amount, currency, {}, std::string());
    }
    void saleWithReceipt(const std::optional<std::string>& saleEventName, const std::string& amount,
                         const std::string& currency, const std::vector<uint8_t>& receipt,
                         const std::string& transactionId) override
    {
        track(saleEventName, amount, currency, receipt, transactionId);
    }

private:
    void track(const std::optional<std::string>& name, const std::string& amount, const std::string& currency,
               const std::vector<uint8_t>& receipt, const std::string& transactionId)
    {
        const std::optional<double> revenue = scanAmount(amount);
        if (!revenue || !m_Client)
            return;
        m_Client->trackEvent({name.value_or(std::string()), revenue, currency, receipt, transactionId});
    }

    std::shared_ptr<AttributionClient> m_Client;
};

class ComScoreSdk : public AppTrackSdkInterface
{
public:
    void load(const std::string& applicationKey, const std::string& publisherId, bool debugMode) override
    {
        if (audienceLoaded())
            return;
        std::function<void()> setup = [applicationKey, publisherId, debugMode] {
            const std::shared_ptr<AudienceClient> client = audienceClient();
            if (!client)
                return;
            client->configure(debugMode, applicationKey, publisherId);
            client->enterForeground();
            ObjC::NotificationCenter& center = ObjC::DefaultCenter();
            center.AddObserver(UIKit::kApplicationWillResignActiveNotification, nullptr,
                               [client](const UIKit::Notification&) { client->exitForeground(); });
            center.AddObserver(UIKit::kApplicationDidBecomeActiveNotification, nullptr,
                               [client](const UIKit::Notification&) { client->enterForeground(); });
        };
        lang::event::post(lang::event::getRunEvent(), std::move(setup));
        audienceLoaded() = true;
    }
    void event(const std::string&) override {}
    void sale(const std::optional<std::string>&, const std::string&, const std::string&) override {}
    void saleWithReceipt(const std::optional<std::string>&, const std::string&, const std::string&,
                         const std::vector<uint8_t>&, const std::string&) override
    {
    }
};

} // namespace

void setAttributionClient(std::shared_ptr<AttributionClient> client)
{
    attributionClient() = std::move(client);
}

void setAudienceClient(std::shared_ptr<AudienceClient> client)
{
    audienceClient() = std::move(client);
}

void registerTrackingAdapters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ObjC::RegisterClass(kAdjustAdapter, [] { return std::make_shared<AdjustSdk>(); });
        ObjC::RegisterClass(kComScoreAdapter, [] { return std::make_shared<ComScoreSdk>(); });
    });
}


std::optional<double> scanAmount(const std::string& text)
{
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)) != 0)
        ++begin;
    if (*begin == '\0')
        return std::nullopt;
    // Only what the platform's scanner reads as a number: no hexadecimal, infinities or NaN.
    for (const char* at = begin; *at != '\0' && std::isspace(static_cast<unsigned char>(*at)) == 0; ++at)
        if (std::string_view("0123456789+-.eE").find(*at) == std::string_view::npos)
            return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return std::nullopt;
    // Trailing blanks are skipped by the scanner before it reports the end.
    while (std::isspace(static_cast<unsigned char>(*end)) != 0)
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return value;
}

} // namespace apptrack
} // namespace bml
