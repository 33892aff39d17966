#pragma once
// Zozez::Component: the base of everything attached to a game object. It keeps the
// reference to its owner and the four operations through which the owner talks to
// it. Components are attached and detached only through the game object's list
// operations. Main thread.

#include "Runtime/BaseClasses/EditorExtension.h"
// The owner accessors below resolve their reference inline and need the complete class.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

struct MessageIdentifier;
struct MessageData;

namespace Zozez
{
class Component : public EditorExtension
{
    ZZ_OBJECT_CLASS(Component, EditorExtension)
public:
    explicit Component(MemoryLabel label) : EditorExtension(label) {}
    ~Component() override = default;

    // Resolves the owner reference; derived classes call it first.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Re-attaches a loaded component that its owner does not list.
    void CheckConsistency() override;
    // The owner's name, or the registered class name without an owner.
    const char* GetName() const override;
    // Renames the owner; nothing without one.
    void SetName(const char* name) override;

    // Message-interest bits that the owner ORs into its mask.
    virtual uint32_t GetMessageMask();
    uint32_t GetComponentMask() { return GetMessageMask(); }
    // Calls the listeners of this component's event list with the kind (0 became
    // visible, 1 became invisible for renderers).
    void NotifyGameObject(int eventKind) { InvokeEvent(eventKind); }
    // The owner's mask changed to this value.
    virtual void OnMessageMaskChanged(uint32_t mask);
    // The component is about to be destroyed, alone or with its game object.
    virtual void OnOwnerDestroying();
    // The component became inactive (mode 0 script or animation, 2 single destruction, 3 owner destroyed).
    virtual void Deactivate(int mode);

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    int32_t GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    // Sends a message to every component of the owner (this one included).
    void SendMessageToGameObject(const MessageIdentifier& message, MessageData& data);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_GameObject" (meta flags 0x10041), left out of copies within memory.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend class GameObject;
    CachedPPtr<GameObject> m_GameObject;
};
} // namespace Zozez
