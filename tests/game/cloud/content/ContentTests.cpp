// The ad placements' registry with the SDK's ads service of a started cloud services object
// (no server address): stored states, show counters, the placement's picture, and the two
// scene helpers on game time; the content banner's ready look, time-out, fallback and rewards;
// a placement the ads stand-in serves, shown and given back; and which placements the
// start-up adds to the SDK, by the settings.

#include "tests/game/GameTestPlayer.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Platform/NetworkReachability.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Utilities/Argv.h"
#include "bindings/native/Services.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/content/AdPlacement.h"
#include "game/cloud/content/ContentNames.h"
#include "game/cloud/content/OnlineContent.h"
#include "game/cloud/content/OnlineContentFallback.h"
#include "game/cloud/content/OnlineContentService.h"
#include "game/core/LevelCodes.h"
#include "game/levels/LevelManager.h"
#include "game/cloud/content/RewardCountdown.h"
#include "game/cloud/content/SceneHelpers.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/OnlineCheck.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/XmlDataStore.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Application.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/cloud/CloudGlueStandIn.h"
#include "tests/game/cloud/CloudGlueRun.h"
#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/game/FieldOf.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/ScriptedAdNetwork.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ContentTests
{
using String = System::String;

// Names made by separate calls have to match by their text: a reward name set from one
// Str("AdReward") is later looked up in the progress with another, and "Elsewhere" is built anew
// for each report and query.
String* Str(const char* text)
{
    return Managed::NewString(text);
}

// The placements' registry back to its state before the cloud services start.
void ForgetPlacements()
{
    // These four fields are among those ForgetCloudStartUp clears too, so this step can run before
    // or after it. What matters is that both run before a CloudServices object is added, because
    // the start-up fills the image, the stored states and the initialized flag that the tests then
    // read.
    OnlineContentService::image = nullptr;
    OnlineContentService::initialized = false;
    OnlineContentService::lastShowResult = false;
    OnlineContentService::placementStates = nullptr;
}

// The progress folder of the running test. It lives outside the fixture because the folder queries
// take Documents as a plain function pointer, which has no fixture object to read from. SetUp has
// to fill it before it registers the queries or opens the progress store.
std::string s_Documents;
std::string Documents()
{
    return s_Documents;
}

// Used in two ways: handed straight to the placement's picture, and served over the network as
// picture.png. Both uses expect a texture 2 wide, so a replacement must still decode and keep that
// width.
const uint8_t kTwoByTwoPng[] = {0x89,0x50,0x4e,0x47,0x0d,0x0a,0x1a,0x0a,0x00,0x00,0x00,0x0d,0x49,0x48,0x44,0x52,0x00,0x00,0x00,0x02,0x00,0x00,0x00,0x02,0x08,0x06,0x00,0x00,0x00,0x72,0xb6,0x0d,0x24,0x00,0x00,0x00,0x11,0x49,0x44,0x41,0x54,0x78,0x9c,0x63,0xf8,0xcf,0xc0,0xf0,0x1f,0x84,0x19,0x60,0x0c,0x00,0x47,0xca,0x07,0xf9,0x67,0x59,0x6e,0xb7,0x00,0x00,0x00,0x00,0x49,0x45,0x4e,0x44,0xae,0x42,0x60,0x82};

Bml::ByteList* Bytes(const uint8_t* data, size_t size)
{
    Bml::ByteList* bytes = Bml::ByteList::New();
    for (size_t i = 0; i < size; ++i)
        bytes->Add(data[i]);
    return bytes;
}

// One list for the whole test program, filled by whichever receiver is called. It outlives a test,
// so SetUp empties it. Two controllers alive together write into the same list without a mark of
// who spoke, which is why the tests dispose one before they listen to the next.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Swapping with an empty list hands over the words and clears the shared list in one step, so a
// check sees just what was heard since the last take. After Prepare gives "loading" and is taken,
// a following Cancel is seen as "unavailable" alone. Reading Heard() directly leaves the words in
// place for the next check.
std::vector<std::string> TakeHeard()
{
    std::vector<std::string> heard;
    heard.swap(Heard());
    return heard;
}

// The controller's callbacks as words.
class PlacementReceiver : public System::Object
{
    ZZ_CLASS(PlacementReceiver, System::Object);

public:
    // The methods are looked up by their names as text when the delegates are made, so renaming
    // one means changing the matching string in Controller and in the banner's reward test too.
    // The words pushed are what the tests compare and need not follow the method names: OnGranted
    // gives "granted", OnNotEarned gives "not earned".
    void OnUnavailable() { Heard().push_back("unavailable"); }
    ZZ_METHOD(OnUnavailable);
    void OnReady() { Heard().push_back("ready"); }
    ZZ_METHOD(OnReady);
    void OnGranted() { Heard().push_back("granted"); }
    ZZ_METHOD(OnGranted);
    void OnLoading() { Heard().push_back("loading"); }
    ZZ_METHOD(OnLoading);
    void OnNotEarned() { Heard().push_back("not earned"); }
    ZZ_METHOD(OnNotEarned);
};

// A namespace-scope initialiser, so the call is made while the program starts, ahead of the tests
// here. The value it returns is not read in this file.
const bool kProgramEndInstalled = CloudGlueRun::InstallProgramEnd();

// Gives a test a started CloudServices object, a progress store in a new temporary folder and no
// connection check. The tests then play the SDK's part by calling CloudServices::OnAdStateChanged
// and OnAdReward themselves, and move time on by running frames of a chosen length. Derived
// fixtures bring a server, settings and a command line through BeforeCloudServices.
class ContentTest : public GameTest
{
protected:
    void SetUp() override
    {
        // The receiver class is registered as the player starts, because Controller later asks for
        // its class and methods. Managed strings, the store and the game objects below need the
        // player, so this step comes first.
        StartGameTestPlayer([](Managed::Image* image) { Managed::RegisterClass<PlacementReceiver>(image); });
        ForgetCheck();
        Heard().clear();
        SetDocumentsPathOverride(MakeTestTempDir("content-docs"));
        SetCachesPathOverride(MakeTestTempDir("content-caches"));
        // An empty command line means no server address, which the base fixture's tests count on
        // for their offline results. It is set before BeforeCloudServices runs, so that a fixture
        // which adds a server address there does not have it wiped again.
        SetupArgv(0, nullptr);
        s_Documents = MakeTestTempDir("content-progress");
        ApplicationFolderQueries queries;
        queries.documentsPath = &Documents;
        RegisterApplicationFolderQueries(queries);
        GameProgress::store = nullptr;
        GameProgress::instance = nullptr;
        // The progress store alone: the counters need nothing else of the progress.
        GameProgress::store = XmlDataStore::New(Str((s_Documents + "/progress.xml").c_str()), true,
                                                DataCipher::GetPassword(CipherPassword::Progress));
        // Has to come before BeforeCloudServices: it clears CloudServices::s_Settings, which
        // ShownPlacementTest sets there. The other way round, the start-up would no longer find
        // the clients that fixture chose.
        ForgetCloudStartUp();
        ForgetPlacements();
        BeforeCloudServices();
        // The start-up has run when AddComponent returns.
        // StatesAreStoredForTheSixPlacementsAndShowingsAreCounted relies on this: it finds the
        // placements initialized without running a frame first.
        Make("cloud services")->AddComponent<CloudServices>();
    }
    // What a fixture sets up before the cloud services object starts.
    virtual void BeforeCloudServices() {}
    void TearDown() override
    {
        // As when the player quits: the process may end next, and the SDK's background save
        // (which a pause starts on its workers) must not race its exit.
        CloudServices::quitting = true;
        GameTest::TearDown();
        // Pause and time scale are global, and a test can stop half-way at a failed ASSERT.
        // Without these two lines a test that ended paused or at time scale 0 would hold up game
        // time for the tests after it.
        GameTime::set_IsPaused(false);
        ZozezEngine::Time::set_timeScale(1.0F);
        ForgetCheck();
        // Puts CloudServices::quitting back to false, so it may run only after GameTest::TearDown,
        // during which the flag must be set.
        ForgetCloudStartUp();
        ForgetPlacements();
        SetDocumentsPathOverride("");
        SetCachesPathOverride("");
        GameProgress::store = nullptr;
        GameProgress::instance = nullptr;
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
        // Also done by the test that sets the route tables, but an ASSERT failing in it would skip
        // its own last line, and later tests would then find the device offline.
        SetRouteTablesOverride("", "");
    }

    // A banner object with its placeholder, ready and fallback children, each with a renderer;
    // the fallback child is handed back when asked for.
    ZozezEngine::GameObject* MakeBannerObject(ZozezEngine::GameObject** fallback = nullptr)
    {
        ZozezEngine::GameObject* object = Make("banner");
        for (const char* child :
             {ContentNames::kBannerPlaceholder, ContentNames::kBannerReady, ContentNames::kBannerFallback})
        {
            ZozezEngine::GameObject* part = Make(child);
            part->AddComponent<ZozezEngine::MeshRenderer>();
            part->get_transform()->set_parent(object->get_transform());
            // Overwritten in each pass, so the caller ends up with the last child of the list.
            // kBannerFallback must therefore stay the last name; another order would hand back the
            // placeholder or the ready part.
            if (fallback != nullptr)
                *fallback = part;
        }
        return object;
    }

    // A controller of placement 3 with every callback heard.
    static AdPlacement* Controller()
    {
        // Placement numbers count from 1 while ContentNames::kPlacements counts from 0, so
        // Placement(3) is the name in kPlacements[2]. The server fixtures use the array and the
        // controllers use the number; both have to mean the same placement.
        AdPlacement* controller = AdPlacement::New(OnlineContentService::Placement(3));
        auto* receiver = Managed::New<PlacementReceiver>();
        auto make = [receiver](const char* method)
        {
            // Finds a method of the receiver by its name, taking no parameters, and binds it to
            // the one receiver object. All five callbacks share that receiver and therefore write
            // to the same list, in the order in which the controller calls them.
            return static_cast<AdPlacementAction*>(Managed::CreateDelegate(
                Managed::ClassOf<AdPlacementAction>(), receiver,
                Managed::FindMethod(Managed::ClassOf<PlacementReceiver>(), method, 0, 0)));
        };
        controller->OnUnavailable = make("OnUnavailable");
        controller->OnReady = make("OnReady");
        controller->OnRewardGranted = make("OnGranted");
        controller->OnLoading = make("OnLoading");
        controller->OnRewardNotEarned = make("OnNotEarned");
        return controller;
    }
    // The next connection checks answer at once from a recent result.
    static void RecentCheck(bool online)
    {
        OnlineCheck* check = OnlineCheck::get_Instance();
        // Tests for a living object and not just a null pointer, since the static instance could
        // still point to a check whose game object has been destroyed. A living check is reused,
        // so a second call in a test replaces the answer without adding another object.
        if (!ZozezEngine::IsAlive(check))
            check = ZozezEngine::GameObject::New("online check")->AddComponent<OnlineCheck>();
        check->hostName = Str("127.0.0.1");
        // The host is already a numeric address, so it can stand as its own resolved address and
        // no name lookup has to finish first.
        check->resolvedAddress = check->hostName;
        check->online = online;
        // The result counts as recent from this moment of the engine's real time, which the test
        // frames move forward. Tests that run many frames therefore call RecentCheck again before
        // the next Prepare or Show.
        check->lastCheckTime = ZozezEngine::Time::get_realtimeSinceStartup();
    }
    // No check object: the next request makes a new one.
    static void ForgetCheck()
    {
        // DestroyImmediate takes effect without a frame, which suits SetUp and TearDown, where
        // none is run afterwards. The static pointer is cleared in either case, so it cannot keep
        // pointing to an object that has gone.
        if (ZozezEngine::IsAlive(OnlineCheck::instance))
            ZozezEngine::Object::DestroyImmediate(OnlineCheck::instance->get_gameObject());
        OnlineCheck::instance = nullptr;
    }
    // The total time is count times seconds: Frames(60, 0.5) passes 30 s. At time scale 0 the same
    // frames pass no game time, though the engine's real time still moves.
    static void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            RunGameFrame(seconds);
    }
};

// First in the file, so it runs before any banner's start-up sets the same value.
TEST_F(ContentTest, NoBannerHasShownTheContentBeforeOneStarts)
{
    // The value -1 stands for no banner. Later tests write it back before a show request, so that
    // finding a banner's instance id afterwards proves that this request set it.
    EXPECT_EQ(-1, OnlineContent::showingInstanceId);
}

// Three controllers of one placement go through the three ways a Prepare can go: offline, content
// already there, and content still loading when it is cancelled. The order matters because the
// stored state and the list of words are shared between them.
TEST_F(ContentTest, APlacementPreparesToReadyOrUnavailableAndCancelsOnce)
{
    String* name = OnlineContentService::Placement(3);
    AdPlacement* offline = Controller();
    // Both words are heard inside this one call. With no server address the controller reports
    // that it is loading and gives up at once, without a frame in between.
    offline->Prepare();
    EXPECT_EQ((std::vector<std::string>{"loading", "unavailable"}), TakeHeard()) << "no server address: offline";
    EXPECT_EQ(AdPlacement::kUnavailable, offline->state);
    // An unavailable controller still follows the reports and would say "ready" at the one sent
    // next. Undisposed, it would add a second word to the list, and the check below that "ready"
    // is heard once would fail.
    offline->Dispose();

    // State 3 is ready. The report is stored by OnlineContentService, so a controller made
    // afterwards finds the content there: its Prepare says "ready" without a "loading" before it,
    // and a second Prepare adds nothing.
    CloudServices::OnAdStateChanged(name, 3);
    AdPlacement* ready = Controller();
    ready->Prepare();
    ready->Prepare();
    EXPECT_EQ(std::vector<std::string>{"ready"}, TakeHeard()) << "once";
    ready->Dispose();
    // The stored state outlives the controller. Unless it is taken back from ready here, the next
    // Prepare would find the content at once and there would be no loading left to cancel.
    CloudServices::OnAdStateChanged(name, 4);

    RecentCheck(true);
    AdPlacement* cancelled = Controller();
    cancelled->Prepare();
    EXPECT_EQ(std::vector<std::string>{"loading"}, TakeHeard());
    EXPECT_EQ(AdPlacement::kLoading, cancelled->state) << "the recent answer found it loading";
    cancelled->Cancel();
    cancelled->Cancel();
    EXPECT_EQ(std::vector<std::string>{"unavailable"}, TakeHeard());
    EXPECT_EQ(AdPlacement::kIdle, cancelled->state);
    // 60 frames of 0.5 s are 30 s of game time, the same span in which an uncancelled wait runs
    // out in the wait test below. Silence here therefore means that the cancelled wait dropped its
    // report, not that it is still going.
    Frames(60, 0.5);
    EXPECT_TRUE(Heard().empty()) << "the wait ends without callbacks";
    cancelled->Dispose();
}

// The SDK's state reports for its placement: ready once, any other state unavailable once;
// another placement's reports and an idle controller's are ignored.
TEST_F(ContentTest, TheSdksStateReportsMoveALoadingControllerEachStateOnce)
{
    String* name = OnlineContentService::Placement(3);
    RecentCheck(true);
    AdPlacement* controller = Controller();
    controller->Prepare();
    ASSERT_EQ(std::vector<std::string>{"loading"}, TakeHeard());
    CloudServices::OnAdStateChanged(Str("Elsewhere"), OnlineContentService::kStateReady);
    EXPECT_EQ(AdPlacement::kLoading, controller->state) << "another placement";
    struct Step
    {
        int32_t adState;
        int32_t state;
        std::vector<std::string> heard;
    };
    // The rows run as a sequence, each starting from the state the one before left behind, so they
    // cannot be reordered on their own. An empty list marks a report that does not change the
    // controller's state: the second ready, and a not-ready that follows shown. The last row shows
    // that an unavailable controller can become ready again.
    const Step steps[] = {
        {OnlineContentService::kStateReady, AdPlacement::kReady, {"ready"}},
        {OnlineContentService::kStateReady, AdPlacement::kReady, {}},
        {OnlineContentService::kStateShown, AdPlacement::kUnavailable, {"unavailable"}},
        {OnlineContentService::kStateNotReady, AdPlacement::kUnavailable, {}},
        {OnlineContentService::kStateReady, AdPlacement::kReady, {"ready"}},
    };
    for (const Step& step : steps)
    {
        CloudServices::OnAdStateChanged(name, step.adState);
        EXPECT_EQ(step.state, controller->state) << step.adState;
        EXPECT_EQ(step.heard, TakeHeard()) << step.adState;
    }
    // The wait begun by Prepare is still running under all the reports above. It has to notice
    // that the controller ended ready and finish without saying "unavailable".
    Frames(30, 0.5);
    EXPECT_TRUE(TakeHeard().empty()) << "the wait found the content ready";
    controller->Cancel();
    EXPECT_EQ(std::vector<std::string>{"unavailable"}, TakeHeard());
    // The controller is idle but not yet disposed, so it still gets these reports and has to drop
    // them itself. Ready is among them because it would move a loading or an unavailable
    // controller.
    for (int32_t adState : {OnlineContentService::kStateNotReady, OnlineContentService::kStateReady})
        CloudServices::OnAdStateChanged(name, adState);
    EXPECT_EQ(AdPlacement::kIdle, controller->state) << "idle ignores the reports";
    EXPECT_TRUE(TakeHeard().empty());
    // The loop ended with a ready report, which the registry stored even though the controller
    // ignored it. This takes the stored state back to not ready.
    CloudServices::OnAdStateChanged(name, OnlineContentService::kStateNotReady);
    controller->Dispose();
}

// Compares what is left of a running wait after time stands still, after Dispose, after Cancel and
// after the finalizer, and then tests the timer coroutine InvokeAfter by itself.
TEST_F(ContentTest, TheContentWaitRunsOnGameTimeAndStillReportsAfterDispose)
{
    RecentCheck(true);
    AdPlacement* waiting = Controller();
    waiting->Prepare();
    // The 30 frames pass 15 s of real time but no game time, so a wait measured in real time would
    // have moved on here. With the scale back at 1, the next 60 frames give it 30 s of game time
    // and it runs out.
    ZozezEngine::Time::set_timeScale(0.0F);
    Frames(30, 0.5);
    EXPECT_EQ(AdPlacement::kLoading, waiting->state) << "no game time passes";
    ZozezEngine::Time::set_timeScale(1.0F);
    Frames(60, 0.5);
    EXPECT_EQ((std::vector<std::string>{"loading", "unavailable"}), TakeHeard());
    EXPECT_EQ(AdPlacement::kUnavailable, waiting->state);
    waiting->Dispose();

    RecentCheck(true);
    AdPlacement* disposed = Controller();
    disposed->Prepare();
    // Dispose stops the reports from the SDK but not the wait's coroutine, which still changes the
    // state and calls OnUnavailable when it runs out. A caller that wants silence afterwards must
    // Cancel first, as the next case does.
    disposed->Dispose();
    Frames(60, 0.5);
    EXPECT_EQ((std::vector<std::string>{"loading", "unavailable"}), TakeHeard())
        << "a wait running out after Dispose still reports no content";
    EXPECT_EQ(AdPlacement::kUnavailable, disposed->state);

    // Cancelled first, the wait ends at its next step without a report.
    RecentCheck(true);
    AdPlacement* cancelled = Controller();
    cancelled->Prepare();
    cancelled->Cancel();
    cancelled->Dispose();
    // Throws away the "loading" of Prepare and the "unavailable" of Cancel, so that anything heard
    // after the frames could have come only from the wait.
    TakeHeard();
    Frames(60, 0.5);
    EXPECT_TRUE(Heard().empty());

    // The finalizer disposes a controller that was not: it hears no more reports.
    AdPlacement* forgotten = Controller();
    Managed::Class* klass = Managed::ClassOf<AdPlacement>();
    // The finalizer is called by hand because a test cannot tell when the collector would run it.
    // It has to leave the controller disposed, and a reward report for its placement must then
    // reach none of its callbacks.
    ASSERT_NE(klass->m_NativeFinalizer, nullptr);
    klass->m_NativeFinalizer(forgotten);
    EXPECT_TRUE(forgotten->disposed);
    CloudServices::OnAdReward(OnlineContentService::Placement(3), 0, Str(""));
    EXPECT_TRUE(Heard().empty());

    Managed::Enumerator none = AdPlacement::InvokeAfter(2.5F, nullptr);
    // Without an action the coroutine ends at its first step and does not wait the 2.5 s.
    EXPECT_FALSE(static_cast<Managed::CoroutineEnumerator*>(none.ZzObject())->MoveNext());
    // With an action: run once the seconds have passed.
    TakeHeard();
    AdPlacement* timed = Controller();
    // Three frames of 0.25 s make 0.75 s, short of the one second asked for; three more make 1.5
    // s, by which the action has run. The last eight frames would show up a timer that repeats.
    CoroutineHost::get_Instance()->StartCoroutine(AdPlacement::InvokeAfter(1.0F, timed->OnReady));
    Frames(3, 0.25);
    EXPECT_TRUE(Heard().empty());
    Frames(3, 0.25);
    EXPECT_EQ(std::vector<std::string>{"ready"}, TakeHeard());
    Frames(8, 0.25);
    EXPECT_TRUE(Heard().empty()) << "once";
    timed->Dispose();
}

// A controller reads result 1 as a reward being confirmed: it pauses the game and waits. Result 2
// grants the reward and unpauses. The banner reads these numbers differently, so this meaning must
// not be carried over to it.
TEST_F(ContentTest, RewardsPauseWhileConfirmedAndEveryOtherResultUnpauses)
{
    String* name = OnlineContentService::Placement(3);
    AdPlacement* controller = Controller();
    CloudServices::OnAdReward(Str("Elsewhere"), 1, Str(""));
    EXPECT_FALSE(GameTime::get_IsPaused()) << "another placement's report changes nothing";
    // Paused by hand so that both directions are covered: a report for another placement must
    // neither pause a running game nor release a paused one.
    GameTime::set_IsPaused(true);
    CloudServices::OnAdReward(Str("Elsewhere"), 2, Str(""));
    EXPECT_TRUE(GameTime::get_IsPaused()) << "nor gives the game back";
    EXPECT_EQ(AdPlacement::kIdle, controller->state);
    GameTime::set_IsPaused(false);
    // Result 1 changes the state and pauses but calls nobody; the caller hears "granted" only with
    // the 2 that follows. Handing out the reward at 1 would be too early.
    CloudServices::OnAdReward(name, 1, Str(""));
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_EQ(AdPlacement::kRewardPending, controller->state);
    EXPECT_TRUE(Heard().empty());
    CloudServices::OnAdReward(name, 2, Str(""));
    EXPECT_EQ(std::vector<std::string>{"granted"}, TakeHeard());
    EXPECT_FALSE(GameTime::get_IsPaused());

    // A result of its placement other than 1 gives the game back, whoever paused it.
    for (int32_t result : {0, 3, 7})
    {
        GameTime::set_IsPaused(true);
        CloudServices::OnAdReward(name, result, Str(""));
        EXPECT_FALSE(GameTime::get_IsPaused()) << "result " << result;
    }
    // The three results raise two words between them, though each of them ended the pause.
    // Unpausing therefore does not depend on whether a callback is called.
    EXPECT_EQ((std::vector<std::string>{"not earned", "unavailable"}), TakeHeard());

    // A show the SDK refuses: unavailable, and the game is not paused.
    RecentCheck(true);
    // The connection answer is online, so the controller goes on to ask the SDK, which has no
    // server address here and refuses. The caller hears "unavailable". With an offline answer, as
    // in the next case, Show ends without a word, so a caller cannot count on a callback after
    // each Show.
    controller->Show();
    EXPECT_EQ(std::vector<std::string>{"unavailable"}, TakeHeard());
    EXPECT_FALSE(GameTime::get_IsPaused());
    RecentCheck(false);
    controller->Show();
    EXPECT_TRUE(Heard().empty()) << "offline at Show: nothing";

    // A pause of this controller ends with its Dispose.
    CloudServices::OnAdReward(name, 1, Str(""));
    EXPECT_TRUE(GameTime::get_IsPaused());
    controller->Dispose();
    EXPECT_FALSE(GameTime::get_IsPaused());
    // Result 2 would raise "granted" on a controller that still listened, so this is the report
    // that proves Dispose has let go of the event.
    CloudServices::OnAdReward(name, 2, Str(""));
    EXPECT_TRUE(Heard().empty()) << "a disposed controller hears nothing";
}

TEST_F(ContentTest, StatesAreStoredForTheSixPlacementsAndShowingsAreCounted)
{
    ASSERT_TRUE(OnlineContentService::initialized) << "the start-up started the placements";
    for (int n = 1; n <= ContentNames::kPlacementCount; ++n)
        EXPECT_FALSE(OnlineContentService::IsPlacementReady(OnlineContentService::Placement(n))) << n;
    String* first = OnlineContentService::Placement(1);
    // The show counter is kept in the progress under the placement's name followed by a suffix.
    // kPlacements[0] and Placement(1) are the same name, so the test reads the very counter the
    // reports write to.
    const std::string counter = std::string(ContentNames::kPlacements[0]) + ContentNames::kCounterSuffix;
    const int32_t before = GameProgress::GetInt(Str(counter.c_str()), 0, ProgressTarget::Local, nullptr);

    // Reports arrive through the cloud services' event.
    CloudServices::OnAdStateChanged(first, 3);
    EXPECT_TRUE(OnlineContentService::IsPlacement1Ready());
    CloudServices::OnAdStateChanged(first, 1);
    // Showings are counted by report, not by change of state: state 1 sent twice in a row adds
    // two, hence before + 2. The 4 sent afterwards adds nothing.
    CloudServices::OnAdStateChanged(first, 1);
    EXPECT_FALSE(OnlineContentService::IsPlacement1Ready());
    EXPECT_EQ(before + 2, GameProgress::GetInt(Str(counter.c_str()), 0, ProgressTarget::Local, nullptr));
    CloudServices::OnAdStateChanged(first, 4);
    EXPECT_EQ(before + 2, GameProgress::GetInt(Str(counter.c_str()), 0, ProgressTarget::Local, nullptr));

    // A name that is not one of the six: counted, never stored, refused by the operations.
    CloudServices::OnAdStateChanged(Str("Elsewhere"), 3);
    EXPECT_FALSE(OnlineContentService::IsPlacementReady(Str("Elsewhere")));
    EXPECT_FALSE(OnlineContentService::placementStates->ContainsKey(Str("Elsewhere")));
    CloudServices::OnAdStateChanged(Str("Elsewhere"), 1);
    EXPECT_EQ(1, GameProgress::GetInt(Str((std::string("Elsewhere") + ContentNames::kCounterSuffix).c_str()), 0,
                                      ProgressTarget::Local, nullptr));
    // Set to true so that a write would show. For a name outside the six, Show returns false
    // before it touches the last result. For placement 2, a known name, the SDK is asked, and its
    // refusal is stored as false. Both return false; only get_LastShowResult tells them apart.
    OnlineContentService::lastShowResult = true;
    EXPECT_FALSE(OnlineContentService::Show(Str("Elsewhere")));
    EXPECT_TRUE(OnlineContentService::get_LastShowResult()) << "left as it was";
    EXPECT_FALSE(OnlineContentService::TrackPlacement4()) << "placement 4 is not ready";
    EXPECT_FALSE(OnlineContentService::Show(OnlineContentService::Placement(2))) << "never added to the SDK";
    EXPECT_FALSE(OnlineContentService::get_LastShowResult());
    // Set again because the call above left it false; otherwise the check after ShowPlacement2
    // would pass without that member having written anything.
    OnlineContentService::lastShowResult = true;
    EXPECT_FALSE(OnlineContentService::ShowPlacement2()) << "the numbered member asks the SDK too";
    EXPECT_FALSE(OnlineContentService::get_LastShowResult());
}

// Without the ads service every per-placement member refuses or does nothing and never reaches
// the SDK, even for a placement whose stored state is ready.
TEST_F(ContentTest, WithoutTheAdsServiceThePlacementMembersRefuseAndKeepTheLastShowResult)
{
    ASSERT_TRUE(OnlineContentService::initialized);
    String* picture = OnlineContentService::Placement(4);
    // The placement is made ready first, so that the refusals below can only come from the absent
    // service and not from the stored state.
    CloudServices::OnAdStateChanged(picture, OnlineContentService::kStateReady);
    ASSERT_TRUE(OnlineContentService::IsPlacement4Ready());
    Bml::ServiceAds* ads = CloudServices::ads;
    ASSERT_NE(nullptr, ads);
    // Only the pointer is taken away; the service itself goes on existing and is put back at the
    // end of the test, so that the tear-down finds CloudServices as the start-up left it.
    CloudServices::ads = nullptr;
    OnlineContentService::lastShowResult = true;
    EXPECT_FALSE(OnlineContentService::Show(picture));
    EXPECT_FALSE(OnlineContentService::ShowPlacement1());
    EXPECT_FALSE(OnlineContentService::ShowPlacement3());
    EXPECT_TRUE(OnlineContentService::get_LastShowResult()) << "no show was asked for";
    EXPECT_FALSE(OnlineContentService::TrackPlacement4()) << "ready, but no service to track it";
    // These members return nothing. The test asks that they come back without a service to call
    // and that, as the check after them shows, they leave the stored state alone.
    OnlineContentService::Load(picture);
    OnlineContentService::Hide(picture);
    OnlineContentService::LoadPlacement2();
    OnlineContentService::HidePlacement3();
    OnlineContentService::ReloadPlacement4();
    OnlineContentService::ClickPlacement4();
    EXPECT_TRUE(OnlineContentService::IsPlacement4Ready()) << "the stored state changes only by reports";
    CloudServices::ads = ads;
}

// With analytics on, the shown, expanded and ready reports each log their own event with
// the placement and its show count; hidden and not-ready reports log nothing.
TEST_F(ContentTest, ShownExpandedAndReadyReportsLogTheirEventsAndOthersNone)
{
    const std::string folder = MakeTestTempDir("content-analytics");
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    // A file in a folder made for this test, so the three lines counted below can only be this
    // test's own.
    logger->logPath = Str((folder + "/events.jsonl").c_str());
    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->analyticsEnabled = true;
    String* name = OnlineContentService::Placement(5);
    const std::string counter = std::string(ContentNames::kPlacements[4]) + ContentNames::kCounterSuffix;
    // One more than the stored count, because exactly one of the five reports below is a showing.
    // If the counter stood at 0, the shown, expanded and ready lines all carry "1".
    const int32_t shown = GameProgress::GetInt(Str(counter.c_str()), 0, ProgressTarget::Local, nullptr) + 1;
    // Shown has to come before expanded and ready: they log the count as it stands, and sent
    // earlier they would carry the number before this showing. Hidden and not ready sit at the two
    // ends, so a line logged for either would break the count of three and the order checked
    // below.
    for (int32_t state : {OnlineContentService::kStateHidden, OnlineContentService::kStateShown,
                          OnlineContentService::kStateExpanded, OnlineContentService::kStateReady,
                          OnlineContentService::kStateNotReady})
        CloudServices::OnAdStateChanged(name, state);
    GameSettings::instance->settings->analyticsEnabled = false;

    std::ifstream in(folder + "/events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(3U, lines.size());
    const char* events[] = {ContentNames::kEventShown, ContentNames::kEventExpanded, ContentNames::kEventReady};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(std::string::npos, lines[i].find(events[i])) << lines[i];
        EXPECT_NE(std::string::npos, lines[i].find(ContentNames::kPlacements[4])) << lines[i];
        // The quotes belong to the search, so a count of 1 is not found inside a 10 or a 21.
        EXPECT_NE(std::string::npos, lines[i].find("\"" + std::to_string(shown) + "\"")) << lines[i];
    }
}

// Goes through the ways a picture can be refused, then checks that a refusal after a success does
// not lose the picture already there.
TEST_F(ContentTest, ThePictureIsTakenOnlyForItsPlacementAndImagesThatDecode)
{
    DownloadedImage* image = OnlineContentService::image;
    ASSERT_NE(nullptr, image);
    String* mine = OnlineContentService::Placement(4);
    Bml::ByteList* png = Bytes(kTwoByTwoPng, sizeof(kTwoByTwoPng));
    // Bytes that are no image. Sent under a proper image type they get past the placement and type
    // checks and fail in the decoder, so the case covers the last step and not the earlier ones.
    const uint8_t garbage[] = {1, 2, 3, 4};
    EXPECT_FALSE(image->OnContent(OnlineContentService::Placement(3), Str("image/png"), png)) << "another placement";
    EXPECT_FALSE(image->OnContent(mine, Str("text/html"), png));
    EXPECT_FALSE(image->OnContent(mine, Str("IMAGE/png"), png)) << "the prefix compares ordinally";
    EXPECT_FALSE(image->OnContent(mine, Str("image/png"), Bytes(garbage, sizeof(garbage))));
    EXPECT_EQ(nullptr, OnlineContentService::get_Image()) << "no texture kept for bytes that do not decode";
    ASSERT_TRUE(image->OnContent(mine, Str("image/png"), png));
    ZozezEngine::Texture2D* texture = OnlineContentService::get_Image();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(2, texture->get_width());
    // The texture may be replaced only once the new bytes have decoded. Clearing it first would
    // leave the game with no picture after a bad download.
    EXPECT_FALSE(image->OnContent(mine, Str("image/jpg"), Bytes(garbage, sizeof(garbage))));
    EXPECT_EQ(texture, OnlineContentService::get_Image()) << "the previous picture stays";
    EXPECT_TRUE(image->OnContent(mine, Str("image/png"), png));
    ZozezEngine::Texture2D* next = OnlineContentService::get_Image();
    ASSERT_NE(nullptr, next);
    EXPECT_NE(texture, next) << "each picture is a new texture";
    EXPECT_EQ(2, next->get_width());
    EXPECT_TRUE(ZozezEngine::IsAlive(texture)) << "the earlier picture is left to whoever drew it";
}

TEST_F(ContentTest, AColorFlashReachesItsColourInATenthOfASecondUnlessTheGameIsPaused)
{
    ZozezEngine::GameObject* paused = Make("paused flash");
    paused->AddComponent<ZozezEngine::MeshRenderer>();
    // The flash starts from opaque black. Half-way to this colour the red is 0.5, the green 0.25
    // and the alpha still 1, which are the values checked after the first counted frame.
    paused->AddComponent<ColorFlash>()->color = ZozezEngine::Color{1.0F, 0.5F, 0.0F, 1.0F};
    ZozezEngine::Time::set_timeScale(0.0F);
    // Five frames of 0.05 s would be 0.25 s, more than twice the length of the flash, so an object
    // still alive afterwards shows that game time is used.
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.05);
    ASSERT_TRUE(ZozezEngine::IsAlive(paused)) << "no game time passes";
    ZozezEngine::Time::set_timeScale(1.0F);
    // 0.05 s of a flash lasting 0.1 s gives a progress of 0.5.
    RunGameFrame(0.05);
    ASSERT_TRUE(ZozezEngine::IsAlive(paused));
    EXPECT_NEAR(0.5F, paused->GetComponent<ColorFlash>()->progress, 0.01F);
    const ZozezEngine::Color half = paused->GetComponent<ZozezEngine::MeshRenderer>()->get_material()->get_color();
    EXPECT_NEAR(0.5F, half.r, 0.02F);
    EXPECT_NEAR(0.25F, half.g, 0.02F);
    EXPECT_NEAR(1.0F, half.a, 0.01F) << "from opaque black";
    // Brings the progress to about 1.1, past its end. The further short frame gives the removal
    // time to take effect before the check.
    RunGameFrame(0.06);
    RunGameFrame(0.01);
    EXPECT_FALSE(ZozezEngine::IsAlive(paused)) << "removed once the colour is reached";

    ZozezEngine::GameObject* spawner = Make("spawner");
    auto* marker = spawner->AddComponent<ZozezEngine::MeshRenderer>();
    PrefabSpawner* spawn = spawner->AddComponent<PrefabSpawner>();
    EXPECT_TRUE(spawn->parentToSpawner);
    EXPECT_TRUE(spawn->showMarker);
    // Set before the next frame because the spawner does its work when it starts, in that frame. A
    // change made after that would come too late.
    spawn->showMarker = false;
    RunGameFrame(0.02);
    EXPECT_FALSE(marker->get_enabled()) << "without a prefab only the marker is set";

    // With a prefab: a copy at the spawner's place, its child unless told otherwise.
    ZozezEngine::GameObject* prefab = Make("spawned prefab");
    for (const bool parented : {true, false})
    {
        ZozezEngine::GameObject* place = Make(parented ? "parenting spawner" : "loose spawner");
        place->get_transform()->set_position(ZozezEngine::Vector3(3.0F, -2.0F, 1.0F));
        place->get_transform()->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, 30.0F));
        auto* placeMarker = place->AddComponent<ZozezEngine::MeshRenderer>();
        // Switched off first, so that finding the marker on afterwards can only be the spawner's
        // doing.
        placeMarker->set_enabled(false);
        auto* placing = place->AddComponent<PrefabSpawner>();
        placing->prefab = prefab;
        placing->parentToSpawner = parented;
        RunGameFrame(0.02);
        EXPECT_TRUE(placeMarker->get_enabled()) << "the marker shown as asked by default";
        ZozezEngine::Transform* copy = nullptr;
        if (parented)
        {
            ASSERT_EQ(1, place->get_transform()->get_childCount());
            copy = place->get_transform()->GetChild(0);
        }
        else
        {
            EXPECT_EQ(0, place->get_transform()->get_childCount());
            auto* found = ZozezEngine::GameObject::Find(Managed::NewString("spawned prefab(Clone)"));
            ASSERT_TRUE(ZozezEngine::IsAlive(found));
            EXPECT_NE(place->get_transform(), found->get_transform()->get_parent());
            copy = found->get_transform();
        }
        EXPECT_EQ(ZozezEngine::Vector3(3.0F, -2.0F, 1.0F), copy->get_position());
        EXPECT_NEAR(30.0F, copy->get_eulerAngles().z, 0.01F);
    }
    // A prefab that is not a game object is copied and then refused as the wrong kind.
    ZozezEngine::GameObject* idle = Make("component spawner");
    idle->SetActive(false); // started by hand only
    auto* wrongKind = idle->AddComponent<PrefabSpawner>();
    // A Transform in place of a game object. The copy itself succeeds and the cast of the result
    // fails, so the exception leaves Start before a copy has been placed under the spawner.
    wrongKind->prefab = Make("component prefab")->get_transform();
    // Position 0 means that the raised text begins with the exception's type name; a find that
    // looked for it anywhere would also accept it as part of another message.
    EXPECT_EQ(0u, RaisedBy([&] { wrongKind->Start(); }).find("System.InvalidCastException"));
    EXPECT_EQ(0, wrongKind->get_transform()->get_childCount());

    // A flash on an object without a renderer raises every frame and is never removed.
    ZozezEngine::GameObject* bare = Make("bare flash");
    auto* flash = bare->AddComponent<ColorFlash>();
    // The progress is already past its end, so only the exception for the absent renderer keeps
    // the object alive: Update raises before it gets to the removal.
    flash->progress = 2.0F;
    EXPECT_EQ(0u, RaisedBy([&] { flash->Update(); }).find("System.NullReferenceException"));
    RunGameFrame(0.02);
    EXPECT_TRUE(ZozezEngine::IsAlive(bare));
}
TEST_F(ContentTest, TheBannerFallsBackAfterItsTimeOutAndGrantsOnlyWhatItShowed)
{
    // A new settings record with flag H left off. The banner looks at the flag when it starts, so
    // the first banner goes away in its first frame; the flag is switched on before the second one
    // is made.
    Make("no settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    ZozezEngine::GameObject* off = Make("banner without flag H");
    off->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    EXPECT_TRUE(ZozezEngine::IsNull(off)) << "flag H off: the banner removes itself";
    GameSettings::instance->settings->flagH = true;

    ZozezEngine::GameObject* object = MakeBannerObject();
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    ASSERT_NE(nullptr, banner->fallbackDisplay);
    banner->Refresh(true);
    EXPECT_TRUE(banner->waiting);
    EXPECT_TRUE(banner->placeholderRenderer->get_enabled()) << "the placeholder while loading";
    // Twelve frames of 1 s pass the 10 s time-out with some to spare. The wait is measured in the
    // engine's real time, which these frames move.
    for (int i = 0; i < 12; ++i)
        RunGameFrame(1.0);
    EXPECT_TRUE(banner->fallbackActive) << "no content within 10 s of real time";
    EXPECT_FALSE(banner->waiting);
    EXPECT_TRUE(banner->fallbackDisplay->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(banner->placeholderRenderer->get_enabled());
    // A ready report does not end a fallback that came from the time-out. Disabling and enabling
    // the object does, which is what clears fallbackActive below.
    CloudServices::OnAdStateChanged(OnlineContentService::Placement(1), 3);
    EXPECT_FALSE(banner->readyRenderer->get_enabled()) << "the fallback stays until the banner is enabled again";
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(banner->fallbackActive);

    // Every report of the placement gives the game back; only the banner that showed the
    // content grants, and only for content watched through (1).
    banner->set_RewardName(Str("AdReward"));
    banner->set_ExtraRewardNames(Managed::Array<String*>::New(2));
    (*banner->get_ExtraRewardNames())[0] = Str("AdExtraA");
    (*banner->get_ExtraRewardNames())[1] = Str("AdExtraB");
    auto* receiver = Managed::New<PlacementReceiver>();
    banner->Rewarded = static_cast<AdPlacementAction*>(
        Managed::CreateDelegate(Managed::ClassOf<AdPlacementAction>(), receiver,
                                Managed::FindMethod(Managed::ClassOf<PlacementReceiver>(), "OnGranted", 0, 0)));
    Heard().clear();
    // With no banner marked as the one showing, the report with result 1 still has to end the
    // pause, but no name may be marked and neither of the level manager's flags set. Ending the
    // pause and granting are separate decisions.
    OnlineContent::showingInstanceId = -1;
    LevelManager::AdRewardGranted = false;
    LevelManager::skipServicesPause = false;
    GameTime::set_IsPaused(true);
    CloudServices::OnAdReward(OnlineContentService::Placement(1), 1, Str(""));
    EXPECT_FALSE(GameTime::get_IsPaused()) << "unpaused also for content shown elsewhere";
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("AdReward")));
    EXPECT_FALSE(LevelManager::AdRewardGranted);
    EXPECT_FALSE(LevelManager::skipServicesPause);
    OnlineContent::showingInstanceId = banner->GetInstanceID();
    // For the banner only result 1 grants, whereas an AdPlacement controller treats 1 as pending
    // and grants at 2. So 2 is expected here to unpause and nothing more.
    for (int32_t result : {0, 2, 3})
    {
        GameTime::set_IsPaused(true);
        CloudServices::OnAdReward(OnlineContentService::Placement(1), result, Str(""));
        EXPECT_FALSE(GameTime::get_IsPaused()) << "result " << result;
        EXPECT_FALSE(GameProgress::IsNameMarked(Str("AdReward"))) << "result " << result;
        EXPECT_FALSE(LevelManager::AdRewardGranted) << "result " << result;
    }
    GameTime::set_IsPaused(true);
    CloudServices::OnAdReward(OnlineContentService::Placement(2), 1, Str(""));
    EXPECT_TRUE(GameTime::get_IsPaused()) << "another placement's report is ignored";
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("AdReward")));
    // One report marks the reward name and both extra names in the progress, raises Rewarded once
    // and sets the two static flags of LevelManager.
    CloudServices::OnAdReward(OnlineContentService::Placement(1), 1, Str(""));
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("AdReward")));
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("AdExtraA")));
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("AdExtraB")));
    EXPECT_EQ(std::vector<std::string>({"granted"}), Heard()) << "Rewarded raised once";
    EXPECT_TRUE(LevelManager::AdRewardGranted) << "the level manager hears the grant";
    EXPECT_TRUE(LevelManager::skipServicesPause) << "the next level start does not wait for the services";
    GameTime::set_IsPaused(false);
    // Both flags are static and would otherwise reach the next test's levels as a reward granted
    // and a pause to be skipped.
    LevelManager::AdRewardGranted = false;
    LevelManager::skipServicesPause = false;
}
// Refresh (false) switches to the fallback at once; its picture follows the game state (A in
// 3, B in 4, no picture in any other state).
TEST_F(ContentTest, TheFallbackShowsThePictureOfTheGameStateAndRefreshFalseTurnsToIt)
{
    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->flagH = true;
    auto* flow = Make("flow")->AddComponent<GameFlow>();
    GameFlow::instance = flow;
    // Set before the banner's first frame, because the banner picks its fallback picture at
    // start-up as well as when it turns to the fallback.
    flow->state = 3;
    ZozezEngine::GameObject* fallback = nullptr;
    ZozezEngine::GameObject* object = MakeBannerObject(&fallback);
    fallback->GetComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(MakePlainMaterial("fallback"));
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    auto* pictureA = ZozezEngine::Texture2D::New(1, 1);
    auto* pictureB = ZozezEngine::Texture2D::New(2, 2);
    // The pictures are also given before the first frame. The checks compare the texture pointers,
    // so they tell the two pictures apart whatever is in them.
    banner->fallbackPictureA = pictureA;
    banner->fallbackPictureB = pictureB;
    RunGameFrame(0.02);
    ZozezEngine::Renderer* display = banner->fallbackDisplay;
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(pictureA, display->get_material()->get_mainTexture()) << "set at start-up";

    // The game state is read again at the switch: picture A was set at start-up for state 3, and
    // now that the state is 4 Refresh(false) has to replace it with B.
    flow->state = 4;
    banner->Refresh(false);
    EXPECT_TRUE(banner->fallbackActive);
    EXPECT_EQ(OnlineContentService::kStateNotReady, banner->get_PlacementState());
    EXPECT_TRUE(display->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(display->get_enabled());
    EXPECT_EQ(pictureB, display->get_material()->get_mainTexture());
    EXPECT_FALSE(banner->placeholderRenderer->get_enabled());
    EXPECT_FALSE(banner->readyRenderer->get_enabled());
    EXPECT_TRUE(banner->clickCollider->get_enabled()) << "the fallback stays clickable";

    flow->state = 2;
    // A ready report that arrives during the fallback redraws the fallback and does not bring the
    // ready look. In state 2 there is no picture, so the renderer goes off while its object stays
    // active, and the banner still counts as fallen back.
    CloudServices::OnAdStateChanged(OnlineContentService::Placement(1), 3);
    EXPECT_FALSE(display->get_enabled()) << "no picture for this state";
    EXPECT_TRUE(display->get_gameObject()->get_activeSelf()) << "still in fallback";
    EXPECT_FALSE(banner->readyRenderer->get_enabled());
    CloudServices::OnAdStateChanged(OnlineContentService::Placement(1), 4);
    GameFlow::instance = nullptr;
}

// Content that arrives within the time-out shows the ready look and no fallback, even when the
// time-out comes later; the ready animation plays at every ready report, a repeated one too,
// and at a Prepare that finds the content ready; an offline answer while the device still
// reaches the internet leaves the view as it is.
TEST_F(ContentTest, ContentReadyWithinTheTimeOutShowsTheReadyLookAndPlaysAtEveryReadyReport)
{
    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->flagH = true;
    ZozezEngine::GameObject* object = MakeBannerObject();
    auto* animation = object->AddComponent<ZozezEngine::Animation>();
    auto* clip = ZozezEngine::AnimationClip::New();
    // The curve runs for half a second, so the twelve one-second frames later on bring it to its
    // end, and a check that it is playing again means that it was newly started.
    clip->SetCurve(Str(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(), Str("localPosition.x"),
                   ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 0.5F, 1.0F));
    clip->set_name(Str("pop"));
    animation->AddClip(clip, Str("pop"));
    animation->set_clip(clip);
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    ASSERT_EQ(animation, banner->readyAnimation);
    String* first = OnlineContentService::Placement(1);
    banner->Refresh(true);
    ASSERT_TRUE(banner->waiting);
    Frames(3, 1.0);
    EXPECT_FALSE(animation->get_isPlaying());

    CloudServices::OnAdStateChanged(first, 3);
    EXPECT_FALSE(banner->waiting) << "the ready look ends the wait";
    EXPECT_TRUE(banner->readyRenderer->get_enabled());
    EXPECT_FALSE(banner->placeholderRenderer->get_enabled());
    EXPECT_TRUE(banner->clickCollider->get_enabled());
    EXPECT_TRUE(animation->get_isPlaying());
    // With the three frames before, this makes 15 s since the wait began, beyond its 10 s. A
    // time-out that did not look at whether the wait had ended would bring up the fallback here.
    Frames(12, 1.0);
    EXPECT_FALSE(banner->fallbackActive) << "the time-out found the wait ended";
    EXPECT_FALSE(banner->fallbackDisplay->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(banner->readyRenderer->get_enabled());

    ASSERT_FALSE(animation->get_isPlaying());
    CloudServices::OnAdStateChanged(first, 3);
    EXPECT_TRUE(animation->get_isPlaying()) << "a repeated ready report";
    // Stopped by hand so that playing again can be credited to the Refresh alone and not to the
    // report before it.
    animation->Stop();
    banner->Refresh(true);
    EXPECT_TRUE(animation->get_isPlaying()) << "a Prepare that finds the content ready";
    EXPECT_EQ(OnlineContentService::kStateReady, banner->get_PlacementState());

    // An offline answer counts only if the device itself has no network either. The route table
    // test makes the same call with the device offline and gets the fallback look.
    banner->OnConnectivity(false);
    EXPECT_TRUE(banner->readyRenderer->get_enabled()) << "the device still reaches the internet";
    EXPECT_FALSE(banner->fallbackDisplay->get_gameObject()->get_activeSelf());
    CloudServices::OnAdStateChanged(first, 4);
}

// Once the fallback shows, the button around the banner calls the fallback child's handler,
// and a tap makes the banner's show request again: without content the request starts the
// wait's time-out anew and the fallback stays.
TEST_F(ContentTest, TheFallbacksTapAsksTheBannerForItsContentAgain)
{
    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->flagH = true;
    ZozezEngine::GameObject* button = Make("banner button");
    auto* widget = button->AddComponent<WidgetState>();
    ZozezEngine::GameObject* fallback = nullptr;
    ZozezEngine::GameObject* object = MakeBannerObject(&fallback);
    // The banner has to be under the button before its first frame, since the parent it stands in
    // is where the fallback's tap is bound later.
    object->get_transform()->set_parent(button->get_transform());
    fallback->AddComponent<OnlineContentFallback>();
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    banner->Refresh(true);
    for (int i = 0; i < 12; ++i)
        RunGameFrame(1.0);
    ASSERT_TRUE(banner->fallbackActive);
    MethodBinding* action = widget->get_Action();
    ASSERT_NE(nullptr, action);
    // The binding keeps the target object and the names of the handler's type and method as text.
    // Renaming the handler without changing ContentNames would leave a button whose tap finds
    // nothing.
    EXPECT_EQ(fallback, action->get_Target()) << "bound to the fallback child";
    EXPECT_EQ(ContentNames::kFallbackHandlerType, Managed::ToUtf8(action->get_ComponentName()));
    EXPECT_EQ(ContentNames::kFallbackHandlerMethod, Managed::ToUtf8(action->get_MethodName()));

    const float before = banner->waitStart;
    RunGameFrame(1.0);
    action->Call();
    // The first wait began 12 frames of 1 s before the fallback check and one more has passed
    // since, so a restarted wait begins about 13 s after the old one. A margin of 10 s tells this
    // from a waitStart left as it was.
    EXPECT_GT(banner->waitStart, before + 10.0F);
    EXPECT_EQ(ZozezEngine::Time::get_realtimeSinceStartup(), banner->waitStart) << "the wait restarted at the tap";
    EXPECT_TRUE(banner->fallbackActive) << "no content came: the fallback stays";
    EXPECT_TRUE(fallback->get_activeSelf());
}
// A second wait while one runs restarts its time-out from that moment; a show request for
// ready content that the services cannot show gives the fallback look without keeping it, so
// the next ready report brings the ready look back.
TEST_F(ContentTest, ARunningWaitRestartsItsTimeOutAndARefusedShowFallsBackOnlyUntilTheNextReport)
{
    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->flagH = true;
    ZozezEngine::GameObject* object = MakeBannerObject();
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    banner->Refresh(true);
    ASSERT_TRUE(banner->waiting);
    Frames(8, 1.0);
    banner->Refresh(true);
    EXPECT_EQ(ZozezEngine::Time::get_realtimeSinceStartup(), banner->waitStart);
    Frames(8, 1.0);
    EXPECT_FALSE(banner->fallbackActive) << "16 s after the first wait began, 8 after the second";
    EXPECT_TRUE(banner->waiting);
    // Adds up to 11 s since the second Refresh, just over the 10 s time-out, so the wait did
    // restart from there and was not switched off.
    Frames(3, 1.0);
    EXPECT_TRUE(banner->fallbackActive) << "the restarted time-out ran out";

    // Leaves the fallback that the time-out caused; while it lasted, the ready report sent next
    // would not have brought the ready look.
    object->SetActive(false);
    object->SetActive(true);
    ASSERT_FALSE(banner->fallbackActive);
    String* first = OnlineContentService::Placement(1);
    CloudServices::OnAdStateChanged(first, 3);
    ASSERT_TRUE(banner->readyRenderer->get_enabled());
    // The show request asks for a connection before it asks the services. A recent online answer
    // lets it get as far as the services, and there, without a server address, the refusal happens
    // that this test is about.
    RecentCheck(true);
    OnlineContent::showingInstanceId = -1;
    EventDispatcher<GameEvent>::Send(GameEvent(ContentNames::kShowContentEvent));
    RunGameFrame(0.02);
    EXPECT_TRUE(banner->fallbackDisplay->get_gameObject()->get_activeSelf()) << "the show was refused";
    EXPECT_FALSE(banner->readyRenderer->get_enabled());
    // The look and the flag differ here: the fallback child is visible, but fallbackActive stays
    // false because no time-out ran. That is why the next ready report may replace the view.
    EXPECT_FALSE(banner->fallbackActive);
    EXPECT_NE(banner->GetInstanceID(), OnlineContent::showingInstanceId);
    EXPECT_FALSE(GameTime::get_IsPaused());
    CloudServices::OnAdStateChanged(first, 3);
    EXPECT_TRUE(banner->readyRenderer->get_enabled()) << "the next report replaces the fallback view";
    EXPECT_FALSE(banner->fallbackDisplay->get_gameObject()->get_activeSelf());
    CloudServices::OnAdStateChanged(first, 4);
}

// A device without a network: the controller gives up before any connection check, and the
// banner shows its fallback look, without keeping it, wherever it finds the device offline.
TEST_F(ContentTest, ADeviceWithoutANetworkMakesThePlacementUnavailableAndTheBannerFallBack)
{
    const std::string dir = MakeTestTempDir("content-routes");
    const std::string lan = dir + "/lan";
    const std::string none = dir + "/none";
    // A route table with one default route, the entry whose destination is zero, against a table
    // with nothing but its heading. The device counts as connected with the first and as
    // unreachable with the second.
    std::ofstream(lan) << "Iface\tDestination\tGateway\tFlags\neth0\t00000000\t0101A8C0\t0003\n";
    std::ofstream(none) << "Iface\tDestination\tGateway\tFlags\n";
    SetRouteTablesOverride(none, none);
    ASSERT_EQ(ZozezEngine::NetworkReachability::NotReachable, ZozezEngine::Application::get_internetReachability());

    RecentCheck(true); // a connection check would answer online at once
    AdPlacement* controller = Controller();
    controller->Prepare();
    // The connection check would have answered online, so the "unavailable" shows that the
    // controller looks at the device's own network first and does not get as far as the check.
    EXPECT_EQ((std::vector<std::string>{"loading", "unavailable"}), TakeHeard());
    EXPECT_EQ(AdPlacement::kUnavailable, controller->state);
    controller->Dispose();

    Make("settings")->AddComponent<GameSettings>()->settings = Managed::New<GameSettingsRecord>();
    GameSettings::instance->settings->flagH = true;
    // The network is back while the banner starts, so that it begins in the ordinary view and the
    // losses below can be tried one at a time.
    SetRouteTablesOverride(lan, none);
    OnlineContent* banner = MakeBannerObject()->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    String* first = OnlineContentService::Placement(1);
    ZozezEngine::GameObject* fallback = banner->fallbackDisplay->get_gameObject();
    // Asks for both halves, since a fallback child drawn over a ready part that is still on would
    // not be a proper fallback look. It reads the live objects at each call.
    const auto fallbackLook = [&] { return fallback->get_activeSelf() && !banner->readyRenderer->get_enabled(); };
    CloudServices::OnAdStateChanged(first, 3);
    ASSERT_FALSE(fallbackLook());
    SetRouteTablesOverride(none, none);

    banner->Refresh(true);
    EXPECT_TRUE(fallbackLook()) << "Prepare offline, even with the content ready";
    EXPECT_EQ(OnlineContentService::kStateNotReady, banner->get_PlacementState());
    EXPECT_FALSE(banner->waiting);
    EXPECT_FALSE(banner->fallbackActive);
    // The device is still offline here: a state report is taken as it comes, without a look at the
    // network. It also puts the ready look back for the next case to take away.
    CloudServices::OnAdStateChanged(first, 3);
    EXPECT_FALSE(fallbackLook()) << "the next report replaces the look";

    banner->OnConnectivity(false);
    EXPECT_TRUE(fallbackLook()) << "an offline answer while the device is offline too";
    CloudServices::OnAdStateChanged(first, 3);
    ASSERT_FALSE(fallbackLook());

    OnlineContent::showingInstanceId = -1;
    EventDispatcher<GameEvent>::Send(GameEvent(ContentNames::kShowContentEvent));
    RunGameFrame(0.02);
    EXPECT_TRUE(fallbackLook()) << "a show request offline";
    // The request ends before the services are asked, so the banner must neither mark itself as
    // the one showing nor pause the game. A pause here would have no closing content to end it.
    EXPECT_EQ(-1, OnlineContent::showingInstanceId);
    EXPECT_FALSE(GameTime::get_IsPaused());
    CloudServices::OnAdStateChanged(first, 4);
    SetRouteTablesOverride("", "");
}

TEST_F(ContentTest, TheCountdownShowsItsTimeWithHundredthsAndCountsOnlyWhileALevelIsPlayed)
{
    EXPECT_EQ("03.45", Managed::ToUtf8(RewardCountdown::FormatTime(3.456F))) << "456 thousandths give 45 hundredths";
    EXPECT_EQ("00.00", Managed::ToUtf8(RewardCountdown::FormatTime(0.0F)));
    // Seconds and hundredths are both filled up to two digits, and the hundredths are cut off, not
    // rounded: 12.5 gives "12.50" and 3.456 gives "03.45".
    EXPECT_EQ("12.50", Managed::ToUtf8(RewardCountdown::FormatTime(12.5F)));

    ZozezEngine::GameObject* holder = Make("countdown");
    ZozezEngine::GameObject* panel = Make("panel");
    panel->AddComponent<ZozezEngine::TextMesh>();
    ZozezEngine::GameObject* shadow = Make("shadow");
    ZozezEngine::TextMesh* shadowText = shadow->AddComponent<ZozezEngine::TextMesh>();
    RewardCountdown* countdown = holder->AddComponent<RewardCountdown>();
    countdown->panel = panel;
    countdown->shadowObject = shadow;
    RunGameFrame(0.02);
    // Duration and ShowRequested are static fields through which other code asks for a countdown.
    // They have to be set before event 6 is sent, since that event takes the request and copies
    // the duration.
    RewardTimer::Duration = 30.0F;
    RewardTimer::ShowRequested = true;
    EventDispatcher<GameEvent>::Send(GameEvent(6));
    EXPECT_FALSE(RewardTimer::ShowRequested) << "the request is taken";
    EXPECT_TRUE(countdown->IsShowing());
    EXPECT_EQ(30.0F, countdown->duration);
    EXPECT_EQ("30.00", Managed::ToUtf8(panel->GetComponent<ZozezEngine::TextMesh>()->get_text()));
    EXPECT_EQ("30.00", Managed::ToUtf8(shadowText->get_text())) << "the shadow shows the same time";
    // One second in all, well over the quarter second of the pop-in, so the animation must have
    // ended while the count, with no level set, has not begun.
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.1);
    EXPECT_TRUE(countdown->restartPending) << "no level is played: nothing counts";
    EXPECT_EQ("30.00", Managed::ToUtf8(panel->GetComponent<ZozezEngine::TextMesh>()->get_text()));
    EXPECT_FALSE(countdown->animating) << "the pop-in ran its quarter second";
    EXPECT_EQ(1.0F, panel->get_transform()->get_localScale().x);

    RewardTimer::Duration = 12.0F;
    // Event 1 takes over the new duration and arms the countdown but does not run it; that waits
    // for the next event 6. In between, duration is 12 and running is false.
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_EQ(12.0F, countdown->duration) << "a restart takes the new time";
    EXPECT_FALSE(countdown->running);
    EventDispatcher<GameEvent>::Send(GameEvent(6));
    EXPECT_TRUE(countdown->running) << "armed by the restart, started by event 6";

    // Destroyed, it leaves the game events.
    const auto heard = [countdown]
    {
        int calls = 0;
        System::Delegate* channel = EventDispatcher<GameEvent>::handler;
        for (int i = 0; i < Managed::GetDelegateCallCount(channel); ++i)
            calls += Managed::GetDelegateCallAt(channel, i)->m_Target == countdown ? 1 : 0;
        return calls;
    };
    ASSERT_EQ(1, heard());
    ZozezEngine::Object::DestroyImmediate(countdown);
    EXPECT_EQ(0, heard());
}

// The first showing pops the panel in from nothing while the badge slides down to -0.88 and
// widens to 1.8, each part of the way by the share of the quarter second played; a display
// that was never shown hides itself on request, a shown one stays.
TEST_F(ContentTest, TheCountdownPopsInItsPanelAndBadgeAndHidesOnlyUntilShown)
{
    ZozezEngine::GameObject* holder = Make("countdown");
    ZozezEngine::GameObject* panel = Make("panel");
    panel->AddComponent<ZozezEngine::TextMesh>();
    panel->get_transform()->set_localScale(ZozezEngine::Vector3(2.0F, 2.0F, 1.0F));
    ZozezEngine::GameObject* badge = Make("badge");
    badge->get_transform()->set_localPosition(ZozezEngine::Vector3(0.3F, 0.5F, -1.0F));
    badge->get_transform()->set_localScale(ZozezEngine::Vector3(1.0F, 0.7F, 1.0F));
    RewardCountdown* countdown = holder->AddComponent<RewardCountdown>();
    countdown->panel = panel;
    countdown->badge = badge;
    // The badge and panel are placed beforehand and this frame lets the countdown start with them.
    // The pop-in later works from those values: 0.5 for the badge's height, 1 for its width and 2
    // for the panel's scale.
    RunGameFrame(0.05);

    countdown->HideUnlessStarted();
    EXPECT_FALSE(holder->get_activeSelf()) << "never shown: hidden";

    RewardTimer::Duration = 5.0F;
    // Show switches the hidden object on again and puts the panel at scale zero before the first
    // frame of the pop-in, so the panel does not flash up at full size.
    ASSERT_TRUE(countdown->Show(true));
    EXPECT_TRUE(holder->get_activeSelf());
    EXPECT_EQ(ZozezEngine::Vector3(0.0F, 0.0F, 0.0F), panel->get_transform()->get_localScale());
    RunGameFrame(0.05); // plays the start of the pop-in
    RunGameFrame(0.05); // a fifth of the way
    const ZozezEngine::Vector3 at = badge->get_transform()->get_localPosition();
    // A fifth of the way, since 0.05 s of 0.25 s have been played: 0.5 - 1.38 * 0.2 = 0.224 for
    // the badge's height. The same share gives a width of 1.16 and a panel scale of 0.4.
    EXPECT_NEAR(0.5F + (-0.88F - 0.5F) * 0.2F, at.y, 1e-4F);
    EXPECT_EQ(0.3F, at.x);
    EXPECT_EQ(-1.0F, at.z);
    const ZozezEngine::Vector3 wide = badge->get_transform()->get_localScale();
    EXPECT_NEAR(1.0F + 0.8F * 0.2F, wide.x, 1e-4F);
    EXPECT_EQ(0.7F, wide.y) << "only the width grows";
    EXPECT_NEAR(0.4F, panel->get_transform()->get_localScale().x, 1e-4F);
    EXPECT_TRUE(countdown->animating);
    // Four more frames make five of 0.05 s, the full quarter second, after which the final values
    // have to be reached and kept.
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.05);
    EXPECT_FALSE(countdown->animating);
    EXPECT_NEAR(-0.88F, badge->get_transform()->get_localPosition().y, 1e-5F);
    EXPECT_NEAR(1.8F, badge->get_transform()->get_localScale().x, 1e-5F);
    EXPECT_EQ(ZozezEngine::Vector3(2.0F, 2.0F, 1.0F), panel->get_transform()->get_localScale());

    countdown->HideUnlessStarted();
    EXPECT_TRUE(holder->get_activeSelf()) << "shown and started: it stays";
}

// The count runs on game time only while the level's run has moved, and at zero the panel
// turns red and shows 0 while the count stops.
TEST_F(ContentTest, TheCountdownCountsDownWhileTheRunMovesAndTurnsRedAtZero)
{
    ZozezEngine::GameObject* panel = Make("panel");
    panel->AddComponent<ZozezEngine::TextMesh>();
    auto* renderer = panel->GetComponent<ZozezEngine::MeshRenderer>(); // the text's own
    ASSERT_NE(nullptr, renderer);
    RewardCountdown* countdown = Make("countdown")->AddComponent<RewardCountdown>();
    countdown->panel = panel;
    ZozezEngine::GameObject* levelObject = Make("level manager");
    levelObject->SetActive(false); // its state alone: no level starts
    auto* level = levelObject->AddComponent<LevelManager>();
    countdown->level = level;
    RunGameFrame(0.02);
    RewardTimer::Duration = 1.0F;
    RewardTimer::ShowRequested = true;
    EventDispatcher<GameEvent>::Send(GameEvent(6));
    auto text = [panel] { return Managed::ToUtf8(panel->GetComponent<ZozezEngine::TextMesh>()->get_text()); };

    level->gameState = LevelState::Running;
    RunGameFrame(0.25);
    EXPECT_EQ("01.00", text()) << "running, but the contraption has not moved";
    // Sets the level manager's field by name, as no real run takes place here. A running level is
    // not enough for the count; this flag has to be set too.
    FieldOf<bool>(level, "contraptionMoved") = true;
    // The first counted frame clears restartPending and shows the full duration without taking its
    // own 0.25 s off. The frames after it subtract: 0.75, then 0.25 after two more, then zero.
    RunGameFrame(0.25);
    EXPECT_EQ("01.00", text()) << "the first counted frame starts from the granted time";
    EXPECT_FALSE(countdown->restartPending);
    RunGameFrame(0.25);
    EXPECT_EQ("00.75", text());
    RunGameFrame(0.25);
    RunGameFrame(0.25);
    EXPECT_EQ("00.25", text());
    EXPECT_TRUE(countdown->IsShowing());
    RunGameFrame(0.25);
    EXPECT_EQ("00.00", text());
    EXPECT_FALSE(countdown->IsShowing()) << "run out";
    // Running out arms the countdown again, so a later run starts from the granted time and does
    // not go on below zero.
    EXPECT_TRUE(countdown->restartPending);
    const ZozezEngine::Color red = renderer->get_material()->get_color();
    EXPECT_EQ(1.0F, red.r);
    EXPECT_NEAR(0.4F, red.g, 1e-6F);
    EXPECT_NEAR(0.4F, red.b, 1e-6F);

    level->gameState = LevelState::Building;
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.25);
    EXPECT_EQ("00.00", text()) << "no count while the level is not running";
    EXPECT_NEAR(0.4F, renderer->get_material()->get_color().g, 1e-6F);

    // A restart shows the time granted before, whitens the panel and takes the new time,
    // which the next run counts from.
    RewardTimer::Duration = 2.0F;
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    // The restart shows the old second, the duration as it was before this event, while the new 2
    // s are taken in the background. They appear with the first counted frame of the next run, as
    // "02.00", and the frame after gives "01.75".
    EXPECT_EQ("01.00", text());
    EXPECT_EQ(1.0F, renderer->get_material()->get_color().g);
    EventDispatcher<GameEvent>::Send(GameEvent(6));
    EXPECT_TRUE(countdown->IsShowing());
    level->gameState = LevelState::Running;
    RunGameFrame(0.25);
    EXPECT_EQ("02.00", text());
    RunGameFrame(0.25);
    EXPECT_EQ("01.75", text());
}

// Placement 3 from the ads stand-in of the cloud stand-in, so the SDK accepts its Show.
class ShownPlacementTest : public ContentTest
{
protected:
    void BeforeCloudServices() override
    {
        m_StandIn.Start();
        m_Ads = std::make_unique<AdsTestService>(*m_StandIn.service);
        m_Ads->SetAdFor(ContentNames::kPlacements[2], 200,
                        NetworkAd("Scripted", ContentNames::kPlacements[2], "banner", "", R"(,"adId":"v1")"));
        CloudServices::s_Settings = CloudGlueRun::SameClients(CloudGlueStandIn::kClientId, CloudGlueStandIn::kSecret);
        m_CommandLine.Set({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    }
    void SetUp() override
    {
        ContentTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can call
        // get_Ads() without looking for null themselves.
        ASSERT_NE(CloudServices::get_Ads(), nullptr);
    }
    void TearDown() override
    {
        ContentTest::TearDown();
        SetupArgv(0, nullptr);
        m_Ads.reset();
        m_StandIn.Stop();
        // The certificate setting belongs to the whole process, so it is cleared to keep this
        // fixture's authority from applying to later connections.
        Foundation::GetURLSettings().extraCAFile.clear();
    }

    // Frames of 20 ms until the placement is ready; false after 30 s of real time.
    static bool UntilReady(String* name)
    {
        return CloudGlueRun::RunUntil([name] { return OnlineContentService::IsPlacementReady(name); }, 30);
    }

    // The network has another ad ready for the placement (a shown one is spent).
    void NextAd()
    {
        // The network's spot is looked up by the placement's name. Making it ready again stands
        // for a new ad, without which a second Show would have nothing to show.
        ScriptedAdNetwork::Spot* spot = m_Network.For(ContentNames::kPlacements[2]);
        ASSERT_NE(spot, nullptr);
        spot->Ready(true);
    }
    // Shows through a fresh connection answer (the check answers at once) and tells whether
    // the SDK showed it and the game is paused.
    static bool ShowNow(AdPlacement* controller)
    {
        RecentCheck(true);
        // Cleared first so that a true left from an earlier show cannot pass for this one. The
        // pause is asked for as well, because a show that did not pause the game would be just as
        // wrong.
        OnlineContentService::lastShowResult = false;
        controller->Show();
        return OnlineContentService::get_LastShowResult() && GameTime::get_IsPaused();
    }

    ScriptedAdNetwork m_Network{"Scripted"};
    CloudGlueStandIn m_StandIn;
    std::unique_ptr<AdsTestService> m_Ads;
    CloudGlueRun::CommandLine m_CommandLine;
};

TEST_F(ShownPlacementTest, AShownPlacementUnpausesWhenItsContentClosesAndWaitsForItOtherwise)
{
    String* name = OnlineContentService::Placement(3);
    // Waited for before the controller exists, so the controller hears none of the reports from
    // loading.
    ASSERT_TRUE(UntilReady(name));
    AdPlacement* controller = Controller();
    ASSERT_TRUE(ShowNow(controller)) << "the SDK showed it";
    EXPECT_TRUE(GameTime::get_IsPaused());

    // An expanding view is still showing; a pending reward keeps the pause when the content
    // closes; the close alone (the SDK's hidden report) gives it back.
    CloudServices::OnAdStateChanged(name, OnlineContentService::kStateExpanded);
    EXPECT_TRUE(GameTime::get_IsPaused()) << "expanded, still showing";
    CloudServices::OnAdReward(name, 1, Str(""));
    // Posted by hand while the reward is pending: closing normally ends the pause, but between
    // result 1 and its answer the pause belongs to the reward. The 2 that follows ends it.
    CloudServices::OnAdStateChanged(name, OnlineContentService::kStateHidden);
    EXPECT_TRUE(GameTime::get_IsPaused()) << "the reward is being confirmed";
    CloudServices::OnAdReward(name, 2, Str(""));
    EXPECT_FALSE(GameTime::get_IsPaused());
    // The hidden report above came from the test, so as far as the SDK knows its view is still up.
    // It is closed here in earnest before the next ad is made ready.
    CloudServices::get_Ads()->Hide(name);
    NextAd();
    ASSERT_TRUE(ShowNow(controller));
    EXPECT_TRUE(GameTime::get_IsPaused());
    CloudServices::get_Ads()->Hide(name);
    // The SDK's own report arrives while frames run, not within Hide, so the stored state and the
    // pause are looked at after a few of them.
    Frames(5, 0.02);
    EXPECT_EQ(OnlineContentService::kStateHidden, OnlineContentService::placementStates->get_Item(name))
        << "the SDK reported it";
    EXPECT_FALSE(GameTime::get_IsPaused()) << "the content closed";

    // Without a report the showing keeps the game paused.
    CloudServices::get_Ads()->Hide(name);
    NextAd();
    ASSERT_TRUE(ShowNow(controller));
    // 130 s of frames without a closing report. The pause must last, since an ad may stay open for
    // as long as the player likes.
    Frames(130, 1.0);
    EXPECT_TRUE(GameTime::get_IsPaused()) << "no time-out of its own";
    controller->Dispose();
}
// The picture placement (4) from the ads stand-in: an image ad with its impression and click
// links.
class PicturePlacementTest : public ShownPlacementTest
{
protected:
    void BeforeCloudServices() override
    {
        // Has to come first, as it creates m_Ads, which the lines below use. The start-up runs
        // only after this whole method, so the ad set here is there when it first asks.
        ShownPlacementTest::BeforeCloudServices();
        m_Ads->ServeMedia("picture.png", "image/png", std::string(std::begin(kTwoByTwoPng), std::end(kTwoByTwoPng)));
        // The test finds these values again in the calls the server receives: adId p1 with the
        // impression and linkId k1 with the click. The link is the address that a tap hands to the
        // URL opener.
        m_Ads->SetAdFor(ContentNames::kPlacements[3], 200,
                        "{\"type\":\"ad\",\"adId\":\"p1\",\"linkId\":\"k1\",\"adType\":\"banner\","
                        "\"contentType\":\"image\",\"content\":\"" +
                            m_Ads->MediaUrl("picture.png") + "\",\"link\":\"" + m_Ads->MediaUrl("landing") + "\"}");
    }
};

// The game renders the picture itself; the impression is tracked while the placement is
// ready, a tap is its click, and a reload asks for new content.
TEST_F(PicturePlacementTest, ThePictureIsRenderedByTheGameAndItsImpressionClickAndReloadReachTheSdk)
{
    // Takes the place of the platform's opener, so that the click is recorded in opened and no
    // browser starts. The previous opener is put back once the click has been checked.
    auto opener = std::make_shared<ScriptedURLOpener>();
    opener->schemes = {"http", "https"};
    std::shared_ptr<UIKit::URLOpener> previous = UIKit::InstallURLOpener(opener);
    String* name = OnlineContentService::Placement(4);
    ASSERT_TRUE(UntilReady(name));
    ZozezEngine::Texture2D* picture = OnlineContentService::get_Image();
    ASSERT_NE(nullptr, picture) << "the game rendered the picture";
    EXPECT_EQ(2, picture->get_width());
    // Loading and decoding the picture must not count as an impression; that is reported when the
    // game calls TrackPlacement4.
    EXPECT_TRUE(m_Ads->Calls("track/image").empty());

    EXPECT_TRUE(OnlineContentService::TrackPlacement4());
    // The call returns once the SDK has accepted it, but the request reaches the server later, so
    // the test runs frames until it is there or 10 s have passed.
    ASSERT_TRUE(CloudGlueRun::RunUntil([this] { return !m_Ads->Calls("track/image").empty(); }, 10));
    EXPECT_EQ("p1", m_Ads->Calls("track/image")[0].Field("adId")) << "an impression";
    EXPECT_TRUE(m_Ads->Calls("track/link").empty()) << "not a click";

    OnlineContentService::ClickPlacement4();
    ASSERT_TRUE(CloudGlueRun::RunUntil([this] { return !m_Ads->Calls("track/link").empty(); }, 10));
    EXPECT_EQ("k1", m_Ads->Calls("track/link")[0].Field("linkId"));
    EXPECT_EQ(std::vector<std::string>{m_Ads->MediaUrl("landing")}, opener->opened);
    UIKit::InstallURLOpener(previous);

    // Counts the ad requests for this placement alone. The start-up's other placements ask the
    // same server, and a plain count of the calls would change with them.
    const auto asked = [this]
    {
        size_t count = 0;
        for (const AdsCall& call : m_Ads->Calls("ad"))
            count += call.Field("ctx") == ContentNames::kPlacements[3] ? 1 : 0;
        return count;
    };
    const size_t before = asked();
    OnlineContentService::ReloadPlacement4();
    // A new pointer is enough to show new content, since each decoded picture becomes a texture of
    // its own even when the bytes are the same. The reload must have cost one request and no more.
    ASSERT_TRUE(CloudGlueRun::RunUntil([picture] { return OnlineContentService::get_Image() != picture; }, 10))
        << "new content arrived";
    EXPECT_EQ(before + 1, asked());
}

// Flag H on before the services start, so the start-up adds placement 1, the banner's, with
// an ad of the scripted network.
class BannerShowTest : public ShownPlacementTest
{
protected:
    void BeforeCloudServices() override
    {
        auto* settings = Make("settings")->AddComponent<GameSettings>();
        settings->settings = Managed::New<GameSettingsRecord>();
        settings->settings->flagH = true;
        // The settings object is made before this call and the ad is set after it: the call
        // creates m_Ads, while flag H only has to be there by the time the services start.
        ShownPlacementTest::BeforeCloudServices();
        m_Ads->SetAdFor(ContentNames::kPlacements[0], 200,
                        NetworkAd("Scripted", ContentNames::kPlacements[0], "banner", "", R"(,"adId":"b1")"));
    }
};

// The show request of a banner with ready content shows it through the services and pauses
// the game; the reward for that showing is the banner's to grant.
TEST_F(BannerShowTest, AShownBannerPausesTheGameAndGrantsItsWatchedThroughReward)
{
    ZozezEngine::GameObject* object = MakeBannerObject();
    OnlineContent* banner = object->AddComponent<OnlineContent>();
    RunGameFrame(0.02);
    banner->set_RewardName(Str("BannerReward"));
    String* first = OnlineContentService::Placement(1);
    // Ready as the services report it, and ready in the services themselves. Waited for before
    // the banner asks: a banner asking while the start-up's fetch is still queued loads the
    // placement again, and the second ad may replace the first in its view between the ready
    // report and the show.
    ASSERT_TRUE(CloudGlueRun::RunUntil(
        [first] {
            return OnlineContentService::IsPlacement1Ready() &&
                   CloudServices::get_Ads()->GetState(first) == Bml::Ads_State::Ready;
        },
        30));
    // The content is there already, so Refresh gives the ready look at once and no wait begins
    // that could later turn to the fallback.
    banner->Refresh(true);
    EXPECT_TRUE(banner->readyRenderer->get_enabled());
    EXPECT_FALSE(banner->fallbackActive);

    RecentCheck(true);
    OnlineContent::showingInstanceId = -1;
    GameTime::set_IsPaused(false);
    EventDispatcher<GameEvent>::Send(GameEvent(ContentNames::kShowContentEvent));
    // The connection check answers at once, or after the check the banner's start began.
    EXPECT_TRUE(CloudGlueRun::RunUntil([] { return OnlineContentService::get_LastShowResult(); }, 30))
        << "the services showed it";
    EXPECT_EQ(banner->GetInstanceID(), OnlineContent::showingInstanceId);
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_FALSE(banner->fallbackDisplay->get_gameObject()->get_activeSelf());

    // The player closes the ad; the services' reward for it reaches the banner.
    ScriptedAdNetwork::Spot* spot = m_Network.For(ContentNames::kPlacements[0]);
    ASSERT_NE(nullptr, spot);
    spot->Close(true);
    RunGameFrame(0.02);
    // Closing the ad does not grant anything by itself. The name is marked only after the reward
    // report with result 1, sent by hand below, and only because showingInstanceId still names
    // this banner.
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("BannerReward")));
    CloudServices::OnAdReward(first, 1, Str(""));
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("BannerReward")));
    LevelManager::AdRewardGranted = false;
    LevelManager::skipServicesPause = false;
}

// Loads all six placements and gives the names the SDK asked the ads service content for:
// only the placements the start-up added reach it.
std::set<std::string> RegisteredPlacements(const AdsTestService& ads, const std::set<std::string>& expected)
{
    // Asks for all six by name, the ones the start-up did not add included. Those are unknown to
    // the SDK, so no request for them reaches the server, and the set of requests mirrors what was
    // added.
    for (int n = 1; n <= ContentNames::kPlacementCount; ++n)
        OnlineContentService::Load(OnlineContentService::Placement(n));
    auto asked = [&ads]
    {
        std::set<std::string> names;
        for (const AdsCall& call : ads.Calls("ad"))
            names.insert(call.Field("ctx"));
        return names;
    };
    // Returns as soon as the set matches, or after 10 s if it does not. The result is not checked
    // here: the caller compares the returned set, so a failure shows which names differ.
    CloudGlueRun::RunUntil([&] { return asked() == expected; }, 10);
    // A while longer, for a placement that should not be asked for.
    CloudGlueRun::RunUntil([] { return false; }, 1);
    return asked();
}

TEST_F(ShownPlacementTest, WithoutSettingsTheStartUpAddsTheRewardVideoThePictureAndTheChannel)
{
    // The array index is one less than the placement number, so these are placements 3, 4 and 6.
    // No GameSettings object exists in this test, which makes this the start-up's choice without
    // settings.
    const std::set<std::string> expected = {ContentNames::kPlacements[2], ContentNames::kPlacements[3],
                                            ContentNames::kPlacements[5]};
    EXPECT_EQ(expected, RegisteredPlacements(*m_Ads, expected));
}

// Text option A on, flags B and H set: no reward video, the two banners' first and the
// interstitial added.
class SetPlacementTest : public ShownPlacementTest
{
protected:
    void BeforeCloudServices() override
    {
        // Made before the services, because the start-up chooses the placements from these
        // settings once. Changed afterwards, they would leave the SDK with the old choice.
        auto* settings = Make("settings")->AddComponent<GameSettings>();
        settings->settings = Managed::New<GameSettingsRecord>();
        settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
        settings->settings->flagB = true;
        settings->settings->flagH = true;
        ShownPlacementTest::BeforeCloudServices();
    }
};

TEST_F(SetPlacementTest, TheSettingsChooseWhichPlacementsTheStartUpAdds)
{
    // Checks that the text set in the fixture really counts as option A; otherwise a wrong set of
    // placements below could be blamed on the start-up.
    ASSERT_TRUE(GameSettings::get_Instance()->IsTextOptionA());
    // Against the choice without settings, placement 3 is gone and placements 1 and 5 are new,
    // while 4 and 6 stay in both.
    const std::set<std::string> expected = {ContentNames::kPlacements[0], ContentNames::kPlacements[3],
                                            ContentNames::kPlacements[4], ContentNames::kPlacements[5]};
    EXPECT_EQ(expected, RegisteredPlacements(*m_Ads, expected));
}
} // namespace ContentTests
