// A level played end to end by a script of game events sent through the dispatcher, with
// the real player and physics: play, pause, resume, overview, back to building, restart and
// slot switches, checking the states, time, the running contraption and the designs.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/LevelTestFixture.h"

namespace LevelManagerTests
{
namespace
{
using LevelScriptTest = LevelManagerTest;

TEST_F(LevelScriptTest, AScriptOfGameEventsPlaysALevelThroughItsStatesAndSlots)
{
    const std::string name = UniqueName();
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);
    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 2);
    level->SetPartAllowance(10, 1);
    level->customMode = true; // three slots of their own
    RunGameFrame();
    level->FinishIntro();
    StateRecorder* recorder = Listen();
    Contraption* proto = level->get_ContraptionProto();
    const Vector3 start = proto->get_transform()->get_position();

    struct Step
    {
        int32_t code;
        int32_t state;
        bool paused;
        bool running; // a running contraption exists
    };
    // Each step is one event, then a few frames of 20 ms.
    const Step script[] = {
        {2, 6, false, true},   // play
        {8, 9, true, true},    // pause
        {14, 6, false, true},  // resume
        {6, 5, true, true},    // overview during the run
        {13, 6, false, true},  // close the overview
        {15, 6, false, true},  // restart the run
        {1, 1, false, false},  // back to building
        {6, 4, false, false},  // overview while building
        {13, 1, false, false}, // and back
        {8, 10, true, false},  // pause the building
        {14, 1, false, false}, // resume it
        {41, 1, false, false}, // slot 1: empty
        {40, 1, false, false}, // slot 0: the saved design again
        {2, 6, false, true},   // play the reloaded design
        {1, 1, false, false},
    };
    Contraption* lastRun = nullptr;
    for (const Step& step : script)
    {
        SCOPED_TRACE(&step - script);
        recorder->heard.clear();
        EventDispatcher<GameEvent>::Send(GameEvent(step.code));
        for (int i = 0; i < 5; ++i)
            RunGameFrame(0.02);
        EXPECT_EQ(step.state, level->get_GameState());
        EXPECT_FALSE(recorder->heard.empty()) << "each event changes the state";
        EXPECT_EQ(step.paused, GameTime::get_IsPaused());
        Contraption* running = level->get_ContraptionRunning();
        EXPECT_EQ(step.running, running != nullptr);
        if (step.code == 15)
        {
            EXPECT_NE(lastRun, running) << "a restart makes a fresh run";
        }
        if (step.code == 1)
        {
            EXPECT_FALSE(ZozezEngine::IsAlive(lastRun)) << "the run is gone";
            EXPECT_EQ(start, level->get_ContraptionProto()->get_transform()->get_position());
        }
        if (step.code == 41 || step.code == 40)
        {
            EXPECT_EQ(step.code == 41 ? 0 : 2, level->get_ContraptionProto()->get_Parts()->Count());
        }
        lastRun = running;
    }
    EXPECT_EQ(0, level->get_ContraptionSlot());
    EXPECT_EQ(2, FieldOf<int32_t>(level, "buildReturns")) << "two returns from runs";
}
} // namespace
} // namespace LevelManagerTests
