#pragma once
// bml::payment::CloudPurchaseHandler: asks the wallet service's payment broker and reads
// its answers into verdicts. Too many requests (429) and server failures mean "ask again
// later", never acceptance.

#include "source/talmor/payment/PurchaseHandler.h"

namespace util
{
class JSON;
}

namespace bml
{
namespace payment
{

class PaymentBroker;

class CloudPurchaseHandler : public PurchaseHandler
{
public:
    // The broker is not owned; its owner destroys it before the handler.
    explicit CloudPurchaseHandler(PaymentBroker* broker) : broker(broker) {}

    void availableLimit(const LimitCallback& callback) override;
    void verify(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void pending(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void confirm(PaymentTransaction& transaction, const ResultCallback& callback) override;
    void fail(PaymentTransaction& transaction, const ResultCallback& callback) override;

    // Turns a broker answer into the verdict, applies its receipt id, voucher id and limit,
    // and calls the callback with the transaction, the verdict and the limit.
    void onTransactionResponse(int code, const util::JSON& response, const lang::Ptr<PaymentTransaction>& transaction,
                               const ResultCallback& callback);
    void onAvailableLimitResponse(int code, const util::JSON& response, const LimitCallback& callback);

private:
    PaymentBroker* broker;
    float m_AvailableLimit = kDefaultPurchaseLimit;
};

} // namespace payment
} // namespace bml
