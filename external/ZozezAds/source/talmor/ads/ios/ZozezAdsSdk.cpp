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
        if (m_Delegates.count(adapter) != 0)
            adapter->onFetchCompleted();
}

void SdkDelegate::onFetchFailed()
{
    const std::set<ZozezAdsSdk*> snapshot = m_Delegates;
    for (ZozezAdsSdk* adapter : snapshot)
        if (adapter != m_Current && m_Delegates.count(adapter) != 0)
            adapter->onFetchFailed();
}

void SdkDelegate::onVideoCompleted(const std::string& rewardKey, bool skipped)
{
    if (m_Current != nullptr)
        m_Current->onVideoCompleted(rewardKey, skipped);
}

void SdkDelegate::onWillShow()
{
    if (m_Current != nullptr)
        m_Current->onWillShow();
}

void SdkDelegate::onWillHide()
{
    if (m_Current != nullptr)
        m_Current->onWillHide();
}

void SdkDelegate::onDidHide()
{
    if (m_Current != nullptr)
        m_Current->onDidHide();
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
    m_ZozezAdsSdk = &AdNetworks::ZozezAds::SharedInstance();
    if (SdkDelegate::shared() == nullptr)
    {
        SdkDelegate& shared = SdkDelegate::create();
        m_ZozezAdsSdk->SetDelegate(&shared);
        shared.addDelegate(this);
        m_ZozezAdsSdk->Start(appId->second);
        return;
    }
    SdkDelegate::shared()->addDelegate(this);
    if (m_ZozezAdsSdk->CanShowAds() && m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void ZozezAdsSdk::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(m_ZozezAdsSdk != nullptr && m_ZozezAdsSdk->CanShowAds());
}

void ZozezAdsSdk::present()
{
    if (m_ZozezAdsSdk == nullptr || !m_ZozezAdsSdk->CanShowAds())
        return;
    SdkDelegate* shared = SdkDelegate::shared();
    shared->setCurrentDelegate(this);
    m_AdCompleted = false;
    m_ZozezAdsSdk->SetZone(m_ZoneId);
    m_ZozezAdsSdk->SetViewController(AdsUtils::getRootViewController());
    if (!m_ZozezAdsSdk->Show())
    {
        shared->setCurrentDelegate(nullptr);
        if (m_Delegate != nullptr)
            m_Delegate->onAdHidden(false);
    }
}

void ZozezAdsSdk::dismiss()
{
    if (m_ZozezAdsSdk != nullptr)
        m_ZozezAdsSdk->Hide();
}

void ZozezAdsSdk::onFetchCompleted()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void ZozezAdsSdk::onFetchFailed()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void ZozezAdsSdk::onVideoCompleted(const std::string&, bool skipped)
{
    m_AdCompleted = !skipped;
}

void ZozezAdsSdk::onWillShow()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdShown();
}

void ZozezAdsSdk::onWillHide()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(m_AdCompleted);
}

void ZozezAdsSdk::onDidHide()
{
    SdkDelegate* shared = SdkDelegate::shared();
    if (!m_ZozezAdsSdk->CanShowAds())
        shared->onFetchFailed();
    shared->setCurrentDelegate(nullptr);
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
