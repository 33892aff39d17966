#pragma once
// The Zozez Ads adapter of the outside-network bridge: video ads over the Zozez Ads client
// of platform/adnetworks, which takes one delegate per process. SdkDelegate passes the
// client's reports on: fetch results to every adapter (a failure not to the one showing),
// the showing's reports to the current adapter only. Main thread only.

#include "source/talmor/ads/AdsSdk.h"

#include "platform/adnetworks/ZozezAds.h"

#include <memory>
#include <set>
#include <string>

namespace bml
{
namespace ads
{

class ZozezAdsSdk;

class SdkDelegate : public AdNetworks::ZozezAdsDelegate
{
public:
    // Null until the first Zozez Ads load.
    static SdkDelegate* shared();
    static SdkDelegate& create();

    void addDelegate(ZozezAdsSdk* adapter) { m_Delegates.insert(adapter); }
    void removeDelegate(ZozezAdsSdk* adapter);
    void setCurrentDelegate(ZozezAdsSdk* adapter) { m_Current = adapter; }

    void onFetchCompleted() override;
    void onFetchFailed() override;
    void onVideoCompleted(const std::string& rewardKey, bool skipped) override;
    void onWillShow() override;
    void onWillHide() override;
    void onDidHide() override;

private:
    std::set<ZozezAdsSdk*> m_Delegates;
    ZozezAdsSdk* m_Current = nullptr;
};

class ZozezAdsSdk : public AdsSdkFactory, public AdsSdkInterface, public AdNetworks::ZozezAdsDelegate
{
public:
    ~ZozezAdsSdk() override;
    std::unique_ptr<AdsSdkInterface> createSdk(bool banner) override;

    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override;

    // The client's reports, passed on by SdkDelegate.
    void onFetchCompleted() override;
    void onFetchFailed() override;
    void onVideoCompleted(const std::string& rewardKey, bool skipped) override;
    void onWillShow() override;
    void onWillHide() override;
    void onDidHide() override;

private:
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::string m_ZoneId;
    // The client's shared instance, taken by a load with its settings; none before.
    AdNetworks::ZozezAds* m_ZozezAdsSdk = nullptr;
    bool m_AdCompleted = false;
};

void RegisterZozezAdsSdk();
void UnregisterZozezAdsSdk();

} // namespace ads
} // namespace bml
