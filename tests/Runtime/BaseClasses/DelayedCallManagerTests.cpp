// Delayed calls: due times, run masks, the next-frame condition, repetition, cancellation
// from inside a pass, dead objects and clean-up, on a manual clock.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <gtest/gtest.h>

namespace
{
// Callbacks are plain functions with no fixture to write to, so they log into these static lists.
// The lists outlive a single test, which is why SetUp clears them before each one.
struct CallRecord
{
    static inline std::vector<std::pair<int32_t, intptr_t>> calls;   // object, user data
    static inline std::vector<intptr_t> cleanups;
    static void Call(Object* object, void* userData)
    {
        calls.emplace_back(object->GetInstanceID(), reinterpret_cast<intptr_t>(userData));
    }
    // Records just as Call does but is a separate function, so cancellation by function can be
    // told apart from cancellation by object.
    static void Other(Object* object, void* userData) { Call(object, userData); }
    static void Cleanup(void* userData) { cleanups.push_back(reinterpret_cast<intptr_t>(userData)); }
};

// Packs a small number into the user-data pointer. It is never dereferenced, only cast back, so
// each queued call carries a readable label.
void* Data(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Callbacks receive only the object and its data, so a test must set these before the pass that
// runs RequeueCall or CancellingCall. SetUp does not reset them.
DelayedCallManager* s_CallbackManager = nullptr;
Object* s_CancelVictim = nullptr;

// Queues a further due call from inside a pass.
void RequeueCall(Object* object, void*)
{
    CallRecord::Call(object, Data(3));
    // Delay 0 makes label 4 due at once, at the same run point as the pass now running.
    s_CallbackManager->CallDelayed(&CallRecord::Call, object, 0.0F, Data(4), 0.0F, nullptr, 2);
}

// Cancels the victim's calls, including the one the pass visits next.
void CancellingCall(Object* object, void* data)
{
    CallRecord::Call(object, data);
    s_CallbackManager->CancelCallDelayed(s_CancelVictim, &CallRecord::Call, nullptr, nullptr);
}

} // namespace

class DelayedCallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CallRecord::calls.clear();
        CallRecord::cleanups.clear();
        manager = scope.Make<DelayedCallManager>();
        target = scope.Make<TestAsset>();
    }
    size_t CallsOf(intptr_t data) const
    {
        size_t n = 0;
        for (const auto& c : CallRecord::calls)
            n += c.second == data;
        return n;
    }

    // Members are destroyed in reverse order, so the manual clock is still in place while the
    // scope below it is torn down.
    ManualDelayedCallClock clock;
    ObjectScope scope;
    DelayedCallManager* manager = nullptr;
    Object* target = nullptr;
};

TEST_F(DelayedCallTest, DueCallsRunAtMatchingRunPointsButNeverInThePassThatQueuedThem)
{
    clock.time = 100.0;
    manager->CallDelayed(&CallRecord::Call, target, 0.0F, Data(1), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 0.5F, Data(2), 0.0F, &CallRecord::Cleanup, 2);
    manager->Update(1);
    EXPECT_TRUE(CallRecord::calls.empty()) << "run mask 1 does not match 2";
    // At time 100.0 label 1 is due at 100.0 and runs, while label 2 is due at 100.5 and stays
    // queued. The earlier pass with mask 1 left both untouched.
    manager->Update(2);
    EXPECT_EQ(CallsOf(1), 1u);
    EXPECT_EQ(CallsOf(2), 0u) << "not yet due";
    EXPECT_EQ(CallRecord::cleanups, std::vector<intptr_t>{1}) << "a finished call releases its data";

    // A call queued by a callback waits for the next pass even when due.
    s_CallbackManager = manager;
    manager->CallDelayed(&RequeueCall, target, 0.0F, nullptr, 0.0F, nullptr, 2);
    manager->Update(2);
    EXPECT_EQ(CallsOf(3), 1u);
    EXPECT_EQ(CallsOf(4), 0u);
    manager->Update(2);
    EXPECT_EQ(CallsOf(4), 1u);

    // 100.0 + 0.5 is exact in floating point, so this shows that a due time equal to the current
    // time already counts as due.
    clock.time = 100.5;
    manager->Update(2);
    EXPECT_EQ(CallsOf(2), 1u);
}

TEST_F(DelayedCallTest, WaitingForTheNextFrameSkipsTheRestOfTheQueuingFrame)
{
    clock.frame = 7;
    // With mode 10 instead of the plain 2 used elsewhere, the call sits out frame 7 although its
    // delay is 0 and the run point matches. With mode 2 it would have run in the first Update.
    manager->CallDelayed(&CallRecord::Call, target, 0.0F, Data(1), 0.0F, nullptr, 10);
    manager->Update(2); // late-update run point of frame 7
    EXPECT_TRUE(CallRecord::calls.empty());
    clock.frame = 8;
    manager->Update(2);
    EXPECT_EQ(CallsOf(1), 1u);
}

TEST_F(DelayedCallTest, RepeatingCallsCatchUpOncePerPassOnFloatDueTimes)
{
    clock.time = 100.0;
    manager->CallDelayed(&CallRecord::Call, target, 0.1F, Data(1), 0.1F, nullptr, 2);
    EXPECT_EQ(manager->GetQueue().begin()->first, 100.1F) << "the double sum stored as a float";
    // Due times 100.1, 100.2 and so on up to 101.0 have passed, which makes ten; the eleventh,
    // 101.1, has not. Each Update runs the call once and moves it on by one interval, so the
    // eleventh pass adds nothing and breaks out with passes at 10. The limit of 20 ends the loop
    // if the call never catches up.
    clock.time = 101.05;
    int passes = 0;
    for (; passes < 20; ++passes)
    {
        const size_t before = CallRecord::calls.size();
        manager->Update(2);
        if (CallRecord::calls.size() == before)
            break;
        EXPECT_EQ(CallRecord::calls.size(), before + 1) << "one call per pass";
    }
    EXPECT_EQ(passes, 10) << "due at +0.1 ... +1.0, then caught up";
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    // Ten repeated additions of 0.1 accumulate rounding, so unlike the first due time this one is
    // compared with a tolerance.
    EXPECT_NEAR(manager->GetQueue().begin()->first, 101.1F, 1e-4F);

    // The web-request pattern: delay 0, repeat -1, next frame: once in every frame.
    manager->ClearAll();
    CallRecord::calls.clear();
    // Two passes in each of three frames give three calls, not six: after running, the call is
    // held back until the frame number changes.
    manager->CallDelayed(&CallRecord::Call, target, 0.0F, Data(2), -1.0F, nullptr, 10);
    for (int frame = 1; frame <= 3; ++frame)
    {
        clock.frame = frame;
        manager->Update(2);
        manager->Update(2);
    }
    EXPECT_EQ(CallsOf(2), 3u);
}

TEST_F(DelayedCallTest, CancellingRemovesOnlyTheObjectsMatchingCallsAndRunsTheirCleanUp)
{
    Object* other = scope.Make<TestAsset>();
    manager->CallDelayed(&CallRecord::Call, target, 1.0F, Data(1), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 2.0F, Data(2), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Other, target, 1.0F, Data(3), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, other, 1.0F, Data(4), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 1.0F, Data(5), 0.0F, &CallRecord::Cleanup, 2);

    // The filter sees each call's user data and accepts everything but label 5. Labels 3 and 4
    // survive whatever the filter says, since one has another function and the other another
    // object. Clean-ups run for 1 (due first) and then 2.
    manager->CancelCallDelayed(target, &CallRecord::Call,
                               [](void* callData, void*) { return callData != Data(5); }, nullptr);
    EXPECT_EQ(CallRecord::cleanups, (std::vector<intptr_t>{1, 2}));
    // Without a filter, every remaining call of this function on this object goes, here just label
    // 5. Labels 3 and 4 stay queued.
    manager->CancelCallDelayed(target, &CallRecord::Call, nullptr, nullptr);
    EXPECT_EQ(CallRecord::cleanups, (std::vector<intptr_t>{1, 2, 5}));
    ASSERT_EQ(manager->GetQueue().size(), 2u);

    // This form takes two functions and removes the object's calls to either. Only label 3 is left
    // for target, so the entry that remains is label 4 on the other object.
    manager->CancelCallDelayed2(target, &CallRecord::Call, &CallRecord::Other);
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    EXPECT_EQ(manager->GetQueue().begin()->second.objectInstanceID, other->GetInstanceID());
}

TEST_F(DelayedCallTest, CancellingTheNextCallFromInsideACallbackIsSafe)
{
    Object* victim = scope.Make<TestAsset>();
    s_CallbackManager = manager;
    s_CancelVictim = victim;
    clock.time = 10.0;
    // All three calls are due at 10.0 and run in the order queued, which puts the victim's call
    // directly after the one that cancels it. The pass must step over the removed entry and still
    // reach label 3; the victim's call is cleaned up without having run.
    manager->CallDelayed(&CancellingCall, target, 0.0F, Data(1), 0.0F, nullptr, 2);
    manager->CallDelayed(&CallRecord::Call, victim, 0.0F, Data(2), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 0.0F, Data(3), 0.0F, nullptr, 2);
    manager->Update(2);
    EXPECT_EQ(CallsOf(1), 1u);
    EXPECT_EQ(CallsOf(2), 0u);
    EXPECT_EQ(CallsOf(3), 1u);
    EXPECT_EQ(CallRecord::cleanups, std::vector<intptr_t>{2});
    EXPECT_TRUE(manager->GetQueue().empty());
}

TEST_F(DelayedCallTest, DeadObjectsDropTheirCallsWithOneCleanUp)
{
    Object* doomed = scope.Make<TestAsset>();
    manager->CallDelayed(&CallRecord::Call, doomed, 1.0F, Data(9), 5.0F, &CallRecord::Cleanup, 2);
    // The scope has to let go of the object first, because the test ends its registration itself
    // in the next line.
    scope.Forget(doomed);
    Object::UnregisterObject(doomed);
    clock.time = 3.0;
    manager->Update(2);
    // The call had a repeat interval of 5.0, yet a dead object is not queued again. A second pass
    // would expose a repeated clean-up as a second 9 in the list.
    manager->Update(2);
    EXPECT_TRUE(CallRecord::calls.empty());
    EXPECT_EQ(CallRecord::cleanups, std::vector<intptr_t>{9});
    EXPECT_TRUE(manager->GetQueue().empty());

    // Clearing (and destroying) the manager releases what is still queued, in time order.
    manager->CallDelayed(&CallRecord::Call, target, 2.0F, Data(11), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 1.0F, Data(10), 0.0F, &CallRecord::Cleanup, 2);
    manager->CallDelayed(&CallRecord::Call, target, 1.0F, Data(12), 0.0F, nullptr, 2);
    CallRecord::cleanups.clear();
    scope.Forget(manager);
    Object::UnregisterObject(manager);
    // Label 11 was queued first but is due later, so 10 is released before it. Label 12 has no
    // clean-up function and is dropped without leaving a record.
    EXPECT_EQ(CallRecord::cleanups, (std::vector<intptr_t>{10, 11}));
}
