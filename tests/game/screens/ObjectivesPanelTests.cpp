// The objective slot's icons, time text and coin marks, and the in-level objectives panel.

#include "Runtime/Serialize/ResourceManager.h"

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelManager.h"
#include "game/savedata/Localization.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectiveInformation.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <sstream>
#include <string>

namespace ObjectivesPanelTests
{
using namespace ZozezEngine;

// Builds objective slots and panels out of plain game objects, drives them through direct calls or
// a single game frame, and reads the result back from the objects themselves. The helpers build
// the child hierarchy under the names the slot and panel classes publish, and the readers find the
// children again by those same names. Panels are assembled while inactive and then activated, so
// their start-up meets finished slots, objectives and stored progress. Progress, the loaded
// resources and the localization instance are shared state, so each test sets what it needs before
// the object under test runs.
class ObjectivesPanelTest : public ScreenTests::ScreenTest
{
protected:

    // A null parent leaves the new object where Make put it, which is how the tests get a
    // free-standing slot.
    GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* object = Make(name);
        if (parent != nullptr)
            object->get_transform()->set_parent(parent->get_transform());
        return object;
    }

    // A slot with its alternate look, a time text with its shadow, and (optionally) a
    // coin-mark group with marks 1 to 5.
    ObjectiveSlot* Slot(GameObject* parent, const char* name, bool coins)
    {
        GameObject* object = Child(parent, name);
        object->AddComponent<MeshRenderer>();
        Child(object, ObjectiveSlot::kAlternateLookName)->AddComponent<MeshRenderer>();
        GameObject* time = Child(object, ObjectiveSlot::kTimeTextName);
        // The placeholder lets a test tell a text that was left alone from one that was written.
        // The shadow below gets the same one, so both can be checked separately.
        time->AddComponent<TextMesh>()->set_text(Managed::NewString("unset"));
        Child(time, ObjectiveSlot::kTimeShadowName)->AddComponent<TextMesh>()->set_text(Managed::NewString("unset"));
        if (coins)
        {
            // The names end in 1 to 5, counted from one, and Marks reads them back with the same
            // numbering. Without a coin group the slot has only its alternate look and its time
            // text as children.
            GameObject* group = Child(object, ObjectiveSlot::kCoinGroupName);
            for (int n = 1; n <= 5; ++n)
                Child(group, (ObjectiveSlot::kCoinMarkPrefix + std::to_string(n)).c_str());
        }
        // The component is added last, so that any lookup it makes finds the children already in
        // place.
        return object->AddComponent<ObjectiveSlot>();
    }

    // Creates an objective of the given kind of class with its icons in list order. Icon i stands
    // at x = i, y = 2 with scale 0.5, so the position of a placed icon tells which entry it came
    // from. All icons of one objective share a single prefab. The kind field is not set here; a
    // test that depends on it must set it.
    template <class T> T* Objective(int32_t id, int icons)
    {
        auto* objective = Make("objective")->AddComponent<T>();
        objective->id = id;
        GameObject* prefab = Make("icon prefab");
        prefab->AddComponent<MeshRenderer>();
        for (int i = 0; i < icons; ++i)
            objective->get_Icons()->Add(ObjectiveIcon::New(prefab, Vector3(static_cast<float>(i), 2.0F, 0.0F), 0.5F));
        return objective;
    }

    // The shadow is a child of the time text, not of the slot, so the second lookup starts from
    // the text. Both children must exist, because the lookup results are used without a check.
    static std::string TimeText(ObjectiveSlot* slot, bool shadow)
    {
        Transform* time = slot->get_transform()->Find(Managed::NewString(ObjectiveSlot::kTimeTextName));
        if (shadow)
            time = time->Find(Managed::NewString(ObjectiveSlot::kTimeShadowName));
        return Managed::ToUtf8(time->get_gameObject()->GetComponent<TextMesh>()->get_text());
    }

    // Returns one character a mark, '1' for on, so an amount of 3 reads "11100". It reads each
    // mark's own flag, which stays as it was when the group around it is hidden. All five marks
    // must exist, so it can't be used once one has been destroyed.
    static std::string Marks(Transform* group)
    {
        std::string shown;
        for (int n = 1; n <= 5; ++n)
            shown += group->Find(Managed::NewString((ObjectiveSlot::kCoinMarkPrefix + std::to_string(n)).c_str()))
                             ->get_gameObject()
                             ->get_activeSelf()
                         ? '1'
                         : '0';
        return shown;
    }

    // The alternate look is switched through its renderer's enabled flag, not through the object's
    // active flag, so the renderer is what has to be read.
    static bool AlternateShown(ObjectiveSlot* slot)
    {
        return static_cast<ZozezEngine::Renderer*>(slot->alternateLook->get_renderer())->get_enabled();
    }
};

TEST_F(ObjectivesPanelTest, ShowCoinsShowsMarksUpToTheAmountAndCanDetachTheGroup)
{
    // The slot needs a parent here, because detaching moves the coin group up to it.
    GameObject* holder = Make("holder");
    ObjectiveSlot* slot = Slot(holder, "slot", true);
    Transform* group = slot->get_transform()->Find(Managed::NewString(ObjectiveSlot::kCoinGroupName));
    const struct
    {
        int32_t amount;
        const char* marks;
    } cases[] = {{0, "00000"}, {3, "11100"}, {5, "11111"}, {9, "11111"}};
    // The same slot goes through all the amounts, starting at 0, so the first case shows that
    // marks are switched off and the later ones that they come on again. An amount of 9 simply
    // lights the five marks there are.
    for (const auto& c : cases)
    {
        slot->ShowCoins(true, c.amount, false);
        EXPECT_TRUE(group->get_gameObject()->get_activeSelf());
        EXPECT_EQ(c.marks, Marks(group)) << c.amount;
    }
    // The amount 2 differs from the five marks lit by the last case: had the call still written
    // the marks, they would read "11000".
    slot->ShowCoins(false, 2, false);
    EXPECT_FALSE(group->get_gameObject()->get_activeSelf());
    EXPECT_EQ("11111", Marks(group)) << "hidden: the marks are left";

    // A missing mark is skipped; the others still follow the amount.
    slot->ShowCoins(true, 0, false);
    Transform* third = group->Find(Managed::NewString((ObjectiveSlot::kCoinMarkPrefix + std::string("3")).c_str()));
    // Immediate destruction is needed because an ordinary Destroy takes effect only at the end of
    // the frame, and the next call would still find the mark.
    ZozezEngine::Object::DestroyImmediate(third->get_gameObject());
    slot->ShowCoins(true, 5, false);
    for (int n : {1, 2, 4, 5})
        EXPECT_TRUE(group->Find(Managed::NewString((ObjectiveSlot::kCoinMarkPrefix + std::to_string(n)).c_str()))
                        ->get_gameObject()
                        ->get_activeSelf())
            << n;

    slot->ShowCoins(true, 1, true);
    EXPECT_EQ(holder->get_transform(), group->get_parent()) << "detached to the slot's parent";

    ObjectiveSlot* bare = Slot(holder, "bare", false);
    // Counted after the bare slot was added, so only something moved out of that slot could change
    // the number.
    const int32_t children = holder->get_transform()->get_childCount();
    bare->ShowCoins(true, 3, true);
    EXPECT_EQ(children, holder->get_transform()->get_childCount()) << "no group: nothing moves";
}

TEST_F(ObjectivesPanelTest, ShowPlacesTheIconsAndWritesATimedLimitAsMinutesAndSeconds)
{
    ObjectiveSlot* slot = Slot(nullptr, "slot", true);
    // The slot already has its alternate look, time text and coin group as children. New icons
    // come after them, so the icon with index 1 is child before + 1.
    const int32_t before = slot->get_transform()->get_childCount();
    auto* timed = Objective<TimedChallenge>(1, 2);
    timed->limit = 75.0F;
    slot->Show(timed);
    ASSERT_EQ(before + 2, slot->get_transform()->get_childCount());
    Transform* second = slot->get_transform()->GetChild(before + 1);
    EXPECT_EQ(1.0F, second->get_localPosition().x);
    EXPECT_EQ(2.0F, second->get_localPosition().y);
    // The icon's scale of 0.5 reaches x, while z stays 1.
    EXPECT_EQ(0.5F, second->get_localScale().x);
    EXPECT_EQ(1.0F, second->get_localScale().z);
    EXPECT_EQ("01:15:00", TimeText(slot, false));
    EXPECT_EQ("01:15:00", TimeText(slot, true));
    const struct
    {
        float limit;
        // The fields are minutes, seconds and hundredths. 3675 s is 1 h 1 min 15 s and the hour is
        // dropped. 74.9996 s rounds to 75000 ms, giving 01:15:00, but 74.9994 s rounds to 74999
        // ms, whose 999 ms are cut to 99 hundredths.
        const char* text;
    } limits[] = {{3675.0F, "01:15:00"},  // an hour and more: the minutes within the hour
                  {74.9996F, "01:15:00"}, // the span rounds to whole milliseconds
                  {74.9994F, "01:14:99"}, // and the hundredths are cut, as the timer cuts them
                  {7.5F, "00:07:50"},
                  {6.75F, "00:06:75"},
                  {59.4F, "00:59:40"}};
    for (const auto& c : limits)
    {
        timed->limit = c.limit;
        slot->Show(timed);
        EXPECT_EQ(c.text, TimeText(slot, false)) << c.limit;
    }

    ObjectiveSlot* empty = Slot(nullptr, "empty slot", true);
    const int32_t emptyBefore = empty->get_transform()->get_childCount();
    auto* noIcons = Objective<TimedChallenge>(2, 0);
    // A limit of 30 would read "00:30:00" if it were written, so "unset" below proves that an
    // objective without icons skips the text as well.
    noIcons->limit = 30.0F;
    empty->Show(noIcons);
    EXPECT_EQ(emptyBefore, empty->get_transform()->get_childCount());
    EXPECT_EQ("unset", TimeText(empty, false)) << "no icons: the time text is left";
}

// An icon whose shared material's name starts with the shared-icon prefix takes the first
// loaded material, every other icon the second.
TEST_F(ObjectivesPanelTest, ShowGivesSharedIconsTheFirstMaterialAndTheOthersTheSecond)
{
    const auto lowered = [](std::string path)
    {
        // The resources are registered under lower-case paths. The cast to unsigned char matters
        // because tolower is undefined for negative values, which a plain char may hold.
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    const auto material = [this](const char* name)
    {
        ZozezEngine::Material* made = MakePlainMaterial(name);
        m_Made.push_back(made->GetInstanceID());
        return made;
    };
    ZozezEngine::Material* sharedLoaded = material("loaded shared");
    ZozezEngine::Material* otherLoaded = material("loaded other");
    // Both materials must be registered before Show runs, since that is when the slot needs them.
    GetResourceManager()->AddResource(lowered(ObjectiveSlot::kSharedIconMaterial), sharedLoaded->GetInstanceID());
    GetResourceManager()->AddResource(lowered(ObjectiveSlot::kIconMaterial), otherLoaded->GetInstanceID());

    auto* objective = Make("objective")->AddComponent<LevelChallenge>();
    // The prefix at the start, the prefix later in the name, and another name.
    for (const std::string& name : {std::string(ObjectiveSlot::kSharedIconPrefix) + "Objectives",
                                    "My" + std::string(ObjectiveSlot::kSharedIconPrefix), std::string("Plain")})
    {
        GameObject* prefab = Make("icon prefab");
        // All three prefabs have the same object name, so only the name of the shared material can
        // tell them apart.
        prefab->AddComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(material(name.c_str()));
        objective->get_Icons()->Add(ObjectiveIcon::New(prefab, Vector3(), 1.0F));
    }
    ObjectiveSlot* slot = Slot(nullptr, "slot", false);
    const int32_t before = slot->get_transform()->get_childCount();
    slot->Show(objective);
    ASSERT_EQ(before + 3, slot->get_transform()->get_childCount());
    // The comparison is by pointer, so a copy of the loaded material would fail. The second icon
    // has the prefix inside its name but not at the start, and therefore counts as an ordinary
    // one.
    const ZozezEngine::Material* expected[] = {sharedLoaded, otherLoaded, otherLoaded};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* renderer =
            static_cast<ZozezEngine::Renderer*>(slot->get_transform()->GetChild(before + i)->get_gameObject()->get_renderer());
        EXPECT_EQ(expected[i], renderer->get_sharedMaterial()) << "icon " << i;
    }
}

TEST_F(ObjectivesPanelTest, AnAchievedSecondObjectiveIsListedFirstAndMissingExtrasLeaveSlotsEmpty)
{
    const int32_t firstId = 71;
    const int32_t secondId = 72;
    // The second objective's entry is stored before the panel becomes active, because the order
    // and the looks are settled in the panel's first frame.
    GameProgress::SetIndexedEntry(GameFlow::get_Instance()->get_CurrentLevelName(), secondId);

    GameObject* panelObject = Make("panel");
    // Kept inactive while it is assembled, so that start-up waits for SetActive(true) and finds
    // the slots and objectives complete.
    panelObject->SetActive(false);
    GameObject* group = Child(panelObject, ObjectivesPanel::kSlotGroupName);
    Slot(group, ObjectivesPanel::kCompletionSlotName, true);
    Slot(group, ObjectivesPanel::kFirstSlotName, true);
    Slot(group, ObjectivesPanel::kSecondSlotName, true);
    auto* panel = panelObject->AddComponent<ObjectivesPanel>();
    LevelChallenge* first = Objective<LevelChallenge>(firstId, 1);
    LevelChallenge* second = Objective<LevelChallenge>(secondId, 1);
    panel->set_CompletionObjective(Objective<LevelChallenge>(0, 1));
    panel->set_Objectives(LevelObjectiveSet::ObjectiveList::New());
    panel->objectives->Add(first);
    panel->objectives->Add(second);
    panelObject->SetActive(true);
    RunGameFrame(0.02);

    // The reordering happens in the panel's own list: ids 71, 72 become 72, 71. No entry is lost
    // or doubled, and the slots follow the new order, so the first slot shows 72.
    ASSERT_EQ(2, panel->objectives->get_Count());
    EXPECT_EQ(second, panel->objectives->get_Item(0));
    EXPECT_EQ(first, panel->objectives->get_Item(1));
    EXPECT_TRUE(AlternateShown(panel->firstSlot)) << "the achieved one, first";
    EXPECT_FALSE(AlternateShown(panel->secondSlot));

    // One extra objective: the second slot stays empty.
    GameObject* lone = Make("lone panel");
    lone->SetActive(false);
    GameObject* loneGroup = Child(lone, ObjectivesPanel::kSlotGroupName);
    Slot(loneGroup, ObjectivesPanel::kCompletionSlotName, true);
    Slot(loneGroup, ObjectivesPanel::kFirstSlotName, true);
    ObjectiveSlot* emptySlot = Slot(loneGroup, ObjectivesPanel::kSecondSlotName, true);
    // Taken before the panel runs, so an icon placed in the unused slot would show up as an extra
    // child.
    const int32_t emptyChildren = emptySlot->get_transform()->get_childCount();
    auto* lonePanel = lone->AddComponent<ObjectivesPanel>();
    lonePanel->set_CompletionObjective(Objective<LevelChallenge>(0, 1));
    ASSERT_NE(nullptr, lonePanel->objectives) << "a new panel holds an empty list of extra objectives";
    EXPECT_EQ(0, lonePanel->objectives->get_Count());
    lonePanel->objectives->Add(Objective<LevelChallenge>(firstId, 1));
    lone->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_EQ(emptyChildren, emptySlot->get_transform()->get_childCount());
    // Besides getting no icon, the unused slot has its coin group switched off, so no coin is
    // offered for an objective that does not exist.
    EXPECT_FALSE(emptySlot->get_transform()->Find(Managed::NewString(ObjectiveSlot::kCoinGroupName))->get_gameObject()->get_activeSelf());
}
// Start marks every objective whose reward is unpaid with one coin and gives the completed
// level's completion slot its achieved look; a suppressed panel hides its slots. The refresh
// takes the level's list again and looks up again only the two extra slots.
TEST_F(ObjectivesPanelTest, CoinsMarkUnpaidRewardsAndTheRefreshTakesTheLevelsListIntoTheExtraSlots)
{
    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    System::String* level = GameFlow::get_Instance()->get_CurrentLevelName();
    // The two flags are achieved and paid, in that order. GetObjectiveState answers for the paid
    // one: true for id 0, false for 71. Id 72 gets no entry at all and so counts as neither.
    GameProgress::SetIndexedEntryState(level, 0, true, true);  // paid
    GameProgress::SetIndexedEntryState(level, 71, true, false); // achieved, unpaid
    ASSERT_TRUE(GameProgress::GetObjectiveState(level, 0));
    ASSERT_FALSE(GameProgress::GetObjectiveState(level, 71));
    GameProgress::MarkNameB(level);

    GameObject* panelObject = Make("panel");
    panelObject->SetActive(false);
    GameObject* group = Child(panelObject, ObjectivesPanel::kSlotGroupName);
    ObjectiveSlot* completion = Slot(group, ObjectivesPanel::kCompletionSlotName, true);
    ObjectiveSlot* first = Slot(group, ObjectivesPanel::kFirstSlotName, true);
    ObjectiveSlot* second = Slot(group, ObjectivesPanel::kSecondSlotName, true);
    auto* panel = panelObject->AddComponent<ObjectivesPanel>();
    panel->set_CompletionObjective(Objective<LevelChallenge>(0, 1));
    panel->objectives->Add(Objective<LevelChallenge>(71, 1));
    panel->objectives->Add(Objective<LevelChallenge>(72, 1));
    panelObject->SetActive(true);
    RunGameFrame(0.02);

    // Marks alone would report the flags left inside a hidden group, so the group's own state is
    // checked first.
    const auto coins = [](ObjectiveSlot* slot) -> std::string {
        Transform* marks = slot->get_transform()->Find(Managed::NewString(ObjectiveSlot::kCoinGroupName));
        return marks->get_gameObject()->get_activeSelf() ? Marks(marks) : "hidden";
    };
    EXPECT_EQ("hidden", coins(completion)) << "its reward is paid";
    EXPECT_EQ("10000", coins(first)) << "achieved, its reward not yet paid";
    // The coin depends only on the reward being unpaid, not on the objective being achieved: 71
    // and 72 both show one, though only 71 has the alternate look.
    EXPECT_EQ("10000", coins(second));
    EXPECT_TRUE(AlternateShown(completion)) << "the level is completed";
    EXPECT_TRUE(AlternateShown(first));
    EXPECT_FALSE(AlternateShown(second));

    // Not suppressed: HideIfSuppressed leaves everything.
    panel->HideIfSuppressed();
    EXPECT_TRUE(group->get_activeSelf());

    // The refresh: the level's list into the two extra slots, the completion slot kept.
    const int32_t firstChildren = first->get_transform()->get_childCount();
    const int32_t secondChildren = second->get_transform()->get_childCount();
    // Different icon counts, 3 and 2, show which objective ended up in which slot.
    set->get_Objectives()->Add(Objective<LevelChallenge>(73, 3));
    set->get_Objectives()->Add(Objective<LevelChallenge>(74, 2));
    // The old completion slot gives up its name and a new slot takes it. A fresh lookup by name
    // would therefore find the new one, and the check below would notice.
    completion->get_gameObject()->set_name(Managed::NewString("old completion"));
    Slot(group, ObjectivesPanel::kCompletionSlotName, true);
    panel->RefreshExtraObjectives();
    // The panel holds the level's list itself, not a copy, so later changes to that list reach the
    // panel too.
    EXPECT_EQ(set->get_Objectives(), panel->objectives);
    EXPECT_EQ(first, panel->firstSlot);
    EXPECT_EQ(completion, panel->completionSlot) << "only the extra slots are looked up again";
    EXPECT_EQ(firstChildren + 3, first->get_transform()->get_childCount());
    EXPECT_EQ(secondChildren + 2, second->get_transform()->get_childCount());

    // Suppressed: the slots hide and the refresh changes nothing.
    set->objectivesSuppressed = true;
    LevelObjectiveSet::ObjectiveList* shown = panel->objectives;
    // Replacing the list, not emptying it, keeps the panel's old list intact and lets a pointer
    // comparison show whether the panel took the level's list again.
    set->objectives = LevelObjectiveSet::ObjectiveList::New();
    panel->HideIfSuppressed();
    EXPECT_FALSE(group->get_activeSelf());
    EXPECT_EQ(shown, panel->objectives);
    EXPECT_EQ(firstChildren + 3, first->get_transform()->get_childCount());

    // The suppression flag is still set from above, so this panel is suppressed from its very
    // first frame.
    GameObject* hidden = Make("suppressed panel");
    hidden->SetActive(false);
    GameObject* hiddenGroup = Child(hidden, ObjectivesPanel::kSlotGroupName);
    ObjectiveSlot* untouched = Slot(hiddenGroup, ObjectivesPanel::kCompletionSlotName, true);
    auto* suppressed = hidden->AddComponent<ObjectivesPanel>();
    suppressed->set_CompletionObjective(Objective<LevelChallenge>(0, 1));
    const int32_t untouchedChildren = untouched->get_transform()->get_childCount();
    hidden->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_FALSE(hiddenGroup->get_activeSelf());
    EXPECT_EQ(nullptr, suppressed->completionSlot) << "it stops before looking the slots up";
    EXPECT_EQ(untouchedChildren, untouched->get_transform()->get_childCount());
}

// The information texts come from the shipped texts, in the current language, with the
// objective's own limit and part; a kind without an information text gives none.
TEST_F(ObjectivesPanelTest, InformationTextsFillInTheObjectivesOwnLimitsInTheCurrentLanguage)
{
    const std::string document = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    GameObject* holder = Make("localization");
    // The object stays inactive so that the component does no start-up work of its own. The test
    // sets the shared instance and loads the tables by hand.
    holder->SetActive(false);
    auto* localization = holder->AddComponent<Localization>();
    Singleton<Localization>::instance = localization;
    const auto load = [&](const char* code)
    {
        // The table is emptied before each load, because the same component serves all the cases
        // and entries of the previous language would otherwise remain.
        localization->currentTable->Clear();
        localization->defaultTable = nullptr;
        localization->languageCode = Managed::NewString(code);
        localization->LoadLanguageFrom(Localization::ParseDocument(Managed::NewString(document.c_str())),
                                       Managed::NewString(code));
    };
    struct Case
    {
        const char* language;
        bool timed;
        int32_t kind;
        int32_t limit;
        // Matters only for the part-type kind, where it selects the part's name: with limit 3,
        // type 13 gives "at most 3 of the part Booster" in English. The other rows leave it at 0.
        int32_t partType;
        const char* expected;
    };
    const Case cases[] = {
        {"en", true, TimedChallenge::kKindTimed, 16, 0, "Reach the goal within 16 seconds of the start."},
        {"de", true, TimedChallenge::kKindTimed, 8, 0, "Erreiche das Ziel innerhalb von 8 Sekunden nach dem Start."},
        {"en", false, BuildChallenge::kKindPartCount, 5, 0, "Reach the goal with a machine of at most 5 parts."},
        {"en", false, BuildChallenge::kKindPartTypeCount, 3, 13, "Reach the goal using at most 3 of the part Booster."},
        {"de", false, BuildChallenge::kKindPartTypeCount, 3, 5, "Erreiche das Ziel mit höchstens 3 Teilen der Art Rahmen."},
        {"de", false, BuildChallenge::kKindAllAttached, 0, 0, "Erreiche das Ziel, ohne dass sich ein Teil löst."},
        {"en", false, 4, 2, 0, ""},
    };
    for (const Case& c : cases)
    {
        load(c.language);
        LevelChallenge* objective = nullptr;
        // The limit belongs to the two derived classes, as a float in one and an integer in the
        // other, so it has to be set through the concrete type before the common pointer is used.
        if (c.timed)
        {
            auto* timed = Make("timed")->AddComponent<TimedChallenge>();
            timed->limit = static_cast<float>(c.limit);
            objective = timed;
        }
        else
        {
            auto* build = Make("build")->AddComponent<BuildChallenge>();
            build->limit = c.limit;
            build->partType = c.partType;
            objective = build;
        }
        objective->kind = c.kind;
        EXPECT_EQ(c.expected, ObjectiveInformation::TextFor(objective)) << c.language << " kind " << c.kind;
    }
    // The instance is shared by the whole program. Clearing it keeps these texts out of later
    // tests, such as the next one, which expects a bare key.
    Singleton<Localization>::instance = nullptr;
}

// An objective whose information carries the component takes its own inactive copy bound
// to it, which fills itself from that objective once shown; any other information stays.
TEST_F(ObjectivesPanelTest, ObjectivesTakeTheirOwnBoundCopyOfASharedInformation)
{
    GameObject* shared = Make("shared information");
    auto* sharedText = Make("text")->AddComponent<TextMesh>();
    // The text must be inside the shared object's hierarchy, as the icon slot is: copying an
    // object redirects references within its hierarchy to the copies, so each copy writes to its
    // own text and slot.
    sharedText->get_transform()->set_parent(shared->get_transform());
    auto* info = shared->AddComponent<ObjectiveInformation>();
    info->text = sharedText;
    info->iconSlot = Slot(shared, "icons", false);
    GameObject* plain = Make("plain information");

    auto* timed = Objective<TimedChallenge>(1, 2);
    timed->kind = TimedChallenge::kKindTimed;
    timed->limit = 9.0F;
    timed->information = shared;
    auto* other = Objective<BuildChallenge>(2, 1);
    other->information = plain;
    ObjectiveInformation::Bind(timed);
    GameObject* first = timed->information;
    // The second call must recognise the copy as already belonging to this objective; otherwise
    // every set-up would make a copy of the copy.
    ObjectiveInformation::Bind(timed);
    EXPECT_EQ(first, timed->information) << "set up again, it keeps its copy";
    ObjectiveInformation::Bind(other);
    // A null objective is accepted and ignored.
    ObjectiveInformation::Bind(nullptr);

    EXPECT_EQ(plain, other->information);
    GameObject* copy = timed->information;
    ASSERT_NE(shared, copy);
    EXPECT_FALSE(copy->get_activeSelf());
    // As a child of the objective, the copy is destroyed together with it.
    EXPECT_EQ(timed->get_transform(), copy->get_transform()->get_parent());
    auto* bound = copy->GetComponent<ObjectiveInformation>();
    ASSERT_NE(nullptr, bound);
    EXPECT_EQ(timed, bound->objective);
    EXPECT_EQ(nullptr, info->objective) << "the shared one stays unbound";

    // Shown (no texts loaded: the text is its key), it writes its text and places the
    // objective's two icons in its slot.
    copy->get_transform()->set_parent(nullptr);
    copy->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_EQ("OBJECTIVE_TIME_INFO", Managed::ToUtf8(bound->text->get_text()));
    // The shared slot was never filled, so its child count, the alternate look and the time text,
    // is what the copy's slot started with. Two icons bring the copy from 2 to 4.
    const int32_t before = info->iconSlot->get_transform()->get_childCount();
    EXPECT_EQ(before + 2, bound->iconSlot->get_transform()->get_childCount());
}
} // namespace ObjectivesPanelTests
