#pragma once
// The level's explosives: Explosion (a prop) and ExplosiveObject (a numbered resettable level
// object, replaced by a fresh copy back in building) blow up once when hit faster than their
// trigger speed. Explosion sets off the shared blast (game/core/parts/Blast.h) at its
// position; ExplosiveObject runs the same steps itself (bodies in the radius pushed through
// the blast's shares, explosive parts set off, effect, then sound) and offers every one of
// the three explosion achievements the new total with an at-least test. Then their mesh
// effect plays and the object removes itself. An Explosion without a renderer of its own
// stays after its blast; one whose effect has no curve leaves the effect on. Main thread.

#include "game/core/contraption/GameLinks.h"
#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/Collision.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Enumerator.h"

class Explosion : public GameBehaviour
{
    ZZ_CLASS(Explosion, GameBehaviour);

public:
    ZZ_FIELD(float, explosionForce);
    ZZ_FIELD(float, explosionRadius);
    ZZ_FIELD(float, detonationSpeed);
    ZZ_FIELD(ZozezEngine::GameObject*, blastEffectPrefab);
    ZZ_FIELD(bool, hasExploded);

    // The engine's collision message runs OnCollision.
    void OnCollisionEnter(ZozezEngine::Collision* collision) { OnCollision(collision); }
    ZZ_METHOD(OnCollisionEnter);
    void OnCollision(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollision);
    void Explode();
    ZZ_METHOD(Explode);
    // The steps of the blast, as Explode runs them.
    static ZozezEngine::GameObject* FindBodyOwner(ZozezEngine::GameObject* object);
    ZZ_METHOD(FindBodyOwner);
    static int32_t CountColliders(ZozezEngine::GameObject* object, int32_t count);
    ZZ_METHOD(CountColliders);
    void ApplyImpulse(ZozezEngine::GameObject* object, float share);
    ZZ_METHOD(ApplyImpulse);
    static void CountForAchievements();
    ZZ_METHOD(CountForAchievements);
    Managed::Enumerator EffectRoutine();
    ZZ_METHOD(EffectRoutine);
};

// The explosion total after one explosion of the prop, against an achievement's
// threshold: passes when the total is at least the threshold.
class ExplosionCountTest : public System::Object
{
    ZZ_CLASS(ExplosionCountTest, System::Object);

public:
    ZZ_FIELD(int32_t, count);

    bool Test(int32_t threshold) { return count >= threshold; }
    ZZ_METHOD(Test);
};

// The explosion total after one explosion of a level object, against an achievement's
// threshold: reached when the total is at least the threshold.
class ExplosionCountPredicate : public CountThreshold
{
    ZZ_CLASS(ExplosionCountPredicate, CountThreshold);
};

class ExplosiveObject : public LevelTriggerBase
{
    ZZ_CLASS(ExplosiveObject, LevelTriggerBase);

public:
    ZZ_FIELD(float, blastForce);
    ZZ_FIELD(float, blastRadius);
    ZZ_FIELD(float, triggerSpeed);
    ZZ_FIELD(ZozezEngine::GameObject*, blastEffect);
    ZZ_FIELD(bool, exploded);

    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void Explode();
    ZZ_METHOD(Explode);
    static ZozezEngine::GameObject* FindBodyOwner(ZozezEngine::GameObject* object);
    ZZ_METHOD(FindBodyOwner);
    static int32_t CountColliders(ZozezEngine::GameObject* object, int32_t count);
    ZZ_METHOD(CountColliders);
    void ApplyBlast(ZozezEngine::GameObject* object, float share);
    ZZ_METHOD(ApplyBlast);
    static void CountExplosion();
    ZZ_METHOD(CountExplosion);
    Managed::Enumerator FinishRoutine();
    ZZ_METHOD(FinishRoutine);
    // The FinishRoutine of this object, for the explosion to start.
    Managed::Enumerator StartFinish();
    ZZ_METHOD(StartFinish);
};
