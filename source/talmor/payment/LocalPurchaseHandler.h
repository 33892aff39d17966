#pragma once
// bml::payment::LocalPurchaseHandler: decides on the device, without a server. A purchase
// is genuine when its provider is one the payment service created and accepts it; pending,
// confirm and fail are accepted.

#include "source/talmor/payment/PurchaseHandler.h"

#include <memory>

namespace bml
{
namespace payment
{

class LocalPurchaseHandler : public PurchaseHandler
{
public:
    // Drops the callbacks it posted that have not run yet.
    ~LocalPurchaseHandler() override;

    void availableLimit(const LimitCallback& callback) override;
    // Checks on a joined worker: the callback has run when verify returns.
    void verify(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void pending(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void confirm(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void fail(PaymentTransaction& transaction, const ResultCallback& callback) override;

    // verify's check: the verdict with the limit 300 goes to the callback.
    static void validateTransaction(const lang::Ptr<PaymentTransaction>& transaction, const ResultCallback& callback);

private:
    void accept(PaymentTransaction& transaction, const ResultCallback& callback);
};

} // namespace payment
} // namespace bml
