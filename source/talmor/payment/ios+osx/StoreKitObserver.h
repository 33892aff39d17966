#pragma once
// Observes the store's payment queue for the store provider and keeps the transactions that
// are still to be finished. Main thread.

#include "platform/storekit/StoreKit.h"

#include <map>
#include <string>

namespace bml
{
namespace payment
{

class StorePaymentProvider;

class StoreKitObserver : public StoreKit::PaymentTransactionObserver
{
public:
    explicit StoreKitObserver(StorePaymentProvider* provider) : m_provider(provider) {}
    void detach() { m_provider = nullptr; }

    void PaymentQueueUpdatedTransactions(StoreKit::PaymentQueue& queue,
                                         const std::vector<StoreKit::TransactionPtr>& transactions) override;
    void PaymentQueueRestoreCompletedTransactionsFinished(StoreKit::PaymentQueue& queue) override;
    void PaymentQueueRestoreCompletedTransactionsFailed(StoreKit::PaymentQueue& queue,
                                                        const StoreKit::Error& error) override;

    // Finishes the pending transaction of the identifier; without one, every untracked
    // decided transaction of the queue is finished as lost.
    void finishTransaction(const std::string& identifier);
    size_t pendingCount() const { return m_pendingTransactions.size(); }

private:
    void successfulTransaction(const StoreKit::TransactionPtr& transaction, int status);
    void failedTransaction(const StoreKit::TransactionPtr& transaction);

    StorePaymentProvider* m_provider;
    std::map<std::string, StoreKit::TransactionPtr> m_pendingTransactions;
};

} // namespace payment
} // namespace bml
