/*
 * Calls managed methods from native code, with raw argument pointers or with boxed arguments.
 * InvokeBoxedThrowing checks and converts boxed arguments into the pointer array that
 * InvokeThrowing hands to the method's invoker. Invoke and InvokeBoxed run these two inside
 * CatchInto, which delivers managed and standard C++ exceptions as a managed object to the
 * caller's out slot or, without one, to the unhandled-exception event.
 */
#include "platform/runtime/Invoke.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Runtime.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace Managed
{
namespace
{
void DeliverException(System::Object* exception, System::Object** out)
{
    if (out != nullptr)
        *out = exception;
    else
        RaiseUnhandledExceptionEvent(exception);
}

// Runs body; a managed exception (or a native one, converted) goes to out.
template <class Body> System::Object* CatchInto(System::Object** out, Body&& body)
{
    // Cleared before the body runs, so a non-null slot afterwards means that this call threw.
    if (out != nullptr)
        *out = nullptr;
    try
    {
        return body();
    }
    catch (const ManagedException& e)
    {
        DeliverException(e.Object(), out);
    }
    catch (const std::bad_alloc&)
    {
        // std::bad_alloc derives from std::exception, so this handler must stay ahead of the
        // general one.
        DeliverException(CreateStandardException(StandardException::OutOfMemory, nullptr), out);
    }
    catch (const std::exception& e)
    {
        DeliverException(CreateStandardException(StandardException::Exception, e.what()), out);
    }
    // Reached only after an exception; since a method may also return null, callers tell the two
    // apart by the out slot.
    return nullptr;
}

bool IsNumericCode(ElementType code)
{
    // Depends on the enumerators from Char to R8 being consecutive numeric types. WritePrimitive
    // has no case for Boolean, so the range must not take it in.
    return code >= ElementType::Char && code <= ElementType::R8;
}

// Reads a primitive as double and int64 (both, so integer precision survives).
void ReadPrimitive(ElementType code, const void* p, double& asDouble, int64_t& asInteger)
{
    switch (code)
    {
    case ElementType::Boolean:
        asInteger = *static_cast<const uint8_t*>(p) != 0;
        break;
    case ElementType::Char:
        asInteger = *static_cast<const char16_t*>(p);
        break;
    case ElementType::I1:
        asInteger = *static_cast<const int8_t*>(p);
        break;
    case ElementType::U1:
        asInteger = *static_cast<const uint8_t*>(p);
        break;
    case ElementType::I2:
        asInteger = *static_cast<const int16_t*>(p);
        break;
    case ElementType::U2:
        asInteger = *static_cast<const uint16_t*>(p);
        break;
    case ElementType::I4:
        asInteger = *static_cast<const int32_t*>(p);
        break;
    case ElementType::U4:
        asInteger = *static_cast<const uint32_t*>(p);
        break;
    case ElementType::I8:
        asInteger = *static_cast<const int64_t*>(p);
        break;
    case ElementType::U8:
        asInteger = static_cast<int64_t>(*static_cast<const uint64_t*>(p));
        break;
    case ElementType::R4:
        asDouble = *static_cast<const float*>(p);
        asInteger = static_cast<int64_t>(asDouble);
        // Returns early because the line after the switch would replace the double by its
        // truncated integer, making 2.5 into 2.0.
        return;
    case ElementType::R8:
        asDouble = *static_cast<const double*>(p);
        asInteger = static_cast<int64_t>(asDouble);
        return;
    default:
        asInteger = 0;
        break;
    }
    asDouble = static_cast<double>(asInteger);
}

void WritePrimitive(ElementType code, void* p, double asDouble, int64_t asInteger)
{
    // Integer targets take asInteger and floating ones asDouble. Narrowing keeps the low bits: 300
    // written as U1 becomes 44. A value of 2.9 for I4 arrives as 2, as ReadPrimitive already cut
    // the fraction.
    switch (code)
    {
    case ElementType::Char:
        *static_cast<char16_t*>(p) = static_cast<char16_t>(asInteger);
        break;
    case ElementType::I1:
        *static_cast<int8_t*>(p) = static_cast<int8_t>(asInteger);
        break;
    case ElementType::U1:
        *static_cast<uint8_t*>(p) = static_cast<uint8_t>(asInteger);
        break;
    case ElementType::I2:
        *static_cast<int16_t*>(p) = static_cast<int16_t>(asInteger);
        break;
    case ElementType::U2:
        *static_cast<uint16_t*>(p) = static_cast<uint16_t>(asInteger);
        break;
    case ElementType::I4:
        *static_cast<int32_t*>(p) = static_cast<int32_t>(asInteger);
        break;
    case ElementType::U4:
        *static_cast<uint32_t*>(p) = static_cast<uint32_t>(asInteger);
        break;
    case ElementType::I8:
        *static_cast<int64_t*>(p) = asInteger;
        break;
    case ElementType::U8:
        *static_cast<uint64_t*>(p) = static_cast<uint64_t>(asInteger);
        break;
    case ElementType::R4:
        *static_cast<float*>(p) = static_cast<float>(asDouble);
        break;
    case ElementType::R8:
        *static_cast<double*>(p) = asDouble;
        break;
    default:
        break;
    }
}

[[noreturn]] void RaiseConversionError(const System::Object* argument, const Type* parameter)
{
    const std::string message = "Object of type '" + GetClassFullName(argument->m_Class) +
                                "' cannot be converted to type '" + GetTypeName(parameter) + "'.";
    RaiseStandard(StandardException::Argument, message.c_str());
}

// An enum matches its base type in either direction, so a boxed I4 serves a parameter of an enum
// based on it; two different enums do not match even over the same base.
bool SameValueClass(const Class* a, const Class* b)
{
    return a == b || (a->IsEnum() && a->m_EnumBase == b) || (b->IsEnum() && b->m_EnumBase == a);
}

// Tries for each argument, in turn, a reference, a missing value, a matching box, Nullable
// wrapping and numeric conversion; what fits none raises an argument error before the method runs.
// Entries of args may be replaced, so the caller's array has to be writable and hold count
// entries.
System::Object* InvokeBoxedThrowing(const Method* method, System::Object* target, System::Object** args, int count)
{
    if (method == nullptr)
        RaiseStandard(StandardException::ArgumentNull, "The method to invoke is null.");
    const int parameterCount = method->ParameterCount();
    if (count != parameterCount)
        RaiseStandard(StandardException::Argument, "Parameter count mismatch.");
    std::vector<void*> pointers(static_cast<size_t>(parameterCount));
    // One 8-byte slot per parameter holds converted numbers. The vector is sized before the loop
    // and never grows, so addresses taken into it stay valid for the call.
    std::vector<uint64_t> converted(static_cast<size_t>(parameterCount));
    // By-reference reference parameters: the slots live in collector memory via the
    // caller's args array, which we update after the call.
    std::vector<System::Object**> refSlots(static_cast<size_t>(parameterCount), nullptr);
    for (int i = 0; i < parameterCount; ++i)
    {
        const Type* parameter = method->m_Parameters[static_cast<size_t>(i)];
        Class* parameterClass = parameter->m_Class;
        System::Object* argument = args[i];
        if (!parameterClass->IsValueType())
        {
            if (argument != nullptr && !IsSubclassOf(argument->m_Class, parameterClass))
                RaiseConversionError(argument, parameter);
            if (parameter->m_ByRef)
            {
                refSlots[static_cast<size_t>(i)] = &args[i];
                // A by-reference parameter gets the address of the args slot, so what the method
                // assigns lands in the caller's array.
                pointers[static_cast<size_t>(i)] = &args[i];
            }
            else
            {
                pointers[static_cast<size_t>(i)] = argument;
            }
            continue;
        }
        if (argument == nullptr)
        {
            // A missing value argument is the type's default value.
            System::Object* zero = NewObject(parameterClass);
            if (zero == nullptr)
                RaiseStandard(StandardException::OutOfMemory);
            // Stored in args because the collector does not scan the buffer of pointers; it also
            // lets the caller read what a by-reference method wrote into the box.
            args[i] = zero;
            pointers[static_cast<size_t>(i)] = UnboxUnchecked(zero);
            continue;
        }
        if (SameValueClass(argument->m_Class, parameterClass))
        {
            // Points into the caller's own box, so a by-reference method changes that box in
            // place.
            pointers[static_cast<size_t>(i)] = UnboxUnchecked(argument);
            continue;
        }
        if (Class* valueClass = NullableValueClass(parameterClass);
            valueClass != nullptr && !parameter->m_ByRef && SameValueClass(argument->m_Class, valueClass))
        {
            // A boxed value for a Nullable parameter: a Nullable holding it.
            System::Object* wrapped = NewObject(parameterClass);
            if (wrapped == nullptr)
                RaiseStandard(StandardException::OutOfMemory);
            auto* storage = static_cast<char*>(UnboxUnchecked(wrapped));
            *reinterpret_cast<bool*>(storage) = true;
            std::memcpy(storage + NullableValueOffset(parameterClass), UnboxUnchecked(argument), valueClass->m_ValueSize);
            args[i] = wrapped;
            pointers[static_cast<size_t>(i)] = storage;
            continue;
        }
        const ElementType from = argument->m_Class->m_ByValType.m_Code;
        const ElementType to = parameterClass->m_ByValType.m_Code;
        // A converted number lives in a temporary slot, where a by-reference method's writes would
        // be lost, so by-reference parameters are not converted.
        if (parameter->m_ByRef || !IsNumericCode(from) || !IsNumericCode(to))
            RaiseConversionError(argument, parameter);
        double asDouble = 0.0;
        int64_t asInteger = 0;
        ReadPrimitive(from, UnboxUnchecked(argument), asDouble, asInteger);
        // A boxed I4 of 7 for an R8 parameter is read as 7 and 7.0, and 7.0 goes into the slot.
        WritePrimitive(to, &converted[static_cast<size_t>(i)], asDouble, asInteger);
        pointers[static_cast<size_t>(i)] = &converted[static_cast<size_t>(i)];
    }
    return InvokeThrowing(method, target, pointers.data());
}
} // namespace

System::Object* InvokeThrowing(const Method* method, System::Object* target, void** args)
{
    if (method == nullptr)
        RaiseStandard(StandardException::ArgumentNull, "The method to invoke is null.");
    if (method->m_Invoker == nullptr)
        RaiseMissingAotCode(GetMethodFullName(method).c_str());
    void* self = nullptr;
    if (method->IsInstance())
    {
        if (target == nullptr)
            RaiseNullReference();
        // Methods of value types work on the data inside the box, those of reference types on the
        // object itself.
        self = method->m_Class->IsValueType() ? UnboxUnchecked(target) : target;
    }
    return method->m_Invoker(method, self, args);
}

System::Object* Invoke(const Method* method, System::Object* target, void** args, System::Object** exception)
{
    return CatchInto(exception, [&]() { return InvokeThrowing(method, target, args); });
}

System::Object* InvokeBoxed(const Method* method, System::Object* target, System::Object** args, int count,
                            System::Object** exception)
{
    // Conversion happens inside the body, so a bad argument or count reaches the out slot like an
    // exception thrown by the method.
    return CatchInto(exception, [&]() { return InvokeBoxedThrowing(method, target, args, count); });
}

} // namespace Managed
