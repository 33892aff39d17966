#include "source/talmor/payment/PaymentQueue.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/payment/PurchaseHandler.h"

namespace bml
{
namespace payment
{

namespace
{

constexpr const char* kQueueTag = "PaymentQueue";
constexpr const char* kQueueSource = "payment/PaymentQueue";

// The state id, or -1 while a transition runs.
int stateOf(const PaymentTransaction& transaction)
{
    return transaction.getFsm().hasState() ? transaction.getFsm().getState().getId() : -1;
}

bool isOpen(const PaymentTransaction& transaction)
{
    const int state = stateOf(transaction);
    return state == STATE_PURCHASING || state == STATE_PENDING || state == STATE_PENDING_ACCEPTED ||
           state == STATE_CONFIRMING;
}

} // namespace

PaymentQueue::PaymentQueue(PaymentQueueListener* listener, PaymentProvider* provider, PurchaseHandler* handler)
    : listener(listener), handler(handler), provider(provider), purchaseLimit(kDefaultPurchaseLimit)
{
}

PaymentQueue::~PaymentQueue()
{
    // A transaction kept by an answer in flight must not wake up to a queue that is gone.
    for (const lang::Ptr<PaymentTransaction>& transaction : transactions)
        transaction->stopTimer();
    cancelCallbacks(this);
}

void PaymentQueue::post(const std::function<void()>& call)
{
    postCallback(this, call);
}

template <class Event> void PaymentQueue::send(PaymentTransaction& transaction, const char* name, Event&& event)
{
    try
    {
        event();
    }
    catch (const statemap::SmcException& e)
    {
        const int state = stateOf(transaction);
        lang::log::log(kQueueTag, kQueueSource, name, __LINE__, lang::log::LEVEL_ERROR,
                       "%s ignored for transaction %s in state %d: %s", name, transaction.getId().c_str(), state,
                       e.what());
    }
}

util::JSON PaymentQueue::loadRecord()
{
    util::RegistryAccessor accessor;
    const util::JSON& root = util::RegistryAccessor::getRoot();
    if (!root.hasObject(paymentkeys::kSection))
        return util::JSON();
    const util::JSON& section = root.get(paymentkeys::kSection);
    if (!section.hasObject(paymentkeys::kRecovery))
        return util::JSON();
    const util::JSON& record = section.get(paymentkeys::kRecovery);
    if (!record.hasNumber("version") || !record.hasObject("transactions") ||
        record.getInt("version") != paymentkeys::kRecoveryVersion)
        return util::JSON();
    return record.get("transactions");
}

void PaymentQueue::saveRecord(const util::JSON& transactions)
{
    util::RegistryAccessor accessor;
    util::JSON& record = util::RegistryAccessor::getRoot()[paymentkeys::kSection][paymentkeys::kRecovery];
    if (!record.hasNumber("version") || record.getInt("version") != paymentkeys::kRecoveryVersion)
        record = util::JSON();
    record["version"] = paymentkeys::kRecoveryVersion;
    record["transactions"] = transactions;
}

void PaymentQueue::restoreTransactions()
{
    transactions.clear();
    util::JSON record = loadRecord();
    if (!record.isObject())
        return;
    std::vector<std::string> broken;
    for (const auto& [id, member] : record.getObject())
    {
        if (id.empty())
            continue;
        try
        {
            transactions.emplace_back(new PaymentTransaction(this, id, member));
        }
        catch (const std::exception& e)
        {
            // One bad member must not stop every later start: it goes, the others stay.
            lang::log::log(kQueueTag, kQueueSource, "restoreTransactions", __LINE__, lang::log::LEVEL_ERROR,
                           "dropping unreadable transaction %s: %s", id.c_str(), e.what());
            broken.push_back(id);
        }
    }
    if (broken.empty())
        return;
    for (const std::string& id : broken)
        record.getObject().erase(id);
    saveRecord(record);
}

void PaymentQueue::resume()
{
    const std::vector<lang::Ptr<PaymentTransaction>> snapshot = transactions;
    for (const lang::Ptr<PaymentTransaction>& transaction : snapshot)
        send(*transaction, "timeout", [&] { transaction->timeout(); });
    lang::WeakPtr<PaymentQueue> self(this);
    handler->availableLimit([self](float limit) {
        if (PaymentQueue* queue = self.get())
            queue->onAvailableLimit(limit);
    });
}

void PaymentQueue::onAvailableLimit(float limit)
{
    purchaseLimit = limit;
    const bool within = limit > 0.0f;
    post([target = listener, within] { target->onQueueResumed(within); });
}

std::string PaymentQueue::buy(PaymentProvider* provider, const PaymentProduct& product)
{
    lang::Ptr<PaymentTransaction> transaction(new PaymentTransaction(this, provider->getName(), product));
    transactions.push_back(transaction);
    startingTransaction = transaction.get();
    std::string id;
    try
    {
        id = provider->startPurchase(transaction.get());
    }
    catch (...)
    {
        startingTransaction = nullptr;
        throw;
    }
    startingTransaction = nullptr;
    if (!id.empty())
        transaction->setId(id);
    return transaction->getId();
}

PaymentTransaction* PaymentQueue::find(const std::function<bool(const PaymentTransaction&)>& test) const
{
    for (const lang::Ptr<PaymentTransaction>& transaction : transactions)
    {
        if (test(*transaction))
            return transaction.get();
    }
    return nullptr;
}

bool PaymentQueue::contains(const PaymentTransaction* transaction) const
{
    return find([transaction](const PaymentTransaction& t) { return &t == transaction; }) != nullptr;
}

void PaymentQueue::onProviderPurchase(PaymentProvider* provider, const ProviderPurchase& purchase)
{
    const std::string name = provider->getName();
    const std::string& purchaseId = purchase.getPurchaseId();
    const std::string& productId = purchase.getProduct().getProductId();
    PaymentTransaction* transaction = nullptr;
    if (provider->reportsTransactionIds() && !purchaseId.empty())
    {
        transaction = find([&](const PaymentTransaction& t) { return t.getId() == purchaseId && t.getProvider() == name; });
        if (transaction != nullptr && !isOpen(*transaction))
            return;
    }
    else if (!purchaseId.empty())
    {
        transaction = find([&](const PaymentTransaction& t) {
            return t.getPurchaseId() == purchaseId && t.getProvider() == name;
        });
        if (transaction == nullptr)
            transaction = find([&](const PaymentTransaction& t) {
                return isOpen(t) && t.getProvider() == name && t.getProduct().getProductId() == productId;
            });
    }
    else if (startingTransaction != nullptr && startingTransaction->getProvider() == name)
    {
        // Reported from inside startPurchase: it is the purchase being started.
        transaction = startingTransaction;
    }
    else
    {
        // The provider's first purchase without a store id, in any state, of this product
        // (another product's purchase is not this failure's); else the first open one.
        transaction = find([&](const PaymentTransaction& t) {
            return t.getProvider() == name && t.getPurchaseId().empty() && t.getProduct().getProductId() == productId;
        });
        if (transaction == nullptr)
            transaction = find([&](const PaymentTransaction& t) {
                return isOpen(t) && t.getProvider() == name && t.getProduct().getProductId() == productId;
            });
    }
    if (transaction == nullptr)
    {
        transactions.emplace_back(new PaymentTransaction(this, name, purchase.getProduct()));
        transaction = transactions.back().get();
    }
    lang::Ptr<PaymentTransaction> held(transaction);
    if (stateOf(*transaction) == STATE_CONFIRMING)
    {
        onTransactionStatusChanged(transaction);
        return;
    }
    const int status = purchase.getStatus();
    const int previous = transaction->getStatus();
    transaction->setStatus(status);
    bool taken = true;
    const auto& data = purchase.getData();
    auto event = [&] {
        if (status == PURCHASE_SUCCEEDED || status == PURCHASE_RESTORED)
            transaction->purchaseSucceeded(status, purchaseId, data);
        else if (status == PURCHASE_PENDING)
            onTransactionStatusChanged(transaction);
        else
            transaction->purchaseFailed(status, purchaseId, data);
    };
    try
    {
        event();
    }
    catch (const statemap::SmcException& e)
    {
        taken = false;
        lang::log::log(kQueueTag, kQueueSource, "onProviderPurchase", __LINE__, lang::log::LEVEL_ERROR,
                       "result %d ignored for transaction %s in state %d: %s", status, transaction->getId().c_str(),
                       stateOf(*transaction), e.what());
    }
    if (!taken)
        transaction->setStatus(previous);
}

void PaymentQueue::onProviderPurchaseUIDismissed(PaymentProvider* provider, const std::string& productId)
{
    const std::string name = provider->getName();
    PaymentTransaction* transaction = find([&](const PaymentTransaction& t) {
        return stateOf(t) == STATE_PURCHASING && t.getProvider() == name && t.getProduct().getProductId() == productId;
    });
    if (transaction == nullptr)
    {
        lang::log::log(kQueueTag, kQueueSource, "onProviderPurchaseUIDismissed", __LINE__, lang::log::LEVEL_WARNING,
                       "onProviderPurchaseUIDismissed: transaction (%s, %s) not found", name.c_str(),
                       productId.c_str());
        return;
    }
    send(*transaction, "purchaseUIDismissed", [&] { transaction->purchaseUIDismissed(); });
}

void PaymentQueue::saveTransaction(PaymentTransaction* transaction)
{
    util::JSON record = loadRecord();
    if (!record.isObject())
        record = util::JSON(util::JSON::Members());
    record[transaction->getId()] = transaction->toJSON();
    saveRecord(record);
}

void PaymentQueue::finishTransaction(PaymentTransaction* transaction)
{
    if (provider != nullptr)
        provider->finishTransaction(transaction);
    else
        lang::log::log(kQueueTag, kQueueSource, "finishTransaction", __LINE__, lang::log::LEVEL_ERROR, "provider '%s' not found",
                       transaction->getProvider().c_str());
    lang::Ptr<PaymentTransaction> held(transaction);
    post([this, held] { removeTransaction(held); });
}

void PaymentQueue::removeTransaction(const lang::Ptr<PaymentTransaction>& transaction)
{
    util::JSON record = loadRecord();
    if (record.isObject() && record.hasObject(transaction->getId()))
    {
        record.getObject().erase(transaction->getId());
        saveRecord(record);
    }
    std::erase(transactions, transaction);
}

namespace
{

PurchaseHandler::ResultCallback resultTo(PaymentQueue* queue,
                                         void (PaymentQueue::*handler)(const lang::Ptr<PaymentTransaction>&, TransactionStatus,
                                                                       float))
{
    lang::WeakPtr<PaymentQueue> self(queue);
    return [self, handler](lang::Ptr<PaymentTransaction> transaction, TransactionStatus status, float limit) {
        if (PaymentQueue* target = self.get())
            (target->*handler)(transaction, status, limit);
    };
}

} // namespace

void PaymentQueue::verifyTransaction(PaymentTransaction* transaction)
{
    handler->verify(*transaction, resultTo(this, &PaymentQueue::onTransactionResult));
}

void PaymentQueue::checkPendingTransaction(PaymentTransaction* transaction)
{
    handler->pending(*transaction, resultTo(this, &PaymentQueue::onPendingResult));
}

void PaymentQueue::closePendingTransaction(PaymentTransaction* transaction)
{
    const int status = transaction->getStatus();
    if (status == PURCHASE_FAILED || status == PURCHASE_CANCELED)
        handler->fail(*transaction, resultTo(this, &PaymentQueue::onTransactionResult));
    else
        handler->confirm(*transaction, resultTo(this, &PaymentQueue::onTransactionResult));
}

void PaymentQueue::onTransactionStatusChanged(PaymentTransaction* transaction)
{
    const Purchase purchase(transaction->getStatus(), transaction->getProduct().getProductId(), transaction->getId(),
                            transaction->getReceiptId(), transaction->getPurchaseId(), transaction->getVoucherId());
    post([target = listener, purchase] { target->onPaymentTransactionUpdated(purchase); });
}

void PaymentQueue::onTransactionResult(const lang::Ptr<PaymentTransaction>& transaction, TransactionStatus status,
                                       float limit)
{
    purchaseLimit = limit;
    if (!contains(transaction.get()))
        return;
    PaymentTransaction& t = *transaction;
    if (status == PURCHASE_SUCCEEDED || status == PURCHASE_PENDING)
    {
        if (t.getStatus() == PURCHASE_WAITING)
            t.setStatus(PURCHASE_SUCCEEDED);
        send(t, "close", [&] { t.close(t.getStatus()); });
        if (limit <= 0.0f)
        {
            post([target = listener] { target->onPurchaseLimitExceeded(); });
        }
    }
    else if (status == PURCHASE_CANCELED)
        send(t, "retryLater", [&] { t.retryLater(); });
    else
        send(t, "close", [&] { t.close(PURCHASE_FAILED); });
}

void PaymentQueue::onPendingResult(const lang::Ptr<PaymentTransaction>& transaction, TransactionStatus status,
                                   float limit)
{
    purchaseLimit = limit;
    if (!contains(transaction.get()))
        return;
    PaymentTransaction& t = *transaction;
    if (status == PURCHASE_FAILED)
        send(t, "close", [&] { t.close(PURCHASE_FAILED); });
    else if (status == PURCHASE_CANCELED)
        send(t, "retryLater", [&] { t.retryLater(); });
    else
    {
        send(t, "accept", [&] { t.accept(); });
        if (limit <= 0.0f)
        {
            post([target = listener] { target->onPurchaseLimitExceeded(); });
        }
    }
}

} // namespace payment
} // namespace bml
