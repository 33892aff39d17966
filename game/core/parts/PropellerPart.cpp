/*
 * The run start stores the blade's rest pose and the lift direction, then OnGroupsReady turns the
 * group's power factor into force, speed limit and blade speed. SetEnabled relies on that blade
 * speed, since zero means no power and refuses the switch-on. While the contraption runs, the
 * fixed step advances the blade angle and applies the push, and Update shows the angle on the
 * blade.
 */
#include "game/core/parts/PropellerPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"

#include <cmath>

using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

namespace
{
// A backward push's ground factor at that closing speed and ground distance (no ground: 1).
float GroundFactor(float closingSpeed, bool hit, float distance)
{
    if (!hit)
        return 1.0F;
    const float s = ZozezEngine::Mathf::Clamp(closingSpeed, -2.0F, 2.0F);
    // The ray is one unit long, so the distance stays within 0 to 1 and the power has a valid
    // base. Closing at 2 with the ground at distance 0 gives 1 * 4 + 1 = 5; at distance 1, or
    // moving away at 2 or more, the factor is 1.
    return std::pow(1.0F - distance, 1.5F) * (s + 2.0F) + 1.0F;
}
} // namespace

void PropellerPart::Awake()
{
    ContraptionPart::Awake();
    propellerOn = false;
}

void PropellerPart::OnRunStart()
{
    ZozezEngine::Transform* transform = get_transform();
    bladeRest = blade->get_localRotation();
    propellerOn = false;
    runDirection = transform->TransformDirection(DirectionVector(directionOffset));
    liftDirection = runDirection;
    // A downward facing gets an upward part instead, the other axes unchanged: (0, -1, 0) becomes
    // (0, 1, 0).
    if (liftDirection.y < 0.0F)
        liftDirection.y = 1.0F;
}

void PropellerPart::OnGroupsReady()
{
    float b = contraption->GetPowerFactor(this);
    // Power above 1 counts for less and less: a factor of 16 becomes 8, while 0.5 stays 0.5.
    if (b > 1.0F)
        b = std::pow(b, 0.75F);
    powerFactor = b;
    maxSpeed = b * speedFactor;
    force = b * forceFactor;
    targetSpeed = b * kBladeSpeedPerPower;
    if (targetSpeed > 0.0F)
    {
        // The base is added only with power, so a factor of 1 gives 1700 and an unpowered
        // propeller keeps the exact 0 that SetEnabled tests for.
        targetSpeed += kBladeSpeedBase;
    }
    else
    {
        bladeAngle = 0.0F;
        if (propellerOn)
            ContraptionPart::SetEnabled(false);
    }
}

void PropellerPart::SetEnabled(bool value)
{
    if (value)
    {
        // Without power the call ends before any state, particle or sound changes.
        if (targetSpeed == 0.0F)
            return;
        propellerOn = true;
        if (ZozezEngine::IsAlive(particles))
            particles->Play();
    }
    else
    {
        propellerOn = false;
        // The spin-down starts from a fixed speed and angle, whatever the blade was doing;
        // StepPropeller then lets it run out.
        bladeSpeed = kSpinDownSpeed;
        bladeAngle = kSpinDownAngle;
        if (ZozezEngine::IsAlive(particles))
            particles->Stop();
    }
    // The new state has to be set before this call, because it may switch the propeller again; the
    // code below therefore reads propellerOn afresh.
    if (contraption != nullptr)
        contraption->UpdateGroupPower(groupIndex);
    // A propeller with power of its own is switched on again by its group's engines from
    // the group power update above, and that inner call has started the loop already.
    if (propellerOn)
    {
        if (!ZozezEngine::IsAlive(loopSource))
            StartPropellerSound();
    }
    else if (loopSource != nullptr)
    {
        // The loop is stopped with the same clip it was started with, which is why loopClip is
        // kept.
        if (SoundManager::get_IsInstantiated() && loopClip != nullptr)
            SoundManager::get_Instance()->StopLooped(loopClip, loopSource);
        loopSource = nullptr;
    }
    // A look-at prop on the propeller (layers that turn towards a look) works only while
    // the motor is off.
    if (auto* prop = get_gameObject()->GetComponent<TouchDragProp>(); ZozezEngine::IsAlive(prop))
        prop->set_enabled(!propellerOn);
}

void PropellerPart::StartPropellerSound()
{
    PartSounds* sounds = PartSounds::Get();
    if (sounds == nullptr || !SoundManager::get_IsInstantiated())
        return;
    loopClip = partType == 4 ? sounds->propeller : partType == 22 ? sounds->propellerFast : sounds->propellerOther;
    if (loopClip != nullptr)
        loopSource = SoundManager::get_Instance()->PlayLooped(loopClip, get_transform());
}

void PropellerPart::Update()
{
    UpdateDefault();
    TurnBlade();
}

void PropellerPart::TurnBlade()
{
    if (!ZozezEngine::IsAlive(blade))
        return;
    const Vector3 axis = rotorFlag ? Vector3::get_up() : Vector3::get_right();
    // The turn is built from the rest pose each time, so rounding errors don't add up over a long
    // run.
    blade->set_localRotation(Quaternion::op_Multiply(bladeRest, Quaternion::AngleAxis(bladeAngle, axis)));
}

float PropellerPart::LimitThrust(float f, Vector3 direction)
{
    const Vector3 velocity = body->get_velocity();
    const float e = Vector3::Dot(velocity.get_normalized(), direction);
    // Standing still, or moving sideways or against the push, leaves the full force.
    if (e <= 0.0F)
        return f;
    const float s = e * velocity.get_magnitude();
    // The divisor is 1 right at the limit, so the force falls without a jump: with a limit of 5
    // and a speed of 8 along the push, a quarter is left.
    return s > maxSpeed ? f / (s + 1.0F - maxSpeed) : f;
}

void PropellerPart::StepPropeller()
{
    if (contraption == nullptr || !ZozezEngine::IsAlive(contraption) || !contraption->get_IsRunning())
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    // Switched on, the blade has its full speed at once. Switched off, it loses 2% a step from 450
    // up and 10% below that, so it coasts first and then stops quickly.
    if (propellerOn)
        bladeSpeed = targetSpeed;
    else
        bladeSpeed *= bladeSpeed < 450.0F ? 0.9F : 0.98F;
    bladeAngle += bladeSpeed * dt;
    // Keeps the angle at 180 or below: 170 plus a step of 34 is 204, which becomes -156.
    if (bladeAngle > 180.0F)
        bladeAngle -= 360.0F;
    if (!propellerOn)
    {
        if (rotorFlag)
            body->set_angularDrag(1.0F);
        return;
    }
    if (rotorFlag)
        body->set_angularDrag(1000.0F);
    ZozezEngine::Transform* transform = get_transform();
    Vector3 d = transform->TransformDirection(DirectionVector(directionOffset));
    const Vector3 position = transform->get_position();
    const Vector3 at = position + d * 0.5F;
    // A rotor tilted by less than a right angle from the lift direction is steered towards it:
    // (0.6, 0.8, 0) with lift (0, 1, 0) gives (0.3, 0.9, 0). Tilted further, it pushes along its
    // own facing.
    if (rotorFlag && Vector3::Dot(d, liftDirection) > 0.0F)
        d = (d + liftDirection) * 0.5F;
    const float f = LimitThrust(force, d);
    float g = 1.0F;
    const Vector3 velocity = body->get_velocity();
    if (directionOffset == 2)
    {
        ZozezEngine::RaycastHit hit{};
        const bool hitGround = ZozezEngine::Physics::Raycast(Vector3(position.x, position.y, 0.0F), -d, hit, 1.0F);
        g = GroundFactor(Vector3::Dot(velocity, -d), hitGround, hitGround ? hit.get_distance() : 0.0F);
    }
    const float speedNow = velocity.get_magnitude();
    if (partType == 22 && speedNow > maxSpeed && Vector3::Dot(d, velocity) > 0.0F)
    {
        // The brake grows with the square of the excess, so 3 above the limit gives 36 against the
        // motion, on top of the weaker thrust from LimitThrust.
        const float over = speedNow - maxSpeed;
        body->AddForceAtPosition(velocity.get_normalized() * (-4.0F * over * over), at, ZozezEngine::ForceMode::Force);
    }
    body->AddForceAtPosition(d * (f * g), at, ZozezEngine::ForceMode::Force);
}
