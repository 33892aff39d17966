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
    StartCoroutine(EffectRoutine());
}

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
    Blast::CountExplosion();
}

Managed::Enumerator Explosion::EffectRoutine()
{
    return Blast::FadeAndDestroy(this);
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
    StartFinish();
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
    Blast::CountExplosion();
}

Managed::Enumerator ExplosiveObject::FinishRoutine()
{
    return Blast::FadeAndDestroy(this);
}

void ExplosiveObject::StartFinish()
{
    StartCoroutine(FinishRoutine());
}
