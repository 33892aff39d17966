#pragma once
// bml::Catalog: the products of one payment provider from the catalog service ("catalog"
// "3.0" "products"), or parsed once from a JSON text (then no request is ever sent).
// fetch runs on the catalog's workers and answers on the main thread; the destructor never
// blocks and drops answers still on their way.

#include "source/talmor/catalog/CatalogService.h"

#include <memory>

namespace bml
{

class Identity;

class Catalog : public CatalogService
{
public:
    // bml::Exception "Catalog: Identity is null." for a null identity.
    Catalog(Identity* identity, const std::string& clientBundleId);
    // The util::JSON errors of the text pass to the caller.
    explicit Catalog(const std::string& json);
    ~Catalog() override;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // Throws bml::Exception for a failed request and util::JSON errors for a bad answer.
    void load(const std::string& provider) override;
    void fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError) override;
    std::vector<PaymentProduct> getProducts() const override;
    void sendUpdate(const std::string&, const std::vector<PaymentProduct>&, const std::vector<std::string>&) override
    {
    }
    bool shouldSendUpdate() const override { return false; }

    class Impl;

private:
    // Handed to Impl::deleteLater by the destructor.
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml
