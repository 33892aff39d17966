// The slingshot creature's pull-back, aim, launch, flight, split and landing.
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LineProps.h"
#include "game/levels/SlingshotCreature.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

SlingshotAim::Shot SlingshotCreature::ShotModel()
{
    // Without a body, mass falls back to 1 because the simulation divides by it. The spring is the
    // same launchForce that Launch applies, so a change to one must reach the other.
    ZozezEngine::Rigidbody* body = Body();
    SlingshotAim::Shot shot;
    shot.mass = IsAlive(body) ? body->get_mass() : 1.0F;
    shot.drag = IsAlive(body) ? body->get_drag() : 0.0F;
    shot.spring = launchForce;
    shot.boostFactor = boostFactor;
    return shot;
}

float SlingshotCreature::SimulateShot(Vector3 pull, Vector3 target, Vector3 velocity, Vector3 acceleration)
{
    return SlingshotAim::SimulateShot(ShotModel(), pull, target, velocity, acceleration);
}

Vector3 SlingshotCreature::FindAim(Vector3 target, Vector3 velocity, Vector3 acceleration)
{
    return SlingshotAim::FindAim(ShotModel(), target, velocity, acceleration);
}

void SlingshotCreature::PullBack()
{
    auto* animation = GetComponent<ZozezEngine::Animation>();
    ZozezEngine::AnimationState* clip =
        IsAlive(animation) ? animation->GetState(Managed::NewString(LevelNames::kCreaturePullClip)) : nullptr;
    // Without the clip the creature stays in this state, as only the clip's length ends it.
    if (clip == nullptr)
        return;
    stateTime += ZozezEngine::Time::get_deltaTime();
    // The clip is enabled just long enough to sample one pose at stateTime. Left enabled, it could
    // go on writing the position that is replaced below.
    clip->set_enabled(true);
    clip->set_time(stateTime);
    clip->set_weight(1.0F);
    animation->Sample();
    clip->set_enabled(false);
    const Vector3 p = get_transform()->get_position();
    // Each axis becomes a fraction of the authored path and is laid over the real one: A maps to
    // pullStart, B to launchOrigin. An authored y of 1.1217635 is halfway, so ty is 0.5. Nothing
    // is clamped, so a pose beyond A or B lands beyond the real ends too. The position must be
    // read after Sample.
    const float tx = (p.x - kPathAX) / (kPathBX - kPathAX);
    const float ty = (p.y - kPathAY) / (kPathBY - kPathAY);
    get_transform()->set_position(Vector3(pullStart.x + tx * (launchOrigin.x - pullStart.x),
                                          pullStart.y + ty * (launchOrigin.y - pullStart.y), kRestZ));
    if (stateTime >= clip->get_length())
        SetState(kDrawing);
}

void SlingshotCreature::Draw()
{
    if (!IsAlive(targetPart))
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    stateTime += dt;
    // The pull grows quickly at first, then slower, and reaches 3.5 after 12.25 / 17, or about
    // 0.72 s. That is also the time the aim has to settle.
    const float pull = std::min(std::sqrt(17.0F * stateTime), kFullDraw);
    const Vector3 target = targetPart->get_transform()->get_position();
    const Vector3 own = get_transform()->get_position();
    const float distance = (target - own).get_magnitude();
    ZozezEngine::Rigidbody* targetBody = targetPart->get_Body();
    const Vector3 v = IsAlive(targetBody) ? targetBody->get_velocity() : Vector3();
    // A frame without time gives no acceleration estimate (it would divide by zero).
    if (dt > 0.0F)
        targetAcceleration = targetAcceleration * 0.95F + (v - lastTargetVelocity) * (0.05F / dt);
    lastTargetVelocity = v;
    const Vector3 predicted = target + v * (distance / 35.0F);
    // The predicted point decides only the facing; the aim works from the present position. The
    // flag lets the mirroring happen once, or the scale would change sign on every frame.
    if (predicted.x > own.x && !facingFlipped)
    {
        Vector3 scale = get_transform()->get_localScale();
        scale.x = -scale.x;
        get_transform()->set_localScale(scale);
        facingFlipped = true;
    }
    const Vector3 r(target.x - launchOrigin.x, target.y - launchOrigin.y, -launchOrigin.z);
    const Vector3 c = FindAim(r, v, targetAcceleration * 0.5F);
    // The pull vector points away from the target, hence the minus sign. Each frame moves the aim
    // a fifth of the way to the new result, which hides jumps between search results. Only its
    // direction is used, so starting from a zero aim still points correctly on the first frame.
    aim = aim * 0.8F + (-c) * 0.2F;
    const Vector3 u = aim.get_normalized();
    Vector3 placed = launchOrigin - u * pull;
    placed.z = kRestZ;
    get_transform()->set_position(placed);
    if (pull >= 3.499F)
    {
        launchDirection = u;
        // Forces from Launch have no effect on a kinematic body, so this must come before the
        // state changes.
        if (IsAlive(Body()))
            Body()->set_isKinematic(false);
        state = kLaunching;
        stateTime = 0.0F;
        if (LevelSoundSet* clips = LevelSoundSet::Get(); clips != nullptr)
            PlaySound(clips->creatureLaunch);
    }
    if (IsAlive(band))
        band->SetPullOffset(placed - launchOrigin - u * kPouchLead);
}

void SlingshotCreature::Launch()
{
    const Vector3 p = get_transform()->get_position();
    const Vector3 o(launchOrigin.x - p.x, launchOrigin.y - p.y, launchOrigin.z);
    // Acts as a spring, in proportion to the distance from the origin: 3 units away with a
    // launchForce of 75 gives 225.
    if (IsAlive(Body()))
        Body()->AddForce(o * launchForce, ZozezEngine::ForceMode::Force);
    const Vector3 on = o.get_normalized();
    // The direction to the origin turns against the launch direction once the creature has passed
    // it, and that ends the band's push.
    if (Vector3::Dot(launchDirection, on) <= 0.0F)
    {
        SetState(kFlying);
        if (IsAlive(band))
            band->Release();
    }
    if (IsAlive(band))
        band->SetPullOffset(p - launchOrigin - on * kPouchLead);
}

void SlingshotCreature::Fly()
{
    ZozezEngine::Rigidbody* body = Body();
    if (!IsAlive(body))
        return;
    const float s = body->get_velocity().get_magnitude();
    // A loss of more than 5 between two frames counts as an impact, such as 12 down to 6.
    // lastSpeed starts at zero, so the first frame of flight cannot trigger it.
    if (lastSpeed - s > 5.0F)
    {
        SwitchVisuals(LevelNames::kCreatureImpact);
        impacted = true;
    }
    lastSpeed = s;
    const bool canBoost = boostFactor > 0.0F && !boosted;
    const bool canSplit = splitAbility >= 1 && !splitDone;
    if (canBoost || canSplit)
    {
        // A boost or a split still to come needs the target.
        if (!IsAlive(targetPart))
            return;
        const Vector3 target = targetPart->get_transform()->get_position();
        // Half the squared distance is about 0.71 of the distance: for a target 10 units from the
        // origin this holds within 7.07. SimulateShot boosts by the same test, and the two must
        // agree for the aim to hold.
        const bool near = (get_transform()->get_position() - target).get_sqrMagnitude() <
                          0.5F * (launchOrigin - target).get_sqrMagnitude();
        // The boost comes before the split so that the clones inherit the boosted velocity along
        // with the boosted flag.
        if (canBoost && near)
        {
            boosted = true;
            body->set_velocity(body->get_velocity() * boostFactor);
        }
        if (canSplit && near)
            Split();
    }
    // Smoothing keeps one slow frame, as at the top of an arc, from counting as landing. After a
    // dead stop from 10, it takes 12 frames to fall below 0.75.
    smoothedSpeed = smoothedSpeed * 0.8F + body->get_velocity().get_magnitude() * 0.2F;
    auto* sphere = Managed::As<ZozezEngine::SphereCollider>(GetComponent<ZozezEngine::Collider>());
    if (smoothedSpeed < 0.75F && !landed)
    {
        Land();
        return;
    }
    // The collider grows with speed but never below its base size: with a base of 0.5 it starts to
    // grow above a speed of about 33, and at 40 it is 0.6.
    if (IsAlive(sphere))
        sphere->set_radius(std::max(0.015F * body->get_velocity().get_magnitude(), baseRadius));
}

void SlingshotCreature::Land()
{
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(LevelNames::kCreatureLandedLayer));
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
    landed = true;
    state = kLanded;
    stateTime = 0.0F;
    ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>();
    if (auto* sphere = Managed::As<ZozezEngine::SphereCollider>(own); IsAlive(sphere))
        sphere->set_radius(baseRadius);
    // Collisions ignored since the split are turned on again, so landed creatures can touch each
    // other. Destroyed colliders are passed over.
    for (int32_t i = 0; IsAlive(own) && i < ignoredColliders->Count(); ++i)
        if (ZozezEngine::Collider* other = ignoredColliders->Get(i); IsAlive(other))
            ZozezEngine::Physics::IgnoreCollision(own, other, false);
    // The flag belongs to each body: clones copy it at the split and then keep their own.
    if (!hitTaggedObject)
        ReportOnce(LevelNames::kCreatureMissKey, LevelNames::kCreatureMissAchievement);
}

void SlingshotCreature::Split()
{
    splitDone = true;
    ZozezEngine::Rigidbody* body = Body();
    const Vector3 velocity = IsAlive(body) ? body->get_velocity() : Vector3();
    LevelManager* level = GameBehaviour::get_LevelManager();
    SlingshotCreature* clones[2] = {nullptr, nullptr};
    const float angles[2] = {kSplitDegrees, -kSplitDegrees};
    for (int i = 0; i < 2; ++i)
    {
        auto* copy = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(get_gameObject()));
        SlingshotCreature* clone = IsAlive(copy) ? copy->GetComponent<SlingshotCreature>() : nullptr;
        if (!IsAlive(clone))
            continue;
        clones[i] = clone;
        // The clones leave 7.5 degrees to either side at the same speed while this creature flies
        // on between them. A velocity of (10, 0) becomes about (9.91, 1.31) and (9.91, -1.31).
        const Vector3 turned = ZozezEngine::Quaternion::AngleAxis(angles[i], Vector3(0.0F, 0.0F, 1.0F)) * velocity;
        // Set before InitClone, whose SetState reads the clone's speed as the start of its
        // smoothed speed.
        if (ZozezEngine::Rigidbody* cloneBody = clone->Body(); IsAlive(cloneBody))
            cloneBody->set_velocity(turned);
        IgnoreCollisionWith(copy->GetComponent<ZozezEngine::Collider>());
        clone->InitClone(this);
        clone->SetMarkerVisible(false);
        if (IsAlive(level))
            level->RegisterSpawnedObject(copy);
    }
    // Done after the loop because both clones must exist and InitClone clears the ignore list,
    // which would lose an earlier entry.
    if (clones[0] != nullptr && clones[1] != nullptr)
        clones[0]->IgnoreCollisionWith(clones[1]->GetComponent<ZozezEngine::Collider>());
}

void SlingshotCreature::InitClone(SlingshotCreature* parent)
{
    // The engine's copy carries the serialized settings only: the run state comes from the
    // parent as it was when the copy was made. The clone keeps its own children (visuals,
    // eye, marker) and does not list its own collider among the ignored ones.
    targetPart = parent->targetPart;
    aim = parent->aim;
    pullStart = parent->pullStart;
    band = parent->band;
    launchOrigin = parent->launchOrigin;
    launchDirection = parent->launchDirection;
    lastTargetVelocity = parent->lastTargetVelocity;
    targetAcceleration = parent->targetAcceleration;
    alerted = parent->alerted;
    smoothedSpeed = parent->smoothedSpeed;
    landed = parent->landed;
    lastSpeed = parent->lastSpeed;
    boosted = parent->boosted;
    bandDistance = parent->bandDistance;
    hitTaggedObject = parent->hitTaggedObject;
    // The copied object already has the mirrored scale, so the flag has to come along with it.
    facingFlipped = parent->facingFlipped;
    markerTime = parent->markerTime;
    impacted = parent->impacted;
    ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>();
    ignoredColliders->Clear();
    for (int32_t i = 0; i < parent->ignoredColliders->Count(); ++i)
        if (ZozezEngine::Collider* other = parent->ignoredColliders->Get(i); other != own)
            ignoredColliders->Add(other);
    // Replaces the smoothed speed copied above with the clone's own, if it has a body, and makes
    // Start leave early.
    SetState(kFlying);
    if (IsAlive(Body()))
        Body()->set_isKinematic(false);
    // Start does not fetch this for a clone, so it happens here, before the look is switched.
    visuals = GetComponent<EffectStateSwitcher>();
    SwitchVisuals(LevelNames::kCreatureClone);
    splitDone = true;
    // Taken from the parent's stored value, since the copied sphere may still have the radius
    // enlarged by speed.
    baseRadius = parent->baseRadius;
}
