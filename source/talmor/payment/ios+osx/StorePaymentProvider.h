#pragma once
// bml::payment::StorePaymentProvider ("iOSStore"): sells through the platform store. It
// completes the catalog's products with the store's data (dropping those the store does not
// know), starts purchases as store payments, reports every store transaction with its
// receipt, restores, and finishes store transactions when the payment queue closes them.
// Main thread only.

#include "Basalt/source/lang/Event.h"
#include "platform/storekit/StoreKit.h"
#include "source/talmor/payment/PaymentProvider.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

// Every succeeded store purchase: the product's reference price as "%f" text, "USD", the
// store transaction's state, its receipt bytes and its identifier. Delivered on the main
// thread by the event loop.
extern const lang::event::Event<void(const std::string& amount, const std::string& currency, int state,
                                     const std::vector<uint8_t>& receipt, const std::string& transactionIdentifier)>
    storeSaleEvent;

namespace payment
{

// The same event under the name the analytics side knows it by.
inline const auto& storePurchaseEvent = storeSaleEvent;

class StoreKitDelegate;
class StoreKitObserver;

class StorePaymentProvider : public PaymentProvider
{
public:
    explicit StorePaymentProvider(CatalogService* catalog);
    ~StorePaymentProvider() override;

    std::string getName() const override;
    // Adds a store payment; always "" (the transaction keeps its own id).
    std::string startPurchase(PaymentTransaction* transaction) override;
    void finishTransaction(PaymentTransaction* transaction) override;
    bool isRestoreManual() override { return true; }
    bool supportsFeature(int feature) override { return feature == 0; }
    bool canMakePayments() override;

    // Entry points of the delegate and the observer. A null list: no product data.
    void storeCatalogLoaded(const std::vector<StoreKit::Product>* products);
    void storePurchaseDone(const StoreKit::TransactionPtr& transaction, int status);
    void storeRestoreDone(bool success);

    static constexpr const char* kApprovalEvent = "fs_purchase_approval_sent";

protected:
    void restorePurchases() override;
    void initializeProducts() override;

private:
    // The receipt as it travels: Base64 (URL-safe alphabet) of its raw bytes.
    static std::string receiptDataOf(const StoreKit::Transaction& transaction);
    // The store's price as its price locale writes it ("$0.99", "0,99 €").
    static std::string localizedPriceOf(const StoreKit::Product& product);
    // The ISO code of a store price locale ("USD" when it names none).
    static std::string currencyCodeOf(const StoreKit::Product& product);

    // The store's products by the catalog's product id; filled by loads, never cleared.
    std::map<std::string, StoreKit::Product> storeProducts;
    // Delegate of the last product request; null until the first.
    std::unique_ptr<StoreKitDelegate> productsDelegate;
    // Registered with the store's payment queue; null until the first initialization.
    std::unique_ptr<StoreKitObserver> transactionObserver;
    // The purchase of the store payment started last (not owned); cleared by the next result.
    PaymentTransaction* currentTransaction = nullptr;
    // From construction and from every product request until a load succeeds.
    bool catalogLoading = true;
    // Transaction identifiers of the purchases the running restore has brought back.
    std::vector<std::string> restoredIds;
    // The last product request, cancelled when another starts or the provider goes.
    std::shared_ptr<StoreKit::ProductsRequest> m_Request;
};

} // namespace payment
} // namespace bml
