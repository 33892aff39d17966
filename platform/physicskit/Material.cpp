/*
 * Checks values before they enter a material's stored description. A bad description is reported
 * through the scene's kit, while a bad value given to a setter is dropped silently and the old one
 * stays.
 */
#include "platform/physicskit/Material.h"

#include <cmath>

#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/KeptBlocks.h"

namespace PhysicsKit
{

void* Material::operator new(size_t size)
{
    return detail::TakeRecordBlock(size);
}

void Material::operator delete(void* block, size_t size) noexcept
{
    // The size must equal the one the block was taken with.
    detail::GiveRecordBlock(block, size);
}

bool Material::LoadFromDesc(const MaterialDesc& desc)
{
    if (!desc.IsValid())
    {
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Material::LoadFromDesc: the material description is invalid");
        return false;
    }
    // Copied whole only after the test, so a refused description leaves no partial change.
    m_Desc = desc;
    return true;
}

void Material::SetDynamicFriction(float value)
{
    if (std::isfinite(value) && value >= 0.0f)
        m_Desc.dynamicFriction = value;
}

void Material::SetStaticFriction(float value)
{
    if (std::isfinite(value) && value >= 0.0f)
        m_Desc.staticFriction = value;
}

void Material::SetRestitution(float value)
{
    // NaN fails both comparisons, so no separate finite test is needed.
    if (value >= 0.0f && value <= 1.0f)
        m_Desc.restitution = value;
}

} // namespace PhysicsKit
