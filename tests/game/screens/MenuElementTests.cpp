// The menus' small elements: the prompt dialog's messages and buttons, the row that closes
// up, flying coins, the group-selection screen, the placeholder scenes' way back, the
// level list lookup and the contraption slot choice.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/ScreenSize.h"
#include "tests/game/screens/ScreenTestScripts.h"

#include "game/core/GameData.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/SettingsStore.h"
#include "game/savedata/XmlDataStore.h"
#include "game/screens/AutoLayoutRow.h"
#include "game/screens/CoinFlyer.h"
#include "game/screens/ContraptionSlotChoice.h"
#include "game/screens/EpisodeSelection.h"
#include "game/screens/PlaceholderScreen.h"
#include "game/screens/PromptDialog.h"
#include "game/screens/SettingsPanel.h"
#include "managed/engine/AudioSource.h"
#include "tests/game/screens/ListenerVolume.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace MenuPieceTests
{
// Runs menu widgets in a test player and checks what they show, store and report. The base fixture
// starts the player, clears the shared event listeners and makes a probe whose methods append
// words to one static list, which the tests read back joined as a single text. The group fixture
// adds a game flow, three groups, two stores in a temporary folder and an inactive button prefab.
// Screens are created switched off, given their fields and then activated, and a game frame lets
// them start, so the order of these steps matters. Static pointers such as the stores and the flow
// instance outlive a test and have to be cleared at its end.
std::vector<std::string>& Heard()
{
    // The list outlives a test, so SetUp() has to clear it; otherwise words from an earlier test
    // would turn up in the next one's Joined().
    static std::vector<std::string> heard;
    return heard;
}

// Stands in for the currency counter and hears the prompt's buttons.
class MenuProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MenuProbe, ZozezEngine::MonoBehaviour);

public:
    // The amount goes into the text, so one comparison covers the call, its argument and its place
    // in the order.
    void AddToTarget(int32_t amount) { Heard().push_back("add " + std::to_string(amount)); }
    ZZ_METHOD(AddToTarget);
    // The two words keep the flag visible: the coin test expects plain "refresh", which also
    // proves that the counter was refreshed with false.
    void Refresh(bool jump) { Heard().push_back(jump ? "refresh jump" : "refresh"); }
    ZZ_METHOD(Refresh);
    void OnPrimary() { Heard().push_back("primary"); }
    // Plain() looks this method up by its name at run time, so renaming it also means changing the
    // text passed there.
    ZZ_METHOD(OnPrimary);
    void OnSecondary() { Heard().push_back("secondary"); }
    ZZ_METHOD(OnSecondary);
};
} // namespace MenuPieceTests

// The callback registers the probe's class along with the screen scripts while the player starts.
// SetUp() adds a MenuProbe component straight afterwards, so the class has to be known by then.
void StartScreensTestPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<MenuPieceTests::MenuProbe>(image);
            ScreenTests::RegisterScreenTestScripts(image);
        });
}

namespace MenuPieceTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

System::String* Str(const char* text)
{
    return Managed::NewString(text);
}

// Gives the heard words in call order with ", " between them, and an empty text when nothing was
// heard. Calls to OnSecondary and then OnPrimary give "secondary, primary", so a missing, extra or
// swapped call changes the result.
std::string Joined()
{
    std::string text;
    for (const std::string& line : Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

class MenuPieceTest : public GameTest
{
protected:
    // The player has to run before the probe can be made. The event fields are static, so
    // listeners that an earlier test's objects left there are dropped before this test adds its
    // own.
    void SetUp() override
    {
        StartScreensTestPlayer();
        Heard().clear();
        SharedEvents::First = nullptr;
        SharedEvents::listeners = nullptr;
        SharedEvents::subscriberCount = 0;
        m_Probe = Make("probe")->AddComponent<MenuProbe>();
    }

    // Passing false keeps the child's local placement under its parent instead of its place in the
    // world, so a child's local position can be compared without knowing where the parent stands.
    GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* child = Make(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }

    // Builds a callback bound to the fixture's probe, so invoking it leaves a word in Heard(). The
    // name has to be that of a MenuProbe method without parameters, as the lookup asks for a
    // parameter count of 0.
    PanelCallback* Plain(const char* method)
    {
        const Managed::Method* found = Managed::FindMethod(Managed::ClassOf<MenuProbe>(), method, 0, 0);
        return static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), m_Probe, found));
    }

    // Made anew in SetUp(). It receives the prompt's callbacks and also serves as the coin's
    // counter and the carrier of the CoinFlyer.
    MenuProbe* m_Probe = nullptr;
};

// Messages reach the dialog through its game object, the back key through SharedEvents, and the
// first button by a direct call. The probe's words then tell which action ran and in what order.
TEST_F(MenuPieceTest, ThePromptAnswersItsMessagesAndItsButtonsCloseItBeforeTheirActions)
{
    GameObject* object = Make("prompt");
    auto* text = Child(object, PromptDialog::kTextChild)->AddComponent<TextMesh>();
    GameObject* labels[2][2];
    GameObject* buttons[2];
    const char* names[2] = {PromptDialog::kPrimaryButton, PromptDialog::kSecondButton};
    for (int b = 0; b < 2; ++b)
    {
        buttons[b] = Child(object, names[b]);
        labels[b][0] = Child(buttons[b], PromptDialog::kLabel);
        labels[b][1] = Child(buttons[b], PromptDialog::kSecondLabel);
        // The second label starts hidden and the first one shown, so the message has to swap both
        // labels on both buttons to satisfy the checks below.
        labels[b][1]->SetActive(false);
    }
    // The children are complete before the component is added, so it finds them whether it looks
    // them up on waking or later.
    auto* dialog = object->AddComponent<PromptDialog>();
    dialog->add_PrimaryAction(Plain("OnPrimary"));
    dialog->add_SecondaryAction(Plain("OnSecondary"));

    object->SendMessage(Str(PromptDialog::kSetTextMessage), Str("notice_update"));
    EXPECT_EQ("notice_update", Managed::ToUtf8(text->get_text()));
    object->SendMessage(Str(PromptDialog::kSecondButtonMessage));
    for (int b = 0; b < 2; ++b)
    {
        EXPECT_FALSE(labels[b][0]->get_activeSelf()) << names[b];
        EXPECT_TRUE(labels[b][1]->get_activeSelf()) << names[b];
    }

    SharedEvents::RaiseFirst(PromptDialog::kBackKey);
    EXPECT_FALSE(object->get_activeSelf()) << "the back key is the second button";
    // The first press closed the dialog, so it has to be opened again before the second press can
    // show anything. With the second button hidden that press must leave it open and add no word,
    // or the final text would hold "secondary" twice.
    object->SetActive(true);
    buttons[1]->SetActive(false);
    SharedEvents::RaiseFirst(PromptDialog::kBackKey);
    EXPECT_TRUE(object->get_activeSelf()) << "no second button, no way out by the back key";
    dialog->OnPrimary();
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_EQ("secondary, primary", Joined());
}

TEST_F(MenuPieceTest, TheRowClosesUpAroundItsHiddenButtons)
{
    GameObject* object = Make("row");
    std::vector<GameObject*> children;
    for (int i = 0; i < 4; ++i)
    {
        children.push_back(Child(object, "button"));
        // The common starting place differs from each expected x except the hidden child's, which
        // shows which buttons were moved, while the uneven y and z show that the row leaves them
        // alone.
        children.back()->get_transform()->set_localPosition(Vector3(9.0F, 1.0F, -2.0F));
    }
    auto* row = object->AddComponent<AutoLayoutRow>();
    children[1]->SetActive(false);
    row->Relayout();
    // Three of the four children are visible. With a step of 3 around the middle they land at -3,
    // 0 and 3, so child 2 takes the middle place as if child 1 were not there. The hidden child
    // keeps its 9.
    const float expected[] = {-3.0F, 9.0F, 0.0F, 3.0F};
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 p = children[i]->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(expected[i], p.x) << i;
        EXPECT_FLOAT_EQ(1.0F, p.y) << "y and z stay";
        EXPECT_FLOAT_EQ(-2.0F, p.z);
    }
}

TEST_F(MenuPieceTest, ACoinWaitsForItsDelayFliesToTheCounterAndAddsOneThere)
{
    // The counter stands at x 0 and the source at x 10, so the x value alone tells whether a coin
    // is still waiting or already under way.
    m_Probe->get_transform()->set_position(Vector3(0.0F, 5.0F, 0.0F));
    auto* flyer = m_Probe->get_gameObject()->AddComponent<CoinFlyer>();
    flyer->SetCounter(m_Probe);
    GameObject* source = Make("prop");
    source->get_transform()->set_position(Vector3(10.0F, 0.0F, 0.0F));

    flyer->Launch(source->get_transform(), Vector3(0.0F, 2.0F, 0.0F), 0.5F);
    // The coin is found by its name, which works here because no other coin is alive. The first
    // one has to be gone before the second launch, or the later lookups could return the wrong
    // coin.
    GameObject* coin = GameObject::Find(Str(CoinFlyer::kCoinName));
    ASSERT_TRUE(IsAlive(coin));
    // Two frames make 0.4 s, short of the 0.5 s delay, so the coin must not have moved. It waits
    // at (10, 0, 0) plus the offset (0, 2, 0), which is (10, 2, 0).
    RunGameFrame(0.2);
    RunGameFrame(0.2);
    const Vector3 waiting = coin->get_transform()->get_position();
    EXPECT_FLOAT_EQ(10.0F, waiting.x) << "still at the source plus the offset";
    EXPECT_FLOAT_EQ(2.0F, waiting.y);
    // Twelve frames add 1.2 s, 1.6 s in all, which has to cover the rest of the delay and the
    // whole flight. The counter must then have been told once to add 1 and once to refresh.
    for (int i = 0; i < 12; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ("add 1, refresh", Joined());
    EXPECT_FALSE(IsAlive(GameObject::Find(Str(CoinFlyer::kCoinName)))) << "the coin is gone";

    Heard().clear();
    flyer->Launch(source->get_transform(), Vector3(), 0.01F);
    RunGameFrame(0.1);
    EXPECT_NE(10.0F, GameObject::Find(Str(CoinFlyer::kCoinName))->get_transform()->get_position().x)
        << "a delay of 0.01 s or less starts at once";
    // The counter is taken away while the coin is under way. One frame later the coin must be gone
    // without having called the probe.
    flyer->SetCounter(nullptr);
    RunGameFrame(0.1);
    EXPECT_FALSE(IsAlive(GameObject::Find(Str(CoinFlyer::kCoinName))));
    EXPECT_EQ("", Joined()) << "without a counter the coin just goes";
}

// The settings screen's volumes: ten steps each, stored in whole tenths within 0 and 1, the
// sound volume heard at once (the listener's), the music volume scaling a music source, the
// bars lit to match, and the stored volumes applied at the next start.
TEST_F(MenuPieceTest, TheSettingsVolumesStepInTenthsWithinTheirEndsAndAreHeardAtOnceAndAtTheNextStart)
{
    const std::string file = MakeTestTempDir("settings-panel") + "/settings.xml";
    // A file left by an earlier run would hold stepped volumes and spoil the check of a panel
    // whose volumes were never set.
    std::filesystem::remove(file);
    SettingsStore::s_Store = XmlDataStore::New(Str(file.c_str()), false, Managed::EmptyString());
    GameObject* panelObject = Make("settings");
    // Switched off, the panel does not start yet, so both bars and the spacing can be assigned
    // first. Activating it then fills the bars from these fields.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<SettingsPanel>();
    GameObject* bars[2] = {Make("sound bar"), Make("music bar")};
    // The test gives a bar one step child and expects ten after activation, so the panel itself
    // adds the other nine. At a spacing of 0.5 the tenth, index 9, stands at 9 * 0.5 = 4.5.
    for (GameObject* bar : bars)
        Child(bar, SettingsNames::kStepChild);
    panel->soundBar = bars[0];
    panel->musicBar = bars[1];
    panel->stepSpacing = 0.5F;
    panelObject->SetActive(true);
    // Gives the active children against the children in total, as in "7/10", so one text shows
    // both the volume and that no step was lost or added.
    const auto lit = [](GameObject* bar) {
        int count = 0;
        Transform* transform = bar->get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            count += transform->GetChild(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
        return std::to_string(count) + "/" + std::to_string(transform->get_childCount());
    };
    EXPECT_EQ("10/10", lit(bars[0])) << "never set: full volume";
    EXPECT_FLOAT_EQ(4.5F, bars[0]->get_transform()->GetChild(9)->get_localPosition().x);

    panel->StepSound(-3);
    EXPECT_FLOAT_EQ(0.7F, SettingsPanel::SoundVolume());
    EXPECT_FLOAT_EQ(0.7F, HeardVolume()) << "heard at once";
    EXPECT_EQ("7/10", lit(bars[0]));
    // From 0.7 five steps would lead to 1.2, so this press checks the upper limit.
    panel->StepSound(5);
    EXPECT_FLOAT_EQ(1.0F, SettingsPanel::SoundVolume()) << "kept at the top";
    // Ten of the twelve presses use up the full volume and two go beyond it. Taking 0.1F off a
    // float again and again can leave a small remainder, which is why the stored value has to be a
    // whole number of tenths to give 0 here.
    for (int i = 0; i < 12; ++i)
        panel->StepMusic(-1);
    EXPECT_FLOAT_EQ(0.0F, SettingsPanel::MusicVolume()) << "ten presses reach silence exactly, more stay there";
    EXPECT_EQ("0/10", lit(bars[1]));
    // Music goes from 0 up to 0.4 and sound from 1 down to 0.6. The two values differ, so mixing
    // them up after the reload would be noticed. The music source's own 0.5 times 0.4 gives the
    // 0.2 below.
    panel->StepMusic(4);
    panel->StepSound(-4);
    auto* music = Make("music")->AddComponent<ZozezEngine::AudioSource>();
    music->set_volume(0.5F);
    SettingsPanel::ApplyMusicVolume(music);
    EXPECT_FLOAT_EQ(0.2F, music->get_volume());

    // The next start reads the file the presses wrote.
    SettingsStore::s_Store = XmlDataStore::New(Str(file.c_str()), false, Managed::EmptyString());
    SettingsStore::s_Store->Load();
    // The listener still holds 0.6 from the presses. Setting it to 1 first makes sure that the 0.6
    // found afterwards was applied from the stored value.
    SetHeardVolume(1.0F);
    SettingsPanel::ApplyStoredVolumes();
    EXPECT_FLOAT_EQ(0.6F, HeardVolume());
    EXPECT_FLOAT_EQ(0.4F, SettingsPanel::MusicVolume());
    // Both the heard volume and the store are static, and this fixture has no TearDown() to reset
    // them, so the test puts them back itself.
    SetHeardVolume(1.0F);
    SettingsStore::s_Store = nullptr;
}

// Adds what the group screen reads: a flow with three groups of data, the settings and progress
// stores, and a prefab for its buttons.
class GroupSelectionTest : public MenuPieceTest
{
protected:
    void SetUp() override
    {
        MenuPieceTest::SetUp();
        const std::string folder = MakeTestTempDir("menu-pieces");
        SettingsStore::s_Store =
            XmlDataStore::New(Str((folder + "/settings.xml").c_str()), false, Managed::EmptyString());
        GameProgress::store = XmlDataStore::New(Str((folder + "/progress.xml").c_str()), false, Managed::EmptyString());
        m_Data = static_cast<GameData*>(ScriptableObject::CreateInstance(TypeOf<GameData>()));
        // The data object does not come from Make(), so its id is put by hand into the list the
        // fixture keeps of what it made.
        m_Made.push_back(m_Data->GetInstanceID());
        m_Data->groups = GameData::GroupList::New();
        const char* names[] = {"Forest", "Desert", "Sea"};
        for (int i = 0; i < 3; ++i)
        {
            LevelSet* group = LevelSet::New(Str(names[i]));
            group->index = i;
            m_Data->groups->Add(group);
        }
        // The other two groups keep no title, so the label check meets both cases: "The Forest"
        // from a title, "Desert" and "Sea" from the names.
        m_Data->groups->Get(0)->title = Str("The Forest");
        m_Flow = Make("flow")->AddComponent<GameFlow>();
        m_Flow->gameData = m_Data;
        GameFlow::instance = m_Flow;

        // The prefab carries just the widget state and the label. A test that needs the progress
        // or lock children adds them before it makes a screen, since the buttons are copies.
        m_Prefab = Make("group button");
        m_Prefab->AddComponent<WidgetState>();
        Child(m_Prefab, EpisodeSelection::kLabelChild)->AddComponent<TextMesh>();
        m_Prefab->SetActive(false);
    }

    // The base fixture is torn down while the stores and the flow are still set. The static
    // pointers are cleared after that, so the next test does not start with objects of this one.
    // Uninstalling the progress operations also happens for tests that installed none.
    void TearDown() override
    {
        MenuPieceTest::TearDown();
        SettingsStore::s_Store = nullptr;
        GameProgress::store = nullptr;
        GameFlow::instance = nullptr;
        FlowProgress::Uninstall();
    }

    // The object stays off until its prefab is set. The screen builds its row in the next game
    // frame, so a caller can still change the spacing or add children between this call and
    // RunGameFrame().
    EpisodeSelection* MakeScreen()
    {
        GameObject* object = Make(FlowNames::kGroupSelectionObject);
        object->SetActive(false);
        auto* screen = object->AddComponent<EpisodeSelection>();
        screen->buttonPrefab = m_Prefab;
        object->SetActive(true);
        return screen;
    }

    // The flow holds this same object, so groups a test adds or removes before making a screen
    // decide which buttons appear.
    GameData* m_Data = nullptr;
    GameFlow* m_Flow = nullptr;
    GameObject* m_Prefab = nullptr;
};

// The first group is open; of the others the one the result screen unlocked (its flag) and
// the one with stars are, the third stays locked. An open group's button opens its level
// selection and counts its stars against its most; a locked one shows its lock and opens nothing.
TEST_F(GroupSelectionTest, TheScreenMakesAButtonPerGroupShowingItsStateAndBoundToItsLevelSelection)
{
    const char* levels[3][2] = {{"f1", "f2"}, {"d1", "d2"}, {"s1", "s2"}};
    for (int g = 0; g < 3; ++g)
        for (const char* level : levels[g])
            m_Data->groups->Get(g)->levels->Add(LevelEntry::New(Str(level)));
    // The stars as the progress store holds them.
    FlowProgressOps ops;
    // Level results asked of the flow's progress now come from the named counts set below. With 3
    // stars for f1 and 2 for f2, Forest shows 5 of the 6 that two levels of three stars can give.
    ops.levelResult = &GameProgress::GetNamedCount;
    FlowProgress::Install(ops);
    GameProgress::SetNamedCount(Str("f1"), 3);
    GameProgress::SetNamedCount(Str("f2"), 2);
    // Neither Desert nor Sea has any stars. Desert gets this flag and opens with "0/6", while Sea
    // gets none and stays locked.
    GameProgress::SetNamedFlag(Str("Desert"), true);
    // Added to the prefab before the screen is made, so the copied buttons have these children.
    // Other tests leave them out, which means the screen also has to cope with a prefab that lacks
    // them.
    Child(Child(m_Prefab, EpisodeSelection::kProgressChild), EpisodeSelection::kCountChild)->AddComponent<TextMesh>();
    Child(m_Prefab, EpisodeSelection::kLockChild);

    EpisodeSelection* screen = MakeScreen();
    RunGameFrame();
    ASSERT_EQ(3, FieldOf<Transform*>(screen, "row")->get_childCount());
    EXPECT_EQ(-1, FieldOf<int32_t>(screen, "focusedGroup")) << "not asked to open on a group";
    const struct
    {
        const char* shown;
        // A null here marks the group as locked. The checks of its count and its level selection
        // are then skipped.
        const char* bound;
        const char* count;
    } cases[] = {{"The Forest", "Forest", "5/6"}, {"Desert", "Desert", "0/6"}, {"Sea", nullptr, nullptr}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        GameObject* button =
            GameObject::Find(Str((std::string(EpisodeSelection::kButtonName) + std::to_string(i)).c_str()));
        ASSERT_TRUE(IsAlive(button));
        Transform* transform = button->get_transform();
        auto* label = transform->Find(Str(EpisodeSelection::kLabelChild))->get_gameObject()->GetComponent<TextMesh>();
        EXPECT_EQ(cases[i].shown, Managed::ToUtf8(label->get_text())) << "the title, else the name";
        GameObject* progress = transform->Find(Str(EpisodeSelection::kProgressChild))->get_gameObject();
        GameObject* lock = transform->Find(Str(EpisodeSelection::kLockChild))->get_gameObject();
        const bool open = cases[i].bound != nullptr;
        EXPECT_EQ(open, progress->get_activeSelf());
        EXPECT_EQ(!open, lock->get_activeSelf());
        // The binding is read, not pressed: target object, method name and one text parameter are
        // what a press would use. The parameter is the group's name even where the label shows a
        // title.
        MethodBinding* binding = button->GetComponent<WidgetState>()->get_Action();
        EXPECT_EQ(screen->get_gameObject(), binding->target);
        if (!open)
        {
            EXPECT_EQ(EpisodeSelection::kLockedMethod, Managed::ToUtf8(binding->methodName));
            continue;
        }
        auto* count = progress->get_transform()
                          ->Find(Str(EpisodeSelection::kCountChild))
                          ->get_gameObject()
                          ->GetComponent<TextMesh>();
        EXPECT_EQ(cases[i].count, Managed::ToUtf8(count->get_text()));
        EXPECT_EQ(EpisodeSelection::kOpenMethod, Managed::ToUtf8(binding->methodName));
        ASSERT_EQ(1, binding->GetParameters()->get_Count());
        EXPECT_EQ(cases[i].bound, Managed::ToUtf8(binding->GetParameters()->Get(0)->stringValue));
    }
}

// A locked group's press carries its name and shows the hint for a few seconds; a press on
// the first group, which nothing locks, shows none.
TEST_F(GroupSelectionTest, ALockedGroupsPressShowsWhatOpensItForAFewSeconds)
{
    EpisodeSelection* screen = MakeScreen();
    // The hint is added after the screen was made but before its first frame, so it is in place
    // when the screen starts.
    GameObject* hint = Child(screen->get_gameObject(), EpisodeSelection::kLockedHintChild);
    hint->AddComponent<TextMesh>();
    hint->SetActive(false);
    RunGameFrame();
    MethodBinding* binding =
        GameObject::Find(Str((std::string(EpisodeSelection::kButtonName) + "2").c_str()))->GetComponent<WidgetState>()->get_Action();
    ASSERT_EQ(1, binding->GetParameters()->get_Count());
    EXPECT_EQ("Sea", Managed::ToUtf8(binding->GetParameters()->Get(0)->stringValue));

    screen->OnLockedGroup(Str("Forest"));
    EXPECT_FALSE(hint->get_activeSelf()) << "the first group is never locked";
    screen->OnLockedGroup(Str("Sea"));
    EXPECT_TRUE(hint->get_activeSelf());
    EXPECT_EQ(EpisodeSelection::kLockedHintKey, Managed::ToUtf8(hint->GetComponent<TextMesh>()->get_text()))
        << "the key itself without a text table";
    // The display time is caught between two bounds: 140 frames of 0.02 s make 2.8 s, when the
    // hint still shows, and 20 more make 3.2 s, when it must be gone.
    for (int i = 0; i < 140; ++i)
        RunGameFrame(0.02);
    EXPECT_TRUE(hint->get_activeSelf()) << "still showing after 2.8 s";
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.02);
    EXPECT_FALSE(hint->get_activeSelf());
}

// However many groups there are, their buttons stand spacing apart and centred as a group on
// the screen: the row's middle is the screen's centre.
TEST_F(GroupSelectionTest, TheButtonsAreCentredAsAGroup)
{
    // Counting down lets one data object serve the three rounds, since groups only have to be
    // taken off its end.
    for (int32_t count = 3; count >= 1; --count)
    {
        SCOPED_TRACE(count);
        while (m_Data->groups->get_Count() > count)
            m_Data->groups->RemoveAt(m_Data->groups->get_Count() - 1);
        EpisodeSelection* screen = MakeScreen();
        screen->spacing = 2.0F;
        RunGameFrame();
        ASSERT_EQ(count, FieldOf<Transform*>(screen, "row")->get_childCount());
        // At a spacing of 2 three buttons stand at -2, 0 and 2, two at -1 and 1, and a single one
        // at 0. The first and last x therefore add up to 0, and for one button the sum proves that
        // it stands at the centre itself.
        float first = 0.0F;
        float last = 0.0F;
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* button =
                GameObject::Find(Str((std::string(EpisodeSelection::kButtonName) + std::to_string(i)).c_str()));
            ASSERT_TRUE(IsAlive(button));
            const float x = button->get_transform()->get_position().x;
            if (i == 0)
                first = x;
            else
                EXPECT_FLOAT_EQ(2.0F, x - last) << "a spacing from its neighbour";
            last = x;
        }
        EXPECT_FLOAT_EQ(0.0F, first + last) << "the first and the last button as far from the centre";
        // Button names repeat from screen to screen, so this one has to go at once or the next
        // round's lookup by name could find its buttons.
        Object::DestroyImmediate(screen->get_gameObject());
    }
}

TEST_F(GroupSelectionTest, AReturnToTheScreenOpensItOnTheCurrentGroupOnce)
{
    m_Flow->SelectGroup(m_Data->groups->Get(2));
    // This stored flag asks the next screen to open on the flow's current group. The screen clears
    // it on use, so a later visit does not jump there again.
    SettingsStore::SetBool(Str(FlowNames::kOpenGroupSelectionKey), true);
    EpisodeSelection* screen = MakeScreen();
    screen->spacing = 2.0F;
    RunGameFrame();
    RunGameFrame();
    EXPECT_EQ(2, FieldOf<int32_t>(screen, "focusedGroup"));
    EXPECT_FALSE(SettingsStore::GetBool(Str(FlowNames::kOpenGroupSelectionKey), true)) << "the request is used up";
    Transform* row = screen->get_transform()->GetChild(0);
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Transform* button = row->GetChild(i);
        EXPECT_FLOAT_EQ(i == 2 ? EpisodeSelection::kFocusScale : 1.0F, button->get_localScale().x)
            << "the group's button is marked";
        EXPECT_FLOAT_EQ(2.0F * static_cast<float>(i - 1), button->get_position().x) << "a row that fits stays centred";
    }

    // The flow's open step can come before the screen has started.
    Object::DestroyImmediate(screen->get_gameObject());
    EpisodeSelection* next = MakeScreen();
    m_Flow->SelectGroup(m_Data->groups->Get(1));
    // This request comes as a call between the screen's creation and its first frame, so it has to
    // be kept until the screen starts and can focus group 1.
    EpisodeSelection::Open();
    RunGameFrame();
    EXPECT_EQ(1, FieldOf<int32_t>(next, "focusedGroup"));
}

// A return from the trials or the bonus episodes, whose levels belong to no group, marks no
// group, though the flow still holds the group an earlier visit chose.
TEST_F(GroupSelectionTest, AReturnFromLevelsOfNoGroupMarksNoGroup)
{
    const std::function<void()> leaves[] = {[this] { m_Flow->SelectSpecialLevels(); },
                                            [this] { m_Flow->SelectLevelSet(nullptr); }};
    for (const auto& leave : leaves)
    {
        // An earlier group is chosen first, so that there is one the screen could mark by mistake
        // after leave() has moved the flow to levels of no group.
        m_Flow->SelectGroup(m_Data->groups->Get(2));
        leave();
        // Set again in both rounds, because the screen of the first round uses the request up.
        SettingsStore::SetBool(Str(FlowNames::kOpenGroupSelectionKey), true);
        EpisodeSelection* screen = MakeScreen();
        RunGameFrame();
        RunGameFrame();
        EXPECT_EQ(-1, FieldOf<int32_t>(screen, "focusedGroup")) << "level kind " << m_Flow->get_LevelKind();
        Transform* row = screen->get_transform()->GetChild(0);
        for (int32_t i = 0; i < row->get_childCount(); ++i)
            EXPECT_FLOAT_EQ(1.0F, row->GetChild(i)->get_localScale().x) << "button " << i;
        Object::DestroyImmediate(screen->get_gameObject());
    }
}

// A row wider than the view brings the focused button to the middle, but never so far that
// the view shows past the row's ends; a row that fits is never shifted. The view is 13 units
// either side of the centre: a 1.3 screen at 10 units above and below.
TEST_F(GroupSelectionTest, OnlyARowWiderThanTheViewIsShiftedToShowTheFocusedButton)
{
    constexpr float kHalfView = 13.0F;
    const ScopedScreenSize screenSize(1300, 1000);
    // Five buttons 10 apart stand at -20 to 20, and with half a button at either end the row
    // reaches 25. It may shift by at most 25 - 13 = 12. Focusing the first asks for 20, gets 12
    // and ends at -8; focusing button 3 asks for 10 and reaches 0.
    const struct
    {
        int32_t count;
        float spacing;
        int32_t focused;
        float shownX; // where the focused button (the first for -1) ends up
    } cases[] = {
        {2, 8.0F, 1, 4.0F},                // fits: no shift
        {3, 8.0F, -1, -8.0F},              // fits exactly (24 of 26)
        {5, 10.0F, 2, 0.0F},               // the middle one needs no clamp
        {5, 10.0F, 3, 0.0F},               // brought to the middle
        {5, 10.0F, 0, -kHalfView + 5.0F},  // the first: its end at the left edge
        {5, 10.0F, -1, -kHalfView + 5.0F}, // none focused: as the first
        {5, 10.0F, 4, kHalfView - 5.0F},   // the last: its end at the right edge
        {3, 40.0F, 2, 0.0F},               // buttons wider than the view each come to the middle
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.count << " buttons " << c.spacing << " apart, focus " << c.focused);
        // The data is shared by the cases, whose counts rise and fall, so groups are added or
        // removed until the number fits before the screen is built.
        while (m_Data->groups->get_Count() < c.count)
            m_Data->groups->Add(LevelSet::New(Str(("Group " + std::to_string(m_Data->groups->get_Count())).c_str())));
        while (m_Data->groups->get_Count() > c.count)
            m_Data->groups->RemoveAt(m_Data->groups->get_Count() - 1);
        EpisodeSelection* screen = MakeScreen();
        screen->spacing = c.spacing;
        RunGameFrame();
        Transform* row = FieldOf<Transform*>(screen, "row");
        ASSERT_EQ(c.count, row->get_childCount());
        screen->Focus(c.focused);
        EXPECT_FLOAT_EQ(c.shownX, row->GetChild(c.focused >= 0 ? c.focused : 0)->get_position().x);
        Object::DestroyImmediate(screen->get_gameObject());
    }
}

TEST_F(GroupSelectionTest, APlaceholderSceneLeadsBackWhereThePlayerCameFrom)
{
    struct Case
    {
        int32_t previous;
        const char* group;
        int32_t back;
    };
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    Make("placeholder")->AddComponent<PlaceholderScreen>();
    // The back key as the player gives it; the loading screen holds the requested state.
    const auto backState = [&]
    {
        // The -1 makes an unanswered press visible, as no case expects it. Stopping the coroutines
        // afterwards keeps the requested load from running on into the next case.
        FieldOf<int32_t>(loading, "targetState") = -1;
        SharedEvents::RaiseFirst(PlaceholderScreen::kBackKey);
        loading->StopAllCoroutines();
        return FieldOf<int32_t>(loading, "targetState");
    };
    // State 3 is returned to only with a group name. With an empty one the way back is state 2,
    // and states 0 and 4 lead to 1 whatever the group.
    const Case cases[] = {{2, "", 2}, {3, "Forest", 3}, {3, "", 2}, {4, "Forest", 1}, {0, "", 1}};
    for (const Case& c : cases)
    {
        m_Flow->previousState = c.previous;
        m_Flow->groupName = Str(c.group);
        EXPECT_EQ(c.back, backState()) << "after state " << c.previous << " in group " << c.group;
    }
    m_Flow->previousState = 3;
    m_Flow->groupName = Str("Forest");
    backState();
    EXPECT_EQ("Forest", Managed::ToUtf8(FieldOf<System::String*>(loading, "sceneName"))) << "the group's own scene";
    // The static instance is cleared before the object is destroyed, so the press that follows
    // finds no flow at all.
    GameFlow::instance = nullptr;
    Object::DestroyImmediate(m_Flow->get_gameObject());
    EXPECT_EQ(1, backState()) << "no flow: the title";
}

TEST_F(GroupSelectionTest, TheSlotChoiceKeepsOneOfThreeSlotsPerLevel)
{
    EXPECT_EQ(0, ContraptionSlotChoice::GetSelectedSlot(Str("Hill")));
    ContraptionSlotChoice::SelectSlot(Str("Hill"), 2);
    LogCapture log;
    // The slots are 0 to 2, so 3 and -1 lie just outside on either side. Both must be refused with
    // a log line and leave the earlier choice of 2 as it was. The level without a choice still
    // answers 0.
    ContraptionSlotChoice::SelectSlot(Str("Hill"), 3);
    ContraptionSlotChoice::SelectSlot(Str("Hill"), -1);
    EXPECT_EQ(2, log.Count("ContraptionSlotChoice: no slot"));
    EXPECT_EQ(2, ContraptionSlotChoice::GetSelectedSlot(Str("Hill")));
    EXPECT_EQ(0, ContraptionSlotChoice::GetSelectedSlot(Str("Cave")));
}
} // namespace MenuPieceTests
