#pragma once
// The delegate types of the interface services' events.

#include "managed/engine/EngineEnums.h"
#include "managed/engine/ManagedBase.h"

// void (bool value)
class BoolHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(BoolHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (int code)
class IntCodeHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(IntCodeHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (ZozezEngine.KeyCode key)
class KeyCodeHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(KeyCodeHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (); the callbacks of panels and dialogs.
class PanelCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PanelCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// bool (); a dialog's can-confirm test (the last member's answer counts).
class ConfirmTest : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ConfirmTest, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (float horizontalDistance)
class SwipeHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(SwipeHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

namespace HudEvents
{
// Combines or removes the handler in the event field (handlers of another delegate class
// raise InvalidCastException).
template <class D> void Add(D*& field, D* handler)
{
    field = Managed::Cast<D>(Managed::CombineDelegates(field, handler));
}
template <class D> void Remove(D*& field, D* handler)
{
    field = Managed::Cast<D>(Managed::RemoveDelegate(field, handler));
}
// Calls every handler with the one value; nothing when the event has none.
template <class D, class V> void Raise(D* field, V value)
{
    if (field == nullptr)
        return;
    void* args[] = {&value};
    Managed::InvokeDelegate(field, args);
}
// Calls every handler without arguments; nothing when the event has none.
template <class D> void RaisePlain(D* field)
{
    if (field != nullptr)
        Managed::InvokeDelegate(field, nullptr);
}
// A handler of class D on the target's method of that name taking one argument.
template <class D> D* Make(System::Object* target, const char* method)
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 1, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}

// A handler without arguments on the target's method of that name; none when it has none.
template <class D> D* MakePlain(System::Object* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 0, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}
} // namespace HudEvents
