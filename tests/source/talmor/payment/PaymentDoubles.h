/*
 * Lets a test drive the payment queue from both sides, one step at a time. The provider double
 * pushes results through the inherited purchaseDone and purchaseFailed, while the handler double
 * stores the callbacks it is given, so a verdict arrives when the test calls Answer or a stored
 * limit callback. The listener double copies what the queue reports, to be compared afterwards.
 * The recorded calls sit in public vectors in the order they came in. A test therefore reads them
 * by index and clears them itself between rounds.
 */
#pragma once
// Scripted stand-ins for the payment queue's neighbours: a provider whose results the test
// delivers (or that cannot name itself), a handler whose verdicts the test gives, and a
// listener that records reports.

#include "Basalt/source/lang/Exception.h"
#include "source/talmor/catalog/CatalogService.h"
#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/PurchaseHandler.h"

#include <string>
#include <vector>

// A transaction listener that does nothing with what it hears.
class QuietTransactionListener : public bml::payment::PaymentTransactionListener
{
public:
    void saveTransaction(bml::payment::PaymentTransaction*) override {}
    void finishTransaction(bml::payment::PaymentTransaction*) override {}
    void verifyTransaction(bml::payment::PaymentTransaction*) override {}
    void checkPendingTransaction(bml::payment::PaymentTransaction*) override {}
    void closePendingTransaction(bml::payment::PaymentTransaction*) override {}
    void onTransactionStatusChanged(bml::payment::PaymentTransaction*) override {}
};

// A catalog that answers nothing: the queue tests never initialize providers.
class IdleCatalog : public bml::CatalogService
{
public:
    void load(const std::string&) override {}
    // Calls neither callback, so nobody gets products from it; a test that needs an answer
    // overrides this method.
    void fetch(const std::string&, const SuccessCallback&, const ErrorCallback&) override {}
    std::vector<bml::PaymentProduct> getProducts() const override { return {}; }
    void sendUpdate(const std::string&, const std::vector<bml::PaymentProduct>&,
                    const std::vector<std::string>&) override
    {
    }
    bool shouldSendUpdate() const override { return false; }
};

// Failures and results go out when the test calls Fail or Report, except with failInsideStart,
// where startPurchase itself reports a failure.
class ScriptedProvider : public bml::payment::PaymentProvider
{
public:
    explicit ScriptedProvider(bml::CatalogService* catalog, std::string name = "Scripted")
        : PaymentProvider(catalog), name(std::move(name))
    {
    }
    std::string getName() const override
    {
        if (nameless)
            throw lang::Exception(lang::Format("no name"));
        return name;
    }
    std::string startPurchase(bml::payment::PaymentTransaction* transaction) override
    {
        // This is the id the transaction was made with. A non-empty idToReturn takes its place
        // after this call has returned, so started can differ from what buy returns.
        started.push_back(transaction->getId());
        // Held here so that a test can still read the transaction's state after the queue has let
        // go of it.
        startedTransactions.emplace_back(transaction);
        // The failure arrives while buy is still running and before the queue has been given an
        // id.
        if (failInsideStart)
            Fail(transaction->getProduct(), bml::payment::PURCHASE_FAILED);
        return idToReturn;
    }
    void finishTransaction(bml::payment::PaymentTransaction* transaction) override
    {
        // Records the store's purchase id, not the transaction's own id.
        finished.push_back(transaction->getPurchaseId());
    }
    bool supportsFeature(int feature) override { return feature == 0; }
    bool isRestoreManual() override { return true; }

    void Report(const bml::PaymentProduct& product, int status, const std::string& purchaseId)
    {
        // The data has exactly one entry, built from the id: "t1" gives receipt-data "r:t1".
        purchaseDone(product, status, purchaseId, {{"receipt-data", "r:" + purchaseId}});
    }
    void Fail(const bml::PaymentProduct& product, int status) { purchaseFailed(product, status); }

    std::string name;
    std::string idToReturn;
    bool failInsideStart = false;
    // getName throws, as a provider that cannot be selected.
    bool nameless = false;
    std::vector<std::string> started;
    // The transactions it was asked to start, in order.
    std::vector<lang::Ptr<bml::payment::PaymentTransaction>> startedTransactions;
    std::vector<std::string> finished;

protected:
    void initializeProducts() override { initializationDone(bml::payment::PaymentProviderListener::PROVIDER_READY); }
};

// Keeps each request; the test answers them.
class ScriptedHandler : public bml::payment::PurchaseHandler
{
public:
    struct Request
    {
        std::string kind;
        // Keeps the transaction alive until it is answered, even if the queue has replaced its
        // list in the meantime.
        lang::Ptr<bml::payment::PaymentTransaction> transaction;
        ResultCallback callback;
    };
    void availableLimit(const LimitCallback& callback) override { limitRequests.push_back(callback); }
    void verify(bml::payment::PaymentTransaction& t, const ResultCallback& c) override { Keep("verify", t, c); }
    void pending(bml::payment::PaymentTransaction& t, const ResultCallback& c) override { Keep("pending", t, c); }
    void confirm(bml::payment::PaymentTransaction& t, const ResultCallback& c) override { Keep("confirm", t, c); }
    void fail(bml::payment::PaymentTransaction& t, const ResultCallback& c) override { Keep("fail", t, c); }

    void Keep(const char* kind, bml::payment::PaymentTransaction& t, const ResultCallback& c)
    {
        requests.push_back({kind, lang::Ptr<bml::payment::PaymentTransaction>(&t), c});
    }
    // Answers the oldest open request.
    void Answer(bml::payment::TransactionStatus verdict, float limit = 300.0f)
    {
        // There must be an open request, so tests check the size first. The request is copied and
        // erased before its callback runs, because the callback may make the queue ask again, and
        // that would change the vector under a reference.
        Request request = requests.front();
        requests.erase(requests.begin());
        request.callback(request.transaction, verdict, limit);
    }
    std::vector<Request> requests;
    // Not removed when called: the n-th resume's callback stays at index n - 1.
    std::vector<LimitCallback> limitRequests;
};

class RecordingQueueListener : public bml::payment::PaymentQueueListener
{
public:
    void onQueueResumed(bool withinLimit) override { resumed.push_back(withinLimit); }
    void onPaymentTransactionUpdated(const bml::payment::Purchase& purchase) override
    {
        // Both vectors grow together, so statuses[i] belongs to purchases[i].
        statuses.push_back(purchase.getStatus());
        purchases.emplace_back(purchase);
    }
    void onPurchaseLimitExceeded() override { ++limitExceeded; }

    std::vector<bool> resumed;
    std::vector<int> statuses;
    std::vector<bml::payment::Purchase> purchases;
    int limitExceeded = 0;
};
