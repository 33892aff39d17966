/*
 * Keeps a behaviour's registration in step with its enabled flag and its owner's activity.
 * SetEnabled and AwakeFromLoad both end in UpdateEnabledState, which compares the wanted state
 * with m_IsAdded and calls AddToManager or RemoveFromManager only on a change. Deactivate
 * unregisters directly, whatever the enabled flag says.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Behaviour, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

Behaviour::Behaviour(MemoryLabel label) : Zozez::Component(label), m_Enabled(1), m_IsAdded(0)
{
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void Behaviour::Update() {}
void Behaviour::FixedUpdate() {}
void Behaviour::LateUpdate() {}

bool Behaviour::IsOwnerActive() const
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    // A behaviour without a game object counts as inactive and so is not registered.
    return owner != nullptr && owner->IsActive();
}

void Behaviour::SetEnabled(bool value)
{
    if (value == (m_Enabled != 0))
        return;
    m_Enabled = value ? 1 : 0;
    UpdateEnabledState(IsOwnerActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool enabled = m_Enabled != 0;
    if (active && enabled)
    {
        if (m_IsAdded)
            return;
        // Set before the virtual call, so an update made from inside AddToManager returns early
        // instead of adding twice.
        m_IsAdded = 1;
        AddToManager();
        return;
    }
    if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsOwnerActive());
}

void Behaviour::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}
