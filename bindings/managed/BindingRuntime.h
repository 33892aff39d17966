#pragma once
// The managed half of the SDK binding's runtime: the calling thread's pending exception
// that native entry points leave instead of throwing, the fourteen exception callbacks and
// the string callback registered with the native side (each marked as a native callback),
// and the small helpers the generated proxies and stubs share. A proxy member whose entry
// point can report a failure throws the pending exception right after the call; the other
// members do not look, so an exception nobody took waits for the next member that does.

#include "platform/runtime/Managed.h"
#include "platform/runtime/NativeCallbackAttribute.h"

#include <cstdint>

namespace Bml
{
ZZ_MANAGED_NAMESPACE("Bml");

// The pending exception: a per-thread slot (seen by the collector) and a process-wide count
// of exceptions stored and not yet taken, so threads with nothing pending test one number.
class SWIGPendingException : public System::Object
{
    ZZ_CLASS(SWIGPendingException, System::Object);

public:
    // Exceptions stored and not yet taken, over all threads. Changed atomically; read without
    // a lock as the fast test before the per-thread look-up.
    ZZ_STATIC_FIELD(int32_t, count);

    // The Pending property: true when the calling thread has an exception pending.
    static bool get_Pending();
    ZZ_METHOD(get_Pending);
    // Stores e. With one already pending, raises ApplicationException (inner: e) and keeps the old one.
    static void Set(System::Exception* e);
    ZZ_METHOD(Set);
    // Takes the calling thread's pending exception; null when there is none.
    static System::Exception* Retrieve();
    ZZ_METHOD(Retrieve);
    static void ThrowIfPending();
};

// void (string message)
struct SWIGExceptionDelegate : System::MulticastDelegate
{
    ZZ_CLASS(SWIGExceptionDelegate, System::MulticastDelegate);
};
// void (string message, string paramName)
struct SWIGExceptionArgumentDelegate : System::MulticastDelegate
{
    ZZ_CLASS(SWIGExceptionArgumentDelegate, System::MulticastDelegate);
};
// void ()
struct SWIGPendingReportDelegate : System::MulticastDelegate
{
    ZZ_CLASS(SWIGPendingReportDelegate, System::MulticastDelegate);
};
// string (string text)
struct SWIGStringDelegate : System::MulticastDelegate
{
    ZZ_CLASS(SWIGStringDelegate, System::MulticastDelegate);
};

class SWIGExceptionHelper : public System::Object
{
    ZZ_CLASS(SWIGExceptionHelper, System::Object);

public:
    // The fourteen callbacks in position order, kept here for the process's life so that the
    // native pointers made from them stay valid.
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, applicationDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, arithmeticDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, divideByZeroDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, indexOutOfRangeDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, invalidCastDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, invalidOperationDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, ioDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, nullReferenceDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, outOfMemoryDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, overflowDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionDelegate*, systemDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionArgumentDelegate*, argumentDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionArgumentDelegate*, argumentNullDelegate);
    ZZ_STATIC_FIELD(SWIGExceptionArgumentDelegate*, argumentOutOfRangeDelegate);

    static void SetPendingApplicationException(System::String* message);
    ZZ_METHOD(SetPendingApplicationException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingArithmeticException(System::String* message);
    ZZ_METHOD(SetPendingArithmeticException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingDivideByZeroException(System::String* message);
    ZZ_METHOD(SetPendingDivideByZeroException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingIndexOutOfRangeException(System::String* message);
    ZZ_METHOD(SetPendingIndexOutOfRangeException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingInvalidCastException(System::String* message);
    ZZ_METHOD(SetPendingInvalidCastException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingInvalidOperationException(System::String* message);
    ZZ_METHOD(SetPendingInvalidOperationException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingIOException(System::String* message);
    ZZ_METHOD(SetPendingIOException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingNullReferenceException(System::String* message);
    ZZ_METHOD(SetPendingNullReferenceException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingOutOfMemoryException(System::String* message);
    ZZ_METHOD(SetPendingOutOfMemoryException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingOverflowException(System::String* message);
    ZZ_METHOD(SetPendingOverflowException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingSystemException(System::String* message);
    ZZ_METHOD(SetPendingSystemException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionDelegate);
    static void SetPendingArgumentException(System::String* message, System::String* paramName);
    ZZ_METHOD(SetPendingArgumentException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionArgumentDelegate);
    static void SetPendingArgumentNullException(System::String* message, System::String* paramName);
    ZZ_METHOD(SetPendingArgumentNullException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionArgumentDelegate);
    static void SetPendingArgumentOutOfRangeException(System::String* message, System::String* paramName);
    ZZ_METHOD(SetPendingArgumentOutOfRangeException);
    ZZ_NATIVE_CALLBACK(SWIGExceptionArgumentDelegate);

    // Takes the calling thread's pending exception and logs it. Native code calls it where a
    // report of its own has no proxy call to throw it (a director's refused answer).
    ZZ_STATIC_FIELD(SWIGPendingReportDelegate*, pendingReportDelegate);
    static void ReportPendingException();
    ZZ_METHOD(ReportPendingException);
    ZZ_NATIVE_CALLBACK(SWIGPendingReportDelegate);

    // Makes the fourteen callbacks in position order, then takes their native pointers in the
    // same order and registers them with the native side; then the pending-report callback.
    static void Register();
};

class SWIGStringHelper : public System::Object
{
    ZZ_CLASS(SWIGStringHelper, System::Object);

public:
    // The string callback, kept for the process's life like the exception callbacks.
    ZZ_STATIC_FIELD(SWIGStringDelegate*, stringDelegate);
    static System::String* CreateString(System::String* text);
    ZZ_METHOD(CreateString);
    ZZ_NATIVE_CALLBACK(SWIGStringDelegate);
    static void Register();
};

namespace detail
{
// A malloc'd zero-terminated UTF-8 copy of a managed string for one call; null stays null.
class NativeText
{
public:
    explicit NativeText(System::String* text);
    ~NativeText();
    NativeText(const NativeText&) = delete;
    NativeText& operator=(const NativeText&) = delete;
    const char* Get() const { return m_Text; }

private:
    char* m_Text;
};

// The managed string of a text an entry point returned; frees the text. Null stays null.
System::String* TakeNativeText(char* text);
// A call on a disposed proxy raises NullReferenceException instead of reaching freed memory.
void CheckLive(const void* cPtr);
// A strong handle to the delegate as a callback handle; a null delegate gets a handle too,
// whose target reads back as null.
intptr_t NewCallbackHandle(System::Delegate* callback);
// The delegate behind a callback handle (null for a null delegate's); a zero handle raises
// ArgumentException, a freed or unknown one, which holds nothing, InvalidOperationException.
System::Object* CallbackTarget(int64_t handle);
// The native pointer for a log delegate; the previous log delegate is let go.
void* LogCallbackPointer(System::Delegate* callback);
// True when the object's own class, derived from director, declares or overrides the named
// method with that many parameters (director's own and its bases' methods do not count).
bool DerivedClassHasMethod(System::Object* self, Managed::Class* director, System::String* methodName,
                           int32_t parameterCount);
// Runs a proxy's disposal from its finalizer; an exception is logged, never thrown.
void FinalizeProxy(System::Object* proxy, void (*dispose)(System::Object*));

template <class T> T* WrapBorrowed(void* cPtr)
{
    return cPtr != nullptr ? T::Wrap(cPtr, false) : nullptr;
}

// Calls visit with each element of an enumerable collection in the collection's own order: a
// managed List<object> by index, any other object through System.Collections.IEnumerable (its
// enumerator disposed at the end, also when visit raises). Anything else raises
// InvalidCastException.
void ForEachElement(System::Object* collection, void (*visit)(void* context, System::Object* item), void* context);

[[noreturn]] void RaiseArgumentOutOfRange(const char* paramName, const char* message);
[[noreturn]] void RaiseArgumentNull(const char* paramName);

constexpr const char* kBelowZero = "Value is less than zero.";
constexpr const char* kTooManyElements = "Number of elements to copy is too large.";
constexpr const char* kCapacityBelowCount = "Capacity cannot be less than the number of elements.";
constexpr const char* kEnumerationNotStarted = "Enumeration has not started. Call MoveNext.";
constexpr const char* kCollectionModified = "Collection was modified after the enumerator was instantiated.";
} // namespace detail

// Registers the runtime classes above into the binding's image.
void RegisterBindingRuntime(Managed::Image* image);

} // namespace Bml
