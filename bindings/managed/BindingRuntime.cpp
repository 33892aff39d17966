#include "bindings/managed/BindingRuntime.h"

#include "bindings/BmlProxies.h"

#include "foundation/Logging/LogAssert.h"
#include "bindings/native/BindingRuntime.h"
#include "platform/runtime/Enumerable.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/List.h"
#include "platform/runtime/NativeCallable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace Bml
{
namespace
{
std::atomic_ref<int32_t> PendingCount()
{
    return std::atomic_ref<int32_t>(SWIGPendingException::count);
}

using MessageCall = Managed::NativeCallable<void(const char*)>;
using ArgumentCall = Managed::NativeCallable<void(const char*, const char*)>;
using StringCall = Managed::NativeCallable<char*(const char*)>;
using ReportCall = Managed::NativeCallable<void()>;

const char* Text(const std::string& text, System::String* original)
{
    return original != nullptr ? text.c_str() : nullptr;
}

// Positions 1 to 12: the exception taken first becomes the inner one.
void SetWithInner(Managed::StandardException kind, System::String* message, System::String* paramName)
{
    System::Exception* taken = SWIGPendingException::Retrieve();
    const std::string text = Managed::ToUtf8(message);
    const std::string param = Managed::ToUtf8(paramName);
    SWIGPendingException::Set(
        Managed::CreateStandardException(kind, Text(text, message), Text(param, paramName), taken));
}

// Positions 13 and 14: the taken exception's message is folded into the new one's.
void SetFolded(Managed::StandardException kind, System::String* message, System::String* paramName)
{
    System::Exception* taken = SWIGPendingException::Retrieve();
    std::string text = Managed::ToUtf8(message);
    if (taken != nullptr)
        text += " Inner Exception: " + Managed::ToUtf8(Managed::GetExceptionMessage(taken));
    const std::string param = Managed::ToUtf8(paramName);
    SWIGPendingException::Set(Managed::CreateStandardException(
        kind, message != nullptr || taken != nullptr ? text.c_str() : nullptr, Text(param, paramName), nullptr));
}

// A callback object over the owner's static method.
template <class D> D* CallbackOf(Managed::Class* owner, const char* method, int arguments)
{
    return static_cast<D*>(
        Managed::CreateDelegate(Managed::ClassOf<D>(), nullptr, Managed::FindMethod(owner, method, arguments, 0)));
}

std::mutex s_LogMutex;
void* s_LogPointer = nullptr;
} // namespace

bool SWIGPendingException::get_Pending()
{
    return PendingCount().load(std::memory_order_acquire) > 0 && Managed::PeekPendingException() != nullptr;
}

void SWIGPendingException::Set(System::Exception* e)
{
    if (System::Object* old = Managed::PeekPendingException())
    {
        const std::string text = "Pending exception not null: " +
                                 Managed::ToUtf8(static_cast<System::Exception*>(old)->ToString()) +
                                 " (the earlier exception was never raised)";
        Managed::Raise(
            Managed::CreateStandardException(Managed::StandardException::Application, text.c_str(), nullptr, e));
    }
    Managed::SetPendingException(e);
    PendingCount().fetch_add(1, std::memory_order_acq_rel);
}

System::Exception* SWIGPendingException::Retrieve()
{
    if (PendingCount().load(std::memory_order_acquire) <= 0)
        return nullptr;
    System::Object* taken = Managed::TakePendingException();
    if (taken == nullptr)
        return nullptr;
    PendingCount().fetch_sub(1, std::memory_order_acq_rel);
    return static_cast<System::Exception*>(taken);
}

void SWIGPendingException::ThrowIfPending()
{
    if (get_Pending())
        Managed::Raise(Retrieve());
}

#define ZZ_BML_GENERAL_CALLBACK(Name_, Kind_)                                                                          \
    void SWIGExceptionHelper::SetPending##Name_(System::String* message)                                              \
    {                                                                                                                  \
        SetWithInner(Managed::StandardException::Kind_, message, nullptr);                                             \
    }
ZZ_BML_GENERAL_CALLBACK(ApplicationException, Application)
ZZ_BML_GENERAL_CALLBACK(ArithmeticException, Arithmetic)
ZZ_BML_GENERAL_CALLBACK(DivideByZeroException, DivideByZero)
ZZ_BML_GENERAL_CALLBACK(IndexOutOfRangeException, IndexOutOfRange)
ZZ_BML_GENERAL_CALLBACK(InvalidCastException, InvalidCast)
ZZ_BML_GENERAL_CALLBACK(InvalidOperationException, InvalidOperation)
ZZ_BML_GENERAL_CALLBACK(IOException, IO)
ZZ_BML_GENERAL_CALLBACK(NullReferenceException, NullReference)
ZZ_BML_GENERAL_CALLBACK(OutOfMemoryException, OutOfMemory)
ZZ_BML_GENERAL_CALLBACK(OverflowException, Overflow)
ZZ_BML_GENERAL_CALLBACK(SystemException, System)
#undef ZZ_BML_GENERAL_CALLBACK

void SWIGExceptionHelper::SetPendingArgumentException(System::String* message, System::String* paramName)
{
    SetWithInner(Managed::StandardException::Argument, message, paramName);
}

void SWIGExceptionHelper::SetPendingArgumentNullException(System::String* message, System::String* paramName)
{
    SetFolded(Managed::StandardException::ArgumentNull, message, paramName);
}

void SWIGExceptionHelper::SetPendingArgumentOutOfRangeException(System::String* message, System::String* paramName)
{
    SetFolded(Managed::StandardException::ArgumentOutOfRange, message, paramName);
}

void SWIGExceptionHelper::Register()
{
    Managed::Class* owner = Managed::ClassOf<SWIGExceptionHelper>();
    static const char* const kGeneral[] = {"SetPendingApplicationException",  "SetPendingArithmeticException",
                                           "SetPendingDivideByZeroException", "SetPendingIndexOutOfRangeException",
                                           "SetPendingInvalidCastException",  "SetPendingInvalidOperationException",
                                           "SetPendingIOException",           "SetPendingNullReferenceException",
                                           "SetPendingOutOfMemoryException",  "SetPendingOverflowException",
                                           "SetPendingSystemException"};
    SWIGExceptionDelegate** const general[] = {
        &applicationDelegate, &arithmeticDelegate,       &divideByZeroDelegate, &indexOutOfRangeDelegate,
        &invalidCastDelegate, &invalidOperationDelegate, &ioDelegate,           &nullReferenceDelegate,
        &outOfMemoryDelegate, &overflowDelegate,         &systemDelegate};
    static const char* const kArgument[] = {"SetPendingArgumentException", "SetPendingArgumentNullException",
                                            "SetPendingArgumentOutOfRangeException"};
    SWIGExceptionArgumentDelegate** const argument[] = {&argumentDelegate, &argumentNullDelegate,
                                                        &argumentOutOfRangeDelegate};
    for (int i = 0; i < 11; ++i)
        *general[i] = CallbackOf<SWIGExceptionDelegate>(owner, kGeneral[i], 1);
    for (int i = 0; i < 3; ++i)
        *argument[i] = CallbackOf<SWIGExceptionArgumentDelegate>(owner, kArgument[i], 2);

    void* pointers[11];
    for (int i = 0; i < 11; ++i)
        pointers[i] = reinterpret_cast<void*>(MessageCall::GetFunctionPointer(*general[i]));
    void* argumentPointers[3];
    for (int i = 0; i < 3; ++i)
        argumentPointers[i] = reinterpret_cast<void*>(ArgumentCall::GetFunctionPointer(*argument[i]));
    BmlPINVOKE::SWIGRegisterExceptionCallbacks_Bml(pointers[0], pointers[1], pointers[2], pointers[3], pointers[4],
                                                   pointers[5], pointers[6], pointers[7], pointers[8], pointers[9],
                                                   pointers[10]);
    BmlPINVOKE::SWIGRegisterExceptionArgumentCallbacks_Bml(argumentPointers[0], argumentPointers[1],
                                                           argumentPointers[2]);
    pendingReportDelegate = CallbackOf<SWIGPendingReportDelegate>(owner, "ReportPendingException", 0);
    BmlPINVOKE::SWIGRegisterPendingReportCallback_Bml(
        reinterpret_cast<void*>(ReportCall::GetFunctionPointer(pendingReportDelegate)));
}

void SWIGExceptionHelper::ReportPendingException()
{
    System::Exception* taken = SWIGPendingException::Retrieve();
    if (taken == nullptr)
        return;
    const std::string message = Managed::ToUtf8(Managed::GetExceptionMessage(taken));
    ZZ_LOG_ERROR("Native code refused a managed answer: %s", message.c_str());
}

System::String* SWIGStringHelper::CreateString(System::String* text)
{
    return text;
}

void SWIGStringHelper::Register()
{
    stringDelegate = CallbackOf<SWIGStringDelegate>(Managed::ClassOf<SWIGStringHelper>(), "CreateString", 1);
    BmlPINVOKE::SWIGRegisterStringCallback_Bml(reinterpret_cast<void*>(StringCall::GetFunctionPointer(stringDelegate)));
}

namespace detail
{
NativeText::NativeText(System::String* text) : m_Text(nullptr)
{
    if (text == nullptr)
        return;
    const std::string utf8 = Managed::ToUtf8(text);
    m_Text = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (m_Text == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    std::memcpy(m_Text, utf8.c_str(), utf8.size() + 1);
}

NativeText::~NativeText()
{
    std::free(m_Text);
}

System::String* TakeNativeText(char* text)
{
    if (text == nullptr)
        return nullptr;
    System::String* result = Managed::NewString(text);
    std::free(text);
    return result;
}

void CheckLive(const void* cPtr)
{
    if (cPtr == nullptr)
        Managed::RaiseNullReference("The proxy's native object is gone (the proxy was disposed).");
}

namespace
{
// What the handle of a null delegate refers to (the runtime makes no handle to null itself);
// the callback method hands the guard null in its place. The static keeps it reachable.
System::Object* NullDelegateStandIn()
{
    static System::Object* const standIn = Managed::New<System::Object>();
    return standIn;
}
} // namespace

intptr_t NewCallbackHandle(System::Delegate* callback)
{
    System::Object* target = callback != nullptr ? static_cast<System::Object*>(callback) : NullDelegateStandIn();
    return static_cast<intptr_t>(Managed::NewGCHandle(target));
}

System::Object* CallbackTarget(int64_t handle)
{
    if (handle == 0)
        Managed::RaiseStandard(Managed::StandardException::Argument, "A callback handle of 0 names no delegate.");
    // Every handle made here holds an object (a null delegate's holds the stand-in), so an empty
    // answer is a handle that was freed or never made.
    System::Object* target = Managed::GetGCHandleTarget(static_cast<Managed::GCHandle>(handle));
    if (target == nullptr)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Handle is not initialized.");
    return target == NullDelegateStandIn() ? nullptr : target;
}

void* LogCallbackPointer(System::Delegate* callback)
{
    void* pointer = reinterpret_cast<void*>(MessageCall::GetFunctionPointer(callback));
    std::lock_guard<std::mutex> lock(s_LogMutex);
    if (s_LogPointer != nullptr && s_LogPointer != pointer)
        MessageCall::Release(reinterpret_cast<MessageCall::Function>(s_LogPointer));
    s_LogPointer = pointer;
    return pointer;
}

bool DerivedClassHasMethod(System::Object* self, Managed::Class* director, System::String* methodName,
                           int32_t parameterCount)
{
    if (self == nullptr || methodName == nullptr)
        return false;
    const std::string name = Managed::ToUtf8(methodName);
    const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(self), name.c_str(), parameterCount, 0);
    return method != nullptr && method->m_Class != director && Managed::IsSubclassOf(method->m_Class, director);
}

void ForEachElement(System::Object* collection, void (*visit)(void* context, System::Object* item), void* context)
{
    using Objects = System::Collections::Generic::List<System::Object*>;
    Managed::Class* klass = Managed::GetObjectClass(collection);
    if (klass == Managed::ClassOf<Objects>())
    {
        auto* list = static_cast<Objects*>(collection);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            visit(context, list->Get(i));
        return;
    }
    Managed::Class* enumerable = Managed::ClassOf<System::Collections::IEnumerable>();
    if (!Managed::IsSubclassOf(klass, enumerable))
        Managed::RaiseInvalidCast();
    const auto call = [](System::Object* target, Managed::Class* face, const char* name) {
        const Managed::Method* method =
            Managed::GetVirtualMethod(Managed::GetObjectClass(target), Managed::FindMethod(face, name, 0, 0));
        return Managed::InvokeThrowing(method, target, nullptr);
    };
    System::Object* walker = call(collection, enumerable, "GetEnumerator");
    if (walker == nullptr)
        Managed::RaiseNullReference();
    Managed::Class* enumerator = Managed::ClassOf<System::Collections::IEnumerator>();
    const auto dispose = [&] {
        if (Managed::IsSubclassOf(Managed::GetObjectClass(walker), Managed::ClassOf<System::IDisposable>()))
            call(walker, Managed::ClassOf<System::IDisposable>(), "Dispose");
    };
    try
    {
        while (Managed::UnboxValue<bool>(call(walker, enumerator, "MoveNext")))
            visit(context, call(walker, enumerator, "get_Current"));
    }
    catch (...)
    {
        dispose();
        throw;
    }
    dispose();
}

void RaiseArgumentOutOfRange(const char* paramName, const char* message)
{
    Managed::Raise(Managed::CreateStandardException(Managed::StandardException::ArgumentOutOfRange, message,
                                                    paramName, nullptr));
}


void RaiseArgumentNull(const char* paramName)
{
    Managed::Raise(Managed::CreateStandardException(Managed::StandardException::ArgumentNull, nullptr, paramName,
                                                    nullptr));
}

void FinalizeProxy(System::Object* proxy, void (*dispose)(System::Object*))
{
    try
    {
        dispose(proxy);
    }
    catch (const Managed::ManagedException& e)
    {
        ZZ_LOG_ERROR("Disposing a finalized binding proxy failed: %s",
                     Managed::ToUtf8(Managed::GetExceptionMessage(e.Object())).c_str());
    }
}
} // namespace detail

void RegisterBindingRuntime(Managed::Image* image)
{
    Managed::RegisterClass<SWIGPendingException>(image);
    Managed::RegisterClass<SWIGExceptionDelegate>(image);
    Managed::RegisterClass<SWIGExceptionArgumentDelegate>(image);
    Managed::RegisterClass<SWIGStringDelegate>(image);
    Managed::RegisterClass<SWIGPendingReportDelegate>(image);
    Managed::RegisterClass<SWIGExceptionHelper>(image);
    Managed::RegisterClass<SWIGStringHelper>(image);
}

} // namespace Bml
