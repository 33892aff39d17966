/*
 * Turns a part's motion relative to its stored vector into a sideways force. Both part classes
 * fill their LiftCurve from a table in Start, get their rigid body through PrepareLiftBody, and in
 * FixedUpdate, while the contraption runs, pass that curve and a chord to LiftForce. BoxPart uses
 * its plain right axis as the chord, while ForcePart turns that axis by its tilt. LiftForce uses
 * up the stored vector, so a second call for the same part in one physics step would no longer see
 * the wind.
 */
#include "game/core/parts/LiftParts.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PoweredPart.h"
#include "game/core/parts/WheelPart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"

using ZozezEngine::Vector3;

// ---- LiftCurve ----

void LiftCurve::Ctor()
{
    // AddPoint and Evaluate use this list without a null check, so the constructor has to run
    // before either.
    points = PointList::New();
}

LiftCurve* LiftCurve::New()
{
    auto* curve = Managed::New<LiftCurve>();
    curve->Ctor();
    return curve;
}

void LiftCurve::AddPoint(float x, float y)
{
    points->Add(LiftCurvePoint(x, y));
}

// Takes the first segment that contains x, so points must be added with x ascending. On BoxPart's
// table x = 12 falls between (10, 1.5) and (15, 1.75): t is 0.4 and the result 1.6.
float LiftCurve::Evaluate(float x)
{
    const int32_t count = points->Count();
    if (count < 2)
        return 0.0F;
    if (x < points->Get(0).x)
        return points->Get(0).y;
    if (x > points->Get(count - 1).x)
        return points->Get(count - 1).y;
    for (int32_t i = 0; i < count - 1; ++i)
    {
        const LiftCurvePoint a = points->Get(i);
        const LiftCurvePoint b = points->Get(i + 1);
        if (a.x <= x && x <= b.x)
        {
            const float t = ZozezEngine::Mathf::Clamp01((x - a.x) / (b.x - a.x));
            return a.y + (b.y - a.y) * t;
        }
    }
    // A NaN x ends here, since it fails every comparison above.
    return 0.0F;
}

// ---- Shared ----

void PrepareLiftBody(ContraptionPart* part)
{
    ZozezEngine::GameObject* self = part->get_gameObject();
    ZozezEngine::Rigidbody* body = self->GetComponent<ZozezEngine::Rigidbody>();
    // An existing body is reused, because an object can hold only one Rigidbody.
    if (!ZozezEngine::IsAlive(body))
        body = self->AddComponent<ZozezEngine::Rigidbody>();
    // LiftForce and both FixedUpdate methods read this field unchecked, so the body must be
    // prepared before the first running step.
    part->body = body;
    body->set_constraints(static_cast<ZozezEngine::RigidbodyConstraints>(ContraptionPart::kRunConstraints));
    body->set_mass(part->mass);
    body->set_drag(1.0F);
    body->set_angularDrag(0.2F);
    body->set_interpolation(ZozezEngine::RigidbodyInterpolation::Interpolate);
}

// The force grows with the square of the air speed. A BoxPart moving along its chord at 10 in
// still air has angle 0 and k = 0.75; with liftScale 0.8 that gives 0.75 * 0.8 * 100 = 60. At 13
// the product is 101.4 and is cut to 100.
Vector3 LiftForce(ContraptionPart* part, LiftCurve* curve, float liftScale, Vector3 chord)
{
    const Vector3 r = part->body->get_velocity() - part->get_StoredVector();
    // Cleared only after the subtraction has used it; left in place, the same wind would act again
    // in the next step.
    part->set_StoredVector(Vector3::get_zero());
    const float s = part->flipped ? -1.0F : 1.0F;
    // Vector3::Angle is unsigned, so the cross product supplies the side: positive when the turn
    // from motion to chord runs from x towards y. The curve is thus entered with -180 to 180, the
    // span of both tables, and flipped mirrors it.
    const float sign = Vector3::Cross(r, chord).z >= 0.0F ? 1.0F : -1.0F;
    const float angle = Vector3::Angle(r, chord);
    const float k = curve->Evaluate(s * sign * angle);
    // Perpendicular to the motion: with forward along +z and motion along +x, this points along
    // +y.
    const Vector3 side = Vector3::Cross(part->get_transform()->get_forward(), r.get_normalized());
    return Vector3::ClampMagnitude(side * (k * liftScale * r.get_sqrMagnitude()), BoxPart::kMaxLift);
}

namespace
{
bool RunningPart(ContraptionPart* part)
{
    Contraption* owner = part->get_Contraption();
    return owner != nullptr && ZozezEngine::IsAlive(owner) && owner->get_IsRunning();
}
} // namespace

// ---- BoxPart ----

void BoxPart::Ctor()
{
    ContraptionPart::Ctor();
    liftScale = 0.8F;
    unusedScale = 0.8F;
    curve = LiftCurve::New();
}

void BoxPart::BuildCurve()
{
    // Lift peaks at 15 degrees and has dropped to 0.1 by 25. Angle 0 lies midway between the -10
    // and 10 entries and still yields 0.75.
    const float table[13][2] = {{-180, 0},  {-135, -0.2F}, {-90, 0},   {-45, -0.2F}, {-10, 0},
                                {10, 1.5F}, {15, 1.75F},   {20, 0.8F}, {25, 0.1F},   {45, 0.2F},
                                {90, 0},    {135, -0.2F},  {180, 0}};
    for (const auto& point : table)
        curve->AddPoint(point[0], point[1]);
}

void BoxPart::PrepareBody()
{
    PrepareLiftBody(this);
}

bool BoxPart::HasSupport()
{
    return PoweredPart::NeighbourSupports(this);
}

void BoxPart::OrientationHook()
{
    auto joined = [this](int32_t direction)
    { return contraption != nullptr && contraption->CanJoinNeighbour(this, direction); };
    const bool upper = joined(1) || joined(2) || joined(0);
    // False only when direction 1 is the sole join. With no joins at all, !upper makes it true, so
    // at least one bracket is selected.
    const bool lower = joined(3) || joined(2) || joined(0) || !upper;
    ZozezEngine::Transform* transform = get_transform();
    if (ZozezEngine::Transform* bracket = WheelPart::Child(transform, PartNames::kUpperBracket))
        bracket->get_gameObject()->SetActive(upper);
    if (ZozezEngine::Transform* bracket = WheelPart::Child(transform, PartNames::kLowerBracket))
        bracket->get_gameObject()->SetActive(lower);
    auto* box = get_gameObject()->GetComponent<ZozezEngine::BoxCollider>();
    if (!ZozezEngine::IsAlive(box))
        return;
    Vector3 center = box->get_center();
    Vector3 size = box->get_size();
    // With the lower bracket the box spans y from -0.45 to 0.15, without it from -0.1 to 0.2.
    center.y = lower ? -0.15F : 0.05F;
    size.y = lower ? 0.6F : 0.3F;
    box->set_center(center);
    box->set_size(size);
}

void BoxPart::FixedUpdate()
{
    if (!RunningPart(this))
        return;
    body->AddForce(LiftForce(this, curve, liftScale, get_transform()->get_right()), ZozezEngine::ForceMode::Force);
}

// ---- ForcePart ----

void ForcePart::Ctor()
{
    ContraptionPart::Ctor();
    curve = LiftCurve::New();
}

void ForcePart::BuildCurve()
{
    const float table[10][2] = {{-180, 0},  {-135, -1.5F}, {-90, 0}, {-45, -1.5F}, {-10, 0},
                                {10, 1.0F}, {45, 1.5F},    {90, 0},  {135, -1.5F}, {180, 0}};
    for (const auto& point : table)
        curve->AddPoint(point[0], point[1]);
}

void ForcePart::PrepareBody()
{
    PrepareLiftBody(this);
}

bool ForcePart::HasSupport()
{
    return PoweredPart::NeighbourSupports(this);
}

Vector3 ForcePart::Chord()
{
    ZozezEngine::Transform* transform = get_transform();
    const Vector3 right = transform->get_right();
    const float s = flipped ? -1.0F : 1.0F;
    const float a = Vector3::Angle(Vector3(s, 0.0F, 0.0F), right);
    const float sign = right.y >= 0.0F ? 1.0F : -1.0F;
    // Turns the chord by half the tilt's difference from 30 degrees. Unflipped, a level part gets
    // -15, a tilt of 30 gets 0 and a tilt of 50 gets +10.
    const ZozezEngine::Quaternion turn =
        ZozezEngine::Quaternion::AngleAxis((a * sign - 30.0F) * 0.5F, transform->get_forward());
    return ZozezEngine::Quaternion::op_Multiply(turn, right);
}

void ForcePart::FixedUpdate()
{
    if (!RunningPart(this))
        return;
    body->AddForce(LiftForce(this, curve, liftScale, Chord()), ZozezEngine::ForceMode::Force);
}

void BoxPart::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
