#pragma once
// bml::payment::PurchaseHandler: the verdicts on transactions the payment queue asks for
// (verify, pending, confirm, fail) and the available purchase limit. Verdicts are statuses:
// 0 accepted, 1 rejected, 2 no decision now (ask again later), 3 accepted while pending.
// Main thread; results arrive later on the main thread unless a handler says otherwise.

#include "Basalt/source/lang/Object.h"
#include "source/talmor/payment/Purchase.h"

#include <functional>

namespace bml
{
namespace payment
{

class PaymentTransaction;

// The limit every handler reports until the server tells another.
constexpr float kDefaultPurchaseLimit = 300.0f;

class PurchaseHandler : public lang::Object
{
public:
    using LimitCallback = std::function<void(float limit)>;
    using ResultCallback =
        std::function<void(lang::Ptr<PaymentTransaction>, TransactionStatus verdict, float limit)>;

    ~PurchaseHandler() override = default;
    virtual void availableLimit(const LimitCallback& callback) = 0;
    virtual void verify(PaymentTransaction& transaction, const ResultCallback& callback) = 0;
    virtual void pending(PaymentTransaction& transaction, const ResultCallback& callback) = 0;
    virtual void confirm(PaymentTransaction& transaction, const ResultCallback& callback) = 0;
    virtual void fail(PaymentTransaction& transaction, const ResultCallback& callback) = 0;
};

} // namespace payment
} // namespace bml
