// The store provider's handling of what the store answers, driven through its entry points
// (with no store installed, or one that never answers): the product list follows the store,
// products the store did not return are named to the catalog, deferred results wait for a
// loaded catalog and name the purchase just started, only a purchase carries a receipt and
// announces a sale, and a restore started again drops the identifiers the earlier one
// collected. The store's delegate logs what the store rejected, and finishing a payment the
// store has not decided is refused by the store and logged.

#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

#include "source/talmor/payment/ios+osx/StoreKitDelegate.h"
#include "source/talmor/payment/ios+osx/StoreKitObserver.h"

#include "source/talmor/payment/PaymentTransaction.h"

#include "Basalt/source/lang/Event.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"
#include "tests/support/AnalyticsRecords.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace bml::payment;

// Never answers a fetch (the test loads the store's answer itself) and keeps the store
// product ids of every update.
class UpdateRecordingCatalog : public IdleCatalog
{
public:
    void sendUpdate(const std::string&, const std::vector<bml::PaymentProduct>&,
                    const std::vector<std::string>& notFound) override
    {
        notFoundSent.push_back(notFound);
    }
    std::vector<std::vector<std::string>> notFoundSent;
};

struct StoreResults : PaymentProviderPurchaseListener
{
    void onProviderPurchaseUIDismissed(PaymentProvider*, const std::string&) override {}
    void onProviderPurchase(PaymentProvider*, const ProviderPurchase& purchase) override
    {
        std::string line = std::to_string(purchase.getStatus()) + " " + purchase.getProduct().getProductId() + " '" +
                           purchase.getPurchaseId() + "'";
        for (const auto& [key, value] : purchase.getData())
            line += " " + key;
        purchases.push_back(line);
        lastData = purchase.getData();
    }
    std::vector<std::string> purchases;
    std::map<std::string, std::string> lastData;
};

// A store that takes payments and never answers: enough for a payment queue to exist.
class SilentStore : public StoreKit::StoreService
{
public:
    bool CanMakePayments() const override { return true; }
    void RequestProducts(const std::vector<std::string>&,
                         std::function<void(const StoreKit::ProductsResponse*, const StoreKit::Error*)>) override
    {
    }
    void SubmitPayment(const StoreKit::Payment& payment, TransactionsHandler) override
    {
        submitted.push_back(payment.productIdentifier);
    }
    void FetchUnfinished(TransactionsHandler) override {}
    void Restore(TransactionsHandler) override {}
    void Finish(const std::string&) override {}
    std::vector<std::string> submitted;
};

const std::vector<bml::PaymentProduct> kStoreCatalogProducts{
    bml::PaymentProduct(R"({"productId":"a","providerProductId":"s.a","productType":"CONSUMABLE"})"),
    bml::PaymentProduct(R"({"productId":"b","providerProductId":"s.b","productType":"CONSUMABLE"})"),
    bml::PaymentProduct(R"({"productId":"c","providerProductId":"s.c","productType":"CONSUMABLE"})"),
};

StoreKit::Product StoreProduct(const std::string& id)
{
    return StoreKit::Product{id, "Title " + id, "About " + id, 0.99, "en_US@currency=USD"};
}

StoreKit::TransactionPtr StoreTransaction(const std::string& id, StoreKit::TransactionState state,
                                          const std::string& productId)
{
    auto transaction = std::make_shared<StoreKit::Transaction>();
    transaction->transactionIdentifier = id;
    transaction->state = state;
    transaction->payment.productIdentifier = productId;
    transaction->receipt = {'r', 'x'};
    return transaction;
}

std::vector<std::string> StoreListedIds(const PaymentProvider& provider)
{
    std::vector<std::string> ids;
    for (const bml::PaymentProduct& product : provider.getProducts())
        ids.push_back(product.getProductId());
    return ids;
}

TEST(StoreProvider, ListsWhatTheStoreReturnedInItsOrderAndNamesTheRest)
{
    UpdateRecordingCatalog catalog;
    lang::Ptr<StorePaymentProvider> provider(new StorePaymentProvider(&catalog));
    std::vector<int> statuses;
    provider->initialize(nullptr, [&](PaymentProvider*, PaymentProviderStatus s) { statuses.push_back(s); });

    const std::vector<StoreKit::Product> reordered{StoreProduct("s.c"), StoreProduct("s.a")};
    const std::vector<StoreKit::Product> all{StoreProduct("s.a"), StoreProduct("s.b"), StoreProduct("s.c")};
    const std::vector<StoreKit::Product> none;
    struct Case
    {
        const std::vector<StoreKit::Product>* answer;
        std::vector<std::string> listed;
        std::vector<std::string> notFound;
    };
    // The not-found list is never cleared between loads.
    const Case cases[] = {
        {&reordered, {"c", "a"}, {"s.b"}},
        {&all, {"a", "b", "c"}, {"s.b"}},
        {&none, {}, {"s.b", "s.a", "s.b", "s.c"}},
    };
    for (const Case& c : cases)
    {
        provider->setProducts(kStoreCatalogProducts);
        provider->storeCatalogLoaded(c.answer);
        EXPECT_EQ(StoreListedIds(*provider), c.listed);
        ASSERT_FALSE(catalog.notFoundSent.empty());
        EXPECT_EQ(catalog.notFoundSent.back(), c.notFound);
    }
    EXPECT_EQ(provider->getProducts().size(), 0u);
    lang::event::process(0.0f);
    EXPECT_EQ(statuses, std::vector<int>({0, 0, 0}));

    // No answer from the store: status 2 and the list stays as it was.
    provider->setProducts(kStoreCatalogProducts);
    provider->storeCatalogLoaded(nullptr);
    lang::event::process(0.0f);
    EXPECT_EQ(statuses.back(), PaymentProviderListener::PROVIDER_STORE_FAILED);
    EXPECT_EQ(StoreListedIds(*provider), std::vector<std::string>({"a", "b", "c"}));

    // Two catalog products on one store product: the first in the catalog's order takes it.
    provider->setProducts(
        {bml::PaymentProduct(R"({"productId":"first","providerProductId":"s.same","productType":"CONSUMABLE"})"),
         bml::PaymentProduct(R"({"productId":"second","providerProductId":"s.same","productType":"CONSUMABLE"})")});
    const std::vector<StoreKit::Product> same{StoreProduct("s.same")};
    provider->storeCatalogLoaded(&same);
    EXPECT_EQ(StoreListedIds(*provider), std::vector<std::string>({"first"}));
}

// A store product without identifier or price stops the loading at that product: status 2,
// the list as it was and the catalog still loading, so deferred results stay ignored. A
// transaction without a product identifier is logged and reports nothing.
TEST(StoreProvider, ACorruptStoreProductOrTransactionIsLoggedAndReportsNothing)
{
    UpdateRecordingCatalog catalog;
    lang::Ptr<StorePaymentProvider> provider(new StorePaymentProvider(&catalog));
    std::vector<int> statuses;
    provider->initialize(nullptr, [&](PaymentProvider*, PaymentProviderStatus s) { statuses.push_back(s); });
    StoreResults listener;
    provider->setPurchaseListener(&listener);
    using State = StoreKit::TransactionState;

    StoreKit::Product nameless = StoreProduct("s.b");
    nameless.productIdentifier.clear();
    StoreKit::Product priceless = StoreProduct("s.b");
    priceless.price.reset();
    for (const StoreKit::Product& corrupt : {nameless, priceless})
    {
        provider->setProducts(kStoreCatalogProducts);
        const std::vector<StoreKit::Product> answer{StoreProduct("s.a"), corrupt, StoreProduct("s.c")};
        LogRecords log;
        provider->storeCatalogLoaded(&answer);
        lang::event::process(0.0f);
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].message, "Received a corrupt product from StoreKit");
        EXPECT_STREQ(log.records[0].function, "storeCatalogLoaded");
        EXPECT_EQ(log.records[0].tag, "iOSStore");
        EXPECT_EQ(log.records[0].level, lang::log::LEVEL_WARNING);
        EXPECT_EQ(statuses.back(), PaymentProviderListener::PROVIDER_STORE_FAILED);
        EXPECT_EQ(StoreListedIds(*provider), std::vector<std::string>({"a", "b", "c"}));
        provider->storePurchaseDone(StoreTransaction("d1", State::kDeferred, "s.a"), PURCHASE_PENDING);
        EXPECT_TRUE(listener.purchases.empty()) << "still loading";
    }

    LogRecords log;
    provider->storePurchaseDone(StoreTransaction("t1", State::kPurchased, ""), PURCHASE_SUCCEEDED);
    EXPECT_TRUE(listener.purchases.empty());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Received a corrupt product from StoreKit");
    EXPECT_STREQ(log.records[0].function, "storePurchaseDone");
}

TEST(StoreProvider, DeferredResultsWaitForTheCatalogAndARestoreStartedAgainDropsTheEarlierIds)
{
    UpdateRecordingCatalog catalog;
    lang::Ptr<StorePaymentProvider> provider(new StorePaymentProvider(&catalog));
    StoreResults listener;
    provider->setPurchaseListener(&listener);
    AnalyticsRecords analytics;
    lang::analytics::addListener(&analytics);
    using State = StoreKit::TransactionState;

    provider->setProducts(kStoreCatalogProducts);
    provider->storePurchaseDone(StoreTransaction("d1", State::kDeferred, "s.a"), PURCHASE_PENDING);
    EXPECT_TRUE(listener.purchases.empty()) << "a deferred result while the catalog loads is ignored";

    const std::vector<StoreKit::Product> store{StoreProduct("s.a")};
    provider->storeCatalogLoaded(&store);
    provider->storePurchaseDone(StoreTransaction("d1", State::kDeferred, "s.a"), PURCHASE_PENDING);
    provider->storePurchaseDone(StoreTransaction("t1", State::kRestored, "s.a"), PURCHASE_RESTORED);
    // Not listed: no result, but a restored one still counts for the restore.
    provider->storePurchaseDone(StoreTransaction("t2", State::kRestored, "s.b"), PURCHASE_RESTORED);
    EXPECT_EQ(listener.purchases, std::vector<std::string>({"3 a 'd1'", "5 a 't1' receipt-data"}));
    lang::analytics::removeListener(&analytics);
    EXPECT_EQ(analytics.lines, std::vector<std::string>({"fs_purchase_approval_sent product_id=s.a"}));

    std::vector<std::string> restores;
    LogRecords log;
    lang::log::addListener(&log);
    // Without a store the restore fails at once, after the earlier ids were dropped.
    provider->restore([&](PaymentProvider*, const std::vector<std::string>& ids)
                      { restores.push_back("done " + testing::PrintToString(ids)); },
                      [&](PaymentProvider*) { restores.push_back("failed"); });
    lang::log::removeListener(&log);
    EXPECT_TRUE(log.contains("Start restore purchases, but previous restore request is not finished yet."));
    provider->storePurchaseDone(StoreTransaction("t3", State::kRestored, "s.a"), PURCHASE_RESTORED);
    provider->storeRestoreDone(true);
    lang::event::process(0.0f);
    EXPECT_EQ(restores, std::vector<std::string>({"failed", "done { \"t3\" }"}));
}

// A product the store did not describe fails without a payment. The purchase just started
// takes the store's identifier from its deferred result (only that one result: the next
// finds no started purchase); a purchased result carries the receipt as URL-safe Base64 and
// announces the sale at the catalog's reference price in dollars; a canceled one carries no
// receipt and announces nothing.
TEST(StoreProvider, TheStartedPurchaseTakesTheDeferredIdAndOnlyAPurchaseIsASale)
{
    auto store = std::make_shared<SilentStore>();
    const std::shared_ptr<StoreKit::StoreService> previous = StoreKit::InstallStoreService(store);
    UpdateRecordingCatalog catalog;
    lang::Ptr<StorePaymentProvider> provider(new StorePaymentProvider(&catalog));
    StoreResults listener;
    provider->setPurchaseListener(&listener);
    std::vector<std::string> sales;
    lang::Ptr<lang::event::Link> saleLink = lang::event::listen(
        bml::storeSaleEvent, [&sales](const std::string& amount, const std::string& currency, int state,
                                      const std::vector<uint8_t>& receipt, const std::string& id) {
            sales.push_back(amount + " " + currency + " " + std::to_string(state) + " " +
                            std::to_string(receipt.size()) + " " + id);
        });
    using State = StoreKit::TransactionState;

    provider->setProducts({bml::PaymentProduct(
        R"({"productId":"a","providerProductId":"s.a","productType":"CONSUMABLE","referencePrice":0.5})")});
    const std::vector<StoreKit::Product> known{StoreProduct("s.a")};
    provider->storeCatalogLoaded(&known);
    QuietTransactionListener quiet;
    // A product the store did not describe fails at once, without a payment.
    lang::Ptr<PaymentTransaction> unknown(new PaymentTransaction(&quiet, "iOSStore", kStoreCatalogProducts[1]));
    EXPECT_EQ(provider->startPurchase(unknown.get()), "");
    lang::Ptr<PaymentTransaction> started(new PaymentTransaction(&quiet, "iOSStore", provider->getProducts()[0]));
    EXPECT_EQ(provider->startPurchase(started.get()), "");
    EXPECT_EQ(store->submitted, std::vector<std::string>({"s.a"}));
    provider->storePurchaseDone(StoreTransaction("d1", State::kDeferred, "s.a"), PURCHASE_PENDING);
    EXPECT_EQ(started->getPurchaseId(), "d1");
    provider->storePurchaseDone(StoreTransaction("d2", State::kDeferred, "s.a"), PURCHASE_PENDING);
    EXPECT_EQ(started->getPurchaseId(), "d1");

    auto bought = std::make_shared<StoreKit::Transaction>(*StoreTransaction("t1", State::kPurchased, "s.a"));
    bought->receipt = {0xfb, 0xff};
    provider->storePurchaseDone(bought, PURCHASE_SUCCEEDED);
    EXPECT_EQ(listener.lastData, (std::map<std::string, std::string>{{"receipt-data", "-_8="}}));
    provider->storePurchaseDone(StoreTransaction("c1", State::kFailed, "s.a"), PURCHASE_CANCELED);
    EXPECT_TRUE(listener.lastData.empty());
    EXPECT_EQ(listener.purchases,
              std::vector<std::string>({"1 b ''", "3 a 'd1'", "3 a 'd2'", "0 a 't1' receipt-data", "2 a 'c1'"}));
    EXPECT_TRUE(sales.empty()) << "the sale is posted, not told inside the result";
    lang::event::process(0.0f);
    EXPECT_EQ(sales, std::vector<std::string>({"0.500000 USD 1 2 t1"}));
    provider = nullptr;
    StoreKit::InstallStoreService(previous);
}

// The delegate hands the store's answer (or its failure) to the provider and logs the
// identifiers the store rejected and the failure's text.
TEST(StoreProvider, TheDelegateForwardsTheAnswerAndLogsRejectionsAndFailures)
{
    UpdateRecordingCatalog catalog;
    lang::Ptr<StorePaymentProvider> provider(new StorePaymentProvider(&catalog));
    std::vector<int> statuses;
    provider->initialize(nullptr, [&](PaymentProvider*, PaymentProviderStatus s) { statuses.push_back(s); });
    StoreKitDelegate delegate(provider.get());
    const std::shared_ptr<StoreKit::ProductsRequest> request = StoreKit::ProductsRequest::Make({"s.a", "s.x"});
    LogRecords log;
    delegate.ProductsRequestDidReceiveResponse(*request, StoreKit::ProductsResponse{{StoreProduct("s.a")}, {"s.x"}});
    delegate.ProductsRequestDidFail(*request, StoreKit::Error{StoreKit::kErrorDomain, StoreKit::kErrorUnknown, "offline"});
    lang::event::process(0.0f);
    EXPECT_EQ(statuses, std::vector<int>({PaymentProviderListener::PROVIDER_READY,
                                          PaymentProviderListener::PROVIDER_STORE_FAILED}));
    std::vector<std::string> lines;
    for (const lang::log::Record& record : log.records)
    {
        if (record.tag == "StoreKitDelegate")
            lines.push_back(std::to_string(record.level) + " " + record.function + " " + record.message);
    }
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"2 -[StoreKitDelegate productsRequest:didReceiveResponse:] Product identifiers rejected "
                          "by Apple : (s.x)",
                          "2 -[StoreKitDelegate request:didFailWithError:] In-App Store unavailable : offline"}));
}

// A payment the store has not decided yet cannot be finished: finishing an identifier the
// observer does not hold takes it for lost, the store refuses it, and the refusal is logged
// as information while the payment stays with the store.
TEST(StoreProvider, APaymentTheStoreHasNotDecidedIsNotFinished)
{
    auto store = std::make_shared<SilentStore>();
    const std::shared_ptr<StoreKit::StoreService> previous = StoreKit::InstallStoreService(store);
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    ASSERT_NE(queue, nullptr);
    queue->AddPayment(StoreKit::Payment{"s.a", 1});
    ASSERT_EQ(queue->GetTransactions().size(), 1u);
    StoreKitObserver observer(nullptr);
    LogRecords log;
    observer.finishTransaction("unknown");
    std::vector<std::string> lines;
    for (const lang::log::Record& record : log.records)
    {
        if (record.tag == "StoreKitObserver" && std::string(record.function) == "-[StoreKitObserver finishTransaction:]")
            lines.push_back(std::to_string(record.level) + " " + record.message);
    }
    EXPECT_EQ(lines, std::vector<std::string>({"1 finishTransaction: lost transaction",
                                               "3 finishTransaction: transaction in wrong state: Cannot finish a "
                                               "purchasing transaction"}));
    EXPECT_EQ(queue->GetTransactions().size(), 1u);
    StoreKit::InstallStoreService(previous);
}

} // namespace
