#pragma once
// The payment service's state, shared by its source files. Main thread only.

#include "source/talmor/catalog/Catalog.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/payment/PaymentBroker.h"
#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/PurchaseHandler.h"
#include "source/talmor/storage/Wallet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Payment::Impl : public payment::PaymentQueueListener
{
public:
    friend class Payment;
    Impl() : alive(std::make_shared<bool>(true)) {}
    ~Impl();

    void post(const std::function<void()>& call)
    {
        std::shared_ptr<bool> live = alive;
        postCallback(this, [live, call] {
            if (*live)
                call();
        });
    }
    template <class Callback, class... A> void postIfSet(const Callback& callback, A... arguments)
    {
        if (callback)
            post([callback, arguments...] { callback(arguments...); });
    }

    void onQueueResumed(bool withinLimit) override;
    void onPaymentTransactionUpdated(const payment::Purchase& purchase) override;
    void onPurchaseLimitExceeded() override { onPaymentError(-3, "User purchase limit exceeded"); }

    void selectProvider();
    void onProviderInitialized(payment::PaymentProvider* provider, payment::PaymentProviderStatus status);
    void onPaymentProviderSelected(const std::string& name);
    void onPaymentError(int code, const std::string& message);
    void onInitializeCompleted(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void retryPendingConsumes();
    void startRestore();
    void onPurchasesRestored(const std::vector<std::string>& ids);
    void onRestoreFailed();
    void onRestoreDone(bool success, int code = -15, const std::string& message = "");
    void onWalletFetched(const SuccessCallback& onSuccess);
    void onWalletError(const ErrorCallback& onError, const std::string& message, int code);
    void onCatalogReloadSuccess();
    void onCatalogReloadError(int code, const std::string& message);
    void onConsumeSuccess(const SuccessCallback& onSuccess, const std::string& voucherId);
    void onConsumeError(const ErrorCallback& onError, int walletCode, const std::string& voucherId, int code);
    void onMoveSuccess(const SuccessCallback& onSuccess, const ErrorCallback& onError, Identity* source,
                       const std::string& provider);
    void onMoveError(const ErrorCallback& onError, const std::string& message, int code);
    void onPurchaseStatusChanged(const payment::Purchase& purchase);
    std::string buy(const std::string& productId);
    void cacheProducts();

    bool initialized = false;
    bool busy = false;
    int flags = 0;
    Identity* identity = nullptr;
    lang::Ptr<payment::PurchaseHandler> purchaseHandler;
    lang::Ptr<payment::PaymentBroker> paymentBroker;
    std::unique_ptr<CatalogService> catalog;
    std::unique_ptr<Catalog> rewardCatalog;
    std::unique_ptr<Wallet> wallet;
    std::string clientBundleId;
    std::string providerName;
    StatusCallback statusCallback;
    SuccessCallback initSuccessCallback;
    ErrorCallback initErrorCallback;
    SuccessCallback restoreSuccessCallback;
    ErrorCallback restoreErrorCallback;
    SuccessCallback reloadSuccessCallback;
    ErrorCallback reloadErrorCallback;
    std::map<std::string, PurchaseCallback> purchaseCallbacks;
    lang::Ptr<payment::PaymentQueue> paymentQueue;
    lang::Ptr<payment::PaymentProvider> paymentProvider;
    bool reloadInProgress = false;
    bool restoreInProgress = false;
    std::vector<std::string> pendingRestoreIds;
    std::vector<std::string> earlyRestoreIds;
    // Always empty: what the list getters hand out when there is nothing else.
    const std::vector<Product> noProducts;
    const std::vector<Voucher> noVouchers;
    const std::vector<Balance> noBalances;
    // The reward catalog's last list and the catalog's list at the last provider selection.
    std::vector<Product> rewardProducts;
    std::vector<Product> catalogProducts;
    std::shared_ptr<bool> alive;
};

} // namespace bml
