// The product record's JSON form (reading, writing, copies) and the catalog built from text.

#include "source/talmor/catalog/Catalog.h"
#include "source/talmor/catalog/Product.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/util/JSON.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using bml::PaymentProduct;

// Compares two records getter by getter. Provider and client data are checked both as parsed maps
// and as JSON text, so a copy that carries one form without the other is caught.
void ExpectSameRecord(const PaymentProduct& a, const PaymentProduct& b)
{
    EXPECT_EQ(a.getProductId(), b.getProductId());
    EXPECT_EQ(a.getStoreProductId(), b.getStoreProductId());
    EXPECT_EQ(a.getProductType(), b.getProductType());
    EXPECT_EQ(a.getProductToken(), b.getProductToken());
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getReferenceName(), b.getReferenceName());
    EXPECT_EQ(a.getLocalizedPrice(), b.getLocalizedPrice());
    EXPECT_EQ(a.getUnformattedPrice(), b.getUnformattedPrice());
    EXPECT_EQ(a.getCurrencyCode(), b.getCurrencyCode());
    EXPECT_EQ(a.getCountryCode(), b.getCountryCode());
    EXPECT_EQ(a.getReferencePrice(), b.getReferencePrice());
    EXPECT_EQ(a.getDescription(), b.getDescription());
    EXPECT_EQ(a.getProviderData(), b.getProviderData());
    EXPECT_EQ(a.getProviderDataJson(), b.getProviderDataJson());
    EXPECT_EQ(a.getClientData(), b.getClientData());
    EXPECT_EQ(a.getClientDataJson(), b.getClientDataJson());
}

TEST(ProductRecord, ACopyCarriesEveryFieldThroughItsJsonForm)
{
    // "providerProductId" is present but empty, and that counts: the store id becomes "" and does
    // not fall back to "store.gold". "clientProductId" wins over "productId" for the product id.
    const PaymentProduct source(R"({"clientProductId":"gold","productId":"store.gold","providerProductId":"",
        "productType":"CURRENCY","productToken":"tok-1","referenceName":"Gold","referencePrice":0.99,
        "localizedPrice":"$0.99","unformattedPrice":"0.99","currencyCode":"USD","countryCode":"US",
        "providerData":{"a":"x","b":2,"c":{"d":true}},"clientData":{"k":"v"},
        "providerInfo":{"name":"Gold bag","description":"A bag"}})");
    EXPECT_EQ(source.getProductId(), "gold");
    EXPECT_EQ(source.getStoreProductId(), "");
    const PaymentProduct copy(source);
    ExpectSameRecord(copy, source);
    // The target starts with other values, so a field that assignment leaves alone would show up
    // as a difference.
    PaymentProduct assigned(R"({"productId":"other","productType":"CONSUMABLE"})");
    assigned = source;
    ExpectSameRecord(assigned, source);
    EXPECT_EQ(source.getProviderData().at("a"), "x") << "a text member keeps its bare text";
    EXPECT_EQ(source.getProviderData().at("b"), "2");
    // Members that are not text keep their JSON form: the number becomes "2" and the object its
    // compact text.
    EXPECT_EQ(source.getProviderData().at("c"), R"({"d":true})");
    EXPECT_EQ(source.getClientData().at("k"), "v");
    EXPECT_EQ(source.getProviderDataJson(), R"({"a":"x","b":2,"c":{"d":true}})");
}

// Each row sets members against each other to show which one wins, then sends the record through
// its JSON form and back to check that nothing shifts.
TEST(ProductRecord, ReadsIdentifiersTypesAndPricesByTheirPrecedence)
{
    struct Case
    {
        const char* json;
        const char* productId;
        const char* storeProductId;
        PaymentProduct::ProductType type;
        const char* localizedPrice;
    };
    // Going down the rows: "clientProductId" beats "productId"; "storeProductId" beats
    // "providerProductId"; a boolean "consumable" beats "productType", so false gives
    // NONCONSUMABLE even for a subscription. Type names are case-sensitive, and an unknown one
    // such as "currency" or "X" gives CONSUMABLE. A "consumable" that is text is ignored. A price
    // in "providerInfo" beats "localizedPrice", so the last row gives "2".
    const Case cases[] = {
        {R"({"clientProductId":"a","productId":"b","productType":"CURRENCY"})", "a", "b", PaymentProduct::CURRENCY, ""},
        {R"({"productId":"p","storeProductId":"s","providerProductId":"q","productType":"SUBSCRIPTION"})", "p", "s",
         PaymentProduct::SUBSCRIPTION, ""},
        {R"({"productId":"p","consumable":false,"productType":"SUBSCRIPTION"})", "p", "p",
         PaymentProduct::NONCONSUMABLE, ""},
        {R"({"productId":"p","productType":"currency"})", "p", "p", PaymentProduct::CONSUMABLE, ""},
        {R"({"productId":"p","consumable":"yes","productType":"NONCONSUMABLE"})", "p", "p",
         PaymentProduct::NONCONSUMABLE, ""},
        {R"({"productId":"p","productType":"X","localizedPrice":"1","providerInfo":{"price":"2"}})", "p", "p",
         PaymentProduct::CONSUMABLE, "2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const PaymentProduct product(c.json);
        EXPECT_EQ(product.getProductId(), c.productId);
        EXPECT_EQ(product.getStoreProductId(), c.storeProductId);
        EXPECT_EQ(product.getProductType(), c.type);
        EXPECT_EQ(product.getLocalizedPrice(), c.localizedPrice);
        // Written and read back, the record stays the same.
        ExpectSameRecord(PaymentProduct(product.toJSON()), product);
    }
}

TEST(ProductRecord, WritesDataAsNullAndLeavesOutEmptyOrZeroFields)
{
    // Negative zero equals zero, so "referencePrice" must be left out of the written form as well.
    const PaymentProduct product(R"({"productId":"p","productType":"CONSUMABLE","referencePrice":-0.0})");
    // The token is written even when empty and both data members as null, while other empty fields
    // are dropped. The store id, absent from the input, was filled from "productId" and is written
    // as "providerProductId".
    EXPECT_EQ(product.toJSON(),
              R"({"clientData":null,"productId":"p","productToken":"","productType":"CONSUMABLE","providerData":null,"providerProductId":"p"})");
    PaymentProduct described(product);
    described.setProviderInfo("Name", "$1", "Text", "1", "USD", "US");
    // The short form does not keep earlier values: plain price, currency and country from the call
    // above are reset to empty.
    described.setProviderInfo("Name", "$1", "Text");
    EXPECT_EQ(described.getUnformattedPrice(), "");
    EXPECT_EQ(described.getCurrencyCode(), "");
    util::JSON written;
    written.parse(described.toJSON());
    EXPECT_FALSE(written.hasKey("unformattedPrice"));
    EXPECT_EQ(written.get("providerInfo").getString("name"), "Name");
    // The price belongs to the top level as "localizedPrice". Name and description are what
    // "providerInfo" holds.
    EXPECT_FALSE(written.get("providerInfo").hasKey("price"));
    EXPECT_EQ(written.getString("localizedPrice"), "$1");

    // The float price widened to double, with 16 significant digits.
    const PaymentProduct priced(R"({"productId":"p","productType":"CONSUMABLE","referencePrice":0.99})");
    // 0.99 has no exact float form. The nearest float, widened to double, prints as
    // 0.9900000095367432, so this is the text to expect and not 0.99.
    EXPECT_NE(priced.toJSON().find(R"("referencePrice":0.9900000095367432)"), std::string::npos) << priced.toJSON();
}

TEST(ProductRecord, RecordsOutsideTheCatalogsFormStillCopyWhole)
{
    // A record whose text failed to parse, and one the store described.
    PaymentProduct empty("{broken");
    // The record has no product id, and reading a text without one throws. Copying must still work
    // and give the same empty record.
    const PaymentProduct emptyCopy(empty);
    ExpectSameRecord(emptyCopy, empty);

    PaymentProduct described(R"({"productId":"gold","productType":"CURRENCY"})");
    // These values were set after parsing and were not in the original text, so a copy has to take
    // them from the record itself.
    described.setProviderInfo("Gold bag", "1,00 EUR", "A bag", "1.00", "EUR", "DE");
    PaymentProduct assigned(R"({"productId":"other","productType":"CONSUMABLE"})");
    assigned = described;
    ExpectSameRecord(assigned, described);
    EXPECT_EQ(assigned.getLocalizedPrice(), "1,00 EUR");
}

// Optional members of another type are read as absent: no price, no data, the names and the
// token left empty, the type taken from "productType".
TEST(ProductRecord, OptionalMembersOfAnotherTypeCountAsAbsent)
{
    // Every optional member here has a wrong type, including those nested in "providerInfo". None
    // may throw; "productId" and "productType" are correct because they are needed.
    const PaymentProduct product(R"({"productId":"p","productType":"CURRENCY","consumable":"yes",
        "referencePrice":"1.5","providerData":[1,2],"clientData":"x","productToken":7,"name":{"a":1},
        "localizedPrice":5,"storeProductId":false,"providerInfo":{"name":3,"price":null,"description":[]}})");
    EXPECT_EQ(product.getProductType(), PaymentProduct::CURRENCY);
    // A "storeProductId" of false is skipped, and the store id falls back to "productId".
    EXPECT_EQ(product.getStoreProductId(), "p");
    EXPECT_EQ(product.getReferencePrice(), 0.0f);
    EXPECT_EQ(product.getProviderDataJson(), "");
    EXPECT_TRUE(product.getProviderData().empty());
    EXPECT_EQ(product.getClientDataJson(), "");
    EXPECT_TRUE(product.getClientData().empty());
    EXPECT_EQ(product.getProductToken(), "");
    EXPECT_EQ(product.getReferenceName(), "");
    EXPECT_EQ(product.getLocalizedPrice(), "");
    EXPECT_EQ(product.getName(), "");
    EXPECT_EQ(product.getDescription(), "");
}

TEST(ProductRecord, TextThatIsNotJsonIsLoggedAndGivesAnEmptyRecord)
{
    // Collects the log records written from here on, so it must exist before the broken text is
    // read.
    LogRecords records;
    // Text that cannot be parsed does not throw: the failure is logged and the record keeps its
    // defaults, with CONSUMABLE as the type.
    const PaymentProduct product("{broken");
    EXPECT_EQ(product.getProductId(), "");
    EXPECT_EQ(product.getProductType(), PaymentProduct::CONSUMABLE);
    EXPECT_EQ(product.getReferencePrice(), 0.0f);
    ASSERT_TRUE(records.contains("{broken failed to parse: "));
    EXPECT_EQ(records.records.back().tag, "Payment::Product");
    EXPECT_EQ(records.records.back().level, lang::log::LEVEL_ERROR);

    // Valid JSON without the required members is an error of its own.
    EXPECT_THROW(PaymentProduct(""), util::JSON::BadType);
    // The text parses but a required member is missing, so the constructor throws. In the next
    // line the type is missing, with no "consumable" to stand in for it.
    EXPECT_THROW(PaymentProduct(R"({"productType":"CURRENCY"})"), util::JSON::KeyNotFound);
    EXPECT_THROW(PaymentProduct(R"({"productId":"p"})"), util::JSON::KeyNotFound);
    // The store id falls back to "productId" even when "clientProductId" named the product.
    EXPECT_THROW(PaymentProduct(R"({"clientProductId":"a","productType":"CURRENCY"})"), util::JSON::KeyNotFound);
    EXPECT_THROW(PaymentProduct("[1]"), util::JSON::BadType);
    // Still the single record from the broken text: the cases that threw did not log anything.
    EXPECT_EQ(records.records.size(), 1u);
}

// A catalog built from text needs no identity and answers a fetch from what it parsed in its
// constructor.
TEST(CatalogFromText, DeliversTheParsedListWithoutARequest)
{
    // "b" has no "productType"; the boolean "consumable" is enough to give it a type.
    bml::Catalog catalog(R"({"products":[{"productId":"a","productType":"CURRENCY"},{"productId":"b","consumable":true}]})");
    std::vector<std::string> delivered;
    catalog.fetch(
        "Simulator",
        [&](std::vector<PaymentProduct>& products) {
            for (const PaymentProduct& product : products)
                delivered.push_back(product.getProductId());
        },
        [&](const std::string& message) { delivered.push_back("error " + message); });
    // The test processes events itself until a callback has run, and gives up after 30 s so that a
    // lost callback fails the comparison below and does not hang the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (delivered.empty() && std::chrono::steady_clock::now() < end)
    {
        lang::event::process(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"a", "b"}));
    // The text is parsed during construction, so errors are thrown there and do not reach a
    // failure callback as they do for a fetched list.
    EXPECT_THROW(bml::Catalog(""), util::JSON::BadType);
    // A bare array is read as a list too: the error is about the entry's missing id, not about the
    // type of the root.
    EXPECT_THROW(bml::Catalog(R"([{"productType":"CURRENCY"}])"), util::JSON::KeyNotFound);
}

} // namespace
