/*
 * Builds managed exception objects and throws them through native code as ManagedException. A
 * StandardException kind selects a table row, the row's class is looked up and instantiated with a
 * message, and the result is wrapped for throwing. The checked arithmetic joins the same path
 * through RaiseOverflow. Creation can yield null when allocation fails, which RaiseStandard turns
 * into std::bad_alloc.
 */
#include "platform/runtime/ManagedException.h"

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace Managed
{
namespace
{
struct StandardExceptionInfo
{
    const char* nameSpace;
    const char* name;
    const char* defaultMessage;
};

// Indexed by the numeric value of StandardException, so rows must stay in enumerator order:
// Overflow is 4 and finds the fifth row. The assert below compares counts only and would not
// notice two swapped rows.
constexpr StandardExceptionInfo kStandardExceptions[] = {
    {"System", "Exception", "Exception of type 'System.Exception' was thrown."},
    {"System", "NullReferenceException", "Object reference not set to an instance of an object"},
    {"System", "IndexOutOfRangeException", "Array index is out of range."},
    {"System", "InvalidCastException", "Cannot cast from source type to destination type."},
    {"System", "OverflowException", "Arithmetic operation resulted in an overflow."},
    {"System", "ArgumentException", "Value does not fall within the expected range."},
    {"System", "ArgumentNullException", "Argument cannot be null."},
    {"System", "ArgumentOutOfRangeException", "Argument is out of range."},
    {"System", "InvalidOperationException", "Operation is not valid due to the current state of the object"},
    {"System", "NotSupportedException", "Operation is not supported."},
    {"System.Collections.Generic", "KeyNotFoundException", "The given key was not present in the dictionary."},
    {"System", "MissingMethodException", "Method not found."},
    {"System", "ExecutionEngineException", "Internal error in the managed runtime."},
    {"System", "OutOfMemoryException", "Out of memory."},
    {"System", "DivideByZeroException", "Division by zero"},
    {"System", "ApplicationException", "An application exception has occurred."},
    {"System", "ArithmeticException", "Overflow or underflow in the arithmetic operation."},
    {"System.IO", "IOException", "I/O Error"},
    {"System", "SystemException", "A system exception has occurred."},
    {"System", "NotImplementedException", "The requested feature is not implemented."},
};
static_assert(std::size(kStandardExceptions) == static_cast<size_t>(StandardException::Count),
              "one row per standard exception");

const StandardExceptionInfo& InfoOf(StandardException kind)
{
    // A value past the table reads row 0 instead of out of bounds: Count is 20, equal to the table
    // size, and so yields System.Exception.
    const size_t index = static_cast<size_t>(kind);
    return kStandardExceptions[index < std::size(kStandardExceptions) ? index : 0];
}
} // namespace

ManagedException::ManagedException(System::Object* exception) : m_Handle(NewGCHandle(exception)) {}

// Each copy owns a handle of its own, because every destructor frees one; sharing the number would
// free it twice.
ManagedException::ManagedException(const ManagedException& other) : m_Handle(NewGCHandle(other.Object())) {}

ManagedException& ManagedException::operator=(const ManagedException& other)
{
    if (this != &other)
    {
        // The new handle is taken before the old one is freed, so an object that both sides refer
        // to stays rooted throughout.
        const GCHandle handle = NewGCHandle(other.Object());
        FreeGCHandle(m_Handle);
        m_Handle = handle;
    }
    return *this;
}

ManagedException::~ManagedException()
{
    FreeGCHandle(m_Handle);
}

System::Object* ManagedException::Object() const
{
    return GetGCHandleTarget(m_Handle);
}

const char* GetStandardExceptionNamespace(StandardException kind)
{
    return InfoOf(kind).nameSpace;
}

const char* GetStandardExceptionName(StandardException kind)
{
    return InfoOf(kind).name;
}

const char* GetStandardExceptionDefaultMessage(StandardException kind)
{
    return InfoOf(kind).defaultMessage;
}

void Raise(System::Object* exception)
{
    if (exception == nullptr)
        RaiseNullReference();
    throw ManagedException(exception);
}

System::Exception* CreateException(Image* image, const char* nameSpace, const char* name, const char* message)
{
    Class* exceptionBase = ClassOf<System::Exception>();
    Class* klass = FindClass(image != nullptr ? image : GetCoreLibrary(), nameSpace, name);
    // A missing class is caught first, so IsSubclassOf is given a real class. The check also
    // justifies the static_cast below: without it, naming an ordinary class would write m_Message
    // into an object that has no such field.
    if (klass == nullptr || !IsSubclassOf(klass, exceptionBase))
        klass = exceptionBase;
    auto* exception = static_cast<System::Exception*>(NewObject(klass));
    // A failed allocation is not raised here; null goes back to the caller, who has to test for
    // it.
    if (exception != nullptr && message != nullptr)
        exception->m_Message = NewString(message);
    return exception;
}

System::Exception* CreateStandardException(StandardException kind, const char* message)
{
    const StandardExceptionInfo& info = InfoOf(kind);
    return CreateException(GetCoreLibrary(), info.nameSpace, info.name,
                           message != nullptr ? message : info.defaultMessage);
}

System::Exception* CreateStandardException(StandardException kind, const char* message, const char* paramName,
                                           System::Object* inner)
{
    System::Exception* exception = CreateStandardException(kind, message);
    if (exception == nullptr)
        return nullptr;
    if (IsInstanceOf(inner, ClassOf<System::Exception>()))
        exception->m_InnerException = static_cast<System::Exception*>(inner);
    // Tests the object actually created, not the kind: had the class lookup fallen back to
    // System.Exception, an ArgumentNull request would have no m_ParamName to write.
    if (paramName != nullptr && IsInstanceOf(exception, ClassOf<System::ArgumentException>()))
        static_cast<System::ArgumentException*>(exception)->m_ParamName = NewString(paramName);
    return exception;
}

void RaiseStandard(StandardException kind, const char* message)
{
    System::Exception* exception = CreateStandardException(kind, message);
    // With no memory even for the exception object, raising OutOfMemory would only come back here,
    // so a plain C++ exception ends it. A handler for ManagedException alone does not catch it.
    if (exception == nullptr)
        throw std::bad_alloc();
    throw ManagedException(exception);
}

void RaiseNullReference(const char* message)
{
    RaiseStandard(StandardException::NullReference, message);
}

void RaiseIndexOutOfRange()
{
    RaiseStandard(StandardException::IndexOutOfRange, nullptr);
}

void RaiseInvalidCast()
{
    RaiseStandard(StandardException::InvalidCast, nullptr);
}

void RaiseOverflow()
{
    RaiseStandard(StandardException::Overflow, nullptr);
}

void RaiseMissingAotCode(const char* methodName)
{
    const std::string message = std::string("Attempting to call method '") + (methodName != nullptr ? methodName : "") +
                                "' for which no ahead of time (AOT) code was generated.";
    RaiseStandard(StandardException::ExecutionEngine, message.c_str());
}

System::String* GetExceptionMessage(const System::Object* exception)
{
    // The type test must precede the cast, because the parameter admits any managed object; a
    // non-exception gives null.
    if (!IsInstanceOf(exception, ClassOf<System::Exception>()))
        return nullptr;
    return const_cast<System::Exception*>(static_cast<const System::Exception*>(exception))->get_Message();
}

System::Object* GetInnerException(const System::Object* exception)
{
    if (!IsInstanceOf(exception, ClassOf<System::Exception>()))
        return nullptr;
    return static_cast<const System::Exception*>(exception)->m_InnerException;
}

int32_t CheckedAdd(int32_t a, int32_t b)
{
    int32_t result;
    // The builtin reports overflow without undefined signed arithmetic: 2147483647 + 1 stores the
    // wrapped -2147483648 and returns true, so the wrapped value never reaches the caller.
    if (__builtin_add_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

int32_t CheckedSub(int32_t a, int32_t b)
{
    int32_t result;
    if (__builtin_sub_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

int32_t CheckedMul(int32_t a, int32_t b)
{
    int32_t result;
    if (__builtin_mul_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

int64_t CheckedAdd(int64_t a, int64_t b)
{
    int64_t result;
    if (__builtin_add_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

int64_t CheckedMul(int64_t a, int64_t b)
{
    int64_t result;
    if (__builtin_mul_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

int32_t CheckedToInt32(int64_t value)
{
    // Compared while still 64 bits wide; narrowing first would turn 2147483648 into -2147483648
    // and hide the loss.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        RaiseOverflow();
    return static_cast<int32_t>(value);
}

int32_t CheckedToInt32(double value)
{
    // Truncation toward zero must land inside the range; NaN never does.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        RaiseOverflow();
    return static_cast<int32_t>(value);
}

} // namespace Managed
