/*
 * Derives what a physics-driven wheel shows and sounds like from its contact with the ground.
 * Collisions give the direction from hub to contact, StepGround casts a ray that way to find the
 * surface and the body below, and Update turns the resulting speed into spin, rocking and volume.
 * A speed of exactly 0 is the signal from StepGround to Update to measure again. SetUp must run
 * first, since the other steps rely on the hub and its radius.
 */
#include "game/core/parts/WheelPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/DebugUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

ZozezEngine::Transform* WheelPart::Child(ZozezEngine::Transform* root, const char* name)
{
    ZozezEngine::Transform* child = root->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child : nullptr;
}

Quaternion WheelPart::TurnZ(float degrees)
{
    return Quaternion::AngleAxis(degrees, Vector3::get_forward());
}

float WheelPart::WorldAngleZ(ZozezEngine::Transform* transform)
{
    return transform->get_rotation().get_eulerAngles().z;
}

ZozezEngine::Rigidbody* WheelPart::HitObjectBody(const ZozezEngine::RaycastHit& hit)
{
    ZozezEngine::Rigidbody* body = hit.get_collider()->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>();
    return ZozezEngine::IsAlive(body) ? body : nullptr;
}

bool WheelPart::ContactDirection(ZozezEngine::Collision* collision, ZozezEngine::Collider* own, Vector3 hub,
                                 Vector3& direction)
{
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision->get_contacts();
    if (contacts == nullptr)
        return false;
    for (int32_t i = 0; i < contacts->Length(); ++i)
    {
        const ZozezEngine::ContactPoint& contact = (*contacts)[i];
        if (own != nullptr && contact.get_otherCollider() == own)
            continue;
        direction = (contact.get_point() - hub).get_normalized();
        return true;
    }
    return false;
}

bool WheelPart::Running()
{
    return contraption != nullptr && ZozezEngine::IsAlive(contraption) && contraption->get_IsRunning();
}

void WheelPart::SetUp()
{
    ZozezEngine::Transform* transform = get_transform();
    wheelVisual = Child(transform, PartNames::kWheelVisual);
    wobbleVisual = Child(transform, PartNames::kWobbleVisual);
    // The prefab needs at least one of the two visuals, and the chosen one must carry the
    // SphereCollider that gives the radius.
    hub = wheelVisual != nullptr ? wheelVisual : wobbleVisual;
    radius = hub->GetComponent<ZozezEngine::SphereCollider>()->get_radius();
    circumference = radius * kTwoPi;
    if (ZozezEngine::Transform* own = Child(transform, PartNames::kOwnCollider))
        ownCollider = own->GetComponent<ZozezEngine::Collider>();
}

void WheelPart::StepGround()
{
    if (!Running())
        return;
    hubPosition = hub->get_position();
    ZozezEngine::RaycastHit hit{};
    // The extra 0.1 keeps the wheel grounded across small gaps: a radius of 0.5 casts 0.6. A ray
    // that meets the wheel's own collider first counts as no ground.
    if (ZozezEngine::Physics::Raycast(hubPosition, contactDirection, hit, radius + 0.1F) &&
        hit.get_collider() != ownCollider)
    {
        ZozezEngine::GameObject* ground = hit.get_collider()->get_gameObject();
        // The ground layer is taken as standing still, so no body is kept and the wheel's speed is
        // measured against the world.
        groundBody = ground->get_layer() == groundLayer ? nullptr : HitObjectBody(hit);
        // The tangent of the surface: on flat ground, up crossed with forward gives (1, 0, 0), so
        // positive speed means rolling to the right.
        rollDirection = Vector3::Cross(hit.get_normal(), Vector3::get_forward());
        speed = 0.0F;
        grounded = true;
    }
    else
    {
        // In the air the wheel coasts, losing 2% per physics step, which leaves about 36% after 50
        // steps.
        speed *= 0.98F;
        groundBody = nullptr;
        grounded = false;
    }
}

float WheelPart::SpeedAlong(Vector3 direction)
{
    Vector3 velocity = body->get_velocity();
    // On a moving body only the difference counts: a wheel at 5 on a cart moving at 3 the same way
    // rolls at 2.
    if (ZozezEngine::IsAlive(groundBody))
        velocity = velocity - groundBody->get_velocity();
    return Vector3::Dot(velocity, direction);
}

void WheelPart::Update()
{
    if (!Running())
        return;
    if (speed == 0.0F)
        speed = SpeedAlong(rollDirection);
    const float e = WorldAngleZ(get_transform());
    // One circumference travelled is one full turn, negative because rolling right turns
    // clockwise: speed 3.14 with circumference 3.14 gives -360 degrees per second.
    spinAngle += speed * -360.0F / circumference * ZozezEngine::Time::get_deltaTime();
    // The visual is a child of the part, so the part's own world angle is taken off; otherwise the
    // body's rotation would be added to the computed spin.
    if (wheelVisual != nullptr)
        wheelVisual->set_localRotation(TurnZ(spinAngle - e));
    if (wobbleVisual != nullptr)
        wobbleVisual->set_localRotation(TurnZ(8.0F * std::sin(2.0F * spinAngle * kDegToRad) - e));
    UpdateSound();
}

void WheelPart::OnCollisionStay(ZozezEngine::Collision* collision)
{
    OnCollisionStayDefault(collision);
    // Uses the hub position stored by the last StepGround, and the result aims its next ray. If no
    // contact qualifies, the previous direction stays in use.
    ContactDirection(collision, ownCollider, hubPosition, contactDirection);
}

void WheelPart::UpdateSound()
{
    if (std::fabs(speed) > 1.0F && grounded)
    {
        if (!ZozezEngine::IsAlive(rollSound))
            StartRollSound();
        if (ZozezEngine::IsAlive(rollSound))
            rollSound->set_volume((std::fabs(speed) - 1.0F) * 0.2F);
    }
    else if (ZozezEngine::IsAlive(rollSound))
    {
        // Muted, not stopped, so the same loop can swell again when the wheel rolls on.
        rollSound->set_volume(0.0F);
    }
}

void WheelPart::StartRollSound()
{
    PartSounds* sounds = PartSounds::Get();
    ZozezEngine::AudioSource* prefab = nullptr;
    if (sounds != nullptr)
    {
        if (partType == 27)
            prefab = sounds->rollingMotor;
        else if (partType == 19)
            prefab = sounds->rollingLarge;
        else if (partType == 7 || partType == 38)
            prefab = sounds->rollingSmall;
    }
    // A part type without a sound above leaves the prefab null and ends here with the message.
    if (!DebugUtil::CheckNotNull(prefab, Managed::NewString("no rolling sound for this wheel")) ||
        !SoundManager::get_IsInstantiated())
        return;
    ZozezEngine::GameObject* looped = SoundManager::get_Instance()->PlayLooped(prefab, get_transform());
    rollSound = looped != nullptr ? looped->GetComponent<ZozezEngine::AudioSource>() : nullptr;
    // Begins silent; UpdateSound sets the volume for the current speed right after this call.
    if (ZozezEngine::IsAlive(rollSound))
        rollSound->set_volume(0.0F);
}
