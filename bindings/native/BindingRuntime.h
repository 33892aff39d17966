#pragma once
// The runtime every native entry point of the SDK binding shares: the callbacks the
// managed side registers once (fourteen exception kinds, one string maker), the routines
// that report a failure as the calling thread's pending managed exception, and the guard
// that keeps every native exception from crossing into managed code.
//
// Entry points run on the calling managed thread and report on that thread.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

extern "C"
{
using SWIG_CSharpExceptionCallback_t = void (*)(const char* message);
using SWIG_CSharpExceptionArgumentCallback_t = void (*)(const char* message, const char* paramName);
using SWIG_CSharpStringHelperCallback = char* (*)(const char* text);
using SWIG_CSharpPendingReportCallback_t = void (*)();

// Stores the eleven general callbacks in table order (application, arithmetic,
// divide-by-zero, index-out-of-range, invalid-cast, invalid-operation, I/O, null-reference,
// out-of-memory, overflow, system).
void SWIGRegisterExceptionCallbacks_Bml(SWIG_CSharpExceptionCallback_t application,
                                        SWIG_CSharpExceptionCallback_t arithmetic,
                                        SWIG_CSharpExceptionCallback_t divideByZero,
                                        SWIG_CSharpExceptionCallback_t indexOutOfRange,
                                        SWIG_CSharpExceptionCallback_t invalidCast,
                                        SWIG_CSharpExceptionCallback_t invalidOperation,
                                        SWIG_CSharpExceptionCallback_t io,
                                        SWIG_CSharpExceptionCallback_t nullReference,
                                        SWIG_CSharpExceptionCallback_t outOfMemory,
                                        SWIG_CSharpExceptionCallback_t overflow,
                                        SWIG_CSharpExceptionCallback_t system);
// Stores the argument, argument-null and argument-out-of-range callbacks.
void SWIGRegisterExceptionArgumentCallbacks_Bml(SWIG_CSharpExceptionArgumentCallback_t argument,
                                                SWIG_CSharpExceptionArgumentCallback_t argumentNull,
                                                SWIG_CSharpExceptionArgumentCallback_t argumentOutOfRange);
void SWIGRegisterStringCallback_Bml(SWIG_CSharpStringHelperCallback callback);
// Stores the callback that takes the calling thread's pending exception and logs it.
void SWIGRegisterPendingReportCallback_Bml(SWIG_CSharpPendingReportCallback_t callback);
}

namespace Swig
{
enum class ExceptionCode : int32_t
{
    Application,
    Arithmetic,
    DivideByZero,
    IndexOutOfRange,
    InvalidCast,
    InvalidOperation,
    IO,
    NullReference,
    OutOfMemory,
    Overflow,
    System,
    Count,
};

enum class ArgumentExceptionCode : int32_t
{
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    Count,
};

// Leaves a pending managed exception of the kind on the calling thread. Before the
// managed side has registered, nothing happens.
void SetPendingException(ExceptionCode code, const char* message);
void SetPendingExceptionArgument(ArgumentExceptionCode code, const char* message, const char* paramName);
// "null string"
void NullString();
// Takes the calling thread's pending exception back and logs it. A director calls it after
// reporting a refused managed answer: no proxy call is waiting on that thread to throw it,
// so left pending it would meet whatever managed call the thread makes next.
void ReportPendingHere();
// "<type> const & type is null" and friends: the exact text is the caller's.
void NullArgument(const char* message);
// "Attempt to dereference null <type>": a null address for an object passed by value.
void NullDereference(const char* typeName);

// Text handed to managed code: a new buffer from the string callback, owned by the receiver.
// Null before registration.
char* StringResult(const char* text);
inline char* StringResult(const std::string& text)
{
    return StringResult(text.c_str());
}

// Reports the exception in flight as the managed kind that matches it: out_of_range as
// argument-out-of-range (its text as parameter name), invalid_argument as argument (its
// text as message, empty parameter name), bad_alloc as out-of-memory, any other standard
// exception as the system kind with its text. Call only inside a catch block.
void ReportCurrentException();

// Runs body and reports any exception it throws; returns zero when one was reported.
template <class R, class Body> R Guarded(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        ReportCurrentException();
    }
    if constexpr (!std::is_void_v<R>)
        return R{};
}

// A text buffer from the string callback, freed when the holder goes.
class OwnedText
{
public:
    explicit OwnedText(char* text) : m_Text(text) {}
    ~OwnedText();
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    const char* Get() const { return m_Text; }

private:
    char* m_Text;
};

// Marks a class as a director; no fields, no virtual operations.
class Director
{
};

// Marks an SDK object as the module part of a service object for as long as the service
// lives, so that an entry point can check the object before it binds a callback to the
// service's hooks (the SDK classes are not polymorphic: no dynamic conversion exists). A
// plain service object passes too: its empty hooks swallow the callbacks.
class ServicePartLink
{
public:
    explicit ServicePartLink(const void* part);
    ~ServicePartLink();
    ServicePartLink(const ServicePartLink&) = delete;
    ServicePartLink& operator=(const ServicePartLink&) = delete;

private:
    const void* m_Part;
};
bool IsServicePart(const void* part);
// Reports that the object is no service's part: an argument exception naming the type.
void NotServicePart(const char* type);

// Objects a request of the SDK writes into until it ends (a message given to the messaging
// service by pointer): while one is held, deleting it through its delete entry point waits
// for its last holder to let go. Any thread.
void HoldObject(void* object);
void LetGoObject(void* object);
// Destroys the object now, or when its last holder lets go.
void DeleteUnlessHeld(void* object, void (*destroy)(void* object));

} // namespace Swig

// Holds a result of a class by value while an entry point runs (a class marked valuewrapper
// in the table); the entry point then hands the caller a heap copy of what it holds.
template <class T> class SwigValueWrapper
{
public:
    SwigValueWrapper() = default;
    SwigValueWrapper(const SwigValueWrapper&) = delete;
    SwigValueWrapper& operator=(const SwigValueWrapper&) = delete;
    SwigValueWrapper& operator=(const T& value)
    {
        m_Value.emplace(value);
        return *this;
    }
    operator const T&() const { return *m_Value; }

private:
    std::optional<T> m_Value;
};

// The same under the name the binding's conventions give it.
inline char* SWIG_StringResult(const char* text)
{
    return Swig::StringResult(text);
}
inline char* SWIG_StringResult(const std::string& text)
{
    return Swig::StringResult(text);
}
inline void SWIG_SetPendingException(Swig::ExceptionCode code, const char* message)
{
    Swig::SetPendingException(code, message);
}
inline void SWIG_SetPendingExceptionArgument(Swig::ArgumentExceptionCode code, const char* message,
                                             const char* paramName)
{
    Swig::SetPendingExceptionArgument(code, message, paramName);
}
