#pragma once
// A store reached over HTTPS: the store service at a base URL, for one user, answering in
// tab-separated text lines. Requests:
//   POST <base>/products      body: one product identifier per line
//   POST <base>/payments      body: "product\t<id>\nquantity\t<n>\n"
//   GET  <base>/transactions  the user's decided, unfinished transactions
//   POST <base>/restore       the user's purchases as restored transactions
//   POST <base>/finish        body: the transaction identifier
// Every request carries the user in "X-Store-User". Answer lines:
//   "product\t<id>\t<title>\t<description>\t<price>\t<price locale>"
//   "invalid\t<id>"
//   "transaction\t<id>\t<state>\t<product>\t<quantity>\t<receipt as hex>\t<error code>\t<original id>"
// Fields escape "%", tab, CR and LF as "%25", "%09", "%0D", "%0A". Main thread only.

#include "platform/storekit/StoreKit.h"

#include <map>
#include <memory>

namespace Foundation
{
class URLConnection;
}

namespace StoreKit
{

class StoreServiceClient : public StoreService, public std::enable_shared_from_this<StoreServiceClient>
{
public:
    struct Options
    {
        std::string baseURL;
        std::string user;
        bool canMakePayments = true;
        double timeoutSeconds = 30.0;
    };
    explicit StoreServiceClient(Options options);
    ~StoreServiceClient() override;

    bool CanMakePayments() const override { return m_Options.canMakePayments; }
    void RequestProducts(const std::vector<std::string>& identifiers,
                         std::function<void(const ProductsResponse*, const Error*)> done) override;
    void SubmitPayment(const Payment& payment, TransactionsHandler done) override;
    void FetchUnfinished(TransactionsHandler done) override;
    void Restore(TransactionsHandler done) override;
    void Finish(const std::string& transactionIdentifier) override;

    struct Call;

private:
    void Send(const std::string& method, const std::string& path, const std::string& body,
              std::function<void(int status, const std::string& body)> done);
    void Transactions(const std::string& method, const std::string& path, const std::string& body,
                      TransactionsHandler done);

    Options m_Options;
    std::map<Call*, std::unique_ptr<Call>> m_Calls;
};

// The text codec of the store's lines, shared with the stand-in store of the tests.
std::string EscapeStoreField(const std::string& text);
std::string UnescapeStoreField(const std::string& text);
std::vector<std::vector<std::string>> ParseStoreLines(const std::string& text);
// A product line's price: none unless the whole field is a finite number.
std::optional<double> ParseStorePrice(const std::string& text);
std::string TransactionLine(const Transaction& transaction);
// Null when the fields do not make a transaction.
std::optional<Transaction> ParseTransactionLine(const std::vector<std::string>& fields);

} // namespace StoreKit
