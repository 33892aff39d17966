// The online check in the headless player: loopback pings answer online, names are refused
// without leaving the machine, a silent ping times out on the game's clock, recent results
// answer at once, removed callbacks stay silent and the status handler hears only changes.
#include "game/levels/OnlineCheck.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "Runtime/Network/Ping.h"
#include "game/cloud/CloudServices.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Ping.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/HostLookup.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/Strings.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using PingCtor = void (*)(ZozezEngine::Ping*, System::String*);
PingCtor s_RealPing = nullptr;
int s_PingsStarted = 0;
// A silent ping is never handed to the worker: it never finishes.
bool s_SilentPings = false;

void CountedPing(ZozezEngine::Ping* self, System::String* address)
{
    ++s_PingsStarted;
    if (!s_SilentPings)
    {
        s_RealPing(self, address);
        return;
    }
    self->m_Ptr = new ::Ping(Managed::ToUtf8(address));
}

class OnlineCheckTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartLevelUtilityPlayer();
        if (s_RealPing == nullptr)
        {
            s_RealPing = reinterpret_cast<PingCtor>(Managed::ResolveInternalCall("ZozezEngine.Ping::.ctor"));
            ASSERT_NE(s_RealPing, nullptr);
            Managed::RegisterInternalCall("ZozezEngine.Ping::.ctor", &CountedPing);
        }
        // No name goes to a resolver in these tests.
        Managed::SetHostNameLookups(false);
        s_PingsStarted = 0;
        s_SilentPings = false;
        OnlineCheck::instance = nullptr;
        m_Recorder = Make("online recorder")->AddComponent<OnlineRecorder>();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        CloudServices::serverAddress = nullptr;
        OnlineCheck::instance = nullptr;
    }

    OnlineCheck* MakeCheck(const char* address)
    {
        CloudServices::serverAddress = address != nullptr ? Managed::NewString(address) : nullptr;
        OnlineCheck* check = Make("online check")->AddComponent<OnlineCheck>();
        check->statusHandler = Bind<OnlineStatusHandler>("OnStatus");
        // No check has run yet: the first request after the lookup pings.
        check->ResetState();
        return check;
    }
    template <class D = OnlineCheckCallback> D* Bind(const char* method)
    {
        return static_cast<D*>(Managed::CreateDelegate(
            Managed::ClassOf<D>(), m_Recorder, Managed::FindMethod(Managed::ClassOf<OnlineRecorder>(), method, 1, 0)));
    }
    // Frames of a millisecond of game time with real pauses (the resolver and the ping
    // worker run on their own threads) until done: however slow the machine, at most 3 s of
    // game time pass, under the ping's time-out, and a minute of real time.
    static bool FramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < 3000 && !done() && std::chrono::steady_clock::now() < deadline; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            RunGameFrame(0.001);
        }
        return done();
    }
    static bool FramesUntilHeard(size_t count)
    {
        return FramesUntil([count] { return UtilityHeard().size() >= count; });
    }
    static std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> heard;
        heard.swap(UtilityHeard());
        return heard;
    }
    // Frames until the looked-up address is pinged (silent pings: nothing is heard).
    static bool FramesUntilPinged(int pings)
    {
        return FramesUntil([pings] { return s_PingsStarted >= pings; });
    }

    OnlineRecorder* m_Recorder = nullptr;
};

TEST_F(OnlineCheckTest, TheStandInAddressAnswersOnlineAndRecentResultsAnswerAtOnce)
{
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    OnlineCheck::instance = check;
    // Past the reset's last check time by more than a result's life: had the lookup of a
    // numeric address ended before the second request, that request would otherwise be
    // answered at once with the stored (offline) result.
    AdvanceGameClock(11.0);
    check->RequestCheck(Bind("OnA"));
    check->RequestCheck(Bind("OnReads"));
    EXPECT_TRUE(UtilityHeard().empty()) << "the address is looked up first";
    ASSERT_TRUE(FramesUntilHeard(3));
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"status on", "A on", "reads off"}))
        << "the new result is stored after the answers";
    EXPECT_TRUE(check->get_IsOnline());
    EXPECT_TRUE(check->get_IsResolved());
    EXPECT_EQ(Managed::ToUtf8(check->resolvedAddress), "127.0.0.1");
    EXPECT_EQ(s_PingsStarted, 1);

    // An old result pings again; staying online tells the status handler nothing. (A
    // loopback ping may be done before the check first looks, so the answer can come inside
    // the request.)
    AdvanceGameClock(11.0);
    check->RequestCheck(Bind("OnB"));
    ASSERT_TRUE(FramesUntilHeard(1));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"B on"});
    EXPECT_EQ(s_PingsStarted, 2);

    // Within 10 s of that check: answered inside the request, without a ping.
    AdvanceGameClock(8.0);
    check->RequestCheck(Bind("OnA"));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"A on"});
    RunGameFrame();
    EXPECT_EQ(s_PingsStarted, 2);
}

TEST_F(OnlineCheckTest, AHostNameIsRefusedAndAnswersOfflineWithoutAPing)
{
    OnlineCheck* check = MakeCheck("https://cloud.example.test/api");
    EXPECT_EQ(Managed::ToUtf8(check->hostName), "cloud.example.test");
    check->RequestCheck(Bind("OnA"));
    check->RequestCheck(Bind("OnB"));
    ASSERT_TRUE(FramesUntilHeard(2));
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"A off", "B off"})) << "the first failure is no change";
    EXPECT_FALSE(check->get_IsResolved());
    EXPECT_EQ(s_PingsStarted, 0);
    for (int i = 0; i < 5; ++i)
        RunGameFrame();
    EXPECT_TRUE(UtilityHeard().empty()) << "answered once";
}

TEST_F(OnlineCheckTest, WithoutAnAddressStartAnswersOfflineAtOnce)
{
    CloudServices::serverAddress = nullptr;
    OnlineCheck::Start(Bind("OnA"));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"A off"});
    ASSERT_TRUE(ZozezEngine::IsAlive(OnlineCheck::instance)) << "Start made the missing check";
    EXPECT_EQ(Managed::ToUtf8(OnlineCheck::instance->get_gameObject()->get_name()), LevelNames::kOnlineCheckObject);
    for (int i = 0; i < 5; ++i)
        RunGameFrame();
    EXPECT_EQ(s_PingsStarted, 0);
    EXPECT_FALSE(OnlineCheck::instance->get_IsResolved());
    ZozezEngine::Object::DestroyImmediate(OnlineCheck::instance->get_gameObject());
}

TEST_F(OnlineCheckTest, ASilentPingIsOfflineAfterFiveSecondsAndRemovedCallbacksStaySilent)
{
    s_SilentPings = true;
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    OnlineCheck::instance = check;
    check->RequestCheck(Bind("OnA"));
    ASSERT_TRUE(FramesUntilPinged(1));
    check->RequestCheck(Bind("OnB"));
    OnlineCheck::RemoveCallback(Bind("OnA"));
    OnlineCheck::RemoveCallback(Bind("OnStatus")); // never waiting: nothing changes
    for (int i = 0; i < 48; ++i)
        RunGameFrame(0.1);
    EXPECT_TRUE(UtilityHeard().empty()) << "still waiting at 4.8 s";
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"B off"});

    // Online and offline again: the handler hears both changes.
    s_SilentPings = false;
    AdvanceGameClock(11.0);
    check->RequestCheck(Bind("OnA"));
    ASSERT_TRUE(FramesUntilHeard(2));
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"status on", "A on"}));
    s_SilentPings = true;
    AdvanceGameClock(11.0);
    check->RequestCheck(Bind("OnB"));
    for (int i = 0; i < 52; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"status off", "B off"}));
    EXPECT_FALSE(check->get_IsOnline());
}

TEST_F(OnlineCheckTest, ChecksRunOnRequestFocusOrPeriodicallyOnly)
{
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    check->RequestCheck(Bind("OnA"));
    ASSERT_TRUE(FramesUntilHeard(2));
    TakeHeard();
    for (int i = 0; i < 40; ++i)
        RunGameFrame(1.0);
    EXPECT_EQ(s_PingsStarted, 1) << "not periodic: no check without a request";

    check->OnApplicationFocus(false);
    RunGameFrame();
    EXPECT_EQ(s_PingsStarted, 1);
    check->OnApplicationFocus(true);
    RunGameFrame();
    EXPECT_EQ(s_PingsStarted, 2) << "gaining focus asks for a check";
    ASSERT_TRUE(FramesUntil([check] { return !check->checkRunning; }));

    check->periodic = true;
    check->ResetState();
    RunGameFrame();
    EXPECT_EQ(s_PingsStarted, 3);
    for (int i = 0; i < 95; ++i)
    {
        // Real time for the ping worker: the check must have ended by the next period.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RunGameFrame(0.1);
    }
    EXPECT_EQ(s_PingsStarted, 3) << "9.5 s later";
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(s_PingsStarted, 4) << "every 10 s";
}

// A check that a focus change asked for runs without moving the time of the last requested
// check: a request 11 s after that one pings again although the focus check is only 9 s old.
TEST_F(OnlineCheckTest, AFocusCheckLeavesTheTimeOfTheLastRequestedCheck)
{
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    check->RequestCheck(Bind("OnA"));
    ASSERT_TRUE(FramesUntilHeard(2));
    TakeHeard();
    ASSERT_TRUE(FramesUntil([check] { return !check->checkRunning; }));
    const float requested = check->lastCheckTime;

    AdvanceGameClock(2.0);
    check->OnApplicationFocus(true);
    RunGameFrame();
    ASSERT_EQ(s_PingsStarted, 2);
    ASSERT_TRUE(FramesUntil([check] { return !check->checkRunning; }));
    EXPECT_EQ(requested, check->lastCheckTime);

    AdvanceGameClock(requested + 11.0 - ZozezEngine::Time::get_realtimeSinceStartup());
    check->RequestCheck(Bind("OnB"));
    ASSERT_TRUE(FramesUntilHeard(1));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"B on"});
    EXPECT_EQ(s_PingsStarted, 3) << "the focus check is not a requested one";
}

// Periodic checks need no request: the check looks the host up itself, pings it, and after
// a reset (online cleared) the next success is a change again.
TEST_F(OnlineCheckTest, PeriodicChecksLookTheHostUpThemselvesAndAResetStartsOver)
{
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    check->periodic = true;
    AdvanceGameClock(11.0);
    ASSERT_TRUE(FramesUntilHeard(1));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"status on"});
    EXPECT_TRUE(check->get_IsResolved());
    EXPECT_EQ(s_PingsStarted, 1);
    ASSERT_TRUE(FramesUntil([check] { return !check->checkRunning; }));

    check->ResetState();
    EXPECT_FALSE(check->get_IsOnline());
    EXPECT_EQ(-1.0F, check->lastCheckTime);
    ASSERT_TRUE(FramesUntilHeard(1));
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"status on"}) << "offline after the reset: a change";
    EXPECT_EQ(s_PingsStarted, 2);
}

TEST_F(OnlineCheckTest, ARequestFromInsideAnAnswerHearsThatResult)
{
    OnlineCheck* check = MakeCheck("https://127.0.0.1:4443");
    OnlineCheck::instance = check;
    check->RequestCheck(Bind("OnAgain"));
    ASSERT_TRUE(FramesUntilHeard(3));
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"status on", "again on", "B on"}));
    EXPECT_EQ(s_PingsStarted, 1);
}
} // namespace
