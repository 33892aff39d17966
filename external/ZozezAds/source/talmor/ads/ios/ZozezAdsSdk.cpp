#include "external/ZozezAds/source/talmor/ads/ios/ZozezAdsSdk.h"

#include "platform/objc/ObjectRuntime.h"
#include "source/talmor/ads/AdsUtils.h"

#include <vector>

namespace bml
{
namespace ads
{

namespace
{
std::unique_ptr<SdkDelegate>& sdkDelegate()
{
    static std::unique_ptr<SdkDelegate> delegate;
    return delegate;
}

AdNetworks::ZozezAds& zozezClient()
{
    return AdNetworks::ZozezAds::SharedInstance();
}
} // namespace

SdkDelegate* SdkDelegate::shared()
{
    return sdkDelegate().get();
}

SdkDelegate& SdkDelegate::create()
{
    if (!sdkDelegate())
        sdkDelegate() = std::make_unique<SdkDelegate>();
    return *sdkDelegate();
}

void SdkDelegate::removeDelegate(ZozezAdsSdk* adapter)
{
    m_Delegates.erase(adapter);
    if (m_Current == adapter)
        m_Current = nullptr;
}

void SdkDelegate::onFetchCompleted()
{
    const std::set<ZozezAdsSdk*> snapshot = m_Delegates;
    for (ZozezAdsSdk* adapter : snapshot)
        if (m_Delegates.count(adapter) != 0 && adapter->delegate() != nullptr)
            adapter->delegate()->onAdReady(true);
}

void SdkDelegate::onFetchFailed()
{
    const std::set<ZozezAdsSdk*> snapshot = m_Delegates;
    for (ZozezAdsSdk* adapter : snapshot)
        if (adapter != m_Current && m_Delegates.count(adapter) != 0 && adapter->delegate() != nullptr)
            adapter->delegate()->onAdReady(false);
}

void SdkDelegate::onVideoCompleted(const std::string&, bool skipped)
{
    if (m_Current != nullptr)
        m_Current->setAdCompleted(!skipped);
}

void SdkDelegate::onWillShow()
{
    if (m_Current != nullptr && m_Current->delegate() != nullptr)
        m_Current->delegate()->onAdShown();
}

void SdkDelegate::onWillHide()
{
    if (m_Current != nullptr && m_Current->delegate() != nullptr)
        m_Current->delegate()->onAdHidden(m_Current->adCompleted());
}

void SdkDelegate::onDidHide()
{
    if (!zozezClient().CanShowAds())
        onFetchFailed();
    m_Current = nullptr;
}

ZozezAdsSdk::~ZozezAdsSdk()
{
    if (SdkDelegate* shared = SdkDelegate::shared())
        shared->removeDelegate(this);
}

std::unique_ptr<AdsSdkInterface> ZozezAdsSdk::createSdk(bool)
{
    return std::make_unique<ZozezAdsSdk>();
}

void ZozezAdsSdk::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    if (delegate == nullptr)
        if (SdkDelegate* shared = SdkDelegate::shared())
            shared->removeDelegate(this);
}

void ZozezAdsSdk::load(const std::map<std::string, std::string>& settings)
{
    auto appId = settings.find("appId");
    auto zoneId = settings.find("zoneId");
    if (appId == settings.end() || zoneId == settings.end())
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    m_ZoneId = zoneId->second;
    if (SdkDelegate::shared() == nullptr)
    {
        SdkDelegate& shared = SdkDelegate::create();
        zozezClient().SetDelegate(&shared);
        shared.addDelegate(this);
        zozezClient().Start(appId->second);
        return;
    }
    SdkDelegate::shared()->addDelegate(this);
    if (zozezClient().CanShowAds() && m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void ZozezAdsSdk::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(zozezClient().CanShowAds());
}

void ZozezAdsSdk::present()
{
    SdkDelegate* shared = SdkDelegate::shared();
    if (shared == nullptr || !zozezClient().CanShowAds())
        return;
    shared->setCurrentDelegate(this);
    m_AdCompleted = false;
    zozezClient().SetZone(m_ZoneId);
    zozezClient().SetViewController(AdsUtils::getRootViewController());
    if (!zozezClient().Show())
    {
        shared->setCurrentDelegate(nullptr);
        if (m_Delegate != nullptr)
            m_Delegate->onAdHidden(false);
    }
}

void ZozezAdsSdk::dismiss()
{
    zozezClient().Hide();
}

void RegisterZozezAdsSdk()
{
    ObjC::RegisterClass("ZozezAdsSdk", [] { return std::make_shared<ZozezAdsSdk>(); });
}

void UnregisterZozezAdsSdk()
{
    ObjC::UnregisterClass("ZozezAdsSdk");
}

} // namespace ads
} // namespace bml
