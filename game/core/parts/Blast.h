#pragma once
// Blast: one explosion, shared by the explosive part and the level's explosion props. Every
// body with a collider in the sphere gets an impulse away from the centre, falling off with
// distance from 1 unit out, shared among the body's colliders and scaled down for bodies
// lighter than 0.4; explosive parts in the sphere go off in the same call (each once); the
// blast plays its effect and sound and is counted towards the explosion achievements.
// FadeAndDestroy plays an exploded object's mesh effect and then removes the object.
// Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Enumerator.h"

class Blast : public System::Object
{
    ZZ_CLASS_EX(Blast, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The effect stands this far towards the camera.
    static constexpr float kEffectDepth = 12.0F;

    // The whole blast at centre; effect may be null (none is shown).
    static void Detonate(ZozezEngine::Vector3 centre, float radius, float force, ZozezEngine::GameObject* effect);
    ZZ_METHOD(Detonate);
    // The object itself when it has a rigidbody, else its nearest ancestor with one, else null.
    static ZozezEngine::GameObject* FindBodyObject(ZozezEngine::GameObject* object);
    ZZ_METHOD(FindBodyObject);
    // n plus the colliders of the object and its descendants.
    static int32_t CountColliders(ZozezEngine::GameObject* object, int32_t n);
    ZZ_METHOD(CountColliders);
    // The impulse size for a body at that distance with that mass.
    static float Impulse(float force, float share, float distance, float bodyMass);
    ZZ_METHOD(Impulse);
    // Pushes the target's body away from centre; a target whose body is gone is skipped.
    static void Push(ZozezEngine::GameObject* target, ZozezEngine::Vector3 centre, float force, float share);
    ZZ_METHOD(Push);
    // One more explosion in the player's progress, offered to the three count achievements.
    static void CountExplosion();
    ZZ_METHOD(CountExplosion);
    // Runs on owner: its first mesh effect (itself or a child) shows with owner's renderer
    // hidden (its own renderer, or with searchChildren the first mesh renderer of it or a
    // child), and owner's object is destroyed when the effect has hidden again; at once
    // without a mesh effect.
    static Managed::Enumerator FadeAndDestroy(ZozezEngine::MonoBehaviour* owner, bool searchChildren = true);
};

// The player's explosion total after one explosion and its test against an achievement's
// threshold: reached when the threshold is below the total.
class ExplosionCounter : public System::Object
{
    ZZ_CLASS(ExplosionCounter, System::Object);

public:
    ZZ_FIELD(int32_t, count);

    bool IsReached(int32_t threshold) { return threshold < count; }
    ZZ_METHOD(IsReached);
};

// The effect's hidden notification target: destroys one game object.
class BlastRemover : public System::Object
{
    ZZ_CLASS(BlastRemover, System::Object);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, target);

    void Remove();
    ZZ_METHOD(Remove);
};
