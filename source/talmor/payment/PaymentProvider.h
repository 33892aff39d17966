#pragma once
// bml::payment::PaymentProvider: the base of the places products are sold (the platform
// store, the simulator). It owns the provider's product list, initializes it from a catalog,
// and turns the concrete provider's findings into status, purchase and restore reports.
// Main thread only; status and restore reports are posted, purchase results are delivered
// at once to the purchase listener.

#include "Basalt/source/lang/Object.h"
#include "source/talmor/catalog/Product.h"
#include "source/talmor/payment/Purchase.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{

class CatalogService;
class IdentityLevel2;

namespace payment
{

class PaymentTransaction;
class PaymentProvider;

class PaymentProviderListener
{
public:
    enum PaymentProviderStatus : int
    {
        PROVIDER_READY = 0,
        PROVIDER_STORE_FAILED = 2,
        PROVIDER_CATALOG_FAILED = 3,
        PROVIDER_LOGIN_CANCELED = 5,
        PROVIDER_LOGIN_FAILED = 6,
    };
};
using PaymentProviderStatus = PaymentProviderListener::PaymentProviderStatus;

class ProviderPurchase : public lang::Object
{
public:
    ProviderPurchase(int status, const PaymentProduct& product)
        : status(static_cast<TransactionStatus>(status)), product(product)
    {
    }
    ProviderPurchase(int status, const PaymentProduct& product, const std::string& purchaseId,
                     const std::map<std::string, std::string>& data)
        : status(static_cast<TransactionStatus>(status)), product(product), purchaseId(purchaseId), data(data)
    {
    }
    TransactionStatus getStatus() const { return status; }
    const PaymentProduct& getProduct() const { return product; }
    const std::string& getPurchaseId() const { return purchaseId; }
    const std::map<std::string, std::string>& getData() const { return data; }

private:
    TransactionStatus status;
    PaymentProduct product;
    std::string purchaseId;
    std::map<std::string, std::string> data;
};

class PaymentProviderPurchaseListener
{
public:
    virtual void onProviderPurchaseUIDismissed(PaymentProvider* provider, const std::string& productId) = 0;
    virtual void onProviderPurchase(PaymentProvider* provider, const ProviderPurchase& purchase) = 0;

protected:
    ~PaymentProviderPurchaseListener() = default;
};

class PaymentProvider : public lang::Object
{
public:
    using StatusCallback = std::function<void(PaymentProvider*, PaymentProviderStatus)>;
    using RestoreDoneCallback = std::function<void(PaymentProvider*, const std::vector<std::string>&)>;
    using RestoreFailedCallback = std::function<void(PaymentProvider*)>;

    // Finds products by store product id (exact comparison).
    struct HasProviderId
    {
        std::string id;
        bool operator()(const PaymentProduct& product) const { return product.getStoreProductId() == id; }
    };

    explicit PaymentProvider(CatalogService* catalog);
    ~PaymentProvider() override;

    virtual std::string getName() const = 0;
    // A non-empty result becomes the transaction's id.
    virtual std::string startPurchase(PaymentTransaction* transaction) = 0;
    virtual void finishTransaction(PaymentTransaction* transaction) = 0;
    // lang::Exception "Restore not supported for '<name>'" in the base.
    virtual bool isRestoreManual();
    virtual bool supportsFeature(int feature) = 0;
    virtual bool reportsTransactionIds() { return false; }
    virtual bool isTransactionValid(PaymentTransaction*) { return true; }
    virtual bool canMakePayments() { return true; }

    // Fetches the catalog for getName and builds the products; the status is posted.
    // identity: the account behind the payment service's identity, null without one; kept for
    // the concrete provider.
    void initialize(IdentityLevel2* identity, const StatusCallback& callback);
    const std::vector<PaymentProduct>& getProducts() const { return products; }
    void setProducts(const std::vector<PaymentProduct>& list) { products = list; }
    void addNotFoundProductId(const std::string& id) { notFoundProductIds.push_back(id); }
    void setPurchaseListener(PaymentProviderPurchaseListener* listener) { purchaseListener = listener; }
    CatalogService* getCatalog() const { return catalog; }
    // Keeps both callbacks, then starts the concrete restore (whose exceptions pass on).
    void restore(const RestoreDoneCallback& done, const RestoreFailedCallback& failed);

protected:
    virtual void restorePurchases();
    // Completes the catalog's products; must end in initializationDone.
    virtual void initializeProducts() = 0;

    void initializationDone(PaymentProviderStatus status);
    void purchaseDone(const PaymentProduct& product, int status, const std::string& purchaseId,
                      const std::map<std::string, std::string>& data);
    void purchaseFailed(const PaymentProduct& product, int status);
    void restoreDone(const std::vector<std::string>& purchaseIds);
    void restoreFailed();

private:
    void onCatalogLoaded(std::vector<PaymentProduct>& products);
    void onCatalogFailed(const std::string& text);
    void logMissing(const char* function, const char* text);

    CatalogService* catalog;
    std::vector<PaymentProduct> products;
    std::vector<std::string> notFoundProductIds;
    PaymentProviderPurchaseListener* purchaseListener = nullptr;
    IdentityLevel2* identity = nullptr;
    StatusCallback statusCallback;
    RestoreDoneCallback restoreDoneCallback;
    RestoreFailedCallback restoreFailedCallback;
};

} // namespace payment
} // namespace bml
