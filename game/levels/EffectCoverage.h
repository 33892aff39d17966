#pragma once
// Whether a contraption's beam or cone effect (MeshEffect, reached through the touching
// collider's MeshEffectLink) covers a point: within the focus radius of its focus point,
// within its reach (plus extra reach) of the touching collider, or inside its cone (the
// angle to the effect's up axis below half the cone angle). Main thread.

#include "managed/engine/Collider.h"
#include "managed/engine/Vector3.h"

class MeshEffect;

namespace EffectCoverage
{
constexpr int32_t kModeAtOnce = 0;
constexpr int32_t kModeCovering = 1;

// The effect the collider belongs to, or null.
MeshEffect* EffectOf(ZozezEngine::Collider* collider);
bool InFocus(MeshEffect* effect, ZozezEngine::Vector3 point);
// from: the touching collider's position, flattened to z = 0 by the callers' rules.
bool InReach(MeshEffect* effect, ZozezEngine::Vector3 from, ZozezEngine::Vector3 point);
bool InCone(MeshEffect* effect, ZozezEngine::Vector3 from, ZozezEngine::Vector3 point);
} // namespace EffectCoverage
