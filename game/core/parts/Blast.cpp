/*
 * Applies an explosion to everything within a radius and handles its sound, effect, count and the
 * exploding object's fade. Detonate pushes the body behind each collider hit, sets off other
 * explosive parts on the way, and then plays the sound, spawns the effect and calls
 * CountExplosion. FadeAndDestroy is a separate coroutine for the owner's side: it swaps the
 * visible object for its mesh effect and leaves the final removal to a BlastRemover.
 */
#include "game/core/parts/Blast.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

void Blast::Detonate(Vector3 centre, float radius, float force, GameObject* effect)
{
    // The result has one entry per collider, so a body with several colliders is pushed once for
    // each one hit.
    Managed::Array<ZozezEngine::Collider*>* hits = ZozezEngine::Physics::OverlapSphere(centre, radius);
    for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZozezEngine::Collider* hit = (*hits)[i];
        // A chain reaction earlier in the list may have destroyed it.
        if (!IsAlive(hit))
            continue;
        GameObject* bodyObject = FindBodyObject(hit->get_gameObject());
        // Each push carries one share of the force: a body with four colliders gets a quarter per
        // hit, and the full force only if all four are in range. The count cannot be 0, because
        // the collider that was hit lies on the body object or below it.
        if (bodyObject != nullptr)
            Push(bodyObject, centre, force, 1.0F / static_cast<float>(CountColliders(bodyObject, 0)));
        // This runs inside the loop, so a chain reaction finishes before the next collider is
        // handled.
        if (auto* other = hit->get_gameObject()->GetComponent<ExplosivePart>(); IsAlive(other))
            other->Explode();
    }
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->explosion != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->explosion, centre);
    if (EffectPool* pool = GameBehaviour::get_EffectPool(); IsAlive(pool) && effect != nullptr)
        pool->Spawn(effect, centre - Vector3(0.0F, 0.0F, 1.0F) * kEffectDepth, true);
    CountExplosion();
}

// Climbs from the object itself through its parents and returns the nearest one with a rigidbody,
// or null for scenery without one.
GameObject* Blast::FindBodyObject(GameObject* object)
{
    for (ZozezEngine::Transform* t = object->get_transform(); t != nullptr; t = t->get_parent())
        if (IsAlive(t->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>()))
            return t->get_gameObject();
    return nullptr;
}

// Adds to n one for each object in the tree that has a collider; several colliders on a single
// object still count as one.
int32_t Blast::CountColliders(GameObject* object, int32_t n)
{
    if (IsAlive(object->GetComponent<ZozezEngine::Collider>()))
        ++n;
    ZozezEngine::Transform* t = object->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        n = CountColliders(t->GetChild(i)->get_gameObject(), n);
    return n;
}

float Blast::Impulse(float force, float share, float distance, float bodyMass)
{
    // The floor of 1 keeps the divisor from nearing 0, so closer bodies get no more than those at
    // distance 1. With force 80, share 0.5 and distance 4 the result is 40 / 8 = 5.
    const float r = std::max(distance, 1.0F);
    float f = share * force / std::pow(r, 1.5F);
    // Light bodies get less, so they are not flung away: a mass of 0.2 halves the impulse, and a
    // mass of 0.05 leaves a twentieth of it.
    if (bodyMass < 0.1F)
        f *= bodyMass;
    else if (bodyMass < 0.4F)
        f *= bodyMass / 0.4F;
    return f;
}

void Blast::Push(GameObject* target, Vector3 centre, float force, float share)
{
    // An explosive part set off earlier in the same blast can take a body with it.
    auto* rigidbody = IsAlive(target) ? target->GetComponent<ZozezEngine::Rigidbody>() : nullptr;
    if (!IsAlive(rigidbody))
        return;
    const Vector3 d = target->get_transform()->get_position() - centre;
    const float f = Impulse(force, share, d.get_magnitude(), rigidbody->get_mass());
    rigidbody->AddForce(d.get_normalized() * f, ZozezEngine::ForceMode::Impulse);
}

void Blast::CountExplosion()
{
    if (!GameLinks::HasAchievementManager() || !GameLinks::GameFlowIsInLevel())
        return;
    // The new count is stored before the achievements are tested, and the counter carries the same
    // number, so this explosion is included.
    const int32_t count = GameLinks::ProgressGetInt(PartNames::kExplosionsKey, 0) + 1;
    GameLinks::ProgressSetInt(Managed::NewString(PartNames::kExplosionsKey), count);
    auto* counter = Managed::New<ExplosionCounter>();
    counter->count = count;
    const Managed::Method* test = Managed::FindMethod(Managed::ClassOf<ExplosionCounter>(), "IsReached", 1, 0);
    // The ids are tried in table order, and the first report that returns true ends the search.
    for (const char* id : PartNames::kExplosionAchievements)
        if (GameLinks::ReportIfReachedBy(id, 100.0, counter, test))
            return;
}

void BlastRemover::Remove()
{
    if (IsAlive(target))
        ZozezEngine::Object::Destroy(target);
}

Managed::Enumerator Blast::FadeAndDestroy(ZozezEngine::MonoBehaviour* owner, bool searchChildren)
{
    auto* effect = owner->GetComponentInChildren<MeshEffect>();
    // Without a mesh effect there is nothing to wait for, so the object goes at once.
    if (!IsAlive(effect))
    {
        ZozezEngine::Object::Destroy(owner->get_gameObject());
        co_return;
    }
    ZozezEngine::Renderer* renderer = searchChildren ? owner->GetComponentInChildren<ZozezEngine::MeshRenderer>()
                                                     : owner->GetComponent<ZozezEngine::Renderer>();
    if (IsAlive(renderer))
        renderer->set_enabled(false);
    // The remover carries the game object to the effect's hidden notice, and its Remove tolerates
    // a target that has already been destroyed.
    auto* remover = Managed::New<BlastRemover>();
    remover->target = owner->get_gameObject();
    const Managed::Method* remove = Managed::FindMethod(Managed::ClassOf<BlastRemover>(), "Remove", 0, 0);
    effect->AddHidden(static_cast<EffectNotification*>(
        Managed::CreateDelegate(Managed::ClassOf<EffectNotification>(), remover, remove)));
    // Enabled only after the notice is attached, so that hiding cannot come before there is a
    // handler for it.
    effect->set_Enabled(true);
    co_yield ZozezEngine::WaitForSeconds::New(MeshEffect::Duration(effect->showCurve));
    // The effect may have been destroyed during the wait, hence the second check.
    if (IsAlive(effect))
        effect->set_Enabled(false);
}
