/*
 * Answers collision messages of one configured kind by running a list of effects at the contact
 * point. HandleCollision filters by layer, time since the last effect and impact speed, then
 * RunEffects goes through the list in order, so a kind listed twice runs twice.
 */
#include "game/levels/ImpactEffects.h"

#include "game/hud/SoundManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

void ImpactEffects::Ctor()
{
    GameBehaviour::Ctor();
    effectsEnabled = true;
    // RunEffects reads the count without a null test, so the list must exist from the start.
    effectKinds = KindList::New();
}

void ImpactEffects::HandleCollision(int32_t kind, ZozezEngine::Collision* collision)
{
    if (!effectsEnabled || kind != messageKind || collision == nullptr)
        return;
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision->get_contacts();
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        const ZozezEngine::ContactPoint& contact = (*contacts)[i];
        ZozezEngine::Collider* other = contact.get_otherCollider();
        // The mask has one bit per layer: layer 3 is tested against 1 << 3 = 8. Contacts on other
        // layers are skipped without ending the search.
        if (!IsAlive(other) || (hitLayers.get_value() & (1 << other->get_gameObject()->get_layer())) == 0)
            continue;
        const float now = ZozezEngine::Time::get_time();
        if (now - lastEffectTime >= minInterval && collision->get_relativeVelocity().get_magnitude() > minSpeed)
        {
            const Vector3 p = contact.get_point();
            RunEffects(Vector3(p.x, p.y, p.z + depthOffset));
            // With a positive minInterval this also stops the later contacts of the same
            // collision; with 0, allContacts can give one run per contact.
            lastEffectTime = now;
        }
        // The first contact on a hit layer settles the matter, even if it was too soon or too
        // slow.
        if (!allContacts)
            return;
    }
}

void ImpactEffects::RunEffects(Vector3 point)
{
    for (int32_t i = 0; i < effectKinds->Count(); ++i)
    {
        switch (effectKinds->Get(i))
        {
        case kPooled:
            if (EffectPool* pool = get_EffectPool(); IsAlive(pool) && IsAlive(effectObject))
                pool->Spawn(effectObject, point, false);
            break;
        case kPoolTemplate:
            if (EffectPool* pool = get_EffectPool(); IsAlive(pool) && IsAlive(effectObject))
                pool->PlayAt(effectObject, point, ZozezEngine::Quaternion::get_identity());
            break;
        // Ignores the contact point: the particles play wherever effectObject stands.
        case kOwnParticles:
            if (IsAlive(effectObject))
                if (auto* system = effectObject->GetComponent<ZozezEngine::ParticleSystem>(); IsAlive(system))
                    system->Play();
            break;
        case kInstance:
            if (IsAlive(effectObject))
                ZozezEngine::Object::Instantiate(effectObject, point, ZozezEngine::Quaternion::get_identity());
            break;
        case kSound:
            if (IsAlive(impactClip) && SoundManager::get_IsInstantiated())
                SoundManager::get_Instance()->PlayClipAt(impactClip, point);
            break;
        default:
            break;
        }
    }
}
