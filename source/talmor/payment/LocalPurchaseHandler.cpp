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

LocalPurchaseHandler::LocalPurchaseHandler() : m_Alive(std::make_shared<bool>(true)) {}

LocalPurchaseHandler::~LocalPurchaseHandler()
{
    *m_Alive = false;
    cancelCallbacks(this);
}

void LocalPurchaseHandler::availableLimit(const LimitCallback& callback)
{
    std::shared_ptr<bool> alive = m_Alive;
    postCallback(this, [alive, callback] {
        if (*alive && callback)
            callback(kDefaultPurchaseLimit);
    });
}

int LocalPurchaseHandler::validateTransaction(PaymentTransaction& transaction)
{
    const std::string& name = transaction.getProvider();
    PaymentProvider* provider = createProvider(name, nullptr);
    if (provider == nullptr)
    {
        lang::log::log("LocalPurchaseHandler", "payment/LocalPurchaseHandler", "validateTransaction", __LINE__,
                       lang::log::LEVEL_ERROR, "provider '%s' not found", name.c_str());
        return PURCHASE_FAILED;
    }
    return provider->isTransactionValid(&transaction) ? PURCHASE_SUCCEEDED : PURCHASE_FAILED;
}

void LocalPurchaseHandler::verify(PaymentTransaction& transaction, const ResultCallback& callback)
{
    lang::Ptr<PaymentTransaction> held(&transaction);
    {
        // Joined at the end of the scope: the verdict is in before verify returns.
        lang::Thread worker(lang::Functor([held, callback] {
                                const int verdict = validateTransaction(*held);
                                if (callback)
                                    callback(held, verdict, kDefaultPurchaseLimit);
                            }),
                            true);
    }
}

void LocalPurchaseHandler::accept(PaymentTransaction& transaction, const ResultCallback& callback)
{
    lang::Ptr<PaymentTransaction> held(&transaction);
    std::shared_ptr<bool> alive = m_Alive;
    postCallback(this, [alive, held, callback] {
        if (*alive && callback)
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
