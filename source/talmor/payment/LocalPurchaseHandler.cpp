#include "source/talmor/payment/LocalPurchaseHandler.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/payment/PaymentProvider.h"
#include "source/talmor/payment/PaymentTransaction.h"
#include "source/talmor/payment/ProviderRegistry.h"

namespace bml
{
namespace payment
{

LocalPurchaseHandler::~LocalPurchaseHandler()
{
    cancelCallbacks(this);
}

void LocalPurchaseHandler::availableLimit(const LimitCallback& callback)
{
    postCallback(this, [callback] {
        if (callback)
            callback(kDefaultPurchaseLimit);
    });
}

void LocalPurchaseHandler::validateTransaction(const lang::Ptr<PaymentTransaction>& transaction,
                                               const ResultCallback& callback)
{
    const std::string& name = transaction->getProvider();
    PaymentProvider* provider = createProvider(name, nullptr);
    TransactionStatus verdict = PURCHASE_FAILED;
    if (provider == nullptr)
        lang::log::log("LocalPurchaseHandler", "payment/LocalPurchaseHandler", "validateTransaction", __LINE__,
                       lang::log::LEVEL_ERROR, "provider '%s' not found", name.c_str());
    else if (provider->isTransactionValid(transaction.get()))
        verdict = PURCHASE_SUCCEEDED;
    if (callback)
        callback(transaction, verdict, kDefaultPurchaseLimit);
}

void LocalPurchaseHandler::verify(PaymentTransaction& transaction, const ResultCallback& callback)
{
    lang::Ptr<PaymentTransaction> held(&transaction);
    {
        // Joined at the end of the scope: the verdict is in before verify returns.
        lang::Thread worker(lang::Functor([held, callback] { validateTransaction(held, callback); }), true);
    }
}

void LocalPurchaseHandler::accept(PaymentTransaction& transaction, const ResultCallback& callback)
{
    lang::Ptr<PaymentTransaction> held(&transaction);
    postCallback(this, [held, callback] {
        if (callback)
            callback(held, PURCHASE_SUCCEEDED, kDefaultPurchaseLimit);
    });
}

void LocalPurchaseHandler::pending(PaymentTransaction& transaction, const ResultCallback& callback)
{
    accept(transaction, callback);
}

void LocalPurchaseHandler::confirm(PaymentTransaction& transaction, const ResultCallback& callback)
{
    accept(transaction, callback);
}

void LocalPurchaseHandler::fail(PaymentTransaction& transaction, const ResultCallback& callback)
{
    accept(transaction, callback);
}

} // namespace payment
} // namespace bml
