// The purchase handlers' verdicts: the broker's answers read by the cloud handler, and the
// device-side check of the local handler.

#include "source/talmor/payment/CloudPurchaseHandler.h"
#include "source/talmor/payment/LocalPurchaseHandler.h"
#include "source/talmor/payment/PaymentTransaction.h"
#include "source/talmor/payment/ProviderRegistry.h"
#include "source/talmor/payment/SimulatorPaymentProvider.h"

#include "Basalt/source/util/JSON.h"
#include "platform/storekit/StoreKit.h"
#include "source/talmor/core/Cloud.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"
#include "tests/support/OwnProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

using namespace bml::payment;

// Gives the transactions a listener whose callbacks do nothing, so the tests see only what the
// handlers report through their own callbacks. Each test declares its listener before its
// transactions, so it is destroyed after them.
class NullListener : public PaymentTransactionListener
{
public:
    void saveTransaction(PaymentTransaction*) override {}
    void finishTransaction(PaymentTransaction*) override {}
    void verifyTransaction(PaymentTransaction*) override {}
    void checkPendingTransaction(PaymentTransaction*) override {}
    void closePendingTransaction(PaymentTransaction*) override {}
    void onTransactionStatusChanged(PaymentTransaction*) override {}
};

// Builds a transaction for one fixed product, so the provider name is the only thing that differs
// between callers. The listener is passed on by address and has to outlive the returned
// transaction.
lang::Ptr<PaymentTransaction> MakeTransaction(NullListener& listener, const std::string& provider)
{
    return lang::Ptr<PaymentTransaction>(
        new PaymentTransaction(&listener, provider, bml::PaymentProduct(R"({"productId":"gold","productType":"CURRENCY"})")));
}

// Feeds one answer per row straight into the handler, without a request. For example, code 200
// with receipt status "PendingConfirmed" has to give PURCHASE_SUCCEEDED, and code 200 with
// "Initialized" gives PURCHASE_CANCELED.
TEST(CloudPurchaseHandler, ReadsEachBrokerAnswerIntoAVerdict)
{
    struct Case
    {
        int code;
        const char* body;
        int verdict;
    };
    // The receipt status is compared by exact case: "Purchased" succeeds and "purchased" fails. A
    // 200 answer without a known status fails too. Among the other codes only 200 can succeed, so
    // 201 fails; 404 and 428 also fail, while 429, 430, 500 and -1 cancel.
    const Case cases[] = {
        {200, R"({"receipt":{"status":"Purchased","receiptId":"r1"}})", PURCHASE_SUCCEEDED},
        {200, R"({"receipt":{"status":"PendingConfirmed"}})", PURCHASE_SUCCEEDED},
        {200, R"({"receipt":{"status":"Initialized"}})", PURCHASE_CANCELED},
        {200, R"({"receipt":{"status":"purchased"}})", PURCHASE_FAILED},
        {200, R"({"receipt":{}})", PURCHASE_FAILED},
        {200, R"({"voucher":{"id":"v"}})", PURCHASE_FAILED},
        {200, "", PURCHASE_FAILED},
        // Too many requests is a reason to wait, never an acceptance.
        {429, R"({"availableLimit":1})", PURCHASE_CANCELED},
        {201, "", PURCHASE_FAILED},
        {404, "", PURCHASE_FAILED},
        {428, "", PURCHASE_FAILED},
        {430, "", PURCHASE_CANCELED},
        {500, "", PURCHASE_CANCELED},
        {-1, "", PURCHASE_CANCELED},
    };
    NullListener listener;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.body);
        // A handler remembers its limit between answers, so each row takes a new one. Otherwise
        // the expected 300 could depend on the rows before it.
        lang::Ptr<CloudPurchaseHandler> handler(new CloudPurchaseHandler(nullptr));
        lang::Ptr<PaymentTransaction> t = MakeTransaction(listener, "iOSStore");
        util::JSON response;
        response.parse(c.body);
        std::vector<int> verdicts;
        handler->onTransactionResponse(c.code, response, t,
                                       [&](lang::Ptr<PaymentTransaction> held, int verdict, float limit) {
                                           EXPECT_EQ(held.get(), t.get());
                                           // 300 is what a new handler reports until an answer
                                           // changes it. The 429 row carries an availableLimit of
                                           // 1 and still reports 300, because only a 200 answer
                                           // may change the limit.
                                           EXPECT_EQ(limit, 300.0f);
                                           verdicts.push_back(verdict);
                                       });
        // The verdicts are read right after the call, with no pump in between, so the callback has
        // to run inside onTransactionResponse. Comparing with a list of one also catches a
        // callback that runs twice or not at all.
        EXPECT_EQ(verdicts, std::vector<int>{c.verdict});
    }
}

// Receipt id, voucher id and limit are taken from a 200 answer separately from the verdict.
// "Refused" gives PURCHASE_FAILED, yet r7 and v7 end up in the transaction and the limit becomes
// 0.
TEST(CloudPurchaseHandler, AppliesReceiptVoucherAndLimitWhateverTheVerdict)
{
    NullListener listener;
    lang::Ptr<CloudPurchaseHandler> handler(new CloudPurchaseHandler(nullptr));
    lang::Ptr<PaymentTransaction> t = MakeTransaction(listener, "iOSStore");
    util::JSON response;
    response.parse(R"({"receipt":{"status":"Refused","receiptId":"r7"},"voucher":{"id":"v7"},"availableLimit":0})");
    std::vector<std::pair<int, float>> answers;
    handler->onTransactionResponse(200, response, t, [&](lang::Ptr<PaymentTransaction>, int verdict, float limit) {
        answers.emplace_back(verdict, limit);
    });
    // A limit of 0 is a real value and must not be mistaken for a missing one, which would report
    // 300 here.
    EXPECT_EQ(answers, (std::vector<std::pair<int, float>>{{PURCHASE_FAILED, 0.0f}}));
    EXPECT_EQ(t->getReceiptId(), "r7");
    EXPECT_EQ(t->getVoucherId(), "v7");

    // Without a receipt the purchase is rejected, and the voucher and limit still count.
    response.parse(R"({"voucher":{"id":"v8"},"availableLimit":4})");
    answers.clear();
    handler->onTransactionResponse(200, response, t, [&](lang::Ptr<PaymentTransaction>, int verdict, float limit) {
        answers.emplace_back(verdict, limit);
    });
    EXPECT_EQ(answers, (std::vector<std::pair<int, float>>{{PURCHASE_FAILED, 4.0f}}));
    // The second answer went to the same transaction and had no receipt, so the id from the first
    // answer stays, while the voucher id is replaced.
    EXPECT_EQ(t->getReceiptId(), "r7");
    EXPECT_EQ(t->getVoucherId(), "v8");
}

// The limit answer keeps the last known value unless a 200 answer carries a number, and the
// verdicts report the same limit.
TEST(CloudPurchaseHandler, TheLimitChangesOnlyThroughAnswersThatCarryIt)
{
    struct Case
    {
        int code;
        const char* body;
        float limit;
    };
    // The rows build on each other, so their order matters. The limit starts at 300, becomes 12.5,
    // survives the 99 of a 500 answer, the text "7" and an empty object, and ends at 0.
    const Case cases[] = {
        {-1, "", 300.0f},
        {200, R"({"availableLimit":12.5})", 12.5f},
        {500, R"({"availableLimit":99})", 12.5f},
        {200, R"({"availableLimit":"7"})", 12.5f},
        {200, "{}", 12.5f},
        {200, R"({"availableLimit":0})", 0.0f},
    };
    NullListener listener;
    // One handler serves all the rows, since the value carried from one answer to the next is what
    // is tested.
    lang::Ptr<CloudPurchaseHandler> handler(new CloudPurchaseHandler(nullptr));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.body);
        util::JSON response;
        response.parse(c.body);
        std::vector<float> limits;
        handler->onAvailableLimitResponse(c.code, response, [&](float limit) { limits.push_back(limit); });
        EXPECT_EQ(limits, std::vector<float>{c.limit});
    }
    std::vector<float> reported;
    // A 404 carries no limit, so the verdict has to report the 0 left by the last row above.
    handler->onTransactionResponse(404, util::JSON(), MakeTransaction(listener, "iOSStore"),
                                   [&](lang::Ptr<PaymentTransaction>, int, float limit) { reported.push_back(limit); });
    EXPECT_EQ(reported, std::vector<float>{0.0f});
}

// Pending, confirm, fail and the limit are accepted later on the pump, with the limit 300;
// a handler that is gone first calls nothing.
TEST(LocalPurchaseHandler, AcceptsTheOtherOperationsOnThePump)
{
    NullListener listener;
    // No provider has this name. The operations below are accepted all the same, whereas verify
    // looks the provider up and rejects such a transaction.
    lang::Ptr<PaymentTransaction> t = MakeTransaction(listener, "Nowhere");
    std::vector<std::string> heard;
    auto record = [&](const char* operation)
    {
        // The returned callback runs after record has returned, so it copies the operation
        // pointer. It refers to heard and t, which live until the end of the test.
        return [&heard, &t, operation](lang::Ptr<PaymentTransaction> held, int verdict, float limit)
        {
            EXPECT_EQ(held.get(), t.get());
            heard.push_back(std::string(operation) + " " + std::to_string(verdict) + " " + std::to_string(limit));
        };
    };
    auto limitOf = [&](float limit) { heard.push_back("limit " + std::to_string(limit)); };
    for (const bool destroyFirst : {false, true})
    {
        SCOPED_TRACE(destroyFirst);
        heard.clear();
        lang::Ptr<LocalPurchaseHandler> handler(new LocalPurchaseHandler);
        handler->pending(*t, record("pending"));
        handler->confirm(*t, record("confirm"));
        handler->fail(*t, record("fail"));
        handler->availableLimit(limitOf);
        EXPECT_TRUE(heard.empty()) << "posted, not called at once";
        // Drops the test's reference while all four answers are still waiting, so the pump finds
        // them with their handler gone.
        if (destroyFirst)
            handler = nullptr;
        for (int i = 0; i < 3; ++i)
            bml::Cloud::update();
        // The verdict 0 is PURCHASE_SUCCEEDED. With the limit, an entry reads "pending 0
        // 300.000000".
        const std::string accepted = " 0 " + std::to_string(300.0f);
        const std::vector<std::string> expected = {"pending" + accepted, "confirm" + accepted, "fail" + accepted,
                                                   "limit " + std::to_string(300.0f)};
        // The whole list is compared, so the answers also have to arrive in the order of the
        // calls.
        EXPECT_EQ(heard, destroyFirst ? std::vector<std::string>() : expected);
    }
}

// The verdict of verify depends on whether a provider of the transaction's name is registered at
// the time of the call.
TEST(LocalPurchaseHandler, AcceptsPurchasesOfProvidersTheServiceCreated)
{
    IdleCatalog catalog;
    lang::Ptr<PaymentProvider> simulator(createProvider("Simulator", &catalog));
    lang::Ptr<PaymentProvider> other(new ScriptedProvider(&catalog, "Other"));
    NullListener listener;
    lang::Ptr<LocalPurchaseHandler> handler(new LocalPurchaseHandler);
    std::vector<int> verdicts;
    auto record = [&](lang::Ptr<PaymentTransaction>, int status, float limit) {
        verdicts.push_back(status);
        EXPECT_EQ(limit, 300.0f);
    };
    LogRecords records;
    handler->verify(*MakeTransaction(listener, "Simulator"), record);
    handler->verify(*MakeTransaction(listener, "Nowhere"), record);
    // The verdict is in when verify returns.
    EXPECT_EQ(verdicts, (std::vector<int>{PURCHASE_SUCCEEDED, PURCHASE_FAILED}));
    EXPECT_TRUE(records.contains("provider 'Nowhere' not found"));
    // The test still holds the simulator here, so the rejection that follows comes from its
    // removal from the registry and not from the object being gone.
    releaseProvider(simulator.get());
    handler->verify(*MakeTransaction(listener, "Simulator"), record);
    EXPECT_EQ(verdicts.back(), PURCHASE_FAILED);
}

// The provider list is filled once per process, by its first call, from whether the platform
// store is installed then; each case therefore runs its checks in a process of its own, which
// starts with an empty list and no providers, whatever other cases of this program did. The
// child prints its failures to the output it shares with this process.
class ProviderRegistry : public ::testing::Test
{
protected:
    template <typename Checks> static void RunInFreshProcess(Checks checks) { InOwnProcess(checks); }
};

// Follows one provider name through creation, reuse and release while no platform store is
// installed.
TEST_F(ProviderRegistry, FindsProvidersByNameAndCatalogAndMakesOnlyWhatItCan)
{
    RunInFreshProcess(
        []
        {
            IdleCatalog first;
            IdleCatalog second;
            EXPECT_EQ(availableProviderNames(), (std::vector<std::string>{"Simulator"}));
            // Without a store an empty name stands for no provider, so nothing is made.
            EXPECT_EQ(createProvider("", &first), nullptr);
            // A provider cannot be made without a catalog. The same call succeeds further down,
            // once a provider of that name exists to be found.
            EXPECT_EQ(createProvider("Simulator", nullptr), nullptr);
            lang::Ptr<PaymentProvider> made(createProvider("Simulator", &first));
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(createProvider("Simulator", &first), made.get());
            // A null catalog matches by name alone and returns the existing provider.
            EXPECT_EQ(createProvider("Simulator", nullptr), made.get());
            lang::Ptr<PaymentProvider> other(createProvider("Simulator", &second));
            EXPECT_NE(other.get(), made.get());
            releaseProvider(made.get());
            releaseProvider(other.get());
            lang::Ptr<PaymentProvider> again(createProvider("Simulator", &first));
            // made still holds the released provider, so its address cannot be reused and
            // differing pointers prove that a new object was created.
            EXPECT_NE(again.get(), made.get());
            releaseProvider(again.get());
            try
            {
                // Calls restore on a provider with the default name, which has to appear in the
                // message. The catch block checks the text, which a plain check for a throw would
                // not.
                ScriptedProvider(&first).restore({}, {});
                ADD_FAILURE() << "no exception";
            }
            catch (const lang::Exception& e)
            {
                EXPECT_STREQ(e.what(), "Restore not supported for 'Scripted'");
            }
        });
}

// With the platform store installed an empty name means the store; one store provider per
// catalog.
TEST_F(ProviderRegistry, WithTheStoreInstalledAnEmptyNameMakesOneStoreProviderPerCatalog)
{
    RunInFreshProcess(
        []
        {
            // A store service that accepts every call and never answers. The registry only needs
            // one to be installed, as no purchase is made here.
            class NoStore : public StoreKit::StoreService
            {
            public:
                bool CanMakePayments() const override { return true; }
                void
                RequestProducts(const std::vector<std::string>&,
                                std::function<void(const StoreKit::ProductsResponse*, const StoreKit::Error*)>) override
                {
                }
                void SubmitPayment(const StoreKit::Payment&, TransactionsHandler) override {}
                void FetchUnfinished(TransactionsHandler) override {}
                void Restore(TransactionsHandler) override {}
                void Finish(const std::string&) override {}
            };
            // Has to come before the first use of the registry, because that call fixes the
            // provider list for the rest of the process.
            StoreKit::InstallStoreService(std::make_shared<NoStore>());
            EXPECT_EQ(availableProviderNames(), (std::vector<std::string>{"iOSStore", "Simulator"}));
            IdleCatalog first;
            IdleCatalog second;
            lang::Ptr<PaymentProvider> store(createProvider("", &first));
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->getName(), "iOSStore");
            EXPECT_EQ(createProvider("", &first), store.get());
            // The provider made through the empty name is registered under its real name and is
            // found by it, even without a catalog.
            EXPECT_EQ(createProvider("iOSStore", nullptr), store.get());
            lang::Ptr<PaymentProvider> other(createProvider("iOSStore", &second));
            ASSERT_NE(other, nullptr);
            EXPECT_NE(other.get(), store.get());
            EXPECT_EQ(createProvider("Elsewhere", &first), nullptr);
            releaseProvider(store.get());
            releaseProvider(other.get());
            // Both store providers are let go before the service is uninstalled.
            store = nullptr;
            other = nullptr;
            StoreKit::InstallStoreService(nullptr);
        });
}

} // namespace
