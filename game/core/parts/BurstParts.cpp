/*
 * Applies forces to a contraption body on each physics step, driven by small per-part state. For
 * the thruster, Ignite stamps the fire time and the later phases follow from the seconds since
 * then: FixedUpdate handles cap, particles and push, Update fades the two renderers, and
 * FlameSequence waits out the same spans for the mesh effect. For the expanding part,
 * OnGroupsReady turns group power into stroke length and force, and FixedUpdate then brakes while
 * open and steps the stroke while switched on. Awake must run before the other hooks, because it
 * finds the children they use without checking again.
 */
#include "game/core/parts/BurstParts.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/EjectedPiece.h"
#include "game/core/parts/FlapPart.h"
#include "game/core/parts/PartNames.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// The level goes into all four channels, so 0 is transparent black and 1 is opaque white; fading a
// look means passing falling levels.
void SetBurstLook(ZozezEngine::Renderer* renderer, float level)
{
    renderer->get_material()->set_color(ZozezEngine::Color(level, level, level, level));
}

// A particle system the prefab provides; a missing one raises the null reference.
ZozezEngine::ParticleSystem* Required(ZozezEngine::ParticleSystem* particles)
{
    if (!IsAlive(particles))
        Managed::RaiseNullReference();
    return particles;
}

// Null when the parent has no such child; callers decide whether that is an error (indicators,
// panel) or allowed (cap, lid).
ZozezEngine::Transform* BurstChildNamed(ZozezEngine::Transform* parent, const char* name)
{
    return parent->FindChild(Managed::NewString(name));
}

// The push factor c seconds after the activation: 1 through the burn, then fading to 0.
float PushFactor(float c, float fuse, float burn, float fade)
{
    // The fuse would count as full push here too, but FixedUpdate returns before asking during it.
    // With fuse 1, burn 2 and fade 0.5, c = 3.25 gives 1 - 0.25 / 0.5 = 0.5.
    if (c <= fuse + burn)
        return 1.0F;
    return std::max(0.0F, 1.0F - (c - fuse - burn) / fade);
}

// A brake force size, with its sign, limited to 60.
float LimitBrake(float value)
{
    // 75 becomes 60 and -75 becomes -60; values within the limit pass unchanged.
    return std::fabs(value) > ExpandingPart::kMaxBrake ? std::copysign(ExpandingPart::kMaxBrake, value) : value;
}
} // namespace

// ---- BurstThrusterPart ----

void BurstThrusterPart::Ctor()
{
    PoweredPart::Ctor();
    thrustDirection = Vector3::get_up();
    thrustForce = 10.0F;
    fuseTime = 1.0F;
    burnTime = 2.0F;
    fadeTime = 0.5F;
    // Far enough in the past that SinceFire exceeds the whole burn, so IsEnabled answers false
    // before ignition.
    fireTime = -1000.0F;
    unlitFade = 1.0F;
    glowFade = 1.0F;
}

void BurstThrusterPart::Awake()
{
    PoweredPart::Awake();
    ZozezEngine::Transform* transform = get_transform();
    armIndicators = Managed::Array<GameObject*>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        // All four indicators are required, since OrientationHook indexes them without a check.
        // They stay hidden until that hook picks which to show.
        ZozezEngine::Transform* child = BurstChildNamed(transform, PartNames::kArmIndicators[i]);
        if (child == nullptr)
            Managed::RaiseNullReference();
        (*armIndicators)[i] = child->get_gameObject();
        child->get_gameObject()->SetActive(false);
    }
    // The cap is optional: a prefab without one leaves the field as it was, and the users of the
    // field test it first.
    if (ZozezEngine::Transform* capChild = BurstChildNamed(transform, PartNames::kBurstCap); capChild != nullptr)
        cap = capChild->get_gameObject();
    fireTime = -1000.0F;
    fired = false;
    burning = false;
    unlitFade = 1.0F;
    glowFade = 1.0F;
    if (IsAlive(glowRenderer))
        SetBurstLook(glowRenderer, 0.0F);
}

bool BurstThrusterPart::IsEnabled()
{
    // True from ignition to the end of the fade, the fuse included: 3.5 s with the constructor's
    // times.
    return SinceFire() < fuseTime + burnTime + fadeTime;
}

float BurstThrusterPart::SinceFire()
{
    // The subtraction is done in double and only the small result is narrowed. Taking off
    // fireTimeRounding as well restores the exact ignition time, so the result is 0 at the moment
    // of ignition.
    return static_cast<float>(ZozezEngine::Time::get_timeAsDouble() - static_cast<double>(fireTime) - fireTimeRounding);
}

void BurstThrusterPart::OrientationHook()
{
    if (contraption == nullptr)
        Managed::RaiseNullReference();
    const int32_t r = rotation;
    const bool a = contraption->CanJoinNeighbour(this, (r + 2) % 4);
    const bool b = contraption->CanJoinNeighbour(this, r % 4);
    const bool f = contraption->CanJoinNeighbour(this, (r + 1) % 4);
    const bool g = contraption->CanJoinNeighbour(this, (r + 3) % 4);
    // The last indicator also serves as the fallback: with no joinable neighbour on any side it
    // alone is shown, so at least one is active.
    const bool shown[] = {a, b, f, g || (!a && !b && !f && !g)};
    for (int32_t i = 0; i < 4; ++i)
    {
        GameObject* indicator = (*armIndicators)[i];
        indicator->SetActive(shown[i]);
        // A hidden indicator's box becomes a trigger, so it does not collide as a solid. This
        // reads the state in the hierarchy, so it must follow SetActive.
        if (auto* box = indicator->GetComponent<ZozezEngine::BoxCollider>(); IsAlive(box))
            box->set_isTrigger(!indicator->get_activeInHierarchy());
    }
}

void BurstThrusterPart::OnRunStart()
{
    // Counts this thruster as available in its facing; Ignite takes the same 1 off again.
    contraption->AddAttachCount(partType, GetFacing(), 1);
}

void BurstThrusterPart::Ignite()
{
    // Keeps the attach count balanced: a second activation would subtract again and restart the
    // burn.
    if (fired)
        return;
    burning = true;
    Required(fuseParticles)->Play();
    const double now = ZozezEngine::Time::get_timeAsDouble();
    fireTime = static_cast<float>(now);
    // The float and this remainder belong to one clock reading and must be set together.
    fireTimeRounding = now - static_cast<double>(fireTime);
    fired = true;
    if (contraption == nullptr)
        Managed::RaiseNullReference();
    contraption->AddAttachCount(partType, GetFacing(), -1);
    if (SoundManager::get_IsInstantiated() && fireClip != nullptr)
        SoundManager::get_Instance()->PlayClipAttached(fireClip, get_transform());
    StartCoroutine(FlameSequence());
}

Managed::Enumerator BurstThrusterPart::FlameSequence()
{
    // Without a mesh effect the sequence ends here; the push and the particles do not depend on
    // it.
    flameEffect = GetComponentInChildren<MeshEffect>();
    if (!IsAlive(flameEffect))
        co_return;
    co_yield ZozezEngine::WaitForSeconds::New(fuseTime);
    flameEffect->set_Enabled(true);
    co_yield ZozezEngine::WaitForSeconds::New(burnTime + fadeTime);
    flameEffect->set_Enabled(false);
}

void BurstThrusterPart::Update()
{
    const float c = SinceFire();
    const float dt = ZozezEngine::Time::get_deltaTime();
    // The unlit look goes from 1 to 0 in one second after ignition while the glow rises by the
    // same amount.
    if (fired && IsAlive(unlitRenderer) && unlitFade > 0.0F)
    {
        unlitFade = std::max(unlitFade - dt, 0.0F);
        SetBurstLook(unlitRenderer, unlitFade);
        if (IsAlive(glowRenderer))
            SetBurstLook(glowRenderer, 1.0F - unlitFade);
    }
    // From the end of the fuse the glow falls to 0 in one second. If the rise above is still
    // running, this later write decides the frame's look.
    if (c >= fuseTime && fired && IsAlive(glowRenderer) && glowFade > 0.0F)
    {
        glowFade = std::max(glowFade - dt, 0.0F);
        SetBurstLook(glowRenderer, glowFade);
    }
}

float BurstThrusterPart::LimitThrust(float force, Vector3 direction)
{
    // Only speed along the push counts. Above the limit the force is divided by 1 plus the excess,
    // which joins smoothly at the limit: with limit 10 and speed 13 along the push, a quarter of
    // the force is left.
    const Vector3 velocity = body->get_velocity();
    const float e = Vector3::Dot(direction, velocity.get_normalized());
    if (e <= 0.0F)
        return force;
    const float s = e * velocity.get_magnitude();
    return s > speedLimit ? force / (s + 1.0F - speedLimit) : force;
}

void BurstThrusterPart::FixedUpdate()
{
    using namespace ZozezEngine;
    if (!burning)
        return;
    const float c = SinceFire();
    const float total = fuseTime + burnTime + fadeTime;
    if (c < fuseTime)
    {
        if (IsAlive(cap))
        {
            const Vector2 shake = Random::get_insideUnitCircle();
            // Each offset is set from the local origin, not added to the last one, so the cap
            // stays within 0.1 and does not drift.
            cap->get_transform()->set_localPosition(Vector3(shake.x, shake.y, 0.0F) * 0.1F);
        }
        // Leaving here means the fuse gives no push.
        return;
    }
    if (c > fuseTime)
    {
        if (fired)
        {
            if (IsAlive(fuseParticles) && fuseParticles->get_isPlaying())
                fuseParticles->Stop();
            // Moving the lid out from under the cap also makes this happen once: the next step no
            // longer finds it there.
            if (IsAlive(cap))
                if (Transform* lid = BurstChildNamed(cap->get_transform(), PartNames::kBurstLid); lid != nullptr)
                {
                    lid->set_parent(get_transform()->get_parent());
                    if (auto* piece = lid->get_gameObject()->GetComponent<EjectedPiece>(); IsAlive(piece))
                        piece->Init(get_transform()->get_right() * -20.0F, 200.0F, 0.75F);
                }
        }
        if (c < total)
        {
            // Started only when not already playing, as this runs on each step of the burn and the
            // fade.
            if (!Required(flameParticles)->get_isPlaying())
                flameParticles->Play();
        }
        else if (IsAlive(flameParticles))
        {
            flameParticles->Stop();
        }
    }
    // Clearing burning makes the next step return at the top, so the destroyed particle objects
    // are not asked for again. The push factor is already 0 on this last step.
    if (c > total)
    {
        Object::Destroy(Required(fuseParticles)->get_gameObject());
        Object::Destroy(Required(flameParticles)->get_gameObject());
        burning = false;
    }
    const float k = PushFactor(c, fuseTime, burnTime, fadeTime);
    const Vector3 d = get_transform()->TransformDirection(thrustDirection);
    const float f = LimitThrust(k * thrustForce, d);
    body->AddForceAtPosition(d * f, get_transform()->get_position(), ForceMode::Force);
}

// ---- ExpandingPart ----

void ExpandingPart::Ctor()
{
    ContraptionPart::Ctor();
    open = true;
    strokeDuration = 0.25F;
    restScaleX = 1.0F;
}

void ExpandingPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* child = BurstChildNamed(get_transform(), PartNames::kExpandingPanel);
    if (child == nullptr)
        Managed::RaiseNullReference();
    panel = child->get_gameObject();
    // Both poses keep the panel's own depth and differ only in height, from -0.05 closed to 0.25
    // open.
    const float z = child->get_localPosition().z;
    closedPose = Vector3(0.0F, -0.05F, z);
    openPose = Vector3(0.0F, 0.25F, z);
}

void ExpandingPart::OnGroupsReady()
{
    float p = contraption->GetPowerFactor(this);
    canExpand = p > 0.0F;
    // Power above 1 has a diminishing effect: 16 counts as 8. Stroke length is the inverse, so
    // power 1 gives 1/7 s, about 0.143 s.
    if (p > 1.0F)
        p = std::pow(p, 0.75F);
    strokeDuration = 1.0F / (7.0F * p);
    openPose = Vector3(0.0F, 0.25F, 0.0F);
    // Only the force is halved: the strokes keep their length.
    if (!contraption->GroupHasPower(groupIndex))
        p *= 0.5F;
    restScaleX = 1.1F;
    expandForce = p * expandStrength;
}

void ExpandingPart::OnRunStart()
{
    ZozezEngine::Transform* t = panel->get_transform();
    if (open)
    {
        t->set_localPosition(openPose);
        t->set_localScale(Vector3(restScaleX, 1.0F, t->get_localScale().z));
        strokeTime = 0.0F;
    }
    else
    {
        t->set_localPosition(closedPose);
    }
}

void ExpandingPart::SetEnabled(bool value)
{
    expanding = value;
    contraption->UpdateGroupPower(groupIndex);
}

void ExpandingPart::BeginActivation()
{
    // Switching off is always possible; switching on needs the power found by OnGroupsReady.
    if (expanding || canExpand)
        ContraptionPart::SetEnabled(!expanding);
}

void ExpandingPart::FixedUpdate()
{
    using namespace ZozezEngine;
    if (contraption == nullptr || !contraption->get_IsRunning())
        return;
    Transform* transform = get_transform();
    const Vector3 up = transform->get_up();
    if (open)
    {
        const Vector3 at = transform->get_position() + up * 0.2F;
        // The stored vector is taken off the velocity for one step only and then cleared.
        const Vector3 r = body->get_velocity() - storedVector;
        storedVector = Vector3::get_zero();
        const Vector3 right = transform->get_right();
        const float along = Vector3::Dot(up, r);
        // Quadratic drag, with the cross product supplying the sign against the motion: moving
        // along up at 5 gives -25, and at 10 the -100 is limited to -60. The sideways brake below
        // works the same at half strength, -50 at 10. Both act 0.2 above the part's position, so
        // they can also turn the body.
        const float h = LimitBrake(along * along * (Vector3::Cross(r, right).z >= 0.0F ? 1.0F : -1.0F));
        body->AddForceAtPosition(up * h, at, ForceMode::Force);
        const float side = Vector3::Dot(right, r);
        const float k = LimitBrake(0.5F * side * side * (Vector3::Cross(up, r).z >= 0.0F ? 1.0F : -1.0F));
        body->AddForceAtPosition(right * k, at, ForceMode::Force);
    }
    if (!expanding)
        return;
    strokeTime += Time::get_fixedDeltaTime();
    // Progress is capped at 1, so the last step lands exactly on the end pose before open flips.
    // With a stroke of 0.143 s and steps of 0.02 s, the eighth step (0.16 s) ends the stroke.
    StepFlapStroke(panel->get_transform(), body, up, open, std::min(strokeTime / strokeDuration, 1.0F), openPose,
                   closedPose, restScaleX, expandForce);
    if (strokeTime > strokeDuration)
    {
        strokeTime = 0.0F;
        open = !open;
    }
}
