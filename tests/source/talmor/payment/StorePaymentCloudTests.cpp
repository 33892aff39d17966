// The purchase road against the stand-ins: the store over HTTPS approves, defers or
// restores; the cloud stand-in's payment broker checks the store's signed receipts and
// fills the account's wallet. Also a restart between verification and close.

#include "source/talmor/payment/Payment.h"
#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"
#include "source/talmor/storage/Wallet.h"

#include "platform/foundation/URLSettings.h"
#include "platform/storekit/StoreServiceClient.h"
#include "platform/uikit/AlertView.h"
#include "source/talmor/core/Cloud.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/StoreTestService.h"
#include "tests/Basalt/source/LogRecords.h"
#include "source/talmor/payment/ios+osx/StoreKitObserver.h"

#include "tests/source/talmor/payment/RecoveryRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>

namespace
{

// The three products differ in how the store treats them: SetUp adds "coins" as an ordinary
// purchase and "album" as a deferred one, while "ghost" is in this catalog but not in the store.
// The reference price 0.5 differs from the store's 0.99 for "coins", so a test can tell which of
// the two was used.
const char* const kCatalog = R"([
    {"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins","referencePrice":0.5},
    {"productId":"album","productType":"NONCONSUMABLE","productToken":"tok-album"},
    {"productId":"ghost","productType":"CONSUMABLE","productToken":"tok-ghost"}])";

class StorePaymentTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        // Writing to a connection that the other end has closed raises SIGPIPE, which by default
        // ends the process. Ignored, it becomes an ordinary write error.
        std::signal(SIGPIPE, SIG_IGN);
        // Create follows Destroy so that the tests run on an application with this fixture's own
        // options and delegate.
        UIKit::Application::Destroy();
        app = UIKit::Application::Create(options, &appDelegate);
        ASSERT_NE(app, nullptr);
        Foundation::GetURLSettings().extraCAFile = StoreTestService::AuthorityFile();
        store.AddProduct({{"coins", "Coins", "A bag of coins", 0.99, "en_US@currency=USD"}});
        // kDefer makes the store hold the purchase until a test calls Decide.
        store.AddProduct({{"album", "Album", "Needs a parent's yes", 4.99, "en_GB@currency=GBP"},
                          StoreTestService::Policy::kDefer});
        InstallStore();
        service->SetCatalog("iOSStore", kCatalog);
        // The broker's check goes to the same store object that issued the receipt, so acceptance
        // depends on the store's signature and not on a fixed answer. Tests replace this function
        // to refuse or to record.
        service->SetReceiptVerifier([this](const std::vector<uint8_t>& receipt) { return store.VerifyReceipt(receipt); });
        CloudAccount me;
        me.nickName = "Buyer";
        accountId = service->AddAccount(me);
        // The token has to be stored before login, which then signs in as this account without
        // asking for anything. The payment service made later uses this identity.
        StoreRefreshToken(accountId);
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
        // The link keeps the sale listener registered until it is set to null. An entry ends in 1
        // if the store recognizes the event's receipt and in 0 otherwise.
        saleLink = lang::event::listen(bml::storeSaleEvent,
                                       [this](const std::string& amount, const std::string& currency, int,
                                              const std::vector<uint8_t>& receipt, const std::string&) {
                                           sales.push_back(amount + " " + currency + " " +
                                                           std::to_string(store.VerifyReceipt(receipt)));
                                       });
    }
    void TearDown() override
    {
        // The service goes while the store client, the application and the identity it works with
        // still exist; then they are taken down one after the other, with the base fixture last.
        payment.reset();
        saleLink = nullptr;
        StoreKit::InstallStoreService(nullptr);
        Foundation::GetURLSettings().extraCAFile.clear();
        UIKit::Application::Destroy();
        IdentityStandInTest::TearDown();
    }
    // A fresh store client, as after the program started again.
    void InstallStore()
    {
        // Only the client is new. The store itself keeps its transactions, so a purchase left
        // unfinished by an earlier client is still there for this one.
        StoreKit::InstallStoreService(std::make_shared<StoreKit::StoreServiceClient>(
            StoreKit::StoreServiceClient::Options{.baseURL = store.BaseURL(), .user = "alice"}));
    }
    // Drives the run loop and the cloud queue until the condition holds or the time is up. The
    // limit is in real seconds, so tests with retries or delayed answers pass a longer one.
    bool Pump(const std::function<bool()>& done, int seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            // May jump the store's clock to its next timer (the deferred-purchase poll).
            app->GetMainRunLoop().RunOnce(true);
            bml::Cloud::update();
        }
        return done();
    }
    void Initialize()
    {
        // The provider name is left empty, so the service picks one itself; the wait below shows
        // that it has to be "iOSStore".
        payment = std::make_unique<bml::Payment>(identity.get(), "com.example.game", "", true, 0);
        ASSERT_EQ(payment->initialize([this](const std::string& name) { events.push_back("init " + name); },
                                      [this](int code, const std::string& text) {
                                          events.push_back("init-error " + std::to_string(code) + " " + text);
                                      },
                                      [this](const bml::Payment::Info& info) { Status(info); }),
                  0);
        // Waits for this one text, so other events that come first do not end the wait.
        ASSERT_TRUE(Pump([this] { return Has("init iOSStore"); }));
        // Removes just the initialization's entry and does not clear the list. After a restart, a
        // recovered purchase may already have reported its status, and that event has to stay.
        events.erase(std::find(events.begin(), events.end(), "init iOSStore"));
    }
    void Status(const bml::Payment::Info& info)
    {
        events.push_back("status " + info.getProductId() + " " + bml::Payment::Info::statusToString(info.getStatus()));
    }
    // Throws for an unknown id instead of returning a substitute; GoogleTest reports the exception
    // as a failure of the running test.
    const bml::Payment::Product& Product(const std::string& id)
    {
        for (const bml::Payment::Product& product : payment->getProducts())
        {
            if (product.getProductId() == id)
                return product;
        }
        throw std::runtime_error("no product " + id);
    }
    // Passes its own status callback along with the two outcomes. A success only notes whether
    // there is a voucher id, since the id itself is not known in advance.
    int Buy(const std::string& id)
    {
        return payment->buy(
            Product(id),
            [this](const bml::Payment::Info& info) {
                events.push_back("ok " + info.getProductId() + " voucher:" + (info.getVoucherId().empty() ? "no" : "yes"));
            },
            [this](int status, const bml::Payment::Info& info) {
                events.push_back("error " + std::to_string(status) + " " + info.getProductId());
            },
            [this](const bml::Payment::Info& info) { Status(info); });
    }
    bool Has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Counts on the cloud's side, in the buyer's account, so it shows what was really granted
    // whatever the client believes.
    size_t VouchersFor(const std::string& productId) const
    {
        size_t count = 0;
        for (const CloudVoucher& voucher : service->Vouchers(accountId))
            count += voucher.productId == productId ? 1 : 0;
        return count;
    }

    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless, .screenWidth = 320.0f, .screenHeight = 480.0f,
                               .screenScale = 2.0f};
    RecordingDelegate appDelegate;
    UIKit::Application* app = nullptr;
    StoreTestService store;
    std::string accountId;
    std::unique_ptr<bml::Payment> payment;
    std::vector<std::string> events;
    std::vector<std::string> sales;
    lang::Ptr<lang::event::Link> saleLink;
};

TEST_F(StorePaymentTest, InitializationListsOnlyWhatTheStoreKnowsWithItsPrices)
{
    Initialize();
    EXPECT_EQ(bml::Payment::getAvailableProviders(), (std::vector<std::string>{"iOSStore", "Simulator"}));
    const auto& products = payment->getProducts();
    // The catalog has three products. "ghost" is unknown to the store and is dropped without
    // making the initialization fail.
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].getProductId(), "coins");
    // The localized price is formatted from the store's amount and locale, 0.99 with USD giving
    // "$0.99"; the catalog's reference price of 0.5 plays no part.
    EXPECT_EQ(products[0].getLocalizedPrice(), "$0.99");
    EXPECT_EQ(products[0].getUnformattedPrice(), "0.99");
    EXPECT_EQ(products[0].getCurrencyCode(), "USD");
    EXPECT_EQ(products[1].getCurrencyCode(), "GBP");
    EXPECT_EQ(payment->getFlags(), bml::Payment::FLAG_CLOUD_PURCHASES | bml::Payment::FLAG_FEATURE0 |
                                       bml::Payment::FLAG_RESTORE_MANUAL);
    EXPECT_TRUE(payment->canMakePayments());
}

// Once the wallet is fetched the reward catalog is read, for the provider "Reward" and no
// client bundle; its products are the reward products. When it cannot be read the
// initialization ends with -5 and the catalog's message, and no success.
TEST_F(StorePaymentTest, TheRewardCatalogFollowsTheWalletAndItsFailureEndsTheInitialization)
{
    // Set before the initialization, which reads this catalog as its last step.
    service->SetCatalog("Reward", R"([{"productId":"gift","productType":"CONSUMABLE","productToken":"tok-gift"}])");
    Initialize();
    const auto& rewards = payment->getRewardProducts();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].getProductId(), "gift");
    // The requests come in the order they were made: first the store's catalog with the client
    // bundle id, then the reward catalog with the provider's name and no bundle id.
    const auto catalogs = service->RequestsFor("/catalog/3.0/products");
    ASSERT_EQ(catalogs.size(), 2u);
    EXPECT_NE(catalogs[0].target.find("clientBundleId=com.example.game"), std::string::npos) << catalogs[0].target;
    EXPECT_NE(catalogs[1].target.find("provider=Reward"), std::string::npos) << catalogs[1].target;
    EXPECT_EQ(catalogs[1].target.find("clientBundleId"), std::string::npos) << catalogs[1].target;
    EXPECT_EQ(service->Count("/wallet/3.0/state"), 1u);

    // "1" is well-formed JSON but no list of products, so the request succeeds and the parsing
    // fails.
    service->SetCatalog("Reward", "1");
    payment = std::make_unique<bml::Payment>(identity.get(), "com.example.game", "", true, 0);
    events.clear();
    ASSERT_EQ(payment->initialize([this](const std::string& name) { events.push_back("init " + name); },
                                  [this](int code, const std::string& text) {
                                      events.push_back("init-error " + std::to_string(code) + " " + text);
                                  },
                                  [](const bml::Payment::Info&) {}),
              0);
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    // A success reported after the error would come late, so the loop is pumped a little longer
    // before the events are counted.
    PumpFor(50);
    ASSERT_EQ(events.size(), 1u);
    // Compares the beginning only, because the parser's own message follows the colon.
    EXPECT_EQ(events[0].rfind("init-error -5 Failed to parse catalog: ", 0), 0u) << events[0];
    EXPECT_TRUE(payment->getRewardProducts().empty());
}

// The store's title and description are the product's own texts, empty ones too.
TEST_F(StorePaymentTest, EmptyStoreTextsAreTheProductsTexts)
{
    // "quiet" has neither title nor description and "untold" lacks just the description, so an
    // empty text is tested both alone and next to a filled one.
    store.AddProduct({{"quiet", "", "", 0.49, "en_US@currency=USD"}});
    store.AddProduct({{"untold", "Untold", "", 0.29, "en_US@currency=USD"}});
    service->SetCatalog("iOSStore", R"([
        {"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"},
        {"productId":"quiet","productType":"CONSUMABLE","productToken":"tok-quiet"},
        {"productId":"untold","productType":"CONSUMABLE","productToken":"tok-untold"}])");
    Initialize();
    ASSERT_EQ(payment->getProducts().size(), 3u);
    EXPECT_EQ(Product("coins").getName(), "Coins");
    EXPECT_EQ(Product("coins").getDescription(), "A bag of coins");
    EXPECT_EQ(Product("quiet").getName(), "");
    EXPECT_EQ(Product("quiet").getDescription(), "");
    EXPECT_EQ(Product("quiet").getLocalizedPrice(), "$0.49");
    EXPECT_EQ(Product("untold").getName(), "Untold");
    EXPECT_EQ(Product("untold").getDescription(), "");
    // An empty name must not get in the way of the purchase either.
    ASSERT_EQ(Buy("quiet"), 0);
    EXPECT_TRUE(Pump([this] { return Has("ok quiet voucher:yes"); }));
}

TEST_F(StorePaymentTest, PricesKeepTheirLocalesCurrencyAndReceiptsReachTheBrokerByteForByte)
{
    // Not UTF-8 text, with a NUL inside.
    const std::string note("\xff\x00\xfe receipt \xc3", 13);
    store.AddProduct({{"euro", "Euro coins", "Coins priced in euros", 1.99, "de_DE@currency=EUR"}});
    // This locale names no currency, so USD has to follow from the region in en_US.
    store.AddProduct({{"plain", "Plain coins", "Coins of a locale without currency", 0.99, "en_US"}});
    store.SetReceiptNote("euro", note);
    service->SetCatalog("iOSStore", R"([
        {"productId":"euro","productType":"CONSUMABLE","productToken":"tok-euro"},
        {"productId":"plain","productType":"CONSUMABLE","productToken":"tok-plain"}])");
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> checked;
    // Records each receipt as it reached the broker and still lets the store decide. The lock is
    // there because the verifier may run on another thread than the test, which takes the same
    // lock before it reads the list.
    service->SetReceiptVerifier(
        [&](const std::vector<uint8_t>& receipt)
        {
            std::lock_guard<std::mutex> lock(mutex);
            checked.push_back(receipt);
            return store.VerifyReceipt(receipt);
        });
    Initialize();
    EXPECT_EQ(Product("euro").getCurrencyCode(), "EUR");
    EXPECT_EQ(Product("plain").getCurrencyCode(), "USD");

    ASSERT_EQ(Buy("euro"), 0);
    ASSERT_TRUE(Pump([this] { return Has("ok euro voucher:yes"); }));
    const std::vector<StoreKit::Transaction> bought = store.TransactionsOf("alice");
    ASSERT_EQ(bought.size(), 1u);
    const std::string receipt(bought[0].receipt.begin(), bought[0].receipt.end());
    // Makes sure that the awkward bytes really are in the receipt; without them the comparison
    // below would prove little.
    ASSERT_NE(receipt.find(note), std::string::npos);
    std::lock_guard<std::mutex> lock(mutex);
    // Comparing whole lists also shows that the broker was asked once. An encoding step that
    // treated the receipt as text would change 0xff or cut at the NUL.
    EXPECT_EQ(checked, (std::vector<std::vector<uint8_t>>{bought[0].receipt}));
}

TEST_F(StorePaymentTest, ABoughtProductIsVerifiedByTheBrokerAndFinishedAtTheStore)
{
    Initialize();
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("ok coins voucher:yes"); }));
    // The status comes first and the success callback second, and by then the voucher is known.
    EXPECT_EQ(events, (std::vector<std::string>{"status coins PURCHASE_SUCCEEDED", "ok coins voucher:yes"}));
    EXPECT_EQ(VouchersFor("coins"), 1u);
    EXPECT_EQ(service->AcceptedReceipts(), 1u);
    // The store's transaction is finished after the callback, not before it, so this needs pumping
    // of its own.
    ASSERT_TRUE(Pump([this] { return store.Finished().size() == 1; }));
    // The sale carries the catalog's reference price in dollars, and the signed receipt.
    ASSERT_TRUE(Pump([this] { return !sales.empty(); }));
    // 0.5 printed with six decimals, then the currency, then 1 for a receipt that the store
    // verified. With the store's price it would read 0.990000.
    EXPECT_EQ(sales, (std::vector<std::string>{"0.500000 USD 1"}));
    // Once closed, the purchase is taken out of the recovery record; an entry left there would be
    // taken up again at the next start.
    ASSERT_TRUE(Pump([] {
        const util::JSON record = RecordedTransactions();
        return record.isObject() && record.getObject().empty();
    }));
}

// A payment the viewer canceled (store error 2) ends as canceled, any other refusal as
// failed; both without a receipt, and the store's transactions are finished.
TEST_F(StorePaymentTest, RefusedPaymentsEndCanceledOrFailedAndAreFinishedAtTheStore)
{
    // The two products differ in the store error alone, so a difference in the outcome comes from
    // how that error is translated.
    store.AddProduct({{"stop", "Stop", "Canceled", 0.99, "en_US@currency=USD"}, StoreTestService::Policy::kRefuse,
                      StoreKit::kErrorPaymentCancelled});
    store.AddProduct({{"deny", "Deny", "Not allowed", 0.99, "en_US@currency=USD"}, StoreTestService::Policy::kRefuse,
                      StoreKit::kErrorPaymentNotAllowed});
    service->SetCatalog("iOSStore", R"([
        {"productId":"stop","productType":"CONSUMABLE","productToken":"tok-stop"},
        {"productId":"deny","productType":"CONSUMABLE","productToken":"tok-deny"}])");
    Initialize();
    ASSERT_EQ(Buy("stop"), 0);
    // Waits for the store as well as the callbacks, because the finishing and the events arrive
    // independently. The second purchase starts after the first is completely closed.
    ASSERT_TRUE(Pump([this] { return store.Finished().size() == 1 && events.size() >= 2; }));
    ASSERT_EQ(Buy("deny"), 0);
    ASSERT_TRUE(Pump([this] { return store.Finished().size() == 2 && events.size() >= 4; }));
    EXPECT_EQ(events, (std::vector<std::string>{"status stop PURCHASE_CANCELED", "error 2 stop",
                                                "status deny PURCHASE_FAILED", "error 1 deny"}));
    // A refused payment has no receipt to check, so the broker accepted none and no sale was
    // announced.
    EXPECT_EQ(service->AcceptedReceipts(), 0u);
    EXPECT_TRUE(sales.empty());
}

TEST_F(StorePaymentTest, AReceiptTheBrokerCannotMatchIsRejected)
{
    // The store approves the payment but the broker does not recognize the receipt, so this
    // failure comes from the verification alone.
    service->SetReceiptVerifier([](const std::vector<uint8_t>&) { return false; });
    Initialize();
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("error 1 coins"); }));
    // The account is looked at on the cloud's side: a rejected receipt must not leave a voucher
    // behind.
    EXPECT_EQ(VouchersFor("coins"), 0u);
}

TEST_F(StorePaymentTest, TooManyRequestsMeansTryAgainNeverAcceptance)
{
    Initialize();
    // The broker answers 429 until the switch is reset. This has to end in the waiting state,
    // neither in a success nor in a final error.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.status = 429});
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("status coins PURCHASE_WAITING"); }));
    EXPECT_FALSE(Has("ok coins voucher:yes"));
    // From here on the broker works normally, so the purchase completes with the next attempt and
    // without another call by the test.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{});
    // The retry comes five seconds later.
    ASSERT_TRUE(Pump([this] { return Has("ok coins voucher:yes"); }, 15));
    // The refused attempt and the successful one together gave a single voucher.
    EXPECT_EQ(VouchersFor("coins"), 1u);
}

TEST_F(StorePaymentTest, KilledBetweenVerificationAndCloseThePurchaseIsDeliveredOnceAfterTheRestart)
{
    Initialize();
    // The broker answers too late for this run.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.delayMilliseconds = 1500});
    ASSERT_EQ(Buy("coins"), 0);
    // Waits until the purchase is written down in the confirming state, the moment between the
    // store's approval and the broker's answer. Stopping earlier or later would test a different
    // recovery.
    ASSERT_TRUE(Pump([] {
        const util::JSON record = RecordedTransactions();
        if (!record.isObject() || record.getObject().size() != 1)
            return false;
        return record.getObject().begin()->second.get("fsm").getInt("state") == bml::payment::STATE_CONFIRMING;
    }));
    // The service and then the store client go, as they would when the program ends. The
    // registry's record and the store's unfinished transaction remain, and those are the two
    // sources the next run can learn of the purchase from.
    payment.reset();
    StoreKit::InstallStoreService(nullptr);
    events.clear();
    // The restarted run's verification is answered a second late, so that the store's list of
    // unfinished purchases (answered at once) reaches the purchase while it is verified, however
    // busy the machine; a list arriving after the purchase closed would be a new purchase.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.delayMilliseconds = 1000});

    // The client is installed before the service starts, so the recorded purchase and the store's
    // own list both come into play in this run.
    InstallStore();
    Initialize();
    ASSERT_TRUE(Pump([this] { return Has("status coins PURCHASE_SUCCEEDED"); }));
    ASSERT_TRUE(Pump([this] { return store.Finished().size() == 1; }));
    // The condition never holds, so this simply pumps for two seconds and gives a duplicate
    // verification or delivery the time to appear.
    Pump([] { return false; }, 2);
    // Verified once per run: the store delivering the unfinished purchase again does not
    // start a second verification.
    EXPECT_EQ(RequestsTo("/wallet/3.0/paymentBroker/purchase"), 2u);
    EXPECT_EQ(VouchersFor("coins"), 1u);
    // The broker was asked twice about one receipt but accepted it once, which fits the single
    // voucher counted above.
    EXPECT_EQ(service->AcceptedReceipts(), 1u);
    const util::JSON record = RecordedTransactions();
    EXPECT_TRUE(record.isObject() && record.getObject().empty());
}

TEST_F(StorePaymentTest, ADeferredPurchaseIsReportedPendingThenDeliveredWhenApproved)
{
    Initialize();
    ASSERT_EQ(Buy("album"), 0);
    // A held purchase is reported as pending and stays open; neither outcome callback ends it yet.
    ASSERT_TRUE(Pump([this] { return Has("status album PURCHASE_PENDING"); }));
    const std::vector<StoreKit::Transaction> held = store.TransactionsOf("alice");
    ASSERT_EQ(held.size(), 1u);
    // The parent's yes: true approves the held transaction at the store. The client learns of it
    // by asking again, hence the longer limit below.
    ASSERT_TRUE(store.Decide(held[0].transactionIdentifier, true));
    ASSERT_TRUE(Pump([this] { return Has("ok album voucher:yes"); }, 20));
    EXPECT_EQ(VouchersFor("album"), 1u);
}

// Finishing an identifier the observer does not hold finishes every store transaction it
// does not track, except deferred ones, each once with the "lost transaction" line.
TEST_F(StorePaymentTest, FinishingAnUnknownIdentifierFinishesTheUntrackedTransactionsButDeferredOnes)
{
    Initialize();
    // The broker asks to try again later: the bought coins stay unfinished at the store.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.status = 429});
    // "album" is bought first and stays deferred, then "coins" is paid for but not verified. That
    // leaves one transaction of each kind in the store's queue.
    ASSERT_EQ(Buy("album"), 0);
    ASSERT_TRUE(Pump([this] { return Has("status album PURCHASE_PENDING"); }));
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("status coins PURCHASE_WAITING"); }));
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    ASSERT_NE(queue, nullptr);
    // Sorted because the order in the queue does not matter here. {1, 4} is one purchased and one
    // deferred transaction.
    const auto states = [&] {
        std::vector<int> held;
        for (const StoreKit::TransactionPtr& transaction : queue->GetTransactions())
            held.push_back(static_cast<int>(transaction->state));
        std::sort(held.begin(), held.end());
        return held;
    };
    ASSERT_EQ(states(), std::vector<int>({1, 4}));
    StoreKit::TransactionPtr coins;
    for (const StoreKit::TransactionPtr& transaction : queue->GetTransactions())
        if (transaction->state == StoreKit::TransactionState::kPurchased)
            coins = transaction;

    LogRecords log;
    lang::log::addListener(&log);
    // Counts the exact log line, since one line per finished transaction is part of what is
    // tested.
    const auto lostLines = [&] {
        size_t lines = 0;
        for (const lang::log::Record& record : log.records)
            lines += record.message == "finishTransaction: lost transaction" ? 1 : 0;
        return lines;
    };
    // Tracked here: nothing is lost.
    bml::payment::StoreKitObserver tracking(nullptr);
    // The coins transaction is handed to this observer directly, so it counts as tracked. An
    // unknown identifier then finds nothing to finish: the tracked one is left alone and the
    // deferred one is exempt.
    tracking.PaymentQueueUpdatedTransactions(*queue, {coins});
    tracking.finishTransaction("unknown");
    EXPECT_EQ(states(), std::vector<int>({1, 4}));
    EXPECT_EQ(lostLines(), 0u);
    // Tracked nowhere: the purchased one is finished once, the deferred one stays.
    bml::payment::StoreKitObserver fresh(nullptr);
    fresh.finishTransaction("unknown");
    EXPECT_EQ(states(), std::vector<int>({4}));
    EXPECT_EQ(lostLines(), 1u);
    // Repeated to show that the purchased transaction is gone for good: no further line is logged
    // and the deferred one is still held.
    fresh.finishTransaction("unknown");
    lang::log::removeListener(&log);
    EXPECT_EQ(states(), std::vector<int>({4}));
    EXPECT_EQ(lostLines(), 1u);
}

TEST_F(StorePaymentTest, ARestoreReportsEachRestoredPurchaseThenSucceeds)
{
    Initialize();
    ASSERT_EQ(Buy("coins"), 0);
    // The purchase has to be finished at the store before the restore, or its ordinary delivery
    // could mix with the restored one. The events are then cleared so that the restore's own come
    // first.
    ASSERT_TRUE(Pump([this] { return Has("ok coins voucher:yes") && store.Finished().size() == 1; }));
    events.clear();
    ASSERT_EQ(payment->restorePurchases([this](const std::string& name) { events.push_back("restored " + name); },
                                        [this](int code, const std::string& text) {
                                            events.push_back("restore-error " + std::to_string(code) + " " + text);
                                        },
                                        [this](const bml::Payment::Info& info) { Status(info); }),
              0);
    ASSERT_TRUE(Pump([this] { return Has("restored iOSStore"); })) << testing::PrintToString(events);
    // The restored purchase is reported before the restore as a whole succeeds.
    EXPECT_EQ(events.front(), "status coins PURCHASE_RESTORED");
    // The restored purchase goes with the voucher that already exists and adds none.
    EXPECT_EQ(VouchersFor("coins"), 1u);
}

// A wallet fetch ends the busy state while a restore still verifies its purchase: a second
// restore is refused, and the one that runs still finishes.
TEST_F(StorePaymentTest, ARefusedRestoreLeavesTheRunningOneToFinish)
{
    Initialize();
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("ok coins voucher:yes") && store.Finished().size() == 1; }));
    events.clear();
    // Two seconds keep the restored purchase in verification long enough for the wallet fetch and
    // the second restore to happen in between.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.delayMilliseconds = 2000});
    auto restored = [this](const std::string& name) { events.push_back("restored " + name); };
    auto failed = [this](int code, const std::string& text) {
        events.push_back("restore-error " + std::to_string(code) + " " + text);
    };
    auto status = [this](const bml::Payment::Info& info) { Status(info); };
    ASSERT_EQ(payment->restorePurchases(restored, failed, status), 0);
    // The store's list arrives while the restored purchase waits for the broker.
    ASSERT_TRUE(Pump([] {
        const util::JSON record = RecordedTransactions();
        return record.isObject() && record.getObject().size() == 1;
    }));
    ASSERT_EQ(payment->fetchWallet([this](const std::string&) { events.push_back("wallet"); }), 0);
    ASSERT_TRUE(Pump([this] { return Has("wallet"); }));
    // Refused with -15 and not with the busy code, since the wallet fetch has already ended the
    // busy state. The refusal comes from the restore that is still running.
    EXPECT_EQ(payment->restorePurchases(restored, failed, status), -15);
    ASSERT_TRUE(Pump([this] { return Has("restored iOSStore"); })) << testing::PrintToString(events);
    EXPECT_TRUE(Has("status coins PURCHASE_RESTORED"));
    // The running restore must not be told of the refusal: its error callback stays silent and its
    // success arrives as usual.
    EXPECT_FALSE(Has("restore-error -15 Failed to restore purchases from provider."));
}

TEST_F(StorePaymentTest, TheWalletIsFetchedConsumedFromAndMoved)
{
    // The first voucher carries client data and comes from a reward, the second comes from a
    // purchase. Their different source texts let the translation to a source type be checked.
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "reward", R"({"level":3})"});
    service->AddVoucher(accountId, CloudVoucher{"v-2", "coins", true, "purchase", ""});
    service->SetBalance(accountId, "gold", 5.0f);
    // A consumption an earlier run left unconfirmed.
    bml::Wallet::addPendingConsume("v-2");
    Initialize();
    // The consumption noted before the start is sent again during initialization. The note goes
    // away only after the service has confirmed it, so the two are waited for one after the other.
    ASSERT_TRUE(Pump([this] { return service->Consumed() == std::vector<std::string>{"v-2"}; }));
    ASSERT_TRUE(Pump([] { return bml::Wallet::getPendingConsumes().empty(); }));
    const std::vector<bml::Payment::Voucher> vouchers = payment->getVouchers();
    // Two vouchers were added, but "v-2" has just been consumed and no longer belongs to the
    // wallet.
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers[0].getId(), "v-1");
    EXPECT_EQ(vouchers[0].getSourceType(), bml::Payment::Voucher::SOURCE_REWARD);
    // The JSON number 3 arrives as the string "3": client data is a map of texts.
    EXPECT_EQ(vouchers[0].getClientData().at("level"), "3");
    ASSERT_EQ(payment->getBalances().size(), 1u);
    EXPECT_EQ(payment->getBalances()[0].getAmount(), 5.0f);
    // Bound to a reference, the answer is still a copy of its own: the consumption below leaves it.
    const std::vector<bml::Payment::Voucher>& before = payment->getVouchers();

    auto ok = [this](const std::string& text) { events.push_back("ok " + text); };
    auto error = [this](int code, const std::string& text) { events.push_back("error " + std::to_string(code) + " " + text); };
    ASSERT_EQ(payment->consumeVoucher(vouchers[0], ok, error), 0);
    // The service does not know this voucher. The call is still accepted with 0, and the failure
    // comes through the callback with the voucher's id as its text.
    ASSERT_EQ(payment->consumeVoucher(bml::Payment::Voucher("v-404", "coins", true, "", bml::Payment::Voucher::SOURCE_OTHER, ""),
                                      ok, error),
              0);
    // Two consumptions run at the same time, so the results are looked up by content and not by
    // position.
    ASSERT_TRUE(Pump([this] { return events.size() >= 2; }));
    EXPECT_TRUE(Has("ok v-1"));
    EXPECT_TRUE(Has("error -14 v-404"));
    // The failed consumption is not kept for another attempt either.
    EXPECT_TRUE(bml::Wallet::getPendingConsumes().empty());
    EXPECT_TRUE(payment->getVouchers().empty());
    // The reference is bound to a returned temporary, whose life it extends. It still shows "v-1"
    // after the wallet itself has become empty.
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].getId(), "v-1");
    events.clear();

    // Another account's wallet moves into this one; the caller gets the source account's token.
    CloudAccount other;
    other.nickName = "Other";
    const std::string otherId = service->AddAccount(other);
    service->AddVoucher(otherId, CloudVoucher{"v-9", "album", false, "purchase", ""});
    // Replaces the stored token, so the identity made next logs in as the other account while the
    // fixture's identity remains the buyer.
    StoreRefreshToken(otherId);
    std::unique_ptr<bml::Identity> source = MakeIdentity();
    source->login(0, Success(), Failure());
    ASSERT_TRUE(Pump([&] { return outcomes.size() >= 2; }));
    // A null source is not refused by the return value here; the call gives 0 and reports -20
    // through the callback. The local form of the service answers the same call with -19 at once.
    ASSERT_EQ(payment->moveWallet(nullptr, ok, error), 0);
    ASSERT_EQ(payment->moveWallet(source.get(), ok, error), 0);
    ASSERT_TRUE(Pump([this] { return events.size() >= 2; }));
    // Read after the move and compared with the text given to the success callback, which has to
    // be the source's token and not the buyer's.
    const std::string sourceToken = source->getIdentityBase()->getAccessToken();
    ASSERT_FALSE(sourceToken.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"error -20 Source identity is NULL", "ok " + sourceToken}));
    EXPECT_EQ(VouchersFor("album"), 1u);
    // The move changed the wallet on the server; the client's list is read after a fresh fetch.
    ASSERT_EQ(payment->fetchWallet(ok, error), 0);
    ASSERT_TRUE(Pump([this] { return events.size() >= 3; }));
    // "v-1" and "v-2" were consumed earlier, so the moved voucher is the only one in the buyer's
    // wallet.
    ASSERT_EQ(payment->getVouchers().size(), 1u);
    EXPECT_EQ(payment->getVouchers()[0].getId(), "v-9");
    source.reset();
}

TEST_F(StorePaymentTest, CodesAndRewardRulesReachEachOfTheirResults)
{
    // Three codes for three answers: a good one, an expired one, and one with a result text that
    // the client has no code for.
    service->AddCode("GOOD", "coins");
    service->AddCode("OLD", "coins", "CODE_EXPIRED");
    service->AddCode("ODD", "coins", "SOMETHING_NEW");
    // The limit of 1 and the 120 lead to the change seen below: the rule reports 0 before its
    // delivery and 120 after it. The rule "empty" has no product and serves the failing gift.
    service->AddRewardRule("daily", "coins", 1, 120);
    service->AddRewardRule("empty", "");
    CloudAccount friendAccount;
    friendAccount.nickName = "Friend";
    const std::string friendId = service->AddAccount(friendAccount);
    Initialize();
    auto error = [this](int code, const std::string& text) { events.push_back("error " + std::to_string(code) + " " + text); };
    auto verified = [this](const std::string& productId) { events.push_back("product " + productId); };
    auto redeemed = [this](const std::string& code, const std::string& voucher) {
        // The voucher text is reduced to 1 or 0, since its content is not known beforehand.
        events.push_back("redeemed " + code + " " + std::to_string(!voucher.empty()));
    };
    auto rule = [this](const std::string& id, int next) { events.push_back("rule " + id + " " + std::to_string(next)); };
    auto ok = [this](const std::string& text) { events.push_back("ok " + std::to_string(!text.empty())); };

    // One call at a time, so the order of the results is fixed.
    auto expect = [this](int started, const std::string& outcome) {
        ASSERT_EQ(started, 0);
        ASSERT_TRUE(Pump([this] { return !events.empty(); })) << outcome;
        EXPECT_EQ(events[0], outcome);
        events.clear();
    };
    expect(payment->verifyRewardCode("GOOD", verified, error), "product coins");
    expect(payment->verifyRewardCode("OLD", verified, error), "error -32 Can't verify reward code");
    expect(payment->verifyRewardCode("NONE", verified, error), "error -31 Can't verify reward code");
    // A result text without a code of its own falls back to the general -30.
    expect(payment->verifyRewardCode("ODD", verified, error), "error -30 Can't verify reward code");
    expect(payment->redeem("GOOD", redeemed, error), "redeemed GOOD 1");
    // The same code again: the first redemption used it up, and the failure carries the code
    // itself as its text.
    expect(payment->redeem("GOOD", redeemed, error), "error -33 GOOD");
    expect(payment->verifyRewardRule("daily", rule, error), "rule daily 0");
    expect(payment->deliverRewardRule("daily", ok, error), "ok 1");
    expect(payment->verifyRewardRule("daily", rule, error), "rule daily 120");
    // The one allowed delivery took place two lines above, so this one meets the limit.
    expect(payment->deliverRewardRule("daily", ok, error), "error -42 Can't deliver reward rule ID");
    expect(payment->deliverRewardRule("gone", ok, error), "error -43 Can't deliver reward rule ID");
    expect(payment->reportRewardRule("daily", ok, error), "ok 1");
    expect(payment->sendToAnotherAccount("empty", friendId, ok, error), "error -41 PRODUCT_NOT_FOUND");
    service->AddRewardRule("gift", "album");
    expect(payment->sendToAnotherAccount("gift", friendId, ok, error), "ok 1");
    EXPECT_EQ(service->Vouchers(friendId).size(), 1u);
    // The switch forces the HTTP status for this path alone and stays until it is reset.
    service->SetSwitch("/reward/1.0/report", CloudEndpointSwitch{.status = 500});
    expect(payment->reportRewardRule("daily", ok, error), "error -40 forced");
    service->SetSwitch("/codes/1.0/redeem", CloudEndpointSwitch{.badJson = true});
    expect(payment->redeem("ANY", redeemed, error), "error -30 ANY");
    // A voucher without its id is an unreadable answer; no voucher at all is an empty id.
    service->SetSwitch("/codes/1.0/redeem", CloudEndpointSwitch{});
    service->SetAnswer("/codes/1.0/redeem", "{\"result\":\"OK\",\"voucher\":{}}");
    expect(payment->redeem("ANY", redeemed, error), "error -30 ANY");
    service->SetAnswer("/codes/1.0/redeem", "{\"result\":\"OK\"}");
    expect(payment->redeem("ANY", redeemed, error), "redeemed ANY 0");
    // The id is a number where a text is needed, so the answer as a whole counts as unreadable
    // even though its result is OK.
    service->SetAnswer("/reward/1.0/deliver", "{\"result\":\"OK\",\"voucher\":{\"id\":7}}");
    ASSERT_EQ(payment->deliverRewardRule("daily", ok, error), 0);
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events[0].rfind("error -40 ", 0), 0u) << events[0];
    events.clear();
    // A refusal is read whole first: its unreadable voucher is the failure, not its result.
    service->SetAnswer("/reward/1.0/deliver", "{\"result\":\"LIMIT_EXCEEDED\",\"voucher\":{}}");
    service->SetAnswer("/reward/1.0/deliverGift", "{\"result\":\"PRODUCT_NOT_FOUND\",\"voucher\":{}}");
    // Delivery and gift share this rule: with a readable voucher these results would end in their
    // own codes, but the empty object makes it -40 for both.
    for (const bool gift : {false, true})
    {
        ASSERT_EQ(gift ? payment->sendToAnotherAccount("gift", friendId, ok, error)
                       : payment->deliverRewardRule("daily", ok, error),
                  0);
        ASSERT_TRUE(Pump([this] { return !events.empty(); }));
        EXPECT_EQ(events[0].rfind("error -40 ", 0), 0u) << events[0];
        events.clear();
    }
    // The missing callback is refused by the return value, and no request result follows.
    EXPECT_EQ(payment->verifyRewardCode("GOOD", {}, error), -16);
    // One voucher from redeeming "GOOD" and one from delivering "daily". The calls with forced
    // answers granted nothing.
    EXPECT_EQ(VouchersFor("coins"), 2u);
}

TEST_F(StorePaymentTest, CodeAndRuleAnswersOutsideTheTablesReachTheirFailures)
{
    Initialize();
    auto error = [this](int code, const std::string& text) { events.push_back("error " + std::to_string(code) + " " + text); };
    auto verified = [this](const std::string& productId) { events.push_back("product " + productId); };
    auto rule = [this](const std::string& id, int next) { events.push_back("rule " + id + " " + std::to_string(next)); };
    auto ok = [this](const std::string& text) { events.push_back("ok " + text); };
    // One row describes an endpoint, what it is made to answer, the call that uses it and the
    // single event expected.
    struct Case
    {
        const char* path;
        const char* answer; // "" with status: the status is forced
        int status;
        // Kept as a function, so the call runs inside the loop after its answer has been prepared
        // and not while the table is built.
        std::function<int()> call;
        const char* outcome;
    };
    // The rows come in near pairs. LIMIT_EXCEEDED with a nextAvailable still counts as a
    // successful check and gives "rule r 120", while without it the result is error -42.
    // PRODUCT_NOT_FOUND has no code of its own for checking or delivering a rule and falls back to
    // -40 there.
    const Case cases[] = {
        {"/codes/1.0/verify", R"({"result":"OK"})", 0, [&] { return payment->verifyRewardCode("C", verified, error); },
         "error -30 Can't parse JSON response from server"},
        {"/codes/1.0/verify", "", 500, [&] { return payment->verifyRewardCode("C", verified, error); },
         "error -30 Can't parse JSON response from server"},
        {"/reward/1.0/verify", R"({"result":"LIMIT_EXCEEDED","id":"r"})", 0,
         [&] { return payment->verifyRewardRule("r", rule, error); }, "error -42 Can't verify reward Id"},
        {"/reward/1.0/verify", R"({"result":"LIMIT_EXCEEDED","id":"r","nextAvailable":120})", 0,
         [&] { return payment->verifyRewardRule("r", rule, error); }, "rule r 120"},
        {"/reward/1.0/verify", R"({"result":"PRODUCT_NOT_FOUND"})", 0,
         [&] { return payment->verifyRewardRule("r", rule, error); }, "error -40 Can't verify reward Id"},
        {"/reward/1.0/report", R"({"id":"r"})", 0, [&] { return payment->reportRewardRule("r", ok, error); },
         "error -40 Can't parse JSON response from server"},
        {"/reward/1.0/report", R"({"result":"RULE_NOT_FOUND"})", 0,
         [&] { return payment->reportRewardRule("r", ok, error); }, "error -43 Can't report reward rule ID"},
        {"/reward/1.0/deliver", R"({"result":"PRODUCT_NOT_FOUND"})", 0,
         [&] { return payment->deliverRewardRule("r", ok, error); }, "error -40 Can't deliver reward rule ID"},
        {"/reward/1.0/deliverGift", R"({"result":"LIMIT_EXCEEDED"})", 0,
         [&] { return payment->sendToAnotherAccount("r", "friend", ok, error); }, "error -42 LIMIT_EXCEEDED"},
        {"/reward/1.0/deliverGift", R"({"result":"SOMETHING_ELSE"})", 0,
         [&] { return payment->sendToAnotherAccount("r", "friend", ok, error); }, "error -40 SOMETHING_ELSE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        // Both are set for each row: an empty answer leaves the forced status to decide, and a
        // status of 0 leaves the answer to decide.
        service->SetAnswer(c.path, c.answer);
        service->SetSwitch(c.path, CloudEndpointSwitch{.status = c.status});
        events.clear();
        ASSERT_EQ(c.call(), 0);
        ASSERT_TRUE(Pump([this] { return !events.empty(); }));
        EXPECT_EQ(events[0], c.outcome);
        // Put back after each row, since several rows use the same path and must not inherit a
        // setting.
        service->SetAnswer(c.path, "");
        service->SetSwitch(c.path, CloudEndpointSwitch{});
    }

    // Without callbacks, report and deliver still start and send their request.
    events.clear();
    // The rows above already used these paths, so the counts are compared with their values just
    // before the calls.
    const size_t reports = service->Count("/reward/1.0/report");
    const size_t deliveries = service->Count("/reward/1.0/deliver");
    EXPECT_EQ(payment->reportRewardRule("r", {}, {}), 0);
    EXPECT_EQ(payment->deliverRewardRule("r", {}, {}), 0);
    ASSERT_TRUE(Pump([&] {
        return service->Count("/reward/1.0/report") > reports && service->Count("/reward/1.0/deliver") > deliveries;
    }));
    EXPECT_TRUE(events.empty());
}

// With an account and the cloud handler the identity checks pass; before the service is
// initialized (its provider made, no wallet yet) every code and rule call is refused with -4
// and sends nothing.
TEST_F(StorePaymentTest, CodesAndRulesWaitForTheInitializedService)
{
    // The identity is logged in and the service has its cloud form, so the missing initialization
    // is the one thing left to refuse these calls.
    bml::Payment early(identity.get(), "com.example.game", "", true, 0);
    auto error = [](int, const std::string&) {};
    EXPECT_EQ(early.redeem("GOOD", [](const std::string&, const std::string&) {}, error), -4);
    EXPECT_EQ(early.sendToAnotherAccount("gift", "friend"), -4);
    EXPECT_EQ(early.verifyRewardCode("GOOD", [](const std::string&) {}, error), -4);
    EXPECT_EQ(early.deliverRewardRule("daily"), -4);
    for (const char* path : {"/codes/1.0/redeem", "/codes/1.0/verify", "/reward/1.0/deliverGift", "/reward/1.0/deliver"})
        EXPECT_EQ(service->Count(path), 0u) << path;
}

TEST_F(StorePaymentTest, InitializationFailuresReachTheirCodes)
{
    // Starts an initialization with the recording callbacks and tries a second one straight away,
    // which is refused with -17 while the first is running. The refused call's callbacks do
    // nothing, so they cannot add to events.
    auto start = [this] {
        payment = std::make_unique<bml::Payment>(identity.get(), "com.example.game", "iOSStore", true, 0);
        EXPECT_EQ(payment->initialize([this](const std::string& name) { events.push_back("init " + name); },
                                      [this](int code, const std::string& text) {
                                          events.push_back("init-error " + std::to_string(code) + " " + text);
                                      },
                                      [](const bml::Payment::Info&) {}),
                  0);
        EXPECT_EQ(payment->initialize([](const std::string&) {}, [](int, const std::string&) {},
                                      [](const bml::Payment::Info&) {}),
                  -17);
    };
    struct Case
    {
        const char* path;
        CloudEndpointSwitch endpointSwitch;
        std::string outcome;
    };
    // Each row breaks one request of the initialization. The catalog gives the same error for a
    // failing status and for unreadable JSON, and the wallet passes on the server's message.
    const Case cases[] = {
        {"/catalog/3.0/products", {.status = 500}, "init-error -5 Failed to load catalog."},
        {"/wallet/3.0/state", {.status = 500}, "init-error -7 forced"},
        {"/catalog/3.0/products", {.badJson = true}, "init-error -5 Failed to load catalog."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        service->SetSwitch(c.path, c.endpointSwitch);
        events.clear();
        start();
        ASSERT_TRUE(Pump([this] { return !events.empty(); }));
        // The whole list is compared: one error and no success beside it.
        EXPECT_EQ(events, (std::vector<std::string>{c.outcome}));
        EXPECT_FALSE(payment->isInitialized());
        // Repaired before the next row, which expects its own request to be the one that fails.
        service->SetSwitch(c.path, CloudEndpointSwitch{});
    }

    // A purchase limit of 0: initialized, and told that the limit is exceeded.
    service->SetAvailableLimit(0.0f);
    events.clear();
    start();
    ASSERT_TRUE(Pump([this] { return events.size() >= 2; }));
    EXPECT_TRUE(Has("init iOSStore"));
    EXPECT_TRUE(Has("init-error -3 User purchase limit exceeded"));
    EXPECT_EQ(payment->getAvailableLimit(), 0.0f);

    // A store product whose price the store did not give is corrupt: no provider is ready.
    service->SetAvailableLimit(300.0f);
    // Added under the id the store already has, now without a price. The limit is raised again
    // first, so that the price is the only thing wrong.
    store.AddProduct({{"coins", "Coins", "A bag of coins", std::nullopt, "en_US@currency=USD"}});
    payment.reset();
    events.clear();
    start();
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"init-error -1 Failed to select an initialized provider."}));

    // A store that cannot be reached describes no product.
    payment.reset();
    // An address where no store is expected to answer, with a short timeout so that the attempt
    // ends well within the pump's limit. The outcome is the same as for the corrupt product: the
    // provider does not become ready.
    StoreKit::InstallStoreService(std::make_shared<StoreKit::StoreServiceClient>(
        StoreKit::StoreServiceClient::Options{.baseURL = "https://127.0.0.1:9/store", .user = "alice", .timeoutSeconds = 2}));
    events.clear();
    start();
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"init-error -1 Failed to select an initialized provider."}));
}

TEST_F(StorePaymentTest, PaymentsTheStoreRefusesAndCatalogReloads)
{
    // The option makes the store client refuse payments, and it must be installed before the
    // service is initialized. Initialization still succeeds; only buying is turned down, at once
    // and with -10.
    StoreKit::InstallStoreService(std::make_shared<StoreKit::StoreServiceClient>(StoreKit::StoreServiceClient::Options{
        .baseURL = store.BaseURL(), .user = "alice", .canMakePayments = false}));
    Initialize();
    EXPECT_FALSE(payment->canMakePayments());
    EXPECT_EQ(Buy("coins"), -10);

    auto ok = [this](const std::string& name) { events.push_back("reloaded " + name); };
    auto error = [this](int code, const std::string& text) { events.push_back("error " + std::to_string(code) + " " + text); };
    // One product fewer than before, so the new list can be told from the old one by its size.
    service->SetCatalog("iOSStore", R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"}])");
    ASSERT_EQ(payment->reloadCatalog(ok, error), 0);
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"reloaded iOSStore"}));
    EXPECT_EQ(payment->getProducts().size(), 1u);
    // The reload also renews the cached list, which is kept under the client bundle id and can be
    // read without a service.
    EXPECT_EQ(bml::Payment::getCachedProducts("com.example.game").size(), 1u);
    events.clear();
    // A failed reload is reported through the error callback, with its own text beside the -5 that
    // the initialization uses too.
    service->SetSwitch("/catalog/3.0/products", CloudEndpointSwitch{.status = 503});
    ASSERT_EQ(payment->reloadCatalog(ok, error), 0);
    ASSERT_TRUE(Pump([this] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"error -5 Failed to reload catalog"}));
}

TEST_F(StorePaymentTest, ABrokerThatDoesNotAnswerInTimeMeansTryAgain)
{
    Initialize();
    // The answer is held back for six seconds, and the purchase has to be reported as waiting
    // before it comes. A slow broker is treated like one that answers 429: the purchase stays open
    // and is tried again.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{.delayMilliseconds = 6000});
    ASSERT_EQ(Buy("coins"), 0);
    ASSERT_TRUE(Pump([this] { return Has("status coins PURCHASE_WAITING"); }, 12));
    EXPECT_FALSE(Has("ok coins voucher:yes"));
    // Later requests are answered without delay, so a new attempt can complete; the longer limit
    // leaves room for the pause before it.
    service->SetSwitch("/wallet/3.0/paymentBroker/purchase", CloudEndpointSwitch{});
    ASSERT_TRUE(Pump([this] { return Has("ok coins voucher:yes"); }, 20));
}

} // namespace
