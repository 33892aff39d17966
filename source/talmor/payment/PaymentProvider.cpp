#include "source/talmor/payment/PaymentProvider.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/catalog/CatalogService.h"
#include "source/talmor/core/Callbacks.h"

namespace bml
{
namespace payment
{

PaymentProvider::PaymentProvider(CatalogService* catalog) : m_Catalog(catalog) {}

PaymentProvider::~PaymentProvider() { cancelCallbacks(this); }

bool PaymentProvider::isRestoreManual()
{
    throw lang::Exception(lang::Format("Restore not supported for '{0}'", getName()));
}

void PaymentProvider::restorePurchases()
{
    throw lang::Exception(lang::Format("Restore not supported for '{0}'", getName()));
}

void PaymentProvider::initialize(IdentityLevel2* identity, const StatusCallback& callback)
{
    m_Identity = identity;
    m_StatusCallback = callback;
    // The catalog answers through posted callbacks, which the destructor cancels; the
    // provider's own registration guards these.
    lang::WeakPtr<PaymentProvider> self(this);
    m_Catalog->fetch(
        getName(),
        [self](std::vector<PaymentProduct>& products) {
            if (PaymentProvider* provider = self.get())
                provider->onCatalogLoaded(products);
        },
        [self](const std::string& text) {
            if (PaymentProvider* provider = self.get())
                provider->onCatalogFailed(text);
        });
}

void PaymentProvider::onCatalogFailed(const std::string&)
{
    // The catalog's text is not passed on: the status says what failed.
    initializationDone(PaymentProviderListener::PROVIDER_CATALOG_FAILED);
}

void PaymentProvider::onCatalogLoaded(std::vector<PaymentProduct>& products)
{
    m_Products = products;
    initializeProducts();
}

void PaymentProvider::restore(const RestoreDoneCallback& done, const RestoreFailedCallback& failed)
{
    m_RestoreDoneCallback = done;
    m_RestoreFailedCallback = failed;
    restorePurchases();
}

void PaymentProvider::logMissing(const char* function, const char* text)
{
    lang::log::log(getName(), "payment/PaymentProvider", function, __LINE__, lang::log::LEVEL_ERROR, "%s", text);
}

void PaymentProvider::initializationDone(PaymentProviderStatus status)
{
    m_Catalog->sendUpdate(getName(), m_Products, m_NotFoundProductIds);
    if (!m_StatusCallback)
    {
        logMissing("initializationDone", "callback not set");
        return;
    }
    StatusCallback callback = m_StatusCallback;
    postCallback(this, [this, callback, status] { callback(this, status); });
}

void PaymentProvider::purchaseDone(const PaymentProduct& product, int status, const std::string& purchaseId,
                                   const std::map<std::string, std::string>& data)
{
    if (m_PurchaseListener == nullptr)
    {
        logMissing("purchaseDone", "purchase listener not set");
        return;
    }
    lang::Ptr<ProviderPurchase> purchase(new ProviderPurchase(status, product, purchaseId, data));
    m_PurchaseListener->onProviderPurchase(this, *purchase);
}

void PaymentProvider::purchaseFailed(const PaymentProduct& product, int status)
{
    if (m_PurchaseListener == nullptr)
    {
        logMissing("purchaseFailed", "purchase listener not set");
        return;
    }
    lang::Ptr<ProviderPurchase> purchase(new ProviderPurchase(status, product));
    m_PurchaseListener->onProviderPurchase(this, *purchase);
}

void PaymentProvider::restoreDone(const std::vector<std::string>& purchaseIds)
{
    if (!m_RestoreDoneCallback)
    {
        logMissing("restoreDone", "callback not set");
        return;
    }
    RestoreDoneCallback callback = m_RestoreDoneCallback;
    postCallback(this, [this, callback, purchaseIds] { callback(this, purchaseIds); });
}

void PaymentProvider::restoreFailed()
{
    if (!m_RestoreFailedCallback)
    {
        logMissing("restoreFailed", "callback not set");
        return;
    }
    RestoreFailedCallback callback = m_RestoreFailedCallback;
    postCallback(this, [this, callback] { callback(this); });
}

} // namespace payment
} // namespace bml
