#pragma once
// The store's page of a product: tells the listener when the page failed to load,
// appeared and closed. The listener is forgotten after a failure or a close, so each
// presentation needs it set again. Main thread only; the listener is not owned.

#include "platform/storekit/StoreKit.h"

#include <memory>
#include <string>

namespace pf
{
class StoreListener
{
public:
    virtual ~StoreListener() = default;
    virtual void onStoreFailedToConnect() = 0;
    virtual void onStoreShown() = 0;
    virtual void onStoreClosed() = 0;
};

class StoreDelegate : public StoreKit::ProductViewControllerDelegate
{
public:
    ~StoreDelegate() override;
    void presentStoreViewController(const std::shared_ptr<StoreKit::ProductViewController>& controller);
    void ProductViewControllerDidFinish(StoreKit::ProductViewController& controller) override;
    void failedToConnectToStore();
    StoreListener* listener() const { return m_listener; }
    void setListener(StoreListener* listener) { m_listener = listener; }

    // Loads the product's page and presents it, or reports the failure.
    void showProduct(const std::string& productId, StoreListener* listener);

private:
    StoreListener* m_listener = nullptr;
    std::shared_ptr<StoreKit::ProductViewController> m_presented;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
} // namespace pf
