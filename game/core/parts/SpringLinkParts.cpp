/*
 * Builds physics links when a run starts and draws them as they move. SpringLinkPart hangs a body
 * on a spring below the part in the cell above, and makes a copy of itself while linkCount is
 * above 1. Its OnRunStart sets up the body, spring and line, Update redraws the line, and Detach
 * removes the spring and line. StrutPart joins itself to another body in Attach, which also
 * records the two anchor points that its Update stretches the rod between.
 */
#include "game/core/parts/SpringLinkParts.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/WheelPart.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::Vector3;

namespace
{
int32_t NoTouchLayer()
{
    return ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kNoTouchLayer));
}

void SetRendererEnabled(ZozezEngine::GameObject* visual, bool enabled)
{
    if (auto* renderer = visual->GetComponent<ZozezEngine::Renderer>())
        renderer->set_enabled(enabled);
}
} // namespace

// ---- SpringLinkPart ----

void SpringLinkPart::Ctor()
{
    ContraptionPart::Ctor();
    unusedFlag = true;
    unusedDirection = Vector3::get_up();
    linkCount = 1;
}

// Each count has its own place, so a part with linkCount 3 and the copies with 2 and 1 spread out
// instead of overlapping. The small z differences also set them at different depths.
Vector3 SpringLinkPart::RestOffset(int32_t count)
{
    if (count == 2)
        return Vector3(0.3F, -0.5F, -0.02F);
    if (count == 1)
        return Vector3(-0.1F, -0.45F, -0.01F);
    return Vector3(0.0F, -0.8F, -0.03F);
}

// Goes with RestOffset: the count that hangs lowest, at 0.8 down, also gets the longest slack,
// 0.65.
float SpringLinkPart::MaxDistance(int32_t count)
{
    return count == 2 ? 0.55F : count == 1 ? 0.5F : 0.65F;
}

void SpringLinkPart::Awake()
{
    ContraptionPart::Awake();
    if (ZozezEngine::IsAlive(runVisual) && ZozezEngine::IsAlive(buildVisual))
    {
        SetRendererEnabled(runVisual, false);
        SetRendererEnabled(buildVisual, true);
    }
}

void SpringLinkPart::OnRunStart()
{
    using namespace ZozezEngine;
    if (IsAlive(runVisual) && IsAlive(buildVisual))
    {
        SetRendererEnabled(buildVisual, false);
        SetRendererEnabled(runVisual, true);
    }
    holder = contraption->FindPartAt(gridX, gridY + 1);
    // Only a support or the central type can hold the link; any other part above counts as no
    // holder.
    if (holder != nullptr && !holder->IsSupport() && holder->partType != kTypeCentral)
        holder = nullptr;
    if (holder != nullptr)
    {
        unlinked = false;
        contraption->AddAttachCount(CounterType(partType), GetFacing(), 1);
    }
    else
    {
        // Being unlinked from the start makes Detach return at once, so it never lowers a count
        // that was not raised here.
        unlinked = true;
        get_gameObject()->set_layer(NoTouchLayer());
    }
    partType = kTypeSpringLink;
    Transform* transform = get_transform();
    const Vector3 start = transform->get_position();
    // The copy is made before this run adds a collider, body, spring or line, so those additions
    // are not cloned into it. A count of 3 yields a copy with 2, whose own run start yields one
    // with 1, which makes no more.
    if (linkCount > 1)
    {
        auto* copy = static_cast<GameObject*>(Object::Instantiate(get_gameObject()));
        copy->get_transform()->set_position(start);
        auto* next = copy->GetComponent<SpringLinkPart>();
        next->linkCount = linkCount - 1;
        contraption->AddPart(next);
        copy->get_transform()->set_parent(contraption->get_transform());
    }
    GameObject* self = get_gameObject();
    if (!IsAlive(self->GetComponent<SphereCollider>()))
    {
        auto* sphere = self->AddComponent<SphereCollider>();
        sphere->set_radius(0.13F);
        sphere->set_center(Vector3(0.0F, -0.1F, 0.0F));
    }
    Rigidbody* rigidbody = self->GetComponent<Rigidbody>();
    if (!IsAlive(rigidbody))
        rigidbody = self->AddComponent<Rigidbody>();
    body = rigidbody;
    rigidbody->set_mass(mass);
    rigidbody->set_drag(1.0F);
    rigidbody->set_angularDrag(10.0F);
    rigidbody->set_constraints(static_cast<RigidbodyConstraints>(kRunConstraints));
    const Vector3 offset = RestOffset(linkCount);
    // Without a holder the body just moves to its rest offset and falls freely, with no spring or
    // line.
    if (holder == nullptr)
    {
        transform->set_position(transform->get_position() + offset);
        return;
    }
    const Vector3 p0 = transform->get_position();
    // Moved half a unit below the holder only while the joint is made and ropeAnchor is taken; the
    // position is put back, plus the offset, further down. For an unrotated, unscaled holder
    // ropeAnchor becomes (0, -0.5, 0).
    transform->set_position(holder->get_transform()->get_position() - Vector3::get_up() * 0.5F);
    auto* spring = self->AddComponent<SpringJoint>();
    spring->set_connectedBody(holder->get_gameObject()->GetComponent<Rigidbody>());
    ropeAnchor = holder->get_transform()->InverseTransformPoint(transform->get_position());
    spring->set_minDistance(0.0F);
    // The spring is slack between 0 and this distance and pulls only beyond it.
    spring->set_maxDistance(MaxDistance(linkCount));
    spring->set_anchor(Vector3::get_up() * 0.5F);
    spring->set_spring(100.0F);
    spring->set_damper(10.0F);
    transform->set_position(p0 + offset);
    auto* line = self->AddComponent<LineRenderer>();
    line->set_material(ropeMaterial);
    line->SetVertexCount(2);
    line->SetWidth(0.05F, 0.05F);
    line->SetColors(Color(0.0F, 0.0F, 0.0F, 1.0F), Color(0.0F, 0.0F, 0.0F, 1.0F));
}

void SpringLinkPart::Detach()
{
    using namespace ZozezEngine;
    // A second call stops here, so the count drops once and the bodies are pushed once.
    if (unlinked)
        return;
    unlinked = true;
    if (contraption != nullptr)
        contraption->AddAttachCount(CounterType(partType), GetFacing(), -1);
    get_gameObject()->set_layer(NoTouchLayer());
    auto* spring = get_gameObject()->GetComponent<SpringJoint>();
    if (IsAlive(spring))
    {
        // The connected body is read from the spring, so the impulses must come before the spring
        // is destroyed. They push the holder up and the link down.
        if (Rigidbody* connected = spring->get_connectedBody(); IsAlive(connected))
        {
            connected->AddForce(Vector3::get_up() * 5.0F, ForceMode::Impulse);
            body->AddForce(Vector3::get_up() * -4.0F, ForceMode::Impulse);
        }
        Object::Destroy(spring);
    }
    if (auto* line = get_gameObject()->GetComponent<LineRenderer>(); IsAlive(line))
        Object::Destroy(line);
}

void SpringLinkPart::Update()
{
    using namespace ZozezEngine;
    UpdateDefault();
    auto* spring = get_gameObject()->GetComponent<SpringJoint>();
    // After Detach, or without a holder, there is no spring and nothing to draw.
    if (!IsAlive(spring))
        return;
    Rigidbody* connected = spring->get_connectedBody();
    auto* line = get_gameObject()->GetComponent<LineRenderer>();
    if (!IsAlive(connected) || !IsAlive(line))
        return;
    Transform* transform = get_transform();
    line->SetPosition(0, transform->get_position() + transform->get_up() * 0.4F);
    // ropeAnchor is in the holder's local space, so this end follows the holder as it moves and
    // turns.
    line->SetPosition(1, connected->get_transform()->TransformPoint(ropeAnchor));
}

// ---- StrutPart ----

void StrutPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* child = WheelPart::Child(get_transform(), PartNames::kStrutRod);
    rod = child != nullptr ? child->get_gameObject() : nullptr;
}

// Locks everything except travel along the joint's y axis. The end must be a live body, as its
// transform is read here.
ZozezEngine::ConfigurableJoint* StrutPart::Attach(ZozezEngine::Rigidbody* end)
{
    using namespace ZozezEngine;
    auto* joint = get_gameObject()->AddComponent<ConfigurableJoint>();
    joint->set_connectedBody(end);
    joint->set_angularXMotion(ConfigurableJointMotion::Locked);
    joint->set_angularYMotion(ConfigurableJointMotion::Locked);
    joint->set_angularZMotion(ConfigurableJointMotion::Locked);
    joint->set_xMotion(ConfigurableJointMotion::Locked);
    joint->set_zMotion(ConfigurableJointMotion::Locked);
    joint->set_yMotion(ConfigurableJointMotion::Limited);
    SoftJointLimit limit = joint->get_linearLimit();
    // A zero limit with a spring makes the stop soft: the strut can give along its length and is
    // pulled back.
    limit.limit = 0.0F;
    limit.spring = 30.0F;
    limit.bounciness = 0.0F;
    joint->set_linearLimit(limit);
    endBody = end;
    anchor = Vector3(0.0F, 0.5F, 0.0F);
    Transform* transform = get_transform();
    // The anchors are the strut's two ends, half a unit above and below its centre. This one is
    // kept in the end body's space, so it moves with that body.
    endAnchor = end->get_transform()->InverseTransformPoint(transform->get_position() - transform->get_up() * 0.5F);
    return joint;
}

ZozezEngine::Joint* StrutPart::CreateCustomJoint(ContraptionPart* other)
{
    return Attach(other->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>());
}

void StrutPart::ConnectToNewEnd()
{
    using namespace ZozezEngine;
    Transform* transform = get_transform();
    auto* end =
        static_cast<GameObject*>(Object::Instantiate(endPrefab, transform->get_position(), transform->get_rotation()));
    // Parented to the strut, so the spawned end is destroyed along with it.
    end->get_transform()->set_parent(transform);
    Attach(end->GetComponent<Rigidbody>());
}

void StrutPart::Update()
{
    using namespace ZozezEngine;
    if (!IsAlive(get_gameObject()->GetComponent<Rigidbody>()) || !IsAlive(endBody) || !IsAlive(rod))
        return;
    const Vector3 a = get_transform()->TransformPoint(anchor);
    const Vector3 b = endBody->get_transform()->TransformPoint(endAnchor);
    Transform* rodTransform = rod->get_transform();
    const Vector3 scale = rodTransform->get_localScale();
    // The rod's y scale is the distance itself, so its mesh has to be one unit long. Ends at y 0.5
    // and -0.7 give scale 1.2 and a centre at -0.1.
    rodTransform->set_localScale(Vector3(scale.x, (a - b).get_magnitude(), scale.z));
    rodTransform->set_position((a + b) * 0.5F);
    const Vector3 d = (a - b).get_normalized();
    // Within about 2.6 degrees of straight up or down the rotation is left alone, because turning
    // up onto its exact opposite has no single axis.
    if (std::fabs(std::fabs(Vector3::Dot(d, Vector3::get_up())) - 1.0F) > 0.001F)
        rodTransform->set_rotation(Quaternion::FromToRotation(Vector3::get_up(), d));
}
