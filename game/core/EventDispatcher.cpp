/*
 * Non-template helpers of the event channels: one binds a handler by method name, the other spots
 * receivers that are gone.
 */
#include "game/core/EventDispatcher.h"

namespace GameEventDetail
{
System::Delegate* MakeDelegate(Managed::Class* delegateClass, System::Object* target, const char* method)
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    // Searches from the target's runtime class, not a declared type.
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 1, 0);
    return found != nullptr ? Managed::CreateDelegate(delegateClass, target, found) : nullptr;
}

bool TargetIsDestroyed(System::Delegate* call)
{
    System::Object* target = call->m_Target;
    // Null targets and plain managed objects never count as destroyed.
    return target != nullptr && Managed::IsInstance<ZozezEngine::Object>(target) &&
           !ZozezEngine::IsAlive(static_cast<ZozezEngine::Object*>(target));
}
} // namespace GameEventDetail
