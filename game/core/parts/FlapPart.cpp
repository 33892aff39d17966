/*
 * Moves a panel between an open and a closed pose and turns that into forces on the part's body.
 * An activation sets stroking; FixedUpdate then advances strokeTime, lets StepFlapStroke pose the
 * panel and push the body, and flips open when the stroke is over, so the next activation runs the
 * opposite stroke. OnGroupsReady has to run before the first stroke, since it sets canFlap and
 * flapForce.
 */
#include "game/core/parts/FlapPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/WheelPart.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector3;

void FlapPart::Ctor()
{
    ContraptionPart::Ctor();
    open = true;
    strokeDuration = 0.25F;
    restScaleX = 1.0F;
}

void FlapPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* panelTransform = WheelPart::Child(get_transform(), PartNames::kFlapPanel);
    panel = panelTransform->get_gameObject();
    ZozezEngine::Transform* surface = WheelPart::Child(panelTransform, PartNames::kFlapSurface);
    panelSurface = surface != nullptr ? surface->get_gameObject() : nullptr;
    const float z = panelTransform->get_localPosition().z;
    closedPose = Vector3(0.0F, -0.05F, z);
    openPose = Vector3(0.0F, 0.25F, z);
}

void FlapPart::OnRunStart()
{
    OnRunStartDefault();
    ZozezEngine::Transform* panelTransform = panel->get_transform();
    // Replaces the building pose from Awake, which sits 0.25 up, with one level with the part.
    openPose = Vector3(0.0F, 0.0F, panelTransform->get_localPosition().z);
    strokeDuration = 0.25F;
    restScaleX = 1.0F;
    panelTransform->set_localPosition(openPose);
    panelTransform->set_localScale(Vector3(restScaleX, 1.0F, panelTransform->get_localScale().z));
}

void FlapPart::OnGroupsReady()
{
    // A part alone in its group cannot flap.
    canFlap = contraption->GetGroupPartCount(groupIndex) > 1;
    flapForce = flapStrength * 0.25F;
}

void FlapPart::BeginActivation()
{
    // Passes on the reverse of the present state: starting needs canFlap, while a running stroke
    // can be switched off without it.
    if (stroking || canFlap)
        ContraptionPart::SetEnabled(!stroking);
}

void FlapPart::SetOpen(bool value)
{
    if (value == open)
        return;
    open = value;
    if (ZozezEngine::IsAlive(panelSurface))
    {
        if (auto* renderer = panelSurface->GetComponent<ZozezEngine::Renderer>())
            renderer->set_enabled(open);
        if (auto* collider = panelSurface->GetComponent<ZozezEngine::Collider>())
        {
            // In the closed state the surface is hidden and its collider is off.
            collider->set_enabled(open);
            collider->set_isTrigger(!open);
        }
    }
    panel->get_transform()->set_localPosition(open ? openPose : closedPose);
}

float FlapPart::BrakeForce(float component, float factor, bool positive)
{
    // Squaring loses the sign, so the caller supplies the direction. A component of 4 at factor
    // 0.5 gives 8; 20 at factor 1 gives 400 and is cut to 60.
    const float h = factor * component * component * (positive ? 1.0F : -1.0F);
    return std::clamp(h, -kMaxBrake, kMaxBrake);
}

void FlapPart::FixedUpdate()
{
    if (contraption == nullptr || !ZozezEngine::IsAlive(contraption) || !contraption->get_IsRunning())
        return;
    ZozezEngine::Transform* transform = get_transform();
    const Vector3 up = transform->get_up();
    const Vector3 right = transform->get_right();
    if (open)
    {
        const Vector3 at = transform->get_position() + up * 0.2F;
        // The stored vector is taken off the velocity and then cleared, so it counts for one step
        // only.
        const Vector3 r = body->get_velocity() - get_StoredVector();
        set_StoredVector(Vector3::get_zero());
        // The cross product picks the side against the motion: an upright part falling at 5 gets a
        // z of 5, hence a push of 25 upwards.
        const float h = BrakeForce(Vector3::Dot(up, r), 1.0F, Vector3::Cross(r, right).z >= 0.0F);
        body->AddForceAtPosition(up * h, at, ZozezEngine::ForceMode::Force);
        const float k = BrakeForce(Vector3::Dot(right, r), 0.5F, Vector3::Cross(up, r).z >= 0.0F);
        body->AddForceAtPosition(right * k, at, ZozezEngine::ForceMode::Force);
    }
    if (!stroking)
        return;
    strokeTime += ZozezEngine::Time::get_deltaTime();
    // The fraction is capped because the last step overshoots: with steps of 0.02 s the thirteenth
    // reaches 0.26 of 0.25, poses the panel at 1 and ends the stroke.
    StepFlapStroke(panel->get_transform(), body, up, open, std::min(strokeTime / strokeDuration, 1.0F), openPose,
                   closedPose, restScaleX, flapForce);
    if (strokeTime > strokeDuration)
    {
        // Kept because open is flipped before the sound is chosen.
        const bool wasDown = open;
        strokeTime = 0.0F;
        open = !open;
        stroking = false;
        PartSounds* sounds = PartSounds::Get();
        ZozezEngine::AudioSource* clip = sounds == nullptr ? nullptr : wasDown ? sounds->flapClose : sounds->flapOpen;
        if (clip != nullptr && SoundManager::get_IsInstantiated())
            SoundManager::get_Instance()->PlayClipAt(clip, transform->get_position());
    }
}

void StepFlapStroke(ZozezEngine::Transform* panel, ZozezEngine::Rigidbody* body, const Vector3& up, bool open, float t,
                    const Vector3& openPose, const Vector3& closedPose, float restScaleX, float force)
{
    Vector3 q;
    float scaleX = 0.0F;
    float scaleY = 0.0F;
    float f = 0.0F;
    if (open)
    {
        q = Vector3::Slerp(openPose, closedPose, t);
        const float e = t * t * t;
        scaleX = 0.4F * e + restScaleX * (1.0F - e);
        scaleY = 1.0F + e;
        f = force;
    }
    else
    {
        q = Vector3::Slerp(closedPose, openPose, t);
        // Starts at the shape the other stroke ends in, x 0.4 and y 2, so the panel does not jump.
        // The sixth power holds that shape until late: at half time only about 0.016 of the change
        // is done.
        const float e = std::pow(t, 6.0F);
        scaleX = restScaleX * e + 0.4F * (1.0F - e);
        scaleY = 2.0F - e;
        f = force * -0.2F;
    }
    panel->set_localScale(Vector3(scaleX, scaleY, panel->get_localScale().z));
    // Stretching also lowers the panel, by 0.45 at double height.
    panel->set_localPosition(Vector3(q.x, q.y + (scaleY - 1.0F) * -0.45F, q.z));
    body->AddForce(up * f, ZozezEngine::ForceMode::Force);
}
