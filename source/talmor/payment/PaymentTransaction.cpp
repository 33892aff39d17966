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
    fsm.clearState();
    try
    {
        actions();
    }
    catch (...)
    {
        fsm.setState(target);
        throw;
    }
    fsm.setState(target);
    target.onEntry(fsm);
}

void transition(PaymentTransactionFSM& fsm, const PaymentTransactionState& target)
{
    fsm.getState().onExit(fsm);
    fsm.setState(target);
    target.onEntry(fsm);
}

// Actions without leaving the state: no exit, no entry.
template <class Actions> void internal(PaymentTransactionFSM& fsm, Actions&& actions)
{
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
PaymentTransactionListener& listener(PaymentTransactionFSM& fsm) { return *fsm.getOwner().getListener(); }

void setResult(PaymentTransactionFSM& fsm, const std::string& purchaseId, const ReceiptData& data)
{
    owner(fsm).setPurchaseId(purchaseId);
    owner(fsm).setData(data);
}

} // namespace

class Transaction_Purchasing : public Transaction_Default
{
public:
    Transaction_Purchasing() : Transaction_Default("Transaction::Purchasing", STATE_PURCHASING) {}
    void onExit(PaymentTransactionFSM& fsm) const override { owner(fsm).stopTimer(); }
    void purchaseSucceeded(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CONFIRMING), [&] { setResult(fsm, pid, data); });
    }
    void purchaseFailed(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSED), [&] {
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
        listener(fsm).saveTransaction(&owner(fsm));
        listener(fsm).checkPendingTransaction(&owner(fsm));
    }
    void accept(PaymentTransactionFSM& fsm) const override
    {
        transition(fsm, stateById(STATE_PENDING_ACCEPTED), [&] {
            owner(fsm).reportStatus(PURCHASE_PENDING);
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
            owner(fsm).startTimer(5.0f);
            owner(fsm).reportWaiting();
        });
    }
    void timeout(PaymentTransactionFSM& fsm) const override { transition(fsm, *this); }

private:
    void toWaitingAccept(PaymentTransactionFSM& fsm, int s, const std::string& pid, const ReceiptData& data) const
    {
        transition(fsm, stateById(STATE_WAITING_ACCEPT), [&] {
            owner(fsm).reportStatus(s);
            setResult(fsm, pid, data);
        });
    }
};

class Transaction_PendingAccepted : public Transaction_Default
{
public:
    Transaction_PendingAccepted() : Transaction_Default("Transaction::PendingAccepted", STATE_PENDING_ACCEPTED) {}
    void onEntry(PaymentTransactionFSM& fsm) const override { listener(fsm).saveTransaction(&owner(fsm)); }
    void purchaseSucceeded(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSING_PENDING), [&] { setResult(fsm, pid, data); });
    }
    void purchaseFailed(PaymentTransactionFSM& fsm, int, const std::string& pid, const ReceiptData& data) const override
    {
        transition(fsm, stateById(STATE_CLOSING_PENDING), [&] { setResult(fsm, pid, data); });
    }
    void timeout(PaymentTransactionFSM&) const override {}
};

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
        transition(fsm, *this, [&] { listener(fsm).checkPendingTransaction(&owner(fsm)); });
    }
};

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

void PaymentTransactionState::handleUndefined(PaymentTransactionFSM& fsm) const
{
    throw statemap::TransitionUndefinedException(fsm.getState().getName().c_str(), fsm.getTransition());
}

PaymentTransactionFSM::PaymentTransactionFSM(PaymentTransaction& owner, const PaymentTransactionState& initial)
    : m_Owner(owner)
{
    m_Current = &initial;
}

const PaymentTransactionState& PaymentTransactionFSM::getState() const
{
    if (m_Current == nullptr)
        throw statemap::StateUndefinedException();
    return static_cast<const PaymentTransactionState&>(*m_Current);
}

void PaymentTransactionFSM::enterStartState() { getState().onEntry(*this); }

PaymentTransaction::PaymentTransaction(PaymentTransactionListener* listener, const std::string& provider,
                                       const PaymentProduct& product)
    : m_Listener(listener), m_Id(newTransactionId()), m_Provider(provider), m_Product(product),
      m_Fsm(std::make_unique<PaymentTransactionFSM>(*this, stateById(STATE_PURCHASING)))
{
}

PaymentTransaction::PaymentTransaction(PaymentTransactionListener* listener, const std::string& id,
                                       const util::JSON& record)
    : m_Listener(listener), m_Id(id), m_Provider(record.getString("provider")),
      m_Product(record.getString("product"))
{
    m_ReceiptId = record.getString("receiptId");
    m_Status = record.getInt("status");
    m_PurchaseId = record.getString("purchaseId");
    const util::JSON& receipt = record.get("receipt");
    if (receipt.hasString("id"))
        m_ReceiptId = receipt.getString("id");
    if (receipt.hasObject("data"))
    {
        for (const auto& [key, value] : receipt.getObject("data"))
            m_Data[key] = value.getString();
    }
    m_Fsm = std::make_unique<PaymentTransactionFSM>(*this, stateById(record.get("fsm").getInt("state")));
}

PaymentTransaction::~PaymentTransaction()
{
    m_TimerLink = nullptr;
    m_Fsm.reset();
}

void PaymentTransaction::accept() { m_Fsm->getState().accept(*m_Fsm); }
void PaymentTransaction::close(int status) { m_Fsm->getState().close(*m_Fsm, status); }
void PaymentTransaction::purchaseSucceeded(int status, const std::string& purchaseId, const ReceiptData& data)
{
    m_Fsm->getState().purchaseSucceeded(*m_Fsm, status, purchaseId, data);
}
void PaymentTransaction::retryLater() { m_Fsm->getState().retryLater(*m_Fsm); }
void PaymentTransaction::purchaseFailed(int status, const std::string& purchaseId, const ReceiptData& data)
{
    m_Fsm->getState().purchaseFailed(*m_Fsm, status, purchaseId, data);
}
void PaymentTransaction::timeout() { m_Fsm->getState().timeout(*m_Fsm); }
void PaymentTransaction::purchaseUIDismissed() { m_Fsm->getState().purchaseUIDismissed(*m_Fsm); }

util::JSON PaymentTransaction::toJSON() const
{
    const PaymentTransactionState& state = m_Fsm->getState();
    util::JSON json;
    json["id"] = m_Id;
    json["provider"] = m_Provider;
    json["product"] = m_Product.toJSON();
    json["receiptId"] = m_ReceiptId;
    json["status"] = m_Status;
    json["purchaseId"] = m_PurchaseId;
    util::JSON& fsm = json["fsm"];
    fsm["state"] = state.getId();
    fsm["name"] = state.getName();
    util::JSON& receipt = json["receipt"];
    receipt["id"] = m_ReceiptId;
    receipt["data"] = util::JSON(m_Data);
    return json;
}

void PaymentTransaction::reportStatus(int status)
{
    m_Status = status;
    m_Listener->onTransactionStatusChanged(this);
}

void PaymentTransaction::reportWaiting()
{
    if (m_WaitingReported)
        return;
    m_WaitingReported = true;
    m_Status = PURCHASE_WAITING;
    m_Listener->onTransactionStatusChanged(this);
}

void PaymentTransaction::startTimer(float seconds)
{
    m_TimerLink = lang::event::listen(m_TimerEvent, [this] { onTimeout(); });
    lang::event::postDelay(seconds, m_TimerEvent);
}

void PaymentTransaction::stopTimer() { m_TimerLink = nullptr; }

void PaymentTransaction::onTimeout()
{
    // The listener may drop its last reference while the event runs.
    lang::Ptr<PaymentTransaction> keep(this);
    try
    {
        timeout();
    }
    catch (const std::exception& e)
    {
        lang::log::log("PaymentTransaction", "payment/PaymentTransaction", "onTimeout", __LINE__,
                       lang::log::LEVEL_ERROR, "timeout of transaction %s failed: %s", m_Id.c_str(), e.what());
    }
}

} // namespace payment
} // namespace bml
