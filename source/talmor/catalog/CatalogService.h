#pragma once
// bml::CatalogService: where a payment provider reads the products it sells. fetch returns
// at once and answers on the main thread; load and sendUpdate block on the caller's thread.

#include "source/talmor/catalog/Product.h"

#include <functional>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace bml
{

class CatalogService
{
public:
    using SuccessCallback = std::function<void(std::vector<PaymentProduct>& products)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    virtual ~CatalogService() = default;
    virtual void load(const std::string& provider) = 0;
    virtual void fetch(const std::string& provider, const SuccessCallback& onSuccess, const ErrorCallback& onError) = 0;
    // A copy taken under the catalog's lock: workers may replace the list meanwhile.
    virtual std::vector<PaymentProduct> getProducts() const = 0;
    virtual void sendUpdate(const std::string& provider, const std::vector<PaymentProduct>& storeProducts,
                            const std::vector<std::string>& notFoundStoreProductIds) = 0;
    virtual bool shouldSendUpdate() const = 0;
};

// The products of a catalog answer: the array "products" of an object, or a bare array.
// The JSON errors of the first bad element pass to the caller.
std::vector<PaymentProduct> parseProducts(const util::JSON& answer);

} // namespace bml
