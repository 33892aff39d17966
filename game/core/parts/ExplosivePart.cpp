/*
 * Counts the part in its contraption at the run start and sets off one shared blast when it is
 * activated, hit hard or reached by another blast. Explode takes the count back, detonates, leaves
 * the contraption and starts the fade, in that order; most other methods only pass on to Blast.
 */
#include "game/core/parts/ExplosivePart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/Blast.h"
#include "managed/engine/Color.h"
#include "managed/engine/Resources.h"

void ExplosivePart::OnRunStart()
{
    contraption->AddAttachCount(partType, GetFacing(), 1);
}

void ExplosivePart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    OnCollisionEnterDefault(collision);
    // An impact at exactly triggerSpeed does not set it off.
    if (collision->get_relativeVelocity().get_magnitude() > triggerSpeed)
        Explode();
}

void ExplosivePart::Explode()
{
    if (exploded)
        return;
    // Set before the blast goes out: two explosives within reach of each other would otherwise
    // keep setting each other off without end.
    exploded = true;
    // A part of a contraption that is not running (a level object's blast in building) has
    // no counter to lower and no part list to leave.
    if (contraption != nullptr)
        contraption->AddAttachCount(partType, GetFacing(), -1);
    Blast::Detonate(get_transform()->get_position(), blastRadius, explosionForce, blastEffect);
    if (contraption != nullptr)
        contraption->RemovePart(this);
    StartCoroutine(StartFade());
}

ZozezEngine::GameObject* ExplosivePart::FindBodyObject(ZozezEngine::GameObject* object)
{
    return Blast::FindBodyObject(object);
}

int32_t ExplosivePart::CountColliders(ZozezEngine::GameObject* object, int32_t n)
{
    return Blast::CountColliders(object, n);
}

void ExplosivePart::Push(ZozezEngine::GameObject* body, float share)
{
    Blast::Push(body, get_transform()->get_position(), explosionForce, share);
}

void ExplosivePart::CountExplosion()
{
    Blast::CountExplosion();
}

Managed::Enumerator ExplosivePart::StartFade()
{
    return Blast::FadeAndDestroy(this);
}

void ExplosivePart::OnDrawGizmos()
{
    ZozezEngine::Gizmos::set_color(ZozezEngine::Color(1.0F, 0.92F, 0.016F, 1.0F));
    ZozezEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), blastRadius);
}
