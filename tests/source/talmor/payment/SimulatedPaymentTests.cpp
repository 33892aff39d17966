// The whole purchase road offline: the payment service over the simulator and a catalog
// text, with the user's answers scripted on the alerts.

#include "source/talmor/catalog/Catalog.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/SimulatorPaymentProvider.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/AlertView.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/TestEnvironment.h"

#include "tests/source/talmor/payment/PaymentDoubles.h"
#include "tests/source/talmor/payment/RecoveryRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace
{

// The two products take different routes to their texts. "gold" has no providerData, so its name
// and price come from referenceName and referencePrice. "sword" has both in providerData, and its
// providerProductId differs from its productId, which lets a test tell which of the two ids is
// reported.
const char* const kCatalog = R"({"products":[
    {"productId":"gold","productType":"CURRENCY","referenceName":"Gold","referencePrice":0.99},
    {"productId":"sword","providerProductId":"store.sword","productType":"NONCONSUMABLE","referenceName":"Sword",
     "providerData":{"price":"2 coins","name":"Big sword"}}]})";

// Runs a Payment in its local form against the provider "Simulator". The alert responder plays the
// user, and callbacks append short texts to events, which the tests compare. Nothing arrives by
// itself: a test starts an operation and then pumps until the expected text is there.
class SimulatedPaymentTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        // The data path, registry key and presenter are set before a Payment exists, so a service
        // made by a test starts with these in place. The old data path is saved first because
        // TearDown has to put it back.
        HeadlessAppTest::SetUp();
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("payment-simulated"));
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x22));
        UIKit::InstallAlertPresenter(alerts);
        // Called for an alert with the index of the button to press as its result. It reads
        // answerOk at that moment, so a test can change the answer between two operations.
        alerts->SetResponder([this](const UIKit::AlertView& alert) {
            // Index 0 is "Ok", 1 "Cancel".
            answered.push_back(alert.GetMessage());
            // Gives, for example, "Payment Simulator: Ok Cancel", which checks the title, the
            // buttons and their order in one comparison.
            std::string frame = alert.GetTitle() + ":";
            for (const std::string& button : alert.GetButtonTitles())
                frame += " " + button;
            frames.push_back(frame);
            return answerOk ? 0 : 1;
        });
    }
    void TearDown() override
    {
        // The service goes first, while the presenter, key and data path it was used with are
        // still installed, and before the event lists its callbacks write to are destroyed.
        payment.reset();
        UIKit::InstallAlertPresenter(nullptr);
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        HeadlessAppTest::TearDown();
    }
    // Waits for a condition for at most ten seconds. Both the main run loop and the cloud queue
    // are driven in each round, since results may need either one to be delivered. The condition
    // is evaluated once more at the end, so the result is false after a timeout unless the last
    // round fulfilled it.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            m_App->GetMainRunLoop().RunOnce(false);
            bml::Cloud::update();
        }
        return done();
    }
    // Makes the service and brings it to the initialized state. A failed ASSERT here leaves this
    // method only; the calling test goes on.
    void Initialize(const std::string& catalog = kCatalog)
    {
        payment = std::make_unique<bml::Payment>(catalog, "Simulator");
        // The 0 returned here says that the initialization was started; its outcome comes later
        // through one of the first two callbacks.
        ASSERT_EQ(payment->initialize([this](const std::string& name) { events.push_back("init " + name); },
                                      [this](int code, const std::string& text) {
                                          events.push_back("init-error " + std::to_string(code) + " " + text);
                                      },
                                      [this](const bml::Payment::Info& info) {
                                          // The status text goes to events and the ids to
                                          // statusIds, so tests that compare events exactly need
                                          // not know the ids.
                                          events.push_back("status " + bml::Payment::Info::statusToString(info.getStatus()));
                                          statusIds.push_back(info.getProductId() + "|" + info.getTransactionId() + "|" +
                                                              info.getReceiptId() + "|" + info.getPurchaseId());
                                      }),
                  0);
        // Waits for an event of either kind, so a failed initialization ends the wait at once and
        // its text appears in the next assertion.
        ASSERT_TRUE(PumpUntil([this] { return !events.empty(); }));
        ASSERT_EQ(events[0], "init Simulator");
        // Tests compare events from the first element on, so the initialization's own entry has to
        // go.
        events.clear();
    }
    // Looks the product up by id and buys it with callbacks that record the outcome. The return
    // value is the immediate answer: 0 for a started purchase, otherwise a refusal code.
    int Buy(const std::string& productId)
    {
        for (const bml::Payment::Product& product : payment->getProducts())
        {
            if (product.getProductId() == productId)
                return payment->buy(
                    product, [this](const bml::Payment::Info& info) { events.push_back("ok " + info.getProductId()); },
                    [this](int status, const bml::Payment::Info& info) {
                        events.push_back("error " + std::to_string(status) + " " + info.getProductId());
                    });
        }
        // An id that is not in the product list still reaches buy, as a product built from JSON.
        // Its own callbacks do nothing, so events then shows just what the status callback given
        // to initialize reports.
        return payment->buy(bml::Payment::Product("{\"productId\":\"" + productId + "\",\"productType\":\"CURRENCY\"}"),
                            [](const bml::Payment::Info&) {}, [](int, const bml::Payment::Info&) {});
    }

    std::string savedDataPath;
    std::shared_ptr<UIKit::HeadlessAlertPresenter> alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
    std::vector<std::string> answered;
    // Title and buttons of each alert answered.
    std::vector<std::string> frames;
    bool answerOk = true;
    std::unique_ptr<bml::Payment> payment;
    std::vector<std::string> events;
    // Product, transaction, receipt and purchase id of each status report.
    std::vector<std::string> statusIds;
};

TEST_F(SimulatedPaymentTest, InitializesWithTheCatalogsNamesAndPrices)
{
    Initialize();
    EXPECT_TRUE(payment->isInitialized());
    // The flags are compared as a whole, so an additional flag fails this as much as a missing
    // one.
    EXPECT_EQ(payment->getFlags(), bml::Payment::FLAG_LOCAL | bml::Payment::FLAG_FEATURE0 | bml::Payment::FLAG_RESTORE_MANUAL);
    const auto& products = payment->getProducts();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].getLocalizedPrice(), "0.99");
    EXPECT_EQ(products[0].getName(), "Gold");
    EXPECT_EQ(products[0].getDescription(), "Gold");
    // "gold" has a localized price but no separate amount, currency or country; the joined string
    // is empty only if all three are.
    EXPECT_EQ(products[0].getUnformattedPrice() + products[0].getCurrencyCode() + products[0].getCountryCode(), "");
    EXPECT_EQ(products[1].getLocalizedPrice(), "2 coins");
    EXPECT_EQ(products[1].getName(), "Big sword");
    EXPECT_EQ(products[1].getDescription(), "Sword");
    // The product list is also kept outside the service, under the name "local" and the provider's
    // name. An unknown provider gives an empty list further down, not an error.
    EXPECT_EQ(bml::Payment::getCachedProducts("local", "Simulator").size(), 2u);
    EXPECT_EQ(payment->getAvailableLimit(), 300.0f);
    // Local form: nothing of the server's.
    EXPECT_EQ(payment->reloadCatalog(), -19);
    EXPECT_EQ(payment->fetchWallet(), -19);
    EXPECT_EQ(payment->consumeVoucher(bml::Payment::Voucher("v1", "gold", true, "", bml::Payment::Voucher::SOURCE_PURCHASE, "")),
              -19);
    EXPECT_EQ(payment->moveWallet(nullptr), -19);
    EXPECT_TRUE(payment->getVouchers().empty());
    EXPECT_TRUE(payment->getBalances().empty());
    EXPECT_TRUE(bml::Payment::getCachedProducts("local", "NoSuchProvider").empty());
    EXPECT_EQ(payment->verifyRewardCode("X", [](const std::string&) {}, [](int, const std::string&) {}), -19);
    EXPECT_EQ(payment->redeem("X", [](const std::string&, const std::string&) {}, [](int, const std::string&) {}), -19);
    EXPECT_EQ(payment->sendToAnotherAccount("rule", "someone"), -19);
}

TEST_F(SimulatedPaymentTest, AConfirmedPurchaseRunsTheWholeRoad)
{
    Initialize();
    std::string transactionId;
    // This overload also writes the transaction id to its last argument. The id is there as soon
    // as buy returns, before the alert is answered, and the success callback must later name the
    // same one.
    ASSERT_EQ(payment->buy(
                  payment->getProducts()[1], [this](const bml::Payment::Info& info) {
                      events.push_back("ok " + info.getProductId() + " " + info.getTransactionId());
                  },
                  [this](int status, const bml::Payment::Info&) { events.push_back("error " + std::to_string(status)); },
                  transactionId),
              0);
    EXPECT_EQ(transactionId.size(), 36u);
    ASSERT_TRUE(PumpUntil([this] { return events.size() >= 2; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"Confirm purchase of sword"}));
    EXPECT_EQ(frames, (std::vector<std::string>{"Payment Simulator: Ok Cancel"}));
    // The status report comes before the success callback, and both come once.
    EXPECT_EQ(events, (std::vector<std::string>{"status PURCHASE_SUCCEEDED", "ok sword " + transactionId}));
    // The recovery record is emptied on its own schedule, so this is pumped for. The expected end
    // state is an existing object without entries, not the Null that stands for no record.
    EXPECT_TRUE(PumpUntil([] {
        const util::JSON record = RecordedTransactions();
        return record.isObject() && record.getObject().empty();
    }));
}

TEST_F(SimulatedPaymentTest, TheConfirmationNamesALongProductIdWhole)
{
    // 600 characters make a cut visible if the message were put together in a buffer of limited
    // size; the comparison needs the id to the last character.
    const std::string id(600, 'p');
    Initialize(R"({"products":[{"productId":")" + id + R"(","productType":"CURRENCY","referenceName":"P"}]})");
    ASSERT_EQ(Buy(id), 0);
    ASSERT_TRUE(PumpUntil([this] { return !answered.empty(); }));
    EXPECT_EQ(answered, (std::vector<std::string>{"Confirm purchase of " + id}));
}

// One pending product: a second purchase while the first waits for its answer is refused
// and the first one's answer concerns the first product only; once answered, the next
// purchase asks again.
TEST_F(SimulatedPaymentTest, ASecondPurchaseWhileOneIsOpenIsRefused)
{
    Initialize();
    ASSERT_EQ(Buy("gold"), 0);
    // The return value is left alone on purpose: the refusal is checked by the event "error 1
    // sword" that reaches this purchase's error callback.
    Buy("sword");
    ASSERT_TRUE(PumpUntil([this] { return std::count(events.begin(), events.end(), "ok gold") == 1; }));
    // One alert means that the refused purchase did not ask the user.
    EXPECT_EQ(answered, (std::vector<std::string>{"Confirm purchase of gold"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "error 1 sword"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ok sword"), 0);

    // Only events is cleared. The answered list keeps the first alert, so the last expectation
    // sees both questions in order.
    events.clear();
    ASSERT_EQ(Buy("sword"), 0);
    ASSERT_TRUE(PumpUntil([this] { return std::count(events.begin(), events.end(), "ok sword") == 1; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"Confirm purchase of gold", "Confirm purchase of sword"}));
}

TEST_F(SimulatedPaymentTest, ACanceledPurchaseReachesTheErrorCallback)
{
    Initialize();
    // Makes the responder press index 1, "Cancel". The expected code 2 is the value of
    // PURCHASE_CANCELED, and the status report again precedes the callback.
    answerOk = false;
    ASSERT_EQ(Buy("gold"), 0);
    ASSERT_TRUE(PumpUntil([this] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"status PURCHASE_CANCELED", "error 2 gold"}));
}

TEST_F(SimulatedPaymentTest, AProductTheProviderDoesNotListIsRefusedAndReported)
{
    Initialize();
    LogRecords records;
    lang::log::addListener(&records);
    // The refusal shows twice: as -11 straight from buy, and as a PURCHASE_FAILED status that
    // needs pumping to arrive.
    EXPECT_EQ(Buy("unknown"), -11);
    // Removed before anything is pumped, so both expected log lines must have been written while
    // buy was running. The listener is a local object and has to be unregistered before it goes
    // out of scope.
    lang::log::removeListener(&records);
    ASSERT_TRUE(PumpUntil([this] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"status PURCHASE_FAILED"}));
    // The text is product|transaction|receipt|purchase, so three bars with nothing between or
    // after them mean three empty ids.
    EXPECT_EQ(statusIds, std::vector<std::string>{"unknown|||"}) << "the product id alone";
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(records.contains("Purchasing product 'unknown'"));
    EXPECT_TRUE(records.contains("Status for product 'unknown' () changed to 'PURCHASE_FAILED'"));
    // rfind with position 0 finds the text at the very start only, so this picks the two payment
    // lines by prefix and leaves other log lines out of the tag and level checks.
    for (const lang::log::Record& record : records.records)
        if (record.message.rfind("Purchasing product", 0) == 0 || record.message.rfind("Status for product", 0) == 0)
        {
            EXPECT_EQ(record.tag, "Anvilo/Payment");
            EXPECT_EQ(record.level, lang::log::LEVEL_INFO);
        }
}

TEST_F(SimulatedPaymentTest, RestoresFollowTheUsersAnswer)
{
    Initialize();
    auto ok = [this](const std::string& name) { events.push_back("restored " + name); };
    auto error = [this](int code, const std::string& text) {
        events.push_back("restore-error " + std::to_string(code) + " " + text);
    };
    ASSERT_EQ(payment->restorePurchases(ok, error), 0);
    // The first restore has not been answered yet, so a second one is refused at once with -17 and
    // neither of its callbacks runs.
    EXPECT_EQ(payment->restorePurchases(ok, error), -17);
    ASSERT_TRUE(PumpUntil([this] { return !events.empty(); }));
    // Switched only after the first restore has ended, because the responder reads the flag when
    // the alert comes up.
    answerOk = false;
    ASSERT_EQ(payment->restorePurchases(ok, error), 0);
    ASSERT_TRUE(PumpUntil([this] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"restored Simulator",
                                                "restore-error -15 Failed to restore purchases from provider."}));
    EXPECT_EQ(answered, (std::vector<std::string>{"Restore non-consumable items", "Restore non-consumable items"}));
    EXPECT_EQ(frames, std::vector<std::string>(2, "Payment Simulator: Ok Cancel"));

    // Those restores named no status callback: the one initialize set is gone.
    events.clear();
    // The same purchase as in the test for an unlisted product, where it led to a status event.
    // Here the restore calls have replaced the status callback with none, so only the return code
    // is left.
    EXPECT_EQ(Buy("unknown"), -11);
    // There is no event to wait for when the claim is that nothing happens, so a fixed number of
    // rounds gives a stray callback the chance to show up.
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        bml::Cloud::update();
    }
    EXPECT_TRUE(events.empty()) << testing::PrintToString(events);
}

TEST_F(SimulatedPaymentTest, MisuseIsRefusedWithItsCode)
{
    // This service is not initialized until the end of the test, so the calls before that meet a
    // service without a ready provider.
    bml::Payment idle(kCatalog, "Simulator");
    EXPECT_EQ(idle.buy(bml::Payment::Product(R"({"productId":"gold","productType":"CURRENCY"})"),
                       [](const bml::Payment::Info&) {}, [](int, const bml::Payment::Info&) {}),
              -4);
    // The success callback is an empty function, which is refused with -16. The refusal must not
    // mark the service as initializing, or the last initialize of this test would not return 0.
    EXPECT_EQ(idle.initialize({}, [](int, const std::string&) {}, [](const bml::Payment::Info&) {}), -16);
    EXPECT_EQ(idle.restorePurchases(), -4);
    // Codes and rules check the provider and the cloud form in their own order: before the
    // provider is there, the wallet's operations and the gift name the missing cloud form first.
    const std::pair<int, int> order[] = {
        {idle.verifyRewardCode("c", [](const std::string&) {}, [](int, const std::string&) {}), -4},
        {idle.redeem("c", [](const std::string&, const std::string&) {}, [](int, const std::string&) {}), -19},
        {idle.verifyRewardRule("r", [](const std::string&, int) {}, [](int, const std::string&) {}), -4},
        {idle.reportRewardRule("r"), -4},
        {idle.deliverRewardRule("r"), -4},
        {idle.sendToAnotherAccount("r", "friend"), -19},
    };
    // The calls already ran while the array was being built, each pair holding the actual and then
    // the expected code. The index in the message tells which operation differs.
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(order[i].first, order[i].second) << "operation " << i;
    bml::Payment nowhere(kCatalog, "NoSuchProvider");
    std::vector<std::string> errors;
    // An unknown provider name is not refused by the call itself, which returns 0; the error
    // callback gets -2 afterwards.
    ASSERT_EQ(nowhere.initialize([](const std::string&) {},
                                 [&](int code, const std::string& text) { errors.push_back(std::to_string(code) + " " + text); },
                                 [](const bml::Payment::Info&) {}),
              0);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"-2 Payment provider is not available."}));

    // The cloud form needs an identity; asking for the VyCatalog warns before it refuses.
    LogRecords records;
    lang::log::addListener(&records);
    try
    {
        bml::Payment orphan(nullptr, "com.example.game", "", true, 1);
        // Reached only if the constructor did not throw, so a service made without an identity
        // fails the test.
        ADD_FAILURE() << "a payment service without identity was made";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Payment: Identity is null.");
    }
    lang::log::removeListener(&records);
    // front() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(records.records.empty());
    EXPECT_EQ(records.records.front().tag, "VyCatalog");
    EXPECT_EQ(records.records.front().message, "WARNING: please contact Anvilo ops team before taking VyCatalog into use");

    // The initialization refused for its empty callback left the service idle, not busy.
    EXPECT_EQ(idle.initialize([](const std::string&) {}, [](int, const std::string&) {}, [](const bml::Payment::Info&) {}),
              0);
}

// The user answers the purchase and restore alerts only after the service and its provider
// went: the answers reach nobody, and a new service's purchase asks again.
TEST_F(SimulatedPaymentTest, AlertsAnsweredAfterTheServiceWentReachNobody)
{
    alerts->SetResponder([this](const UIKit::AlertView& alert) {
        answered.push_back(alert.GetMessage());
        // -1 presses no button. The alert stays open until PressWaiting answers it further down.
        return -1;
    });
    Initialize();
    ASSERT_EQ(Buy("gold"), 0);
    ASSERT_EQ(payment->restorePurchases([this](const std::string&) { events.push_back("restored"); },
                                        [this](int, const std::string&) { events.push_back("restore-error"); }),
              0);
    // Both alerts have to be on screen before the service goes, since this test is about answers
    // that come too late.
    ASSERT_TRUE(PumpUntil([this] { return answered.size() == 2; }));
    payment.reset();
    // True says that there was a waiting alert to press, so the silence checked below is not due
    // to a lack of alerts. Index 0 is "Ok", the answer that would otherwise have completed the
    // operation.
    EXPECT_TRUE(alerts->PressWaiting(0));
    EXPECT_TRUE(alerts->PressWaiting(0));
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        bml::Cloud::update();
    }
    EXPECT_TRUE(events.empty()) << testing::PrintToString(events);

    // Back to answering at once, so that the second service's purchase can finish. If the old open
    // purchase still counted, "gold" would be refused here instead of bought.
    alerts->SetResponder([this](const UIKit::AlertView& alert) {
        answered.push_back(alert.GetMessage());
        return 0;
    });
    Initialize();
    ASSERT_EQ(Buy("gold"), 0);
    ASSERT_TRUE(PumpUntil([this] { return std::count(events.begin(), events.end(), "ok gold") == 1; }));
}

// Stands where the payment service would listen to the provider, and turns each result into a line
// of text.
class SimulatorPurchases : public bml::payment::PaymentProviderPurchaseListener
{
public:
    void onProviderPurchaseUIDismissed(bml::payment::PaymentProvider*, const std::string&) override {}
    void onProviderPurchase(bml::payment::PaymentProvider*, const bml::payment::ProviderPurchase& purchase) override
    {
        // A confirmed sword reads "0 sword [] productId=store.sword": status, product id, purchase
        // id in brackets, then the data pairs.
        std::string text = std::to_string(purchase.getStatus()) + " " + purchase.getProduct().getProductId() + " [" +
                           purchase.getPurchaseId() + "]";
        for (const auto& [key, value] : purchase.getData())
            text += " " + key + "=" + value;
        heard.push_back(text);
    }
    std::vector<std::string> heard;
};


// The provider's own results: a confirmed purchase carries no purchase id and the store
// product id as its data, a cancelled one nothing, each once.
TEST_F(SimulatedPaymentTest, TheProviderReportsEachAnswerWithItsData)
{
    bml::Catalog catalog(kCatalog);
    // The provider gets a plain pointer to the catalog. The catalog is declared first and
    // therefore destroyed after this reference to the provider is released.
    lang::Ptr<bml::payment::SimulatorPaymentProvider> simulator(new bml::payment::SimulatorPaymentProvider(&catalog));
    std::vector<int> statuses;
    simulator->initialize(nullptr, [&](bml::payment::PaymentProvider*, int status) { statuses.push_back(status); });
    ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
    ASSERT_EQ(statuses, std::vector<int>{0});
    SimulatorPurchases purchases;
    simulator->setPurchaseListener(&purchases);
    QuietTransactionListener listener;
    // Both answers run against the same provider, so the second round also shows that the first
    // purchase was closed and left nothing pending.
    for (const bool ok : {true, false})
    {
        SCOPED_TRACE(ok);
        answerOk = ok;
        purchases.heard.clear();
        lang::Ptr<bml::payment::PaymentTransaction> transaction(
            new bml::payment::PaymentTransaction(&listener, "Simulator", simulator->getProducts()[1]));
        EXPECT_EQ(simulator->startPurchase(transaction.get()).size(), 36u);
        ASSERT_TRUE(PumpUntil([&] { return !purchases.heard.empty(); }));
        // Pumps on after the first result so that a repeated one would land in heard and break the
        // comparison with a single-element list.
        for (int i = 0; i < 20; ++i)
        {
            m_App->GetMainRunLoop().RunOnce(false);
            bml::Cloud::update();
        }
        EXPECT_EQ(purchases.heard, std::vector<std::string>{ok ? "0 sword [] productId=store.sword" : "2 sword []"});
    }

    // A product the provider does not list fails at once: no id, no alert, an error line.
    purchases.heard.clear();
    answered.clear();
    LogRecords records;
    lang::log::addListener(&records);
    lang::Ptr<bml::payment::PaymentTransaction> ghost(new bml::payment::PaymentTransaction(
        &listener, "Simulator", bml::Payment::Product(R"({"productId":"ghost","productType":"CURRENCY"})")));
    // The failure is reported from inside startPurchase: heard is compared right after the call,
    // with no pumping in between.
    EXPECT_EQ(simulator->startPurchase(ghost.get()), "");
    lang::log::removeListener(&records);
    EXPECT_EQ(purchases.heard, std::vector<std::string>{"1 ghost []"});
    const auto line = std::find_if(records.records.begin(), records.records.end(),
                                   [](const lang::log::Record& r) { return r.tag == "PaymentSimulator"; });
    // Guards the two lines below, which dereference the iterator.
    ASSERT_NE(line, records.records.end());
    EXPECT_EQ(line->message, "ProductId: ghost not found");
    EXPECT_EQ(line->level, 1);
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        bml::Cloud::update();
    }
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(purchases.heard.size(), 1u);
}

TEST_F(SimulatedPaymentTest, NoCallbackRunsOnceTheServiceIsGone)
{
    Initialize();
    ASSERT_EQ(Buy("gold"), 0);
    // The service goes before the run loop has turned once, so the purchase is started but its
    // alert was never presented; answered must stay empty too.
    payment.reset();
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        bml::Cloud::update();
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(answered.empty());

    // The purchase left open went with its provider: a new service's purchase asks again.
    Initialize();
    ASSERT_EQ(Buy("gold"), 0);
    ASSERT_TRUE(PumpUntil([this] { return std::count(events.begin(), events.end(), "ok gold") == 1; }));
    // One question in total: the abandoned purchase added none, and the new one was not refused as
    // a second open purchase.
    EXPECT_EQ(answered, (std::vector<std::string>{"Confirm purchase of gold"}));
}

} // namespace
