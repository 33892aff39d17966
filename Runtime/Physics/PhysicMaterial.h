#pragma once
// PhysicMaterial: the friction and bounce asset of colliders (class 134). Each owns one
// kit material in the main scene; colliders put its index on their shapes. The
// manager's default material is also copied into kit material 0, which every shape
// without a material of its own uses. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicsKitInterface.h"

#include <cstdint>

class PhysicMaterial : public NamedObject
{
    ZZ_OBJECT_CLASS(PhysicMaterial, NamedObject)
public:
    explicit PhysicMaterial(MemoryLabel label);
    // Releases the kit material.
    ~PhysicMaterial() override;

    void Reset() override;
    // Creates or updates the kit material from the fields.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool CleanupBeforeUnload() override;

    // -1 before the first AwakeFromLoad (and after the kit refused the material).
    int GetMaterialIndex() const { return m_MaterialIndex; }
    KitMaterial* GetKitMaterial() const { return m_KitMaterial; }
    // The manager re-creates materials with a new scene (index 0 and no kit material when refused).
    void SetKitMaterial(KitMaterial* material, int index);

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value) { m_Bounciness = value; }
    int32_t GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int32_t mode) { m_FrictionCombine = mode; }
    int32_t GetBounceCombine() const { return m_BounceCombine; }
    void SetBounceCombine(int32_t mode) { m_BounceCombine = mode; }
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction) { m_FrictionDirection2 = direction; }
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value) { m_DynamicFriction2 = value; }
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value) { m_StaticFriction2 = value; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "dynamicFriction", "staticFriction", "bounciness", "frictionCombine", "bounceCombine",
    // "frictionDirection2", "dynamicFriction2", "staticFriction2".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ReleaseKitMaterial();

    Vector3f m_FrictionDirection2;
    int32_t m_FrictionCombine;
    int32_t m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int32_t m_MaterialIndex;
    KitMaterial* m_KitMaterial;
};
