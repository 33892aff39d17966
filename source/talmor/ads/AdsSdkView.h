#pragma once
// bml::ads::AdsSdkView: ads of outside networks ("otherSDK"). Hands the network named in
// the ad's "sdkConfig" and its settings to the adapter bridge and turns the adapter's
// reports into the ads service's listener calls; downloads the files an adapter asks for
// through the ads service's cache. Main thread only.

#include "source/talmor/ads/AdView.h"
#include "source/talmor/ads/AdsSdk.h"
#include "source/talmor/core/Timer.h"

#include "Basalt/source/lang/Event.h"

#include <string>

namespace bml
{

class ContentCache;

namespace ads
{

class AdsSdkView : public View, public AdsSdk::Listener
{
public:
    static constexpr int kLoadTimeoutSeconds = 60;

    AdsSdkView(ViewListener* listener, ContentCache* cache);
    ~AdsSdkView() override;

    static bool canShow(const AdMap& ad);

    void load(const AdMap& ad) override;
    bool show() override;
    bool hide() override;
    bool isShown() override { return m_Presented; }
    void unload() override;
    bool isLoading() override { return m_Loading; }

private:
    void onAdReady(AdsSdk& sdk, bool ready) override;
    void onAdShown(AdsSdk& sdk) override;
    void onAdHidden(AdsSdk& sdk, bool completed) override;
    void onClick(AdsSdk& sdk) override;
    void onAdSizeChanged(AdsSdk& sdk, int width, int height) override;
    void onCachingRequest(AdsSdk& sdk, const std::string& url, const std::string& extension) override;
    void onUrlOpenRequest(AdsSdk& sdk, const std::string& url) override;
    void onDownloadFinished(const std::string& url, bool success);

    bool m_Ready = false;
    bool m_Visible = false;
    bool m_Loading = false;
    bool m_Presented = false;
    std::string m_SdkName;
    std::string m_SdkConfig;
    std::string m_AdId;
    std::string m_LinkId;
    std::string m_CacheUrl;
    std::string m_CacheExtension;
    lang::Ptr<ContentCache> m_Cache;
    lang::Ptr<lang::event::Link> m_CacheLink;
    lang::Ptr<AdsSdk> m_Sdk;
    AdsSdk::AdType m_AdType = AdsSdk::Interstitial;
    bool m_Rewardable = false;
    Timer m_LoadTimer;
};

} // namespace ads
} // namespace bml
