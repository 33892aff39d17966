/*
 * Sells store products: it requests their descriptions, queues payments and restores, and passes
 * the outcomes to one listener. Commerce is the front; its CommerceImpl holds the items, the
 * listener and the two objects the store calls back. PurchaseDelegate fills the item list from a
 * product answer, and MyStoreObserver writes quantities and receipts into those items as
 * transactions arrive. Both reach the CommerceImpl through a plain pointer that must be set before
 * the store can call them.
 */
#include "Basalt/source/pf/Commerce.h"

#include "Basalt/source/pf/detail/MainQueue.h"
#include "platform/storekit/StoreKit.h"
#include "platform/uikit/AlertView.h"

#include <memory>

namespace pf
{
namespace detail
{
class CommerceContainer
{
public:
    virtual ~CommerceContainer() = default;
    void setCommerce(Commerce::CommerceImpl* commerce) { m_commerce = commerce; }

protected:
    // Not owned and used without a null check. It stays valid because the containers are members
    // of the CommerceImpl they point to.
    Commerce::CommerceImpl* m_commerce = nullptr;
};

// Rebuilds the item list from a product answer.
class PurchaseDelegate : public CommerceContainer, public StoreKit::ProductsRequestDelegate
{
public:
    void ProductsRequestDidReceiveResponse(StoreKit::ProductsRequest& request,
                                           const StoreKit::ProductsResponse& response) override;
    void ProductsRequestDidFail(StoreKit::ProductsRequest& request, const StoreKit::Error& error) override;
};

// Shows a titled message with the single button "OK".
class ErrorDialogDisplayer
{
public:
    virtual ~ErrorDialogDisplayer() = default;
    virtual void showErrorDialog(const std::string& title, const std::string& message) = 0;
};

// Observes the payment queue: records each outcome in the items, tells the listener, and
// only then finishes the transaction, so a purchase is never finished unrecorded.
class MyStoreObserver : public CommerceContainer,
                        public ErrorDialogDisplayer,
                        public StoreKit::PaymentTransactionObserver
{
public:
    void PaymentQueueUpdatedTransactions(StoreKit::PaymentQueue& queue,
                                         const std::vector<StoreKit::TransactionPtr>& transactions) override;
    void PaymentQueueRestoreCompletedTransactionsFinished(StoreKit::PaymentQueue& queue) override;
    void PaymentQueueRestoreCompletedTransactionsFailed(StoreKit::PaymentQueue& queue,
                                                        const StoreKit::Error& error) override;
    void completeTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction);
    void restoreTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction);
    void failedTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction);
    void showErrorDialog(const StoreKit::Error& error);
    void showErrorDialog(const std::string& title, const std::string& message) override;
};

// Store codes 1 to 4 pass through unchanged, so the Commerce constants with these numbers must
// keep the same meaning. Any other code, such as 0 or 7, becomes ERROR_OTHER.
int commerceError(int storeCode)
{
    return storeCode >= 1 && storeCode <= 4 ? storeCode : Commerce::ERROR_OTHER;
}
} // namespace detail

class Commerce::CommerceImpl : public lang::Object
{
public:
    ~CommerceImpl() override
    {
        // The queue was given a plain pointer to the observer, which is a member here, so it must
        // be taken back before the members are destroyed.
        if (StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue())
            queue->RemoveTransactionObserver(&m_platform.observer);
        if (m_platform.request)
            m_platform.request->Cancel();
    }

    void setReceipt(const std::string& productId, const std::vector<uint8_t>& receipt)
    {
        if (lang::Ptr<CommerceItem> item = find(productId))
            item->receipt = receipt;
    }
    void setQuantity(const std::string& productId, int quantity)
    {
        if (lang::Ptr<CommerceItem> item = find(productId))
            item->quantity = quantity;
    }
    // Returns the first item with the id, or an empty pointer when there is none; the two setters
    // then change nothing. Items exist only after a product answer has listed them.
    lang::Ptr<CommerceItem> find(const std::string& productId) const
    {
        for (const lang::Ptr<CommerceItem>& item : m_items)
        {
            if (item->id == productId)
                return item;
        }
        return lang::Ptr<CommerceItem>();
    }
    // Calls the listener directly, inside the store's callback. An empty productId means the
    // status concerns no particular product.
    void report(const std::string& productId, int status, int error)
    {
        if (m_listener != nullptr)
            m_listener->onCommerceStatus(productId, status, error);
    }
    // The listener hears later, on the main thread, and not once this commerce is gone.
    void reportLater(const std::string& productId, int status, int error)
    {
        // The task captures a weak pointer, so it does not prolong this object's life, and a copy
        // of productId, because the caller's string may be gone when it runs.
        lang::WeakPtr<CommerceImpl> self(this);
        pf::detail::dispatchMain(
            [self, productId, status, error]
            {
                if (CommerceImpl* alive = self.get())
                    alive->report(productId, status, error);
            });
    }

    // The store side of the commerce.
    struct Platform
    {
        detail::PurchaseDelegate purchaseDelegate;
        detail::MyStoreObserver observer;
        // Set while a product request is under way; the answer or the failure empties it.
        std::shared_ptr<StoreKit::ProductsRequest> request;
    } m_platform;
    // May be null; report then does nothing.
    CommerceListener* m_listener = nullptr;
    void* m_userData = nullptr;
    std::vector<lang::Ptr<CommerceItem>> m_items;
};

namespace detail
{
void PurchaseDelegate::ProductsRequestDidReceiveResponse(StoreKit::ProductsRequest&,
                                                         const StoreKit::ProductsResponse& response)
{
    const size_t invalid = response.invalidProductIdentifiers.size();
    // Emptied before the listener is told. A listener that calls requestProducts from its callback
    // stores a new request here, and a later reset would drop that one.
    m_commerce->m_platform.request.reset();
    // The old items go together with their recorded quantities and receipts.
    m_commerce->m_items.clear();
    for (const StoreKit::Product& product : response.products)
    {
        // A product without a price is shown with a formatted price of zero.
        m_commerce->m_items.push_back(lang::Ptr<CommerceItem>(
            new CommerceItem(product.productIdentifier, CommerceItem::TYPE_STORE_PRODUCT, product.localizedTitle,
                             product.localizedDescription,
                             StoreKit::FormatPrice(product.price.value_or(0.0), product.priceLocale))));
    }
    // Valid products are listed even when this reports a failure: three ids with one invalid give
    // two items and ERROR_INVALID_PRODUCTS.
    if (invalid > 0)
        m_commerce->report("", Commerce::STATUS_FAILURE, Commerce::ERROR_INVALID_PRODUCTS);
    else
        m_commerce->report("", Commerce::STATUS_SUCCESS, Commerce::ERROR_NONE);
}

// Leaves the items of the last answer in place, so a failed refresh does not empty the list.
void PurchaseDelegate::ProductsRequestDidFail(StoreKit::ProductsRequest&, const StoreKit::Error& error)
{
    m_commerce->m_platform.request.reset();
    m_commerce->report("", Commerce::STATUS_FAILURE, commerceError(error.code));
}

void MyStoreObserver::PaymentQueueUpdatedTransactions(StoreKit::PaymentQueue& queue,
                                                      const std::vector<StoreKit::TransactionPtr>& transactions)
{
    for (const StoreKit::TransactionPtr& transaction : transactions)
    {
        switch (transaction->state)
        {
        case StoreKit::TransactionState::kPurchased:
            completeTransaction(queue, transaction);
            break;
        case StoreKit::TransactionState::kFailed:
            failedTransaction(queue, transaction);
            break;
        case StoreKit::TransactionState::kRestored:
            restoreTransaction(queue, transaction);
            break;
        // Transactions in other states have no outcome yet, so they are neither reported nor
        // finished.
        default:
            break;
        }
    }
}

void MyStoreObserver::completeTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction)
{
    const std::string productId = transaction->payment.productIdentifier;
    // Quantity and receipt are stored before the report, so the listener can read them from
    // getItems inside its callback.
    m_commerce->setQuantity(productId, transaction->payment.quantity);
    m_commerce->setReceipt(productId, transaction->receipt);
    m_commerce->report(productId, Commerce::STATUS_SUCCESS, Commerce::ERROR_NONE);
    queue.FinishTransaction(transaction);
}

void MyStoreObserver::restoreTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction)
{
    // A restored transaction may refer to the purchase it repeats; the product and quantity are
    // then taken from that one.
    const StoreKit::Payment& payment =
        transaction->originalTransaction ? transaction->originalTransaction->payment : transaction->payment;
    const std::string productId = payment.productIdentifier;
    m_commerce->setQuantity(productId, payment.quantity);
    // Overwrites any receipt recorded earlier: after a restore the item's receipt is empty.
    m_commerce->setReceipt(productId, {});
    m_commerce->report(productId, Commerce::STATUS_RESTORED, Commerce::ERROR_NONE);
    queue.FinishTransaction(transaction);
}

void MyStoreObserver::failedTransaction(StoreKit::PaymentQueue& queue, const StoreKit::TransactionPtr& transaction)
{
    // A failed transaction may carry no error; a default Error then stands in, so the code below
    // always has one to read.
    const StoreKit::Error error = transaction->error.value_or(StoreKit::Error{});
    // A user who cancelled needs no message, but the listener still gets a failure for it.
    if (error.code != StoreKit::kErrorPaymentCancelled)
        showErrorDialog(error);
    // The product is not named here, unlike in the reports of completed and restored purchases.
    m_commerce->report("", Commerce::STATUS_FAILURE, commerceError(error.code));
    // Failed transactions are finished too, since their outcome has been delivered.
    queue.FinishTransaction(transaction);
}

// Ends a restore after the reports of its single transactions. The arguments equal those of a
// product answer without invalid ids, so the listener has to know which of the two it asked for.
void MyStoreObserver::PaymentQueueRestoreCompletedTransactionsFinished(StoreKit::PaymentQueue&)
{
    m_commerce->report("", Commerce::STATUS_SUCCESS, Commerce::ERROR_NONE);
}

// Only reports the failure; unlike failedTransaction it shows no dialog.
void MyStoreObserver::PaymentQueueRestoreCompletedTransactionsFailed(StoreKit::PaymentQueue&,
                                                                     const StoreKit::Error& error)
{
    m_commerce->report("", Commerce::STATUS_FAILURE, commerceError(error.code));
}

void MyStoreObserver::showErrorDialog(const StoreKit::Error& error)
{
    // The error's text becomes the title and the message stays empty.
    showErrorDialog(error.localizedDescription, "");
}

void MyStoreObserver::showErrorDialog(const std::string& title, const std::string& message)
{
    std::shared_ptr<UIKit::AlertView> alert = UIKit::AlertView::Make();
    alert->SetTitle(title);
    alert->SetMessage(message);
    // AddButtonWithTitle returns the new button's index, which makes the only button the
    // cancelling one as well. No delegate is set, so the press is not reported back.
    alert->SetCancelButtonIndex(alert->AddButtonWithTitle("OK"));
    alert->Show();
}
} // namespace detail

// Takes only what the store describes; quantity and receipt are filled in later by the observer.
CommerceItem::CommerceItem(const std::string& id, ItemType type, const std::string& title,
                           const std::string& description, const std::string& price)
    : id(id), type(type), title(title), description(description), price(price)
{
}

CommerceItem::~CommerceItem() = default;

Commerce::Commerce(CommerceListener* listener) : m_impl(new CommerceImpl)
{
    m_impl->m_listener = listener;
    m_impl->m_platform.purchaseDelegate.setCommerce(m_impl.get());
    m_impl->m_platform.observer.setCommerce(m_impl.get());
    // Registered last, because the observer uses its commerce pointer and the listener as soon as
    // the queue calls it.
    if (StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue())
        queue->AddTransactionObserver(&m_impl->m_platform.observer);
}

// Defaulted here, where CommerceImpl is a complete type; its destructor does the detaching from
// the store.
Commerce::~Commerce() = default;

bool Commerce::isAvailable() const
{
    return StoreKit::PaymentQueue::DefaultQueue() != nullptr && StoreKit::PaymentQueue::CanMakePayments();
}

void Commerce::requestProducts(const std::vector<std::string>& productIds)
{
    // One request runs at a time: a new one cancels its predecessor. The current items stay until
    // the answer arrives.
    if (m_impl->m_platform.request)
        m_impl->m_platform.request->Cancel();
    m_impl->m_platform.request = StoreKit::ProductsRequest::Make(productIds);
    // The delegate is set before Start, so the answer finds a receiver.
    m_impl->m_platform.request->SetDelegate(&m_impl->m_platform.purchaseDelegate);
    m_impl->m_platform.request->Start();
}

// Only queues the payment; the outcome comes later through the observer. A refusal is also
// reported later, never inside this call. The id is not checked against the items.
void Commerce::purchase(const std::string& productId, int quantity)
{
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    if (queue == nullptr || !StoreKit::PaymentQueue::CanMakePayments())
    {
        m_impl->reportLater("", STATUS_FAILURE, ERROR_PAYMENT_NOT_ALLOWED);
        return;
    }
    queue->AddPayment(StoreKit::Payment{productId, quantity});
}

// Needs a queue but, unlike purchase, does not ask whether payments are allowed.
void Commerce::restore()
{
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    if (queue == nullptr)
    {
        m_impl->reportLater("", STATUS_FAILURE, ERROR_PAYMENT_NOT_ALLOWED);
        return;
    }
    queue->RestoreCompletedTransactions();
}

// Returns the live list, not a copy. The next product answer clears and refills it, so iterators
// and references into it must not be kept until then.
const std::vector<lang::Ptr<CommerceItem>>& Commerce::getItems() const
{
    return m_impl->m_items;
}
} // namespace pf
