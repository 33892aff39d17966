// The player loop: the order of one frame's steps, the fixed-step loop, a zero time
// scale, refused re-entry, a lost device, the input reset check and the present flags.

#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Time/TimeManager.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Replaces the services and module callbacks of the player loop with functions that append their
// name to this list, then compares the list with the expected order. Time comes from a clock that
// moves only when a test asks for it, so a frame's length does not depend on the machine. The
// fixture saves the real tables, installs the recorders and runs a few frames to settle the time
// manager before it clears the list. Tests then run single frames through Frame, often with a hook
// that acts in the middle of the frame.
std::vector<std::string> s_Steps;
double s_ClockNow = 100.0;
// The device check reports this value, and a recovery attempt overwrites it with s_DeviceRecovers.
bool s_DeviceValid = true;
bool s_DeviceRecovers = true;

double ManualClock()
{
    return s_ClockNow;
}

// The lambda captures nothing, so it converts to the plain function pointers the service table
// holds. The name becomes part of the lambda's code.
#define ZZ_STEP(name) [] { s_Steps.push_back(name); }

// The callbacks take no argument, so the slot number has to be part of the function itself. Each
// slot gets its own instance, for example RecordSlot<8> records "slot8".
template <int Slot>
void RecordSlot()
{
    s_Steps.push_back("slot" + std::to_string(Slot));
}

// Expands to one assignment per number: the sequence 0, 1, 2 sets slots 0, 1 and 2 to
// RecordSlot<0>, RecordSlot<1> and RecordSlot<2>.
template <int... Slots>
void FillSlots(std::integer_sequence<int, Slots...>)
{
    ((GetModuleCallbackTable().slots[Slots] = &RecordSlot<Slots>), ...);
}

class RecordingHook : public PlayerLoopHook
{
public:
    void Run() override
    {
        // Recorded before onRun, so the list shows the hook ahead of anything its action triggers.
        s_Steps.push_back("hook");
        if (onRun)
            onRun();
    }
    void (*onRun)() = nullptr;
};

} // namespace

// Holds copies of the real tables while the recorders are installed, so every test starts from the
// same services, clock and loop state.
class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        // Both tables are copied before the first recorder goes in, otherwise TearDown would
        // restore recorders.
        m_SavedServices = GetPlayerServices();
        m_SavedModules = GetModuleCallbackTable();
        PlayerServices& s = GetPlayerServices();
        s.integrateProceduralTextures = ZZ_STEP("procedural");
        s.updateWebArchiveStreams = ZZ_STEP("webArchives");
        s.updateRendererScene = ZZ_STEP("rendererScene");
        // The argument is added to the name so that the expected list also checks it: 15 here and
        // 5 for the GUI cleanup.
        s.garbageCollectRenderTextures = [](int frames) { s_Steps.push_back("renderTextures" + std::to_string(frames)); };
        s.cleanupGUIState = [](int frames) { s_Steps.push_back("guiCleanup" + std::to_string(frames)); };
        s.audioFixedUpdate = ZZ_STEP("audioFixed");
        // Returning true is passed on to the mouse event step, which then records "mouseEvents1"
        // instead of "mouseEvents0".
        s.processGUIEvents = [] {
            s_Steps.push_back("guiEvents");
            return true;
        };
        s.dispatchScriptMouseEvents = [](bool used) { s_Steps.push_back(used ? "mouseEvents1" : "mouseEvents0"); };
        s.particlesBeginUpdateAll = ZZ_STEP("particlesBegin");
        s.audioUpdate = ZZ_STEP("audio");
        s.legacyParticlesUpdate = ZZ_STEP("legacyParticles");
        s.particlesEndUpdateAll = ZZ_STEP("particlesEnd");
        s.particlesSyncJobs = ZZ_STEP("particlesSync");
        s.updateDeferredRenderers = ZZ_STEP("deferredRenderers");
        s.updateSkinnedMeshes = ZZ_STEP("skinned");
        s.audioPostFrameUpdate = ZZ_STEP("audioPost");
        s.beginFrame = ZZ_STEP("beginFrame");
        s.renderAllCameras = ZZ_STEP("cameras");
        s.renderGUI = ZZ_STEP("gui");
        s.endFrame = ZZ_STEP("endFrame");
        s.presentFrame = ZZ_STEP("present");
        s.clearIntermediateRenderers = ZZ_STEP("clearIntermediate");
        s.advanceDynamicFontFrame = ZZ_STEP("fontFrame");
        s.releaseDeferredShaderData = ZZ_STEP("shaderRelease");
        s.runPendingFinalizers = ZZ_STEP("finalizers");
        s.deliverGameCenterCallbacks = ZZ_STEP("gameCenter");
        s.resetFrameStats = ZZ_STEP("frameStats");
        s.isGfxDeviceValid = [] { return s_DeviceValid; };
        // Success or failure of the recovery also decides what the next device check reports.
        s.recoverGfxDevice = [] {
            s_Steps.push_back("recover");
            s_DeviceValid = s_DeviceRecovers;
            return s_DeviceRecovers;
        };
        FillSlots(std::make_integer_sequence<int, kModuleCallbackSlotCount>());
        SetPlatformEventHandler(kPlatformEventDisplaysChanged, ZZ_STEP("platformEvents"));

        s_DeviceValid = true;
        s_DeviceRecovers = true;
        ResetPlayerLoopState();
        // The clock is installed before ResetTime, so the time manager starts from the manual time
        // and not from the real one.
        TimeManager::SetProcessClock(&ManualClock);
        TimeManager& time = GetTimeManager();
        time.SetTimeScale(1.0F);
        time.ResetTime();
        // Past the repeated first frames, so every later frame advances by the clock.
        for (int i = 0; i < 3; ++i)
            Frame(0.05);
        // Drops the steps of the warm-up frames, so a test sees only its own.
        s_Steps.clear();
    }

    void TearDown() override
    {
        GetPlayerServices() = m_SavedServices;
        GetModuleCallbackTable() = m_SavedModules;
        SetPlatformEventHandler(kPlatformEventDisplaysChanged, nullptr);
        TimeManager::SetProcessClock(nullptr);
        GetTimeManager().SetTimeScale(1.0F);
        GetInputManager().ResetInputAxes();
        // The request outlives a frame, as the reset test shows, and would otherwise change the
        // next test's first frame.
        GetInputManager().ClearResetRequest();
        ResetPlayerLoopState();
    }

    // Moves the clock first, so the loop sees exactly this much time pass since the last frame.
    // Returns what PlayerLoop returns.
    static bool Frame(double seconds, PlayerLoopHook* hook = nullptr)
    {
        s_ClockNow += seconds;
        return PlayerLoop(false, true, hook);
    }

    PlayerServices m_SavedServices;
    ModuleCallbackTable m_SavedModules;
};


TEST_F(PlayerLoopTest, OneFrameRunsEveryStepInOrder)
{
    RecordingHook hook;
    // Only marks the event; the handler runs inside the frame, right after slot 17.
    RaiseDisplaysChanged();
    ASSERT_TRUE(Frame(0.05, &hook));
    std::vector<std::string> expected = {"procedural", "slot20", "webArchives", "rendererScene", "renderTextures15",
                                         "guiCleanup5", "slot17", "platformEvents"};
    const std::vector<std::string> fixedStep = {"audioFixed", "slot3", "slot13", "slot4", "slot10", "slot0"};
    // Several fixed steps of 0.02 s in a 0.05 s frame; slot 8 only before the first.
    const long steps = std::count(s_Steps.begin(), s_Steps.end(), "audioFixed");
    EXPECT_GE(steps, 2);
    expected.push_back("slot8");
    for (long step = 0; step < steps; ++step)
        expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    // The hook appears twice, before and after the skinned meshes, and slot 13 runs here once more
    // after its turns in the fixed steps.
    const std::vector<std::string> rest = {
        "slot5", "slot9", "guiEvents", "mouseEvents1", "slot11", "slot2", "slot13", "slot1", "particlesBegin",
        "audio", "legacyParticles", "slot7", "particlesEnd", "particlesSync", "deferredRenderers", "hook",
        "skinned", "hook", "audioPost", "slot18", "slot19", "slot14", "slot15", "beginFrame", "cameras", "slot16",
        "gui", "endFrame", "present", "clearIntermediate", "fontFrame", "shaderRelease", "finalizers", "gameCenter", "frameStats"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, s_Steps);
    EXPECT_FALSE(IsInsidePlayerLoop());
    EXPECT_TRUE(WasPresentedOnce());
    // The rendered mark is used up by the present, so none is left when the frame ends.
    EXPECT_FALSE(IsFrameRendered());
}

TEST_F(PlayerLoopTest, ZeroTimeScaleStepsPhysicsByZeroAndSkipsFixedSteps)
{
    GetTimeManager().SetTimeScale(0.0F);
    Frame(0.05);
    // The first frame after the change is left out; the checks look at the second one.
    s_Steps.clear();
    Frame(0.05);
    const auto has = [](const char* step) { return std::find(s_Steps.begin(), s_Steps.end(), step) != s_Steps.end(); };
    // With time standing still, slot 6 runs in place of slot 4, which belongs to the fixed steps.
    EXPECT_TRUE(has("slot6"));
    EXPECT_FALSE(has("slot4"));
    EXPECT_FALSE(has("audioFixed"));
    EXPECT_TRUE(has("slot11")); // the update phase still runs
}

TEST_F(PlayerLoopTest, NestedCallsAreRefusedAndLostDevicesSkipTheFrame)
{
    RecordingHook hook;
    // A refused call still returns true, so the result does not reveal the refusal; only the log
    // does.
    hook.onRun = [] { EXPECT_TRUE(PlayerLoop(false, true, nullptr)); };
    LogCapture log;
    ASSERT_TRUE(Frame(0.05, &hook));
    // The hook runs twice in a frame and each run makes one nested call, hence two messages.
    EXPECT_EQ(2, log.Count("PlayerLoop called recursively!"));
    // The refused inner calls must not disturb the outer frame, which clears the mark when it
    // ends.
    EXPECT_FALSE(IsInsidePlayerLoop());

    s_Steps.clear();
    s_DeviceValid = false;
    s_DeviceRecovers = false;
    EXPECT_FALSE(Frame(0.05));
    // The recovery attempt is the only step: a frame without a device stops before the first
    // service.
    EXPECT_EQ(std::vector<std::string>{"recover"}, s_Steps);
    EXPECT_TRUE(log.Contains("Skipped frame because GfxDevice is in invalid state (device lost)"));
    // The early return has to clear the mark too, otherwise every later frame would be refused as
    // recursive.
    EXPECT_FALSE(IsInsidePlayerLoop());

    s_Steps.clear();
    s_DeviceRecovers = true;
    EXPECT_TRUE(Frame(0.05));
    ASSERT_GE(s_Steps.size(), 2u);
    // A recovery that succeeds lets the same frame go on with its normal first step.
    EXPECT_EQ("recover", s_Steps[0]);
    EXPECT_EQ("procedural", s_Steps[1]);
}

TEST_F(PlayerLoopTest, ResetRequestedDuringTheFrameZeroesTheAxesOnce)
{
    InputManager& input = GetInputManager();
    RecordingHook hook;
    // The hook runs after the update phase, so the request is new within this frame, and the check
    // at the end of the frame zeroes the axis.
    hook.onRun = [] {
        GetInputManager().GetAxes()[0].value = 0.75F;
        GetInputManager().RequestReset();
    };
    Frame(0.05, &hook);
    EXPECT_EQ(0.0F, input.GetAxes()[0].value);

    // Already requested before the update phase: no second reset.
    RecordingHook late;
    // The request from the frame before is still set and nothing asks again, so this value has to
    // survive the frame.
    late.onRun = [] { GetInputManager().GetAxes()[0].value = 0.5F; };
    Frame(0.05, &late);
    EXPECT_EQ(0.5F, input.GetAxes()[0].value);
}

TEST_F(PlayerLoopTest, AppliedResolutionMakesTheNextPresentHappen)
{
    Frame(0.05);
    ASSERT_TRUE(WasPresentedOnce());
    s_Steps.clear();
    // With false, a present goes through only while nothing has been presented yet, and the frame
    // above already did that.
    PresentRenderedFrame(false); // presented once and the device could not: nothing
    EXPECT_TRUE(s_Steps.empty());

    // The request is only stored here; the next frame applies it.
    GetScreenManager().SetRequestedResolution(640, 480, true, -1);
    Frame(0.05);
    // The applied resolution clears the mark, so the next present is carried out even with false.
    EXPECT_FALSE(WasPresentedOnce());
    s_Steps.clear();
    PresentRenderedFrame(false);
    EXPECT_EQ(std::vector<std::string>{"present"}, s_Steps);
    EXPECT_TRUE(WasPresentedOnce());
    // The screen state is shared by the whole process, so the 640 x 480 request must not reach
    // other tests.
    ResetScreenState();
}
