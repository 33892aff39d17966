#pragma once
// ExplosivePart: blows up once, when activated, when it hits something faster than its
// trigger speed or when another blast reaches it. The blast is the shared one (Blast.h);
// the part leaves the contraption and fades out through its mesh effect before it is
// destroyed. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class ExplosivePart : public ContraptionPart
{
    ZZ_CLASS(ExplosivePart, ContraptionPart);

public:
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

    // Does nothing after the first call. Other blasts call it for explosives in their reach.
    void Explode();
    ZZ_METHOD(Explode);
    // The steps of the blast, the shared one's (Blast.h).
    static ZozezEngine::GameObject* FindBodyObject(ZozezEngine::GameObject* object);
    ZZ_METHOD(FindBodyObject);
    static int32_t CountColliders(ZozezEngine::GameObject* object, int32_t n);
    ZZ_METHOD(CountColliders);
    // Pushes the body away from this part with its share of the impulse.
    void Push(ZozezEngine::GameObject* body, float share);
    ZZ_METHOD(Push);
    static void CountExplosion();
    ZZ_METHOD(CountExplosion);
    // The fade routine: the mesh effect shows, then the part's object goes.
    Managed::Enumerator StartFade();
    ZZ_METHOD(StartFade);
    // The blast sphere, in the editor.
    void OnDrawGizmos();
    ZZ_METHOD(OnDrawGizmos);
};
