// A purchase through the managed payment proxy over the simulator: the service comes from a
// managed service manager, the user's answer is scripted on the alert, and the purchase id,
// statuses and results come back through the payment service's director. Also the payment's
// value classes read through their proxies, and the service object's layout.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "platform/uikit/AlertView.h"
#include "source/talmor/payment/Purchase.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ServiceManagerFields.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
// The order of the entries matters: the tests expect index 1 to be sword both in the service's
// catalog and in the cached list. Neither entry carries provider texts, which is why gold later
// reads its name as its reference name, "Gold".
const char* const kCatalog = R"({"products":[
    {"productId":"gold","productType":"CURRENCY","referenceName":"Gold","referencePrice":0.99},
    {"productId":"sword","productType":"NONCONSUMABLE","referenceName":"Sword"}]})";

// The managed side of the delegates. Each handler turns what it is given into one line of text, so
// a test checks arguments, order and number of calls at once by comparing strings. Make finds the
// handlers by name and argument count, so renaming one or changing its parameters means changing
// the calls that name it.
class Purchases : public System::Object
{
    ZZ_CLASS(Purchases, System::Object);

public:
    // Static because the handlers are bound without a target object. The list outlives a test, so
    // SetUp clears it, and a test clears it again between phases because Hear counts from the last
    // clear.
    static inline std::vector<std::string> s_Lines;
    static void OnText(System::String* text) { s_Lines.push_back("ok " + Managed::ToUtf8(text)); }
    ZZ_METHOD(OnText);
    static void OnError(int32_t code, System::String* text)
    {
        s_Lines.push_back("error " + std::to_string(code) + " " + Managed::ToUtf8(text));
    }
    ZZ_METHOD(OnError);
    // The service-wide status handler, bound by Initialize. A purchase of sword with status 0
    // gives "status PURCHASE_SUCCEEDED sword".
    static void OnStatus(Payment_Info* info)
    {
        s_Lines.push_back("status " + Managed::ToUtf8(Payment_Info::StatusToString(info->GetStatus())) + " " +
                          Managed::ToUtf8(info->GetProductId()));
    }
    ZZ_METHOD(OnStatus);
    // A second status handler whose lines begin differently, so a test can tell which delegate
    // heard an update. It also writes the transaction id, which the tests compare with the id from
    // the buy's out argument.
    static void OnOwnStatus(Payment_Info* info)
    {
        s_Lines.push_back("own status " + Managed::ToUtf8(Payment_Info::StatusToString(info->GetStatus())) + " " +
                          Managed::ToUtf8(info->GetProductId()) + " " + Managed::ToUtf8(info->GetTransactionId()));
    }
    ZZ_METHOD(OnOwnStatus);
    // This and the two handlers below are bound to calls expected to be refused. They still write
    // a line, so a call that does reach them shows up as an extra entry when the whole list is
    // compared.
    static void OnRefusedText(System::String*) { s_Lines.push_back("refused call's success"); }
    ZZ_METHOD(OnRefusedText);
    static void OnRefusedError(int32_t, System::String*) { s_Lines.push_back("refused call's error"); }
    ZZ_METHOD(OnRefusedError);
    static void OnRefusedStatus(Payment_Info*) { s_Lines.push_back("refused call's status"); }
    ZZ_METHOD(OnRefusedStatus);
    // The record is lent for the call: the handlers dispose its proxy, which must delete nothing.
    static void OnBought(Payment_Info* info)
    {
        // The texts are read before Lent is called, since disposing the proxy clears the address
        // the getters read through.
        const std::string line =
            "bought " + Managed::ToUtf8(info->GetProductId()) + " " + Managed::ToUtf8(info->GetTransactionId());
        s_Lines.push_back(line + Lent(info));
    }
    ZZ_METHOD(OnBought);
    // The number comes first and is the status as passed beside the record: a canceled purchase of
    // gold gives "not bought 2 gold", a failed one "not bought 1 gold".
    static void OnNotBought(int32_t status, Payment_Info* info)
    {
        const std::string line = "not bought " + std::to_string(status) + " " + Managed::ToUtf8(info->GetProductId());
        s_Lines.push_back(line + Lent(info));
    }
    // Ownership is read before Dispose, because disposing alters the proxy. The suffix makes
    // ownership part of the compared text: a borrowed record adds nothing, while an owned one
    // would give "bought sword ... (owned)" and fail the exact comparisons.
    static std::string Lent(Payment_Info* info)
    {
        const bool owned = info->swigCMemOwn;
        info->Dispose();
        return owned ? " (owned)" : "";
    }
    ZZ_METHOD(OnNotBought);
};

// Gives each test its own manager, payment service, data folder and scripted alert. Answers arrive
// only while the main run loop and Cloud::Update are being turned, so between two calls with no
// pumping in between, an operation that waits for its answer is still waiting. Several tests
// depend on that.
class PaymentRoundTrip : public HeadlessAppTest
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite. The handler class has to be registered before a test asks Make
        // for one of its methods.
        EnsureBindingRuntime();
        Managed::RegisterClass<Purchases>(TestImage());
    }
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        // The data path is shared by the whole process, so the old value is kept before it is
        // replaced, for TearDown to put back.
        savedDataPath = io::getAppDataPath();
        const std::string dataPath = MakeTestTempDir("binding-payment");
        io::setAppDataPath(dataPath);
        // Set before the manager and the payment exist, so whatever they store or read through the
        // registry uses this one key for the whole test. TearDown resets it because it too is
        // shared by the process.
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x31));
        UIKit::InstallAlertPresenter(alerts);
        // The returned number is the index of the button pressed. The alert's text is kept so that
        // a test can check what the user was asked. The lambda captures the fixture, so the
        // presenter must be uninstalled before the fixture goes away.
        alerts->SetResponder([this](const UIKit::AlertView& alert) {
            answered.push_back(alert.GetMessage());
            return answerOk ? 0 : 1; // "Ok", "Cancel"
        });
        Purchases::s_Lines.clear();
        ServiceManager_Params* params = ServiceManager_Params::New();
        // The address names this machine itself, so requests made to it do not leave the host.
        params->set_ServerUrl(S("http://127.0.0.1:1"));
        manager = ServiceManager::New(params);
        // The identity's start-up points the process's folders at the user's: the registry goes
        // back to this test's own folder.
        io::setAppDataPath(dataPath);
        // Copied before GetPayment is called, so the copy cannot hold the payment service.
        // TearDown deletes these services and the payment separately, and a payment listed here
        // would be deleted twice. The manager must still be alive, since the list is read out of
        // its fields.
        services = ServiceManagerFields::Services(static_cast<bml::ServiceManager*>(ServiceManager::getCPtr(manager)));
        // The catalog is given only on this first request. The later look-up in the purchase test
        // passes just the first two arguments and expects the same service back.
        payment = manager->GetPayment(1, S("Simulator"), S(kCatalog));
    }
    void TearDown() override
    {
        // The manager goes first, then the services it handed out are deleted by hand.
        manager->Dispose();
        // The address is read from the proxy. A test that disposes the proxy must wrap the native
        // service again before it ends, otherwise this deletes a null pointer, which does nothing,
        // and the service stays behind.
        delete static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
        for (bml::Service* made : services)
            delete made;
        // Removes the responder, which holds a pointer to this fixture.
        UIKit::InstallAlertPresenter(nullptr);
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        HeadlessAppTest::TearDown();
        // Checked last so that it covers the tear-down as well: an exception a native entry point
        // recorded but nobody threw fails the test that left it, instead of surfacing in a later
        // one.
        EXPECT_FALSE(SWIGPendingException::get_Pending());
    }

    // Builds a delegate of type D over a static handler of Purchases; the target is null because
    // static methods have no object. The count must match the handler's parameters, for example 1
    // for OnText and 2 for OnError.
    template <class D> static D* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Purchases>(), method, arguments, 0));
    }
    // Turns the loops until at least n lines have been heard since the last clear, or ten seconds
    // have passed. True does not mean exactly n, as one turn may bring several lines. A test that
    // must rule out further calls turns the loops some more and then compares the whole list.
    bool Hear(size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The steady clock is used because it never jumps when the system time is changed, so the
        // limit stays ten seconds.
        while (Purchases::s_Lines.size() < n && std::chrono::steady_clock::now() < end)
        {
            m_App->GetMainRunLoop().RunOnce(false);
            Cloud::Update();
        }
        return Purchases::s_Lines.size() >= n;
    }
    // Returns void because the ASSERT macros return from the function they are in. On success the
    // payment is initialised with OnStatus as the service-wide status delegate, and the list is
    // empty, so a test's first Hear counts only its own lines.
    void Initialize()
    {
        ASSERT_EQ(payment->Initialize(Make<ServicePayment_SuccessCallback>("OnText", 1),
                                      Make<ServicePayment_ErrorCallback>("OnError", 2),
                                      Make<ServicePayment_PurchaseStatusCallback>("OnStatus", 1)),
                  0);
        // The result 0 only says that the initialisation has started; the success text, the
        // provider's name, arrives through the delegate during later turns.
        ASSERT_TRUE(Hear(1));
        ASSERT_EQ(Purchases::s_Lines[0], "ok Simulator");
        Purchases::s_Lines.clear();
    }
    // Searches the service's product list, which is only filled once the payment is initialised.
    // An id that is not listed gives null, and Buy raises an exception for a null product.
    Payment_Product* Product(const char* id)
    {
        PaymentProducts* products = payment->GetProducts();
        for (int32_t i = 0; i < products->get_Count(); ++i)
        {
            if (Managed::ToUtf8(products->get_Item(i)->GetProductId()) == id)
                return products->get_Item(i);
        }
        return nullptr;
    }
    // The plain form of a buy: no status delegate of its own, so its statuses go to whichever
    // service-wide delegate is set at the time. Pass null for purchaseId when the id is not
    // needed.
    int32_t Buy(Payment_Product* product, System::String** purchaseId)
    {
        return payment->Buy(product, Make<ServicePayment_PurchaseSuccessCallback>("OnBought", 1),
                            Make<ServicePayment_PurchaseErrorCallback>("OnNotBought", 2), purchaseId);
    }

    std::string savedDataPath;
    std::shared_ptr<UIKit::HeadlessAlertPresenter> alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
    // The messages of the alerts answered so far, in order.
    std::vector<std::string> answered;
    // Read when an alert is answered, not when a purchase starts. Changing it between two
    // purchases is enough to script a different answer, provided the first alert has been answered
    // by then.
    bool answerOk = true;
    ServiceManager* manager = nullptr;
    // The proxy does not own the native service; TearDown deletes that through the address held
    // here.
    ServicePayment* payment = nullptr;
    // Owned by the fixture from SetUp on.
    std::vector<bml::Service*> services;
};

// Follows one service from before its initialisation through a confirmed purchase to a canceled
// one, so the state checks at each stage depend on the steps before them.
TEST_F(PaymentRoundTrip, PurchaseAnsweredOkReturnsItsIdAndReportsInOrder)
{
    EXPECT_EQ(payment->Restore(), -4) << "before initialisation";
    // Starts with a text of its own to show that the refused buy overwrites it. Afterwards it
    // holds an empty string, not null and not "stale".
    System::String* early = S("stale");
    EXPECT_EQ(Buy(Payment_Product::New(S(R"({"productId":"sword","productType":"NONCONSUMABLE"})")), &early), -4);
    ASSERT_NE(early, nullptr) << "the id is set whatever the result";
    EXPECT_EQ(Managed::ToUtf8(early), "");
    EXPECT_EQ(payment->GetProviderStatus(), 0);
    PaymentProducts* catalog = payment->GetCatalogProducts();
    // The catalog was passed when the service was made, yet the list stays empty until
    // initialisation; the same call gives 2 products below.
    EXPECT_EQ(catalog->get_Count(), 0);
    Initialize();
    EXPECT_TRUE(payment->IsInitialized());
    EXPECT_EQ(payment->GetProviderStatus(), 1);
    EXPECT_EQ(Managed::ToUtf8(payment->GetProviderName()), "Simulator");
    EXPECT_NE(payment->GetCapabilities() & bml::Payment::FLAG_LOCAL, 0);
    // Nothing has narrowed the flags, so they equal the full set of capabilities.
    EXPECT_EQ(payment->GetFlags(), payment->GetCapabilities());
    ASSERT_EQ(payment->GetProducts()->get_Count(), 2);
    ASSERT_EQ(payment->GetCatalogProducts()->get_Count(), 2);
    EXPECT_EQ(Managed::ToUtf8(payment->GetCatalogProducts()->get_Item(1)->GetProductId()), "sword");
    EXPECT_EQ(Managed::ToUtf8(Product("gold")->GetName()), "Gold");
    // Now that it has chosen its provider, the look-up finds this payment again.
    EXPECT_EQ(ServicePayment::getCPtr(manager->GetPayment(1, S("Simulator"))), ServicePayment::getCPtr(payment));

    System::String* purchaseId = nullptr;
    // The result 0 and the id come back at once, while the outcome follows through the delegates.
    // The id must be kept here, since the last comparison looks for it in the "bought" line.
    ASSERT_EQ(Buy(Product("sword"), &purchaseId), 0);
    ASSERT_NE(purchaseId, nullptr);
    const std::string id = Managed::ToUtf8(purchaseId);
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(Purchases::s_Lines.empty()) << "nothing arrives inside the call";
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(answered, std::vector<std::string>{"Confirm purchase of sword"});
    // The record's transaction id equals the id from the out argument, which lets a script match
    // an answer to the buy it made. The status also arrives before the success.
    EXPECT_EQ(Purchases::s_Lines, (std::vector<std::string>{"status PURCHASE_SUCCEEDED sword", "bought sword " + id}));

    // A canceled purchase: its status, then the error with status 2.
    answerOk = false;
    Purchases::s_Lines.clear();
    // The id is not asked for this time, and a null out argument is accepted. The answer goes from
    // button 1 to status 2, and so to the line "not bought 2 gold".
    ASSERT_EQ(Buy(Product("gold"), nullptr), 0);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines, (std::vector<std::string>{"status PURCHASE_CANCELED gold", "not bought 2 gold"}));
}

// A buy given a status delegate of its own hears its purchase's statuses there, and the one
// initialize set hears nothing of it; each update carries the id the out argument handed back.
TEST_F(PaymentRoundTrip, ABuysOwnStatusDelegateHearsItsPurchaseInPlaceOfTheServiceWideOne)
{
    Initialize();
    System::String* purchaseId = nullptr;
    // The last argument is the buy's own status delegate. OnStatus is still set on the service
    // from Initialize, so a line beginning with plain "status" would mean that the update went to
    // the wrong one.
    ASSERT_EQ(payment->Buy(Product("sword"), Make<ServicePayment_PurchaseSuccessCallback>("OnBought", 1),
                           Make<ServicePayment_PurchaseErrorCallback>("OnNotBought", 2), &purchaseId,
                           Make<ServicePayment_PurchaseStatusCallback>("OnOwnStatus", 1)),
              0);
    ASSERT_NE(purchaseId, nullptr);
    const std::string id = Managed::ToUtf8(purchaseId);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines,
              (std::vector<std::string>{"own status PURCHASE_SUCCEEDED sword " + id, "bought sword " + id}));

    // Without the out argument, canceled: its own status, then the error with status 2.
    answerOk = false;
    Purchases::s_Lines.clear();
    ASSERT_EQ(payment->Buy(Product("gold"), Make<ServicePayment_PurchaseSuccessCallback>("OnBought", 1),
                           Make<ServicePayment_PurchaseErrorCallback>("OnNotBought", 2),
                           Make<ServicePayment_PurchaseStatusCallback>("OnOwnStatus", 1)),
              0);
    ASSERT_TRUE(Hear(2));
    // With no out argument the id is unknown here, so only the start of the line is compared:
    // rfind with position 0 gives 0 exactly when the text begins with that prefix. The line itself
    // goes into the failure message.
    EXPECT_EQ(Purchases::s_Lines[0].rfind("own status PURCHASE_CANCELED gold ", 0), 0u) << Purchases::s_Lines[0];
    EXPECT_EQ(Purchases::s_Lines[1], "not bought 2 gold");
    // Hear stops as soon as two lines are there. These extra turns give a late or repeated call
    // the chance to appear before the count is checked.
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    EXPECT_EQ(Purchases::s_Lines.size(), 2u) << testing::PrintToString(Purchases::s_Lines);
}

// A purchase started while another waits for the user's answer fails: its error delegate hears
// status 1 (failed), before the first one's answer, which still arrives.
TEST_F(PaymentRoundTrip, APurchaseThatFailsReachesItsErrorDelegateWithStatusOne)
{
    Initialize();
    // No loop is turned between the two buys, so the first is still waiting for its answer when
    // the second begins. Pumping here would let it finish and remove the conflict.
    ASSERT_EQ(Buy(Product("sword"), nullptr), 0);
    const int32_t second = Buy(Product("gold"), nullptr);
    // Two lines for each purchase, a status and a result, make four.
    ASSERT_TRUE(Hear(4)) << second << " " << testing::PrintToString(Purchases::s_Lines);
    // The second buy also returns 0: this failure is reported through the delegates, not through
    // the result of the call.
    EXPECT_EQ(second, 0);
    // The first three lines have fixed texts and are compared whole. The fourth ends in an id this
    // test did not ask for, so only its start is checked.
    EXPECT_EQ(std::vector<std::string>(Purchases::s_Lines.begin(), Purchases::s_Lines.begin() + 3),
              (std::vector<std::string>{"status PURCHASE_FAILED gold", "not bought 1 gold", "status PURCHASE_SUCCEEDED sword"}));
    EXPECT_EQ(Purchases::s_Lines[3].rfind("bought sword ", 0), 0u) << Purchases::s_Lines[3];
}

// Disposing the proxy clears only its own addresses: the service lives on and still answers the
// delegates of a purchase started before.
TEST_F(PaymentRoundTrip, ADisposedProxyLeavesTheServiceAndItsDelegatesAnswering)
{
    Initialize();
    // Taken before Dispose, which clears the address in the proxy. It is needed afterwards to
    // query the service and to wrap it again.
    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    ASSERT_EQ(Buy(Product("sword"), nullptr), 0);
    payment->Dispose();
    EXPECT_EQ(ServicePayment::getCPtr(payment), nullptr);
    // The proxy holds two addresses, one for the service and one for its payment part, and both
    // have to be cleared.
    EXPECT_EQ(Payment::getCPtr(payment), nullptr);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines[0], "status PURCHASE_SUCCEEDED sword");
    EXPECT_EQ(Purchases::s_Lines[1].rfind("bought sword ", 0), 0u) << Purchases::s_Lines[1];
    EXPECT_TRUE(native->isInitialized());
    payment = ServicePayment::Wrap(native, false); // for the tear-down, which deletes the service
}

// The same refused purchase is made twice, before and after a restore that names no status
// callback. Only the first leaves a line, which shows that the restore removed the callback and
// did not keep the old one.
TEST_F(PaymentRoundTrip, RestoreWithoutStatusCallbackClearsTheOneInitializeSet)
{
    Initialize();
    // A product the provider does not list is refused and reported once, failed with its id,
    // through the status callback initialize set; the delegates of that buy are never called.
    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    // The native twin of the product below. It lets the later buy go straight to the service with
    // plain functions, with no managed delegate of its own involved.
    const bml::Payment::Product stranger(R"({"productId":"unknown","productType":"CURRENCY"})");
    Payment_Product* unlisted = Payment_Product::New(S(R"({"productId":"unknown","productType":"CURRENCY"})"));
    Purchases::s_Lines.clear();
    // Even though this buy brings its own status delegate, the refusal is heard as "status", not
    // "own status": it is reported before the buy's delegates come into use.
    EXPECT_EQ(payment->Buy(unlisted, Make<ServicePayment_PurchaseSuccessCallback>("OnBought", 1),
                           Make<ServicePayment_PurchaseErrorCallback>("OnNotBought", 2),
                           Make<ServicePayment_PurchaseStatusCallback>("OnOwnStatus", 1)),
              -11);
    ASSERT_TRUE(Hear(1));
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    EXPECT_EQ(Purchases::s_Lines, std::vector<std::string>{"status PURCHASE_FAILED unknown"});
    unlisted->Dispose();

    Purchases::s_Lines.clear();
    // The form with two delegates. It succeeds like an initialisation, with the provider's name as
    // its text, and leaves the service without a status callback.
    ASSERT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnText", 1),
                               Make<ServicePayment_ErrorCallback>("OnError", 2)),
              0);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Purchases::s_Lines[0], "ok Simulator");

    // That restore named no status callback: the refusal now reaches no one.
    Purchases::s_Lines.clear();
    // Both functions given here do nothing, so the only way a line could appear is through a
    // service-wide status callback that is still set.
    EXPECT_EQ(native->buy(stranger, [](const bml::Payment::Info&) {}, [](int, const bml::Payment::Info&) {}), -11);
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    EXPECT_TRUE(Purchases::s_Lines.empty()) << testing::PrintToString(Purchases::s_Lines);
    // This restore is left running on purpose: no loop is turned after it, so the next two calls
    // meet an operation in progress and give -17.
    EXPECT_EQ(payment->Restore(), 0);
    EXPECT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnText", 1)), -17);
    // The restore waits for the user's answer: an initialisation meanwhile is refused too.
    EXPECT_EQ(payment->Initialize(Make<ServicePayment_SuccessCallback>("OnText", 1),
                                  Make<ServicePayment_ErrorCallback>("OnError", 2),
                                  Make<ServicePayment_PurchaseStatusCallback>("OnStatus", 1)),
              -17);
}

// A restore given a status delegate puts it in place of the one initialize set: later purchases
// without one of their own report there.
TEST_F(PaymentRoundTrip, RestoreWithAStatusDelegateTakesTheServiceWideStatus)
{
    Initialize();
    // The same handler used as a buy's own status delegate elsewhere is now set for the whole
    // service, so its "own status" prefix marks the new delegate.
    ASSERT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnText", 1),
                               Make<ServicePayment_ErrorCallback>("OnError", 2),
                               Make<ServicePayment_PurchaseStatusCallback>("OnOwnStatus", 1)),
              0);
    ASSERT_TRUE(Hear(1));
    ASSERT_EQ(Purchases::s_Lines, std::vector<std::string>{"ok Simulator"});
    Purchases::s_Lines.clear();
    System::String* purchaseId = nullptr;
    // Buy names no status delegate, so the update can only take the service-wide route.
    ASSERT_EQ(Buy(Product("sword"), &purchaseId), 0);
    const std::string id = Managed::ToUtf8(purchaseId);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines,
              (std::vector<std::string>{"own status PURCHASE_SUCCEEDED sword " + id, "bought sword " + id}));
}

// One initialisation at a time: a second while the first runs is refused and its delegates are
// never called; once the first has finished, another starts anew from uninitialised.
TEST_F(PaymentRoundTrip, AnInitializationWhileOneRunsIsRefusedAndOneAfterItStartsAnew)
{
    // Takes handler names so the same call can be made with the ordinary handlers or the ones
    // meant to stay silent.
    const auto initialize = [&](const char* success, const char* error, const char* status)
    {
        return payment->Initialize(Make<ServicePayment_SuccessCallback>(success, 1),
                                   Make<ServicePayment_ErrorCallback>(error, 2),
                                   Make<ServicePayment_PurchaseStatusCallback>(status, 1));
    };
    // The calls up to the next Hear are made without turning the loops, which keeps this
    // initialisation running while the others are tried.
    ASSERT_EQ(initialize("OnText", "OnError", "OnStatus"), 0);
    EXPECT_EQ(initialize("OnRefusedText", "OnRefusedError", "OnRefusedStatus"), -17);
    // A restore meanwhile finds the service not yet initialised, before it looks for one running.
    EXPECT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnRefusedText", 1),
                               Make<ServicePayment_ErrorCallback>("OnRefusedError", 2),
                               Make<ServicePayment_PurchaseStatusCallback>("OnRefusedStatus", 1)),
              -4);
    ASSERT_TRUE(Hear(1));
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    // Comparing the whole list after the extra turns covers the refused calls too: each of their
    // handlers would have added a line of its own.
    EXPECT_EQ(Purchases::s_Lines, std::vector<std::string>{"ok Simulator"});
    ASSERT_TRUE(payment->IsInitialized());

    // The list is not cleared first, so the wait below is for two lines, the earlier "ok
    // Simulator" and the new one.
    ASSERT_EQ(initialize("OnText", "OnError", "OnStatus"), 0);
    EXPECT_FALSE(payment->IsInitialized()) << "a new initialisation starts from uninitialised";
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines, (std::vector<std::string>{"ok Simulator", "ok Simulator"}));
    EXPECT_TRUE(payment->IsInitialized());
}

// Covers calls turned away in the binding for a null argument and one the service itself declines,
// then checks that no delegate heard about any of them.
TEST_F(PaymentRoundTrip, RefusedArgumentsReachNoHook)
{
    Initialize();
    // The native parameter is a reference and cannot be null, so the binding raises an exception
    // that names the type. Null strings below get a shorter message without a type.
    EXPECT_EQ(Describe(Raised([&] { Buy(nullptr, nullptr); })),
              "System.ArgumentNullException: bml::Payment::Product const & type is null");
    EXPECT_EQ(Describe(Raised([&] { payment->Redeem(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { payment->SendToAnotherAccount(S("rule"), nullptr); })),
              "System.ArgumentNullException: null string");
    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    EXPECT_EQ(Describe(Raised([&] {
                  // Called on the entry point directly, not through a proxy. The entry point only
                  // records the exception, so ThrowIfPending has to raise it for Raised to catch,
                  // and so that none is left pending for the tear-down check.
                  BmlPINVOKE::ServicePayment_callPurchaseStatusCallback(native, 0, nullptr);
                  SWIGPendingException::ThrowIfPending();
              })),
              "System.ArgumentNullException: bml::Payment::Info const & type is null");
    // The local payment has no wallet.
    EXPECT_EQ(payment->FetchWallet(), -19);
    for (int i = 0; i < 20; ++i)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    EXPECT_TRUE(Purchases::s_Lines.empty());
}

// A null handle is bound like any other, so the SDK never finds a callback it needs missing
// (-16); what it refuses is its own: a second initialisation while the first runs (-17).
TEST_F(PaymentRoundTrip, NullHandlesAreBoundLikeAnyOther)
{
    auto* service = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    // The conversion matters: the payment part lies further into the object than its start, and
    // the entry point expects the address of that part. Passing the service's own address would
    // make it read the wrong place.
    bml::Payment* self = service;
    // The three zeros are the success, error and status handles. The call is accepted, and the
    // zero only shows when the result is delivered.
    EXPECT_EQ(BmlPINVOKE::Payment_initialize(self, 0, 0, 0), 0);
    EXPECT_EQ(BmlPINVOKE::Payment_initialize(self, 0, 0, 0), -17);
    // Opened before the loops are turned, so it is listening when the hook gets the zero handle
    // and logs it.
    LogCapture log;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Hear cannot be used here, because with no delegate behind the handle no line is written. The
    // log text is awaited instead, with the same limit of ten seconds.
    while (!log.Contains("callback handle of 0") && std::chrono::steady_clock::now() < end)
    {
        m_App->GetMainRunLoop().RunOnce(false);
        Cloud::Update();
    }
    EXPECT_TRUE(payment->IsInitialized());
    EXPECT_TRUE(log.Contains("callback handle of 0")) << "the result reached the hook with the handle given";
    EXPECT_TRUE(Purchases::s_Lines.empty());
}

// Names the hook each of the payment service's hooks reached, in call order.
class HookNames : public bml::ServicePayment
{
public:
    using ServicePayment::ServicePayment;
    // One name per call. The overrides do not pass the call on to the base class, so the null
    // callbacks the test hands in are never used.
    std::vector<std::string> heard;
    using Text = const std::string&;
    using Info = const bml::Payment::Info&;
    void callConsumeSuccessCallback(std::function<void(Text)>*, Text) override { heard.push_back("consume"); }
    void callStringCallback(std::function<void(Text)>*, Text) override { heard.push_back("string"); }
    void callVerifyRewardRuleSuccessCallback(std::function<void(Text, int)>*, Text, int) override
    {
        heard.push_back("verify");
    }
    void callSuccessCallback(std::function<void(Text)>*, Text) override { heard.push_back("success"); }
    void callConsumeErrorCallback(std::function<void(int, Text)>*, int, Text) override
    {
        heard.push_back("consume error");
    }
    void callPurchaseStatusCallback(std::function<void(Info)>*, Info) override { heard.push_back("status"); }
    void callReportRewardRuleSuccessCallback(std::function<void(Text)>*, Text) override { heard.push_back("report"); }
    void callPurchaseErrorCallback(std::function<void(int, Info)>*, int, Info) override
    {
        heard.push_back("purchase error");
    }
    void callDeliverRewardRuleSuccessCallback(std::function<void(Text)>*, Text) override { heard.push_back("deliver"); }
    void callRedeemSuccessCallback(std::function<void(Text, Text)>*, Text, Text) override { heard.push_back("redeem"); }
    void callPurchaseSuccessCallback(std::function<void(Info)>*, Info) override { heard.push_back("purchase"); }
    void callMoveErrorCallback(std::function<void(int, Text)>*, int, Text) override { heard.push_back("move error"); }
    void callRedeemErrorCallback(std::function<void(int, Text)>*, int, Text) override
    {
        heard.push_back("redeem error");
    }
    void callErrorCallback(std::function<void(int, Text)>*, int, Text) override { heard.push_back("error"); }
};

// Several invoke functions share a signature and differ only in their number, so the compiler
// would not notice if two were exchanged. For example invokeString must reach the consume hook and
// invokeString5 the deliver hook, though both take one text.
TEST_F(PaymentRoundTrip, EachInvokeNameReachesItsOwnHook)
{
    HookNames hooks(kCatalog, "Simulator", {});
    const bml::Payment::Info info(bml::payment::Purchase(0, "gold"));
    hooks.invokeString(nullptr, "a");
    hooks.invokeString2(nullptr, "a");
    hooks.invokeStringInt(nullptr, "a", 1);
    hooks.invokeString3(nullptr, "a");
    hooks.invokeIntString(nullptr, 1, "a");
    hooks.invokeInfo(nullptr, info);
    hooks.invokeString4(nullptr, "a");
    hooks.invokeIntInfo(nullptr, 1, info);
    hooks.invokeString5(nullptr, "a");
    hooks.invokeStringString(nullptr, "a", "b");
    hooks.invokeInfo2(nullptr, info);
    hooks.invokeIntString2(nullptr, 1, "a");
    hooks.invokeIntString3(nullptr, 1, "a");
    hooks.invokeIntString4(nullptr, 1, "a");
    // The names stand in the order of the fourteen calls above, so an invoke function that reaches
    // the wrong hook shows as a difference at its own position. A new one needs an entry in both
    // places.
    EXPECT_EQ(hooks.heard, (std::vector<std::string>{"consume", "string", "verify", "success", "consume error",
                                                     "status", "report", "purchase error", "deliver", "redeem",
                                                     "purchase", "move error", "redeem error", "error"}));
}

// For tests of the value classes alone: they are built or wrapped directly, with no manager,
// service or run loop.
class PaymentValues : public BindingFixture
{
};

// The text members have values that differ from one another, so a reader that returns its
// neighbour's member is noticed. The provider data is written with sku before rank on purpose: it
// is read back with its keys sorted.
const char* const kFullProduct = R"({"clientProductId":"c1","productId":"p1","storeProductId":"store-1",
    "productType":"SUBSCRIPTION","productToken":"tok","referenceName":"Monthly","referencePrice":4.5,
    "localizedPrice":"4,50 EUR","unformattedPrice":"4.50","currencyCode":"EUR","countryCode":"DE",
    "providerData":{"sku":"s-1","rank":2},"clientData":{"color":"red"},
    "providerInfo":{"name":"Store name","description":"Every month"}})";

// Every reading member of a product, as the texts it gives.
std::vector<std::string> Readings(Payment_Product* product)
{
    // The order must match the expected list in the test below. The last entry goes through the
    // provider data map instead of its JSON text and asks for "sku", so this is used on products
    // made from kFullProduct.
    return {Managed::ToUtf8(product->GetProductId()),       Managed::ToUtf8(product->GetStoreProductId()),
            std::to_string(product->GetType()),             Managed::ToUtf8(product->GetProductToken()),
            Managed::ToUtf8(product->GetName()),            Managed::ToUtf8(product->GetReferenceName()),
            Managed::ToUtf8(product->GetLocalizedPrice()),  Managed::ToUtf8(product->GetUnformattedPrice()),
            Managed::ToUtf8(product->GetCurrencyCode()),    Managed::ToUtf8(product->GetCountryCode()),
            std::to_string(product->GetReferencePrice()),   Managed::ToUtf8(product->GetDescription()),
            Managed::ToUtf8(product->GetProviderDataJson()), Managed::ToUtf8(product->GetClientDataJson()),
            Managed::ToUtf8(product->GetProviderData()->get_Item(S("sku")))};
}

TEST_F(PaymentValues, AProductReadsEveryMemberAndItsCopyStandsAlone)
{
    Payment_Product* product = Payment_Product::New(S(kFullProduct));
    const std::vector<std::string> full = Readings(product);
    // Some values show a choice between members: the id is "c1", from clientProductId and not
    // productId, and the name is the provider's "Store name" and not "Monthly". The price goes
    // through to_string on both sides, so both give the same digits.
    EXPECT_EQ(full, (std::vector<std::string>{"c1", "store-1", "3", "tok", "Store name", "Monthly", "4,50 EUR",
                                              "4.50", "EUR", "DE", std::to_string(4.5f), "Every month",
                                              R"({"rank":2,"sku":"s-1"})", R"({"color":"red"})", "s-1"}));
    // The client data map is the product's own: two reads lend the same map.
    EXPECT_EQ(StringDict::getCPtr(product->GetClientData()), StringDict::getCPtr(product->GetClientData()));
    EXPECT_EQ(Managed::ToUtf8(product->GetClientData()->get_Item(S("color"))), "red");

    Payment_Product* copy = Payment_Product::New(product);
    // Equal readings before the change, and again after the source is altered below, show that the
    // copy shares none of the texts it was made from.
    EXPECT_EQ(Readings(copy), full);
    // Three texts empty the unformatted price and both codes; the copy keeps its own.
    product->SetProviderInfo(S("Other"), S("5 EUR"), S("Now"));
    EXPECT_EQ(Managed::ToUtf8(product->GetName()), "Other");
    EXPECT_EQ(Managed::ToUtf8(product->GetUnformattedPrice()), "");
    EXPECT_EQ(Managed::ToUtf8(product->GetCurrencyCode()), "");
    EXPECT_EQ(Managed::ToUtf8(product->GetCountryCode()), "");
    EXPECT_EQ(Readings(copy), full);
    // A null text among the six stops the call and changes nothing.
    EXPECT_EQ(Describe(Raised([&] { copy->SetProviderInfo(S("a"), S("b"), S("c"), nullptr, S("e"), S("f")); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Readings(copy), full);
    copy->Dispose();
    EXPECT_EQ(Managed::ToUtf8(product->GetProductId()), "c1") << "disposing the copy leaves the source";

    // Shows the values filled in for a short product: without a store id the product id "p1" is
    // used, and "consumable":false without a type gives type 2.
    Payment_Product* small = Payment_Product::New(S(R"({"productId":"p1","consumable":false})"));
    EXPECT_EQ(Managed::ToUtf8(small->GetStoreProductId()), "p1");
    EXPECT_EQ(small->GetType(), 2);
    // The type is written out by name even though the input gave only the consumable flag, while a
    // price that was never given is left out and not written as 0.
    const std::string json = Managed::ToUtf8(small->ToJson());
    EXPECT_NE(json.find(R"("productType":"NONCONSUMABLE")"), std::string::npos) << json;
    EXPECT_EQ(json.find("referencePrice"), std::string::npos) << json;
    // Text that is no JSON, and an empty text, give an empty product.
    Payment_Product* broken = Payment_Product::New(S("{broken"));
    EXPECT_EQ(Managed::ToUtf8(broken->GetProductId()), "");
    EXPECT_EQ(broken->GetReferencePrice(), 0.0f);
    Payment_Product* empty = Payment_Product::New(S(""));
    // Covers each text reader of a product with nothing in it, the two JSON texts included.
    for (System::String* text : {empty->GetProductId(), empty->GetStoreProductId(), empty->GetProductToken(),
                                 empty->GetName(), empty->GetReferenceName(), empty->GetLocalizedPrice(),
                                 empty->GetUnformattedPrice(), empty->GetCurrencyCode(), empty->GetCountryCode(),
                                 empty->GetDescription(), empty->GetProviderDataJson(), empty->GetClientDataJson()})
        EXPECT_EQ(Managed::ToUtf8(text), "");
    EXPECT_EQ(empty->GetReferencePrice(), 0.0f);
    EXPECT_EQ(empty->GetClientData()->get_Count(), 0);
    // Valid JSON that lacks the product id is still the SDK's refusal.
    EXPECT_EQ(Describe(Raised([] { Payment_Product::New(S("{}")); })).rfind("System.SystemException: ", 0), 0u);

    // The casts choose between the two forms of New, as a bare nullptr would fit both the copy and
    // the JSON text.
    EXPECT_EQ(Describe(Raised([] { Payment_Product::New(static_cast<Payment_Product*>(nullptr)); })),
              "System.ArgumentNullException: bml::Payment::Product const & type is null");
    EXPECT_EQ(Describe(Raised([] { Payment_Product::New(static_cast<System::String*>(nullptr)); })),
              "System.ArgumentNullException: null string");
    // The copy is not in this list because it was disposed above.
    for (Payment_Product* made : {product, small, broken, empty})
        made->Dispose();
}

TEST_F(PaymentValues, TheNameFunctionsMapEveryValue)
{
    // Values outside the known range fall back to a fixed name instead of failing: 4 and -1 both
    // give "CONSUMABLE", the same name as 1. The tables below check their own fallbacks in the
    // same way.
    const std::pair<int32_t, const char*> types[] = {{0, "CURRENCY"}, {1, "CONSUMABLE"}, {2, "NONCONSUMABLE"},
                                                     {3, "SUBSCRIPTION"}, {4, "CONSUMABLE"}, {-1, "CONSUMABLE"}};
    for (const auto& [type, name] : types)
        EXPECT_EQ(Managed::ToUtf8(Payment_Product::TypeToString(type)), name) << type;
    const std::pair<int32_t, const char*> sources[] = {{0, "purchase"}, {1, "reward"}, {2, "donation"},
                                                       {3, "codes"},    {4, "other"},  {-1, "other"}};
    for (const auto& [source, name] : sources)
        EXPECT_EQ(Managed::ToUtf8(Payment_Voucher::SourceTypeToString(source)), name) << source;
    // 9 is the undefined status itself, while -1 and 100 lie outside the range on either side and
    // read the same.
    const std::pair<int32_t, const char*> statuses[] = {
        {0, "PURCHASE_SUCCEEDED"}, {1, "PURCHASE_FAILED"},     {2, "PURCHASE_CANCELED"},
        {3, "PURCHASE_PENDING"},   {4, "PURCHASE_REFUNDED"},   {5, "PURCHASE_RESTORED"},
        {6, "PURCHASE_WAITING"},   {7, "PURCHASE_DELIVERING"}, {8, "PURCHASE_VERIFIED"},
        {9, "PURCHASE_UNDEFINED"}, {-1, "PURCHASE_UNDEFINED"}, {100, "PURCHASE_UNDEFINED"}};
    for (const auto& [status, name] : statuses)
        EXPECT_EQ(Managed::ToUtf8(Payment_Info::StatusToString(status)), name) << status;
}

// A purchase update lent to a callback: each reader gives its own member of the record.
TEST_F(PaymentValues, APurchaseUpdateReadsEachMemberOfItsRecord)
{
    // The arguments after the status are the product, transaction, receipt, purchase and voucher
    // ids, each with its own value, so a reader of the wrong member would be seen.
    lang::Ptr<bml::payment::Purchase> purchase(
        new bml::payment::Purchase(bml::payment::PURCHASE_DELIVERING, "gold", "t-1", "r-1", "p-1", "v-1"));
    bml::Payment::Info native(*purchase);
    // False means the proxy does not own the record. That is required here, as the record is a
    // local variable and must not be deleted through a proxy.
    Payment_Info* info = Payment_Info::Wrap(&native, false);
    EXPECT_EQ(info->GetStatus(), 7);
    EXPECT_EQ((std::vector<std::string>{Managed::ToUtf8(info->GetTransactionId()), Managed::ToUtf8(info->GetProductId()),
                                        Managed::ToUtf8(info->GetReceiptId()), Managed::ToUtf8(info->GetPurchaseId()),
                                        Managed::ToUtf8(info->GetVoucherId())}),
              (std::vector<std::string>{"t-1", "gold", "r-1", "p-1", "v-1"}));
    info->Dispose();
    EXPECT_EQ(native.getProductId(), "gold") << "the borrowed proxy deleted nothing";
}

TEST_F(PaymentValues, AVoucherLendsItsClientDataAndReadsItsSource)
{
    // One client value is a string and the other a boolean. The JSON text comes back just as
    // given, while the map holds texts only, so bonus reads as "true".
    bml::Payment::Voucher native("v-1", "coins", true, R"({"level":"3","bonus":true})",
                                 bml::Payment::Voucher::SOURCE_CODES, "code-7");
    Payment_Voucher* voucher = Payment_Voucher::Wrap(&native, false);
    EXPECT_TRUE(voucher->IsConsumable());
    EXPECT_EQ(Managed::ToUtf8(voucher->GetId()) + " " + Managed::ToUtf8(voucher->GetProductId()), "v-1 coins");
    EXPECT_EQ(voucher->GetSourceType(), 3);
    EXPECT_EQ(Managed::ToUtf8(voucher->GetSourceId()), "code-7");
    EXPECT_EQ(Managed::ToUtf8(voucher->GetClientDataJson()), R"({"level":"3","bonus":true})");
    StringDict* data = voucher->GetClientData();
    // The same address as the voucher's own map, so this is a loan and not a copy. It is valid
    // only as long as the voucher lives.
    EXPECT_EQ(StringDict::getCPtr(data), &native.getClientData());
    EXPECT_EQ(Managed::ToUtf8(data->get_Item(S("bonus"))), "true");
    data->Dispose();
    voucher->Dispose();
    EXPECT_EQ(native.getClientData().size(), 2u) << "the borrowed proxies deleted nothing";
}

// The wallet keeps amounts as floats; scripts read whole numbers, cut toward zero and held to
// the 32-bit range, so a balance at the top of that range never reads as the bottom.
TEST_F(PaymentValues, ABalanceReadsItsAmountAsAWholeNumberWithinRange)
{
    // A float has 24 significant bits, so 2147483647.0f is really 2147483648, one past the largest
    // 32-bit number; a plain cast of it would be undefined. The smallest value is written as
    // -2147483647 - 1 because 2147483648 does not fit an int. A value that is no number reads as
    // 0.
    const std::pair<float, int32_t> cases[] = {
        {7.0f, 7},
        {2.9f, 2},
        {-2.9f, -2},
        {2147483647.0f, 2147483647},
        {5e9f, 2147483647},
        {std::numeric_limits<float>::infinity(), 2147483647},
        {-2147483648.0f, -2147483647 - 1},
        {-5e9f, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [amount, expected] : cases)
    {
        bml::Payment::Balance native("GEM", amount);
        // The native balance lasts for one round of the loop, so the proxy only borrows it and is
        // disposed before the round ends.
        Payment_Balance* balance = Payment_Balance::Wrap(&native, false);
        EXPECT_EQ(balance->GetAmount(), expected) << amount;
        EXPECT_EQ(Managed::ToUtf8(balance->GetCurrency()), "GEM");
        balance->Dispose();
    }
}

// A service object contains a service part and a payment part, and the proxy keeps an address for
// each. This pins their places: the service part at the very start, the payment part after it, and
// the binding's upcast giving the same address as the compiler's.
TEST_F(PaymentRoundTrip, TheServicePartComesFirstAndTheEntryPointsFindTheServiceFromThePaymentPart)
{
    auto* service = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    // Addresses are compared as character pointers, because comparing the class pointers directly
    // would convert one to the other's type and hide the offset.
    const char* start = reinterpret_cast<const char*>(service);
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<bml::Service*>(service)), start);
    const char* part = static_cast<const char*>(BmlPINVOKE::ServicePayment_SWIGUpcast(service));
    EXPECT_EQ(part, reinterpret_cast<const char*>(static_cast<bml::Payment*>(service)));
    EXPECT_EQ(part, static_cast<const char*>(Payment::getCPtr(payment)));
    EXPECT_GT(part, start);
    // The entry points are handed that part and bind their callbacks to this director's hooks.
    Initialize();
    EXPECT_TRUE(payment->IsInitialized());
}

// Contrasts two ways of getting products: GetProducts gives a view of the list inside the service,
// GetCachedProducts a new list that belongs to the caller. Disposing the first must leave the data
// alone, disposing the second deletes it.
TEST_F(PaymentRoundTrip, TheProductListIsLentAndTheCachedListIsOwned)
{
    Initialize();
    PaymentProducts* first = payment->GetProducts();
    PaymentProducts* second = payment->GetProducts();
    // Each call makes a new proxy, but both hold the same native address.
    EXPECT_NE(first, second);
    EXPECT_EQ(PaymentProducts::getCPtr(first), PaymentProducts::getCPtr(second));
    EXPECT_FALSE(first->swigCMemOwn);
    first->Dispose();
    second->Dispose();
    ASSERT_EQ(payment->GetProducts()->get_Count(), 2) << "disposing the views leaves the service's list";

    // The local form keeps its products under "local" and the provider's name.
    PaymentProducts* cached = Payment::GetCachedProducts(S("local"), S("Simulator"));
    EXPECT_TRUE(cached->swigCMemOwn);
    ASSERT_EQ(cached->get_Count(), 2);
    EXPECT_EQ(Managed::ToUtf8(cached->get_Item(1)->GetProductId()), "sword");
    EXPECT_EQ(Payment::GetCachedProducts(S("local"), S("Nowhere"))->get_Count(), 0);
    // Compared while the cached list is still alive, since its proxy loses the address once
    // disposed.
    EXPECT_NE(PaymentProducts::getCPtr(cached), PaymentProducts::getCPtr(payment->GetProducts()));
    cached->Dispose();
    EXPECT_EQ(PaymentProducts::getCPtr(cached), nullptr);
    // A key nothing was stored under gives an empty list, the caller's all the same.
    PaymentProducts* none = Payment::GetCachedProducts(S("nothing stored"));
    EXPECT_TRUE(none->swigCMemOwn);
    EXPECT_EQ(none->get_Count(), 0);
    none->Dispose();
}

// The queries scripts make before they sell: the providers come as a list of the caller's own,
// the reward list is the service's, and payments can be made once the service is initialised.
TEST_F(PaymentRoundTrip, TheQueriesAnswerAsTheServiceDoes)
{
    EXPECT_TRUE(Payment::IsSupported());
    StringList* providers = Payment::GetProviders();
    EXPECT_TRUE(providers->swigCMemOwn);
    ASSERT_GE(providers->get_Count(), 1);
    // The simulator is expected last, and other providers may come before it, so the index is
    // worked out from the count.
    EXPECT_EQ(Managed::ToUtf8(providers->get_Item(providers->get_Count() - 1)), "Simulator");
    providers->Dispose();

    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    EXPECT_FALSE(payment->CanMakePayments()) << "before initialisation";
    Initialize();
    EXPECT_TRUE(payment->CanMakePayments());
    // Refused by its result alone; the delegates are passed only because the call takes them.
    EXPECT_EQ(payment->ReloadCatalog(Make<ServicePayment_SuccessCallback>("OnText", 1),
                                     Make<ServicePayment_ErrorCallback>("OnError", 2)),
              -19)
        << "the local catalog cannot be reloaded";
    EXPECT_GT(payment->GetAvailableLimit(), 0.0f);
    // Read once through the proxy and once from the native payment part, so the binding is checked
    // without fixing the amount itself.
    EXPECT_EQ(payment->GetAvailableLimit(), static_cast<bml::Payment*>(native)->getAvailableLimit());
    PaymentProducts* rewards = payment->GetRewardProducts();
    EXPECT_FALSE(rewards->swigCMemOwn);
    EXPECT_EQ(PaymentProducts::getCPtr(rewards), &static_cast<bml::Payment*>(native)->getRewardProducts());
    rewards->Dispose();
    // A null object is caught in the binding and named by its native type, so neither call reaches
    // the service.
    EXPECT_EQ(Describe(Raised([&] { payment->Consume(nullptr); })),
              "System.ArgumentNullException: bml::Payment::Voucher const & type is null");
    EXPECT_EQ(Describe(Raised([&] { payment->Move(nullptr); })),
              "System.ArgumentNullException: bml::Identity & type is null");
}

// The lists are lent by address, so they have to live in the service. A list built for the call
// and returned by reference would leave the proxy pointing at memory already released.
TEST_F(PaymentRoundTrip, TheWalletListsAreTheServicesOwnLatestCopies)
{
    Initialize();
    auto* service = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    const char* start = reinterpret_cast<const char*>(service);
    // The first address after the service object. A list whose address lies from start up to, but
    // not including, this one is a member of the service.
    const char* end = start + sizeof(bml::ServicePayment);
    PaymentBalances* balances = payment->GetBalances();
    PaymentVouchers* vouchers = payment->GetVouchers();
    const char* balancesAt = static_cast<const char*>(PaymentBalances::getCPtr(balances));
    const char* vouchersAt = static_cast<const char*>(PaymentVouchers::getCPtr(vouchers));
    // Kept inside the service, not a copy gone with the call; a second read finds the same list.
    EXPECT_TRUE(balancesAt >= start && balancesAt < end);
    EXPECT_TRUE(vouchersAt >= start && vouchersAt < end);
    EXPECT_NE(balancesAt, vouchersAt);
    PaymentBalances* again = payment->GetBalances();
    // A fresh proxy for the same list, which shows that reading again does not move or replace it.
    EXPECT_EQ(PaymentBalances::getCPtr(again), static_cast<const void*>(balancesAt));
    // The local form has no wallet.
    EXPECT_EQ(balances->get_Count(), 0);
    EXPECT_EQ(vouchers->get_Count(), 0);
    balances->Dispose();
    again->Dispose();
    vouchers->Dispose();
}

} // namespace
} // namespace BindingTest
