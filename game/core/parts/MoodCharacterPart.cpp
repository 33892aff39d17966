/*
 * Runs a character's moods, gaze, faces and run checks, all driven from Update. Build events leave
 * their data in fields; while the level is being built, UpdateMood moves the gaze, then spends the
 * pending placed and removed parts on the moods and rolls for a face. While the contraption runs,
 * Update picks faces from the body's speed, adds up distance, animates straining and checks for a
 * standstill or an exit from the level. Timed faces go through the FaceFor coroutine, whose
 * faceLocked flag holds back the speed faces. A running Update raises without a live body, so
 * PrepareBody has to come first.
 */
#include "game/core/parts/MoodCharacterPart.h"

#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
constexpr int32_t kLevelBuilding = 1;
constexpr int32_t kLevelRunning = 6;
constexpr int32_t kFlowStateBuildPause = 10;
constexpr float kFrame = 0.016666668F;

ZozezEngine::Transform* Child(ZozezEngine::Transform* parent, const char* name)
{
    return IsAlive(parent) ? parent->FindChild(Managed::NewString(name)) : nullptr;
}

float Clamped(float mood)
{
    return std::clamp(mood, 0.0F, 100.0F);
}

Vector2 Flat(Vector3 v)
{
    return Vector2(v.x, v.y);
}

// A mood after one frame of decay at the rate per 1/60 s.
float Decayed(float mood, float ratePerFrame, float deltaTime)
{
    // The exponent is the number of 1/60 s frames that passed, so the fade doesn't depend on the
    // frame rate: at 30 frames a second the rate is squared.
    return mood * std::pow(ratePerFrame, deltaTime / kFrame);
}
} // namespace

void MoodCharacterPart::Ctor()
{
    ContraptionPart::Ctor();
    // 0.5 is the rest pose of AnimateEffort: 0.2 * 0.5 = 0.1 gives scale 1 by 1 and no offset, so
    // the first strain starts without a jump.
    effortTime = 0.5F;
    boundsCheck = true;
}

const char* MoodCharacterPart::FaceName(int32_t face)
{
    return face >= 0 && face < kFaceCount ? PartNames::kMoodFaces[face] : nullptr;
}

// Finds the visuals by name and draws the first glance time and attention at random. A missing
// face object leaves eyes null, and Update raises on that.
void MoodCharacterPart::Awake()
{
    ContraptionPart::Awake();
    bodyVisual = Child(get_transform(), PartNames::kMoodBody);
    ZozezEngine::Transform* face = Child(bodyVisual, PartNames::kCharacterFace);
    eyes = IsAlive(face) ? face->get_gameObject()->GetComponent<TouchDragProp>() : nullptr;
    faceAnimator = get_gameObject()->GetComponentInChildren<PrefabCatalog>();
    pupil = Child(face, PartNames::kCharacterPupil);
    nextLookTime = ZozezEngine::Time::get_time() + ZozezEngine::Random::Range(2.0F, 4.0F);
    attention = ZozezEngine::Random::Range(0.0F, 10.0F);
    idleTime = 0.0F;
    stuckReported = false;
}

bool MoodCharacterPart::HasSupport()
{
    return IsAlive(enclosingPart);
}

void MoodCharacterPart::OnDetached()
{
    detached = true;
    BuildColliderCopies(true);
}

void MoodCharacterPart::PrepareBody()
{
    using namespace ZozezEngine;
    body = get_gameObject()->GetComponent<Rigidbody>();
    if (!IsAlive(body))
        body = get_gameObject()->AddComponent<Rigidbody>();
    body->set_constraints(static_cast<RigidbodyConstraints>(kRunConstraints));
    body->set_mass(mass);
    body->set_drag(0.2F);
    body->set_angularDrag(0.05F);
    body->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
    body->set_interpolation(RigidbodyInterpolation::Interpolate);
}

void MoodCharacterPart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    OnCollisionEnterDefault(collision);
    if (collision->get_relativeVelocity().get_magnitude() > 2.0F)
        CharacterFaces::Particles(impactParticles)->Play();
}

void MoodCharacterPart::BeginActivation()
{
    if (contraption == nullptr)
        Managed::RaiseNullReference();
    contraption->ToggleGroupPowered(groupIndex);
}

void MoodCharacterPart::OnEnable()
{
    // Handlers are made once and kept, so OnDisable hands back the same objects that were
    // subscribed and enabling again makes no new ones.
    if (areaHandler == nullptr)
    {
        areaHandler = EventDispatcher<BuildAreaEvent>::MakeHandler(this, "OnBuildArea");
        noticeHandler = EventDispatcher<BuildNoticeEvent>::MakeHandler(this, "OnBuildNotice");
        placedHandler = EventDispatcher<BuildPartEventA>::MakeHandler(this, "OnPartPlaced");
        removedHandler = EventDispatcher<BuildPartEventB>::MakeHandler(this, "OnPartRemoved");
        triggerHandler = EventDispatcher<TriggerFlagEvent>::MakeHandler(this, "OnTriggerFlag");
        touchHandler = EventDispatcher<TouchHandledEvent>::MakeHandler(this, "OnTouchHandled");
    }
    EventDispatcher<BuildAreaEvent>::Subscribe(areaHandler);
    EventDispatcher<BuildNoticeEvent>::Subscribe(noticeHandler);
    EventDispatcher<BuildPartEventA>::Subscribe(placedHandler);
    EventDispatcher<BuildPartEventB>::Subscribe(removedHandler);
    EventDispatcher<TriggerFlagEvent>::Subscribe(triggerHandler);
    EventDispatcher<TouchHandledEvent>::Subscribe(touchHandler);
    chatterArmed = false;
}

void MoodCharacterPart::OnDisable()
{
    EventDispatcher<BuildAreaEvent>::Unsubscribe(areaHandler);
    EventDispatcher<BuildNoticeEvent>::Unsubscribe(noticeHandler);
    EventDispatcher<BuildPartEventA>::Unsubscribe(placedHandler);
    EventDispatcher<BuildPartEventB>::Unsubscribe(removedHandler);
    EventDispatcher<TriggerFlagEvent>::Unsubscribe(triggerHandler);
    EventDispatcher<TouchHandledEvent>::Unsubscribe(touchHandler);
}

void MoodCharacterPart::Start()
{
    distanceHeld = GameLinks::ProgressGetFloat(PartNames::kDistanceHeldKey, 0.0F);
    distanceAlone = GameLinks::ProgressGetFloat(PartNames::kDistanceAloneKey, 0.0F);
}

// The flag holds for one frame: Update clears it after use, so the gaze follows the build area
// only as long as these events keep coming.
void MoodCharacterPart::OnBuildArea(BuildAreaEvent e)
{
    lookTarget = e.position;
    lookTargetSet = true;
}

void MoodCharacterPart::OnBuildNotice(BuildNoticeEvent)
{
    // attention is the distance within which UpdateLook starts to watch a target: with a draw of
    // 3, one 4 units away gets no more than glances.
    attention = ZozezEngine::Random::Range(0.0F, 10.0F);
}

// Keeps just the latest placement: a second one replaces a first that UpdateMood hasn't handled
// yet. Time and position serve the gaze, type and pending flag the moods.
void MoodCharacterPart::OnPartPlaced(BuildPartEventA e)
{
    placedTime = ZozezEngine::Time::get_time();
    placedPosition = e.position;
    placedPart = e.partType;
    placedPending = true;
}

void MoodCharacterPart::OnPartRemoved(BuildPartEventB e)
{
    removedPart = e.partType;
    removedPending = true;
}

void MoodCharacterPart::OnTriggerFlag(TriggerFlagEvent)
{
    StartFaceFor(kFaceHappy, 3.0F);
}

void MoodCharacterPart::OnTouchHandled(TouchHandledEvent)
{
    EventDispatcher<FlaggedGameEvent>::Send(FlaggedGameEvent(1, false));
    idleTime = 0.0F;
}

// Restarts faceTime only on a real change, since FaceBySpeed and FaceIfRested measure how long the
// current face has been up. The face must lie within 0 to 7, as it also indexes faceSounds.
void MoodCharacterPart::SetFace(int32_t face)
{
    if (face == currentFace)
        return;
    CharacterFaces::ShowAnimation(faceAnimator, FaceName(face));
    if (GameLinks::GameFlowIsInLevel() && GameLinks::LevelGameState() != kLevelBuilding)
    {
        // The prefab gives every face 0 to 7 an entry: a missing list or entry raises.
        if (faceSounds == nullptr)
            Managed::RaiseNullReference();
        FaceClips* entry = (*faceSounds)[face];
        faceSound = CharacterFaces::PlaySound(entry != nullptr ? entry->clips : nullptr, faceSound, get_transform());
    }
    currentFace = face;
    faceTime = ZozezEngine::Time::get_time();
}

// Holds a face for the given seconds, then returns to neutral. The lock spans the wait so that
// Update doesn't put a speed face over it. Setting neutral renews faceTime, so FaceBySpeed keeps
// that face for another second after the unlock.
Managed::Enumerator MoodCharacterPart::FaceFor(int32_t face, float seconds)
{
    faceLocked = true;
    SetFace(face);
    co_yield ZozezEngine::WaitForSeconds::New(seconds);
    SetFace(kFaceNeutral);
    faceLocked = false;
}

void MoodCharacterPart::StartFaceFor(int32_t face, float seconds)
{
    StartCoroutine(FaceFor(face, seconds));
}

void MoodCharacterPart::FaceIfRested(int32_t face)
{
    if (ZozezEngine::Time::get_time() - faceTime > 3.0F)
        StartFaceFor(face, 1.5F);
}

int32_t MoodCharacterPart::FaceBySpeed()
{
    const float now = ZozezEngine::Time::get_time();
    if (now - faceTime < 1.0F)
        return currentFace;
    if (!IsAlive(body))
        Managed::RaiseNullReference();
    const Vector3 v = body->get_velocity();
    const float s = v.get_magnitude() + 0.3F * std::fabs(v.y);
    // Limits are tested from the top down, with a middle step halfway: a lowSpeed of 4 and a
    // highSpeed of 10 give moderate above 4, fairly fast above 7 and fast above 10.
    int32_t f = kFaceNeutral;
    if (s > highSpeed)
        f = kFaceFast;
    else if (s > (lowSpeed + highSpeed) * 0.5F)
        f = kFaceFairlyFast;
    else if (s > lowSpeed)
        f = kFaceModerate;
    // Falling overrides the speed faces, but only once the group time lies more than 0.25 s back;
    // before that, or without a contraption, the speed face stands.
    const bool settled = contraption != nullptr && now - contraption->GetGroupTime(groupIndex) > 0.25F;
    return settled && -v.y > fallThreshold ? kFaceFalling : f;
}

bool MoodCharacterPart::PartEntry(int32_t partType, float& joy, float& fear)
{
    GameData* data = GameBehaviour::get_GameData();
    if (data == nullptr)
        return false;
    ZozezEngine::GameObject* prefab = data->GetPart(partType);
    PartTableEntry* entry = nullptr;
    if (prefab == nullptr || !data->TryGetPartEntry(prefab, entry) || entry == nullptr)
        return false;
    joy = entry->valueA;
    fear = entry->valueB;
    return true;
}

// Because of the clamp, removing a part doesn't always undo placing it: joy at 95 plus 10 stops at
// 100, and taking 10 away again leaves 90.
void MoodCharacterPart::AddToMoods(float joy, float fear, float sign)
{
    joyLevel = Clamped(joyLevel + sign * joy);
    fearLevel = Clamped(fearLevel + sign * fear);
}

void MoodCharacterPart::UpdateMood()
{
    const bool building = GameLinks::GameFlowIsInLevel() && GameLinks::LevelGameState() == kLevelBuilding;
    if (!building && GameLinks::GameFlowGameState() != kFlowStateBuildPause)
    {
        chatterArmed = false;
        return;
    }
    // The gaze comes first because it decides watching, which the branches below depend on.
    UpdateLook();
    const float dt = ZozezEngine::Time::get_deltaTime();
    joyLevel = Decayed(joyLevel, 0.997F, dt);
    fearLevel = Decayed(fearLevel, 0.999F, dt);
    float joy = 0.0F;
    float fear = 0.0F;
    if (removedPending)
    {
        // Removals count even when the character isn't watching; a placement stays pending until
        // it is.
        removedPending = false;
        if (PartEntry(removedPart, joy, fear))
            AddToMoods(joy, fear, -1.0F);
    }
    const float now = ZozezEngine::Time::get_time();
    if (watching)
    {
        chatterArmed = false;
        if (!placedPending)
            return;
        placedPending = false;
        const bool known = PartEntry(placedPart, joy, fear);
        if (known)
            AddToMoods(joy, fear, 1.0F);
        // Once fear is at 50 or more, a part with a fear value can only frighten. The level
        // doubles as the chance: fear 70 asks for the face in about 70 of 100 cases, and a failed
        // roll ends here without a happy face.
        if (known && fearLevel >= 50.0F && fear != 0.0F)
        {
            if (ZozezEngine::Random::Range(0.0F, 100.0F) < fearLevel)
                FaceIfRested(kFaceFast);
            return;
        }
        if (ZozezEngine::Random::Range(0.0F, 100.0F) < joyLevel)
            FaceIfRested(kFaceHappy);
        return;
    }
    if (!chatterArmed)
    {
        chatterArmed = true;
        nextChatterTime = now + ZozezEngine::Random::Range(5.0F, 9.0F);
    }
    if (now >= nextChatterTime)
    {
        nextChatterTime = now + ZozezEngine::Random::Range(5.0F, 9.0F);
        FaceIfRested(kFaceHappy);
    }
}

// Chooses between watching a target and glancing about, then eases eyeLook and the pupil towards
// that direction. watchTime acts as tiredness: it climbs while watching, and past 8 s the
// character looks away and can't watch again until it has dropped below 1, about 7 s later.
// Distance matters only at the start, so a target that moves off is still followed.
void MoodCharacterPart::UpdateLook()
{
    const float now = ZozezEngine::Time::get_time();
    const float dt = ZozezEngine::Time::get_deltaTime();
    const Vector3 at = get_transform()->get_position();
    if (!lookTargetSet && now - placedTime < 1.5F)
    {
        lookTargetSet = true;
        lookTarget = placedPosition;
    }
    bool glance = !lookTargetSet;
    if (glance)
        watching = false;
    if (!glance && !watching)
    {
        const Vector2 offset = Flat(lookTarget - at);
        if (watchTime < 1.0F && offset.get_magnitude() <= attention)
            watching = true;
        else
            glance = true;
    }
    float rate = 2.0F;
    if (!glance)
    {
        watchTime += dt;
        if (watchTime > 8.0F)
        {
            // Bypasses SetFace, so currentFace, its time and the sounds stay untouched. If
            // currentFace is neutral, the shortened timer brings a blink about 0.2 s later.
            CharacterFaces::ShowAnimation(faceAnimator, FaceName(kFaceHurt));
            blinkTimer = 0.2F;
            watching = false;
        }
        lookDir = Flat(lookTarget - at);
        if (lookDir.get_magnitude() > 1.0F)
            lookDir = lookDir.get_normalized();
        rate = 8.0F;
    }
    else
    {
        if (watchTime > 0.0F)
            watchTime -= dt;
        if (now > nextLookTime)
        {
            nextLookTime = now + ZozezEngine::Random::Range(2.0F, 4.0F);
            Vector2 r = ZozezEngine::Random::get_insideUnitCircle();
            if ((r - lookDir).get_magnitude() < 0.3F)
                r = ZozezEngine::Random::get_insideUnitCircle();
            // The power pushes glances outwards: a draw of length 0.1 becomes about 0.63, and 0.5
            // about 0.87.
            lookDir = r.get_normalized() * std::pow(r.get_magnitude(), 0.2F);
        }
    }
    eyeLook = eyeLook + (lookDir - eyeLook) * (dt * rate);
    if (lookTargetSet)
    {
        if (!IsAlive(pupil))
            Managed::RaiseNullReference();
        const Vector3 p(lookDir.x * 0.035F, lookDir.y * 0.035F, 0.0F);
        const Vector3 position = pupil->get_localPosition();
        if ((p - position).get_magnitude() > 0.0105F)
            pupil->set_localPosition(position + (p - position) * (dt * 4.0F));
    }
}

// Squash and stretch with a period of 1 s. The offset of 0.1 puts width and height half a period
// apart: at effortTime 0 the body is 1.1 wide, 0.9 high and 0.1 lower; at 0.5 it is 1 by 1 and
// back in place.
void MoodCharacterPart::AnimateEffort()
{
    if (detached || !IsAlive(bodyVisual))
        return;
    effortTime += ZozezEngine::Time::get_deltaTime();
    const auto pingPong = [](float x) { return ZozezEngine::Mathf::PingPong(x, 0.1F); };
    bodyVisual->set_localScale(
        Vector3(1.0F + pingPong(0.2F * effortTime + 0.1F), 0.9F + pingPong(0.2F * effortTime), 1.0F));
    bodyVisual->set_localPosition(Vector3(0.0F, -pingPong(0.2F * effortTime + 0.1F), 0.0F));
}

void MoodCharacterPart::CheckStuckAndBounds()
{
    if (GameLinks::LevelGameState() != kLevelRunning)
        return;
    const Vector3 at = get_transform()->get_position();
    // lastPosition moves only after more than 0.1 of travel, so slow creeping adds up and resets
    // the count, while jitter on the spot doesn't.
    if ((at - lastPosition).get_magnitude() > 0.1F)
    {
        lastPosition = at;
        idleTime = 0.0F;
    }
    else
    {
        idleTime += ZozezEngine::Time::get_deltaTime();
        if (idleTime > 5.0F)
        {
            EventDispatcher<FlaggedGameEvent>::Send(FlaggedGameEvent(1, true));
            stuckReported = true;
        }
    }
    float left = 0.0F;
    float top = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    if (!boundsCheck || !GameLinks::LevelBoundsRecord(left, top, width, height))
        return;
    // There is no upper limit, and each side has a margin of a tenth of the width: with left 0 and
    // width 20 the run goes on between x = -2 and 22.
    if (at.y < top - height || at.x > left + 1.1F * width || at.x < left - 0.1F * width)
        GameLinks::LevelSetGameState(kLevelBuilding);
}

void MoodCharacterPart::FixedUpdate()
{
    if (contraption == nullptr || !contraption->get_IsRunning() || !IsAlive(body))
        return;
    const float s = body->get_velocity().get_magnitude();
    // Below speed 1 the drag rises steadily, from 0.2 at 1 to 1.45 at 0.5 and 2.7 at rest, so a
    // slow character settles. Both formulas meet at 0.2, which avoids a jump.
    const float drag = s < 1.0F ? (1.0F - s) * 2.5F + 0.2F : 0.2F;
    body->set_drag(drag);
    body->set_angularDrag(s < 1.0F ? drag : 0.05F);
}

void MoodCharacterPart::Update()
{
    using namespace ZozezEngine;
    const float now = Time::get_time();
    const float dt = Time::get_deltaTime();
    UpdateMood();
    if (!IsAlive(eyes))
        Managed::RaiseNullReference();
    eyes->SetTarget(Vector3(eyeLook.x + Mathf::PerlinNoise(now * 0.75F, 0.0F) * 0.2F - 0.1F,
                            eyeLook.y + Mathf::PerlinNoise(0.0F, now * 0.75F) * 0.2F - 0.1F, 0.0F));
    bool blinked = false;
    blinkTimer -= dt;
    // The timer keeps running down under other faces, so a blink that came due meanwhile happens
    // as soon as the face is neutral again.
    if (blinkTimer <= 0.0F && currentFace == kFaceNeutral)
    {
        CharacterFaces::Blink(faceAnimator, pupil,
                              lookTargetSet ? lookDir * 0.035F : Random::get_insideUnitCircle() * 0.04F);
        blinkTimer = Random::Range(1.5F, 4.0F);
        blinked = true;
    }
    lookTargetSet = false;
    if (contraption == nullptr || !contraption->get_IsRunning())
        return;
    if (!IsAlive(body))
        Managed::RaiseNullReference();
    const float moved = body->get_velocity().get_magnitude() * dt;
    if (IsAlive(enclosingPart))
        distanceHeld += moved;
    else
        distanceAlone += moved;

    speed = body->get_velocity().get_magnitude();
    // A speed change of more than 5 between two frames counts as a blow. lastSpeed is updated on
    // this path too, or the next frame would still compare with the speed before the blow.
    if (std::fabs(speed - lastSpeed) > 5.0F && !faceLocked)
    {
        StartFaceFor(kFaceHurt, 1.0F);
        CharacterFaces::Particles(sweatParticles)->Play();
        emissionTimer = 4.0F;
        lastSpeed = speed;
        return;
    }
    lastSpeed = speed;
    // A speed face chosen in the same frame would cut the blink short.
    if (!faceLocked && !blinked)
        SetFace(FaceBySpeed());

    if (!contraption->GroupHasPower(groupIndex) && contraption->IsGroupRunning(groupIndex))
    {
        AnimateEffort();
        if (!CharacterFaces::Particles(effortParticles)->get_isPlaying())
            effortParticles->Play();
    }
    else
    {
        if (CharacterFaces::Particles(effortParticles)->get_isPlaying())
            effortParticles->Stop();
        if (IsAlive(bodyVisual))
        {
            const Vector3 scale = bodyVisual->get_localScale();
            // Eases the strain away by a tenth of the remainder per frame: width 1.1 goes to 1.09,
            // then 1.081. AnimateEffort leaves height and offset off by the same amount as the
            // width, so the width test covers them too. effortTime then returns to the rest pose
            // for the next strain.
            if (scale.x > 1.001F || scale.y > 1.001F || bodyVisual->get_localPosition().y > 0.001F)
            {
                bodyVisual->set_localScale(scale * 0.9F + Vector3(1.0F, 1.0F, 1.0F) * 0.1F);
                bodyVisual->set_localPosition(bodyVisual->get_localPosition() * 0.9F);
                effortTime = 0.5F;
            }
        }
    }
    CharacterFaces::UpdateSweat(sweatParticles, emissionTimer, dt);
    if (GameLinks::GameFlowIsInLevel() && !stuckReported)
        CheckStuckAndBounds();
    if (!eyesTuned)
        eyesTuned = CharacterFaces::TuneEyes(this, eyes);
}
