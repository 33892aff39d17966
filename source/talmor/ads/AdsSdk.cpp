#include "source/talmor/ads/AdsSdk.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

namespace bml
{
namespace ads
{

class AdsSdk::Delegate : public AdsSdkInterfaceDelegate
{
public:
    explicit Delegate(AdsSdk& owner) : m_Owner(owner) {}
    void setListener(Listener* listener) { m_Listener = listener; }
    void onAdReady(bool ready) override
    {
        if (m_Listener != nullptr)
            m_Listener->onAdReady(m_Owner, ready);
    }
    void onAdShown() override
    {
        if (m_Listener != nullptr)
            m_Listener->onAdShown(m_Owner);
    }
    void onAdHidden(bool completed) override
    {
        if (m_Listener != nullptr)
            m_Listener->onAdHidden(m_Owner, completed);
    }
    void onClick() override
    {
        if (m_Listener != nullptr)
            m_Listener->onClick(m_Owner);
    }
    void onAdSizeChanged(int width, int height) override
    {
        if (m_Listener != nullptr)
            m_Listener->onAdSizeChanged(m_Owner, width, height);
    }
    void onCachingRequest(const std::string& url, const std::string& extension) override
    {
        if (m_Listener != nullptr)
            m_Listener->onCachingRequest(m_Owner, url, extension);
    }
    void onUrlOpenRequest(const std::string& url) override
    {
        if (m_Listener != nullptr)
            m_Listener->onUrlOpenRequest(m_Owner, url);
    }

private:
    AdsSdk& m_Owner;
    Listener* m_Listener = nullptr;
};

AdsSdk::AdsSdk(AdType type) : m_Delegate(std::make_unique<Delegate>(*this)), m_AdType(type) {}

AdsSdk::~AdsSdk()
{
    if (m_Adapter)
        m_Adapter->setDelegate(nullptr);
    m_Adapter.reset();
}

void AdsSdk::setListener(Listener* listener)
{
    m_Delegate->setListener(listener);
}

AdsSdkInterface* AdsSdk::getAdapter() const
{
    return m_Adapter.get();
}

void AdsSdk::load(const std::string& network, const std::string& settings)
{
    if (m_Adapter)
    {
        m_Adapter->setDelegate(nullptr);
        m_Adapter.reset();
    }
    std::shared_ptr<ObjC::Object> object = ObjC::CreateInstance(network + "Sdk");
    if (auto* factory = dynamic_cast<AdsSdkFactory*>(object.get()))
        m_Adapter = factory->createSdk(m_AdType == Banner);
    if (!m_Adapter)
    {
        m_Delegate->onAdReady(false);
        return;
    }
    m_Adapter->setDelegate(m_Delegate.get());
    m_Adapter->load(jsonToDictionary(settings));
}

void AdsSdk::poke()
{
    if (m_Adapter)
        m_Adapter->poke();
}

void AdsSdk::present()
{
    if (m_Adapter)
        m_Adapter->present();
}

void AdsSdk::dismiss()
{
    if (m_Adapter)
        m_Adapter->dismiss();
}

void AdsSdk::setCachingResult(const std::string& path, bool success)
{
    if (m_Adapter && m_Adapter->respondsToCachingResult())
        m_Adapter->setCachingResult(path, success);
}

std::map<std::string, std::string> AdsSdk::jsonToDictionary(const std::string& json)
{
    std::map<std::string, std::string> dictionary;
    try
    {
        util::JSON settings;
        settings.parse(json);
        for (const auto& [key, value] : static_cast<const util::JSON&>(settings).getObject())
            dictionary[key] = value.isString() ? value.getString() : value.toString(0);
    }
    catch (const std::exception& e)
    {
        lang::log::log("Ads/AdsSdk", "source/talmor/ads/AdsSdk", "jsonToDictionary", __LINE__, lang::log::LEVEL_ERROR,
                       "Failed to parse SDK config: %s", e.what());
    }
    return dictionary;
}

} // namespace ads
} // namespace bml
