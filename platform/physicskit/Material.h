#pragma once
// A friction and restitution material of one scene, addressed by its index in
// shapes. Index 0 is the scene's default material and always exists. Main thread.

#include <cstddef>
#include <cstdint>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

class Scene;

class Material
{
public:
    uint16_t GetMaterialIndex() const { return m_Index; }
    Scene& GetScene() const { return *m_Scene; }

    // False, with an error reported and nothing changed, for an invalid description.
    bool LoadFromDesc(const MaterialDesc& desc);
    void SaveToDesc(MaterialDesc& desc) const { desc = m_Desc; }
    const MaterialDesc& GetDesc() const { return m_Desc; }

    void SetDynamicFriction(float value);
    float GetDynamicFriction() const { return m_Desc.dynamicFriction; }
    void SetStaticFriction(float value);
    float GetStaticFriction() const { return m_Desc.staticFriction; }
    void SetRestitution(float value);
    float GetRestitution() const { return m_Desc.restitution; }
    void SetDynamicFrictionV(float value) { m_Desc.dynamicFrictionV = value; }
    void SetStaticFrictionV(float value) { m_Desc.staticFrictionV = value; }
    void SetDirOfAnisotropy(const Vec3& dir) { m_Desc.dirOfAnisotropy = dir; }
    Vec3 GetDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void SetFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t GetFlags() const { return m_Desc.flags; }
    void SetFrictionCombineMode(CombineMode mode) { m_Desc.frictionCombineMode = mode; }
    void SetRestitutionCombineMode(CombineMode mode) { m_Desc.restitutionCombineMode = mode; }

private:
    friend class Scene;
    Material(Scene& scene, uint16_t index, const MaterialDesc& desc) : m_Scene(&scene), m_Index(index), m_Desc(desc) {}
    // Released materials' blocks serve the next materials made.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    Scene* m_Scene;
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

} // namespace PhysicsKit
