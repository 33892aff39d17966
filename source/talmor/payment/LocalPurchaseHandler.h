#pragma once
// bml::payment::LocalPurchaseHandler: decides on the device, without a server. Only the
// simulator's purchases can be checked here (a store receipt needs the server), so a
// purchase of any other provider is rejected; pending, confirm and fail are accepted.

#include "source/talmor/payment/PurchaseHandler.h"

#include <memory>

namespace bml
{
namespace payment
{

class LocalPurchaseHandler : public PurchaseHandler
{
public:
    LocalPurchaseHandler();
    ~LocalPurchaseHandler() override;

    void availableLimit(const LimitCallback& callback) override;
    // Checks on a joined worker: the callback has run when verify returns.
    void verify(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void pending(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void confirm(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void fail(PaymentTransaction& transaction, const ResultCallback& callback) override;

    // The verdict verify gives.
    static int validateTransaction(PaymentTransaction& transaction);

private:
    void accept(PaymentTransaction& transaction, const ResultCallback& callback);
    std::shared_ptr<bool> m_Alive;
};

} // namespace payment
} // namespace bml
