#include "game/core/parts/ExplosivePart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/Blast.h"

void ExplosivePart::OnRunStart()
{
    contraption->AddAttachCount(partType, GetFacing(), 1);
}

void ExplosivePart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    OnCollisionEnterDefault(collision);
    if (collision->get_relativeVelocity().get_magnitude() > triggerSpeed)
        Explode();
}

void ExplosivePart::Explode()
{
    if (exploded)
        return;
    exploded = true;
    // A part of a contraption that is not running (a level object's blast in building) has
    // no counter to lower and no part list to leave.
    if (contraption != nullptr)
        contraption->AddAttachCount(partType, GetFacing(), -1);
    Blast::Detonate(get_transform()->get_position(), blastRadius, explosionForce, blastEffect);
    if (contraption != nullptr)
        contraption->RemovePart(this);
    StartCoroutine(Blast::FadeAndDestroy(this));
}
