// The payment queue: how provider results find their transaction, how handler verdicts move
// it, the posted reports, and the recovery record across a restart.

#include "source/talmor/payment/PaymentQueue.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"
#include "tests/support/TestEnvironment.h"

#include "tests/source/talmor/payment/RecoveryRecord.h"

#include <gtest/gtest.h>

namespace
{

using namespace bml::payment;

// One shared object for the whole run, so the reference stays valid in every test.
const bml::PaymentProduct& Gold()
{
    static const bml::PaymentProduct product(R"({"productId":"gold","productType":"CURRENCY","productToken":"t"})");
    return product;
}
const bml::PaymentProduct& Gems()
{
    static const bml::PaymentProduct product(R"({"productId":"gems","productType":"CONSUMABLE"})");
    return product;
}

// Wires a queue to the doubles and gives each test its own data directory, so a recovery record
// cannot leak from one test to the next or into real application data.
class PaymentQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both the path and the key are process-wide settings. The old path is kept for TearDown
        // to put back.
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("payment-queue"));
        // The key has to be in place before the queue first reads or writes its record.
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
        provider = new ScriptedProvider(&catalog);
        queue = new PaymentQueue(&listener, provider.get(), &handler);
        // Closes the circle: the queue starts purchases at the provider, and the provider's
        // results come back to the queue. Without a listener the provider would only log them.
        provider->setPurchaseListener(queue.get());
    }
    void TearDown() override
    {
        // The queue was built with the provider's pointer, so it is released first. Both go before
        // the key and path are reset, so nothing of theirs runs under the restored settings.
        queue = nullptr;
        provider = nullptr;
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
    }
    // Runs the posted reports.
    static void Deliver() { lang::event::process(0.0f); }
    static util::JSON Record() { return RecordedTransactions(); }
    // The i-th transaction that buy started.
    PaymentTransaction& Started(size_t i = 0) { return *provider->startedTransactions.at(i); }

    std::string savedDataPath;
    // The doubles are declared before the provider and the queue, which point to them, and so are
    // destroyed after them.
    IdleCatalog catalog;
    ScriptedHandler handler;
    RecordingQueueListener listener;
    lang::Ptr<ScriptedProvider> provider;
    lang::Ptr<PaymentQueue> queue;
};

// The full path of a good purchase: buy, store result, verify, verdict, finish at the provider,
// report to the listener, removal from the record.
TEST_F(PaymentQueueTest, APurchaseIsVerifiedClosedFinishedAndForgotten)
{
    provider->idToReturn = "provider-id";
    const std::string id = queue->buy(provider.get(), Gold());
    EXPECT_EQ(id, "provider-id");
    // The id returned by startPurchase has replaced the one the transaction was made with.
    EXPECT_EQ(Started().getId(), "provider-id");
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-1");
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_EQ(handler.requests[0].kind, "verify");
    // The purchase is on record while the verdict is still open, which is what allows a restart to
    // ask again.
    EXPECT_TRUE(Record().hasObject("provider-id"));
    // What the handler learnt reaches the service's report, each under its own name.
    Started().setReceiptId("receipt-1");
    Started().setVoucherId("voucher-1");
    handler.Answer(PURCHASE_SUCCEEDED, 25.0f);
    // Finishing happens inside Answer, before any Deliver; the listener's report below is posted
    // and needs one.
    EXPECT_EQ(provider->finished, (std::vector<std::string>{"store-1"}));
    EXPECT_EQ(queue->getPurchaseLimit(), 25.0f);
    Deliver();
    EXPECT_EQ(listener.statuses, (std::vector<int>{PURCHASE_SUCCEEDED}));
    EXPECT_EQ(listener.purchases[0].getTransactionId(), "provider-id");
    EXPECT_EQ(listener.purchases[0].getPurchaseId(), "store-1");
    EXPECT_EQ(listener.purchases[0].getProductId(), "gold");
    EXPECT_EQ(listener.purchases[0].getReceiptId(), "receipt-1");
    EXPECT_EQ(listener.purchases[0].getVoucherId(), "voucher-1");
    EXPECT_FALSE(Record().hasKey("provider-id"));
    // Gone from the list as well: the store's result again is a new transaction's.
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-1");
    // Answer took the first request away, so this single one was caused by the repeated result.
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_NE(handler.requests[0].transaction.get(), &Started());
}

// Neither a missing transaction nor a missing provider may stop the queue: it logs and carries on
// with its own bookkeeping.
TEST_F(PaymentQueueTest, AMissingTransactionOrProviderIsLoggedAndTheFinishedOneStillLeaves)
{
    LogRecords log;
    lang::log::addListener(&log);
    // The purchase interface closed for a product nobody is buying: only the warning.
    queue->onProviderPurchaseUIDismissed(provider.get(), "gems");
    EXPECT_TRUE(log.contains("onProviderPurchaseUIDismissed: transaction (Scripted, gems) not found"));

    // A queue without a provider logs the finish and forgets the transaction all the same.
    lang::Ptr<PaymentQueue> bare(new PaymentQueue(&listener, nullptr, &handler));
    // From here the provider's results go to the queue without a provider.
    provider->setPurchaseListener(bare.get());
    const std::string id = bare->buy(provider.get(), Gold());
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-9");
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_TRUE(Record().hasObject(id));
    handler.Answer(PURCHASE_SUCCEEDED);
    EXPECT_TRUE(log.contains("provider 'Scripted' not found"));
    // With no provider found there is nobody to finish the purchase at, yet the record below is
    // cleared.
    EXPECT_TRUE(provider->finished.empty());
    Deliver();
    lang::log::removeListener(&log);
    EXPECT_FALSE(Record().hasKey(id));
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-9");
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_NE(handler.requests[0].transaction.get(), &Started()) << "out of the list: a new transaction";
    // The bare queue ends with this test body, while the provider lives until TearDown, so it must
    // not keep pointing there.
    provider->setPurchaseListener(queue.get());
}

TEST_F(PaymentQueueTest, PendingIsReportedInPlaceAndAResultInConfirmingOnlyReportsAgain)
{
    queue->buy(provider.get(), Gold());
    provider->Report(Gold(), PURCHASE_PENDING, "store-2");
    // A pending result is passed on to the listener but does not move the transaction.
    EXPECT_EQ(Started().getStateId(), STATE_PURCHASING);
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-2");
    EXPECT_EQ(Started().getStateId(), STATE_CONFIRMING);
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-2");
    EXPECT_EQ(handler.requests.size(), 1u);
    Deliver();
    // Three results give two reports. The first success only sends the transaction to the handler;
    // its repeat, arriving in the confirming state, is reported without a second request.
    EXPECT_EQ(listener.statuses, (std::vector<int>{PURCHASE_PENDING, PURCHASE_SUCCEEDED}));
}

// With two open purchases of one product, the order of buying decides; a product with no open
// purchase gets a new transaction.
TEST_F(PaymentQueueTest, ResultsGoToTheOldestMatchingTransactionOrANewOne)
{
    const std::string first = queue->buy(provider.get(), Gold());
    queue->buy(provider.get(), Gold());
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-a");
    EXPECT_EQ(Started(0).getStateId(), STATE_CONFIRMING);
    EXPECT_EQ(Started(1).getStateId(), STATE_PURCHASING);
    // No id came from the provider, so the transaction keeps its first one.
    EXPECT_EQ(Started(0).getId(), first);
    // A purchase nobody here started (an earlier run's): a transaction of its own.
    provider->Report(Gems(), PURCHASE_RESTORED, "store-b");
    // One request for each result: store-a for the first purchase and store-b for the transaction
    // made on the spot.
    ASSERT_EQ(handler.requests.size(), 2u);
    const PaymentTransaction& made = *handler.requests[1].transaction;
    EXPECT_NE(&made, &Started(0));
    EXPECT_NE(&made, &Started(1));
    // Made from a result, it never waits for a purchase and is found already at the verification.
    EXPECT_EQ(made.getStateId(), STATE_CONFIRMING);
}

// A provider whose results carry the transaction's id: they find it by that id alone.
TEST_F(PaymentQueueTest, ResultsCarryingTheTransactionIdFindItOnlyWhileItIsOpen)
{
    class IdProvider : public ScriptedProvider
    {
    public:
        using ScriptedProvider::ScriptedProvider;
        // Makes the queue treat the purchase id of a result as a transaction id, instead of
        // looking for the oldest purchase of the product.
        bool reportsTransactionIds() override { return true; }
    };
    lang::Ptr<IdProvider> ids(new IdProvider(&catalog, "Ids"));
    ids->setPurchaseListener(queue.get());
    ids->idToReturn = "tx-1";
    queue->buy(ids.get(), Gold());
    ids->idToReturn = "tx-2";
    queue->buy(ids.get(), Gold());
    PaymentTransaction& first = *ids->startedTransactions.at(0);
    PaymentTransaction& second = *ids->startedTransactions.at(1);

    // Not the oldest open purchase of the product: the one with the id.
    ids->Report(Gold(), PURCHASE_SUCCEEDED, "tx-2");
    EXPECT_EQ(second.getStateId(), STATE_CONFIRMING);
    EXPECT_EQ(first.getStateId(), STATE_PURCHASING);
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_EQ(handler.requests[0].transaction.get(), &second);
    // Dropped unanswered, so that the next size check starts from zero.
    handler.requests.clear();

    // A transaction that is no longer open takes nothing: no event, no new transaction.
    first.timeout();
    ids->Report(Gold(), PURCHASE_FAILED, "tx-1");
    // The timeout made the purchase pending, and the failure that followed was kept until the
    // pending check is answered. In this state a further result has no place.
    ASSERT_EQ(first.getStateId(), STATE_WAITING_ACCEPT);
    const int status = first.getStatus();
    handler.requests.clear();
    // Created only now, so the check below looks at the last result alone.
    LogRecords records;
    ids->Report(Gold(), PURCHASE_SUCCEEDED, "tx-1");
    EXPECT_EQ(first.getStateId(), STATE_WAITING_ACCEPT);
    EXPECT_EQ(first.getStatus(), status);
    // A result matched by product does cause this log line in the same state, as
    // AResultTheStateCannotTakeIsLoggedAndChangesNothing checks. With ids the queue leaves the
    // transaction alone before any event reaches it.
    EXPECT_FALSE(records.contains("no such transition in current state"));
    EXPECT_TRUE(handler.requests.empty());

    // An id nobody here carries: a transaction of its own.
    ids->Report(Gold(), PURCHASE_SUCCEEDED, "tx-3");
    // An unknown id is not an error: tx-3 is verified like a purchase from an earlier run.
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_EQ(handler.requests[0].kind, "verify");
    EXPECT_NE(handler.requests[0].transaction.get(), &first);
    EXPECT_NE(handler.requests[0].transaction.get(), &second);
}

// Two transactions without a purchase id exist when the failure comes in. It must hit the one
// whose startPurchase is running, not the older one.
TEST_F(PaymentQueueTest, AFailureWithoutPurchaseIdFailsThePurchaseBeingStarted)
{
    // An older transaction of the provider without a purchase id, left pending by a restart.
    queue->buy(provider.get(), Gems());
    // A pending status keeps this purchase open and leaves it without a purchase id, so it stays a
    // possible wrong match.
    provider->Fail(Gems(), PURCHASE_PENDING);
    Started(0).timeout();
    ASSERT_EQ(Started(0).getStateId(), STATE_PENDING);
    // From here startPurchase calls Fail itself, so the failure reaches the queue before buy
    // returns.
    provider->failInsideStart = true;
    const std::string id = queue->buy(provider.get(), Gold());
    // The provider gave no id of its own: the transaction keeps the one it was made with.
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(Started(1).getId(), id);
    EXPECT_NE(id, Started(0).getId());
    EXPECT_EQ(Started(0).getStateId(), STATE_PENDING);
    // Already closed when buy returns; only the report still waits for Deliver.
    EXPECT_EQ(Started(1).getStateId(), STATE_CLOSED);
    Deliver();
    ASSERT_FALSE(listener.purchases.empty());
    EXPECT_EQ(listener.purchases.back().getTransactionId(), id);
    // The last report is the one to look at, because the pending report of the older purchase was
    // posted earlier.
    EXPECT_EQ(listener.purchases.back().getStatus(), PURCHASE_FAILED);
}

// Outside startPurchase a failure without purchase id goes to the provider's first open
// purchase of the product, also one the store already named.
TEST_F(PaymentQueueTest, ALaterFailureWithoutPurchaseIdFailsTheOpenPurchaseOfItsProduct)
{
    const std::string id = queue->buy(provider.get(), Gold());
    // Gives the transaction a purchase id, which the failure below does not carry. It must still
    // be found through its product.
    Started(0).setPurchaseId("store-1");
    provider->Fail(Gold(), PURCHASE_FAILED);
    EXPECT_EQ(Started(0).getStateId(), STATE_CLOSED);
    Deliver();
    ASSERT_FALSE(listener.purchases.empty());
    for (const Purchase& purchase : listener.purchases)
        EXPECT_EQ(purchase.getTransactionId(), id) << "no transaction of its own";
    EXPECT_EQ(listener.purchases.back().getStatus(), PURCHASE_FAILED);
}

// Matching by product finds the transaction even in a state that has no step for the result, so
// the state itself has to refuse it.
TEST_F(PaymentQueueTest, AResultTheStateCannotTakeIsLoggedAndChangesNothing)
{
    queue->buy(provider.get(), Gold());
    PaymentTransaction& t = Started();
    t.timeout();
    // The first result after the timeout is accepted and waits for the pending check; the
    // identical one further down is the one refused.
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-3");
    ASSERT_EQ(t.getStateId(), STATE_WAITING_ACCEPT);
    // Remembered because a refused event must leave the status as well as the state untouched.
    const int status = t.getStatus();
    LogRecords records;
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-3");
    EXPECT_EQ(t.getStateId(), STATE_WAITING_ACCEPT);
    EXPECT_EQ(t.getStatus(), status);
    EXPECT_TRUE(records.contains("no such transition in current state"));
}

// Each row buys, reports a provider result, answers the verification and compares the final state
// and the last report.
TEST_F(PaymentQueueTest, VerdictsCloseRetryOrFailTheTransaction)
{
    struct Case
    {
        TransactionStatus verdict;
        int providerStatus;
        // Answers once with a retry before the real verdict, to show that a delayed verification
        // can still close.
        bool waitingFirst;
        int reported; // last status reported, or -1 for none
        int state;
    };
    // An accepting verdict closes with the provider's own status, so the second row reports
    // PURCHASE_RESTORED and not the verdict. PURCHASE_REFUNDED closes as failed, and
    // PURCHASE_CANCELED leaves the transaction confirming, to be asked again later.
    const Case cases[] = {
        {PURCHASE_SUCCEEDED, PURCHASE_SUCCEEDED, true, PURCHASE_SUCCEEDED, STATE_CLOSED},
        {PURCHASE_PENDING, PURCHASE_RESTORED, false, PURCHASE_RESTORED, STATE_CLOSED},
        {PURCHASE_REFUNDED, PURCHASE_SUCCEEDED, false, PURCHASE_FAILED, STATE_CLOSED},
        {PURCHASE_CANCELED, PURCHASE_SUCCEEDED, false, PURCHASE_WAITING, STATE_CONFIRMING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.verdict);
        listener.statuses.clear();
        queue->buy(provider.get(), Gold());
        const lang::Ptr<PaymentTransaction> t = provider->startedTransactions.back();
        provider->Report(Gold(), c.providerStatus, "s-" + std::to_string(c.verdict));
        if (c.waitingFirst)
        {
            handler.Answer(PURCHASE_CANCELED);
            // Lets enough time pass for the retry to come due. Without it no new request would
            // exist, and the Answer below would read from an empty vector.
            lang::event::process(5.5f);
        }
        handler.Answer(c.verdict);
        EXPECT_EQ(t->getStateId(), c.state);
        Deliver();
        ASSERT_FALSE(listener.statuses.empty());
        // Only the last status counts, since a row that waited first has a PURCHASE_WAITING report
        // before it.
        EXPECT_EQ(listener.statuses.back(), c.reported);
        handler.requests.clear();
        // An empty record followed by a restore empties the queue's list. Otherwise a transaction
        // left open by one row could catch the next row's result.
        RecordTransactions(util::JSON());
        queue->restoreTransactions();
    }
}

// A verification that accepts (0 or 3) with a limit of zero or less reports the limit as
// exceeded; a retry or a rejection does not, whatever the limit.
TEST_F(PaymentQueueTest, AnAcceptedVerificationWithoutLimitLeftIsReportedAsExceeded)
{
    struct Case
    {
        TransactionStatus verdict;
        float limit;
        int exceeded;
    };
    // The sign of the limit matters only together with the verdict: PURCHASE_PENDING with -1 gives
    // one report, PURCHASE_SUCCEEDED with 0.5 gives none, and PURCHASE_FAILED with 0 gives none
    // either.
    const Case cases[] = {
        {PURCHASE_SUCCEEDED, 0.0f, 1}, {PURCHASE_PENDING, -1.0f, 1},  {PURCHASE_SUCCEEDED, 0.5f, 0},
        {PURCHASE_CANCELED, 0.0f, 0},  {PURCHASE_FAILED, 0.0f, 0},    {PURCHASE_REFUNDED, -2.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.verdict) + " " + std::to_string(c.limit));
        listener.limitExceeded = 0;
        queue->buy(provider.get(), Gold());
        provider->Report(Gold(), PURCHASE_SUCCEEDED, "lim-" + std::to_string(c.verdict));
        ASSERT_EQ(handler.requests.size(), 1u);
        handler.Answer(c.verdict, c.limit);
        Deliver();
        EXPECT_EQ(listener.limitExceeded, c.exceeded);
        // The limit is taken over with every verdict, a rejection included: the last row leaves it
        // at -2.
        EXPECT_EQ(queue->getPurchaseLimit(), c.limit);
        handler.requests.clear();
        // Several rows use the purchase id "lim-0" or "lim-2", so each must start with an empty
        // list and record.
        RecordTransactions(util::JSON());
        queue->restoreTransactions();
    }
}

TEST_F(PaymentQueueTest, PendingChecksCloseRetryOrAcceptTheTransaction)
{
    struct Case
    {
        TransactionStatus verdict;
        int state;
        int reported;
    };
    // Only PURCHASE_FAILED closes here, and PURCHASE_CANCELED asks again later. PURCHASE_REFUNDED
    // accepts the pending purchase, although the same verdict on a verification closes the
    // transaction as failed.
    const Case cases[] = {
        {PURCHASE_FAILED, STATE_CLOSED, PURCHASE_FAILED},
        {PURCHASE_CANCELED, STATE_PENDING, PURCHASE_WAITING},
        {PURCHASE_SUCCEEDED, STATE_PENDING_ACCEPTED, PURCHASE_PENDING},
        {PURCHASE_REFUNDED, STATE_PENDING_ACCEPTED, PURCHASE_PENDING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.verdict);
        listener.statuses.clear();
        queue->buy(provider.get(), Gold());
        const lang::Ptr<PaymentTransaction> t = provider->startedTransactions.back();
        // Moves the purchase from purchasing to pending, which sends the handler a pending check.
        t->timeout();
        ASSERT_EQ(handler.requests.size(), 1u);
        handler.Answer(c.verdict);
        EXPECT_EQ(t->getStateId(), c.state);
        Deliver();
        // Exactly one report, caused by the verdict; the timeout adds none of its own.
        ASSERT_EQ(listener.statuses.size(), 1u);
        EXPECT_EQ(listener.statuses[0], c.reported);
        handler.requests.clear();
        RecordTransactions(util::JSON());
        queue->restoreTransactions();
    }
}

// A late answer may concern a transaction the queue has since replaced. Its limit is still news,
// but its verdict must not act on the old object.
TEST_F(PaymentQueueTest, AVerdictForATransactionNoLongerQueuedOnlyUpdatesTheLimit)
{
    queue->buy(provider.get(), Gold());
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-5");
    ASSERT_EQ(handler.requests.size(), 1u);
    // A restart of the queue replaces the list: the transaction asked about is not in it.
    queue->restoreTransactions();
    handler.Answer(PURCHASE_SUCCEEDED, 7.0f);
    EXPECT_EQ(queue->getPurchaseLimit(), 7.0f);
    // The old object, kept alive by the doubles, has not moved, and so nothing was finished or
    // reported for it.
    EXPECT_EQ(Started().getStateId(), STATE_CONFIRMING);
    EXPECT_TRUE(provider->finished.empty());
    Deliver();
    EXPECT_TRUE(listener.statuses.empty());
}

// Two purchases are open, and the one for the dismissed product is the younger, so picking the
// oldest would be wrong.
TEST_F(PaymentQueueTest, AClosedPurchaseInterfaceIsTheOneOfItsProduct)
{
    queue->buy(provider.get(), Gold());
    queue->buy(provider.get(), Gems());
    queue->onProviderPurchaseUIDismissed(provider.get(), "gems");
    // The dismissed purchase gets some time for a result before it turns pending; this step goes
    // beyond that time. The other purchase sees the same time pass and stays as it was.
    lang::event::process(6.5f);
    EXPECT_EQ(Started(0).getStateId(), STATE_PURCHASING);
    EXPECT_EQ(Started(1).getStateId(), STATE_PENDING);
}

// A pending purchase that was accepted is closed with the provider's result: failed and
// cancelled ones are failed at the handler, every other one is confirmed.
TEST_F(PaymentQueueTest, AnAcceptedPendingPurchaseIsFailedOrConfirmedByItsResult)
{
    struct Case
    {
        int providerStatus;
        bool resultWhilePending; // the result comes before the pending check is answered
        std::string kind;
    };
    // The last two rows repeat a failing and a confirming status with the result arriving first,
    // because the outcome must not depend on which of result and acceptance comes sooner.
    const Case cases[] = {
        {PURCHASE_SUCCEEDED, false, "confirm"}, {PURCHASE_RESTORED, false, "confirm"},
        {PURCHASE_FAILED, false, "fail"},       {PURCHASE_CANCELED, false, "fail"},
        {PURCHASE_REFUNDED, false, "confirm"},  {PURCHASE_CANCELED, true, "fail"},
        {PURCHASE_SUCCEEDED, true, "confirm"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.providerStatus);
        SCOPED_TRACE(c.resultWhilePending);
        queue->buy(provider.get(), Gold());
        const lang::Ptr<PaymentTransaction> t = provider->startedTransactions.back();
        t->timeout();
        ASSERT_EQ(handler.requests.size(), 1u);
        ASSERT_EQ(handler.requests[0].kind, "pending");
        const std::string purchaseId = "p-" + std::to_string(c.providerStatus);
        if (c.resultWhilePending)
            provider->Report(Gold(), c.providerStatus, purchaseId);
        // Accepts the pending check. If the result is already there, this alone moves the
        // transaction on to closing; otherwise it waits for the result reported next.
        handler.Answer(PURCHASE_SUCCEEDED);
        if (!c.resultWhilePending)
            provider->Report(Gold(), c.providerStatus, purchaseId);
        EXPECT_EQ(t->getStateId(), STATE_CLOSING_PENDING);
        // The pending check was removed by Answer, so the one request left is the confirm or fail.
        ASSERT_EQ(handler.requests.size(), 1u);
        EXPECT_EQ(handler.requests[0].kind, c.kind);
        EXPECT_EQ(handler.requests[0].transaction.get(), t.get());
        // Completes the closing step. As every row ends closed, the next one needs no reset of the
        // list.
        handler.Answer(PURCHASE_SUCCEEDED);
        EXPECT_EQ(t->getStateId(), STATE_CLOSED);
        Deliver();
    }
}

// Covers both ways in which a limit arrives: with a pending verdict, and as the answer to the
// request that resume makes.
TEST_F(PaymentQueueTest, ALimitOfZeroAfterAcceptanceIsReportedAsExceeded)
{
    queue->buy(provider.get(), Gold());
    Started(0).timeout();
    // Half a unit is still above zero, so no report follows; the zero further down gives one.
    handler.Answer(PURCHASE_SUCCEEDED, 0.5f);
    Deliver();
    EXPECT_EQ(listener.limitExceeded, 0);
    EXPECT_EQ(Started(0).getStateId(), STATE_PENDING_ACCEPTED);
    queue->buy(provider.get(), Gems());
    Started(1).timeout();
    handler.Answer(PURCHASE_SUCCEEDED, 0.0f);
    Deliver();
    EXPECT_EQ(listener.limitExceeded, 1);
    queue->resume();
    // Resuming asks the handler for the limit first, and the listener hears of it only after the
    // callback has been called and delivered.
    ASSERT_EQ(handler.limitRequests.size(), 1u);
    handler.limitRequests[0](0.0f);
    Deliver();
    EXPECT_EQ(listener.resumed, (std::vector<bool>{false}));
    // Any limit above zero resumes within it; the queue keeps the last limit it heard.
    queue->resume();
    ASSERT_EQ(handler.limitRequests.size(), 2u);
    handler.limitRequests[1](0.5f);
    Deliver();
    EXPECT_EQ(listener.resumed, (std::vector<bool>{false, true}));
    EXPECT_EQ(queue->getPurchaseLimit(), 0.5f);
}

// The record must hold enough to rebuild the transaction: its id, its state and the store's
// purchase id are all checked after the restart.
TEST_F(PaymentQueueTest, ARestartRebuildsTheRecordedTransactionsAndAsksAgain)
{
    const std::string id = queue->buy(provider.get(), Gold());
    provider->Report(Gold(), PURCHASE_SUCCEEDED, "store-4");
    handler.requests.clear();
    // The application ends here; a new queue reads the record.
    queue = new PaymentQueue(&listener, provider.get(), &handler);
    // The provider still points to the queue just replaced, so it has to be told of the new one.
    provider->setPurchaseListener(queue.get());
    queue->restoreTransactions();
    // Restoring only rebuilds the list; the handler is not asked before resume.
    EXPECT_TRUE(handler.requests.empty());
    queue->resume();
    ASSERT_EQ(handler.requests.size(), 1u);
    EXPECT_EQ(handler.requests[0].kind, "verify");
    const lang::Ptr<PaymentTransaction> restored = handler.requests[0].transaction;
    // A new object with the old id, not the one the provider double still holds.
    EXPECT_NE(restored.get(), &Started());
    EXPECT_EQ(restored->getId(), id);
    EXPECT_EQ(restored->getStateId(), STATE_CONFIRMING);
    handler.Answer(PURCHASE_SUCCEEDED);
    Deliver();
    // The store's id came back from the record, so the provider can finish a purchase started
    // before the restart.
    EXPECT_EQ(provider->finished, (std::vector<std::string>{"store-4"}));
    // Removed: a later resume asks nothing for it.
    queue->resume();
    EXPECT_TRUE(handler.requests.empty());
}

TEST_F(PaymentQueueTest, AnUnreadableMemberIsDroppedAndTheOthersRestoredInKeyOrder)
{
    queue->buy(provider.get(), Gold());
    queue->buy(provider.get(), Gems());
    for (const auto& t : provider->startedTransactions)
        t->timeout();
    // Removes the two pending checks made by the timeouts, so later requests stem from the resume.
    handler.requests.clear();
    util::JSON record = Record();
    // Has a provider and nothing else, too little to rebuild a transaction from.
    record["0-broken"] = util::JSON(util::JSON::Members{{"provider", util::JSON(std::string("Scripted"))}});
    // A readable member under an empty key is passed over.
    record[""] = record.get(provider->startedTransactions.at(0)->getId());
    RecordTransactions(record);
    LogRecords records;
    queue->restoreTransactions();
    EXPECT_TRUE(records.contains("dropping unreadable transaction 0-broken"));
    // Each restored one asks again when the queue resumes, in the record's key order.
    queue->resume();
    ASSERT_EQ(handler.requests.size(), 2u);
    // Key order and not buying order: the ids are compared as strings, whichever product was
    // bought first.
    EXPECT_LT(handler.requests[0].transaction->getId(), handler.requests[1].transaction->getId());
    // The dropped member also leaves the stored record, so a later restore does not meet it again.
    EXPECT_FALSE(Record().hasKey("0-broken"));
}

TEST_F(PaymentQueueTest, ARecordOfAnotherVersionIsIgnoredAndReplaced)
{
    {
        // The accessor is held while the root is edited, and the block ends it before the queue
        // reads the record.
        util::RegistryAccessor accessor;
        util::JSON& recovery = util::RegistryAccessor::getRoot()["com.talmor.payment"]["recovery"];
        // The queue writes version 1, as checked below, so this record is one it must not read.
        recovery["version"] = 2;
        recovery["transactions"]["old"] = util::JSON(util::JSON::Members());
        recovery["extra"] = true;
        // Sits beside the recovery object in the same section, to show how far the replacement
        // reaches.
        util::RegistryAccessor::getRoot()["com.talmor.payment"]["products"] = "cached";
    }
    queue->restoreTransactions();
    queue->resume();
    EXPECT_TRUE(handler.requests.empty()) << "nothing restored";
    const std::string id = queue->buy(provider.get(), Gold());
    Started().timeout();
    util::RegistryAccessor accessor;
    const util::JSON& recovery = util::RegistryAccessor::getRoot().get("com.talmor.payment").get("recovery");
    EXPECT_EQ(recovery.getInt("version"), 1);
    // The recovery object is replaced as a whole, not merged: the extra member is gone, and the
    // single transaction left is the new one, without "old".
    EXPECT_FALSE(recovery.hasKey("extra"));
    EXPECT_EQ(recovery.getObject("transactions").size(), 1u);
    EXPECT_TRUE(recovery.get("transactions").hasObject(id));
    EXPECT_EQ(util::RegistryAccessor::getRoot().get("com.talmor.payment").getString("products"), "cached")
        << "the section's other members stay";
}

// The report is already posted when the queue is released, so running it afterwards must not touch
// the queue or reach the listener.
TEST_F(PaymentQueueTest, ReportsPostedBeforeTheQueueGoesAreDropped)
{
    queue->buy(provider.get(), Gold());
    // A pending result posts a report at once, without waiting for a verdict.
    provider->Report(Gold(), PURCHASE_PENDING, "p");
    queue = nullptr;
    Deliver();
    EXPECT_TRUE(listener.statuses.empty());
}

} // namespace
