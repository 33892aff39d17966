#pragma once
// bml::PaymentProduct (seen by callers as bml::Payment::Product): one purchasable product
// as catalogs, providers, transactions and the payment service pass it around. Records are
// read from JSON text and copied through that text; providers fill in the store's view with
// setProviderInfo. No lock: one thread at a time, copies share nothing.

#include <map>
#include <memory>
#include <string>

namespace bml
{

class PaymentProduct
{
public:
    enum ProductType : int
    {
        CURRENCY = 0,
        CONSUMABLE = 1,
        NONCONSUMABLE = 2,
        SUBSCRIPTION = 3,
    };

    // Text that is not JSON is logged and gives an empty record; valid JSON without the
    // required members throws util::JSON::KeyNotFound or BadType.
    explicit PaymentProduct(const std::string& json);
    // An empty record: empty texts and maps, CONSUMABLE, reference price 0.
    PaymentProduct();
    PaymentProduct(const PaymentProduct& other);
    PaymentProduct& operator=(const PaymentProduct& other);
    ~PaymentProduct();
    void swap(PaymentProduct& other) noexcept { m_Impl.swap(other.m_Impl); }

    const std::string& getProductId() const;
    const std::string& getStoreProductId() const;
    ProductType getProductType() const;
    const std::string& getProductToken() const;
    const std::string& getName() const;
    const std::string& getReferenceName() const;
    const std::string& getLocalizedPrice() const;
    const std::string& getUnformattedPrice() const;
    const std::string& getCurrencyCode() const;
    const std::string& getCountryCode() const;
    float getReferencePrice() const;
    const std::string& getDescription() const;
    const std::map<std::string, std::string>& getProviderData() const;
    const std::string& getProviderDataJson() const;
    const std::map<std::string, std::string>& getClientData() const;
    const std::string& getClientDataJson() const;

    // The store's description of the product; empty arguments empty their fields.
    void setProviderInfo(const std::string& name, const std::string& localizedPrice, const std::string& description,
                         const std::string& unformattedPrice = "", const std::string& currencyCode = "",
                         const std::string& countryCode = "");

    std::string toJSON() const;
    static std::string productTypeToString(ProductType type);
    // The same under the binding layer's names.
    ProductType getType() const { return getProductType(); }
    std::string toJson() const { return toJSON(); }
    static std::string typeToString(ProductType type) { return productTypeToString(type); }

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
