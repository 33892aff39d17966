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
};
