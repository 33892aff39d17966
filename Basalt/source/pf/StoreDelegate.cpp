/*
 * Loads a product page, presents it and passes the outcome to one listener. showProduct starts the
 * load, whose result leads either to presentStoreViewController or to failedToConnectToStore. The
 * finish report from the controller ends the presentation. A failure or a close uses up the
 * listener, while showing the page keeps it for the later close.
 */
#include "Basalt/source/pf/StoreDelegate.h"

namespace pf
{
StoreDelegate::~StoreDelegate()
{
    *m_alive = false;
    if (m_presented)
        m_presented->SetDelegate(nullptr);
}

void StoreDelegate::presentStoreViewController(const std::shared_ptr<StoreKit::ProductViewController>& controller)
{
    m_presented = controller;
    controller->SetPresented(true);
    if (m_listener != nullptr)
        m_listener->onStoreShown();
}

void StoreDelegate::ProductViewControllerDidFinish(StoreKit::ProductViewController& controller)
{
    controller.SetPresented(false);
    if (m_presented.get() == &controller)
        m_presented.reset();
    if (m_listener == nullptr)
        return;
    // Forgotten before the call, so a listener set anew inside onStoreClosed is not wiped
    // afterwards.
    StoreListener* listener = m_listener;
    m_listener = nullptr;
    listener->onStoreClosed();
}

void StoreDelegate::failedToConnectToStore()
{
    if (m_listener == nullptr)
        return;
    StoreListener* listener = m_listener;
    m_listener = nullptr;
    listener->onStoreFailedToConnect();
}

void StoreDelegate::showProduct(const std::string& productId, StoreListener* listener)
{
    setListener(listener);
    std::shared_ptr<StoreKit::ProductViewController> controller = StoreKit::ProductViewController::Make();
    controller->SetDelegate(this);
    // Until the page is presented, m_presented does not hold this controller; the captured pointer
    // keeps it for the result. The shared flag can be read even after this object is gone, so it
    // is tested before any member is touched.
    controller->LoadProduct(productId,
                            [this, alive = m_alive, controller](bool loaded, const StoreKit::Error*)
                            {
                                if (!*alive)
                                    return;
                                if (loaded)
                                    presentStoreViewController(controller);
                                else
                                    failedToConnectToStore();
                            });
}
} // namespace pf
