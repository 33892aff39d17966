// A purchase through the managed payment proxy over the simulator: the service comes from a
// managed service manager, the user's answer is scripted on the alert, and the purchase id,
// statuses and results come back through the payment service's director.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "platform/uikit/AlertView.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
const char* const kCatalog = R"({"products":[
    {"productId":"gold","productType":"CURRENCY","referenceName":"Gold","referencePrice":0.99},
    {"productId":"sword","productType":"NONCONSUMABLE","referenceName":"Sword"}]})";

class Purchases : public System::Object
{
    ZZ_CLASS(Purchases, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static void OnText(System::String* text) { s_Lines.push_back("ok " + Managed::ToUtf8(text)); }
    ZZ_METHOD(OnText);
    static void OnError(int32_t code, System::String* text)
    {
        s_Lines.push_back("error " + std::to_string(code) + " " + Managed::ToUtf8(text));
    }
    ZZ_METHOD(OnError);
    static void OnStatus(Payment_Info* info)
    {
        s_Lines.push_back("status " + Managed::ToUtf8(Payment_Info::StatusToString(info->GetStatus())));
    }
    ZZ_METHOD(OnStatus);
    static void OnBought(Payment_Info* info)
    {
        s_Lines.push_back("bought " + Managed::ToUtf8(info->GetProductId()) + " " +
                          Managed::ToUtf8(info->GetTransactionId()));
    }
    ZZ_METHOD(OnBought);
    static void OnNotBought(int32_t status, Payment_Info* info)
    {
        s_Lines.push_back("not bought " + std::to_string(status) + " " + Managed::ToUtf8(info->GetProductId()));
    }
    ZZ_METHOD(OnNotBought);
};

class PaymentRoundTrip : public HeadlessAppTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureBindingRuntime();
        Managed::RegisterClass<Purchases>(TestImage());
    }
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("binding-payment"));
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x31));
        UIKit::InstallAlertPresenter(alerts);
        alerts->SetResponder([this](const UIKit::AlertView& alert) {
            answered.push_back(alert.GetMessage());
            return answerOk ? 0 : 1; // "Ok", "Cancel"
        });
        Purchases::s_Lines.clear();
        ServiceManager_Params* params = ServiceManager_Params::New();
        params->set_serverUrl(S("http://127.0.0.1:1"));
        manager = ServiceManager::New(params);
        services = static_cast<bml::ServiceManager*>(ServiceManager::getCPtr(manager))->getServices();
        payment = manager->GetPayment(1, S("Simulator"), S(kCatalog));
    }
    void TearDown() override
    {
        manager->Dispose();
        delete static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
        for (bml::Service* made : services)
            delete made;
        UIKit::InstallAlertPresenter(nullptr);
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        HeadlessAppTest::TearDown();
        EXPECT_FALSE(SWIGPendingException::Pending());
    }

    template <class D> static System::Delegate* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Purchases>(), method, arguments, 0));
    }
    bool Hear(size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Purchases::s_Lines.size() < n && std::chrono::steady_clock::now() < end)
        {
            m_App->GetMainRunLoop().RunOnce(false);
            Cloud::Update();
        }
        return Purchases::s_Lines.size() >= n;
    }
    void Initialize()
    {
        ASSERT_EQ(payment->Initialize(Make<ServicePayment_SuccessCallback>("OnText", 1),
                                      Make<ServicePayment_ErrorCallback>("OnError", 2),
                                      Make<ServicePayment_PurchaseStatusCallback>("OnStatus", 1)),
                  0);
        ASSERT_TRUE(Hear(1));
        ASSERT_EQ(Purchases::s_Lines[0], "ok Simulator");
        Purchases::s_Lines.clear();
    }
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
    int32_t Buy(Payment_Product* product, System::String** purchaseId)
    {
        return payment->Buy(product, Make<ServicePayment_PurchaseSuccessCallback>("OnBought", 1),
                            Make<ServicePayment_PurchaseErrorCallback>("OnNotBought", 2), purchaseId);
    }

    std::string savedDataPath;
    std::shared_ptr<UIKit::HeadlessAlertPresenter> alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
    std::vector<std::string> answered;
    bool answerOk = true;
    ServiceManager* manager = nullptr;
    ServicePayment* payment = nullptr;
    std::vector<bml::Service*> services;
};

TEST_F(PaymentRoundTrip, PurchaseAnsweredOkReturnsItsIdAndReportsInOrder)
{
    EXPECT_EQ(payment->Restore(), -4) << "before initialisation";
    Initialize();
    EXPECT_TRUE(payment->IsInitialized());
    EXPECT_EQ(Managed::ToUtf8(payment->GetProviderName()), "Simulator");
    EXPECT_NE(payment->GetCapabilities() & bml::Payment::FLAG_LOCAL, 0);
    ASSERT_EQ(payment->GetProducts()->get_Count(), 2);
    EXPECT_EQ(Managed::ToUtf8(Product("gold")->GetName()), "Gold");
    // Now that it has chosen its provider, the look-up finds this payment again.
    EXPECT_EQ(ServicePayment::getCPtr(manager->GetPayment(1, S("Simulator"))), ServicePayment::getCPtr(payment));

    System::String* purchaseId = nullptr;
    ASSERT_EQ(Buy(Product("sword"), &purchaseId), 0);
    ASSERT_NE(purchaseId, nullptr);
    const std::string id = Managed::ToUtf8(purchaseId);
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(Purchases::s_Lines.empty()) << "nothing arrives inside the call";
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(answered, std::vector<std::string>{"Confirm purchase of sword"});
    EXPECT_EQ(Purchases::s_Lines, (std::vector<std::string>{"status PURCHASE_SUCCEEDED", "bought sword " + id}));

    // A canceled purchase: its status, then the error with status 2.
    answerOk = false;
    Purchases::s_Lines.clear();
    ASSERT_EQ(Buy(Product("gold"), nullptr), 0);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Purchases::s_Lines, (std::vector<std::string>{"status PURCHASE_CANCELED", "not bought 2 gold"}));
}

TEST_F(PaymentRoundTrip, RestoreWithoutStatusCallbackKeepsTheOneInitializeSet)
{
    Initialize();
    ASSERT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnText", 1),
                               Make<ServicePayment_ErrorCallback>("OnError", 2)),
              0);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Purchases::s_Lines[0], "ok Simulator");

    // A product the provider does not list is refused and reported through the status
    // callback initialize set.
    Purchases::s_Lines.clear();
    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    const bml::Payment::Product stranger(R"({"productId":"unknown","productType":"CURRENCY"})");
    EXPECT_EQ(native->buy(stranger, [](const bml::Payment::Info&) {}, [](int, const bml::Payment::Info&) {}), -11);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Purchases::s_Lines, std::vector<std::string>{"status PURCHASE_FAILED"});

    // A restore refused at once changes none of the callbacks.
    EXPECT_EQ(payment->Restore(), 0);
    EXPECT_EQ(payment->Restore(Make<ServicePayment_SuccessCallback>("OnText", 1)), -17);
}

TEST_F(PaymentRoundTrip, RefusedArgumentsReachNoHook)
{
    Initialize();
    EXPECT_EQ(Describe(Raised([&] { Buy(nullptr, nullptr); })),
              "System.ArgumentNullException: bml::Payment::Product const & type is null");
    EXPECT_EQ(Describe(Raised([&] { payment->Redeem(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { payment->SendToAnotherAccount(S("rule"), nullptr); })),
              "System.ArgumentNullException: null string");
    auto* native = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(payment));
    EXPECT_EQ(Describe(Raised([&] {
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

} // namespace
} // namespace BindingTest
