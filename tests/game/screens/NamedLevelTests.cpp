// The named-level menu's events while it is enabled, its back code and level start, the first
// level it opens on waking, what its start sets up, and its buttons: the best time's text, open and locked looks, the level
// that opens once the one before it has stars, a level sold after an open one and the
// purchase it logs, the locked look of a level nothing leads to, the reveal that plays only
// once, and the overlay a button can carry; and the shipped time trials' data.

#include "Runtime/Player/InputManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"
#include "tests/game/ReferenceFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextFileLines.h"

#include "game/cloud/DataCatalog.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/InputLock.h"
#include "managed/engine/Application.h"
#include "tests/game/FieldOf.h"
#include "game/flow/ProgressKeys.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/NamedLevelMenu.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/levels/LevelAnalytics.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "game/screens/PagedItemScreen.h"
#include <functional>
#include "game/services/Services.h"
#include "game/hud/SoundManager.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/GameTime.h"
#include "game/savedata/Localization.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/ScreenUtil.h"
#include "game/flow/FlowNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace ScreenTests
{
namespace NamedLevels
{
using namespace ZozezEngine;

// Fixture of the named-level tests. It holds one menu listing Race, Jump and Fly in that order,
// and the tests lean on the order: Race has no level before it, Jump follows Race, Fly follows
// Jump. Progress is kept outside the buttons, so a test changes GameProgress and then builds a
// fresh button to see the new look.
class NamedLevelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because the lines below already use the game data it provides.
        ScreenTest::SetUp();
        GameObject* menuObject = Make("menu");
        m_Menu = menuObject->AddComponent<NamedLevelMenu>();
        // The list is assigned after the component was added to an active object, so the menu has
        // already woken without one. That leaves Race closed at the start of each test; tests that
        // need it open say so themselves.
        m_Menu->levelList = Make("menu levels")->AddComponent<GameDataListHolder>();
        for (const char* name : {"Race", "Jump", "Fly"})
        {
            // The path "Levels/Race_1" gives the short name "Race", equal to the level's name, so
            // for these three levels one key serves for both. Tests that need the two to differ
            // add "Long Jump".
            LevelReference* level = MakeLevel(Str(name), Str(std::string("Levels/") + name + "_1"));
            m_Menu->levelList->levels->Add(level);
            // The menu's list and the game data share the same reference objects, not two sets of
            // equal ones.
            m_Data->specialLevels->Add(level);
        }
        // One frame lets the menu start before the test body looks at it.
        RunGameFrame();
    }

    // The button of the level; dress adds to it before it starts.
    NamedLevelButton* Button(const char* level, int32_t entry, const std::function<void(GameObject*)>& dress = {})
    {
        GameObject* object = Make(level);
        // The object stays inactive while it is put together, so the button does not wake before
        // its level name, registry entry and menu are set.
        object->SetActive(false);
        object->AddComponent<WidgetState>();
        // Both children are made for every button, because the tests look them up through Shown,
        // which needs them to exist.
        for (const char* child : {NamedLevelButton::kMarkGroup, NamedLevelButton::kTimeLabel})
            Make(child)->get_transform()->set_parent(object->get_transform());
        object->get_transform()->Find(Str(NamedLevelButton::kTimeLabel))->get_gameObject()->AddComponent<TextMesh>();
        // The extra parts go on before the button component is added and while the object is still
        // inactive, so the button finds them when it starts.
        if (dress)
            dress(object);
        auto* button = object->AddComponent<NamedLevelButton>();
        button->levelName = Str(level);
        button->registryEntry = entry;
        // The menu is read from the fixture at the moment of the call, so a test can point m_Menu
        // at another menu first and have its buttons belong to that one.
        button->menu = m_Menu;
        object->SetActive(true);
        // The frame runs the button's start, which sets its look, its press and anything it sells,
        // so the caller gets a settled button.
        RunGameFrame();
        return button;
    }

    // Returns the name of the method a press on the button calls. The tests tell an open button
    // from a locked one by comparing it with kStartMethod.
    static std::string Bound(NamedLevelButton* button)
    {
        MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject());
        return Utf8(binding->get_MethodName());
    }

    // Reads the child's own active flag, so a hidden parent makes no difference to the answer. The
    // child must exist directly under the button, since the result of Find is used unchecked.
    static bool Shown(NamedLevelButton* button, const char* child)
    {
        return button->get_transform()->Find(Str(child))->get_gameObject()->get_activeSelf();
    }

    // The menu that Button gives to the buttons it makes.
    NamedLevelMenu* m_Menu = nullptr;
};

// Runs the same checks twice, first with the menu enabled and then disabled. Each source must have
// its effect in the first pass and none in the second, which shows that the menu drops its
// subscriptions when it is switched off.
TEST_F(NamedLevelTest, WhileEnabledTheMenuHearsTheCodeOverlayAndResumeEvents)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    // The front panel is the visible effect of code 31: the menu's handler switches it on, so its
    // active flag tells whether the menu heard the event.
    hub->frontPanel = Make("front panel");
    auto* sound = Make("sound")->AddComponent<SoundManager>();
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        m_Menu->get_gameObject()->SetActive(enabled);
        // Both ways in carry an integer code, so one loop can send the same pair of codes through
        // each.
        const std::pair<const char*, std::function<void(int32_t)>> sources[] = {
            {"code event", [](int32_t code) { CodeEvent::Raise(code); }},
            {"overlay request", [](int32_t code) { HudEvents::Raise(EventManager::ServiceOverlayRequested, code); }}};
        for (const auto& [name, raise] : sources)
        {
            // Hidden again for each source, or the panel shown by the first one would make the
            // second pass without being heard.
            hub->frontPanel->SetActive(false);
            // Code 30 goes first, while the panel is still hidden, so that a handler ignoring the
            // code's value would be caught.
            raise(30);
            EXPECT_FALSE(hub->frontPanel->get_activeSelf()) << name << ": another code";
            raise(31);
            EXPECT_EQ(enabled, hub->frontPanel->get_activeSelf()) << name;
        }
        // The game is paused by hand, then the application goes into a pause and comes back. Going
        // in must leave the pause alone in both passes; coming back lifts it only while the menu
        // is enabled to hear the resume.
        GameTime::set_IsPaused(true);
        sound->OnApplicationPause(true);
        EXPECT_TRUE(GameTime::get_IsPaused()) << "going into a pause";
        sound->OnApplicationPause(false);
        EXPECT_EQ(enabled, !GameTime::get_IsPaused()) << "coming back";
        // The pause flag is static, and in the disabled pass nothing has lifted it, so it is
        // cleared here before it can reach the next test.
        GameTime::set_IsPaused(false);
    }
}

// The back key as the player gives it (the shared key event) leaves the menu for the group
// selection; not while the menu is disabled, and not while a panel on top listens.
TEST_F(NamedLevelTest, TheBackKeyLeavesForTheGroupSelectionUnlessAPanelIsOnTop)
{
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    // Sends one key through the shared event and returns the state the loading screen was asked
    // for. The field is set to -1 first, so -1 coming back means that no load was requested. Key
    // 27, the back key, is the default.
    const auto backState = [&](int32_t key = 27)
    {
        FieldOf<int32_t>(loading, "targetState") = -1;
        SharedEvents::RaiseFirst(key);
        // Stops the load that the request has begun. The target state stays in its field, so it
        // can still be read, and no scene change runs on into the test.
        loading->StopAllCoroutines();
        return FieldOf<int32_t>(loading, "targetState");
    };
    EXPECT_EQ(2, backState()) << "the group selection";
    EXPECT_EQ(-1, backState(13)) << "another key";
    GameObject* panel = Make("panel on top");
    auto* listener = panel->AddComponent<LoadingScreen>();
    // Subscribed after the menu, this listener stands in front of it and the key no longer reaches
    // the menu.
    SharedEvents::Subscribe(listener);
    EXPECT_EQ(-1, backState()) << "a panel on top";
    // The panel is taken away before the menu is disabled, so the last check rests on the disabled
    // menu alone and not on a listener that still holds the key.
    SharedEvents::Unsubscribe(listener);
    m_Menu->get_gameObject()->SetActive(false);
    EXPECT_EQ(-1, backState()) << "a disabled menu";
}

// The hub's screen event carries the keys too: a back key pressed under a panel on top
// leaves the menu through neither event.
TEST_F(NamedLevelTest, ThePressedBackKeyLeavesOnceAndNotUnderAPanelOnTop)
{
    Make("hub")->AddComponent<EventManager>();
    Make("shared events")->AddComponent<SharedEvents>();
    // The menu was enabled in SetUp, before the hub and the shared events existed. Switching it
    // off and on makes it subscribe again now that both are there.
    m_Menu->get_gameObject()->SetActive(false);
    m_Menu->get_gameObject()->SetActive(true);
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    // Presses the real key for one frame, so the whole way from the input manager to the menu is
    // covered, and not only the event. The key is let go again afterwards, so that the next call
    // is a new press.
    const auto press = [&]
    {
        FieldOf<int32_t>(loading, "targetState") = -1;
        GetInputManager().SetKeyState(27, true);
        RunGameFrame();
        GetInputManager().SetKeyState(27, false);
        loading->StopAllCoroutines();
        return FieldOf<int32_t>(loading, "targetState");
    };
    GameObject* panel = Make("panel on top");
    SharedEvents::Subscribe(panel);
    EXPECT_EQ(-1, press()) << "a panel on top";
    SharedEvents::Unsubscribe(panel);
    // The same press without the panel does leave. This shows that the -1 before it came from the
    // panel and not from a key press that never arrived.
    EXPECT_EQ(2, press()) << "the group selection";
}

// The text is minutes, seconds and hundredths, two digits each: 61.25 seconds is 1 minute, 1
// second and 25 hundredths, so "01:01:25". The format has no hours, so 4000 seconds stops at
// "59:59:99", and a negative time shows as zero.
TEST_F(NamedLevelTest, BestTimesShowMinutesSecondsAndHundredthsUpToAnHour)
{
    const std::pair<float, const char*> cases[] = {
        {0.0F, "00:00:00"}, {61.25F, "01:01:25"}, {3599.99F, "59:59:99"}, {4000.0F, "59:59:99"}, {-3.0F, "00:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, Utf8(NamedLevelButton::FormatTime(seconds))) << seconds;
}

TEST_F(NamedLevelTest, TheMenuNamesALevelByItsAssetsShortNameAndAnUnlistedOneByAFixedText)
{
    // This level's name and short name differ. From "Levels/Long_Jump_2" the folder and the last
    // "_2" fall away, which leaves "Long_Jump" for the level called "Long Jump". "Dive" is in no
    // list and gets the default.
    m_Menu->levelList->levels->Add(MakeLevel(Str("Long Jump"), Str("Levels/Long_Jump_2")));
    const std::pair<const char*, const char*> cases[] = {
        {"Jump", "Jump"}, {"Long Jump", "Long_Jump"}, {"Dive", NamedLevelMenu::kDefaultShortName}};
    for (const auto& [name, shortName] : cases)
        EXPECT_EQ(shortName, Utf8(m_Menu->GetLevelShortName(Str(name)))) << name;

    // Its button reads the level's values under that short name.
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    // Two keys are in play: the open flag is stored under the level's name, with a space, and the
    // best time under the short name, with an underscore. A button that mixed them up would show
    // locked or show another time.
    GameProgress::SetLevelOpen(Str("Long Jump"), true);
    GameProgress::SetBestTime(Str("Long_Jump"), 12.5F);
    // Entry 5 is locked in the registry, so the open look comes from the level's own open flag.
    NamedLevelButton* button = Button("Long Jump", 5);
    EXPECT_TRUE(Shown(button, NamedLevelButton::kTimeLabel));
    EXPECT_EQ("00:12:50", Utf8(ScreenUtil::ChildComponent<TextMesh>(button->get_gameObject(), NamedLevelButton::kTimeLabel)
                                   ->get_text()));
}

// Compares an open button with a locked one under the same settings: what a press calls, and
// whether the marks and the time show.
TEST_F(NamedLevelTest, OpenLevelsStartThroughTheMenuAndLockedOnesHideTheirMarks)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Race"), true);
    // 75.5 seconds is 1 minute, 15 seconds and 50 hundredths, the "01:15:50" expected below.
    GameProgress::SetBestTime(Str("Race"), 75.5F);
    NamedLevelButton* open = Button("Race", 5);
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(open));
    EXPECT_TRUE(Shown(open, NamedLevelButton::kTimeLabel));
    EXPECT_EQ("01:15:50", Utf8(ScreenUtil::ChildComponent<TextMesh>(open->get_gameObject(), NamedLevelButton::kTimeLabel)
                                   ->get_text()));

    // Entry 2 is not locked in the registry, but Fly has no open flag and Jump before it has
    // neither stars nor an open flag, so the button still shows locked.
    NamedLevelButton* locked = Button("Fly", 2);
    EXPECT_NE(NamedLevelButton::kStartMethod, Bound(locked));
    EXPECT_FALSE(Shown(locked, NamedLevelButton::kMarkGroup));
    EXPECT_FALSE(Shown(locked, NamedLevelButton::kTimeLabel));
}

TEST_F(NamedLevelTest, AnOverlayCoversTheButtonsColliderAndItsPressShowsItsText)
{
    GameObject* messagePrefab = Make("message prefab");
    // Switched off so that the prefab itself is not taken for a shown panel; the overlay has to
    // switch its own copy on.
    messagePrefab->SetActive(false);
    messagePrefab->AddComponent<MessagePanel>()->label = MessageLabel(messagePrefab);
    // The overlay gets its message panel through the resource path, so the prefab must be
    // registered before the first press.
    GetResourceManager()->AddResource("dialogs/messagepanel", messagePrefab->GetInstanceID());
    GameObject* overlayPrefab = Make("overlay prefab");
    overlayPrefab->AddComponent<BoxCollider>();
    auto* overlayLook = overlayPrefab->AddComponent<NamedLevelOverlay>();
    // The pressable part is a child of the prefab and the overlay's field points at it, so a copy
    // of the prefab has a button of its own to wire.
    GameObject* pressable = Make("overlay button");
    pressable->get_transform()->set_parent(overlayPrefab->get_transform());
    overlayLook->button = pressable->AddComponent<WidgetState>();
    // AttachOverlay takes its prefab from the game data, so this has to be set before the call.
    m_Data->levelOverlayPrefab = overlayPrefab;

    // Race is the first level and gets no overlay when it starts, so the one found below comes
    // from the AttachOverlay call.
    NamedLevelButton* button = Button("Race", 5);
    auto* box = button->get_gameObject()->AddComponent<BoxCollider>();
    // The centre is off the origin and the scale differs on each axis, so a collider left at its
    // default or scaled the wrong way would be noticed. The size becomes 2*3, 1*2 and 1*1, that is
    // (6, 2, 1), while the centre keeps the button's unscaled value.
    box->set_center(Vector3(0.5F, 0.0F, 0.0F));
    box->set_size(Vector3(2.0F, 1.0F, 1.0F));
    button->get_transform()->set_localScale(Vector3(3.0F, 2.0F, 1.0F));
    button->AttachOverlay(Str("LEVEL_COMING_SOON"));
    NamedLevelOverlay* overlay = button->get_gameObject()->GetComponentInChildren<NamedLevelOverlay>();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(Vector3(0.0F, 0.0F, -2.0F), overlay->get_transform()->get_localPosition());
    auto* covered = overlay->GetComponent<BoxCollider>();
    EXPECT_EQ(Vector3(0.5F, 0.0F, 0.0F), covered->get_center());
    EXPECT_EQ(Vector3(6.0F, 2.0F, 1.0F), covered->get_size()) << "the button's size times its scale";
    // The press must be bound to the copy under this button and not to the prefab, and it must
    // resolve to a method that can be called.
    MethodBinding* binding = ScreenUtil::BindingOf(overlay->button->get_gameObject());
    EXPECT_EQ(overlay->get_gameObject(), binding->get_Target());
    EXPECT_TRUE(binding->IsValid());
    ASSERT_NE(nullptr, overlay->closeAction);

    overlay->OnPressed();
    GameObject* shown = GameObject::Find(Str(NamedLevelOverlay::kMessageName));
    ASSERT_NE(nullptr, shown);
    // The panel was created by the overlay and not by Make, so its id is added to the fixture's
    // list by hand.
    m_Made.push_back(shown->GetInstanceID());
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_EQ("LEVEL_COMING_SOON", Utf8(shown->GetComponent<MessagePanel>()->label->GetComponent<TextMesh>()->get_text()));
    // After closing, a second press must show the panel the overlay already holds. A new copy for
    // every press would leave the old ones behind.
    shown->GetComponent<MessagePanel>()->Close();
    overlay->OnPressed();
    EXPECT_EQ(shown, overlay->messagePanel);
    EXPECT_TRUE(shown->get_activeSelf()) << "the same panel shows again";
    shown->SetActive(false);
}

// A locked level with nothing to buy it with carries the game data's overlay: its press says,
// in the current language, which level opens it. The first level, which no level before it
// opens, and an open level carry none.
TEST_F(NamedLevelTest, ALockedLevelNotForSaleCarriesTheOverlayNamingTheLevelThatOpensIt)
{
    const std::string document = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    GameObject* holder = Make("localization");
    // The holder is inactive, so the component does not wake and load texts by itself. The test
    // sets the instance and loads the English texts directly.
    holder->SetActive(false);
    auto* localization = holder->AddComponent<Localization>();
    Singleton<Localization>::instance = localization;
    localization->languageCode = Str("en");
    localization->LoadLanguageFrom(Localization::ParseDocument(Str(document.c_str())), Str("en"));
    GameObject* overlayPrefab = Make("overlay prefab");
    overlayPrefab->AddComponent<BoxCollider>();
    overlayPrefab->AddComponent<NamedLevelOverlay>();
    m_Data->levelOverlayPrefab = overlayPrefab;

    const auto overlayOf = [](NamedLevelButton* button)
    { return button->get_gameObject()->GetComponentInChildren<NamedLevelOverlay>(); };
    // Race has no stars yet, so Jump is locked, and no price tag or dialog prefab has been set to
    // sell it with. The text proves that the shipped string gets both names, the level to finish
    // and the one it opens.
    NamedLevelOverlay* second = overlayOf(Button("Jump", 1));
    ASSERT_NE(nullptr, second) << "the second level waits for the first";
    EXPECT_EQ("Finish Race to open Jump.", Utf8(second->text));
    EXPECT_EQ(nullptr, overlayOf(Button("Race", 0))) << "the first level, locked, names no level before it";
    // Jump is made open in full: Race is open with one star, and Jump has its own open flag. The
    // new button must then come without an overlay.
    GameProgress::SetLevelOpen(Str("Race"), true);
    GameProgress::SetInt(Str(std::string("Race") + ProgressKeys::kCountSuffix), 1, ProgressTarget::Local);
    GameProgress::SetLevelOpen(Str("Jump"), true);
    EXPECT_EQ(nullptr, overlayOf(Button("Jump", 1))) << "an open level";
    // The singleton is a static pointer to an object of this test, so it is cleared before that
    // object goes away.
    Singleton<Localization>::instance = nullptr;
}

// The star marks: the first stars, as many as the level has paid objective rewards (whichever
// objectives they are), take the paid look, the others the unpaid one; stars beyond the
// level's count show in neither.
TEST_F(NamedLevelTest, AsManyFirstStarsAsPaidRewardsShowThePaidMark)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Race"), true);
    // Two stars are earned. The third star of each group lies beyond that count and must stay
    // hidden in both looks.
    GameProgress::SetInt(Str(std::string("Race") + ProgressKeys::kCountSuffix), 2, ProgressTarget::Local);
    // Each entry holds an achieved and a paid flag. Only the entry at index 2 is paid, which makes
    // one paid reward, and it is the first star that takes the paid look, not the third: the paid
    // entries are counted, and their positions do not matter.
    GameProgress::SetIndexedEntryState(Str("Race"), 0, true, false); // achieved, not paid
    GameProgress::SetIndexedEntryState(Str("Race"), 1, false, false);
    GameProgress::SetIndexedEntryState(Str("Race"), 2, true, true); // paid: one paid reward
    // Under the text variant every earned star has the paid look.
    for (const bool variant : {false, true})
    {
        SCOPED_TRACE(variant ? "text variant" : "plain");
        // The variant is on only while the setting holds this exact value; null means the plain
        // look. It is set before the button is built, because the button reads it when it starts.
        m_Settings->settings->textOptionA = variant ? Str(GameSettings::kTextOptionAValue) : nullptr;
        NamedLevelButton* button = Button("Race", 5,
                                          [this](GameObject* object)
                                          {
                                              GameObject* paid = Make(NamedLevelButton::kPaidMarkGroup);
                                              paid->get_transform()->set_parent(object->get_transform());
                                              // Button has already made the group of unpaid marks,
                                              // so it is looked up here, while the paid group has
                                              // to be created.
                                              Transform* unpaid =
                                                  object->get_transform()->Find(Str(NamedLevelButton::kMarkGroup));
                                              // Every star exists twice, once in each group under
                                              // its own prefix, and the button picks which of the
                                              // two to show.
                                              for (int i = 0; i < 3; ++i)
                                              {
                                                  Make((NamedLevelButton::kStarPrefix + std::to_string(i)).c_str())
                                                      ->get_transform()
                                                      ->set_parent(unpaid);
                                                  Make((NamedLevelButton::kPaidStarPrefix + std::to_string(i)).c_str())
                                                      ->get_transform()
                                                      ->set_parent(paid->get_transform());
                                              }
                                          });
        const auto shown = [button](const char* group, const char* prefix, int i)
        {
            return button->get_transform()
                ->Find(Str(group))
                ->Find(Str(prefix + std::to_string(i)))
                ->get_gameObject()
                ->get_activeSelf();
        };
        // Rows are the plain look and the text variant, columns the three stars. Plain: one of the
        // two earned stars is paid, so star 0 is paid and star 1 unpaid. Text variant: both earned
        // stars are paid and no unpaid mark is left.
        const bool unpaid[2][3] = {{false, true, false}, {false, false, false}};
        const bool paid[2][3] = {{true, false, false}, {true, true, false}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(unpaid[variant][i], shown(NamedLevelButton::kMarkGroup, NamedLevelButton::kStarPrefix, i))
                << "star " << i;
            EXPECT_EQ(paid[variant][i], shown(NamedLevelButton::kPaidMarkGroup, NamedLevelButton::kPaidStarPrefix, i))
                << "star " << i;
        }
    }
    // The settings object belongs to the fixture's surroundings, so the variant is put back to the
    // plain look.
    m_Settings->settings->textOptionA = nullptr;
}

// A closed level after an open one is offered for the configured price: the price tag over the
// button and the button itself open a hidden dialog. Buying opens and marks the level, makes
// its reveal play again and reloads the scene; an open level, a player who cannot pay and the
// first level of the list buy nothing.
TEST_F(NamedLevelTest, ALevelAfterAnOpenOneIsForSaleAndBuyingItOpensItAndRevealsItAgain)
{
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    // The price comes from the catalog entry "NamedLevel", whose value is the string "25". All
    // sums below rest on it, so the test stops here if the entry does not parse.
    ASSERT_TRUE(catalog->Parse(Str(
        R"({"entries": [{"key": "NamedLevel", "text": "Level", "value": "25", "kind": "Offer", "details": {}}]})")));
    GameObject* dialogPrefab = Make("level dialog prefab");
    dialogPrefab->AddComponent<DialogWidget>();
    m_Data->levelDialogPrefab = dialogPrefab;
    GameObject* tagPrefab = Make("price tag prefab");
    // The tag's box starts at 0.5 on each side, unlike the button's, so the size checked later can
    // only come from the button.
    tagPrefab->AddComponent<BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
    tagPrefab->AddComponent<WidgetState>();
    m_Data->priceTagPrefab = tagPrefab;
    // Gives a button what a sale needs: a collider for the tag to copy its size from, and a price
    // child whose renderer starts off, so that finding it on later proves the button enabled it.
    const auto dressed = [this](GameObject* object)
    {
        object->AddComponent<BoxCollider>()->set_size(Vector3(2.0F, 1.0F, 1.0F));
        GameObject* price = Make(NamedLevelButton::kPriceChild);
        price->AddComponent<MeshRenderer>()->set_enabled(false);
        price->get_transform()->set_parent(object->get_transform());
    };

    // Nothing is open yet, so the first button shows that the start of the list is not offered,
    // even while it is closed.
    ASSERT_FALSE(GameProgress::IsLevelOpen(Str("Race")));
    NamedLevelButton* first = Button("Race", 0, dressed);
    EXPECT_EQ(nullptr, first->dialog) << "the first level has no level before it to open it";
    // An open Race is what puts Jump up for sale. Race has no stars, since stars would open Jump
    // for free instead.
    GameProgress::SetLevelOpen(Str("Race"), true);
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    EXPECT_EQ(nullptr, Button("Jump", 1, dressed)->dialog) << "nothing is for sale under the text variant";
    // The plain look must be back before the next button is made, because under the text variant
    // it would get no dialog.
    m_Settings->settings->textOptionA = nullptr;
    // 30 covers the price of 25 and leaves 5, an amount that shows the price was taken once.
    GameProgress::SetCurrency(30);
    // State 2 means that the reveal has been played. Setting it beforehand makes the reset to 0 by
    // the purchase visible.
    GameProgress::SetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Jump"), 2);
    NamedLevelButton* button = Button("Jump", 1, dressed);
    DialogWidget* dialog = button->dialog;
    ASSERT_NE(nullptr, dialog);
    // The button created the dialog itself, so its id joins the fixture's list by hand.
    m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf()) << "made hidden";
    EXPECT_EQ(Vector3(0.0F, 0.0F, -15.0F), dialog->get_transform()->get_position());
    EXPECT_EQ(25, button->price);
    EXPECT_TRUE(button->get_transform()->Find(Str(NamedLevelButton::kPriceChild))->GetComponent<MeshRenderer>()->get_enabled());
    // The tag is recognised by its collider, since none of the children made by Button or by the
    // dressing has one.
    Transform* priceTag = nullptr;
    for (int32_t i = 0; i < button->get_transform()->get_childCount(); ++i)
        if (IsAlive(button->get_transform()->GetChild(i)->GetComponent<BoxCollider>()))
            priceTag = button->get_transform()->GetChild(i);
    ASSERT_NE(nullptr, priceTag);
    EXPECT_EQ(Vector3(0.0F, 0.0F, -1.0F), priceTag->get_localPosition());
    EXPECT_EQ(Vector3(2.0F, 1.0F, 1.0F), priceTag->GetComponent<BoxCollider>()->get_size()) << "the button's size";
    // A press may land on the tag or on the button behind it, so both must open this button's own
    // dialog.
    for (GameObject* opener : {button->get_gameObject(), priceTag->get_gameObject()})
    {
        MethodBinding* binding = ScreenUtil::BindingOf(opener);
        EXPECT_EQ(dialog->get_gameObject(), binding->get_Target());
        EXPECT_EQ("Open", Utf8(binding->get_MethodName()));
    }

    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string logPath = MakeTestTempDir("named-level-analytics") + "/events.jsonl";
    // The path is set before analytics is switched on, so that the purchase is written to this
    // test's own file.
    logger->logPath = Str(logPath);
    m_Settings->settings->analyticsEnabled = true;
    // Reads the file anew on every call, so a later call sees what has been logged since.
    const auto logged = [&logPath] { return TextFileLines(logPath); };
    // Emptied first, so the scene name found after the purchase was written by the purchase.
    GameProgress::SetString(Str(FlowNames::kReloadedSceneKey), Str(""), ProgressTarget::Local);
    dialog->Show();
    dialog->Confirm();
    // Buying asks for a reload of the scene. The load is stopped here, so the objects of the test
    // survive for the checks that follow.
    m_Loading->StopAllCoroutines();
    {
        const std::vector<std::string> lines = logged();
        // The assertion ends the test if nothing was logged, because the lines below index the
        // first entry.
        ASSERT_EQ(1u, lines.size()) << "the purchase is logged";
        // Looks for the exact text "key":"value", so the price has to be logged as a quoted string
        // and not as a bare number.
        const auto has = [&lines](const char* key, const std::string& value)
        { return lines[0].find(std::string("\"") + key + "\":\"" + value + "\"") != std::string::npos; };
        EXPECT_NE(std::string::npos, lines[0].find(LevelAnalytics::kPurchaseEvent)) << lines[0];
        EXPECT_TRUE(has(ScreenUtil::kPurchaseItemKey, NamedLevelButton::kPurchaseKind)) << lines[0];
        EXPECT_TRUE(has(ScreenUtil::kPurchasePriceKey, "25")) << lines[0];
        // The amount key carries the bought level, as a prefix followed by its name, and not a
        // number.
        EXPECT_TRUE(has(ScreenUtil::kPurchaseAmountKey, std::string(NamedLevelButton::kPurchaseLevelPrefix) + "Jump"))
            << lines[0];
        EXPECT_TRUE(has(ScreenUtil::kPurchasePlacementKey, NamedLevelButton::kPurchasePlacement)) << lines[0];
        EXPECT_TRUE(has(ScreenUtil::kPurchaseSourceKey, NamedLevelButton::kPurchaseSource)) << lines[0];
    }
    // 30 less the price of 25.
    EXPECT_EQ(5, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::IsLevelOpen(Str("Jump")));
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("Jump")));
    EXPECT_EQ(0, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Jump")))
        << "the reveal plays after the reload";
    // The purchase stores the name of the loaded scene under the reload key, next to asking for
    // the reload.
    EXPECT_EQ(Utf8(Application::get_loadedLevelName()),
              Utf8(GameProgress::GetString(Str(FlowNames::kReloadedSceneKey), Str(""), ProgressTarget::Local, nullptr)));

    // With 100 the player could pay, so only the level's open flag can stop the second purchase.
    // The dialog still closes.
    GameProgress::SetCurrency(100);
    dialog->Show();
    dialog->Confirm();
    EXPECT_EQ(100, GameProgress::GetCurrency()) << "an open level is not bought twice";
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

    // 10 is below the price of 25. Fly is on offer because Jump before it has just been bought, so
    // a dialog exists, but confirming it must change neither the currency nor the level.
    GameProgress::SetCurrency(10);
    NamedLevelButton* poor = Button("Fly", 2, dressed);
    ASSERT_NE(nullptr, poor->dialog);
    m_Made.push_back(poor->dialog->get_gameObject()->GetInstanceID());
    poor->dialog->Show();
    poor->dialog->Confirm();
    EXPECT_EQ(10, GameProgress::GetCurrency());
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Fly")));
    // The count is still one after two more confirmed dialogs, so a refused purchase writes no
    // entry.
    EXPECT_EQ(1u, logged().size()) << "nothing more bought, nothing more logged";
    EXPECT_FALSE(poor->dialog->get_gameObject()->get_activeSelf());
    // The input lock is static and may be held more than once after several dialogs, so it is
    // released until it is really free for the next test.
    while (InputLock::get_IsLocked())
        InputLock::Release(nullptr);
}

// Three buttons for the same level follow each other: the first opens it, the second plays its
// reveal and the third must stay quiet, because the state kept in the progress outlives the
// buttons.
TEST_F(NamedLevelTest, ALevelOpensOnceTheOneBeforeHasStarsAndRevealsOnlyOnce)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Jump"), true);
    GameProgress::SetInt(Str(std::string("Jump") + ProgressKeys::kCountSuffix), 2, ProgressTarget::Local);
    // Only Jump has been given progress; Fly has no open flag of its own. The flag is written by
    // the button when it starts and finds stars on the level before.
    Button("Fly", 6);
    EXPECT_TRUE(GameProgress::IsLevelOpen(Str("Fly"))) << "stars on the level before open it";
    // This button has no reveal child, so nothing was played and the state stays 0. The reveal is
    // left for the next button that has one.
    EXPECT_EQ(0, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")));

    // The reveal child starts switched off; playing its effect switches it on.
    const auto withReveal = [this](GameObject* object)
    {
        GameObject* reveal = Make(NamedLevelButton::kRevealChild);
        reveal->get_transform()->set_parent(object->get_transform());
        reveal->AddComponent<RevealEffect>();
        reveal->SetActive(false);
    };
    // The child starts inactive, so finding it active means that the effect was played.
    const auto revealed = [](NamedLevelButton* button)
    { return button->get_transform()->Find(Str(NamedLevelButton::kRevealChild))->get_gameObject()->get_activeSelf(); };
    NamedLevelButton* shown = Button("Fly", 6, withReveal);
    RunGameFrame();
    EXPECT_EQ(2, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")))
        << "revealed on the first visit while open";
    EXPECT_TRUE(revealed(shown)) << "the reveal effect played";
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(shown));
    // A new button with its own unplayed reveal child. The stored state 2 is what keeps it from
    // playing.
    NamedLevelButton* again = Button("Fly", 6, withReveal);
    RunGameFrame();
    EXPECT_FALSE(revealed(again)) << "only once";
}
// An open level whose registry entry is unlocked still shows locked while nothing leads to
// it: no level before it with stars or open, and not completed. Once completed it opens.
TEST_F(NamedLevelTest, AnOpenLevelNothingLeadsToIsGatedUntilCompleted)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Race"), true);
    // The best time gives the label something to show, so its being hidden below is due to the
    // gate and not to a missing time.
    GameProgress::SetBestTime(Str("Race"), 20.0F);
    const auto withReveal = [this](GameObject* object)
    {
        GameObject* reveal = Make(NamedLevelButton::kRevealChild);
        reveal->get_transform()->set_parent(object->get_transform());
        reveal->AddComponent<RevealEffect>();
        reveal->SetActive(false);
    };
    // Entry 0 is below the locked range and Race has its open flag, yet it is first in the list
    // and has not been completed, so the button must keep the locked look.
    NamedLevelButton* gated = Button("Race", 0, withReveal);
    RunGameFrame();
    EXPECT_NE(NamedLevelButton::kStartMethod, Bound(gated));
    EXPECT_FALSE(Shown(gated, NamedLevelButton::kMarkGroup));
    EXPECT_FALSE(Shown(gated, NamedLevelButton::kTimeLabel));
    EXPECT_FALSE(Shown(gated, NamedLevelButton::kRevealChild)) << "no reveal while gated";
    // The state stays 0, so a gated button does not use up the one reveal.
    EXPECT_EQ(0, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Race")));

    // The mark is what counts as completed. With nothing else changed, a new button for the same
    // entry starts the level and shows its time.
    GameProgress::MarkName(Str("Race"));
    NamedLevelButton* completed = Button("Race", 0);
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(completed));
    EXPECT_TRUE(Shown(completed, NamedLevelButton::kTimeLabel));
}

// Code 27 leaves only while no dialog is up; other codes do nothing. A started level is
// recorded by its name and its asset's short name and loads the level scene in the level
// state with the preparation step.
TEST_F(NamedLevelTest, Code27WaitsForAnOpenDialogAndAStartedLevelLoadsTheLevelSceneUnderItsShortName)
{
    // Added to the game data's list only and not to the menu's, so the short name recorded when
    // the level starts has to come from the game data.
    m_Data->specialLevels->Add(MakeLevel(Str("Long Jump"), Str("Levels/Long_Jump_2")));
    // This object stands for the preparation step: a load that wants the step switches it on.
    m_Loading->preparation = Make("preparation");
    // The state and scene a load asked for, and "+" when it asked for the preparation step.
    const auto loaded = [this](const std::function<void()>& action)
    {
        // All three traces are cleared before the action, so "-1 -" is the answer when it asks for
        // no load. A load of state 2 with preparation reads as "2 <scene> +".
        FieldOf<int32_t>(m_Loading, "targetState") = -1;
        FieldOf<System::String*>(m_Loading, "sceneName") = nullptr;
        m_Loading->preparation->SetActive(false);
        action();
        // Stops the load before it runs on; the requested state and scene stay in their fields and
        // are read next.
        m_Loading->StopAllCoroutines();
        System::String* scene = FieldOf<System::String*>(m_Loading, "sceneName");
        return std::to_string(FieldOf<int32_t>(m_Loading, "targetState")) + " " + (scene ? Utf8(scene) : "-") +
               (m_Loading->preparation->get_activeSelf() ? " +" : "");
    };
    const std::string back = std::string("2 ") + FlowNames::kGroupSelectionScene + " +";
    EXPECT_EQ("-1 -", loaded([this] { m_Menu->OnCode27(31); })) << "another code";
    EXPECT_EQ(back, loaded([this] { m_Menu->OnCode27(27); })) << "no dialog";
    GameObject* dialog = Make("dialog");
    // An active object with this component is enough to count as a dialog that is up. Switching
    // the object off makes the back code work again, without destroying it.
    dialog->AddComponent<DialogWidget>();
    EXPECT_EQ("-1 -", loaded([this] { m_Menu->OnCode27(27); })) << "a dialog is up";
    dialog->SetActive(false);
    EXPECT_EQ(back, loaded([this] { m_Menu->OnCode27(27); })) << "the dialog is closed";

    // State 4 with the level scene is the request for playing. The flow keeps both names, the full
    // one for the special level and the short one for the current level.
    EXPECT_EQ(std::string("4 ") + FlowNames::kLevelScene + " +", loaded([this] { m_Menu->StartLevel(Str("Long Jump")); }));
    EXPECT_EQ("Long Jump", Utf8(m_Flow->get_SpecialLevelName()));
    EXPECT_EQ("Long_Jump", Utf8(FieldOf<System::String*>(m_Flow, "currentLevelName"))) << "the short name of its asset";
    // The object belongs to this test, so the loading screen must not keep pointing at it.
    m_Loading->preparation = nullptr;
}

TEST_F(NamedLevelTest, AMenuOpensItsFirstLevelOnWakingSoThatItsButtonStartsItAndTheOthersWait)
{
    // The shipped settings: the registry locks nothing (flag H off), so only a level before it
    // with stars, or its own mark, lets a button open.
    GameObject* object = Make("second menu");
    // Kept inactive until the list is assigned, because the first level is opened on waking and
    // that needs the list.
    object->SetActive(false);
    auto* menu = object->AddComponent<NamedLevelMenu>();
    menu->levelList = m_Menu->levelList;
    // Still closed although the fixture's menu has the same list by now, so what follows is the
    // work of the second menu.
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Race")));
    object->SetActive(true);
    EXPECT_TRUE(GameProgress::IsLevelOpen(Str("Race")));
    // The open flag alone would not do: a first level without a mark stays gated. The menu sets
    // both, and that is why the Race button below starts its level.
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("Race")));
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Jump"))) << "the second waits for stars on the first";
    // Button wires new buttons to m_Menu, so the second menu has to take its place first.
    m_Menu = menu;
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(Button("Race", 0)));
    EXPECT_NE(NamedLevelButton::kStartMethod, Bound(Button("Jump", 1)));
}

// At start the menu puts the shared currency counter 10 units less the top margin above
// itself, whatever the last placement was, with its plus button on.
TEST_F(NamedLevelTest, AtStartTheMenuShowsTheCurrencyCounterAboveItselfAndInteractive)
{
    // The destructor puts the counter's static fields back on every way out of the test, also when
    // one of the assertions below ends it early.
    struct CounterReset
    {
        ~CounterReset()
        {
            CurrencyCounter::Instance = nullptr;
            CurrencyCounter::PlacementOffset = Vector3(0.0F, 0.0F, 0.0F);
        }
    } reset;
    GameObject* counterObject = Make("counter");
    GameObject* plus = Make(CurrencyCounter::kPlusButtonChild);
    // The plus button is attached before the counter component is added, so the counter finds it
    // when it wakes.
    plus->get_transform()->set_parent(counterObject->get_transform());
    auto* counter = counterObject->AddComponent<CurrencyCounter>();
    counter->topMargin = 1.5F;
    RunGameFrame();
    ASSERT_EQ(counter, CurrencyCounter::Instance);
    // Leaves the counter in the opposite condition on purpose: another placement, not interactive
    // and hidden. The menu has to change each of the three.
    CurrencyCounter::ShowAt(counterObject->get_transform(), 2, false);
    counter->SetVisible(false);
    ASSERT_FALSE(plus->get_activeSelf());

    GameObject* object = Make("placed menu");
    object->SetActive(false);
    // The expected height follows from this position: -2 plus 10 less the margin of 1.5 is 6.5,
    // while x and z are the menu's own.
    object->get_transform()->set_position(Vector3(4.0F, -2.0F, 1.0F));
    object->AddComponent<NamedLevelMenu>();
    object->SetActive(true);
    RunGameFrame();
    EXPECT_EQ(Vector3(4.0F, 6.5F, 1.0F), counterObject->get_transform()->get_position()) << "placement 1: above";
    EXPECT_TRUE(counterObject->get_activeSelf());
    EXPECT_TRUE(plus->get_activeSelf()) << "interactive";
}

// At start the menu's scene becomes the flow's named-level group, its platform button follows
// the sign-in once there is an achievements facade (without one it stays as authored), and
// the game data's decoration hangs under the menu. Its leaderboards button asks the facade.
TEST_F(NamedLevelTest, AtStartTheMenuBecomesTheNamedGroupAndItsPlatformButtonFollowsTheSignIn)
{
    // Undoes the scripted platform service when the test ends, also after a failed assertion.
    struct GameCenterReset
    {
        ~GameCenterReset() { ScriptedGameCenter::Reset(); }
    } reset;
    m_Data->namedMenuDecoration = Make("decoration");
    // Builds a menu whose platform button is shown or hidden as asked, and returns it after the
    // frame in which it starts. It is kept inactive until the button is in place, so the menu
    // finds it.
    auto start = [this](bool authoredShown)
    {
        GameObject* object = Make("started menu");
        object->SetActive(false);
        GameObject* button = Make(NamedLevelMenu::kPlatformButton);
        button->get_transform()->set_parent(object->get_transform());
        button->SetActive(authoredShown);
        object->AddComponent<NamedLevelMenu>();
        object->SetActive(true);
        RunGameFrame();
        return object;
    };
    auto buttonShown = [](GameObject* menu)
    { return menu->get_transform()->Find(Str(NamedLevelMenu::kPlatformButton))->get_gameObject()->get_activeSelf(); };

    // The flow starts out on another kind and group, so the values read below must have been set
    // by a starting menu.
    FieldOf<int32_t>(m_Flow, "levelKind") = 1;
    FieldOf<System::String*>(m_Flow, "groupName") = Str("another group");
    for (bool authored : {true, false})
        EXPECT_EQ(authored, buttonShown(start(authored))) << "no facade: as authored";
    EXPECT_EQ(3, m_Flow->get_LevelKind());
    EXPECT_EQ(Utf8(Application::get_loadedLevelName()), Utf8(m_Flow->get_CurrentGroupName()));
    GameObject* menu = start(true);
    // An instantiated copy carries "(Clone)" after its name, so this finds the copy and not the
    // decoration object itself.
    Transform* decoration = menu->get_transform()->Find(Str("decoration(Clone)"));
    EXPECT_TRUE(IsAlive(decoration)) << "the decoration's copy under the menu";

    m_Menu->ShowLeaderboards(); // no facade: nothing to ask
    // From here on a facade exists, and menus started later follow the sign-in. The authored state
    // is chosen against the expected one each time: shown before the sign-in, where it must
    // vanish, and hidden after it, where it must appear.
    auto* achievements = Make("achievements")->AddComponent<AchievementManager>();
    EXPECT_FALSE(buttonShown(start(true))) << "not signed in";
    auto* table = Make("data table")->AddComponent<DataTable>();
    auto* listener = Make("sign-in")->AddComponent<EventListener>();
    ScriptedGameCenter::Reset();
    std::shared_ptr<GameKit::ScriptedGameKit> gameCenter = ScriptedGameCenter::InstallWithEmptyTable(table);
    // The listener's OnDone, which takes one parameter, is handed over as the callback of the
    // sign-in. The next menu has to be started after this, since the button's state is set at
    // start.
    ScriptedGameCenter::SignIn(*gameCenter, listener,
                               Managed::FindMethod(Managed::ClassOf<EventListener>(), "OnDone", 1, 0));
    EXPECT_TRUE(buttonShown(start(false))) << "signed in";
    EXPECT_FALSE(achievements->IsPlatformViewOpen());
    m_Menu->ShowLeaderboards();
    EXPECT_TRUE(achievements->IsPlatformViewOpen()) << "the menu's leaderboards button opens the platform's view";
    achievements->ClosePlatformView();
}

// The fields of every behaviour of that script in the file, on an object or on its own.
void FindScripted(const JsonKit::Value& value, const std::string& script, std::vector<const JsonKit::Value*>& found)
{
    // A behaviour matches when its fields carry the script name. The result holds pointers into
    // the parsed document, so that document must outlive the list and stay unchanged.
    if (const JsonKit::Value* fields = value.Find("fields");
        fields && fields->Find("m_Script") && fields->Find("m_Script")->text == script)
        found.push_back(fields);
    // The search goes on below a match too, through array items and named members alike, so nested
    // objects are found, a parent before its children.
    for (const JsonKit::Value& item : value.items)
        FindScripted(item, script, found);
    for (const auto& member : value.members)
        FindScripted(member.second, script, found);
}

// The short name of a reference's asset path (after the last '/', before the last '_').
std::string ShortName(const std::string& path)
{
    // Without a '/', rfind gives npos, and adding 1 makes it 0, so the whole path is kept. With
    // one, "Levels/Long_Jump_2.prefab" leaves "Long_Jump_2.prefab".
    const std::string tail = path.substr(path.rfind('/') + 1);
    // Cutting at the last '_' drops the suffix and the extension together and gives "Long_Jump". A
    // name without '_' comes back whole, because npos as a length means up to the end.
    return tail.substr(0, tail.rfind('_'));
}

// Works on the shipped scene files instead of fixtures. The game data's list of special levels is
// the reference; the menu's list, the buttons, the level files and the entry in the group
// selection are each compared with it.
TEST(ShippedNamedLevels, TheTrialsListTheGameDatasSpecialLevelsEachALevelOfItsOwnWithAButton)
{
    // The documents are kept in locals for the whole test, because the vectors below hold pointers
    // into them.
    const JsonKit::Value start = ReadShippedJson("scenes/StartScene.json");
    const JsonKit::Value trials = ReadShippedJson("scenes/SpecialLevels.json");
    const JsonKit::Value groups = ReadShippedJson("scenes/EpisodeSelection.json");
    const JsonKit::Value episodes = ReadShippedJson("assets/screens/Episodes.json");
    std::vector<const JsonKit::Value*> data, menus, lists, buttons, openers, sets;
    FindScripted(start, "GameDataScript", data);
    FindScripted(trials, "GameNamedLevelMenuScript", menus);
    FindScripted(trials, "GameDataListHolderScript", lists);
    FindScripted(trials, "GameNamedLevelButtonScript", buttons);
    FindScripted(groups, "GameWidgetStateScript", openers);
    FindScripted(episodes, "EpisodeSetScript", sets);
    // Each of these is indexed at 0 further down, so anything but exactly one ends the test here.
    ASSERT_EQ(1U, data.size());
    ASSERT_EQ(1U, menus.size());
    ASSERT_EQ(1U, lists.size());
    ASSERT_EQ(1U, sets.size());
    EXPECT_NE(nullptr, data[0]->Find("namedMenuDecoration")) << "the menu's decoration";
    const JsonKit::Value* special = data[0]->Find("specialLevels");
    ASSERT_TRUE(special != nullptr && special->items.size() >= 2U) << "a first level and one it opens";

    // A group's or an episode's level would count its stars twice in the star total.
    std::set<std::string> taken;
    // Groups give their level names directly, while episodes only give asset paths, so theirs are
    // cut down to the short name before they go into the same set.
    for (const JsonKit::Value& group : data[0]->Find("groups")->items)
        for (const JsonKit::Value& level : group.Find("levels")->items)
            taken.insert(level.Find("name")->text);
    for (const JsonKit::Value& episode : sets[0]->Find("episodes")->items)
        taken.insert(ShortName(episode.Find("assetPath")->text));
    const std::string prefix = "Assets/Resources/Levels/";
    const std::vector<JsonKit::Value>& listed = lists[0]->Find("levels")->items;
    // The loop below uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(special->items.size(), listed.size()) << "the menu lists the special levels";
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const std::string name = special->items[i].Find("name")->text;
        const std::string path = special->items[i].Find("assetPath")->text;
        SCOPED_TRACE(name);
        EXPECT_EQ(name, listed[i].Find("name")->text) << "in the same order";
        EXPECT_EQ(path, listed[i].Find("assetPath")->text);
        // The asset is the level's prefab, "Levels/<file>", the loader strips the folder and
        // the extension from; its short name keys the level's stars and names its title.
        ASSERT_EQ(0U, path.rfind(prefix, 0));
        // The length is the position of the last dot less the prefix. For
        // "Assets/Resources/Levels/Long_Jump_2.prefab" that is 35 - 24 = 11 characters,
        // "Long_Jump_2".
        const std::string file = path.substr(prefix.size(), path.rfind('.') - prefix.size());
        EXPECT_TRUE(std::filesystem::exists(TestSourceDir() + "/data/levels/" + file + ".json")) << file;
        const std::string shortName = ShortName(path);
        EXPECT_NE(file, shortName) << "the file name has the suffix the short name drops";
        // The insert fails for a name already in the set. As each trial adds its own, this also
        // catches two trials that share a short name.
        EXPECT_TRUE(taken.insert(shortName).second) << shortName << " is another list's level";
        // Buttons refer to a level by its full name, not its short name. Counting them catches a
        // missing button as well as a doubled one.
        EXPECT_EQ(1, std::count_if(buttons.begin(), buttons.end(), [&](const JsonKit::Value* button)
                                   { return button->Find("levelName")->text == name; }))
            << "one button";
    }
    // Each button belongs to the menu, the component that id names.
    std::string menuId;
    const std::function<void(const JsonKit::Value&)> walk = [&](const JsonKit::Value& value)
    {
        // The menu is recognised by address: its fields must be the very object found before,
        // which works because both searches run over the same document. The id sits beside the
        // fields, so it is taken from the enclosing value.
        if (const JsonKit::Value* fields = value.Find("fields"); fields == menus[0] && value.Find("id"))
            menuId = value.Find("id")->text;
        for (const JsonKit::Value& item : value.items)
            walk(item);
        for (const auto& member : value.members)
            walk(member.second);
    };
    walk(trials);
    ASSERT_FALSE(menuId.empty());
    for (const JsonKit::Value* button : buttons)
        EXPECT_EQ(menuId, button->Find("menu")->text);
    // The group selection opens the trials.
    EXPECT_EQ(1, std::count_if(openers.begin(), openers.end(), [](const JsonKit::Value* widget)
                               {
                                   // A widget may have no action, or an action without parameters,
                                   // so both are tested before they are used. The match is one
                                   // call of OpenGroup with a single string, the trials' scene.
                                   const JsonKit::Value* action = widget->Find("action");
                                   const JsonKit::Value* parameters = action ? action->Find("parameters") : nullptr;
                                   return action && action->Find("methodName")->text == "OpenGroup" && parameters &&
                                          parameters->items.size() == 1 &&
                                          parameters->items[0].Find("stringValue")->text == FlowNames::kSceneF;
                               }));
}

// The trials' buttons are laid out by the menu's paged item screen: it lists every button of
// its container in order, finds the indicator prefab, and over the 4:3 view the interface
// camera keeps (26.67 units) puts them in one row at the places the scene gives them; one
// more trial would make pages.
TEST(ShippedNamedLevels, TheMenusPagedScreenListsEveryButtonAndKeepsThemInOneRowAtFourByThree)
{
    const JsonKit::Value trials = ReadShippedJson("scenes/SpecialLevels.json");
    const JsonKit::Value* menu = nullptr;
    for (const JsonKit::Value& object : trials.Find("objects")->items)
    {
        std::vector<const JsonKit::Value*> found;
        FindScripted(object, "GamePagedItemScreenScript", found);
        // The object must have children as well as the script, since the container with the
        // buttons is looked for among them.
        if (!found.empty() && object.Find("children") != nullptr)
            menu = &object;
    }
    ASSERT_NE(nullptr, menu) << "no paged item screen";
    // A number as the scene writes it: whole ones parse as ints.
    const auto number = [](const JsonKit::Value* value)
    { return float(value->Is(JsonKit::Kind::Int) ? double(value->integer) : value->number); };
    std::vector<const JsonKit::Value*> screens, menus;
    FindScripted(*menu, "GamePagedItemScreenScript", screens);
    FindScripted(*menu, "GameNamedLevelMenuScript", menus);
    ASSERT_EQ(1U, screens.size());
    EXPECT_EQ(1U, menus.size()) << "on the menu's object";
    const JsonKit::Value* screen = screens[0];

    const JsonKit::Value* container = nullptr;
    // Only direct children are compared, by the name the screen itself uses to find its container.
    for (const JsonKit::Value& child : menu->Find("children")->items)
        if (child.Find("fields")->Find("m_Name")->text == PagedItemScreen::kContainerName)
            container = &child;
    ASSERT_NE(nullptr, container) << "the container the screen scrolls";
    std::vector<std::string> ids;
    std::vector<float> placed;
    for (const JsonKit::Value& child : container->Find("children")->items)
    {
        // Children of the container without a button script are not items of the screen and are
        // passed over, so ids and places hold buttons only and stay in step with each other.
        std::vector<const JsonKit::Value*> button;
        FindScripted(child, "GameNamedLevelButtonScript", button);
        if (button.empty())
            continue;
        ids.push_back(child.Find("id")->text);
        // The x coordinate of the button's local position, read from the first component of the
        // child.
        placed.push_back(number(&child.Find("components")->items[0].Find("fields")->Find("m_LocalPosition")->items[0]));
    }
    std::vector<std::string> listed;
    for (const JsonKit::Value& item : screen->Find("items")->items)
        listed.push_back(item.text);
    // The order counts as much as the set, because the layout gives its places out by index.
    EXPECT_EQ(ids, listed) << "every button, in order";
    // The reference is an id, so it is followed to a top-level object of the same scene that
    // carries a two-state toggle.
    const std::string indicator = screen->Find("indicatorPrefab")->text;
    EXPECT_EQ(1, std::count_if(trials.Find("objects")->items.begin(), trials.Find("objects")->items.end(),
                               [&](const JsonKit::Value& object)
                               {
                                   std::vector<const JsonKit::Value*> toggles;
                                   FindScripted(object, "GameTwoStateToggleScript", toggles);
                                   return object.Find("id") && object.Find("id")->text == indicator && !toggles.empty();
                               }));

    // The layout is computed from the scene's own numbers, so a change to them in the scene is
    // tested without touching this code.
    PagedLayout::Params params;
    params.minSpacing = number(screen->Find("minSpacing"));
    params.maxSpacing = number(screen->Find("maxSpacing"));
    params.sideMargin = number(screen->Find("sideMargin"));
    params.edgeMargin = number(screen->Find("edgeMargin"));
    params.itemWidth = number(screen->Find("itemWidth"));
    params.maxPerPage = int32_t(screen->Find("maxPerPage")->integer);
    // A view 20 units high at 4:3 is 20 * 4 / 3 = 26.67 units wide.
    const float fourByThree = 20.0F * 4.0F / 3.0F;
    const PagedLayout row = PagedLayout::Compute(fourByThree, int32_t(ids.size()), params);
    EXPECT_EQ(1, row.pageCount);
    // Stops before the loop if the layout does not return one place per button, since both are
    // read by the same index.
    ASSERT_EQ(placed.size(), row.x.size());
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_NEAR(placed[i], row.x[i], 0.01F) << ids[i];
    // The row is exactly full: with one more item the same layout needs a second page. If the
    // spacing or the width changes, this tells whether the trials still just fit.
    EXPECT_GT(PagedLayout::Compute(fourByThree, int32_t(ids.size()) + 1, params).pageCount, 1);
}

} // namespace NamedLevels
} // namespace ScreenTests
