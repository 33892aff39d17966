#pragma once
// Managed exceptions travel through native frames as one C++ exception type that
// keeps the managed exception object alive through a strong handle (the C++ exception
// object itself lives in memory the collector does not scan). Raising throws; every
// native frame between an internal call and its managed caller must release what it
// holds through destructors. Engine-side invocation catches it into an out value.

#include "platform/runtime/ManagedTypes.h"

#include <cstdarg>

namespace Managed
{
class ManagedException final
{
public:
    explicit ManagedException(System::Object* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other);
    ~ManagedException();

    // The managed exception object (never null).
    System::Object* Object() const;

private:
    GCHandle m_Handle;
};

// The exceptions the runtime itself raises, with their default texts.
enum class StandardException : uint8_t
{
    Exception,
    NullReference,
    IndexOutOfRange,
    InvalidCast,
    Overflow,
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
    InvalidOperation,
    NotSupported,
    KeyNotFound,
    MissingMethod,
    ExecutionEngine,
    OutOfMemory,
    DivideByZero,
    Application,
    Arithmetic,
    IO,
    System,
    NotImplemented,
    Count,
};

// Namespace, class name and default message of a standard exception.
const char* GetStandardExceptionNamespace(StandardException kind);
const char* GetStandardExceptionName(StandardException kind);
const char* GetStandardExceptionDefaultMessage(StandardException kind);

// Throws the managed exception object as a ManagedException. A null object raises
// NullReferenceException instead.
[[noreturn]] void Raise(System::Object* exception);
// A new exception of the class named in the image (the core library when null) with the
// UTF-8 message (null keeps the class's default). Falls back to System.Exception when the
// class is missing or is not an exception class. Never raises.
System::Exception* CreateException(Image* image, const char* nameSpace, const char* name, const char* message);
System::Exception* CreateStandardException(StandardException kind, const char* message);
// As CreateStandardException, with an inner exception and, for the argument kinds, the
// parameter name (null leaves it unset). Never raises.
System::Exception* CreateStandardException(StandardException kind, const char* message, const char* paramName,
                                           System::Object* inner);
// Raises a standard exception; a null message uses the default text.
[[noreturn]] void RaiseStandard(StandardException kind, const char* message = nullptr);
[[noreturn]] void RaiseNullReference(const char* message = nullptr);
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseOverflow();
// "Attempting to call method '%s' for which no ahead of time (AOT) code was generated."
[[noreturn]] void RaiseMissingAotCode(const char* methodName);

// Message and inner exception of a managed exception object (null-safe).
System::String* GetExceptionMessage(const System::Object* exception);
System::Object* GetInnerException(const System::Object* exception);

// Checked arithmetic of compiled code: raises OverflowException
// ("Arithmetic operation resulted in an overflow.") when the result does not fit.
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSub(int32_t a, int32_t b);
int32_t CheckedMul(int32_t a, int32_t b);
int64_t CheckedAdd(int64_t a, int64_t b);
int64_t CheckedMul(int64_t a, int64_t b);
int32_t CheckedToInt32(int64_t value);
int32_t CheckedToInt32(double value);

} // namespace Managed
