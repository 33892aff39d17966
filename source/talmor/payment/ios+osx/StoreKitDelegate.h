#pragma once
// Receives the store's answer to the store provider's product request. Main thread.

#include "platform/storekit/StoreKit.h"

namespace bml
{
namespace payment
{

class StorePaymentProvider;

class StoreKitDelegate : public StoreKit::ProductsRequestDelegate
{
public:
    explicit StoreKitDelegate(StorePaymentProvider* provider) : m_provider(provider) {}
    // The provider is going: answers still on their way reach nobody.
    void detach() { m_provider = nullptr; }

    void ProductsRequestDidReceiveResponse(StoreKit::ProductsRequest& request,
                                           const StoreKit::ProductsResponse& response) override;
    void ProductsRequestDidFail(StoreKit::ProductsRequest& request, const StoreKit::Error& error) override;

private:
    StorePaymentProvider* m_provider;
};

} // namespace payment
} // namespace bml
