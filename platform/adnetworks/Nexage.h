#pragma once
// The Nexage client's face over the stand-in network: one manager per process, started
// with a delegate, the mediation server, a channel and feature constants; banner views
// (views of the view layer, on screen while they sit in a view) and interstitials per
// position. Main thread only.

#include "platform/uikit/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AdNetworks
{

class NetworkAd;
class NexageBannerView;

// Feature constants of the client.
constexpr const char* kNexageFeatureNoSms = "feature-sms-off";
constexpr const char* kNexageFeatureNoTel = "feature-tel-off";
constexpr const char* kNexageFeatureNoCalendar = "feature-calendar-off";
constexpr const char* kNexageFeatureAutoRedirect = "feature-banner-autoredirect";
constexpr const char* kNexageFeatureCoppa = "feature-coppa";

class NexageManagerDelegate
{
public:
    virtual ~NexageManagerDelegate() = default;
    virtual void adReceived(NexageBannerView& view, const std::string& position) = 0;
    virtual void adFailedToReceive(const std::string& position) = 0;
    // Settings of the networks the manager mediates, asked for before every fetch; by
    // default none.
    virtual void millennialMediaSettings(std::map<std::string, std::string>&) {}
    virtual void chartboostLocation(std::map<std::string, std::string>&) {}
};

class NexageManager
{
public:
    static NexageManager& SharedInstance();
    void Start(NexageManagerDelegate* delegate, const std::string& serverUrl, const std::string& channel,
               const std::vector<std::string>& features);
    bool IsStarted() const { return m_Delegate != nullptr; }
    NexageManagerDelegate* Delegate() const { return m_Delegate; }
    const std::string& Channel() const { return m_Channel; }
    const std::vector<std::string>& Features() const { return m_Features; }
    const std::string& ServerUrl() const { return m_ServerUrl; }
    // Adds the mediated networks' settings that the delegate gives to a fetch.
    void AddMediationSettings(NetworkAd& ad) const;
    void SetCurrentViewController(const void* controller) { m_Controller = controller; }
    // Forgets the start (tests).
    void Reset();

private:
    NexageManagerDelegate* m_Delegate = nullptr;
    std::string m_ServerUrl;
    std::string m_Channel;
    std::vector<std::string> m_Features;
    const void* m_Controller = nullptr;
};

class NexageBannerView : public UIKit::View, public std::enable_shared_from_this<NexageBannerView>
{
public:
    static std::shared_ptr<NexageBannerView> Make(const std::string& position, int refreshSeconds);
    ~NexageBannerView() override;
    // Points; the origin stays.
    void SetFrameSize(int width, int height);
    int Width() const { return static_cast<int>(GetFrame().size.width); }
    int Height() const { return static_cast<int>(GetFrame().size.height); }
    const std::string& Position() const { return m_Position; }
    // Fetches the next ad; the manager's delegate hears the outcome.
    void RollOver();

private:
    NexageBannerView(std::string position, int refreshSeconds);
    std::string m_Position;
    int m_Refresh;
    std::shared_ptr<NetworkAd> m_Ad;
};

class NexageInterstitialDelegate
{
public:
    virtual ~NexageInterstitialDelegate() = default;
    virtual void interstitialReady() = 0;
    virtual void interstitialFailedToReceive() = 0;
    virtual void interstitialWillBegin() = 0;
    virtual void interstitialDidClose() = 0;
    virtual void interstitialDisplayError() = 0;
};

class NexageInterstitial : public std::enable_shared_from_this<NexageInterstitial>
{
public:
    static std::shared_ptr<NexageInterstitial> Make(const std::string& position);
    void SetDelegate(NexageInterstitialDelegate* delegate) { m_Delegate = delegate; }
    bool IsAdLoaded() const;
    void GetAd();
    void Show();

private:
    explicit NexageInterstitial(std::string position) : m_Position(std::move(position)) {}
    std::string m_Position;
    NexageInterstitialDelegate* m_Delegate = nullptr;
    std::shared_ptr<NetworkAd> m_Ad;
};

} // namespace AdNetworks
