#pragma once
// ExplosivePart: blows up once, when activated, when it hits something faster than its
// trigger speed or when another blast reaches it. Every body in its blast sphere gets an
// impulse falling off with distance (shared among the body's colliders, scaled down for
// light bodies), explosives in the sphere go off at once, the blast is counted in the
// player's progress, and the part leaves the contraption and fades out through its mesh
// effect before it is destroyed. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "platform/runtime/Enumerator.h"

class ExplosivePart : public ContraptionPart
{
    ZZ_CLASS(ExplosivePart, ContraptionPart);

public:
    // The effect stands this far towards the camera.
    static constexpr float kEffectDepth = 12.0F;

    ZZ_FIELD(float, explosionForce);
    ZZ_FIELD(float, blastRadius);
    ZZ_FIELD(float, triggerSpeed);
    ZZ_FIELD(bool, exploded);
    ZZ_FIELD(ZozezEngine::GameObject*, blastEffect);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void BeginActivation() { Explode(); }
    ZZ_METHOD(BeginActivation);
    // The control panel offers it; losing its neighbours changes nothing on it.
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    void OnDetached() {}
    ZZ_METHOD(OnDetached);

    // Does nothing after the first call. Level objects call it for their own blasts.
    void Explode();
    ZZ_METHOD(Explode);
    // The object itself when it has a rigidbody, else its nearest ancestor with one, else null.
    static ZozezEngine::GameObject* FindBodyObject(ZozezEngine::GameObject* object);
    ZZ_METHOD(FindBodyObject);
    // n plus the colliders of the object and its descendants.
    static int32_t CountColliders(ZozezEngine::GameObject* object, int32_t n);
    ZZ_METHOD(CountColliders);
    void Push(ZozezEngine::GameObject* target, float share);
    ZZ_METHOD(Push);
    // The impulse size for a body at that distance with that mass.
    static float BlastImpulse(float force, float share, float distance, float bodyMass);
    ZZ_METHOD(BlastImpulse);
    static void CountExplosion();
    ZZ_METHOD(CountExplosion);
    Managed::Enumerator StartFade();
    // Destroys the part's game object (the effect's completion handler).
    void DestroySelf();
    ZZ_METHOD(DestroySelf);
};
