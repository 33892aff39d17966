// Calls from managed code through proxy, stub and entry point into the SDK and back:
// argument checks and their texts, the pending exception's rules, ownership of native
// objects, the version and cloud proxies, and results that come back through directors
// and native function pointers.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "bindings/native/BindingRuntime.h"
#include "bindings/managed/BmlModule.h"
#include "bindings/native/CallbackHandle.h"
#include "external/Reels/source/channel/Channel.h"
#include "bindings/native/Services.h"
#include "platform/runtime/NativeCallable.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/DeviceIdentity.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/TestDevice.h"
#include "source/talmor/flow/Flow.h"
#include "source/talmor/identity/linux/AgeGenderQuery.h"
#include "source/talmor/identity/Identity.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

using namespace Bml;

// Goes up by one for each call of the Version delete entry point, whichever test or proxy caused
// it. Tests therefore take a start value and compare the difference instead of expecting an
// absolute number.
static std::atomic<int> s_VersionDeletes{0};
// The __wrap_ and __real_ names follow the linker's --wrap option: references to
// CSharp_delete_Version from other objects land in the __wrap_ function, and __real_ names the
// function that was wrapped. Each pair here needs its symbol listed in the link options; without
// that the __real_ reference has no definition and the test program does not link.
extern "C" void __real_CSharp_delete_Version(void* self);
extern "C" void __wrap_CSharp_delete_Version(void* self)
{
    s_VersionDeletes += 1;
    // The call is passed on after it is counted, so the native object is still freed and the
    // wrapped program behaves as it would without the counter.
    __real_CSharp_delete_Version(self);
}

// Counts the deletions of a derived record and of its base.
static std::atomic<int> s_ProfileResponseDeletes{0};
// Kept apart from the derived counter so a test can tell which entry point a derived proxy used.
// Disposing one owned Social_GetUserProfileResponse must raise the other counter by one and leave
// this one alone; a rise here would mean that the base part was deleted a second time.
static std::atomic<int> s_ResponseDeletes{0};
extern "C" void __real_CSharp_delete_Social_GetUserProfileResponse(void* self);
extern "C" void __wrap_CSharp_delete_Social_GetUserProfileResponse(void* self)
{
    s_ProfileResponseDeletes += 1;
    __real_CSharp_delete_Social_GetUserProfileResponse(self);
}
extern "C" void __real_CSharp_delete_Social_Response(void* self);
extern "C" void __wrap_CSharp_delete_Social_Response(void* self)
{
    s_ResponseDeletes += 1;
    __real_CSharp_delete_Social_Response(self);
}

// The addresses the test device and network time deletions were given.
static std::vector<void*> s_TestDeviceDeletes;
extern "C" void __real_CSharp_delete_TestDevice(void* self);
extern "C" void __wrap_CSharp_delete_TestDevice(void* self)
{
    // The address is stored before the object goes away and is later only compared, never read
    // through. The vector has no lock, so test device deletions must not run on two threads at
    // once. A test that looks at the list clears it first, because earlier tests delete devices
    // too.
    s_TestDeviceDeletes.push_back(self);
    __real_CSharp_delete_TestDevice(self);
}
static std::vector<void*> s_NetworkTimeDeletes;
extern "C" void __real_CSharp_delete_NetworkTime(void* self);
extern "C" void __wrap_CSharp_delete_NetworkTime(void* self)
{
    // Recorded before the real deletion, as for test devices. The test that reads this list
    // expects it to stay empty, since its proxy only borrows the address it wraps.
    s_NetworkTimeDeletes.push_back(self);
    __real_CSharp_delete_NetworkTime(self);
}

// A native answer of 2 for this address alone: a boolean result is any non-zero value.
static int s_AnswersTwo = 0;
extern "C" uint32_t __real_CSharp_NetworkTime_isSynchronized(void* self);
extern "C" uint32_t __wrap_CSharp_NetworkTime_isSynchronized(void* self)
{
    // The variable serves as a unique address and its value is never looked at. The real function
    // must not see this address, because no NetworkTime lives there. The answer is 2 and not 1 so
    // that a stub comparing with 1, or keeping just the lowest bit (2 & 1 is 0), would wrongly
    // come out false.
    return self == &s_AnswersTwo ? 2u : __real_CSharp_NetworkTime_isSynchronized(self);
}

// Counts the calls that reach an entry point no other test here calls, so its stub's first call
// is the test's own.
static std::atomic<int> s_IsSupportedCalls{0};
extern "C" uint32_t __real_CSharp_Payment_isSupported();
extern "C" uint32_t __wrap_CSharp_Payment_isSupported()
{
    // Atomic, because one test lets two threads make the first call at the same moment and then
    // expects the count to have risen by exactly two.
    s_IsSupportedCalls += 1;
    return __real_CSharp_Payment_isSupported();
}

namespace BindingTest
{
namespace
{
// The managed end of the callbacks: its methods are static, so delegates over them need no target
// object, and what they hear is kept in static members. Those members live across tests, so a test
// that compares s_Results or s_Lines clears them first. The two vectors are not locked; the tests
// join a worker before they read what it delivered.
class Receiver : public System::Object
{
    ZZ_CLASS(Receiver, System::Object);

public:
    static inline std::vector<int> s_Results;
    static inline std::vector<std::string> s_Lines;
    static inline std::atomic<int> s_AttachedLines{0};
    static inline std::atomic<int> s_OtherLines{0};
    // Stores 1 or 0 for each call, so a test can check in a single comparison how many results
    // came, their values and their order: true followed by false reads {1, 0}.
    static void OnResult(bool success) { s_Results.push_back(success ? 1 : 0); }
    ZZ_METHOD(OnResult);
    static void OnLog(System::String* line)
    {
        // The attachment is asked for on the calling thread while the callback runs. If
        // s_AttachedLines equals the size of s_Lines afterwards, each line arrived on an attached
        // thread, provided that both were reset together.
        if (Managed::IsCurrentThreadAttached())
            s_AttachedLines += 1;
        s_Lines.push_back(Managed::ToUtf8(line));
    }
    ZZ_METHOD(OnLog);
    // The target of the callback that replaces OnLog. It counts in a separate member, so a line
    // that still went to the old delegate would show as growth of s_Lines and not be mistaken for
    // one of these.
    static void OnOtherLog(System::String*) { s_OtherLines += 1; }
    ZZ_METHOD(OnOtherLog);
};

// void (string line)
struct LogCallback : System::MulticastDelegate
{
    ZZ_CLASS(LogCallback, System::MulticastDelegate);
};

// Adds the receiver and the log delegate type to what the base fixture sets up, and a helper that
// builds delegates over the receiver's methods.
class RoundTrip : public BindingFixture
{
protected:
    // This static function hides the one of the same name in BindingFixture, and the test
    // framework calls only the most derived, so the base set-up has to be called by hand. It comes
    // first, before classes are registered in the test image.
    static void SetUpTestSuite()
    {
        BindingFixture::SetUpTestSuite();
        static std::once_flag once;
        // The set-up of a suite can run again in the same process, for example when the tests are
        // repeated. The flag is static, so the two classes are registered the first time and not
        // again.
        std::call_once(once,
                       []()
                       {
                           Managed::RegisterClass<Receiver>(TestImage());
                           Managed::RegisterClass<LogCallback>(TestImage());
                       });
    }

    // Builds a delegate of the given type over one of Receiver's static methods, found by its name
    // and number of parameters; the null is the target a static method does not need. The type is
    // a separate argument because one method can serve several delegate types: OnResult stands
    // behind both TestDevice_ResultCallback and Flow_FlagCallback.
    static System::Delegate* Make(Managed::Class* type, const char* method, int arguments)
    {
        return Managed::CreateDelegate(type, nullptr,
                                       Managed::FindMethod(Managed::ClassOf<Receiver>(), method, arguments, 0));
    }
};

// Passes a null text through seven kinds of member and expects the same exception from each. Both
// records hold a text beforehand, so a null that got through to the native setter would show as a
// lost value at the end.
TEST_F(RoundTrip, NullTextIsReportedAsNullStringAndNothingRuns)
{
    Version* version = Version::New();
    version->set_Text(S("kept"));
    Identity_Params* params = Identity_Params::New();
    params->set_clientId(S("client-1"));
    // Raising the exception in managed code must also take it out of the pending store. The count
    // is compared with this start value after each case, so a report that was thrown but left
    // behind is seen at the case that caused it.
    const int32_t before = SWIGPendingException::count;
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"text setter", [&] { version->set_Text(nullptr); }},
        {"record text member", [&] { params->set_clientId(nullptr); }},
        {"static with one text", [] { Cloud::BroadcastText(nullptr); }},
        {"first of three", [] { TestDevice::Log(nullptr, 1, S("message")); }},
        {"overload with a default", [] { Cloud::OpenUrl(nullptr); }},
        {"list value", [] { StringList::New()->Add(nullptr); }},
        {"map key", [] { IntDict::New()->set_Item(nullptr, 1); }},
    };
    for (const Case& c : cases)
    {
        System::Object* raised = Raised(c.call);
        EXPECT_EQ(Describe(raised), "System.ArgumentNullException: null string") << c.what;
        EXPECT_EQ(ParamNameOf(raised), "<none>") << c.what;
        EXPECT_EQ(SWIGPendingException::count, before) << c.what;
    }
    EXPECT_EQ(Managed::ToUtf8(version->get_Text()), "kept");
    EXPECT_EQ(Managed::ToUtf8(params->get_clientId()), "client-1");
    params->Dispose();
    // An empty text is a value and not a missing one: it is accepted where null was refused,
    // replaces "kept", and comes back as an empty string object instead of null.
    version->set_Text(S(""));
    EXPECT_NE(version->get_Text(), nullptr);
    EXPECT_EQ(Managed::ToUtf8(version->get_Text()), "");
    version->Dispose();
}

// The identity's set-up record: eight texts, empty when made, each property over its own
// member, and a null write refused by the property itself with the old text kept.
TEST_F(RoundTrip, IdentityParamsKeepEightTextsEachUnderItsOwnProperty)
{
    using Get = System::String* (Identity_Params::*)();
    using Set = void (Identity_Params::*)(System::String*);
    // One row per property. The name labels a failure and is also the text written through the
    // setter, so a value that turns up under the wrong property says where it came from.
    struct Member
    {
        const char* name;
        Get get;
        Set set;
    };
    const Member members[] = {
        {"serverUrl", &Identity_Params::get_serverUrl, &Identity_Params::set_serverUrl},
        {"clientId", &Identity_Params::get_clientId, &Identity_Params::set_clientId},
        {"clientVersion", &Identity_Params::get_clientVersion, &Identity_Params::set_clientVersion},
        {"clientSecret", &Identity_Params::get_clientSecret, &Identity_Params::set_clientSecret},
        {"locale", &Identity_Params::get_locale, &Identity_Params::set_locale},
        {"distributionChannel", &Identity_Params::get_distributionChannel, &Identity_Params::set_distributionChannel},
        {"definition", &Identity_Params::get_definition, &Identity_Params::set_definition},
        {"buildId", &Identity_Params::get_buildId, &Identity_Params::set_buildId},
    };
    Identity_Params* params = Identity_Params::New();
    EXPECT_TRUE(params->swigCMemOwn);
    for (const Member& m : members)
        EXPECT_EQ(Managed::ToUtf8((params->*m.get)()), "") << m.name;
    // All eight texts are written before any is read back. If two properties shared a member, the
    // later write would replace the earlier one: were locale and buildId the same member, locale
    // would read "buildId" in the last loop. Writing and reading one property at a time would not
    // notice.
    for (const Member& m : members)
        (params->*m.set)(S(m.name));
    for (const Member& m : members)
    {
        EXPECT_EQ(Describe(Raised([&] { (params->*m.set)(nullptr); })), "System.ArgumentNullException: null string")
            << m.name;
        // The refusal was thrown, so nothing may stay pending. A leftover would otherwise surface
        // at a later text read and be blamed on the wrong property.
        EXPECT_FALSE(SWIGPendingException::get_Pending()) << m.name;
    }
    for (const Member& m : members)
        EXPECT_EQ(Managed::ToUtf8((params->*m.get)()), m.name);
    params->Dispose();
}

// When several arguments are bad, the text tells which check ran first. The order is part of what
// callers see, so moving a check in an entry point changes the results here.
TEST_F(RoundTrip, FirstFailingArgumentDecidesTheText)
{
    struct Case
    {
        std::function<void()> call;
        const char* expected;
    };
    // Noop with "a", null, null stops at the second text, and the null map behind it is not
    // mentioned; with "a", "b", null the texts pass and the map's type is named. Insert at -5 with
    // a null user and Repeat of a null text -1 times each have a bad number as well, and in both
    // the null is reported before the number is looked at.
    const Case cases[] = {
        {[] { Cloud::Noop(S("a"), nullptr, nullptr); }, "null string"},
        {[] { Cloud::Noop(S("a"), S("b"), nullptr); },
         "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
        {[] { Message::New(static_cast<Message*>(nullptr)); }, "bml::Message const & type is null"},
        {[] { Users::New()->Insert(-5, nullptr); }, "bml::User const & type is null"},
        {[] { StringList::New(static_cast<StringList*>(nullptr)); }, "std::vector< std::string > const & type is null"},
        {[] { StringList::Repeat(nullptr, -1); }, "null string"},
        {[] { StringDict::New(static_cast<StringDict*>(nullptr)); },
         "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(Raised(c.call)), std::string("System.ArgumentNullException: ") + c.expected);
}

// Covers what happens when native code reports again before managed code has taken the first
// report. How the two are joined depends on the kind of the later one, so each part raises a pair,
// takes the result and leaves the store empty for the next part.
TEST_F(RoundTrip, ReportsBeforeOneCheckFoldIntoOnePendingException)
{
    Swig::NullString();
    Swig::NullArgument("second");
    // The count is of pending exceptions and not of reports: the second report replaces the first
    // one in the slot, so two reports still give 1.
    EXPECT_EQ(SWIGPendingException::count, 1);
    // A null-argument report writes the earlier message into its own text, after " Inner
    // Exception: ".
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()),
              "System.ArgumentNullException: second Inner Exception: null string");

    // The general kinds keep the earlier exception as a real inner exception and leave their own
    // message alone: the arithmetic error reads just "second", and "first" is found one level
    // down.
    Swig::SetPendingException(Swig::ExceptionCode::Application, "first");
    Swig::SetPendingException(Swig::ExceptionCode::Arithmetic, "second");
    System::Exception* arithmetic = SWIGPendingException::Retrieve();
    EXPECT_EQ(Describe(arithmetic), "System.ArithmeticException: second");
    EXPECT_EQ(Describe(Managed::GetInnerException(arithmetic)), "System.ApplicationException: first");

    // A null message is allowed here. The kind and the parameter name are what the report fixes;
    // the message is then not checked, since the runtime supplies it.
    Swig::SetPendingExceptionArgument(Swig::ArgumentExceptionCode::ArgumentOutOfRange, nullptr, "index");
    System::Exception* outOfRange = SWIGPendingException::Retrieve();
    EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(outOfRange)), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(ParamNameOf(outOfRange), "index");

    // The plain argument kind keeps the earlier report as its inner exception, message untouched;
    // the out-of-range kind folds the earlier message into its own and keeps no inner one.
    Swig::NullString();
    Swig::SetPendingExceptionArgument(Swig::ArgumentExceptionCode::Argument, "bad range", "range");
    EXPECT_EQ(SWIGPendingException::count, 1);
    System::Exception* argument = SWIGPendingException::Retrieve();
    // A search from the back that may only match at position 0 is a "starts with" test. The end of
    // the text is left open because an argument exception may add its parameter name after the
    // message.
    EXPECT_EQ(Describe(argument).rfind("System.ArgumentException: bad range", 0), 0u) << Describe(argument);
    EXPECT_EQ(Describe(argument).find("null string"), std::string::npos) << Describe(argument);
    EXPECT_EQ(ParamNameOf(argument), "range");
    EXPECT_EQ(Describe(Managed::GetInnerException(argument)), "System.ArgumentNullException: null string");
    Swig::NullString();
    Swig::SetPendingExceptionArgument(Swig::ArgumentExceptionCode::ArgumentOutOfRange, "too far", "count");
    EXPECT_EQ(SWIGPendingException::count, 1);
    System::Exception* folded = SWIGPendingException::Retrieve();
    EXPECT_EQ(Describe(folded).rfind("System.ArgumentOutOfRangeException: too far Inner Exception: null string", 0), 0u)
        << Describe(folded);
    EXPECT_EQ(ParamNameOf(folded), "count");
    EXPECT_EQ(Managed::GetInnerException(folded), nullptr);

    // Storing over an exception nobody took is refused with a message that shows the earlier
    // one; the earlier one stays, and so does the count.
    Swig::SetPendingException(Swig::ExceptionCode::IO, "disk");
    System::Exception* second =
        Managed::CreateStandardException(Managed::StandardException::InvalidOperation, "late", nullptr, nullptr);
    // Set is the store's own operation and refuses to overwrite, whereas the reporting routines
    // above first join the earlier exception to the new one. The exception that was refused is not
    // lost: it becomes the inner exception of the one thrown here.
    System::Object* refused = Raised([&] { SWIGPendingException::Set(second); });
    EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(refused)), "System.ApplicationException");
    EXPECT_EQ(Managed::GetInnerException(refused), second);
    EXPECT_NE(Managed::ToUtf8(Managed::GetExceptionMessage(refused)).find("System.IO.IOException: disk"),
              std::string::npos)
        << Managed::ToUtf8(Managed::GetExceptionMessage(refused));
    EXPECT_EQ(SWIGPendingException::count, 1);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.IO.IOException: disk");
    // Taking the exception empties the slot, so asking again gives null and not the same exception
    // a second time.
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr);
}

TEST_F(RoundTrip, TheRegisteredCallbacksAreHeldByTheHelpersStaticFields)
{
    // Each callback the native side was given is the delegate one of the helpers' static
    // fields holds, so the collector keeps it for the process's life.
    auto held = [](Managed::Class* helper, const char* name) -> System::Delegate*
    {
        // A missing or non-static field gives null, so the ASSERT that follows reports the field
        // by name and the address below is not read for a field that has no static storage.
        const Managed::Field* field = Managed::FindField(helper, name);
        if (field == nullptr || !field->IsStatic())
            return nullptr;
        // The stored address is that of the field and not of the delegate, so it is read as a
        // pointer to a delegate pointer.
        return *static_cast<System::Delegate**>(field->m_StaticAddress);
    };
    Managed::Class* exceptions = Managed::ClassOf<SWIGExceptionHelper>();
    using Message = Managed::NativeCallable<void(const char*)>;
    using Argument = Managed::NativeCallable<void(const char*, const char*)>;
    using Text = Managed::NativeCallable<char*(const char*)>;
    // Eleven fields hold callbacks that take one text. Each delegate is turned into a native
    // function pointer and back; getting the same object again ties the field's delegate to that
    // pointer, where an equal but separate delegate would not do. The signature type must fit the
    // callback, which is why the argument kinds and the string callback have their own loops or
    // checks.
    for (const char* name : {"applicationDelegate", "arithmeticDelegate", "divideByZeroDelegate",
                             "indexOutOfRangeDelegate", "invalidCastDelegate", "invalidOperationDelegate", "ioDelegate",
                             "nullReferenceDelegate", "outOfMemoryDelegate", "overflowDelegate", "systemDelegate"})
    {
        System::Delegate* d = held(exceptions, name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(Message::GetDelegate(Message::GetFunctionPointer(d)), d) << name;
    }
    for (const char* name : {"argumentDelegate", "argumentNullDelegate", "argumentOutOfRangeDelegate"})
    {
        // The three argument kinds take two texts, the message and the parameter name, so they go
        // through the two-parameter signature.
        System::Delegate* d = held(exceptions, name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(Argument::GetDelegate(Argument::GetFunctionPointer(d)), d) << name;
    }
    System::Delegate* text = held(Managed::ClassOf<SWIGStringHelper>(), "stringDelegate");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Text::GetDelegate(Text::GetFunctionPointer(text)), text);
    // Position 8 is the null-reference kind.
    void* args[] = {S("gone"), nullptr};
    Managed::InvokeDelegate(held(exceptions, "nullReferenceDelegate"), args);
    // The callback reports by storing the exception, not by throwing it to its caller, so the
    // result is found in the pending store after the delegate has returned normally.
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.NullReferenceException: gone");
}

// Swig::Guarded runs a native body and turns an exception leaving it into a pending managed one,
// so that it does not unwind into managed code. The four bodies cover two standard kinds with
// their own mapping, a standard exception without one, and a thrown value that is no standard
// exception at all.
TEST_F(RoundTrip, NativeExceptionsBecomeTheMatchingManagedKind)
{
    struct Case
    {
        std::function<int()> body;
        std::string expected;
        const char* paramName;
    };
    // An out-of-range report carries no message of its own: the text names the parameter only,
    // so the managed kind shows its default message.
    const std::string outOfRange = Describe(
        Managed::CreateStandardException(Managed::StandardException::ArgumentOutOfRange, nullptr, "index", nullptr));
    const Case cases[] = {
        {[]() -> int { throw std::out_of_range("index"); }, outOfRange, "index"},
        {[]() -> int { throw std::invalid_argument("invalid range"); }, "System.ArgumentException: invalid range", ""},
        {[]() -> int { throw std::runtime_error("disk on fire"); }, "System.SystemException: disk on fire", "<none>"},
        {[]() -> int { throw 42; }, "System.SystemException: unknown native exception", "<none>"},
    };
    for (const Case& c : cases)
    {
        // After a failure the guarded call answers 0, which a body could also return normally. The
        // value alone therefore says nothing; the pending exception is what marks the failure.
        EXPECT_EQ(Swig::Guarded<int>(c.body), 0);
        System::Exception* raised = SWIGPendingException::Retrieve();
        EXPECT_EQ(Describe(raised), c.expected);
        EXPECT_EQ(ParamNameOf(raised), c.paramName);
    }
}

// Each report is taken before the next is made. If the first stayed pending, the second would fold
// its message in and no longer be a plain out-of-range error.
TEST_F(RoundTrip, TheWrappersRoutinesRaiseTheKindTheyAreGiven)
{
    // The shared routines under the binding's own names: the general table by code, the
    // argument table with message and parameter name in that order.
    SWIG_SetPendingException(Swig::ExceptionCode::InvalidOperation, "not now");
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.InvalidOperationException: not now");
    SWIG_SetPendingExceptionArgument(Swig::ArgumentExceptionCode::ArgumentOutOfRange, "too far", "count");
    System::Exception* raised = SWIGPendingException::Retrieve();
    EXPECT_EQ(Describe(raised).rfind("System.ArgumentOutOfRangeException: too far", 0), 0u) << Describe(raised);
    EXPECT_EQ(ParamNameOf(raised), "count");
}

// Every registered position raises its own kind, the general ones with the message, the
// argument ones with the message and the parameter name.
TEST_F(RoundTrip, EachRegisteredPositionRaisesItsOwnKind)
{
    // The place in this list is the code: entry 0 belongs to code 0, entry 6
    // (System.IO.IOException) to code 6. A new code has to be added at the same place in the
    // enumeration and in the list.
    const char* const general[] = {"System.ApplicationException",      "System.ArithmeticException",
                                   "System.DivideByZeroException",     "System.IndexOutOfRangeException",
                                   "System.InvalidCastException",      "System.InvalidOperationException",
                                   "System.IO.IOException",            "System.NullReferenceException",
                                   "System.OutOfMemoryException",      "System.OverflowException",
                                   "System.SystemException"};
    // Stops the build when the enumeration and the list differ in length, so the loop cannot read
    // past the end of the list. A swap of two entries is not caught here but by the loop.
    static_assert(std::size(general) == static_cast<size_t>(Swig::ExceptionCode::Count));
    for (int32_t code = 0; code < static_cast<int32_t>(Swig::ExceptionCode::Count); ++code)
    {
        Swig::SetPendingException(static_cast<Swig::ExceptionCode>(code), "went wrong");
        System::Exception* raised = SWIGPendingException::Retrieve();
        EXPECT_EQ(Describe(raised), std::string(general[code]) + ": went wrong") << code;
        // No inner exception shows that the previous round's report was really taken and that this
        // one did not fold it in.
        EXPECT_EQ(Managed::GetInnerException(raised), nullptr) << code;
    }
    const char* const argument[] = {"System.ArgumentException", "System.ArgumentNullException",
                                    "System.ArgumentOutOfRangeException"};
    static_assert(std::size(argument) == static_cast<size_t>(Swig::ArgumentExceptionCode::Count));
    for (int32_t code = 0; code < static_cast<int32_t>(Swig::ArgumentExceptionCode::Count); ++code)
    {
        Swig::SetPendingExceptionArgument(static_cast<Swig::ArgumentExceptionCode>(code), "went wrong", "what");
        System::Exception* raised = SWIGPendingException::Retrieve();
        EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(raised)), argument[code]) << code;
        // The message is checked as a prefix, since these kinds may append the parameter name to
        // it; the name itself is checked on its own below.
        EXPECT_EQ(Describe(raised).rfind(std::string(argument[code]) + ": went wrong", 0), 0u) << Describe(raised);
        EXPECT_EQ(ParamNameOf(raised), "what") << code;
    }
    EXPECT_EQ(SWIGPendingException::count, 0);
}

// The native side never releases a callback handle: the delegate stays reachable after the
// last function object holding it is gone.
TEST_F(RoundTrip, CallbackHandleOutlivesTheFunctionObjectsHoldingIt)
{
    System::Delegate* callback = Make(Managed::ClassOf<TestDevice_ResultCallback>(), "OnResult", 1);
    // Taken after the delegate is made and before its handle, so the difference at the end is that
    // one handle.
    const int before = Managed::GetGCHandleCount();
    const intptr_t handle = Bml::detail::NewCallbackHandle(callback);
    {
        // The shared holder stands for what a native function object captures. The lambdas copy
        // the shared pointer, so copying a function object does not make a second holder or a
        // second handle.
        auto holder = std::make_shared<Swig::CallbackHandle>(handle);
        std::function<void()> first = [holder] {};
        std::function<void()> copy = first;
        // The holder and the first function object are emptied here, which leaves the copy with
        // the last reference. That one goes at the end of the block, so the checks below run after
        // the last owner is gone.
        holder.reset();
        first = nullptr;
    }
    // One more than before although no holder is left: the handle was not released. That it still
    // leads to the same delegate shows that it is the original handle and still in use.
    EXPECT_EQ(Managed::GetGCHandleCount(), before + 1);
    EXPECT_EQ(Bml::detail::CallbackTarget(handle), static_cast<System::Object*>(callback));
}

TEST_F(RoundTrip, PendingExceptionBelongsToItsThread)
{
    // Keeps the two threads in step. The other thread sets 1 once its report is pending, this
    // thread sets 2 once it has looked. Both states have to overlap in time, or the test would
    // only see an empty store after the exception was taken.
    std::atomic<int> phase{0};
    std::string takenThere;
    std::thread other(
        [&]
        {
            // The other thread creates and reads managed objects, so it has to be attached to the
            // runtime before the first of them and stay so until the last. The scope covers the
            // whole body.
            Managed::ThreadAttachScope attach;
            Swig::NullString();
            phase = 1;
            while (phase.load() != 2)
                std::this_thread::yield();
            takenThere = Describe(SWIGPendingException::Retrieve());
        });
    while (phase.load() != 1)
        std::this_thread::yield();
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr);
    // The exception belongs to the thread but the count is shared by all: this thread finds
    // nothing of its own pending and still reads 1, for the other thread's report.
    EXPECT_EQ(SWIGPendingException::count, 1);
    phase = 2;
    // takenThere is an ordinary string written by the other thread. The join makes that write
    // visible here, so it must come before the comparison.
    other.join();
    EXPECT_EQ(takenThere, "System.ArgumentNullException: null string");
    EXPECT_EQ(SWIGPendingException::count, 0);
}

// Managed callers reach the store by its names: the Pending property (get_Pending), Set and
// Retrieve.
TEST_F(RoundTrip, ManagedCallersReachThePendingStoreByItsNames)
{
    // The methods are looked up by name and parameter count and then invoked, the way managed code
    // reaches them, instead of being called as C++ functions. A method that exists but is not
    // registered under its name fails at the ASSERT.
    Managed::Class* store = Managed::ClassOf<SWIGPendingException>();
    const Managed::Method* pending = Managed::FindMethod(store, "get_Pending", 0, 0);
    const Managed::Method* set = Managed::FindMethod(store, "Set", 1, 0);
    const Managed::Method* retrieve = Managed::FindMethod(store, "Retrieve", 0, 0);
    ASSERT_TRUE(pending != nullptr && set != nullptr && retrieve != nullptr);
    // An invoked method returns its bool boxed in an object; unboxing gives the address of the
    // value inside it.
    const auto isPending = [&]
    { return *static_cast<bool*>(Managed::UnboxUnchecked(Managed::InvokeThrowing(pending, nullptr, nullptr))); };

    EXPECT_FALSE(isPending());
    System::Exception* stored =
        Managed::CreateStandardException(Managed::StandardException::InvalidOperation, "stored", nullptr, nullptr);
    // A reference argument is passed as the object pointer itself, as one entry of the argument
    // array.
    void* arguments[] = {stored};
    Managed::InvokeThrowing(set, nullptr, arguments);
    EXPECT_TRUE(isPending());
    // Compared by pointer: Retrieve gives back the very exception that was stored, not a copy or a
    // wrapper around it.
    EXPECT_EQ(Managed::InvokeThrowing(retrieve, nullptr, nullptr), stored);
    EXPECT_FALSE(isPending());
    EXPECT_EQ(Managed::InvokeThrowing(retrieve, nullptr, nullptr), nullptr);
}

TEST_F(RoundTrip, AnExceptionNobodyTookWaitsForTheNextMemberThatTests)
{
    const int32_t before = SWIGPendingException::count;
    Identity_Params* params = Identity_Params::New();
    params->set_clientId(S("client-1"));
    // Placed directly, with no member call around it that would throw it. It stands for an error
    // left behind by an earlier native call.
    Swig::NullString();
    // Calls whose entry points cannot fail neither throw nor take it.
    Version* sdk = Version::get_sdkVersion();
    EXPECT_EQ(sdk->get_Major(), 2);
    Identity_Params* other = Identity_Params::New();
    other->Dispose();
    EXPECT_TRUE(SWIGPendingException::get_Pending());
    EXPECT_EQ(SWIGPendingException::count, before + 1);
    // A text read tests: the earlier report surfaces there, and the read's own answer is dropped.
    EXPECT_EQ(Describe(Raised([&] { params->get_clientId(); })), "System.ArgumentNullException: null string");
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    EXPECT_EQ(SWIGPendingException::count, before);
    // The second read gives the stored text. The first was lost only as an answer; the record
    // itself was not touched by someone else's error.
    EXPECT_EQ(Managed::ToUtf8(params->get_clientId()), "client-1");
    params->Dispose();
}

// A member whose entry point can fail takes an error left pending by an earlier call and throws
// it; one whose entry point cannot fail leaves it for the next member that tests.
TEST_F(RoundTrip, OnlyMembersThatCanFailTakeAnErrorLeftPending)
{
    // The objects are made here, before the table runs, so that making them cannot take or disturb
    // the error that each row starts with.
    IntTextRecord* record = IntTextRecord::New();
    AgeGenderQuery_Color* colour = AgeGenderQuery_Color::White();
    AgeGenderQuery* query = AgeGenderQuery::New();
    ServiceManager_Params* params = ServiceManager_Params::New();
    ServiceManager* manager = ServiceManager::New(params);
    StringDict* texts = StringDict::New();
    // The keys read below exist, as does the Purchase entry in the event map. A read of a missing
    // key could raise an error of its own, and the row could then not tell it from the pending
    // one.
    texts->Add(S("k"), S("v"));
    AppTrackEventDict* tokens = AppTrackEventDict::New();
    tokens->Add(AppTrack_Event::Purchase, S("t"));
    // Each row is a label, a call, and whether the call must throw the pending error (true) or
    // leave it (false). Calls that take a text or an object by reference test for errors, plain
    // numbers and enumerations do not: ContainsKey tests with a text key but not with an event
    // key. Returning a text does not decide it by itself, as get_Text tests and get_TextValue does
    // not.
    ExpectPendingErrorsKeptOrThrown({
        {"record integer read", [&] { record->get_Value0(); }, false},
        {"record integer write", [&] { record->set_Value3(4); }, false},
        {"record text read", [&] { record->get_Text(); }, true},
        {"record text write", [&] { record->set_Text(S("t")); }, true},
        {"record text through its getter", [&] { record->get_TextValue(); }, false},
        {"query with a title", [] { AgeGenderQuery::New(true, S("t"))->Dispose(); }, true},
        {"query cancellable or not", [] { AgeGenderQuery::New(false)->Dispose(); }, false},
        {"query without arguments", [] { AgeGenderQuery::New()->Dispose(); }, false},
        {"gender required", [&] { query->SetRequiresGender(true); }, false},
        {"text colour", [&] { query->SetTextColor(colour); }, true},
        {"button text colour", [&] { query->SetButtonTextColor(colour); }, true},
        {"highlight colour", [&] { query->SetHighlightColor(colour); }, true},
        {"colour made", [] { AgeGenderQuery_Color::New(1, 2, 3)->Dispose(); }, false},
        {"named colour", [] { AgeGenderQuery_Color::Yellow()->Dispose(); }, false},
        {"colour channel", [&] { colour->set_R(colour->get_G()); }, false},
        {"manager", [&] { ServiceManager::New(params); }, true},
        {"parameter read", [&] { params->get_ClientSecret(); }, false},
        {"parameter write", [&] { params->set_ClientSecret(S("s")); }, true},
        {"service without arguments", [&] { manager->GetAds(); }, false},
        {"service made at start", [&] { manager->GetNetworkTime(); }, false},
        {"storage", [&] { manager->GetStorage(); }, false},
        {"named messaging", [&] { manager->GetMessaging(S("m")); }, true},
        {"payment by provider", [&] { manager->GetPayment(S(""), S("")); }, true},
        {"new map", [] { StringDict::New()->Dispose(); }, false},
        {"copied map", [&] { StringDict::New(texts)->Dispose(); }, true},
        {"count", [&] { texts->get_Count(); }, false},
        {"empty", [&] { texts->empty(); }, false},
        {"keys", [&] { texts->get_Keys(); }, false},
        {"clear", [] { StringDict::New()->Clear(); }, false},
        {"read", [&] { texts->get_Item(S("k")); }, true},
        {"write", [&] { texts->set_Item(S("k"), S("w")); }, true},
        {"contains key", [&] { texts->ContainsKey(S("k")); }, true},
        {"add", [&] { texts->Add(S("added"), S("a")); }, true},
        {"remove", [&] { texts->Remove(S("absent")); }, true},
        {"event read", [&] { tokens->get_Item(AppTrack_Event::Purchase); }, true},
        {"event contains key", [&] { tokens->ContainsKey(AppTrack_Event::Purchase); }, false},
        {"event remove", [&] { tokens->Remove(static_cast<AppTrack_Event>(5)); }, false},
    });
    query->Dispose();
    manager->Dispose();
}

// The same answer of 2 is tried at two levels: straight from the stub and through the proxy's
// method, so a conversion that is right in one and undone in the other is noticed.
TEST_F(RoundTrip, StubsTurnAnyNonZeroAnswerIntoTrue)
{
    EXPECT_TRUE(BmlPINVOKE::NetworkTime_isSynchronized(&s_AnswersTwo));
    // Wrapped as borrowed. An owning proxy would hand the address of an int to the NetworkTime
    // delete entry point when it is disposed.
    NetworkTime* proxy = NetworkTime::Wrap(&s_AnswersTwo, false);
    EXPECT_TRUE(proxy->IsSynchronized());
    proxy->Dispose();
}

// A stub has to find its entry point on its first call. Two threads do that together here, and
// neither call may be lost, made twice or sent to a half-set address. It works only while no
// earlier code in the process has called this stub.
TEST_F(RoundTrip, AStubsFirstCallFromTwoThreadsAtOnceReachesTheEntryPointTwice)
{
    const int before = s_IsSupportedCalls.load();
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    bool answers[2] = {false, false};
    std::vector<std::thread> callers;
    for (bool& answer : answers)
        callers.emplace_back(
            [&]
            {
                // Each thread reports that it has started and then spins until both are released
                // together. Without this gate the first thread could be finished before the second
                // began, and the calls would not overlap.
                ready += 1;
                while (!go.load())
                    std::this_thread::yield();
                // Each thread writes its own array element, so the plain bools need no lock; they
                // are read after the joins.
                answer = BmlPINVOKE::Payment_isSupported();
            });
    while (ready.load() < 2)
        std::this_thread::yield();
    go = true;
    for (std::thread& caller : callers)
        caller.join();
    // Exactly two more: one call for each thread, whichever of them resolved the address.
    EXPECT_EQ(s_IsSupportedCalls.load(), before + 2);
    EXPECT_TRUE(answers[0]);
    EXPECT_TRUE(answers[1]);
    // Later calls go through the address the first ones left.
    EXPECT_TRUE(BmlPINVOKE::Payment_isSupported());
    EXPECT_EQ(s_IsSupportedCalls.load(), before + 3);
}

TEST_F(RoundTrip, TheStringCallbackHandsOutANewBufferOfEveryText)
{
    // An empty text is a new empty buffer, not null; null stays null; the text keeps its bytes.
    for (const char* text : {"", "z\xC3\xA9ro \xE2\x82\xAC"})
    {
        // The second text has 6 characters in 9 bytes of UTF-8, so a conversion that mixed up the
        // two lengths would cut it or add to it. The copy must be at another address than the
        // argument, because the caller frees it.
        char* copy = Swig::StringResult(text);
        ASSERT_NE(copy, nullptr) << '"' << text << '"';
        EXPECT_NE(copy, text);
        EXPECT_STREQ(copy, text);
        // The buffer belongs to whoever asked for it and is released with free, so the string
        // callback has to allocate it with the matching allocator.
        std::free(copy);
    }
    EXPECT_EQ(Swig::StringResult(nullptr), nullptr);

    // A native thread the runtime has never seen is attached for the call and detached after.
    char* fromThread = nullptr;
    // The thread does not attach itself, unlike the one in the pending exception test; attaching
    // is left to the callback. The buffer it returns is still valid after the thread has ended and
    // is freed by this one.
    std::thread worker([&] { fromThread = Swig::StringResult("worker"); });
    worker.join();
    ASSERT_NE(fromThread, nullptr);
    EXPECT_STREQ(fromThread, "worker");
    std::free(fromThread);
}

TEST_F(RoundTrip, OwnedProxyDeletesItsObjectExactlyOnce)
{
    // Three proxies follow: one disposed twice, one finalized and then disposed, one borrowed. The
    // first two add one deletion each and the third none, so the count ends at start + 2.
    const int start = s_VersionDeletes.load();
    Version* owned = Version::New();
    owned->Dispose();
    owned->Dispose();
    EXPECT_EQ(s_VersionDeletes.load(), start + 1);

    // The finalizer disposes what was never disposed, and only once.
    Version* forgotten = Version::New();
    // The finalizer is called directly, so the test does not depend on when, or whether, the
    // collector would run it. The Dispose after it finds the pointer cleared and deletes nothing.
    Version::ZzFinalize(forgotten);
    forgotten->Dispose();
    EXPECT_EQ(s_VersionDeletes.load(), start + 2);

    Version* borrowed = Version::get_frameworkVersion();
    borrowed->Dispose();
    Version::ZzFinalize(borrowed);
    EXPECT_EQ(s_VersionDeletes.load(), start + 2);
    // Reading the constant again after the borrowed proxy was disposed and finalized shows that
    // the native object is still there. A new proxy is returned, not the disposed one.
    Version* again = Version::get_frameworkVersion();
    EXPECT_NE(again, borrowed);
    EXPECT_EQ(Managed::ToUtf8(again->get_Text()), "1.4.38.0");
    EXPECT_EQ(again->get_Minor(), 4);
    EXPECT_EQ(again->get_Revision(), 38);
}

TEST_F(RoundTrip, DerivedOwnedProxyDeletesThroughItsOwnEntryPointOnce)
{
    const int derivedStart = s_ProfileResponseDeletes.load();
    const int baseStart = s_ResponseDeletes.load();
    Social_GetUserProfileResponse* owned = Social_GetUserProfileResponse::New();
    // Disposed twice and then finalized, the order in which an object could really meet all three.
    // Only the first has something to delete.
    owned->Dispose();
    owned->Dispose();
    Social_GetUserProfileResponse::ZzFinalize(owned);
    EXPECT_EQ(s_ProfileResponseDeletes.load(), derivedStart + 1);
    EXPECT_EQ(s_ResponseDeletes.load(), baseStart) << "the base part goes with the derived object";
    // Base and derived level each keep a pointer to the object. If only the derived one were
    // cleared, the base level's Dispose would still see an address and could delete it again.
    EXPECT_EQ(Social_Response::getCPtr(owned), nullptr) << "the base level is cleared too";

    // A borrowed derived record is left as it was.
    bml::Social::GetUserProfileResponse record;
    record.accessToken = "token";
    // The record lives on this test's stack, so a deletion through the proxy would free memory
    // that was never allocated on the heap. Its text is read again at the end to show that the
    // record is intact.
    Social_GetUserProfileResponse* borrowed = Social_GetUserProfileResponse::Wrap(&record, false);
    EXPECT_EQ(Managed::ToUtf8(borrowed->get_AccessToken()), "token");
    borrowed->Dispose();
    Social_GetUserProfileResponse::ZzFinalize(borrowed);
    EXPECT_EQ(s_ProfileResponseDeletes.load(), derivedStart + 1);
    EXPECT_EQ(s_ResponseDeletes.load(), baseStart);
    EXPECT_EQ(record.accessToken, "token");
}

TEST_F(RoundTrip, DisposedProxyRaisesNullReference)
{
    Version* version = Version::New();
    version->set_Major(7);
    EXPECT_EQ(version->get_Major(), 7);
    version->Dispose();
    // A read through a disposed proxy has no value to give, so it raises, where a plain field
    // write is ignored (see the test below). The same read gave 7 just before, so the failure
    // comes from the disposal.
    EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(Raised([&] { version->get_Major(); }))),
              "System.NullReferenceException");
    // The static helper accepts a null proxy and answers null, which lets a null object argument
    // reach the entry point's own check instead of failing on the way.
    EXPECT_EQ(Version::getCPtr(nullptr), nullptr);
}

TEST_F(RoundTrip, AFieldWriteToAGoneRecordChangesNothing)
{
    // The set entry points ignore a null record, so a write after Dispose raises nothing.
    AgeGenderQuery_Color* colour = AgeGenderQuery_Color::New(10, 20, 30);
    AppTrack_Params* tracking = AppTrack_Params::New();
    colour->Dispose();
    tracking->Dispose();
    // A number, a text and a flag, to cover setters with different argument kinds. Describe gives
    // an empty text when nothing was raised, which is what the loop expects of each.
    const std::function<void()> writes[] = {
        [&] { colour->set_R(40); },
        [&] { tracking->set_Sdk(S("kit")); },
        [&] { tracking->set_DebugMode(true); },
    };
    for (const auto& write : writes)
        EXPECT_EQ(Describe(Raised(write)), "");
    // The text is checked before the record: even with the record gone, a null text is reported
    // and not silently ignored.
    EXPECT_EQ(Describe(Raised([&] { tracking->set_AppId(nullptr); })), "System.ArgumentNullException: null string");
}

TEST_F(RoundTrip, VersionRecordsAndConstants)
{
    Version* fresh = Version::New();
    EXPECT_EQ(fresh->get_Major(), 0);
    EXPECT_EQ(fresh->get_Build(), 0);
    EXPECT_EQ(Managed::ToUtf8(fresh->toString()), "");
    fresh->Dispose();
    Version* first = Version::get_sdkVersion();
    Version* second = BmlModule::get_sdkVersion();
    EXPECT_NE(first, second);
    // The two reads, one through Version and one through the module, give different proxies over
    // the same native constant.
    EXPECT_EQ(Version::getCPtr(first), Version::getCPtr(second));
    EXPECT_EQ(Managed::ToUtf8(second->toString()), "2.4.1.0");

    // Each read of a version property is a new proxy that borrows the one constant.
    struct Case
    {
        // Each row carries the property's getter as a function pointer, so the checks can read the
        // property twice and compare two proxies.
        const char* name;
        Version* (*read)();
        std::vector<int32_t> components;
        const char* text;
    };
    const Case cases[] = {{"sdk", &Version::get_sdkVersion, {2, 4, 1, 0}, "2.4.1.0"},
                          {"framework", &Version::get_frameworkVersion, {1, 4, 38, 0}, "1.4.38.0"}};
    for (const Case& c : cases)
    {
        Version* a = c.read();
        Version* b = c.read();
        ASSERT_TRUE(a != nullptr && b != nullptr) << c.name;
        EXPECT_NE(a, b) << c.name;
        EXPECT_EQ(Version::getCPtr(a), Version::getCPtr(b)) << c.name;
        // Not owning is what keeps the constant alive: disposing either proxy clears that proxy's
        // pointer and deletes nothing.
        EXPECT_FALSE(a->swigCMemOwn) << c.name;
        EXPECT_EQ((std::vector<int32_t>{a->get_Major(), a->get_Minor(), a->get_Revision(), a->get_Build()}),
                  c.components)
            << c.name;
        EXPECT_EQ(Managed::ToUtf8(a->get_Text()), c.text) << c.name;
        EXPECT_EQ(Managed::ToUtf8(a->toString()), c.text) << c.name;
    }
}

TEST_F(RoundTrip, CloudCallsReachTheSdk)
{
    // Zero and negative timeouts are not stored as given; both lead to the default of 30000. A
    // positive value such as 1234 is taken as it is.
    for (int32_t timeout : {0, -5})
    {
        Cloud::SetNetworkTimeout(timeout);
        EXPECT_EQ(bml::Cloud::getDefaultTimeout(), 30000);
    }
    Cloud::SetNetworkTimeout(1234);
    EXPECT_EQ(bml::Cloud::getDefaultTimeout(), 1234);
    EXPECT_EQ(Managed::ToUtf8(Cloud::GetServerUrl()), bml::Cloud::productionServerUrl);
    EXPECT_EQ(Managed::ToUtf8(Cloud::GetServerUrl3()), bml::Cloud::alternateServerUrl2);

    // A broadcast text reaches the event's handlers, and the payment module keeps the last one.
    const bml::Payment payment(R"({"products":[]})", "Simulator");
    std::vector<std::string> texts;
    // Listens to the native event itself, so the texts show what arrived on the SDK side after the
    // conversion from a managed string. The accented text would not match if its bytes were
    // changed on the way.
    auto link = lang::event::listen(bml::Cloud::textEvent, [&](const std::string& text) { texts.push_back(text); });
    Cloud::BroadcastText(S("first"));
    Cloud::BroadcastText(S("héllo"));
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "héllo"}));
    EXPECT_EQ(bml::Payment::getLastText(), "héllo");
    StringDict* values = StringDict::New();
    // An empty map is a valid argument. Together with the null map refused in the argument test,
    // this shows that the check is for null and not for emptiness.
    Cloud::Noop(S("a"), S("b"), values);
    values->Dispose();
}

TEST_F(RoundTrip, UpdateAdvancesTheSdkClockByAtMostAFifthOfASecond)
{
    static const lang::event::Event<void()> tick;
    int ticks = 0;
    auto link = lang::event::listen(tick, [&] { ticks += 1; });
    // Sets the clock's starting point. Without it the next update would also measure whatever time
    // had passed since an earlier test's last update.
    Cloud::Update();
    lang::event::postDelay(0.25f, tick);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The 400 ms slept are counted as 0.2 s, less than the 0.25 s delay, so nothing runs yet.
    // After 100 ms more the next update adds at least 0.1 s, the sum is 0.3 s, and the call runs
    // once. Uncapped, this update would already have counted 0.4 s and run it.
    Cloud::Update();
    EXPECT_EQ(ticks, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Cloud::Update();
    EXPECT_EQ(ticks, 1);
}

// A resume restarts the update clock: the time spent paused is not counted.
TEST_F(RoundTrip, UpdateAfterAResumeCountsOnlyTheTimeSinceTheResume)
{
    static const lang::event::Event<void()> tick;
    int ticks = 0;
    auto link = lang::event::listen(tick, [&] { ticks += 1; });
    // An update counts at most 0.2 s, so the call is due just under that: the pause, counted,
    // would make it run at the first update after the resume. A machine that stalls as long
    // between the resume and that update cannot tell, and the first check is left out then.
    Cloud::Update();
    lang::event::postDelay(0.19f, tick);
    Cloud::OnPause();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Read before OnResume, so the time measured by the guard below covers at least the time the
    // update can have counted since the resume. Reading it later could let a slow machine through
    // the guard.
    const uint64_t resumed = lang::monotonicTimeMillis();
    Cloud::OnResume();
    Cloud::Update();
    if (lang::monotonicTimeMillis() - resumed < 190)
    {
        EXPECT_EQ(ticks, 0) << "the pause's 300 ms were counted";
    }
    // The 250 ms count as 0.2 s, which is past the 0.19 s delay even if the update before counted
    // almost nothing. The call is therefore due at this update, and it runs once.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Cloud::Update();
    EXPECT_EQ(ticks, 1);
}

TEST_F(RoundTrip, LogLinesFromAWorkerReachTheDelegateAttached)
{
    Receiver::s_Lines.clear();
    Receiver::s_AttachedLines = 0;
    Cloud::SetLogCallback(Make(Managed::ClassOf<LogCallback>(), "OnLog", 1));
    // No variable here keeps the delegate, so a collection right after the registration shows
    // whether the native side's handle holds it. If it did not, the worker's line would reach a
    // delegate that is gone.
    Managed::Collect();
    bool attachedAfter = true;
    std::thread worker(
        [&]
        {
            // Logged from a native thread that has not attached itself. The callback path has to
            // attach it for the delegate's run and detach it afterwards, which the next line reads
            // on the same thread.
            lang::log::log("Worker", __FILE__, "worker", __LINE__, lang::log::LEVEL_INFO, "from %s", "a worker");
            attachedAfter = Managed::IsCurrentThreadAttached();
        });
    worker.join();
    // An ASSERT, because the next line takes the last element, which an empty vector does not
    // have.
    ASSERT_FALSE(Receiver::s_Lines.empty());
    EXPECT_NE(Receiver::s_Lines.back().find("from a worker"), std::string::npos);
    EXPECT_EQ(Receiver::s_AttachedLines.load(), static_cast<int>(Receiver::s_Lines.size()));
    EXPECT_FALSE(attachedAfter);

    // A replaced callback hears nothing more, and what held it alive is let go.
    System::Delegate* other = Make(Managed::ClassOf<LogCallback>(), "OnOtherLog", 1);
    // Taken after the new delegate exists and while the old callback is still installed. Replacing
    // it makes one handle and releases one, so the number must come out the same; one more would
    // mean that the old delegate is still held.
    const int handles = Managed::GetGCHandleCount();
    Cloud::SetLogCallback(other);
    EXPECT_EQ(Managed::GetGCHandleCount(), handles);
    const size_t heard = Receiver::s_Lines.size();
    lang::log::log("Main", __FILE__, "main", __LINE__, lang::log::LEVEL_INFO, "second");
    EXPECT_EQ(Receiver::s_Lines.size(), heard);
    EXPECT_GE(Receiver::s_OtherLines.load(), 1);
    // The native callback is remembered before the refused call and compared after it. A null
    // delegate must be turned away in managed code and not end up clearing the installed callback.
    const bml::Cloud::LogCallback installed = bml::Cloud::getLogCallback();
    EXPECT_EQ(Describe(Raised([] { Cloud::SetLogCallback(nullptr); })).rfind("System.ArgumentNullException", 0), 0u);
    EXPECT_EQ(bml::Cloud::getLogCallback(), installed) << "refused before the native call";
    // Removes the native callback again, so log lines of later tests do not go to the receiver.
    bml::Cloud::setLogCallback(nullptr);
}

TEST_F(RoundTrip, TestDeviceResultComesBackThroughItsDirector)
{
    bml::Identity identity(bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    // The device gets the identity as a borrowed proxy: the native identity is a local of this
    // test and must not be deleted by the wrapper.
    TestDevice* device = TestDevice::New(Identity::Wrap(&identity, false));
    auto* callback = Managed::Cast<TestDevice_ResultCallback>(Make(Managed::ClassOf<TestDevice_ResultCallback>(), "OnResult", 1));
    Receiver::s_Results.clear();
    // The entry point takes the flag as a 32-bit number: 5 arrives as true and 0 as false. A new
    // handle is made for each call, because a handle is used for one delivery and is not shared
    // between them.
    for (uint32_t value : {5u, 0u})
        BmlPINVOKE::TestDevice_callBoolCallback(TestDevice::getCPtr(device), Bml::detail::NewCallbackHandle(callback),
                                             value);
    // The "SwigExplicit" form runs the class's own hook without going through the override, and
    // that hook delivers nothing. This call therefore adds no third entry to the results.
    BmlPINVOKE::TestDevice_callBoolCallbackSwigExplicitTestDevice(TestDevice::getCPtr(device),
                                                               Bml::detail::NewCallbackHandle(callback), 1);
    EXPECT_EQ(Receiver::s_Results, (std::vector<int>{1, 0}));

    // The hook's other names reach the same director.
    auto* native = static_cast<bml::TestDevice*>(TestDevice::getCPtr(device));
    // The hook's pointer parameter carries the handle's number, not the address of a native
    // callback object, so the cast only changes the type. Each use of the lambda makes a new
    // handle.
    auto handle = [&] { return reinterpret_cast<bml::TestDevice::ResultCallback*>(Bml::detail::NewCallbackHandle(callback)); };
    Receiver::s_Results.clear();
    native->callBoolCallback(handle(), true);
    native->invokeBool(handle(), false);
    EXPECT_EQ(Receiver::s_Results, (std::vector<int>{1, 0}));

    // A handle to no delegate fails inside the callback, which never unwinds into native code.
    LogCapture log;
    // Handle 0 leads to no delegate. The failure is written to the log on the managed side and the
    // call returns normally, so the test can go on after it.
    BmlPINVOKE::TestDevice_callBoolCallback(TestDevice::getCPtr(device), 0, 1);
    EXPECT_TRUE(log.Contains("callback handle of 0"));

    // A refused registration keeps the handle made for its callback, as every other call does.
    const int handles = Managed::GetGCHandleCount();
    EXPECT_EQ(Describe(Raised([&] { device->RegisterDevice(nullptr, callback); })),
              "System.ArgumentNullException: null string");
    // The handle is made before the null text is refused, so the count is one higher even though
    // the call never reached the device.
    EXPECT_EQ(Managed::GetGCHandleCount(), handles + 1);

    // A plain SDK object is no director: connecting it changes nothing.
    bml::TestDevice plain(&identity);
    // Two objects that cannot be connected: a real test device that is not a director, and null.
    // Both calls have to return without doing anything.
    BmlPINVOKE::TestDevice_director_connect(&plain, nullptr);
    BmlPINVOKE::TestDevice_director_connect(nullptr, nullptr);

    // Wrappers of one director share it; disposing them clears their pointers and nothing else:
    // the director stays connected and still reaches the delegates.
    void* shared = BmlPINVOKE::new_TestDevice(&identity);
    // Neither wrapper owns the director, so disposing one must leave the other's object usable.
    // The calls between the two disposals and after the second use the raw address, since the
    // disposed wrappers no longer have it.
    TestDevice* first = TestDevice::Wrap(shared, false);
    TestDevice* second = TestDevice::Wrap(shared, false);
    Receiver::s_Results.clear();
    first->Dispose();
    EXPECT_EQ(TestDevice::getCPtr(first), nullptr);
    BmlPINVOKE::TestDevice_callBoolCallback(shared, Bml::detail::NewCallbackHandle(callback), 1);
    second->Dispose();
    BmlPINVOKE::TestDevice_callBoolCallback(shared, Bml::detail::NewCallbackHandle(callback), 0);
    EXPECT_EQ(Receiver::s_Results, (std::vector<int>{1, 0}));
    // Made directly through its entry point and owned by no proxy, so the test has to delete it
    // itself, after the last call that uses it.
    BmlPINVOKE::delete_TestDevice(shared);

    const std::string name = Managed::ToUtf8(TestDevice::GetDeviceName());
    // The code has six characters and stays the same from one read to the next.
    EXPECT_EQ(name.size(), 6u);
    EXPECT_EQ(Managed::ToUtf8(TestDevice::GetDeviceName()), name);
    // The short device code under the entry point's own name is the same text.
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::TestDevice_getShortDeviceId()), name);
    device->Dispose();
}

// A test device from the public constructor owns its director: the first Dispose deletes it,
// the second finds nothing left. A network time the proxy only borrows is never deleted.
TEST_F(RoundTrip, DisposeDeletesAnOwnedObjectOnceAndABorrowedOneNever)
{
    bml::Identity identity(
        bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    s_TestDeviceDeletes.clear();
    TestDevice* device = TestDevice::New(Identity::Wrap(&identity, false));
    // The address is kept before the disposal, because the proxy clears its own pointer and could
    // not be asked for it later.
    void* native = TestDevice::getCPtr(device);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(device->swigCMemOwn);
    device->Dispose();
    EXPECT_EQ(TestDevice::getCPtr(device), nullptr);
    device->Dispose();
    // One entry with this address proves two things at once: the right object was deleted, and the
    // second Dispose did not delete it again.
    EXPECT_EQ(s_TestDeviceDeletes, std::vector<void*>{native});

    s_NetworkTimeDeletes.clear();
    // The address is not a NetworkTime at all, which is fine as long as the proxy only clears its
    // pointer. An entry in the list would mean that it was handed to the delete entry point.
    NetworkTime* borrowed = NetworkTime::Wrap(&s_AnswersTwo, false);
    borrowed->Dispose();
    EXPECT_EQ(NetworkTime::getCPtr(borrowed), nullptr);
    borrowed->Dispose();
    EXPECT_TRUE(s_NetworkTimeDeletes.empty());
}

TEST_F(RoundTrip, TheGamesNamesOfCloudCallsDoWhatTheCloudCallsDo)
{
    EXPECT_EQ(Managed::ToUtf8(Cloud::get_ProductionServer()), Managed::ToUtf8(Cloud::GetServerUrl()));

    // Starts from a state without the console logger, whatever an earlier test left installed.
    // Otherwise the two installations below would not be the only ones.
    bml::Cloud::disableConsoleLog();
    // The output is captured before the logger is installed and taken after it is disabled, so the
    // line searched for below falls within the captured text.
    testing::internal::CaptureStdout();
    // Installed twice, the logger is there once: a line is printed once.
    InstallConsoleLogger();
    InstallConsoleLogger();
    lang::log::log("Tag", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "console %d", 1);
    bml::Cloud::disableConsoleLog();
    const std::string printed = testing::internal::GetCapturedStdout();
    const size_t first = printed.find("(Tag): console 1");
    EXPECT_NE(first, std::string::npos) << printed;
    // Looks for the same text again from just behind the first place it was found. A second hit
    // would mean that two loggers printed the line.
    EXPECT_EQ(printed.find("(Tag): console 1", first + 1), std::string::npos) << printed;

    std::vector<std::string> heard;
    auto paused = lang::event::listen(bml::Cloud::backgroundEvent, [&] { heard.push_back("pause"); });
    auto resumed = lang::event::listen(bml::Cloud::foregroundEvent, [&] { heard.push_back("resume"); });
    // One list is shared by both handlers, so the comparison checks the order of the two events as
    // well as that each came once.
    Suspend();
    Resume();
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "resume"}));

    // The folders are set up once per process; every call logs its names.
    const std::string data = io::getAppDataPath(), cache = io::getCachePath(), resource = io::getResourcePath();
    LogRecords records;
    lang::log::addListener(&records);
    SetDefaultPaths(S("Maker"), S("Game"));
    // The listener is a local object. It is taken off the log before the folders are put back, and
    // in any case must be gone before the object ends.
    lang::log::removeListener(&records);
    // The three folders are settings of the whole process, so the ones saved above are put back;
    // later tests would otherwise read and write in the folders made from "Maker" and "Game".
    io::setAppDataPath(data);
    io::setCachePath(cache);
    io::setResourcePath(resource);
    EXPECT_TRUE(records.contains("publisherName :Maker, productName :Game, absolutePath :"));
}

// Records which of the binding's hooks a flow call reached, with what.
class HookRecorder : public bml::Flow
{
public:
    using Flow::Flow;
    // One text per hook reached, in order of arrival. Each text begins with a word of its own for
    // the hook, followed by the values passed, so a name that leads to the wrong hook or loses an
    // argument shows in the comparison. The callback parameter is ignored, which is why the tests
    // can pass null for it.
    std::vector<std::string> heard;
    void dispatchResponse(std::function<void(const Response&)>*, const Response& r) override
    {
        heard.push_back("response " + r.message);
    }
    void dispatchConnectionState(StateCallback*, ConnectionStateType state) override
    {
        // States are written as numbers: Connecting appears as 1, Connected as 2 and Disconnected
        // as 3.
        heard.push_back("state " + std::to_string(state));
    }
    void dispatchCreateResponse(std::function<void(const Response&, const std::string&)>*, const Response& r,
                                const std::string& id) override
    {
        heard.push_back("create " + r.message + " " + id);
    }
    void dispatchData(std::function<void(const std::vector<unsigned char>&)>*,
                      const std::vector<unsigned char>& data) override
    {
        heard.push_back("data " + std::to_string(data.size()));
    }
    void dispatchParticipant(std::function<void(const Participant&)>*, const Participant& p) override
    {
        heard.push_back("participant " + p.accountId);
    }
    void dispatchFlag(std::function<void(bool)>*, bool value) override
    {
        heard.push_back(value ? "bool true" : "bool false");
    }
};

TEST_F(RoundTrip, TheFlowsHooksAnswerToEachOfTheirNames)
{
    bml::Identity identity(bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    HookRecorder recorder(&identity);
    // The calls go through a reference to the base class, so what is tested is that the base's
    // names end in the virtual functions that the recorder overrides.
    bml::Flow& flow = recorder;
    const bml::Flow::Response response{"r1", 0};
    const bml::Flow::Participant participant{"p1", 2};
    const std::vector<unsigned char> bytes{1, 2, 3};
    flow.invokeResponse(nullptr, response);
    flow.invokeConnectionState(nullptr, bml::Flow::Connected);
    flow.invokeResponseString(nullptr, response, "f1");
    flow.invokeBytes(nullptr, bytes);
    flow.invokeParticipant(nullptr, participant);
    flow.invokeBool(nullptr, true);
    // The binding's names of the six reach the flow's own virtuals.
    flow.callResponseCallback(nullptr, bml::Flow::Response{"r2", 0});
    flow.callConnectionStateCallback(nullptr, bml::Flow::Disconnected);
    flow.callCreateResponseCallback(nullptr, response, "f2");
    flow.callDataCallback(nullptr, {});
    flow.callParticipantCallback(nullptr, bml::Flow::Participant{"p2", 3});
    flow.callBoolCallback(nullptr, false);
    // Called through the flow's own virtuals, the overrides are reached.
    flow.dispatchResponse(nullptr, bml::Flow::Response{"r3", 0});
    flow.dispatchConnectionState(nullptr, bml::Flow::Connecting);
    flow.dispatchCreateResponse(nullptr, response, "f3");
    flow.dispatchData(nullptr, {9});
    flow.dispatchParticipant(nullptr, bml::Flow::Participant{"p3", 0});
    flow.dispatchFlag(nullptr, true);
    // Eighteen entries: the same six hooks in the same order, under three sets of names. The ids
    // r1, r2, r3 and f1, f2, f3 tell the sets apart; the create calls keep "r1" because they all
    // pass the same response.
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"response r1", "state 2", "create r1 f1", "data 3", "participant p1",
                                        "bool true", "response r2", "state 3", "create r1 f2", "data 0",
                                        "participant p2", "bool false", "response r3", "state 1", "create r1 f3",
                                        "data 1", "participant p3", "bool true"}));
    // And under the managed API's names of the six.
    recorder.heard.clear();
    recorder.joined(nullptr, bml::Flow::Response{"r4", 0});
    recorder.connectionStateChanged(nullptr, bml::Flow::Connected);
    recorder.created(nullptr, response, "f4");
    recorder.dataReceived(nullptr, {1, 2});
    recorder.participantChanged(nullptr, participant);
    recorder.flagReported(nullptr, false);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"response r4", "state 2", "create r1 f4", "data 2",
                                                        "participant p1", "bool false"}));

    // On a flow made by the binding they reach the managed side.
    Flow* managed = Flow::New(Identity::Wrap(&identity, false));
    auto* director = static_cast<bml::Flow*>(Flow::getCPtr(managed));
    System::Delegate* callback = Make(Managed::ClassOf<Flow_FlagCallback>(), "OnResult", 1);
    Receiver::s_Results.clear();
    director->invokeBool(reinterpret_cast<void*>(Bml::detail::NewCallbackHandle(callback)), true);
    director->dispatchFlag(reinterpret_cast<bml::Flow::BoolCallback*>(Bml::detail::NewCallbackHandle(callback)), false);
    director->callBoolCallback(reinterpret_cast<bml::Flow::BoolCallback*>(Bml::detail::NewCallbackHandle(callback)),
                               true);
    // The hook's entry point takes any non-zero value as true; its twin runs the empty body.
    Bml::BmlPINVOKE::Flow_callBoolCallback(Flow::getCPtr(managed), Bml::detail::NewCallbackHandle(callback), 7);
    Bml::BmlPINVOKE::Flow_callBoolCallbackSwigExplicitFlow(Flow::getCPtr(managed),
                                                            Bml::detail::NewCallbackHandle(callback), 7);
    // The three names deliver true, false and true, then the entry point with 7 delivers a true.
    // The explicit twin adds nothing, so there are four entries and not five.
    EXPECT_EQ(Receiver::s_Results, (std::vector<int>{1, 0, 1, 1}));

    // A flow made by its entry point has no slots until it is connected: every hook drops what
    // reaches it, where a connected flow hands even a handle to no delegate on (and that fails).
    bml::Flow::Response refusal{"nope", 1};
    bml::Flow::Participant someone{"p9", 2};
    std::vector<unsigned char> data{4, 5};
    // Fires all six hooks of a flow with a handle of 0. What happens to that handle is the
    // difference being tested: a connected flow passes it on and each hook logs a failure, an
    // unconnected one drops it silently.
    const auto fireAll = [&](void* target)
    {
        Bml::BmlPINVOKE::Flow_callResponseCallback(target, 0, &refusal);
        Bml::BmlPINVOKE::Flow_callConnectionStateCallback(target, 0, 2);
        Bml::BmlPINVOKE::Flow_callCreateResponseCallback(target, 0, &refusal, S("f9"));
        Bml::BmlPINVOKE::Flow_callDataCallback(target, 0, &data);
        Bml::BmlPINVOKE::Flow_callParticipantCallback(target, 0, &someone);
        Bml::BmlPINVOKE::Flow_callBoolCallback(target, 0, 1);
    };
    void* bare = Bml::BmlPINVOKE::new_Flow(&identity);
    {
        LogCapture log;
        // Comes first so that the log is still free of handle failures. After the connected flow
        // has run, the same log must hold six of them, one per hook.
        fireAll(bare);
        EXPECT_FALSE(log.Contains("callback handle")) << log.Text();
        EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
        fireAll(Flow::getCPtr(managed));
        EXPECT_EQ(log.Count("callback handle of 0"), 6) << log.Text();
    }
    // The bare flow belongs to no proxy and is deleted by its entry point; the other one goes with
    // its owning proxy.
    Bml::BmlPINVOKE::delete_Flow(bare);
    managed->Dispose();
}

// Records which of the friends service's hooks a call reached.
class FriendsHookRecorder : public bml::ServiceFriends
{
public:
    using ServiceFriends::ServiceFriends;
    // Works like the flow's recorder: a word or two for the hook, then its values, in order of
    // arrival. Networks and error codes are written as numbers, so values without a named member
    // can be recorded too.
    std::vector<std::string> heard;
    void callConnectSuccessCallback(std::function<void(Network, const Profile&)>*, Network network,
                                    const Profile& p) override
    {
        heard.push_back("connected " + std::to_string(network) + " " + p.uid);
    }
    void callIsConnectedSuccessCallback(std::function<void(Network, const Profile&, const Profile&)>*, Network network,
                                        const Profile& a, const Profile& b) override
    {
        heard.push_back("status " + std::to_string(network) + " " + a.uid + " " + b.uid);
    }
    void callIsConnectedErrorCallback(std::function<void(Network, const Profile&, const Profile&, IsConnectedError)>*,
                                      Network network, const Profile&, const Profile&, IsConnectedError error) override
    {
        // The two profiles are left out of this entry; the network and the error are what tells it
        // from the success entry.
        heard.push_back("status failed " + std::to_string(network) + " " + std::to_string(error));
    }
    void callGetFriendsErrorCallback(std::function<void(GetFriendsError)>*, GetFriendsError error) override
    {
        heard.push_back("friends failed " + std::to_string(error));
    }
    void callDisconnectSuccessCallback(std::function<void(Network)>*, Network network) override
    {
        heard.push_back("disconnected " + std::to_string(network));
    }
    void callGetFriendsSuccessCallback(std::function<void(const std::vector<bml::User>&)>*,
                                       const std::vector<bml::User>& users) override
    {
        heard.push_back("friends " + std::to_string(users.size()));
    }
    void callDisconnectErrorCallback(std::function<void(Network)>*, Network network) override
    {
        heard.push_back("disconnect failed " + std::to_string(network));
    }
    void callConnectErrorCallback(std::function<void(Network, ConnectError)>*, Network network,
                                  ConnectError error) override
    {
        heard.push_back("connect failed " + std::to_string(network) + " " + std::to_string(error));
    }
};

// The other classes' slot names, from the same rows: each must be a member of its class.
[[maybe_unused]] constexpr auto kSlotNames = std::make_tuple(
    &bml::ServiceIdentity::nicknameValidated, &bml::ServiceIdentity::loggedIn, &bml::ServiceAds::stateChanged,
    &bml::ServiceAds::render, &bml::ServiceAssets::progress, &bml::ServicePayment::voucherConsumed,
    &bml::ServicePayment::failed, &bml::ServiceStorage::resolveConflict, &bml::ServiceStorage::setConflict,
    &bml::ServiceMailbox::messagesChanged, &bml::ServiceMessaging::repliesReceived,
    &bml::ServiceOfflineMatchmaker::attributesReceived, &bml::ServiceOnlineMatchmaker::lobbyJoined,
    &bml::Social::getUserProfileCallback, &bml::Channel::channelLoaded, &bml::Flow::joined,
    &bml::Flow::flagReported, &bml::TestDevice::resultReceived, &bml::AgeGenderQuery::cancelledCallback,
    &bml::AgeGenderQuery::completedCallback);

TEST_F(RoundTrip, ServiceHooksAnswerToTheirSlotNames)
{
    bml::Identity identity(bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    FriendsHookRecorder recorder(&identity, {}, {});
    bml::ServiceFriends& friends = recorder;
    bml::User::SocialNetworkProfile mine, theirs;
    mine.uid = "a";
    theirs.uid = "b";
    // Values outside an enumeration's members pass as they are.
    using Network = bml::User::SocialNetwork;
    friends.connected(nullptr, bml::User::Facebook, mine);
    friends.connectionStatusReceived(nullptr, bml::User::Facebook, mine, theirs);
    friends.connectionStatusFailed(nullptr, static_cast<Network>(5), mine, theirs, bml::Friends::UserMismatch);
    friends.getFriendsFailed(nullptr, bml::Friends::RequestFailed);
    friends.disconnected(nullptr, static_cast<Network>(6));
    friends.friendsReceived(nullptr, std::vector<bml::User>(2));
    friends.disconnectFailed(nullptr, bml::User::Facebook);
    friends.connectFailed(nullptr, bml::User::None, bml::Friends::ConnectError::InvalidSocialNetwork);
    // The numbers are the enumeration values: Facebook is 1, None is 0, UserMismatch is 4,
    // RequestFailed is 2 and InvalidSocialNetwork is 1. The 5 and the 6 were cast from plain
    // numbers and have to come through unchanged, neither clamped nor replaced.
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"connected 1 a", "status 1 a b", "status failed 5 4", "friends failed 2",
                                        "disconnected 6", "friends 2", "disconnect failed 1", "connect failed 0 1"}));

    // The cache's one slot, through its name, reaches its hook.
    struct CacheRecorder : bml::ServiceFriendsCache
    {
        using ServiceFriendsCache::ServiceFriendsCache;
        int updates = 0;
        void callUpdatedCallback(std::function<void()>*) override { ++updates; }
    } cache(nullptr, &friends, {});
    // Cast to the service's own type, so the slot name is looked up there and has to reach the
    // override through the virtual call.
    static_cast<bml::ServiceFriendsCache&>(cache).updated(nullptr);
    EXPECT_EQ(cache.updates, 1);

    // The leaderboard service's four slots.
    struct LeaderboardRecorder : bml::ServiceLeaderboard
    {
        using ServiceLeaderboard::ServiceLeaderboard;
        std::vector<std::string> heard;
        void callResultsCallback(std::function<void(const std::vector<Result>&)>*, const std::vector<Result>& results) override
        {
            heard.push_back("results " + std::to_string(results.size()));
        }
        void callSuccessCallback(std::function<void()>*) override { heard.push_back("submitted"); }
        void callResultCallback(std::function<void(const Result&)>*, const Result& result) override
        {
            heard.push_back("result " + std::to_string(result.getRank()));
        }
        void callErrorCallback(std::function<void(ErrorCode)>*, ErrorCode code) override
        {
            heard.push_back("failed " + std::to_string(code));
        }
    } board(&identity, {});
    bml::ServiceLeaderboard& leaderboard = board;
    leaderboard.resultsReceived(nullptr, std::vector<bml::Leaderboard::Result>(3));
    leaderboard.scoresSubmitted(nullptr);
    leaderboard.resultReceived(nullptr, bml::Leaderboard::Result(4, bml::Leaderboard::Score()));
    leaderboard.failed(nullptr, bml::Leaderboard::InvalidRequest);
    // The first entry gives the number of results passed, the third the rank of the single result,
    // and the last the error code. "submitted" has no value, since its hook passes none.
    EXPECT_EQ(board.heard, (std::vector<std::string>{"results 3", "submitted", "result 4", "failed 1"}));

    // Time, network time and notifications: two slots each, in their own orders.
    std::vector<std::string> heard;
    struct TimeRecorder : bml::ServiceTime
    {
        // Takes the list by reference. Three recorders of different services write into the one
        // list, so the comparison at the end also covers the order between services. The list is
        // declared before them and outlives them.
        TimeRecorder(bml::Identity* identity, std::vector<std::string>& out) : ServiceTime(identity, {}), heard(out) {}
        std::vector<std::string>& heard;
        void callErrorCallback(std::function<void(int, const std::string&)>*, int code, const std::string& m) override
        {
            heard.push_back("time failed " + std::to_string(code) + " " + m);
        }
        void callTimeCallback(std::function<void(long)>*, long t) override { heard.push_back("time " + std::to_string(t)); }
    } time(&identity, heard);
    struct NetworkTimeRecorder : bml::ServiceNetworkTime
    {
        NetworkTimeRecorder(bml::Identity* identity, std::vector<std::string>& out)
            : ServiceNetworkTime(identity, {}, "key"), heard(out)
        {
        }
        std::vector<std::string>& heard;
        void callTimeCallback(std::function<void(long)>*, long t) override { heard.push_back("synced " + std::to_string(t)); }
        void callErrorCallback(std::function<void(int, const std::string&)>*, int code, const std::string& m) override
        {
            heard.push_back("sync failed " + std::to_string(code) + " " + m);
        }
    } network(&identity, heard);
    struct NotificationsRecorder : bml::ServiceNotifications
    {
        NotificationsRecorder(bml::Identity* identity, std::vector<std::string>& out)
            : ServiceNotifications(identity, "token", {}), heard(out)
        {
        }
        std::vector<std::string>& heard;
        void callSuccessCallback(std::function<void()>*) override { heard.push_back("registered"); }
        void callErrorCallback(std::function<void(int, const std::string&)>*, int code, const std::string& m) override
        {
            heard.push_back("push failed " + std::to_string(code) + " " + m);
        }
    } push(&identity, heard);
    // Time reports its error slot first, network time its success slot first. Both services have
    // hooks with the same two signatures, so the words "time" and "synced" are what shows that the
    // call ended in the right class.
    static_cast<bml::ServiceTime&>(time).failed(nullptr, 3, "no");
    static_cast<bml::ServiceTime&>(time).timeReceived(nullptr, -5);
    static_cast<bml::ServiceNetworkTime&>(network).timeSynced(nullptr, 7);
    static_cast<bml::ServiceNetworkTime&>(network).syncFailed(nullptr, 1, "Signature didn't match");
    static_cast<bml::ServiceNotifications&>(push).succeeded(nullptr);
    static_cast<bml::ServiceNotifications&>(push).failed(nullptr, 500, "forced");
    EXPECT_EQ(heard, (std::vector<std::string>{"time failed 3 no", "time -5", "synced 7",
                                               "sync failed 1 Signature didn't match", "registered",
                                               "push failed 500 forced"}));
}


// Each hook entry-point pair of the storage and network-time services: the first reaches the
// hook through the object (a class derived from the service hears it, with its values), the
// second the service's own, which does nothing and resolves a conflict with an empty text.
TEST_F(RoundTrip, StorageAndNetworkTimeHookPairsReachTheirOwnHook)
{
    bml::Identity identity(bml::Identity::Params{"http://127.0.0.1:1", "client", "1.0", "secret", "en", "", "", "build"});
    std::vector<std::string> heard;
    using Text = const std::string&;
    using Code = bml::Storage::ErrorCode;
    struct StorageRecorder : bml::ServiceStorage
    {
        StorageRecorder(bml::Identity* identity, std::vector<std::string>& out) : ServiceStorage(identity, 1, {}), heard(out) {}
        std::vector<std::string>& heard;
        void callErrorCallback(std::function<void(Text, Code)>*, Text key, Code code) override
        {
            heard.push_back("get failed " + key + " " + std::to_string(code));
        }
        void callGetFromAccountsCallback(std::function<void(Text, const std::map<std::string, std::string>&)>*, Text key,
                                         const std::map<std::string, std::string>& values) override
        {
            heard.push_back("from accounts " + key + " " + std::to_string(values.size()));
        }
        // Returns the server's text, so the answer of the override ("s") can be told from the
        // empty text that the service's own hook gives.
        std::string callResolveConflictCallback(std::function<std::string(Text, Text, Text)>*, Text key, Text local,
                                                Text server) override
        {
            heard.push_back("resolve " + key + " " + local + " " + server);
            return server;
        }
        void callGetCallback(std::function<void(Text, Text)>*, Text key, Text value) override
        {
            heard.push_back("got " + key + " " + value);
        }
        void callSetErrorCallback(std::function<void(Text, Code)>*, Text key, Code code) override
        {
            heard.push_back("set failed " + key + " " + std::to_string(code));
        }
        void callSetCallback(std::function<void(Text)>*, Text key) override { heard.push_back("set " + key); }
        void callSetErrorWithValuesCallback(std::function<void(Text, Code, Text, Text)>*, Text key, Code code, Text local,
                                            Text server) override
        {
            // The longest signature: key, code, local text and server text. Three of its four
            // values are texts, and different letters are passed for them so that an exchanged
            // pair would be noticed.
            heard.push_back("conflict " + key + " " + std::to_string(code) + " " + local + " " + server);
        }
    } storage(&identity, heard);
    struct NetworkTimeRecorder : bml::ServiceNetworkTime
    {
        NetworkTimeRecorder(bml::Identity* identity, std::vector<std::string>& out)
            : ServiceNetworkTime(identity, {}, "key"), heard(out)
        {
        }
        std::vector<std::string>& heard;
        void callTimeCallback(std::function<void(long)>*, long t) override { heard.push_back("synced " + std::to_string(t)); }
        void callErrorCallback(std::function<void(int, Text)>*, int code, Text m) override
        {
            heard.push_back("sync failed " + std::to_string(code) + " " + m);
        }
    } network(&identity, heard);
    bml::ServiceStorage* store = &storage;
    bml::ServiceNetworkTime* clock = &network;
    std::map<std::string, std::string> values{{"a", "1"}, {"b", "2"}};
    // The two calls of a pair take the same arguments and differ only in the entry point. The text
    // is the one entry that the first call must leave in the list.
    struct Pair
    {
        std::function<void()> virtualCall;
        std::function<void()> ownCall;
        std::string heard;
    };
    // The 1 passed as the callback is no real handle. That works because the recorders ignore the
    // parameter and the services' own hooks do nothing with it.
    const Pair pairs[] = {
        {[&] { BmlPINVOKE::ServiceStorage_callErrorCallback(store, 1, S("k"), 3); },
         [&] { BmlPINVOKE::ServiceStorage_callErrorCallbackSwigExplicitServiceStorage(store, 1, S("k"), 3); },
         "get failed k 3"},
        {[&] { BmlPINVOKE::ServiceStorage_callGetFromAccountsCallback(store, 1, S("k"), &values); },
         [&] { BmlPINVOKE::ServiceStorage_callGetFromAccountsCallbackSwigExplicitServiceStorage(store, 1, S("k"), &values); },
         "from accounts k 2"},
        {[&] { BmlPINVOKE::ServiceStorage_callGetCallback(store, 1, S("k"), S("v")); },
         [&] { BmlPINVOKE::ServiceStorage_callGetCallbackSwigExplicitServiceStorage(store, 1, S("k"), S("v")); },
         "got k v"},
        {[&] { BmlPINVOKE::ServiceStorage_callSetErrorCallback(store, 1, S("k"), 4); },
         [&] { BmlPINVOKE::ServiceStorage_callSetErrorCallbackSwigExplicitServiceStorage(store, 1, S("k"), 4); },
         "set failed k 4"},
        {[&] { BmlPINVOKE::ServiceStorage_callSetCallback(store, 1, S("k")); },
         [&] { BmlPINVOKE::ServiceStorage_callSetCallbackSwigExplicitServiceStorage(store, 1, S("k")); }, "set k"},
        {[&] { BmlPINVOKE::ServiceStorage_callSetErrorWithValuesCallback(store, 1, S("k"), 5, S("l"), S("s")); },
         [&] {
             BmlPINVOKE::ServiceStorage_callSetErrorWithValuesCallbackSwigExplicitServiceStorage(store, 1, S("k"), 5, S("l"),
                                                                                                  S("s"));
         },
         "conflict k 5 l s"},
        {[&] { BmlPINVOKE::ServiceNetworkTime_callTimeCallback(clock, 1, 42); },
         [&] { BmlPINVOKE::ServiceNetworkTime_callTimeCallbackSwigExplicitServiceNetworkTime(clock, 1, 42); }, "synced 42"},
        {[&] { BmlPINVOKE::ServiceNetworkTime_callErrorCallback(clock, 1, 6, S("late")); },
         [&] { BmlPINVOKE::ServiceNetworkTime_callErrorCallbackSwigExplicitServiceNetworkTime(clock, 1, 6, S("late")); },
         "sync failed 6 late"},
    };
    for (const Pair& pair : pairs)
    {
        // The list is emptied before the first call and not between the two. After the second it
        // must still hold the single entry, so anything that the service's own hook let through to
        // the recorder would show as an extra one.
        heard.clear();
        pair.virtualCall();
        EXPECT_EQ(heard, std::vector<std::string>{pair.heard});
        pair.ownCall();
        EXPECT_EQ(heard, std::vector<std::string>{pair.heard}) << "the service's own hook does nothing";
    }
    heard.clear();
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::ServiceStorage_callResolveConflictCallback(store, 1, S("k"), S("l"), S("s"))), "s");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::ServiceStorage_callResolveConflictCallbackSwigExplicitServiceStorage(
                  store, 1, S("k"), S("l"), S("s"))),
              "");
    // One entry for two calls: the explicit form answered with its empty text without asking the
    // override.
    EXPECT_EQ(heard, std::vector<std::string>{"resolve k l s"});
    EXPECT_FALSE(SWIGPendingException::get_Pending());

    // A refused argument, whichever text or map it is, is reported and reaches no hook.
    const std::pair<std::function<void()>, const char*> refused[] = {
        {[&] { BmlPINVOKE::ServiceStorage_callSetCallback(store, 1, nullptr); }, "null string"},
        {[&] { BmlPINVOKE::ServiceStorage_callGetCallback(store, 1, S("k"), nullptr); }, "null string"},
        {[&] { BmlPINVOKE::ServiceStorage_callGetFromAccountsCallback(store, 1, S("k"), nullptr); },
         "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
        {[&] { BmlPINVOKE::ServiceStorage_callSetErrorWithValuesCallback(store, 1, S("k"), 5, S("l"), nullptr); },
         "null string"},
        {[&] { BmlPINVOKE::ServiceStorage_callResolveConflictCallback(store, 1, S("k"), nullptr, S("s")); },
         "null string"},
        {[&] { BmlPINVOKE::ServiceNetworkTime_callErrorCallback(clock, 1, 6, nullptr); }, "null string"},
    };
    for (const auto& [call, text] : refused)
    {
        heard.clear();
        // The entry points are called directly, without the proxy methods that throw. A refusal
        // therefore stays in the pending store and is taken from there, which also leaves the
        // store empty for the next row.
        call();
        EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), std::string("System.ArgumentNullException: ") + text);
        // The first entry is added to the message only when the check fails, and then the list has
        // one; on success that part is not evaluated.
        EXPECT_TRUE(heard.empty()) << text << ": " << heard.front();
    }
}

// The picture address of a friend: the two picture-serving networks build it from the id,
// every other network (values outside the enumeration too) has none, a null id is refused.
TEST_F(RoundTrip, FriendsPictureAddressFollowsTheNetwork)
{
    const std::string facebook = bml::socialurls::kFacebookGraph;
    const std::string weibo = bml::socialurls::kWeiboImages;
    // For id "wb-7" the address is the base, the id and "/180/0/1". The id is not checked for
    // content: an empty one gives the base followed directly by "/180/0/1". Networks without
    // pictures answer with an empty text and not with null or an error, and the value 9, which has
    // no named member, is treated the same way.
    const std::tuple<User_SocialNetwork, const char*, std::string> cases[] = {
        {User_SocialNetwork::Facebook, "fb-7", facebook + "fb-7/picture?type=normal"},
        {User_SocialNetwork::Weibo, "wb-7", weibo + "wb-7/180/0/1"},
        {User_SocialNetwork::Weibo, "", weibo + "/180/0/1"},
        {User_SocialNetwork::None, "x", ""},
        {User_SocialNetwork::Platform, "x", ""},
        {User_SocialNetwork::KakaoTalk, "x", ""},
        {static_cast<User_SocialNetwork>(9), "x", ""},
    };
    for (const auto& [network, id, address] : cases)
        EXPECT_EQ(Managed::ToUtf8(Friends::GetProfilePictureUrl(network, S(id))), address)
            << static_cast<int>(network) << " " << id;
    EXPECT_EQ(Describe(Raised([] { Friends::GetProfilePictureUrl(User_SocialNetwork::Facebook, nullptr); })),
              "System.ArgumentNullException: null string");
}

} // namespace
} // namespace BindingTest
