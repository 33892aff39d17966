/*
 * Implements the support rule for powered parts and the thruster's timed shot. A shot is held as
 * one timestamp: Fire stores lastFireTime, and each physics step derives push and squeeze from the
 * time elapsed since then. Fire and StepThrust both measure through SinceShot, so they agree on
 * when a shot ends. OnGroupsReady must have set connected before Fire can do anything.
 */
#include "game/core/parts/PoweredPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"

#include <cmath>

using ZozezEngine::Vector3;

bool PoweredPart::NeighbourSupports(ContraptionPart* part)
{
    if (!GameLinks::LevelRequiresConnectedSupports())
        return true;
    // Only reached with the rule on; a part without a contraption then counts as unsupported,
    // while with the rule off it passes.
    Contraption* owner = part->get_Contraption();
    if (owner == nullptr)
        return false;
    for (ContraptionPart* neighbour : *owner->GetNeighbourParts(part->gridX, part->gridY))
        if (neighbour->IsSupport())
            return true;
    return false;
}

bool PoweredPart::HasSupport()
{
    return NeighbourSupports(this);
}

void ThrusterPart::Ctor()
{
    PoweredPart::Ctor();
    thrustDirection = Vector3::get_up();
    thrustForce = 10.0F;
}

void ThrusterPart::OnGroupsReady()
{
    // The count includes this part, so a group of one leaves the thruster disabled.
    connected = contraption != nullptr && contraption->GetGroupPartCount(groupIndex) > 1;
}

void ThrusterPart::Fire()
{
    const float now = ZozezEngine::Time::get_time();
    // The test is strict, so a new shot may start at exactly 1.1 s.
    if (!connected || SinceShot(now) < kShotSeconds)
        return;
    // From here the shot is under way, even if the flame check below raises.
    lastFireTime = now;
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->thrusterFire != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->thrusterFire, get_transform()->get_position());
    // The prefab's flame; a missing one raises the null reference.
    if (!ZozezEngine::IsAlive(flameParticles))
        Managed::RaiseNullReference();
    flameParticles->Emit(1);
}

void ThrusterPart::FixedUpdate()
{
    if (contraption == nullptr || !contraption->get_IsRunning())
        return;
    StepThrust(ZozezEngine::Time::get_time());
}

void ThrusterPart::StepThrust(float now)
{
    // OnRunStart's -1000 makes this very large, so no push happens before the first shot.
    const float t = SinceShot(now);
    if (t > kShotSeconds)
    {
        // Cleared only after the full 1.1 s, so IsEnabled stays true through the squeeze after the
        // push has ended.
        firing = false;
        return;
    }
    ZozezEngine::Transform* transform = get_transform();
    if (t < kPushSeconds)
    {
        firing = true;
        // Rises from 0 to 1 over the push, steeply at first: at t = 0.25 it is 1 - 0.5 * 0.5 =
        // 0.75.
        const float k = 1.0F - (1.0F - 2.0F * t) * (1.0F - 2.0F * t);
        const Vector3 d = transform->TransformDirection(thrustDirection);
        body->AddForceAtPosition(Vector3::op_Multiply(d, thrustForce * k),
                                 Vector3::op_Addition(transform->get_position(), Vector3::op_Multiply(d, 0.5F)),
                                 ZozezEngine::ForceMode::Force);
    }
    transform->set_localScale(Vector3(1.0F, ShotProfile(t), 1.0F));
}

float ThrusterPart::SinceShot(float now)
{
    // A gap of 1.10002 s becomes 330 steps and then the same float as kShotSeconds, so the
    // comparisons with it are exact.
    return std::round((now - lastFireTime) * kShotClockSteps) / kShotClockSteps;
}

float ThrusterPart::ShotProfile(float t)
{
    // c is the squeeze depth: up until 0.5 s, held until 0.8 s, back to 0 at 1.1 s. At 0.25 s it
    // is 0.5, giving a height of 0.65.
    float c = 0.0F;
    if (t < 0.5F)
        c = 2.0F * t;
    else if (t < 0.8F)
        c = 1.0F;
    else if (t < 1.1F)
        c = 1.0F - (t - 0.8F) / 0.3F;
    return ZozezEngine::Mathf::Lerp(1.0F, 0.3F, c);
}
