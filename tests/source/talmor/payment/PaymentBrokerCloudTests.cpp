// The payment broker against the stand-in: what each outcome of a request hands its
// callback (status, parsed answer, failures and unreadable bodies, with their log lines),
// the path word by identity level, each call's method and JSON body as sent, and answers
// dropped once the broker is gone.

#include "source/talmor/payment/PaymentBroker.h"

#include "source/talmor/payment/CloudPurchaseHandler.h"
#include "source/talmor/payment/PaymentTransaction.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{

using bml::payment::PaymentBroker;

// Lets a test log in without a user: store plants a refresh token under the key given here, and
// login then works from it. When a login would be needed, it throws instead of asking anyone.
class TestAccount : public bml::IdentityLevel2
{
public:
    using IdentityLevel2::IdentityLevel2;
    std::string getRefreshTokenKey() override { return "broker-test-refresh"; }
    void throwLoginRequired() override { throw bml::TalmorLoginRequiredException("login required"); }
    void store(const std::string& token) { storeRefreshToken(token); }
};

// The flag is separate from the code so that a callback that never came differs from one that
// handed over default values.
struct Answer
{
    bool called = false;
    int code = 0;
    util::JSON response;
};

class PaymentBrokerTest : public CloudStandInTest
{
protected:
    void SetUp() override
    {
        CloudStandInTest::SetUp();
        // Blanks a token that an earlier test may have left under the key TestAccount uses.
        bml::SecretStore::set("broker-test-refresh", "");
        device = MakeDevice();
        lang::log::addListener(&logs);
    }
    void TearDown() override
    {
        // The log holds a plain pointer to a member of this fixture, so it has to be taken out
        // before the fixture goes.
        lang::log::removeListener(&logs);
        // The account was built on the device's pointer, so it is released first.
        account = nullptr;
        device = nullptr;
        CloudStandInTest::TearDown();
    }
    // A stand-in account, "Buyer", logged in as `account`.
    void LogInBuyer()
    {
        CloudAccount record;
        record.nickName = "Buyer";
        const std::string id = service->AddAccount(record);
        account = new TestAccount(device.get());
        // The token must be in place before login, which has no other credentials to use.
        account->store(service->IssueRefreshToken(id));
        account->login();
    }
    // The callback writes through a reference, so the Answer must live until the callback has run
    // or the broker has withdrawn it.
    PaymentBroker::ResponseCallback Into(Answer& answer)
    {
        return [&answer](int code, const util::JSON& response) {
            answer.called = true;
            answer.code = code;
            answer.response = response;
        };
    }
    // Callbacks are delivered by update, so nothing is heard unless this loop runs. The ten-second
    // bound has to stay above the broker's own five-second limit. The condition is asked once more
    // at the end, so one met in the last pass still counts.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            bml::Cloud::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Records of the broker at that level starting with the fragment, from the named request
    // operation when one is given.
    size_t Logged(int level, const std::string& fragment, const char* function = nullptr) const
    {
        // A fragment matches only at the start of the message. A record without a function name
        // never matches when a name is asked for.
        size_t count = 0;
        for (const lang::log::Record& record : logs.records)
            if (record.level == level && record.tag == "PaymentBroker" && record.message.find(fragment) == 0 &&
                (function == nullptr || (record.function != nullptr && std::string(record.function) == function)))
                ++count;
        return count;
    }

    LogRecords logs;
    lang::Ptr<bml::TalmorDeviceIdentity> device;
    lang::Ptr<TestAccount> account;
};

TEST_F(PaymentBrokerTest, EachOutcomeReachesTheCallbackAsCodeAndAnswer)
{
    const std::string prefix = "/wallet/3.0/paymentBroker/";
    CloudEndpointSwitch notFound;
    notFound.status = 404;
    CloudEndpointSwitch empty;
    empty.empty200 = true;
    CloudEndpointSwitch unreadable;
    unreadable.badJson = true;
    service->SetSwitch(prefix + "confirm", notFound);
    service->SetSwitch(prefix + "failPending", empty);
    service->SetSwitch(prefix + "verify", unreadable);

    PaymentBroker broker(device.get());
    Answer limit, confirm, failPending, verify, pending;
    broker.availableLimit(Into(limit));
    broker.confirm("iOSStore", "r-1", {}, Into(confirm));
    broker.failPending("iOSStore", "r-1", Into(failPending));
    broker.verify("iOSStore", "token-1", {{"receipt-data", "AAAA"}}, Into(verify));
    broker.pending("iOSStore", "token-1", Into(pending));
    // The calls finish in no fixed order, so all five are awaited before anything is checked.
    ASSERT_TRUE(PumpUntil([&] {
        return limit.called && confirm.called && failPending.called && verify.called && pending.called;
    }));

    EXPECT_EQ(200, limit.code);
    EXPECT_TRUE(limit.response.hasNumber("availableLimit"));
    // An HTTP error keeps its status as the code, but its body is not handed on.
    EXPECT_EQ(404, confirm.code);
    EXPECT_TRUE(confirm.response.isNull());
    EXPECT_EQ(1u, Logged(lang::log::LEVEL_WARNING, "payment broker request failed: '", "post"));
    // An empty body under 200 is a success with a null answer.
    EXPECT_EQ(200, failPending.code);
    EXPECT_TRUE(failPending.response.isNull());
    // A device identity verifies under "verify"; the body did not parse.
    EXPECT_EQ(1u, service->Count(prefix + "verify"));
    EXPECT_EQ(0u, service->Count(prefix + "purchase"));
    // The HTTP status was 200, but an unreadable body turns the code into -1, so a caller cannot
    // take it for a success.
    EXPECT_EQ(-1, verify.code);
    EXPECT_TRUE(verify.response.isNull());
    // Exactly one: the empty body of failPending is not logged as a parsing error.
    EXPECT_EQ(1u, Logged(lang::log::LEVEL_ERROR, "response JSON parsing failed: '", "post"));
    // Only an account asks about a pending purchase.
    EXPECT_EQ(200, pending.code);
    EXPECT_TRUE(pending.response.isNull());
    // The callback still comes, with 200 and a null answer, although no request was sent.
    EXPECT_EQ(0u, service->Count(prefix + "pending"));
}

TEST_F(PaymentBrokerTest, AnyStatusOfTheSuccessRangeIsHandedOnWithItsParsedBody)
{
    const std::string prefix = "/wallet/3.0/paymentBroker/";
    CloudEndpointSwitch created;
    created.status = 201;
    created.forcedText = "{\"receipt\":{\"receiptId\":\"r-9\"}}";
    CloudEndpointSwitch noContent;
    noContent.status = 204;
    // A 204 has no body, so this must end as a null answer and not as a parsing error.
    noContent.forcedText = "";
    service->SetSwitch(prefix + "confirm", created);
    service->SetSwitch(prefix + "failPending", noContent);

    PaymentBroker broker(device.get());
    Answer confirm, failPending;
    broker.confirm("iOSStore", "r-9", {}, Into(confirm));
    broker.failPending("iOSStore", "r-9", Into(failPending));
    ASSERT_TRUE(PumpUntil([&] { return confirm.called && failPending.called; }));
    EXPECT_EQ(201, confirm.code);
    ASSERT_TRUE(confirm.response.hasObject("receipt"));
    EXPECT_EQ("r-9", confirm.response.get("receipt").getString("receiptId"));
    EXPECT_EQ(204, failPending.code);
    EXPECT_TRUE(failPending.response.isNull());
    // No operation is named, so a warning from either call would be counted.
    EXPECT_EQ(0u, Logged(lang::log::LEVEL_WARNING, "payment broker request failed"));
    EXPECT_EQ(0u, Logged(lang::log::LEVEL_ERROR, "response JSON parsing failed"));
}

TEST_F(PaymentBrokerTest, EachCallSendsItsMembersAsJsonInKeyOrder)
{
    // The account is null until this has run, so it must come before the broker that is built on
    // it.
    LogInBuyer();

    PaymentBroker onDevice(device.get());
    PaymentBroker onAccount(account.get());
    Answer limit, verify, purchase, pending, confirm, failPending;
    onDevice.availableLimit(Into(limit));
    // The receipt members are given with "receipt-data" first but are expected with "bundle"
    // first, which shows that the order comes from the keys and not from the caller. The next call
    // passes the same arguments through the account, so only the path word may differ.
    onDevice.verify("iOSStore", "token-1", {{"receipt-data", "AAAA"}, {"bundle", "b"}}, Into(verify));
    onAccount.verify("iOSStore", "token-1", {{"receipt-data", "AAAA"}, {"bundle", "b"}}, Into(purchase));
    onAccount.pending("iOSStore", "token-2", Into(pending));
    onDevice.confirm("iOSStore", "r-1", {}, Into(confirm));
    onDevice.failPending("iOSStore", "r-2", Into(failPending));
    ASSERT_TRUE(PumpUntil([&] {
        return limit.called && verify.called && purchase.called && pending.called && confirm.called &&
               failPending.called;
    }));

    const std::string prefix = "/wallet/3.0/paymentBroker/";
    const std::string receipt = R"("providerReceipt":{"bundle":"b","receipt-data":"AAAA"})";
    // Keys are sorted at both levels: productToken, provider, providerReceipt, and bundle before
    // receipt-data. An empty receipt is still sent, as {}, for confirm, while pending and
    // failPending have no such member. The GET has no body.
    const struct
    {
        const char* word;
        const char* method;
        std::string json;
    } cases[] = {
        {"availableLimit", "GET", ""},
        {"verify", "POST", R"({"productToken":"token-1","provider":"iOSStore",)" + receipt + "}"},
        {"purchase", "POST", R"({"productToken":"token-1","provider":"iOSStore",)" + receipt + "}"},
        {"pending", "POST", R"({"productToken":"token-2","provider":"iOSStore"})"},
        {"confirm", "POST", R"({"provider":"iOSStore","providerReceipt":{},"receiptId":"r-1"})"},
        {"failPending", "POST", R"({"provider":"iOSStore","receiptId":"r-2"})"},
    };
    for (const auto& c : cases)
    {
        const auto bodies = service->Bodies(prefix + c.word);
        // Stops here on any other count, because the checks below read the first entry.
        ASSERT_EQ(1u, bodies.size()) << c.word;
        EXPECT_EQ(c.method, bodies[0].at("method")) << c.word;
        EXPECT_EQ(c.json, bodies[0].at("json")) << c.word;
        if (!c.json.empty())
        {
            EXPECT_EQ("application/json", bodies[0].at("content-type")) << c.word;
        }
    }
}

TEST_F(PaymentBrokerTest, AnAccountVerifiesAsAPurchaseAndReportsPending)
{
    LogInBuyer();

    PaymentBroker broker(account.get());
    Answer verify, pending;
    broker.verify("iOSStore", "token-1", {}, Into(verify));
    broker.pending("iOSStore", "token-1", Into(pending));
    ASSERT_TRUE(PumpUntil([&] { return verify.called && pending.called; }));
    const std::string prefix = "/wallet/3.0/paymentBroker/";
    EXPECT_EQ(1u, service->Count(prefix + "purchase"));
    EXPECT_EQ(0u, service->Count(prefix + "verify"));
    EXPECT_EQ(1u, service->Count(prefix + "pending"));
    EXPECT_EQ(200, pending.code);
    // A device identity gets a null answer to the same call; here the service was asked and its
    // receipt is passed on.
    EXPECT_TRUE(pending.response.hasObject("receipt"));
}

// Each call runs on its own thread: a later call answered at once is heard before an earlier
// one still waiting, and a request gives up after five seconds without an answer.
TEST_F(PaymentBrokerTest, CallsRunSideBySideAndGiveUpAfterFiveSeconds)
{
    CloudEndpointSwitch slow;
    // Longer than the five seconds a request waits, and the give-up at five seconds still falls
    // within PumpUntil's ten.
    slow.delayMilliseconds = 6500;
    service->SetSwitch("/wallet/3.0/paymentBroker/availableLimit", slow);
    PaymentBroker broker(device.get());
    std::vector<std::string> heard;
    broker.availableLimit([&](int code, const util::JSON&) { heard.push_back("limit " + std::to_string(code)); });
    broker.failPending("iOSStore", "r-1", [&](int code, const util::JSON&) { heard.push_back("fail " + std::to_string(code)); });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    // The second call is heard first, so the first does not hold it up. A request that timed out
    // has no status and reports -1.
    EXPECT_EQ(heard, (std::vector<std::string>{"fail 200", "limit -1"}));
    EXPECT_EQ(1u, Logged(lang::log::LEVEL_WARNING, "payment broker request failed: 'HTTP Exception: HTTP request did timeout'", "get"));
}

TEST_F(PaymentBrokerTest, AnAnswerArrivingAfterTheBrokerWentIsDropped)
{
    CloudEndpointSwitch slow;
    // Keeps the answer back until the inner block has ended and the broker is destroyed.
    slow.delayMilliseconds = 100;
    service->SetSwitch("/wallet/3.0/paymentBroker/availableLimit", slow);
    // Declared outside the block so that it outlives the broker and can still be read at the end.
    Answer late;
    {
        PaymentBroker broker(device.get());
        broker.availableLimit(Into(late));
    }
    // Without this the test could pass merely because no request was ever made.
    ASSERT_TRUE(PumpUntil([&] { return service->Count("/wallet/3.0/paymentBroker/availableLimit") == 1; }));
    // The answer has had its passes of the event queue.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    // A full second of passes is ten times the delay, so a callback that was not withdrawn would
    // have run by now.
    while (std::chrono::steady_clock::now() < end)
        bml::Cloud::update();
    EXPECT_FALSE(late.called);
}

// The cloud handler asks the broker with the transaction's own fields: the product's token
// to verify and to ask about a pending purchase, the receipt id to confirm or fail it, and
// the store's receipt data where the call carries one.
TEST_F(PaymentBrokerTest, ThePurchaseHandlerAsksWithTheTransactionsFields)
{
    QuietTransactionListener listener;
    LogInBuyer();
    PaymentBroker broker(account.get());
    // The handler is given a plain pointer to the broker, which is therefore declared first and
    // outlives it.
    lang::Ptr<bml::payment::CloudPurchaseHandler> handler(new bml::payment::CloudPurchaseHandler(&broker));
    lang::Ptr<bml::payment::PaymentTransaction> transaction(new bml::payment::PaymentTransaction(
        &listener, "iOSStore",
        bml::PaymentProduct(R"({"productId":"gold","productType":"CURRENCY","productToken":"tok-9"})")));
    transaction->setReceiptId("r-5");
    transaction->setData({{"receipt-data", "BBBB"}});

    std::vector<std::string> answered;
    // Builds a callback that records the call's name. It holds the transaction by counted pointer,
    // so the transaction stays alive while a callback is waiting, and it checks that the same
    // object is handed back.
    auto note = [&](const char* call)
    {
        return [&answered, call, transaction](lang::Ptr<bml::payment::PaymentTransaction> held,
                                              bml::payment::TransactionStatus, float)
        {
            EXPECT_EQ(held.get(), transaction.get()) << call;
            answered.push_back(call);
        };
    };
    handler->verify(*transaction, note("verify"));
    handler->pending(*transaction, note("pending"));
    handler->confirm(*transaction, note("confirm"));
    handler->fail(*transaction, note("fail"));
    // The answers may come in any order, so only their number is awaited.
    ASSERT_TRUE(PumpUntil([&] { return answered.size() == 4; }));

    const std::string prefix = "/wallet/3.0/paymentBroker/";
    const std::string receipt = R"("providerReceipt":{"receipt-data":"BBBB"})";
    // The account makes verify go out as "purchase", and fail goes out as "failPending". The token
    // tok-9 appears only in the first two bodies and the receipt id r-5 only in the last two; the
    // receipt data goes with purchase and confirm.
    const std::pair<const char*, std::string> sent[] = {
        {"purchase", R"({"productToken":"tok-9","provider":"iOSStore",)" + receipt + "}"},
        {"pending", R"({"productToken":"tok-9","provider":"iOSStore"})"},
        {"confirm", R"({"provider":"iOSStore",)" + receipt + R"(,"receiptId":"r-5"})"},
        {"failPending", R"({"provider":"iOSStore","receiptId":"r-5"})"},
    };
    for (const auto& [word, json] : sent)
    {
        const auto bodies = service->Bodies(prefix + word);
        ASSERT_EQ(1u, bodies.size()) << word;
        EXPECT_EQ(json, bodies[0].at("json")) << word;
    }
}

} // namespace
