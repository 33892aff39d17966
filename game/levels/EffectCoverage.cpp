/*
 * Stateless geometric tests that tell whether a mesh effect covers a point; the three point tests
 * dereference the effect unchecked, so the null that EffectOf can return must be caught first.
 */
#include "game/levels/EffectCoverage.h"

#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

namespace EffectCoverage
{
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

MeshEffect* EffectOf(ZozezEngine::Collider* collider)
{
    auto* link = IsAlive(collider) ? collider->GetComponent<MeshEffectLink>() : nullptr;
    return IsAlive(link) && IsAlive(link->effect) ? link->effect : nullptr;
}

bool InFocus(MeshEffect* effect, Vector3 point)
{
    return Vector3::Distance(point, effect->focusPoint) < effect->focusRadius;
}

bool InReach(MeshEffect* effect, Vector3 from, Vector3 point)
{
    return Vector3::Distance(point, from) <= effect->reach + effect->extraReach;
}

bool InCone(MeshEffect* effect, Vector3 from, Vector3 point)
{
    // The cone angle is the full opening: at 60, directions under 30 degrees from the up axis
    // pass.
    return Vector3::Angle(point - from, effect->get_transform()->get_up()) < effect->coneAngle * 0.5F;
}
} // namespace EffectCoverage
