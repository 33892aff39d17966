/*
 * Turns a balloon from a build-time picture into a physics body at run start and ties it by spring
 * joint and drawn rope to a part found below. Each physics step then pushes it along its lift
 * direction and checks that the tether still has a live anchor. Balloons on one anchor share a
 * ContraptionJoint that counts its users, so every Acquire needs exactly one Release; CutTether
 * and Pop both clear the pointer after releasing. Both also go through Uncount, so the attach
 * counter drops once, whichever comes first.
 */
#include "game/core/parts/TetheredPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/RopeLine.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Random.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <iterator>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
void ShowBalloonVisual(GameObject* visual, bool enabled)
{
    // Only the renderer is switched and the object stays active, which matters because the rope
    // component is later added to the run visual.
    if (auto* renderer = visual->GetComponent<ZozezEngine::Renderer>(); IsAlive(renderer))
        renderer->set_enabled(enabled);
}

bool HasBalloonBurstTag(GameObject* object)
{
    System::String* tag = object->get_tag();
    return tag != nullptr && Managed::ToUtf8(tag) == PartNames::kBurstTag;
}

// The lift limit for a velocity: force / (s + 1 - maxRise) for a rise speed s above maxRise.
float LimitFor(float force, Vector3 velocity, Vector3 direction, float maxRise)
{
    // The dot product of the unit velocity and the direction is a cosine, so a resting, falling or
    // sideways-moving balloon gives 0 or less and keeps the full force.
    const float e = Vector3::Dot(velocity.get_normalized(), direction);
    if (e <= 0.0F)
        return force;
    const float s = e * velocity.get_magnitude();
    // The divisor starts at 1 when s equals maxRise, so the force falls off without a jump: force
    // 10 and maxRise 10 at a rise speed of 14 give 10 / 5 = 2.
    return s > maxRise ? force / (s + 1.0F - maxRise) : force;
}
} // namespace

// ---- ContraptionJoint ----

void ContraptionJoint::Acquire()
{
    using namespace ZozezEngine;
    ++users;
    // A plain null test: a joint that broke under its force limits leaves the pointer set, so
    // later users only raise the count, and a new joint is made only after the count has dropped
    // to zero.
    if (joint != nullptr)
        return;
    joint = get_gameObject()->AddComponent<ConfigurableJoint>();
    joint->set_configuredInWorldSpace(true);
    joint->set_anchor(Vector3::get_zero());
    joint->set_angularZMotion(ConfigurableJointMotion::Limited);
    SoftJointLimit turn = joint->get_angularZLimit();
    turn.limit = 0.0F;
    // The physics takes bounciness from 0 to 1 and refuses the whole joint beyond it.
    turn.bounciness = kMaxBounciness;
    // Spring 0 makes the zero-degree limit a hard stop; ScaleSwing later softens it by giving it a
    // spring.
    turn.spring = 0.0F;
    joint->set_angularZLimit(turn);
    SoftJointLimit linear = joint->get_linearLimit();
    linear.limit = 0.1F;
    linear.spring = 30.0F;
    linear.damper = 10.0F;
    joint->set_linearLimit(linear);
    joint->set_breakForce(2.0F);
    joint->set_breakTorque(5.0F);
}

void ContraptionJoint::Release()
{
    --users;
    if (joint != nullptr && users == 0)
    {
        if (IsAlive(joint))
            ZozezEngine::Object::Destroy(joint);
        joint = nullptr;
    }
}

void ContraptionJoint::ScaleSwing(float s)
{
    if (!IsAlive(joint))
        return;
    ZozezEngine::SoftJointLimit turn = joint->get_angularZLimit();
    // Scaled by the user count, so an anchor holding more balloons is turned back harder: s 0.5
    // with 3 users gives 0.5 x 3 x 20 = 30.
    turn.spring = s * static_cast<float>(users) * kSwingSpring;
    joint->set_angularZLimit(turn);
}

// ---- TetheredPart ----

void TetheredPart::Ctor()
{
    ContraptionPart::Ctor();
    liftForce = 10.0F;
    maxRiseSpeed = 10.0F;
    unusedCount = 1;
    liftDirection = Vector3::get_up();
    count = 1;
}

bool TetheredPart::IsTied()
{
    // The null test covers a balloon never tied or already cut; the two live tests cover a broken
    // joint and an anchor whose body is gone.
    return tether != nullptr && IsAlive(tether) && IsAlive(tether->get_connectedBody());
}

void TetheredPart::Awake()
{
    ContraptionPart::Awake();
    // The engine sends no FixedUpdate to a disabled component, so no lift acts until this one is
    // enabled again.
    set_enabled(false);
    if (IsAlive(runVisual) && IsAlive(buildVisual))
    {
        ShowBalloonVisual(runVisual, false);
        ShowBalloonVisual(buildVisual, true);
    }
}

void TetheredPart::PrepareBody()
{
    using namespace ZozezEngine;
    body = get_gameObject()->GetComponent<Rigidbody>();
    if (!IsAlive(body))
        body = get_gameObject()->AddComponent<Rigidbody>();
    body->set_interpolation(RigidbodyInterpolation::Interpolate);
}

ContraptionPart* TetheredPart::FindAnchor()
{
    for (int32_t i = 0; i < kAnchorSearchCells; ++i)
    {
        // Searches from the nearest cell down, so a balloon at row 7 looks at rows 6 to 2. Parts
        // that cannot hold a tether are passed over and do not block the search.
        ContraptionPart* candidate = contraption->FindPartAt(gridX, gridY - 1 - i);
        if (candidate == nullptr)
            continue;
        if (candidate->IsSupport() || candidate->partType == kTypeCentral || candidate->partType == 43)
            return candidate;
    }
    return nullptr;
}

void TetheredPart::OnRunStart()
{
    using namespace ZozezEngine;
    Transform* transform = get_transform();
    // Kept because the balloon is moved onto its anchor while the joint is set up, then put back
    // near this place at the end.
    const Vector3 p0 = transform->get_position();
    if (IsAlive(runVisual) && IsAlive(buildVisual))
    {
        ShowBalloonVisual(buildVisual, false);
        ShowBalloonVisual(runVisual, true);
    }
    anchor = FindAnchor();
    partType = kTypeTethered;
    contraption->AddAttachCount(kTypeTethered, GetFacing(), 1);
    // Marks the increment above as owed; Uncount reads the part type and facing again to give it
    // back, so both should stay as they are here during the run.
    counted = true;
    // The copy is taken before this call adds its collider, body, joint and rope, so it does not
    // inherit them. Its count is one lower, which ends the chain: count 3 makes a copy with 2,
    // whose own run start makes one with 1.
    if (count > 1)
    {
        auto* copy = static_cast<GameObject*>(Object::Instantiate(get_gameObject()));
        copy->get_transform()->set_position(p0);
        auto* next = copy->GetComponent<TetheredPart>();
        next->count = count - 1;
        contraption->AddPart(next);
        copy->get_transform()->set_parent(contraption->get_transform());
    }
    GameObject* self = get_gameObject();
    if (!IsAlive(self->GetComponent<SphereCollider>()))
        self->AddComponent<SphereCollider>()->set_radius(0.5F);
    Rigidbody* rigidbody = self->GetComponent<Rigidbody>();
    if (!IsAlive(rigidbody))
        rigidbody = self->AddComponent<Rigidbody>();
    body = rigidbody;
    body->set_mass(0.1F);
    body->set_drag(2.0F);
    body->set_angularDrag(0.5F);
    // Rotation about x and y frozen; z stays free at the part's random depth.
    body->set_constraints(static_cast<RigidbodyConstraints>(48));
    // Without an anchor the balloon is still counted and still lifts, but flies free. CutTether
    // then does nothing, and only Pop gives its count back.
    if (anchor == nullptr)
        return;

    // Must precede the connection below, which looks up the anchor's Rigidbody; a joint without a
    // connected body holds to the world instead.
    anchor->PrepareBody();
    Transform* anchorTransform = anchor->get_transform();
    // Measured before the move below, since afterwards the distance would no longer reflect where
    // the balloon was built.
    float d = Vector3::Distance(p0, anchorTransform->get_position());
    const bool central = anchor->partType == kTypeCentral;
    const Vector3 offset = central ? Vector3::get_zero() : Vector3(0.0F, 0.5F, 0.0F);
    const float extra = central ? 0.3F : 0.0F;
    transform->set_position(anchorTransform->get_position() + offset);
    tether = self->AddComponent<SpringJoint>();
    tether->set_connectedBody(anchor->get_gameObject()->GetComponent<Rigidbody>());
    contraption->RecordJoint(this, anchor, tether);
    d *= Random::Range(0.8F, 1.2F);
    tether->set_minDistance(0.0F);
    // With a minimum of 0 the tether is slack up to this length and pulls only beyond it. A
    // distance of 2 with a random factor of 1.1 gives 2.2, or 2.5 on a central part; the random
    // factor varies the lengths within a bunch.
    tether->set_maxDistance(extra + d);
    tether->set_anchor(Vector3(0.0F, -0.5F, 0.0F));
    tether->set_spring(100.0F);
    tether->set_damper(10.0F);
    anchorJoint = anchor->get_gameObject()->GetComponent<ContraptionJoint>();
    // The first balloon on an anchor adds the shared component and later ones find it, so they all
    // count on the same one.
    if (!IsAlive(anchorJoint))
        anchorJoint = anchor->get_gameObject()->AddComponent<ContraptionJoint>();
    anchorJoint->Acquire();
    rope = (IsAlive(runVisual) ? runVisual : self)->AddComponent<RopeLine>();
    // Valid only while the balloon still sits at the anchor: it turns that spot into the anchor's
    // local space, where the rope's end then follows the anchor as it moves and turns.
    anchorLocalPoint = anchorTransform->InverseTransformPoint(transform->get_position());
    const Vector3 forward(0.0F, 0.0F, 1.0F);
    rope->material = ropeMaterial;
    rope->startOffset = Vector3(0.0F, -0.5F, 0.0F) + forward * 1.1F;
    rope->target = anchorTransform;
    rope->endOffset = anchorLocalPoint + forward * 1.1F;
    const float r1 = Random::Range(-1.0F, 1.0F);
    const float r2 = Random::Range(-1.0F, 1.0F);
    // Back to the built position, shifted by up to 1 in depth and 0.5 sideways, so copies made at
    // the same point spread out.
    transform->set_position(p0 + forward * r1 + Vector3(1.0F, 0.0F, 0.0F) * (0.5F * r2));
}

void TetheredPart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    // The contacts name the colliders touched: a body of several colliders is reported under
    // its first one, which need not be the one the balloon met.
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision->get_contacts();
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        ZozezEngine::Collider* other = (*contacts)[i].get_otherCollider();
        if (!IsAlive(other))
            continue;
        GameObject* object = other->get_gameObject();
        const int32_t layer = object->get_layer();
        if (layer == groundLayer || layer == surfaceLayer || HasBalloonBurstTag(object))
        {
            // One bursting contact is enough; Pop destroys the object, so the remaining contacts
            // are not looked at.
            Pop();
            return;
        }
    }
}

void TetheredPart::SetSwing(float s)
{
    if (IsAlive(anchorJoint))
        anchorJoint->ScaleSwing(s);
}

float TetheredPart::LimitLift(float force, Vector3 direction)
{
    return LimitFor(force, body->get_velocity(), direction, maxRiseSpeed);
}

void TetheredPart::ApplyLift()
{
    if (!IsAlive(body))
        return;
    const float f = LimitLift(liftForce, liftDirection);
    body->AddForce(liftDirection * f, ZozezEngine::ForceMode::Force);
    // A set pointer whose joint or connected body has died means the tether was lost, not that
    // there never was one. CutTether clears the pointer, so this happens once.
    if (tether != nullptr && (!IsAlive(tether) || !IsAlive(tether->get_connectedBody())))
        CutTether();
}

// Does not burst the balloon: the body keeps its lift and flies on untied.
void TetheredPart::CutTether()
{
    if (tether == nullptr)
        return;
    if (IsAlive(rope))
    {
        if (IsAlive(rope->line))
            ZozezEngine::Object::Destroy(rope->line);
        ZozezEngine::Object::Destroy(rope);
    }
    rope = nullptr;
    if (IsAlive(tether))
        ZozezEngine::Object::Destroy(tether);
    tether = nullptr;
    // The anchor's shared joint goes with its last tether.
    if (IsAlive(anchorJoint))
        anchorJoint->Release();
    anchorJoint = nullptr;
    Uncount();
}

void TetheredPart::Uncount()
{
    // Once: a tether lost and then a burst lower the counter a single time.
    if (!counted)
        return;
    counted = false;
    if (contraption != nullptr)
        contraption->AddAttachCount(CounterType(partType), GetFacing(), -1);
}

void TetheredPart::Pop()
{
    // Destroy takes effect only at the end of the frame, so another collision may call this again
    // first; the flag keeps the sound, the effect and the saved total to one per balloon.
    if (popped)
        return;
    popped = true;
    const Vector3 at = get_transform()->get_position();
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->pop != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->pop, at);
    if (EffectPool* pool = get_EffectPool(); IsAlive(pool) && sounds != nullptr && sounds->popEffect != nullptr)
        pool->Spawn(sounds->popEffect, at, false);
    Uncount();
    // After an earlier CutTether this pointer is already null, so the anchor's user count is not
    // lowered twice.
    if (IsAlive(anchorJoint))
        anchorJoint->Release();
    anchorJoint = nullptr;
    CountPoppedParts();
    if (contraption != nullptr)
        contraption->RemovePart(this);
    ZozezEngine::Object::Destroy(get_gameObject());
}

void TetheredPart::CountPoppedParts()
{
    if (!GameLinks::HasAchievementManager() || !GameLinks::GameFlowIsInLevel())
        return;
    // The total is read from saved progress, 0 if absent, so it grows across levels; the new value
    // is stored before it is reported to the achievements.
    const int32_t total = GameLinks::ProgressGetInt(PartNames::kPoppedPartsKey, 0) + 1;
    GameLinks::ProgressSetInt(Managed::NewString(PartNames::kPoppedPartsKey), total);
    GameLinks::ReportHighestCountReached(PartNames::kPoppedPartsAchievements,
                                         std::size(PartNames::kPoppedPartsAchievements), total);
}
