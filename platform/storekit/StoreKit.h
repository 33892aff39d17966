#pragma once
// In-application purchases as the store offers them: product requests, the payment queue
// with its transactions (purchasing, purchased, failed, restored, deferred; receipts as
// bytes), restoring and finishing. The store itself is a service installed at run time;
// by default there is none, as on a system without a store: no payment queue exists,
// payments cannot be made and product requests fail. Main thread only; delegates and
// observers are called on later passes of the main run loop.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace StoreKit
{

extern const char* const kErrorDomain;

enum ErrorCode : int
{
    kErrorUnknown = 0,
    kErrorClientInvalid = 1,
    kErrorPaymentCancelled = 2,
    kErrorPaymentInvalid = 3,
    kErrorPaymentNotAllowed = 4,
    kErrorStoreProductNotAvailable = 5,
};

struct Error
{
    std::string domain;
    int code = kErrorUnknown;
    std::string localizedDescription;
};

struct Product
{
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    // None when the store gave no price it could read.
    std::optional<double> price = 0.0;
    // "<language>_<REGION>@currency=<ISO code>", such as "en_US@currency=USD".
    std::string priceLocale;
};

struct ProductsResponse
{
    std::vector<Product> products;
    std::vector<std::string> invalidProductIdentifiers;
};

struct Payment
{
    std::string productIdentifier;
    int quantity = 1;
};

enum class TransactionState : int
{
    kPurchasing = 0,
    kPurchased = 1,
    kFailed = 2,
    kRestored = 3,
    kDeferred = 4,
};

struct Transaction
{
    std::string transactionIdentifier;
    TransactionState state = TransactionState::kPurchasing;
    Payment payment;
    // The signed receipt of a purchase (state kPurchased only).
    std::vector<uint8_t> receipt;
    std::optional<Error> error;
    // A restored transaction's original purchase.
    std::shared_ptr<const Transaction> originalTransaction;
};
using TransactionPtr = std::shared_ptr<const Transaction>;

// The store behind the layer. Completions run on the main thread.
class StoreService
{
public:
    using TransactionsHandler = std::function<void(const std::vector<Transaction>& transactions, const Error* error)>;
    virtual ~StoreService() = default;
    virtual bool CanMakePayments() const = 0;
    virtual void RequestProducts(const std::vector<std::string>& identifiers,
                                 std::function<void(const ProductsResponse* response, const Error* error)> done) = 0;
    // The payment's transaction as the store decided it (purchased, failed or deferred).
    virtual void SubmitPayment(const Payment& payment, TransactionsHandler done) = 0;
    // Every transaction of this user the store has decided and that was not finished.
    virtual void FetchUnfinished(TransactionsHandler done) = 0;
    // The user's earlier purchases as restored transactions.
    virtual void Restore(TransactionsHandler done) = 0;
    virtual void Finish(const std::string& transactionIdentifier) = 0;
};

// Installs the store (null: none, the default) and returns the previous one.
std::shared_ptr<StoreService> InstallStoreService(std::shared_ptr<StoreService> service);
std::shared_ptr<StoreService> GetStoreService();

class ProductsRequest;

class ProductsRequestDelegate
{
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void ProductsRequestDidReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
    virtual void ProductsRequestDidFail(ProductsRequest& request, const Error& error) = 0;
};

// One request for the descriptions of products. Kept alive by its start until answered.
class ProductsRequest : public std::enable_shared_from_this<ProductsRequest>
{
public:
    static std::shared_ptr<ProductsRequest> Make(std::vector<std::string> identifiers);
    // Not owned; cleared by Cancel.
    void SetDelegate(ProductsRequestDelegate* delegate) { m_Delegate = delegate; }
    void Start();
    void Cancel() { m_Delegate = nullptr; }
    const std::vector<std::string>& GetIdentifiers() const { return m_Identifiers; }

private:
    explicit ProductsRequest(std::vector<std::string> identifiers) : m_Identifiers(std::move(identifiers)) {}
    std::vector<std::string> m_Identifiers;
    ProductsRequestDelegate* m_Delegate = nullptr;
};

class PaymentQueue;

class PaymentTransactionObserver
{
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void PaymentQueueUpdatedTransactions(PaymentQueue& queue,
                                                 const std::vector<TransactionPtr>& transactions) = 0;
    virtual void PaymentQueueRestoreCompletedTransactionsFinished(PaymentQueue& queue) = 0;
    virtual void PaymentQueueRestoreCompletedTransactionsFailed(PaymentQueue&, const Error&) {}
};

class PaymentQueue
{
public:
    // The queue of the installed store; null without one (the default).
    static PaymentQueue* DefaultQueue();
    static bool CanMakePayments();
    // Seconds between asking the store about deferred transactions.
    static constexpr double kDeferredPollSeconds = 5.0;

    ~PaymentQueue();
    // Not owned. The first observer hears of every transaction left unfinished before.
    void AddTransactionObserver(PaymentTransactionObserver* observer);
    void RemoveTransactionObserver(PaymentTransactionObserver* observer);
    void AddPayment(const Payment& payment);
    void RestoreCompletedTransactions();
    // Tells the store the transaction is dealt with; it is not delivered again. Throws
    // std::logic_error for a transaction that is still purchasing.
    void FinishTransaction(const TransactionPtr& transaction);
    // Transactions delivered and not finished.
    const std::vector<TransactionPtr>& GetTransactions() const { return m_Transactions; }

private:
    explicit PaymentQueue(std::shared_ptr<StoreService> service);
    void Deliver(const std::vector<TransactionPtr>& transactions);
    void Receive(const std::vector<Transaction>& transactions);
    void SchedulePoll();
    bool HasDeferred() const;

    std::shared_ptr<StoreService> m_Service;
    std::vector<PaymentTransactionObserver*> m_Observers;
    std::vector<TransactionPtr> m_Transactions;
    // Finished here: an answer of the store sent before it heard of the finish must not
    // bring them back.
    std::set<std::string> m_Finished;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    uint64_t m_PollTimer = 0;
    int m_NextLocalId = 1;
    bool m_FetchedUnfinished = false;
};

class ProductViewController;

class ProductViewControllerDelegate
{
public:
    virtual ~ProductViewControllerDelegate() = default;
    virtual void ProductViewControllerDidFinish(ProductViewController& controller) = 0;
};

// The store's page of one product. This host draws no page: once presented it stays until
// the user (a test) closes it.
class ProductViewController : public std::enable_shared_from_this<ProductViewController>
{
public:
    static std::shared_ptr<ProductViewController> Make()
    {
        return std::shared_ptr<ProductViewController>(new ProductViewController);
    }
    // Not owned.
    void SetDelegate(ProductViewControllerDelegate* delegate) { m_Delegate = delegate; }
    // Loads the product from the store; done gets true, or false with the error.
    void LoadProduct(const std::string& productIdentifier, std::function<void(bool loaded, const Error* error)> done);
    const std::optional<Product>& GetProduct() const { return m_Product; }
    void SetPresented(bool presented) { m_Presented = presented; }
    bool IsPresented() const { return m_Presented; }
    // The user closes the page: the delegate hears of it.
    void Close();

private:
    ProductViewController() = default;
    ProductViewControllerDelegate* m_Delegate = nullptr;
    std::optional<Product> m_Product;
    bool m_Presented = false;
};

// The price as currency text in the locale ("$0.99", "0,99 €").
std::string FormatPrice(double price, const std::string& priceLocale);

} // namespace StoreKit
