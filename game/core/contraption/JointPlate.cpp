/*
 * Lays, finds and drops the plates that mark joined parts. Place builds a plate from the prefab
 * and records its pair in partA and partB; AddToRun calls it for the fixed joints of a running
 * contraption, with the first part as parent. Find depends on that parenting, since it searches
 * only the direct children of the two parts, and Drop uses Find to pick the plate to throw off. A
 * plate laid under some other parent is therefore not reached by Drop.
 */
#include "game/core/contraption/JointPlate.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/core/contraption/EjectedPiece.h"
#include "managed/engine/Joint.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

bool JointPlate::Neighbours(ContraptionPart* a, ContraptionPart* b)
{
    // The alive checks come first because the grid fields are read right after. The grid distance
    // must be exactly 1: (2, 3) and (2, 4) give 0 + 1 and pass, a diagonal pair gives 2 and a
    // shared cell 0.
    return IsAlive(a) && IsAlive(b) && std::abs(a->gridX - b->gridX) + std::abs(a->gridY - b->gridY) == 1;
}

JointPlate* JointPlate::Place(ContraptionPart* a, ContraptionPart* b, ZozezEngine::Transform* parent)
{
    if (!Neighbours(a, b) || !IsAlive(parent))
        return nullptr;
    auto* prefab = Managed::As<GameObject>(ZozezEngine::Resources::Load(Managed::NewString(kPrefabResource)));
    if (!IsAlive(prefab))
        return nullptr;
    auto* plate = Managed::As<GameObject>(ZozezEngine::Object::Instantiate(prefab));
    ZozezEngine::Transform* transform = plate->get_transform();
    // The seam is the midpoint of the two parts' positions.
    const Vector3 seam = (a->get_transform()->get_position() + b->get_transform()->get_position()) * 0.5F;
    // The plate's long side runs along the seam: upright between left and right neighbours.
    const bool across = a->gridY != b->gridY;
    transform->set_parent(parent);
    // Position and rotation are set in world space after parenting, so the parent's own transform
    // does not shift them. Depth comes from the first part alone.
    transform->set_position(Vector3(seam.x, seam.y, a->get_transform()->get_position().z - kLift));
    // The quarter turn is applied on top of the first part's rotation, so the plate stays lined up
    // with a tilted part.
    transform->set_rotation(
        ZozezEngine::Quaternion::op_Multiply(a->get_transform()->get_rotation(),
                                             ZozezEngine::Quaternion::AngleAxis(across ? 90.0F : 0.0F, Vector3::get_forward())));
    plate->set_layer(a->get_gameObject()->get_layer());
    auto* component = plate->GetComponent<JointPlate>();
    if (!IsAlive(component))
        component = plate->AddComponent<JointPlate>();
    component->partA = a;
    component->partB = b;
    return component;
}

void JointPlate::AddToRun(Contraption* running)
{
    if (!IsAlive(running))
        return;
    // The class must be exactly FixedJoint; a joint of a derived class gets no plate.
    for (const JointRecord& record : *running->get_Joints())
        if (IsAlive(record.joint) && Managed::GetObjectClass(record.joint) == Managed::ClassOf<ZozezEngine::FixedJoint>() &&
            Neighbours(record.partA, record.partB))
            Place(record.partA, record.partB, record.partA->get_transform());
}

JointPlate* JointPlate::Find(ContraptionPart* a, ContraptionPart* b)
{
    // The pair may come in either order, and a dead part is skipped so that the other one's
    // children are still searched.
    for (ContraptionPart* owner : {a, b})
    {
        if (!IsAlive(owner))
            continue;
        ZozezEngine::Transform* transform = owner->get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
        {
            auto* plate = transform->GetChild(i)->GetComponent<JointPlate>();
            if (IsAlive(plate) && ((plate->partA == a && plate->partB == b) || (plate->partA == b && plate->partB == a)))
                return plate;
        }
    }
    return nullptr;
}

void JointPlate::Drop(ContraptionPart* a, ContraptionPart* b)
{
    // Without a plate the call ends here, so no notice is sent either.
    JointPlate* plate = Find(a, b);
    if (plate == nullptr)
        return;
    ZozezEngine::Transform* transform = plate->get_transform();
    // Off the seam away from the first part, and up.
    const Vector3 away = IsAlive(a) ? transform->get_position() - a->get_transform()->get_position() : Vector3();
    // With parts at (0, 0) and (1, 0) the plate sits at (0.5, 0), so the launch is about (2.5, 0),
    // and (2.5, 2.5) once the upward speed is added. Depth is cleared because the plate's lift off
    // the parts' plane would otherwise leak into the direction.
    Vector3 launch = away.get_normalized() * kDropSpeed;
    launch.y += kDropSpeed;
    launch.z = 0.0F;
    // Detached first, so the plate no longer follows the part and Find cannot return it again.
    transform->set_parent(nullptr);
    plate->partA = nullptr;
    plate->partB = nullptr;
    auto* piece = plate->get_gameObject()->AddComponent<EjectedPiece>();
    piece->Init(launch, kDropSpin, kDropSeconds);
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(0));
}
