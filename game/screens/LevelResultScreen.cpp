/*
 * Works out what a finished level earned and turns it into the result screen: stars, coins, time
 * record, unlock pop-up or banner, buttons, achievements and analytics. Start does this in one
 * pass: it reads the stored progress, compares it with the objectives of this run, writes the new
 * state and hands growing delays to the reveal methods, so that the pieces appear one after
 * another. The results stay in fields such as starCount, grantedPart and milestonePart, which the
 * pop-up choice and the return from an overlay read later. The On... methods at the end answer
 * buttons and game events and mostly pass control to the game flow.
 */
#include "game/screens/LevelResultScreen.h"

#include "game/levels/LevelResultHandOver.h"

#include "game/screens/EpisodeSelectScreen.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/core/GameTags.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/flow/ConfigData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ObjectRegistry.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/SharedEvents.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/XmlDataStore.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/LevelTimeDisplay.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/OfferCondition.h"
#include "game/screens/RewardDoublingOffer.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "game/flow/LoadingScreen.h"
#include "game/services/Services.h"
#include "platform/runtime/ManagedException.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <climits>
#include <string>

namespace Names = LevelResultNames;
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{
System::String* ResultText(const char* text)
{
    return Managed::NewString(text);
}

System::String* Joined(System::String* a, const char* b)
{
    return Managed::ConcatStrings(a, Managed::NewString(b));
}

// Asks for the instance only when one exists and reads as false without one, so callers need no
// test of their own. SettingsFlagE and AnalyticsOn follow the same pattern.
bool SettingsFlagD()
{
    GameSettings* settings = GameSettings::get_IsInstantiated() ? GameSettings::get_Instance() : nullptr;
    return IsAlive(settings) && settings->get_FlagD();
}

bool SettingsFlagE()
{
    GameSettings* settings = GameSettings::get_IsInstantiated() ? GameSettings::get_Instance() : nullptr;
    return IsAlive(settings) && settings->get_FlagE();
}

bool AnalyticsOn()
{
    GameSettings* settings = GameSettings::get_IsInstantiated() ? GameSettings::get_Instance() : nullptr;
    return IsAlive(settings) && settings->get_AnalyticsEnabled() && AnalyticsLogger::get_IsInstantiated();
}

// Null when no flow exists, for example when the screen is opened on its own; callers test the
// result before using it.
GameFlow* Flow()
{
    return GameFlow::get_IsInstantiated() ? GameFlow::get_Instance() : nullptr;
}

void SetRenderer(GameObject* object, bool enabled)
{
    if (!IsAlive(object))
        return;
    if (auto* renderer = object->GetComponent<ZozezEngine::Renderer>(); IsAlive(renderer))
        renderer->set_enabled(enabled);
}

// Writes the text to the label and to its "Shadow" child, so the two cannot show different texts.
// A missing label, mesh or shadow is skipped.
void SetLabel(GameObject* label, System::String* text)
{
    if (!IsAlive(label))
        return;
    if (auto* mesh = label->GetComponent<ZozezEngine::TextMesh>(); IsAlive(mesh))
        mesh->set_text(text);
    Transform* shadow = label->get_transform()->Find(ResultText(Names::kShadow));
    if (IsAlive(shadow))
        if (auto* mesh = shadow->get_gameObject()->GetComponent<ZozezEngine::TextMesh>(); IsAlive(mesh))
            mesh->set_text(text);
}

// Without configuration data the reward is 0: the star is still revealed and recorded, but no
// coins fly and nothing is added to the total.
int32_t RewardAmount(const char* key)
{
    if (!ConfigData::get_IsInstantiated())
        return 0;
    return ConfigData::get_Instance()->GetValue<int32_t>(ResultText(Names::kRewardSection), ResultText(key));
}

// Reports the first id of the list whose threshold the value reaches.
void ReportTiered(AchievementManager* achievements, const char* const* ids, int count, double value, bool strictly)
{
    // The ids are tried in order and the loop ends at the first one for which ReportIfNew returns
    // true, so a single call never goes on to a later tier after a success.
    for (int i = 0; i < count; ++i)
        if (achievements->ReportIfNew(ResultText(ids[i]), 100.0, LevelResultCounterTest::Make(value, strictly)))
            return;
}

int32_t IncrementCounter(const char* key)
{
    // A counter that was never stored reads as 0, so the first call stores and returns 1. The new
    // value is stored before the caller tests it against a threshold.
    const int32_t value = GameProgress::GetInt(ResultText(key), 0, ProgressTarget::Local, nullptr) + 1;
    GameProgress::SetInt(ResultText(key), value, ProgressTarget::Local);
    return value;
}
} // namespace

// Packs the value and the kind of comparison into an object and binds a delegate to it, because
// the delegate's method takes a single argument. "Test" is looked up by name with one parameter,
// so a renamed method would no longer be found here.
ThresholdTest* LevelResultCounterTest::Make(double value, bool strictlyAbove)
{
    auto* test = Managed::New<LevelResultCounterTest>();
    test->value = value;
    test->strictlyAbove = strictlyAbove;
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelResultCounterTest>(), "Test", 1, 0);
    return static_cast<ThresholdTest*>(Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), test, method));
}

void LevelResultScreen::Ctor()
{
    GameBehaviour::Ctor();
    objectives = ObjectList::New();
}

// Paths start at this object and step into children with a slash, as in "Panel/Star1". A missing
// child gives null, which lets a prefab leave out optional pieces.
GameObject* LevelResultScreen::Find(const char* path)
{
    Transform* found = get_transform()->Find(Managed::NewString(path));
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

// Gives the key under which this screen reads and writes the level's progress. The flow's name
// wins, then the level manager's, then an empty text, so callers always get a string object.
System::String* LevelResultScreen::LevelName()
{
    GameFlow* flow = Flow();
    System::String* name = flow != nullptr ? flow->get_CurrentLevelName() : nullptr;
    if (Managed::GetStringLength(name) > 0)
        return name;
    LevelManager* level = get_LevelManager();
    return IsAlive(level) && level->levelName != nullptr ? level->levelName : ResultText("");
}

// Tells whether this run achieved the objective, whatever earlier runs did. An index past the end
// is simply not achieved, so levels with fewer than two extra objectives need no special case; the
// index must not be negative.
bool LevelResultScreen::AchievedNow(int32_t index)
{
    if (objectives == nullptr || index >= objectives->get_Count())
        return false;
    LevelChallenge* objective = objectives->get_Item(index);
    return IsAlive(objective) && objective->IsAchieved();
}

// Start counts the index up as stars are revealed. An index outside the list gives null instead of
// reading past the array.
ZozezEngine::AudioClip* LevelResultScreen::StarSound(int32_t index)
{
    GameData* data = GameBehaviour::get_GameData();
    if (!IsAlive(data) || data->starSounds == nullptr || index < 0 || index >= data->starSounds->Length())
        return nullptr;
    return data->starSounds->Data()[index];
}

// Stars count from 1 and the list from 0: two stars take entry 1. Zero stars, or more stars than
// the list has entries, give null.
ZozezEngine::AudioSource* LevelResultScreen::ResultMusic(int32_t stars)
{
    GameData* data = GameBehaviour::get_GameData();
    if (!IsAlive(data) || data->resultMusic == nullptr || stars < 1 || stars > data->resultMusic->Length())
        return nullptr;
    return data->resultMusic->Data()[stars - 1];
}

void LevelResultScreen::Awake()
{
    ParkObject();
}

// Connects the optional reward doubling button to this screen and moves the "Parked" child away.
// The child's own place is saved in parkedPosition first, since the move overwrites it.
void LevelResultScreen::ParkObject()
{
    GameObject* offer = Find(Names::kDoubleReward);
    doubleRewardButton = IsAlive(offer) ? offer->GetComponent<RewardDoublingOffer>() : nullptr;
    if (!IsAlive(doubleRewardButton))
        doubleRewardButton = nullptr;
    else
        doubleRewardButton->set_Owner(this);
    parkedObject = Find(Names::kParked);
    if (parkedObject == nullptr)
        return;
    parkedPosition = parkedObject->get_transform()->get_localPosition();
    parkedObject->get_transform()->set_localPosition(Vector3(0.0F, 1000.0F, 0.0F));
}

// Each subscription made here has its counterpart in OnDisable. The handlers are bound by method
// name, so renaming OnScreenEvent or OnFlowEvent means changing these texts in both places.
void LevelResultScreen::OnEnable()
{
    if (SettingsFlagD() && EventManager::get_IsInstantiated())
        EventManager::get_Instance()->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
    FlowEvent::add_Raised(HudEvents::Make<IntCodeHandler>(this, "OnFlowEvent"));
    if (IsAlive(musicObject))
        if (auto* source = musicObject->GetComponent<ZozezEngine::AudioSource>(); IsAlive(source))
            source->Play();
    CurrencyCounter::ShowAt(get_transform(), 1, false);
}

void LevelResultScreen::OnDisable()
{
    // The backdrop belongs to the level interface: it goes back to its place.
    if (IsAlive(backdrop))
        backdrop->get_transform()->set_position(backdropHome);
    // Removal passes a newly made handler for the same object and method name, under the same
    // conditions as in OnEnable.
    if (SettingsFlagD() && EventManager::get_IsInstantiated())
        EventManager::get_Instance()->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
    FlowEvent::remove_Raised(HudEvents::Make<IntCodeHandler>(this, "OnFlowEvent"));
}

void LevelResultScreen::InstallHandOver()
{
    // The function captures nothing: it finds the screen on the object it is given and ignores
    // objects without one. The completion objective is set in any case, the extra objectives only
    // when the level has an objective set.
    InstallLevelResultHandOver(
        [](LevelManager* level, GameObject* object)
        {
            auto* screen = IsAlive(object) ? object->GetComponent<LevelResultScreen>() : nullptr;
            if (!IsAlive(screen))
                return;
            screen->set_CompletionObjective(LevelObjectiveSet::CompletionObjectiveOf(level));
            if (LevelObjectiveSet* set = LevelObjectiveSet::Of(level))
                screen->set_Objectives(set->get_Objectives());
        });
}

// The level manager hands over the completion objective and the extra objectives when it
// opens the screen; a screen opened otherwise takes them from the level itself.
void LevelResultScreen::ResolveObjectives()
{
    LevelManager* level = get_LevelManager();
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    if ((objectives == nullptr || objectives->get_Count() == 0) && set != nullptr)
        objectives = set->get_Objectives();
    // From here on the list is never null, which lets Start, LayOutExtraOffer and
    // KindObjectivesAchieved ask for its count directly. The completion objective can still be
    // missing, so Start tests it before showing it.
    if (objectives == nullptr)
        objectives = ObjectList::New();
    if (!IsAlive(completionObjective))
        completionObjective = LevelObjectiveSet::CompletionObjectiveOf(level);
}

namespace
{
// A level counts as timed when it is marked so or has a limit above zero. A level without an
// objective set is not timed.
bool IsTimed(LevelManager* level)
{
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    return set != nullptr && (set->timedLevel || set->timeLimit > 0.0F);
}
} // namespace

// Moves the background of the parent's results panel by the same offset as this screen's panel, so
// it needs panelHome and panelStart to be set already. When it finds nothing, backdrop stays null
// and OnDisable has nothing to put back.
void LevelResultScreen::FindBackdrop()
{
    backdrop = nullptr;
    Transform* parent = get_transform()->get_parent();
    auto* results = IsAlive(parent) ? parent->get_gameObject()->GetComponent<ResultsPanel>() : nullptr;
    ZozezEngine::Renderer* shown = IsAlive(results) ? results->backgroundRenderer : nullptr;
    if (!IsAlive(shown) || !IsAlive(panel))
        return;
    backdrop = shown->get_gameObject();
    backdropHome = backdrop->get_transform()->get_position();
    backdrop->get_transform()->set_position(backdropHome + (panelStart - panelHome));
}

// There are three cases. An untimed level hides the time and stores nothing, a timed level shows
// it and updates the record, and a screen without a level shows a fixed time and stops before
// anything is stored.
void LevelResultScreen::ShowTime(LevelManager* level)
{
    GameObject* group = Find(Names::kTimeGroup);
    GameObject* text = nullptr;
    if (IsAlive(group))
    {
        Transform* found = group->get_transform()->Find(ResultText(Names::kTimeText));
        text = IsAlive(found) ? found->get_gameObject() : nullptr;
    }
    const bool timed = IsTimed(level);
    if (IsAlive(level) && !timed)
    {
        // Only the renderers of the text and its shadow are switched off; the objects themselves
        // stay active.
        SetRenderer(text, false);
        if (IsAlive(text))
        {
            Transform* shadow = text->get_transform()->Find(ResultText(Names::kShadow));
            if (IsAlive(shadow))
                SetRenderer(shadow->get_gameObject(), false);
        }
        return;
    }
    // The move is relative to the current place, so it must happen once per screen. A second call
    // would lower the group again.
    if (IsAlive(group))
        group->get_transform()->Translate(Vector3(0.0F, -kTimeGroupDrop, 0.0F));
    // A completed level gives its finish time; otherwise the time elapsed so far is used.
    const float elapsed =
        IsAlive(level) ? (level->get_LevelCompleted() ? level->get_FinishTime() : level->get_ElapsedTime()) : kStandaloneTime;
    // The cap applies to the shown text alone. The record and the score below use the full time.
    SetLabel(text, LevelTimeDisplay::FormatTime(elapsed < kTimeCap ? elapsed : kTimeCap));
    // A screen opened on its own shows the time only: nothing is stored or submitted.
    if (!IsAlive(level))
        return;
    System::String* name = LevelName();
    // A best time read back from the file has the file's precision: both times are compared at
    // that precision, so the same time again is no new record, before or after a restart.
    if (!GameProgress::HasBestTime(name) ||
        XmlDataStore::KeptFloat(elapsed) < XmlDataStore::KeptFloat(GameProgress::GetBestTime(name)))
    {
        GameProgress::SetBestTime(name, elapsed);
        ScreenUtil::SetActive(Find(Names::kNewRecord), true);
    }
    // The score is the time in hundredths with the rest cut off: 12.345 becomes 1234. A time under
    // one hundredth gives 0 and is not submitted.
    const auto score = static_cast<int32_t>(elapsed * 100.0F);
    GameFlow* flow = Flow();
    if (AchievementManager::get_IsInstantiated() && score > 0 && flow != nullptr)
        AchievementManager::get_Instance()->SubmitScore(
            score, flow->GetLeaderboardId(),
            static_cast<ZozezEngine::SocialPlatforms::BoolCallback*>(Managed::CreateDelegate(
                Managed::ClassOf<ZozezEngine::SocialPlatforms::BoolCallback>(), this,
                Managed::FindMethod(Managed::GetObjectClass(this), "OnScoreSubmitted", 1, 0))));
}

// Sends the coins one by one, the first 0.825 after the star's delay and each next one 0.2 later:
// three coins at t = 2.0 leave at 2.825, 3.025 and 3.225. Start credits the total separately, so a
// missing counter or star loses the flight but not the coins.
void LevelResultScreen::PayCoins(GameObject* star, int32_t amount, float t)
{
    CurrencyCounter* counter = CurrencyCounter::Instance;
    if (!IsAlive(counter) || !IsAlive(star))
        return;
    for (int32_t i = 0; i < amount; ++i)
        counter->FlyCoins(star, 1, t + 0.825F + 0.2F * static_cast<float>(i));
}

// The order of the steps matters. The old progress is read before anything of this run is written,
// because old and new stars could not be told apart afterwards, and t grows with each reveal, so
// later steps start after the stars.
void LevelResultScreen::Start()
{
    using namespace LevelResultNames;
    // 1. The pieces, at their start places.
    panel = Find(kPanel);
    headerPanel = Find(kHeader);
    buttonBar = Find(kButtonBar);
    GameObject* stars[3];
    ObjectiveSlot* slots[3];
    // Slot components that are missing or dead become plain null here, which is why the steps
    // below test the slots against nullptr alone. The stars are tested where they are used.
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        stars[i] = Find((std::string(kPanel) + "/" + kStarPrefix + n).c_str());
        GameObject* slotObject = Find((std::string(kPanel) + "/" + kSlotPrefix + n).c_str());
        slots[i] = IsAlive(slotObject) ? slotObject->GetComponent<ObjectiveSlot>() : nullptr;
        if (!IsAlive(slots[i]))
            slots[i] = nullptr;
        else if (auto* collider = slotObject->GetComponent<ZozezEngine::Collider>(); IsAlive(collider))
            collider->set_enabled(false);
    }
    star1 = stars[0];
    star2 = stars[1];
    star3 = stars[2];
    slot1 = slots[0];
    slot2 = slots[1];
    slot3 = slots[2];
    // The pieces start beyond the view's edges, which a tall window moves further out.
    const float extra = InterfaceCameraFit::ExtraHalfHeight();
    // For each sliding piece the place in the prefab is saved as its home before it is moved to
    // its start. Reading it after the move would make the off-screen place the target.
    if (IsAlive(buttonBar))
    {
        buttonBarHome = buttonBar->get_transform()->get_position();
        buttonBarStart = buttonBarHome + Vector3(0.0F, -kBarDrop - extra, 0.0F);
        buttonBar->get_transform()->set_position(buttonBarStart);
    }
    if (IsAlive(panel))
    {
        panelHome = panel->get_transform()->get_position();
        panelStart = panelHome + Vector3(0.0F, kPanelRise + extra, 0.0F);
        panel->get_transform()->set_position(panelStart);
    }
    // Needs the panel's home and start from the lines above.
    FindBackdrop();
    if (IsAlive(headerPanel))
    {
        headerHome = headerPanel->get_transform()->get_position();
        headerStart = headerHome + Vector3(0.0F, kPanelRise + extra, 0.0F);
        headerPanel->get_transform()->set_position(headerStart);
    }
    doubleRewards = Cooldown::get_IsInstantiated() && Cooldown::get_Instance()->get_IsActive();
    ScreenUtil::SetActive(Find(kNewRecord), false);
    ScreenUtil::SetActive(Find(kVeil), false);
    shaking = false;
    // A dead level is turned into null, so the later steps can test the pointer alone.
    LevelManager* level = get_LevelManager();
    if (!IsAlive(level))
        level = nullptr;
    ResolveObjectives();

    // 2. The time.
    ShowTime(level);

    // 3. An achieved objective always shows in the second slot.
    for (GameObject* star : stars)
        ScreenUtil::SetActive(star, false);
    // Swaps the entries when only the second was achieved: [missed, achieved] becomes [achieved,
    // missed]. It must run before the entries and their states are read below. The list itself is
    // changed, so ReturnFromOverlay and ShowObjectiveInfo see the same order, and afterwards an
    // achieved second entry implies an achieved first.
    if (objectives->get_Count() > 1 && AchievedNow(1) && !AchievedNow(0))
    {
        LevelChallenge* first = objectives->get_Item(0);
        objectives->get_Item(0) = objectives->get_Item(1);
        objectives->get_Item(1) = first;
    }

    // 4, 5.
    SlidePanel(1.5F);
    int32_t firstAmount = RewardAmount(kFirstStarKey);
    int32_t secondAmount = RewardAmount(kSecondStarKey);
    int32_t thirdAmount = RewardAmount(kThirdStarKey);
    // Doubling comes before any use of the amounts, so the coins paid and the amounts shown on the
    // slots agree.
    if (doubleRewards)
    {
        firstAmount *= 2;
        secondAmount *= 2;
        thirdAmount *= 2;
    }
    // The delay of the first star. A first completion adds 0.2 and each further star 0.7, giving
    // 2.2, 2.9 and 3.6; a replay gives 2.0, 2.7 and 3.4.
    float t = 2.0F;

    // 6. What was before and what this run did.
    System::String* name = LevelName();
    LevelChallenge* entry0 = objectives->get_Count() > 0 ? objectives->get_Item(0) : nullptr;
    LevelChallenge* entry1 = objectives->get_Count() > 1 ? objectives->get_Item(1) : nullptr;
    // Earned and paid are read as separate facts, because a star from an earlier run may still
    // have its coins open. Index 0 stands for the completion star, while the extra objectives use
    // their own ids.
    const bool completedBefore = GameProgress::IsNameMarkedB(name);
    const bool before0 = IsAlive(entry0) && GameProgress::HasIndexedEntry(name, entry0->get_Id());
    const bool before1 = IsAlive(entry1) && GameProgress::HasIndexedEntry(name, entry1->get_Id());
    const bool star1Paid = GameProgress::GetObjectiveState(name, 0);
    const bool paid0 = IsAlive(entry0) && GameProgress::GetObjectiveState(name, entry0->get_Id());
    const bool paid1 = IsAlive(entry1) && GameProgress::GetObjectiveState(name, entry1->get_Id());
    const bool now0 = AchievedNow(0);
    const bool now1 = AchievedNow(1);

    // 7. The slots' icons.
    if (slot1 != nullptr && IsAlive(completionObjective))
        slot1->Show(completionObjective);
    if (slot2 != nullptr && IsAlive(entry0))
        slot2->Show(entry0);
    if (slot3 != nullptr && IsAlive(entry1))
        slot3->Show(entry1);
    ShowLevelTitle();
    DescribeObjective(slot1, completionObjective, true);
    DescribeObjective(slot2, entry0, false);
    DescribeObjective(slot3, entry1, false);
    // The first array holds what this run achieved, the second what was ever earned. They differ
    // on a replay that misses an objective earned before. Completion counts as true in both.
    const bool met[3] = {true, now0, now1};
    const bool earned[3] = {true, before0 || now0, before1 || now1};
    ShowRunMarks(met, earned);

    // 8, 9.
    if (!star1Paid)
        GameProgress::SetIndexedEntryState(name, 0, true, firstAmount > 0);
    // Counts every star ever earned on this level, so a weaker replay does not lower the count
    // stored in step 15.
    starCount = 1 + ((before0 || now0) ? 1 : 0) + ((before1 || now1) ? 1 : 0);
    // Starts the sound index so that the last star achieved in this run plays entry starCount - 1.
    // With three stars and both extras achieved now it runs 0, 1, 2; with three stars but no extra
    // achieved now, star 1 plays entry 2.
    int32_t sound = starCount - 1 - (now0 ? 1 : 0) - (now1 ? 1 : 0);
    System::String* clip = ResultText(kStarClip);

    // 10. Star 1.
    System::String* oldText = ResultText("");
    System::String* newText = ResultText("");
    int32_t newStars = 0;
    if (completedBefore)
    {
        RevealOldStar(slot1, star1, t, true, StarSound(sound), clip);
        oldText = ResultText(kStarTexts[0]);
    }
    else
    {
        // Sets grantedPart and nextLevelUnlocked, which ShowUnlockPopup reads in step 18. It runs
        // in this branch alone, so a replay gives no second first-completion reward.
        GrantFirstCompletion();
        t += 0.2F;
        RevealNewStar(slot1, star1, t, StarSound(sound), clip);
        GameProgress::MarkNameB(name);
        newText = ResultText(kStarTexts[0]);
        newStars = 1;
    }
    ++sound;

    // 11. Star 1's coins.
    int32_t total = 0;
    if (!star1Paid)
    {
        // The flags record which amounts were paid: 1 for the first star's, 2 for the second's and
        // 4 for the third's. They can be combined.
        rewardFlags |= 1;
        total += firstAmount;
        PayCoins(star1, firstAmount, t);
    }
    if (slot1 != nullptr)
        slot1->ShowCoins(!star1Paid, firstAmount, true);
    t += 0.7F;

    // 12, 13. The extra objectives.
    struct Extra
    {
        LevelChallenge* entry;
        ObjectiveSlot* slot;
        GameObject* star;
        bool before, paid, now;
        int32_t amount, iconAmount;
    };
    // The amount follows the order in which extra stars are paid, not the slot. The first one paid
    // gets the second star's amount, the next one the third's. With amounts of 10 and 20,
    // achieving both at once pays 10 for the first entry and 20 for the second; if the second was
    // paid in an earlier run, the first now gets 20.
    const bool thirdFor1 = now0 || paid0;
    Extra extras[2] = {
        {entry0, slot2, star2, before0, paid0, now0, paid1 ? thirdAmount : secondAmount,
         paid1 ? thirdAmount : secondAmount},
        {entry1, slot3, star3, before1, paid1, now1, thirdFor1 ? thirdAmount : secondAmount,
         (now0 || !now1 || paid0) ? thirdAmount : secondAmount},
    };
    for (int i = 0; i < 2; ++i)
    {
        const Extra& e = extras[i];
        const bool third = i == 0 ? paid1 : thirdFor1;
        // Coins depend on the paid state and not on whether the star is new, so a star earned
        // earlier without payment pays when it is achieved again.
        const bool pays = e.now && !e.paid;
        if (pays)
        {
            rewardFlags |= third ? 4 : 2;
            total += e.amount;
            PayCoins(e.star, e.amount, t);
        }
        ZozezEngine::AudioClip* starSound = e.now ? StarSound(sound) : nullptr;
        // An earned star is shown as old even when this run missed it; it then has no sound and
        // does not move the sound index. A star neither earned before nor now is not revealed and
        // stays inactive from step 3.
        if (e.before)
        {
            RevealOldStar(e.slot, e.star, t, e.now, starSound, clip);
            if (pays)
                GameProgress::SetIndexedEntryState(name, e.entry->get_Id(), true, e.amount > 0);
            // The texts grow in slot order. A replay with stars 1 and 2 already earned that adds
            // the third ends with "S1S2" as old and "S3" as new.
            oldText = Joined(oldText, kStarTexts[i + 1]);
        }
        else if (e.now)
        {
            RevealNewStar(e.slot, e.star, t, starSound, clip);
            GameProgress::SetIndexedEntryState(name, e.entry->get_Id(), true, e.amount > 0);
            newText = Joined(newText, kStarTexts[i + 1]);
            ++newStars;
        }
        if (e.now)
            ++sound;
        if (e.slot != nullptr)
            e.slot->ShowCoins(!e.paid, e.iconAmount, true);
        if (i == 0)
            t += 0.7F;
    }

    // 14. The coins.
    GameProgress::AddCurrency(total);
    LevelAnalytics::ReportCurrencyChange(ResultText(kCoinsEarnedName), total);

    // 15. The star count, and whether it opened the block's special level.
    GameFlow* flow = Flow();
    // The same question is asked before and after the star count is stored. Only a change from
    // closed to open counts, so a special level that was already open brings no pop-up.
    const bool specialBefore = flow != nullptr && flow->IsBlockSpecialOpen();
    GameProgress::SetNamedCount(name, starCount);
    specialLevelUnlocked = flow != nullptr && flow->IsBlockSpecialOpen() && !specialBefore;
    // Uses the value read before MarkNameB above, so a first completion shows no earlier record.
    if (completedBefore)
        ShowBestRecord(level != nullptr && IsTimed(level));

    // 16.
    PlayResultMusic(t + 1.0F, ResultMusic(starCount));
    ShowHeader(1.5F, t - 1.5F);

    // 17, 18.
    if (const int32_t milestone = FindStarMilestone(newStars); milestone != 0)
        milestonePart = milestone;
    // Either a pop-up or the banner appears, never both. The pop-up may push t further back, and
    // the button bar and the celebration below then wait for it.
    if (!ShowUnlockPopup(t))
        ShowStarBanner(t + 1.0F, starCount, true);

    // 19. What the level's bonus and collectibles gave.
    if (level != nullptr)
        CollectBonus();
    // CollectBonus has already run, so the bonus it adds takes part in both this comparison and
    // the displayed count.
    if (level != nullptr && level->get_CollectibleCount() > 0)
    {
        if (level->get_CollectedCount() >= level->get_CollectibleCount() && AchievementManager::get_IsInstantiated())
        {
            AchievementManager* achievements = AchievementManager::get_Instance();
            achievements->ReportProgress(ResultText(kAllCollectedAchievement), 100.0);
            Contraption* running = level->get_ContraptionRunning();
            if (IsAlive(running) && running->get_IsRunning() && KindObjectivesAchieved(kCollectedRunningObjectiveKind))
                achievements->ReportProgress(ResultText(kCollectedRunningAchievement), 100.0);
        }
        ShowCollectedCount();
    }

    // 20, 21.
    SlideInButtonBar(t + 1.5F);
    CelebrateEpisode(t + 2.0F);
    if (level != nullptr)
    {
        LogLevelComplete(oldText, newText);
        if (AchievementManager::get_IsInstantiated())
            ReportAchievements();
    }
    // The writes of all the steps above are saved together here, after the achievement counters
    // have changed too.
    GameProgress::SaveIfDirty();

    // 22.
    LayOutExtraOffer();
}

// Makes room in the button bar for the extra offer, or undoes that when the offer no longer holds.
// It has no effect on a screen without the offer child.
void LevelResultScreen::LayOutExtraOffer()
{
    using namespace LevelResultNames;
    extraOfferButton = Find(kExtraOffer);
    if (!IsAlive(extraOfferButton))
    {
        extraOfferButton = nullptr;
        return;
    }
    // Once an objective of kind 1 is achieved, now or in an earlier run, the offer is hidden and
    // the bar keeps its layout.
    for (int32_t i = 0; i < objectives->get_Count() && i < 2; ++i)
    {
        LevelChallenge* objective = objectives->get_Item(i);
        if (IsAlive(objective) && objective->kind == 1 &&
            (objective->IsAchieved() || GameProgress::HasIndexedEntry(LevelName(), objective->get_Id())))
        {
            extraOfferButton->SetActive(false);
            return;
        }
    }
    GameObject* layoutA = IsAlive(buttonBar) ? Find((std::string(kButtonBar) + "/" + kBarLayoutA).c_str()) : nullptr;
    GameObject* layoutB = IsAlive(buttonBar) ? Find((std::string(kButtonBar) + "/" + kBarLayoutB).c_str()) : nullptr;
    GameObject* layoutC = IsAlive(buttonBar) ? Find((std::string(kButtonBar) + "/" + kBarLayoutC).c_str()) : nullptr;
    Transform* offer = extraOfferButton->get_transform();
    auto setLocalX = [](GameObject* object, float x) {
        if (!IsAlive(object))
            return;
        Vector3 p = object->get_transform()->get_localPosition();
        p.x = x;
        object->get_transform()->set_localPosition(p);
    };
    auto localX = [](GameObject* object) { return IsAlive(object) ? object->get_transform()->get_localPosition().x : 0.0F; };
    if (OfferCondition::Holds(get_LevelManager()))
    {
        extraOfferButton->SetActive(true);
        // The places are saved before they are changed, so the branch below can restore exact
        // values instead of subtracting offsets.
        savedBarHomeX = buttonBarHome.x;
        savedLayoutScaleX = IsAlive(layoutA) ? layoutA->get_transform()->get_localScale().x : 1.0F;
        savedLayoutX = localX(layoutB);
        savedOfferX = offer->get_localPosition().x;
        GameFlow* flow = Flow();
        // True in the cases where SetupButtons picks layout 0 or 1. The bar then needs a wider
        // background; otherwise it only shifts.
        const bool wide = flow != nullptr && (flow->HasNextLevel() || flow->ShowsGroupCutscene());
        if (!wide)
        {
            buttonBarHome.x += 3.8F;
            setLocalX(layoutC, 6.7F);
        }
        else
        {
            if (IsAlive(layoutA))
            {
                Vector3 scale = layoutA->get_transform()->get_localScale();
                scale.x = 9.5F;
                layoutA->get_transform()->set_localScale(scale);
            }
            buttonBarHome.x += 1.901508F;
            setLocalX(layoutC, 10.0F);
        }
        // In the narrow case this balances the shift of the bar, as long as the bar is not scaled:
        // a home x of 0 becomes 3.8, a left part at 1.0 goes to -2.8, and their sum stays 1.0.
        setLocalX(layoutB, localX(layoutB) - 3.8F);
        setLocalX(extraOfferButton, -2.1117129F);
        // Marks that there is a change to undo. Without it the branch below does nothing.
        extraOfferShown = true;
    }
    else if (extraOfferShown)
    {
        buttonBarHome.x = savedBarHomeX;
        if (IsAlive(layoutA))
        {
            Vector3 scale = layoutA->get_transform()->get_localScale();
            scale.x = savedLayoutScaleX;
            layoutA->get_transform()->set_localScale(scale);
        }
        setLocalX(layoutB, savedLayoutX);
        setLocalX(extraOfferButton, savedOfferX);
        extraOfferShown = false;
    }
}

// Gives the level's parts, marks the entry the flow unlocks and opens the next episode level.
// Start calls it before it marks the level as completed.
void LevelResultScreen::GrantFirstCompletion()
{
    LevelManager* level = get_LevelManager();
    LevelManager::AllowanceList* rewards = ZozezEngine::IsAlive(level) ? level->get_FirstCompletionRewards() : nullptr;
    if (rewards != nullptr)
        for (PartAllowance* reward : *rewards)
            if (reward != nullptr)
            {
                GameProgress::AddPartCount(reward->partType, reward->count, true);
                // With several rewards all are added to the player's parts, but only the last type
                // is kept for the pop-up.
                grantedPart = reward->partType;
            }
    GameFlow* flow = Flow();
    System::String* entry = flow != nullptr ? flow->GetUnlockedEntry() : nullptr;
    if (Managed::GetStringLength(entry) > 0)
    {
        GameProgress::SetNamedFlag(entry, true);
        GameProgress::MarkName(entry);
        GameProgress::EnsureNamedState(ResultText(LevelResultNames::kNewContentState));
        nextLevelUnlocked = true;
    }
    // A named episode level opens the episode's next one (a group's next level opens by
    // the level rules once this one is completed).
    if (flow != nullptr && flow->get_LevelKind() == 3 && flow->HasNextLevel())
        if (LevelReference* next = flow->GetNextEpisodeLevel(); next != nullptr)
            GameProgress::SetLevelOpen(next->name, true);
    LogFirstCompletion(flow != nullptr ? flow->GetCurrentSceneKey() : LevelName());
}

void LevelResultScreen::LogFirstCompletion(System::String* sceneKey)
{
    System::String* values[] = {sceneKey};
    const char* keys[] = {LevelResultNames::kLevelKey};
    LogEvent(LevelResultNames::kFirstCompletionEvent, keys, values, 1);
}

void LevelResultScreen::LogMilestone(System::String* recordKey, System::String* sceneKey, System::String* partType)
{
    System::String* values[] = {recordKey, sceneKey, partType};
    const char* keys[] = {LevelResultNames::kRecordKey, LevelResultNames::kLevelKey, LevelResultNames::kPartKey};
    LogEvent(LevelResultNames::kMilestoneEvent, keys, values, 3);
}

// Finds the highest star requirement that this run crossed. A requirement counts when it lies
// above the old total and not above the new one: with 20 stars now and 2 of them new, 19 and 20
// count, 18 does not, and 20 wins. Without new stars the range is empty and the result is 0.
int32_t LevelResultScreen::FindStarMilestone(int32_t newStars)
{
    const int32_t total = GameProgress::SumLevelValues() + GameProgress::GetPurchasedStars();
    const int32_t before = total - newStars;
    int32_t best = 0;
    int32_t result = 0;
    GameData* data = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_GameData() : nullptr;
    GameDataListHolder* holder = IsAlive(data) ? data->get_ListHolder() : nullptr;
    if (!IsAlive(holder) || holder->get_UnlockRecords() == nullptr)
        return 0;
    for (PartUnlockRecord* record : *holder->get_UnlockRecords())
    {
        // Records whose level is not open yet are passed over, even when their star requirement
        // was crossed.
        if (record == nullptr || record->requirements == nullptr || !GameProgress::IsLevelOpen(record->sceneKey))
            continue;
        for (PartRequirement* pair : *record->requirements)
            if (pair != nullptr && before < pair->stars && pair->stars <= total && pair->stars > best)
            {
                // The record is kept together with the part type, so a result other than 0 always
                // has the record the event below reads. On equal requirements the first one found
                // stays.
                best = pair->stars;
                result = pair->partType;
                milestoneRecord = record;
            }
    }
    if (result != 0)
    {
        GameFlow* flow = Flow();
        LogMilestone(milestoneRecord->sceneKey, flow != nullptr ? flow->GetCurrentSceneKey() : LevelName(),
                     Managed::NewString(std::to_string(result).c_str()));
    }
    return result;
}

// Shows at most one pop-up, in fixed priority: special level, star milestone, granted part, new
// content. It returns false when there is nothing to show, and Start then shows the banner.
bool LevelResultScreen::ShowUnlockPopup(float& t)
{
    using namespace LevelResultNames;
    GameFlow* flow = Flow();
    if (specialLevelUnlocked && flow != nullptr)
    {
        const int32_t group = flow->get_CurrentGroupIndex();
        const char* panelName = group == 4 ? kSpecialPanelGroup4 : group == 5 ? kSpecialPanelGroup5 : kSpecialPanelOther;
        LevelEntry* special = flow->GetBlockSpecialLevel();
        GameObject* popup = PopupObject();
        System::String* label = LevelSelectScreen::FormatLevelLabel(flow->GetBlockSpecialIndex());
        // Without a pop-up object or a special level the button is left unbound, but the event is
        // still logged and the method still returns true.
        if (IsAlive(popup) && special != nullptr)
        {
            // The panel's button and its label are the pop-up's own: a panel without them is broken.
            Transform* panelAt = popup->get_transform()->Find(ResultText(panelName));
            Transform* button = IsAlive(panelAt) ? panelAt->Find(ResultText(kSpecialButton)) : nullptr;
            MethodBinding* binding = IsAlive(button) ? ScreenUtil::BindingOf(button->get_gameObject()) : nullptr;
            if (binding == nullptr)
                Managed::RaiseNullReference("LevelResultScreen: the bonus level panel has no button");
            // The button will call OnOpenLevel with the special level's name. The method is given
            // as text, so it has to match the method's name.
            binding->Set(this, ResultText("OnOpenLevel"), special->name);
            Transform* text = button->Find(ResultText(kSpecialButtonText));
            if (!IsAlive(text))
                Managed::RaiseNullReference("LevelResultScreen: the bonus level button has no label");
            SetLabel(text->get_gameObject(), label);
        }
        System::String* values[] = {flow->GetCurrentSceneKey(),
                                    Managed::ConcatStrings(Joined(flow->GetGroupLabel(), kLabelSeparator), label)};
        const char* keys[] = {kLevelKey, kLabelKey};
        LogEvent(kSpecialLevelEvent, keys, values, 2);
        ShowSpecialLevelPopup(t, ResultText(panelName));
        return true;
    }
    if (milestonePart != 0)
    {
        // Two halves are added around the call: with t at 3.6 the pop-up starts at 5.1 and t ends
        // at 4.6, which delays the button bar and the celebration by 1.0. The part pop-up below
        // does the same.
        t += 0.5F;
        ShowMilestonePopup(t + 1.0F);
        t += 0.5F;
        return true;
    }
    if (grantedPart != 0)
    {
        t += 0.5F;
        ShowPartPopup(t + 1.0F);
        t += 0.5F;
        return true;
    }
    if (nextLevelUnlocked)
    {
        GameObject* popup = PopupObject();
        Transform* button = IsAlive(popup) ? popup->get_transform()->Find(ResultText(kNewContentButton)) : nullptr;
        // Unlike the special level's button, this one may be missing; the pop-up is then shown
        // without a binding.
        if (IsAlive(button))
            if (MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject()))
                binding->Set(this, ResultText("OnContinueToNewContent"));
        ShowNewContentPopup(t + 1.0F);
        return true;
    }
    return false;
}

// Switches on one of the four layouts: 1 at an episode's end, 0 when a next level exists,
// otherwise 3. Layout 2 is always switched off here. The rest sets up the episode-end button and
// applies to layout 1 alone.
void LevelResultScreen::SetupButtons()
{
    using namespace LevelResultNames;
    if (!IsAlive(buttonBar))
        return;
    GameFlow* flow = Flow();
    const bool episodeEnd = flow != nullptr && flow->ShowsGroupCutscene();
    const int32_t layout = episodeEnd ? 1 : (flow != nullptr && flow->HasNextLevel() ? 0 : 3);
    for (int32_t i = 0; i <= 3; ++i)
        ScreenUtil::SetChildActive(buttonBar, (std::string(kBarLayoutPrefix) + std::to_string(i)).c_str(), i == layout);
    if (layout != 1)
        return;
    Transform* layoutAt = ScreenUtil::Child(buttonBar, (std::string(kBarLayoutPrefix) + "1").c_str());
    Transform* button = layoutAt != nullptr ? layoutAt->Find(ResultText(kEpisodeEndButton)) : nullptr;
    if (!IsAlive(button))
        return;
    // The flow cannot be null here, since layout 1 is chosen only when there is one. Groups with
    // fewer than 16 levels hide the button.
    if (flow->get_LevelCount() < 16)
    {
        button->get_gameObject()->SetActive(false);
        return;
    }
    // The last level leads to the map and an interlude level to the extra target. Last is tested
    // first and wins when both are true; when neither is, the button stays as it is.
    const bool last = flow->IsLastLevel();
    const bool extra = !last && flow->IsInterludeLevel();
    if (!last && !extra)
        return;
    if (MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject()))
        binding->Set(this, ResultText(last ? "OnOpenMap" : "OnOpenExtra"));
    // Under this setting the target needs all three stars. The return comes before the target is
    // marked as reached, so fewer stars leave it unmarked.
    if (SettingsFlagE() && starCount != 3)
    {
        button->get_gameObject()->SetActive(false);
        return;
    }
    System::String* target = last ? flow->get_CutsceneSceneC() : flow->get_CutsceneSceneB();
    if (Managed::GetStringLength(target) > 0)
        GameProgress::SetInt(Joined(target, LevelSelectScreen::kReachedSuffix), 1, ProgressTarget::Local);
    // The layout runs again after each information overlay: the button comes forward once.
    if (episodeButtonRaised)
        return;
    button->set_localPosition(button->get_localPosition() - Vector3::get_forward() * 8.0F);
    episodeButtonRaised = true;
}

// Shows the count as "x3" and hides the label when nothing was collected, though the text is
// written either way.
void LevelResultScreen::ShowCollectedCount()
{
    GameObject* counter = Find(LevelResultNames::kCollectedCount);
    if (!IsAlive(counter))
        return;
    LevelManager* level = get_LevelManager();
    const int32_t collected = IsAlive(level) ? level->get_CollectedCount() : 0;
    counter->SetActive(collected > 0);
    const std::string text = std::string(LevelResultNames::kCollectedPrefix) + std::to_string(collected);
    SetLabel(counter, Managed::NewString(text.c_str()));
}

// The bonus counts when its object holds the "Collected" child. The item is given only if the game
// data names one, but the level's collected count goes up by one in both cases.
void LevelResultScreen::CollectBonus()
{
    LevelManager* level = get_LevelManager();
    GameObject* bonus = GameObject::FindGameObjectWithTag(ResultText(GameTags::kLevelBonus));
    if (!IsAlive(level) || !IsAlive(bonus) ||
        !IsAlive(bonus->get_transform()->Find(ResultText(LevelResultNames::kBonusCollectedChild))))
        return;
    GameData* data = GameBehaviour::get_GameData();
    if (data != nullptr && IsAlive(data->bonusItem))
    {
        System::String* item = data->bonusItem->get_name();
        GameProgress::AddItemCount(item, 1);
        LevelAnalytics::ReportResourceChange(item, ResultText(LevelResultNames::kBonusSource), 1);
    }
    level->AddCollected(1);
}

// Also true when the level has no objective of this kind, so such a level does not block the
// achievement that asks for it.
bool LevelResultScreen::KindObjectivesAchieved(int32_t kind)
{
    for (int32_t i = 0; i < objectives->get_Count(); ++i)
    {
        LevelChallenge* objective = objectives->get_Item(i);
        if (IsAlive(objective) && objective->kind == kind && !objective->IsAchieved())
            return false;
    }
    return true;
}

void LevelResultScreen::ReportAchievements()
{
    using namespace LevelResultNames;
    AchievementManager* achievements = AchievementManager::get_Instance();
    LevelManager* level = get_LevelManager();
    if (!IsAlive(achievements) || !IsAlive(level))
        return;
    // A group that is not in the table reports nothing, and a null id in an entry skips that
    // achievement.
    if (GameFlow* flow = Flow(); flow != nullptr)
        for (const EpisodeAchievements& entry : kEpisodeAchievements)
        {
            if (!Managed::StringEqualsUtf8(flow->get_CurrentGroupName(), entry.group))
                continue;
            if (entry.finished != nullptr && flow->IsLastLevel())
                achievements->ReportProgress(ResultText(entry.finished), 100.0);
            if (entry.allStars != nullptr && flow->AreGroupLevelsBest())
                achievements->ReportProgress(ResultText(entry.allStars), 100.0);
            if (entry.specialStars != nullptr && flow->AreBlockSpecialsBest())
                achievements->ReportProgress(ResultText(entry.specialStars), 100.0);
        }
    if (level->TestPartType(32))
    {
        const int32_t runs = IncrementCounter(kPart32Counter);
        ReportTiered(achievements, kPart32Achievements, 2, runs, false);
    }
    if (level->TestPartType(42))
    {
        IncrementCounter(kPart42Counter);
        achievements->ReportProgress(ResultText(kPart42Achievement), 100.0);
    }
    // A clean run needs a contraption that still exists and has no broken joint; each one raises
    // the counter before it is tested.
    if (Contraption* running = level->get_ContraptionRunning(); IsAlive(running) && !running->get_JointBroken())
    {
        const int32_t runs = IncrementCounter(kCleanRunCounter);
        achievements->ReportIfNew(ResultText(kCleanRunAchievement), 100.0, LevelResultCounterTest::Make(runs, false));
    }
    Contraption* proto = level->get_ContraptionProto();
    if (IsAlive(proto) && proto->get_Parts() != nullptr)
    {
        // All parts must be of types 24, 10 or 32, with at least one of type 24. Six, one and one
        // make 8 of 8 parts and pass; one part of another type makes it 8 of 9 and fails.
        const int32_t main = level->CountPartsOfType(24);
        if (main > 0 && main + level->CountPartsOfType(10) + level->CountPartsOfType(32) >= proto->get_Parts()->get_Count())
            achievements->ReportProgress(ResultText(kOnlyBasicPartsAchievement), 100.0);
        ContraptionPart* central = proto->FindPartOfType10();
        if (IsAlive(central) && !IsAlive(central->enclosedPart))
            achievements->ReportProgress(ResultText(kBareMainPartAchievement), 100.0);
    }
    Contraption* running = level->get_ContraptionRunning();
    // The cast gives null when the part is not a mood character, and the distances are then
    // neither stored nor reported.
    auto* character = IsAlive(running) ? Managed::As<MoodCharacterPart>(running->FindPartOfType10()) : nullptr;
    if (IsAlive(character))
    {
        const float alone = character->get_distanceAlone(), held = character->get_distanceHeld();
        GameProgress::SetFloat(ResultText(PartNames::kDistanceAloneKey), alone, ProgressTarget::Local);
        GameProgress::SetFloat(ResultText(PartNames::kDistanceHeldKey), held, ProgressTarget::Local);
        ReportTiered(achievements, kDistanceAloneAchievements, 3, alone, true);
        ReportTiered(achievements, kDistanceHeldAchievements, 3, held, true);
    }
}

// Keys and values are parallel arrays, and count must not exceed the length of either. A null
// value is sent as an empty text, so the key is still present in the event.
void LevelResultScreen::LogEvent(const char* name, const char* const* keys, System::String* const* values, int count)
{
    if (!AnalyticsOn())
        return;
    auto* parameters = AnalyticsLogger::ParameterMap::New();
    for (int i = 0; i < count; ++i)
        parameters->set_Item(ResultText(keys[i]), values[i] != nullptr ? values[i] : ResultText(""));
    AnalyticsLogger::get_Instance()->LogEvent(ResultText(name), parameters);
}

void LevelResultScreen::LogLevelComplete(System::String* oldText, System::String* newText)
{
    using namespace LevelResultNames;
    // Tested here as well as in LogEvent, because the lines below compute the contraption's
    // fingerprint and use the logger's instance directly.
    if (!AnalyticsOn())
        return;
    LevelManager* level = get_LevelManager();
    GameFlow* flow = Flow();
    const std::string time = std::to_string(IsAlive(level) ? level->get_FinishTime() : kStandaloneTime);
    Contraption* running = IsAlive(level) ? level->get_ContraptionRunning() : nullptr;
    System::String* values[] = {flow != nullptr ? flow->GetCurrentSceneKey() : LevelName(), oldText, newText,
                                Managed::NewString(time.c_str()),
                                IsAlive(running) ? running->ComputeFingerprint() : nullptr};
    const char* keys[] = {kLevelKey, kOldStarsKey, kNewStarsKey, kTimeKey, kContraptionKey};
    LogEvent(kLevelCompleteEvent, keys, values, 5);
    // The star texts also stay in the logger's own parameter map until ClearStandingParameters
    // removes them.
    if (AnalyticsLogger::ParameterMap* standing = AnalyticsLogger::get_Instance()->get_Parameters())
    {
        standing->set_Item(ResultText(kOldStarsKey), oldText);
        standing->set_Item(ResultText(kNewStarsKey), newText);
    }
}

void LevelResultScreen::ClearStandingParameters()
{
    if (!AnalyticsOn())
        return;
    if (AnalyticsLogger::ParameterMap* standing = AnalyticsLogger::get_Instance()->get_Parameters())
    {
        standing->Remove(ResultText(LevelResultNames::kOldStarsKey));
        standing->Remove(ResultText(LevelResultNames::kNewStarsKey));
    }
}

// The star number is the sum over the levels. Unlike the total in FindStarMilestone, it leaves out
// purchased stars.
void LevelResultScreen::LogButton(System::String* name)
{
    GameFlow* flow = Flow();
    const std::string stars = std::to_string(GameProgress::SumLevelValues());
    System::String* values[] = {name, flow != nullptr ? flow->GetCurrentSceneKey() : LevelName(),
                                Managed::NewString(stars.c_str())};
    const char* keys[] = {LevelResultNames::kButtonKey, LevelResultNames::kLevelKey, LevelResultNames::kStarsKey};
    LogEvent(LevelResultNames::kButtonEvent, keys, values, 3);
}

// Sets up the buttons again and hides the extra stars that are not recorded as earned. The entries
// have kept the order Start gave them, so the first still belongs to star 2. The banner comes back
// without delay, but only if none of the four pop-up reasons applied.
void LevelResultScreen::ReturnFromOverlay()
{
    SetupButtons();
    System::String* name = LevelName();
    GameObject* stars[2] = {star2, star3};
    for (int32_t i = 0; i < 2; ++i)
    {
        LevelChallenge* entry = objectives != nullptr && i < objectives->get_Count() ? objectives->get_Item(i) : nullptr;
        if (!IsAlive(entry) || !GameProgress::HasIndexedEntry(name, entry->get_Id()))
            SetRenderer(stars[i], false);
    }
    if (!specialLevelUnlocked && grantedPart == 0 && milestonePart == 0 && !nextLevelUnlocked)
        ShowStarBanner(0.0F, starCount, false);
}

// The flow's level index moves as soon as a load starts, so a second continue before
// the scene changes (a double tap, a held key) would skip the level after the next.
static bool NextLevelLoading()
{
    LoadingScreen* loading = LoadingScreen::get_Instance();
    return ZozezEngine::IsAlive(loading) && loading->get_IsLoading();
}

void LevelResultScreen::OnNextLevel()
{
    // The test comes before the log, so a repeated tap is neither counted nor allowed to advance
    // the flow.
    if (NextLevelLoading())
        return;
    LogButton(ResultText(LevelResultNames::kNextButton));
    if (GameFlow* flow = Flow())
        flow->AdvanceAfterLevel();
}

// Bound by name to the special level button in ShowUnlockPopup, which supplies the level's name as
// the argument.
void LevelResultScreen::OnOpenLevel(System::String* name)
{
    LogButton(name);
    if (GameFlow* flow = Flow())
        flow->LoadLevelByName(name);
}

void LevelResultScreen::OnLevelSelect()
{
    LogButton(ResultText(""));
    GameFlow::LoadLevelSelection();
}

void LevelResultScreen::OnOpenEpisode(System::String* name)
{
    LogButton(name);
    // The episode is opened at once when the episode screen is live; otherwise the name is handed
    // on for later.
    if (ObjectRegistry::IsScreenLive(ResultText(ScreenKeys::kEpisodes)))
        OpenEpisodeNow(name);
    else
        OpenEpisodeLater(name);
}

void LevelResultScreen::OpenEpisodeNow(System::String* name)
{
    if (GameFlow* flow = Flow())
        flow->OpenEpisode(name);
}

void LevelResultScreen::OnOpenMap()
{
    GameFlow* flow = Flow();
    if (flow == nullptr)
        return;
    // The flow's map target: levels 14 of groups 4 and 5 go to the extra target's first page.
    System::String* target = flow->IsInterludeLevel() ? flow->get_CutsceneSceneB() : flow->get_CutsceneSceneC();
    if (Managed::GetStringLength(target) > 0)
        flow->LoadMapTarget();
}

void LevelResultScreen::OnOpenExtra()
{
    GameFlow* flow = Flow();
    if (flow != nullptr && Managed::GetStringLength(flow->get_CutsceneSceneB()) > 0)
        LoadingScreen::LoadScene(flow->get_CutsceneSceneB(), 5, 1);
}

void LevelResultScreen::OnShowOffer()
{
    if (SettingsFlagD())
        ScreenUtil::ShowFrontPanel();
}

void LevelResultScreen::OnShareVideo()
{
    if (GameplayRecorder::isSupported())
        GameplayRecorder::showShareDialog();
}

void LevelResultScreen::OnContinueToNewContent()
{
    // The pause is lifted before the new scene is loaded.
    GameTime::set_IsPaused(false);
    GameFlow::LoadSceneOfState2(1);
}

void LevelResultScreen::ShowObjectiveInfo(System::String* star)
{
    LevelManager* level = get_LevelManager();
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    const std::string number = star != nullptr ? Managed::ToUtf8(star) : std::string();
    // Any other number: the completion asset the level's state selects now.
    LevelChallenge* selected = LevelObjectiveSet::CompletionObjectiveOf(level);
    LevelChallenge* shown = selected != nullptr ? selected : completionObjective;
    // Star 1 is the completion, so star "2" means entry 0 and star "3" entry 1, in the order Start
    // left them. If the level has no such entry, the target becomes null instead of falling back
    // to the completion objective.
    if ((number == "2" || number == "3") && objectives != nullptr)
    {
        const int32_t index = number == "2" ? 0 : 1;
        shown = index < objectives->get_Count() ? objectives->get_Item(index) : nullptr;
    }
    // Set before the event is sent, so a receiver that opens the information finds the right
    // target.
    if (set != nullptr)
        set->informationTarget = IsAlive(shown) ? shown->get_Information() : nullptr;
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::HintOffer));
}

// Code 27 asks to leave the level, but not while the input is locked. This handler is subscribed
// only under settings flag D.
void LevelResultScreen::OnScreenEvent(int32_t code)
{
    if (code == 27 && !InputLock::get_IsLocked())
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::LeaveLevel));
}

// These three codes continue like the next button, with the same guard against a second advance
// during loading, but without logging a button.
void LevelResultScreen::OnFlowEvent(int32_t code)
{
    if ((code == 1 || code == 27 || code == 28) && !NextLevelLoading())
        if (GameFlow* flow = Flow())
            flow->AdvanceAfterLevel();
}
