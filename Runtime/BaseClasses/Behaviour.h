#pragma once
// Behaviour: a component with an enabled flag that is registered with its manager (or
// registry) exactly while it is enabled and its game object is active. Concrete classes
// choose the manager through AddToManager and RemoveFromManager. Main thread.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>

class Behaviour : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Behaviour, Zozez::Component)
public:
    explicit Behaviour(MemoryLabel label);
    ~Behaviour() override = default;

    // Class callbacks: create and delete the update managers.
    static void InitializeClass();
    static void CleanupClass();

    // The per-pass calls of the managers; empty here.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    // Nothing when the value equals the current flag; else sets it and updates the registration.
    virtual void SetEnabled(bool value);
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Component load completion, then the registration for the owner's activity.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Leaves the manager when registered.
    void Deactivate(int mode) override;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
    // Registered exactly when active and enabled; the flag changes before the call.
    void UpdateEnabledState(bool active);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Enabled" (UInt8, meta flags 0x101), then alignment.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool IsOwnerActive() const;

    uint8_t m_Enabled;
    uint8_t m_IsAdded;
};
