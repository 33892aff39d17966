#include "platform/runtime/Delegate.h"

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"

#include <vector>

namespace Managed
{
namespace
{
using DelegateArray = Array<System::Delegate*>;

DelegateArray* CallsOf(const System::Delegate* d)
{
    return static_cast<const System::MulticastDelegate*>(d)->m_Calls;
}

System::Delegate* CallAt(System::Delegate* d, int index)
{
    DelegateArray* calls = CallsOf(d);
    return calls != nullptr ? calls->Data()[index] : d;
}

bool SameCall(const System::Delegate* a, const System::Delegate* b)
{
    return a->m_Target == b->m_Target && a->m_Method == b->m_Method;
}

// A delegate of klass over calls[first, first + count); a single call is returned as is.
System::Delegate* MakeFromCalls(Class* klass, System::Delegate* const* calls, int count)
{
    if (count == 0)
        return nullptr;
    if (count == 1)
        return calls[0];
    DelegateArray* list = DelegateArray::New(count);
    for (int i = 0; i < count; ++i)
        list->Data()[i] = calls[i];
    auto* result = static_cast<System::MulticastDelegate*>(NewObject(klass));
    if (result == nullptr)
        RaiseStandard(StandardException::OutOfMemory);
    result->m_Target = calls[count - 1]->m_Target;
    result->m_Method = calls[count - 1]->m_Method;
    result->m_Calls = list;
    return result;
}

// The delegate class's Invoke; null when the class registers none.
const Method* InvokeOf(Class* delegateClass)
{
    return FindMethod(delegateClass, "Invoke", -1, 0);
}

// An instance method without a target whose instance is the delegate's first parameter.
bool IsOpenInstance(Class* delegateClass, const Method* method)
{
    const Method* invoke = InvokeOf(delegateClass);
    return invoke != nullptr && !method->m_Class->IsValueType() &&
           invoke->ParameterCount() == method->ParameterCount() + 1 &&
           IsSubclassOf(invoke->m_Parameters[0]->m_Class, method->m_Class);
}

// One call of the list. A static method with a target that takes one parameter more than
// Invoke receives the target first; an instance method without a target runs on the first
// argument with the others.
System::Object* InvokeCall(System::Delegate* call, void** args)
{
    const auto* method = static_cast<const Method*>(call->m_Method);
    System::Object* target = call->m_Target;
    if (method->IsStatic() && target != nullptr)
    {
        const Method* invoke = InvokeOf(call->m_Class);
        if (invoke != nullptr && method->ParameterCount() == invoke->ParameterCount() + 1)
        {
            std::vector<void*> closed(static_cast<size_t>(method->ParameterCount()));
            closed[0] = method->m_Parameters[0]->m_Class->IsValueType() ? UnboxUnchecked(target) : target;
            for (int i = 0; i < invoke->ParameterCount(); ++i)
                closed[static_cast<size_t>(i) + 1] = args[i];
            return InvokeThrowing(method, nullptr, closed.data());
        }
    }
    if (method->IsInstance() && target == nullptr)
        return InvokeThrowing(method, static_cast<System::Object*>(args[0]), args + 1);
    return InvokeThrowing(method, target, args);
}
} // namespace

System::Delegate* CreateDelegate(Class* delegateClass, System::Object* target, const Method* method)
{
    if (method == nullptr || !IsSubclassOf(delegateClass, ClassOf<System::MulticastDelegate>()) ||
        delegateClass->IsAbstract())
        return nullptr;
    if (method->IsInstance() && target == nullptr && !IsOpenInstance(delegateClass, method))
        RaiseStandard(StandardException::Argument, "Delegate to an instance method cannot have null 'this'.");
    auto* d = static_cast<System::Delegate*>(NewObject(delegateClass));
    if (d == nullptr)
        return nullptr;
    d->m_Target = target;
    d->m_Method = const_cast<Method*>(method);
    return d;
}

int GetDelegateCallCount(const System::Delegate* d)
{
    if (d == nullptr)
        return 0;
    DelegateArray* calls = CallsOf(d);
    return calls != nullptr ? calls->Length() : 1;
}

System::Delegate* CombineDelegates(System::Delegate* a, System::Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->m_Class != b->m_Class)
        RaiseStandard(StandardException::Argument, "Delegates must be of the same type.");
    const int countA = GetDelegateCallCount(a);
    const int countB = GetDelegateCallCount(b);
    DelegateArray* merged = DelegateArray::New(countA + countB);
    for (int i = 0; i < countA; ++i)
        merged->Data()[i] = CallAt(a, i);
    for (int i = 0; i < countB; ++i)
        merged->Data()[countA + i] = CallAt(b, i);
    return MakeFromCalls(a->m_Class, merged->Data(), countA + countB);
}

System::Delegate* RemoveDelegate(System::Delegate* source, System::Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    const int sourceCount = GetDelegateCallCount(source);
    const int valueCount = GetDelegateCallCount(value);
    for (int start = sourceCount - valueCount; start >= 0; --start)
    {
        bool matches = true;
        for (int k = 0; k < valueCount && matches; ++k)
            matches = SameCall(CallAt(source, start + k), CallAt(value, k));
        if (!matches)
            continue;
        DelegateArray* rest = DelegateArray::New(sourceCount - valueCount);
        int n = 0;
        for (int i = 0; i < sourceCount; ++i)
        {
            if (i < start || i >= start + valueCount)
                rest->Data()[n++] = CallAt(source, i);
        }
        return MakeFromCalls(source->m_Class, rest->Data(), n);
    }
    return source;
}

System::Object* InvokeDelegate(System::Delegate* d, void** args)
{
    if (d == nullptr)
        RaiseNullReference();
    const int count = GetDelegateCallCount(d);
    System::Object* result = nullptr;
    for (int i = 0; i < count; ++i)
    {
        result = InvokeCall(CallAt(d, i), args);
    }
    return result;
}

bool DelegatesEqual(const System::Delegate* a, const System::Delegate* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int count = GetDelegateCallCount(a);
    if (count != GetDelegateCallCount(b) || a->m_Class != b->m_Class)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!SameCall(CallAt(const_cast<System::Delegate*>(a), i), CallAt(const_cast<System::Delegate*>(b), i)))
            return false;
    }
    return true;
}

System::Delegate* GetDelegateCallAt(System::Delegate* d, int index)
{
    if (d == nullptr || index < 0 || index >= GetDelegateCallCount(d))
        return nullptr;
    return CallAt(d, index);
}

} // namespace Managed
