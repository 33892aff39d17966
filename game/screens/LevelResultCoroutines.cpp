// The level result screen's presentation: the coroutine starters and their bodies. Every
// body waits its first delay in scaled game time; slides end exactly at their target.

#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LevelRules.h"
#include "game/flow/ObjectRegistry.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/LevelResultScreen.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/PartRevealBox.h"
#include "game/screens/RewardDoublingOffer.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/SettingsPanel.h"
#include "managed/engine/Animation.h"
#include "platform/runtime/ManagedException.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Random.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace Names = LevelResultNames;
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{
// Yielding this object resumes the coroutine after that many seconds, while yielding nullptr
// resumes it on the next frame.
System::Object* Wait(float seconds)
{
    return ZozezEngine::WaitForSeconds::New(seconds);
}

System::String* Named(const char* text)
{
    return Managed::NewString(text);
}

// A null clip asks for the default clip, and a name the component does not hold falls back to it
// as well. A missing object or one without an Animation is skipped, so callers can pass the result
// of a failed lookup straight in.
void PlayAnimation(GameObject* object, System::String* clip)
{
    if (!IsAlive(object))
        return;
    auto* animation = object->GetComponent<ZozezEngine::Animation>();
    if (!IsAlive(animation))
        return;
    if (clip != nullptr && animation->get_Item(clip) != nullptr)
        animation->Play(clip);
    else
        animation->Play();
}

// Every particle system on the object and under it.
void PlayParticles(Transform* at)
{
    if (!IsAlive(at))
        return;
    // The false keeps this call to the one system, because the recursion below visits the children
    // itself.
    if (auto* particles = at->get_gameObject()->GetComponent<ZozezEngine::ParticleSystem>(); IsAlive(particles))
        particles->Play(false);
    for (int32_t i = 0; i < at->get_childCount(); ++i)
        PlayParticles(at->GetChild(i));
}

// The path is relative to the parent. A dead parent or an unmatched path both give nullptr, so
// lookups can be chained without a check between them.
GameObject* ChildObject(GameObject* parent, const char* path)
{
    if (!IsAlive(parent))
        return nullptr;
    Transform* found = parent->get_transform()->Find(Named(path));
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

PartRevealBox* BoxUnder(GameObject* parent, const char* path)
{
    GameObject* object = ChildObject(parent, path);
    auto* box = IsAlive(object) ? object->GetComponent<PartRevealBox>() : nullptr;
    // A dead component becomes a plain nullptr, which is why the popup bodies can test the box
    // with a simple null comparison.
    return IsAlive(box) ? box : nullptr;
}

bool Timed(LevelManager* level)
{
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    // Either the timed flag or a time limit above 0 is enough. A level without an objective set
    // counts as untimed.
    return set != nullptr && (set->timedLevel || set->timeLimit > 0.0F);
}
} // namespace

// ---- Starters ----

void LevelResultScreen::SlidePanel(float delay)
{
    StartCoroutine(SlidePanelBody(delay));
}

void LevelResultScreen::ShowHeader(float delay1, float delay2)
{
    StartCoroutine(ShowHeaderBody(delay1, delay2));
}

void LevelResultScreen::RevealNewStar(ObjectiveSlot* slot, GameObject* star, float delay, ZozezEngine::AudioClip* sound,
                                      System::String* animation)
{
    StartCoroutine(RevealNewStarBody(slot, star, delay, sound, animation));
}

void LevelResultScreen::RevealOldStar(ObjectiveSlot* slot, GameObject* star, float delay, bool achievedNow,
                                      ZozezEngine::AudioClip* sound, System::String* animation)
{
    StartCoroutine(RevealOldStarBody(slot, star, delay, achievedNow, sound, animation));
}

void LevelResultScreen::ShakeScreen(float strength)
{
    StartCoroutine(ShakeScreenBody(strength));
}

void LevelResultScreen::ShowStarBanner(float delay, int32_t stars, bool animate)
{
    StartCoroutine(ShowStarBannerBody(delay, stars, animate));
}

void LevelResultScreen::PlayResultMusic(float delay, ZozezEngine::AudioSource* clip)
{
    StartCoroutine(PlayResultMusicBody(delay, clip));
}

void LevelResultScreen::SlideInButtonBar(float delay)
{
    StartCoroutine(SlideInButtonBarBody(delay));
}

void LevelResultScreen::CelebrateEpisode(float delay)
{
    StartCoroutine(CelebrateEpisodeBody(delay));
}

void LevelResultScreen::ShowPartPopup(float delay)
{
    StartCoroutine(ShowPartPopupBody(delay, false));
}

void LevelResultScreen::ShowMilestonePopup(float delay)
{
    // Shares its body with ShowPartPopup; the flag selects the milestone's box, part, label and
    // button.
    StartCoroutine(ShowPartPopupBody(delay, true));
}

void LevelResultScreen::ShowSpecialLevelPopup(float delay, System::String* panelName)
{
    StartCoroutine(ShowRevealPopupBody(delay, panelName, true));
}

void LevelResultScreen::ShowNewContentPopup(float delay)
{
    StartCoroutine(ShowRevealPopupBody(delay, Named(Names::kNewContentBox), false));
}

void LevelResultScreen::OpenEpisodeLater(System::String* name)
{
    StartCoroutine(OpenEpisodeLaterBody(name));
}

void LevelResultScreen::ShowNextLevelPreview(GameObjectArray* objects)
{
    StartCoroutine(ShowNextLevelPreviewBody(objects));
}

// ---- Bodies ----

namespace
{
// Moves the transform from one place to another over the seconds of scaled time with Slerp,
// one step a frame, and puts it exactly at the end.
Managed::Enumerator SlideTransform(Transform* moved, Vector3 from, Vector3 to, float seconds)
{
    float elapsed = 0.0F;
    // With zero seconds the loop is skipped, which also avoids the division by zero, and the
    // transform goes straight to its end.
    while (elapsed < seconds && IsAlive(moved))
    {
        elapsed += ZozezEngine::Time::get_deltaTime();
        moved->set_position(Vector3::Slerp(from, to, elapsed / seconds));
        // The step that reaches the end does not yield, so the final placement falls in the same
        // frame. With a 0.25 second slide and 0.1 second frames, the steps at 0.1 and 0.2 yield,
        // and the one at 0.3 runs on to the exact end position.
        if (elapsed < seconds)
            co_yield nullptr;
    }
    if (IsAlive(moved))
        moved->set_position(to);
}
} // namespace

Managed::Enumerator LevelResultScreen::SlidePanelBody(float delay)
{
    co_yield Wait(delay);
    ScreenUtil::SetActive(Find(Names::kVeil), true);
    // This slide is started but not waited for, so backdrop and panel move together. It begins
    // wherever the backdrop stands now, while the panel begins at its stored start.
    if (IsAlive(backdrop))
        StartCoroutine(SlideTransform(backdrop->get_transform(), backdrop->get_transform()->get_position(), backdropHome,
                                      kSlideSeconds));
    if (IsAlive(panel))
        co_yield StartCoroutine(SlideTransform(panel->get_transform(), panelStart, panelHome, kSlideSeconds));
}

Managed::Enumerator LevelResultScreen::ShowHeaderBody(float delay1, float delay2)
{
    co_yield Wait(delay1);
    if (!IsAlive(headerPanel))
        co_return;
    LevelManager* level = get_LevelManager();
    // A missing level is treated like a timed one, so the header then takes the lower resting
    // place.
    const bool lowered = !IsAlive(level) || Timed(level);
    Vector3 home = headerHome;
    if (lowered)
        home.y -= kHeaderTimedDrop;
    co_yield StartCoroutine(SlideTransform(headerPanel->get_transform(), headerStart, home, kSlideSeconds));
    co_yield Wait(delay2);
    if (!IsAlive(headerPanel))
        co_return;
    // Undoes the timed drop before adding the exit drop, so both variants leave to the same place.
    // With a home height of 5, a timed drop of 1 and an exit drop of 10, the lowered header goes
    // from 4 and the other from 5, and both end at -5.
    Vector3 away = home;
    if (lowered)
        away.y += kHeaderTimedDrop;
    away.y -= kHeaderExitDrop;
    co_yield StartCoroutine(SlideTransform(headerPanel->get_transform(), home, away, kSlideSeconds));
}

Managed::Enumerator LevelResultScreen::RevealNewStarBody(ObjectiveSlot* slot, GameObject* star, float delay,
                                                         ZozezEngine::AudioClip* sound, System::String* animation)
{
    co_yield Wait(delay);
    RevealNewStarNow(slot, star, sound, animation);
}

void LevelResultScreen::RevealNewStarNow(ObjectiveSlot* slot, GameObject* star, ZozezEngine::AudioClip* sound,
                                         System::String* animation)
{
    // Starts a second coroutine with its own delay, so a star revealed through RevealNewStarBody
    // appears after that body's delay plus kRevealExtraDelay.
    RevealOldStar(slot, star, kRevealExtraDelay, true, sound, animation);
}

Managed::Enumerator LevelResultScreen::RevealOldStarBody(ObjectiveSlot* slot, GameObject* star, float delay,
                                                         bool achievedNow, ZozezEngine::AudioClip* sound,
                                                         System::String* animation)
{
    // A star not achieved in this run is just switched on at once, with no delay, sound, shake or
    // pulse.
    if (!achievedNow)
    {
        ScreenUtil::SetActive(star, true);
        co_return;
    }
    co_yield Wait(delay);
    if (!IsAlive(star))
        co_return;
    star->SetActive(true);
    PlayAnimation(star, animation);
    co_yield Wait(kStarSoundDelay);
    if (IsAlive(sound) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(sound);
    // The shake runs beside this coroutine and has no duration of its own. It lasts through the
    // two waits below, until the flag is cleared at the end of this body.
    ShakeScreen(kShakeStrength);
    // The star may have been destroyed during the sound delay, hence the new check. Without it the
    // particles are skipped, but the slot's pulse and the end of the shake still follow.
    if (IsAlive(star))
        PlayParticles(star->get_transform());
    co_yield Wait(kPulseDelay);
    if (IsAlive(slot))
        slot->StartPulse();
    co_yield Wait(kShakeEndDelay);
    // Must be reached for the camera to settle: ShakeScreenBody loops on this flag and then
    // restores the rest position.
    shaking = false;
}

Managed::Enumerator LevelResultScreen::ShakeScreenBody(float strength)
{
    GameObject* camera = ZozezEngine::GameObject::Find(Named(Names::kShakeCamera));
    if (!IsAlive(camera))
        co_return;
    Transform* moved = camera->get_transform();
    // The steps below add up to a random walk, so the starting place has to be remembered to bring
    // the camera back.
    const Vector3 rest = moved->get_position();
    shaking = true;
    while (shaking && IsAlive(moved))
    {
        const ZozezEngine::Vector2 direction = ZozezEngine::Random::get_insideUnitCircle();
        // Strength is a speed, not a distance. At strength 2 and a frame of 0.05 seconds, one step
        // moves the camera at most 0.1 units.
        const float step = strength * ZozezEngine::Time::get_deltaTime();
        moved->set_position(moved->get_position() + Vector3(direction.x * step, direction.y * step, 0.0F));
        co_yield nullptr;
    }
    if (IsAlive(moved))
        moved->set_position(rest);
}

Managed::Enumerator LevelResultScreen::ShowStarBannerBody(float delay, int32_t stars, bool animate)
{
    co_yield Wait(delay);
    GameObject* banner = Find(Names::kBanner);
    // The banner has one child for each star count from 1 to 3, named by prefix and number, so any
    // other count shows nothing.
    if (!IsAlive(banner) || stars < 1 || stars > 3)
        co_return;
    GameObject* shown = ChildObject(banner, (std::string(Names::kBannerPrefix) + std::to_string(stars)).c_str());
    if (!IsAlive(shown))
        co_return;
    auto* renderer = shown->GetComponent<ZozezEngine::Renderer>();
    // A banner child without a renderer is treated as a broken scene and raised as an error,
    // unlike the missing objects above, which end the body quietly.
    if (!IsAlive(renderer))
        Managed::RaiseNullReference("LevelResultScreen: the star banner has no renderer");
    renderer->set_enabled(true);
    // Without animation the banner simply appears, and its stars and particles are not played.
    if (!animate)
        co_return;
    PlayAnimation(banner, Named(Names::kBannerClip));
    co_yield Wait(0.65F);
    if (stars >= 2 && IsAlive(shown))
        PlayParticles(shown->get_transform());
    // Stars play one after another. With two stars, the first starts at 0.65 seconds after the
    // banner clip, the second at 1.38, and the body ends at 2.08.
    for (int32_t i = 1; i <= stars; ++i)
    {
        PlayAnimation(ChildObject(shown, (std::string(Names::kStarPrefix) + std::to_string(i)).c_str()),
                      Named(Names::kBannerStarClip));
        co_yield Wait(i == 1 ? 0.73F : 0.7F);
    }
}

Managed::Enumerator LevelResultScreen::PlayResultMusicBody(float delay, ZozezEngine::AudioSource* clip)
{
    co_yield Wait(delay);
    // The level's own looping sound gives way to the result music.
    if (LevelManager* level = get_LevelManager(); IsAlive(level))
        if (auto* looping = level->get_LoopingSound(); IsAlive(looping))
            looping->Stop();
    // The level's own loop has already been stopped by now, so with no clip or no sound manager
    // the screen stays without music.
    if (!IsAlive(clip) || !SoundManager::get_IsInstantiated())
        co_return;
    musicObject = SoundManager::get_Instance()->SpawnLoopingSource(clip, get_transform());
    SettingsPanel::ApplyMusicVolume(musicObject->GetComponent<ZozezEngine::AudioSource>());
}

Managed::Enumerator LevelResultScreen::SlideInButtonBarBody(float delay)
{
    co_yield Wait(delay);
    // The buttons are set up before the bar moves, so it slides in with its final content.
    SetupButtons();
    if (IsAlive(buttonBar))
    {
        Transform* bar = buttonBar->get_transform();
        const Vector3 from = bar->get_position();
        float progress = 0.0F;
        while (progress < 1.0F && IsAlive(bar))
        {
            // Progress is a fraction of the way, so the slide takes 1 / kBarSpeed seconds; a speed
            // of 2 gives half a second. The last step does not yield, and the bar is then put
            // exactly at its home.
            progress += kBarSpeed * ZozezEngine::Time::get_deltaTime();
            bar->set_position(Vector3::Lerp(from, buttonBarHome, progress));
            if (progress < 1.0F)
                co_yield nullptr;
        }
        if (IsAlive(bar))
            bar->set_position(buttonBarHome);
    }
    // The offer is armed when the rewards are not already doubled, and not before the bar has
    // arrived.
    if (!doubleRewards && IsAlive(doubleRewardButton))
        doubleRewardButton->Arm();
    // From here on the screen takes input: the slot colliders and the currency counter are
    // switched on after the slide, so they cannot be pressed through this path while the bar is
    // still moving.
    buttonsReady = true;
    for (ObjectiveSlot* slot : {slot1, slot2, slot3})
        if (IsAlive(slot))
            if (auto* collider = slot->get_gameObject()->GetComponent<ZozezEngine::Collider>(); IsAlive(collider))
                collider->set_enabled(true);
    if (IsAlive(parkedObject))
        parkedObject->get_transform()->set_localPosition(parkedPosition);
    if (IsAlive(CurrencyCounter::Instance))
        CurrencyCounter::Instance->SetInteractive(true);
}

Managed::Enumerator LevelResultScreen::CelebrateEpisodeBody(float delay)
{
    co_yield Wait(delay);
    GameFlow* flow = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance() : nullptr;
    // Celebrates just for level kind 1 with a named group; a missing flow also ends here.
    if (flow == nullptr || flow->get_LevelKind() != 1 || Managed::GetStringLength(flow->get_CurrentGroupName()) == 0)
        co_return;
    const int32_t group = flow->get_CurrentGroupIndex();
    if (!LevelRules::IsValidGroup(group))
        co_return;
    const int32_t count = LevelRules::GetLevelNames(group)->get_Count();
    // One uncompleted level is enough to end the body without storing anything, so the check is
    // repeated on a later result.
    for (int32_t i = 0; i < count; ++i)
        if (!LevelRules::IsLevelCompleted(group, i))
            co_return;
    // The mark's key is the group name plus a suffix, which gives each named group its own record.
    // A stored value other than 0 means the celebration has been shown.
    System::String* mark = Managed::ConcatStrings(flow->get_CurrentGroupName(), Named(Names::kCelebratedSuffix));
    if (GameProgress::GetInt(mark, 0, ProgressTarget::Local, nullptr) != 0)
        co_return;
    // Stored before anything plays, so closing the screen during the animation does not bring the
    // celebration back.
    GameProgress::SetInt(mark, 1, ProgressTarget::Local);
    GameObject* ribbon = Find(Names::kRibbon);
    // The null clip makes the ribbon play its default animation.
    PlayAnimation(ribbon, nullptr);
    // The badge shows above this group's map button; without the button it stays hidden.
    GameObject* badge = ChildObject(ribbon, Names::kBadge);
    GameObject* button = ChildObject(ribbon, (std::string(Names::kMapButtonPrefix) + std::to_string(group)).c_str());
    if (IsAlive(badge) && IsAlive(button))
    {
        badge->get_transform()->set_position(button->get_transform()->get_position() + Vector3(0.0F, kBadgeRise, 0.0F));
        badge->SetActive(true);
    }
}

GameObject* LevelResultScreen::PopupObject()
{
    return Find(Names::kPopup);
}

void LevelResultScreen::StartIdleAnimations(GameObject* popup)
{
    for (const char* idle : {Names::kIdleA, Names::kIdleB})
        if (GameObject* object = ChildObject(popup, idle); IsAlive(object))
            if (auto* animation = object->GetComponent<ZozezEngine::Animation>(); IsAlive(animation))
            {
                // The wrap mode has to be set before playing, so the idle clip repeats instead of
                // ending after one pass.
                animation->set_wrapMode(ZozezEngine::WrapMode::Loop);
                PlayAnimation(object, Named(Names::kIdleClip));
            }
}

Managed::Enumerator LevelResultScreen::ShowPartPopupBody(float delay, bool milestone)
{
    co_yield Wait(delay);
    GameObject* popup = PopupObject();
    if (!IsAlive(popup))
        co_return;
    popup->SetActive(true);
    PartRevealBox* box = BoxUnder(popup, milestone ? Names::kMilestoneBox : Names::kPartBox);
    // The box is filled with its part before the opening clip starts. A popup without this box
    // still opens, just without a part.
    if (box != nullptr)
        box->Build(milestone ? milestonePart : grantedPart);
    if (milestone && milestoneRecord != nullptr)
    {
        if (GameObject* label = ChildObject(popup, Names::kMilestoneLabel); IsAlive(label))
            if (auto* text = label->GetComponent<ZozezEngine::TextMesh>(); IsAlive(text))
                text->set_text(milestoneRecord->label);
        // Points the button's binding at OnOpenLevel on this screen, with the milestone's scene
        // key as the argument, so the press opens the level that belongs to this record.
        if (GameObject* button = ChildObject(popup, Names::kMilestoneButton); IsAlive(button))
            if (MethodBinding* binding = ScreenUtil::BindingOf(button))
                binding->Set(this, Named("OnOpenLevel"), milestoneRecord->sceneKey);
    }
    PlayAnimation(popup, Named(Names::kPopupOpenClip));
    if (box != nullptr)
        box->ShowSecondState();
    StartIdleAnimations(popup);
}

Managed::Enumerator LevelResultScreen::ShowRevealPopupBody(float delay, System::String* panelName, bool special)
{
    co_yield Wait(delay);
    GameObject* popup = PopupObject();
    if (!IsAlive(popup))
        co_return;
    popup->SetActive(true);
    GameData* data = GameBehaviour::get_GameData();
    if (IsAlive(data) && IsAlive(data->resultPopupClip) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(data->resultPopupClip);
    // The popup object is shared with the part popups, so the part box is hidden here to keep its
    // content from showing beside the panel.
    if (PartRevealBox* partBox = BoxUnder(popup, Names::kPartBox))
        partBox->HideAll();
    const std::string panelPath = Managed::ToUtf8(panelName);
    GameObject* panelObject = ChildObject(popup, panelPath.c_str());
    PartRevealBox* box = BoxUnder(popup, panelPath.c_str());
    // A box with a first state is revealed in two stages: the first state while the popup opens,
    // then the panel's animation and particles, then the second state. A panel without one goes
    // directly to the opening clip and the second state.
    if (box != nullptr && box->HasFirstState())
    {
        box->ShowFirstState();
        PlayAnimation(popup, Named(Names::kPopupOpenClip));
        co_yield Wait(0.75F);
        PlayAnimation(ChildObject(panelObject, Names::kRevealAnimated), nullptr);
        // The second state follows after 1.5 seconds in all for a special level and after 1.35 for
        // other new content.
        co_yield Wait(special ? 0.75F : 0.6F);
        if (GameObject* particles = ChildObject(panelObject, Names::kRevealParticles); IsAlive(particles))
            PlayParticles(particles->get_transform());
    }
    else
        PlayAnimation(popup, Named(Names::kPopupOpenClip));
    if (box != nullptr)
        box->ShowSecondState();
    StartIdleAnimations(popup);
}

Managed::Enumerator LevelResultScreen::OpenEpisodeLaterBody(System::String* name)
{
    // The episode screen's content may still be on its way: bring it in and wait for it.
    System::String* key = Named(ScreenKeys::kEpisodes);
    ObjectRegistry::OpenScreen(key);
    // A screen that is already live skips the loop, and the episode opens without waiting a frame.
    while (!ObjectRegistry::IsScreenLive(key))
        co_yield nullptr;
    OpenEpisodeNow(name);
}

Managed::Enumerator LevelResultScreen::ShowNextLevelPreviewBody(GameObjectArray* objects)
{
    if (objects == nullptr)
        co_return;
    for (int32_t i = 0; i < objects->Length(); ++i)
    {
        GameObject* object = objects->Data()[i];
        if (!IsAlive(object))
            continue;
        Transform* moved = object->get_transform();
        const Vector3 place = moved->get_position();
        // The object's place in the scene is its target, and it starts kBarDrop below it. With a
        // place at height 3 and a drop of 8, it rises from -5 to 3.
        const Vector3 from = place + Vector3(0.0F, -kBarDrop, 0.0F);
        object->SetActive(true);
        // Follows the activation without a yield between them, so the object is not drawn at its
        // target before the slide begins.
        moved->set_position(from);
        // Waiting for the slide brings the objects in one at a time, in array order. Dead entries
        // are skipped above and cost no time.
        co_yield StartCoroutine(SlideTransform(moved, from, place, kPreviewSlideSeconds));
    }
}
