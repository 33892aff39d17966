/*
 * Drives a powered wheel that can run backwards by its group's switch and spins on specially
 * tagged ground. Collisions supply a contact direction; FixedUpdate casts a ray along it, pushes
 * the wheel and the body beneath, and leaves speed, driveDirection and onSpinSurface for Update,
 * which turns the visuals. UpdateSound reads the same state to set the loops' volumes. Start must
 * have found the visuals and radius, and OnGroupsReady the body and top speed, before the wheel
 * can drive.
 */
#include "game/core/parts/PoweredWheelPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/WheelPart.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector3;

namespace
{

// Starts a loop silent, so nothing is heard until the caller sets a volume. Without a prefab or
// sound manager it returns null, and UpdateSound tries again on a later call.
ZozezEngine::AudioSource* Looped(ZozezEngine::AudioSource* prefab, ZozezEngine::Transform* parent)
{
    if (prefab == nullptr || !SoundManager::get_IsInstantiated())
        return nullptr;
    ZozezEngine::GameObject* looped = SoundManager::get_Instance()->PlayLooped(prefab, parent);
    auto* source = looped != nullptr ? looped->GetComponent<ZozezEngine::AudioSource>() : nullptr;
    if (ZozezEngine::IsAlive(source))
        source->set_volume(0.0F);
    return source;
}
} // namespace

void PoweredWheelPart::Ctor()
{
    ContraptionPart::Ctor();
    // Counts as grounded until the first running physics step decides by ray.
    grounded = true;
}

bool PoweredWheelPart::Running()
{
    return contraption != nullptr && ZozezEngine::IsAlive(contraption) && contraption->get_IsRunning();
}

// Uses contraption without a null test, so call it only once Running has returned true.
bool PoweredWheelPart::SwitchOn()
{
    if (!contraption->GroupHasSwitch(this))
        return false;
    ContraptionPart* switchPart = contraption->GetGroupSwitch(this);
    return switchPart != nullptr && switchPart->IsEnabled();
}

// Takes the pointer by reference and clears it even when the source is already dead, so later
// IsAlive tests on the field see nothing left to play.
void PoweredWheelPart::StopAndDestroy(ZozezEngine::AudioSource*& source)
{
    if (ZozezEngine::IsAlive(source))
    {
        source->Stop();
        ZozezEngine::Object::Destroy(source->get_gameObject());
    }
    source = nullptr;
}

void PoweredWheelPart::Start()
{
    ZozezEngine::Transform* transform = get_transform();
    wheelVisual = WheelPart::Child(transform, PartNames::kWheelVisual);
    wobbleVisual = WheelPart::Child(transform, PartNames::kWobbleVisual);
    radius = get_gameObject()->GetComponent<ZozezEngine::SphereCollider>()->get_radius();
    // Update divides by this to turn travelled distance into degrees.
    circumference = radius * WheelPart::kTwoPi;
    if (ZozezEngine::Transform* own = WheelPart::Child(transform, PartNames::kOwnCollider))
        ownCollider = own->GetComponent<ZozezEngine::Collider>();
}

void PoweredWheelPart::OnGroupsReady()
{
    wheelBody = get_gameObject()->GetComponent<ZozezEngine::Rigidbody>();
    const float power = contraption->GetPowerFactor(this);
    // Top speed is fixed here, while the force is recomputed in every running physics step. A
    // power factor of 0.5 gives a top speed of 7.5.
    maxSpeed = power * 15.0F;
    driveForce = power * forceFactor;
}

void PoweredWheelPart::RefreshDriveForce()
{
    driveForce = contraption->GetPowerFactor(this) * forceFactor;
}

void PoweredWheelPart::SetEnabled(bool value)
{
    motorOn = value;
    // Makes the start clip play again the next time the wheel spins on slippery ground.
    if (!value)
        spinStarted = false;
    // Comes after motorOn is written, so the group's update runs with the new state in place.
    if (contraption != nullptr)
        contraption->UpdateGroupPower(groupIndex);
}

void PoweredWheelPart::OnCollisionStay(ZozezEngine::Collision* collision)
{
    OnCollisionStayDefault(collision);
    WheelPart::ContactDirection(collision, ownCollider, hubPosition, contactDirection);
}

// Speed relative to the ground body when there is one, so a wheel riding on a moving body measures
// its motion over that body and not through the world.
float PoweredWheelPart::SpeedAlong(Vector3 direction)
{
    Vector3 velocity = wheelBody->get_velocity();
    if (ZozezEngine::IsAlive(groundBody))
        velocity = velocity - groundBody->get_velocity();
    return Vector3::Dot(velocity, direction);
}

void PoweredWheelPart::FixedUpdate()
{
    if (!Running() || !ZozezEngine::IsAlive(wheelBody))
        return;
    RefreshDriveForce();
    const float dt = ZozezEngine::Time::get_deltaTime();
    if (motorOn)
    {
        rampTime = std::min(rampTime + dt, 1.0F);
        // The exponent gives a strong start that levels off: after 0.25 s the drive is already
        // about 0.57, and after 1 s it is 1.
        drive = std::pow(rampTime, 0.4F);
        if (contraption->GroupHasSwitch(this))
        {
            const bool on = SwitchOn();
            // A flipped switch restarts the spin sound. The ramp is not reset, so the drive
            // changes sign at its current strength.
            if (on != reversed)
                spinStarted = false;
            if (on)
                drive = -drive;
            reversed = on;
        }
    }
    else
    {
        drive = 0.0F;
        // Switching off discards the ramp, so the next start builds up from zero.
        rampTime = 0.0F;
    }
    hubPosition = wheelVisual->get_position();
    ZozezEngine::RaycastHit hit{};
    // A zero direction means no contact has been recorded yet; no ray is cast and the wheel is
    // handled as airborne. The extra 0.1 lets the ray reach ground just beyond the rim.
    const bool hitSomething = contactDirection != Vector3::get_zero() &&
                              ZozezEngine::Physics::Raycast(hubPosition, contactDirection, hit, radius + 0.1F);
    onSpinSurface = false;
    // A hit on the wheel's own collider does not count as ground.
    if (hitSomething && (ownCollider == nullptr || hit.get_collider() != ownCollider))
    {
        // Measured before groundBody is renewed below, so it is relative to the body found in the
        // previous step.
        const float along = SpeedAlong(get_transform()->get_right());
        // On flat ground, normal (0, 1, 0) crossed with forward (0, 0, 1) gives (1, 0, 0); on a
        // slope the push follows the surface.
        driveDirection = Vector3::Cross(hit.get_normal(), Vector3::get_forward());
        // Zero tells Update to measure the real speed itself along driveDirection.
        speed = 0.0F;
        grounded = true;
        groundBody = WheelPart::HitObjectBody(hit);
        // The strict bounds keep the root's argument above zero and the divisions by maxSpeed
        // valid. At or beyond top speed in either direction there is no push.
        if (motorOn && maxSpeed > 0.0F && -maxSpeed < along && along < maxSpeed)
        {
            ZozezEngine::GameObject* ground = hit.get_collider()->get_gameObject();
            onSpinSurface = ground->CompareTag(Managed::LiteralString(PartNames::kSpinSurfaceTag));
            // At three quarters of top speed the root is 0.5, so half the force remains.
            float h = driveForce * drive * std::sqrt(1.0F - std::fabs(along) / maxSpeed);
            if (onSpinSurface)
                h *= std::clamp(along, 0.0F, maxSpeed) / maxSpeed * 0.5F + 0.25F;
            wheelBody->AddForceAtPosition(driveDirection * h, hit.get_point(), ZozezEngine::ForceMode::Force);
            ZozezEngine::Transform* parent = ground->get_transform()->get_parent();
            // The collider's object may have no body of its own; its parent's body then takes the
            // reaction.
            if (!ZozezEngine::IsAlive(groundBody) && parent != nullptr)
                groundBody = parent->GetComponent<ZozezEngine::Rigidbody>();
            // The ground gets the opposite force at the same point; kinematic bodies are left out
            // because forces do not move them.
            if (ZozezEngine::IsAlive(groundBody) && !groundBody->get_isKinematic())
                groundBody->AddForceAtPosition(-driveDirection * h, hit.get_point(), ZozezEngine::ForceMode::Force);
        }
        hasTouchedGround = true;
    }
    else
    {
        grounded = false;
        groundBody = nullptr;
        // With the motor off, an airborne wheel loses 2% of its spin per physics step, leaving
        // about 36% after 50 steps. With it on, the visual spins at top speed at once.
        if (!motorOn)
            speed *= 0.98F;
        else
            speed = contraption->GroupHasSwitch(this) && SwitchOn() ? -maxSpeed : maxSpeed;
    }
}

void PoweredWheelPart::Update()
{
    if (!Running() || !ZozezEngine::IsAlive(wheelBody))
        return;
    // Fills in the zero that FixedUpdate leaves on the ground.
    if (speed == 0.0F)
        speed = SpeedAlong(driveDirection);
    const float z = WheelPart::WorldAngleZ(get_transform());
    // On a spin surface the visual turns at a fixed rate however slowly the wheel really moves.
    if (motorOn && onSpinSurface)
        speed = 15.0F;
    // Travelling one circumference is one full turn; the minus sign makes forward motion turn the
    // wheel clockwise.
    spinAngle += speed * -360.0F / circumference * ZozezEngine::Time::get_deltaTime();
    // Subtracting the part's world angle keeps the visual's turn independent of how the part
    // itself is tilted.
    if (wheelVisual != nullptr)
        wheelVisual->set_localRotation(WheelPart::TurnZ(spinAngle - z));
    if (wobbleVisual != nullptr)
    {
        // Rocks 8 degrees either way, twice per wheel turn: a spin angle of 45 degrees gives the
        // full 8.
        float q = 8.0F * std::sin(2.0F * spinAngle * WheelPart::kDegToRad) - z;
        if (onSpinSurface)
            q *= 2.0F;
        wobbleVisual->set_localRotation(WheelPart::TurnZ(q));
    }
    ContraptionPart::UpdateSound();
}

void PoweredWheelPart::UpdateSound()
{
    using ZozezEngine::IsAlive;
    // Slow wheels, and those that have not touched ground yet, are silent. The loops are only
    // muted, so they can resume; the start clip is removed.
    if (std::fabs(speed) <= 1.0F || !hasTouchedGround)
    {
        if (IsAlive(motorSound))
            motorSound->set_volume(0.0F);
        if (IsAlive(spinSound))
            spinSound->set_volume(0.0F);
        StopAndDestroy(spinStartSound);
        return;
    }
    PartSounds* sounds = PartSounds::Get();
    if (!onSpinSurface || !motorOn)
    {
        if (IsAlive(spinStartSound))
        {
            StopAndDestroy(spinStartSound);
            return;
        }
        if (IsAlive(spinSound))
            spinSound->set_volume(0.0F);
    }
    else
    {
        spinTime += ZozezEngine::Time::get_deltaTime();
        const float vx = wheelBody->get_velocity().x;
        // Loudest, at 0.4, when the wheel stands still or slides against its drive, and fading as
        // it gains speed: 0.2 at 5 units per second, 0 from 10. Reversed drive flips the sign of
        // vx.
        const float volume = (1.0F - ZozezEngine::Mathf::Clamp01((reversed ? -0.1F : 0.1F) * vx)) * 0.4F;
        if (!spinStarted)
        {
            spinStarted = true;
            spinTime = 0.0F;
            if (IsAlive(spinSound))
                spinSound->set_volume(0.0F);
            if (IsAlive(spinStartSound))
            {
                StopAndDestroy(spinStartSound);
                return;
            }
            if (sounds != nullptr && sounds->spinStart != nullptr && SoundManager::get_IsInstantiated())
                spinStartSound = SoundManager::get_Instance()->PlayClipAttached(sounds->spinStart, get_transform());
            if (IsAlive(spinStartSound))
            {
                spinStartSound->set_volume(volume);
                spinStartSound->Play();
            }
        }
        // The loop joins 1.4 s after the spin began, and its volume then follows the wheel's speed
        // on each call.
        if (spinTime > 1.4F)
        {
            if (!IsAlive(spinSound))
                spinSound = Looped(sounds != nullptr ? sounds->spinLoop : nullptr, get_transform());
            if (IsAlive(spinSound))
                spinSound->set_volume(volume);
        }
    }
    if (!IsAlive(motorSound))
        motorSound = Looped(sounds != nullptr ? sounds->motorLoop : nullptr, get_transform());
    // Starts from 0 at the speed threshold above, so the loop enters without a jump; a speed of 5
    // gives 0.6.
    if (IsAlive(motorSound))
        motorSound->set_volume((std::fabs(speed) - 1.0F) * 0.15F);
}
