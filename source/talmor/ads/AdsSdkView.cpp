/*
 * Runs one outside network's ad as a view of the ads service. load() picks the network and
 * settings from the ad and hands them to the bridge; the adapter's answer arrives in onAdReady(),
 * and only then can show() present it. Files the adapter wants go through the shared cache, whose
 * finished signal leads back to the bridge. m_Presented follows the game's commands, while
 * m_Visible follows the adapter's reports, so the two can differ for a while. Bridge calls may
 * report back before they return, which is why state is set ahead of them.
 */
#include "source/talmor/ads/AdsSdkView.h"

#include "source/talmor/core/ContentCache.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

namespace bml
{
namespace ads
{

namespace
{
constexpr const char* kSdkViewTag = "Ads/AdsSdkView";
constexpr const char* kSdkViewSource = "source/talmor/ads/AdsSdkView";

std::string sdkViewMember(const AdMap& ad, const char* key)
{
    auto found = ad.find(key);
    return found != ad.end() ? found->second : std::string();
}
} // namespace

AdsSdkView::AdsSdkView(ViewListener* listener, ContentCache* cache) : View(listener), m_Cache(cache)
{
    m_AdPredicate = &AdsSdkView::canShow;
    // Runs when a load has gone unanswered for kLoadTimeoutSeconds. It only pokes the adapter; the
    // view's state changes when the adapter then reports.
    m_LoadTimer.setCallback(
        [this]
        {
            if (m_Sdk)
                m_Sdk->poke();
        });
}

AdsSdkView::~AdsSdkView()
{
    m_LoadTimer.stop();
    m_CacheLink = nullptr;
    // The bridge holds a plain pointer to this view, so it is cleared before the view goes away,
    // in case someone else still holds the bridge.
    if (m_Sdk)
        m_Sdk->setListener(nullptr);
    m_Sdk = nullptr;
}

bool AdsSdkView::canShow(const AdMap& ad)
{
    const std::string adType = sdkViewMember(ad, "adType");
    return sdkViewMember(ad, "type") == "otherSDK" && (adType == "interstitial" || adType == "banner") &&
           ad.count("sdkConfig") != 0;
}

void AdsSdkView::load(const AdMap& ad)
{
    const std::string adType = sdkViewMember(ad, "adType");
    if (adType != "interstitial" && adType != "banner")
        return;
    m_AdType = adType == "banner" ? AdsSdk::Banner : AdsSdk::Interstitial;
    // The bridge is made once and kept until unload(); the adapter inside it is new on each load.
    if (!m_Sdk)
    {
        m_Sdk = lang::Ptr<AdsSdk>(new AdsSdk(m_AdType));
        m_Sdk->setListener(this);
    }
    m_Rewardable = sdkViewMember(ad, "rewardable") == "true";
    const std::string uiProperties = sdkViewMember(ad, "uiProperties");
    if (ad.count("sdkConfig") == 0)
        return;
    try
    {
        util::JSON config;
        config.parse(sdkViewMember(ad, "sdkConfig"));
        const util::JSON::Array& entries = static_cast<const util::JSON&>(config).getArray();
        m_Ready = false;
        if (entries.empty())
        {
            m_Listener->onStateChanged(this, Unavailable);
            return;
        }
        m_SdkName.clear();
        m_SdkConfig.clear();
        m_AdId.clear();
        m_LinkId.clear();
        // Only the first entry of the list is used.
        const util::JSON& entry = entries.front();
        entry.getObject();
        m_SdkName = entry.hasKey("sdk") ? entry.getString("sdk") : std::string();
        if (entry.hasKey("config"))
        {
            // The ad's own flags are merged into the network's settings: a rewardable ad adds
            // "rewardable": true, which reaches the adapter as the text "true".
            util::JSON settings = entry.get("config");
            if (m_Rewardable)
                settings["rewardable"] = true;
            if (!uiProperties.empty())
                settings["uiProperties"] = uiProperties;
            m_SdkConfig = settings.toString(0);
        }
        if (entry.hasKey("adId"))
            m_AdId = entry.getString("adId");
        if (entry.hasKey("linkId"))
            m_LinkId = entry.getString("linkId");
    }
    catch (const std::exception& e)
    {
        lang::log::log(kSdkViewTag, kSdkViewSource, "load", __LINE__, lang::log::LEVEL_ERROR,
                       "Error parsing sdkConfig: %s", e.what());
    }
    // Set before the bridge is called: for an unknown network onAdReady(false) comes from inside
    // load(), and it must find the timer running and the flag set to clear both.
    m_Loading = true;
    m_LoadTimer.start(kLoadTimeoutSeconds);
    // A report made during the call may lead the listener to unload(), which drops m_Sdk; the
    // local pointer keeps the bridge alive until the call returns. The other methods do the same.
    lang::Ptr<AdsSdk> sdk = m_Sdk;
    sdk->load(m_SdkName, m_SdkConfig);
}

bool AdsSdkView::show()
{
    if (!m_Sdk || !m_Ready || m_Presented)
        return false;
    // The file the adapter asked for may have left the cache since the ad became ready. It is then
    // downloaded again and this show fails; the view needs a new onAdReady() before it can be
    // shown.
    if (!m_CacheUrl.empty() && m_Cache->getCachedPath(m_CacheUrl).empty())
    {
        m_Ready = false;
        m_Loading = true;
        onCachingRequest(*m_Sdk, std::string(m_CacheUrl), std::string(m_CacheExtension));
        return false;
    }
    // Set first, so that an onAdHidden() arriving during present() has the last word.
    m_Presented = true;
    lang::Ptr<AdsSdk> sdk = m_Sdk;
    sdk->present();
    return true;
}

bool AdsSdkView::hide()
{
    // Only banners can be taken down by the game. For an interstitial the false result makes
    // Ads::Impl::checkPriority() refuse the newcomer.
    if (!m_Sdk || m_AdType != AdsSdk::Banner)
        return false;
    if (m_Presented)
    {
        lang::Ptr<AdsSdk> sdk = m_Sdk;
        sdk->dismiss();
        m_Presented = false;
    }
    return true;
}

void AdsSdkView::unload()
{
    m_LoadTimer.stop();
    m_Ready = false;
    if (m_Sdk)
        m_Sdk->setListener(nullptr);
    m_Sdk = nullptr;
    m_CacheLink = nullptr;
    if (!m_CacheUrl.empty())
        m_Cache->release(m_CacheUrl);
    m_CacheUrl.clear();
    m_CacheExtension.clear();
}

void AdsSdkView::onAdReady(AdsSdk&, bool ready)
{
    // Any answer ends the wait, even one that is ignored below because the ad is on screen.
    m_LoadTimer.stop();
    if (m_Visible)
    {
        lang::log::log(kSdkViewTag, kSdkViewSource, "onAdReady", __LINE__, lang::log::LEVEL_ERROR, "%s",
                       "onAdReady while ad is visible");
        return;
    }
    m_Ready = ready;
    m_Loading = false;
    m_Presented = false;
    m_Listener->onStateChanged(this, ready ? Ready : Unavailable);
}

void AdsSdkView::onAdShown(AdsSdk&)
{
    // Keeps the view alive through both listener calls, as the listener may drop its own
    // reference.
    lang::Ptr<View> self(this);
    m_Visible = true;
    if (!m_Rewardable)
        m_Listener->onImpression(this, m_AdId);
    m_Listener->onStateChanged(this, Visible);
}

// A rewardable ad reports 100 or 0 percent here in place of the impression onAdShown() sends for
// other ads. A hiding that comes without a showing is passed on as Unavailable, since the ad
// failed to appear. Either way the ad is used up and must be loaded again.
void AdsSdkView::onAdHidden(AdsSdk&, bool completed)
{
    lang::Ptr<View> self(this);
    if (m_Rewardable && m_Visible)
        m_Listener->onVideoProgress(this, completed ? 100 : 0, m_AdId);
    m_Ready = false;
    m_Presented = false;
    // The view still counts as visible while the listener hears of the hiding.
    m_Listener->onStateChanged(this, m_Visible ? Hidden : Unavailable);
    m_Visible = false;
}

void AdsSdkView::onClick(AdsSdk&)
{
    m_Listener->onLinkClicked(this, m_LinkId);
}

void AdsSdkView::onAdSizeChanged(AdsSdk&, int width, int height)
{
    m_Listener->onResize(this, width, height);
}

void AdsSdkView::onCachingRequest(AdsSdk&, const std::string& url, const std::string& extension)
{
    // Listening starts and the URL is stored before download(), so a finish signalled from within
    // that call is recognised. Only one URL is followed; a later request replaces it.
    m_CacheLink = lang::event::listen(m_Cache->downloadFinished, [this](const std::string& finished, bool success)
                                      { onDownloadFinished(finished, success); });
    m_CacheUrl = url;
    m_CacheExtension = extension;
    m_Cache->download(url, extension);
}

void AdsSdkView::onDownloadFinished(const std::string& url, bool success)
{
    // The cache serves other users too, so finishes for other URLs, or those arriving when no load
    // is under way, are ignored.
    if (!m_Sdk || !m_Loading || url != m_CacheUrl)
        return;
    m_Loading = false;
    const std::string path = success ? m_Cache->getCachedPath(url) : std::string();
    lang::Ptr<AdsSdk> sdk = m_Sdk;
    sdk->setCachingResult(path, success);
}

void AdsSdkView::onUrlOpenRequest(AdsSdk&, const std::string& url)
{
    m_Listener->onOpenUrl(this, url, false);
}

} // namespace ads
} // namespace bml
