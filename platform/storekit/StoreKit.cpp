#include "platform/storekit/StoreKit.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace StoreKit
{

const char* const kErrorDomain = "SKErrorDomain";

namespace
{
std::shared_ptr<StoreService>& InstalledService()
{
    static std::shared_ptr<StoreService> service;
    return service;
}

std::unique_ptr<PaymentQueue>& DefaultQueueSlot()
{
    static std::unique_ptr<PaymentQueue> queue;
    return queue;
}

UIKit::RunLoop* MainLoop()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}

// Observers and delegates hear of results on a later pass, never inside the caller's call.
void Post(std::function<void()> block)
{
    if (UIKit::RunLoop* loop = MainLoop())
        loop->DispatchAsync(std::move(block));
    else
        block();
}

Error NoStoreError()
{
    return Error{kErrorDomain, kErrorPaymentNotAllowed, "This device cannot make purchases."};
}
} // namespace

std::shared_ptr<StoreService> InstallStoreService(std::shared_ptr<StoreService> service)
{
    std::shared_ptr<StoreService> previous = std::move(InstalledService());
    InstalledService() = std::move(service);
    DefaultQueueSlot().reset();
    return previous;
}

std::shared_ptr<StoreService> GetStoreService()
{
    return InstalledService();
}

std::shared_ptr<ProductsRequest> ProductsRequest::Make(std::vector<std::string> identifiers)
{
    return std::shared_ptr<ProductsRequest>(new ProductsRequest(std::move(identifiers)));
}

void ProductsRequest::Start()
{
    std::shared_ptr<ProductsRequest> self = shared_from_this();
    std::shared_ptr<StoreService> service = GetStoreService();
    if (!service)
    {
        Post(
            [self]
            {
                if (self->m_Delegate != nullptr)
                    self->m_Delegate->ProductsRequestDidFail(*self, NoStoreError());
            });
        return;
    }
    service->RequestProducts(m_Identifiers,
                             [self](const ProductsResponse* response, const Error* error)
                             {
                                 ProductsRequestDelegate* delegate = self->m_Delegate;
                                 if (delegate == nullptr)
                                     return;
                                 if (response != nullptr)
                                     delegate->ProductsRequestDidReceiveResponse(*self, *response);
                                 else
                                     delegate->ProductsRequestDidFail(
                                         *self, error != nullptr ? *error : Error{kErrorDomain, kErrorUnknown, ""});
                             });
}

PaymentQueue* PaymentQueue::DefaultQueue()
{
    std::shared_ptr<StoreService> service = GetStoreService();
    if (!service)
        return nullptr;
    std::unique_ptr<PaymentQueue>& slot = DefaultQueueSlot();
    if (!slot)
        slot.reset(new PaymentQueue(service));
    return slot.get();
}

bool PaymentQueue::CanMakePayments()
{
    std::shared_ptr<StoreService> service = GetStoreService();
    return service && service->CanMakePayments();
}

PaymentQueue::PaymentQueue(std::shared_ptr<StoreService> service) : m_Service(std::move(service)) {}

PaymentQueue::~PaymentQueue()
{
    *m_Alive = false;
    if (m_PollTimer != 0)
    {
        if (UIKit::RunLoop* loop = MainLoop())
            loop->CancelTimer(m_PollTimer);
    }
}

void PaymentQueue::AddTransactionObserver(PaymentTransactionObserver* observer)
{
    if (observer == nullptr || std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
        return;
    m_Observers.push_back(observer);
    if (m_FetchedUnfinished)
        return;
    m_FetchedUnfinished = true;
    m_Service->FetchUnfinished(
        [this, alive = m_Alive](const std::vector<Transaction>& transactions, const Error*)
        {
            if (*alive)
                Receive(transactions);
        });
}

void PaymentQueue::RemoveTransactionObserver(PaymentTransactionObserver* observer)
{
    std::erase(m_Observers, observer);
}

void PaymentQueue::AddPayment(const Payment& payment)
{
    auto purchasing = std::make_shared<Transaction>();
    purchasing->transactionIdentifier = "local-" + std::to_string(m_NextLocalId++);
    purchasing->state = TransactionState::kPurchasing;
    purchasing->payment = payment;
    m_Transactions.push_back(purchasing);
    Deliver({purchasing});
    TransactionPtr placeholder = purchasing;
    m_Service->SubmitPayment(
        payment,
        [this, alive = m_Alive, placeholder](const std::vector<Transaction>& transactions, const Error* error)
        {
            if (!*alive)
                return;
            std::erase(m_Transactions, placeholder);
            if (error == nullptr)
            {
                Receive(transactions);
                return;
            }
            // The store never answered: the payment fails on this side, with nothing to finish there.
            Transaction failed = *placeholder;
            failed.state = TransactionState::kFailed;
            failed.error = *error;
            Receive({failed});
        });
}

void PaymentQueue::RestoreCompletedTransactions()
{
    m_Service->Restore(
        [this, alive = m_Alive](const std::vector<Transaction>& transactions, const Error* error)
        {
            if (!*alive)
                return;
            if (error != nullptr)
            {
                Post(
                    [this, alive, failure = *error]
                    {
                        if (!*alive)
                            return;
                        for (PaymentTransactionObserver* observer :
                             std::vector<PaymentTransactionObserver*>(m_Observers))
                            observer->PaymentQueueRestoreCompletedTransactionsFailed(*this, failure);
                    });
                return;
            }
            Receive(transactions);
            Post(
                [this, alive]
                {
                    if (!*alive)
                        return;
                    for (PaymentTransactionObserver* observer : std::vector<PaymentTransactionObserver*>(m_Observers))
                        observer->PaymentQueueRestoreCompletedTransactionsFinished(*this);
                });
        });
}

void PaymentQueue::FinishTransaction(const TransactionPtr& transaction)
{
    if (!transaction)
        return;
    // The store has not decided it yet: there is nothing to finish.
    if (transaction->state == TransactionState::kPurchasing)
        throw std::logic_error("Cannot finish a purchasing transaction");
    m_Finished.insert(transaction->transactionIdentifier);
    std::erase_if(m_Transactions, [&](const TransactionPtr& t)
                  { return t->transactionIdentifier == transaction->transactionIdentifier; });
    if (transaction->transactionIdentifier.rfind("local-", 0) != 0)
        m_Service->Finish(transaction->transactionIdentifier);
}

void PaymentQueue::Receive(const std::vector<Transaction>& transactions)
{
    std::vector<TransactionPtr> changed;
    for (const Transaction& transaction : transactions)
    {
        if (m_Finished.count(transaction.transactionIdentifier) != 0)
            continue;
        auto known = std::find_if(m_Transactions.begin(), m_Transactions.end(),
                                  [&](const TransactionPtr& t)
                                  { return t->transactionIdentifier == transaction.transactionIdentifier; });
        if (known != m_Transactions.end() && (*known)->state == transaction.state)
            continue;
        TransactionPtr fresh = std::make_shared<const Transaction>(transaction);
        if (known != m_Transactions.end())
            *known = fresh;
        else
            m_Transactions.push_back(fresh);
        changed.push_back(fresh);
    }
    if (!changed.empty())
        Deliver(changed);
    SchedulePoll();
}

void PaymentQueue::Deliver(const std::vector<TransactionPtr>& transactions)
{
    Post(
        [this, alive = m_Alive, transactions]
        {
            if (!*alive)
                return;
            for (PaymentTransactionObserver* observer : std::vector<PaymentTransactionObserver*>(m_Observers))
                observer->PaymentQueueUpdatedTransactions(*this, transactions);
        });
}

bool PaymentQueue::HasDeferred() const
{
    return std::any_of(m_Transactions.begin(), m_Transactions.end(),
                       [](const TransactionPtr& t) { return t->state == TransactionState::kDeferred; });
}

void PaymentQueue::SchedulePoll()
{
    UIKit::RunLoop* loop = MainLoop();
    if (loop == nullptr || m_PollTimer != 0 || !HasDeferred())
        return;
    // Deferred purchases are decided elsewhere (a parent's approval); the store is asked again.
    m_PollTimer = loop->AddTimer(kDeferredPollSeconds, 0.0,
                                 [this, alive = m_Alive]
                                 {
                                     if (!*alive)
                                         return;
                                     m_PollTimer = 0;
                                     // The next poll is scheduled once this one is answered, so polls never pile up.
                                     m_Service->FetchUnfinished(
                                         [this, alive](const std::vector<Transaction>& transactions, const Error*)
                                         {
                                             if (*alive)
                                                 Receive(transactions);
                                         });
                                 });
}

void ProductViewController::LoadProduct(const std::string& productIdentifier,
                                        std::function<void(bool, const Error*)> done)
{
    std::shared_ptr<ProductViewController> self = shared_from_this();
    std::shared_ptr<StoreService> service = GetStoreService();
    if (!service)
    {
        Post(
            [done]
            {
                const Error error{kErrorDomain, kErrorUnknown, "Cannot connect to the store."};
                done(false, &error);
            });
        return;
    }
    service->RequestProducts(
        {productIdentifier},
        [self, done](const ProductsResponse* response, const Error* error)
        {
            if (response == nullptr || response->products.empty())
            {
                const Error missing{kErrorDomain, kErrorStoreProductNotAvailable, "The product is not available."};
                done(false, error != nullptr ? error : &missing);
                return;
            }
            self->m_Product = response->products.front();
            done(true, nullptr);
        });
}

void ProductViewController::Close()
{
    std::shared_ptr<ProductViewController> self = shared_from_this();
    if (m_Delegate != nullptr)
        m_Delegate->ProductViewControllerDidFinish(*this);
}

std::string FormatPrice(double price, const std::string& priceLocale)
{
    struct Currency
    {
        const char* code;
        const char* symbol;
        int decimals;
    };
    static const Currency kCurrencies[] = {
        {"USD", "$", 2},   {"EUR", "\xE2\x82\xAC", 2}, {"GBP", "\xC2\xA3", 2}, {"JPY", "\xC2\xA5", 0},
        {"CHF", "CHF", 2}, {"CAD", "CA$", 2},          {"AUD", "A$", 2},
    };
    const size_t at = priceLocale.find("@currency=");
    const std::string language = priceLocale.substr(0, std::min(priceLocale.find('_'), priceLocale.find('@')));
    const std::string code = at == std::string::npos ? "USD" : priceLocale.substr(at + 10);
    Currency currency{code.c_str(), code.c_str(), 2};
    for (const Currency& known : kCurrencies)
    {
        if (code == known.code)
            currency = known;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", currency.decimals, price);
    const std::string text = number;
    // Languages that write the symbol after the number with a decimal comma; of those, the
    // ones that group thousands with a no-break space rather than a full stop.
    static const char* const kCommaAfter[] = {"de", "fr", "es", "it", "nl", "pt", "ru", "fi", "sv", "da", "nb"};
    static const char* const kSpaceGroups[] = {"fr", "ru", "fi", "sv", "nb"};
    auto listed = [&](const auto& list)
    { return std::any_of(std::begin(list), std::end(list), [&](const char* l) { return language == l; }); };
    const bool commaAfter = listed(kCommaAfter);
    const std::string group = !commaAfter ? "," : listed(kSpaceGroups) ? "\xC2\xA0" : ".";
    // Whole part grouped by thousands, then the fraction behind the locale's decimal mark.
    const size_t sign = text[0] == '-' ? 1 : 0;
    const size_t point = std::min(text.find('.'), text.size());
    std::string digits = text.substr(0, sign);
    for (size_t i = sign; i < point; ++i)
    {
        if (i > sign && (point - i) % 3 == 0)
            digits += group;
        digits += text[i];
    }
    if (point < text.size())
        digits += (commaAfter ? "," : ".") + text.substr(point + 1);
    if (!commaAfter)
        return currency.symbol + digits;
    return digits + " " + currency.symbol;
}

} // namespace StoreKit
