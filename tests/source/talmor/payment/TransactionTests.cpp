// The purchase state machine: its paths, the events each state refuses, the retry timer,
// and the recovery record form.

#include "source/talmor/payment/PaymentTransaction.h"

#include "Basalt/source/util/JSON.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

namespace
{

using namespace bml::payment;

const char* const kProduct = R"({"productId":"gold","productType":"CURRENCY","productToken":"tok"})";

// Records every listener call as "<call> <state id or -> <status>".
class RecordingListener : public PaymentTransactionListener
{
public:
    void saveTransaction(PaymentTransaction* t) override { Note("save", t); }
    void finishTransaction(PaymentTransaction* t) override { Note("finish", t); }
    void verifyTransaction(PaymentTransaction* t) override { Note("verify", t); }
    void checkPendingTransaction(PaymentTransaction* t) override { Note("check", t); }
    void closePendingTransaction(PaymentTransaction* t) override { Note("closePending", t); }
    void onTransactionStatusChanged(PaymentTransaction* t) override
    {
        Note("status", t);
        if (onStatus)
            onStatus(t);
    }

    void Note(const char* call, PaymentTransaction* t)
    {
        const int state = t->getFsm().hasState() ? t->getStateId() : -1;
        calls.push_back(std::string(call) + " " + std::to_string(state) + " " + std::to_string(t->getStatus()));
    }
    std::vector<std::string> calls;
    std::function<void(PaymentTransaction*)> onStatus;
};

class TransactionTest : public testing::Test
{
protected:
    lang::Ptr<PaymentTransaction> Make()
    {
        return lang::Ptr<PaymentTransaction>(new PaymentTransaction(&listener, "Simulator", bml::PaymentProduct(kProduct)));
    }
    RecordingListener listener;
};

TEST_F(TransactionTest, ANewPurchaseStartsQuietlyInPurchasing)
{
    lang::Ptr<PaymentTransaction> t = Make();
    EXPECT_EQ(t->getStatus(), PURCHASE_FAILED);
    EXPECT_EQ(t->getStateId(), STATE_PURCHASING);
    EXPECT_EQ(t->getId().size(), 36u);
    EXPECT_NE(t->getId(), Make()->getId());
    EXPECT_TRUE(t->getPurchaseId().empty() && t->getReceiptId().empty() && t->getVoucherId().empty());
    EXPECT_TRUE(t->getData().empty());
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(TransactionTest, ASucceededPurchaseIsSavedVerifiedAndReportedOnlyWhenClosed)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->purchaseSucceeded(PURCHASE_SUCCEEDED, "store-1", {{"receipt-data", "abc"}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 5 1", "verify 5 1"}));
    EXPECT_EQ(t->getPurchaseId(), "store-1");
    t->close(PURCHASE_SUCCEEDED);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 5 1", "verify 5 1", "status -1 0", "finish 6 0"}));
    EXPECT_EQ(t->getStateId(), STATE_CLOSED);
}

TEST_F(TransactionTest, PendingPathsReportOnTheWayAndCloseQuietly)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->purchaseUIDismissed();
    t->timeout();
    EXPECT_EQ(t->getStateId(), STATE_PENDING);
    t->accept();
    EXPECT_EQ(t->getStateId(), STATE_PENDING_ACCEPTED);
    t->timeout();
    t->purchaseSucceeded(PURCHASE_SUCCEEDED, "p", {});
    t->close(PURCHASE_SUCCEEDED);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 1 1", "check 1 1", "status -1 3", "save 2 3", "save 4 3",
                                                        "closePending 4 3", "finish 6 3"}));
}

// The transitions the paths above do not take: which of them report, save or finish.
TEST_F(TransactionTest, EachTransitionReportsAndSavesAsItsRowSays)
{
    struct Case
    {
        const char* name;
        std::function<void(PaymentTransaction&)> path;
        std::vector<std::string> calls;
        int state;
        const char* purchaseId; // taken over with the provider's data, or none
    };
    const Case cases[] = {
        {"failed while purchasing", [](PaymentTransaction& t) { t.purchaseFailed(PURCHASE_CANCELED, "p-1", {{"k", "v"}}); },
         {"status -1 2", "finish 6 2"}, STATE_CLOSED, "p-1"},
        {"pending closed",
         [](PaymentTransaction& t) {
             t.timeout();
             t.close(PURCHASE_FAILED);
         },
         {"save 1 1", "check 1 1", "status -1 1", "finish 6 1"}, STATE_CLOSED, ""},
        {"failed while pending",
         [](PaymentTransaction& t) {
             t.timeout();
             t.purchaseFailed(PURCHASE_REFUNDED, "p-1", {{"k", "v"}});
         },
         {"save 1 1", "check 1 1", "status -1 4", "save 3 4"}, STATE_WAITING_ACCEPT, "p-1"},
        {"waiting accepted",
         [](PaymentTransaction& t) {
             t.timeout();
             t.purchaseSucceeded(PURCHASE_SUCCEEDED, "p-1", {{"k", "v"}});
             t.accept();
         },
         {"save 1 1", "check 1 1", "status -1 0", "save 3 0", "save 4 0", "closePending 4 0"}, STATE_CLOSING_PENDING,
         "p-1"},
        {"closed ignores timeout",
         [](PaymentTransaction& t) {
             t.purchaseFailed(PURCHASE_FAILED, "p-1", {{"k", "v"}});
             t.timeout();
         },
         {"status -1 1", "finish 6 1"}, STATE_CLOSED, "p-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener.calls.clear();
        lang::Ptr<PaymentTransaction> t = Make();
        c.path(*t);
        EXPECT_EQ(listener.calls, c.calls);
        EXPECT_EQ(t->getStateId(), c.state);
        EXPECT_EQ(t->getPurchaseId(), c.purchaseId);
        EXPECT_EQ(t->getData().size(), std::string(c.purchaseId).empty() ? 0u : 1u);
    }
}

TEST_F(TransactionTest, EventsAStateDoesNotTakeThrowAndChangeNothing)
{
    struct Case
    {
        std::vector<int> path; // events leading to the state: 0 succeeded, 1 dismissed+timeout
        const char* event;
    };
    auto send = [](PaymentTransaction& t, const std::string& event) {
        if (event == "accept")
            t.accept();
        else if (event == "dismiss")
            t.purchaseUIDismissed();
        else if (event == "close")
            t.close(0);
        else if (event == "succeeded")
            t.purchaseSucceeded(0, "x", {});
        else if (event == "retry")
            t.retryLater();
    };
    const std::pair<int, const char*> cases[] = {
        {STATE_CONFIRMING, "accept"}, {STATE_CONFIRMING, "dismiss"},   {STATE_CLOSED, "close"},
        {STATE_CLOSED, "succeeded"},  {STATE_CLOSED, "retry"},         {STATE_PURCHASING, "accept"},
        {STATE_PURCHASING, "close"},  {STATE_PENDING, "dismiss"},
    };
    for (const auto& [state, event] : cases)
    {
        SCOPED_TRACE(std::to_string(state) + " " + event);
        lang::Ptr<PaymentTransaction> t = Make();
        if (state == STATE_CONFIRMING || state == STATE_CLOSED)
            t->purchaseSucceeded(0, "pid", {});
        if (state == STATE_CLOSED)
            t->close(0);
        if (state == STATE_PENDING)
            t->timeout();
        ASSERT_EQ(t->getStateId(), state);
        const int status = t->getStatus();
        const size_t calls = listener.calls.size();
        try
        {
            send(*t, event);
            ADD_FAILURE() << "no exception";
        }
        catch (const statemap::TransitionUndefinedException& e)
        {
            EXPECT_STREQ(e.what(), "no such transition in current state");
            EXPECT_EQ(e.getState().value_or(""), stateById(state).getName()) << "the current state's name";
            EXPECT_FALSE(e.getTransition().has_value());
        }
        EXPECT_EQ(t->getStateId(), state);
        EXPECT_EQ(t->getStatus(), status);
        EXPECT_EQ(listener.calls.size(), calls);
    }
}

TEST_F(TransactionTest, WaitingIsReportedOnceAndTheRetryTimerFiresTimeout)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->purchaseSucceeded(0, "pid", {});
    listener.calls.clear();
    t->retryLater();
    t->retryLater();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"status -1 6"}));
    lang::event::process(5.5f);
    // The timer's timeout runs Confirming's exit and entry again: saved, verified again.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"status -1 6", "save 5 6", "verify 5 6"}));
    lang::event::process(5.5f);
    EXPECT_EQ(listener.calls.size(), 3u);
}

TEST_F(TransactionTest, ARetryTimerOutlivesLeavingPendingButNotAnAccept)
{
    // A result while Pending: the retry timer keeps running into WaitingAccept, whose
    // timeout checks again; WaitingAccept's close reports nothing.
    lang::Ptr<PaymentTransaction> waiting = Make();
    waiting->timeout();
    waiting->retryLater();
    waiting->purchaseSucceeded(PURCHASE_SUCCEEDED, "p", {});
    lang::event::process(5.5f);
    lang::event::process(5.5f);
    waiting->close(PURCHASE_FAILED);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 1 1", "check 1 1", "status -1 6", "status -1 0", "save 3 0",
                                                        "check -1 0", "save 3 0", "finish 6 0"}));

    // accept stops the retry timer: it does not fire later in ClosingPending.
    listener.calls.clear();
    lang::Ptr<PaymentTransaction> accepted = Make();
    accepted->timeout();
    accepted->retryLater();
    accepted->accept();
    accepted->purchaseSucceeded(PURCHASE_SUCCEEDED, "p", {});
    lang::event::process(5.5f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 1 1", "check 1 1", "status -1 6", "status -1 3", "save 2 3",
                                                        "save 4 3", "closePending 4 3"}));
}

// WaitingAccept's retry reports nothing; its timer's timeout five seconds later checks
// the pending purchase again.
TEST_F(TransactionTest, WaitingAcceptRetriesQuietlyAndChecksAgainAfterFiveSeconds)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->timeout();
    t->purchaseSucceeded(PURCHASE_SUCCEEDED, "p", {});
    ASSERT_EQ(t->getStateId(), STATE_WAITING_ACCEPT);
    listener.calls.clear();
    t->retryLater();
    EXPECT_TRUE(listener.calls.empty()) << "no waiting report on this path";
    lang::event::process(4.9f);
    EXPECT_TRUE(listener.calls.empty());
    lang::event::process(0.2f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"check -1 0", "save 3 0"}));
    EXPECT_EQ(t->getStateId(), STATE_WAITING_ACCEPT);
}

TEST_F(TransactionTest, ClosingPendingAsksAgainOnTimeoutAndStopsItsRetryTimer)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->timeout();
    t->accept();
    t->purchaseFailed(PURCHASE_CANCELED, "p", {});
    ASSERT_EQ(t->getStateId(), STATE_CLOSING_PENDING);
    listener.calls.clear();
    t->retryLater();
    EXPECT_TRUE(listener.calls.empty()) << "no waiting report on this path";
    t->timeout();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 4 3", "closePending 4 3"}));
    // Leaving the state disconnected the retry timer: its delay ends without a timeout.
    lang::event::process(5.5f);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(TransactionTest, AnEventFromInsideAnActionIsRefusedAndTheTransitionStillEnds)
{
    // The listener answers a status report with another event while no state is current.
    listener.onStatus = [](PaymentTransaction* t) { t->timeout(); };
    struct Case
    {
        bool pending;  // retryLater in Pending (internal) or purchaseFailed in Purchasing
        int stateAfter; // the target is current although its entry (finish) did not run
    };
    for (const Case c : {Case{false, STATE_CLOSED}, Case{true, STATE_PENDING}})
    {
        SCOPED_TRACE(c.pending);
        lang::Ptr<PaymentTransaction> t = Make();
        if (c.pending)
            t->timeout();
        listener.calls.clear();
        if (c.pending)
            EXPECT_THROW(t->retryLater(), statemap::StateUndefinedException);
        else
            EXPECT_THROW(t->purchaseFailed(PURCHASE_CANCELED, "p", {}), statemap::StateUndefinedException);
        EXPECT_EQ(t->getStateId(), c.stateAfter);
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_EQ(listener.calls[0].substr(0, 9), "status -1");
    }
}

TEST_F(TransactionTest, ADismissedPurchaseBecomesPendingWhenTheFirstDelayEnds)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->purchaseUIDismissed();
    lang::event::process(3.0f);
    t->purchaseUIDismissed();
    lang::event::process(2.5f);
    EXPECT_EQ(t->getStateId(), STATE_PURCHASING) << "the wait is six seconds";
    lang::event::process(1.0f);
    EXPECT_EQ(t->getStateId(), STATE_PENDING);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"save 1 1", "check 1 1"}));
    lang::event::process(6.0f);
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(TransactionTest, TheRecordFormRebuildsTheTransaction)
{
    lang::Ptr<PaymentTransaction> t = Make();
    t->setReceiptId("r-1");
    t->setVoucherId("v-1");
    t->purchaseSucceeded(PURCHASE_RESTORED, "store-9", {{"receipt-data", "xyz"}});
    t->setStatus(PURCHASE_RESTORED);
    const util::JSON record = t->toJSON();
    EXPECT_EQ(record.get("fsm").getString("name"), "Transaction::Confirming");
    const PaymentTransaction back(&listener, "key-1", record);
    EXPECT_EQ(back.getId(), "key-1");
    EXPECT_EQ(back.getProvider(), "Simulator");
    EXPECT_EQ(back.getProduct().toJSON(), t->getProduct().toJSON());
    EXPECT_EQ(back.getReceiptId(), "r-1");
    EXPECT_EQ(back.getStatus(), PURCHASE_RESTORED);
    EXPECT_EQ(back.getPurchaseId(), "store-9");
    EXPECT_EQ(back.getData(), t->getData());
    EXPECT_EQ(back.getStateId(), STATE_CONFIRMING);
    EXPECT_EQ(back.getVoucherId(), "");

    util::JSON receiptWins = record;
    receiptWins["receipt"]["id"] = "r-2";
    EXPECT_EQ(PaymentTransaction(&listener, "k", receiptWins).getReceiptId(), "r-2");
    util::JSON badState = record;
    badState["fsm"]["state"] = 7;
    try
    {
        PaymentTransaction(&listener, "k", badState);
        ADD_FAILURE() << "no exception";
    }
    catch (const statemap::IndexOutOfBoundsException& e)
    {
        EXPECT_EQ(e.getIndex(), 7);
        EXPECT_EQ(e.getMinIndex(), 0);
        EXPECT_EQ(e.getMaxIndex(), 6);
    }
    util::JSON numberData = record;
    numberData["receipt"]["data"]["receipt-data"] = 5;
    EXPECT_THROW(PaymentTransaction(&listener, "k", numberData), util::JSON::BadType);
    util::JSON noReceipt = record;
    noReceipt.getObject().erase("receipt");
    EXPECT_THROW(PaymentTransaction(&listener, "k", noReceipt), util::JSON::KeyNotFound);

    // Every other member is required with its type; the "fsm" name is never read.
    for (const char* key : {"provider", "product", "receiptId", "status", "purchaseId", "fsm"})
    {
        SCOPED_TRACE(key);
        util::JSON missing = record;
        missing.getObject().erase(key);
        EXPECT_THROW(PaymentTransaction(&listener, "k", missing), util::JSON::KeyNotFound);
    }
    util::JSON textStatus = record;
    textStatus["status"] = "5";
    EXPECT_THROW(PaymentTransaction(&listener, "k", textStatus), util::JSON::BadType);
    util::JSON noState = record;
    noState["fsm"].getObject().erase("state");
    EXPECT_THROW(PaymentTransaction(&listener, "k", noState), util::JSON::KeyNotFound);
    util::JSON renamed = record;
    renamed["fsm"]["name"] = "Transaction::Closed";
    EXPECT_EQ(PaymentTransaction(&listener, "k", renamed).getStateId(), STATE_CONFIRMING);

    // A receipt that is no object is there, so it is accepted: its id and data stay out.
    util::JSON textReceipt = record;
    textReceipt["receipt"] = "r-9";
    const PaymentTransaction fromText(&listener, "k", textReceipt);
    EXPECT_EQ(fromText.getReceiptId(), "r-1");
    EXPECT_TRUE(fromText.getData().empty());
}

// A listener that fails inside the timer's timeout does not take the event loop down: the
// failure is logged and the transaction stays in the state it entered.
TEST_F(TransactionTest, AFailureInsideATimedOutStateIsLoggedNotThrownOutOfTheLoop)
{
    class Refusing : public RecordingListener
    {
    public:
        void saveTransaction(PaymentTransaction*) override
        {
            if (refuse)
                throw std::runtime_error("registry full");
        }
        bool refuse = false;
    } refusing;
    lang::Ptr<PaymentTransaction> t(new PaymentTransaction(&refusing, "Simulator", bml::PaymentProduct(kProduct)));
    t->purchaseSucceeded(PURCHASE_SUCCEEDED, "p", {});
    t->retryLater();
    refusing.refuse = true;
    LogRecords log;
    EXPECT_NO_THROW(lang::event::process(5.5f));
    EXPECT_TRUE(log.contains("timeout of transaction " + t->getId() + " failed: registry full"));
    EXPECT_EQ(t->getStateId(), STATE_CONFIRMING);
}

TEST_F(TransactionTest, DebugOutputNamesEachStateEntered)
{
    lang::Ptr<PaymentTransaction> t = Make();
    std::ostringstream out;
    t->getFsm().setDebugFlag(true);
    t->getFsm().setDebugStream(out);
    t->purchaseSucceeded(0, "p", {});
    EXPECT_EQ(out.str(), "ENTER STATE     : Transaction::Confirming\n");
    EXPECT_EQ(statemap::State(std::string(150, 'n').c_str(), 1).getName().size(), 100u);
}

} // namespace
