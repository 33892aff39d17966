/*
 * Holds the non-template helpers behind NativeCallable: text conversion in both directions,
 * logging of exceptions stopped at the native boundary, and the search for a delegate's slot.
 */
#include "platform/runtime/NativeCallable.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Managed::detail
{
System::String* NativeTextToManaged(const char* text)
{
    return NewString(text);
}

char* ManagedToNativeText(System::Object* string)
{
    if (string == nullptr)
        return nullptr;
    const std::string text = ToUtf8(static_cast<System::String*>(string));
    // The extra byte carries the terminator. A failed malloc returns null, the same as a null
    // string.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void LogNativeCallableException(const ManagedException& exception)
{
    System::Object* object = exception.Object();
    const std::string message = ToUtf8(GetExceptionMessage(object));
    ZZ_LOG_ERROR("A delegate called from native code threw %s: %s", object != nullptr ? "an exception" : "null",
                 message.c_str());
}

void LogNativeCallableFailure(const char* what)
{
    ZZ_LOG_ERROR("A delegate called from native code failed: %s", what != nullptr ? what : "");
}

int ClaimNativeCallableSlot(GCHandle* handles, int count, System::Delegate* d)
{
    // A free slot is only remembered until the whole table is scanned, since an equal delegate may
    // sit further on: with slot 0 free and d in slot 1 the answer is 1. GetFunctionPointer holds
    // its mutex across this search and claim.
    int free = -1;
    for (int i = 0; i < count; ++i)
    {
        if (handles[i] == 0)
        {
            if (free < 0)
                free = i;
            continue;
        }
        auto* held = static_cast<System::Delegate*>(GetGCHandleTarget(handles[i]));
        if (held != nullptr && DelegatesEqual(held, d))
            return i;
    }
    if (free >= 0)
        handles[free] = NewGCHandle(d);
    return free;
}

} // namespace Managed::detail
