/*
 * Implements the link between a component and its game object: names and messages are passed on to
 * the owner, and a loaded component missing from its owner's list is put back. Without an owner
 * these calls do nothing or fall back to the class name.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(Component, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_GameObject.Get();
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* owner = m_GameObject.Get();
    if (owner == nullptr)
        return;
    // Attaching is reached only after the whole list has been searched, so a component already
    // listed gets no second entry.
    for (int i = 0; i < owner->GetComponentCount(); ++i)
        if (owner->GetComponentAt(i) == this)
            return;
    LogFormatted(kLogError, __LINE__, owner->GetInstanceID(),
                 "CheckConsistency: GameObject does not reference component %s. Fixing.",
                 ClassIDToString(GetClassIDVirtual()));
    owner->AttachComponentEntry(*this);
}

const char* Component::GetName() const
{
    if (GameObject* owner = m_GameObject.Get())
        return owner->GetName();
    return ClassIDToString(GetClassIDVirtual());
}

void Component::SetName(const char* name)
{
    if (GameObject* owner = m_GameObject.Get())
        owner->SetName(name);
}

// These are the defaults for components that want no messages and hold nothing to release; derived
// classes override what they need.
uint32_t Component::GetMessageMask() { return 0; }
void Component::OnMessageMaskChanged(uint32_t) {}
void Component::OnOwnerDestroying() {}
void Component::Deactivate(int) {}

void Component::SendMessageToGameObject(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = m_GameObject.Get())
        owner->SendMessageAny(message, data);
}
} // namespace Zozez
