/*
 * Finds two named children at awake and shows one by activating it and deactivating the other.
 * ShowCurrent applies this to a row of toggles, picking the state by list index.
 */
#include "game/screens/TwoStateToggle.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
ZozezEngine::GameObject* ToggleChild(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child->get_gameObject() : nullptr;
}
} // namespace

void TwoStateToggle::Awake()
{
    first = ToggleChild(get_transform(), kFirstName);
    second = ToggleChild(get_transform(), kSecondName);
}

void TwoStateToggle::ShowFirst()
{
    // Both children are checked before either is switched, so a missing one raises with the other
    // left as it was.
    if (first == nullptr || second == nullptr)
        Managed::RaiseNullReference("TwoStateToggle: a state child is missing");
    first->SetActive(true);
    second->SetActive(false);
}

void TwoStateToggle::ShowSecond()
{
    if (first == nullptr || second == nullptr)
        Managed::RaiseNullReference("TwoStateToggle: a state child is missing");
    first->SetActive(false);
    second->SetActive(true);
}

void TwoStateToggle::ShowCurrent(System::Collections::Generic::List<TwoStateToggle*>* toggles, int32_t current)
{
    // A null list does nothing; an index outside the list puts every live toggle in its second
    // state.
    for (int32_t i = 0; toggles != nullptr && i < toggles->get_Count(); ++i)
    {
        TwoStateToggle* toggle = toggles->get_Item(i);
        if (!ZozezEngine::IsAlive(toggle))
            continue;
        if (i == current)
            toggle->ShowFirst();
        else
            toggle->ShowSecond();
    }
}
