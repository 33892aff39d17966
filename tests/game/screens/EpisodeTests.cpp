// The episodes: lookups by name and the short names the flow starts them by, the named
// levels' lookups, and the purchases paid with the currency (enough, too little, no price).

#include "game/levels/LevelAnalytics.h"
#include "tests/game/ReferenceFixture.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/flow/FlowNames.h"
#include "game/hud/ConfirmPanel.h"
#include "game/hud/GameTime.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/EpisodeButton.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/TextIconLabel.h"
#include "game/savedata/Localization.h"
#include "game/services/Services.h"
#include "managed/engine/Application.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ShippedData.h"
#include <climits>

#include "game/cloud/DataCatalog.h"
#include "game/flow/ConfigData.h"
#include "game/services/AnalyticsLogger.h"
#include "managed/engine/Debug.h"
#include <fstream>
#include <functional>
#include <set>

namespace ScreenTests
{
namespace Episodes
{
using namespace ZozezEngine;

// Each test starts from game data holding three episodes, two of them named Meadow with different
// paths, and two special levels. The duplicate name gives a lookup by name a right and a wrong
// answer: the first entry must win. Tests that need other figures build their own EpisodeSet and
// hand it to MakeScreen.
class EpisodeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because the lines after it write through the inherited
        // m_Data.
        ScreenTest::SetUp();
        AddEpisode("Meadow", "Episodes/Meadow_set");
        AddEpisode("Caves", "Episodes/Deep_Caves_set");
        // This is the entry a lookup must not pick: its path would give the short name "Second",
        // while the first Meadow's path "Episodes/Meadow_set" gives "Meadow".
        AddEpisode("Meadow", "Episodes/Second_set");
        m_Data->specialLevels->Add(MakeLevel(Str("Race"), Str("Levels/Race_1")));
        m_Data->specialLevels->Add(MakeLevel(Str("Jump"), Str("Jump_1")));
    }

    void AddEpisode(const char* name, const char* path)
    {
        // Entries are appended, so the order of the calls is the list order, and that decides
        // which of two equal names is found. Tests may also call this after SetUp, as the one for
        // opening an episode does with "Hills".
        m_Data->get_Episodes()->Add(MakeEpisode(Str(name), Str(path)));
    }

    // The event hub with a message dialog look: a confirm panel and its label.
    EventManager* HubWithMessageDialog()
    {
        auto* hub = Make("hub")->AddComponent<EventManager>();
        GameObject* look = Make("message look");
        // The look is switched off, so a message dialog that a test finds active must have been
        // switched on by the hub when it showed the notice.
        look->SetActive(false);
        look->AddComponent<ConfirmPanel>();
        GameObject* label = Make(EventManager::kMessageLabel);
        label->AddComponent<TextMesh>();
        // The tests read the text by calling Find with the label's name on the dialog's own
        // transform, so the label has to hang directly below the look.
        label->get_transform()->set_parent(look->get_transform());
        hub->messageDialogPrefab = look;
        return hub;
    }

    EpisodeSelectScreen* MakeScreen(EpisodeSet* set)
    {
        auto* screen = Make("episodes")->AddComponent<EpisodeSelectScreen>();
        // The set is assigned after the component has been added to an active object. Name lookups
        // work straight away, but a test that needs the screen registered as the flow's episode
        // source runs a game frame after this call.
        screen->episodeSet = set;
        return screen;
    }

    // An offer of 40 coins for "Caves" whose button is destroyed before the player, with 100
    // coins, confirms it; the dialog's object is returned.
    GameObject* ConfirmWithTheButtonGone(int32_t kind, bool withRecord)
    {
        GameObject* look = Make("offer dialog");
        auto* dialog = look->AddComponent<DialogWidget>();
        GameObject* owner = Make("offer button");
        auto* button = owner->AddComponent<EpisodeButton>();
        if (withRecord)
            owner->AddComponent<EpisodePurchaseRecord>();
        // The offer is built while the button is still alive and keeps hold of it. Creating it
        // after the destruction would not test what Confirm does with a button that went away in
        // the meantime.
        EpisodeOffer* offer = EpisodeOffer::New(Str("Caves"), 40, kind, dialog, button);
        // The immediate form is used so that the button, and the record on the same object, are
        // already gone when Confirm runs in this same frame.
        ZozezEngine::Object::DestroyImmediate(owner);
        // With 100 coins and a price of 40 the callers expect 60 to be left, so a purchase that
        // was skipped (100) or paid twice (20) shows up in the amount.
        GameProgress::SetCurrency(100);
        offer->Confirm();
        // A purchase starts reloading the scene. Stopping the loading screen's coroutines ends
        // that load here, so it cannot run on while the caller checks the results.
        m_Loading->StopAllCoroutines();
        return look;
    }
};

TEST_F(EpisodeTest, TheScreenFindsEpisodesInItsOwnSetFirstInListOrder)
{
    // The screen's set, not the game data's: its Meadow has another path.
    auto* own = static_cast<EpisodeSet*>(ScriptableObject::CreateInstance(TypeOf<EpisodeSet>()));
    // The set does not come from Make, so its id is entered in m_Made by hand.
    m_Made.push_back(own->GetInstanceID());
    own->episodes->Add(MakeEpisode(Str("Meadow"), Str("Hill_Meadow_set")));
    own->episodes->Add(MakeEpisode(Str("Caves"), Str("Episodes/Deep_Caves_set")));
    own->episodes->Add(MakeEpisode(Str("Meadow"), Str("Episodes/Second_set")));
    EpisodeSelectScreen* screen = MakeScreen(own);

    // The pointers are compared, not the contents: the screen must hand out the very list of its
    // set, not a copy of it.
    EXPECT_EQ(own->episodes, screen->get_Episodes()) << "the set's list itself";
    // The short name is the path's part after the last '/', cut at its last '_'. "Hill_Meadow_set"
    // has no '/', so it is taken whole and gives "Hill_Meadow"; the second Meadow would give
    // "Second", the game data's "Meadow".
    EXPECT_EQ("Hill_Meadow", Utf8(screen->GetEpisodeShortName(Str("Meadow"))))
        << "the first of two, a path without '/'";
    // "Episodes/Deep_Caves_set" first becomes "Deep_Caves_set", then loses only what follows the
    // last '_'. Cutting at the first '_' would leave "Deep". This call also makes the Caves entry
    // keep its short name, which the end of the test relies on.
    EXPECT_EQ("Deep_Caves", Utf8(screen->GetEpisodeShortName(Str("Caves")))) << "underscores inside stay";
    // An unknown name yields the default short name rather than null, so a caller can pass the
    // result on without a check of its own.
    EXPECT_EQ(EpisodeSelectScreen::kDefaultShortName, Utf8(screen->GetEpisodeShortName(Str("Nowhere"))));
    EXPECT_EQ(nullptr, screen->FindEpisode(Str("meadow"))) << "ordinal comparison";
    EpisodeReference* gameMeadow = EpisodeSelectScreen::FindGameEpisode(Str("Meadow"));
    ASSERT_NE(nullptr, gameMeadow);
    EXPECT_EQ("Meadow", Utf8(gameMeadow->get_ShortName())) << "the game data's set";

    // The same entry was asked for its short name through the screen above. After the path
    // changes, a fresh calculation would give "Other", so "Deep_Caves" can only be the kept value.
    EpisodeReference* caves = own->FindEpisode(Str("Caves"));
    caves->assetPath = Str("Episodes/Other_set");
    EXPECT_EQ("Deep_Caves", Utf8(caves->get_ShortName())) << "kept once asked";
}

// The back key as the player gives it (the shared key event) goes back to the group selection
// as the back button does, only while the screen is enabled.
TEST_F(EpisodeTest, TheBackKeyGoesBackToTheGroupSelectionWhileTheScreenIsEnabled)
{
    EpisodeSelectScreen* screen = MakeScreen(m_Data->get_EpisodeSet());
    const auto backState = [&](int32_t key)
    {
        // The target state is set to -1 before each key, so a key that does nothing leaves -1
        // behind instead of the state of the key before it.
        FieldOf<int32_t>(m_Loading, "targetState") = -1;
        SharedEvents::RaiseFirst(key);
        // The back key starts a load. It is stopped before the state is read, so that one call of
        // the lambda leaves no load running into the next.
        m_Loading->StopAllCoroutines();
        return FieldOf<int32_t>(m_Loading, "targetState");
    };
    EXPECT_EQ(2, backState(27));
    EXPECT_EQ(-1, backState(13)) << "another key";
    // Switching the object off must also end the screen's hold on the shared key event; otherwise
    // a hidden screen would still answer the back key.
    screen->get_gameObject()->SetActive(false);
    EXPECT_EQ(-1, backState(27)) << "a disabled screen";
}

TEST_F(EpisodeTest, ResumingTheScreenUnpausesTheGameTime)
{
    EpisodeSelectScreen* screen = MakeScreen(m_Data->get_EpisodeSet());
    GameTime::set_IsPaused(true);
    screen->OnResume();
    EXPECT_FALSE(GameTime::get_IsPaused());
    // The second call tells clearing the pause from toggling it: a toggle would pass the first
    // check and pause the game again here.
    screen->OnResume();
    EXPECT_FALSE(GameTime::get_IsPaused()) << "a running game stays running";
}

TEST_F(EpisodeTest, AListHolderFindsItsOwnLevelsAndUnlockRecordsByNameFirstInListOrder)
{
    GameDataListHolder* holder = m_Data->get_ListHolder();
    // The getters are checked before the loop below writes straight through the fields levels and
    // unlockRecords.
    ASSERT_NE(nullptr, holder->get_Levels()) << "both lists are made empty";
    ASSERT_NE(nullptr, holder->get_UnlockRecords());
    // After the loop both lists read Race, Jump, Race. Index 0 and index 2 share a name, which is
    // what makes "the first of two" a real check.
    for (const char* key : {"Race", "Jump", "Race"})
    {
        holder->levels->Add(MakeLevel(Str(key), Str(std::string("Levels/") + key + "_1")));
        holder->unlockRecords->Add(PartUnlockRecord::New(Str(key)));
    }
    // Fly gets a level but no unlock record, and its path has no folder, so its short name has to
    // come from the bare "Fly_2".
    holder->levels->Add(MakeLevel(Str("Fly"), Str("Fly_2")));

    EXPECT_EQ(1, holder->IndexOfLevel(Str("Jump")));
    EXPECT_EQ(0, holder->IndexOfLevel(Str("Race"))) << "the first of two";
    EXPECT_EQ(-1, holder->IndexOfLevel(Str("race"))) << "ordinal";
    // "Race_1" is the last part of the level's path and not its name, so it must not be found:
    // lookups go by the name alone.
    EXPECT_EQ(-1, holder->IndexOfLevel(Str("Race_1")));
    EXPECT_EQ(holder->levels->Get(0), holder->FindLevel(Str("Race")));
    // A null name is a legal question with the answer null; it does not throw.
    EXPECT_EQ(nullptr, holder->FindLevel(nullptr));
    // Tower goes into the game data's special levels only. If the holder searched there too, the
    // next check would find it.
    m_Data->specialLevels->Add(MakeLevel(Str("Tower"), Str("Levels/Tower_1")));
    EXPECT_EQ(nullptr, holder->FindLevel(Str("Tower"))) << "its own lists, not the game data's special levels";
    EXPECT_EQ("Fly", Utf8(holder->FindLevel(Str("Fly"))->get_ShortName())) << "a path without '/'";
    EXPECT_EQ(holder->unlockRecords->get_Item(0), holder->FindUnlockRecord(Str("Race")));
    EXPECT_EQ(holder->unlockRecords->get_Item(1), holder->FindUnlockRecord(Str("Jump")));
    EXPECT_EQ(nullptr, holder->FindUnlockRecord(Str("race")));

    // The short name is kept once asked, even when the path changes afterwards.
    LevelReference* race = holder->FindLevel(Str("Race"));
    EXPECT_EQ("Race", Utf8(race->get_ShortName()));
    // Worked out anew, this path would give "Other". Whoever changes assetPath at run time must
    // know that a short name already asked for does not follow.
    race->assetPath = Str("Levels/Other_1");
    EXPECT_EQ("Race", Utf8(race->get_ShortName()));
}

TEST_F(EpisodeTest, TheScreenRegistersAsTheEpisodeSourceAndEpisodesStartWithItsShortNames)
{
    // The screen's own set names Meadow's scene otherwise than the game data's.
    auto* own = static_cast<EpisodeSet*>(ScriptableObject::CreateInstance(TypeOf<EpisodeSet>()));
    m_Made.push_back(own->GetInstanceID());
    own->episodes->Add(MakeEpisode(Str("Meadow"), Str("Episodes/Hill_Meadow_set")));
    EpisodeSelectScreen* screen = MakeScreen(own);
    // The checks on the flow come after a game frame, by which time the screen has entered itself
    // as the episode source.
    RunGameFrame();
    EXPECT_EQ(2, m_Flow->get_LevelKind());
    EXPECT_EQ(screen, FieldOf<ZozezEngine::MonoBehaviour*>(m_Flow, "episodeSource"));
    EXPECT_EQ(Utf8(Application::get_loadedLevelName()), Utf8(m_Flow->get_CurrentGroupName()));
    EXPECT_EQ(nullptr, FieldOf<LevelSet*>(m_Flow, "levelSet")) << "no level set is made";

    // Caves is in the game data but not in this screen's set. Getting the default short name for
    // it, rather than "Deep_Caves", shows that the flow asks the registered screen and not the
    // game data.
    const struct
    {
        const char* episode;
        const char* scene;
    } cases[] = {{"Meadow", "Hill_Meadow"}, {"Caves", EpisodeSelectScreen::kDefaultShortName}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.episode);
        // Starting an episode keeps two names in the flow: setLevelName is the episode's name as
        // given, currentLevelName is the short name the source found for it. The scene that is
        // loaded is the same level scene for both cases.
        screen->StartEpisode(Str(c.episode));
        // The load is stopped before it can run on. The scene name and target state that
        // StartEpisode gave the loading screen stay readable afterwards.
        m_Loading->StopAllCoroutines();
        EXPECT_EQ(c.episode, Utf8(m_Flow->setLevelName));
        EXPECT_EQ(c.scene, Utf8(m_Flow->currentLevelName));
        EXPECT_EQ(FlowNames::kLevelScene, Utf8(m_Loading->sceneName));
        EXPECT_EQ(GameFlow::kStateLevel, m_Loading->targetState);
    }

    // Another scene's screen takes over; a source that went away cannot start an episode.
    EpisodeSelectScreen* other = MakeScreen(m_Data->get_EpisodeSet());
    RunGameFrame();
    EXPECT_EQ(other, FieldOf<ZozezEngine::MonoBehaviour*>(m_Flow, "episodeSource"));
    // The first screen is still alive at this point, yet the flow does not fall back to it: only
    // the latest registered source counts, and starting without it throws.
    ZozezEngine::Object::DestroyImmediate(other->get_gameObject());
    EXPECT_THROW(m_Flow->StartEpisode(Str("Meadow")), Managed::ManagedException);
}

// Opening an episode by name: a locked one stays shut (the flag, event 33 and no load), an
// unlocked one starts under its short name.
TEST_F(EpisodeTest, ALockedEpisodeStaysShutAndAnUnlockedOneStarts)
{
    MakeScreen(m_Data->get_EpisodeSet());
    RunGameFrame();
    Listen();
    // Listen starts the recording, and the list is emptied after it, so the exact comparison below
    // sees only what OpenEpisode raises.
    Heard().clear();
    System::String* asked = Str(FlowNames::kLockedEpisodeAskedKey);

    // Caves has no unlock flag yet, which is what makes it locked. The flow answers with the event
    // and a stored "asked" flag instead of a load.
    m_Flow->OpenEpisode(Str("Caves"));
    EXPECT_FALSE(m_Loading->get_IsLoading());
    EXPECT_EQ(std::vector<std::string>{"event 33"}, Heard());
    EXPECT_TRUE(GameProgress::GetBool(asked, false, ProgressTarget::Local, nullptr));

    // The asked flag is taken back first, so the last check on it can tell whether opening an
    // unlocked episode sets it again.
    GameProgress::SetBool(asked, false, ProgressTarget::Local);
    GameProgress::SetNamedFlag(Str("Caves"), true);
    m_Flow->OpenEpisode(Str("Caves"));
    // The loading state is read before the coroutines are stopped, while the load that was just
    // started is still under way.
    ASSERT_TRUE(m_Loading->get_IsLoading());
    m_Loading->StopAllCoroutines();
    EXPECT_EQ(FlowNames::kLevelScene, Utf8(m_Loading->sceneName));
    EXPECT_EQ(GameFlow::kStateLevel, m_Loading->targetState);
    EXPECT_EQ("Caves", Utf8(m_Flow->setLevelName));
    EXPECT_EQ("Deep_Caves", Utf8(m_Flow->currentLevelName));
    EXPECT_EQ(std::vector<std::string>{"event 33"}, Heard()) << "no event for an open episode";
    EXPECT_FALSE(GameProgress::GetBool(asked, false, ProgressTarget::Local, nullptr));

    // The level scene builds the level named by the short name, from the episode asset's folder.
    AddEpisode("Hills", "Assets/Resources/Levels/h01_bonus.prefab");
    GameProgress::SetNamedFlag(Str("Hills"), true);
    m_Flow->OpenEpisode(Str("Hills"));
    m_Loading->StopAllCoroutines();
    // The short name of "Assets/Resources/Levels/h01_bonus.prefab" is "h01": the last part of the
    // path, cut at its '_'. The folder is given from below Resources, as "Levels", and the two
    // together make "Levels/h01".
    EXPECT_EQ("Levels/h01", Utf8(m_Flow->GetCurrentLevelPrefabPath()));
}

TEST_F(EpisodeTest, TheNoticeHidesTheEpisodeScreenUntilItsDialogCloses)
{
    EventManager* hub = HubWithMessageDialog();
    // The lambda captures the hub and reads messageDialog at every call, because no dialog exists
    // yet when the lambda is made and a later notice may use another object.
    const auto shownLabel = [hub]
    {
        return hub->messageDialog->get_transform()
            ->Find(Str(EventManager::kMessageLabel))
            ->get_gameObject()
            ->GetComponent<TextMesh>();
    };
    const auto shownText = [&shownLabel] { return Utf8(shownLabel()->get_text()); };

    // With no episode screen in the scene the notice shows all the same.
    EpisodeSelectScreen::ShowNoticeDialog();
    ASSERT_TRUE(IsAlive(hub->messageDialog));
    m_Made.push_back(hub->messageDialog->GetInstanceID());
    EXPECT_TRUE(hub->messageDialog->get_activeSelf());
    EXPECT_EQ(EpisodeSelectScreen::kNoticeTextKey, shownText());
    // Cancelling closes the first notice, so the second half of the test starts with no notice on
    // show.
    hub->messageDialog->GetComponent<ConfirmPanel>()->Cancel();
    // The text is blanked between the two notices. Without this the second check could pass on
    // what the first notice had left in the label.
    shownLabel()->set_text(Str(""));

    GameObject* object = MakeScreen(m_Data->get_EpisodeSet())->get_gameObject();
    // The frame lets the new screen register before the notice asks for a screen to hide.
    RunGameFrame();
    EpisodeSelectScreen::ShowNoticeDialog();
    ASSERT_TRUE(IsAlive(hub->messageDialog));
    EXPECT_TRUE(hub->messageDialog->get_activeSelf());
    EXPECT_EQ(EpisodeSelectScreen::kNoticeTextKey, shownText());
    EXPECT_FALSE(object->get_activeSelf()) << "the screen hides behind the notice";
    hub->messageDialog->GetComponent<ConfirmPanel>()->Cancel();
    EXPECT_TRUE(object->get_activeSelf()) << "and comes back when it closes";
}

TEST_F(EpisodeTest, ABoughtEpisodeIsReportedWhileAnalyticsAreOn)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/events.jsonl";
    logger->logPath = Str(path);
    m_Settings->settings->analyticsEnabled = true;
    GameProgress::SetCurrency(100);
    // The refused purchase comes first on purpose: had it been reported, the log would hold two
    // lines and the count below would fail.
    EXPECT_FALSE(CurrencyPurchase::UnlockEpisode(Str("Caves"), 101)) << "too little currency";
    ASSERT_TRUE(CurrencyPurchase::UnlockEpisode(Str("Caves"), 40));
    m_Loading->StopAllCoroutines();
    std::ifstream in(path);
    std::vector<std::string> lines;
    // The log holds one event per line, so the number of lines read is the number of events
    // reported.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(1u, lines.size()) << "only the purchase that happened";
    EXPECT_NE(std::string::npos, lines[0].find(LevelAnalytics::kPurchaseEvent));
    // The price is looked for inside quotes, as it is written as a string and not as a JSON
    // number.
    EXPECT_NE(std::string::npos, lines[0].find("\"40\""));
    EXPECT_NE(std::string::npos, lines[0].find("\"Caves\""));
    // The parameters in their order: kind, currency, price, item, placement, source.
    size_t last = 0;
    for (const char* key : {PurchaseAnalytics::kKindKey, PurchaseAnalytics::kCurrencyKey, ScreenUtil::kPurchasePriceKey,
                            ScreenUtil::kPurchaseItemKey, ScreenUtil::kPurchasePlacementKey,
                            ScreenUtil::kPurchaseSourceKey})
    {
        // Each key is searched with its quotes, so a key that is part of a longer word does not
        // match. Every position must lie behind the one before; the start value 0 works because
        // the line does not open with a quoted key.
        const size_t at = lines[0].find(std::string("\"") + key + "\"");
        ASSERT_NE(std::string::npos, at) << key << " in " << lines[0];
        EXPECT_LT(last, at) << key << " in " << lines[0];
        last = at;
    }
}

TEST_F(EpisodeTest, AnEpisodeIsBoughtOnlyWhenLockedAffordableAndPaid)
{
    // A purchase that happens reloads the scene shown, with the loading screen's preparation
    // step; the check leaves the loading screen idle again.
    GameObject* preparation = Make("preparation");
    // The preparation object starts switched off, so finding it active later proves that the
    // reload took that step.
    preparation->SetActive(false);
    m_Loading->preparation = preparation;
    // The scene name is set to "none", so that it equals the loaded scene only if a purchase has
    // written it.
    m_Loading->sceneName = Str("none");
    // This both reports and resets. It has to run once after every purchase attempt, refused ones
    // included, or the leftovers of one attempt would be taken for the reload of the next.
    const auto reloaded = [&]
    {
        // The three findings are read before the lines below wipe the state they come from.
        const bool loading = m_Loading->get_IsLoading();
        const bool prepared = preparation->get_activeSelf();
        const bool sameScene = Utf8(m_Loading->sceneName) == Utf8(Application::get_loadedLevelName());
        m_Loading->StopAllCoroutines();
        // The loading flag is cleared by hand, next to stopping the coroutines, so the next
        // attempt starts from an idle loading screen.
        m_Loading->loading = false;
        m_Loading->sceneName = Str("none");
        preparation->SetActive(false);
        return loading && prepared && sameScene;
    };
    // The price is covered when the currency is equal to it or greater: 30 for 30 leaves 0, 50 for
    // 30 leaves 20, 29 for 30 is refused. A price of -1 means that none is known and is refused,
    // although 30 is more than -1; a price of 0 is a real purchase that costs nothing.
    const struct
    {
        const char* name;
        int32_t currency;
        int32_t price;
        bool bought;
        int32_t left;
    } cases[] = {
        {"exactly enough", 30, 30, true, 0},     {"more than enough", 50, 30, true, 20},
        {"too little", 29, 30, false, 29},       {"no price in the data", 30, -1, false, 30},
        {"a price of nothing", 30, 0, true, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case buys an episode of its own name, because an episode unlocked by one case would
        // be refused in the next.
        System::String* episode = Str(std::string("Ep ") + c.name);
        GameProgress::SetCurrency(c.currency);
        // State 2 is stored beforehand, so the check can tell a purchase, which puts the state
        // back to 0, from a refusal, which leaves it alone.
        GameProgress::SetNamedState(CurrencyPurchase::EpisodeStateKey(episode), 2);
        EXPECT_EQ(c.bought, CurrencyPurchase::UnlockEpisode(episode, c.price));
        EXPECT_EQ(c.bought, reloaded());
        EXPECT_EQ(c.left, GameProgress::GetCurrency());
        EXPECT_EQ(c.bought, GameProgress::GetNamedFlag(episode));
        EXPECT_EQ(c.bought, GameProgress::IsNameMarked(episode));
        EXPECT_EQ(c.bought ? 0 : 2, GameProgress::GetNamedState(CurrencyPurchase::EpisodeStateKey(episode)));
    }

    // 100 coins would cover the price of 30, so the existing unlock flag is the only reason left
    // for the refusal.
    GameProgress::SetCurrency(100);
    EXPECT_FALSE(CurrencyPurchase::UnlockEpisode(Str("Ep exactly enough"), 30)) << "already unlocked";
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(100, GameProgress::GetCurrency());

    // BuyEpisodeMark takes 40 of the 100 coins. The second attempt could be paid from the 60 that
    // are left, so it is the mark that refuses it, and the amount stays at 60.
    EXPECT_TRUE(CurrencyPurchase::BuyEpisodeMark(Str("Tier"), 40));
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(60, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("Tier")));
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str("Tier"))) << "its own dialog sets only the bought mark";
    EXPECT_FALSE(CurrencyPurchase::BuyEpisodeMark(Str("Tier"), 40));
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(60, GameProgress::GetCurrency());

    // The free way sets the unlock flag without the bought mark. The two are separate records: a
    // paid unlock sets both, a mark purchase only the mark, a free unlock only the flag.
    CurrencyPurchase::UnlockEpisodeFree(Str("Gift"));
    EXPECT_TRUE(reloaded()) << "a free unlock reloads too";
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Gift")));
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("Gift")));
    EXPECT_EQ(60, GameProgress::GetCurrency());
}
// A purchase that happens plays the game data's purchase sound, unless its button has gone
// (no report); a refused purchase and a free unlock play nothing.
TEST_F(EpisodeTest, APurchaseThatHappensPlaysThePurchaseSound)
{
    Make("sound")->AddComponent<SoundManager>();
    AudioClip* purchase = MakeSilentClip("purchase", 1.0);
    m_Data->purchaseClip = purchase;
    // Sounds are counted by looking through all audio sources for ones now playing this very clip,
    // so it does not matter which object plays it.
    const auto played = [purchase]
    {
        int32_t count = 0;
        for (ZozezEngine::Object* object : *ZozezEngine::Object::FindObjectsOfType(TypeOf<AudioSource>()))
            if (auto* source = static_cast<AudioSource*>(object); source->get_clip() == purchase && source->get_isPlaying())
                ++count;
        return count;
    };
    // The names A to G differ because a name bought once cannot be bought again. A false third
    // argument tells the purchase that its button is gone. The refused case asks 1000 of the 100
    // coins that each round starts with.
    const struct
    {
        const char* name;
        std::function<void()> buy;
        int32_t sounds;
    } cases[] = {
        {"unlock", [] { CurrencyPurchase::UnlockEpisode(Str("A"), 10); }, 1},
        {"unlock, button gone", [] { CurrencyPurchase::UnlockEpisode(Str("B"), 10, false); }, 0},
        {"unlock refused", [] { CurrencyPurchase::UnlockEpisode(Str("C"), 1000); }, 0},
        {"bought mark", [] { CurrencyPurchase::BuyEpisodeMark(Str("D"), 10); }, 1},
        {"bought mark, button gone", [] { CurrencyPurchase::BuyEpisodeMark(Str("E"), 10, false); }, 0},
        {"collection", [] { CurrencyPurchase::UnlockCollection(Str("F"), 10, nullptr); }, 1},
        {"free", [] { CurrencyPurchase::UnlockEpisodeFree(Str("G")); }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameProgress::SetCurrency(100);
        // A clip started by an earlier case may still be playing, so each case is judged by the
        // difference and not by the total.
        const int32_t before = played();
        c.buy();
        m_Loading->StopAllCoroutines();
        EXPECT_EQ(c.sounds, played() - before);
    }
}

// A button with a widget and named children; a child's own children are given by "a/b".
GameObject* EpisodeButtonObject(std::initializer_list<const char*> children)
{
    GameObject* button = GameObject::New("episode button");
    // The object stays switched off until the caller has added its components and filled their
    // fields, then calls SetActive(true) and runs a frame. The object is not made by Make either,
    // so callers enter its id in m_Made.
    button->SetActive(false);
    button->AddComponent<WidgetState>();
    for (const char* path : children)
    {
        Transform* parent = button->get_transform();
        std::string rest = path;
        // For "PriceLabels/Row/Price" the loop steps from the button to PriceLabels, then to Row,
        // and leaves "Price" as the new child's name. Each parent must therefore stand before its
        // children in the list; a plain name skips the loop and hangs directly below the button.
        for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
            parent = parent->Find(Managed::NewString(rest.substr(0, slash).c_str()));
        GameObject* child = GameObject::New(rest.c_str());
        child->get_transform()->set_parent(parent);
    }
    return button;
}

// The dialog the button opens, or null when it opens none.
DialogWidget* OpenedDialog(GameObject* button)
{
    // Only an action bound to "Open" on a live object counts. A button bound to
    // EpisodeButton::kBuyMethod, which fills the shared dialog when pressed, gives null here even
    // though a press shows a dialog.
    MethodBinding* action = button->GetComponent<WidgetState>()->action;
    if (action == nullptr || Utf8(action->get_MethodName()) != "Open" || !IsAlive(action->target))
        return nullptr;
    return action->target->GetComponent<DialogWidget>();
}

TEST_F(EpisodeTest, ACollectionButtonPricesTheMissingItemsInEveryPriceLabelAndStoresItsRecordWhenBought)
{
    m_Data->collectionDialogPrefab = Make("first collection dialog");
    m_Data->collectionDialogPrefab->AddComponent<DialogWidget>();
    // The second prefab has to be set as well: with the first one alone a collection button makes
    // no dialog.
    m_Data->collectionDialogPrefabB = Make("second collection dialog");
    GameObject* button = EpisodeButtonObject({CollectionUnlockButton::kLockChild, CollectionUnlockButton::kPriceChild,
                                              "PriceLabels/Row", "PriceLabels/Row/Price"});
    m_Made.push_back(button->GetInstanceID());
    button->get_transform()->Find(Str("PriceLabels/Row/Price"))->get_gameObject()->AddComponent<TextMesh>();
    auto* unlock = button->AddComponent<CollectionUnlockButton>();
    unlock->collectionKind = 0;
    unlock->episodeName = Str("Caves");
    GameObject* progress = Make("progress");
    unlock->progressLabel = progress->AddComponent<TextMesh>();
    // The listener sits on the same object as the progress label, which is how the test hears that
    // the button told the label to refresh.
    progress->AddComponent<EventListener>();
    auto* record = button->AddComponent<EpisodePurchaseRecord>();
    // This key and value are what the purchase has to store: SettingsStore must hold 3 under
    // "CollectionBought" once the dialog has been confirmed and paid.
    record->key = Str("CollectionBought");
    record->value = 3;
    button->SetActive(true);
    RunGameFrame();

    ASSERT_NE(nullptr, unlock->priceRoot);
    ASSERT_NE(nullptr, unlock->lockChild);
    // Going by behaviour, the lock child is the part shown while the episode is open, and the
    // price holder the part shown while it is closed. The button is closed here, so the lock child
    // is off.
    EXPECT_FALSE(unlock->lockChild->get_gameObject()->get_activeSelf());
    // No remote data exists in this test, so the unit price is the default. Nothing has been found
    // yet, so all the required items are missing and all of them are charged.
    const int32_t price = unlock->requiredCount * CollectionUnlockButton::kDefaultUnitPrice;
    GameObject* nested = button->get_transform()->Find(Str("PriceLabels/Row/Price"))->get_gameObject();
    EXPECT_EQ(std::to_string(price), Utf8(nested->GetComponent<TextMesh>()->get_text()))
        << "a label below a child of the price holder is priced too";
    EXPECT_TRUE(IsAlive(nested->GetComponent<TextIconLabel>())) << "and fitted";
    EXPECT_EQ((std::vector<std::string>{"refresh"}), Heard()) << "the progress label hears its refresh";

    DialogWidget* dialog = OpenedDialog(button);
    ASSERT_NE(nullptr, dialog);
    m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
    EXPECT_EQ(0, dialog->countA) << "none collected";
    EXPECT_EQ(unlock->requiredCount, dialog->countB);
    // One coin less than the price must change nothing, and the same dialog must still be usable:
    // the second Confirm below buys without the dialog being opened anew.
    GameProgress::SetCurrency(price - 1);
    dialog->Confirm();
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str("Caves"))) << "one short of the price";
    GameProgress::SetCurrency(price);
    dialog->Confirm();
    m_Loading->StopAllCoroutines();
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Caves")));
    EXPECT_EQ(0, GameProgress::GetCurrency());
    EXPECT_EQ(3, SettingsStore::GetInt(Str("CollectionBought"), 0));
}

TEST_F(EpisodeTest, ACollectionButtonMakesTheFirstDialogOnlyWhenTheGameDataHoldsBoth)
{
    GameObject* first = Make("first collection dialog");
    first->AddComponent<DialogWidget>();
    // The PopupDialog marks the second prefab, so a copy made from it by mistake would be
    // recognised.
    GameObject* second = Make("second collection dialog");
    second->AddComponent<PopupDialog>();
    // Both kinds are tried because both must get a copy of the first prefab; the kind only decides
    // the dialog's firstKind. With the second prefab absent no dialog is made, even for kind 0,
    // whose dialog is copied from the first.
    const struct
    {
        int32_t kind;
        bool bothPrefabs;
        bool dialog;
    } cases[] = {{0, true, true}, {1, true, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + (c.bothPrefabs ? " with both" : " with the first only"));
        m_Data->collectionDialogPrefab = first;
        m_Data->collectionDialogPrefabB = c.bothPrefabs ? second : nullptr;
        GameObject* button = EpisodeButtonObject({});
        m_Made.push_back(button->GetInstanceID());
        auto* unlock = button->AddComponent<CollectionUnlockButton>();
        unlock->collectionKind = c.kind;
        unlock->episodeName = Str("Caves");
        button->SetActive(true);
        RunGameFrame();
        DialogWidget* dialog = OpenedDialog(button);
        ASSERT_EQ(c.dialog, dialog != nullptr);
        if (dialog == nullptr)
            continue;
        m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
        EXPECT_EQ(nullptr, dialog->GetComponent<PopupDialog>()) << "a copy of the first";
        EXPECT_EQ(c.kind == 0, dialog->firstKind);
        EXPECT_EQ(unlock->requiredCount, dialog->countB);
        EXPECT_EQ("Open", Utf8(button->GetComponent<WidgetState>()->action->get_MethodName()));
    }
}

TEST_F(EpisodeTest, UnderTheTextVariantALockedButtonRunsItsAlternativeAction)
{
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    auto* listener = Make("alternative target")->AddComponent<EventListener>();
    for (bool collection : {false, true})
    {
        SCOPED_TRACE(collection ? "collection button" : "episode button");
        Heard().clear();
        GameObject* button = EpisodeButtonObject({});
        m_Made.push_back(button->GetInstanceID());
        auto* action = button->AddComponent<EpisodeAlternativeAction>();
        action->target = listener->get_gameObject();
        action->message = Str("OnPrimary");
        // This stays null for the collection button, so it also serves below to tell the two
        // rounds apart.
        EpisodeButton* episode = nullptr;
        if (collection)
            button->AddComponent<CollectionUnlockButton>()->episodeName = Str("Caves");
        else
            (episode = button->AddComponent<EpisodeButton>())->episodeName = Str("Meadow");
        // The flag is set before the button wakes, as the two buttons treat it differently: the
        // episode button keeps the widget so that the flag can be released later, the collection
        // button clears it at once.
        button->GetComponent<WidgetState>()->activationSuppressed = true;
        button->SetActive(true);
        RunGameFrame();
        MethodBinding* binding = button->GetComponent<WidgetState>()->action;
        ASSERT_NE(nullptr, binding);
        EXPECT_EQ(EpisodeAlternativeAction::kRunMethod, Utf8(binding->get_MethodName()));
        // The binding is run rather than just compared by name, which proves that the press
        // reaches the action's target with its "OnPrimary" message.
        binding->Invoke();
        EXPECT_EQ((std::vector<std::string>{"action primary"}), Heard());
        if (episode != nullptr)
        {
            EXPECT_EQ(button->GetComponent<WidgetState>(), episode->buttonWidget) << "kept to be released";
        }
        else
        {
            EXPECT_FALSE(button->GetComponent<WidgetState>()->activationSuppressed) << "the widget's flag is cleared";
        }
    }
}

TEST_F(EpisodeTest, LockedEpisodesShareOneDialogThatEachPressFillsWithItsOwnOffer)
{
    GameObject* look = Make("episode dialog");
    look->SetActive(false);
    GameObject* confirm = Make(DialogWidget::kConfirmButton);
    // The dialog's parts are found by name and level: the confirm button directly below the
    // dialog, and the disabled look directly below the confirm button. The check near the end
    // walks the same path.
    confirm->get_transform()->set_parent(look->get_transform());
    Make(DialogWidget::kDisabledLook)->get_transform()->set_parent(confirm->get_transform());
    look->AddComponent<DialogWidget>();
    m_Data->episodeDialogPrefab = look;
    // The shared dialog is static and outlives a test. It is cleared at the start so that the
    // first button has to make a new one, and at the end so that no later test meets this one.
    EpisodeButton::sharedPurchaseDialog = nullptr;
    EpisodeButton* buttons[2] = {};
    const char* names[2] = {"Caves", "Meadow"};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* object = EpisodeButtonObject({});
        m_Made.push_back(object->GetInstanceID());
        buttons[i] = object->AddComponent<EpisodeButton>();
        buttons[i]->episodeName = Str(names[i]);
        object->SetActive(true);
    }
    RunGameFrame();
    DialogWidget* dialog = EpisodeButton::sharedPurchaseDialog;
    ASSERT_TRUE(IsAlive(dialog)) << "made on the first locked button's need";
    m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf()) << "hidden until a press";
    ASSERT_NE(nullptr, buttons[0]->buyAction);

    // The presses run in reverse order of creation, so a dialog that kept the first or the last
    // created button's offer would show the wrong name. Caves is pressed last, and the confirm
    // below acts on that offer.
    for (int i : {1, 0})
    {
        SCOPED_TRACE(names[i]);
        MethodBinding* binding = buttons[i]->GetComponent<WidgetState>()->action;
        ASSERT_NE(nullptr, binding);
        EXPECT_EQ(EpisodeButton::kBuyMethod, Utf8(binding->get_MethodName()));
        binding->Invoke();
        EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
        EXPECT_EQ(names[i], Utf8(dialog->itemName)) << "the press's own episode";
    }
    // No price in the table: the test never passes and the confirm only closes the dialog.
    GameProgress::SetCurrency(1000);
    // The dialog is refreshed by hand after the currency changes, since its confirm button's look
    // must be judged against the new amount.
    dialog->Refresh();
    Transform* disabled =
        dialog->get_transform()->Find(Str(DialogWidget::kConfirmButton))->Find(Str(DialogWidget::kDisabledLook));
    EXPECT_TRUE(disabled->get_gameObject()->get_activeSelf()) << "the confirm looks disabled";
    dialog->Confirm();
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str("Caves")));
    EXPECT_EQ(1000, GameProgress::GetCurrency());
    EpisodeButton::sharedPurchaseDialog = nullptr;
}

// Under flag H the tier-2 episode, not yet bought, opens its own dialog priced from the remote
// data and buying it sets only the bought mark; without the flag, or once bought, it shares the
// locked episodes' dialog. Either way the locked display hides the unlocked objects only.
TEST_F(EpisodeTest, UnderFlagHTheTierTwoEpisodeSellsItsMarkThroughItsOwnPricedDialog)
{
    // The hub is needed for the price: without one EpisodeButton::GetUnlockPrice answers INT_MAX
    // even for an episode in its table.
    Make("hub")->AddComponent<EventManager>();
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(Str(R"({"entries": [)"
                                   R"({"key": "EpisodeTier2", "text": "", "value": "400", "kind": "Offer", "details": {}}]})")));
    GameObject* own = Make("own episode dialog");
    own->SetActive(false);
    own->AddComponent<DialogWidget>();
    m_Data->ownEpisodeDialogPrefab = own;
    GameObject* shared = Make("episode dialog");
    shared->SetActive(false);
    shared->AddComponent<DialogWidget>();
    m_Data->episodeDialogPrefab = shared;
    System::String* tier2 = Str(EpisodeButton::kTier2Episode);

    const struct
    {
        const char* name;
        bool flagH;
        bool bought;
        bool ownDialog;
    } cases[] = {{"flag H, not bought", true, false, true},
                 {"flag H off", false, false, false},
                 {"flag H, already bought", true, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Settings->settings->flagH = c.flagH;
        if (c.bought)
            GameProgress::MarkName(tier2);
        // Cleared for each case, so a live shared dialog found afterwards was made by this case's
        // button.
        EpisodeButton::sharedPurchaseDialog = nullptr;
        GameObject* button = EpisodeButtonObject({EpisodeButton::kPriceChild, "PriceLabels/Price"});
        m_Made.push_back(button->GetInstanceID());
        TextMesh* priceLabel = button->get_transform()->Find(Str("PriceLabels/Price"))->get_gameObject()->AddComponent<TextMesh>();
        // A text is put in first, so that an empty label later shows that the button cleared it.
        priceLabel->set_text(Str("old"));
        auto* episode = button->AddComponent<EpisodeButton>();
        episode->episodeName = tier2;
        episode->unlockedObjects = EpisodeButton::ObjectArray::New(1);
        // The two arrays differ in length, one unlocked and two locked looks, and both locked ones
        // are checked, so each array has to be walked by its own length.
        episode->lockedObjects = EpisodeButton::ObjectArray::New(2);
        (*episode->unlockedObjects)[0] = Make("unlocked look");
        for (int32_t i = 0; i < 2; ++i)
            (*episode->lockedObjects)[i] = Make("locked look");
        button->SetActive(true);
        RunGameFrame();

        EXPECT_FALSE((*episode->unlockedObjects)[0]->get_activeSelf());
        EXPECT_TRUE((*episode->lockedObjects)[0]->get_activeSelf());
        EXPECT_TRUE((*episode->lockedObjects)[1]->get_activeSelf());
        if (IsAlive(EpisodeButton::sharedPurchaseDialog))
            m_Made.push_back(EpisodeButton::sharedPurchaseDialog->get_gameObject()->GetInstanceID());
        DialogWidget* dialog = OpenedDialog(button);
        // In these cases the button is bound to the shared dialog's buy method. The rest of the
        // loop body deals with the button's own dialog, hence the early continue.
        if (!c.ownDialog)
        {
            EXPECT_EQ(nullptr, dialog);
            EXPECT_EQ(EpisodeButton::kBuyMethod, Utf8(button->GetComponent<WidgetState>()->action->get_MethodName()));
            EXPECT_TRUE(IsAlive(EpisodeButton::sharedPurchaseDialog));
            EXPECT_EQ("", Utf8(priceLabel->get_text())) << "cleared at awake, priced only for the own dialog";
            continue;
        }
        ASSERT_NE(nullptr, dialog);
        m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
        EXPECT_NE(own, dialog->get_gameObject()) << "a copy of the prefab";
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf()) << "hidden until the press";
        // A button uses either its own dialog or the shared one, so making its own must not create
        // the shared one as a side effect.
        EXPECT_FALSE(IsAlive(EpisodeButton::sharedPurchaseDialog)) << "the shared dialog is not made";
        EXPECT_EQ("400", Utf8(dialog->priceText));
        EXPECT_EQ("400", Utf8(priceLabel->get_text()));
        EXPECT_TRUE(IsAlive(priceLabel->GetComponent<TextIconLabel>())) << "fitted";

        // 399 coins against a price of 400: the confirm spends nothing and closes the dialog,
        // which is why Show is called again before the attempt with 400.
        GameProgress::SetCurrency(399);
        dialog->Show();
        dialog->Confirm();
        EXPECT_FALSE(GameProgress::IsNameMarked(tier2)) << "one coin short";
        EXPECT_EQ(399, GameProgress::GetCurrency());
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf()) << "no purchase: the dialog closes";
        // Exactly 400 coins are enough and leave 0. The purchase keeps the dialog on show, since
        // the scene reload it starts will remove it.
        GameProgress::SetCurrency(400);
        dialog->Show();
        dialog->Confirm();
        m_Loading->StopAllCoroutines();
        EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf()) << "a purchase leaves it to the reload";
        EXPECT_TRUE(GameProgress::IsNameMarked(tier2));
        EXPECT_FALSE(GameProgress::GetNamedFlag(tier2)) << "only the bought mark";
        EXPECT_EQ(0, GameProgress::GetCurrency());
    }
    EpisodeButton::sharedPurchaseDialog = nullptr;
}

TEST_F(EpisodeTest, AnOfferWhoseButtonIsGoneStillUnlocksButReportsNothingAndCloses)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/gone-events.jsonl";
    logger->logPath = Str(path);
    m_Settings->settings->analyticsEnabled = true;
    // The logger and the analytics setting are ready before the offer is confirmed, so an empty
    // result cannot come from analytics being off.
    GameObject* look = ConfirmWithTheButtonGone(EpisodeOffer::kUnlock, false);
    EXPECT_EQ(60, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Caves")));
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("Caves")));
    EXPECT_FALSE(look->get_activeSelf()) << "the dialog closes when its button is gone";
    // The file has a name used by this test alone, and no event means that it is never created, so
    // opening it fails.
    EXPECT_FALSE(std::ifstream(path).good()) << "no report without the button";
}

TEST_F(EpisodeTest, ACollectionOfferWhoseButtonIsGoneStillUnlocksWithoutTheButtonsRecord)
{
    // The button carries an EpisodePurchaseRecord that is destroyed along with it. The offer must
    // finish the unlock for 40 of 100 coins without reaching for that record.
    GameObject* look = ConfirmWithTheButtonGone(EpisodeOffer::kCollection, true);
    EXPECT_EQ(60, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Caves")));
    EXPECT_FALSE(look->get_activeSelf()) << "the dialog closes when its button is gone";
}

TEST_F(EpisodeTest, UnlockPricesComeFromTheTierTable)
{
    // Two answers mean that there is no price. INT_MAX stands for no hub, a null name or a name
    // outside the table; -1 stands for a name in the table whose tier has no remote price.
    EXPECT_EQ(INT_MAX, EpisodeButton::GetUnlockPrice(Str(EpisodeButton::kTier0[0]))) << "no event hub";
    Make("hub")->AddComponent<EventManager>();
    EXPECT_EQ(INT_MAX, EpisodeButton::GetUnlockPrice(nullptr));
    EXPECT_EQ(INT_MAX, EpisodeButton::GetUnlockPrice(Str("Caves"))) << "not in the table";
    // One name from each of the three tiers is asked, all before any remote data exists.
    for (const char* name : {EpisodeButton::kTier0[4], EpisodeButton::kTier1[0], EpisodeButton::kTier2Episode})
        EXPECT_EQ(-1, EpisodeButton::GetUnlockPrice(Str(name))) << name << ": no remote data";
    ASSERT_NE(nullptr, EpisodeButton::priceTiers);
    EXPECT_EQ(11, EpisodeButton::priceTiers->get_Count());

    // The tier prices are the remote data's integers; the configuration's price section is not read.
    auto* config = Make("config")->AddComponent<ConfigData>();
    config->ParseJson(Str(R"({"Prices": {"EpisodeTier0": "7", "EpisodeTier1": "8", "EpisodeTier2": "9"}})"));
    // The configuration offers 7 for tier 0, so an answer of 7 here would mean that the wrong
    // source is read.
    EXPECT_EQ(-1, EpisodeButton::GetUnlockPrice(Str(EpisodeButton::kTier0[0]))) << "configuration only";
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(
        Str(R"({"entries": [)"
            R"({"key": "EpisodeTier0", "text": "", "value": "150", "kind": "Offer", "details": {}},)"
            R"({"key": "EpisodeTier2", "text": "", "value": "400", "kind": "Offer", "details": {}}]})")));
    // A tier has one price for all its names: entry 2 of tier 0 costs the 150 listed under
    // "EpisodeTier0". Tier 1 is left out of the data on purpose and keeps -1, though its
    // neighbours now have prices.
    EXPECT_EQ(150, EpisodeButton::GetUnlockPrice(Str(EpisodeButton::kTier0[2])));
    EXPECT_EQ(-1, EpisodeButton::GetUnlockPrice(Str(EpisodeButton::kTier1[1]))) << "no entry for tier 1";
    EXPECT_EQ(400, EpisodeButton::GetUnlockPrice(Str(EpisodeButton::kTier2Episode)));
}

// The secret boxes of a kind found so far (0: by touch, 1: by an effect), raised to count.
void FindSecrets(int32_t kind, int32_t count)
{
    // Any other kind has no tally, so asking for one changes nothing. The price test relies on
    // this with kinds 2 and -1.
    if (kind != 0 && kind != 1)
        return;
    // The tally is only ever raised: from 7 to a count of 10 takes three steps, and a count at or
    // below the present tally takes none. Callers must therefore ask for counts that do not fall
    // during a test.
    for (int32_t found = kind == 0 ? GameProgress::GetBoxTally() : GameProgress::GetBoxTallyB(); found < count; ++found)
        kind == 0 ? GameProgress::IncrementBoxTally() : GameProgress::IncrementBoxTallyB();
}

TEST_F(EpisodeTest, ACollectionButtonOpensOnceEnoughSecretBoxesOfItsKindAreFound)
{
    const int32_t required = Debug::get_isDebugBuild() ? 1 : 10;
    // The boxes found by touch and by an effect so far, and whether the buttons of kinds 0
    // and 1 are open then; kind 2 counts neither and never opens.
    const struct
    {
        // In a release build the steps are 9+0, 9+10 and 10+10 boxes; in a debug build 0+0, 0+1
        // and 1+1. No count falls from step to step, as FindSecrets cannot lower a tally. The
        // middle step shows that boxes found by an effect do not help kind 0.
        int32_t touchFound;
        int32_t effectFound;
        bool open[3];
    } steps[] = {{required - 1, 0, {false, false, false}},
                 {required - 1, required, {false, true, false}},
                 {required, required, {true, true, false}}};
    for (const auto& step : steps)
    {
        FindSecrets(0, step.touchFound);
        FindSecrets(1, step.effectFound);
        GameObject* screen = MakeScreen(m_Data->get_EpisodeSet())->get_gameObject();
        m_Made.push_back(screen->GetInstanceID());
        for (int32_t kind : {0, 1, 2})
        {
            SCOPED_TRACE("found " + std::to_string(step.touchFound) + "+" + std::to_string(step.effectFound) +
                         ", kind " + std::to_string(kind));
            GameObject* button =
                EpisodeButtonObject({CollectionUnlockButton::kLockChild, CollectionUnlockButton::kPriceChild});
            // The button hangs directly below the screen, because a collection button takes its
            // screen from its direct parent.
            button->get_transform()->set_parent(screen->get_transform());
            auto* unlock = button->AddComponent<CollectionUnlockButton>();
            unlock->collectionKind = kind;
            unlock->episodeName = Str("Lake");
            unlock->progressLabel = Make("progress")->AddComponent<TextMesh>();
            button->SetActive(true);
            RunGameFrame();
            const bool open = step.open[kind];
            MethodBinding* binding = button->GetComponent<WidgetState>()->action;
            // Open means bound to the start method. A button without any action counts as closed,
            // so the null test comes before the name is read.
            EXPECT_EQ(open, binding != nullptr && Utf8(binding->get_MethodName()) == EpisodeButton::kStartMethod);
            // The two children are always opposites: the lock child shows while the episode is
            // open, the price holder while it is closed.
            EXPECT_EQ(open, unlock->lockChild->get_gameObject()->get_activeSelf());
            EXPECT_EQ(!open, unlock->priceRoot->get_gameObject()->get_activeSelf());
            if (!open)
            {
                // Another kind has no label text and nothing collected.
                const std::string label = kind < 2 ? CollectionUnlockButton::kKindLabels[kind] : "";
                const int32_t have = kind == 0 ? step.touchFound : kind == 1 ? step.effectFound : 0;
                // In a release build kind 0 in the first step shows its label, a space, 9, the
                // separator and 10. For kind 2 the label is empty, so the text begins with the
                // space and the count is 0.
                EXPECT_EQ(label + " " + std::to_string(have) + EpisodeButton::kSeparator + std::to_string(required),
                          Utf8(unlock->progressLabel->get_text()));
            }
        }
    }
}

// A closed collection button names its kind in the player's language, from the shipped texts.
TEST_F(EpisodeTest, AClosedCollectionButtonNamesItsKindInThePlayersLanguage)
{
    const std::string document = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    GameObject* screen = MakeScreen(m_Data->get_EpisodeSet())->get_gameObject();
    m_Made.push_back(screen->GetInstanceID());
    const struct
    {
        const char* language;
        int32_t kind;
        const char* label;
    } cases[] = {{"en", 0, "Secrets"}, {"de", 0, "Kisten"}, {"de", 1, "Strahlkisten"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.kind));
        GameObject* holder = Make("localization");
        // The holder is switched off before the component is added, and the test then installs the
        // instance and loads the language itself, so each case has exactly the language it names.
        holder->SetActive(false);
        auto* localization = holder->AddComponent<Localization>();
        Singleton<Localization>::instance = localization;
        localization->languageCode = Str(c.language);
        // The label is read from the same document the game ships, so renaming or dropping one of
        // these texts there makes this test fail.
        localization->LoadLanguageFrom(Localization::ParseDocument(Str(document.c_str())), Str(c.language));
        GameObject* button = EpisodeButtonObject({CollectionUnlockButton::kLockChild, CollectionUnlockButton::kPriceChild});
        button->get_transform()->set_parent(screen->get_transform());
        auto* unlock = button->AddComponent<CollectionUnlockButton>();
        unlock->collectionKind = c.kind;
        unlock->episodeName = Str("Lake");
        unlock->progressLabel = Make("progress")->AddComponent<TextMesh>();
        button->SetActive(true);
        RunGameFrame();
        const std::string text = Utf8(unlock->progressLabel->get_text());
        // The label has to stand at the very start, followed by the count 0, as no box has been
        // found. The rest, the separator and the required count, is covered by the test of the
        // opening rule.
        EXPECT_EQ(0U, text.find(std::string(c.label) + " 0")) << text;
    }
    // The instance belongs to an object of this test, so it is taken out again for the tests that
    // follow.
    Singleton<Localization>::instance = nullptr;
}

TEST_F(EpisodeTest, AnOpenCollectionButtonOfANewEpisodeIsHighlightedOnce)
{
    // A kind that is neither collection never opens, not even by its unlock flag.
    const struct
    {
        // State 0 means the episode is new, any highlight belongs to that state, and state 1 means
        // it was already seen. Being new is not enough: the closed button gets none. With preset
        // the button already carries a highlight, and no second one may be added.
        const char* what;
        int32_t kind;
        bool unlocked;
        int32_t state;
        bool preset;
        bool highlighted;
        bool open;
    } cases[] = {
        {"open and new", 0, true, 0, false, true, true},
        {"open, already seen", 0, true, 1, false, false, true},
        {"closed and new", 0, false, 0, false, false, false},
        {"open and new with its own highlight", 0, true, 0, true, false, true},
        {"another kind with its flag", 2, true, 0, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's text is part of the name, so the flag and the state stored by one case do not
        // reach the next.
        System::String* name = Str((std::string("Marsh ") + c.what).c_str());
        // No boxes are found in this test. The flag alone opens kind 0, which makes it a second
        // way to open beside the number of boxes.
        GameProgress::SetNamedFlag(name, c.unlocked);
        GameProgress::SetNamedState(CurrencyPurchase::EpisodeStateKey(name), c.state);
        GameObject* button = EpisodeButtonObject({CollectionUnlockButton::kLockChild, CollectionUnlockButton::kPriceChild});
        m_Made.push_back(button->GetInstanceID());
        if (c.preset)
            button->AddComponent<EpisodeHighlight>();
        auto* unlock = button->AddComponent<CollectionUnlockButton>();
        unlock->collectionKind = c.kind;
        unlock->episodeName = name;
        unlock->progressLabel = Make("progress")->AddComponent<TextMesh>();
        button->SetActive(true);
        RunGameFrame();
        const int32_t highlights = button->GetComponents(TypeOf<EpisodeHighlight>())->Length();
        // One highlight is expected if the button added it or if it was there before, so a count
        // of 2 would show a doubled one.
        EXPECT_EQ(c.highlighted || c.preset ? 1 : 0, highlights);
        EXPECT_EQ(c.open, unlock->lockChild->get_gameObject()->get_activeSelf());
        EXPECT_EQ(!c.open, unlock->priceRoot->get_gameObject()->get_activeSelf());
    }
}

TEST_F(EpisodeTest, CollectionUnitPricesComeFromTheRemoteData)
{
    // A locked collection button of that kind with that many items, as priced at start.
    auto priced = [this](int32_t kind, int32_t missing)
    {
        // Buttons are priced when they start, so each call builds a new one and reads its label
        // after one frame; an existing button would not show a later change of the data.
        GameObject* button = EpisodeButtonObject({CollectionUnlockButton::kPriceChild, "PriceLabels/Price"});
        m_Made.push_back(button->GetInstanceID());
        button->get_transform()->Find(Str("PriceLabels/Price"))->get_gameObject()->AddComponent<TextMesh>();
        auto* unlock = button->AddComponent<CollectionUnlockButton>();
        unlock->collectionKind = kind;
        unlock->episodeName = Str("Caves");
        // Ten items are required, one in a debug build.
        const int32_t required = Debug::get_isDebugBuild() ? 1 : 10;
        // To leave 3 of 10 items missing, the tally is raised to 7. Calling this again for the
        // same kind and number changes nothing.
        FindSecrets(kind, required - missing);
        button->SetActive(true);
        RunGameFrame();
        EXPECT_EQ(required, unlock->requiredCount);
        // The label has to hold a plain whole number, as std::stoi throws on a text that does not
        // begin with one.
        return std::stoi(
            Utf8(button->get_transform()->Find(Str("PriceLabels/Price"))->GetComponent<TextMesh>()->get_text()));
    };
    // The configuration's price section is not read.
    auto* config = Make("config")->AddComponent<ConfigData>();
    config->ParseJson(Str(R"({"Prices": {"CollectionUnitA": "7", "CollectionUnitB": "8"}})"));
    // Three missing items, or the one a debug build requires.
    const int32_t missing = Debug::get_isDebugBuild() ? 1 : 3;
    // Three missing items at 50 make 150, or 50 for the single item of a debug build. This must
    // come before the catalog is made, while there is no remote price at all.
    EXPECT_EQ(missing * 50, priced(0, missing)) << "no remote data: 50 a missing item";
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(
        Str(R"({"entries": [)"
            R"({"key": "CollectionUnitA", "text": "", "value": "30", "kind": "Offer", "details": {}},)"
            R"({"key": "CollectionUnitB", "text": "", "value": "0", "kind": "Offer", "details": {}}]})")));
    // With a unit price of 30 the same three items cost 90.
    EXPECT_EQ(missing * 30, priced(0, missing));
    EXPECT_EQ(missing * 50, priced(1, missing)) << "a unit price of 0 is the default";
    const int32_t required = Debug::get_isDebugBuild() ? 1 : 10;
    // No tally exists for these kinds, so the whole requirement counts as missing whatever is
    // passed as the second argument: ten items at unit A's 30 make 300, or 30 in a debug build.
    for (int32_t unknown : {2, -1})
        EXPECT_EQ(required * 30, priced(unknown, 0)) << "an unknown kind has no items, priced at unit A";
}

TEST_F(EpisodeTest, ARewardOfferCoversItsHostAndUnlocksTheEpisodeForFree)
{
    GameObject* prefab = Make("reward offer");
    prefab->AddComponent<BoxCollider>();
    prefab->AddComponent<OnlineRewardOffer>();
    m_Data->rewardOfferPrefab = prefab;
    GameObject* host = Make("host");
    auto* hostBox = host->AddComponent<BoxCollider>();
    // The collider and the scale differ on purpose in x and y: 2 x 2 = 4 and 1 x 3 = 3. Using
    // either of them alone would give another box than the expected 4 by 3 by 1.
    hostBox->set_size(Vector3(2.0F, 1.0F, 1.0F));
    host->get_transform()->set_localScale(Vector3(2.0F, 3.0F, 1.0F));
    MethodBinding* binding = MethodBinding::New();
    GameProgress::SetCurrency(10);
    GameProgress::SetNamedState(CurrencyPurchase::EpisodeStateKey(Str("Caves")), 2);

    // The host gets a copy of the prefab as its child, and the binding passed in is pointed at the
    // copy's press method, so the host's own button starts the offer.
    EpisodeButton::AttachRewardOffer(host, binding, Str("Caves"));
    ASSERT_EQ(1, host->get_transform()->get_childCount());
    GameObject* copy = host->get_transform()->GetChild(0)->get_gameObject();
    EXPECT_EQ(Vector3(1.0F, 1.0F, 1.0F), copy->get_transform()->get_localScale());
    auto* box = copy->GetComponent<BoxCollider>();
    EXPECT_EQ(Vector3(0.0F, 0.0F, -2.0F), box->get_center());
    EXPECT_EQ(Vector3(4.0F, 3.0F, 1.0F), box->get_size()) << "the host's size in its own scale";
    auto* offer = copy->GetComponent<OnlineRewardOffer>();
    EXPECT_EQ(binding, offer->binding);
    EXPECT_EQ("Caves", Utf8(offer->itemName));
    EXPECT_EQ(OnlineRewardOffer::kPressMethod, Utf8(binding->get_MethodName()));

    // Pressing grants the reward: the episode is unlocked and its state goes from 2 back to 0,
    // which marks it as new, while the 10 coins stay and no bought mark is set.
    binding->Invoke();
    m_Loading->StopAllCoroutines();
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Caves")));
    EXPECT_EQ(0, GameProgress::GetNamedState(CurrencyPurchase::EpisodeStateKey(Str("Caves"))));
    EXPECT_EQ(10, GameProgress::GetCurrency()) << "nothing spent";
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("Caves"))) << "not bought";

    // A reward that arrives after its offer went still unlocks.
    EpisodeButton::AttachRewardOffer(host, nullptr, Str("Dunes"));
    ASSERT_EQ(2, host->get_transform()->get_childCount());
    GameObject* later = host->get_transform()->GetChild(1)->get_gameObject();
    // The action is taken from the offer before the offer is destroyed, as a reward already under
    // way would hold it. It carries the episode's name along, so Dunes can be unlocked without the
    // offer object.
    PanelCallback* reward = later->GetComponent<OnlineRewardOffer>()->rewardAction;
    ASSERT_NE(nullptr, reward);
    ZozezEngine::Object::DestroyImmediate(later);
    HudEvents::RaisePlain(reward);
    m_Loading->StopAllCoroutines();
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Dunes")));
    EXPECT_EQ(10, GameProgress::GetCurrency());
}

TEST_F(EpisodeTest, EpisodeButtonsCountAgainstTheirOwnScreensSet)
{
    // The button's screen (not the flow's or the game data's set) gives the count and the total;
    // without a screen the label stays as it was. The screen's set differs from the game data's in every figure the
    // buttons show.
    auto* own = static_cast<EpisodeSet*>(ScriptableObject::CreateInstance(TypeOf<EpisodeSet>()));
    m_Made.push_back(own->GetInstanceID());
    // With these paths the short names are "Hill_Meadow", "Deep_Caves" and "Lake_Shore". The
    // totals 30, 8 and 12 differ from each other and from the 50 given to the game data's episodes
    // below, so a total from the wrong set or episode is visible.
    const struct
    {
        const char* name;
        const char* path;
        int32_t total;
    } episodes[] = {{"Meadow", "Episodes/Hill_Meadow_set", 30},
                    {"Caves", "Episodes/Deep_Caves_set", 8},
                    {"Lake", "Lake_Shore_set", 12}};
    for (const auto& e : episodes)
    {
        EpisodeReference* episode = MakeEpisode(Str(e.name), Str(e.path));
        episode->totalCount = e.total;
        own->episodes->Add(episode);
    }
    for (EpisodeReference* episode : *m_Data->get_Episodes())
        episode->totalCount = 50;
    // Counts are stored under the short name, not the episode's name. The 99 stored under "Meadow"
    // is the wrong answer: that is both the episode's name and the short name the game data's set
    // would give.
    GameProgress::SetNamedCount(Str("Hill_Meadow"), 7);
    GameProgress::SetNamedCount(Str("Lake_Shore"), 4);
    GameProgress::SetNamedCount(Str("Meadow"), 99);
    GameProgress::SetNamedFlag(Str("Meadow"), true);
    GameProgress::SetNamedFlag(Str("Lake"), true);

    Transform* screen = MakeScreen(own)->get_transform();
    // The row puts the buttons one level below the screen's children, where an episode button with
    // its default settings looks for the screen. The collection button goes directly below the
    // screen instead.
    GameObject* row = Make("row");
    row->get_transform()->set_parent(screen);
    auto label = [this](ZozezEngine::Component* button)
    {
        GameObject* object = Make("count");
        object->get_transform()->set_parent(button->get_transform());
        return object->AddComponent<TextMesh>();
    };
    auto button = [](Transform* parent)
    {
        GameObject* object = EpisodeButtonObject({});
        object->get_transform()->set_parent(parent);
        return object;
    };
    auto* open = button(row->get_transform())->AddComponent<EpisodeButton>();
    open->episodeName = Str("Meadow");
    auto* locked = button(row->get_transform())->AddComponent<EpisodeButton>();
    locked->episodeName = Str("Caves");
    auto* special = button(row->get_transform())->AddComponent<SpecialEpisodeButton>();
    special->episodeName = Str("Meadow");
    auto* collection = button(screen)->AddComponent<CollectionUnlockButton>();
    collection->episodeName = Str("Lake");
    auto* unknown = button(row->get_transform())->AddComponent<EpisodeButton>();
    unknown->episodeName = Str("Nowhere");
    // This button has no parent and so no screen. Its label must not fall back to the game data's
    // Meadow.
    auto* alone = button(nullptr)->AddComponent<EpisodeButton>();
    alone->episodeName = Str("Meadow");
    // Caves has no stored count, so it reads 0 of 8 and is shown although the episode is locked. A
    // name that the set does not hold gives 0/0. Each label is assigned to its button while the
    // table is built, before any button wakes.
    const struct
    {
        ZozezEngine::MonoBehaviour* button;
        TextMesh* shown;
        const char* text;
    } cases[] = {{open, open->countLabel = label(open), "7/30"},
                 {locked, locked->countLabel = label(locked), "0/8"},
                 {special, special->countLabel = label(special), "7/30"},
                 {collection, collection->countLabel = label(collection), "4/12"},
                 {unknown, unknown->countLabel = label(unknown), "0/0"},
                 {alone, alone->countLabel = label(alone), "kept"}};
    alone->countLabel->set_text(Str("kept"));
    for (const auto& c : cases)
    {
        m_Made.push_back(c.button->get_gameObject()->GetInstanceID());
        // The buttons are switched on only now, with names, parents and labels all in place, since
        // they fill their labels when they start.
        c.button->get_gameObject()->SetActive(true);
    }
    RunGameFrame();
    for (const auto& c : cases)
    {
        // The position in the table is part of the trace, as two of the cases expect the same
        // text.
        SCOPED_TRACE(std::to_string(&c - cases) + ": " + c.text);
        EXPECT_EQ(c.text, Utf8(c.shown->get_text()));
    }
    EpisodeButton::sharedPurchaseDialog = nullptr;
}

// The special episode's button, a grandchild of the screen: with setting flag D off it always
// opens the episode; with it on it stays closed (bound to the screen's closed-episode method,
// its lock shown) until the notice episode's flag is set, and any screen event opens it
// without asking. Its lifted child moves up to the button's parent.
TEST_F(EpisodeTest, TheSpecialEpisodeButtonOpensWithoutFlagDOrWithItsFlagAndOnAnyScreenEvent)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    EpisodeSelectScreen* screen = MakeScreen(m_Data->get_EpisodeSet());
    GameObject* row = Make("row");
    row->get_transform()->set_parent(screen->get_transform());
    // Each call builds a button under the settings and flags that hold at that moment, so the
    // tests below change those first and then make a new button.
    const auto make = [this, row]
    {
        GameObject* object = EpisodeButtonObject({SpecialEpisodeButton::kLockChild, EpisodeButton::kLiftedChild});
        object->get_transform()->set_parent(row->get_transform());
        m_Made.push_back(object->GetInstanceID());
        auto* button = object->AddComponent<SpecialEpisodeButton>();
        button->episodeName = Str("Meadow");
        object->SetActive(true);
        RunGameFrame();
        return button;
    };
    const auto bound = [](SpecialEpisodeButton* button)
    { return Utf8(button->GetComponent<WidgetState>()->action->get_MethodName()); };
    const auto locked = [](SpecialEpisodeButton* button)
    { return button->get_transform()->Find(Str(SpecialEpisodeButton::kLockChild))->get_gameObject()->get_activeSelf(); };
    System::String* notice = Str(EpisodeButton::kNoticeEpisode);
    // The notice episode's flag would open the button by itself, so it is cleared before the
    // settings are tried.
    GameProgress::SetNamedFlag(notice, false);

    m_Settings->settings->flagD = false;
    SpecialEpisodeButton* always = make();
    EXPECT_EQ(screen, always->screen) << "the grandparent's screen";
    EXPECT_EQ(EpisodeButton::kStartMethod, bound(always));
    EXPECT_EQ(screen->get_gameObject(), always->GetComponent<WidgetState>()->action->get_Target());
    const auto arguments = [](SpecialEpisodeButton* button)
    {
        System::ObjectArray* built = button->GetComponent<WidgetState>()->action->BuildArguments();
        std::vector<std::string> texts;
        // An action without arguments may give a null array; the list of texts is then empty and
        // the comparison fails instead of the test crashing.
        for (int32_t i = 0; built != nullptr && i < built->Length(); ++i)
            texts.push_back(Utf8(static_cast<System::String*>((*built)[i])));
        return texts;
    };
    EXPECT_EQ(std::vector<std::string>{"Meadow"}, arguments(always)) << "the episode is started by its name";
    EXPECT_FALSE(locked(always));
    // The button sits in a row, so the child moves up to that row and no longer follows the button
    // when the button itself is switched off.
    EXPECT_EQ(row->get_transform(), always->liftedChild->get_parent());

    m_Settings->settings->flagD = true;
    SpecialEpisodeButton* closed = make();
    EXPECT_EQ(SpecialEpisodeButton::kClosedMethod, bound(closed));
    EXPECT_EQ(screen->get_gameObject(), closed->GetComponent<WidgetState>()->action->get_Target());
    EXPECT_TRUE(locked(closed));
    // This button starts closed like the one before it and is then switched off. That gives the
    // event below one listener that must react and one that must not.
    SpecialEpisodeButton* asleep = make();
    asleep->get_gameObject()->SetActive(false);
    // The number does not matter to the button: it opens on the event itself, without looking at
    // flag D or the notice episode's flag, which have not changed.
    hub->RaiseScreenEvent(7);
    EXPECT_EQ(EpisodeButton::kStartMethod, bound(closed)) << "a screen event opens it all the same";
    EXPECT_FALSE(locked(closed));
    EXPECT_EQ(SpecialEpisodeButton::kClosedMethod, bound(asleep)) << "a disabled button no longer hears the events";
    EXPECT_TRUE(locked(asleep));

    System::String* textOption = m_Settings->settings->textOptionA;
    // Flag D is still on and the notice flag still off here, so the text variant alone opens the
    // button. The old option is put back before the next check, which leaves the notice flag as
    // the only reason there.
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    EXPECT_EQ(EpisodeButton::kStartMethod, bound(make())) << "the text variant opens it";
    m_Settings->settings->textOptionA = textOption;

    GameProgress::SetNamedFlag(notice, true);
    EXPECT_EQ(EpisodeButton::kStartMethod, bound(make())) << "the notice episode's flag opens it";
    m_Settings->settings->flagD = false;
}

TEST_F(EpisodeTest, TheNoticeEpisodeOpensOnTheFirstFrameWithItsFlagAlsoWhenTheFlagWasSetBeforeTheScene)
{
    for (const bool before : {true, false})
    {
        SCOPED_TRACE(before ? "flag set before the scene" : "flag set during the scene");
        System::String* notice = Str(EpisodeButton::kNoticeEpisode);
        // The flag is written in both rounds, because the first one leaves it set and the second
        // has to start locked.
        GameProgress::SetNamedFlag(notice, before);
        GameObject* screen = MakeScreen(m_Data->get_EpisodeSet())->get_gameObject();
        GameObject* object = EpisodeButtonObject({});
        object->get_transform()->set_parent(screen->get_transform());
        m_Made.push_back(object->GetInstanceID());
        auto* button = object->AddComponent<EpisodeButton>();
        button->episodeName = notice;
        // The button is a direct child of the screen, so it must be told to look for the screen on
        // its parent and not one level higher.
        button->findScreenOnParent = true;
        GameObject* removed = Make("locked look");
        GameObject* shown = Make("open look");
        shown->SetActive(false);
        // This object is destroyed when the episode opens, not just hidden, so the checks ask
        // whether it is alive. The open look is the opposite case: it starts switched off and is
        // switched on.
        button->removedOnUnlock = removed;
        button->unlockedObjects = EpisodeButton::ObjectArray::New(1);
        (*button->unlockedObjects)[0] = shown;
        object->SetActive(true);
        RunGameFrame();
        // In the second round the button has already started as locked. Setting the flag and
        // running one more frame must be enough, so a button that asked only at its start would
        // fail here.
        if (!before)
        {
            EXPECT_TRUE(IsAlive(removed)) << "still locked";
            GameProgress::SetNamedFlag(notice, true);
            RunGameFrame();
        }
        EXPECT_FALSE(IsAlive(removed));
        EXPECT_TRUE(shown->get_activeSelf());
        // The button is a child of the screen and goes with it, so the next round finds neither of
        // them.
        ZozezEngine::Object::DestroyImmediate(screen);
    }
}


// An open episode button starts its episode on its screen, hides its locked looks and, for a
// new episode, gets one highlight; its lifted child moves up to its parent unless the button
// takes its screen from that parent. Without a screen it binds nothing.
TEST_F(EpisodeTest, AnOpenEpisodeButtonStartsItsEpisodeAndHighlightsANewOneOnce)
{
    GameProgress::SetNamedFlag(Str("Meadow"), true);
    GameProgress::SetNamedState(CurrencyPurchase::EpisodeStateKey(Str("Meadow")), 0);
    GameProgress::SetNamedFlag(Str("Caves"), true);
    GameProgress::SetNamedState(CurrencyPurchase::EpisodeStateKey(Str("Caves")), 1);
    EpisodeSelectScreen* screen = MakeScreen(m_Data->get_EpisodeSet());
    // Meadow has state 0 and is new, Caves has state 1 and was seen. The second Meadow case brings
    // its own highlight and must still end with one. Caves sits in a row and looks one level above
    // its parent for the screen, the other two look on the parent itself.
    const struct
    {
        const char* name;
        bool onParent;
        bool inRow;
        bool alreadyHighlighted;
        bool highlighted;
    } cases[] = {{"Meadow", true, false, false, true}, {"Meadow", true, false, true, true}, {"Caves", false, true, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* parent = screen->get_transform();
        if (c.inRow)
        {
            GameObject* row = Make("row");
            row->get_transform()->set_parent(parent);
            parent = row->get_transform();
        }
        GameObject* object = EpisodeButtonObject({EpisodeButton::kLiftedChild});
        object->get_transform()->set_parent(parent);
        m_Made.push_back(object->GetInstanceID());
        if (c.alreadyHighlighted)
            object->AddComponent<EpisodeHighlight>();
        auto* button = object->AddComponent<EpisodeButton>();
        button->episodeName = Str(c.name);
        button->findScreenOnParent = c.onParent;
        button->lockedObjects = EpisodeButton::ObjectArray::New(1);
        (*button->lockedObjects)[0] = Make("locked look");
        button->unlockedObjects = EpisodeButton::ObjectArray::New(1);
        (*button->unlockedObjects)[0] = Make("open look");
        // All fields are filled while the object is off, since the button reads its name, its
        // screen setting and both arrays when it starts.
        object->SetActive(true);
        RunGameFrame();

        EXPECT_EQ(screen, button->screen);
        MethodBinding* binding = object->GetComponent<WidgetState>()->action;
        ASSERT_NE(nullptr, binding);
        EXPECT_EQ(EpisodeButton::kStartMethod, Utf8(binding->get_MethodName()));
        EXPECT_EQ(screen->get_gameObject(), binding->get_Target());
        // The episode's name is the start method's only argument, so the screen's StartEpisode
        // receives exactly what this button was given.
        System::ObjectArray* arguments = binding->BuildArguments();
        ASSERT_TRUE(arguments != nullptr && arguments->Length() == 1);
        EXPECT_EQ(c.name, Utf8(static_cast<System::String*>((*arguments)[0])));
        EXPECT_FALSE((*button->lockedObjects)[0]->get_activeSelf());
        EXPECT_TRUE((*button->unlockedObjects)[0]->get_activeSelf());
        EXPECT_EQ(c.highlighted ? 1 : 0, object->GetComponents(TypeOf<EpisodeHighlight>())->Length())
            << "a new episode has one highlight, a seen one none";
        ASSERT_NE(nullptr, button->liftedChild);
        // The child stays below the button when the screen is on the parent, and otherwise moves
        // up to the row.
        EXPECT_EQ(c.onParent ? object->get_transform() : parent, button->liftedChild->get_parent());
    }

    GameObject* alone = EpisodeButtonObject({});
    m_Made.push_back(alone->GetInstanceID());
    alone->AddComponent<EpisodeButton>()->episodeName = Str("Meadow");
    alone->SetActive(true);
    RunGameFrame();
    MethodBinding* inert = alone->GetComponent<WidgetState>()->action;
    // Both outcomes are accepted: no action at all, or an action without a target. Either way a
    // press reaches nothing.
    EXPECT_TRUE(inert == nullptr || inert->get_Target() == nullptr) << "no screen: nothing bound";
}

// Under the text variant the tier-2 and the notice episode are open without their flags.
TEST_F(EpisodeTest, UnderTheTextVariantTheTwoFixedEpisodesAreOpenWithoutTheirFlags)
{
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    EpisodeSelectScreen* screen = MakeScreen(m_Data->get_EpisodeSet());
    for (const char* name : {EpisodeButton::kTier2Episode, EpisodeButton::kNoticeEpisode})
    {
        SCOPED_TRACE(name);
        GameObject* object = EpisodeButtonObject({});
        object->get_transform()->set_parent(screen->get_transform());
        m_Made.push_back(object->GetInstanceID());
        auto* button = object->AddComponent<EpisodeButton>();
        button->episodeName = Str(name);
        button->findScreenOnParent = true;
        object->SetActive(true);
        RunGameFrame();
        // The flag is checked after the button has opened, which rules it out as the reason and
        // also shows that opening under the variant does not store an unlock.
        ASSERT_FALSE(GameProgress::GetNamedFlag(Str(name)));
        MethodBinding* binding = object->GetComponent<WidgetState>()->action;
        ASSERT_NE(nullptr, binding);
        EXPECT_EQ(EpisodeButton::kStartMethod, Utf8(binding->get_MethodName()));
    }
}

// The episode that cannot be bought shows a notice: its object hides while the hub's notice
// dialog is up and comes back when it closes; the button's widget flag is cleared.
TEST_F(EpisodeTest, TheNoticeEpisodesButtonHidesItsNoticeObjectWhileTheNoticeShows)
{
    EventManager* hub = HubWithMessageDialog();
    // The object is found by its name in the scene, so it has to exist before the button starts.
    GameObject* notice = Make(EpisodeButton::kNoticeObject);

    GameObject* object = EpisodeButtonObject({});
    m_Made.push_back(object->GetInstanceID());
    // Set before the button wakes, so that the later check shows the button cleared it.
    object->GetComponent<WidgetState>()->activationSuppressed = true;
    auto* button = object->AddComponent<EpisodeButton>();
    button->episodeName = Str(EpisodeButton::kNoticeEpisode);
    object->SetActive(true);
    RunGameFrame();
    EXPECT_EQ(notice, button->noticeObject);
    EXPECT_FALSE(object->GetComponent<WidgetState>()->activationSuppressed) << "the widget's flag is cleared";
    MethodBinding* binding = object->GetComponent<WidgetState>()->action;
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(EpisodeButton::kNoticeMethod, Utf8(binding->get_MethodName()));

    binding->Invoke();
    ASSERT_TRUE(IsAlive(hub->messageDialog));
    m_Made.push_back(hub->messageDialog->GetInstanceID());
    EXPECT_TRUE(hub->messageDialog->get_activeSelf());
    EXPECT_EQ(EpisodeSelectScreen::kNoticeTextKey,
              Utf8(hub->messageDialog->get_transform()->Find(Str(EventManager::kMessageLabel))
                       ->get_gameObject()->GetComponent<TextMesh>()->get_text()));
    EXPECT_FALSE(notice->get_activeSelf()) << "hidden while the notice shows";
    // Closing the panel is what brings the notice object back. Nothing else in the test switches
    // it on, so this checks that the button hooked itself to the dialog's closing.
    hub->messageDialog->GetComponent<ConfirmPanel>()->Cancel();
    EXPECT_TRUE(notice->get_activeSelf()) << "back once it closes";

    // A widget kept for the text variant is released by the button.
    WidgetState* widget = object->GetComponent<WidgetState>();
    widget->activationSuppressed = true;
    // The widget is put in place by hand, as this button was started without the text variant and
    // has kept none.
    button->buttonWidget = widget;
    button->ReleaseWidget();
    EXPECT_FALSE(widget->activationSuppressed);
}

// The shipped game reaches the collection button: the bonus selection carries it as a child of
// the screen (where it takes its screen from), counting the touch secrets (kind 0) for an
// episode of the game's set that no other button opens, with the child it shows open (holding
// the count label) and the child it hides open (not holding the progress label, whose text its
// prices would overwrite); under the shipped no-currency setting a press shows a text that
// exists. And the levels a player can play before that episode opens hide enough secrets of
// that kind, one counted per level, to reach the requirement.
TEST(ShippedCollectionButton, TheBonusSelectionOffersAnEpisodeForSecretsThatThePlayableLevelsHide)
{
    const JsonKit::Value scene = ReadShippedJson("scenes/Episodes.json");
    const JsonKit::Value start = ReadShippedJson("scenes/StartScene.json");
    const JsonKit::Value set = ReadShippedJson("assets/screens/Episodes.json");
    // Every object of a file with its parent, and the script behaviours' fields by object.
    struct Node
    {
        // These point into the JSON value that was read above, so that value must stay alive and
        // unchanged as long as the list is used.
        const JsonKit::Value* object;
        const JsonKit::Value* parent;
    };
    std::vector<Node> nodes;
    // The file is walked through arrays and members alike. The parent handed down is the nearest
    // GameObject above, whatever plain values lie between, and null for an object at the top.
    const std::function<void(const JsonKit::Value&, const JsonKit::Value*)> walk =
        [&](const JsonKit::Value& value, const JsonKit::Value* parent)
    {
        const bool object = value.Find("class") && value.Find("class")->text == "GameObject";
        if (object)
            nodes.push_back({&value, parent});
        for (const JsonKit::Value& item : value.items)
            walk(item, object ? &value : parent);
        for (const auto& member : value.members)
            walk(member.second, object ? &value : parent);
    };
    walk(scene, nullptr);
    // Script behaviours are recognised by the name in their m_Script field. The first match on the
    // object is returned, and null if it has none, so the same lambda also answers whether a
    // script is there.
    const auto script = [](const JsonKit::Value* object, const std::string& name) -> const JsonKit::Value*
    {
        for (const JsonKit::Value& component : object->Find("components")->items)
            if (const JsonKit::Value* fields = component.Find("fields");
                fields && fields->Find("m_Script") && fields->Find("m_Script")->text == name)
                return fields;
        return nullptr;
    };
    // The whole tree below the object is searched for the id, including its components and nested
    // children, so a label counts as held however deep it lies.
    const auto holds = [&](const JsonKit::Value* object, const std::string& id)
    {
        bool found = false;
        const std::function<void(const JsonKit::Value&)> look = [&](const JsonKit::Value& value)
        {
            found = found || (value.Find("id") && value.Find("id")->text == id);
            for (const JsonKit::Value& item : value.items)
                look(item);
            for (const auto& member : value.members)
                look(member.second);
        };
        look(*object);
        return found;
    };
    const Node* button = nullptr;
    // The loop goes on after the first hit, so a second collection button makes the test fail
    // instead of being ignored.
    for (const Node& node : nodes)
        if (script(node.object, "GameCollectionUnlockButtonScript") != nullptr)
        {
            ASSERT_EQ(nullptr, button) << "one collection button";
            button = &node;
        }
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->parent);
    EXPECT_NE(nullptr, script(button->parent, "GameEpisodeSelectScreenScript")) << "its direct parent is the screen";
    const JsonKit::Value* unlock = script(button->object, "GameCollectionUnlockButtonScript");
    EXPECT_EQ(0, unlock->Find("collectionKind")->integer);
    const std::string episode = unlock->Find("episodeName")->text;
    std::string episodeLevel;
    for (const JsonKit::Value& entry : set.Find("objects")->items[0].Find("fields")->Find("episodes")->items)
        if (entry.Find("name")->text == episode)
        {
            // For "Episodes/Deep_Caves_set" this gives "Deep_Caves_set" and then "Deep_Caves", by
            // the same rule as the short name. Without a '/' rfind returns npos, and npos + 1 is
            // 0, so the whole path is kept.
            const std::string tail = entry.Find("assetPath")->text.substr(entry.Find("assetPath")->text.rfind('/') + 1);
            episodeLevel = tail.substr(0, tail.rfind('_'));
        }
    // An empty name means that no entry of the set matched the button's episode. The test stops
    // here, because the later exclusion of that episode's level would have nothing to compare
    // with.
    ASSERT_FALSE(episodeLevel.empty()) << episode << " is an episode of the game's set";
    for (const Node& node : nodes)
        if (const JsonKit::Value* other = script(node.object, "GameEpisodeButtonScript"))
        {
            EXPECT_NE(episode, other->Find("episodeName")->text) << "no episode button opens it without secrets";
        }
    const JsonKit::Value* shownOpen = nullptr;
    const JsonKit::Value* hiddenOpen = nullptr;
    for (const JsonKit::Value& child : button->object->Find("children")->items)
    {
        const std::string name = child.Find("fields")->Find("m_Name")->text;
        if (name == CollectionUnlockButton::kLockChild)
            shownOpen = &child;
        if (name == CollectionUnlockButton::kPriceChild)
            hiddenOpen = &child;
    }
    ASSERT_TRUE(shownOpen != nullptr && hiddenOpen != nullptr);
    // The labels are referred to by id in the button's fields, so their places are found by
    // searching the two children for those ids.
    EXPECT_TRUE(holds(shownOpen, unlock->Find("countLabel")->text)) << "the count shows only while open";
    EXPECT_TRUE(holds(button->object, unlock->Find("progressLabel")->text));
    EXPECT_FALSE(holds(hiddenOpen, unlock->Find("progressLabel")->text)) << "the prices would overwrite it";
    const JsonKit::Value* hint = script(button->object, "GameEpisodeAlternativeActionScript");
    ASSERT_NE(nullptr, hint) << "what a press does without currency";
    const std::string table = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    EXPECT_NE(std::string::npos, table.find("<Key>" + hint->Find("hintKey")->text + "</Key>"));

    // The groups' levels and the other episodes' levels, each counted once for its secret.
    std::vector<std::string> playable;
    std::vector<const JsonKit::Value*> data;
    // Only arrays are followed here, starting at the file's object list, so the game data has to
    // be an entry of that list. Exactly one is required, as its groups decide which levels are
    // playable.
    const std::function<void(const JsonKit::Value&)> findData = [&](const JsonKit::Value& value)
    {
        if (const JsonKit::Value* fields = value.Find("fields");
            fields && fields->Find("m_Script") && fields->Find("m_Script")->text == "GameDataScript")
            data.push_back(fields);
        for (const JsonKit::Value& item : value.items)
            findData(item);
    };
    findData(*start.Find("objects"));
    ASSERT_EQ(1U, data.size());
    for (const JsonKit::Value& group : data[0]->Find("groups")->items)
        for (const JsonKit::Value& level : group.Find("levels")->items)
            playable.push_back(level.Find("name")->text);
    for (const JsonKit::Value& entry : set.Find("objects")->items[0].Find("fields")->Find("episodes")->items)
    {
        const std::string tail = entry.Find("assetPath")->text.substr(entry.Find("assetPath")->text.rfind('/') + 1);
        // The episode's own level is left out: its secret can be reached only after the episode is
        // open, so it cannot count towards opening it.
        if (tail.substr(0, tail.rfind('_')) != episodeLevel)
            playable.push_back(tail.substr(0, tail.rfind('_')));
    }
    // A set of names counts a level once, however many boxes it hides and even if it is listed
    // both in a group and as an episode.
    std::set<std::string> hiding;
    for (const std::string& name : playable)
    {
        const JsonKit::Value level = ReadShippedJson("levels/" + name + ".json");
        for (const JsonKit::Value& node : level.Find("nodes")->items)
            if (node.Find("prefab") && node.Find("prefab")->text == "BonusBoxPrefab")
                hiding.insert(name);
    }
    // If levels lose their boxes or the requirement is raised, this fails before a player meets an
    // episode that cannot be opened by finding secrets.
    EXPECT_GE(int32_t(hiding.size()), CollectionUnlockButton::kRequiredCount)
        << hiding.size() << " playable levels hide a secret";
}

} // namespace Episodes
} // namespace ScreenTests
