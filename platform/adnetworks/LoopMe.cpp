/*
 * Keeps one interstitial per application key in a process-wide map and translates each network ad
 * callback into one or more delegate calls. LoadAd creates a fresh ad each time, and Show and
 * Dismiss act on the latest one.
 */
#include "platform/adnetworks/LoopMe.h"

#include "platform/adnetworks/NetworkAd.h"

#include <map>

namespace AdNetworks
{

namespace
{
std::map<std::string, std::shared_ptr<LoopMeInterstitial>>& keptInterstitials()
{
    static std::map<std::string, std::shared_ptr<LoopMeInterstitial>> kept;
    return kept;
}
} // namespace

// Asking twice for one key gives the same object, and the later delegate replaces the earlier one,
// even when it is null.
std::shared_ptr<LoopMeInterstitial> LoopMeInterstitial::InterstitialWithAppKey(const std::string& appKey,
                                                                               LoopMeInterstitialDelegate* delegate)
{
    if (appKey.empty())
        return nullptr;
    // The map's operator[] adds an empty pointer for a new key, and the reference lets the next
    // lines fill that entry in place.
    std::shared_ptr<LoopMeInterstitial>& kept = keptInterstitials()[appKey];
    if (!kept)
        kept = std::shared_ptr<LoopMeInterstitial>(new LoopMeInterstitial(appKey));
    kept->SetDelegate(delegate);
    return kept;
}

// Drops only the map's reference. Other holders keep their object, and a later request for the key
// makes a new one.
void LoopMeInterstitial::RemoveSharedInterstitial(const std::string& appKey)
{
    keptInterstitials().erase(appKey);
}

bool LoopMeInterstitial::IsKept(const std::string& appKey)
{
    return keptInterstitials().count(appKey) != 0;
}

bool LoopMeInterstitial::IsReady() const
{
    return m_Ad && m_Ad->IsReady();
}

void LoopMeInterstitial::LoadAd()
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
    m_Ad = NetworkAd::Make("LoopMe", AdKind::kInterstitial, m_AppKey, std::string());
    // The setting is inverted here and read once per load: the default, Wi-Fi only, sends "false",
    // and a later change waits for the next LoadAd.
    m_Ad->SetParameter("videoWithoutWifi", m_WifiOnly ? "false" : "true");
    // The interstitial owns the ad and the ad holds these callbacks, so a strong reference here
    // would form a cycle that keeps both alive.
    std::weak_ptr<LoopMeInterstitial> weak = weak_from_this();
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [weak](bool available, const std::string& error)
    {
        std::shared_ptr<LoopMeInterstitial> self = weak.lock();
        if (!self || self->m_Delegate == nullptr)
            return;
        if (available)
            self->m_Delegate->loopMeDidLoadAd();
        else
            self->m_Delegate->loopMeDidFailToLoadAd(error);
    };
    callbacks.expired = [weak]
    {
        std::shared_ptr<LoopMeInterstitial> self = weak.lock();
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->loopMeDidExpire();
    };
    callbacks.shown = [weak]
    {
        std::shared_ptr<LoopMeInterstitial> self = weak.lock();
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->loopMeWillAppear();
        // Checked again because the delegate may have removed itself during the previous call. The
        // callbacks below do the same.
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->loopMeDidAppear();
    };
    callbacks.hidden = [weak](bool completed)
    {
        std::shared_ptr<LoopMeInterstitial> self = weak.lock();
        if (!self || self->m_Delegate == nullptr)
            return;
        // A completed video gives three calls: end reached, will disappear, did disappear. One
        // closed early gives only the last two.
        if (completed)
            self->m_Delegate->loopMeVideoDidReachEnd();
        if (self->m_Delegate != nullptr)
            self->m_Delegate->loopMeWillDisappear();
        if (self->m_Delegate != nullptr)
            self->m_Delegate->loopMeDidDisappear();
    };
    callbacks.clicked = [weak]
    {
        std::shared_ptr<LoopMeInterstitial> self = weak.lock();
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->loopMeDidReceiveTap();
        // A tap opens the ad's address outside the application.
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->loopMeWillLeaveApplication();
    };
    m_Ad->SetCallbacks(callbacks);
    m_Ad->Load();
}

void LoopMeInterstitial::Show(UIKit::ViewController* controller, bool)
{
    // Recorded even when no ad has been loaded, in which case nothing is presented.
    m_Presenting = controller;
    if (m_Ad)
        m_Ad->Present();
}

void LoopMeInterstitial::Dismiss(bool)
{
    if (m_Ad)
        m_Ad->Dismiss();
}

} // namespace AdNetworks
