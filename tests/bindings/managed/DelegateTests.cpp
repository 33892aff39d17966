// The members every callback delegate type has: Invoke runs combined delegates in order (a
// static function with its target first, an instance function without one on the first
// argument), the native form converts texts and booleans (and refuses proxy parameters with
// "Cannot marshal type"), BeginInvoke/EndInvoke run the call on the worker pool and hand back
// what it threw (a missing result raises), and
// the directors' guards throw a pending exception only where the slot carries a text or a proxy,
// and the payment service's dispatchers throw it before they look at the callback handle.
// Callback types and enumerations are nested in the class they serve.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/native/BindingRuntime.h"
#include "source/talmor/core/Social.h"

#include "platform/runtime/AsyncCall.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/NativeCallbackAttribute.h"
#include "platform/runtime/Reflection.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
// Static functions that the tests find by name and bind to delegates; what they saw is kept in
// static fields because no instance exists. BeginInvoke runs some of them on a worker thread while
// the test thread reads the results, so the fields need a lock or atomics.
class Calls : public System::Object
{
    ZZ_CLASS(Calls, System::Object);

public:
    // Guards s_Log and s_Thread as a pair. The two fields after them are atomics instead, because
    // the asynchronous test polls them without taking the lock.
    static inline std::mutex s_Mutex;
    static inline std::vector<std::string> s_Log;
    static inline std::thread::id s_Thread;
    // Runs of Done. The asynchronous test sets it back to zero before it starts a call, since
    // SetUp clears only the log.
    static inline std::atomic<int> s_Completions{0};
    static inline std::atomic<bool> s_StateSeen{false};

    // Appends the line and stores the running thread under one lock, so s_Thread belongs to the
    // last line in s_Log. A test that reads s_Thread has to take the same lock.
    static void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Log.push_back(line);
        s_Thread = std::this_thread::get_id();
    }
    // First and Second differ only in the word they log, which lets a test read the order of a
    // combined call from the log: "first true" and then "second true".
    static void First(bool value) { Note(std::string("first ") + (value ? "true" : "false")); }
    ZZ_METHOD(First);
    static void Second(bool value) { Note(std::string("second ") + (value ? "true" : "false")); }
    ZZ_METHOD(Second);
    // Raises instead of logging, so the only trace of the call is the exception, which EndInvoke
    // has to carry from the worker back to the caller.
    static void Refuse(bool) { Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "refused"); }
    ZZ_METHOD(Refuse);
    // A function closed over its first argument.
    static void Tagged(System::String* tag, bool value)
    {
        // The tag comes from the delegate's target, not from the caller: a delegate closed over
        // "tagged" and invoked with true logs "tagged true".
        Note(Managed::ToUtf8(tag) + (value ? " true" : " false"));
    }
    ZZ_METHOD(Tagged);
    // Has the two text parameters and boolean answer of the link callback. The missing-result test
    // binds it but supplies its own call function, which ignores the delegate, so this body does
    // not run there.
    static bool Accept(System::String*, System::String*) { return true; }
    ZZ_METHOD(Accept);
    static void Done(Managed::AsyncResult* result)
    {
        // The null test comes first because the other two conditions call through the result. The
        // state is cast to a string without a check, so whoever starts the call has to pass a
        // string as its state. This flag is stored before the counter below is raised; a reader
        // that has seen the counter move therefore also sees the final flag.
        s_StateSeen = result != nullptr && result->get_IsCompleted() &&
                      Managed::ToUtf8(static_cast<System::String*>(result->get_AsyncState())) == "state";
        s_Completions += 1;
    }
    ZZ_METHOD(Done);
};

// Receivers for the guards' test: each notes that it ran.
class Heard : public System::Object
{
    ZZ_CLASS(Heard, System::Object);

public:
    // A plain int is enough because the guards and director methods call these receivers on the
    // test's own thread. It is shared by the receivers that count, so a test sets it to zero
    // before it measures.
    static inline int s_Calls = 0;
    static void None() { ++s_Calls; }
    ZZ_METHOD(None);
    // The receivers are named after the shape of their parameters and not after a service. An
    // enumeration arrives as its int32_t value, so this one function serves mailbox, messaging,
    // leaderboard and friends codes alike.
    static void Number(int32_t) { ++s_Calls; }
    ZZ_METHOD(Number);
    static void Flag(bool) { ++s_Calls; }
    ZZ_METHOD(Flag);
    static void Time(int64_t) { ++s_Calls; }
    ZZ_METHOD(Time);
    static void Text(System::String*) { ++s_Calls; }
    ZZ_METHOD(Text);
    static void NumberText(int32_t, System::String*) { ++s_Calls; }
    ZZ_METHOD(NumberText);
    static void FlagText(bool, System::String*) { ++s_Calls; }
    ZZ_METHOD(FlagText);
    // Taking the proxy as System::Object* lets one receiver stand behind callbacks with quite
    // different proxies, such as Messages, ByteList and Flow_Response.
    static void Record(System::Object*) { ++s_Calls; }
    ZZ_METHOD(Record);
    static void NumberRecord(int32_t, System::Object*) { ++s_Calls; }
    ZZ_METHOD(NumberRecord);
    static void NumberTexts(int32_t, System::String*, System::String*) { ++s_Calls; }
    ZZ_METHOD(NumberTexts);
    static void TextNumbers(System::String*, int32_t, int32_t) { ++s_Calls; }
    ZZ_METHOD(TextNumbers);
    static void RecordText(System::Object*, System::String*) { ++s_Calls; }
    ZZ_METHOD(RecordText);
    static void TextText(System::String*, System::String*) { ++s_Calls; }
    ZZ_METHOD(TextText);
    static void TextNumber(System::String*, int32_t) { ++s_Calls; }
    ZZ_METHOD(TextNumber);
    static void TextRecord(System::String*, System::Object*) { ++s_Calls; }
    ZZ_METHOD(TextRecord);
    static void TextNumberTexts(System::String*, int32_t, System::String*, System::String*) { ++s_Calls; }
    ZZ_METHOD(TextNumberTexts);
    static void NumberNumber(int32_t, int32_t) { ++s_Calls; }
    ZZ_METHOD(NumberNumber);
    static void NumberRecords(int32_t, System::Object*, System::Object*) { ++s_Calls; }
    ZZ_METHOD(NumberRecords);
    static void NumberRecordsNumber(int32_t, System::Object*, System::Object*, int32_t) { ++s_Calls; }
    ZZ_METHOD(NumberRecordsNumber);
    // Matches the conflict callback, whose delegates return a text. It counts like the others and
    // answers null, since the guards' test looks only at whether it ran.
    static System::String* Answer(System::String*, System::String*, System::String*)
    {
        ++s_Calls;
        return nullptr;
    }
    ZZ_METHOD(Answer);
    // The last proxy handed to KeepRecord or KeepProfiles. Tests set it to null before a call, so
    // that a proxy left by an earlier call can't be taken for a new one.
    static inline System::Object* s_Record = nullptr;
    static void KeepRecord(System::Object* record) { s_Record = record; }
    ZZ_METHOD(KeepRecord);
    static inline System::Object* s_Second = nullptr;
    // Keeps both proxies in argument order, which lets the test tell a swap of the two addresses
    // from a correct call. The number in front is ignored.
    static void KeepProfiles(int32_t, System::Object* first, System::Object* second)
    {
        s_Record = first;
        s_Second = second;
    }
    ZZ_METHOD(KeepProfiles);
    // Local answers with its second argument and Server with its third. For "k", "mine", "theirs"
    // they give "mine" and "theirs", so the answer shows which of the two delegates supplied it.
    static System::String* Local(System::String*, System::String* local, System::String*) { return local; }
    ZZ_METHOD(Local);
    static System::String* Server(System::String*, System::String*, System::String* server) { return server; }
    ZZ_METHOD(Server);
};

// void (IAsyncResult result)
struct AsyncCallback : System::MulticastDelegate
{
    // The type has no typed New or Invoke of its own; the asynchronous test makes its delegate
    // through Managed::CreateDelegate with this class, which SetUpTestSuite registers.
    ZZ_CLASS(AsyncCallback, System::MulticastDelegate);
};

// Each native function below adds exactly one line, so the size of the list is also the number of
// native calls made. It has no lock because InvokeNative calls the function directly on the test's
// thread.
std::vector<std::string> s_NativeCalls;
// Takes the boolean as a 32-bit number so that the log shows the value it was converted to: true
// must arrive as 1 and gives "flag 1".
void NativeFlag(uint32_t value)
{
    s_NativeCalls.push_back("flag " + std::to_string(value));
}
// Stands for a callback with two enumeration parameters, which the native form passes as plain
// 32-bit values: 4 and 2 give "values 4 2".
void NativeTwoValues(int32_t first, int32_t second)
{
    s_NativeCalls.push_back("values " + std::to_string(first) + " " + std::to_string(second));
}
void NativeNothing()
{
    s_NativeCalls.push_back("nothing");
}
// A null managed text arrives as a null pointer and not as empty text. The test for it is needed
// because appending a null char pointer to a std::string is undefined.
void NativeError(int32_t code, const char* message)
{
    s_NativeCalls.push_back("error " + std::to_string(code) + " " + (message != nullptr ? message : "<null>"));
}
// Answers 2: any non-zero answer is a taken link.
uint32_t NativeLink(const char* placement, const char* link)
{
    // Neither text is tested for null here, so the callers have to pass real ones.
    s_NativeCalls.push_back(std::string("link ") + placement + " " + link);
    return 2;
}
// The result is the enumeration's number, not its name: Granted is logged as 2, giving "reward top
// 2 v-1".
void NativeReward(const char* placement, int32_t result, const char* voucher)
{
    s_NativeCalls.push_back(std::string("reward ") + placement + " " + std::to_string(result) + " " + voucher);
}
// Puts an "x" between the sizes, so swapped values would show: 320 and 50 give "size top 320x50".
void NativeSize(const char* placement, int32_t width, int32_t height)
{
    s_NativeCalls.push_back(std::string("size ") + placement + " " + std::to_string(width) + "x" + std::to_string(height));
}

// Registers the receiver classes once and empties the call log before each test. The other static
// records, such as Heard::s_Calls, s_NativeCalls and the completion count, are not touched here;
// the tests that depend on them reset them.
class Delegates : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up runs every time the suite is set up, while the registration below is
        // held back by the flag.
        BindingFixture::SetUpTestSuite();
        // Static, so the classes are registered once per process. GoogleTest sets a suite up again
        // when tests are repeated in one process, and the lambda must not register the same
        // classes a second time then.
        static std::once_flag once;
        std::call_once(once,
                       []
                       {
                           Managed::RegisterClass<Calls>(TestImage());
                           Managed::RegisterClass<Heard>(TestImage());
                           Managed::RegisterClass<AsyncCallback>(TestImage());
                       });
    }
    void SetUp() override
    {
        // The lock is taken even between tests because the log is shared with the worker threads
        // that asynchronous calls run on.
        std::lock_guard<std::mutex> lock(Calls::s_Mutex);
        Calls::s_Log.clear();
    }

    // Looks only for functions with one parameter, which finds First, Second, Refuse and Done.
    // Tagged and Accept take two, so their tests call FindMethod themselves.
    static const Managed::Method* Method(const char* name)
    {
        return Managed::FindMethod(Managed::ClassOf<Calls>(), name, 1, 0);
    }
    // Makes a new delegate on each call. Two results for the same name share the function but are
    // different objects, which the EndInvoke test uses to get a delegate that did not start the
    // call.
    static TestDevice_ResultCallback* Callback(const char* name)
    {
        return TestDevice_ResultCallback::New(nullptr, Method(name));
    }
    // Returns a copy made under the lock, so that the caller can compare it without holding the
    // lock.
    static std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(Calls::s_Mutex);
        return Calls::s_Log;
    }
};

TEST_F(Delegates, NestedTypesLiveInTheClassTheyServe)
{
    // The image returned here is the one the names are looked up in; the ClassOf values in the
    // table are what those lookups must lead to.
    Managed::Image* image = RegisterBmlAssembly();
    // A service's callback types belong to its module's class, a director's to its own; the
    // proxy of a nested SDK class is nested in its outer class's, an enumerator in its container.
    const std::pair<const char*, Managed::Class*> types[] = {
        {"Flow/Response", Managed::ClassOf<Flow_Response>()},
        {"Identity/Params", Managed::ClassOf<Identity_Params>()},
        {"Leaderboard/Score", Managed::ClassOf<Leaderboard_Score>()},
        {"IntDict/IntDictEnumerator", Managed::ClassOf<IntDictEnumerator>()},
        {"StringList/StringListEnumerator", Managed::ClassOf<StringListEnumerator>()},
        {"Payment/SuccessCallback", Managed::ClassOf<ServicePayment_SuccessCallback>()},
        {"Friends/ConnectErrorCallback", Managed::ClassOf<ServiceFriends_ConnectErrorCallback>()},
        {"Social/LoginCallback", Managed::ClassOf<Social_LoginCallback>()},
        {"User/SocialNetwork", Managed::ClassOf<User_SocialNetwork>()},
        {"Mailbox/StateType", Managed::ClassOf<Mailbox_StateType>()},
        {"Ads/StateChangedCallback", Managed::ClassOf<ServiceAds_StateChangedCallback>()},
        {"Assets/LoadCallback", Managed::ClassOf<ServiceAssets_LoadCallback>()},
        {"Identity/FetchAccessTokenSuccessCallback", Managed::ClassOf<ServiceIdentity_FetchAccessTokenSuccessCallback>()},
        {"Mailbox/EraseErrorCallback", Managed::ClassOf<ServiceMailbox_EraseErrorCallback>()},
        {"Storage/SetConflictCallback", Managed::ClassOf<ServiceStorage_SetConflictCallback>()},
        {"NetworkTime/SyncCallback", Managed::ClassOf<ServiceNetworkTime_SyncCallback>()},
        {"ByteListCallback", Managed::ClassOf<ByteListCallback>()},
        {"Channel/AudioAction", Managed::ClassOf<Channel_AudioAction>()},
        {"Channel/LoadResult", Managed::ClassOf<Channel_LoadResult>()},
        {"Identity/LoginMethod", Managed::ClassOf<Identity_LoginMethod>()},
        {"Identity/LoginView", Managed::ClassOf<Identity_LoginView>()},
    };
    // Each pair is checked in both directions: the name must find the class, and the class must
    // give the name back. The namespace is joined with a dot and a nested type with a slash, as in
    // "Bml.Flow/Response".
    for (const auto& [name, klass] : types)
    {
        EXPECT_EQ(Managed::FindClass(image, "Bml", name), klass) << name;
        EXPECT_EQ(Managed::GetClassFullName(klass), std::string("Bml.") + name);
    }
    EXPECT_TRUE(Managed::ClassOf<User_SocialNetwork>()->IsEnum());
    // One variable takes every value looked up in this test. The lookups are asserted rather than
    // expected, because after a failed one the comparison could read the value left by the lookup
    // before it.
    int64_t value = 0;
    ASSERT_TRUE(Managed::FindEnumValue(Managed::ClassOf<User_SocialNetwork>(), "Platform", value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(Managed::FindEnumValue(Managed::ClassOf<Friends_IsConnectedError>(), "DifferentUser", value));
    EXPECT_EQ(value, 4);
    // The login's method and first view, by the identity's own codes.
    const std::tuple<Managed::Class*, const char*, int64_t> loginCodes[] = {
        {Managed::ClassOf<Identity_LoginMethod>(), "KakaoTalk", 2},
        {Managed::ClassOf<Identity_LoginMethod>(), "Weibo", 5},
        {Managed::ClassOf<Identity_LoginView>(), "SignInView", 1},
    };
    for (const auto& [klass, member, code] : loginCodes)
    {
        ASSERT_TRUE(Managed::FindEnumValue(klass, member, value)) << member;
        EXPECT_EQ(value, code) << member;
    }

    // The callback carries its codes as the enumerations.
    const Managed::Method* invoke =
        Managed::FindMethod(Managed::ClassOf<ServiceFriends_ConnectErrorCallback>(), "Invoke", 2, 0);
    // The parameters are read through this pointer next, so a missing Invoke has to end the test
    // here.
    ASSERT_NE(invoke, nullptr);
    // The declared class is compared, not the stored number: a plain integer parameter would carry
    // the same codes but fail here.
    EXPECT_EQ(invoke->m_Parameters[0]->m_Class, Managed::ClassOf<User_SocialNetwork>());
    EXPECT_EQ(invoke->m_Parameters[1]->m_Class, Managed::ClassOf<Friends_ConnectError>());

    // The channel's reports too: its sound request and its load result, by the native codes.
    // An ad's renderer: the placement, the content type and the content.
    const Managed::Method* render = Managed::FindMethod(Managed::ClassOf<ByteListCallback>(), "Invoke", 3, 0);
    // Found by its count of three parameters; the content is the last of them, at index 2.
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->m_Parameters[2]->m_Class, Managed::ClassOf<ByteList>());
    const std::tuple<Managed::Class*, int, Managed::Class*> channelCallbacks[] = {
        {Managed::ClassOf<Channel_AudioActionCallback>(), 3, Managed::ClassOf<Channel_AudioAction>()},
        {Managed::ClassOf<Channel_LoadCallback>(), 1, Managed::ClassOf<Channel_LoadResult>()},
    };
    // The two callbacks differ in length, three parameters against one, so the count is part of
    // the lookup. In both the code is the first parameter.
    for (const auto& [callback, arguments, code] : channelCallbacks)
    {
        const Managed::Method* method = Managed::FindMethod(callback, "Invoke", arguments, 0);
        ASSERT_NE(method, nullptr) << Managed::GetClassFullName(callback);
        EXPECT_EQ(method->m_Parameters[0]->m_Class, code) << Managed::GetClassFullName(callback);
    }
    // Two members of each enumeration pin its numbering: an entry inserted or removed between Load
    // (0) and Unload (2), or between Cancelled (1) and Closed (4), would change a value.
    const std::tuple<Managed::Class*, const char*, int64_t> codes[] = {
        {Managed::ClassOf<Channel_AudioAction>(), "Load", 0},     {Managed::ClassOf<Channel_AudioAction>(), "Unload", 2},
        {Managed::ClassOf<Channel_LoadResult>(), "Cancelled", 1}, {Managed::ClassOf<Channel_LoadResult>(), "Closed", 4},
    };
    for (const auto& [klass, member, expected] : codes)
    {
        ASSERT_TRUE(Managed::FindEnumValue(klass, member, value)) << member;
        EXPECT_EQ(value, expected) << member;
    }
}

TEST_F(Delegates, MethodsHandedToNativeCodeAreMarkedAsNativeCallbacks)
{
    Managed::Image* image = RegisterBmlAssembly();
    Managed::Class* mark = Managed::ClassOf<Managed::EngineClasses::NativeCallbackAttribute>();
    // Pins the attribute's full name, since the rest of the test compares class pointers and would
    // not notice a renamed or moved attribute.
    EXPECT_EQ(Managed::GetClassFullName(mark), "ZozezEngine.NativeCallbackAttribute");
    // Exactly the exception, pending-report and string callbacks and every director's hook methods.
    std::vector<std::string> marked;
    std::vector<std::string> unmarkedHooks;
    // Walks every class of the image instead of a fixed list, so a hook method added later without
    // the mark, or a mark on some other method, fails the test.
    for (Managed::Class* klass : image->m_Classes)
    {
        for (const Managed::Method* method : Managed::GetMethods(klass))
        {
            const std::string name = klass->m_Name + "." + method->m_Name;
            // rfind with position 0 is a test for a prefix. SwigDirectorConnect begins with the
            // same word but is taken out by its full name, so it counts as an ordinary method: it
            // need not carry the mark, and carrying it would be reported.
            const bool hook = method->m_Name.rfind("SwigDirector", 0) == 0 && method->m_Name != "SwigDirectorConnect";
            if (Managed::HasAttribute(method->m_Attributes, mark))
                marked.push_back(hook ? "hook" : name);
            else if (hook)
                unmarkedHooks.push_back(name);
        }
    }
    // Compared with an empty list instead of testing for emptiness, so that a failure prints the
    // names of the hooks without a mark.
    EXPECT_EQ(unmarkedHooks, std::vector<std::string>{});
    // All marked hooks were entered under the same word, so one erase removes them and leaves the
    // remaining names in the order in which they were found.
    std::erase(marked, std::string("hook"));
    // The vectors are compared element by element, so this list has to follow the order in which
    // the image yields classes and methods: fourteen exception setters, then the report function,
    // then the string function. A new marked method has to be added at its place, not just
    // anywhere.
    std::vector<std::string> expected;
    for (const char* kind :
         {"Application", "Arithmetic", "DivideByZero", "IndexOutOfRange", "InvalidCast", "InvalidOperation", "IO",
          "NullReference", "OutOfMemory", "Overflow", "System", "Argument", "ArgumentNull", "ArgumentOutOfRange"})
        expected.push_back(std::string("SWIGExceptionHelper.SetPending") + kind + "Exception");
    expected.push_back("SWIGExceptionHelper.ReportPendingException");
    expected.push_back("SWIGStringHelper.CreateString");
    EXPECT_EQ(marked, expected);
    const Managed::Method* hook =
        Managed::FindMethod(Managed::ClassOf<TestDevice>(), "SwigDirectorResultReceived", 2, 0);
    // The erase above hides how many hooks were found, and the loop would also pass if there were
    // none. This looks one up by name, so at least one hook is known to exist and to be marked.
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(Managed::HasAttribute(hook->m_Attributes, mark));
}

TEST_F(Delegates, AnInternalConstructorConnectsItsSlotsAlsoOverANullPointer)
{
    // The connect and retain entry points ignore a null object; the slots are made all the same.
    TestDevice* device = TestDevice::Wrap(nullptr, false);
    // Wrapped over null and without ownership, so there is no native object behind the proxy; the
    // slot can only come from the constructor itself.
    EXPECT_NE(device->swigDelegate0, nullptr);
    Channel* channel = Channel::Wrap(nullptr, false);
    // The slots have different delegate types, so a plain braced list would have no single element
    // type to deduce. Naming the list's type converts each of them to the common base.
    for (System::Delegate* slot :
         std::initializer_list<System::Delegate*>{channel->swigDelegate0, channel->swigDelegate1, channel->swigDelegate2})
        EXPECT_NE(slot, nullptr);
    ServiceAds* ads = ServiceAds::Wrap(nullptr, false);
    for (System::Delegate* slot : std::initializer_list<System::Delegate*>{
             ads->swigDelegate0, ads->swigDelegate1, ads->swigDelegate2, ads->swigDelegate3, ads->swigDelegate4})
        EXPECT_NE(slot, nullptr);
    // Read through the Ads class, the address is still null: making the slots did not put a native
    // object behind the proxy.
    EXPECT_EQ(Ads::getCPtr(ads), nullptr);
    // The connect calls over null must not have left an exception pending. One left here would
    // otherwise appear in some later guarded call, far from its cause.
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr);
}

TEST_F(Delegates, ADirectorsSlotFieldsHaveTheirSlotsDelegateTypes)
{
    // One director class, the name used inside its delegate types, and its number of slots. Slots
    // are numbered from zero, so a class with four has swigDelegate0 to swigDelegate3.
    struct Case
    {
        Managed::Class* klass;
        const char* name;
        int slots;
    };
    for (const Case& c : {Case{Managed::ClassOf<ServiceAssets>(), "ServiceAssets", 4},
                          Case{Managed::ClassOf<ServiceFriends>(), "ServiceFriends", 8},
                          Case{Managed::ClassOf<ServiceFriendsCache>(), "ServiceFriendsCache", 1},
                          Case{Managed::ClassOf<ServiceMailbox>(), "ServiceMailbox", 6},
                          Case{Managed::ClassOf<ServiceMessaging>(), "ServiceMessaging", 12},
                          Case{Managed::ClassOf<Flow>(), "Flow", 6}, Case{Managed::ClassOf<Channel>(), "Channel", 3}})
        for (int i = 0; i < c.slots; ++i)
        {
            // For ServiceAssets and index 3 the field is swigDelegate3 and its type must be
            // Bml.SwigDelegateServiceAssets_3. The class name in the type keeps equal slot numbers
            // of different directors apart.
            const std::string field = "swigDelegate" + std::to_string(i);
            const Managed::Field* found = Managed::FindField(c.klass, field.c_str());
            // Asserted because the next line reads the field's type through this pointer.
            ASSERT_NE(found, nullptr) << c.name << "." << field;
            EXPECT_EQ(Managed::GetTypeName(found->m_Type), "Bml.SwigDelegate" + std::string(c.name) + "_" + std::to_string(i))
                << c.name << "." << field;
        }
}

TEST_F(Delegates, CombinedDelegatesRunInTheOrderTheyWereCombined)
{
    // CombineDelegates returns a common delegate type, so the result is cast back to the callback
    // type to reach its typed Invoke. The cast is valid because both parts are of that type.
    auto* both = static_cast<TestDevice_ResultCallback*>(Managed::CombineDelegates(Callback("First"), Callback("Second")));
    both->Invoke(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first true", "second true"}));
}

TEST_F(Delegates, CombinedDelegatesAnswerWithTheLastOnesResult)
{
    // Binds a function of Heard by name as a conflict callback; the count of 3 is the key and the
    // two competing texts.
    auto make = [](const char* name) {
        return ServiceStorage_ConflictCallback::New(nullptr,
                                                    Managed::FindMethod(Managed::ClassOf<Heard>(), name, 3, 0));
    };
    auto* both =
        static_cast<ServiceStorage_ConflictCallback*>(Managed::CombineDelegates(make("Local"), make("Server")));
    // Both functions run, Local answering "mine" and Server "theirs", and only the last answer is
    // returned. The call goes through the service's guard, which has to hand the delegate's result
    // on unchanged.
    EXPECT_EQ(Managed::ToUtf8(ServiceStorage::InvokeResolveConflict(both, S("k"), S("mine"), S("theirs"))), "theirs");
}

// A guard whose slot carries a text or a proxy throws an exception a native call left pending
// and runs nothing; one whose slot carries only numbers, enumerations or flags runs the
// delegate and leaves the exception where it was.
TEST_F(Delegates, OnlyGuardsOfTextAndProxySlotsThrowAPendingException)
{
    // The first argument is a null pointer that only carries a type: the lambda deduces the
    // callback type from it and never reads through it. That lets one helper make each of the many
    // callback types below.
    auto make = [](auto* typed, const char* name, int arguments)
    {
        using D = std::remove_pointer_t<decltype(typed)>;
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Heard>(), name, arguments, 0));
    };
    // The proxies are made while no exception is pending, so their construction takes no part in
    // what a case measures. They are shared by the cases and disposed at the end.
    Messages* messages = Messages::New();
    ByteList* bytes = ByteList::New();
    StringList* accounts = StringList::New();
    LeaderboardResults* results = LeaderboardResults::New();
    Flow_Response* flowResponse = Flow_Response::New();
    Flow_Participant* participant = Flow_Participant::New();
    Social_Response* socialResponse = Social_Response::New();
    // These four native values stay on the stack. The cases wrap them with ownership turned off,
    // so they have to live until the last case has run.
    bml::Social::GetFriendsResponse friendsResponse;
    bml::Social::SharingResponse sharingResponse;
    std::vector<bml::Social::SharingResponse> sharingResponses;
    bml::Social::GetUserProfileResponse profileResponse;
    StringDict* values = StringDict::New();
    User_SocialNetworkProfile* profile = User_SocialNetworkProfile::New();
    Users* friends = Users::New();
    // A guard's name for failure messages, whether its slot must throw the pending exception, and
    // the call itself.
    struct Case
    {
        const char* guard;
        bool throws;
        // The lambdas capture by reference and run only inside the loop, so the delegates, texts
        // and wrappers are made while the exception is already pending. The cases that expect no
        // throw therefore also show that making a delegate does not raise it.
        std::function<void()> call;
    };
    // The receiver's name spells the slot's parameters, which is what decides the flag beside it:
    // a Text or Record in the name goes with true, while None, Number, Flag, Time and NumberNumber
    // go with false. A new guard should be entered by the same rule.
    const Case cases[] = {
        {"InvokeSendFailed", false,
         [&]
         {
             ServiceMailbox::InvokeSendFailed(make((ServiceMailbox_SendErrorCallback*)nullptr, "Number", 1),
                                              Mailbox_ErrorCode::MailboxErrorFailed);
         }},
        {"InvokeMessagesChanged", true,
         [&]
         {
             ServiceMailbox::InvokeMessagesChanged(make((ServiceMailbox_MessagesChangedCallback*)nullptr, "Record", 1),
                                                   messages);
         }},
        {"messaging InvokeFailed", false,
         [&]
         {
             ServiceMessaging::InvokeFailed(make((ServiceMessaging_ErrorCallback*)nullptr, "Number", 1),
                                            Messaging_ErrorCode::ErrorForbidden);
         }},
        {"InvokeFetched", true,
         [&]
         { ServiceMessaging::InvokeFetched(make((ServiceMessaging_FetchCallback*)nullptr, "Record", 1), messages); }},
        {"notifications InvokeSucceeded", false,
         [&]
         { ServiceNotifications::InvokeSucceeded(make((ServiceNotifications_SuccessCallback*)nullptr, "None", 0)); }},
        {"notifications InvokeFailed", true,
         [&]
         {
             // One text among the parameters is enough: the code 5 alone would let the delegate
             // run, the message makes the guard throw.
             ServiceNotifications::InvokeFailed(make((ServiceNotifications_ErrorCallback*)nullptr, "NumberText", 2), 5,
                                                S("no token"));
         }},
        {"InvokeTimeReceived", false,
         [&] { ServiceTime::InvokeTimeReceived(make((ServiceTime_TimeCallback*)nullptr, "Time", 1), -5); }},
        {"time InvokeFailed", true,
         [&] { ServiceTime::InvokeFailed(make((ServiceTime_ErrorCallback*)nullptr, "NumberText", 2), 1, S("late")); }},
        {"InvokeTimeSynced", false,
         [&] { ServiceNetworkTime::InvokeTimeSynced(make((ServiceNetworkTime_SyncCallback*)nullptr, "Time", 1), 7); }},
        {"InvokeSyncFailed", true,
         [&]
         {
             ServiceNetworkTime::InvokeSyncFailed(make((ServiceNetworkTime_ErrorCallback*)nullptr, "NumberText", 2), 2,
                                                  S("Signature didn't match"));
         }},
        {"InvokeConnectionStateChanged", false,
         [&]
         {
             Flow::InvokeConnectionStateChanged(make((Flow_ConnectionStateCallback*)nullptr, "Number", 1),
                                                Flow_ConnectionStateType::Connected);
         }},
        {"InvokeFlagReported", false,
         [&] { Flow::InvokeFlagReported(make((Flow_FlagCallback*)nullptr, "Flag", 1), true); }},
        {"InvokeDataReceived", true,
         [&] { Flow::InvokeDataReceived(make((Flow_DataCallback*)nullptr, "Record", 1), bytes); }},
        {"InvokeJoined", true,
         [&] { Flow::InvokeJoined(make((Flow_JoinCallback*)nullptr, "Record", 1), flowResponse); }},
        {"InvokeCreated", true,
         [&] { Flow::InvokeCreated(make((Flow_CreateCallback*)nullptr, "RecordText", 2), flowResponse, S("f-1")); }},
        {"InvokeParticipantChanged", true,
         [&] { Flow::InvokeParticipantChanged(make((Flow_ParticipantCallback*)nullptr, "Record", 1), participant); }},
        {"InvokeLoginCallback", true,
         [&] { Social::InvokeLoginCallback(make((Social_LoginCallback*)nullptr, "FlagText", 2), true, S("in")); }},
        {"InvokeResponseCallback", true,
         [&] { Social::InvokeResponseCallback(make((Social_ResponseCallback*)nullptr, "Record", 1), socialResponse); }},
        {"InvokeVoidCallback", false,
         [&] { Social::InvokeVoidCallback(make((Social_VoidCallback*)nullptr, "None", 0)); }},
        {"InvokeGetFriendsCallback", true,
         [&]
         {
             Social::InvokeGetFriendsCallback(make((Social_GetFriendsCallback*)nullptr, "Record", 1),
                                              Social_GetFriendsResponse::Wrap(&friendsResponse, false));
         }},
        {"InvokeShareCallback", true,
         [&]
         {
             Social::InvokeShareCallback(make((Social_ShareCallback*)nullptr, "Record", 1),
                                         Social_SharingResponse::Wrap(&sharingResponse, false));
         }},
        {"InvokeSharingResponsesCallback", true,
         [&]
         {
             Social::InvokeSharingResponsesCallback(make((Social_SharingResponsesCallback*)nullptr, "Record", 1),
                                                    SocialSharingResponses::Wrap(&sharingResponses, false));
         }},
        {"InvokeGetUserProfileCallback", true,
         [&]
         {
             Social::InvokeGetUserProfileCallback(make((Social_GetUserProfileCallback*)nullptr, "Record", 1),
                                                  Social_GetUserProfileResponse::Wrap(&profileResponse, false));
         }},
        {"InvokeGetFailed", true,
         [&]
         {
             ServiceStorage::InvokeGetFailed(make((ServiceStorage_GetErrorCallback*)nullptr, "TextNumber", 2), S("k"),
                                             Storage_ErrorCode::NotFound);
         }},
        {"InvokeAccountValuesReceived", true,
         [&]
         {
             ServiceStorage::InvokeAccountValuesReceived(
                 make((ServiceStorage_GetFromAccountsCallback*)nullptr, "TextRecord", 2), S("k"), values);
         }},
        {"InvokeResolveConflict", true,
         [&]
         {
             // The one callback in the table whose delegate returns a value. The answer is dropped
             // here; only whether the guard threw is measured.
             ServiceStorage::InvokeResolveConflict(make((ServiceStorage_ConflictCallback*)nullptr, "Answer", 3), S("k"),
                                                   S("a"), S("b"));
         }},
        {"InvokeValueReceived", true,
         [&]
         {
             ServiceStorage::InvokeValueReceived(make((ServiceStorage_GetSuccessCallback*)nullptr, "TextText", 2), S("k"),
                                                 S("v"));
         }},
        {"InvokeSetFailed", true,
         [&]
         {
             ServiceStorage::InvokeSetFailed(make((ServiceStorage_SetErrorCallback*)nullptr, "TextNumber", 2), S("k"),
                                             Storage_ErrorCode::NotFound);
         }},
        {"InvokeSetConflict", true,
         [&]
         {
             ServiceStorage::InvokeSetConflict(make((ServiceStorage_SetConflictCallback*)nullptr, "TextNumberTexts", 4),
                                               S("k"), Storage_ErrorCode::NotFound, S("a"), S("b"));
         }},
        {"InvokeAttributesSet", false,
         [&]
         {
             ServiceOfflineMatchmaker::InvokeAttributesSet(
                 make((ServiceOfflineMatchmaker_SetAttributesCallback*)nullptr, "Number", 1),
                 OfflineMatchmaker_ResultCode::Success);
         }},
        {"InvokeUsersMatched", true,
         [&]
         {
             ServiceOfflineMatchmaker::InvokeUsersMatched(
                 make((ServiceOfflineMatchmaker_MatchUsersCallback*)nullptr, "NumberRecord", 2),
                 OfflineMatchmaker_ResultCode::Success, accounts);
         }},
        {"InvokeResultReceived", false,
         [&] { TestDevice::InvokeResultReceived(make((TestDevice_ResultCallback*)nullptr, "Flag", 1), true); }},
        {"leaderboard InvokeFailed", false,
         [&]
         {
             ServiceLeaderboard::InvokeFailed(make((ServiceLeaderboard_ErrorCallback*)nullptr, "Number", 1),
                                              Leaderboard_ErrorCode::InvalidArguments);
         }},
        {"InvokeScoresSubmitted", false,
         [&]
         {
             ServiceLeaderboard::InvokeScoresSubmitted(
                 make((ServiceLeaderboard_SubmitScoreSuccessCallback*)nullptr, "None", 0));
         }},
        {"InvokeResultsReceived", true,
         [&]
         {
             ServiceLeaderboard::InvokeResultsReceived(
                 make((ServiceLeaderboard_FetchScoresSuccessCallback*)nullptr, "Record", 1), results);
         }},
        {"InvokeCancelledCallback", false,
         [&]
         {
             AgeGenderQuery::InvokeCancelledCallback(make((AgeGenderQuery_CancelledCallback*)nullptr, "None", 0));
         }},
        {"InvokeCompletedCallback", true,
         [&]
         {
             AgeGenderQuery::InvokeCompletedCallback(make((AgeGenderQuery_CompletedCallback*)nullptr, "NumberTexts", 3),
                                                     20, S("2006-01-01"), S(""));
         }},
        {"InvokeSizeChanged", true,
         [&]
         {
             // A text followed by two numbers still counts as a slot with a text; its position
             // among the parameters makes no difference.
             ServiceAds::InvokeSizeChanged(make((ServiceAds_SizeChangedCallback*)nullptr, "TextNumbers", 3), S("top"),
                                           0, 0);
         }},
        {"InvokeValueSet", true,
         [&] { ServiceStorage::InvokeValueSet(make((ServiceStorage_SetSuccessCallback*)nullptr, "Text", 1), S("k")); }},
        // Friends: only the slots with a profile or a list test for a pending exception.
        {"InvokeConnected", true,
         [&]
         {
             ServiceFriends::InvokeConnected(make((ServiceFriends_ConnectSuccessCallback*)nullptr, "NumberRecord", 2),
                                             User_SocialNetwork::Facebook, profile);
         }},
        {"InvokeConnectionStatusReceived", true,
         [&]
         {
             ServiceFriends::InvokeConnectionStatusReceived(
                 make((ServiceFriends_IsConnectedSuccessCallback*)nullptr, "NumberRecords", 3),
                 User_SocialNetwork::Facebook, profile, profile);
         }},
        {"InvokeConnectionStatusFailed", true,
         [&]
         {
             // The same proxy fills both profile parameters, since the delegate must not run and
             // nothing looks at them.
             ServiceFriends::InvokeConnectionStatusFailed(
                 make((ServiceFriends_IsConnectedErrorCallback*)nullptr, "NumberRecordsNumber", 4),
                 User_SocialNetwork::Facebook, profile, profile, Friends_IsConnectedError::NotLoggedIn);
         }},
        {"InvokeFriendsReceived", true,
         [&]
         {
             ServiceFriends::InvokeFriendsReceived(
                 make((ServiceFriends_GetFriendsSuccessCallback*)nullptr, "Record", 1), friends);
         }},
        {"InvokeGetFriendsFailed", false,
         [&]
         {
             ServiceFriends::InvokeGetFriendsFailed(make((ServiceFriends_GetFriendsErrorCallback*)nullptr, "Number", 1),
                                                    Friends_GetFriendsError::RequestFailed);
         }},
        {"InvokeDisconnected", false,
         [&]
         {
             // Carries only the network, so the exception stays pending, whereas InvokeConnected
             // above carries a profile as well and throws.
             ServiceFriends::InvokeDisconnected(make((ServiceFriends_DisconnectSuccessCallback*)nullptr, "Number", 1),
                                                User_SocialNetwork::Facebook);
         }},
        {"InvokeDisconnectFailed", false,
         [&]
         {
             ServiceFriends::InvokeDisconnectFailed(make((ServiceFriends_DisconnectErrorCallback*)nullptr, "Number", 1),
                                                    User_SocialNetwork::Facebook);
         }},
        {"InvokeConnectFailed", false,
         [&]
         {
             ServiceFriends::InvokeConnectFailed(
                 make((ServiceFriends_ConnectErrorCallback*)nullptr, "NumberNumber", 2), User_SocialNetwork::Facebook,
                 Friends_ConnectError::AlreadyConnecting);
         }},
        {"InvokeUpdated", false,
         [&] { ServiceFriendsCache::InvokeUpdated(make((ServiceFriendsCache_UpdateCallback*)nullptr, "None", 0)); }},
        {"InvokeLoggedIn", false,
         [&] { ServiceIdentity::InvokeLoggedIn(make((ServiceIdentity_LoginCallback*)nullptr, "None", 0)); }},
        {"InvokeUnregistered", false,
         [&]
         { ServiceIdentity::InvokeUnregistered(make((ServiceIdentity_UnregisterSuccessCallback*)nullptr, "None", 0)); }},
        {"InvokeLoginFailed", true,
         [&]
         { ServiceIdentity::InvokeLoginFailed(make((ServiceIdentity_ErrorCallback*)nullptr, "NumberText", 2), 401, S("x")); }},
        {"InvokeNicknameValidated", true,
         [&]
         {
             ServiceIdentity::InvokeNicknameValidated(
                 make((ServiceIdentity_ValidateNicknameSuccessCallback*)nullptr, "FlagText", 2), true, S("ok"));
         }},
    };
    for (const Case& c : cases)
    {
        // Set to zero for each case, so that 0 and 1 below mean that this case's delegate did not
        // run or ran once.
        Heard::s_Calls = 0;
        // Set anew for each case because every case uses it up: a throwing guard takes it, and in
        // the other branch the test retrieves it.
        Swig::SetPendingException(Swig::ExceptionCode::Application, "left over");
        // Gives the exception object the call threw, or null when it returned normally.
        System::Object* raised = Raised(c.call);
        if (c.throws)
        {
            // A throwing guard must do three things together: raise the waiting exception with its
            // own type and message, leave the delegate alone, and clear the pending state so that
            // the exception is not raised twice.
            EXPECT_EQ(Describe(raised), "System.ApplicationException: left over") << c.guard;
            EXPECT_EQ(Heard::s_Calls, 0) << c.guard;
            EXPECT_FALSE(SWIGPendingException::get_Pending()) << c.guard;
        }
        else
        {
            EXPECT_EQ(raised, nullptr) << c.guard;
            EXPECT_EQ(Heard::s_Calls, 1) << c.guard;
            // Retrieve does two jobs here: it proves that the exception is still the original one,
            // and it empties the slot so that the next case starts clean.
            EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ApplicationException: left over") << c.guard;
        }
    }

    // Without a pending exception every guard refuses a null delegate.
    EXPECT_EQ(Describe(Raised([] { ServiceNotifications::InvokeSucceeded(nullptr); }))
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // The second of two null checks: the first guard has no parameters and this one carries a
    // text, so both kinds are covered. Only the start of the description is compared, which fixes
    // the exception's type and leaves its message open.
    EXPECT_EQ(Describe(Raised([] { ServiceTime::InvokeFailed(nullptr, 1, S("x")); }))
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // Releases the proxies that own native objects. The wrappers made over the stack values own
    // nothing and need no such call.
    messages->Dispose();
    bytes->Dispose();
    accounts->Dispose();
    results->Dispose();
    flowResponse->Dispose();
    participant->Dispose();
    socialResponse->Dispose();
    values->Dispose();
    profile->Dispose();
    friends->Dispose();
}

// Callback types with the same parameters stay distinct: a slot's callback method refuses a
// handle to the other type, a zero handle, and a freed one, which holds nothing.
TEST_F(Delegates, ACallbackMethodAcceptsOnlyItsSlotsOwnCallbackType)
{
    // Both callbacks are bound to the same function, so a refusal can only come from the
    // delegate's type and not from what it would call.
    const Managed::Method* number = Managed::FindMethod(Managed::ClassOf<Heard>(), "Number", 1, 0);
    const intptr_t sendError = Bml::detail::NewCallbackHandle(ServiceMailbox_SendErrorCallback::New(nullptr, number));
    const intptr_t eraseError = Bml::detail::NewCallbackHandle(ServiceMailbox_EraseErrorCallback::New(nullptr, number));
    Heard::s_Calls = 0;
    // Each handle goes to its own slot first. This proves that both handles work, so the failures
    // below come from the swap; the two runs make the count 2.
    ServiceMailbox::SwigDirectorSendFailed(sendError, 1);
    ServiceMailbox::SwigDirectorEraseFailed(eraseError, 1);
    EXPECT_EQ(Heard::s_Calls, 2);
    // The handle is valid and the parameters match, yet the type differs, so the cast refuses it.
    // The same is tried the other way round next.
    EXPECT_EQ(Describe(Raised([&] { ServiceMailbox::SwigDirectorSendFailed(eraseError, 1); }))
                  .rfind("System.InvalidCastException", 0),
              0u);
    EXPECT_EQ(Describe(Raised([&] { ServiceMailbox::SwigDirectorEraseFailed(sendError, 1); }))
                  .rfind("System.InvalidCastException", 0),
              0u);
    // A handle that was valid once and then freed. It must be told apart from zero: zero raises an
    // ArgumentException and a freed handle an InvalidOperationException.
    const intptr_t freed = Bml::detail::NewCallbackHandle(ServiceMailbox_SendErrorCallback::New(nullptr, number));
    Managed::FreeGCHandle(static_cast<Managed::GCHandle>(freed));
    EXPECT_EQ(Describe(Raised([&] { ServiceMailbox::SwigDirectorSendFailed(0, 1); })),
              "System.ArgumentException: A callback handle of 0 names no delegate.");
    EXPECT_EQ(Describe(Raised([&] { ServiceMailbox::SwigDirectorSendFailed(freed, 1); })),
              "System.InvalidOperationException: Handle is not initialized.");
    // The same two faults on another director, in slots that carry an enumeration value and data,
    // must give the same messages.
    EXPECT_EQ(Describe(Raised([&] { Flow::SwigDirectorCallConnectionStateCallback(freed, 2); })),
              "System.InvalidOperationException: Handle is not initialized.");
    EXPECT_EQ(Describe(Raised([&] { Flow::SwigDirectorCallDataCallback(0, 0); })),
              "System.ArgumentException: A callback handle of 0 names no delegate.");
    // Still the 2 from the two correct calls, so none of the refused ones reached the function.
    EXPECT_EQ(Heard::s_Calls, 2);
}

// A pending exception and a handle that names no delegate of the slot's type at once: every
// director, the payment service's too, takes the delegate first, so the handle's fault is
// raised and the exception stays pending for the guard of a later call.
TEST_F(Delegates, APendingExceptionMeetsAHandleOfAnotherType)
{
    const Managed::Method* number = Managed::FindMethod(Managed::ClassOf<Heard>(), "Number", 1, 0);
    // A live handle whose type belongs to the mailbox, so no slot in the table below can accept
    // it.
    const intptr_t other = Bml::detail::NewCallbackHandle(ServiceMailbox_SendErrorCallback::New(nullptr, number));
    struct Case
    {
        const char* slot;
        // Only the exception's type is compared, as a prefix, so that the message may differ
        // between slots.
        const char* raised; // prefix of what is raised
        bool stillPending;
        std::function<void()> call;
    };
    // Most rows pass the foreign handle; the row with a zero handle expects an ArgumentException
    // instead of a failed cast. Zero can stand in for the native addresses because the handle is
    // refused before a delegate could receive them.
    const Case cases[] = {
        {"payment Succeeded", "System.InvalidCastException", true,
         [&] { ServicePayment::SwigDirectorSucceeded(other, S("ok")); }},
        {"payment PurchaseFailed", "System.InvalidCastException", true,
         [&] { ServicePayment::SwigDirectorPurchaseFailed(other, 1, 0); }},
        {"payment Failed, zero handle", "System.ArgumentException", true,
         [&] { ServicePayment::SwigDirectorFailed(0, 3, S("x")); }},
        {"messaging MessageSent", "System.InvalidCastException", true,
         [&] { ServiceMessaging::SwigDirectorMessageSent(other, 0); }},
        {"flow CallDataCallback", "System.InvalidCastException", true,
         [&] { Flow::SwigDirectorCallDataCallback(other, 0); }},
        {"storage ValueSet", "System.InvalidCastException", true,
         [&] { ServiceStorage::SwigDirectorValueSet(other, S("k")); }},
    };
    for (const Case& c : cases)
    {
        Heard::s_Calls = 0;
        Swig::SetPendingException(Swig::ExceptionCode::Application, "left over");
        // Kept in a variable so that a failure can print the whole text. If a guard threw first,
        // this would begin with "System.ApplicationException" and the pending check below would
        // fail too.
        const std::string raised = Describe(Raised(c.call));
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.slot << ": " << raised;
        EXPECT_EQ(Heard::s_Calls, 0) << c.slot;
        EXPECT_EQ(SWIGPendingException::get_Pending(), c.stillPending) << c.slot;
        // Takes the exception that was left pending, so that it reaches neither the next case nor
        // a later test.
        SWIGPendingException::Retrieve();
    }
}

// A value the SDK hands by reference reaches the delegate as a non-owning proxy over its
// address, with no test for zero.
TEST_F(Delegates, ACallbackMethodWrapsAValueByReferenceWithoutTestingItsAddress)
{
    // KeepRecord stores the proxy instead of counting, so that the test can look at it after the
    // director method has returned.
    const Managed::Method* keep = Managed::FindMethod(Managed::ClassOf<Heard>(), "KeepRecord", 1, 0);
    const intptr_t loaded = Bml::detail::NewCallbackHandle(ServiceAssets_LoadCallback::New(nullptr, keep));
    std::map<std::string, std::string> paths{{"a", "/data/a"}};
    // A real map and a null address go through the same steps. For null the delegate must still
    // get a proxy, one whose own pointer is null, and not a null reference.
    for (void* address : {static_cast<void*>(&paths), static_cast<void*>(nullptr)})
    {
        // Without this reset the second pass could find the proxy of the first and pass the null
        // check although nothing was handed over.
        Heard::s_Record = nullptr;
        ServiceAssets::SwigDirectorLoaded(loaded, reinterpret_cast<intptr_t>(address));
        auto* proxy = static_cast<StringDict*>(Heard::s_Record);
        ASSERT_NE(proxy, nullptr) << address;
        // The proxy must hold the very address that was passed, so the map was neither copied nor
        // moved.
        EXPECT_EQ(StringDict::getCPtr(proxy), address);
        proxy->Dispose();
    }
    // Both proxies have been disposed by now; the entry is still there because disposing a proxy
    // that does not own its object leaves the map alone.
    EXPECT_EQ(paths.size(), 1u) << "the proxy does not own the map";
}

// The two profiles of a status answer reach the handler as two proxies of their own, the
// first address first, neither owning its record: disposing them leaves both records.
TEST_F(Delegates, AStatusAnswerWrapsEachProfileInANonOwningProxyOfItsOwn)
{
    const Managed::Method* keep = Managed::FindMethod(Managed::ClassOf<Heard>(), "KeepProfiles", 3, 0);
    const intptr_t handle = Bml::detail::NewCallbackHandle(ServiceFriends_IsConnectedSuccessCallback::New(nullptr, keep));
    // The two records carry different uids and addresses, so an exchange of the arguments or one
    // proxy used for both would show.
    bml::User::SocialNetworkProfile account;
    account.uid = "mine";
    bml::User::SocialNetworkProfile social;
    social.uid = "theirs";
    Heard::s_Record = Heard::s_Second = nullptr;
    // The network code 1 only fills the first parameter, which KeepProfiles ignores; the addresses
    // travel as integers, as the native side hands them over.
    ServiceFriends::SwigDirectorConnectionStatusReceived(handle, 1, reinterpret_cast<intptr_t>(&account),
                                                         reinterpret_cast<intptr_t>(&social));
    auto* first = static_cast<User_SocialNetworkProfile*>(Heard::s_Record);
    auto* second = static_cast<User_SocialNetworkProfile*>(Heard::s_Second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(User_SocialNetworkProfile::getCPtr(first), &account);
    EXPECT_EQ(User_SocialNetworkProfile::getCPtr(second), &social);
    // Asserted before the Dispose calls: the records are on the stack, and disposing an owning
    // proxy would try to free memory that was never allocated on the heap.
    ASSERT_FALSE(first->swigCMemOwn);
    ASSERT_FALSE(second->swigCMemOwn);
    first->Dispose();
    second->Dispose();
    EXPECT_EQ(account.uid, "mine");
    EXPECT_EQ(social.uid, "theirs");
}

TEST_F(Delegates, NativeFormConvertsTextsAndBooleansAndRefusesProxies)
{
    // SetUp doesn't clear this list, and the count at the end of the test relies on it starting
    // empty.
    s_NativeCalls.clear();
    TestDevice_ResultCallback::InvokeNative(reinterpret_cast<void*>(&NativeFlag), true);
    // The accented letter shows the conversion to UTF-8: the bytes that reach the native function
    // must equal those of the literal in the expected list.
    ServiceTime_ErrorCallback::InvokeNative(reinterpret_cast<void*>(&NativeError), 3, S("lost é"));
    ServiceTime_ErrorCallback::InvokeNative(reinterpret_cast<void*>(&NativeError), 4, nullptr);
    // Enumerations pass as their values; a callback without parameters calls straight through.
    ServiceFriends_ConnectErrorCallback::InvokeNative(reinterpret_cast<void*>(&NativeTwoValues), User_SocialNetwork{4},
                                                      Friends_ConnectError{2});
    // With no parameters there is nothing to convert, but the call must still happen exactly once
    // and log "nothing".
    ServiceFriendsCache_UpdateCallback::InvokeNative(reinterpret_cast<void*>(&NativeNothing));
    // The ads callbacks: texts as UTF-8, values as they are, a link answer as a boolean.
    EXPECT_TRUE(ServiceAds_OpenLinkCallback::InvokeNative(reinterpret_cast<void*>(&NativeLink), S("top"), S("talmor://x")));
    ServiceAds_RewardResultCallback::InvokeNative(reinterpret_cast<void*>(&NativeReward), S("top"),
                                                  Ads_RewardResult::Granted, S("v-1"));
    ServiceAds_SizeChangedCallback::InvokeNative(reinterpret_cast<void*>(&NativeSize), S("top"), 320, 50);
    // One line for each of the eight calls above, in call order. It checks the converted values
    // and that no call was dropped or made twice.
    EXPECT_EQ(s_NativeCalls, (std::vector<std::string>{"flag 1", "error 3 lost é", "error 4 <null>", "values 4 2", "nothing",
                                                        "link top talmor://x", "reward top 2 v-1", "size top 320x50"}));

    // The function behind the pointer takes one number and doesn't fit this callback's three
    // parameters. That does no harm because the form is refused before the pointer is called.
    EXPECT_EQ(Describe(Raised([] { ByteListCallback::InvokeNative(reinterpret_cast<void*>(&NativeFlag), S("p"), S("image/png"),
                                                                    ByteList::New()); })),
              "System.NotSupportedException: Cannot marshal type 'Bml.ByteList'.");

    // A nested record is named with a slash; the proxy's absence does not matter.
    void* native = reinterpret_cast<void*>(&NativeFlag);
    // Each row is a call and the type its message must name. The proxies are null, yet the refusal
    // still comes, so it depends on the declared parameter type and not on the value. Where a text
    // or code stands beside the proxy, the message still names the proxy's type.
    const std::pair<std::function<void()>, const char*> refused[] = {
        {[&] { Flow_ParticipantCallback::InvokeNative(native, nullptr); }, "Bml.Flow/Participant"},
        {[&] { Flow_CreateCallback::InvokeNative(native, nullptr, S("f")); }, "Bml.Flow/Response"},
        {[&] { Flow_JoinCallback::InvokeNative(native, nullptr); }, "Bml.Flow/Response"},
        {[&] { Flow_DataCallback::InvokeNative(native, nullptr); }, "Bml.ByteList"},
        {[&] { ServicePayment_PurchaseErrorCallback::InvokeNative(native, 2, nullptr); }, "Bml.Payment/Info"},
        {[&] { ServicePayment_PurchaseSuccessCallback::InvokeNative(native, nullptr); }, "Bml.Payment/Info"},
        {[&] { ServicePayment_PurchaseStatusCallback::InvokeNative(native, nullptr); }, "Bml.Payment/Info"},
        {[&] { ServiceMessaging_FetchManyCallback::InvokeNative(native, nullptr); }, "Bml.MessagingFetchResponses"},
        {[&] { ServiceMessaging_ActorCreatedCallback::InvokeNative(native, nullptr); }, "Bml.Messaging/ActorHandle"},
        {[&] { ServiceMessaging_ActorDeletedCallback::InvokeNative(native, nullptr); }, "Bml.Messaging/ActorHandle"},
        {[&] { ServiceMessaging_ActorInfoCallback::InvokeNative(native, nullptr); }, "Bml.Messaging/ActorInfo"},
        {[&] { ServiceMessaging_ReplyCallback::InvokeNative(native, nullptr); }, "Bml.Message"},
        {[&] { ServiceMessaging_MessagesSentCallback::InvokeNative(native, nullptr); }, "Bml.Messages"},
        {[&] { ServiceMailbox_MessagesChangedCallback::InvokeNative(native, nullptr); }, "Bml.Messages"},
        {[&] { ServiceStorage_GetFromAccountsCallback::InvokeNative(native, S("k"), nullptr); }, "Bml.StringDict"},
        {[&] { ServiceAssets_LoadCallback::InvokeNative(native, nullptr); }, "Bml.StringDict"},
        {[&] { ServiceAssets_ProgressCallback::InvokeNative(native, nullptr, nullptr, 1.0, 0.5); }, "Bml.StringDict"},
        {[&] { ServiceAssets_InfoCallback::InvokeNative(native, nullptr); }, "Bml.AssetsInfoDict"},
        {[&] { ServiceAssets_ErrorCallback::InvokeNative(native, nullptr, nullptr, Assets_ErrorCode::OperationFailed, S("m")); },
         "Bml.StringList"},
        {[&] { ServiceFriends_ConnectSuccessCallback::InvokeNative(native, User_SocialNetwork{1}, nullptr); },
         "Bml.User/SocialNetworkProfile"},
        {[&] { ServiceFriends_IsConnectedErrorCallback::InvokeNative(native, User_SocialNetwork{1}, nullptr, nullptr,
                                                                      Friends_IsConnectedError{2}); },
         "Bml.User/SocialNetworkProfile"},
        {[&] { ServiceFriends_GetFriendsSuccessCallback::InvokeNative(native, nullptr); }, "Bml.Users"},
    };
    for (const auto& [call, type] : refused)
        EXPECT_EQ(Describe(Raised(call)),
                  std::string("System.NotSupportedException: Cannot marshal type '") + type + "'.");
    // The same eight lines as before the refusals: had any refused form gone on to call the
    // pointer, NativeFlag would have added one more.
    EXPECT_EQ(s_NativeCalls.size(), 8u) << "a refused form calls nothing";
}

TEST_F(Delegates, BeginInvokeRunsOnTheWorkerPoolAndEndInvokeWaitsForIt)
{
    // Both records are reset before the call starts; resetting them after BeginInvoke could wipe
    // out what a fast worker had already written.
    Calls::s_Completions = 0;
    Calls::s_StateSeen = false;
    TestDevice_ResultCallback* callback = Callback("First");
    // Done is also a static function with one parameter, so the same lookup finds it. The delegate
    // is made from the class at run time because this callback type has no typed New.
    auto* done = Managed::CreateDelegate(Managed::ClassOf<AsyncCallback>(), nullptr, Method("Done"));
    // The arguments are the callback's own parameter, then the delegate to run on completion, then
    // the state that Done expects to find in the result.
    Managed::AsyncResult* result = callback->BeginInvoke(false, done, S("state"));
    // Forces a collection while the call may still be waiting or running. The delegate, the
    // completion callback, the state and the result all have to survive it for the checks below to
    // hold.
    Managed::Collect();
    // Waits until the call has run, so the log can be read right after it without any polling.
    callback->EndInvoke(result);
    EXPECT_TRUE(result->get_IsCompleted());
    EXPECT_EQ(Log(), std::vector<std::string>{"first false"});
    {
        std::lock_guard<std::mutex> lock(Calls::s_Mutex);
        // The call must have run on a thread other than this one; running it inside BeginInvoke
        // would fail here.
        EXPECT_NE(Calls::s_Thread, std::this_thread::get_id());
    }
    // EndInvoke waits for the call but not for the completion callback, which may still be about
    // to run. The loop gives it up to 15000 waits of 2 ms, about 30 seconds, and stops as soon as
    // the counter moves, so a missing callback fails the test instead of hanging it.
    for (int i = 0; i < 15000 && Calls::s_Completions.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(Calls::s_Completions.load(), 1);
    EXPECT_TRUE(Calls::s_StateSeen.load());

    auto kind = [](System::Object* raised) { return Describe(raised); };
    // The result was already ended above, so a second EndInvoke with the right delegate has to be
    // refused.
    EXPECT_EQ(kind(Raised([&] { callback->EndInvoke(result); })),
              "System.InvalidOperationException: EndInvoke can only be called once for each asynchronous operation.");
    Managed::AsyncResult* other = callback->BeginInvoke(true, nullptr, nullptr);
    // This delegate is bound to the same function but is a new object. The call must be ended by
    // the delegate that started it, so the refusal shows that an equal function is not enough.
    EXPECT_EQ(kind(Raised([&] { Callback("First")->EndInvoke(other); })),
              "System.InvalidOperationException: The IAsyncResult object provided does not match this delegate.");
    // The refused attempt must not use up the result: its own delegate can still end it. This also
    // waits for the call, so that it doesn't write to the log during a later test.
    callback->EndInvoke(other);
    EXPECT_EQ(kind(Raised([&] { callback->EndInvoke(nullptr); })).rfind("System.ArgumentNullException", 0), 0u);
}

// A static function with a target gets the target ahead of the parameters; an instance
// function without one runs on the first parameter.
TEST_F(Delegates, InvokeClosesAStaticFunctionOverItsTargetAndOpensAnInstanceFunction)
{
    // The function has two parameters while the callback type has one. The target fills the first
    // and Invoke's value the second, hence the lookup with a count of 2.
    auto* closed = TestDevice_ResultCallback::New(S("tagged"), Managed::FindMethod(Managed::ClassOf<Calls>(), "Tagged", 2, 0));
    // Combines a delegate without a target with one that has a target, so each part has to be
    // called in its own way within a single Invoke.
    auto* both = static_cast<TestDevice_ResultCallback*>(Managed::CombineDelegates(Callback("First"), closed));
    both->Invoke(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first true", "tagged true"}));

    StringDict* paths = StringDict::New();
    // One entry, so that the count can fall from 1 to 0 when Clear runs.
    paths->Add(S("a"), S("/a"));
    // Clear is an instance function without parameters and the delegate has no target, so the
    // callback's only parameter becomes the object it runs on.
    auto* open = ServiceAssets_LoadCallback::New(nullptr, Managed::FindMethod(Managed::ClassOf<StringDict>(), "Clear", 0, 0));
    open->Invoke(paths);
    EXPECT_EQ(paths->get_Count(), 0);
    // With no target and a null first argument there is no object to run on, which must raise an
    // exception and not pass null on to Clear.
    EXPECT_EQ(Describe(Raised([&] { open->Invoke(nullptr); })).rfind("System.NullReferenceException", 0), 0u);
    // The dictionary was only emptied by the delegate; its native object is still owned by this
    // proxy and is released here.
    paths->Dispose();
}

// An asynchronous call that answered nothing has no result to unbox.
TEST_F(Delegates, EndInvokeOfAMissingResultRaisesNullReference)
{
    auto* callback = ServiceAds_OpenLinkCallback::New(nullptr, Managed::FindMethod(Managed::ClassOf<Calls>(), "Accept", 2, 0));
    ASSERT_NE(callback, nullptr);
    // Starts the call below the typed BeginInvoke, with a function that returns null where a boxed
    // boolean is expected. The two array elements stand for the callback's parameters and stay
    // unset because that function doesn't read them.
    Managed::AsyncResult* result = Managed::BeginInvokeDelegate(
        callback, Managed::Array<System::Object*>::New(2),
        [](System::Delegate*, Managed::Array<System::Object*>*) -> System::Object* { return nullptr; }, nullptr, nullptr);
    // The callback answers a boolean, so EndInvoke has to unbox one. A null result must raise an
    // exception and not be read as false.
    EXPECT_EQ(Describe(Raised([&] { callback->EndInvoke(result); })).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(Delegates, EndInvokeRaisesWhatTheCallThrew)
{
    // Refuse throws on the worker. BeginInvoke is called without a catch around it, so the
    // exception must not come out there.
    TestDevice_ResultCallback* refusing = Callback("Refuse");
    Managed::AsyncResult* result = refusing->BeginInvoke(true, nullptr, nullptr);
    // EndInvoke raises the exception on the calling thread with its type and message intact. It is
    // the only place where the failure shows, so a caller that skipped EndInvoke would not learn
    // of it here.
    EXPECT_EQ(Describe(Raised([&] { refusing->EndInvoke(result); })), "System.InvalidOperationException: refused");
}

} // namespace
} // namespace BindingTest
