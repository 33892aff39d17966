// The catalogs against the stand-in: lists per provider, failures that keep the previous
// list, the application catalog's report of the store's view, and destruction mid-fetch.

#include "source/talmor/catalog/Catalog.h"
#include "source/talmor/catalog/VyCatalog.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

namespace
{

// Starts each test with a logged-in identity and a two-product list for "iOSStore": "a" of type
// CURRENCY and "b" of type CONSUMABLE. Fetch turns the two callbacks into one line of text.
class CatalogTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        CloudAccount me;
        // The refresh token must be stored before the login, which has no other credentials to use
        // here.
        StoreRefreshToken(service->AddAccount(me));
        identity->login(0, Success(), Failure());
        // The login answers through callbacks, so the test pumps until one has left an outcome.
        // ASSERT stops the set-up if none comes.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        service->SetCatalog("iOSStore", R"([{"productId":"a","productType":"CURRENCY"},{"productId":"b","productType":"CONSUMABLE"}])");
    }
    // "ok a b" or "error <text>".
    std::string Fetch(bml::CatalogService& catalog)
    {
        // Empty means that no callback has run yet. A successful fetch of no products gives "ok",
        // which is not empty, so it ends the wait too.
        std::string outcome;
        catalog.fetch(
            "iOSStore",
            [&](std::vector<bml::PaymentProduct>& products) {
                outcome = "ok";
                for (const bml::PaymentProduct& product : products)
                    outcome += " " + product.getProductId();
            },
            [&](const std::string& message) { outcome = "error " + message; });
        EXPECT_TRUE(PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    }
};

TEST_F(CatalogTest, FailuresReportTheirTextAndKeepThePreviousList)
{
    bml::Catalog catalog(identity.get(), "com.example.game");
    ASSERT_EQ(Fetch(catalog), "ok a b");
    // One fetch must cost exactly one request.
    EXPECT_EQ(RequestsTo("/catalog/3.0/products"), 1u);
    // The provider is always named, the bundle id only when there is one.
    bml::Catalog unbundled(identity.get(), "");
    ASSERT_EQ(Fetch(unbundled), "ok a b");
    const std::vector<HttpTestRequest> asked = service->RequestsFor("/catalog/3.0/products");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].target, "/catalog/3.0/products?provider=iOSStore&clientBundleId=com.example.game");
    EXPECT_EQ(asked[1].target, "/catalog/3.0/products?provider=iOSStore");
    // The first entry is good and the second has no id. The whole answer is refused, so "c" must
    // not slip into the list.
    service->SetCatalog("iOSStore", R"([{"productId":"c","productType":"CURRENCY"},{"productType":"CURRENCY"}])");
    EXPECT_EQ(Fetch(catalog), "error Failed to parse catalog: Key \"productId\" not found");
    // For a refused request the error is the service's own text, here "forced", without the prefix
    // used for parse errors.
    service->SetSwitch("/catalog/3.0/products", CloudEndpointSwitch{.status = 404});
    EXPECT_EQ(Fetch(catalog), "error forced");
    // Two failed fetches later the list still holds "a" and "b" from the first one.
    EXPECT_EQ(catalog.getProducts().size(), 2u);
    // Both catalogs refuse a missing identity with the same text.
    for (const bool application : {false, true})
    {
        try
        {
            if (application)
                bml::VyCatalog(nullptr, "x");
            else
                bml::Catalog(nullptr, "x");
            // Reached if a constructor returns; without it the loop would pass silently when
            // nothing is thrown.
            ADD_FAILURE() << "no exception";
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Catalog: Identity is null.");
            EXPECT_EQ(e.getCode(), -1);
        }
    }

    // An object without "products" is no list; an empty one empties the list.
    service->SetSwitch("/catalog/3.0/products", CloudEndpointSwitch{});
    service->SetAnswer("/catalog/3.0/products", R"({"other":1})");
    EXPECT_EQ(Fetch(catalog), "error Failed to parse catalog: Expected type: Array, got: Object");
    EXPECT_EQ(catalog.getProducts().size(), 2u);
    service->SetAnswer("/catalog/3.0/products", R"({"products":[]})");
    EXPECT_EQ(Fetch(catalog), "ok");
    EXPECT_TRUE(catalog.getProducts().empty());
}

// Where the plain catalog calls the failure callback, this one succeeds with the list it already
// has. The second half checks the report it sends back about the store's view of the products.
TEST_F(CatalogTest, TheApplicationCatalogAbsorbsFailuresAndReportsTheStoresView)
{
    service->SetVyCatalogSendUpdate(true);
    bml::VyCatalog catalog(identity.get(), "com.example.game");
    ASSERT_EQ(Fetch(catalog), "ok a b");
    EXPECT_TRUE(catalog.shouldSendUpdate());
    // Client and provider are part of the path here, so the bundle id is the sole query parameter.
    const std::string path = "/vycatalog/1/apps/sdk-test-client/providers/iOSStore/products";
    ASSERT_EQ(service->RequestsFor(path).size(), 1u);
    EXPECT_EQ(service->RequestsFor(path)[0].target, path + "?bundleId=com.example.game");
    // A 500 must be invisible to the caller: same list, same update flag.
    service->SetSwitch(path, CloudEndpointSwitch{.status = 500});
    EXPECT_EQ(Fetch(catalog), "ok a b");
    EXPECT_TRUE(catalog.shouldSendUpdate());
    service->SetSwitch(path, CloudEndpointSwitch{});

    // A "sendUpdate" read before a bad product still counts, the list stays; an answer
    // without the member keeps the flag as it was.
    const struct
    {
        const char* answer;
        const char* outcome;
        // The flag expected after the fetch, which is not always the one in the answer: the third
        // case has no such member and keeps the true of the second.
        bool update;
    } answers[] = {
        {R"({"sendUpdate":false,"products":[{"productType":"CURRENCY"}]})", "ok a b", false},
        {R"({"sendUpdate":true,"products":[{"productId":"c","productType":"CURRENCY"}]})", "ok c", true},
        {R"({"products":[{"productId":"a","productType":"CURRENCY"},{"productId":"b","productType":"CONSUMABLE"}]})",
         "ok a b", true},
    };
    // The cases build on one another and must stay in this order. The first keeps "a b" from the
    // earlier fetch, the second replaces the list with "c", and the third brings "a b" back for
    // the report below.
    for (const auto& a : answers)
    {
        SCOPED_TRACE(a.answer);
        service->SetAnswer(path, a.answer);
        EXPECT_EQ(Fetch(catalog), a.outcome);
        EXPECT_EQ(catalog.shouldSendUpdate(), a.update);
    }
    // With the fixed answer cleared, the service composes its answers from the catalog and the
    // update switch again, which the last fetch of this test relies on.
    service->SetAnswer(path, "");

    std::vector<bml::PaymentProduct> store = catalog.getProducts();
    // The arguments are name, localized price, description, plain price, currency and country. A
    // currency without a country puts the report into currency mode, which sends the plain price
    // "0.99" and not "$0.99".
    store[0].setProviderInfo("Gold", "$0.99", "Shiny", "0.99", "USD", "");
    // The short form leaves plain price, currency and country empty, so this product is reported
    // with an empty price.
    store[1].setProviderInfo("Gems", "", "Sparkly");
    // No products from the store: nothing to report, whatever was not found.
    catalog.sendUpdate("iOSStore", {}, {"gone.id"});
    catalog.sendUpdate("iOSStore", store, {"gone.id"});
    // Had the call with no products sent a report, it would be the first body, and the check for
    // two products below would fail.
    ASSERT_TRUE(PumpUntil([&] { return !service->Bodies(path).empty(); }));
    util::JSON body;
    // The report travels as JSON text inside the form field "json".
    body.parse(service->Bodies(path)[0].at("json"));
    EXPECT_EQ(body.getString("bundleId"), "com.example.game");
    EXPECT_EQ(body.getString("currencyCode"), "USD");
    EXPECT_FALSE(body.hasKey("countryCode"));
    const util::JSON::Array& products = body.getArray("products");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].getString("storeProductPrice"), "0.99");
    // CURRENCY counts as not consumable in the report; just "b", of type CONSUMABLE, is marked so.
    EXPECT_FALSE(products[0].getBool("consumable"));
    // The store's own view of each product, its title and description in their places.
    EXPECT_EQ(products[0].getString("storeProductId"), "a");
    EXPECT_EQ(products[0].getString("storeProductName"), "Gold");
    EXPECT_EQ(products[0].getString("storeProductDescription"), "Shiny");
    EXPECT_EQ(products[1].getString("storeProductId"), "b");
    EXPECT_EQ(products[1].getString("storeProductName"), "Gems");
    EXPECT_EQ(products[1].getString("storeProductDescription"), "Sparkly");
    EXPECT_EQ(products[1].getString("storeProductPrice"), "");
    EXPECT_TRUE(products[1].getBool("consumable"));
    EXPECT_EQ(body.getArray("notFoundStoreProductIds").size(), 1u);

    // The first product's country and localized price choose the country mode for all.
    store[0].setProviderInfo("Gold", "0,99 EUR", "Shiny", "", "", "DE");
    store[1].setProviderInfo("Gems", "1,99 EUR", "Sparkly");
    catalog.sendUpdate("iOSStore", store, {});
    // Bodies accumulate over the test, so each new report is awaited by the total count and read
    // at the next index.
    ASSERT_TRUE(PumpUntil([&] { return service->Bodies(path).size() == 2; }));
    body.parse(service->Bodies(path)[1].at("json"));
    EXPECT_EQ(body.getString("countryCode"), "DE");
    EXPECT_FALSE(body.hasKey("currencyCode"));
    EXPECT_EQ(body.getArray("products")[0].getString("storeProductPrice"), "0,99 EUR");
    // The second product has no country of its own. Its localized price is sent because the first
    // product set the mode.
    EXPECT_EQ(body.getArray("products")[1].getString("storeProductPrice"), "1,99 EUR");
    EXPECT_TRUE(body.getArray("notFoundStoreProductIds").empty());

    // Without a bundle id neither the query nor the report names one.
    bml::VyCatalog bare(identity.get(), "");
    ASSERT_EQ(Fetch(bare), "ok a b");
    EXPECT_EQ(service->RequestsFor(path).back().target, path);
    bare.sendUpdate("iOSStore", store, {});
    ASSERT_TRUE(PumpUntil([&] { return service->Bodies(path).size() == 3; }));
    body.parse(service->Bodies(path)[2].at("json"));
    EXPECT_FALSE(body.hasKey("bundleId"));
    EXPECT_EQ(body.getString("countryCode"), "DE");

    // Without a price mode, or without the service asking, nothing is sent.
    store[0].setProviderInfo("Gold", "", "Shiny");
    // The first product now has neither a currency nor a country, so no mode can be chosen and the
    // report is dropped.
    catalog.sendUpdate("iOSStore", store, {"gone.id"});
    // The price is valid again, which leaves the cleared update flag as the one reason for the
    // next call to send nothing.
    store[0].setProviderInfo("Gold", "$0.99", "Shiny", "0.99", "USD", "");
    service->SetVyCatalogSendUpdate(false);
    ASSERT_EQ(Fetch(catalog), "ok a b");
    EXPECT_FALSE(catalog.shouldSendUpdate());
    catalog.sendUpdate("iOSStore", store, {"gone.id"});
    // A missing report cannot be awaited, so the test pumps for a while to give an unwanted one
    // time to arrive. The count must stay at three.
    PumpFor(200);
    EXPECT_EQ(service->Bodies(path).size(), 3u);
}

TEST_F(CatalogTest, ACatalogGoneBeforeItsAnswerDeliversNothing)
{
    // The delay holds the answer back until the catalog has left its scope.
    service->SetSwitch("/catalog/3.0/products", CloudEndpointSwitch{.delayMilliseconds = 300});
    // Declared outside the block because the callbacks refer to it and must not outlive it.
    bool called = false;
    {
        bml::Catalog catalog(identity.get(), "");
        catalog.fetch("iOSStore", [&](std::vector<bml::PaymentProduct>&) { called = true; },
                      [&](const std::string&) { called = true; });
    }
    // Twice the delay, so the answer has had time to arrive before the flag is checked.
    PumpFor(600);
    EXPECT_FALSE(called);
}

} // namespace
