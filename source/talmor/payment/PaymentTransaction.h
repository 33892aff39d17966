#pragma once
// bml::payment::PaymentTransaction: one purchase followed from the buy to its close, driven
// by a seven-state machine whose actions all go to the transaction's listener (the payment
// queue). Its JSON form is one member of the queue's recovery record. Main thread only;
// events must not overlap (the local verification answers on a joined worker meanwhile).

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/catalog/Product.h"
#include "source/talmor/payment/Purchase.h"
#include "source/talmor/payment/StateMap.h"

#include <map>
#include <memory>
#include <string>

namespace util
{
class JSON;
}

namespace bml
{
namespace payment
{

class PaymentTransaction;
class PaymentTransactionFSM;

class PaymentTransactionListener
{
public:
    virtual void saveTransaction(PaymentTransaction* transaction) = 0;
    virtual void finishTransaction(PaymentTransaction* transaction) = 0;
    virtual void verifyTransaction(PaymentTransaction* transaction) = 0;
    virtual void checkPendingTransaction(PaymentTransaction* transaction) = 0;
    virtual void closePendingTransaction(PaymentTransaction* transaction) = 0;
    virtual void onTransactionStatusChanged(PaymentTransaction* transaction) = 0;

protected:
    ~PaymentTransactionListener() = default;
};

// Ids of the states, as the recovery record stores them.
enum TransactionStateId : int
{
    STATE_PURCHASING = 0,
    STATE_PENDING = 1,
    STATE_PENDING_ACCEPTED = 2,
    STATE_WAITING_ACCEPT = 3,
    STATE_CLOSING_PENDING = 4,
    STATE_CONFIRMING = 5,
    STATE_CLOSED = 6,
};

using ReceiptData = std::map<std::string, std::string>;

class PaymentTransactionState : public statemap::State
{
public:
    using statemap::State::State;
    virtual void onEntry(PaymentTransactionFSM&) const {}
    virtual void onExit(PaymentTransactionFSM&) const {}
    virtual void accept(PaymentTransactionFSM& fsm) const;
    virtual void close(PaymentTransactionFSM& fsm, int status) const;
    virtual void purchaseSucceeded(PaymentTransactionFSM& fsm, int status, const std::string& purchaseId,
                                   const ReceiptData& data) const;
    virtual void retryLater(PaymentTransactionFSM& fsm) const;
    virtual void purchaseFailed(PaymentTransactionFSM& fsm, int status, const std::string& purchaseId,
                                const ReceiptData& data) const;
    virtual void timeout(PaymentTransactionFSM& fsm) const;
    virtual void purchaseUIDismissed(PaymentTransactionFSM& fsm) const;

protected:
    // Throws statemap::TransitionUndefinedException; nothing changes.
    [[noreturn]] virtual void handleUndefined(PaymentTransactionFSM& fsm) const;
};

// The base of the seven states; every event it does not override is undefined.
class Transaction_Default : public PaymentTransactionState
{
public:
    using PaymentTransactionState::PaymentTransactionState;
};

// The shared state object of an id; statemap::IndexOutOfBoundsException outside 0..6.
const PaymentTransactionState& stateById(int id);

class PaymentTransactionFSM : public statemap::FSMContext
{
public:
    PaymentTransactionFSM(PaymentTransaction& owner, const PaymentTransactionState& initial);
    // statemap::StateUndefinedException while a transition runs its actions.
    const PaymentTransactionState& getState() const;
    PaymentTransaction& getOwner() { return owner; }
    // Runs the current state's entry actions; new and rebuilt transactions never call it.
    virtual void enterStartState();

private:
    PaymentTransaction& owner;
};

class PaymentTransaction : public lang::Object
{
public:
    // A new purchase: a fresh UUID as id, status PURCHASE_FAILED, state Purchasing.
    PaymentTransaction(PaymentTransactionListener* listener, const std::string& provider,
                       const PaymentProduct& product);
    // Rebuilt from a recovery record member; util::JSON errors, the product's errors and
    // statemap::IndexOutOfBoundsException pass to the caller.
    PaymentTransaction(PaymentTransactionListener* listener, const std::string& id, const util::JSON& record);
    ~PaymentTransaction() override;

    const std::string& getId() const { return id; }
    const std::string& getProvider() const { return provider; }
    const PaymentProduct& getProduct() const { return product; }
    const std::string& getReceiptId() const { return receiptId; }
    TransactionStatus getStatus() const { return status; }
    const std::string& getPurchaseId() const { return purchaseId; }
    const std::string& getVoucherId() const { return voucherId; }
    const ReceiptData& getData() const { return data; }
    int getStateId() const { return fsm->getState().getId(); }
    PaymentTransactionFSM& getFsm() { return *fsm; }
    const PaymentTransactionFSM& getFsm() const { return *fsm; }

    void setId(const std::string& value) { id = value; }
    void setReceiptId(const std::string& value) { receiptId = value; }
    void setVoucherId(const std::string& value) { voucherId = value; }
    void setPurchaseId(const std::string& value) { purchaseId = value; }
    void setData(const ReceiptData& value) { data = value; }
    // Without a report.
    void setStatus(int value) { status = static_cast<TransactionStatus>(value); }

    // Events; an event the current state does not take throws
    // statemap::TransitionUndefinedException and changes nothing.
    void accept();
    void close(int status);
    void purchaseSucceeded(int status, const std::string& purchaseId, const ReceiptData& data);
    void retryLater();
    void purchaseFailed(int status, const std::string& purchaseId, const ReceiptData& data);
    void timeout();
    void purchaseUIDismissed();

    // The recovery record member; only while a state is current.
    util::JSON toJSON() const;

    // Actions of the machine.
    PaymentTransactionListener* getListener() const { return listener; }
    void reportStatus(int status);
    void reportWaiting();
    void startTimer(float seconds);
    void stopTimer();

private:
    void onTimeout();

    lang::event::Event<void()> timerEvent;
    PaymentTransactionListener* listener;
    std::string id;
    std::string provider;
    std::string voucherId;
    PaymentProduct product;
    std::string receiptId;
    std::unique_ptr<PaymentTransactionFSM> fsm;
    TransactionStatus status = PURCHASE_FAILED;
    std::string purchaseId;
    ReceiptData data;
    lang::Ptr<lang::event::Link> timerLink;
    bool waitingReported = false;
};

} // namespace payment
} // namespace bml
