#pragma once
// ZozezEngine.UntypedStack: the class library's untyped stack under the engine's name; an
// empty stack of capacity 16. Not thread-safe.

#include "managed/engine/ManagedBase.h"

#include "platform/runtime/Stack.h"

namespace ZozezEngine
{
class UntypedStack : public System::Collections::Stack
{
    ZZ_CLASS(UntypedStack, System::Collections::Stack);

public:
    static UntypedStack* New()
    {
        auto* stack = Managed::New<UntypedStack>();
        stack->Ctor();
        return stack;
    }
};
} // namespace ZozezEngine
