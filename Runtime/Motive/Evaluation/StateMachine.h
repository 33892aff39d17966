#pragma once
// State machines of an animator controller: the runtime memory of one state machine, the
// per-step result (weighted clip leaves of the current and next state per motion set) and
// scratch, and the step that advances states, tests conditions and starts, interrupts and
// ends transitions. Everything a step touches is created beforehand with fixed
// capacities; a step never allocates. One animator per thread; constants are shared.

#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/OffsetPtr.h"

#include <cstdint>

namespace motive
{
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// Transition identifiers: state transition index, any-state from 20000, play request 30000.
inline constexpr uint32_t kAnyStateTransitionBase = 20000;
inline constexpr uint32_t kPlayRequestTransition = 30000;

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0.0F;
    float m_NextStatePreviousTime = 0.0F;
    float m_CurrentStateDuration = 0.0F;
    float m_NextStateDuration = 0.0F;
    float m_ExitStateDuration = 0.0F;
    float m_TransitionTime = 0.0F;
    float m_TransitionDuration = 0.0F;
    float m_TransitionOffset = 0.0F;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A jump into a state; a transition start rewrites it with a target hash of 0.
struct PlayStateRequest
{
    uint32_t targetStateHash = 0;
    float normalizedTime = 0.0F;
    float transitionDuration = 0.0F;
    float transitionTime = 0.0F;
    float carriedOverSeconds = 0.0F;
};

struct StateMachineStepInput
{
    float deltaTime = 0.0F;
    const ValueArray* parameters = nullptr;
    const float* motionSetTimingWeights = nullptr;
    PlayStateRequest* playRequest = nullptr;
};

struct MotionSetLeafList
{
    uint32_t count = 0;
    uint32_t capacity = 0;
    int32_t* clipIndices = nullptr;
    float* weights = nullptr;
    uint8_t* reversed = nullptr;
    uint8_t* mirror = nullptr;
    float* cycleOffsets = nullptr;
};

struct StatePlaybackResult
{
    MotionSetLeafList* leafLists = nullptr;
    float time = 0.0F;
    float previousTime = 0.0F;
    bool ikOnFeet = false;
};

struct StateMachineStepResult
{
    float blendFactor = 0.0F;
    StatePlaybackResult current;
    StatePlaybackResult next;
    uint32_t motionSetCount = 0;
};

struct BlendTreeEvaluationSet
{
    BlendTreeInput** inputs = nullptr;
    BlendTreeOutput** outputs = nullptr;
    BlendTreeWorkspace** workspaces = nullptr;
    uint32_t count = 0;
};

// The caller points values and consumedTriggers (one byte per bool parameter) at the
// controller's before each step.
struct StateMachineScratch
{
    BlendTreeEvaluationSet set;
    const ValueArrayConstant* values = nullptr;
    uint8_t* consumedTriggers = nullptr;
    uint32_t consumedTriggerCount = 0;
};

struct ConditionContext
{
    const ValueArray* parameters = nullptr;
    float time = 0.0F;
    float previousTime = 0.0F;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineStepResult* CreateStateMachineStepResult(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                     memory::Allocator& allocator);
void DestroyStateMachineStepResult(StateMachineStepResult* result, memory::Allocator& allocator);
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t leafCapacity,
                                               memory::Allocator& allocator);
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator);

void StepStateMachine(const StateMachineConstant& constant, const StateMachineStepInput& input,
                      StateMachineStepResult& result, StateMachineMemory& memory, StateMachineScratch& scratch,
                      const ClipTable& clips);
void AdvanceStatePlayback(const ValueArrayConstant* values, const StateConstant& state,
                          const StateMachineStepInput& input, StateMachineMemory& memory, float& duration,
                          StatePlaybackResult& result, BlendTreeEvaluationSet& set, bool isCurrent,
                          const ClipTable& clips, uint32_t motionSetCount);
// The state's weighted cycle length before speed.
float GatherStateLeaves(const StateConstant& state, StatePlaybackResult& target, BlendTreeEvaluationSet& set,
                        const ValueArrayConstant* values, const StateMachineStepInput& input, const ClipTable& clips,
                        uint32_t motionSetCount);
void TestTransitionConditions(const TransitionConstant& transition, const ConditionContext& context, bool& pass,
                              float& overshoot, const ValueArrayConstant* values);
int32_t FindStateIndexByHash(const StateMachineConstant& constant, uint32_t hash);
// The transition of an identifier; null for a play request or an index out of range.
const TransitionConstant* ResolveTransition(const StateMachineConstant& constant, const StateConstant& state,
                                            uint32_t id);
// Clears the bool parameters whose consumed flag is set, and the flags.
void ApplyConsumedTriggers(uint8_t* consumedTriggers, uint32_t count, ValueArray& parameters);
} // namespace motive
