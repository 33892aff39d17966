#include "game/levels/ExplosionProps.h"

#include "game/core/parts/Blast.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

void Explosion::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    if (collision->get_relativeVelocity().get_magnitude() > detonationSpeed)
        Explode();
}

void Explosion::Explode()
{
    if (hasExploded)
        return;
    hasExploded = true;
    Blast::Detonate(get_transform()->get_position(), explosionRadius, explosionForce, blastEffectPrefab);
    if (!ZozezEngine::IsAlive(GetComponent<ZozezEngine::Renderer>()))
        return;
    StartCoroutine(Blast::FadeAndDestroy(this));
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
    Blast::Detonate(get_transform()->get_position(), blastRadius, blastForce, blastEffect);
    StartCoroutine(Blast::FadeAndDestroy(this));
}
