// The provider base's reports: status and restore answers posted to the main thread and
// dropped once the provider is gone, purchase results handed over at once, and a report
// without a receiver logged under the provider's name.

#include "source/talmor/payment/PaymentProvider.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace bml::payment;

// Answers every fetch at once with its products (or its error) and keeps the updates sent.
class AnsweringCatalog : public IdleCatalog
{
public:
    void fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError) override
    {
        // Noted before the failure check, so a fetch that fails is counted too.
        fetched.push_back(provider);
        if (failing)
        {
            onError("catalog down");
            return;
        }
        // The receiver gets a copy, so products is the same for the next fetch whatever is done
        // with this one.
        std::vector<bml::PaymentProduct> copy = products;
        onSuccess(copy);
    }
    void sendUpdate(const std::string& provider, const std::vector<bml::PaymentProduct>& sent,
                    const std::vector<std::string>& notFound) override
    {
        // One line for each update: provider, number of products sent, number not found. One
        // product and none missing gives "Scripted 1 0".
        updates.push_back(provider + " " + std::to_string(sent.size()) + " " + std::to_string(notFound.size()));
    }
    bool failing = false;
    std::vector<bml::PaymentProduct> products{bml::PaymentProduct(R"({"productId":"gold","productType":"CURRENCY"})")};
    std::vector<std::string> fetched;
    std::vector<std::string> updates;
};

// The base's restore reports, reachable from the test.
class RestoringProvider : public ScriptedProvider
{
public:
    using ScriptedProvider::ScriptedProvider;
    void Restored(const std::vector<std::string>& ids) { restoreDone(ids); }
    void RestoreFailed() { restoreFailed(); }
};

// Turns each result into one line of text, so a whole sequence can be compared at once.
struct RecordingPurchases : PaymentProviderPurchaseListener
{
    void onProviderPurchaseUIDismissed(PaymentProvider*, const std::string&) override {}
    void onProviderPurchase(PaymentProvider*, const ProviderPurchase& purchase) override
    {
        // Status, product id, quoted purchase id and number of data entries. The quotes make an
        // empty id visible, as in "2 gold '' 0".
        purchases.push_back(std::to_string(purchase.getStatus()) + " " + purchase.getProduct().getProductId() + " '" +
                            purchase.getPurchaseId() + "' " + std::to_string(purchase.getData().size()));
    }
    std::vector<std::string> purchases;
};

void Deliver()
{
    // Runs what has been posted while letting no time pass.
    lang::event::process(0.0f);
}

// Each report is made with no callback or listener set, and must end as one error record instead
// of a call through an empty receiver.
TEST(PaymentProvider, ReportsWithoutAReceiverAreLoggedAndTheCatalogStillHearsTheProducts)
{
    AnsweringCatalog catalog;
    lang::Ptr<RestoringProvider> provider(new RestoringProvider(&catalog));
    const bml::PaymentProduct gold(R"({"productId":"gold","productType":"CURRENCY"})");
    LogRecords log;
    // The catalog answers inside this call, so the products are fetched and sent on although
    // nobody listens for the status.
    provider->initialize(nullptr, {});
    provider->Fail(gold, PURCHASE_FAILED);
    provider->Report(gold, PURCHASE_SUCCEEDED, "t1");
    provider->Restored({"t1"});
    provider->RestoreFailed();
    Deliver();
    EXPECT_EQ(catalog.updates, std::vector<std::string>({"Scripted 1 0"}));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"initializationDone", "callback not set"},
        {"purchaseFailed", "purchase listener not set"},
        {"purchaseDone", "purchase listener not set"},
        {"restoreDone", "callback not set"},
        {"restoreFailed", "callback not set"},
    };
    // Must stop the test on a mismatch, since the loop below indexes the records by the expected
    // size.
    ASSERT_EQ(log.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const lang::log::Record& record = log.records[i];
        EXPECT_EQ(record.function, expected[i].first);
        EXPECT_EQ(record.message, expected[i].second);
        EXPECT_EQ(record.tag, "Scripted");
        EXPECT_EQ(record.level, lang::log::LEVEL_ERROR);
    }
}

// Follows one list, heard, through the posted answers, so both their order and their absence show.
TEST(PaymentProvider, AnswersArePostedHandedOverOrDroppedWithTheProvider)
{
    AnsweringCatalog catalog;
    lang::Ptr<RestoringProvider> provider(new RestoringProvider(&catalog));
    std::vector<std::string> heard;
    // Adds a suffix if the answer names a different provider, which would then break the
    // comparisons below.
    auto status = [&](PaymentProvider* from, PaymentProviderStatus s)
    { heard.push_back("status " + std::to_string(s) + (from == provider.get() ? "" : " from another")); };
    provider->initialize(nullptr, status);
    EXPECT_TRUE(heard.empty()) << "posted, not called at once";
    Deliver();
    catalog.failing = true;
    provider->initialize(nullptr, status);
    Deliver();
    // Status 0 is PROVIDER_READY from the first round; status 3 comes from the round in which the
    // catalog called its error callback.
    EXPECT_EQ(heard, std::vector<std::string>({"status 0", "status 3"}));
    EXPECT_EQ(catalog.fetched, std::vector<std::string>({"Scripted", "Scripted"})) << "the catalog of this provider";

    // Purchase results reach the listener inside the call; a failure carries no id or data.
    RecordingPurchases listener;
    provider->setPurchaseListener(&listener);
    const bml::PaymentProduct gold(R"({"productId":"gold","productType":"CURRENCY"})");
    provider->Fail(gold, PURCHASE_CANCELED);
    provider->Report(gold, PURCHASE_SUCCEEDED, "t1");
    // No Deliver comes before this check, so the lines can only have been added during Fail and
    // Report themselves.
    EXPECT_EQ(listener.purchases, std::vector<std::string>({"2 gold '' 0", "0 gold 't1' 1"}));

    // A restore the provider cannot run still keeps its callbacks for later reports.
    heard.clear();
    lang::Ptr<RestoringProvider> other(new RestoringProvider(&catalog, "Other"));
    // Turns a thrown lang::Exception into its text, and a call that returns normally into "no
    // exception", so both outcomes compare as strings.
    const auto refusal = [](const std::function<void()>& call) -> std::string
    {
        try
        {
            call();
        }
        catch (const lang::Exception& e)
        {
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(refusal(
                  [&]
                  {
                      other->restore([&](PaymentProvider*, const std::vector<std::string>& ids)
                                     { heard.push_back("restored " + std::to_string(ids.size())); },
                                     [&](PaymentProvider*) { heard.push_back("restore failed"); });
                  }),
              "Restore not supported for 'Other'");
    // The qualified call goes past the override in ScriptedProvider, which returns true, and
    // reaches the base's own version.
    EXPECT_EQ(refusal([&] { other->PaymentProvider::isRestoreManual(); }), "Restore not supported for 'Other'");
    other->Restored({"t1", "t2"});
    Deliver();
    EXPECT_EQ(heard, std::vector<std::string>({"restored 2"}));
    other->RestoreFailed();
    // The failure above has been posted but not yet run. Releasing the provider before Deliver
    // must drop it, and the same is done with the status of the second provider below.
    other = nullptr;
    provider->initialize(nullptr, status);
    provider = nullptr;
    Deliver();
    // Without the drop, the list would also hold "restore failed" and another status line.
    EXPECT_EQ(heard, std::vector<std::string>({"restored 2"})) << "a provider gone takes its answers along";
}

} // namespace
