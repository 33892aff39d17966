#include "source/talmor/payment/CloudPurchaseHandler.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/payment/PaymentBroker.h"
#include "source/talmor/payment/PaymentTransaction.h"

namespace bml
{
namespace payment
{

namespace
{

PaymentBroker::ResponseCallback answerTo(CloudPurchaseHandler* handler, PaymentTransaction& transaction,
                                         const PurchaseHandler::ResultCallback& callback)
{
    lang::Ptr<CloudPurchaseHandler> self(handler);
    lang::Ptr<PaymentTransaction> held(&transaction);
    return [self, held, callback](int code, const util::JSON& response) {
        self->onTransactionResponse(code, response, held, callback);
    };
}

} // namespace

void CloudPurchaseHandler::onTransactionResponse(int code, const util::JSON& response,
                                                 const lang::Ptr<PaymentTransaction>& transaction,
                                                 const ResultCallback& callback)
{
    TransactionStatus verdict = PURCHASE_FAILED;
    if (code == 200)
    {
        if (response.hasObject("receipt"))
        {
            const util::JSON& receipt = response.get("receipt");
            const std::string status = receipt.hasString("status") ? receipt.getString("status") : "";
            if (status == "Purchased" || status == "PendingConfirmed")
                verdict = PURCHASE_SUCCEEDED;
            else if (status == "Initialized")
                verdict = PURCHASE_CANCELED;
            if (receipt.hasString("receiptId"))
                transaction->setReceiptId(receipt.getString("receiptId"));
        }
        if (response.hasObject("voucher") && response.get("voucher").hasString("id"))
            transaction->setVoucherId(response.get("voucher").getString("id"));
        if (response.hasNumber("availableLimit"))
            m_AvailableLimit = response.getFloat("availableLimit");
    }
    // 429 is the server asking for patience: like a server failure, try again later.
    else if (code == 429 || code < 200 || code >= 430)
        verdict = PURCHASE_CANCELED;
    if (callback)
        callback(transaction, verdict, m_AvailableLimit);
}

void CloudPurchaseHandler::availableLimit(const LimitCallback& callback)
{
    lang::Ptr<CloudPurchaseHandler> self(this);
    broker->availableLimit([self, callback](int code, const util::JSON& response) {
        self->onAvailableLimitResponse(code, response, callback);
    });
}

void CloudPurchaseHandler::onAvailableLimitResponse(int code, const util::JSON& response, const LimitCallback& callback)
{
    // A failed request leaves the last known limit.
    if (code == 200 && response.hasNumber("availableLimit"))
        m_AvailableLimit = response.getFloat("availableLimit");
    if (callback)
        callback(m_AvailableLimit);
}

void CloudPurchaseHandler::verify(PaymentTransaction& transaction, const ResultCallback& callback)
{
    broker->verify(transaction.getProvider(), transaction.getProduct().getProductToken(), transaction.getData(),
                     answerTo(this, transaction, callback));
}

void CloudPurchaseHandler::pending(PaymentTransaction& transaction, const ResultCallback& callback)
{
    broker->pending(transaction.getProvider(), transaction.getProduct().getProductToken(),
                      answerTo(this, transaction, callback));
}

void CloudPurchaseHandler::confirm(PaymentTransaction& transaction, const ResultCallback& callback)
{
    broker->confirm(transaction.getProvider(), transaction.getReceiptId(), transaction.getData(),
                      answerTo(this, transaction, callback));
}

void CloudPurchaseHandler::fail(PaymentTransaction& transaction, const ResultCallback& callback)
{
    broker->failPending(transaction.getProvider(), transaction.getReceiptId(), answerTo(this, transaction, callback));
}

} // namespace payment
} // namespace bml
