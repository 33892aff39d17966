/*
 * Blows bodies and contraption parts along a box-shaped stream, driven by a state machine. Game
 * events pause it, start it or send it back to idle; Update then moves it from idle or the start
 * delay through spin-up and running to spin-down and idle again, with one phaseTimer for all
 * phases. Trigger callbacks keep lists of what is inside the stream, and FixedUpdate turns those
 * lists into forces and wind vectors while the blower is active. Start waits for the bundles and
 * calls Init last. Sound runs beside the phases in two fade coroutines that share loopInstance.
 */
#include "game/levels/Blower.h"

#include "game/core/BundleCache.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/core/contraption/GameLinks.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Quaternion;
using ZozezEngine::Vector3;

namespace
{
// A missing curve counts as 0: without a falloff curve there is no force, without a spin-up curve
// the power stays 0 until the running phase.
float CurveAt(ZozezEngine::AnimationCurve* curve, float t)
{
    return curve != nullptr ? curve->Evaluate(t) : 0.0F;
}
} // namespace

void Blower::Ctor()
{
    // A squared distance: 1000 is a radius of about 31.6 units.
    hearingRangeSq = 1000.0F;
    GameBehaviour::Ctor();
}

void Blower::Awake()
{
    streamBox = Managed::As<ZozezEngine::BoxCollider>(GetComponent<ZozezEngine::Collider>());
    // The lists are made here because trigger callbacks can arrive before the Start coroutine has
    // got past its wait.
    bodies = BodyList::New();
    pendingParts = PartList::New();
    windParts = PartList::New();
    collidersInside = ColliderList::New();
    rotorSpin = Vector3(0.0F, 10.0F, 0.0F);
}

Managed::Enumerator Blower::Start()
{
    while (!BundleCache::ready)
        co_yield nullptr;
    if (SoundManager::get_IsInstantiated())
        soundManager = SoundManager::get_Instance();
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    LevelSoundSet* sounds = LevelSoundSet::Get();
    loopSource = sounds != nullptr ? sounds->blowerLoop : nullptr;
    loopVolume = IsAlive(loopSource) ? loopSource->get_volume() : 0.0F;
    Init();
}

void Blower::Init()
{
    // Adds to the field itself, so a second Init would lengthen the delay again: startDelay 2 and
    // runTime 3 make the first wait 5 seconds.
    startDelay += runTime;
    // The getters recompute only while cacheValid is false. Setting it true again freezes both
    // values, so turning the transform later does not change the direction of the force.
    cacheValid = false;
    endPointCache = get_EndPoint();
    directionCache = get_Direction();
    paused = true;
    spinDownCurve = ZozezEngine::AnimationCurve::New();
    cacheValid = true;
}

void Blower::OnDestroy()
{
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
}

Vector3 Blower::get_Direction()
{
    if (!cacheValid)
        directionCache = get_transform()->get_up();
    return directionCache;
}

Vector3 Blower::get_EndPoint()
{
    if (cacheValid)
        return endPointCache;
    // Distance to the box centre plus half the box length: a centre 3 up and a length of 6 put the
    // end 6 units along the up axis.
    const Vector3 up = get_transform()->get_up();
    endPointCache = get_transform()->get_position() + up * streamBox->get_center().get_magnitude() +
                    up * (streamBox->get_size().y * 0.5F);
    return endPointCache;
}

void Blower::AimAt(Vector3 target)
{
    ZozezEngine::Transform* t = get_transform();
    const Vector3 position = t->get_position();
    const Vector3 v = target - position;
    const float a = Vector3::Angle(v, Vector3(0.0F, 1.0F, 0.0F));
    // Angle gives no sign, so the side decides it: a target to the right needs a clockwise,
    // negative turn. A target straight to the right gives 90 and becomes -90.
    t->set_rotation(Quaternion::Euler(0.0F, 0.0F, target.x > position.x ? -a : a));
    const float d = v.get_magnitude();
    streamBox->set_size(Vector3(streamBox->get_size().x, d, 0.0F));
    streamBox->set_center(t->InverseTransformPoint(position + v.get_normalized() * (d / 2.0F)));
    const Vector3 up = get_Direction();
    endPointCache = position + up * streamBox->get_center().get_magnitude() + up * (streamBox->get_size().y * 0.5F);
}

void Blower::OnGameEvent(GameEvent e)
{
    switch (e.code)
    {
    case GameEventCode::BackToBuilding:
        // StopBlowing sets the spin-down phase, so idle has to be assigned after it to skip the
        // spin-down; the sound still fades out.
        StopBlowing();
        phase = kIdle;
        if (IsAlive(rotor))
            rotor->get_transform()->set_localRotation(Quaternion::get_identity());
        paused = true;
        break;
    case GameEventCode::Pause:
        paused = true;
        break;
    case GameEventCode::Play:
        paused = false;
        if (!alwaysOn && startDelay > 0.0F)
            phase = kStartDelay;
        else
            StartBlowing();
        FindListener();
        break;
    case GameEventCode::Resume:
        paused = false;
        break;
    default:
        break;
    }
}

void Blower::Update()
{
    // Nothing runs before the start-up has initialised it (cacheValid) or while paused.
    if (!cacheValid || paused)
        return;
    switch (phase)
    {
    case kIdle:
        WaitIdle();
        break;
    case kStartDelay:
        WaitStartDelay();
        break;
    case kSpinUp:
        SpinUp();
        break;
    case kSpinDown:
        SpinDown();
        break;
    case kRunning:
        Run();
        break;
    default:
        break;
    }
    // The turn is per Update call: power 0.5 turns the rotor 5 degrees, and power above 10 no more
    // than 100.
    if (active && IsAlive(rotor))
        rotor->get_transform()->Rotate(rotorSpin * ZozezEngine::Mathf::Clamp(power, 0.0F, 10.0F));
}

void Blower::WaitIdle()
{
    if (phaseTimer < idleTime)
        phaseTimer += ZozezEngine::Time::get_deltaTime();
    else
        StartBlowing();
}

void Blower::WaitStartDelay()
{
    if (phaseTimer < startDelay)
        phaseTimer += ZozezEngine::Time::get_deltaTime();
    else
        StartBlowing();
}

void Blower::SpinUp()
{
    // With a spinUpTime of 0 this branch is skipped, which also avoids the division, and the
    // blower runs at full power at once.
    if (phaseTimer < spinUpTime)
    {
        phaseTimer += ZozezEngine::Time::get_deltaTime();
        const float s = phaseTimer / spinUpTime;
        power = maxPower * ZozezEngine::Mathf::Clamp01(CurveAt(spinUpCurve, s));
        SetLoopVolume(s);
        return;
    }
    phase = kRunning;
    phaseTimer = 0.0F;
    power = maxPower;
}

void Blower::SpinDown()
{
    if (spinDownAngle > 0.0F && !active)
    {
        const float r = CurveAt(spinDownCurve, phaseTimer);
        if (IsAlive(rotor))
            rotor->get_transform()->Rotate(Vector3(0.0F, r, 0.0F));
        spinDownAngle -= r;
        if (spinDownAngle < 3.0F || phaseTimer > kSpinDownTime)
        {
            if (IsAlive(rotor))
            {
                ZozezEngine::Transform* t = rotor->get_transform();
                const float y = t->get_localRotation().get_eulerAngles().y;
                // Snaps to the nearer half turn: 120 is 60 away from 180 and goes to 180, while
                // 300 is 120 away and goes to 0.
                t->set_localRotation(std::fabs(y - 180.0F) <= 90.0F ? Quaternion::Euler(0.0F, 180.0F, 0.0F)
                                                                    : Quaternion::get_identity());
            }
            spinDownAngle = 0.0F;
        }
        phaseTimer += ZozezEngine::Time::get_deltaTime();
        return;
    }
    phase = kIdle;
    phaseTimer = 0.0F;
    active = false;
}

void Blower::Run()
{
    if (alwaysOn)
        return;
    if (phaseTimer < runTime)
        phaseTimer += ZozezEngine::Time::get_deltaTime();
    else
        StopBlowing();
}

void Blower::StartBlowing()
{
    StartCoroutine(FadeInSound());
    phase = kSpinUp;
    active = true;
    blowing = true;
    if (IsAlive(airParticles))
    {
        airParticles->Play();
        airParticles->set_enableEmission(true);
    }
    // The timer still holds the time of the phase that just ended and would cut the spin-up short.
    phaseTimer = 0.0F;
}

void Blower::StopBlowing()
{
    blowing = false;
    active = false;
    if (IsAlive(airParticles))
        airParticles->set_enableEmission(false);
    phase = kSpinDown;
    phaseTimer = 0.0F;
    // The slowdown falls from the current power, at most 10, to 0 over kSpinDownTime; SpinDown
    // reads it with phaseTimer, so the keys are in seconds.
    auto* keys = Managed::Array<ZozezEngine::Keyframe>::New(2);
    (*keys)[0] = ZozezEngine::Keyframe(0.0F, ZozezEngine::Mathf::Clamp(power, 0.0F, 10.0F));
    (*keys)[1] = ZozezEngine::Keyframe(kSpinDownTime, 0.0F);
    if (spinDownCurve == nullptr)
        spinDownCurve = ZozezEngine::AnimationCurve::New();
    spinDownCurve->set_keys(keys);
    const float y = IsAlive(rotor) ? rotor->get_transform()->get_localRotation().get_eulerAngles().y : 0.0F;
    const float x = 360.0F - y;
    // Leaves at least half a turn and aims for a half-turn position: from 90 the rotor has 270 to
    // go, from 300 it has 240, which ends at 180.
    spinDownAngle = x < 180.0F ? x + 180.0F : x;
    StartCoroutine(FadeOutSound());
}

void Blower::SetLoopVolume(float volume)
{
    if (!IsAlive(loopInstance))
        return;
    if (auto* source = loopInstance->GetComponent<ZozezEngine::AudioSource>(); IsAlive(source))
        source->set_volume(volume);
}

Managed::Enumerator Blower::FadeInSound()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (IsListenerNear() && sounds != nullptr && IsAlive(sounds->blowerStart) && IsAlive(soundManager))
        soundManager->PlayClipAt(sounds->blowerStart, get_transform()->get_position());
    co_yield ZozezEngine::WaitForSeconds::New(kFadeInDelay);
    // The listener is tested again after the delay because it may have moved out of range
    // meanwhile.
    if (IsListenerNear() && IsAlive(loopSource) && IsAlive(soundManager))
        loopInstance = soundManager->PlayLooped(loopSource, get_transform());
    for (float elapsed = 0.0F; elapsed < kFadeInTime && IsAlive(loopInstance); co_yield nullptr)
    {
        elapsed += ZozezEngine::Time::get_deltaTime();
        SetLoopVolume(loopVolume * elapsed / kFadeInTime);
    }
    SetLoopVolume(loopVolume);
}

Managed::Enumerator Blower::FadeOutSound()
{
    for (float remaining = kFadeOutTime; remaining > 0.0F && IsAlive(loopInstance); co_yield nullptr)
    {
        remaining -= ZozezEngine::Time::get_deltaTime();
        SetLoopVolume(loopVolume * remaining / kFadeOutTime);
    }
    if (IsAlive(loopInstance) && IsAlive(soundManager))
    {
        soundManager->StopLooped(loopSource, loopInstance);
        loopInstance = nullptr;
    }
}

bool Blower::FindListener()
{
    if (!IsAlive(listener))
    {
        ZozezEngine::GameObject* found = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kBlowerListener));
        if (IsAlive(found))
            listener = found->get_transform();
    }
    // True means that there is still no listener. The callers here ignore the result and test the
    // field.
    return !IsAlive(listener);
}

bool Blower::IsListenerNear()
{
    if (!IsAlive(listener))
        FindListener();
    if (!IsAlive(listener))
        return false;
    return (listener->get_position() - get_transform()->get_position()).get_sqrMagnitude() < hearingRangeSq;
}

bool Blower::IsBlowable(ContraptionPart* part)
{
    // Listed classes are accepted at once, the linked class only while it encloses no part, and
    // others only while their contraption doesn't have them paired; a part without a contraption
    // counts as unpaired.
    for (const char* name : LevelNames::kBlowableClasses)
        if (GameLinks::IsFamilyInstance(part, name))
            return true;
    if (GameLinks::IsFamilyInstance(part, LevelNames::kBlowableLinkedClass))
        return part->get_EnclosedPart() == nullptr;
    Contraption* contraption = part->get_Contraption();
    return contraption == nullptr || !contraption->IsPaired(part);
}

void Blower::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    if (!IsAlive(collider))
        return;
    auto* part = LevelTriggerBase::BodyObjectOf(collider)->GetComponent<ContraptionPart>();
    ZozezEngine::Rigidbody* body = nullptr;
    if (collider->get_gameObject()->CompareTag(Managed::NewString(LevelNames::kBlowerBodyTag)))
        body = collider->get_attachedRigidbody();
    if (!IsAlive(body) && IsAlive(part) && IsBlowable(part))
        body = part->GetComponent<ZozezEngine::Rigidbody>();
    if (IsAlive(body) && !bodies->Contains(body))
        bodies->Add(body);
    if (IsAlive(part))
    {
        pendingParts->Add(part);
        if (!windParts->Contains(part))
            windParts->Add(part);
    }
    // OnTriggerExit relies on this list to tell whether a body with several colliders has really
    // left.
    if (!collidersInside->Contains(collider))
        collidersInside->Add(collider);
}

ContraptionPart* Blower::PartOf(ZozezEngine::Collider* collider)
{
    auto* part = LevelTriggerBase::BodyObjectOf(collider)->GetComponent<ContraptionPart>();
    return IsAlive(part) ? part : nullptr;
}

ZozezEngine::Rigidbody* Blower::BodyOf(ZozezEngine::Collider* collider)
{
    ContraptionPart* part = PartOf(collider);
    return part != nullptr ? part->GetComponent<ZozezEngine::Rigidbody>() : collider->get_attachedRigidbody();
}

void Blower::OnTriggerExit(ZozezEngine::Collider* collider)
{
    if (!IsAlive(collider))
        return;
    // Taken out before the search so the leaving collider can't count as still inside.
    collidersInside->Remove(collider);
    ContraptionPart* part = PartOf(collider);
    ZozezEngine::Rigidbody* body = BodyOf(collider);
    // Another collider of the same body or part still in the stream keeps it.
    bool bodyInside = false;
    bool partInside = false;
    for (int32_t i = 0; i < collidersInside->Count();)
    {
        ZozezEngine::Collider* other = collidersInside->Get(i);
        if (!IsAlive(other))
        {
            // The index stays put after a removal, as the next entry moves into this place.
            collidersInside->RemoveAt(i);
            continue;
        }
        bodyInside = bodyInside || (body != nullptr && BodyOf(other) == body);
        partInside = partInside || (part != nullptr && PartOf(other) == part);
        ++i;
    }
    if (body != nullptr && !bodyInside)
        bodies->Remove(body);
    if (part != nullptr)
    {
        pendingParts->Remove(part);
        if (!partInside)
            windParts->Remove(part);
    }
}

void Blower::FixedUpdate()
{
    // The trigger lists go on filling while the blower is off, so bodies already inside are pushed
    // as soon as it starts.
    if (!active)
        return;
    for (int32_t i = 0; i < pendingParts->Count();)
    {
        ContraptionPart* part = pendingParts->Get(i);
        ZozezEngine::Rigidbody* body = IsAlive(part) ? part->GetComponent<ZozezEngine::Rigidbody>() : nullptr;
        if (!IsAlive(part) || (body != nullptr && bodies->Contains(body)))
        {
            pendingParts->RemoveAt(i);
            continue;
        }
        Contraption* contraption = part->get_Contraption();
        if (contraption != nullptr && contraption->IsPaired(part) && IsAlive(body))
        {
            bodies->Add(body);
            pendingParts->RemoveAt(i);
            continue;
        }
        ++i;
    }
    for (int32_t i = 0; i < bodies->Count();)
    {
        ZozezEngine::Rigidbody* body = bodies->Get(i);
        if (!IsAlive(body))
        {
            bodies->RemoveAt(i);
            continue;
        }
        body->AddForce(ForceAt(body->get_position()));
        ++i;
    }
    for (int32_t i = 0; i < windParts->Count();)
    {
        ContraptionPart* part = windParts->Get(i);
        if (!IsAlive(part))
        {
            windParts->RemoveAt(i);
            continue;
        }
        part->set_StoredVector(WindAt(part->get_transform()->get_position()));
        ++i;
    }
}

Vector3 Blower::WindAt(Vector3 point)
{
    if (maxPower <= 0.0F)
        return Vector3::get_zero();
    // Rescales force to speed, so that full power reads as windSpeed: with maxPower 20 and
    // windSpeed 5, a force of 8 becomes a wind of 2.
    return ForceAt(point) * (windSpeed / maxPower);
}

Vector3 Blower::ForceAt(Vector3 point)
{
    float along = 0.0F;
    float across = 0.0F;
    Falloff(point, along, across);
    return directionCache * (CurveAt(acrossCurve, across) * CurveAt(alongCurve, along) * power);
}

void Blower::Falloff(Vector3 point, float& along, float& across)
{
    const Vector3 e = get_EndPoint();
    const Vector3 n = get_Direction();
    // The point's foot on the stream's axis. With the end at (0, 6), direction up, a box 2 wide
    // and 6 long and the point at (0.5, 4), the foot is (0, 4): along is 2/6 and across is 0.5.
    // Along runs from 0 at the end to 1 a full length away, across from 1 on the axis to 0 at the
    // edge.
    const Vector3 q = e + n * Vector3::Dot(point - e, n);
    along = ZozezEngine::Mathf::Clamp01((e - q).get_magnitude() / streamBox->get_size().y);
    across = std::fabs(ZozezEngine::Mathf::Clamp01((point - q).get_magnitude() / (streamBox->get_size().x * 0.5F)) - 1.0F);
}

void Blower::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // The stream's size, centre and falloff are read from the box collider that Awake looks up.
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
