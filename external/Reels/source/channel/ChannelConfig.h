#pragma once
// The channel's switches and addresses read from the SDK configuration, and the parameters
// of the current opening. Every getter asks the configuration anew. On the thread that made
// the object (the core's, which pumps the SDK) a getter takes the configuration as it is in
// memory and never loads it from the server: the core loads it on a job of its own before
// it opens a view, and the requests read it on theirs. Other threads may block on a load.

#include <cstdint>
#include <string>
#include <thread>

namespace bml
{
class Configuration;
}

namespace channel
{

class ChannelConfig
{
public:
    struct Params
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t loadTimeout = 0;
        std::string locale;
        std::string imageFolder;
        std::string entryPoint;
        std::string referrer;
    };

    explicit ChannelConfig(bml::Configuration* configuration);

    Params getParams() const { return m_Params; }
    void setParams(const Params& params) { m_Params = params; }

    std::string getBaseUrl() const;
    std::string getServiceName() const;
    std::string getServiceVersion() const;
    std::string getFrontUrl() const;
    std::string getDefaultGroupId() const { return m_DefaultGroupId; }
    // The core's thread: the default group's id once a job has read it from the server.
    void setDefaultGroupId(const std::string& groupId) { m_DefaultGroupId = groupId; }
    // The configured default group's id, loading the configuration first when it has not
    // been loaded (so a job's call); its default when there is none or the load fails.
    static std::string readDefaultGroupId(bml::Configuration* configuration);
    std::string getGvcGroupId() const;
    std::string getRuffleGroupId() const;
    bool isGvcEnabled() const;
    int getFirstTimeAdSkipVideoAmount() const;
    int getVideoAdsRatio() const;
    bool isVideoAgeRatingEnabled() const;
    bool isPromoEnabledIos() const;
    bool isPromoEnabledAndroid() const;
    int getPromoReferenceWidth() const;
    int getPromoReferenceHeight() const;
    bool showFacebook() const;
    bool showTwitter() const;
    bool showWeibo() const;
    bool showOther() const;
    bool isAnySocialShown() const;

    bool isEnabled(const std::string& groupId) const;
    bool isRedirectEnabled(const std::string& groupId) const;
    std::string getRedirectUrl(const std::string& groupId) const;
    std::string getSharingUrl(const std::string& groupId) const;

    // "on=…&ov=…&dm=…&sw=…&sh=…", every value percent-encoded.
    std::string getDeviceQuery() const;

    bml::Configuration* getConfiguration() const { return m_Configuration; }

private:
    enum class Group
    {
        None,
        Main,
        Gaming,
        Third
    };
    // "channel.reelstv.groupId": the main group's id, which the per-group operations match.
    std::string getMainGroupId() const;
    std::string read(const char* key, const std::string& fallback) const;
    static std::string readFrom(bml::Configuration* configuration, bool mayLoad, const char* key,
                                const std::string& fallback);
    bool flag(const char* key, const char* fallback) const;
    int number(const char* key, const char* fallback) const;
    Group match(const std::string& groupId) const;

    bml::Configuration* m_Configuration;
    Params m_Params;
    std::string m_DefaultGroupId;
    std::thread::id m_OwnerThread = std::this_thread::get_id();
};

} // namespace channel
