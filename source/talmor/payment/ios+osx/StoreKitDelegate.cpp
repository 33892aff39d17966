#include "source/talmor/payment/ios+osx/StoreKitDelegate.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

namespace bml
{
namespace payment
{

void StoreKitDelegate::ProductsRequestDidReceiveResponse(StoreKit::ProductsRequest&,
                                                         const StoreKit::ProductsResponse& response)
{
    if (m_provider != nullptr)
        m_provider->storeCatalogLoaded(&response.products);
    if (!response.invalidProductIdentifiers.empty())
    {
        std::string list = "(";
        for (size_t i = 0; i < response.invalidProductIdentifiers.size(); ++i)
            list += (i == 0 ? "" : ", ") + response.invalidProductIdentifiers[i];
        list += ")";
        lang::log::log("StoreKitDelegate", "payment/ios+osx/StoreKitDelegate",
                       "-[StoreKitDelegate productsRequest:didReceiveResponse:]", __LINE__, lang::log::LEVEL_WARNING,
                       "Product identifiers rejected by Apple : %s", list.c_str());
    }
}

void StoreKitDelegate::ProductsRequestDidFail(StoreKit::ProductsRequest&, const StoreKit::Error& error)
{
    lang::log::log("StoreKitDelegate", "payment/ios+osx/StoreKitDelegate", "-[StoreKitDelegate request:didFailWithError:]",
                   __LINE__, lang::log::LEVEL_WARNING, "In-App Store unavailable : %s",
                   error.localizedDescription.c_str());
    if (m_provider != nullptr)
        m_provider->storeCatalogLoaded(nullptr);
}

} // namespace payment
} // namespace bml
