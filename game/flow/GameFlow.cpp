/*
 * Holds what is being played and turns requests to play, advance or go back into scene loads
 * through LoadingScreen. A selection call fills the group, set or episode fields first; the load
 * methods then set the level's position and names before they ask for a scene, and the labels,
 * keys and rule checks read those same fields afterwards. levelKind decides which fields count: 1
 * works with levels, thresholds and groupIndex, 2 with setLevelName and either levelSet or
 * episodeSource, 3 with specialLevelName. A state change has two steps, SetGameState to announce
 * it and CommitPendingState to make it current. Selection screens and level objects are reached by
 * class, method and field name, so the names used here have to match theirs.
 */
#include "game/flow/GameFlow.h"

#include "game/core/BundleCache.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/LevelPreloader.h"
#include "game/flow/LevelRules.h"
#include "game/flow/ObjectRegistry.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/GameTime.h"
#include "game/hud/PlatformInfo.h"
#include "game/savedata/SettingsStore.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"
#include "Runtime/Utilities/Argv.h"

#include <cstring>
#include <string>

namespace
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// Null and zero-length count alike, so callers can test a name that was never filled without a
// null check of their own.
bool IsEmpty(System::String* text)
{
    return text == nullptr || Managed::StringEqualsUtf8(text, "");
}

// The text without its first two characters; ArgumentOutOfRangeException when shorter.
System::String* WithoutFirstTwo(System::String* text)
{
    if (text == nullptr)
        Managed::RaiseNullReference();
    const int32_t length = Managed::GetStringLength(text);
    // Two characters are enough: the result then has length 0. Null raises a different exception,
    // just above.
    if (length < 2)
        Managed::RaiseArgumentOutOfRange("startIndex");
    return Managed::NewStringUtf16(text->Chars() + 2, length - 2);
}

System::String* Concat(System::String* a, const char* b)
{
    return Managed::ConcatStrings(a, Text(b));
}

System::String* DecimalText(int32_t value)
{
    return Text(std::to_string(value).c_str());
}

// Without a live settings object the switch reads as off, so AdvanceAfterLevel neither makes the
// unlock offer nor raises the group value.
bool SwitchE()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->get_FlagE();
}

// A loaded object of a game class of that name (namespace "", any assembly), or null.
ZozezEngine::Object* FindLoadedOfClass(const char* className)
{
    // An image that has the class but no loaded object of it does not end the search; the next
    // image is still asked.
    for (Managed::Image* image : Managed::GetImages())
        if (Managed::Class* klass = Managed::FindClass(image, "", className))
            if (ZozezEngine::Object* found =
                    ZozezEngine::Object::FindObjectOfType(static_cast<System::Type*>(Managed::GetTypeObject(klass))))
                return found;
    return nullptr;
}

// The static method of a game class of that name taking that many arguments, or null.
const Managed::Method* FindStaticStep(const char* className, const char* method, int32_t arguments = 0)
{
    // The images in a list the thread keeps: the level's label is found this way whenever the
    // part tray is sorted and at every level change.
    thread_local std::vector<Managed::Image*> images;
    Managed::GetImages(images);
    // A class of the right name counts only with a static method of that argument count; otherwise
    // the remaining images are tried.
    for (Managed::Image* image : images)
        if (Managed::Class* klass = Managed::FindClass(image, "", className))
            if (const Managed::Method* found = Managed::FindMethod(klass, method, arguments, 0))
                if (found->IsStatic())
                    return found;
    return nullptr;
}

// A bool field of an object, found by name; false when it has none.
bool ReadBoolField(System::Object* object, const char* name)
{
    // The walk starts at the object's own class and climbs through its bases, so the nearest field
    // of that name decides, even when it is static and the answer is therefore false.
    for (Managed::Class* klass = Managed::GetObjectClass(object); klass != nullptr; klass = klass->m_Parent)
        if (Managed::Field* field = Managed::FindField(klass, name))
        {
            if (field->IsStatic())
                return false;
            uint8_t value = 0;
            // m_Offset counts from the start of the object. The byte is copied as a number and
            // compared with 0, so a value other than 0 or 1 still gives a proper bool.
            std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + field->m_Offset, 1);
            return value != 0;
        }
    return false;
}

// An int field of an object, found by name; 0 when it has none.
int32_t ReadIntField(System::Object* object, const char* name)
{
    for (Managed::Class* klass = Managed::GetObjectClass(object); klass != nullptr; klass = klass->m_Parent)
        if (Managed::Field* field = Managed::FindField(klass, name))
        {
            // The type must be exactly int32_t before four bytes are copied; a field of another
            // type gives 0 instead of its bytes read as a number.
            if (field->IsStatic() || field->m_Type->m_Class != Managed::ClassOf<int32_t>())
                return 0;
            int32_t value = 0;
            std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + field->m_Offset, sizeof(value));
            return value;
        }
    return 0;
}

// Gives null for a missing field, a static one and one that is not a string, so RouteStartup can
// keep the scene's name in all three cases.
System::String* ReadStringField(System::Object* object, const char* name)
{
    for (Managed::Class* klass = Managed::GetObjectClass(object); klass != nullptr; klass = klass->m_Parent)
        if (Managed::Field* field = Managed::FindField(klass, name))
        {
            if (field->IsStatic() || field->m_Type->m_Class != Managed::ClassOf<System::String>())
                return nullptr;
            System::String* value = nullptr;
            // What is copied out is the reference, not the characters: the caller shares the
            // string with the object.
            std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + field->m_Offset, sizeof(value));
            return value;
        }
    return nullptr;
}

// Fixed scenes by state, for the editor's start in a fixed scene.
struct FixedScene
{
    const char* scene;
    int32_t state;
};
// The numbers must agree with the states the LoadSceneOfState methods and LoadGroupSelection pass
// for the same scenes, or a start in the editor would run a scene in another state than a normal
// load does. A scene not listed here goes to RouteStartup.
constexpr FixedScene kStartStates[] = {{FlowNames::kStartScene, 1},
                                       {FlowNames::kGroupSelectionScene, 2},
                                       {FlowNames::kSceneE, 8},
                                       {FlowNames::kSceneF, 9},
                                       {FlowNames::kSceneG, 10}};
} // namespace

SceneText* SceneText::New(System::String* key, System::String* text)
{
    auto* pair = Managed::New<SceneText>();
    pair->key = key;
    pair->text = text;
    return pair;
}

// Lists and names start empty rather than null, so queries such as GetNextLevelIndex or
// ClearLevelList work before any selection was made.
void GameFlow::Ctor()
{
    sceneTexts = SceneTextList::New();
    currentLevelName = Text("");
    groupName = Text("");
    levels = LevelList::New();
    thresholds = ThresholdList::New();
    // The value kept unless Awake finds build variant 1 with the screen at 3 or 4.
    orientation = 3;
    Singleton<GameFlow>::Ctor();
}

void GameFlow::Awake()
{
    Singleton<GameFlow>::Awake();
    // Asset references are resolved now if the bundles are there, otherwise from the Ready event.
    // The handler is looked up by the text "OnBundlesReady" with no arguments, so renaming that
    // method or changing its signature has to be followed here.
    if (BundleCache::get_IsReady())
        ResolveAssets();
    else
        BundleCache::add_Ready(static_cast<BundlesReadyHandler*>(
            Managed::CreateDelegate(Managed::ClassOf<BundlesReadyHandler>(), this,
                                    Managed::FindMethod(Managed::GetObjectClass(this), "OnBundlesReady", 0, 0))));
    const int32_t screenOrientation = ZozezEngine::Screen::get_orientation();
    if (BuildVariant::get_Current() == 1 && (screenOrientation == 3 || screenOrientation == 4))
        orientation = screenOrientation;
    // In the editor play can begin in any scene, with no earlier screen having set the state, so
    // it is worked out from the loaded scene's name.
    if (ZozezEngine::Application::get_isEditor())
    {
        System::String* loaded = ZozezEngine::Application::get_loadedLevelName();
        bool fixedScene = false;
        for (const FixedScene& fixed : kStartStates)
            if (Managed::StringEqualsUtf8(loaded, fixed.scene))
            {
                state = fixed.state;
                fixedScene = true;
            }
        if (!fixedScene)
            RouteStartup();
    }
    CreateSceneCompanion();
}

// A coroutine: it yields a boxed 0 again and again until the bundles are ready, and sends nothing
// before that.
Managed::Enumerator GameFlow::Start()
{
    while (!BundleCache::get_IsReady())
    {
        int32_t zero = 0;
        co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    }
    // Announces the state Awake worked out for the editor, with 0 as the state left. Outside the
    // editor no event is sent here.
    if (ZozezEngine::Application::get_isEditor())
        EventDispatcher<GameStateEvent>::Send(GameStateEvent(0, state));
}

void GameFlow::OnBundlesReady()
{
    ResolveAssets();
}

// Missing game data or a missing asset set is passed over quietly, since this runs from Awake and
// from an event; methods that need the data raise through Data() instead.
void GameFlow::ResolveAssets()
{
    if (gameData != nullptr && gameData->assetSet != nullptr)
        gameData->assetSet->ResolveAll();
}

// Works out the level fields from the objects of a scene that was started directly. It fills only
// the position and names; levels and thresholds are left as they are, since no selection took
// place.
void GameFlow::RouteStartup()
{
    // The scene's name is the first guess; a level data object in the scene that carries its own
    // name overrides it, because many levels share one scene.
    currentLevelName = ZozezEngine::Application::get_loadedLevelName();
    if (ZozezEngine::Object* builder = FindLoadedOfClass(FlowNames::kLevelDataClass))
        if (System::String* name = ReadStringField(builder, FlowNames::kLevelDataNameField))
            currentLevelName = name;
    ZozezEngine::Object* manager = FindLoadedOfClass("LevelManager");
    // No manager means the scene is not a level: the state stays untouched, though
    // currentLevelName has already been set.
    if (manager == nullptr)
        return;
    state = kStateLevel;
    levelKind = 1;
    if (gameData == nullptr)
        Managed::RaiseNullReference("GameFlow: no game data");
    // The manager's special field marks a level of kind 2, which is looked up among the episodes
    // by short name. If none matches, the kind stays 2 and setLevelName keeps its value.
    if (ReadBoolField(manager, FlowNames::kLevelManagerSpecialField))
    {
        levelKind = 2;
        for (EpisodeReference* episode : *Data()->get_Episodes())
            if (episode != nullptr && Managed::StringEquals(episode->get_ShortName(), currentLevelName))
            {
                setLevelName = episode->name;
                return;
            }
        return;
    }
    for (int32_t g = 0; g < Data()->groups->get_Count(); ++g)
    {
        LevelSet* group = Data()->groups->Get(g);
        if (group == nullptr)
            continue;
        // The first group holding the name wins, so a name used in two groups resolves to the
        // earlier one. With no match, the state and kind still say level, and the indices stay as
        // they were.
        for (int32_t l = 0; l < group->levels->get_Count(); ++l)
            if (Managed::StringEquals(group->levels->Get(l)->name, currentLevelName))
            {
                groupIndex = g;
                groupName = group->name;
                levelIndex = l;
                return;
            }
    }
}

// Runs from Awake for the first scene and from OnSceneLoaded for later ones, making a new
// companion object each time.
void GameFlow::CreateSceneCompanion()
{
    ZozezEngine::GameObject::New(FlowNames::kSceneCompanion)->AddComponent<SceneCompanion>();
}

// During a level the loaded scene's name is no help, because LoadLevel puts different levels into
// the same scene; in other states the scene's name is the answer.
System::String* GameFlow::get_CurrentLevelName() const
{
    return state == kStateLevel ? currentLevelName : ZozezEngine::Application::get_loadedLevelName();
}

void GameFlow::SelectGroup(LevelSet* group)
{
    if (group == nullptr)
        Managed::RaiseNullReference();
    // The name of the scene the choice was made in, not the group's own. GetGroupLabel compares it
    // with the group names, and AdvanceAfterLevel builds the page's settings key from it.
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelKind = 1;
    groupIndex = group->index;
    cutsceneA = group->cutsceneA;
    cutsceneC = group->cutsceneC;
    cutsceneB = group->cutsceneB;
    // Entries are copied into new lists because ClearLevelList empties levels in place; sharing
    // the group's list would empty the game data with it.
    levels = LevelList::New();
    for (LevelEntry* entry : *group->levels)
        levels->Add(entry);
    thresholds = ThresholdList::New();
    for (int32_t threshold : *group->thresholds)
        thresholds->Add(threshold);
    // Ranges from 0 to 2. One interlude makes level index 13 a stop, two make 28 a stop as well
    // (see IsInterludePoint).
    interludeCount = (group->interludeA ? 1 : 0) + (group->interludeB ? 1 : 0);
}

// Fills the same fields as SelectGroup, but by asking a live selection screen through its methods,
// found by name. The screen has to be alive when this is called.
void GameFlow::RegisterLevelSelection(ZozezEngine::MonoBehaviour* screen)
{
    if (!ZozezEngine::IsAlive(screen))
        Managed::RaiseNullReference("no level selection screen");
    Managed::Class* klass = Managed::GetObjectClass(screen);
    // Calls a method without arguments on the screen. A missing method raises at once instead of
    // leaving a field half filled with a default.
    auto ask = [&](const char* name) -> System::Object* {
        const Managed::Method* method = Managed::FindMethod(klass, name, 0, 0);
        if (method == nullptr)
            Managed::RaiseNullReference("the level selection screen does not answer");
        return Managed::InvokeThrowing(method, screen, nullptr);
    };
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelKind = 1;
    groupIndex = Managed::UnboxValue<int32_t>(ask(FlowNames::kSelectionGroupIndexMethod));
    cutsceneA = Managed::As<System::String>(ask(FlowNames::kSelectionNextTargetMethod));
    cutsceneB = Managed::As<System::String>(ask(FlowNames::kSelectionExtraTargetMethod));
    cutsceneC = Managed::As<System::String>(ask(FlowNames::kSelectionMapTargetMethod));
    // A null list from the screen leaves levels empty; a filled one is copied, so the screen's own
    // list is not shared.
    levels = LevelList::New();
    if (auto* list = static_cast<LevelList*>(ask(FlowNames::kSelectionLevelsMethod)))
        for (LevelEntry* entry : *list)
            levels->Add(entry);
    thresholds = ThresholdList::New();
    if (auto* list = static_cast<ThresholdList*>(ask(FlowNames::kSelectionStarRequirementsMethod)))
        for (int32_t threshold : *list)
            thresholds->Add(threshold);
    // Unlike the methods above, these bool fields are optional: one that is missing or static
    // counts as no interlude.
    interludeCount = 0;
    for (const char* name : FlowNames::kSelectionBonusRowFields)
        if (const Managed::Field* field = Managed::FindField(klass, name); field != nullptr && !field->IsStatic())
            interludeCount += *(reinterpret_cast<const bool*>(reinterpret_cast<const char*>(screen) + field->m_Offset)) ? 1 : 0;
}

// A null set is accepted here; LoadSetLevel is where it raises.
void GameFlow::SelectLevelSet(LevelSet* set)
{
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelSet = set;
    levelKind = 2;
}

// Keeps the screen itself, because StartEpisode later asks it for the episode's short name. The
// screen must therefore still be alive when an episode is started.
void GameFlow::RegisterEpisodeSelection(ZozezEngine::MonoBehaviour* screen)
{
    groupName = ZozezEngine::Application::get_loadedLevelName();
    episodeSource = screen;
    levelKind = 2;
}

void GameFlow::SelectSpecialLevels()
{
    groupName = ZozezEngine::Application::get_loadedLevelName();
    levelKind = 3;
}

// With the group name blank, AdvanceAfterLevel stores no page.
void GameFlow::ClearLevelList()
{
    levels->Clear();
    groupName = Text("");
}

// The last slot of the block that holds levelIndex. For a block size of 5, index 7 gives 7 - 2 + 4
// = 9, and index 9 gives 9 again.
int32_t GameFlow::GetBlockSpecialIndex() const
{
    return levelIndex - levelIndex % kBlockSize + (kBlockSize - 1);
}

// Null when the list ends before the block's last slot, so callers must be ready for a block
// without a special level.
LevelEntry* GameFlow::GetBlockSpecialLevel() const
{
    const int32_t index = GetBlockSpecialIndex();
    if (levels->get_Count() < kBlockSize || index >= levels->get_Count())
        return nullptr;
    return levels->Get(index);
}

// Steps over the block's special level and stops at the end of the list. With blocks of 5 and 15
// levels: 3 moves to 4, the special one, and returns 5; 4 returns 5; 13 moves to 14 and stays
// there, as nothing follows.
int32_t GameFlow::GetNextLevelIndex() const
{
    int32_t index = levelIndex;
    const int32_t count = levels->get_Count();
    LevelEntry* special = GetBlockSpecialLevel();
    if (index < count - 1 && special != nullptr && levels->Get(index + 1) == special)
        ++index;
    return index < count - 1 ? index + 1 : index;
}

// Turns missing game data into an exception that names the cause, so callers can use the result
// without a check.
GameData* GameFlow::Data() const
{
    if (gameData == nullptr)
        Managed::RaiseNullReference("GameFlow: no game data");
    return gameData;
}

// Depends on groupIndex from the last selection and does not look at levelKind; callers for which
// the kind matters test it first.
LevelSet* GameFlow::CurrentGroup() const
{
    LevelSet* group = Data()->groups->get_Item(groupIndex);
    if (group == nullptr)
        Managed::RaiseNullReference();
    return group;
}

int32_t GameFlow::ResultOf(System::String* level)
{
    return FlowProgress::LevelResult(level);
}

bool GameFlow::IsBlockSpecialOpen()
{
    if (levels->get_Count() < kBlockSize)
        return false;
    // Integer division finds the start of the block. With a block size of 5 and index 7, first is
    // 5, results 5 to 8 are added, at most 12, and the sum is held against threshold (5 + 4) / 5 =
    // 1. Those four levels and that threshold must exist.
    const int32_t first = levelIndex / kBlockSize * kBlockSize;
    int32_t sum = 0;
    for (int32_t i = first; i <= first + 3; ++i)
        sum += ResultOf(levels->get_Item(i)->name);
    return sum >= thresholds->get_Item((first + 4) / kBlockSize);
}

// Asks for result 3 throughout: kind 1 over the current list whether or not the group is complete,
// kind 3 over all special levels. An empty list answers true; other kinds answer false.
bool GameFlow::AreAllLevelsBest()
{
    if (levelKind == 1)
    {
        for (LevelEntry* entry : *levels)
            if (ResultOf(entry->name) != 3)
                return false;
        return true;
    }
    if (levelKind == 3)
    {
        for (LevelReference* reference : *Data()->specialLevels)
            if (ResultOf(reference->get_ShortName()) != 3)
                return false;
        return true;
    }
    return false;
}

// Stricter than AreAllLevelsBest: the list must also have the group's expected number of levels,
// so a group still short of levels never counts. The kind is tested first, which keeps
// CurrentGroup from being asked for a group that does not apply.
bool GameFlow::AreGroupLevelsBest()
{
    if (levelKind != 1 || !IsGroupComplete())
        return false;
    for (LevelEntry* entry : *levels)
        if (ResultOf(entry->name) != 3)
            return false;
    return true;
}

bool GameFlow::AreBlockSpecialsBest()
{
    if (levelKind != 1 || !IsGroupComplete())
        return false;
    // Visits only the last slot of each block: 4, 9, 14 and so on for a block size of 5.
    for (int32_t i = kBlockSize - 1; i < levels->get_Count(); i += kBlockSize)
        if (ResultOf(levels->Get(i)->name) != 3)
            return false;
    return true;
}

bool GameFlow::IsGroupComplete() const
{
    return levels->get_Count() == CurrentGroup()->expectedLevelCount;
}

// For kind 1 the last level is the one before the end of the list, because the final slot belongs
// to the block's special level. With 15 levels index 13 answers true and 14 answers false. Kind 3
// compares with the final entry by name; an empty list answers false.
bool GameFlow::IsLastLevel() const
{
    if (levelKind == 3)
    {
        GameData::ReferenceList* special = Data()->specialLevels;
        return special->get_Count() > 0 &&
               Managed::StringEquals(specialLevelName, special->Get(special->get_Count() - 1)->name);
    }
    return levelKind == 1 && levels->get_Count() == levelIndex + 2;
}

bool GameFlow::HasNextLevel() const
{
    if (levelKind == 3)
        return !IsLastLevel();
    if (levelKind != 1)
        return false;
    // No direct next level after a block's last slot or at an interlude stop, even though the list
    // goes on; the list's own end is checked after that.
    if ((levelIndex + 1) % kBlockSize == 0 || (levelIndex == 28 && interludeCount > 1) ||
        (levelIndex == 13 && interludeCount > 0))
        return false;
    return !IsLastLevel();
}

bool GameFlow::IsInterludePoint() const
{
    return (levelIndex == 28 && interludeCount >= 2) || (levelIndex == 13 && interludeCount > 0);
}

// Tied to fixed group and level indices and independent of interludeCount, so it can differ from
// IsInterludePoint.
bool GameFlow::IsInterludeLevel() const
{
    return (groupIndex == 4 || groupIndex == 5) && levelIndex == 13;
}

// True only when a scene name is there to play: cutsceneC after the last level, cutsceneB at the
// interlude level.
bool GameFlow::ShowsGroupCutscene() const
{
    if (levelKind != 1)
        return false;
    if (IsLastLevel() && !IsEmpty(cutsceneC))
        return true;
    return IsInterludeLevel() && !IsEmpty(cutsceneB);
}

// The number passed is the state that goes with the scene; the methods below pair scene and state
// in the same way and hand loadFlag through unchanged.
void GameFlow::LoadSceneOfState1(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kStartScene), 1, loadFlag);
}

void GameFlow::LoadSceneOfState2(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kGroupSelectionScene), 2, loadFlag);
}

void GameFlow::LoadSceneOfState10(int32_t loadFlag)
{
    LoadingScreen::LoadScene(Text(FlowNames::kSceneG), 10, loadFlag);
}

// State 3 is the one GetStateDescription describes by the page of the level-selection screen, so
// the named scene should be such a screen.
void GameFlow::LoadNamedScene(System::String* name, int32_t loadFlag)
{
    LoadingScreen::LoadScene(name, 3, loadFlag);
}

void GameFlow::LoadSceneOfState6()
{
    LoadingScreen::LoadScene(Text(FlowNames::kSceneC), 6, 1);
}

void GameFlow::LoadFixedSceneD()
{
    LoadingScreen::LoadScene(Text(FlowNames::kOwnSceneLevels), kStateLevel, 1);
}

// Leaves levelIndex and the names alone, so the shared scene comes up again with the same level.
void GameFlow::ReloadLevelScene()
{
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

// The pause is lifted before the load is asked for, since this can be reached from a paused game.
void GameFlow::LoadSceneOfState9()
{
    GameTime::set_IsPaused(false);
    LoadingScreen::LoadScene(Text(FlowNames::kSceneF), 9, 0);
}

void GameFlow::LoadGroupSelection()
{
    GameTime::set_IsPaused(false);
    // Written before the load, so the flag is already stored when the group selection scene
    // starts.
    SettingsStore::SetBool(Text(FlowNames::kOpenGroupSelectionKey), true);
    LoadingScreen::LoadScene(Text(FlowNames::kGroupSelectionScene), 2, 1);
}

// The flag must be set before the load: OnSceneLoaded picks it up at the next scene load and then
// opens the group selection.
void GameFlow::ReturnToGroupSelection()
{
    deferredAction = true;
    LoadGroupSelection();
}

// A group with its own scene skips the shared level scene, so index and name are set here; other
// groups go through LoadLevelByName. The entry must come from levels, or IndexOf finds no position
// for it.
void GameFlow::LoadLevelEntry(LevelEntry* entry)
{
    if (entry == nullptr)
        Managed::RaiseNullReference();
    LevelSet* group = CurrentGroup();
    if (!group->ownScene)
    {
        LoadLevelByName(entry->name);
        return;
    }
    levelIndex = levels->IndexOf(entry);
    currentLevelName = entry->name;
    LoadingScreen::LoadScene(Text(FlowNames::kOwnSceneLevels), 7, 1);
}

// Does nothing, without an error, when no level of the current list has the name.
void GameFlow::LoadLevelOfGroup(System::String* name)
{
    for (LevelEntry* entry : *levels)
        if (Managed::StringEquals(entry->name, name))
        {
            LoadLevelEntry(entry);
            return;
        }
}

// Finds the level's data component on its prefab, or null when the path, the prefab or the
// component is missing. The component belongs to the prefab itself, not to an instance, so writing
// to it would change the loaded asset.
ZozezEngine::Component* GameFlow::LoadCurrentLevelPrefab()
{
    System::String* resource = GetCurrentLevelPrefabPath();
    if (resource == nullptr)
        return nullptr;
    // A prefab prepared ahead is taken as it was loaded.
    ZozezEngine::GameObject* prefab = LevelPreloader::Take(resource);
    // Nothing was prepared, so the prefab is loaded here and the caller waits for it.
    if (!ZozezEngine::IsAlive(prefab))
        prefab = Managed::As<ZozezEngine::GameObject>(
            ZozezEngine::Resources::Load(resource, ZozezEngine::TypeOf<ZozezEngine::GameObject>()));
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    ZozezEngine::Component* level = prefab->GetComponent(Managed::NewString(FlowNames::kLevelDataClass));
    return ZozezEngine::IsAlive(level) ? level : nullptr;
}

System::String* GameFlow::GetCurrentLevelPrefabPath()
{
    System::String* path = nullptr;
    if (levelKind == 3)
    {
        if (LevelReference* reference = gameData != nullptr ? gameData->FindSpecialLevel(specialLevelName) : nullptr)
            path = reference->assetPath;
    }
    else if (levelKind == 2)
    {
        // The set's own entries come first; only when none matches is setLevelName looked up as an
        // episode.
        if (levelSet != nullptr && levelSet->levels != nullptr)
            for (LevelEntry* entry : *levelSet->levels)
                if (entry != nullptr && Managed::StringEquals(entry->name, setLevelName))
                {
                    path = entry->assetPath;
                    break;
                }
        // An episode started by name: its level, named by the current level name, lies in the
        // folder of the episode's asset.
        if (path == nullptr && gameData != nullptr)
            if (EpisodeReference* episode = gameData->get_EpisodeSet()->FindEpisode(setLevelName))
                if (System::String* resource = ResourcePathOf(episode->assetPath); resource != nullptr)
                {
                    const std::string folder = Managed::ToUtf8(resource);
                    const size_t slash = folder.rfind('/');
                    // Only the episode asset's folder is kept and the level's name put behind it:
                    // "A/B/C" with level "L1" gives "A/B/L1", and a path without a slash gives
                    // "L1". This is already a resource path, so it returns here instead of passing
                    // through ResourcePathOf, which would cut the prefix length off again.
                    return Managed::NewString(
                        ((slash != std::string::npos ? folder.substr(0, slash + 1) : std::string()) +
                         Managed::ToUtf8(currentLevelName))
                            .c_str());
                }
    }
    else if (levels != nullptr && levelIndex >= 0 && levelIndex < levels->get_Count() &&
             levels->Get(levelIndex) != nullptr)
        path = levels->Get(levelIndex)->assetPath;
    return ResourcePathOf(path);
}

// Turns an asset path into the form Resources::Load takes, without folder prefix and extension:
// the prefix followed by "Levels/A1.prefab" gives "Levels/A1". The prefix is cut by length and not
// compared, so the path must start with it. Null or a path no longer than the prefix gives null.
System::String* GameFlow::ResourcePathOf(System::String* assetPath)
{
    const std::string prefix = FlowNames::kResourcesFolderPrefix;
    const std::string path = assetPath != nullptr ? Managed::ToUtf8(assetPath) : std::string();
    if (path.size() <= prefix.size())
        return nullptr;
    std::string rest = path.substr(prefix.size());
    const size_t dot = rest.rfind('.');
    if (dot != std::string::npos)
        rest.resize(dot);
    return Managed::NewString(rest.c_str());
}

// Index and name are set before the load because the shared scene does not say which level it
// shows. The index must lie within levels.
void GameFlow::LoadLevel(int32_t index)
{
    levelIndex = index;
    currentLevelName = levels->get_Item(index)->name;
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

// At the end of the list GetNextLevelIndex stays where it is, so the last entry is loaded again.
void GameFlow::LoadNextLevel()
{
    LoadLevel(GetNextLevelIndex());
}

void GameFlow::LoadLevelByName(System::String* name)
{
    for (int32_t i = 0; i < levels->get_Count(); ++i)
        if (Managed::StringEquals(levels->Get(i)->name, name))
        {
            LoadLevel(i);
            return;
        }
}

bool GameFlow::OpenLevelNamed(System::String* name)
{
    if (gameData == nullptr || gameData->groups == nullptr)
        return false;
    for (LevelSet* group : *gameData->groups)
    {
        if (group == nullptr || group->levels == nullptr)
            continue;
        for (int32_t i = 0; i < group->levels->Count(); ++i)
            if (Managed::StringEquals(group->levels->Get(i)->name, name))
            {
                // SelectGroup has to come first: LoadLevel looks i up in levels, which only now
                // becomes a copy of this group's list in the same order.
                SelectGroup(group);
                LoadLevel(i);
                return true;
            }
    }
    return false;
}

// Matches the short name but stores the full name in setLevelName, since GetCurrentLevelPrefabPath
// looks the episode up by that and takes the level's file name from currentLevelName.
bool GameFlow::OpenEpisodeLevelNamed(System::String* name)
{
    if (gameData == nullptr || gameData->get_Episodes() == nullptr)
        return false;
    for (EpisodeReference* episode : *gameData->get_Episodes())
        if (episode != nullptr && Managed::StringEquals(episode->get_ShortName(), name))
        {
            // As the bonus selection starts it: kind 2 under the episode's name, its scene the group.
            groupName = Text(FlowNames::kBonusSelectionScene);
            levelKind = 2;
            setLevelName = episode->name;
            currentLevelName = name;
            LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
            return true;
        }
    return false;
}

// Compares short names, unlike LoadSpecialLevel, which passes its name to FindSpecialLevel. A
// missing list answers false rather than raising.
bool GameFlow::OpenSpecialLevelNamed(System::String* name)
{
    if (gameData == nullptr || gameData->specialLevels == nullptr)
        return false;
    for (LevelReference* reference : *gameData->specialLevels)
        if (reference != nullptr && Managed::StringEquals(reference->get_ShortName(), name))
        {
            PlaySpecialLevel(reference);
            return true;
        }
    return false;
}

bool GameFlow::OpenCommandLineLevel()
{
    static bool opened = false;
    if (opened || !HasArg(kArgLevel))
        return false;
    // Set before the search, so the argument is acted on once per run and a name that is not found
    // is neither tried nor warned about again.
    opened = true;
    const std::string name = GetFirstValueForArg(kArgLevel);
    System::String* level = Managed::NewString(name.c_str());
    // The order decides when a name occurs twice: groups first, then episodes, then special
    // levels. Each call starts the load itself, and the rest are skipped after the first success.
    if (OpenLevelNamed(level) || OpenEpisodeLevelNamed(level) || OpenSpecialLevelNamed(level))
        return true;
    ZozezEngine::Debug::LogWarning(Managed::NewString(
        ("-level: no group, episode or named level of the game data holds a level named \"" + name + "\"").c_str()));
    return false;
}

// The special level has a scene of its own name, so name is loaded directly instead of the shared
// scene. The index moves to the block's last slot, where a repeated call leaves it.
void GameFlow::LoadBlockSpecialLevel(System::String* name)
{
    levelIndex = GetBlockSpecialIndex();
    currentLevelName = name;
    LoadingScreen::LoadScene(name, kStateLevel, 1);
}

// Needs a set from SelectLevelSet. The name given is the entry's name within the set; the set
// supplies the scene name that becomes the current level's.
void GameFlow::LoadSetLevel(System::String* name)
{
    if (levelSet == nullptr)
        Managed::RaiseNullReference();
    setLevelName = name;
    currentLevelName = levelSet->GetSceneName(name);
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

// Does not set levelKind: it relies on the 2 from RegisterEpisodeSelection, which also supplied
// the screen asked here.
void GameFlow::StartEpisode(System::String* name)
{
    if (!ZozezEngine::IsAlive(episodeSource))
        Managed::RaiseNullReference("no episode source");
    const Managed::Method* shortName =
        Managed::FindMethod(Managed::GetObjectClass(episodeSource), FlowNames::kEpisodeShortNameMethod, 1, 0);
    if (shortName == nullptr)
        Managed::RaiseNullReference("the episode source gives no short names");
    void* args[] = {name};
    // The names are assigned only after the call returns, so an exception from the screen leaves
    // the former level's names in place.
    auto* result = Managed::As<System::String>(Managed::InvokeThrowing(shortName, episodeSource, args));
    setLevelName = name;
    currentLevelName = result;
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

void GameFlow::OpenEpisode(System::String* name)
{
    // The default false means an episode whose flag was never stored counts as locked. The asked
    // flag is stored before the event goes out, so listeners can already read it.
    if (!FlowProgress::GetBool(Managed::ConcatStrings(Text(ProgressKeys::kNamedFlagPrefix), name), false))
    {
        FlowProgress::SetBool(Text(FlowNames::kLockedEpisodeAskedKey), true);
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::GroupSelection));
        return;
    }
    StartEpisode(name);
}

// Leaves levelKind and groupName alone, so kind 3 must have been chosen before. An unknown name
// raises after specialLevelName has already changed.
void GameFlow::LoadSpecialLevel(System::String* name)
{
    specialLevelName = name;
    LevelReference* reference = Data()->FindSpecialLevel(name);
    if (reference == nullptr)
        Managed::RaiseNullReference();
    currentLevelName = reference->get_ShortName();
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

// Sets kind and group itself, so it needs no earlier selection, unlike LoadSpecialLevel.
void GameFlow::PlaySpecialLevel(LevelReference* reference)
{
    if (reference == nullptr)
        Managed::RaiseNullReference();
    specialLevelName = reference->name;
    currentLevelName = reference->get_ShortName();
    groupName = Text(FlowNames::kSceneF);
    levelKind = 3;
    LoadingScreen::LoadScene(Text(FlowNames::kLevelScene), kStateLevel, 1);
}

namespace
{
LevelReference* SpecialLevelAfter(GameData* data, System::String* name)
{
    GameData::ReferenceList* special = data->specialLevels;
    // Stops one short of the end, so both the last level and an unknown name give null.
    for (int32_t i = 0; i + 1 < special->get_Count(); ++i)
        if (Managed::StringEquals(special->Get(i)->name, name))
            return special->Get(i + 1);
    return nullptr;
}
} // namespace

LevelReference* GameFlow::GetNextEpisodeLevel() const
{
    return levelKind == 3 ? SpecialLevelAfter(Data(), specialLevelName) : nullptr;
}

// Does not test levelKind, unlike GetNextEpisodeLevel, and answers with an empty text where that
// gives null.
System::String* GameFlow::GetNextSpecialLevelName() const
{
    LevelReference* next = SpecialLevelAfter(Data(), specialLevelName);
    return next != nullptr && next->name != nullptr ? next->name : Text("");
}

// The name of the group after the current one, given only at the last level of a kind 1 group;
// after the last group there is nothing to name. It goes by position and does not check the
// level's result.
System::String* GameFlow::GetUnlockedEntry() const
{
    if (levelKind != 1 || !IsLastLevel() || !ZozezEngine::IsAlive(gameData) || gameData->groups == nullptr)
        return Text("");
    const int32_t next = groupIndex + 1;
    if (next >= gameData->groups->get_Count())
        return Text("");
    LevelSet* group = gameData->groups->get_Item(next);
    return group != nullptr && group->name != nullptr ? group->name : Text("");
}

void GameFlow::AdvanceAfterLevel()
{
    if (levelKind == 3)
    {
        LevelReference* next = GetNextEpisodeLevel();
        // Past the last special level a fixed name is loaded; it must be among the special levels,
        // or LoadSpecialLevel raises.
        LoadSpecialLevel(next != nullptr ? next->name : Text(FlowNames::kAfterLastSpecialLevel));
        return;
    }
    // The page is that of the level just won, whatever loads next.
    const int32_t won = levelIndex;
    // All the values below are read before a load starts, because LoadLevel replaces levelIndex.
    // For a block size of 5, next 11 has blockFirst 10.
    const int32_t next = GetNextLevelIndex();
    const int32_t blockFirst = next / kBlockSize * kBlockSize;
    const bool locked = ObjectRegistry::IsLocked(groupIndex, next);
    const bool blockOpen = ObjectRegistry::IsOpen(groupIndex, blockFirst);
    LevelRules::NameList* names = ObjectRegistry::GetObjects(groupIndex);
    // The name list may be shorter than the level list; a position beyond its end counts as not
    // marked.
    const bool nextMarked = next < names->get_Count() && FlowProgress::IsNameMarked(names->Get(next));
    const bool blockMarked = blockFirst < names->get_Count() && FlowProgress::IsNameMarked(names->Get(blockFirst));
    // Moving on within a block is allowed; stepping onto the first level of a new block needs that
    // level marked or open, and otherwise the player is sent out of the level.
    if (next % kBlockSize != 0 || blockMarked || blockOpen)
    {
        const int32_t result = ResultOf(levels->get_Item(levelIndex)->name);
        // The offer replaces the next level only if that level is locked, the switch is on and the
        // level just played has result 1 or 2. With 3 the level loads, and with 0 as well.
        if (locked && SwitchE() && result != 3 && result != 0)
        {
            ObjectRegistry::ActivateEntry(ObjectRegistry::kUnlockOfferEntry);
            FlowProgress::SetBool(Text(FlowNames::kUnlockOfferShownKey), true);
            EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::LeaveLevel));
        }
        else
        {
            // Opens the group one step further when the level played was the furthest open one or
            // beyond. With value 6, index 5 gives 6 >= 6 and stores 7, while index 4 gives 5 and
            // changes nothing. It must run before LoadLevel, which overwrites levelIndex.
            if (SwitchE() && result == 3 && levelIndex + 1 >= FlowProgress::GroupValue(groupIndex))
                FlowProgress::SetGroupValue(groupIndex, FlowProgress::GroupValue(groupIndex) + 1);
            LoadLevel(next);
        }
    }
    else
    {
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::LeaveLevel));
    }
    if (!IsEmpty(groupName))
    {
        // Pages hold 15 levels, and position 13 of a page turns to the next one while the
        // following level is unmarked. Index 13 gives 0 + 1 = 1, or 0 if it is marked; index 20
        // gives 1; index 28 gives 1 + 1 = 2.
        const int32_t page = won / 15 + (won % 15 == 13 && !nextMarked ? 1 : 0);
        SettingsStore::SetInt(Concat(groupName, FlowNames::kLevelPageSuffix), page);
    }
}

// Loads the scene that is actually open and keeps the state, whatever the level fields say. The
// scene's name goes into the progress store first.
void GameFlow::ReloadCurrentScene(int32_t loadFlag)
{
    System::String* scene = ZozezEngine::Application::get_loadedLevelName();
    FlowProgress::SetString(Text(FlowNames::kReloadedSceneKey), scene);
    LoadingScreen::LoadScene(scene, state, loadFlag);
}

void GameFlow::SpawnSavedPrefab()
{
    System::String* saved = FlowProgress::GetString(Text(FlowNames::kSavedPrefabKey), Text(""));
    System::Type* gameObjectType = ZozezEngine::TypeOf<ZozezEngine::GameObject>();
    ZozezEngine::Object* prefab = nullptr;
    if (!IsEmpty(saved))
        prefab = ZozezEngine::Resources::Load(Managed::ConcatStrings(Text(FlowNames::kSavedPrefabPrefix), saved),
                                              gameObjectType);
    // Nothing saved, or a saved name without a prefab: the default one.
    if (prefab == nullptr)
        prefab = ZozezEngine::Resources::Load(Text(FlowNames::kDefaultSavedPrefab), gameObjectType);
    // Placed at (0, 0, 10) without rotation.
    ZozezEngine::Object::Instantiate(prefab, ZozezEngine::Vector3(0.0F, 0.0F, 1.0F) * 10.0F,
                                     ZozezEngine::Quaternion::get_identity());
}

// Kinds 2 and 3 drop the first two characters of the stored name, so a shorter name raises an
// exception.
System::String* GameFlow::GetLevelLabel()
{
    switch (levelKind)
    {
    case 3:
        return WithoutFirstTwo(specialLevelName);
    case 2:
        return WithoutFirstTwo(setLevelName);
    case 1:
    {
        // The number the level-selection screen shows on the level's button.
        const Managed::Method* format =
            FindStaticStep(FlowNames::kLevelSelectionClass, FlowNames::kLevelLabelFormatMethod, 1);
        if (format == nullptr)
            Managed::RaiseNullReference("GameFlow: no level selection screen formats the level number");
        // The argument array carries addresses, so the called method gets a local copy and cannot
        // alter levelIndex.
        int32_t index = levelIndex;
        void* args[] = {&index};
        return Managed::As<System::String>(Managed::InvokeThrowing(format, nullptr, args));
    }
    default:
        return Text(FlowNames::kNoLevelLabel);
    }
}

// For kind 1 the group is found by comparing names with groupName and not by groupIndex; without a
// match the no-level label is given.
System::String* GameFlow::GetGroupLabel()
{
    switch (levelKind)
    {
    case 3:
        return Text(FlowNames::kSpecialGroupLabel);
    case 2:
        return Text(FlowNames::kSetGroupLabel);
    case 1:
        for (LevelSet* group : *Data()->groups)
            if (group != nullptr && Managed::StringEquals(group->name, groupName))
                return group->title;
        return Text(FlowNames::kNoLevelLabel);
    default:
        return Text(FlowNames::kNoLevelLabel);
    }
}

// The key that scene texts, leaderboards and the state description share, so changing its form
// changes all three. State 10 is tested first because levelKind keeps the value of the last
// selection. For kind 1 it is group title, separator and level label.
System::String* GameFlow::GetCurrentSceneKey()
{
    if (state == 10)
        return Text(FlowNames::kSandboxSceneKey);
    switch (levelKind)
    {
    case 3:
        return specialLevelName;
    case 2:
        return state == kStateLevel ? setLevelName : groupName;
    case 1:
        return Managed::ConcatStrings(Concat(GetGroupLabel(), FlowNames::kSceneKeySeparator), GetLevelLabel());
    default:
        return ZozezEngine::Application::get_loadedLevelName();
    }
}

System::String* GameFlow::GetStateDescription()
{
    if (state == 3)
    {
        System::String* kind = Text("");
        if (levelKind == 3)
            kind = Text(FlowNames::kSpecialKindText);
        else if (levelKind == 2)
            kind = Text(FlowNames::kSetKindText);
        else if (levelKind == 1)
            kind = CurrentGroup()->title;
        // The page the level-selection screen shows.
        int32_t shown = 0;
        // The page is read from the live screen by field name and stays 0 when the object, the
        // component or the field is missing.
        if (ZozezEngine::GameObject* screen = ZozezEngine::GameObject::Find(Text(FlowNames::kLevelSelectionObject)))
            if (ZozezEngine::Component* selection = screen->GetComponentByName(Text(FlowNames::kLevelSelectionClass)))
                shown = ReadIntField(selection, FlowNames::kLevelSelectionPageField);
        return Concat(Managed::ConcatStrings(Concat(kind, FlowNames::kDescriptionSeparator), DecimalText(shown)),
                      FlowNames::kDescriptionEnding);
    }
    if (state == kStateLevel)
        return GetCurrentSceneKey();
    // Counted from the table itself, so adding a name widens the range by itself. A state outside
    // it is shown as its number.
    constexpr int32_t kNamed = static_cast<int32_t>(sizeof(FlowNames::kStateNames) / sizeof(FlowNames::kStateNames[0]));
    return state >= 0 && state < kNamed ? Text(FlowNames::kStateNames[state]) : DecimalText(state);
}

// Only a running level has a leaderboard; every other state gives an empty text.
System::String* GameFlow::GetLeaderboardId()
{
    if (state != kStateLevel)
        return Text("");
    return Managed::ConcatStrings(Text(FlowNames::kLeaderboardPrefix), GetCurrentSceneKey());
}

// The first pair with the key wins, and a key without a pair gives an empty text rather than null.
System::String* GameFlow::GetSceneText()
{
    System::String* key = GetCurrentSceneKey();
    for (SceneText* pair : *sceneTexts)
        if (pair != nullptr && Managed::StringEquals(pair->key, key))
            return pair->text;
    return Text("");
}

System::String* GameFlow::GetSpecialLevelTitle()
{
    LevelReference* reference = Data()->FindSpecialLevel(specialLevelName);
    return reference != nullptr && reference->title != nullptr ? reference->title : Text("");
}

// Kind 1 uses the current group's own asset, every other kind the shared pair in the asset set. A
// missing reference gives null, while missing game data raises.
ZozezEngine::Object* GameFlow::GetGroupAsset(bool first)
{
    if (levelKind == 1)
    {
        AssetReference* reference = first ? CurrentGroup()->assetA : CurrentGroup()->assetB;
        return reference != nullptr ? reference->Load<ZozezEngine::Object>() : nullptr;
    }
    AssetReferenceSet* set = Data()->assetSet;
    AssetReference* reference = set == nullptr ? nullptr : (first ? set->groupAssetA : set->groupAssetB);
    return reference != nullptr ? reference->Load<ZozezEngine::Object>() : nullptr;
}

ZozezEngine::Object* GameFlow::GetGroupAssetA()
{
    return GetGroupAsset(true);
}

ZozezEngine::Object* GameFlow::GetGroupAssetB()
{
    return GetGroupAsset(false);
}

// Reads the group at groupIndex without testing levelKind, so for other kinds it answers for
// whichever group that index still points to.
int32_t GameFlow::GetGroupFlags()
{
    return CurrentGroup()->flags;
}

int32_t GameFlow::GetGroupNumber()
{
    return CurrentGroup()->number;
}

// The level the cutscene belongs to is made current first, so play can go on from it afterwards.
void GameFlow::LoadCutscene(LevelEntry* entry, System::String* scene)
{
    if (entry == nullptr)
        Managed::RaiseNullReference();
    levelIndex = levels->IndexOf(entry);
    currentLevelName = entry->name;
    LoadingScreen::LoadScene(scene, 5, 1);
}

void GameFlow::PlayCutsceneA()
{
    LoadingScreen::LoadScene(cutsceneA, 5, 1);
}

void GameFlow::PlayCutsceneB(int32_t argument)
{
    // Stored before the load so that it is in place when the cutscene's scene starts.
    cutsceneArgument = argument;
    LoadingScreen::LoadScene(cutsceneB, 5, 1);
}

// The interlude level takes cutsceneB with argument 0, even if it is also the last level and
// cutsceneC is set.
void GameFlow::PlayCutsceneC()
{
    if (IsInterludeLevel())
        PlayCutsceneB(0);
    else
        LoadingScreen::LoadScene(cutsceneC, 5, 1);
}

// Only records the request: state keeps its old value until CommitPendingState, so listeners to
// this event still see the state being left. A second request before then replaces the first.
void GameFlow::SetGameState(int32_t requested)
{
    pendingState = requested;
    EventDispatcher<GameStateEvent>::Send(GameStateEvent(state, requested));
    ZozezEngine::GameObject::New(FlowNames::kStateChangeCompanion)->AddComponent<StateChangeCompanion>();
}

void GameFlow::CommitPendingState()
{
    // 0 stands for no request, so a repeated call does not overwrite previousState with the
    // current state. It also means 0 cannot be requested as a state.
    if (pendingState == 0)
        return;
    previousState = state;
    state = pendingState;
    pendingState = 0;
}

void GameFlow::OnLevelWasLoaded(int32_t)
{
    OnSceneLoaded();
}

void GameFlow::OnSceneLoaded()
{
    CreateSceneCompanion();
    if (!deferredAction)
        return;
    // Cleared before the checks below, so one request is acted on at most once, even if the loaded
    // scene has no group selection.
    deferredAction = false;
    ZozezEngine::GameObject* screen = ZozezEngine::GameObject::Find(Text(FlowNames::kGroupSelectionObject));
    if (screen == nullptr || screen->GetComponentByName(Text(FlowNames::kGroupSelectionClass)) == nullptr)
        return;
    // The opening method is static and found by name; if there is none, the screen simply stays as
    // it loaded.
    if (const Managed::Method* open = FindStaticStep(FlowNames::kGroupSelectionClass, FlowNames::kGroupSelectionOpen))
        Managed::InvokeThrowing(open, nullptr, nullptr);
}

void GameFlow::QuitApplication()
{
    ZozezEngine::Application::Quit();
}
