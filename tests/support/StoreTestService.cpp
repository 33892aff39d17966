/*
 * Answers the store client's requests from tables held in memory. A payment becomes a numbered
 * transaction whose state follows the product's policy, and it stays in the record list for good:
 * finishing only sets a flag, so later listings, restores and test queries can still see it.
 * Deferred purchases change state through Decide, and the client finds the new state the next time
 * it lists its transactions. Route handlers and the test's own calls share the tables, so the
 * methods that touch them take the one mutex first, while Sign relies on its caller holding it.
 */
#include "tests/support/StoreTestService.h"

#include "platform/storekit/StoreServiceClient.h"
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>

namespace
{
HttpTestServer::Tls StoreTls()
{
    const TestCertificates& certificates = GetTestCertificates();
    return HttpTestServer::Tls{certificates.serverCertFile, certificates.serverKeyFile};
}

// Returns the HMAC-SHA256 of the text as lower-case hex, two digits to a byte, so 32 bytes give 64
// characters.
std::string Hmac(const std::string& key, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest, &length);
    std::string hex;
    // Two hex digits and the terminating zero that snprintf adds.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string Body(const HttpTestRequest& request)
{
    return std::string(request.body.begin(), request.body.end());
}
} // namespace

StoreTestService::StoreTestService()
    : m_Server(
          []
          {
              // The server is given a pointer, so the paths live in a static: filled on first use,
              // shared by all services of this type and still there when a server stops.
              static const HttpTestServer::Tls tls = StoreTls();
              return &tls;
          }())
{
    m_Server.Route("/store/products", [this](const HttpTestRequest& q, HttpTestResponse& r) { Products(q, r); });
    m_Server.Route("/store/payments", [this](const HttpTestRequest& q, HttpTestResponse& r) { Payments(q, r); });
    m_Server.Route("/store/transactions", [this](const HttpTestRequest& q, HttpTestResponse& r) { Unfinished(q, r); });
    m_Server.Route("/store/restore", [this](const HttpTestRequest& q, HttpTestResponse& r) { Restore(q, r); });
    m_Server.Route("/store/finish", [this](const HttpTestRequest& q, HttpTestResponse& r) { Finish(q, r); });
}

const std::string& StoreTestService::AuthorityFile()
{
    return GetTestCertificates().caFile;
}

void StoreTestService::AddProduct(const Item& item)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Adding an identifier again replaces its product and policy; transactions already recorded
    // keep their state.
    m_Items[item.product.productIdentifier] = item;
}

void StoreTestService::SetReceiptNote(const std::string& productId, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ReceiptNotes[productId] = bytes;
}

// Call with m_Mutex held: the notes are read here without locking, and locking again would
// deadlock, since std::mutex is not recursive. The identifier, product and quantity must be set
// already, because they are what gets signed. Transaction T1000 for two of "gem" gives
// "transaction=T1000;product=gem;quantity=2;signature=" and 64 hex digits, with any note before
// the signature and covered by it.
std::vector<uint8_t> StoreTestService::Sign(const StoreKit::Transaction& t) const
{
    std::string text = "transaction=" + t.transactionIdentifier + ";product=" + t.payment.productIdentifier +
                       ";quantity=" + std::to_string(t.payment.quantity);
    auto note = m_ReceiptNotes.find(t.payment.productIdentifier);
    if (note != m_ReceiptNotes.end())
        text += ";note=" + note->second;
    const std::string signedText = text + ";signature=" + Hmac(m_Key, text);
    return std::vector<uint8_t>(signedText.begin(), signedText.end());
}

bool StoreTestService::VerifyReceipt(const std::vector<uint8_t>& receipt) const
{
    const std::string text(receipt.begin(), receipt.end());
    // Searching from the end matters because a note may itself contain ";signature="; the hex
    // digits after the real marker cannot.
    const size_t at = text.rfind(";signature=");
    // 11 is the length of ";signature=". A receipt without the marker fails before substr is
    // reached. No lock is taken, as only the key is read.
    return at != std::string::npos && text.substr(at + 11) == Hmac(m_Key, text.substr(0, at));
}

bool StoreTestService::Decide(const std::string& transactionId, bool approve)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Record& record : m_Records)
    {
        StoreKit::Transaction& t = record.transaction;
        // Only a transaction still waiting matches, so deciding the same one a second time returns
        // false and leaves the first outcome alone.
        if (t.transactionIdentifier != transactionId || t.state != StoreKit::TransactionState::kDeferred)
            continue;
        if (approve)
        {
            t.state = StoreKit::TransactionState::kPurchased;
            // The receipt is made only now; a deferred payment is recorded without one.
            t.receipt = Sign(t);
        }
        else
        {
            t.state = StoreKit::TransactionState::kFailed;
            t.error = StoreKit::Error{StoreKit::kErrorDomain, StoreKit::kErrorPaymentNotAllowed, "Declined."};
        }
        return true;
    }
    return false;
}

std::vector<StoreKit::Transaction> StoreTestService::TransactionsOf(const std::string& user) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<StoreKit::Transaction> out;
    for (const Record& record : m_Records)
    {
        if (record.user == user)
            out.push_back(record.transaction);
    }
    return out;
}

// Covers all users, in the order the transactions were recorded, not the order they were finished.
std::vector<std::string> StoreTestService::Finished() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> out;
    for (const Record& record : m_Records)
    {
        if (record.finished)
            out.push_back(record.transaction.transactionIdentifier);
    }
    return out;
}

void StoreTestService::Products(const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string text;
    // The reply keeps the order of the request, one line for each identifier asked for. Only the
    // first field of a request line is used.
    for (const std::vector<std::string>& fields : StoreKit::ParseStoreLines(Body(request)))
    {
        const std::string& id = fields[0];
        auto found = m_Items.find(id);
        if (found == m_Items.end())
        {
            text += "invalid\t" + StoreKit::EscapeStoreField(id) + "\n";
            continue;
        }
        const StoreKit::Product& p = found->second.product;
        // A product without a price goes out with an empty price field.
        char price[32] = "";
        if (p.price)
            std::snprintf(price, sizeof price, "%.2f", *p.price);
        text += "product";
        for (const std::string& field :
             {p.productIdentifier, p.localizedTitle, p.localizedDescription, std::string(price), p.priceLocale})
            text += "\t" + StoreKit::EscapeStoreField(field);
        text += "\n";
    }
    response.SetText(text);
}

// Reads "product" and "quantity" lines, skipping others; if one is repeated, the last wins. The
// reply is the new transaction's line, whatever its outcome.
void StoreTestService::Payments(const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    StoreKit::Transaction t;
    for (const std::vector<std::string>& fields : StoreKit::ParseStoreLines(Body(request)))
    {
        if (fields.size() == 2 && fields[0] == "product")
            t.payment.productIdentifier = fields[1];
        else if (fields.size() == 2 && fields[0] == "quantity")
            t.payment.quantity = std::atoi(fields[1].c_str());
    }
    // The number is assigned before the outcome is known, so failed payments use one up too:
    // T1000, then T1001. It also has to precede Sign, which writes it into the receipt.
    t.transactionIdentifier = "T" + std::to_string(m_NextId++);
    auto found = m_Items.find(t.payment.productIdentifier);
    if (found == m_Items.end())
    {
        // An unknown product is answered with a failed transaction rather than an HTTP error, and
        // it is recorded like the rest.
        t.state = StoreKit::TransactionState::kFailed;
        t.error = StoreKit::Error{StoreKit::kErrorDomain, StoreKit::kErrorStoreProductNotAvailable, ""};
    }
    else if (found->second.policy == Policy::kApprove)
    {
        t.state = StoreKit::TransactionState::kPurchased;
        t.receipt = Sign(t);
    }
    else if (found->second.policy == Policy::kDefer)
        t.state = StoreKit::TransactionState::kDeferred;
    else
    {
        t.state = StoreKit::TransactionState::kFailed;
        t.error = StoreKit::Error{StoreKit::kErrorDomain, found->second.refusalCode, ""};
    }
    m_Records.push_back(Record{request.Header("X-Store-User"), t, false});
    response.SetText(StoreKit::TransactionLine(t));
}

void StoreTestService::Unfinished(const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string user = request.Header("X-Store-User");
    std::string text;
    for (const Record& record : m_Records)
    {
        // Deferred and failed transactions are listed too; only the finished flag takes one off
        // this list.
        if (record.user == user && !record.finished)
            text += StoreKit::TransactionLine(record.transaction);
    }
    response.SetText(text);
}

void StoreTestService::Restore(const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string user = request.Header("X-Store-User");
    // New records are gathered here first, because appending to m_Records inside the loop over it
    // could reallocate the vector and invalidate the iteration.
    std::vector<Record> restored;
    for (const Record& record : m_Records)
    {
        // Finished purchases qualify as well. Restored records do not, so a second call starts
        // again from the purchases: with T1000 bought, the first restore makes T1001 and the next
        // T1002, both with T1000 as their original.
        if (record.user != user || record.transaction.state != StoreKit::TransactionState::kPurchased)
            continue;
        StoreKit::Transaction t;
        t.transactionIdentifier = "T" + std::to_string(m_NextId++);
        t.state = StoreKit::TransactionState::kRestored;
        t.payment = record.transaction.payment;
        t.originalTransaction = std::make_shared<StoreKit::Transaction>(record.transaction);
        restored.push_back(Record{user, t, false});
    }
    std::string text;
    for (Record& record : restored)
    {
        // The line is built before the move, which may leave the record's strings empty.
        text += StoreKit::TransactionLine(record.transaction);
        m_Records.push_back(std::move(record));
    }
    response.SetText(text);
}

void StoreTestService::Finish(const HttpTestRequest& request, HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string id = StoreKit::UnescapeStoreField(Body(request));
    const std::string user = request.Header("X-Store-User");
    for (Record& record : m_Records)
    {
        // The user must match as well as the identifier, so one user cannot finish another's
        // transaction. A deferred one stays open until Decide settles it. The reply is empty
        // whether or not anything matched.
        if (record.user == user && record.transaction.transactionIdentifier == id &&
            record.transaction.state != StoreKit::TransactionState::kDeferred)
            record.finished = true;
    }
    response.SetText("");
}
