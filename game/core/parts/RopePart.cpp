/*
 * Simulates a rope as a chain of bodies and draws it as a smooth line through them. Build lays out
 * the segments and ties them to plain end parts, and OnRunStart joins the chain to a rope that
 * follows. Each fixed step damps the segments, applies a spring to each link and, while the rope
 * is whole, works out the tension, which may tear it. A tear and a touch both end in Cut, which
 * sets cutIndex: segments below it form the first piece, the rest the second. The springs and the
 * drawing both follow that split.
 */
#include "game/core/parts/RopePart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/savedata/Easing.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Quaternion;
using ZozezEngine::Rigidbody;
using ZozezEngine::Vector3;

namespace
{
// The spring force size of a link of that length (positive pulls together, negative pushes
// apart).
float LinkForce(float length)
{
    // Stretch raises the pull, up to a cap of 140: an excess of 0.5 gives about 42 and one of 1.2
    // gives 1.44 * 70, about 101. Below 0.4 the link pushes, so a length of 0.2 gives -10, and
    // between the two limits there is no force.
    if (length > RopePart::kLinkLength)
    {
        float e = length - RopePart::kLinkLength;
        e = e < 1.0F ? std::pow(e, 0.75F) : e * e;
        return std::clamp(e, 0.0F, 2.0F) * 70.0F;
    }
    if (length < 0.4F)
        return (length - 0.4F) * 50.0F;
    return 0.0F;
}

// The tension of a chain length against its rest length (0 to 0.4).
float TensionFor(float total, float rest)
{
    const float x = total / rest - 1.0F;
    // An S curve over the stretch, shifted and scaled so that it starts near 0 and ends near 1: no
    // stretch gives about 0, 20% gives half of kMaxTension and 40% gives nearly all of it.
    const float s = (1.0F / (1.0F + std::exp(-8.0F * (x / 0.4F - 0.5F))) - 0.01798F) / 0.9641F;
    return std::clamp(RopePart::kMaxTension * s, 0.0F, RopePart::kMaxTension);
}

// The pull of a tension, given the tension of the step before.
float PullFor(float t, float previous)
{
    // A rope that is easing off pulls at 70%, which takes energy out of its bounce: a tension of
    // 0.2 gives 150 while rising and 105 while falling, before the cap.
    if (t < previous)
        t *= 0.7F;
    return std::clamp(750.0F * t, 0.0F, RopePart::kMaxPull);
}
} // namespace

void RopePart::Ctor()
{
    ContraptionPart::Ctor();
    segments = SegmentList::New();
    // Working list that DrawPiece refills for each line, so it holds nothing lasting between
    // calls.
    points = PointList::New();
}

RopePart* RopePart::RopeOf(ContraptionPart* part)
{
    // Null for a dead part as well as for a part that is no rope; Build therefore checks that the
    // part is alive before it takes null to mean a plain part.
    if (!IsAlive(part))
        return nullptr;
    auto* rope = part->get_gameObject()->GetComponent<RopePart>();
    return IsAlive(rope) ? rope : nullptr;
}

Rigidbody* RopePart::SegmentBody(int32_t index)
{
    // The index has to be within the list. A destroyed segment gives null, so callers check the
    // result.
    GameObject* segment = segments->Get(index);
    return IsAlive(segment) ? segment->GetComponent<Rigidbody>() : nullptr;
}

GameObject* RopePart::FirstSegment()
{
    return segments->Count() > 0 ? segments->Get(0) : nullptr;
}

GameObject* RopePart::LastSegment()
{
    return segments->Count() > 0 ? segments->Get(segments->Count() - 1) : nullptr;
}

bool RopePart::IsOnFirstPiece(ZozezEngine::Collider* collider)
{
    // An uncut rope is all first piece, so the answer is true without looking at the collider.
    if (!cut)
        return true;
    for (int32_t i = 0; i < cutIndex && i < segments->Count(); ++i)
    {
        GameObject* segment = segments->Get(i);
        if (IsAlive(segment) && IsAlive(collider) && segment->GetComponent<ZozezEngine::Collider>() == collider)
            return true;
    }
    return false;
}

void RopePart::SetUpLine(ZozezEngine::LineRenderer* target)
{
    // DrawPiece passes world positions, so the line mustn't apply the object's own transform to
    // them.
    target->set_useWorldSpace(true);
    target->SetWidth(0.2F, 0.2F);
    // Channel values as stored, above the usual 0-1 range.
    const ZozezEngine::Color colour(255.0F, 60.0F, 90.0F, 1.0F);
    target->SetColors(colour, colour);
    target->set_sharedMaterial(lineMaterial);
}

void RopePart::Start()
{
    if (auto* own = get_gameObject()->GetComponent<Rigidbody>(); IsAlive(own))
        own->set_isKinematic(true);
    line = get_gameObject()->GetComponent<ZozezEngine::LineRenderer>();
    if (!IsAlive(line))
        line = get_gameObject()->AddComponent<ZozezEngine::LineRenderer>();
    SetUpLine(line);
}

void RopePart::Build(ContraptionPart* first, ContraptionPart* second)
{
    using namespace ZozezEngine;
    endA = first;
    endB = second;
    Transform* transform = get_transform();
    const Vector3 forward(0.0F, 0.0F, 1.0F);
    const Quaternion turned = Quaternion::AngleAxis(-90.0F, forward);
    auto zigzag = [&](float degrees)
    {
        // A part with a rotation other than 0 has its whole zigzag turned by a quarter.
        const Quaternion q = Quaternion::AngleAxis(degrees, forward);
        return rotation != 0 ? q * turned : q;
    };
    Vector3 p = transform->get_position() - transform->get_right() * 0.5F;
    Quaternion q = zigzag(-kZigzagDegrees);
    // Only plain parts are fixed to the rope here. A rope at the second end is joined in
    // OnRunStart, when its segments can be used.
    const bool plainA = IsAlive(endA) && RopeOf(endA) == nullptr;
    const bool plainB = IsAlive(endB) && RopeOf(endB) == nullptr;
    // The joint sits on the end part and is made before the first segment exists; the loop
    // connects it on its first pass.
    FixedJoint* pending = plainA ? endA->get_gameObject()->AddComponent<FixedJoint>() : nullptr;
    for (int32_t i = 0; i < kSegmentCount; ++i)
    {
        const bool last = i == kSegmentCount - 1;
        // The last segment goes to the far side of the second part, wherever the chain had got to.
        if (last && plainB)
            p = endB->get_transform()->get_position() + endB->get_transform()->get_right() * 0.5F;
        GameObject* segment = Object::Instantiate(segmentPrefab, p, q);
        Rigidbody* segmentBody = segment->GetComponent<Rigidbody>();
        if (pending != nullptr)
        {
            pending->set_connectedBody(segmentBody);
            pending = nullptr;
        }
        segments->Add(segment);
        if (last && plainB)
            endB->get_gameObject()->AddComponent<FixedJoint>()->set_connectedBody(segmentBody);
        // The step follows this segment's own direction, so the position has to advance before the
        // angle changes for the next one.
        p = p + (q * Vector3(1.0F, 0.0F, 0.0F)) * kLinkLength;
        // Alternates the sign: the first segment has the negative angle, the second the positive,
        // the third the negative again.
        q = zigzag(i % 2 == 1 ? -kZigzagDegrees : kZigzagDegrees);
        segment->get_transform()->set_parent(transform);
    }
    HideCoil();
}

// The coil is the build look: the part's mesh, on itself or on its look children. The line
// renderer beside it draws the rope and stays on.
void RopePart::HideCoil()
{
    using namespace ZozezEngine;
    if (auto* own = get_gameObject()->GetComponent<MeshRenderer>(); IsAlive(own))
        own->set_enabled(false);
    Transform* transform = get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (auto* look = transform->GetChild(i)->GetComponent<MeshRenderer>(); IsAlive(look))
            look->set_enabled(false);
}

void RopePart::OnRunStart()
{
    // The part's own body stays kinematic where it was built, so a copy of its box would
    // stand in the contraption's way for the whole run; touches find the rope by its
    // segments. The box goes before the run makes the copies.
    if (auto* box = get_gameObject()->GetComponent<ZozezEngine::Collider>(); IsAlive(box))
        ZozezEngine::Object::DestroyImmediate(box);
    // Both chains need segments by now, so both ropes have to be built before the run starts.
    if (RopePart* next = RopeOf(endB); next != nullptr && next->FirstSegment() != nullptr && LastSegment() != nullptr)
    {
        GameObject* last = LastSegment();
        GameObject* first = next->FirstSegment();
        // A fixed joint holds two bodies as they stand when it is made, so the ends are brought
        // together first.
        last->get_transform()->set_position(first->get_transform()->get_position());
        last->AddComponent<ZozezEngine::FixedJoint>()->set_connectedBody(first->GetComponent<Rigidbody>());
    }
    // Cut takes this count back, once.
    contraption->AddAttachCount(CounterType(partType), GetFacing(), 1);
}

Vector3 RopePart::GetPosition()
{
    // The rope's position is that of its middle segment, number 4 of 9, since the part's own
    // transform doesn't follow the chain.
    GameObject* middle = segments->Count() > 0 ? segments->Get(segments->Count() / 2) : nullptr;
    return IsAlive(middle) ? middle->get_transform()->get_position() : get_transform()->get_position();
}

void RopePart::FixedUpdate()
{
    const int32_t n = segments->Count();
    if (n == 0)
        return;
    Rigidbody* firstBody = SegmentBody(0);
    Rigidbody* lastBody = SegmentBody(n - 1);
    // The faster of the two ends stands for the motion of the whole rope in the drag below.
    const float m = std::max(IsAlive(firstBody) ? firstBody->get_velocity().get_magnitude() : 0.0F,
                             IsAlive(lastBody) ? lastBody->get_velocity().get_magnitude() : 0.0F);
    if (RopePart* next = RopeOf(endB); next != nullptr && IsAlive(lastBody))
    {
        GameObject* first = next->FirstSegment();
        Rigidbody* nextBody = IsAlive(first) ? first->GetComponent<Rigidbody>() : nullptr;
        // Pulls the next rope's start back onto this rope's end when they have drifted more than
        // 0.1 apart; smaller gaps are left to the joint.
        if (IsAlive(nextBody) && Vector3::Distance(lastBody->get_position(), nextBody->get_position()) > 0.1F)
            nextBody->set_position(lastBody->get_position());
    }
    for (int32_t i = 0; i < n; ++i)
    {
        Rigidbody* b = SegmentBody(i);
        if (!IsAlive(b))
            continue;
        // At either end the missing neighbour is replaced by the segment itself.
        Rigidbody* before = SegmentBody(i > 0 ? i - 1 : i);
        Rigidbody* after = SegmentBody(i < n - 1 ? i + 1 : i);
        const Vector3 v = b->get_velocity();
        const Vector3 a = IsAlive(before) ? before->get_velocity() : v;
        const Vector3 c = IsAlive(after) ? after->get_velocity() : v;
        // Motion shared with the neighbours mostly cancels out, so a swinging rope keeps its swing
        // while a whipping segment is braked. With all three at speed 10 the rest is 2 and the
        // brake 0.08; with both neighbours still it is 10 and the brake 2.
        const Vector3 s = v - a * 0.4F - c * 0.4F;
        b->AddForce(v.get_normalized() * (-0.02F * s.get_sqrMagnitude()), ZozezEngine::ForceMode::Force);
        // Strong drag at rest lets the rope settle, and it fades with speed: 6.5 at 0, 1.7 at 1
        // and about 0.5 at 10.
        b->set_drag(0.5F + 6.0F / (1.0F + 4.0F * m * m));
    }
    for (int32_t i = 1; i < n; ++i)
    {
        // Link i joins segments i - 1 and i, so leaving this one out is what parts the two pieces.
        if (cut && i == cutIndex)
            continue;
        Rigidbody* a = SegmentBody(i - 1);
        Rigidbody* b = SegmentBody(i);
        if (!IsAlive(a) || !IsAlive(b))
            continue;
        const Vector3 d = b->get_position() - a->get_position();
        const float f = LinkForce(d.get_magnitude());
        if (f == 0.0F)
            continue;
        // Points from the first body to the second, so a positive force draws them together and a
        // negative one parts them. Both get the same force in opposite directions, which leaves
        // the rope's total momentum alone.
        const Vector3 push = d.get_normalized() * f;
        a->AddForce(push, ZozezEngine::ForceMode::Force);
        b->AddForce(-push, ZozezEngine::ForceMode::Force);
    }
    if (!cut)
        TensionStep();
}

void RopePart::TensionStep()
{
    const int32_t n = segments->Count();
    float total = 0.0F;
    for (int32_t i = 1; i < n; ++i)
    {
        Rigidbody* a = SegmentBody(i - 1);
        Rigidbody* b = SegmentBody(i);
        if (!IsAlive(a) || !IsAlive(b))
            continue;
        const float d = Vector3::Distance(a->get_position(), b->get_position());
        // The links at the ends, where the load comes in, may stretch further: with 9 segments
        // these are links 1, 7 and 8.
        const float limit = i == 1 || i >= n - 2 ? 1.75F : 1.25F;
        // Written as a negation so that a distance that is not a number also cuts the rope rather
        // than spreading into the tension.
        if (!(d <= limit))
        {
            Cut(i);
            return;
        }
        total += d;
    }
    // The rest length allows 18% over one link length per segment, so a loosely hanging rope has
    // no tension.
    const float rest = static_cast<float>(n) * kLinkLength * 1.18F;
    // Kept before the new value replaces it, because PullFor compares the two.
    const float previous = tension;
    tension = TensionFor(total, rest);
    if (total <= rest)
        return;
    const float pull = PullFor(tension, previous);
    // A chain of one segment has a total of 0 and has already returned, so the second and the
    // second-last segment exist here.
    Rigidbody* first = SegmentBody(0);
    Rigidbody* second = SegmentBody(1);
    Rigidbody* last = SegmentBody(n - 1);
    Rigidbody* beforeLast = SegmentBody(n - 2);
    // The pull draws the end segment inwards along its link, and the joint passes it on to the
    // part tied there.
    if (IsAlive(endA) && IsAlive(first) && IsAlive(second))
        first->AddForceAtPosition((second->get_position() - first->get_position()).get_normalized() * pull,
                                  first->get_position(), ZozezEngine::ForceMode::Force);
    if (IsAlive(endB) && IsAlive(last) && IsAlive(beforeLast))
        last->AddForceAtPosition((beforeLast->get_position() - last->get_position()).get_normalized() * pull,
                                 last->get_position(), ZozezEngine::ForceMode::Force);
}

int32_t RopePart::FindNearestSegment(Vector3 point)
{
    const int32_t n = segments->Count();
    float best = 1000.0F;
    int32_t result = -1;
    for (int32_t i = 0; i < n; ++i)
    {
        GameObject* segment = segments->Get(i);
        if (!IsAlive(segment))
            continue;
        const Vector3 at = segment->get_transform()->get_position();
        // Depth is dropped from the segment, so the point is expected at depth 0.
        const float d = Vector3::Distance(Vector3(at.x, at.y, 0.0F), point);
        if (d <= touchRadius && d < best)
        {
            best = d;
            // Leaves at least two segments on each side, the fewest DrawPiece can draw: with 9
            // segments, a touch on 0 cuts at 2 and one on 8 cuts at 7.
            result = std::clamp(i, 2, n - 2);
        }
    }
    return result;
}

void RopePart::OnActivated(bool atPoint, Vector3 point)
{
    if (cut)
        return;
    // Used when there is no touch point or no segment lies within touchRadius of it.
    int32_t index = 4;
    if (atPoint)
        if (const int32_t nearest = FindNearestSegment(point); nearest != -1)
            index = nearest;
    Cut(index);
}

void RopePart::Cut(int32_t index)
{
    using namespace ZozezEngine;
    // A touch and a tear can both ask for a cut; only the first counts, so the attach count drops
    // once.
    if (cut)
        return;
    if (contraption != nullptr)
        contraption->AddAttachCount(CounterType(partType), GetFacing(), -1);
    cut = true;
    cutIndex = index;
    GameObject* piece = GameObject::New(PartNames::kRopeSecondPiece);
    piece->get_transform()->set_parent(get_transform());
    secondLine = piece->AddComponent<LineRenderer>();
    SetUpLine(secondLine);
    const float n = static_cast<float>(segments->Count());
    // Gives each link the same share of the texture, so the pattern isn't stretched on a shorter
    // piece: cut at 3 of 10, the first piece has 2 links and a scale of 40 / 9, about 4.4, the
    // second 6 links and about 13.3.
    if (IsAlive(line) && line->get_material() != nullptr)
        line->get_material()->set_mainTextureScale(
            ZozezEngine::Vector2((static_cast<float>(index) - 1.0F) * 20.0F / (n - 1.0F), 1.0F));
    if (secondLine->get_material() != nullptr)
        secondLine->get_material()->set_mainTextureScale(
            ZozezEngine::Vector2((n - static_cast<float>(index) - 1.0F) * 20.0F / (n - 1.0F), 1.0F));
    // Comes last, when the cut and its index already describe the two pieces.
    if (contraption != nullptr)
        contraption->UpdateLinkedGroups();
}

void RopePart::Update()
{
    const int32_t n = segments->Count();
    if (cut)
    {
        // The pieces share no segment: cut at 4 of 10, the first line runs through 0 to 3 and the
        // second through 4 to 9.
        if (IsAlive(line))
            DrawPiece(line, 0, cutIndex);
        if (IsAlive(secondLine))
            DrawPiece(secondLine, cutIndex, n);
    }
    else if (IsAlive(line))
    {
        DrawPiece(line, 0, n);
    }
}

void RopePart::DrawPiece(ZozezEngine::LineRenderer* target, int32_t from, int32_t to)
{
    points->Clear();
    RopePart* previous = RopeOf(endA);
    for (int32_t i = from; i < to; ++i)
    {
        GameObject* segment = segments->Get(i);
        // A rope that follows another starts its line at that rope's last segment, so the two
        // lines meet without a gap.
        if (i == 0 && previous != nullptr && IsAlive(previous->LastSegment()))
            segment = previous->LastSegment();
        if (!IsAlive(segment))
            continue;
        const Vector3 p = segment->get_transform()->get_position();
        // A fixed depth keeps the line flat even when segments shift in depth.
        points->Add(Vector3(p.x, p.y, -1.0F));
    }
    // A curve needs two points; with fewer the line is emptied, or it would go on showing its old
    // shape.
    if (points->Count() < 2)
    {
        target->SetVertexCount(0);
        return;
    }
    target->SetVertexCount(kLineVertices);
    // Dividing by one less than the vertex count makes the last vertex fall exactly on the end of
    // the curve.
    for (int32_t j = 0; j < kLineVertices; ++j)
        target->SetPosition(j, SplinePoint(static_cast<float>(j) / static_cast<float>(kLineVertices - 1)));
}

Vector3 RopePart::SplinePoint(float t)
{
    const int32_t k = points->Count() - 1;
    // Splits the position into a span and a fraction: with 5 points and t = 0.6, x is 2.4, so the
    // curve runs from point 2 to point 3 at 0.4, with points 1 and 4 shaping it.
    const float x = t * static_cast<float>(k);
    const int32_t f = static_cast<int32_t>(std::floor(x));
    // Beyond either end the end point is repeated, so the first and last spans also have four
    // points, and t = 1 is still within the list.
    auto at = [&](int32_t i) { return points->Get(std::clamp(i, 0, k)); };
    return Easing::CatmullRom(at(f - 1), at(f), at(f + 1), at(f + 2), x - static_cast<float>(f));
}
