#pragma once
// Our stand-in store: an HTTPS service on 127.0.0.1 (certificate from the test authority)
// speaking the store client's protocol. It lists the products the test adds, approves,
// defers or refuses purchases by the product's policy, signs receipts (with any bytes a test
// adds) with its own key, keeps each user's transactions until they are finished, and
// restores purchases.

#include "platform/storekit/StoreKit.h"
#include "tests/support/HttpTestServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class StoreTestService
{
public:
    enum class Policy
    {
        kApprove,
        kDefer,  // waits for Decide
        kRefuse, // fails with the product's error code
    };
    struct Item
    {
        StoreKit::Product product;
        Policy policy = Policy::kApprove;
        int refusalCode = StoreKit::kErrorPaymentNotAllowed;
    };

    StoreTestService();
    // The server goes first: a late request must not reach members already destroyed.
    ~StoreTestService() { m_Server.Stop(); }
    void AddProduct(const Item& item);
    // Any bytes the store writes into the signed receipts of the product from now on.
    void SetReceiptNote(const std::string& productId, const std::string& bytes);
    // Settles a deferred transaction; false when there is none of that identifier.
    bool Decide(const std::string& transactionId, bool approve);
    // Every transaction of the user the store keeps, finished or not.
    std::vector<StoreKit::Transaction> TransactionsOf(const std::string& user) const;
    std::vector<std::string> Finished() const;
    bool VerifyReceipt(const std::vector<uint8_t>& receipt) const;
    // The base URL for the store client, and the test authority's PEM file to trust.
    std::string BaseURL() const { return m_Server.Url("/store"); }
    static const std::string& AuthorityFile();
    HttpTestServer& Server() { return m_Server; }

private:
    struct Record
    {
        std::string user;
        StoreKit::Transaction transaction;
        bool finished = false;
    };
    void Products(const HttpTestRequest& request, HttpTestResponse& response);
    void Payments(const HttpTestRequest& request, HttpTestResponse& response);
    void Unfinished(const HttpTestRequest& request, HttpTestResponse& response);
    void Restore(const HttpTestRequest& request, HttpTestResponse& response);
    void Finish(const HttpTestRequest& request, HttpTestResponse& response);
    std::vector<uint8_t> Sign(const StoreKit::Transaction& transaction) const;

    HttpTestServer m_Server;
    mutable std::mutex m_Mutex;
    std::map<std::string, Item> m_Items;
    std::map<std::string, std::string> m_ReceiptNotes;
    std::vector<Record> m_Records;
    int m_NextId = 1000;
    std::string m_Key = "stand-in store signing key";
};
