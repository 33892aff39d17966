// Service objects and derived proxies: a wrapper retains its service and sees the service's
// module part through the base conversion, release hands a service back to its listener,
// hooks reach managed delegates through the service's director, and the module's constants
// come from the native side.

#include "tests/bindings/managed/BindingFixture.h"
#include "tests/support/ServiceFields.h"

#include "Basalt/source/io/File.h"
#include "bindings/BmlDirectors.h"
#include "bindings/BmlEntryPoints.h"
#include "source/talmor/payment/Purchase.h"
#include "tests/Basalt/source/LogRecords.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <mutex>
#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
// Static targets for the delegates that Make builds. Whichever method a callback reaches adds one
// text line to the shared list, so a single comparison checks which methods ran, in what order and
// with what values.
class TimeReceiver : public System::Object
{
    ZZ_CLASS(TimeReceiver, System::Object);

public:
    // The list is static and outlives each test, so a test that reads it has to clear it before
    // its first callback; otherwise lines left by an earlier test would be counted.
    static inline std::vector<std::string> s_Calls;
    // The leading word names the method that was reached. OnError with code 7 and the text "late"
    // adds "error 7 late".
    static void OnError(int32_t code, System::String* message)
    {
        s_Calls.push_back("error " + std::to_string(code) + " " + Managed::ToUtf8(message));
    }
    ZZ_METHOD(OnError);
    static void OnTime(int64_t seconds) { s_Calls.push_back("time " + std::to_string(seconds)); }
    ZZ_METHOD(OnTime);
    static void OnText(System::String* text) { s_Calls.push_back("text " + Managed::ToUtf8(text)); }
    ZZ_METHOD(OnText);
};

// A script's class over a service director, declaring one method of its own.
class LaterTime : public ServiceTime
{
    ZZ_CLASS(LaterTime, ServiceTime);

public:
    // The body stays empty because the method is only looked up, by its name and its single
    // parameter, and is not called.
    void OnLater(int32_t) {}
    ZZ_METHOD(OnLater);
};

// Stands in for the service manager: deletes a service when its last user lets it go.
class Listener : public bml::ServiceListener
{
public:
    // The null deleter makes m_Self a non-owning pointer to this object, so a Listener can live on
    // the stack. When it is destroyed m_Self goes with it, and weak pointers taken from Weak()
    // expire instead of pointing at a dead listener.
    Listener() : m_Self(this, bml::null_deleter()) {}
    void onServiceReleased(bml::Service* service) override
    {
        // The pointer is recorded before the delete. From then on the entry is only an address to
        // compare or count and must not be dereferenced.
        m_Released.push_back(service);
        delete service;
    }
    std::weak_ptr<bml::ServiceListener> Weak() const { return m_Self; }
    const std::vector<bml::Service*>& Released() const { return m_Released; }

private:
    std::shared_ptr<bml::ServiceListener> m_Self;
    std::vector<bml::Service*> m_Released;
};

// A network-time service that counts its destruction.
class CountedNetworkTime : public SwigDirector_ServiceNetworkTime
{
public:
    // The counter is kept by reference, so the caller's int has to outlive the service, including
    // a delete that comes late in the test.
    CountedNetworkTime(const std::weak_ptr<bml::ServiceListener>& listener, int& destroyed)
        : SwigDirector_ServiceNetworkTime(nullptr, listener, "key"), m_Destroyed(destroyed)
    {
    }
    // The destructor overrides a virtual one, so a delete through a base pointer is counted as
    // well.
    ~CountedNetworkTime() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

// What the payment director's slots heard, each line led by the slot's number and the handle.
std::vector<std::string> s_PaymentSlots;
// Address of the info object a test is about to pass to the hooks. It is only compared, never read
// through, and a test has to set it before InfoText can recognise its object.
const void* s_PaymentInfo = nullptr;

// The line has the form "slot/handle values". Slot 4 called with handle 5, code 11 and the text
// "spent" gives "4/5 11 spent".
void HeardPayment(int slot, intptr_t handle, const std::string& values)
{
    s_PaymentSlots.push_back(std::to_string(slot) + "/" + std::to_string(handle) + " " + values);
}
// The info travels to a slot as a 64-bit integer holding its address. Turning the match into a
// word keeps addresses, which change from run to run, out of the expected lines.
std::string InfoText(int64_t info)
{
    return reinterpret_cast<const void*>(info) == s_PaymentInfo ? "info" : "another info";
}
// A slot is a plain function pointer and can carry no state, so its number is a template argument.
// Each N yields a separate function, and a hook wired to the wrong slot shows up by its number.
template <int N> void PaymentTextSlot(intptr_t handle, const char* text)
{
    HeardPayment(N, handle, text);
}
template <int N> void PaymentCodeTextSlot(intptr_t handle, int32_t code, const char* text)
{
    HeardPayment(N, handle, std::to_string(code) + " " + text);
}
template <int N> void PaymentInfoSlot(intptr_t handle, int64_t info)
{
    HeardPayment(N, handle, InfoText(info));
}
// Slots 2, 7 and 9 each have a parameter list that no other slot shares, so these three are
// ordinary functions with their number written in the body.
void PaymentTextCodeSlot(intptr_t handle, const char* text, int32_t code)
{
    HeardPayment(2, handle, std::string(text) + " " + std::to_string(code));
}
void PaymentCodeInfoSlot(intptr_t handle, int32_t code, int64_t info)
{
    HeardPayment(7, handle, std::to_string(code) + " " + InfoText(info));
}
void PaymentTwoTextSlot(intptr_t handle, const char* first, const char* second)
{
    HeardPayment(9, handle, std::string(first) + " " + second);
}

// Connects the payment's fourteen slots in hook order, with or without the purchase-error one.
void ConnectPaymentSlots(void* self, bool withPurchaseError)
{
    // The slots have different signatures but are handed over as untyped pointers, so the compiler
    // can't notice a wrong order or a wrong parameter list.
    const auto slot = [](auto function) { return reinterpret_cast<void*>(function); };
    // An argument's position decides which hook it serves. The number inside each slot function
    // has to equal that position, counted from zero, or the expected lines stop meaning anything.
    BmlPINVOKE::ServicePayment_director_connect(
        self, slot(&PaymentTextSlot<0>), slot(&PaymentTextSlot<1>), slot(&PaymentTextCodeSlot), slot(&PaymentTextSlot<3>),
        slot(&PaymentCodeTextSlot<4>), slot(&PaymentInfoSlot<5>), slot(&PaymentTextSlot<6>),
        withPurchaseError ? slot(&PaymentCodeInfoSlot) : nullptr, slot(&PaymentTextSlot<8>), slot(&PaymentTwoTextSlot),
        slot(&PaymentInfoSlot<10>), slot(&PaymentCodeTextSlot<11>), slot(&PaymentCodeTextSlot<12>),
        slot(&PaymentCodeTextSlot<13>));
}

// Whether the proxy asks derived classes for their methods.
template <class T> constexpr bool kAsksDerivedClasses = requires(T* t) { t->SwigDerivedClassHasMethod(nullptr, 0); };

// Fixture for the service tests: it adds the two script classes to the test image and builds
// delegates that end in TimeReceiver.
class Services : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in BindingFixture, so the base set-up runs only
        // because it is called here.
        BindingFixture::SetUpTestSuite();
        static std::once_flag once;
        // GoogleTest runs the suite set-up again for each repetition within one process. The flag
        // keeps the two classes from being registered a second time.
        std::call_once(once,
                       []
                       {
                           Managed::RegisterClass<TimeReceiver>(TestImage());
                           Managed::RegisterClass<LaterTime>(TestImage());
                       });
    }

    // Builds a delegate of type D without a target object, as the receiving methods are static.
    // The method is found by name and parameter count, so OnError needs 2 while OnTime and OnText
    // need 1.
    template <class D> static D* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<TimeReceiver>(), method, arguments, 0));
    }
};

TEST_F(Services, WrapperRetainsTheServiceAndHoldsItsModulePart)
{
    Listener listener;
    auto* service = new SwigDirector_ServiceTime(nullptr, listener.Weak());
    bml::ServiceTime* self = service;
    bml::Time* timePart = service;
    // The two parts must have different addresses for the checks below to mean something: with
    // equal ones, a conversion that returned its argument unchanged would pass too.
    ASSERT_NE(static_cast<void*>(timePart), static_cast<void*>(self)) << "the time part should follow the service part";

    ServiceTime* first = ServiceTime::Wrap(self, false);
    ServiceTime* second = ServiceTime::Wrap(self, false);
    // A new service starts without uses and each Wrap takes one, so two wrappers on the same
    // service give 2.
    EXPECT_EQ(ServiceFields::UseCount(self), 2);
    EXPECT_EQ(ServiceTime::getCPtr(first), self);
    // One wrapper answers with a different pointer at each level of its hierarchy: the service
    // part when asked as ServiceTime, the module part when asked as Time.
    EXPECT_EQ(Time::getCPtr(first), timePart);
    EXPECT_EQ(BmlPINVOKE::ServiceTime_SWIGUpcast(self), timePart);
    EXPECT_EQ(BmlPINVOKE::ServiceTime_SWIGUpcast(nullptr), nullptr);

    // A wrapper never owns its service: disposing both leaves it alive and counted.
    first->Dispose();
    second->Dispose();
    // Dispose has to clear the pointer at both levels. If only one were cleared, the other would
    // still lead to the native object.
    EXPECT_EQ(ServiceTime::getCPtr(first), nullptr);
    EXPECT_EQ(Time::getCPtr(first), nullptr);
    EXPECT_TRUE(listener.Released().empty());
    // Retain returns the pointer it was given. The count then goes from 2 to 3, which also shows
    // that the two disposals above gave no use back.
    EXPECT_EQ(BmlPINVOKE::ServiceTime_retain(self), self);
    EXPECT_EQ(ServiceFields::UseCount(self), 3);

    // A null release is accepted and does nothing. The loop then takes the count from 3 to 1
    // without a report, and the single release after it reaches 0 and hands the service to the
    // listener.
    BmlPINVOKE::ServiceTime_release(nullptr);
    for (int i = 0; i < 2; ++i)
        BmlPINVOKE::ServiceTime_release(self);
    EXPECT_TRUE(listener.Released().empty());
    BmlPINVOKE::ServiceTime_release(self);
    // The listener has already deleted the service here, so self serves only as an address to
    // compare.
    EXPECT_EQ(listener.Released(), std::vector<bml::Service*>{self});
}

TEST_F(Services, AWrapperDisposeNeverGivesItsServiceBack)
{
    Listener listener;
    int destroyed = 0;
    auto* service = new CountedNetworkTime(listener.Weak(), destroyed);
    ServiceNetworkTime* borrowed = ServiceNetworkTime::Wrap(service, false);
    borrowed->Dispose();
    EXPECT_EQ(ServiceFields::UseCount(service), 1) << "a wrapper's use stays taken";

    // An owning wrapper leaves its object to the base's Dispose, which deletes it once.
    ServiceNetworkTime* owner = ServiceNetworkTime::Wrap(service, true);
    // Wrapping as owner takes a use just as borrowing does: the one left by the disposed wrapper
    // plus this one makes 2.
    EXPECT_EQ(ServiceFields::UseCount(service), 2);
    owner->Dispose();
    // The repeated Dispose has to find nothing left to delete, so the counter below stays at 1.
    owner->Dispose();
    EXPECT_EQ(destroyed, 1);
    // The listener deletes whatever it is handed, so a report here on top of the owner's delete
    // would free the service twice.
    EXPECT_TRUE(listener.Released().empty()) << "no use is given back";
}

// The network time is the manager's for its whole life: its release entry point leaves it and
// its count alone, also past the last use, where the server time's release gives it up.
TEST_F(Services, TheNetworkTimesReleaseLeavesTheServiceAlive)
{
    Listener listener;
    int destroyed = 0;
    auto* network = new CountedNetworkTime(listener.Weak(), destroyed);
    ServiceNetworkTime* wrapper = ServiceNetworkTime::Wrap(network, false);
    // The wrapper holds the only use, so two releases are one more than an ordinary count would
    // allow. The count still reads 1 afterwards and the listener hears nothing.
    BmlPINVOKE::ServiceNetworkTime_release(network);
    BmlPINVOKE::ServiceNetworkTime_release(network);
    BmlPINVOKE::ServiceNetworkTime_release(nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(listener.Released().empty());
    EXPECT_EQ(ServiceFields::UseCount(network), 1);
    EXPECT_FALSE(wrapper->IsSynchronized()) << "still the same live service";

    auto* time = new SwigDirector_ServiceTime(nullptr, listener.Weak());
    // The contrast case has the same shape, one wrap and one release. Here the count goes from 1
    // to 0, and the listener receives the service and deletes it.
    ServiceTime::Wrap(time, false);
    BmlPINVOKE::ServiceTime_release(time);
    EXPECT_EQ(listener.Released().size(), 1u);
    wrapper->Dispose();
    // No release will free the network time, so the test deletes it itself, after the wrapper has
    // let go of its pointer. This is the one destruction that is counted.
    delete network;
    EXPECT_EQ(destroyed, 1);
}

// The payment service's retain answers nothing: its wrapper and callers count on the use count
// alone, which must land on the service part wherever the payment part puts it.
static_assert(std::is_void_v<decltype(CSharp_ServicePayment_retain(nullptr))>);
// The exported function and the entry point that callers go through are declared separately, so
// the return type is checked on both.
static_assert(std::is_void_v<decltype(BmlPINVOKE::ServicePayment_retain(nullptr))>);

TEST_F(Services, PaymentRetainCountsOnTheServicePartAndReleaseAtZeroReportsAgain)
{
    // Unlike Listener, this one only records. The service has to survive a release at zero so that
    // a further release can be tried on it.
    struct Counting : bml::ServiceListener
    {
        void onServiceReleased(bml::Service* service) override { reports.push_back(service); }
        std::vector<bml::Service*> reports;
    };
    Counting counting;
    // This shared pointer does not own the listener, but it has to stay in scope for the whole
    // test: the director is given only a weak reference, which would expire with it.
    std::shared_ptr<bml::ServiceListener> weak(&counting, bml::null_deleter());
    auto* director = new SwigDirector_ServicePayment(R"({"products":[]})", "Simulator", weak);
    bml::ServicePayment* self = director;
    // The compiler's own conversion supplies the expected address of the service part. Uses are
    // read through it, so a retain that counted at a wrong offset would not show up here.
    bml::Service* servicePart = self;

    ServicePayment* wrapper = ServicePayment::Wrap(self, false);
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 1) << "the wrapper retains once";
    // A null retain is accepted and leaves the count at 1; the one after it raises the count to 2.
    BmlPINVOKE::ServicePayment_retain(nullptr);
    BmlPINVOKE::ServicePayment_retain(self);
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 2);

    // The first release goes from 2 to 1 silently and the second from 1 to 0 with a report. The
    // third finds 0, leaves it at 0 rather than going negative, and reports the same service once
    // more.
    BmlPINVOKE::ServicePayment_release(self);
    EXPECT_TRUE(counting.reports.empty());
    BmlPINVOKE::ServicePayment_release(self);
    EXPECT_EQ(counting.reports, std::vector<bml::Service*>{servicePart});
    BmlPINVOKE::ServicePayment_release(self);
    EXPECT_EQ(ServiceFields::UseCount(servicePart), 0);
    EXPECT_EQ(counting.reports, (std::vector<bml::Service*>{servicePart, servicePart}));

    // The wrapper gives up its pointer before the object goes away. Counting never deletes, so the
    // director is still the test's to delete.
    wrapper->Dispose();
    delete director;
}

TEST_F(Services, HooksReachTheDelegatesThroughTheDirector)
{
    Listener listener;
    auto* service = new SwigDirector_ServiceTime(nullptr, listener.Weak());
    bml::ServiceTime* self = service;
    ServiceTime* wrapper = ServiceTime::Wrap(self, false);
    // The numbers are the parameter counts of the receiving methods, and they have to fit the
    // callback type: code and message for an error, seconds alone for a time.
    System::Delegate* onError = Make<ServiceTime_ErrorCallback>("OnError", 2);
    System::Delegate* onTime = Make<ServiceTime_TimeCallback>("OnTime", 1);
    TimeReceiver::s_Calls.clear();

    // Each hook call gets a handle made for it from the delegate, also where the same delegate is
    // used again.
    BmlPINVOKE::ServiceTime_callErrorCallback(self, Bml::detail::NewCallbackHandle(onError), 7, S("late"));
    // The platform's long keeps its low 32 bits.
    BmlPINVOKE::ServiceTime_callTimeCallback(self, Bml::detail::NewCallbackHandle(onTime), 0x100000005);
    // A negative 32-bit time stays negative.
    BmlPINVOKE::ServiceTime_callTimeCallback(self, Bml::detail::NewCallbackHandle(onTime), 0xFFFFFFFB);
    // The class's own hook does nothing.
    BmlPINVOKE::ServiceTime_callTimeCallbackSwigExplicitServiceTime(self, Bml::detail::NewCallbackHandle(onTime), 9);
    // 0x100000005 is 2^32 + 5, so its low 32 bits give 5. 0xFFFFFFFB is 2^32 - 5, which reads as
    // -5 in a signed 32-bit value. The call with 9 went to the class's own hook and leaves no
    // line.
    EXPECT_EQ(TimeReceiver::s_Calls, (std::vector<std::string>{"error 7 late", "time 5", "time -5"}));
    // A null text is refused before any delegate is looked for, so handle 0 does no harm. The
    // refusal is not thrown here but kept as a pending exception, which Retrieve hands over.
    BmlPINVOKE::ServiceTime_callErrorCallback(self, 0, 1, nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");

    // A request made before the wrapper's Dispose still reports after it: the director stays
    // connected and the service alive.
    wrapper->Dispose();
    // The use that Wrap took is still counted after Dispose, and self is the native pointer, so
    // the call needs nothing from the wrapper.
    BmlPINVOKE::ServiceTime_callTimeCallback(self, Bml::detail::NewCallbackHandle(onTime), 1);
    EXPECT_EQ(TimeReceiver::s_Calls.back(), "time 1");
    EXPECT_TRUE(listener.Released().empty());
    // This gives back the use the wrapper took: the count goes from 1 to 0, and the listener
    // records and deletes the service.
    BmlPINVOKE::ServiceTime_release(self);
    EXPECT_EQ(listener.Released().size(), 1u);
}

// A hook's callback type also answers to the managed API's other name for it: a type of its
// own, derived from the hook's, so the members and the hook's dispatcher take it.
TEST_F(Services, CallbackTypesAnswerToTheirOtherNames)
{
    Managed::Image* image = RegisterBmlAssembly();
    // Each row pairs the second name, written as outer class, slash, nested class, with the
    // callback type its hook declares. A new second name needs a row here to be covered.
    const std::pair<const char*, Managed::Class*> names[] = {
        {"Payment/ConsumeSuccessCallback", Managed::ClassOf<ServicePayment_VoucherConsumedCallback>()},
        {"Payment/StringCallback", Managed::ClassOf<ServicePayment_TextResultCallback>()},
        {"Payment/VerifyRewardRuleSuccessCallback", Managed::ClassOf<ServicePayment_RewardRuleVerifiedCallback>()},
        {"Payment/ReportRewardRuleSuccessCallback", Managed::ClassOf<ServicePayment_RewardRuleReportedCallback>()},
        {"Payment/DeliverRewardRuleSuccessCallback", Managed::ClassOf<ServicePayment_RewardRuleDeliveredCallback>()},
        {"Payment/RedeemSuccessCallback", Managed::ClassOf<ServicePayment_RedeemCallback>()},
        {"Messaging/MessagesFetchedCallback", Managed::ClassOf<ServiceMessaging_FetchCallback>()},
        {"Messaging/ActorHandleCallback", Managed::ClassOf<ServiceMessaging_ActorDeletedCallback>()},
        {"Messaging/FetchResponsesCallback", Managed::ClassOf<ServiceMessaging_FetchManyCallback>()},
        {"Messaging/MessageCallback", Managed::ClassOf<ServiceMessaging_ReplyCallback>()},
        {"Messaging/MessagesCallback", Managed::ClassOf<ServiceMessaging_RepliesCallback>()},
        {"Messaging/MessageListCallback", Managed::ClassOf<ServiceMessaging_MessagesSentCallback>()},
        {"Messaging/VoidCallback", Managed::ClassOf<ServiceMessaging_PermissionsModifiedCallback>()},
        {"Leaderboard/SuccessCallback", Managed::ClassOf<ServiceLeaderboard_SubmitScoreSuccessCallback>()},
        {"Leaderboard/ResultCallback", Managed::ClassOf<ServiceLeaderboard_FetchScoreSuccessCallback>()},
        {"Leaderboard/ResultsCallback", Managed::ClassOf<ServiceLeaderboard_FetchScoresSuccessCallback>()},
        {"FriendsCache/UpdatedCallback", Managed::ClassOf<ServiceFriendsCache_UpdateCallback>()},
        {"Flow/ConnectionStateChangedCallback", Managed::ClassOf<Flow_ConnectionStateCallback>()},
        {"Flow/DataReceivedCallback", Managed::ClassOf<Flow_DataCallback>()},
        {"Flow/ParticipantStateChangedCallback", Managed::ClassOf<Flow_ParticipantCallback>()},
        {"Flow/BoolCallback", Managed::ClassOf<Flow_FlagCallback>()},
    };
    for (const auto& [name, hookType] : names)
    {
        Managed::Class* named = Managed::FindClass(image, "Bml", name);
        // The remaining checks use the class, so a name that isn't found ends the test here
        // instead of passing null on.
        ASSERT_NE(named, nullptr) << name;
        // Inequality and the subclass check belong together: the second name must be a distinct
        // type, not the hook's own type under another label, and still be accepted wherever the
        // hook's type is.
        EXPECT_NE(named, hookType) << name;
        EXPECT_TRUE(Managed::IsSubclassOf(named, hookType)) << name;
        EXPECT_EQ(Managed::GetClassFullName(named), std::string("Bml.") + name);
    }

    // A delegate made under the other name reaches the script through the hook's dispatcher.
    Listener listener;
    auto* director = new SwigDirector_ServicePayment(R"({"products":[]})", "Simulator", listener.Weak());
    bml::ServicePayment* self = director;
    ServicePayment* wrapper = ServicePayment::Wrap(self, false);
    TimeReceiver::s_Calls.clear();
    System::Delegate* consumed = Make<ServicePayment_ConsumeSuccessCallback>("OnText", 1);
    // Ties the C++ type given to Make to the class found by name: both must be the same class
    // object, or the call below would not be testing the second name.
    EXPECT_EQ(Managed::GetObjectClass(consumed), Managed::FindClass(image, "Bml", "Payment/ConsumeSuccessCallback"));
    BmlPINVOKE::ServicePayment_callConsumeSuccessCallback(self, Bml::detail::NewCallbackHandle(consumed), S("voucher 7"));
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    EXPECT_EQ(TimeReceiver::s_Calls, std::vector<std::string>{"text voucher 7"});
    wrapper->Dispose();
    // Gives back the single use Wrap took, upon which the listener deletes the director.
    BmlPINVOKE::ServicePayment_release(self);
}

TEST_F(Services, PaymentDirectorHandsEachHookToItsOwnSlot)
{
    Listener listener;
    auto* director = new SwigDirector_ServicePayment(R"({"products":[]})", "Simulator", listener.Weak());
    bml::ServicePayment* self = director;
    const bml::Payment::Info info(bml::payment::Purchase(0, "gold"));
    // Set before any hook runs, so that InfoText can tell this object from another. The object is
    // local, so the address means nothing once the test has ended.
    s_PaymentInfo = &info;
    // The entry points take an untyped, non-const pointer. Casting the const away is harmless here
    // because the slots only compare the address.
    void* infoAddress = const_cast<bml::Payment::Info*>(&info);
    // Each hook gets a handle one above its slot number, and the codes 11 to 15 and the texts
    // differ from hook to hook. A swapped slot, handle or value therefore changes a line. The
    // handles are plain numbers because native slots receive them, not delegates.
    const auto callEveryHook = [&](bml::ServicePayment* target)
    {
        BmlPINVOKE::ServicePayment_callConsumeSuccessCallback(target, 1, S("voucher"));
        BmlPINVOKE::ServicePayment_callStringCallback(target, 2, S("text"));
        BmlPINVOKE::ServicePayment_callVerifyRewardRuleSuccessCallback(target, 3, S("rule"), 60);
        BmlPINVOKE::ServicePayment_callSuccessCallback(target, 4, S("done"));
        BmlPINVOKE::ServicePayment_callConsumeErrorCallback(target, 5, 11, S("spent"));
        BmlPINVOKE::ServicePayment_callPurchaseStatusCallback(target, 6, infoAddress);
        BmlPINVOKE::ServicePayment_callReportRewardRuleSuccessCallback(target, 7, S("reported"));
        BmlPINVOKE::ServicePayment_callPurchaseErrorCallback(target, 8, 12, infoAddress);
        BmlPINVOKE::ServicePayment_callDeliverRewardRuleSuccessCallback(target, 9, S("delivered"));
        BmlPINVOKE::ServicePayment_callRedeemSuccessCallback(target, 10, S("code"), S("voucher"));
        BmlPINVOKE::ServicePayment_callPurchaseSuccessCallback(target, 11, infoAddress);
        BmlPINVOKE::ServicePayment_callMoveErrorCallback(target, 12, 13, S("moved"));
        BmlPINVOKE::ServicePayment_callRedeemErrorCallback(target, 13, 14, S("redeemed"));
        BmlPINVOKE::ServicePayment_callErrorCallback(target, 14, 15, S("failed"));
    };

    // Hooks before any connection are dropped.
    s_PaymentSlots.clear();
    callEveryHook(self);
    EXPECT_TRUE(s_PaymentSlots.empty());

    // Connected without a purchase-error slot: that hook is dropped, every other one reaches
    // its own slot with its handle and values.
    ConnectPaymentSlots(self, false);
    callEveryHook(self);
    // Thirteen lines come from fourteen hooks. The missing one would start with "7/8", the
    // purchase error, and its absence must not shift its neighbours.
    EXPECT_EQ(s_PaymentSlots, (std::vector<std::string>{
                                  "0/1 voucher", "1/2 text", "2/3 rule 60", "3/4 done", "4/5 11 spent", "5/6 info",
                                  "6/7 reported", "8/9 delivered", "9/10 code voucher", "10/11 info",
                                  "11/12 13 moved", "12/13 14 redeemed", "13/14 15 failed"}));

    // Connecting again replaces the slots; the class's own hooks reach none of them.
    ConnectPaymentSlots(self, true);
    // Cleared after reconnecting, so the list holds only what the new set of slots hears.
    s_PaymentSlots.clear();
    BmlPINVOKE::ServicePayment_callPurchaseErrorCallback(self, 8, 12, infoAddress);
    BmlPINVOKE::ServicePayment_callErrorCallbackSwigExplicitServicePayment(self, 14, 15, S("failed"));
    BmlPINVOKE::ServicePayment_callPurchaseErrorCallbackSwigExplicitServicePayment(self, 8, 12, infoAddress);
    BmlPINVOKE::ServicePayment_callRedeemSuccessCallbackSwigExplicitServicePayment(self, 10, S("code"), S("voucher"));
    // Of the four calls only the first goes through the director. The purchase error now arrives
    // because its slot was connected this time, and the three explicit calls add nothing.
    EXPECT_EQ(s_PaymentSlots, std::vector<std::string>{"7/8 12 info"});

    // A refused argument reaches no slot: the second text of the redeem hook is tested too.
    s_PaymentSlots.clear();
    // The first text is valid on purpose: a null first text raises the same message, so only this
    // combination shows that the second one is examined.
    BmlPINVOKE::ServicePayment_callRedeemSuccessCallback(self, 10, S("code"), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    // Retrieve empties the pending exception as it returns it. Without that, an old refusal would
    // be taken for the result of a later call.
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr) << "reported once";
    // The hook takes its info by reference, which can't be null, so the entry point refuses the
    // pointer with a message naming the parameter's type and does not call on.
    BmlPINVOKE::ServicePayment_callPurchaseStatusCallback(self, 6, nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()),
              "System.ArgumentNullException: bml::Payment::Info const & type is null");
    BmlPINVOKE::ServicePayment_callPurchaseErrorCallback(self, 8, 12, nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()),
              "System.ArgumentNullException: bml::Payment::Info const & type is null");
    EXPECT_TRUE(s_PaymentSlots.empty());

    // A plain service object is no director: connecting it stores nothing and its hooks stay empty.
    bml::ServicePayment plain(R"({"products":[]})", "Simulator", listener.Weak());
    ConnectPaymentSlots(&plain, true);
    // A null service is accepted as well and stores nothing.
    ConnectPaymentSlots(nullptr, true);
    callEveryHook(&plain);
    EXPECT_TRUE(s_PaymentSlots.empty());
    // The hooks got valid arguments, so staying silent is not an error: neither the connect calls
    // nor the hooks leave an exception pending.
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr);
    // This director was neither wrapped nor retained, so no use is outstanding and the test
    // deletes it directly.
    delete director;
}

TEST_F(Services, ADirectorTellsWhetherADerivedClassDeclaresAMethod)
{
    LaterTime* derived = Managed::New<LaterTime>();
    struct Case
    {
        const char* method;
        int32_t parameters;
        bool declared;
    };
    // The parameter count is part of the match, so OnLater is found with 1 and not with 0. Retain
    // and Dispose are inherited, not declared by LaterTime, and Missing does not exist; each of
    // these answers false.
    for (const Case& c : {Case{"OnLater", 1, true}, Case{"OnLater", 0, false}, Case{"Retain", 0, false},
                          Case{"Dispose", 0, false}, Case{"Missing", 0, false}})
        EXPECT_EQ(derived->SwigDerivedClassHasMethod(S(c.method), c.parameters), c.declared)
            << c.method << "/" << c.parameters;
    EXPECT_FALSE(Managed::New<ServiceTime>()->SwigDerivedClassHasMethod(S("Retain"), 0))
        << "the director's own methods are not a derived class's";

    // Only the directors whose callers know the query have it.
    EXPECT_TRUE((kAsksDerivedClasses<ServiceTime> && kAsksDerivedClasses<ServiceNetworkTime> &&
                 kAsksDerivedClasses<ServicePayment> && kAsksDerivedClasses<ServiceStorage> &&
                 kAsksDerivedClasses<ServiceNotifications> && kAsksDerivedClasses<Channel>));
    // The constant comes from a requires expression, so a proxy without the query yields false
    // instead of failing to compile. That is what makes the absence testable.
    EXPECT_FALSE(kAsksDerivedClasses<ServiceAssets>);
    EXPECT_FALSE(kAsksDerivedClasses<ServiceFriends>);
    EXPECT_FALSE(kAsksDerivedClasses<ServiceFriendsCache>);
    EXPECT_FALSE(kAsksDerivedClasses<ServiceMailbox>);
    EXPECT_FALSE(kAsksDerivedClasses<ServiceMessaging>);
    EXPECT_FALSE(kAsksDerivedClasses<Flow>);
}

TEST_F(Services, TimeRequestAnswersThroughTheServiceContainingIt)
{
    // Made from the identity facade, as the manager makes it. Nothing listens on port 1: the
    // request fails and its error comes back in an update.
    bml::Identity identity(bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    Listener listener;
    // The service is built on a pointer to the local identity. The release at the end deletes the
    // service while the identity still exists, and that order has to stay.
    auto* service = new SwigDirector_ServiceTime(&identity, listener.Weak());
    ServiceTime* wrapper = ServiceTime::Wrap(static_cast<bml::ServiceTime*>(service), false);
    TimeReceiver::s_Calls.clear();
    // Get takes the time delegate first and the error delegate second. Both write to the same
    // list, so the loop below ends on whichever answer comes.
    wrapper->Get(Make<ServiceTime_TimeCallback>("OnTime", 1), Make<ServiceTime_ErrorCallback>("OnError", 2));
    // Polls until the first line arrives, for 3000 rounds of at least 10 ms, so roughly 30 seconds
    // before giving up. The limit turns a lost answer into a failed check instead of a hang.
    for (int i = 0; i < 3000 && TimeReceiver::s_Calls.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Cloud::Update();
    }
    // Exactly one answer is expected. The check ends the test otherwise, because the next line
    // reads the first entry.
    ASSERT_EQ(TimeReceiver::s_Calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Code and message stay open, as they depend on how the connection fails.
    EXPECT_EQ(TimeReceiver::s_Calls[0].rfind("error ", 0), 0u) << TimeReceiver::s_Calls[0];
    wrapper->Dispose();
    BmlPINVOKE::ServiceTime_release(static_cast<bml::ServiceTime*>(service));
    EXPECT_EQ(listener.Released().size(), 1u);
}

TEST_F(Services, DerivedRecordReachesItsBasePartThroughTheConversion)
{
    Social_SharingResponse* response = Social_SharingResponse::New();
    response->set_SharedPostId(S("post-1"));
    response->set_SocialNetworkMessage(S("shared"));
    auto* native = static_cast<bml::Social::SharingResponse*>(Social_SharingResponse::getCPtr(response));
    // The fields are read from the C++ record itself, so the setters are checked without relying
    // on the matching getters.
    EXPECT_EQ(native->sharedPostId, "post-1");
    EXPECT_EQ(native->socialNetworkMessage, "shared");
    EXPECT_EQ(Social_Response::getCPtr(response), static_cast<bml::Social::Response*>(native));
    // This value was never set, so the proxy has to show the default that the native record was
    // built with.
    EXPECT_EQ(response->get_SocialNetworkReturnCode(), BmlModule::RETURN_CODE_UNDEFINED);
    response->Dispose();
    // Disposing again must have no effect.
    response->Dispose();
    // Reading a disposed record has to end in a managed exception. Raised catches it and returns
    // the object, whose class name is compared.
    EXPECT_EQ(Managed::GetObjectClass(Raised([&] { response->get_SocialNetworkMessage(); }))->m_Name,
              "NullReferenceException");
}

// Every base conversion keeps null; otherwise it finds the SDK class's part where the compiler
// put it: at the start of the object where that class has a virtual table of its own, after the
// service part inside the object where it has none.
TEST_F(Services, BaseConversionsFindTheSdkPartWhereItLies)
{
    // One conversion to test: upcast is the binding's entry point, part is the compiler's own
    // conversion to compare it with, and size bounds where the part may lie.
    struct Case
    {
        const char* name;
        void* (*upcast)(void*);
        void* (*part)(void*);
        size_t size;
        bool atStart;
    };
// Entry is given apart from Derived because nested types are spelled differently in the two
// places, as in Social::SharingResponse and Social_SharingResponse. The lambda captures nothing,
// so it converts to the plain function pointer that part needs.
#define ZZ_UPCAST(Derived, Base, Entry, atStart) \
    Case{#Entry, &BmlPINVOKE::Entry##_SWIGUpcast, \
         [](void* p) -> void* { return static_cast<bml::Base*>(static_cast<bml::Derived*>(p)); }, \
         sizeof(bml::Derived), atStart}
    // The last argument of a row says whether the base part shares the object's address. It has to
    // be changed if a class gains or loses its own virtual table and so moves its base part.
    const Case cases[] = {
        ZZ_UPCAST(ServiceIdentity, Identity, ServiceIdentity, false),
        ZZ_UPCAST(ServiceAds, Ads, ServiceAds, false),
        ZZ_UPCAST(ServiceAnalytics, Analytics, ServiceAnalytics, true),
        ZZ_UPCAST(ServiceAppTrack, AppTrack, ServiceAppTrack, false),
        ZZ_UPCAST(ServiceAssets, Assets, ServiceAssets, false),
        ZZ_UPCAST(ServiceFriends, Friends, ServiceFriends, true),
        ZZ_UPCAST(ServiceFriendsCache, FriendsCache, ServiceFriendsCache, true),
        ZZ_UPCAST(ServiceLeaderboard, Leaderboard, ServiceLeaderboard, false),
        ZZ_UPCAST(ServiceOfflineMatchmaker, OfflineMatchmaker, ServiceOfflineMatchmaker, false),
        ZZ_UPCAST(ServiceOnlineMatchmaker, OnlineMatchmaker, ServiceOnlineMatchmaker, false),
        ZZ_UPCAST(ServiceMailbox, Mailbox, ServiceMailbox, false),
        ZZ_UPCAST(ServiceMessaging, Messaging, ServiceMessaging, false),
        ZZ_UPCAST(ServiceNotifications, Notifications, ServiceNotifications, false),
        ZZ_UPCAST(ServicePayment, Payment, ServicePayment, false),
        ZZ_UPCAST(Social::GetUserProfileResponse, Social::Response, Social_GetUserProfileResponse, true),
        ZZ_UPCAST(Social::SharingResponse, Social::Response, Social_SharingResponse, true),
        ZZ_UPCAST(Social::GetFriendsResponse, Social::Response, Social_GetFriendsResponse, true),
        ZZ_UPCAST(ServiceStorage, Storage, ServiceStorage, false),
        ZZ_UPCAST(ServiceTime, Time, ServiceTime, false),
        ZZ_UPCAST(ServiceNetworkTime, NetworkTime, ServiceNetworkTime, true),
    };
#undef ZZ_UPCAST
    // Only addresses are converted: nothing is read from the storage.
    alignas(64) static unsigned char storage[8192];
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.upcast(nullptr), nullptr) << c.name;
        // The object must fit in the buffer, or the converted pointer could leave it and the
        // comparisons below would no longer be meaningful.
        ASSERT_LE(c.size, sizeof(storage)) << c.name;
        const auto* part = static_cast<const unsigned char*>(c.upcast(storage));
        EXPECT_EQ(part, c.part(storage)) << c.name;
        if (c.atStart)
        {
            EXPECT_EQ(part, storage) << c.name;
        }
        else
        {
            // The part must lie strictly after the start and before the end of the object, so a
            // conversion that returns its argument unchanged fails here.
            EXPECT_GT(part, storage) << c.name;
            EXPECT_LT(part, storage + c.size) << c.name;
        }
    }
}

TEST_F(Services, ModuleConstantsAreReadFromTheNativeSide)
{
    // Each getter is paired with its expected text. The getters are plain function pointers, which
    // works because they are static.
    const std::pair<System::String* (*)(), const char*> cases[] = {
        {&BmlModule::get_SERVICE_FACEBOOK, "Facebook"}, {&BmlModule::get_SERVICE_WEIBO, "Weibo"},
        {&BmlModule::get_SERVICE_TWITTER, "Twitter"},   {&BmlModule::get_SERVICE_OTHERS, "Others"},
        {&BmlModule::get_SERVICE_PLATFORM, "Platform"}, {&BmlModule::get_SERVICE_KAKAOTALK, "KakaoTalk"},
        {&BmlModule::get_DEFAULT_GROUP_ID, "reelstv"},
    };
    for (const auto& [getter, expected] : cases)
    {
        // Two reads give two separate string objects with the same text: a new string is made on
        // each read, so callers can't rely on getting the same reference.
        System::String* first = getter();
        System::String* second = getter();
        EXPECT_NE(first, second) << expected;
        EXPECT_EQ(Managed::ToUtf8(first), expected);
        EXPECT_EQ(Managed::ToUtf8(second), expected);
    }
    EXPECT_EQ(BmlModule::RETURN_CODE_UNDEFINED, -32767);
    // Compared with a freshly built native response, so the binding's constant and the native
    // default can't drift apart unnoticed.
    EXPECT_EQ(BmlModule::RETURN_CODE_UNDEFINED, bml::Social::Response().socialNetworkReturnCode);
    // The set-up keeps the two runtime instances, declared before the constant it reads.
    EXPECT_NE(BmlModule::swigExceptionHelper, nullptr);
    EXPECT_NE(BmlModule::swigStringHelper, nullptr);
    // The three fields in order, static; only the constant is read-only.
    std::vector<std::pair<std::string, bool>> fields;
    for (const Managed::Field* field : Managed::GetFields(Managed::ClassOf<BmlModule>()))
    {
        EXPECT_TRUE(field->IsStatic()) << field->m_Name;
        // Keeps each name with its read-only flag. Comparing the whole list then checks number,
        // order and flags together, and an added or moved field fails the test.
        fields.emplace_back(field->m_Name, (field->m_Flags & Managed::kFieldAttrInitOnly) != 0);
    }
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, bool>>{
                          {"swigExceptionHelper", false}, {"swigStringHelper", false}, {"RETURN_CODE_UNDEFINED", true}}));
}

TEST_F(Services, ModuleInitializeHandsBothTextsToTheCloudSetUp)
{
    // A refused text of either position comes back as the set-up's own exception.
    const std::function<void()> calls[] = {[] { BmlModule::Initialize(nullptr, S("product")); },
                                           [] { BmlModule::Initialize(S("publisher"), nullptr); }};
    for (const auto& call : calls)
        EXPECT_EQ(Describe(Raised(call)), "System.ArgumentNullException: null string");
    // The exception was thrown to the caller, so none may stay pending where a later, unrelated
    // call would pick it up.
    EXPECT_FALSE(SWIGPendingException::get_Pending());

    // Given both, the set-up receives them as they stand, publisher first.
    const std::string data = io::getAppDataPath(), cache = io::getCachePath(), resource = io::getResourcePath();
    LogRecords records;
    // The listener is attached only around the one call, so the records hold that call's output.
    // It is removed again because records is local and the log would otherwise keep a pointer to
    // it.
    lang::log::addListener(&records);
    BmlModule::Initialize(S("Maker"), S("Game"));
    lang::log::removeListener(&records);
    // The paths are shared by the whole process, so they go back to the values read before
    // Initialize and later tests do not depend on what it did to them.
    io::setAppDataPath(data);
    io::setCachePath(cache);
    io::setResourcePath(resource);
    // Both names are looked for in one piece of text, so swapped arguments would fail. The text
    // ends before the path's value, which differs between machines.
    EXPECT_TRUE(records.contains("publisherName :Maker, productName :Game, absolutePath :"));
    EXPECT_FALSE(SWIGPendingException::get_Pending());
}

// What a director's function pointers received, as "handle value" lines.
std::vector<std::string> s_Codes;
// Adds one line per call in the form "handle code", on which the two helpers below build.
void HeardCode(intptr_t handle, int32_t code)
{
    s_Codes.push_back(std::to_string(handle) + " " + std::to_string(code));
}
void HeardCodeAndText(intptr_t handle, int32_t code, const char* text)
{
    // HeardCode must run first: it adds the line that the next statement extends, so back() has an
    // element. Handle 77, code -1 and the text "key" give "77 -1 key".
    HeardCode(handle, code);
    s_Codes.back() += std::string(" ") + text;
}
void HeardTwoCodes(intptr_t handle, int32_t first, int32_t second)
{
    HeardCode(handle, first);
    s_Codes.back() += " " + std::to_string(second);
}

TEST_F(Services, HookValuesOutsideTheirEnumerationsReachTheDirectorUnchanged)
{
    bml::Identity identity(
        bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    Listener listener;
    // The three services live on the heap because the listener deletes them on release. The flow
    // and the channel further down are locals and clean up after themselves.
    auto* mailbox = new SwigDirector_ServiceMailbox(&identity, listener.Weak());
    // Slots are chosen by position, and the state hook is the third. The others stay null, as
    // nothing in this test calls them.
    mailbox->swig_connect_director(nullptr, nullptr, &HeardCode, nullptr, nullptr, nullptr);
    auto* friends =
        new SwigDirector_ServiceFriends(&identity, std::vector<bml::User::SocialNetwork>{}, listener.Weak());
    friends->swig_connect_director(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &HeardTwoCodes);
    auto* storage = new SwigDirector_ServiceStorage(&identity, 0, listener.Weak());
    // This slot receives the text before the code while the helper takes the code first, so the
    // lambda swaps the two. The expected line reads "77 -1 key" and not the reverse.
    storage->swig_connect_director([](intptr_t handle, const char* key, int32_t code)
                                   { HeardCodeAndText(handle, code, key); },
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    SwigDirector_Flow flow(&identity);
    flow.swig_connect_director(nullptr, &HeardCode, nullptr, nullptr, nullptr, nullptr);
    // The channel's results travel in a record of one code.
    SwigDirector_Channel channel(&identity, std::string());
    // The fourth parameter is ignored, so the name passed by the sound case does not appear and
    // its expected ending is just " file".
    channel.swig_connect_director([](intptr_t handle, int32_t action, const char* path, const char*)
                                  { HeardCodeAndText(handle, action, path); },
                                  &HeardCode, nullptr);

    // One hook to try: call passes it a handle and a raw value, and suffix is what its slot writes
    // after that value.
    struct Case
    {
        const char* hook;
        std::function<void(intptr_t, int32_t)> call;
        const char* suffix;
    };
    const Case cases[] = {
        {"mailbox state",
         [&](intptr_t h, int32_t v)
         { BmlPINVOKE::ServiceMailbox_callStateChangedCallback(static_cast<bml::ServiceMailbox*>(mailbox), h, v); },
         ""},
        {"friends connect error",
         [&](intptr_t h, int32_t v)
         { BmlPINVOKE::ServiceFriends_callConnectErrorCallback(static_cast<bml::ServiceFriends*>(friends), h, v, 99); },
         " 99"},
        {"storage error",
         [&](intptr_t h, int32_t v)
         { BmlPINVOKE::ServiceStorage_callErrorCallback(static_cast<bml::ServiceStorage*>(storage), h, S("key"), v); },
         " key"},
        {"flow state",
         [&](intptr_t h, int32_t v)
         { BmlPINVOKE::Flow_callConnectionStateCallback(static_cast<bml::Flow*>(&flow), h, v); },
         ""},
        {"channel load",
         [&](intptr_t h, int32_t v)
         { BmlPINVOKE::Channel_callLoadResultCallback(static_cast<bml::Channel*>(&channel), h, v); },
         ""},
        {"channel sound",
         [&](intptr_t h, int32_t v)
         {
             BmlPINVOKE::Channel_callAudioActionCallback(static_cast<bml::Channel*>(&channel), h, v, S("file"),
                                                         S("name"));
         },
         " file"},
    };
    // The four values are a negative one, one chosen to lie beyond the enumerations, and both ends
    // of the 32-bit range. A range check or a narrower type on the way would change at least one
    // of them.
    for (const Case& c : cases)
        for (const int32_t value : {-1, 1000, INT32_MAX, INT32_MIN})
        {
            s_Codes.clear();
            c.call(77, value);
            // Comparing the whole list also shows that the hook called its slot exactly once. For
            // the friends hook and 1000 the line is "77 1000 99".
            EXPECT_EQ(s_Codes, std::vector<std::string>{"77 " + std::to_string(value) + c.suffix}) << c.hook;
        }
    EXPECT_FALSE(SWIGPendingException::get_Pending());

    // None of the three was wrapped or retained. A release without any use outstanding still
    // reports to the listener, which deletes the service.
    for (bml::Service* service : {static_cast<bml::Service*>(mailbox), static_cast<bml::Service*>(friends),
                                  static_cast<bml::Service*>(storage)})
        service->release();
    EXPECT_EQ(listener.Released().size(), 3u);
}

// Until its slots are connected a director gives the service class's own answer: nothing is
// called and a slot with a truth value answers false. A connected slot's answer is normalised.
TEST_F(Services, AnUnconnectedSlotCallsNothingAndAnswersFalse)
{
    bml::Identity identity(
        bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    Listener listener;
    auto* director = new SwigDirector_ServiceAds(&identity, listener.Weak());
    bml::ServiceAds* ads = director;
    const std::vector<unsigned char> bytes{1, 2};
    s_Codes.clear();
    // The hooks are called on the service's own interface, as native code would call them, and not
    // through the entry points. Nothing is connected yet, so each call must return without
    // following a null slot.
    ads->callStateCallback(nullptr, "p", bml::Ads::State{});
    EXPECT_FALSE(ads->callLinkHandler(nullptr, "p", "talmor://x"));
    EXPECT_FALSE(ads->callRendererCallback(nullptr, "p", "image/png", bytes));
    EXPECT_TRUE(s_Codes.empty());

    // Only the first two of the five slots are connected. The link handler answers 5 rather than
    // 1, so the check below shows that a non-zero answer becomes true.
    director->swig_connect_director(
        [](intptr_t handle, const char*, int32_t state) { HeardCode(handle, state); },
        [](intptr_t, const char*, const char*) -> uint32_t { return 5; }, nullptr, nullptr, nullptr);
    ads->callStateCallback(nullptr, "p", static_cast<bml::Ads::State>(3));
    // The null handle reaches the slot as 0, and the state keeps its number 3.
    EXPECT_EQ(s_Codes, std::vector<std::string>{"0 3"});
    EXPECT_TRUE(ads->callLinkHandler(nullptr, "p", "talmor://x"));
    EXPECT_FALSE(ads->callRendererCallback(nullptr, "p", "image/png", bytes)) << "still unconnected";
    static_cast<bml::Service*>(director)->release();
    EXPECT_EQ(listener.Released().size(), 1u);
}

// The storage director's text hook answers the empty text until connected; a connected hook
// with two texts gets both in parameter order, an empty one as an empty text rather than null.
TEST_F(Services, AnUnconnectedTextSlotAnswersEmptyAndTextsArriveInOrder)
{
    bml::Identity identity(
        bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    Listener listener;
    auto* director = new SwigDirector_ServiceStorage(&identity, 0, listener.Weak());
    bml::ServiceStorage* storage = director;
    s_Codes.clear();
    // With no slot to ask, the answer is an empty text and neither of the two candidates.
    EXPECT_EQ(storage->callResolveConflictCallback(nullptr, "k", "mine", "theirs"), "");
    storage->callGetCallback(nullptr, "k", "v");
    EXPECT_TRUE(s_Codes.empty());

    // Only the fourth slot, the one for the get hook, is connected, which leaves the conflict hook
    // unconnected for the later check.
    director->swig_connect_director(
        nullptr, nullptr, nullptr,
        [](intptr_t handle, const char* key, const char* value)
        {
            // The brackets make an empty text visible as "[]", while a null pointer prints "null",
            // so the two can't be confused. The null test comes first because a string can't be
            // built from a null pointer.
            s_Codes.push_back(std::to_string(handle) + (key == nullptr ? " null" : " [" + std::string(key) + "]") +
                              (value == nullptr ? " null" : " [" + std::string(value) + "]"));
        },
        nullptr, nullptr, nullptr);
    storage->callGetCallback(nullptr, "key", "value");
    storage->callGetCallback(nullptr, "", "value");
    // The order inside a line shows that key and value were not swapped, and the second line shows
    // the empty key arriving as a valid, empty text.
    EXPECT_EQ(s_Codes, (std::vector<std::string>{"0 [key] [value]", "0 [] [value]"}));
    EXPECT_EQ(storage->callResolveConflictCallback(nullptr, "k", "mine", "theirs"), "") << "that slot stays unconnected";
    static_cast<bml::Service*>(director)->release();
    EXPECT_EQ(listener.Released().size(), 1u);
}

TEST_F(Services, BindingAssemblyIsMadeOnceAndFindsItsClasses)
{
    Managed::Image* image = RegisterBmlAssembly();
    // A repeated call returns the same image, so code that needs the assembly can ask for it
    // without checking whether it has already been made.
    EXPECT_EQ(RegisterBmlAssembly(), image);
    EXPECT_EQ(Managed::OpenAssembly("Bml.dll"), image);
    EXPECT_EQ(Managed::FindClass(image, "Bml", "BmlModule"), Managed::ClassOf<BmlModule>());
    // The lookup by name and the C++ type must lead to the same class object. Two copies of a
    // class would break comparisons and casts between them.
    EXPECT_EQ(Managed::FindClass(image, "Bml", "ServiceTime"), Managed::ClassOf<ServiceTime>());
    // The managed parent of the service proxy is the module's proxy, which mirrors the native
    // inheritance and lets the wrapper be used as a Time.
    EXPECT_EQ(Managed::ClassOf<ServiceTime>()->m_Parent, Managed::ClassOf<Time>());
}

} // namespace
} // namespace BindingTest
