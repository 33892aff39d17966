/*
 * Follows one purchase through seven states. Each event method of PaymentTransaction forwards to
 * the current state object, which throws, ignores the event, or acts through transition() or
 * internal(). State objects hold nothing of a purchase and are shared by all transactions; what
 * changes lives in the transaction and its FSM, reached through owner() and listener(). Entry
 * actions ask the listener to save, check, verify, close or finish, and its answers come back as
 * further events. A retry is a timer whose timeout enters the same state again.
 */
#include "source/talmor/payment/PaymentTransaction.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/UUID.h"
#include "Basalt/source/util/JSON.h"

#include <array>

namespace bml
{
namespace payment
{

namespace
{

// A transition to target: exit, actions with no state current, target, entry. An action
// that throws still leaves the target current and skips its entry.
template <class Actions>
void transition(PaymentTransactionFSM& fsm, const PaymentTransactionState& target, Actions&& actions)
{
    fsm.getState().onExit(fsm);
    // With the state cleared, getState() throws, so an event, toJSON() or getStateId() called from
    // inside actions() fails instead of running in the middle of a move.
    fsm.clearState();
    try
    {
        actions();
    }
    catch (...)
    {
        // Some state must be current again before the rethrow; otherwise every later event would
        // fail in getState() and toJSON() could not write the transaction.
        fsm.setState(target);
        throw;
    }
    fsm.setState(target);
    // Comes last, with the target already current, so entry code can save the transaction and an
    // answer given at once is taken by the target.
    target.onEntry(fsm);
}

void transition(PaymentTransactionFSM& fsm, const PaymentTransactionState& target)
{
    // With no actions to guard there is no gap: the old state stays current until setState
    // replaces it. Passing the current state as target gives a full exit and entry, which the
    // retries rely on.
    fsm.getState().onExit(fsm);
    fsm.setState(target);
    target.onEntry(fsm);
}

// Actions without leaving the state: no exit, no entry.
template <class Actions> void internal(PaymentTransactionFSM& fsm, Actions&& actions)
{
    // This reference stays good after clearState() because the state objects are statics of
    // stateById().
    const PaymentTransactionState& state = fsm.getState();
    fsm.clearState();
    try
    {
        actions();
    }
    catch (...)
    {
        fsm.setState(state);
        throw;
    }
    fsm.setState(state);
}

PaymentTransaction& owner(PaymentTransactionFSM& fsm) { return fsm.getOwner(); }
// Dereferenced without a check, so the listener must be non-null and must live as long as events
// can arrive.
PaymentTransactionListener& listener(PaymentTransactionFSM& fsm) { return *fsm.getOwner().getListener(); }

// Leaves the status alone; a caller that wants one announced calls reportStatus as well.
void setResult(PaymentTransactionFSM& fsm, const std::string& purchaseId, const ReceiptData& data)
{
    owner(fsm).setPurchaseId(purchaseId);
    owner(fsm).setData(data);
}

} // namespace

// Waits for the purchase result. Once the purchase UI is dismissed the result has 6 seconds: one
// after 4 seconds leaves the state and onExit drops the timer, while none by then lets timeout
// move on to Pending.
class Transaction_Purchasing : public Transaction_Default
{
public:
    Transaction_Purchasing() : Transaction_Default("Transaction::Purchasing", STATE_PURCHASING) {}
    void onExit(PaymentTransactionFSM& fsm) const override { owner(fsm).stopTimer(); }
    // The status argument is dropped, because success is announced only when Confirming closes. A
    // new transaction that gets status 0 here enters Confirming still holding PURCHASE_FAILED (1);
    // a later close(0) reports PURCHASE_SUCCEEDED.
    void purchaseSucceeded(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CONFIRMING), [&] { setResult(fsm, pid, data); });
    }
    void purchaseFailed(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSED), [&] {
            // Runs before setResult, so during this report the listener still reads the previous
            // purchase id and data.
            owner(fsm).reportStatus(s);
            setResult(fsm, pid, data);
        });
    }
    void timeout(PaymentTransactionFSM& fsm) const override { transition(fsm, stateById(STATE_PENDING)); }
    void purchaseUIDismissed(PaymentTransactionFSM& fsm) const override
    {
        internal(fsm, [&] { owner(fsm).startTimer(6.0f); });
    }
};

class Transaction_Pending : public Transaction_Default
{
public:
    Transaction_Pending() : Transaction_Default("Transaction::Pending", STATE_PENDING) {}
    void onEntry(PaymentTransactionFSM& fsm) const override
    {
        // Saved before the check, so the record already holds this state while the answer is
        // outstanding.
        listener(fsm).saveTransaction(&owner(fsm));
        listener(fsm).checkPendingTransaction(&owner(fsm));
    }
    void accept(PaymentTransactionFSM& fsm) const override
    {
        transition(fsm, stateById(STATE_PENDING_ACCEPTED), [&] {
            owner(fsm).reportStatus(PURCHASE_PENDING);
            // Pending has no onExit, so a timer left by retryLater is stopped here.
            owner(fsm).stopTimer();
        });
    }
    void close(PaymentTransactionFSM& fsm, int s) const override
    {
        transition(fsm, stateById(STATE_CLOSED), [&] { owner(fsm).reportStatus(s); });
    }
    void purchaseSucceeded(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const override
    {
        toWaitingAccept(fsm, s, pid, data);
    }
    void purchaseFailed(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const override
    {
        toWaitingAccept(fsm, s, pid, data);
    }
    void retryLater(PaymentTransactionFSM& fsm) const override
    {
        internal(fsm, [&] {
            // After 5 seconds timeout enters Pending again, which saves and checks once more. The
            // cycle repeats until another event leaves the state.
            owner(fsm).startTimer(5.0f);
            owner(fsm).reportWaiting();
        });
    }
    void timeout(PaymentTransactionFSM& fsm) const override { transition(fsm, *this); }

private:
    // Success and failure share this path: the status is reported at once, but the transaction
    // stays open until accept() or close() arrives in WaitingAccept.
    void toWaitingAccept(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const
    {
        transition(fsm, stateById(STATE_WAITING_ACCEPT), [&] {
            owner(fsm).reportStatus(s);
            setResult(fsm, pid, data);
        });
    }
};

// Reached when a pending purchase is accepted before its result is known. It asks the listener for
// nothing but a save and waits for the result.
class Transaction_PendingAccepted : public Transaction_Default
{
public:
    Transaction_PendingAccepted() : Transaction_Default("Transaction::PendingAccepted", STATE_PENDING_ACCEPTED) {}
    void onEntry(PaymentTransactionFSM& fsm) const override { listener(fsm).saveTransaction(&owner(fsm)); }
    void purchaseSucceeded(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSING_PENDING), [&] { setResult(fsm, pid, data); });
    }
    // Both outcomes lead to ClosingPending and drop their status, since PURCHASE_PENDING was
    // already reported on accept().
    void purchaseFailed(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSING_PENDING), [&] { setResult(fsm, pid, data); });
    }
    void timeout(PaymentTransactionFSM&) const override {}
};

// The result is known and its status was reported on the way in, so close() ignores its argument
// and goes to Closed without a second report. Entry only saves; the check is repeated by timeout
// alone.
class Transaction_WaitingAccept : public Transaction_Default
{
public:
    Transaction_WaitingAccept() : Transaction_Default("Transaction::WaitingAccept", STATE_WAITING_ACCEPT) {}
    void onEntry(PaymentTransactionFSM& fsm) const override { listener(fsm).saveTransaction(&owner(fsm)); }
    void onExit(PaymentTransactionFSM& fsm) const override { owner(fsm).stopTimer(); }
    void accept(PaymentTransactionFSM& fsm) const override { transition(fsm, stateById(STATE_CLOSING_PENDING)); }
    void close(PaymentTransactionFSM& fsm, int) const override { transition(fsm, stateById(STATE_CLOSED)); }
    void retryLater(PaymentTransactionFSM& fsm) const override
    {
        internal(fsm, [&] { owner(fsm).startTimer(5.0f); });
    }
    void timeout(PaymentTransactionFSM& fsm) const override
    {
        // The check runs as an action, with no state current, so its answer has to come after this
        // call returns; an event sent from inside it would throw StateUndefinedException. The save
        // follows on entry.
        transition(fsm, *this, [&] { listener(fsm).checkPendingTransaction(&owner(fsm)); });
    }
};

// Entry asks the listener to close the pending purchase, and close() ends the wait. Each timeout
// after a retryLater() repeats the request, so closePendingTransaction can be called several times
// for one transaction.
class Transaction_ClosingPending : public Transaction_Default
{
public:
    Transaction_ClosingPending() : Transaction_Default("Transaction::ClosingPending", STATE_CLOSING_PENDING) {}
    void onEntry(PaymentTransactionFSM& fsm) const override
    {
        listener(fsm).saveTransaction(&owner(fsm));
        listener(fsm).closePendingTransaction(&owner(fsm));
    }
    void onExit(PaymentTransactionFSM& fsm) const override { owner(fsm).stopTimer(); }
    void close(PaymentTransactionFSM& fsm, int) const override { transition(fsm, stateById(STATE_CLOSED)); }
    void retryLater(PaymentTransactionFSM& fsm) const override
    {
        internal(fsm, [&] { owner(fsm).startTimer(5.0f); });
    }
    void timeout(PaymentTransactionFSM& fsm) const override { transition(fsm, *this); }
};

// Entry asks for verification and close() brings the verdict as the status to report. If
// retryLater() comes instead, 5 seconds later the state is entered again and verifyTransaction is
// called anew for the same transaction.
class Transaction_Confirming : public Transaction_Default
{
public:
    Transaction_Confirming() : Transaction_Default("Transaction::Confirming", STATE_CONFIRMING) {}
    void onEntry(PaymentTransactionFSM& fsm) const override
    {
        listener(fsm).saveTransaction(&owner(fsm));
        listener(fsm).verifyTransaction(&owner(fsm));
    }
    void onExit(PaymentTransactionFSM& fsm) const override { owner(fsm).stopTimer(); }
    void close(PaymentTransactionFSM& fsm, int s) const override
    {
        transition(fsm, stateById(STATE_CLOSED), [&] { owner(fsm).reportStatus(s); });
    }
    void retryLater(PaymentTransactionFSM& fsm) const override
    {
        internal(fsm, [&] {
            owner(fsm).startTimer(5.0f);
            owner(fsm).reportWaiting();
        });
    }
    void timeout(PaymentTransactionFSM& fsm) const override { transition(fsm, *this); }
};

class Transaction_Closed : public Transaction_Default
{
public:
    Transaction_Closed() : Transaction_Default("Transaction::Closed", STATE_CLOSED) {}
    void onEntry(PaymentTransactionFSM& fsm) const override { listener(fsm).finishTransaction(&owner(fsm)); }
    // Ignored because a close() from Pending does not stop a running timer, whose timeout can then
    // land here. Other events are undefined in this state, so a second close() throws.
    void timeout(PaymentTransactionFSM&) const override {}
};

namespace
{

std::string newTransactionId()
{
    pf::UUID uuid;
    return uuid.generateUUID();
}

} // namespace

// The array is indexed by id, so its order must follow TransactionStateId; the assertion checks
// only the count. Id 5 gives confirming, while 7 throws with the bounds 0 and 6. The state number
// of a recovery record passes through here, which is why the range is tested at run time.
const PaymentTransactionState& stateById(int id)
{
    static const Transaction_Purchasing purchasing;
    static const Transaction_Pending pending;
    static const Transaction_PendingAccepted pendingAccepted;
    static const Transaction_WaitingAccept waitingAccept;
    static const Transaction_ClosingPending closingPending;
    static const Transaction_Confirming confirming;
    static const Transaction_Closed closed;
    static const std::array<const PaymentTransactionState*, 7> states = {
        &purchasing, &pending, &pendingAccepted, &waitingAccept, &closingPending, &confirming, &closed};
    static_assert(states.size() == STATE_CLOSED + 1);
    if (id < 0 || id > STATE_CLOSED)
        throw statemap::IndexOutOfBoundsException(id, 0, STATE_CLOSED);
    return *states[static_cast<size_t>(id)];
}

void PaymentTransactionState::accept(PaymentTransactionFSM& fsm) const { handleUndefined(fsm); }
void PaymentTransactionState::close(PaymentTransactionFSM& fsm, int) const { handleUndefined(fsm); }
void PaymentTransactionState::purchaseSucceeded(PaymentTransactionFSM& fsm, int, const std::string&, const ReceiptData&) const
{
    handleUndefined(fsm);
}
void PaymentTransactionState::retryLater(PaymentTransactionFSM& fsm) const { handleUndefined(fsm); }
void PaymentTransactionState::purchaseFailed(PaymentTransactionFSM& fsm, int, const std::string&, const ReceiptData&) const
{
    handleUndefined(fsm);
}
void PaymentTransactionState::timeout(PaymentTransactionFSM& fsm) const { handleUndefined(fsm); }
void PaymentTransactionState::purchaseUIDismissed(PaymentTransactionFSM& fsm) const { handleUndefined(fsm); }

// Reached before any transition has begun, so the state is still current and can be named in the
// exception.
void PaymentTransactionState::handleUndefined(PaymentTransactionFSM& fsm) const
{
    throw statemap::TransitionUndefinedException(fsm.getState().getName().c_str(), fsm.getTransition());
}

PaymentTransactionFSM::PaymentTransactionFSM(PaymentTransaction& owner, const PaymentTransactionState& initial)
    : owner(owner)
{
    // Set directly, without onEntry. The owner may still be under construction here, so the
    // reference is stored and nothing is called on it.
    currentState = &initial;
}

const PaymentTransactionState& PaymentTransactionFSM::getState() const
{
    if (currentState == nullptr)
        throw statemap::StateUndefinedException();
    // The cast holds because only PaymentTransactionState objects are ever set as current, by the
    // constructor and the transition helpers above.
    return static_cast<const PaymentTransactionState&>(*currentState);
}

void PaymentTransactionFSM::enterStartState() { getState().onEntry(*this); }

PaymentTransaction::PaymentTransaction(PaymentTransactionListener* listener, const std::string& provider,
                                       const PaymentProduct& product)
    : listener(listener), id(newTransactionId()), provider(provider), product(product),
      fsm(std::make_unique<PaymentTransactionFSM>(*this, stateById(STATE_PURCHASING)))
{
}

PaymentTransaction::PaymentTransaction(PaymentTransactionListener* listener, const std::string& id,
                                       const util::JSON& record)
    : listener(listener), id(id), provider(record.getString("provider")),
      product(record.getString("product"))
{
    receiptId = record.getString("receiptId");
    // The enum has int as its fixed underlying type, so a number outside 0..8 is kept as it is
    // instead of being rejected.
    status = static_cast<TransactionStatus>(record.getInt("status"));
    purchaseId = record.getString("purchaseId");
    const util::JSON& receipt = record.get("receipt");
    // The id inside the receipt wins over the top-level one. toJSON() writes the same value to
    // both places.
    if (receipt.hasString("id"))
        receiptId = receipt.getString("id");
    if (receipt.hasObject("data"))
    {
        for (const auto& [key, value] : receipt.getObject("data"))
            data[key] = value.getString();
    }
    // Built last from the stored number; the stored name is not read. No entry action runs and no
    // timer is restored, so a transaction rebuilt in Confirming does not ask for verification by
    // itself.
    fsm = std::make_unique<PaymentTransactionFSM>(*this, stateById(record.get("fsm").getInt("state")));
}

PaymentTransaction::~PaymentTransaction()
{
    // The timer's callback holds a plain this and ends up using fsm, so the link goes first.
    timerLink = nullptr;
    fsm.reset();
}

void PaymentTransaction::accept() { fsm->getState().accept(*fsm); }
void PaymentTransaction::close(int status) { fsm->getState().close(*fsm, status); }
void PaymentTransaction::purchaseSucceeded(int status, const std::string& purchaseId, const ReceiptData& data)
{
    fsm->getState().purchaseSucceeded(*fsm, status, purchaseId, data);
}
void PaymentTransaction::retryLater() { fsm->getState().retryLater(*fsm); }
void PaymentTransaction::purchaseFailed(int status, const std::string& purchaseId, const ReceiptData& data)
{
    fsm->getState().purchaseFailed(*fsm, status, purchaseId, data);
}
void PaymentTransaction::timeout() { fsm->getState().timeout(*fsm); }
void PaymentTransaction::purchaseUIDismissed() { fsm->getState().purchaseUIDismissed(*fsm); }

util::JSON PaymentTransaction::toJSON() const
{
    // Must be read before the local fsm below, which hides the member of that name. It also makes
    // the call throw when no state is current, before anything is written.
    const PaymentTransactionState& state = fsm->getState();
    util::JSON json;
    json["id"] = id;
    json["provider"] = provider;
    json["product"] = product.toJSON();
    json["receiptId"] = receiptId;
    json["status"] = static_cast<int>(status);
    json["purchaseId"] = purchaseId;
    util::JSON& fsm = json["fsm"];
    fsm["state"] = state.getId();
    fsm["name"] = state.getName();
    util::JSON& receipt = json["receipt"];
    receipt["id"] = receiptId;
    receipt["data"] = util::JSON(data);
    return json;
}

void PaymentTransaction::reportStatus(int value)
{
    // The status is stored before the call, so the listener can read it with getStatus(). The
    // states call this from their actions, where toJSON() would throw.
    status = static_cast<TransactionStatus>(value);
    listener->onTransactionStatusChanged(this);
}

void PaymentTransaction::reportWaiting()
{
    // Retries can repeat every 5 seconds, but the listener hears of the waiting once per object.
    // The flag is not in the JSON record, so a rebuilt transaction can report it once more.
    if (waitingReported)
        return;
    waitingReported = true;
    status = PURCHASE_WAITING;
    listener->onTransactionStatusChanged(this);
}

void PaymentTransaction::startTimer(float seconds)
{
    // The link is kept in a member so that stopTimer() and the destructor can drop it.
    timerLink = lang::event::listen(timerEvent, [this] { onTimeout(); });
    lang::event::postDelay(seconds, timerEvent);
}

void PaymentTransaction::stopTimer() { timerLink = nullptr; }

void PaymentTransaction::onTimeout()
{
    // The listener may drop its last reference while the event runs.
    lang::Ptr<PaymentTransaction> keep(this);
    // The guard above stands outside the try block, so id is still valid in the handler even if
    // the timeout led to finishTransaction and the last outside reference went. A std::exception
    // is logged and goes no further, leaving the event loop running.
    try
    {
        timeout();
    }
    catch (const std::exception& e)
    {
        lang::log::log("PaymentTransaction", "payment/PaymentTransaction", "onTimeout", __LINE__,
                       lang::log::LEVEL_ERROR, "timeout of transaction %s failed: %s", id.c_str(), e.what());
    }
}

} // namespace payment
} // namespace bml
