/*
 * Mirrors the friction and bounce fields of a material asset into a kit material. The setters
 * change fields only; AwakeFromLoad pushes them to the kit, creating the kit material the first
 * time and updating it in place later. The kit pointer and index change together, and releasing
 * clears both, so the unload step and the destructor can each release without doing it twice.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(PhysicMaterial, false)

PhysicMaterial::PhysicMaterial(MemoryLabel label)
    : NamedObject(label)
    , m_FrictionCombine(0)
    , m_BounceCombine(0)
    , m_DynamicFriction(0.4F)
    , m_StaticFriction(0.4F)
    , m_Bounciness(0.0F)
    , m_DynamicFriction2(0.0F)
    , m_StaticFriction2(0.0F)
    , m_MaterialIndex(-1)
    , m_KitMaterial(nullptr)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionDirection2 = Vector3f::zero;
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4F;
    m_StaticFriction = 0.4F;
    m_Bounciness = 0.0F;
    m_DynamicFriction2 = 0.0F;
    m_StaticFriction2 = 0.0F;
}

void PhysicMaterial::ReleaseKitMaterial()
{
    // The scene comes from the material itself, so the main scene need not be looked up.
    if (m_KitMaterial)
        m_KitMaterial->GetScene().ReleaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
    m_MaterialIndex = -1;
}

bool PhysicMaterial::CleanupBeforeUnload()
{
    ReleaseKitMaterial();
    return true;
}

// Overwrites the old pointer without releasing it.
void PhysicMaterial::SetKitMaterial(KitMaterial* material, int index)
{
    m_KitMaterial = material;
    m_MaterialIndex = index;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    KitScene* scene = PhysicsManager::GetMainScene();
    // The fields stay as loaded; a later call with a scene creates the kit material.
    if (scene == nullptr)
        return;

    KitMaterialDesc description;
    description.dynamicFriction = m_DynamicFriction;
    description.staticFriction = m_StaticFriction;
    // Only the kit's copy is limited: a bounciness of 1.5 reaches it as 1 while the field keeps
    // 1.5.
    description.restitution = std::clamp(m_Bounciness, 0.0F, 1.0F);
    description.dynamicFrictionV = m_DynamicFriction2;
    description.staticFrictionV = m_StaticFriction2;
    description.frictionCombineMode = static_cast<KitCombineMode>(m_FrictionCombine);
    description.restitutionCombineMode = static_cast<KitCombineMode>(m_BounceCombine);
    description.dirOfAnisotropy = KitVec3(1.0F, 0.0F, 0.0F);
    description.flags = 0;

    if (m_KitMaterial)
    {
        // Updating in place keeps the index that shapes already refer to.
        m_KitMaterial->LoadFromDesc(description);
    }
    else
    {
        m_KitMaterial = scene->CreateMaterial(description);
        // A refused material falls back to the default one.
        m_MaterialIndex = m_KitMaterial ? m_KitMaterial->GetMaterialIndex() : 0;
    }
    // With the pointer still null, the next call tries to create the material again.
    if (m_KitMaterial == nullptr)
        return;

    // Below 0.1 the direction counts as unset and anisotropy is switched off. Otherwise it is
    // scaled to unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const float length = Magnitude(m_FrictionDirection2);
    if (length < 0.1F)
    {
        m_KitMaterial->SetDirOfAnisotropy(KitVec3());
        m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() & ~Kit::kMaterialAnisotropic);
    }
    else
    {
        m_KitMaterial->SetDirOfAnisotropy(ToKit(m_FrictionDirection2 / length));
        m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() | Kit::kMaterialAnisotropic);
    }

    // Done last, so the description read back includes the direction and flag set just above.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager && manager->GetCachedDefaultMaterial() == this)
        if (KitMaterial* defaultMaterial = scene->GetMaterialFromIndex(0))
            defaultMaterial->LoadFromDesc(m_KitMaterial->GetDesc());
}
