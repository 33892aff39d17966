// Store purchases against the stand-in store over HTTPS: product answers, approved,
// deferred, refused and restored purchases, unfinished transactions after a restart, and
// the answers without a store.

#include "Basalt/source/pf/Commerce.h"

#include "platform/foundation/URLSettings.h"
#include "platform/storekit/StoreKit.h"
#include "platform/storekit/StoreServiceClient.h"
#include "platform/uikit/AlertView.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/StoreTestService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <tuple>

namespace
{
using Report = std::tuple<std::string, int, int>;

// Keeps each report as product id, status and error in order of arrival. The list is not cleared
// during a test, so tests wait for a running total and not for the next report.
class RecordingCommerceListener : public pf::CommerceListener
{
public:
    void onCommerceStatus(const std::string& productId, int status, int error) override
    {
        reports.emplace_back(productId, status, error);
        // Called after the report is stored and still inside the listener's call, which lets a
        // test look at the queue and the items at the very moment of the report.
        if (onReport)
            onReport(productId);
    }
    std::vector<Report> reports;
    std::function<void(const std::string&)> onReport;
};

class CommerceTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        // As in the player: a connection the client dropped must not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        UIKit::InstallAlertPresenter(m_Alerts);
        // These settings are shared by the whole process, so TearDown clears the file again.
        Foundation::GetURLSettings().extraCAFile = StoreTestService::AuthorityFile();
        m_Store.AddProduct({{"coins", "Coins", "A bag of coins", 0.99, "en_US@currency=USD"}});
        // The tab in the description checks that such a character survives the way from the store
        // to the item.
        m_Store.AddProduct({{"gems", "Gems", "Shiny\tgems", 1.99, "de_DE@currency=EUR"}});
        // Purchases of this product stay deferred until the test decides them.
        m_Store.AddProduct(
            {{"album", "Album", "Needs a parent's yes", 4.99, "en_GB@currency=GBP"}, StoreTestService::Policy::kDefer});
        // Comes last, so the client is created once the authority file is set and the products are
        // known to the store.
        Restart();
    }
    void TearDown() override
    {
        // The client goes first, while the presenter, the URL settings and the main loop it may
        // use are still in place.
        StoreKit::InstallStoreService(nullptr);
        UIKit::InstallAlertPresenter(nullptr);
        Foundation::GetURLSettings().extraCAFile.clear();
        HeadlessAppTest::TearDown();
    }
    // A fresh store client and payment queue, as after the program started again.
    void Restart()
    {
        // The user stays the same across restarts, which is how the store can hand a new client
        // the transactions an earlier one left unfinished.
        StoreKit::InstallStoreService(std::make_shared<StoreKit::StoreServiceClient>(
            StoreKit::StoreServiceClient::Options{.baseURL = m_Store.BaseURL(), .user = "alice"}));
    }
    // Passes until done, for at most ten seconds of real time (the store answers in real
    // time while the loop's clock jumps ahead).
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the clock, so one that already holds succeeds without a
        // pass, and one met by the last pass still counts.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            m_App->GetMainRunLoop().RunOnce(true);
        }
        return true;
    }
    bool WaitForReports(size_t count)
    {
        // The count is the total since the test began, including the answer to an earlier product
        // request.
        return RunUntil([&] { return m_Listener.reports.size() >= count; });
    }
    // The last transaction the store lists for the user, or an empty string when there is none.
    // The tests call it while a single purchase has been made, so the last is also the only one.
    std::string OnlyTransactionId()
    {
        const std::vector<StoreKit::Transaction> all = m_Store.TransactionsOf("alice");
        return all.empty() ? std::string() : all.back().transactionIdentifier;
    }

    StoreTestService m_Store;
    std::shared_ptr<UIKit::HeadlessAlertPresenter> m_Alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
    RecordingCommerceListener m_Listener;
};

// One unknown identifier turns the whole answer into a failure, yet the products that were found
// are listed all the same. A product report has an empty id because it speaks for the request, not
// for one product.
TEST_F(CommerceTest, AProductAnswerRebuildsTheItemsAndFlagsUnknownIdentifiers)
{
    pf::Commerce commerce(&m_Listener);
    ASSERT_TRUE(commerce.isAvailable());
    commerce.requestProducts({"coins", "gems", "no-such-product"});
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_Listener.reports[0], Report("", pf::Commerce::STATUS_FAILURE, pf::Commerce::ERROR_INVALID_PRODUCTS));
    const auto& items = commerce.getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id, "coins");
    EXPECT_EQ(items[0]->type, pf::CommerceItem::TYPE_STORE_PRODUCT);
    // A listed product has no quantity and no receipt until a purchase fills them in.
    EXPECT_EQ(items[0]->quantity, 0);
    EXPECT_TRUE(items[0]->receipt.empty());
    EXPECT_EQ(items[0]->price, "$0.99");
    EXPECT_EQ(items[1]->description, "Shiny\tgems");
    EXPECT_EQ(items[1]->price, "1,99 \xE2\x82\xAC");

    commerce.requestProducts({"coins"});
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(m_Listener.reports[1], Report("", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    // The new answer replaces the list of two; it is not added to it.
    EXPECT_EQ(commerce.getItems().size(), 1u);

    // An empty answer empties the list and is a success.
    commerce.requestProducts({});
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(m_Listener.reports[2], Report("", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    EXPECT_TRUE(commerce.getItems().empty());
}

// Needs no store, so it runs without the fixture. The locale sets separators and the sign's place,
// the currency the decimals: yen have none, and 1234567.891 euros are rounded to two.
TEST(CommercePrice, PricesAreCurrencyTextInTheProductsLocale)
{
    // Written as bytes so that the expected text does not depend on the encoding of the source.
    const std::string yen = "\xC2\xA5", pound = "\xC2\xA3", euro = "\xE2\x82\xAC", noBreakSpace = "\xC2\xA0";
    const std::tuple<double, const char*, std::string> cases[] = {
        {0.99, "en_US@currency=USD", "$0.99"},
        {1234.5, "en_US@currency=USD", "$1,234.50"},
        {1200, "ja_JP@currency=JPY", yen + "1,200"},
        {999, "ja_JP@currency=JPY", yen + "999"},
        {1234567.891, "de_DE@currency=EUR", "1.234.567,89 " + euro},
        {1000, "fr_FR@currency=EUR", "1" + noBreakSpace + "000,00 " + euro},
        {100000, "en_GB@currency=GBP", pound + "100,000.00"},
    };
    for (const auto& [price, locale, text] : cases)
        EXPECT_EQ(StoreKit::FormatPrice(price, locale), text) << price << " " << locale;
}

// The order matters because a finished transaction is not delivered again. If the program ended
// after the finish but before the record, the purchase would be lost; this way round it comes back
// at the next start.
TEST_F(CommerceTest, APurchaseIsRecordedAndReportedBeforeItIsFinished)
{
    pf::Commerce commerce(&m_Listener);
    commerce.requestProducts({"coins"});
    ASSERT_TRUE(WaitForReports(1));
    bool stillUnfinishedWhenReported = false;
    // Set after the product answer has come in, so the hook sees the purchase only.
    m_Listener.onReport = [&](const std::string& productId)
    {
        if (productId != "coins")
            return;
        // The transaction must still be in the queue, in its purchased state, while the listener
        // is being told.
        const auto& pending = StoreKit::PaymentQueue::DefaultQueue()->GetTransactions();
        stillUnfinishedWhenReported =
            std::any_of(pending.begin(), pending.end(),
                        [](const auto& t) { return t->state == StoreKit::TransactionState::kPurchased; });
        // The item already has the bought quantity by the time of the report, so a listener may
        // read it there.
        EXPECT_EQ(commerce.getItems()[0]->quantity, 3);
    };
    commerce.purchase("coins", 3);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(m_Listener.reports[1], Report("coins", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    EXPECT_TRUE(stillUnfinishedWhenReported);
    EXPECT_TRUE(m_Store.VerifyReceipt(commerce.getItems()[0]->receipt));
    const std::string id = OnlyTransactionId();
    // The finish travels to the store by a request of its own, so it is waited for and not checked
    // right after the report.
    ASSERT_TRUE(RunUntil([&] { return m_Store.Finished() == std::vector<std::string>{id}; }));
    EXPECT_TRUE(StoreKit::PaymentQueue::DefaultQueue()->GetTransactions().empty());
}

// A product bought outside the listed items is reported under its id and changes no item;
// without a listener the outcome still reaches the items and the transaction is finished.
TEST_F(CommerceTest, UnlistedProductsAndAMissingListener)
{
    {
        // This object lives in a block of its own so that it is gone before the second purchase;
        // otherwise it would also observe that one and the listener would hear of it.
        pf::Commerce commerce(&m_Listener);
        commerce.requestProducts({"coins"});
        ASSERT_TRUE(WaitForReports(1));
        commerce.purchase("gems", 2);
        ASSERT_TRUE(WaitForReports(2));
        EXPECT_EQ(m_Listener.reports[1], Report("gems", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
        ASSERT_EQ(commerce.getItems().size(), 1u);
        // The listed "coins" must stay untouched by the purchase of "gems".
        EXPECT_EQ(commerce.getItems()[0]->quantity, 0);
        EXPECT_TRUE(commerce.getItems()[0]->receipt.empty());
        const std::string unlisted = OnlyTransactionId();
        ASSERT_TRUE(RunUntil([&] { return m_Store.Finished() == std::vector<std::string>{unlisted}; }));
    }

    pf::Commerce silent(nullptr);
    silent.requestProducts({"coins"});
    // Without a listener there is no report to wait for, so the items and the store's list of
    // finishes show the progress.
    ASSERT_TRUE(RunUntil([&] { return silent.getItems().size() == 1; }));
    silent.purchase("coins", 3);
    // The "gems" of the first half and the "coins" bought here make two. As the item is filled in
    // before the finish, it can be read straight after.
    ASSERT_TRUE(RunUntil([&] { return m_Store.Finished().size() == 2; }));
    EXPECT_EQ(silent.getItems()[0]->quantity, 3);
    EXPECT_TRUE(m_Store.VerifyReceipt(silent.getItems()[0]->receipt));
}

TEST_F(CommerceTest, ADeferredPurchaseIsApprovedLaterAndThenRestored)
{
    pf::Commerce commerce(&m_Listener);
    commerce.requestProducts({"album", "coins"});
    ASSERT_TRUE(WaitForReports(1));
    commerce.purchase("album");
    // Waits for the state in the queue, since a deferred purchase gives no report that could be
    // awaited.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const auto& pending = StoreKit::PaymentQueue::DefaultQueue()->GetTransactions();
            return !pending.empty() && pending[0]->state == StoreKit::TransactionState::kDeferred;
        }));
    // Extra passes give a wrong report time to show up. The one report counted below is the
    // product answer.
    for (int i = 0; i < 20; ++i)
        m_App->GetMainRunLoop().RunOnce(true);
    EXPECT_EQ(m_Listener.reports.size(), 1u) << "a deferred purchase reports nothing yet";
    EXPECT_TRUE(m_Store.Finished().empty());

    // The approval happens at the store. The program makes no further purchase call, and the
    // outcome reaches the listener by itself.
    ASSERT_TRUE(m_Store.Decide(OnlyTransactionId(), true));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(m_Listener.reports[1], Report("album", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    EXPECT_TRUE(m_Store.VerifyReceipt(commerce.getItems()[0]->receipt));

    commerce.restore();
    // Four in total: the product answer, the purchase, the restored album, and a closing success
    // with an empty id that marks the end of the restore.
    ASSERT_TRUE(WaitForReports(4));
    EXPECT_EQ(m_Listener.reports[2], Report("album", pf::Commerce::STATUS_RESTORED, pf::Commerce::ERROR_NONE));
    EXPECT_EQ(m_Listener.reports[3], Report("", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    // The restore replaces what the purchase had recorded: the receipt checked above is emptied.
    EXPECT_TRUE(commerce.getItems()[0]->receipt.empty());
    EXPECT_EQ(commerce.getItems()[0]->quantity, 1);
    // The restored transaction is finished as well, next to the original purchase.
    ASSERT_TRUE(RunUntil([&] { return m_Store.Finished().size() == 2; }));
}

// Each store code is turned into the listener's error. Those without a counterpart become
// ERROR_OTHER, as the last two rows show. A cancelled payment is the person's own choice, so it is
// reported but opens no dialog.
TEST_F(CommerceTest, RefusedPurchasesReportTheirErrorAndShowADialogUnlessCancelled)
{
    struct Case
    {
        int storeCode;
        int error;
        bool dialog;
    };
    const Case cases[] = {
        {StoreKit::kErrorPaymentCancelled, pf::Commerce::ERROR_PAYMENT_CANCELLED, false},
        {StoreKit::kErrorClientInvalid, pf::Commerce::ERROR_CLIENT_INVALID, true},
        {StoreKit::kErrorPaymentInvalid, pf::Commerce::ERROR_PAYMENT_INVALID, true},
        {StoreKit::kErrorPaymentNotAllowed, pf::Commerce::ERROR_PAYMENT_NOT_ALLOWED, true},
        {StoreKit::kErrorUnknown, pf::Commerce::ERROR_OTHER, true},
        {StoreKit::kErrorStoreProductNotAvailable, pf::Commerce::ERROR_OTHER, true},
    };
    pf::Commerce commerce(&m_Listener);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storeCode);
        // An id for each code gives every case its own product with its own refusal. The products
        // are not requested first, which shows that a purchase does not need a listed item.
        const std::string id = "refused-" + std::to_string(c.storeCode);
        m_Store.AddProduct({{id, "T", "D", 1.0, "en_US@currency=USD"}, StoreTestService::Policy::kRefuse, c.storeCode});
        // The presenter and the listener collect over all rounds, so each round compares with the
        // counts it started from.
        const size_t dialogs = m_Alerts->GetShown().size();
        const size_t before = m_Listener.reports.size();
        commerce.purchase(id);
        ASSERT_TRUE(WaitForReports(before + 1));
        // Unlike a success, a refusal is reported with an empty product id, so a listener cannot
        // tell from the report which product was refused.
        EXPECT_EQ(m_Listener.reports.back(), Report("", pf::Commerce::STATUS_FAILURE, c.error));
        // Checked without another pass: the dialog has to be up by the time the report has
        // arrived.
        ASSERT_EQ(m_Alerts->GetShown().size(), dialogs + (c.dialog ? 1 : 0));
        if (c.dialog)
        {
            // Titled with the store's error text, no message.
            EXPECT_EQ(m_Alerts->GetShown().back().title, "The purchase failed.");
            EXPECT_EQ(m_Alerts->GetShown().back().message, "");
            EXPECT_EQ(m_Alerts->GetShown().back().buttons, std::vector<std::string>{"OK"});
        }
    }
    // Refused transactions must be finished too, the cancelled one included, or they would stay in
    // the queue: six cases, six finishes.
    ASSERT_TRUE(RunUntil([&] { return m_Store.Finished().size() == std::size(cases); }));
}

// What is not finished stays with the store, so a new client for the same user receives it again
// without a new purchase.
TEST_F(CommerceTest, ATransactionLeftUnfinishedIsDeliveredAfterARestart)
{
    // The first run buys but ends before anything observes the queue.
    StoreKit::PaymentQueue::DefaultQueue()->AddPayment(StoreKit::Payment{"coins", 2});
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const auto& pending = StoreKit::PaymentQueue::DefaultQueue()->GetTransactions();
            return !pending.empty() && pending[0]->state == StoreKit::TransactionState::kPurchased;
        }));
    // Drops the queue along with the purchased transaction in it; only the store still knows of
    // the purchase.
    Restart();
    pf::Commerce commerce(nullptr); // no listener: still recorded and finished
    // Both objects observe the same queue. The silent one created first must not keep the report
    // from this one, and together they finish the transaction once.
    pf::Commerce listening(&m_Listener);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_Listener.reports[0], Report("coins", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE));
    const std::string id = OnlyTransactionId();
    ASSERT_TRUE(RunUntil([&] { return m_Store.Finished() == std::vector<std::string>{id}; }));
}

TEST_F(CommerceTest, WithoutAStoreEveryRequestFailsAtOnce)
{
    // Takes out the client that SetUp installed, and the default queue goes with it.
    StoreKit::InstallStoreService(nullptr);
    pf::Commerce commerce(&m_Listener);
    EXPECT_FALSE(commerce.isAvailable());
    EXPECT_EQ(StoreKit::PaymentQueue::DefaultQueue(), nullptr);
    commerce.purchase("coins");
    commerce.requestProducts({"coins"});
    commerce.restore();
    EXPECT_TRUE(m_Listener.reports.empty()) << "answers come on a later pass";
    Pump(2);
    // The same answer stands for all three requests, the purchase included, whose product id is
    // not repeated.
    const Report absent("", pf::Commerce::STATUS_FAILURE, pf::Commerce::ERROR_PAYMENT_NOT_ALLOWED);
    EXPECT_EQ(m_Listener.reports, (std::vector<Report>{absent, absent, absent}));
    // The failures are produced locally, without asking the server.
    EXPECT_EQ(m_Store.Server().RequestCount(), 0u);
}
} // namespace

namespace
{
// A store whose answer to the unfinished-transactions question the test sends late.
class LateAnsweringStore : public StoreKit::StoreService
{
public:
    bool CanMakePayments() const override { return true; }
    void RequestProducts(const std::vector<std::string>&,
                         std::function<void(const StoreKit::ProductsResponse*, const StoreKit::Error*)>) override
    {
    }
    // Answers within the call. The transaction is kept in a member so that the test can send the
    // very same one a second time.
    void SubmitPayment(const StoreKit::Payment& payment, TransactionsHandler done) override
    {
        purchased.transactionIdentifier = "T1";
        purchased.state = StoreKit::TransactionState::kPurchased;
        purchased.payment = payment;
        done({purchased}, nullptr);
    }
    // Holds the handler back instead of calling it, which leaves the question open until the test
    // answers it.
    void FetchUnfinished(TransactionsHandler done) override { lateFetch = std::move(done); }
    void Restore(TransactionsHandler) override {}
    void Finish(const std::string& id) override { finished.push_back(id); }

    StoreKit::Transaction purchased;
    TransactionsHandler lateFetch;
    std::vector<std::string> finished;
};

// The store may answer from a state older than the finish it has since been sent. The queue has to
// remember that T1 is done; otherwise the purchase would be credited twice.
TEST_F(HeadlessAppTest, AFinishedTransactionIsNotDeliveredAgainByALateAnswer)
{
    auto store = std::make_shared<LateAnsweringStore>();
    StoreKit::InstallStoreService(store);
    RecordingCommerceListener listener;
    pf::Commerce commerce(&listener);
    commerce.purchase("coins");
    Pump(3);
    ASSERT_EQ(listener.reports.size(), 1u);
    ASSERT_EQ(store->finished, std::vector<std::string>{"T1"});
    // Shows that the question was really asked, and keeps the call below from invoking an empty
    // function.
    ASSERT_TRUE(store->lateFetch);
    store->lateFetch({store->purchased}, nullptr); // sent before the store heard of the finish
    Pump(3);
    EXPECT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(store->finished.size(), 1u);
    // The plain app fixture knows nothing of stores, so the test removes its own.
    StoreKit::InstallStoreService(nullptr);
}

// A store whose restored transaction names what was bought only through the purchase it
// restores, as the platform's restored transactions do.
class RestoringStore : public StoreKit::StoreService
{
public:
    bool CanMakePayments() const override { return true; }
    void RequestProducts(const std::vector<std::string>&,
                         std::function<void(const StoreKit::ProductsResponse*, const StoreKit::Error*)> done) override
    {
        // A local object passed by pointer, so it can be read only while the handler runs.
        StoreKit::ProductsResponse response;
        response.products.push_back({"album", "Album", "Songs", 4.99, "en_US@currency=USD"});
        done(&response, nullptr);
    }
    void SubmitPayment(const StoreKit::Payment&, TransactionsHandler) override {}
    // An empty list without an error means that nothing is left over from earlier runs.
    void FetchUnfinished(TransactionsHandler done) override { done({}, nullptr); }
    void Restore(TransactionsHandler done) override
    {
        auto original = std::make_shared<StoreKit::Transaction>();
        original->transactionIdentifier = "T0";
        original->state = StoreKit::TransactionState::kPurchased;
        original->payment = StoreKit::Payment{"album", 2};
        StoreKit::Transaction restored;
        restored.transactionIdentifier = "R1";
        restored.state = StoreKit::TransactionState::kRestored;
        // Deliberately blank: code that read the product here would find no item to update and a
        // quantity of 0.
        restored.payment = StoreKit::Payment{"", 0};
        restored.originalTransaction = original;
        done({restored}, nullptr);
    }
    void Finish(const std::string& id) override { finished.push_back(id); }

    std::vector<std::string> finished;
};

TEST_F(HeadlessAppTest, ARestoreTakesProductAndQuantityFromThePurchaseItRestores)
{
    auto store = std::make_shared<RestoringStore>();
    StoreKit::InstallStoreService(store);
    RecordingCommerceListener listener;
    pf::Commerce commerce(&listener);
    // Listed first so that the restore has an item to write to.
    commerce.requestProducts({"album"});
    Pump(3);
    ASSERT_EQ(commerce.getItems().size(), 1u);
    commerce.restore();
    Pump(3);
    // The first report is the answer to the product request, so the comparison starts with the
    // second.
    const std::vector<Report> heard(listener.reports.begin() + 1, listener.reports.end());
    EXPECT_EQ(heard, (std::vector<Report>{Report("album", pf::Commerce::STATUS_RESTORED, pf::Commerce::ERROR_NONE),
                                          Report("", pf::Commerce::STATUS_SUCCESS, pf::Commerce::ERROR_NONE)}));
    // Two comes from the purchase being restored; the restored transaction itself says 0.
    EXPECT_EQ(commerce.getItems()[0]->quantity, 2);
    // The restored transaction is the one to finish, not the original T0 it refers to.
    EXPECT_EQ(store->finished, std::vector<std::string>{"R1"});
    StoreKit::InstallStoreService(nullptr);
}
} // namespace
