#include "source/talmor/catalog/Product.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/util/JSON.h"

namespace bml
{

struct PaymentProduct::Impl : lang::Object
{
    std::string productId;
    std::string storeProductId;
    ProductType productType = CONSUMABLE;
    std::string productToken;
    std::string clientDataJson;
    std::string providerDataJson;
    std::string name;
    std::string referenceName;
    float referencePrice = 0.0f;
    std::string description;
    std::string localizedPrice;
    std::string unformattedPrice;
    std::string currencyCode;
    std::string countryCode;
    std::map<std::string, std::string> providerData;
    std::map<std::string, std::string> clientData;
};

namespace
{

PaymentProduct::ProductType productTypeFromText(const std::string& text)
{
    if (text == "CURRENCY")
        return PaymentProduct::CURRENCY;
    if (text == "NONCONSUMABLE")
        return PaymentProduct::NONCONSUMABLE;
    if (text == "SUBSCRIPTION")
        return PaymentProduct::SUBSCRIPTION;
    return PaymentProduct::CONSUMABLE;
}

void readDataObject(const util::JSON& object, std::string& json, std::map<std::string, std::string>& members)
{
    json = object.toString(false);
    for (const auto& [key, value] : object.getObject())
        members.emplace(key, value.isString() ? value.getString() : value.toString(false));
}

void readString(const util::JSON& json, const char* key, std::string& field)
{
    if (json.hasString(key))
        field = json.getString(key);
}

} // namespace

PaymentProduct::PaymentProduct(const std::string& text) : m_Impl(std::make_unique<Impl>())
{
    util::JSON json;
    try
    {
        json.parse(text);
    }
    catch (const util::JSON::JSONException& e)
    {
        lang::log::log("Payment::Product", "catalog/Product", "Product", __LINE__, lang::log::LEVEL_ERROR,
                       "%s failed to parse: %s", text.c_str(), e.what());
        return;
    }
    Impl& p = *m_Impl;
    p.productId = json.hasString("clientProductId") ? json.getString("clientProductId") : json.getString("productId");
    readString(json, "productToken", p.productToken);
    if (json.hasString("storeProductId"))
        p.storeProductId = json.getString("storeProductId");
    else if (json.hasString("providerProductId"))
        p.storeProductId = json.getString("providerProductId");
    else
        p.storeProductId = json.getString("productId");
    if (json.hasString("referenceName"))
        p.referenceName = json.getString("referenceName");
    else
        readString(json, "name", p.referenceName);
    if (json.hasBool("consumable"))
        p.productType = json.getBool("consumable") ? CONSUMABLE : NONCONSUMABLE;
    else
        p.productType = productTypeFromText(json.getString("productType"));
    readString(json, "localizedPrice", p.localizedPrice);
    readString(json, "unformattedPrice", p.unformattedPrice);
    readString(json, "currencyCode", p.currencyCode);
    readString(json, "countryCode", p.countryCode);
    if (json.hasNumber("referencePrice"))
        p.referencePrice = json.getFloat("referencePrice");
    if (json.hasObject("providerData"))
        readDataObject(json.get("providerData"), p.providerDataJson, p.providerData);
    if (json.hasObject("clientData"))
        readDataObject(json.get("clientData"), p.clientDataJson, p.clientData);
    if (json.hasObject("providerInfo"))
    {
        const util::JSON& info = json.get("providerInfo");
        readString(info, "name", p.name);
        readString(info, "price", p.localizedPrice);
        readString(info, "description", p.description);
    }
}

// The JSON form carries every field, so a copy is the source written and read back.
PaymentProduct::PaymentProduct() : m_Impl(std::make_unique<Impl>()) {}

PaymentProduct::PaymentProduct(const PaymentProduct& other) : PaymentProduct(other.toJSON()) {}

PaymentProduct& PaymentProduct::operator=(const PaymentProduct& other)
{
    PaymentProduct copy(other);
    swap(copy);
    return *this;
}

PaymentProduct::~PaymentProduct() = default;

const std::string& PaymentProduct::getProductId() const { return m_Impl->productId; }
const std::string& PaymentProduct::getStoreProductId() const { return m_Impl->storeProductId; }
PaymentProduct::ProductType PaymentProduct::getProductType() const { return m_Impl->productType; }
const std::string& PaymentProduct::getProductToken() const { return m_Impl->productToken; }
const std::string& PaymentProduct::getName() const { return m_Impl->name; }
const std::string& PaymentProduct::getReferenceName() const { return m_Impl->referenceName; }
const std::string& PaymentProduct::getLocalizedPrice() const { return m_Impl->localizedPrice; }
const std::string& PaymentProduct::getUnformattedPrice() const { return m_Impl->unformattedPrice; }
const std::string& PaymentProduct::getCurrencyCode() const { return m_Impl->currencyCode; }
const std::string& PaymentProduct::getCountryCode() const { return m_Impl->countryCode; }
float PaymentProduct::getReferencePrice() const { return m_Impl->referencePrice; }
const std::string& PaymentProduct::getDescription() const { return m_Impl->description; }
const std::map<std::string, std::string>& PaymentProduct::getProviderData() const { return m_Impl->providerData; }
const std::string& PaymentProduct::getProviderDataJson() const { return m_Impl->providerDataJson; }
const std::map<std::string, std::string>& PaymentProduct::getClientData() const { return m_Impl->clientData; }
const std::string& PaymentProduct::getClientDataJson() const { return m_Impl->clientDataJson; }

void PaymentProduct::setProviderInfo(const std::string& name, const std::string& localizedPrice,
                                     const std::string& description, const std::string& unformattedPrice,
                                     const std::string& currencyCode, const std::string& countryCode)
{
    m_Impl->name = name;
    m_Impl->localizedPrice = localizedPrice;
    m_Impl->description = description;
    m_Impl->unformattedPrice = unformattedPrice;
    m_Impl->currencyCode = currencyCode;
    m_Impl->countryCode = countryCode;
}

std::string PaymentProduct::toJSON() const
{
    const Impl& p = *m_Impl;
    util::JSON json;
    json["productId"] = p.productId;
    json["providerProductId"] = p.storeProductId;
    json["productType"] = productTypeToString(p.productType);
    json["productToken"] = p.productToken;
    json["providerData"].parse(p.providerDataJson);
    json["clientData"].parse(p.clientDataJson);
    const std::pair<const char*, const std::string*> optional[] = {{"localizedPrice", &p.localizedPrice},
                                                                   {"unformattedPrice", &p.unformattedPrice},
                                                                   {"currencyCode", &p.currencyCode},
                                                                   {"countryCode", &p.countryCode},
                                                                   {"name", &p.referenceName}};
    for (const auto& [key, value] : optional)
    {
        if (!value->empty())
            json[key] = *value;
    }
    if (p.referencePrice != 0.0f)
        json["referencePrice"] = static_cast<double>(p.referencePrice);
    if (!p.name.empty() || !p.description.empty())
    {
        util::JSON& info = json["providerInfo"];
        if (!p.name.empty())
            info["name"] = p.name;
        if (!p.description.empty())
            info["description"] = p.description;
    }
    return json.toString(false);
}

std::string PaymentProduct::productTypeToString(ProductType type)
{
    switch (type)
    {
    case SUBSCRIPTION:
        return "SUBSCRIPTION";
    case NONCONSUMABLE:
        return "NONCONSUMABLE";
    case CURRENCY:
        return "CURRENCY";
    default:
        return "CONSUMABLE";
    }
}

} // namespace bml
