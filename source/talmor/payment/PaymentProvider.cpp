/*
 * Takes a provider from catalog fetch to status report and passes on what the concrete provider
 * finds. A loaded product list goes to the subclass's initializeProducts, a failed fetch straight
 * to initializationDone, which updates the catalog and posts the status. Restore likewise keeps
 * its callbacks and posts its outcome, while purchase results skip the queue and go straight to
 * the listener, which must be set beforehand.
 */
#include "source/talmor/payment/PaymentProvider.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/catalog/CatalogService.h"
#include "source/talmor/core/Callbacks.h"

namespace bml
{
namespace payment
{

PaymentProvider::PaymentProvider(CatalogService* catalogService) : catalog(catalogService) {}

// The status and restore reports are queued with a raw this; cancelling them by owner here keeps
// them from running on a destroyed provider.
PaymentProvider::~PaymentProvider() { cancelCallbacks(this); }

// Throws instead of answering false, so a provider that supports restoring has to override this as
// well as restorePurchases.
bool PaymentProvider::isRestoreManual()
{
    throw lang::Exception(lang::Format("Restore not supported for '{0}'", getName()));
}

void PaymentProvider::restorePurchases()
{
    throw lang::Exception(lang::Format("Restore not supported for '{0}'", getName()));
}

void PaymentProvider::initialize(IdentityLevel2* account, const StatusCallback& callback)
{
    // Both are stored before the fetch because its answer reads statusCallback. A second
    // initialize replaces it, so a fetch still under way then reports to the newer callback.
    identity = account;
    statusCallback = callback;
    // The catalog answers through posted callbacks, which the destructor cancels; the
    // provider's own registration guards these.
    lang::WeakPtr<PaymentProvider> self(this);
    catalog->fetch(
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

void PaymentProvider::onCatalogLoaded(std::vector<PaymentProduct>& loaded)
{
    products = loaded;
    initializeProducts();
}

void PaymentProvider::restore(const RestoreDoneCallback& done, const RestoreFailedCallback& failed)
{
    // Kept first so that restorePurchases can report before it returns. If it throws, both stay
    // set until the next restore.
    restoreDoneCallback = done;
    restoreFailedCallback = failed;
    restorePurchases();
}

void PaymentProvider::logMissing(const char* function, const char* text)
{
    lang::log::log(getName(), "payment/PaymentProvider", function, __LINE__, lang::log::LEVEL_ERROR, "%s", text);
}

void PaymentProvider::initializationDone(PaymentProviderStatus status)
{
    // Runs before the callback check and for every status: after PROVIDER_CATALOG_FAILED the
    // catalog is handed whatever products the provider already held.
    catalog->sendUpdate(getName(), products, notFoundProductIds);
    if (!statusCallback)
    {
        logMissing("initializationDone", "callback not set");
        return;
    }
    // Copied so that the queued report keeps this callback even if initialize replaces the member
    // before it runs.
    StatusCallback callback = statusCallback;
    postCallback(this, [this, callback, status] { callback(this, status); });
}

void PaymentProvider::purchaseDone(const PaymentProduct& product, int status, const std::string& purchaseId,
                                   const std::map<std::string, std::string>& data)
{
    if (purchaseListener == nullptr)
    {
        logMissing("purchaseDone", "purchase listener not set");
        return;
    }
    // This local reference covers the listener's call; a listener that needs the purchase
    // afterwards must hold its own reference or copy.
    lang::Ptr<ProviderPurchase> purchase(new ProviderPurchase(status, product, purchaseId, data));
    purchaseListener->onProviderPurchase(this, *purchase);
}

void PaymentProvider::purchaseFailed(const PaymentProduct& product, int status)
{
    if (purchaseListener == nullptr)
    {
        logMissing("purchaseFailed", "purchase listener not set");
        return;
    }
    // Built without a purchase id or data, so the listener finds both empty on a failure.
    lang::Ptr<ProviderPurchase> purchase(new ProviderPurchase(status, product));
    purchaseListener->onProviderPurchase(this, *purchase);
}

void PaymentProvider::restoreDone(const std::vector<std::string>& purchaseIds)
{
    if (!restoreDoneCallback)
    {
        logMissing("restoreDone", "callback not set");
        return;
    }
    RestoreDoneCallback callback = restoreDoneCallback;
    postCallback(this, [this, callback, purchaseIds] { callback(this, purchaseIds); });
}

void PaymentProvider::restoreFailed()
{
    if (!restoreFailedCallback)
    {
        logMissing("restoreFailed", "callback not set");
        return;
    }
    RestoreFailedCallback callback = restoreFailedCallback;
    postCallback(this, [this, callback] { callback(this); });
}

} // namespace payment
} // namespace bml
