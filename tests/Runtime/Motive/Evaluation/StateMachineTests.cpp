// State machine steps: exit times and conditions, any-state and interrupted transitions,
// play requests, triggers, leaf lists and the buffers a step works on.
#include "Runtime/Motive/Evaluation/StateMachine.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace motive;
using namespace motive::testing;

namespace
{
// Identifiers, not slots. Trigger and bool share the bool section, so kTrigger is m_BoolValues[0]
// and kFlag is m_BoolValues[1], while kCount and kSpeed each sit in slot 0 of their own section.
// Tests write by slot and build conditions by identifier.
constexpr uint32_t kTrigger = 1, kFlag = 2, kCount = 3, kSpeed = 4;
// State names, used as hashes. A state also answers to a path hash, which in these tests is the
// name plus 1000.
constexpr uint32_t kA = 10, kB = 20, kC = 30;

// One state machine with parameters (trigger, bool, int, float), clips of 1, 2 and 4 s
// in entries 0-2, and the buffers of a step.
struct MachineRig
{
    ControllerBuilder b;
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray* parameters = nullptr;
    StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineStepResult* result = nullptr;
    StateMachineScratch* scratch = nullptr;
    std::unique_ptr<ClipMuscleConstant[]> clips = std::make_unique<ClipMuscleConstant[]>(3);
    const ClipMuscleConstant* table[3] = {};
    // One flag per bool slot, raised by a step when a trigger has been used up. Build passes a
    // count of 2, which covers the trigger and bool slots of this rig.
    uint8_t consumed[4] = {};
    PlayStateRequest request;
    // Timing weights for up to two motion sets, the largest number a test steps.
    float timing[2] = {1.0F, 1.0F};

    MachineRig()
    {
        constant =
            b.Parameters({{kTrigger, kTriggerType}, {kFlag, kBoolType}, {kCount, kIntType}, {kSpeed, kFloatType}});
        parameters = CreateValueArray(*constant, allocator);
        const float lengths[] = {1, 2, 4};
        for (int i = 0; i < 3; ++i)
        {
            clips[i].m_StopTime = lengths[i];
            table[i] = &clips[i];
        }
    }
    ~MachineRig()
    {
        // Tests that call TestTransitionConditions directly never run Build and leave these three
        // pointers null, so the destroy functions have to accept null.
        DestroyStateMachineMemory(memory, allocator);
        DestroyStateMachineStepResult(result, allocator);
        DestroyStateMachineScratch(scratch, allocator);
        DestroyValueArray(parameters, allocator);
        // Checked after the four destroy calls, which makes every test with a rig a leak check for
        // the buffers taken from this allocator.
        EXPECT_EQ(0u, allocator.Live());
    }
    // A state playing clip entry `entry` (identifier 100 + entry) in motion set 0.
    StateConstant* ClipState(uint32_t name, uint32_t entry, const std::vector<TransitionConstant*>& transitions)
    {
        // The last argument is the clip entry of the state's first leaf; further leaves take the
        // entries after it. A two-leaf blend at entry 0 uses 0 and 1, so a state placed after it
        // starts at 2.
        return b.State(name, {b.Tree({b.Leaf(100 + entry)})}, transitions, entry);
    }
    // Call this at most once per rig: it overwrites the buffer pointers without destroying what
    // they held, and the destructor frees just the last set. Step and Play need it to have run.
    void Build(const std::vector<StateConstant*>& states, const std::vector<TransitionConstant*>& anyState = {},
               uint32_t motionSets = 1)
    {
        machine = b.StateMachine(states, anyState, motionSets);
        memory = CreateStateMachineMemory(*machine, allocator);
        // The 4 is the leaf capacity per motion set. The largest tree stepped here has two leaves.
        result = CreateStateMachineStepResult(*machine, 4, allocator);
        scratch = CreateStateMachineScratch(*machine, 4, allocator);
        // Conditions name parameters by identifier, so the step needs this table to find the slot
        // that holds the value.
        scratch->values = constant;
        scratch->consumedTriggers = consumed;
        scratch->consumedTriggerCount = 2;
    }
    void Step(float deltaTime)
    {
        // The input is rebuilt on each call, while parameters, weights and request are the rig's
        // own, so a test changes them between steps. The request pointer is passed every time;
        // m_ActiveGotoState in the memory tells whether a request is pending.
        StateMachineStepInput input;
        input.deltaTime = deltaTime;
        input.parameters = parameters;
        input.motionSetTimingWeights = timing;
        input.playRequest = &request;
        StepStateMachine(*machine, input, *result, *memory, *scratch, ClipTable{table, 3});
    }
    void Play(uint32_t hash, float normalizedTime, float duration)
    {
        request = {hash, normalizedTime, duration, 0.0F, 0.0F};
        // Filling in the request is not enough: this flag makes the next step look at it. A step
        // that finds the state clears the flag, so the same request does not start again.
        memory->m_ActiveGotoState = true;
    }
    void Set(uint32_t index, uint8_t value) { parameters->m_BoolValues[index] = value; }
};

// Tests one transition without a machine or a step. `before` and `after` are normalized times, and
// the overshoot is handed back even when the transition does not pass.
bool Passes(MachineRig& rig, TransitionConstant* transition, float before, float after, float* overshoot = nullptr)
{
    bool pass = false;
    float over = -1.0F;
    // The context takes the time after the step first and the time before it second, the reverse
    // of this helper's own parameters.
    TestTransitionConditions(*transition, ConditionContext{rig.parameters, after, before}, pass, over, rig.constant);
    if (overshoot != nullptr)
        *overshoot = over;
    return pass;
}
} // namespace

TEST(StateMachine, ConditionModes)
{
    MachineRig rig;
    auto& b = rig.b;
    // With count 3, speed 0.5, the flag set and the trigger left clear, each comparison below has
    // a known outcome: 3 > 2.5 passes and 3 < 2.5 does not.
    rig.parameters->m_IntValues[0] = 3;
    rig.parameters->m_FloatValues[0] = 0.5F;
    rig.Set(1, 1);
    // The last four rows are the rejections: a numeric comparison on a bool fails even though 1 >
    // -1, an unknown parameter identifier fails, and so do modes 0 and 8.
    const struct
    {
        uint32_t mode, parameter;
        float threshold;
        bool expected;
    } cases[] = {
        {kConditionIf, kFlag, 0, true},
        {kConditionIfNot, kFlag, 0, false},
        {kConditionIf, kTrigger, 0, false},
        {kConditionIfNot, kTrigger, 0, true},
        {kConditionEquals, kCount, 3.0F, true},
        {kConditionNotEqual, kCount, 3.0F, false},
        {kConditionGreater, kCount, 2.5F, true},
        {kConditionLess, kCount, 2.5F, false},
        {kConditionGreater, kSpeed, 0.4F, true},
        {kConditionLess, kSpeed, 0.4F, false},
        {kConditionGreater, kFlag, -1.0F, false},
        {kConditionIf, 999, 0, false},
        {0, kFlag, 0, false},
        {8, kFlag, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Passes(rig, b.Transition(0, {b.Condition(c.mode, c.parameter, c.threshold)}), 0, 0))
            << "mode " << c.mode << " parameter " << c.parameter;
    // A transition without conditions does not pass, even when time moves through a whole cycle.
    EXPECT_FALSE(Passes(rig, b.Transition(0, {}), 0, 1));
    // Conditions are joined by AND: the flag is set, but 0.5 < 0 fails and takes the transition
    // with it.
    EXPECT_FALSE(Passes(
        rig, b.Transition(0, {b.Condition(kConditionIf, kFlag, 0), b.Condition(kConditionLess, kSpeed, 0)}), 0, 0));
}

TEST(StateMachine, ExitTimesAndOvershoot)
{
    MachineRig rig;
    auto& b = rig.b;
    // An exit time below 1 comes round in every loop: 0.75 is passed between 1.7 and 1.8, and 0.05
    // is met at 1.05 when going from 0.9 to 1.1. An exit time above 1 is one absolute moment, so
    // 2.5 is not met at 1.5. The overshoot is the normalized time past the exit, 1.8 - 1.75 =
    // 0.05. A step that does not move time passes nothing, even when it stands on the exit.
    const struct
    {
        float exit, before, after;
        bool pass;
        float overshoot;
    } cases[] = {
        {0.75F, 0.7F, 0.8F, true, 0.05F}, {0.75F, 1.7F, 1.8F, true, 0.05F}, {0.05F, 0.9F, 1.1F, true, 0.05F},
        {0.75F, 0.8F, 0.9F, false, 0},    {2.5F, 2.4F, 2.6F, true, 0.1F},   {2.5F, 1.4F, 1.6F, false, 0},
        {2.5F, 2.6F, 2.7F, false, 0},     {0.5F, 0.5F, 0.5F, false, 0},
    };
    for (const auto& c : cases)
    {
        float overshoot = 0.0F;
        TransitionConstant* t = b.Transition(0, {b.Condition(kConditionExitTime, 0, 0, c.exit)});
        EXPECT_EQ(c.pass, Passes(rig, t, c.before, c.after, &overshoot)) << c.exit << " " << c.before;
        if (c.pass)
        {
            EXPECT_NEAR(c.overshoot, overshoot, 1e-5) << c.exit << " " << c.before;
        }
    }
}

TEST(StateMachine, ExitTimeTransitionCarriesOvershootIntoTheNextState)
{
    MachineRig rig;
    auto& b = rig.b;
    // The numbers after the conditions are the transition's duration and the offset at which the
    // next state is entered, here 0 and 0.1.
    rig.Build({rig.ClipState(kA, 0, {b.Transition(1, {b.Condition(kConditionExitTime, 0, 0, 0.7F)}, 0.0F, 0.1F)}),
               rig.ClipState(kB, 1, {})});
    EXPECT_EQ(0u, rig.memory->m_CurrentStateIndex);
    // 0.125 is exact in binary, so five steps on the 1 s clip give 0.625 without rounding, still
    // short of the exit at 0.7.
    for (int i = 0; i < 5; ++i)
        rig.Step(0.125F);
    EXPECT_EQ(0u, rig.memory->m_CurrentStateIndex);
    EXPECT_FLOAT_EQ(0.625F, rig.result->current.time);
    EXPECT_FLOAT_EQ(1.0F, rig.memory->m_CurrentStateDuration);

    rig.Step(0.125F); // 0.625 -> 0.75 passes 0.7; a zero duration ends at once
    EXPECT_EQ(1u, rig.memory->m_CurrentStateIndex);
    EXPECT_FALSE(rig.memory->m_InTransition);
    EXPECT_FLOAT_EQ(1.0F, rig.result->blendFactor);
    // Next state (2 s): offset 0.1 plus 0.05 s carried over.
    EXPECT_NEAR(0.1F + 0.05F / 2.0F, rig.result->next.time, 1e-5);
    // The next state has become the current one, so its time has to be stored as the previous
    // time. Otherwise the following step would start again from the wrong place.
    EXPECT_NEAR(rig.result->next.time, rig.memory->m_CurrentStatePreviousTime, 1e-7);
    EXPECT_EQ(0.0F, rig.request.carriedOverSeconds);

    rig.Step(0.5F);
    // Half a second of a 2 s clip adds 0.25 to the 0.125 reached on entry.
    EXPECT_NEAR(0.125F + 0.25F, rig.result->current.time, 1e-5);
    ASSERT_EQ(1u, rig.result->current.leafLists[0].count);
    EXPECT_EQ(1, rig.result->current.leafLists[0].clipIndices[0]);
}

TEST(StateMachine, AnyStateFirstAndSelfTransitions)
{
    MachineRig rig;
    auto& b = rig.b;
    // The flag satisfies both A's own transition to B and the any-state transition to C. Ending in
    // C shows that the any-state list is tested first. With no duration given, the switch is
    // finished within the step that starts it.
    rig.Build({rig.ClipState(kA, 0, {b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)})}), rig.ClipState(kB, 1, {}),
               rig.ClipState(kC, 2, {})},
              {b.Transition(2, {b.Condition(kConditionIf, kFlag, 0)})});
    rig.Set(1, 1);
    rig.Step(0.1F);
    EXPECT_EQ(2u, rig.memory->m_CurrentStateIndex);

    // Now in C the any-state transition to C itself is skipped without the self flag.
    rig.Step(0.1F);
    EXPECT_EQ(2u, rig.memory->m_CurrentStateIndex);
    EXPECT_FALSE(rig.memory->m_InTransition);
    // The step that entered C left it at time 0; this one adds 0.1 s of a 4 s clip, 0.025.
    EXPECT_FLOAT_EQ(0.025F, rig.memory->m_CurrentStatePreviousTime);
    // The flag is read from the constant during the step, so changing it takes effect without
    // rebuilding the machine or its memory.
    rig.machine->m_AnyStateTransitionConstantArray[0]->m_CanTransitionToSelf = true;
    rig.Step(0.1F);
    EXPECT_EQ(2u, rig.memory->m_CurrentStateIndex);
    EXPECT_EQ(1.0F, rig.result->blendFactor);
    EXPECT_EQ(0.0F, rig.memory->m_CurrentStatePreviousTime); // re-entered at the offset
}

TEST(StateMachine, AtomicTransitionsAreNotInterruptedOthersAre)
{
    for (bool atomic : {true, false})
    {
        MachineRig rig;
        auto& b = rig.b;
        // Order in the list is priority. The transition to C comes first but waits for a speed
        // above 1, so the flag starts the one to B, at index 1. The last argument of that one sets
        // whether it is atomic.
        rig.Build({rig.ClipState(kA, 0,
                                 {b.Transition(2, {b.Condition(kConditionGreater, kSpeed, 1.0F)}, 1.0F),
                                  b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)}, 1.0F, 0.0F, atomic)}),
                   rig.ClipState(kB, 1, {}), rig.ClipState(kC, 2, {})});
        rig.Set(1, 1);
        rig.Step(0.25F);
        EXPECT_TRUE(rig.memory->m_InTransition);
        EXPECT_EQ(1u, rig.memory->m_NextStateIndex);
        EXPECT_EQ(1u, rig.memory->m_TransitionId);
        // The step that starts a fade does not advance it; the blend factor moves from the second
        // step on.
        EXPECT_EQ(0.0F, rig.result->blendFactor);
        rig.Step(0.25F);
        EXPECT_FLOAT_EQ(0.25F, rig.result->blendFactor); // 0.25 s of a 1 s state over a 1 s fade

        rig.parameters->m_FloatValues[0] = 2.0F; // the higher-priority transition now passes
        rig.Step(0.25F);
        // The atomic fade keeps B as its target although a transition of higher priority now
        // passes. The other one is redirected to C, and the memory records that it was
        // interrupted.
        EXPECT_EQ(atomic ? 1u : 2u, rig.memory->m_NextStateIndex) << atomic;
        EXPECT_EQ(!atomic, rig.memory->m_InInterruptedTransition) << atomic;
    }
}

TEST(StateMachine, PlayRequestsJumpAndCannotBeInterrupted)
{
    MachineRig rig;
    auto& b = rig.b;
    rig.Build({rig.ClipState(kA, 0, {b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)})}), rig.ClipState(kB, 1, {}),
               rig.ClipState(kC, 2, {})});
    rig.Play(12345, 0.0F, 0.5F); // no such state: stays pending, conditions still run
    rig.Step(0.1F);
    EXPECT_TRUE(rig.memory->m_ActiveGotoState);
    EXPECT_FALSE(rig.memory->m_InTransition);
    rig.Set(1, 1);
    rig.Step(0.1F);
    // The unknown request neither blocks nor delays the state's own transitions.
    EXPECT_EQ(1u, rig.memory->m_CurrentStateIndex);

    // A fresh rig, because the first one still holds its unanswered request and has already left
    // state A.
    MachineRig other;
    other.Build({other.ClipState(kA, 0, {other.b.Transition(1, {other.b.Condition(kConditionIf, kFlag, 0)})}),
                 other.ClipState(kB, 1, {}), other.ClipState(kC, 2, {})});
    // The fields are the target's hash, the normalized time to enter it at and the fade duration.
    other.Play(kC + 1000, 0.25F, 1.0F); // by path hash
    other.Step(0.1F);
    EXPECT_FALSE(other.memory->m_ActiveGotoState);
    EXPECT_EQ(kPlayRequestTransition, other.memory->m_TransitionId);
    EXPECT_EQ(2u, other.memory->m_NextStateIndex);
    // A's transition to B would now pass, but a fade started by a play request keeps its target.
    other.Set(1, 1);
    other.Step(0.1F);
    EXPECT_EQ(2u, other.memory->m_NextStateIndex);
    // The fade lasts the 1 s of state A. Together with the step above, these ten add 1.1 s, so it
    // ends despite rounding, and C has no transitions that could lead away.
    for (int i = 0; i < 10; ++i)
        other.Step(0.1F);
    EXPECT_EQ(2u, other.memory->m_CurrentStateIndex);
    EXPECT_EQ(kC, other.machine->m_StateConstantArray[2]->m_NameID);
    // The lookup takes the plain name as well as the path hash used above, and gives -1 when
    // neither matches.
    EXPECT_EQ(2, FindStateIndexByHash(*other.machine, kC));
    EXPECT_EQ(-1, FindStateIndexByHash(*other.machine, 77));
}

TEST(StateMachine, TriggersAreConsumedWhenTheirTransitionEnds)
{
    MachineRig rig;
    auto& b = rig.b;
    // Both states leave on the same trigger. If it were still set on arrival in B, the machine
    // would start straight back to A.
    rig.Build({rig.ClipState(kA, 0, {b.Transition(1, {b.Condition(kConditionIf, kTrigger, 0)}, 0.5F)}),
               rig.ClipState(kB, 1, {b.Transition(0, {b.Condition(kConditionIf, kTrigger, 0)}, 0.5F)})});
    rig.Set(0, 1);
    rig.Step(0.25F);
    EXPECT_TRUE(rig.memory->m_InTransition);
    EXPECT_EQ(0, rig.consumed[0]);
    rig.Step(0.25F);
    EXPECT_TRUE(rig.memory->m_InTransition);
    EXPECT_EQ(0, rig.consumed[0]);
    // The first step starts the fade, the second brings it to 0.25 of the 0.5 it needs, and this
    // one completes it. Until then the trigger stays set and its consumed flag stays 0.
    rig.Step(0.25F);
    EXPECT_FALSE(rig.memory->m_InTransition);
    EXPECT_EQ(1u, rig.memory->m_CurrentStateIndex);
    EXPECT_EQ(1, rig.consumed[0]);
    // A step just marks the trigger in `consumed` and leaves the parameters alone. This call
    // clears the parameter and then the mark, so it has to run before the next step.
    ApplyConsumedTriggers(rig.consumed, 2, *rig.parameters);
    EXPECT_EQ(0, rig.parameters->m_BoolValues[0]);
    EXPECT_EQ(0, rig.consumed[0]);
    rig.Step(0.25F);
    EXPECT_FALSE(rig.memory->m_InTransition); // B's trigger transition has nothing to fire on
}

TEST(StateMachine, LeafListsCarryStateOptionsAndAutoWeights)
{
    MachineRig rig;
    auto& b = rig.b;
    // Speed 0.25 lies a quarter of the way between the thresholds 0 and 1, which gives the two
    // leaves the weights 0.75 and 0.25. After the identifier a leaf takes its speed, its cycle
    // offset and its mirror flag.
    BlendTreeConstant* blend =
        b.Tree({b.Node1D(kSpeed, {0, 1}, {1, 2}), b.Leaf(100, 1.0F, 0.1F), b.Leaf(101, -1.0F, 0.2F, true)});
    StateConstant* a = b.State(kA, {blend, nullptr}, {b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)}, 1.0F)}, 0);
    // State options combine with those of the leaf: signs of speed multiply, mirror flags cancel
    // in pairs and cycle offsets add up, as in 0.5 + 0.1 = 0.6 for the first leaf.
    a->m_Speed = -2.0F;
    a->m_Mirror = true;
    a->m_CycleOffset = 0.5F;
    StateConstant* second = b.State(kB, {nullptr, b.Tree({b.Leaf(102)})}, {}, 2);
    // A has a tree in motion set 0 and none in set 1, B the other way round. The fade therefore
    // moves weight from one set to the other.
    rig.Build({a, second}, {}, 2);
    rig.parameters->m_FloatValues[0] = 0.25F;
    rig.Step(0.1F);
    const MotionSetLeafList& list = rig.result->current.leafLists[0];
    ASSERT_EQ(2u, list.count);
    EXPECT_EQ(0, list.clipIndices[0]);
    EXPECT_EQ(1, list.clipIndices[1]);
    EXPECT_FLOAT_EQ(0.75F, list.weights[0]);
    EXPECT_EQ(1, list.reversed[0]); // negative speed
    EXPECT_EQ(0, list.reversed[1]); // reversed leaf, negative speed
    EXPECT_EQ(1, list.mirror[0]);
    EXPECT_EQ(0, list.mirror[1]);
    EXPECT_FLOAT_EQ(0.6F, list.cycleOffsets[0]);
    EXPECT_EQ(0u, rig.result->current.leafLists[1].count);
    // Cycle 0.75 x 1 + 0.25 x 2 = 1.25 s at speed 2; motion set 1 has no tree here.
    EXPECT_FLOAT_EQ(0.625F, rig.memory->m_CurrentStateDuration);
    // The pointer is read again after later steps, which works because a step rewrites this array
    // in place.
    const float* auto_ = rig.memory->m_MotionSetAutoWeightArray.Get();
    EXPECT_EQ(1.0F, auto_[0]);
    EXPECT_EQ(0.0F, auto_[1]);

    rig.Set(1, 1);
    rig.Step(0.1F);
    // Fade lengths are measured in durations of the state being left. A lasts 0.625 s, so 0.3125 s
    // is half of a fade of length 1; the step before it just started the fade.
    rig.Step(0.3125F); // half the state's duration into a 1 s fade
    EXPECT_FLOAT_EQ(0.5F, rig.result->blendFactor);
    EXPECT_EQ(1u, rig.result->next.leafLists[1].count);
    EXPECT_EQ(2, rig.result->next.leafLists[1].clipIndices[0]);
    // Each set gets the share of the state that has a tree there: 1 - 0.5 from A for set 0, and
    // 0.5 from B for set 1.
    EXPECT_FLOAT_EQ(0.5F, auto_[0]);
    EXPECT_FLOAT_EQ(0.5F, auto_[1]);
}

TEST(StateMachine, ZeroSpeedHoldsTimeAndCarriesNothing)
{
    MachineRig rig;
    auto& b = rig.b;
    StateConstant* frozen = rig.ClipState(kA, 0, {b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)}, 0.0F, 0.3F)});
    frozen->m_Speed = 0.0F;
    rig.Build({frozen, rig.ClipState(kB, 1, {})});
    rig.Step(0.5F);
    rig.Step(0.5F);
    EXPECT_EQ(0.0F, rig.result->current.time);
    // Duration is cycle length over speed, so speed 0 makes it infinite. Time stands still, but
    // conditions that don't depend on time can still end the state.
    EXPECT_TRUE(std::isinf(rig.memory->m_CurrentStateDuration));
    rig.Set(1, 1);
    rig.Step(0.5F);
    EXPECT_EQ(1u, rig.memory->m_CurrentStateIndex);
    // Just the transition's offset. Turning a leftover part of a cycle into seconds with an
    // infinite duration would give infinity or NaN, so nothing may be carried over.
    EXPECT_FLOAT_EQ(0.3F, rig.result->next.time);
}

TEST(StateMachine, BuffersAndEmptyMachines)
{
    MachineRig rig;
    auto& b = rig.b;
    // The last two arguments are the number of motion sets, 3, and the index of the default state,
    // 1, where new memory starts.
    StateMachineConstant* machine = b.StateMachine({rig.ClipState(kA, 0, {}), rig.ClipState(kB, 1, {})}, {}, 3, 1);
    StateMachineMemory* memory = CreateStateMachineMemory(*machine, rig.allocator);
    EXPECT_EQ(1u, memory->m_CurrentStateIndex);
    EXPECT_EQ(3u, memory->m_MotionSetCount);
    // A leaf capacity of 0 still gives one list per motion set, but the lists hold null arrays.
    StateMachineStepResult* result = CreateStateMachineStepResult(*machine, 0, rig.allocator);
    EXPECT_EQ(3u, result->motionSetCount);
    EXPECT_EQ(nullptr, result->current.leafLists[2].weights);
    StateMachineScratch* scratch = CreateStateMachineScratch(*machine, 6, rig.allocator);
    EXPECT_EQ(3u, scratch->set.count);
    EXPECT_EQ(6u, scratch->set.outputs[2]->capacity);
    EXPECT_EQ(1u, scratch->set.workspaces[0]->count);
    DestroyStateMachineMemory(memory, rig.allocator);
    DestroyStateMachineStepResult(result, rig.allocator);
    DestroyStateMachineScratch(scratch, rig.allocator);
    DestroyStateMachineScratch(nullptr, rig.allocator);

    rig.Build({});
    // A machine without states has nothing to evaluate, yet a step must still reset its outputs.
    // The 5 is planted so that a skipped reset would show.
    rig.memory->m_MotionSetAutoWeightArray.Get()[0] = 5.0F;
    rig.Step(0.1F);
    EXPECT_EQ(0.0F, rig.memory->m_MotionSetAutoWeightArray.Get()[0]);
    EXPECT_EQ(0.0F, rig.result->blendFactor);
}

TEST(StateMachine, StepsAllocateNothing)
{
    MachineRig rig;
    auto& b = rig.b;
    BlendTreeConstant* blend = b.Tree({b.Node1D(kSpeed, {0, 1}, {1, 2}), b.Leaf(100), b.Leaf(101)});
    // The machine keeps moving for the whole run: A leaves on the trigger or through the any-state
    // transition, and B returns halfway through its 4 s clip.
    rig.Build({b.State(kA, {blend}, {b.Transition(1, {b.Condition(kConditionIf, kTrigger, 0)}, 0.5F)}, 0),
               rig.ClipState(kB, 2, {b.Transition(0, {b.Condition(kConditionExitTime, 0, 0, 0.5F)}, 0.25F)})},
              {b.Transition(1, {b.Condition(kConditionGreater, kCount, 5.0F)}, 0.1F)});
    // Both counts are taken after Build, so creating the buffers is left out and any later
    // difference comes from the loop.
    const size_t made = rig.allocator.Allocations();
    const long long engine = CountedAllocations();
    for (int i = 0; i < 200; ++i)
    {
        // The speed sweeps through the blend from 0 to 0.9, the trigger is set on six of the 200
        // steps, and a count of 9 lets the any-state transition pass on every fiftieth. Idle,
        // fading and blending steps are thus all measured.
        rig.parameters->m_FloatValues[0] = float(i % 10) / 10.0F;
        if (i % 37 == 0)
            rig.Set(0, 1);
        rig.parameters->m_IntValues[0] = i % 50 == 0 ? 9 : 0;
        rig.Step(0.05F);
        ApplyConsumedTriggers(rig.consumed, 2, *rig.parameters);
    }
    EXPECT_EQ(made, rig.allocator.Allocations());
    EXPECT_EQ(engine, CountedAllocations());
}

TEST(StateMachine, TransitionIdentifiersNameTheirList)
{
    MachineRig rig;
    auto& b = rig.b;
    TransitionConstant* own = b.Transition(1, {b.Condition(kConditionIf, kTrigger, 0)});
    // The count is 0, so this one fails, as does A's own transition with its trigger clear. The
    // second any-state entry fires, and its identifier has to show index 1 and not the first
    // place.
    TransitionConstant* first = b.Transition(1, {b.Condition(kConditionIf, kCount, 0)});
    TransitionConstant* second = b.Transition(1, {b.Condition(kConditionIf, kFlag, 0)}, 1.0F);
    rig.Build({rig.ClipState(kA, 0, {own}), rig.ClipState(kB, 1, {})}, {first, second});
    rig.Set(1, 1);
    rig.Step(0.1F);
    EXPECT_EQ(kAnyStateTransitionBase + 1, rig.memory->m_TransitionId);
    const StateConstant& a = *rig.machine->m_StateConstantArray[0];
    // Identifiers from the base upward index the any-state list and small ones index the given
    // state's own list. A play request has no transition constant and index 5 is past the end of a
    // list of one, so both give null.
    EXPECT_EQ(second, ResolveTransition(*rig.machine, a, kAnyStateTransitionBase + 1));
    EXPECT_EQ(own, ResolveTransition(*rig.machine, a, 0));
    EXPECT_EQ(nullptr, ResolveTransition(*rig.machine, a, kPlayRequestTransition));
    EXPECT_EQ(nullptr, ResolveTransition(*rig.machine, a, 5));
}
