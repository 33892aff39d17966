#pragma once
// LevelResultScreen: the screen over a level whose goal was reached. On its first frame it
// decides the whole result once (stars, coins for stars not yet paid, the best time of a
// timed level, unlocks of parts, levels and the block's special level, star milestones,
// analytics and achievements) and writes it to the progress store; then it plays the
// result on one schedule of coroutines started at once with their delays: the panel slides
// in, the stars show one by one with sound, shake and pulse, coins fly to the counter, the
// result music starts, a star banner or one unlock pop-up follows and the button bar
// slides in. Its buttons go on to the next level (through GameFlow.AdvanceAfterLevel),
// the level selection, an episode, the map or extra target, or the offers. The level
// manager switches its object on; without a level manager (a screen opened on its own) no
// best time is stored and the level steps are skipped. Missing optional children skip
// their step. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/RewardDoublingOffer.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Enumerator.h"

class ThresholdTest;

// The test of a tiered achievement report: a counter against the id's threshold.
class LevelResultCounterTest : public System::Object
{
    ZZ_CLASS(LevelResultCounterTest, System::Object);

public:
    ZZ_FIELD(double, value);
    ZZ_FIELD(bool, strictlyAbove);

    bool Test(int32_t threshold) { return strictlyAbove ? value > threshold : value >= threshold; }
    ZZ_METHOD(Test);
    static ThresholdTest* Make(double value, bool strictlyAbove);
};

class LevelResultScreen : public GameBehaviour
{
    ZZ_CLASS(LevelResultScreen, GameBehaviour);

public:
    using ObjectList = LevelObjectiveSet::ObjectiveList;
    using GameObjectArray = Managed::Array<ZozezEngine::GameObject*>;

    // The time shown without a level manager.
    static constexpr float kStandaloneTime = 124.56F;
    static constexpr float kTimeCap = 3599.999F;
    static constexpr float kSlideSeconds = 0.3F;
    static constexpr float kBarSpeed = 4.0F;
    static constexpr float kRevealExtraDelay = 0.25F;
    static constexpr float kStarSoundDelay = 0.5F;
    static constexpr float kShakeStrength = 16.0F;
    static constexpr float kPulseDelay = 0.1F;
    static constexpr float kShakeEndDelay = 0.2F;
    static constexpr float kPreviewSlideSeconds = 0.3F;
    // How far above its map button the celebration badge sits.
    static constexpr float kBadgeRise = 0.35F;
    // Where the pieces start: the panel and header above, the bar below their places.
    static constexpr float kPanelRise = 12.0F;
    static constexpr float kBarDrop = 5.0F;
    static constexpr float kHeaderTimedDrop = 1.6F;
    static constexpr float kHeaderExitDrop = 12.5F;
    static constexpr float kTimeGroupDrop = 1.4F;

    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, star1, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, star2, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, star3, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(LevelChallenge*, completionObjective, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ObjectList*, objectives, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ObjectiveSlot*, slot1, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ObjectiveSlot*, slot2, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ObjectiveSlot*, slot3, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, buttonBar, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, buttonBarHome, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, buttonBarStart, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, panel, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, panelHome, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, panelStart, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The level interface's results backdrop under the screen, which slides in with the panel.
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, backdrop, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, backdropHome, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, headerPanel, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, headerHome, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, headerStart, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PartUnlockRecord*, milestoneRecord, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, milestonePart, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, grantedPart, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, nextLevelUnlocked, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, specialLevelUnlocked, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, doubleRewards, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(int32_t, rewardFlags, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, shaking, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, buttonsReady, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(RewardDoublingOffer*, doubleRewardButton, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, musicObject, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, parkedObject, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, parkedPosition, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, extraOfferButton, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, savedBarHomeX, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, savedLayoutScaleX, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, savedLayoutX, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, savedOfferX, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, extraOfferShown, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The episode-end button has come forward towards the camera.
    ZZ_FIELD_FLAGS(bool, episodeButtonRaised, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The decided stars.
    ZZ_FIELD_FLAGS(int32_t, starCount, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The level manager's hand-over of the objectives as it opens the screen.
    static void InstallHandOver();
    void set_CompletionObjective(LevelChallenge* value) { completionObjective = value; }
    ZZ_METHOD(set_CompletionObjective);
    void set_Objectives(ObjectList* value) { objectives = value; }
    ZZ_METHOD(set_Objectives);

    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    // The decision pass and the schedule.
    void Start();
    ZZ_METHOD(Start);
    // The information overlay closed after a completed level.
    void ReturnFromOverlay();
    ZZ_METHOD(ReturnFromOverlay);

    // Buttons.
    void OnNextLevel();
    ZZ_METHOD(OnNextLevel);
    void OnOpenLevel(System::String* name);
    ZZ_METHOD(OnOpenLevel);
    void OnLevelSelect();
    ZZ_METHOD(OnLevelSelect);
    void OnOpenEpisode(System::String* name);
    ZZ_METHOD(OnOpenEpisode);
    void OnOpenMap();
    ZZ_METHOD(OnOpenMap);
    void OnOpenExtra();
    ZZ_METHOD(OnOpenExtra);
    void OnShowOffer();
    ZZ_METHOD(OnShowOffer);
    void OnShareVideo();
    ZZ_METHOD(OnShareVideo);
    void OnContinueToNewContent();
    ZZ_METHOD(OnContinueToNewContent);
    void ShowObjectiveInfo(System::String* star);
    ZZ_METHOD(ShowObjectiveInfo);
    void OnScreenEvent(int32_t code);
    ZZ_METHOD(OnScreenEvent);
    void OnFlowEvent(int32_t code);
    ZZ_METHOD(OnFlowEvent);
    void ClearStandingParameters();
    ZZ_METHOD(ClearStandingParameters);
    // The screen goes with the level scene, and its star texts leave the logger with it.
    void OnDestroy() { ClearStandingParameters(); }
    ZZ_METHOD(OnDestroy);
    void OnScoreSubmitted(bool accepted) { (void)accepted; }
    ZZ_METHOD(OnScoreSubmitted);

    // Coroutine starters; the bodies are in LevelResultCoroutines.cpp.
    void SlidePanel(float delay);
    ZZ_METHOD(SlidePanel);
    void ShowHeader(float delay1, float delay2);
    ZZ_METHOD(ShowHeader);
    void RevealNewStar(ObjectiveSlot* slot, ZozezEngine::GameObject* star, float delay, ZozezEngine::AudioClip* sound,
                       System::String* animation);
    ZZ_METHOD(RevealNewStar);
    void RevealOldStar(ObjectiveSlot* slot, ZozezEngine::GameObject* star, float delay, bool achievedNow,
                       ZozezEngine::AudioClip* sound, System::String* animation);
    ZZ_METHOD(RevealOldStar);
    // A new star's own reveal: the old-star reveal, achieved now, a quarter second later.
    void RevealNewStarNow(ObjectiveSlot* slot, ZozezEngine::GameObject* star, ZozezEngine::AudioClip* sound,
                          System::String* animation);
    ZZ_METHOD(RevealNewStarNow);
    void ShakeScreen(float strength);
    ZZ_METHOD(ShakeScreen);
    void ShowStarBanner(float delay, int32_t stars, bool animate);
    ZZ_METHOD(ShowStarBanner);
    void PlayResultMusic(float delay, ZozezEngine::AudioSource* clip);
    ZZ_METHOD(PlayResultMusic);
    void SlideInButtonBar(float delay);
    ZZ_METHOD(SlideInButtonBar);
    void CelebrateEpisode(float delay);
    ZZ_METHOD(CelebrateEpisode);
    void ShowPartPopup(float delay);
    ZZ_METHOD(ShowPartPopup);
    void ShowMilestonePopup(float delay);
    ZZ_METHOD(ShowMilestonePopup);
    void ShowSpecialLevelPopup(float delay, System::String* panelName);
    ZZ_METHOD(ShowSpecialLevelPopup);
    void ShowNewContentPopup(float delay);
    ZZ_METHOD(ShowNewContentPopup);
    void OpenEpisodeLater(System::String* name);
    ZZ_METHOD(OpenEpisodeLater);
    // GameFlow.OpenEpisode: a locked episode stays shut (event 33), an open one starts.
    void OpenEpisodeNow(System::String* name);
    ZZ_METHOD(OpenEpisodeNow);
    // Sent by name: slides the objects in one after another.
    void ShowNextLevelPreview(GameObjectArray* objects);
    ZZ_METHOD(ShowNextLevelPreview);

    Managed::Enumerator SlidePanelBody(float delay);
    Managed::Enumerator ShowHeaderBody(float delay1, float delay2);
    Managed::Enumerator RevealNewStarBody(ObjectiveSlot* slot, ZozezEngine::GameObject* star, float delay,
                                          ZozezEngine::AudioClip* sound, System::String* animation);
    Managed::Enumerator RevealOldStarBody(ObjectiveSlot* slot, ZozezEngine::GameObject* star, float delay,
                                          bool achievedNow, ZozezEngine::AudioClip* sound, System::String* animation);
    Managed::Enumerator ShakeScreenBody(float strength);
    Managed::Enumerator ShowStarBannerBody(float delay, int32_t stars, bool animate);
    Managed::Enumerator PlayResultMusicBody(float delay, ZozezEngine::AudioSource* clip);
    Managed::Enumerator SlideInButtonBarBody(float delay);
    Managed::Enumerator CelebrateEpisodeBody(float delay);
    Managed::Enumerator ShowPartPopupBody(float delay, bool milestone);
    Managed::Enumerator ShowRevealPopupBody(float delay, System::String* panelName, bool special);
    Managed::Enumerator OpenEpisodeLaterBody(System::String* name);
    Managed::Enumerator ShowNextLevelPreviewBody(GameObjectArray* objects);

    // Steps of the decision pass.
    void SetupButtons();
    ZZ_METHOD(SetupButtons);
    int32_t FindStarMilestone(int32_t newStars);
    ZZ_METHOD(FindStarMilestone);
    // The first unlock pop-up that applies, scheduled from t (which it moves on); false when none.
    bool ShowUnlockPopup(float& t);
    ZZ_METHOD(ShowUnlockPopup);
    // The first-completion event with the scene key.
    void LogFirstCompletion(System::String* sceneKey);
    ZZ_METHOD(LogFirstCompletion);
    // The star-milestone event: the record's scene key, the current scene key, the part type.
    void LogMilestone(System::String* recordKey, System::String* sceneKey, System::String* partType);
    ZZ_METHOD(LogMilestone);
    void GrantFirstCompletion();
    ZZ_METHOD(GrantFirstCompletion);
    void ShowCollectedCount();
    ZZ_METHOD(ShowCollectedCount);
    // The level's tagged bonus object, when its collected child is there: its item counted
    // and reported, and one more collected for the level.
    void CollectBonus();
    ZZ_METHOD(CollectBonus);
    // Every extra objective of the kind is achieved in this run (true when there is none).
    bool KindObjectivesAchieved(int32_t kind);
    ZZ_METHOD(KindObjectivesAchieved);
    void ReportAchievements();
    ZZ_METHOD(ReportAchievements);
    // The level-complete event with the old-stars and new-stars texts.
    void LogLevelComplete(System::String* oldText, System::String* newText);
    ZZ_METHOD(LogLevelComplete);
    // The button event with the button's argument.
    void LogButton(System::String* name);
    ZZ_METHOD(LogButton);
    // Takes over the reward-doubling offer and puts the parked object out of view.
    void ParkObject();
    ZZ_METHOD(ParkObject);
    // The achieved test of an extra objective entry (false when missing).
    bool AchievedNow(int32_t index);

    ZozezEngine::GameObject* Find(const char* path);
    // The level's name in the progress store.
    System::String* LevelName();

private:
    void ResolveObjectives();
    void ShowTime(LevelManager* level);
    void PayCoins(ZozezEngine::GameObject* star, int32_t amount, float t);
    void LayOutExtraOffer();
    void LogEvent(const char* name, const char* const* keys, System::String* const* values, int count);
    ZozezEngine::AudioClip* StarSound(int32_t index);
    ZozezEngine::AudioSource* ResultMusic(int32_t stars);
    ZozezEngine::GameObject* PopupObject();
    void StartIdleAnimations(ZozezEngine::GameObject* popup);
    // The level's translated name over the panel, and under each slot its objective's text
    // (with the icon of its kind when the objective brings none).
    void ShowLevelTitle();
    void DescribeObjective(ObjectiveSlot* slot, LevelChallenge* objective, bool completion);
    // What this run met, star by star (the completion first): the slot's missed mark where
    // this run missed it, and an empty star where the level holds no star for it.
    void ShowRunMarks(const bool (&met)[3], const bool (&earned)[3]);
    // The level's stored stars and best time, once it was completed before this run.
    void ShowBestRecord(bool timed);
    void FindBackdrop();
};
