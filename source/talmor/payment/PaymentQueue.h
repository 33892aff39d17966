#pragma once
// bml::payment::PaymentQueue: the purchases under way. It starts each as a transaction,
// routes provider results and handler verdicts to it, keeps every transaction between
// leaving Purchasing and closing in a recovery record in the registry, and rebuilds them
// on the next start. Reports to its listener are posted. Main thread only (the local
// handler's verdict arrives on a worker while the main thread waits for it).

#include "Basalt/source/lang/Object.h"
#include "source/talmor/payment/PaymentProvider.h"
#include "source/talmor/payment/PaymentTransaction.h"

#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace bml
{
namespace payment
{

class PurchaseHandler;

class PaymentQueueListener
{
public:
    virtual void onQueueResumed(bool withinLimit) = 0;
    virtual void onPaymentTransactionUpdated(const Purchase& purchase) = 0;
    virtual void onPurchaseLimitExceeded() = 0;

protected:
    ~PaymentQueueListener() = default;
};

// Registry names of the payment machinery.
namespace paymentkeys
{
constexpr const char* kSection = "com.talmor.payment";
constexpr const char* kRecovery = "recovery";
constexpr int kRecoveryVersion = 1;
} // namespace paymentkeys

class PaymentQueue : public lang::Object,
                     public PaymentTransactionListener,
                     public PaymentProviderPurchaseListener
{
public:
    // None of the three is owned; the provider may be null.
    PaymentQueue(PaymentQueueListener* listener, PaymentProvider* provider, PurchaseHandler* handler);
    ~PaymentQueue() override;

    // Replaces the list with the record's transactions. A member that cannot be rebuilt is
    // logged and dropped from the record; the others are restored.
    void restoreTransactions();
    // Sends timeout to every transaction, then asks the handler for the purchase limit.
    void resume();
    // Starts a purchase; returns the new transaction's id.
    std::string buy(PaymentProvider* provider, const PaymentProduct& product);
    float getPurchaseLimit() const { return purchaseLimit; }

    void saveTransaction(PaymentTransaction* transaction) override;
    void finishTransaction(PaymentTransaction* transaction) override;
    void verifyTransaction(PaymentTransaction* transaction) override;
    void checkPendingTransaction(PaymentTransaction* transaction) override;
    void closePendingTransaction(PaymentTransaction* transaction) override;
    void onTransactionStatusChanged(PaymentTransaction* transaction) override;

    void onProviderPurchaseUIDismissed(PaymentProvider* provider, const std::string& productId) override;
    void onProviderPurchase(PaymentProvider* provider, const ProviderPurchase& purchase) override;

    void onTransactionResult(const lang::Ptr<PaymentTransaction>& transaction, TransactionStatus status, float limit);
    void onPendingResult(const lang::Ptr<PaymentTransaction>& transaction, TransactionStatus status, float limit);
    void onAvailableLimit(float limit);

private:
    // The record's "transactions" object, or Null when there is no record of this version.
    static util::JSON loadRecord();
    static void saveRecord(const util::JSON& transactions);

    PaymentTransaction* find(const std::function<bool(const PaymentTransaction&)>& test) const;
    bool contains(const PaymentTransaction* transaction) const;
    // Runs an event; one the transaction's state does not take is logged and changes nothing.
    template <class Event> void send(PaymentTransaction& transaction, const char* name, Event&& event);
    void post(const std::function<void()>& call);
    void removeTransaction(const lang::Ptr<PaymentTransaction>& transaction);

    PaymentQueueListener* listener;
    PurchaseHandler* handler;
    PaymentProvider* provider;
    std::vector<lang::Ptr<PaymentTransaction>> transactions;
    float purchaseLimit;
    // The transaction whose startPurchase is running: a failure the provider reports from
    // inside it, without a purchase id, is this purchase's.
    PaymentTransaction* startingTransaction = nullptr;
};

} // namespace payment
} // namespace bml
