#pragma once
// bml::Payment: the application's entry to in-app purchases. One service bundles a product
// catalog, one payment provider (the platform store or the simulator), the payment queue
// with its persisted transactions, a purchase handler (on the device, or the wallet
// service's payment broker) and, with cloud verification, the account's wallet. Every
// operation returns at once; results arrive through callbacks posted to the SDK's main
// event queue (bml::Cloud::update), never inside the call. Main thread only.

#include "source/talmor/catalog/Product.h"
#include "source/talmor/storage/WalletRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lang
{
template <class T> class Ptr;
} // namespace lang

namespace bml
{

class Identity;

namespace payment
{
class Purchase;
}

class Payment
{
public:
    using Product = PaymentProduct;
    using Voucher = PaymentVoucher;
    using Balance = PaymentBalance;

    // One purchase's outcome as the application's callbacks see it: a private copy.
    class Info
    {
    public:
        explicit Info(const payment::Purchase& purchase);
        Info(const Info& other);
        Info& operator=(const Info& other);
        ~Info();
        int getStatus() const;
        const std::string& getTransactionId() const;
        const std::string& getProductId() const;
        const std::string& getReceiptId() const;
        const std::string& getPurchaseId() const;
        const std::string& getVoucherId() const;
        // "PURCHASE_SUCCEEDED" .. "PURCHASE_VERIFIED", else "PURCHASE_UNDEFINED".
        static std::string statusToString(int status);

    private:
        // One heap counted reference to the Info's own copy of the purchase.
        std::unique_ptr<lang::Ptr<payment::Purchase>> m_Purchase;
    };

    using SuccessCallback = std::function<void(const std::string&)>;
    using ErrorCallback = std::function<void(int code, const std::string& message)>;
    using StatusCallback = std::function<void(const Info&)>;
    using PurchaseSuccess = std::function<void(const Info&)>;
    using PurchaseError = std::function<void(int status, const Info&)>;

    enum Flags : int
    {
        FLAG_FEATURE0 = 0x1,
        FLAG_RESTORE_MANUAL = 0x2,
        FLAG_LOCAL = 0x4,
        FLAG_CLOUD_PURCHASES = 0x8,
        FLAG_VYCATALOG = 0x10,
    };

    // Cloud form. bml::Exception "Payment: Identity is null." for a null identity.
    // catalogType 1 reads the application catalog service, any other the catalog service.
    Payment(Identity* identity, const std::string& clientBundleId, const std::string& providerName,
            bool cloudPurchases, int catalogType);
    // Local form: the products come from the catalog text; no identity, no server.
    Payment(const std::string& catalogJson, const std::string& providerName);
    // Drops every callback still queued.
    ~Payment();
    Payment(const Payment&) = delete;
    Payment& operator=(const Payment&) = delete;

    static bool isSupported();
    static std::vector<std::string> getAvailableProviders();
    // The products cached at the last initialization for the bundle and provider (empty: the
    // first available provider).
    static std::vector<Product> getCachedProducts(const std::string& clientBundleId,
                                                  const std::string& providerName = "");
    // The most recent text the application handed to the SDK (bml::Cloud::notifyText), heard
    // from the module's first use on (a payment service made, or this asked); empty until then.
    static const std::string& getLastText();

    int initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
                   const StatusCallback& onStatusChanged);
    bool isInitialized() const;
    bool canMakePayments();
    int getFlags() const;
    // The FLAG_ bit set under its other name.
    int getCapabilities() const { return getFlags(); }
    // 1 when a provider is selected, the payment system initialised and the provider can make
    // payments; else 0.
    int getProviderStatus();
    std::string getProviderName() const;
    float getAvailableLimit() const;
    int reloadCatalog(const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {});
    // The lists below belong to the payment object and change in place (main thread): empty
    // before initialisation, the catalog's list as its last load gave it, the wallet's lists
    // as its last answer gave them (empty without a wallet).
    const std::vector<Product>& getProducts() const;
    const std::vector<Product>& getRewardProducts() const;
    const std::vector<Product>& getCatalogProducts() const;
    int buy(const Product& product, const PurchaseSuccess& onSuccess, const PurchaseError& onError,
            const StatusCallback& onStatusChanged = {});
    int buy(const Product& product, const PurchaseSuccess& onSuccess, const PurchaseError& onError,
            std::string& transactionId, const StatusCallback& onStatusChanged = {});
    int restorePurchases(const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {},
                         const StatusCallback& onStatusChanged = {});
    int fetchWallet(const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {});
    // Copies of the wallet's lists (empty without a wallet).
    std::vector<Balance> getBalances() const;
    std::vector<Voucher> getVouchers() const;
    int consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess = {},
                       const ErrorCallback& onError = {});
    // onSuccess gets the source account's access token.
    int moveWallet(Identity* source, const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {});
    // The same operations under the binding layer's names.
    static std::vector<std::string> getProviders() { return getAvailableProviders(); }
    int restore(const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {},
                const StatusCallback& onStatusChanged = {})
    {
        return restorePurchases(onSuccess, onError, onStatusChanged);
    }
    int consume(const Voucher& voucher, const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {})
    {
        return consumeVoucher(voucher, onSuccess, onError);
    }
    int move(Identity& source, const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {})
    {
        return moveWallet(&source, onSuccess, onError);
    }

    // Codes and rewards: one request each on a thread of its own; results on the main
    // thread. Returned codes: 0 started, -4 not initialized (or no wallet for redeem), -19
    // no identity or no cloud verification, -16 an empty callback, -101 (-40 for a gift) the
    // start failed.
    using CodeVerified = std::function<void(const std::string& productId)>;
    using CodeRedeemed = std::function<void(const std::string& code, const std::string& voucherId)>;
    using RuleVerified = std::function<void(const std::string& id, int nextAvailable)>;
    int verifyRewardCode(const std::string& code, const CodeVerified& onSuccess, const ErrorCallback& onError);
    int redeem(const std::string& code, const CodeRedeemed& onSuccess, const ErrorCallback& onError);
    int verifyRewardRule(const std::string& ruleId, const RuleVerified& onSuccess, const ErrorCallback& onError);
    int reportRewardRule(const std::string& ruleId, const SuccessCallback& onSuccess = {},
                         const ErrorCallback& onError = {});
    int deliverRewardRule(const std::string& ruleId, const SuccessCallback& onSuccess = {},
                          const ErrorCallback& onError = {});
    int sendToAnotherAccount(const std::string& ruleId, const std::string& targetAccountId,
                             const SuccessCallback& onSuccess = {}, const ErrorCallback& onError = {});

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

struct PurchaseCallback
{
    Payment::PurchaseSuccess onSuccess;
    Payment::PurchaseError onError;
    Payment::StatusCallback onStatusChanged;
};

} // namespace bml
