/*
 * Moves a powered wheel by forces on its body and turns only the visuals. Contacts from
 * OnCollisionStay give the direction in which FixedUpdate casts a ray from the hub; a hit on
 * driveable ground brings drive and rolling resistance, and press force if the wheel is attached,
 * while otherwise the wheel spins free. Update turns the resulting speed into rotation and times
 * the upside-down achievement. OnRunStart and OnGroupsReady have to run first, as these steps use
 * the visuals, layers, body and top speed they set up.
 */
#include "game/core/parts/MotorWheelPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/WheelPart.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/DebugUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector3;

namespace
{

int32_t MotorLayer(const char* name)
{
    return ZozezEngine::LayerMask::NameToLayer(Managed::NewString(name));
}

// A number outside 0 to 31 adds nothing to the mask; shifting by it would be undefined.
int32_t LayerBit(int32_t layer)
{
    return layer >= 0 && layer < 32 ? (1 << layer) : 0;
}
} // namespace

void MotorWheelPart::Ctor()
{
    ContraptionPart::Ctor();
    downForce = 200.0F;
    grounded = true;
    rollingDamping = 0.1F;
}

bool MotorWheelPart::Running()
{
    return contraption != nullptr && ZozezEngine::IsAlive(contraption) && contraption->get_IsRunning();
}

bool MotorWheelPart::Reversed()
{
    if (!contraption->GroupHasSwitch(this))
        return false;
    ContraptionPart* switchPart = contraption->GetGroupSwitch(this);
    return switchPart != nullptr && switchPart->IsEnabled();
}

void MotorWheelPart::OnRunStart()
{
    ZozezEngine::Transform* transform = get_transform();
    wheelVisual = WheelPart::Child(transform, PartNames::kWheelVisual);
    wobbleVisual = WheelPart::Child(transform, PartNames::kWobbleVisual);
    radius = get_gameObject()->GetComponent<ZozezEngine::SphereCollider>()->get_radius();
    circumference = radius * WheelPart::kTwoPi;
    if (ZozezEngine::Transform* own = WheelPart::Child(transform, PartNames::kOwnCollider))
        ownCollider = own->GetComponent<ZozezEngine::Collider>();
    ignoredLayers = LayerBit(MotorLayer(PartNames::kNoDriveLayerA)) | LayerBit(MotorLayer(PartNames::kNoDriveLayerB)) |
                    LayerBit(MotorLayer(ContraptionNames::kCopyLayer));
    groundLayer = MotorLayer(ContraptionNames::kGroundLayer);
    noPressLayer = MotorLayer(PartNames::kNoPressLayer);
    UpdateAttached();
}

// Looks for one other living part linked to the wheel. Update repeats the search only while the
// last one succeeded, so a wheel that has lost its links stays unattached, and without press
// force, until OnRunStart searches again.
void MotorWheelPart::UpdateAttached()
{
    attached = false;
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (part == this || !ZozezEngine::IsAlive(part))
            continue;
        if (contraption->AreGroupsLinked(this, part))
        {
            attached = true;
            return;
        }
    }
}

void MotorWheelPart::OnGroupsReady()
{
    body = get_gameObject()->GetComponent<ZozezEngine::Rigidbody>();
    const float power = contraption->GetPowerFactor(this);
    driveForce = power * forceFactor;
    maxSpeed = power * kSpeedPerPower;
}

// Only the force follows power changes during the run; maxSpeed keeps its value from
// OnGroupsReady.
void MotorWheelPart::RefreshDriveForce()
{
    driveForce = contraption->GetPowerFactor(this) * forceFactor;
}

void MotorWheelPart::SetEnabled(bool value)
{
    motorOn = value;
    if (contraption != nullptr)
        contraption->UpdateGroupPower(groupIndex);
}

void MotorWheelPart::OnCollisionStay(ZozezEngine::Collision* collision)
{
    OnCollisionStayDefault(collision);
    WheelPart::ContactDirection(collision, ownCollider, hubPosition, contactDirection);
}

// Measures against the touched body, so a wheel moving at 5 on a platform moving at 3 the same way
// counts as 2.
float MotorWheelPart::SpeedAlong(Vector3 direction)
{
    Vector3 velocity = body->get_velocity();
    if (ZozezEngine::IsAlive(groundBody))
        velocity = velocity - groundBody->get_velocity();
    return Vector3::Dot(velocity, direction);
}

void MotorWheelPart::FixedUpdate()
{
    if (!Running())
        return;
    RefreshDriveForce();
    const float dt = ZozezEngine::Time::get_deltaTime();
    if (motorOn)
    {
        // The pull builds up over 1 s, steeply at first: about 0.40 after 0.1 s and 0.76 after 0.5
        // s. Reversing only flips the sign, while switching off starts the ramp over.
        rampTime = std::min(rampTime + dt, 1.0F);
        drive = std::pow(rampTime, 0.4F);
        if (Reversed())
            drive = -drive;
    }
    else
    {
        drive = 0.0F;
        rampTime = 0.0F;
    }
    hubPosition = wheelVisual->get_position();
    ZozezEngine::RaycastHit hit{};
    // A ray without a direction hits nothing: a wheel that never touched anything is airborne.
    rayHit = contactDirection != Vector3::get_zero() &&
             ZozezEngine::Physics::Raycast(hubPosition, contactDirection, hit, radius + 0.1F, ~ignoredLayers);
    const bool ownHit = rayHit && ownCollider != nullptr && hit.get_collider() == ownCollider;
    const int32_t hitLayer = rayHit ? hit.get_collider()->get_gameObject()->get_layer() : -1;
    if (rayHit && !ownHit && IsDriveableLayer(hitLayer))
    {
        // A normal straight up gives a tangent along +x.
        const Vector3 tangent = Vector3::Cross(hit.get_normal(), Vector3::get_forward());
        const float along = SpeedAlong(tangent);
        // 0 works as a marker here: the next Update replaces it with the speed measured along
        // driveDirection.
        speed = 0.0F;
        driveDirection = tangent;
        grounded = true;
        groundBody = hitLayer == groundLayer ? nullptr : WheelPart::HitObjectBody(hit);
        // The force fades out towards top speed: at three quarters of maxSpeed the root gives half
        // of it. The test also keeps the division and the root valid when there is no power.
        if (motorOn && maxSpeed > 0.0F && -maxSpeed < along && along < maxSpeed)
        {
            const float h = driveForce * drive * std::sqrt(1.0F - std::fabs(along) / maxSpeed);
            body->AddForceAtPosition(tangent * h, hit.get_point(), ZozezEngine::ForceMode::Force);
            ZozezEngine::Transform* parent = hit.get_collider()->get_transform()->get_parent();
            if (groundBody == nullptr && hitLayer != groundLayer && parent != nullptr)
                groundBody = parent->GetComponent<ZozezEngine::Rigidbody>();
            // The touched body gets the opposite push, unless it is kinematic and wouldn't react
            // to forces.
            if (ZozezEngine::IsAlive(groundBody) && !groundBody->get_isKinematic())
                groundBody->AddForceAtPosition(-tangent * h, hit.get_point(), ZozezEngine::ForceMode::Force);
        }
        // This cross product is the tangent reversed, so the force works against the motion with
        // the motor on or off: damping 0.1 at speed 10 pushes back with 1.
        const Vector3 resistance = Vector3::Cross(hit.get_normal(), -Vector3::get_forward()) * (rollingDamping * along);
        body->AddForceAtPosition(resistance, (hubPosition + hit.get_point()) * 0.5F, ZozezEngine::ForceMode::Force);
        hasTouchedGround = true;
    }
    else
    {
        grounded = false;
        groundBody = nullptr;
        // Off the ground a running motor spins at top speed at once; switched off, the spin loses
        // 2 percent per physics step, leaving about 36 percent after 50.
        if (motorOn)
            speed = Reversed() ? -maxSpeed : maxSpeed;
        else
            speed *= 0.98F;
    }
    if (rayHit && !ownHit && hitLayer != noPressLayer && IsDriveableLayer(hitLayer) && attached)
    {
        pressForce = contactDirection * downForce;
        // pressForce is kept in either case, but pushes the wheel only where no live body was
        // touched.
        if (!ZozezEngine::IsAlive(groundBody))
            body->AddForceAtPosition(pressForce, (hubPosition + hit.get_point()) * 0.5F, ZozezEngine::ForceMode::Force);
    }
    else
    {
        pressForce = Vector3::get_zero();
    }
}

void MotorWheelPart::Update()
{
    if (!Running())
        return;
    if (speed == 0.0F)
        speed = SpeedAlong(driveDirection);
    const float dt = ZozezEngine::Time::get_deltaTime();
    const float z = WheelPart::WorldAngleZ(get_transform());
    // One circumference of travel is one full turn: speed 4 with a circumference of 2 over 0.02 s
    // adds -14.4 degrees. Subtracting z below keeps the part's own tilt out of the visuals.
    spinAngle += speed * -360.0F / circumference * dt;
    if (wheelVisual != nullptr)
        wheelVisual->set_localRotation(WheelPart::TurnZ(spinAngle - z));
    if (wobbleVisual != nullptr)
        wobbleVisual->set_localRotation(WheelPart::TurnZ(8.0F * std::sin(2.0F * spinAngle * WheelPart::kDegToRad) - z));
    if (upsideDownReported || !GameLinks::HasAchievementManager())
    {
        upsideDownTime = 0.0F;
    }
    else if (z > 100.0F && z < 260.0F && grounded)
    {
        // The time has to be unbroken: righting the wheel or losing the ground sets it back to 0.
        upsideDownTime += dt;
        if (upsideDownTime > kUpsideDownSeconds)
        {
            GameLinks::ReportProgress(PartNames::kUpsideDownAchievement, 100.0);
            upsideDownReported = true;
        }
    }
    else
    {
        upsideDownTime = 0.0F;
    }
    if (attached)
        UpdateAttached();
    ContraptionPart::UpdateSound();
}

void MotorWheelPart::UpdateSound()
{
    if (std::fabs(speed) > 1.0F && hasTouchedGround)
    {
        if (!ZozezEngine::IsAlive(motorSound))
            StartMotorSound();
        if (!ZozezEngine::IsAlive(motorSound))
            return;
        // Without a top speed the ratio is infinite and clamps to an end; only a standstill
        // gives NaN, and then the pitch is left as it was.
        const float ratio = SpeedAlong(driveDirection) * 0.9F / maxSpeed;
        if (!std::isnan(ratio))
            motorSound->set_pitch(ZozezEngine::Mathf::Clamp(ratio, 0.1F, 1.0F));
        // Volume rises from 0 at speed 1, where this branch begins, so the loop fades in: speed 5
        // gives 0.6. Off the ground the loop goes on silently.
        motorSound->set_volume(grounded ? (std::fabs(speed) - 1.0F) * 0.15F : 0.0F);
    }
    else if (ZozezEngine::IsAlive(motorSound))
    {
        motorSound->set_volume(0.0F);
    }
}

void MotorWheelPart::StartMotorSound()
{
    PartSounds* sounds = PartSounds::Get();
    if (sounds == nullptr || sounds->motorLoop == nullptr || !SoundManager::get_IsInstantiated())
        return;
    ZozezEngine::GameObject* looped = SoundManager::get_Instance()->PlayLooped(sounds->motorLoop, get_transform());
    motorSound = looped != nullptr ? looped->GetComponent<ZozezEngine::AudioSource>() : nullptr;
    DebugUtil::CheckNotNull(motorSound, Managed::NewString("the motor loop has no source"));
    if (ZozezEngine::IsAlive(motorSound))
        motorSound->set_volume(0.0F);
}
