// The time manager on a manual process clock: frame advances (first frames, clamps, scaling,
// unit scale), the fixed-step loop, settings bounds, the transfer (generic and through the
// object's entry points) and the delayed-call clock.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The process clock in seconds, moved by hand. It stands still between additions, so elapsed times
// come from the test and no result depends on the machine's speed.
double s_Now = 0.0;
double ManualNow()
{
    return s_Now;
}

// Runs once around all tests of the program. The time classes are registered after the base
// classes and before StartRegisteredClasses; the fixture relies on this when it produces a manager
// by class id.
class TimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTimeClasses();
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        RunClassCleanupCallbacks();
        DestroyMessageRegistry();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};
// Registered during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest takes ownership and
// deletes the object, so nothing else may.
testing::Environment* const s_TimeEnvironment = testing::AddGlobalTestEnvironment(new TimeEnvironment);

} // namespace

class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Not zero, so a manager that reported the process clock in place of its own time would be
        // noticed: game time must start at 0 here.
        s_Now = 1000.0;
        // The clock goes in before the manager is produced, so a reading taken during its set-up
        // comes from s_Now.
        TimeManager::SetProcessClock(&ManualNow);
        time = static_cast<TimeManager*>(Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(time, nullptr);
        time->CheckConsistency();
        time->AwakeFromLoad(kAwakeLoadedFromDisk);
        SetManagerInContext(ManagerContext::kTimeManager, time);
    }
    void TearDown() override
    {
        Object::UnregisterObject(time);
        TimeManager::SetProcessClock(nullptr);
    }
    // Runs the fixed-step loop as the player loop does; returns the steps taken.
    int FixedSteps()
    {
        // StepFixedTime must be called until it returns false, because that last call puts the
        // dynamic clock back. Stopping earlier would leave GetCurTime and GetDeltaTime on the
        // fixed clock.
        int steps = 0;
        while (time->StepFixedTime())
        {
            EXPECT_TRUE(time->IsUsingFixedTimeStep());
            EXPECT_EQ(time->GetDeltaTime(), time->GetFixedDeltaTime());
            ++steps;
        }
        EXPECT_FALSE(time->IsUsingFixedTimeStep());
        return steps;
    }
    // Past the two frames that follow a reset.
    void SkipFirstFrames()
    {
        // s_Now does not move here: the first Update stays at time 0 and the second adds the
        // nominal 0.02. The fixed steps due by then are used up so that the test does not count
        // them.
        time->Update();
        time->Update();
        FixedSteps();
    }
    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, FirstFramesAfterAResetRepeatThenAdvanceByTheNominalStep)
{
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02F);
    EXPECT_EQ(time->GetFrameCount(), 0);

    s_Now += 5.0; // however long the first frame took
    time->Update();
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_EQ(time->GetCurTime(), 0.0);
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02F);
    EXPECT_FALSE(time->StepFixedTime());

    time->SetTimeScale(0.5F);
    s_Now += 3.0;
    time->Update();
    // Multiplied as floats and then widened; the same product in double would differ by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(time->GetCurTime(), static_cast<double>(0.5F * 0.02F));
    EXPECT_FLOAT_EQ(time->GetSmoothDeltaTime(), time->GetDeltaTime()) << "the average restarts";
    EXPECT_EQ(time->GetUnscaledDeltaTime(), 0.0) << "the first two frames do not sample";
    // 5.0 + 3.0 + 0.1 = 8.1: the time of the two unsampled frames is reported with this one.
    s_Now += 0.1;
    time->Update();
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 8.1, 1e-9) << "the first sampled frame reports everything since reset";
}

TEST_F(TimeManagerTest, LongFramesAreClampedAndBoundTheFixedSteps)
{
    SkipFirstFrames();
    const double before = time->GetCurTime();
    // Half a second is cut to the maximum step of 0.33333334. At 0.02 a step that makes 16.7, so
    // 16 or 17 fall due, depending on where the last fixed step lay.
    s_Now += 0.5;
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.33333334, 1e-7);
    const int steps = FixedSteps();
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;

    // A long stall advances by the same bound, so the next frame's steps stay bounded.
    s_Now += 10.0;
    time->Update();
    EXPECT_LE(FixedSteps(), 17);

    // A frame without elapsed time still advances by 0.00001 s. The true inverse of that would be
    // 100000; the manager reports 1 instead.
    const double beforeTiny = time->GetCurTime();
    time->Update(); // no real time passed
    EXPECT_NEAR(time->GetCurTime() - beforeTiny, 0.00001, 1e-9);
    EXPECT_FLOAT_EQ(time->GetInvDeltaTime(), 1.0F) << "no huge inverse for a tiny step";
}

TEST_F(TimeManagerTest, ScaledFramesAdvanceByTheScaleAndRebaseTheClock)
{
    SkipFirstFrames();
    time->SetTimeScale(2.0F);
    double t = time->GetCurTime();
    for (double elapsed : {0.01, 0.02, 0.015})
    {
        s_Now += elapsed;
        time->Update();
        EXPECT_NEAR(time->GetCurTime() - t, 2.0 * elapsed, 1e-6) << elapsed;
        t = time->GetCurTime();
        FixedSteps();
    }

    // Scale 0 freezes game time but not the unscaled and realtime clocks. The inverse delta
    // becomes 1, where a division would have zero below the line, and no fixed step falls due.
    time->SetTimeScale(0.0F);
    const double realtime = time->GetRealtimeSinceStartup();
    s_Now += 0.05;
    time->Update();
    EXPECT_EQ(time->GetCurTime(), t);
    EXPECT_EQ(time->GetDeltaTime(), 0.0F);
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0F);
    EXPECT_EQ(FixedSteps(), 0);
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 0.05, 1e-9);
    EXPECT_NEAR(time->GetRealtimeSinceStartup() - realtime, 0.05, 1e-9);
}

TEST_F(TimeManagerTest, UnitScaleFollowsTheProcessClockWithoutDrift)
{
    SkipFirstFrames();
    // At scale 1 the distance between the two clocks must stay constant. Adding up a thousand
    // rounded float deltas would wander off, while the comparison below allows a few units in the
    // last place.
    const double offset = s_Now - time->GetCurTime();
    for (int i = 0; i < 1000; ++i)
    {
        s_Now += 0.0166;
        time->Update();
    }
    EXPECT_DOUBLE_EQ(time->GetCurTime(), s_Now - offset);
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.0166F, 1e-6F);
}

TEST_F(TimeManagerTest, AdvanceFrameTimeMovesTheFrameClockAndItsInverseDelta)
{
    SkipFirstFrames();
    const double start = time->GetCurTime();
    // Takes the new time itself, not a step. Passing the same time again below gives a delta of 0
    // and an inverse of 1.
    time->AdvanceFrameTime(start + 0.5);
    EXPECT_DOUBLE_EQ(start + 0.5, time->GetCurTime());
    EXPECT_FLOAT_EQ(0.5F, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(2.0F, time->GetInvDeltaTime());
    time->AdvanceFrameTime(start + 0.5);
    EXPECT_FLOAT_EQ(0.0F, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(1.0F, time->GetInvDeltaTime());
}

TEST_F(TimeManagerTest, FixedStepsSeeTheFixedClockAndEndOnTheDynamicOne)
{
    SkipFirstFrames();
    s_Now += 0.05;
    time->Update();
    const double dynamic = time->GetCurTime();
    std::vector<double> stepTimes;
    while (time->StepFixedTime())
        stepTimes.push_back(time->GetCurTime());
    ASSERT_FALSE(stepTimes.empty());
    for (size_t i = 1; i < stepTimes.size(); ++i)
        EXPECT_NEAR(stepTimes[i] - stepTimes[i - 1], 0.02, 1e-7);
    // The last step is not past the frame and one more would be, so less than one step remains.
    EXPECT_LE(stepTimes.back(), dynamic);
    EXPECT_GT(stepTimes.back() + 0.02, dynamic);
    EXPECT_EQ(time->GetCurTime(), dynamic);
    EXPECT_EQ(time->GetDeltaTime(), time->GetDynamicTime().deltaTime);
}

// Frames of 1/30 s and fixed steps of 0.02 (a float a little short of 1/50 s): every third
// frame a step ends on the frame. An hour on, the steps still fall between the frames as
// in the first second, so what is interpolated between them does not depend on how long
// the game has run.
TEST_F(TimeManagerTest, FixedStepsFallBetweenTheFramesAsLongAsTheGameRuns)
{
    SkipFirstFrames();
    // Runs the given number of frames and returns, for each, how far the frame lies past the last
    // fixed step.
    const auto offsets = [this](int frames) {
        std::vector<double> sinceStep;
        for (int i = 0; i < frames; ++i)
        {
            s_Now += 1.0 / 30.0;
            time->Update();
            FixedSteps();
            sinceStep.push_back(time->GetDynamicTime().curFrameTime - time->GetFixedTime().curFrameTime);
        }
        return sinceStep;
    };
    const std::vector<double> early = offsets(30);
    // 108000 frames of 1/30 s make an hour. Like 30, it is a multiple of 3, so early and late
    // start at the same place in the three-frame pattern. 0.02F is about 4.5e-10 s short of 0.02;
    // over 180000 steps that would add up to some 8e-5 s, far above the tolerance of 1e-9.
    offsets(108000);
    const std::vector<double> late = offsets(30);
    ASSERT_EQ(early.size(), late.size());
    for (size_t i = 0; i < early.size(); ++i)
        EXPECT_NEAR(early[i], late[i], 1e-9) << "frame " << i;
}

TEST_F(TimeManagerTest, LevelLoadsRestartTheLevelClockAndThePauseFrameIsNominal)
{
    SkipFirstFrames();
    s_Now += 0.1;
    time->Update();
    time->DidFinishLoadingLevel();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    // The frames after a load behave like those after a reset: the first leaves the level clock at
    // 0 although a second has passed, and the second adds 0.02.
    s_Now += 1.0;
    time->Update();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.02, 1e-9);

    time->SetFirstFrameAfterPause();
    const double before = time->GetCurTime();
    // The 30 s spent paused must not enter game time. A smoothing weight of 0 shows that the delta
    // average starts afresh.
    s_Now += 30.0;
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.02, 1e-9);
    EXPECT_EQ(time->GetDynamicTime().smoothingWeight, 0.0F);
}

TEST_F(TimeManagerTest, TimeScaleSetterKeepsZeroToOneHundred)
{
    LogCapture capture;
    time->SetTimeScale(100.0F);
    EXPECT_EQ(time->GetTimeScale(), 100.0F);
    // NaN compares false with both limits, so asking whether a value is too small or too large
    // would let it through. A refused value leaves the 100 set before.
    for (float bad : {100.5F, -0.1F, std::numeric_limits<float>::quiet_NaN()})
    {
        time->SetTimeScale(bad);
        EXPECT_EQ(time->GetTimeScale(), 100.0F);
    }
    EXPECT_EQ(capture.Count("Time.timeScale is out of range. Needs to be between 0 and 100."), 3);
}

TEST_F(TimeManagerTest, StoredSettingsAreBoundedWhenChecked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float fixed, maximum, scale;
        float fixedAfter, maximumAfter, scaleAfter;
    };
    // The fixed step is held between 0.0001 and 10, and the maximum is raised to the fixed step if
    // it is lower: 0.5 with 0.1 gives 0.5 for both. NaN ends at the lower bound in both.
    const Case cases[] = {
        {0.00005F, 0.33333334F, 1.0F, 0.0001F, 0.33333334F, 1.0F},
        {0.5F, 0.1F, 1.0F, 0.5F, 0.5F, 1.0F},
        // A scale that would keep the fixed-step loop from ending becomes 1.
        {nan, nan, nan, 0.0001F, 0.0001F, 1.0F},
        {0.02F, 0.1F, std::numeric_limits<float>::infinity(), 0.02F, 0.1F, 1.0F},
        // Only the setter bounds the time scale; a stored one is taken as read.
        {20.0F, 30.0F, 250.0F, 10.0F, 30.0F, 250.0F},
        {0.0F, 0.2F, -3.0F, 0.0001F, 0.2F, -3.0F},
    };
    for (const Case& c : cases)
    {
        time->SetSettingsForLoading(c.fixed, c.maximum, c.scale);
        time->CheckConsistency();
        time->AwakeFromLoad(kAwakeLoadedFromDisk);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.fixedAfter) << c.fixed;
        EXPECT_EQ(time->GetMaximumTimestep(), c.maximumAfter) << c.maximum;
        EXPECT_EQ(time->GetTimeScale(), c.scaleAfter) << c.scale;
        EXPECT_EQ(time->GetFixedTime().smoothDeltaTime, c.fixedAfter);
    }
    // Even the smallest step ends the fixed-step loop.
    time->SetTimeScale(1.0F);
    // The last case left a fixed step of 0.0001 and a scale of -3, hence the new scale and the
    // reset. 0.01 / 0.0001 = 100 steps, give or take one for rounding and the remainder before the
    // frame.
    time->ResetTime();
    SkipFirstFrames();
    s_Now += 0.01;
    time->Update();
    const int steps = FixedSteps();
    EXPECT_GE(steps, 99);
    EXPECT_LE(steps, 101);
}

TEST_F(TimeManagerTest, TransferMovesTheThreeSettings)
{
    time->SetSettingsForLoading(0.01F, 0.25F, 1.5F);
    WriteTransferDouble writer;
    time->Transfer(writer);
    ASSERT_EQ(writer.fields.size(), 3u);
    EXPECT_EQ(writer.fields[0].name, "Fixed Timestep");
    EXPECT_EQ(writer.fields[1].name, "Maximum Allowed Timestep");
    EXPECT_EQ(writer.fields[2].name, "m_TimeScale");
    for (const TransferredField& f : writer.fields)
        EXPECT_EQ(f.metaFlags, 0x800u);
    EXPECT_EQ(writer.bytes.size(), 12u);

    // A new manager has a fixed step of 0.02 and a maximum of 0.33333334, so the values found
    // below must have been read. It is separate from the fixture's manager and has to be
    // unregistered here.
    TimeManager* other = static_cast<TimeManager*>(Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ReadTransferDouble reader(writer.bytes);
    other->Transfer(reader);
    EXPECT_EQ(other->GetFixedDeltaTime(), 0.01F);
    EXPECT_EQ(other->GetMaximumTimestep(), 0.25F);
    EXPECT_EQ(other->GetTimeScale(), 1.5F);
    Object::UnregisterObject(other);
}

TEST_F(TimeManagerTest, EntryPointsStoreAndDescribeOnlyTheThreeSettings)
{
    time->SetSettingsForLoading(0.01F, 0.25F, 1.5F);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*time, kNoTransferFlags);
    // The stored form is three floats in this order with nothing before, between or after them, so
    // both the size and the raw bytes are compared.
    const float expected[3] = {0.01F, 0.25F, 1.5F};
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);

    TimeManager* other = static_cast<TimeManager*>(Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObjectBytes(*other, bytes, kNoTransferFlags), bytes.size());
    EXPECT_EQ(other->GetFixedDeltaTime(), 0.01F);
    EXPECT_EQ(other->GetMaximumTimestep(), 0.25F);
    EXPECT_EQ(other->GetTimeScale(), 1.5F);

    TypeTree tree;
    TypeTreeGenerator generator(kNoTransferFlags, tree, other, static_cast<int32_t>(sizeof(TimeManager)));
    static_cast<Object*>(other)->TransferTypeTree(generator);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TimeManager");
    EXPECT_EQ(tree.m_ByteSize, 12);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        EXPECT_EQ(child.m_Type, "float");
        EXPECT_EQ(child.m_MetaFlag, 0x800u) << "no alignment between the settings";
        EXPECT_GE(child.m_ByteOffset, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}));
    Object::UnregisterObject(other);
}

TEST_F(TimeManagerTest, DelayedCallsRunOnThisClock)
{
    const DelayedCallClock& clock = GetDelayedCallClock();
    ASSERT_NE(clock.currentTime, nullptr);
    SkipFirstFrames();
    // 0.1 s covers several steps of 0.02, so the StepFixedTime below must find one due. Inside
    // that step the delayed-call clock has to follow the fixed time, not the frame's.
    s_Now += 0.1;
    time->Update();
    EXPECT_EQ(clock.currentTime(), time->GetCurTime());
    EXPECT_EQ(clock.frameCount(), time->GetFrameCount());
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(clock.currentTime(), time->GetFixedTime().curFrameTime) << "inside a fixed step";
    EXPECT_NE(FindClassRTTI(kClassIDTimeManager), nullptr);
    EXPECT_EQ(GetSuperClassID(kClassIDTimeManager), kClassIDGlobalGameManager);
    EXPECT_EQ(&GetTimeManager(), time);
}
