/*
 * Keeps a list of the bodies inside a trigger and pushes them in the physics step according to the
 * zone's mode. Enter and exit messages edit that list, and ApplyForces walks it to hand out wind
 * and force. Swing gives the same time factor to both, so they stay in phase. Bumper mode gets no
 * force from the list: its collisions go through OnCollision to Bounce, which rewrites the
 * velocity directly.
 */
#include "game/levels/ForceZone.h"

#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/LevelTriggerBase.h"

#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

void ForceZone::Ctor()
{
    forceStrength = 5.0F;
    componentNames = TextList::New();
    bodiesInside = ObjectList::New();
    MonoBehaviour::Ctor();
}

Vector3 ForceZone::Direction()
{
    const float a = forceAngle * static_cast<float>(M_PI) / 180.0F;
    return Vector3(std::cos(a), std::sin(a), 0.0F);
}

// One deciding name is enough. With names A and B and a body that carries only A, mode 0 accepts
// it at A and mode 1 accepts it at B. A null name counts as a component the body lacks.
bool ForceZone::PassesFilter(ZozezEngine::GameObject* object)
{
    if (componentNames == nullptr || componentNames->Count() == 0)
        return true;
    for (System::String* name : *componentNames)
    {
        const bool has = name != nullptr && IsAlive(object->GetComponent(name));
        if ((has && filterMode == 0) || (!has && filterMode == 1))
            return true;
    }
    return false;
}

void ForceZone::OnEnter(ZozezEngine::Collider* other)
{
    if (!IsAlive(other) || !IsAlive(other->get_attachedRigidbody()))
        return;
    // Nothing looks for an earlier record: an object that comes in with two colliders holds two,
    // so it stays listed until both have left.
    ZozezEngine::GameObject* object = LevelTriggerBase::BodyObjectOf(other);
    if (PassesFilter(object))
        bodiesInside->Add(object);
}

void ForceZone::OnExit(ZozezEngine::Collider* other)
{
    if (IsAlive(other))
        bodiesInside->Remove(LevelTriggerBase::BodyObjectOf(other));
}

void ForceZone::ApplyForces()
{
    const Vector3 centre = get_transform()->get_position();
    for (int32_t i = 0; i < bodiesInside->Count(); ++i)
    {
        ZozezEngine::GameObject* object = bodiesInside->Get(i);
        ZozezEngine::Rigidbody* body = IsAlive(object) ? object->GetComponent<ZozezEngine::Rigidbody>() : nullptr;
        if (!IsAlive(body))
            continue;
        const Vector3 position = object->get_transform()->get_position();
        // The wind takes its size from windSpeed alone, so a zone with zero forceStrength can
        // still blow.
        if (zoneMode == kDirectional || zoneMode == kOscillating)
            if (auto* part = object->GetComponent<ContraptionPart>(); IsAlive(part))
                part->set_StoredVector(Direction() * (windSpeed * (zoneMode == kOscillating ? Swing(oscillation) : 1.0F)));
        if (zoneMode == kDirectional)
        {
            Vector3 force = Direction() * forceStrength;
            // At distance 4 a strength of 5 gives 1.25. The lower limit of 1 avoids a division by
            // zero at the centre and keeps the result from exceeding the unscaled force.
            if (scaleByDistance)
                force = force / ZozezEngine::Mathf::Clamp((position - centre).get_magnitude(), 1.0F, 100.0F);
            body->AddForce(force);
        }
        else if (zoneMode == kAttracting)
        {
            const Vector3 pull = (centre + centerOffset - position).get_normalized() * forceStrength;
            body->AddForce(pull, ZozezEngine::ForceMode::Acceleration);
        }
        else if (zoneMode == kOscillating)
        {
            Oscillate(oscillation, body);
        }
    }
}

// Kinds 0 and 1 run between -1 and 1, so the push reverses; kinds 2 and 3 stay between 0 and 1 and
// push one way only.
float ForceZone::Swing(int32_t kind)
{
    const float t = ZozezEngine::Time::get_time();
    if (kind == 0)
        return std::sin(t);
    if (kind == 1)
        return std::cos(t);
    if (kind == 2 || kind == 3)
        return std::fabs(std::cos(t));
    return 0.0F;
}

void ForceZone::Oscillate(int32_t kind, ZozezEngine::Rigidbody* body)
{
    if (kind < 0 || kind > 3)
        return;
    body->AddForce(Direction() * forceStrength * Swing(kind));
}

void ForceZone::OnCollision(ZozezEngine::Collision* collision)
{
    if (zoneMode != kBumper || !IsAlive(collision->get_rigidbody()))
        return;
    const Vector3 up = get_transform()->get_up();
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision->get_contacts();
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        // Only one end of the up axis is spared: a dot product of 1 is skipped, while 0 (a side)
        // and -1 bounce.
        if (Vector3::Dot((*contacts)[i].get_normal(), up) > kBumperFaceCos)
            continue;
        ZozezEngine::Collider* other = (*contacts)[i].get_otherCollider();
        ZozezEngine::Rigidbody* body = IsAlive(other) ? other->get_attachedRigidbody() : collision->get_rigidbody();
        if (IsAlive(body))
            Bounce(body->get_gameObject());
    }
}

void ForceZone::Bounce(ZozezEngine::GameObject* object)
{
    ZozezEngine::Rigidbody* body = IsAlive(object) ? object->GetComponent<ZozezEngine::Rigidbody>() : nullptr;
    if (!IsAlive(body))
        return;
    const Vector3 n = (object->get_transform()->get_position() - get_transform()->get_position()).get_normalized();
    const Vector3 v = body->get_velocity();
    const float along = Vector3::Dot(n, v);
    // Only the part of the velocity along n changes, and it ends up pointing outwards: at strength
    // 5 an inward 8 becomes an outward 8, and an inward 2 becomes an outward 5. A further contact
    // of the same collision computes the same speed again.
    body->set_velocity((v - n * along) + n * std::max(forceStrength, std::fabs(along)));
    if (auto* animation = GetComponent<ZozezEngine::Animation>(); IsAlive(animation))
        animation->Play();
}
