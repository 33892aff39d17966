/*
 * Runs a punching head through three states: 0 hidden at rest, 1 driven out, 2 coming back.
 * OnRunStart spawns the head and collects the joints of the part in front; BeginActivation starts
 * StartPunch, which switches the joint's drive on and ends. From there Update moves the state on
 * by the clock and finishes with PrepareHead, which puts back the joint settings the punch
 * changed. The busy flag covers the whole cycle and blocks a second punch. The head's joint is
 * tied to body, so the body has to be set up before OnRunStart.
 */
#include "game/core/parts/DrivenJointPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/WheelPart.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"

#include <limits>

using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

namespace
{
// Gives null for a missing child, so the arm, mount and marker are optional and their users test
// them first.
ZozezEngine::GameObject* ChildObject(ZozezEngine::Transform* root, const char* name)
{
    ZozezEngine::Transform* child = WheelPart::Child(root, name);
    return child != nullptr ? child->get_gameObject() : nullptr;
}

void PlayAt(ZozezEngine::AudioSource* clip, Vector3 at)
{
    if (clip != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(clip, at);
}
} // namespace

void DrivenJointPart::Ctor()
{
    ContraptionPart::Ctor();
    // -1 means not worked out yet; PrepareHead fills it in on its first call.
    headSolverIterations = -1;
    ready = true;
    punchDistance = 2.5F;
    sideJitter = 0.01F;
    maxReturnTime = 1.0F;
    holdTime = 1.0F;
    driveSpring = 60.0F;
    frontJoints = JointArray::New(kFrontJointSlots);
}

void DrivenJointPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* transform = get_transform();
    arm = ChildObject(transform, PartNames::kPunchArm);
    if (arm != nullptr)
    {
        arm->SetActive(false);
        // Update places the arm at a world midpoint, which can shift its depth, so the resting z
        // is kept here to be put back.
        armRestZ = arm->get_transform()->get_localPosition().z;
    }
    mount = ChildObject(transform, PartNames::kPunchMount);
    busy = false;
}

void DrivenJointPart::SetRotation(int32_t value)
{
    rotation = value;
    if (mount != nullptr)
        mount->get_transform()->set_localRotation(Quaternion::AngleAxis(RotationAngle(value), Vector3::get_forward()));
}

void DrivenJointPart::OnPlaced()
{
    OnPlacedDefault();
    ContraptionPart::SetRotation(0);
}

void DrivenJointPart::OrientationHook()
{
    if (arm != nullptr)
        arm->SetActive(false);
}

void DrivenJointPart::PrepareBody()
{
    // SetRotation has already turned the mount by this angle. Without the reset it would add the
    // root's turn to its own, and 90 degrees would show as 180.
    if (mount != nullptr)
        mount->get_transform()->set_localRotation(Quaternion::get_identity());
    get_transform()->set_localRotation(Quaternion::AngleAxis(RotationAngle(rotation), Vector3::get_forward()));
    PrepareBodyDefault();
    body->set_collisionDetectionMode(static_cast<ZozezEngine::CollisionDetectionMode>(1));
}

// Reuses the joint the head already has, so repeated PrepareHead calls set up one joint again
// instead of adding more.
ZozezEngine::ConfigurableJoint* DrivenJointPart::HeadJoint()
{
    auto* joint = head->GetComponent<ZozezEngine::ConfigurableJoint>();
    if (!ZozezEngine::IsAlive(joint))
        joint = head->AddComponent<ZozezEngine::ConfigurableJoint>();
    return joint;
}

void DrivenJointPart::OnRunStart()
{
    using namespace ZozezEngine;
    Transform* transform = get_transform();
    if (!IsAlive(headPrefab))
        Managed::RaiseNullReference();
    head =
        static_cast<GameObject*>(Object::Instantiate(headPrefab, transform->get_position(), transform->get_rotation()));
    head->get_transform()->set_parent(transform);
    headMarker = ChildObject(head->get_transform(), PartNames::kPunchMarker);
    head->SetActive(true);
    PrepareHead();
    Contraption* running = GameLinks::LevelRunningContraption();
    // With no running contraption there is no front part to look up, and ready keeps the true set
    // in Ctor.
    if (running == nullptr)
        return;
    // Grid step for each facing, counted from 0. A part at (4, 2) with facing 1 looks at (4, 3); a
    // facing outside 0 to 3 gives a zero step.
    const int32_t offsets[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const int32_t facing = GetFacing();
    const int32_t dx = facing >= 0 && facing < 4 ? offsets[facing][0] : 0;
    const int32_t dy = facing >= 0 && facing < 4 ? offsets[facing][1] : 0;
    frontPart = running->FindPartAt(gridX + dx, gridY + dy);
    if (frontPart != nullptr)
    {
        const int32_t count = running->CollectFixedJoints(frontPart, frontJoints);
        // StartPunch stops at the first empty slot, so the list needs an end mark: with 3 joints,
        // slot 3 is cleared. A full list of 32 has none and is bounded by its length.
        if (count < frontJoints->Length())
            (*frontJoints)[count] = nullptr;
    }
    ready = true;
    // Under a joint lock, a part that is welded in front makes the punch unavailable, unless that
    // part is a bellows.
    if (running->HasJointLock() && IsAlive((*frontJoints)[0]))
        ready = frontPart != nullptr && frontPart->partType == kPartTypeBellows;
}

// Brings head and joint to the rest state, at the run start and again after each return. The head
// has to be active while this runs, because IgnoreHeadCollisions gives up on an inactive one; it
// is hidden again as the last step.
void DrivenJointPart::PrepareHead()
{
    using namespace ZozezEngine;
    head->SetActive(true);
    ConfigurableJoint* joint = HeadJoint();
    joint->set_connectedBody(body);
    joint->set_angularXMotion(ConfigurableJointMotion::Locked);
    joint->set_angularYMotion(ConfigurableJointMotion::Locked);
    joint->set_angularZMotion(ConfigurableJointMotion::Locked);
    joint->set_xMotion(ConfigurableJointMotion::Locked);
    joint->set_zMotion(ConfigurableJointMotion::Locked);
    joint->set_yMotion(ConfigurableJointMotion::Limited);
    SoftJointLimit limit = joint->get_linearLimit();
    // A limit of 0 with no spring holds the head at the part until StartPunch softens it.
    limit.limit = 0.0F;
    limit.spring = 0.0F;
    limit.damper = 0.0F;
    limit.bounciness = 0.0F;
    joint->set_linearLimit(limit);
    JointDrive y = joint->get_yDrive();
    y.mode = JointDriveMode::None;
    // Set on each reset because the return stroke leaves a weaker spring and a damper behind.
    y.positionSpring = driveSpring;
    y.positionDamper = 0.0F;
    y.maximumForce = std::numeric_limits<float>::max();
    joint->set_yDrive(y);
    JointDrive x = joint->get_xDrive();
    x.mode = JointDriveMode::None;
    x.positionSpring = 10.0F;
    x.positionDamper = 0.0F;
    x.maximumForce = std::numeric_limits<float>::max();
    joint->set_xDrive(x);
    joint->set_targetPosition(Vector3::get_zero());
    joint->set_projectionMode(JointProjectionMode::PositionAndRotation);
    joint->set_projectionDistance(0.01F);
    if (arm != nullptr)
        arm->SetActive(false);
    if (IsAlive(headMarker))
        headMarker->SetActive(false);
    IgnoreHeadCollisions();
    head->get_transform()->set_localPosition(Vector3::get_zero());
    head->get_transform()->set_localRotation(Quaternion::get_identity());
    Rigidbody* headBody = head->GetComponent<Rigidbody>();
    // Worked out once and kept. The result is written back to the body, so scaling it on each call
    // would let it grow: 6 becomes 9, then 14.
    if (headSolverIterations < 0)
        headSolverIterations = static_cast<int32_t>(static_cast<float>(headBody->get_solverIterationCount()) * 1.6F);
    headBody->set_solverIterationCount(headSolverIterations);
    punchState = 0;
    head->SetActive(false);
}

// Update repeats this each frame. While the head is hidden it does nothing, so the pairs are set
// again once the head is out.
void DrivenJointPart::IgnoreHeadCollisions()
{
    using namespace ZozezEngine;
    if (!IsAlive(mainCollider) || !IsAlive(head) || !head->get_activeInHierarchy())
        return;
    Collider* headCollider = head->GetComponent<Collider>();
    if (!IsAlive(headCollider))
        return;
    // The head touches on the copies' layer, so the part's copies are kept off it too (it
    // starts inside them).
    const auto ignore = [headCollider](ContraptionPart* part, Collider* own)
    {
        if (IsAlive(own))
            Physics::IgnoreCollision(own, headCollider, true);
        if (TransformList* copies = part->get_ColliderCopies(); copies != nullptr)
            for (Transform* copy : *copies)
                if (IsAlive(copy))
                    if (Collider* collider = copy->GetComponent<Collider>(); IsAlive(collider))
                        Physics::IgnoreCollision(collider, headCollider, true);
    };
    ignore(this, mainCollider);
    // A part inside another one also has its head starting within the outer part, which must not
    // block the punch.
    if (enclosingPart != nullptr && IsAlive(enclosingPart))
        ignore(enclosingPart, enclosingPart->get_MainCollider());
}

void DrivenJointPart::BeginActivation()
{
    // busy stays set until Update ends the return, so activations during a punch are dropped.
    if (!busy && ContraptionPart::CanBeEnabled())
        StartCoroutine(StartPunch());
}

Managed::Enumerator DrivenJointPart::StartPunch()
{
    using namespace ZozezEngine;
    // Two parts without a group could both hold the same negative index, so the index must also be
    // at least 0 before the parts count as joined.
    if (frontPart != nullptr && IsAlive(frontPart) && groupIndex >= 0 && frontPart->get_GroupIndex() == groupIndex)
    {
        for (int32_t i = 0; i < frontJoints->Length(); ++i)
        {
            Joint* joint = (*frontJoints)[i];
            if (!IsAlive(joint))
                break;
            // The owner is reached through the joint, so it is fetched before the joint is
            // destroyed.
            ContraptionPart* owner = joint->get_gameObject()->GetComponent<ContraptionPart>();
            Object::Destroy(joint);
            if (IsAlive(owner))
                owner->BreakOffEffects(Vector3(1000.0F, 1000.0F, 1000.0F), true);
            (*frontJoints)[i] = nullptr;
        }
    }
    busy = true;
    punchState = 1;
    head->SetActive(true);
    if (arm != nullptr)
        arm->SetActive(true);
    if (IsAlive(headMarker))
        headMarker->SetActive(true);
    punchStartTime = Time::get_time();
    PartSounds* sounds = PartSounds::Get();
    PlayAt(sounds != nullptr ? sounds->punch : nullptr, get_transform()->get_position());
    ConfigurableJoint* joint = HeadJoint();
    const float side = Random::get_value() < 0.5F ? -1.0F : 1.0F;
    // The target lies 2.5 out along y with a random sideways offset of 0.01 to the left or right.
    joint->set_targetPosition(Vector3(side * sideJitter, punchDistance, 0.0F));
    SoftJointLimit limit = joint->get_linearLimit();
    // A little spring makes the zero limit soft, so the position drive can pull the head past it.
    limit.spring = 0.1F;
    joint->set_linearLimit(limit);
    JointDrive y = joint->get_yDrive();
    y.mode = JointDriveMode::Position;
    joint->set_yDrive(y);
    // PrepareHead locks x, so the sideways offset has an effect only when x is released and driven
    // too.
    if (sideJitter != 0.0F)
    {
        joint->set_xMotion(ConfigurableJointMotion::Limited);
        JointDrive x = joint->get_xDrive();
        x.mode = JointDriveMode::Position;
        joint->set_xDrive(x);
    }
    co_return;
}

void DrivenJointPart::Update()
{
    using namespace ZozezEngine;
    IgnoreHeadCollisions();
    if (!IsAlive(head))
        return;
    const float now = Time::get_time();
    // Tested before the hold below, so a return that begins in this call is not judged until the
    // next one. The time limit ends the cycle even if something keeps the head from getting within
    // 0.1 of the part.
    if (punchState == 2 &&
        (now - returnStartTime > maxReturnTime || head->get_transform()->get_localPosition().get_magnitude() < 0.1F))
    {
        punchState = 0;
        busy = false;
        PrepareHead();
    }
    if (punchState == 1 && now - punchStartTime > holdTime)
    {
        punchState = 2;
        returnStartTime = now;
        PartSounds* sounds = PartSounds::Get();
        PlayAt(sounds != nullptr ? sounds->punchReturn : nullptr, get_transform()->get_position());
        ConfigurableJoint* joint = HeadJoint();
        joint->set_targetPosition(Vector3::get_zero());
        JointDrive y = joint->get_yDrive();
        y.positionDamper = 0.5F;
        // The way back is softer than the way out: 2.5 * 2 = 5 against a spring of 60, with
        // damping added.
        y.positionSpring = punchDistance * 2.0F;
        joint->set_yDrive(y);
    }
    Rigidbody* headBody = head->GetComponent<Rigidbody>();
    if (punchState != 0 && IsAlive(body) && IsAlive(headBody) && arm != nullptr)
    {
        const Vector3 from = get_transform()->get_position();
        const Vector3 to = head->get_transform()->get_position();
        Transform* armTransform = arm->get_transform();
        // Turns the arm so that its y axis points from the part to the head; the scale below can
        // then stretch it along y.
        armTransform->set_rotation(Quaternion::LookRotation(-Vector3::get_forward(), to - from));
        const Vector3 scale = armTransform->get_localScale();
        armTransform->set_localScale(Vector3(scale.x, Vector3::Distance(from, to), scale.z));
        // The arm sits halfway and is as long as the gap: with the head 2.5 away, its y scale is
        // 2.5 and its centre lies 1.25 from the part.
        armTransform->set_position((from + to) * 0.5F);
        Vector3 local = armTransform->get_localPosition();
        local.z = armRestZ;
        armTransform->set_localPosition(local);
    }
}
