#pragma once
// bml::VyCatalog: the products of one payment provider from the application catalog
// service ("vycatalog" "1"), which may ask for the store's view of them back (sendUpdate).
// Failures are absorbed: the list stays as it was and fetch still answers with it.

#include "source/talmor/catalog/CatalogService.h"

#include <memory>

namespace bml
{

class Identity;

class VyCatalog : public CatalogService
{
public:
    // bml::Exception "Catalog: Identity is null." for a null identity.
    VyCatalog(Identity* identity, const std::string& clientBundleId);
    ~VyCatalog() override;
    VyCatalog(const VyCatalog&) = delete;
    VyCatalog& operator=(const VyCatalog&) = delete;

    void load(const std::string& provider) override;
    void fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError) override;
    std::vector<PaymentProduct> getProducts() const override;
    void sendUpdate(const std::string& provider, const std::vector<PaymentProduct>& storeProducts,
                    const std::vector<std::string>& notFoundStoreProductIds) override;
    bool shouldSendUpdate() const override;

    class Impl;

private:
    // Handed to Impl::deleteLater by the destructor.
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml
