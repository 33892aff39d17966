/*
 * Bridges one LoopMe interstitial to the ads layer, with the same class serving as factory and as
 * adapter. load() picks an app key, obtains the interstitial with this object as its delegate, and
 * either reports it ready at once or starts a load. The client's callbacks then arrive in the
 * loopMe methods, which turn them into ready, shown, hidden and click reports. Reports are dropped
 * while m_Delegate is null.
 */
#include "external/LoopMe/source/talmor/ads/ios/LoopMeSdk.h"

#include "source/talmor/ads/AdsUtils.h"

#include "Basalt/source/lang/Log.h"
#include "platform/objc/ObjectRuntime.h"

namespace bml
{
namespace ads
{

namespace
{
constexpr const char* kLoopMeSource = "external/LoopMe/source/talmor/ads/ios/LoopMeSdk";
}

LoopMeSdk::~LoopMeSdk()
{
    // The client holds this object as a bare delegate pointer, so it has to be cleared before the
    // adapter goes, in case the interstitial outlives it.
    if (m_Interstitial)
    {
        AdNetworks::LoopMeInterstitial::RemoveSharedInterstitial(m_Interstitial->AppKey());
        m_Interstitial->SetDelegate(nullptr);
    }
}

std::unique_ptr<AdsSdkInterface> LoopMeSdk::createSdk(bool)
{
    // The banner flag is ignored, since interstitials are all this adapter offers.
    return std::make_unique<LoopMeSdk>();
}

void LoopMeSdk::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    // Only null detaches from the client. Setting another delegate afterwards does not reattach;
    // the next load() does.
    if (delegate == nullptr && m_Interstitial)
        m_Interstitial->SetDelegate(nullptr);
}

void LoopMeSdk::load(const std::map<std::string, std::string>& settings)
{
    auto zone = settings.find("zoneId");
    auto appId = settings.find("appId");
    std::string key = appId != settings.end() ? appId->second : std::string();
    // The demo zone overrides any configured appId, so it works with none set.
    if (zone != settings.end() && zone->second == "demo-interstitials")
        key = kTestAppKey;
    if (key.empty())
    {
        lang::log::log("LoopMeSdk", kLoopMeSource, "load", __LINE__, lang::log::LEVEL_ERROR, "%s", "invalid appid");
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    m_Interstitial = AdNetworks::LoopMeInterstitial::InterstitialWithAppKey(key, this);
    if (!m_Interstitial)
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    m_Interstitial->SetDoNotLoadVideoWithoutWifi(false);
    // Dropping the interstitial from the client's shared ones does not destroy it, as
    // m_Interstitial still owns a reference.
    AdNetworks::LoopMeInterstitial::RemoveSharedInterstitial(key);
    if (m_Interstitial->IsReady())
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(true);
        return;
    }
    m_Interstitial->LoadAd();
}

void LoopMeSdk::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(m_Interstitial && m_Interstitial->IsReady());
}

void LoopMeSdk::present()
{
    if (m_Interstitial && m_Interstitial->IsReady())
    {
        m_Interstitial->Show(AdsUtils::getRootViewController(), true);
        return;
    }
    // With nothing ready to show, the caller still gets a closing report, with false.
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(false);
}

void LoopMeSdk::dismiss()
{
    if (m_Interstitial)
        m_Interstitial->Dismiss(true);
}

void LoopMeSdk::loopMeDidLoadAd()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void LoopMeSdk::loopMeDidFailToLoadAd(const std::string& description)
{
    lang::log::log("LoopMeSdk", kLoopMeSource, "didFailToLoadAd", __LINE__, lang::log::LEVEL_ERROR,
                   "failed to load LoopMe interstitial. %s", description.c_str());
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void LoopMeSdk::loopMeDidExpire()
{
    // Expiry withdraws an earlier ready report.
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void LoopMeSdk::loopMeDidAppear()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdShown();
}

void LoopMeSdk::loopMeDidDisappear()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(m_VideoDidReachEnd);
}

void LoopMeSdk::loopMeDidReceiveTap()
{
    if (m_Delegate != nullptr)
        m_Delegate->onClick();
}

void RegisterLoopMeSdk()
{
    // The registry gets a maker, so an object is built only when one is asked for.
    ObjC::RegisterClass("LoopMeSdk", [] { return std::make_shared<LoopMeSdk>(); });
}

void UnregisterLoopMeSdk()
{
    ObjC::UnregisterClass("LoopMeSdk");
}

} // namespace ads
} // namespace bml
