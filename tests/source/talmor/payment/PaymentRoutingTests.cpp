// The payment service's handlers on their own: which of a purchase's callbacks each status
// reaches and when its callbacks are let go, and how a restore counts the purchases it waits
// for, those reported before the provider's list included; and the code and text each failure of
// the provider ends the initialization with.

#include "source/talmor/payment/detail/PaymentImpl.h"

#include "Basalt/source/lang/Event.h"
#include "source/talmor/payment/Purchase.h"
#include "tests/source/talmor/payment/PaymentDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace bml::payment;

class PaymentRouting : public testing::Test
{
protected:
    // Runs what the handlers posted.
    static void Deliver() { lang::event::process(0.0f); }
    bml::PurchaseCallback Callbacks(bool withStatus)
    {
        bml::PurchaseCallback callbacks;
        callbacks.onSuccess = [this](const bml::Payment::Info& info) { heard.push_back("ok " + info.getProductId()); };
        callbacks.onError = [this](int status, const bml::Payment::Info& info)
        { heard.push_back("error " + std::to_string(status) + " " + info.getProductId()); };
        if (withStatus)
            callbacks.onStatusChanged = [this](const bml::Payment::Info& info)
            { heard.push_back("status " + std::to_string(info.getStatus())); };
        return callbacks;
    }
    static Purchase Of(int status, const std::string& transactionId, const std::string& purchaseId = "")
    {
        return Purchase(status, "gold", transactionId, "receipt", purchaseId, "");
    }

    bml::Payment::Impl impl;
    std::vector<std::string> heard;
};

TEST_F(PaymentRouting, EachStatusReachesItsCallbacksAndOnlyOpenOnesKeepThem)
{
    impl.statusCallback = [this](const bml::Payment::Info& info)
    { heard.push_back("service " + std::to_string(info.getStatus())); };
    const struct
    {
        int status;
        std::vector<std::string> heard;
        bool kept;
    } cases[] = {
        {PURCHASE_SUCCEEDED, {"status 0", "ok gold"}, false},
        {PURCHASE_FAILED, {"status 1", "error 1 gold"}, false},
        {PURCHASE_CANCELED, {"status 2", "error 2 gold"}, false},
        {PURCHASE_PENDING, {"status 3"}, true},
        {PURCHASE_REFUNDED, {"status 4"}, false},
        {PURCHASE_WAITING, {"status 6"}, true},
        {PURCHASE_VERIFIED, {"status 8"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        heard.clear();
        impl.purchaseCallbacks = {{"t1", Callbacks(true)}};
        impl.onPaymentTransactionUpdated(Of(c.status, "t1"));
        EXPECT_TRUE(heard.empty()) << "posted, not called inside the update";
        Deliver();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(impl.purchaseCallbacks.count("t1"), c.kept ? 1u : 0u);
    }

    // Without a status callback of its own a purchase tells the service-wide one; a purchase
    // without callbacks tells only that one.
    heard.clear();
    impl.purchaseCallbacks = {{"t2", Callbacks(false)}};
    impl.onPaymentTransactionUpdated(Of(PURCHASE_PENDING, "t2"));
    impl.onPaymentTransactionUpdated(Of(PURCHASE_SUCCEEDED, "t2"));
    impl.onPaymentTransactionUpdated(Of(PURCHASE_SUCCEEDED, "unknown"));
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"service 3", "service 0", "ok gold", "service 0"}));
    EXPECT_TRUE(impl.purchaseCallbacks.empty());
}

TEST_F(PaymentRouting, ARestoreEndsWithTheLastListedPurchaseEarlyReportsIncluded)
{
    impl.busy = true;
    impl.providerName = "Named";
    impl.restoreSuccessCallback = [this](const std::string& name) { heard.push_back("restored " + name); };
    impl.restoreErrorCallback = [this](int code, const std::string&) { heard.push_back("failed " + std::to_string(code)); };

    // An empty list ends the restore at once.
    impl.restoreInProgress = true;
    impl.onPurchasesRestored({});
    Deliver();
    EXPECT_FALSE(impl.restoreInProgress);
    EXPECT_FALSE(impl.busy);
    EXPECT_TRUE(impl.initialized);
    EXPECT_EQ(heard, std::vector<std::string>{"restored Named"});

    // p1 is reported before the list arrives; the list then waits for p2 alone. A purchase the
    // list does not name, or a status that is no result, leaves the restore open.
    heard.clear();
    impl.busy = true;
    impl.restoreInProgress = true;
    impl.onPaymentTransactionUpdated(Of(PURCHASE_SUCCEEDED, "", "p1"));
    EXPECT_EQ(impl.earlyRestoreIds, std::vector<std::string>{"p1"});
    impl.onPurchasesRestored({"p1", "p2"});
    EXPECT_TRUE(impl.earlyRestoreIds.empty());
    EXPECT_EQ(impl.pendingRestoreIds, std::vector<std::string>{"p2"});
    impl.onPaymentTransactionUpdated(Of(PURCHASE_RESTORED, "", "other"));
    impl.onPaymentTransactionUpdated(Of(PURCHASE_PENDING, "", "p2"));
    Deliver();
    EXPECT_TRUE(impl.restoreInProgress);
    EXPECT_TRUE(heard.empty());
    impl.onPaymentTransactionUpdated(Of(PURCHASE_RESTORED, "", "p2"));
    Deliver();
    EXPECT_FALSE(impl.restoreInProgress);
    EXPECT_FALSE(impl.busy);
    EXPECT_EQ(heard, std::vector<std::string>{"restored Named"});

    // A failed provider restore reports its code and text.
    heard.clear();
    impl.restoreInProgress = true;
    impl.onRestoreFailed();
    Deliver();
    EXPECT_FALSE(impl.restoreInProgress);
    EXPECT_EQ(heard, std::vector<std::string>{"failed -15"});
}

TEST_F(PaymentRouting, ProviderFailuresEndTheInitializationWithTheirCodes)
{
    impl.initErrorCallback = [this](int code, const std::string& text)
    { heard.push_back("init " + std::to_string(code) + " " + text); };
    impl.reloadErrorCallback = [this](int code, const std::string& text)
    { heard.push_back("reload " + std::to_string(code) + " " + text); };
    const struct
    {
        PaymentProviderStatus status;
        const char* heard;
    } cases[] = {
        {PaymentProviderListener::PROVIDER_STORE_FAILED, "init -1 Failed to select an initialized provider."},
        {PaymentProviderListener::PROVIDER_CATALOG_FAILED, "init -5 Failed to load catalog."},
        {PaymentProviderListener::PROVIDER_LOGIN_CANCELED, "init -21 Login canceled by user."},
        {PaymentProviderListener::PROVIDER_LOGIN_FAILED, "init -22 Login failed"},
        {static_cast<PaymentProviderStatus>(1), "init -1 Failed to select an initialized provider."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heard);
        heard.clear();
        impl.busy = true;
        impl.onProviderInitialized(nullptr, c.status);
        EXPECT_FALSE(impl.busy);
        Deliver();
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }

    // During a catalog reload any failure is the reload's, and the initialization hears nothing.
    heard.clear();
    impl.busy = true;
    impl.reloadInProgress = true;
    impl.onProviderInitialized(nullptr, PaymentProviderListener::PROVIDER_LOGIN_FAILED);
    Deliver();
    EXPECT_FALSE(impl.reloadInProgress);
    EXPECT_TRUE(impl.busy);
    EXPECT_EQ(heard, std::vector<std::string>{"reload -5 Failed to reload catalog"});

    // A provider whose selection throws: -4, and the limit is not reported on top.
    heard.clear();
    IdleCatalog catalog;
    ScriptedProvider* provider = new ScriptedProvider(&catalog);
    provider->nameless = true;
    impl.paymentProvider = provider;
    impl.busy = true;
    impl.onQueueResumed(false);
    Deliver();
    EXPECT_FALSE(impl.busy);
    EXPECT_EQ(heard, std::vector<std::string>{"init -4 Failed to select provider."});
    impl.paymentProvider = nullptr;
}

} // namespace
