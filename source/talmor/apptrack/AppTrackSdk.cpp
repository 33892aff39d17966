#include "source/talmor/apptrack/AppTrackSdk.h"

#include "Basalt/source/lang/Event.h"
#include "source/talmor/apptrack/TrackingAdapters.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

#include <set>

namespace bml
{

class AppTrackSdk::Impl : public lang::Object
{
public:
    Impl();
    ~Impl() override;

    void load(const std::string& name, const std::string& applicationKey, const std::string& publisherId,
              bool debugMode);
    void setSaleEventName(const std::string& name);

    std::shared_ptr<AppTrackSdkInterface> adapter;
    std::optional<std::string> saleEventName;
};

namespace
{

// Impls that report purchases, by address; the purchase subscription lives for the process.
// Read and changed on the main thread only, so it takes no lock.
struct SaleReporters
{
    std::set<AppTrackSdk::Impl*> impls;
    lang::Ptr<lang::event::Link> purchaseLink;
};

SaleReporters& saleReporters()
{
    static SaleReporters* reporters = new SaleReporters;
    return *reporters;
}

void onStorePurchase(const std::string& amount, const std::string& currency, int, const std::vector<uint8_t>& receipt,
                     const std::string& transactionId)
{
    std::vector<std::pair<std::shared_ptr<AppTrackSdkInterface>, std::optional<std::string>>> targets;
    {
        SaleReporters& reporters = saleReporters();
        for (AppTrackSdk::Impl* impl : reporters.impls)
            targets.emplace_back(impl->adapter, impl->saleEventName);
    }
    for (const auto& [adapter, name] : targets)
        if (adapter)
            adapter->saleWithReceipt(name, amount, currency, receipt, transactionId);
}

} // namespace

AppTrackSdk::Impl::Impl()
{
    apptrack::registerTrackingAdapters();
    SaleReporters& reporters = saleReporters();
    if (!reporters.purchaseLink)
        reporters.purchaseLink = lang::event::listen(payment::storePurchaseEvent, &onStorePurchase);
}

AppTrackSdk::Impl::~Impl()
{
    SaleReporters& reporters = saleReporters();
    reporters.impls.erase(this);
}

void AppTrackSdk::Impl::load(const std::string& name, const std::string& applicationKey,
                             const std::string& publisherId, bool debugMode)
{
    adapter = std::dynamic_pointer_cast<AppTrackSdkInterface>(ObjC::CreateInstance(name + apptrack::kAdapterSuffix));
    if (!adapter)
        return;
    adapter->load(applicationKey, publisherId, debugMode);
}

void AppTrackSdk::Impl::setSaleEventName(const std::string& name)
{
    saleEventName = name;
    SaleReporters& reporters = saleReporters();
    reporters.impls.insert(this);
}

AppTrackSdk::AppTrackSdk() : m_Impl(new Impl) {}

AppTrackSdk::~AppTrackSdk() = default;

void AppTrackSdk::load(const std::string& name, const std::string& applicationKey, const std::string& publisherId,
                       bool debugMode)
{
    m_Impl->load(name, applicationKey, publisherId, debugMode);
}

void AppTrackSdk::event(const std::string& token)
{
    if (m_Impl->adapter)
        m_Impl->adapter->event(token);
}

void AppTrackSdk::sale(const std::string& amount, const std::string& currency)
{
    if (m_Impl->adapter)
        m_Impl->adapter->sale(m_Impl->saleEventName, amount, currency);
}

void AppTrackSdk::setSaleEventName(const std::string& name)
{
    m_Impl->setSaleEventName(name);
}

} // namespace bml
