#include "platform/storekit/StoreServiceClient.h"

#include "platform/foundation/URLConnection.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace StoreKit
{

struct StoreServiceClient::Call : public Foundation::URLConnectionDelegate
{
    StoreServiceClient* owner = nullptr;
    std::unique_ptr<Foundation::URLConnection> connection;
    int status = 0;
    std::string body;
    std::function<void(int, const std::string&)> done;

    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& response) override
    {
        status = response.statusCode;
    }
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size) override
    {
        body.append(reinterpret_cast<const char*>(data), size);
    }
    void ConnectionDidFail(Foundation::URLConnection&, const std::string&) override { End(0); }
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override { End(status); }
    void End(int finalStatus)
    {
        // Taken out of the client first: the completion may start further calls.
        std::function<void(int, const std::string&)> completion = std::move(done);
        std::string text = std::move(body);
        StoreServiceClient* client = owner;
        std::unique_ptr<Call> self = std::move(client->m_Calls[this]);
        client->m_Calls.erase(this);
        completion(finalStatus, text);
        // The connection is released after its last delegate call returned.
        UIKit::Application::Shared()->GetMainRunLoop().DispatchAsync(
            [held = std::shared_ptr<Call>(std::move(self))] {});
    }
};

namespace
{
Error ServiceError(int status)
{
    if (status == 0)
        return Error{kErrorDomain, kErrorUnknown, "Cannot connect to the store."};
    return Error{kErrorDomain, kErrorUnknown, "The store answered with status " + std::to_string(status) + "."};
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::optional<std::vector<uint8_t>> FromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

bool ParseInt(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -1000000 || value > 1000000)
        return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

std::string EscapeStoreField(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '%':
            out += "%25";
            break;
        case '\t':
            out += "%09";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeStoreField(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            const std::string code = text.substr(i + 1, 2);
            if (code == "25" || code == "09" || code == "0D" || code == "0A")
            {
                out += static_cast<char>(std::strtol(code.c_str(), nullptr, 16));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The whole field as a finite number, or none.
std::optional<double> ParseStorePrice(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    const double price = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(price))
        return std::nullopt;
    return price;
}

std::vector<std::vector<std::string>> ParseStoreLines(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        size_t fieldStart = 0;
        while (true)
        {
            const size_t tab = line.find('\t', fieldStart);
            fields.push_back(UnescapeStoreField(line.substr(fieldStart, tab - fieldStart)));
            if (tab == std::string::npos)
                break;
            fieldStart = tab + 1;
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

std::string TransactionLine(const Transaction& t)
{
    std::string line = "transaction";
    for (const std::string& field :
         {t.transactionIdentifier, std::to_string(static_cast<int>(t.state)), t.payment.productIdentifier,
          std::to_string(t.payment.quantity), ToHex(t.receipt), std::to_string(t.error ? t.error->code : -1),
          t.originalTransaction ? t.originalTransaction->transactionIdentifier : std::string()})
        line += "\t" + EscapeStoreField(field);
    return line + "\n";
}

std::optional<Transaction> ParseTransactionLine(const std::vector<std::string>& f)
{
    if (f.size() != 8 || f[0] != "transaction" || f[1].empty())
        return std::nullopt;
    Transaction t;
    int state = 0;
    int errorCode = 0;
    if (!ParseInt(f[2], state) || state < 0 || state > 4 || !ParseInt(f[4], t.payment.quantity) ||
        !ParseInt(f[6], errorCode))
        return std::nullopt;
    std::optional<std::vector<uint8_t>> receipt = FromHex(f[5]);
    if (!receipt)
        return std::nullopt;
    t.transactionIdentifier = f[1];
    t.state = static_cast<TransactionState>(state);
    t.payment.productIdentifier = f[3];
    t.receipt = std::move(*receipt);
    if (t.state == TransactionState::kFailed)
        t.error = Error{kErrorDomain, errorCode < 0 ? kErrorUnknown : errorCode, "The purchase failed."};
    if (!f[7].empty())
    {
        auto original = std::make_shared<Transaction>();
        original->transactionIdentifier = f[7];
        original->state = TransactionState::kPurchased;
        original->payment = t.payment;
        t.originalTransaction = original;
    }
    return t;
}

StoreServiceClient::StoreServiceClient(Options options) : m_Options(std::move(options)) {}

StoreServiceClient::~StoreServiceClient() = default;

void StoreServiceClient::Send(const std::string& method, const std::string& path, const std::string& body,
                              std::function<void(int, const std::string&)> done)
{
    UIKit::Application* app = UIKit::Application::Shared();
    if (app == nullptr)
    {
        done(0, std::string());
        return;
    }
    Foundation::URLRequest request;
    request.url = m_Options.baseURL + path;
    request.method = method;
    request.headers = {{"X-Store-User", m_Options.user}, {"Content-Type", "text/plain; charset=utf-8"}};
    request.body.assign(body.begin(), body.end());
    request.timeoutSeconds = m_Options.timeoutSeconds;
    auto call = std::make_unique<Call>();
    call->owner = this;
    call->done = std::move(done);
    Call* raw = call.get();
    m_Calls[raw] = std::move(call);
    raw->connection = Foundation::URLConnection::Start(request, *raw, app->GetMainRunLoop());
}

void StoreServiceClient::RequestProducts(const std::vector<std::string>& identifiers,
                                         std::function<void(const ProductsResponse*, const Error*)> done)
{
    std::string body;
    for (const std::string& id : identifiers)
        body += EscapeStoreField(id) + "\n";
    Send("POST", "/products", body,
         [done](int status, const std::string& text)
         {
             if (status != 200)
             {
                 const Error error = ServiceError(status);
                 done(nullptr, &error);
                 return;
             }
             ProductsResponse response;
             for (const std::vector<std::string>& f : ParseStoreLines(text))
             {
                 if (f.size() == 6 && f[0] == "product")
                     response.products.push_back(Product{f[1], f[2], f[3], ParseStorePrice(f[4]), f[5]});
                 else if (f.size() == 2 && f[0] == "invalid")
                     response.invalidProductIdentifiers.push_back(f[1]);
             }
             done(&response, nullptr);
         });
}

void StoreServiceClient::Transactions(const std::string& method, const std::string& path, const std::string& body,
                                      TransactionsHandler done)
{
    Send(method, path, body,
         [done](int status, const std::string& text)
         {
             if (status != 200)
             {
                 const Error error = ServiceError(status);
                 done({}, &error);
                 return;
             }
             std::vector<Transaction> transactions;
             for (const std::vector<std::string>& fields : ParseStoreLines(text))
             {
                 if (std::optional<Transaction> t = ParseTransactionLine(fields))
                     transactions.push_back(std::move(*t));
             }
             done(transactions, nullptr);
         });
}

void StoreServiceClient::SubmitPayment(const Payment& payment, TransactionsHandler done)
{
    Transactions("POST", "/payments",
                 "product\t" + EscapeStoreField(payment.productIdentifier) + "\nquantity\t" +
                     std::to_string(payment.quantity) + "\n",
                 std::move(done));
}

void StoreServiceClient::FetchUnfinished(TransactionsHandler done)
{
    Transactions("GET", "/transactions", std::string(), std::move(done));
}

void StoreServiceClient::Restore(TransactionsHandler done)
{
    Transactions("POST", "/restore", std::string(), std::move(done));
}

void StoreServiceClient::Finish(const std::string& transactionIdentifier)
{
    Send("POST", "/finish", EscapeStoreField(transactionIdentifier), [](int, const std::string&) {});
}

} // namespace StoreKit
