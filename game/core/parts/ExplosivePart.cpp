#include "game/core/parts/ExplosivePart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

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
    const Vector3 centre = get_transform()->get_position();
    Managed::Array<ZozezEngine::Collider*>* hits = ZozezEngine::Physics::OverlapSphere(centre, blastRadius);
    for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZozezEngine::Collider* hit = (*hits)[i];
        if (!IsAlive(hit))
            continue;
        GameObject* bodyObject = FindBodyObject(hit->get_gameObject());
        if (bodyObject != nullptr)
            Push(bodyObject, 1.0F / static_cast<float>(CountColliders(bodyObject, 0)));
        if (auto* other = hit->get_gameObject()->GetComponent<ExplosivePart>(); IsAlive(other))
            other->Explode();
    }
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->explosion != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->explosion, centre);
    if (EffectPool* pool = get_EffectPool(); IsAlive(pool) && blastEffect != nullptr)
        pool->Spawn(blastEffect, centre - Vector3(0.0F, 0.0F, 1.0F) * kEffectDepth, true);
    CountExplosion();
    if (contraption != nullptr)
        contraption->RemovePart(this);
    StartCoroutine(StartFade());
}

GameObject* ExplosivePart::FindBodyObject(GameObject* object)
{
    for (ZozezEngine::Transform* t = object->get_transform(); t != nullptr; t = t->get_parent())
        if (IsAlive(t->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>()))
            return t->get_gameObject();
    return nullptr;
}

int32_t ExplosivePart::CountColliders(GameObject* object, int32_t n)
{
    if (IsAlive(object->GetComponent<ZozezEngine::Collider>()))
        ++n;
    ZozezEngine::Transform* t = object->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        n = CountColliders(t->GetChild(i)->get_gameObject(), n);
    return n;
}

float ExplosivePart::BlastImpulse(float force, float share, float distance, float bodyMass)
{
    const float r = std::max(distance, 1.0F);
    float f = share * force / std::pow(r, 1.5F);
    if (bodyMass < 0.1F)
        f *= bodyMass;
    else if (bodyMass < 0.4F)
        f *= bodyMass / 0.4F;
    return f;
}

void ExplosivePart::Push(GameObject* target, float share)
{
    auto* rigidbody = target->GetComponent<ZozezEngine::Rigidbody>();
    const Vector3 d = target->get_transform()->get_position() - get_transform()->get_position();
    const float f = BlastImpulse(explosionForce, share, d.get_magnitude(), rigidbody->get_mass());
    rigidbody->AddForce(d.get_normalized() * f, ZozezEngine::ForceMode::Impulse);
}

void ExplosivePart::CountExplosion()
{
    if (!GameLinks::HasAchievementManager() || !GameLinks::GameFlowIsInLevel())
        return;
    const int32_t count = GameLinks::ProgressGetInt(PartNames::kExplosionsKey, 0) + 1;
    GameLinks::ProgressSetInt(Managed::NewString(PartNames::kExplosionsKey), count);
    // Every tier is offered and each one reached is reported.
    for (const char* id : PartNames::kExplosionAchievements)
        GameLinks::ReportIfCountReached(id, 100.0, count);
}

void ExplosivePart::DestroySelf()
{
    ZozezEngine::Object::Destroy(get_gameObject());
}

Managed::Enumerator ExplosivePart::StartFade()
{
    auto* effect = GetComponentInChildren<MeshEffect>();
    if (!IsAlive(effect))
    {
        DestroySelf();
        co_return;
    }
    if (auto* renderer = GetComponentInChildren<ZozezEngine::MeshRenderer>(); IsAlive(renderer))
        renderer->set_enabled(false);
    const Managed::Method* destroy = Managed::FindMethod(Managed::ClassOf<ExplosivePart>(), "DestroySelf", 0, 0);
    effect->AddHidden(static_cast<EffectNotification*>(
        Managed::CreateDelegate(Managed::ClassOf<EffectNotification>(), this, destroy)));
    effect->set_Enabled(true);
    co_yield ZozezEngine::WaitForSeconds::New(MeshEffect::Duration(effect->showCurve));
    if (IsAlive(effect))
        effect->set_Enabled(false);
}
