#include "source/talmor/payment/ios+osx/StoreKitObserver.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/payment/Purchase.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

namespace bml
{
namespace payment
{

namespace
{
constexpr const char* kObserverSource = "payment/ios+osx/StoreKitObserver";
constexpr const char* kObserverFinish = "-[StoreKitObserver finishTransaction:]";
} // namespace

void StoreKitObserver::PaymentQueueUpdatedTransactions(StoreKit::PaymentQueue&,
                                                       const std::vector<StoreKit::TransactionPtr>& transactions)
{
    using State = StoreKit::TransactionState;
    for (const StoreKit::TransactionPtr& transaction : transactions)
    {
        if (transaction->state != State::kPurchasing)
            m_pendingTransactions[transaction->transactionIdentifier] = transaction;
        switch (transaction->state)
        {
        case State::kPurchased:
            successfulTransaction(transaction, PURCHASE_SUCCEEDED);
            break;
        case State::kFailed:
            failedTransaction(transaction);
            break;
        case State::kRestored:
            successfulTransaction(transaction, PURCHASE_RESTORED);
            break;
        case State::kDeferred:
            successfulTransaction(transaction, PURCHASE_PENDING);
            break;
        case State::kPurchasing:
            break;
        }
    }
}

void StoreKitObserver::successfulTransaction(const StoreKit::TransactionPtr& transaction, int status)
{
    if (m_provider != nullptr)
        m_provider->storePurchaseDone(transaction, status);
}

void StoreKitObserver::failedTransaction(const StoreKit::TransactionPtr& transaction)
{
    const bool canceled = transaction->error && transaction->error->code == StoreKit::kErrorPaymentCancelled;
    if (m_provider != nullptr)
        m_provider->storePurchaseDone(transaction, canceled ? PURCHASE_CANCELED : PURCHASE_FAILED);
    finishTransaction(transaction->transactionIdentifier);
}

void StoreKitObserver::PaymentQueueRestoreCompletedTransactionsFinished(StoreKit::PaymentQueue&)
{
    if (m_provider != nullptr)
        m_provider->storeRestoreDone(true);
}

void StoreKitObserver::PaymentQueueRestoreCompletedTransactionsFailed(StoreKit::PaymentQueue&, const StoreKit::Error&)
{
    if (m_provider != nullptr)
        m_provider->storeRestoreDone(false);
}

void StoreKitObserver::finishTransaction(const std::string& identifier)
{
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    try
    {
        auto found = m_pendingTransactions.find(identifier);
        if (found != m_pendingTransactions.end())
        {
            if (queue != nullptr)
                queue->FinishTransaction(found->second);
            m_pendingTransactions.erase(found);
            return;
        }
        if (queue == nullptr)
            return;
        // A copy: finishing changes the queue's list.
        const std::vector<StoreKit::TransactionPtr> all = queue->GetTransactions();
        for (const StoreKit::TransactionPtr& transaction : all)
        {
            if (transaction->state == StoreKit::TransactionState::kDeferred)
                continue;
            bool tracked = false;
            for (const auto& [id, pending] : m_pendingTransactions)
                tracked = tracked || pending == transaction;
            if (tracked)
                continue;
            lang::log::log("StoreKitObserver", kObserverSource, kObserverFinish, __LINE__, lang::log::LEVEL_ERROR,
                           "finishTransaction: lost transaction");
            queue->FinishTransaction(transaction);
        }
    }
    catch (const std::exception& e)
    {
        lang::log::log("StoreKitObserver", kObserverSource, kObserverFinish, __LINE__, lang::log::LEVEL_INFO,
                       "finishTransaction: transaction in wrong state: %s", e.what());
        m_pendingTransactions.erase(identifier);
    }
}

} // namespace payment
} // namespace bml
