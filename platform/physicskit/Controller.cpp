/*
 * Moves a character volume through the scene by sweeping a Bullet convex shape and sliding along
 * what it meets, while a kinematic actor follows so that the rest of the scene can collide with
 * it. Move first pushes the volume out of overlaps, then runs Attempt, which goes up, sideways and
 * down in that order, and repeats it without the step lift if the first try found nowhere to
 * stand. The sweeps work on a local position; the stored position, the smoothed one and the actor
 * are updated only at the end. The groups, minimum distance and reported hits that the helpers
 * read are set by Move for one call.
 */
#include "platform/physicskit/Controller.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/ControllerManager.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SceneQuery.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

// Gap kept beyond the skin after every sweep, so that the next sweep starts clear.
// Bullet's convex casts stop up to a millimetre short themselves, m.
constexpr float kCtrlContactOffset = 0.002f;
// The downward pass looks this much further, so that a controller resting at its gap
// still finds the ground under it, m.
constexpr float kCtrlGroundProbe = 0.01f;
// Bounds the sweeps of one sideways or downward pass; motion left when they run out is dropped.
constexpr int kCtrlSlideIterations = 8;
constexpr int kCtrlRecoverIterations = 4;
// Overlaps shallower than this are left alone, m.
constexpr float kCtrlPenetrationSlop = 1e-4f;
// Serves both as a shortest length worth moving and as the smallest upward part of a normal that
// counts as ground.
constexpr float kCtrlTiny = 1e-5f;

// Each component is narrowed to float, so any finer precision in ExtendedVec3 does not reach the
// sweeps.
btVector3 CtrlToBt(const ExtendedVec3& p)
{
    return btVector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

ExtendedVec3 CtrlToExtended(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

bool CtrlFinite(const ExtendedVec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

bool ControllerDesc::IsValid() const
{
    return CtrlFinite(position) && static_cast<uint32_t>(upDirection) <= 2 && std::isfinite(slopeLimit) && slopeLimit >= 0.0f &&
           slopeLimit <= 1.0f && std::isfinite(skinWidth) && skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f &&
           static_cast<uint32_t>(interactionFlag) <= 2;
}

// A height of 0 is accepted while the radius must be above 0, so the volume never vanishes.
bool CapsuleControllerDesc::IsValid() const
{
    return ControllerDesc::IsValid() && std::isfinite(radius) && radius > 0.0f && std::isfinite(height) && height >= 0.0f &&
           static_cast<uint32_t>(climbingMode) <= 1;
}

bool BoxControllerDesc::IsValid() const
{
    return ControllerDesc::IsValid() && extents.IsFinite() && extents.x > 0.0f && extents.y > 0.0f && extents.z > 0.0f;
}

// The nearest obstacle of a sweep: distance is a length along the motion, not a fraction, and the
// normal never points along the motion.
struct Controller::SweepHit
{
    float distance = 0.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    Shape* shape = nullptr;
};

Controller::Controller(ControllerManager& manager, Scene& scene, ControllerType type, const ControllerDesc& desc)
    : m_Manager(&manager), m_Scene(&scene), m_Type(type), m_UserData(desc.userData), m_Callback(desc.callback),
      m_Position(desc.position), m_Filtered(desc.position), m_UpAxis(desc.upDirection), m_SlopeLimit(desc.slopeLimit),
      m_SkinWidth(desc.skinWidth), m_StepOffset(desc.stepOffset), m_Interaction(desc.interactionFlag)
{
}

// The controller owns both its actor and its sweep shape; the actor goes back through the scene,
// and may be null when CreateActor failed.
Controller::~Controller()
{
    if (m_Actor)
        m_Scene->ReleaseActor(*m_Actor);
    delete m_SweepShape;
}

// The body is kinematic, so the actor goes where PlaceActor sends it and is not moved by forces or
// contacts. On failure no sweep shape is built, so a controller that got false here must not be
// moved.
bool Controller::CreateActor(const ShapeDesc& shape)
{
    BodyDesc body;
    body.mass = 1.0f;
    body.flags = kBodyKinematic;
    ActorDesc desc;
    desc.globalPose = {FromBt(CtrlToBt(m_Position)), Quat()};
    desc.body = &body;
    desc.shapes = &shape;
    desc.shapeCount = 1;
    m_Actor = m_Scene->CreateActor(desc);
    if (!m_Actor)
        return false;
    m_SweepShape = BuildSweepShape();
    return true;
}

// The sweep shape is a separate copy of the volume's dimensions, so it must be rebuilt after a
// change or the sweeps would go on using the old size.
void Controller::ShapeChanged()
{
    delete m_SweepShape;
    m_SweepShape = BuildSweepShape();
}

Vec3 Controller::Up() const
{
    switch (m_UpAxis)
    {
    case UpAxis::X: return {1.0f, 0.0f, 0.0f};
    case UpAxis::Z: return {0.0f, 0.0f, 1.0f};
    case UpAxis::Y:
    default: return {0.0f, 1.0f, 0.0f};
    }
}

Quat Controller::UpRotation() const
{
    // Turns the kit's capsule axis (local y) onto the up axis.
    switch (m_UpAxis)
    {
    case UpAxis::X: return Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, -1.57079633f);
    case UpAxis::Z: return Quat::FromAxisAngle({1.0f, 0.0f, 0.0f}, 1.57079633f);
    case UpAxis::Y:
    default: return Quat();
    }
}

void Controller::SetStepOffset(float offset)
{
    ZZ_FAIL_COND(!(offset >= 0.0f) || !std::isfinite(offset), "Controller::SetStepOffset: the offset must be finite and not negative");
    m_StepOffset = offset;
}

// The flag sits on the actor, where the sweeps of other controllers look for it and pass through.
// This controller's own sweeps do not consult it, so Move still stops at obstacles.
void Controller::SetCollision(bool enabled)
{
    m_Collision = enabled;
    if (enabled)
        m_Actor->ClearActorFlag(kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(kActorDisableCollision);
}

// Jumps without sweeping; an overlap at the new place is resolved by Recover in the next Move. The
// filtered position jumps too, so no smoothing trails across the teleport.
bool Controller::SetPosition(const ExtendedVec3& position)
{
    ZZ_FAIL_COND_V(!CtrlFinite(position), false, "Controller::SetPosition: the position must be finite");
    m_Position = position;
    m_Filtered = position;
    PlaceActor(true);
    return true;
}

void Controller::PlaceActor(bool teleport)
{
    const Pose pose{FromBt(CtrlToBt(m_Position)), Quat()};
    if (teleport)
        m_Actor->SetGlobalPose(pose);
    // A pending target from an earlier move must not pull a teleported actor back.
    m_Actor->MoveGlobalPose(pose);
}

// The limit is a cosine: 0.707 accepts slopes up to about 45 degrees. A limit of 0 turns the test
// off for any face that points even slightly up.
bool Controller::Walkable(const btVector3& normal) const
{
    const float upness = normal.dot(ToBt(Up()));
    return m_SlopeLimit <= 0.0f ? upness > kCtrlTiny : upness >= m_SlopeLimit;
}

// Finds the nearest obstacle along the motion; hit is left untouched when the result is false. The
// sweep only translates, so the box around its start and end bounds covers the whole path.
bool Controller::Sweep(const btVector3& from, const btVector3& motion, SweepHit& hit) const
{
    const float length = motion.length();
    if (!(length > 0.0f))
        return false;
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + motion);
    btVector3 lo, hi, lo1, hi1;
    m_SweepShape->getAabb(start, lo, hi);
    m_SweepShape->getAabb(end, lo1, hi1);
    lo.setMin(lo1);
    hi.setMax(hi1);
    std::vector<Shape*> candidates;
    // All groups are asked for here because the group test below depends on whether the shape
    // belongs to a controller.
    detail::SceneQuery::Candidates(*m_Scene, lo, hi, ShapesType::All, 0xFFFFFFFFu, false, candidates);
    bool found = false;
    for (Shape* shape : candidates)
    {
        const Actor& actor = shape->GetActor();
        if (&actor == m_Actor || shape->IsTrigger() || shape->GetFlag(kShapeDisableCollision) || actor.ReadActorFlag(kActorDisableCollision))
            continue;
        // The mask keeps the shift below 32, where it is defined.
        const bool inGroups = ((m_ActiveGroups >> (shape->GetGroup() & 31u)) & 1u) != 0;
        if (m_Manager->FindController(&actor))
        {
            // Exclude ignores other controllers, UseFilter treats them like ordinary shapes, and
            // the remaining mode collides with them whatever their group.
            if (m_Interaction == ControllerInteraction::Exclude || (m_Interaction == ControllerInteraction::UseFilter && !inGroups))
                continue;
        }
        else if (!inGroups)
            continue;
        PhysicsKit::SweepHit candidate;
        if (!detail::SceneQuery::SweepShape(*shape, *m_SweepShape, start, end, candidate))
            continue;
        // The cast returns a fraction of the motion: 0.25 of a 2 m sweep is 0.5 m.
        const float distance = candidate.t * length;
        if (found && distance >= hit.distance)
            continue;
        hit.distance = distance;
        hit.point = ToBt(candidate.point);
        hit.normal = ToBt(candidate.normal);
        // The face met must oppose the motion.
        if (hit.normal.dot(motion) > 0.0f)
            hit.normal = -hit.normal;
        hit.shape = shape;
        found = true;
    }
    return found;
}

// Each push also adds the contact gap, so a depth of 0.05 moves the position by 0.052 along out.
// Candidates are gathered again in every round, because a push may lead into something new; the
// rounds are bounded since two opposing walls could push back and forth forever.
void Controller::Recover(btVector3& position) const
{
    // Bodies and other controllers may have moved into the volume since the last move.
    for (int iteration = 0; iteration < kCtrlRecoverIterations; ++iteration)
    {
        btTransform pose(btQuaternion::getIdentity(), position);
        btVector3 lo, hi;
        m_SweepShape->getAabb(pose, lo, hi);
        std::vector<Shape*> candidates;
        detail::SceneQuery::Candidates(*m_Scene, lo, hi, ShapesType::All, m_ActiveGroups, false, candidates);
        bool moved = false;
        for (Shape* shape : candidates)
        {
            const Actor& actor = shape->GetActor();
            if (&actor == m_Actor || shape->IsTrigger() || shape->GetFlag(kShapeDisableCollision) ||
                actor.ReadActorFlag(kActorDisableCollision) ||
                (m_Interaction == ControllerInteraction::Exclude && m_Manager->FindController(&actor)))
                continue;
            btVector3 out;
            float depth = 0.0f;
            if (detail::SceneQuery::Penetration(*shape, *m_SweepShape, pose, out, depth) && depth > kCtrlPenetrationSlop)
            {
                position += out * (depth + kCtrlContactOffset);
                // Later candidates are tested from the pushed position, so an overlap already
                // resolved is not pushed out twice.
                pose.setOrigin(position);
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

// Tells the callback about each shape or controller at most once per Move, however many sweeps
// meet it. The callback runs in the middle of the move, when the stored position is still the old
// one.
void Controller::Report(const SweepHit& hit, const btVector3& dir, float length)
{
    if (!m_Callback)
        return;
    Controller* other = m_Manager->FindController(&hit.shape->GetActor());
    // Another controller is keyed by itself rather than by the shape that was hit.
    const void* key = other ? static_cast<const void*>(other) : static_cast<const void*>(hit.shape);
    if (std::find(m_Reported.begin(), m_Reported.end(), key) != m_Reported.end())
        return;
    m_Reported.push_back(key);
    if (other)
    {
        m_Callback->OnControllerHit({this, other});
        return;
    }
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.worldPos = CtrlToExtended(hit.point);
    report.worldNormal = FromBt(hit.normal);
    report.dir = FromBt(dir);
    report.length = length;
    m_Callback->OnShapeHit(report);
}

// For example, stopping 0.002 short with the motion only 0.1 against the normal leaves a gap of
// 0.0002, so the position is pushed out by another 0.0018.
void Controller::KeepGap(btVector3& position, const SweepHit& hit, const btVector3& dir, float travel) const
{
    // Backing off along a grazing motion leaves almost no gap along the normal, and the
    // next sweep would start touching: restore the gap along the normal.
    const float gap = (hit.distance - travel) * std::max(-dir.dot(hit.normal), 0.0f);
    if (gap < kCtrlContactOffset)
        position += hit.normal * (kCtrlContactOffset - gap);
}

// Sweeps, stops short of the obstacle, removes the part of the motion that runs into it and
// repeats with the rest. On walkable ground the full normal is used, so the motion bends uphill:
// (1, 0, 0) against the normal (-0.6, 0.8, 0) becomes (0.64, 0.48, 0).
uint32_t Controller::SlideSide(btVector3& position, const btVector3& motion, float bottom)
{
    const btVector3 up = ToBt(Up());
    uint32_t flags = 0;
    btVector3 remaining = motion;
    for (int iteration = 0; iteration < kCtrlSlideIterations; ++iteration)
    {
        const float length = remaining.length();
        if (length <= std::max(m_MinDist, kCtrlTiny))
            break;
        const btVector3 dir = remaining / length;
        SweepHit hit;
        if (!Sweep(position, remaining, hit))
        {
            position += remaining;
            break;
        }
        const float travel = std::clamp(hit.distance - kCtrlContactOffset, 0.0f, length);
        position += dir * travel;
        remaining -= dir * travel;
        KeepGap(position, hit, dir, travel);
        Report(hit, dir, length);
        btVector3 normal = hit.normal;
        // Constrained climbing: nothing higher than the step offset above where the move
        // started is climbed, whatever its slope.
        const bool tooHigh = !ClimbsEasily() && hit.point.dot(up) - bottom > m_StepOffset + kCtrlContactOffset;
        if (!Walkable(normal) || tooHigh)
        {
            // A wall: slide along it without climbing it.
            flags |= kControllerCollisionSides;
            // Flattening the normal keeps the slide from gaining height. A normal that was almost
            // vertical has no sideways direction left, so the move ends there.
            normal -= up * normal.dot(up);
            if (normal.length2() < 1e-8f)
                break;
            normal.normalize();
        }
        const float into = remaining.dot(normal);
        // Only motion into the surface is removed; motion leading away from it is kept.
        if (into < 0.0f)
            remaining -= normal * into;
    }
    return flags;
}

// Sets stood only when the fall ends on a surface that is walkable and not too high; falling
// freely or running out of rounds leaves it false, which makes Move retry without the step.
uint32_t Controller::SlideDown(btVector3& position, float distance, float bottom, bool& stood)
{
    const btVector3 up = ToBt(Up());
    uint32_t flags = 0;
    stood = false;
    btVector3 remaining = -up * distance;
    for (int iteration = 0; iteration < kCtrlSlideIterations; ++iteration)
    {
        const float length = remaining.length();
        if (length <= std::max(m_MinDist, kCtrlTiny))
            break;
        const btVector3 dir = remaining / length;
        SweepHit hit;
        if (!Sweep(position, dir * (length + kCtrlGroundProbe), hit))
        {
            position += remaining;
            break;
        }
        // The clamp to length keeps the extra probe from adding movement: with 0.1 to fall and
        // ground at 0.105, the position drops 0.1 and still counts as standing.
        const float travel = std::clamp(hit.distance - kCtrlContactOffset, 0.0f, length);
        position += dir * travel;
        remaining -= dir * travel;
        Report(hit, dir, length);
        // Steep faces set the flag too, so it means something was touched below, not that the
        // controller stands.
        if (hit.normal.dot(up) > kCtrlTiny)
            flags |= kControllerCollisionDown;
        // Constrained climbing also refuses to stand on an edge above the step offset.
        const bool tooHigh = !ClimbsEasily() && hit.point.dot(up) - bottom > m_StepOffset + kCtrlContactOffset;
        if (Walkable(hit.normal) && !tooHigh)
        {
            stood = true;
            break;
        }
        // Too steep to stand on: the rest of the fall slides down along it.
        KeepGap(position, hit, dir, travel);
        const float into = remaining.dot(hit.normal);
        if (into < 0.0f)
            remaining -= hit.normal * into;
    }
    return flags;
}

// Runs one up, side, down pass from position. With a step offset of 0.3 and a rise of -0.1, it
// lifts by 0.3, moves sideways and then drops by 0.4.
uint32_t Controller::Attempt(btVector3& position, const btVector3& motion, bool stepping, bool& stood)
{
    const btVector3 up = ToBt(Up());
    const float rise = motion.dot(up);
    const btVector3 side = motion - up * rise;
    // Measured before the lift, so that step heights are judged from where the move began.
    const float bottom = position.dot(up) - (HalfHeight() + m_SkinWidth);
    uint32_t flags = 0;
    stood = false;

    // Up: the upward part of the motion, plus the step offset when walking.
    const float userRise = std::max(rise, 0.0f);
    // A move that already rises gets no step lift.
    const float lift = userRise + ((stepping && rise <= 0.0f) ? m_StepOffset : 0.0f);
    float stepped = 0.0f;
    if (lift > kCtrlTiny)
    {
        SweepHit hit;
        float travel = lift;
        if (Sweep(position, up * lift, hit))
        {
            travel = std::clamp(hit.distance - kCtrlContactOffset, 0.0f, lift);
            Report(hit, up, lift);
            if (userRise > 0.0f)
                flags |= kControllerCollisionUp;
        }
        position += up * travel;
        // Only the lift actually achieved is taken back: under a ceiling hit at 0.2, a 0.3 step
        // rises 0.198 and later drops 0.198.
        stepped = std::max(0.0f, travel - userRise);
    }
    if (side.length() > std::max(m_MinDist, kCtrlTiny))
        flags |= SlideSide(position, side, bottom);
    // Down: the step taken back, plus the downward part of the motion.
    const float drop = stepped + std::max(-rise, 0.0f);
    if (drop > kCtrlTiny)
        flags |= SlideDown(position, drop, bottom, stood);
    else
        stood = stepped <= 0.0f;
    return flags;
}

// Returns the collision flags of the attempt that was kept, or 0 without moving when an argument
// is not finite.
uint32_t Controller::Move(const Vec3& displacement, uint32_t activeGroups, float minDist, float sharpness)
{
    ZZ_FAIL_COND_V(!displacement.IsFinite() || !std::isfinite(minDist) || !std::isfinite(sharpness), 0u,
                   "Controller::Move: the displacement, distance and sharpness must be finite");
    m_ActiveGroups = activeGroups;
    m_MinDist = std::max(0.0f, minDist);
    // Cleared once per Move and not per attempt, so a shape met again by the retry is not reported
    // twice.
    m_Reported.clear();
    const btVector3 up = ToBt(Up());
    btVector3 position = CtrlToBt(m_Position);
    Recover(position);

    // Taken after Recover, so the retry does not start inside an obstacle that was just left.
    const btVector3 start = position;
    const btVector3 motion = ToBt(displacement);
    const bool sideways = (motion - up * motion.dot(up)).length() > std::max(m_MinDist, kCtrlTiny);
    bool stood = false;
    uint32_t flags = Attempt(position, motion, sideways && m_StepOffset > 0.0f, stood);
    if (sideways && m_StepOffset > 0.0f && !stood)
    {
        // The step led nowhere to stand (an edge too high, a ledge): walk without it.
        position = start;
        flags = Attempt(position, motion, false, stood);
    }

    m_Position = CtrlToExtended(position);
    const float weight = std::clamp(sharpness, 0.0f, 1.0f);
    const btVector3 filtered = CtrlToBt(m_Filtered);
    // Only the height is smoothed; the sideways part follows at once. From 1.0 towards 1.3 with a
    // sharpness of 0.25 the filtered height becomes 1.075, and a sharpness of 1 follows exactly.
    const float filteredUp = filtered.dot(up) + (position.dot(up) - filtered.dot(up)) * weight;
    m_Filtered = CtrlToExtended(position - up * position.dot(up) + up * filteredUp);
    PlaceActor(false);
    return flags;
}

} // namespace PhysicsKit
