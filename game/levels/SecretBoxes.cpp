/*
 * Runs a secret box from its start to its reward. Start reads the current level's found flag and
 * hides a box found before; Collect plays the effect and the sound once, guarded by the collected
 * flag. The OnCollected methods start the delayed reward, store the flag, raise the tally and then
 * test the achievements against the raised tally, so the order of those last three steps matters.
 * Both boxes share the helpers in SecretBoxes; the flags stay apart by the key's suffix and the
 * counts by two separate tallies.
 */
#include "game/levels/SecretBoxes.h"

#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "game/levels/EffectCoverage.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <iterator>
#include <string>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace SecretBoxes
{
namespace
{
constexpr float kRewardDelay = 0.5F;
constexpr float kRewardDistance = 50.0F;
constexpr const char* kNoRewardDisplay = "the box has no reward display";
constexpr const char* kNoRewardCamera = "the scene has no main camera for the reward";

// The threshold delegate over one operation of a tally predicate.
template <class P> ThresholdTest* TallyTest(P* predicate, const char* operation)
{
    // The operation is looked up by its name at run time, so renaming a predicate method means
    // changing the string at the call too. The delegate is bound to the predicate object, which
    // carries the tally; the threshold arrives as the argument when the delegate is invoked.
    return static_cast<ThresholdTest*>(Managed::CreateDelegate(
        Managed::ClassOf<ThresholdTest>(), predicate, Managed::FindMethod(Managed::ClassOf<P>(), operation, 1, 0)));
}

void PlayBoxClip(ZozezEngine::AudioClip* clip)
{
    if (SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(clip);
}

void SpawnEffect(PartBox* box)
{
    ZozezEngine::Transform* t = box->get_transform();
    if (IsAlive(box->effectPrefab))
        ZozezEngine::Object::Instantiate(box->effectPrefab, t->get_position(), t->get_rotation());
}
} // namespace

// Start and OnCollected must both build the key here, or a stored flag would not be found again.
// The key is the prefix, then the current level's name, then the suffix for an effect box, so the
// two boxes of one level never share a flag.
System::String* FoundKey(bool effectBox)
{
    System::String* level = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_CurrentLevelName() : nullptr;
    std::string key = std::string(LevelNames::kSecretBoxPrefix) + Managed::ToUtf8(level);
    if (effectBox)
        key += LevelNames::kEffectBoxSuffix;
    return Managed::NewString(key.c_str());
}

void ShowReward(ZozezEngine::Component* rewardDisplay)
{
    // Without the display or the camera the reward routine fails (the engine logs it and ends
    // the routine); the found flag and the tally are stored already.
    if (!IsAlive(rewardDisplay))
        Managed::RaiseNullReference(kNoRewardDisplay);
    ZozezEngine::Camera* camera = ZozezEngine::Camera::get_main();
    if (!IsAlive(camera))
        Managed::RaiseNullReference(kNoRewardCamera);
    // The offset runs along the world's z axis, whatever the camera's rotation: a camera at z =
    // -10 puts the reward at z = 40 with the same x and y.
    const Vector3 at = camera->get_transform()->get_position() + Vector3(0.0F, 0.0F, 1.0F) * kRewardDistance;
    ZozezEngine::Object::Instantiate(rewardDisplay->get_gameObject(), at, ZozezEngine::Quaternion::get_identity());
}

Managed::Enumerator RewardAfterDelay(ZozezEngine::Component* rewardDisplay)
{
    // The display and the camera are checked only after this wait, so a display destroyed within
    // the half second also ends in the exception of ShowReward.
    co_yield ZozezEngine::WaitForSeconds::New(kRewardDelay);
    ShowReward(rewardDisplay);
}
} // namespace SecretBoxes

// ---- BonusBox ----

void BonusBox::Start()
{
    popping = false;
    // The default is false, so a level without a stored flag shows its box. The flag is read from
    // the same local target that OnCollected writes.
    if (GameProgress::GetBool(SecretBoxes::FoundKey(false), false, ProgressTarget::Local, nullptr))
        SetHidden(true);
}

void BonusBox::Collect()
{
    if (collected)
        return;
    SecretBoxes::SpawnEffect(this);
    LevelSoundSet* clips = LevelSoundSet::Get();
    if (clips != nullptr)
        SecretBoxes::PlayBoxClip(clips->bonusBox);
    // Set before OnCollected runs, so a further Collect call returns at the top and cannot play
    // the effect or restart the pop.
    collected = true;
    popping = true;
    popTimer = 0.0F;
    PartBox::OnCollected();
}

// Scales at one unit per second in both directions: a box of scale 1 grows to about 1.2 at 0.2 s,
// shrinks to about 0.4 at 1 s and is then hidden, so it never shrinks to nothing. The frame that
// reaches 1 s only hides the box and ends the pop.
void BonusBox::Update()
{
    if (!popping)
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    popTimer += dt;
    ZozezEngine::Transform* t = get_transform();
    if (popTimer < kGrowSeconds)
        t->set_localScale(t->get_localScale() + Vector3(1.0F, 1.0F, 1.0F) * dt);
    else if (popTimer < kPopSeconds)
        t->set_localScale(t->get_localScale() - Vector3(1.0F, 1.0F, 1.0F) * dt);
    else
    {
        SetHidden(true);
        popping = false;
    }
}

Managed::Enumerator BonusBox::ShowRewardRoutine()
{
    return SecretBoxes::RewardAfterDelay(rewardDisplay);
}

void BonusBox::OnCollected()
{
    StartCoroutine(ShowRewardRoutine());
    GameProgress::SetBool(SecretBoxes::FoundKey(false), true, ProgressTarget::Local);
    GameProgress::IncrementBoxTally();
    auto* predicate = Managed::New<BonusBoxTallyPredicate>();
    // Read after the increment, so the count includes this box: with four boxes found before, the
    // predicate holds 5 and a threshold of 5 is reached. The predicate keeps this number even if
    // the tally rises later.
    predicate->count = GameProgress::GetBoxTally();
    // Without the manager only the achievements are skipped; the flag and the tally are stored by
    // now.
    if (!AchievementManager::get_IsInstantiated())
        return;
    AchievementManager* achievements = AchievementManager::get_Instance();
    achievements->ReportProgress(Managed::NewString(LevelNames::kSecretBoxAchievement), 100.0);
    const char* operations[] = {"ReachedFirst", "ReachedSecond", "ReachedThird", "ReachedFourth"};
    // The loop pairs the two arrays by index, so an achievement added without its operation stops
    // the build instead of reading past the end.
    static_assert(std::size(operations) == std::size(LevelNames::kSecretTallyAchievements));
    for (size_t i = 0; i < std::size(operations); ++i)
        achievements->ReportIfNew(Managed::NewString(LevelNames::kSecretTallyAchievements[i]), 100.0,
                                  SecretBoxes::TallyTest(predicate, operations[i]));
}

System::String* BonusBox::get_ProgressName()
{
    return Managed::NewString("");
}

// ---- EffectBonusBox ----

void EffectBonusBox::Start()
{
    // Fetched before the flag is read, because SetHidden raises a null reference without the
    // effect.
    boxEffect = GetComponent<MeshEffect>();
    if (GameProgress::GetBool(SecretBoxes::FoundKey(true), false, ProgressTarget::Local, nullptr))
        SetHidden(true);
}

// Called when a collider enters and again while it stays, so an effect that turns towards the box
// after first touching it is still noticed. A hidden box and a completed level ignore every
// effect, as does a collider for which EffectOf gives none.
void EffectBonusBox::CheckEffect(ZozezEngine::Collider* other)
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (hidden || (IsAlive(level) && level->get_GameState() == LevelState::Completed))
        return;
    MeshEffect* effect = EffectCoverage::EffectOf(other);
    if (effect == nullptr)
        return;
    if (effect->effectKind == EffectCoverage::kModeAtOnce)
    {
        PartBox::Collect();
        return;
    }
    // Any kind other than the two handled here leaves the box alone.
    if (effect->effectKind != EffectCoverage::kModeCovering)
        return;
    const Vector3 own = get_transform()->get_position();
    const Vector3 at = other->get_transform()->get_position();
    // Either test is enough. The cone test gets both points with z set to 0, so a difference in
    // depth between the effect and the box does not count there; the focus test gets the box's
    // position unchanged.
    if (EffectCoverage::InFocus(effect, own) ||
        EffectCoverage::InCone(effect, Vector3(at.x, at.y, 0.0F), Vector3(own.x, own.y, 0.0F)))
        PartBox::Collect();
}

void EffectBonusBox::SetHidden(bool value)
{
    hidden = value;
    // Each box collider of the object is switched, not just the first, so that no trigger is left
    // on a hidden box.
    auto* colliders = get_gameObject()->GetComponents(ZozezEngine::TypeOf<ZozezEngine::BoxCollider>());
    for (int32_t i = 0; colliders != nullptr && i < colliders->m_Length; ++i)
        static_cast<ZozezEngine::Collider*>((*colliders)[i])->set_enabled(!value);
    if (!IsAlive(boxEffect))
        Managed::RaiseNullReference();
    boxEffect->visibleB = !value;
    boxEffect->set_Enabled(value);
}

void EffectBonusBox::Collect()
{
    if (collected)
        return;
    SecretBoxes::SpawnEffect(this);
    LevelSoundSet* clips = LevelSoundSet::Get();
    if (clips != nullptr)
        SecretBoxes::PlayBoxClip(clips->effectBonusBox);
    collected = true;
    if (!IsAlive(boxEffect))
        Managed::RaiseNullReference();
    boxEffect->set_Enabled(true);
    PartBox::OnCollected();
}

Managed::Enumerator EffectBonusBox::ShowRewardRoutine()
{
    return SecretBoxes::RewardAfterDelay(rewardDisplay);
}

void EffectBonusBox::OnCollected()
{
    StartCoroutine(ShowRewardRoutine());
    GameProgress::SetBool(SecretBoxes::FoundKey(true), true, ProgressTarget::Local);
    GameProgress::IncrementBoxTallyB();
    auto* predicate = Managed::New<EffectBonusBoxTallyPredicate>();
    // Counts from the second tally only, after the increment; bonus boxes do not bring this
    // achievement nearer.
    predicate->count = GameProgress::GetBoxTallyB();
    if (!AchievementManager::get_IsInstantiated())
        return;
    AchievementManager* achievements = AchievementManager::get_Instance();
    achievements->ReportProgress(Managed::NewString(LevelNames::kEffectBoxAchievement), 100.0);
    achievements->ReportIfNew(Managed::NewString(LevelNames::kEffectTallyAchievement), 100.0,
                              SecretBoxes::TallyTest(predicate, "Reached"));
}

System::String* EffectBonusBox::get_ProgressName()
{
    return Managed::NewString("");
}

void EffectBonusBox::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Declares that the box needs a MeshEffect on its object, which Start fetches and SetHidden
    // and Collect rely on.
    ZozezEngine::RequireComponent::Init<MeshEffect>(attribute);
}

int32_t BonusBox::GetStoredCount()
{
    return GameProgress::GetBoxTally();
}

int32_t EffectBonusBox::GetStoredCount()
{
    return GameProgress::GetBoxTallyB();
}
