/*
 * Keeps one video ad fetched ahead for a single shared client. Start makes the first Fetch and the
 * close of a shown ad makes the next, each with a new NetworkAd whose reports go to the delegate.
 */
#include "platform/adnetworks/ZozezAds.h"

#include "platform/adnetworks/NetworkAd.h"

namespace AdNetworks
{

ZozezAds& ZozezAds::SharedInstance()
{
    static ZozezAds instance;
    return instance;
}

void ZozezAds::Start(const std::string& gameId)
{
    // Until Reset, a second Start is ignored, even with another game id.
    if (m_Started)
        return;
    m_Started = true;
    m_GameId = gameId;
    Fetch();
}

void ZozezAds::Fetch()
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
    // The zone is read here, so a SetZone made later counts from the next fetch.
    m_Ad = NetworkAd::Make("ZozezAds", AdKind::kVideo, m_GameId, m_Zone);
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [this](bool available, const std::string&)
    {
        if (m_Delegate == nullptr)
            return;
        if (available)
            m_Delegate->onFetchCompleted();
        else
            m_Delegate->onFetchFailed();
    };
    callbacks.shown = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onWillShow();
    };
    callbacks.hidden = [this](bool completed)
    {
        if (m_Delegate != nullptr)
        {
            // Hide closes the ad with false, which reaches the delegate as skipped.
            m_Delegate->onVideoCompleted("reward", !completed);
            m_Delegate->onWillHide();
            m_Delegate->onDidHide();
        }
        // Replaces the closed ad and clears its callbacks while this one is still running; the
        // pointer and the copy held in UserClosed keep both alive until it returns.
        Fetch();
    };
    m_Ad->SetCallbacks(callbacks);
    m_Ad->Load();
}

bool ZozezAds::CanShowAds() const
{
    return m_Ad && m_Ad->IsReady();
}

bool ZozezAds::Show()
{
    return m_Ad && m_Ad->Present();
}

void ZozezAds::Hide()
{
    if (m_Ad)
        m_Ad->Dismiss();
}

void ZozezAds::Reset()
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
    m_Ad = nullptr;
    m_Delegate = nullptr;
    m_Started = false;
    m_GameId.clear();
    m_Zone.clear();
    m_ViewController = nullptr;
}

} // namespace AdNetworks
