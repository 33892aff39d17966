/*
 * Two kinds of props blow up once when something hits them fast enough, and both run their blast
 * through the Detonate template. A collision reaches Explode, which sets the prop's flag,
 * detonates, raises the stored explosion total and then starts a coroutine for the ending.
 * Detonate works through the prop's own FindBodyOwner and CountColliders and a push callback, so
 * it asks for no common base class. Both kinds add to one saved total under the same key, and the
 * explosion achievements are tested against the new value.
 */
#include "game/levels/ExplosionProps.h"

#include "game/core/EffectPool.h"
#include "game/core/parts/Blast.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace
{
// Both props' blast: every collider in the sphere still alive has its body's owner pushed by
// an equal share of its colliders, and explosive parts among them go off; then the effect in
// front of the centre and the explosion sound.
// With effectRequired, a level with an effect pool spawns the effect even when the prop has
// none, which fails there with the null reference before the sound.
template <class Prop, class Push>
void Detonate(Prop* prop, ZozezEngine::Vector3 centre, float radius, ZozezEngine::GameObject* effect, Push push,
              bool effectRequired)
{
    Managed::Array<ZozezEngine::Collider*>* hits = ZozezEngine::Physics::OverlapSphere(centre, radius);
    for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZozezEngine::Collider* hit = (*hits)[i];
        // An explosive part set off earlier in the list may have taken it away.
        if (!ZozezEngine::IsAlive(hit))
            continue;
        // Each collider hit brings its owner one share: an owner with four colliders gets 0.25 per
        // hit, so with two of them in the sphere the shares add up to 0.5.
        if (ZozezEngine::GameObject* owner = prop->FindBodyOwner(hit->get_gameObject()); owner != nullptr)
            push(owner, 1.0F / static_cast<float>(prop->CountColliders(owner, 0)));
        if (auto* part = hit->get_gameObject()->GetComponent<ExplosivePart>(); ZozezEngine::IsAlive(part))
            part->Explode();
    }
    if (EffectPool* pool = GameBehaviour::get_EffectPool();
        ZozezEngine::IsAlive(pool) && (effectRequired || ZozezEngine::IsAlive(effect)))
        pool->Spawn(effect, centre - ZozezEngine::Vector3(0.0F, 0.0F, 1.0F) * Blast::kEffectDepth, true);
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->explosion != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->explosion, centre);
}
} // namespace

void Explosion::OnCollision(ZozezEngine::Collision* collision)
{
    // Strictly faster: a hit at exactly detonationSpeed does nothing. The magnitude ignores the
    // direction of the hit.
    if (collision->get_relativeVelocity().get_magnitude() > detonationSpeed)
        Explode();
}

void Explosion::Explode()
{
    if (hasExploded)
        return;
    // Set before the blast, so that a call arriving while the blast is still running returns at
    // once, without a second blast or count.
    hasExploded = true;
    Detonate(this, get_transform()->get_position(), explosionRadius, blastEffectPrefab,
             [this](ZozezEngine::GameObject* owner, float share) { ApplyImpulse(owner, share); }, true);
    CountForAchievements();
    // Without a renderer the prop stays where it was, its effect unplayed.
    ZozezEngine::Renderer* renderer = GetComponent<ZozezEngine::Renderer>();
    if (!ZozezEngine::IsAlive(renderer))
        return;
    renderer->set_enabled(false);
    StartCoroutine(EffectRoutine());
}

// Detonate calls this and CountColliders on its template type by name, so both prop classes must
// keep these names and compatible signatures.
ZozezEngine::GameObject* Explosion::FindBodyOwner(ZozezEngine::GameObject* object)
{
    return Blast::FindBodyObject(object);
}

int32_t Explosion::CountColliders(ZozezEngine::GameObject* object, int32_t count)
{
    return Blast::CountColliders(object, count);
}

void Explosion::ApplyImpulse(ZozezEngine::GameObject* object, float share)
{
    Blast::Push(object, get_transform()->get_position(), explosionForce, share);
}

void Explosion::CountForAchievements()
{
    // Without an achievement manager nothing is counted: the stored total stays as it is.
    if (!AchievementManager::get_IsInstantiated())
        return;
    System::String* key = Managed::NewString(PartNames::kExplosionsKey);
    // The default is 0, so the first explosion stores 1.
    const int32_t count = GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr) + 1;
    GameProgress::SetInt(key, count, ProgressTarget::Local);
    // The new total travels in an object the delegate is bound to, since the test itself receives
    // just the threshold. A total of 10 passes thresholds up to 10 and fails 11.
    auto* counted = Managed::New<ExplosionCountTest>();
    counted->count = count;
    auto* test = static_cast<ThresholdTest*>(Managed::CreateDelegate(
        Managed::ClassOf<ThresholdTest>(), counted, Managed::FindMethod(Managed::ClassOf<ExplosionCountTest>(), "Test", 1, 0)));
    for (const char* id : PartNames::kExplosionAchievements)
        AchievementManager::get_Instance()->ReportIfNew(Managed::NewString(id), 100.0, test);
}

Managed::Enumerator Explosion::EffectRoutine()
{
    auto* effect = GetComponentInChildren<MeshEffect>();
    if (!ZozezEngine::IsAlive(effect))
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        co_return;
    }
    if (ZozezEngine::Renderer* renderer = GetComponent<ZozezEngine::Renderer>(); ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(false);
    // On this path the routine destroys nothing itself: removal is left to the effect's hidden
    // notification, registered before the effect is switched on so that it is in place whenever
    // the effect ends.
    auto* remover = Managed::New<BlastRemover>();
    remover->target = get_gameObject();
    effect->AddHidden(static_cast<EffectNotification*>(Managed::CreateDelegate(
        Managed::ClassOf<EffectNotification>(), remover, Managed::FindMethod(Managed::ClassOf<BlastRemover>(), "Remove", 0, 0))));
    effect->set_Enabled(true);
    // An effect without a curve (or keys) stays enabled: its length is unknown.
    ZozezEngine::AnimationCurve* curve = effect->showCurve;
    if (curve == nullptr || curve->get_length() == 0)
        co_return;
    co_yield ZozezEngine::WaitForSeconds::New(MeshEffect::Duration(curve));
    // The effect can be destroyed during the wait, so it is checked again before it is switched
    // off.
    if (ZozezEngine::IsAlive(effect))
        effect->set_Enabled(false);
}

void ExplosiveObject::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    if (collision->get_relativeVelocity().get_magnitude() > triggerSpeed)
        Explode();
}

void ExplosiveObject::Explode()
{
    if (exploded)
        return;
    exploded = true;
    // The last argument is false here: without a blast effect the spawn is skipped and the sound
    // can still play.
    Detonate(this, get_transform()->get_position(), blastRadius, blastEffect,
             [this](ZozezEngine::GameObject* owner, float share) { ApplyBlast(owner, share); }, false);
    CountExplosion();
    StartCoroutine(StartFinish());
}

ZozezEngine::GameObject* ExplosiveObject::FindBodyOwner(ZozezEngine::GameObject* object)
{
    return Blast::FindBodyObject(object);
}

int32_t ExplosiveObject::CountColliders(ZozezEngine::GameObject* object, int32_t count)
{
    return Blast::CountColliders(object, count);
}

void ExplosiveObject::ApplyBlast(ZozezEngine::GameObject* object, float share)
{
    Blast::Push(object, get_transform()->get_position(), blastForce, share);
}

void ExplosiveObject::CountExplosion()
{
    if (!AchievementManager::get_IsInstantiated())
        return;
    // The same key as in Explosion::CountForAchievements, so both kinds of prop raise one total: 4
    // left by one becomes 5 here.
    System::String* key = Managed::NewString(PartNames::kExplosionsKey);
    const int32_t count = GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr) + 1;
    GameProgress::SetInt(key, count, ProgressTarget::Local);
    auto* predicate = Managed::New<ExplosionCountPredicate>();
    predicate->count = count;
    // The method is looked up on the base class, while the delegate is bound to the derived
    // predicate that carries the count.
    const Managed::Method* reached = Managed::FindMethod(Managed::ClassOf<CountThreshold>(), "Reached", 1, 0);
    auto* test = static_cast<ThresholdTest*>(Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), predicate, reached));
    for (const char* id : PartNames::kExplosionAchievements)
        AchievementManager::get_Instance()->ReportIfNew(Managed::NewString(id), 100.0, test);
}

Managed::Enumerator ExplosiveObject::FinishRoutine()
{
    // Only the object's own renderer hides while its effect plays.
    return Blast::FadeAndDestroy(this, false);
}

Managed::Enumerator ExplosiveObject::StartFinish()
{
    return FinishRoutine();
}
