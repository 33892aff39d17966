#pragma once
// Zozez::InteractiveCloth (class 160): a free cloth in world space in the main physics
// scene, stepped with the rigid bodies in every fixed step. It collides with the scene,
// can hang from colliders (ClothAttachment), tear and inflate; ClothRenderer draws it.
// Main thread.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Physics/Cloth/Cloth.h"

#include <vector>

class Collider;

namespace Zozez
{

struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    ZZ_OBJECT_CLASS(InteractiveCloth, Zozez::Cloth)
public:
    explicit InteractiveCloth(MemoryLabel label);
    // Leaves the fixed-update list, then releases the kit cloth.
    ~InteractiveCloth() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Create() override;
    void Pause() override;
    void Resume() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void SetFriction(float value);
    void SetDensity(float value);
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    void SetTearFactor(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    float GetFriction() const { return m_Friction; }
    float GetDensity() const { return m_Density; }
    float GetPressure() const { return m_Pressure; }
    float GetCollisionResponse() const { return m_CollisionResponse; }
    float GetTearFactor() const { return m_TearFactor; }
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    bool IsTorn() const { return m_Torn; }

protected:
    void OnTorn() override;

private:
    void ApplyOwnSettings();

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn = false;
    MeshReference m_CreatedMesh;
    BehaviourListNode m_FixedUpdateNode;
};

} // namespace Zozez
