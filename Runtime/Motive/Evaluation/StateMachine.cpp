/*
 * Plays one state machine forward by a step: it advances the current state, starts a play request
 * or transition, advances the next state and hands over when the transition completes. Indices,
 * times and the running transition persist in the memory, while the result holds this step's times
 * and leaf lists. Both states evaluate their blend trees in the same scratch buffers, so leaves
 * are copied into the result's lists before the next evaluation. A taken transition rewrites the
 * play request to tell the next state where to start, so the current state must have read it by
 * then. Used-up triggers are merely flagged in the scratch, and a separate call clears them.
 */
#include "Runtime/Motive/Evaluation/StateMachine.h"

#include "Runtime/Motive/Evaluation/ValueArray.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace motive
{
namespace
{
// The alignment is raised to that of T when the caller asks for less. A failed allocation gives
// null and constructs nothing.
template <class T> T* NewRecordIn(memory::Allocator& allocator, size_t alignment = 4)
{
    void* memory = allocator.Allocate(sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Null stands for both an empty array and a failed allocation, so a caller has to compare with n
// to tell them apart. Elements are value-initialised: numbers start at 0 and pointers at null.
template <class T> T* NewArrayIn(uint32_t n, memory::Allocator& allocator)
{
    if (n == 0)
        return nullptr;
    T* data = static_cast<T*>(allocator.Allocate(sizeof(T) * n, alignof(T) < 4 ? 4 : alignof(T)));
    if (data != nullptr)
        for (uint32_t i = 0; i < n; ++i)
            new (data + i) T();
    return data;
}

void Free(void* pointer, memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// An index past the end and an empty slot both give null, so callers need one check for either.
const StateConstant* StateAt(const StateMachineConstant& constant, uint32_t index)
{
    if (index >= constant.m_StateConstantArray.m_Count || constant.m_StateConstantArray[index].IsNull())
        return nullptr;
    return constant.m_StateConstantArray[index].Get();
}

// The value constant of a parameter, or null when the controller lacks it.
const ValueConstant* FindParameter(const ValueArrayConstant* values, uint32_t id)
{
    const int32_t record = FindValueIndex(values, id);
    return record < 0 ? nullptr : &values->m_ValueArray[uint32_t(record)];
}

// The return value says whether the parameter could be read, and value holds its state. Keeping
// the two apart makes a parameter of the wrong type fail kConditionIf and kConditionIfNot alike,
// instead of counting as false and passing the negated test.
bool ReadBool(const ValueArray& parameters, const ValueConstant& p, bool& value)
{
    if ((p.m_Type != kBoolType && p.m_Type != kTriggerType) || p.m_Index >= parameters.m_BoolValues.m_Count)
        return false;
    value = parameters.m_BoolValues[p.m_Index] != 0;
    return true;
}

bool ReadNumber(const ValueArray& parameters, const ValueConstant& p, float& value)
{
    if (p.m_Type == kIntType && p.m_Index < parameters.m_IntValues.m_Count)
        value = float(parameters.m_IntValues[p.m_Index]);
    else if (p.m_Type == kFloatType && p.m_Index < parameters.m_FloatValues.m_Count)
        value = parameters.m_FloatValues[p.m_Index];
    else
        return false;
    return true;
}

// Equality tests accept int parameters only, so a float parameter fails both kConditionEquals and
// kConditionNotEqual. The int is compared as a float, which is exact up to 16,777,216 in
// magnitude.
bool ReadInt(const ValueArray& parameters, const ValueConstant& p, float& value)
{
    if (p.m_Type != kIntType || p.m_Index >= parameters.m_IntValues.m_Count)
        return false;
    value = float(parameters.m_IntValues[p.m_Index]);
    return true;
}

bool ExitTimePasses(float exitTime, const ConditionContext& context, float& overshoot)
{
    const float t = context.time, t0 = context.previousTime;
    // An exit time above 1 is compared with the total time, so it is crossed once and not in every
    // cycle. With 2.5, a step from 2.4 to 2.6 passes with an overshoot of 0.1.
    if (exitTime > 1.0F)
    {
        if (t0 < exitTime && exitTime <= t)
        {
            overshoot = t - exitTime;
            return true;
        }
        return false;
    }
    // An exit time of 1 or less can pass in each cycle, so just the fractions of the times count.
    // A start fraction above the end fraction means the step crossed a cycle boundary.
    const float f0 = std::fmod(t0, 1.0F), f = std::fmod(t, 1.0F);
    const bool wrapped = f0 > f;
    // A wrapped step is tested as two windows, one on each side of the boundary. From 0.9 to 1.1
    // they are (-0.1, 0.1] and (0.9, 1.1]: an exit time of 0.05 passes in the first with overshoot
    // 0.05, and 0.95 in the second with 0.15. Without a wrap both windows are the same. They
    // exclude the start and include the end, so a time on the border of two steps passes once.
    const float g0 = wrapped ? f0 - 1.0F : f0;
    const float g = wrapped ? f + 1.0F : f;
    if (g0 < exitTime && exitTime <= f)
    {
        overshoot = f - exitTime;
        return true;
    }
    if (f0 < exitTime && exitTime <= g)
    {
        overshoot = g - exitTime;
        return true;
    }
    return false;
}

bool ConditionPasses(const ConditionConstant& condition, const ConditionContext& context,
                     const ValueArrayConstant* values, float& overshoot)
{
    // Handled before the lookup because an exit time has no parameter and would otherwise fail
    // there.
    if (condition.m_ConditionMode == kConditionExitTime)
        return ExitTimePasses(condition.m_ExitTime, context, overshoot);
    const ValueConstant* p = FindParameter(values, condition.m_EventID);
    if (p == nullptr || context.parameters == nullptr)
        return false;
    const ValueArray& parameters = *context.parameters;
    bool flag = false;
    float number = 0.0F;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf:
        return ReadBool(parameters, *p, flag) && flag;
    case kConditionIfNot:
        return ReadBool(parameters, *p, flag) && !flag;
    case kConditionGreater:
        return ReadNumber(parameters, *p, number) && number > condition.m_EventThreshold;
    case kConditionLess:
        return ReadNumber(parameters, *p, number) && number < condition.m_EventThreshold;
    case kConditionEquals:
        return ReadInt(parameters, *p, number) && number == condition.m_EventThreshold;
    case kConditionNotEqual:
        return ReadInt(parameters, *p, number) && number != condition.m_EventThreshold;
    default:
        return false;
    }
}

uint32_t ListCount(const StateConstant& state, uint32_t motionSetCount, const BlendTreeEvaluationSet& set)
{
    // A motion set takes part only if the state, the caller and the scratch all cover it; the
    // smallest count keeps the indexing below within all three.
    return std::min({state.m_MotionSetCount, motionSetCount, set.count});
}

void ClearLists(StatePlaybackResult& result, uint32_t count)
{
    for (uint32_t m = 0; result.leafLists != nullptr && m < count; ++m)
        result.leafLists[m].count = 0;
}

// Seconds past an exit time carried into the next state; nothing from a state that never ends.
float CarriedSeconds(float overshoot, float duration)
{
    // The overshoot is in cycles: 0.1 past the exit time in a cycle of 2 seconds carries 0.2
    // seconds. The finite test also matters for a zero overshoot, since 0 times infinity is NaN.
    return std::isfinite(duration) ? overshoot * duration : 0.0F;
}

// Each motion set has one workspace that serves the trees of all states, so it is sized for the
// largest tree in the machine.
uint32_t LargestTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantArray.m_Count; ++s)
    {
        const StateConstant* state = StateAt(constant, s);
        if (state == nullptr)
            continue;
        for (uint32_t t = 0; t < state->m_BlendTreeConstantArray.m_Count; ++t)
            if (!state->m_BlendTreeConstantArray[t].IsNull())
                largest = std::max(largest, state->m_BlendTreeConstantArray[t]->m_NodeArray.m_Count);
    }
    return largest;
}

void CreateLists(StatePlaybackResult& result, uint32_t motionSets, uint32_t capacity, memory::Allocator& allocator)
{
    result.leafLists = NewArrayIn<MotionSetLeafList>(motionSets, allocator);
    for (uint32_t m = 0; result.leafLists != nullptr && m < motionSets; ++m)
    {
        MotionSetLeafList& list = result.leafLists[m];
        list.clipIndices = NewArrayIn<int32_t>(capacity, allocator);
        list.weights = NewArrayIn<float>(capacity, allocator);
        list.reversed = NewArrayIn<uint8_t>(capacity, allocator);
        list.mirror = NewArrayIn<uint8_t>(capacity, allocator);
        list.cycleOffsets = NewArrayIn<float>(capacity, allocator);
        // The arrays of a list are filled in parallel, so one missing array makes the whole list
        // unusable. Capacity 0 then stops GatherStateLeaves from writing to it.
        const bool complete = list.clipIndices != nullptr && list.weights != nullptr && list.reversed != nullptr &&
                              list.mirror != nullptr && list.cycleOffsets != nullptr;
        list.capacity = complete ? capacity : 0u;
    }
}

void DestroyLists(StatePlaybackResult& result, uint32_t motionSets, memory::Allocator& allocator)
{
    if (result.leafLists == nullptr)
        return;
    for (uint32_t m = 0; m < motionSets; ++m)
    {
        MotionSetLeafList& list = result.leafLists[m];
        Free(list.clipIndices, allocator);
        Free(list.weights, allocator);
        Free(list.reversed, allocator);
        Free(list.mirror, allocator);
        Free(list.cycleOffsets, allocator);
    }
    Free(result.leafLists, allocator);
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = NewRecordIn<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // The index is not checked here; StepStateMachine looks it up again in each step and copes
    // with a missing state.
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    float* weights = NewArrayIn<float>(constant.m_MotionSetCount, allocator);
    memory->m_MotionSetAutoWeightArray.Set(weights);
    // The count drops to 0 when the array is absent, which makes the weight loops in
    // StepStateMachine run zero times instead of writing through null.
    memory->m_MotionSetCount = memory->m_MotionSetAutoWeightArray.IsNull() ? 0u : constant.m_MotionSetCount;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    Free(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    allocator.Deallocate(memory);
}

StateMachineStepResult* CreateStateMachineStepResult(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                     memory::Allocator& allocator)
{
    StateMachineStepResult* result = NewRecordIn<StateMachineStepResult>(allocator);
    if (result == nullptr)
        return nullptr;
    CreateLists(result->current, constant.m_MotionSetCount, leafCapacity, allocator);
    CreateLists(result->next, constant.m_MotionSetCount, leafCapacity, allocator);
    const bool complete =
        constant.m_MotionSetCount == 0 || (result->current.leafLists != nullptr && result->next.leafLists != nullptr);
    result->motionSetCount = complete ? constant.m_MotionSetCount : 0u;
    return result;
}

void DestroyStateMachineStepResult(StateMachineStepResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    DestroyLists(result->current, result->motionSetCount, allocator);
    DestroyLists(result->next, result->motionSetCount, allocator);
    allocator.Deallocate(result);
}

StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t leafCapacity,
                                               memory::Allocator& allocator)
{
    StateMachineScratch* scratch = NewRecordIn<StateMachineScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    const uint32_t n = constant.m_MotionSetCount;
    BlendTreeEvaluationSet& set = scratch->set;
    set.inputs = NewArrayIn<BlendTreeInput*>(n, allocator);
    set.outputs = NewArrayIn<BlendTreeOutput*>(n, allocator);
    set.workspaces = NewArrayIn<BlendTreeWorkspace*>(n, allocator);
    if (n == 0 || set.inputs == nullptr || set.outputs == nullptr || set.workspaces == nullptr)
        return scratch;
    // Leaf capacity comes from the caller, but the node count is found by a scan over all states,
    // so this belongs in set-up and not in a step.
    const uint32_t nodes = LargestTreeNodeCount(constant);
    set.count = n;
    for (uint32_t m = 0; m < n; ++m)
    {
        set.inputs[m] = CreateBlendTreeInput(allocator);
        set.outputs[m] = CreateBlendTreeOutput(leafCapacity, allocator);
        set.workspaces[m] = CreateBlendTreeWorkspace(nodes, allocator);
        // Evaluation has to stop before the first set that lacks a buffer: a failure at set 2 of 4
        // leaves a count of 2.
        if (set.inputs[m] == nullptr || set.outputs[m] == nullptr || set.workspaces[m] == nullptr)
            set.count = std::min(set.count, m);
    }
    return scratch;
}

void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    BlendTreeEvaluationSet& set = scratch->set;
    for (uint32_t m = 0; set.inputs != nullptr && set.outputs != nullptr && set.workspaces != nullptr && m < set.count;
         ++m)
    {
        DestroyBlendTreeInput(set.inputs[m], allocator);
        DestroyBlendTreeOutput(set.outputs[m], allocator);
        DestroyBlendTreeWorkspace(set.workspaces[m], allocator);
    }
    Free(set.inputs, allocator);
    Free(set.outputs, allocator);
    Free(set.workspaces, allocator);
    allocator.Deallocate(scratch);
}

int32_t FindStateIndexByHash(const StateMachineConstant& constant, uint32_t hash)
{
    // The hash may be that of the path or of the name. Where several states match, the first in
    // array order wins, so a name shared by two states always leads to the earlier one.
    for (uint32_t s = 0; s < constant.m_StateConstantArray.m_Count; ++s)
    {
        const StateConstant* state = StateAt(constant, s);
        if (state != nullptr && (state->m_PathID == hash || state->m_NameID == hash))
            return int32_t(s);
    }
    return -1;
}

const TransitionConstant* ResolveTransition(const StateMachineConstant& constant, const StateConstant& state,
                                            uint32_t id)
{
    const BlobArray<OffsetPtr<TransitionConstant>>* list = &state.m_TransitionConstantArray;
    // Ids fall into three ranges: below kAnyStateTransitionBase an index into the state's own
    // list, from there an index into the any-state list, and from kPlayRequestTransition on no
    // transition constant at all. The last range is tested first, or a play request would be taken
    // for an any-state index. kAnyStateTransitionBase + 2 is the third any-state transition.
    if (id >= kPlayRequestTransition)
        return nullptr;
    if (id >= kAnyStateTransitionBase)
    {
        list = &constant.m_AnyStateTransitionConstantArray;
        id -= kAnyStateTransitionBase;
    }
    return id < list->m_Count ? (*list)[id].Get() : nullptr;
}

void TestTransitionConditions(const TransitionConstant& transition, const ConditionContext& context, bool& pass,
                              float& overshoot, const ValueArrayConstant* values)
{
    // A transition without conditions never passes. Otherwise all conditions must hold, and the
    // first that fails ends the test.
    pass = transition.m_ConditionConstantArray.m_Count != 0;
    overshoot = 0.0F;
    for (uint32_t c = 0; c < transition.m_ConditionConstantArray.m_Count; ++c)
    {
        // Cleared ahead of each condition so that the early return reports failure even after
        // earlier ones held. The overshoot may then still hold a value from an earlier exit time,
        // so it counts only together with pass.
        pass = false;
        const ConditionConstant* condition = transition.m_ConditionConstantArray[c].Get();
        float conditionOvershoot = 0.0F;
        if (condition == nullptr || !ConditionPasses(*condition, context, values, conditionOvershoot))
            return;
        // With several exit-time conditions the last one supplies the overshoot.
        if (condition->m_ConditionMode == kConditionExitTime)
            overshoot = conditionOvershoot;
        pass = true;
    }
}

// Evaluates the blend tree of each motion set, appends its leaves to the target's lists and
// returns the blended cycle length in seconds at speed 1. Leaves are added behind the existing
// count, so the lists have to be cleared first, as AdvanceStatePlayback does.
float GatherStateLeaves(const StateConstant& state, StatePlaybackResult& target, BlendTreeEvaluationSet& set,
                        const ValueArrayConstant* values, const StateMachineStepInput& input, const ClipTable& clips,
                        uint32_t motionSetCount)
{
    const uint32_t count = ListCount(state, motionSetCount, set);
    const int32_t* treeIndices = state.m_BlendTreeConstantIndexArray.Get();
    const LeafInfoConstant* infos = state.m_LeafInfoArray.Get();
    // A motion set need not have a tree in this state: a negative or too large index gives null,
    // and the set then adds neither leaves nor cycle length.
    auto treeOf = [&](uint32_t m) -> const BlendTreeConstant*
    {
        if (treeIndices == nullptr || treeIndices[m] < 0 ||
            uint32_t(treeIndices[m]) >= state.m_BlendTreeConstantArray.m_Count)
            return nullptr;
        return state.m_BlendTreeConstantArray[uint32_t(treeIndices[m])].Get();
    };
    float sum = 0.0F;
    for (uint32_t m = 0; m < count; ++m)
    {
        const BlendTreeConstant* tree = treeOf(m);
        if (tree == nullptr || infos == nullptr)
            continue;
        const LeafInfoConstant& info = infos[m];
        BlendTreeInput& treeInput = *set.inputs[m];
        BlendTreeOutput& output = *set.outputs[m];
        treeInput.values = values;
        treeInput.parameters = input.parameters;
        EvaluateBlendTree(*tree, treeInput, output, *set.workspaces[m], clips, info.m_IndexOffset);

        MotionSetLeafList& list = target.leafLists[m];
        uint32_t search = 0;
        // A clipID of -1 marks the end of the tree's leaves.
        for (uint32_t i = 0; i < output.capacity && output.leaves[i].clipID != -1 && list.count < list.capacity; ++i)
        {
            const BlendTreeLeaf& leaf = output.leaves[i];
            const uint32_t at = list.count;
            // The entry is written at the current count but becomes part of the list only when the
            // count goes up below. If the clip is not found, the break leaves these values outside
            // the list.
            list.weights[at] = leaf.weight;
            // Two reversals cancel: a reversed leaf in a state with negative speed plays forward.
            // The mirror flags combine in the same way.
            list.reversed[at] = uint8_t((leaf.reverse != 0) != (state.m_Speed < 0.0F));
            list.mirror[at] = uint8_t((leaf.mirror != 0) != state.m_Mirror);
            list.cycleOffsets[at] = leaf.cycleOffset + state.m_CycleOffset;
            // The search goes on from the last match instead of starting over, so the leaves must
            // come in the order of m_IDArray. That also gives repeated clips their own slots: with
            // ids {7, 7, 9} and offset 10, leaves 7, 7 and 9 get indices 10, 11 and 12.
            while (search < info.m_IDArray.m_Count && info.m_IDArray[search] != uint32_t(leaf.clipID))
                ++search;
            if (search == info.m_IDArray.m_Count)
                break;
            list.clipIndices[at] = int32_t(info.m_IndexOffset + search);
            ++search;
            ++list.count;
        }

        // Higher motion sets with a tree take their part of the timing first, and lower ones share
        // the rest. With timing weights {1, 0.25} and cycles of 2 and 4 seconds, set 1 has 0.25
        // and set 0 keeps 0.75, giving 2.5 seconds. Without timing weights set 0 alone decides.
        float share = 1.0F;
        const float* timing = input.motionSetTimingWeights;
        for (uint32_t k = count; k-- > m + 1;)
            if (treeOf(k) != nullptr)
                share -= share * (timing != nullptr ? timing[k] : 0.0F);
        sum += share * output.cycleLength * (timing != nullptr ? timing[m] : (m == 0 ? 1.0F : 0.0F));
    }
    return sum;
}

// Evaluates one state and moves its normalised time, where 1 is a full cycle. The duration is
// worked out afresh from this step's parameters, so a changed blend alters the pace from here on
// without moving the time already reached.
void AdvanceStatePlayback(const ValueArrayConstant* values, const StateConstant& state,
                          const StateMachineStepInput& input, StateMachineMemory& memory, float& duration,
                          StatePlaybackResult& result, BlendTreeEvaluationSet& set, bool isCurrent,
                          const ClipTable& clips, uint32_t motionSetCount)
{
    ClearLists(result, ListCount(state, motionSetCount, set));
    result.ikOnFeet = state.m_IKOnFeet;
    const float cycle = GatherStateLeaves(state, result, set, values, input, clips, motionSetCount);
    // A state that does not move never ends: infinite seconds per cycle.
    duration = state.m_Speed == 0.0F ? std::numeric_limits<float>::infinity() : cycle / std::fabs(state.m_Speed);
    // A state without length counts as one second long, which avoids a division by zero; an
    // infinite duration gives a step of 0. A cycle of 2 seconds at speed 2 lasts 1 second, so 0.1
    // seconds advance it by 0.1. Negative speed also moves time forward, as the reversal sits in
    // the leaf flags.
    const float d = duration == 0.0F ? 1.0F : duration;
    const float step = input.deltaTime / d;

    float time = 0.0F, before = 0.0F;
    PlayStateRequest* request = input.playRequest;
    // A target hash of 0 means that the state being advanced restarts at the requested time. It
    // reaches the current state from the caller, or the next state from a transition just taken.
    // With normalizedTime 0.25 and 0.2 carried seconds in a 2 second cycle, the time becomes 0.35.
    if (memory.m_ActiveGotoState && request != nullptr && request->targetStateHash == 0)
    {
        time = request->normalizedTime + request->carriedOverSeconds / d;
        // The previous time is set one step back, so the interval looks like an ordinary step and
        // does not span the jump.
        before = time - step;
        // The request is used up here: the flag and the carried seconds are cleared so that a
        // later advance does not restart the state again.
        memory.m_ActiveGotoState = false;
        request->carriedOverSeconds = 0.0F;
    }
    else
    {
        before = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        time = before + step;
    }
    result.time = time;
    result.previousTime = before;
    if (isCurrent)
    {
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = duration;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = duration;
    }
}

void StepStateMachine(const StateMachineConstant& constant, const StateMachineStepInput& input,
                      StateMachineStepResult& result, StateMachineMemory& memory, StateMachineScratch& scratch,
                      const ClipTable& clips)
{
    // The loops below index both the result's lists and the weights in the memory, so the smaller
    // count applies.
    const uint32_t motionSets = std::min(result.motionSetCount, memory.m_MotionSetCount);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    result.blendFactor = 0.0F;
    ClearLists(result.current, motionSets);
    ClearLists(result.next, motionSets);

    const StateConstant* current = StateAt(constant, memory.m_CurrentStateIndex);
    if (current == nullptr)
    {
        std::fill(autoWeights, autoWeights + motionSets, 0.0F);
        return;
    }
    const ValueArrayConstant* values = scratch.values;
    float currentDuration = 0.0F;
    // Has to run first: the transition conditions test the interval it produces, and the seconds
    // carried over use the duration it stores. It also takes up a pending restart, which would
    // otherwise go to the next state.
    AdvanceStatePlayback(values, *current, input, memory, currentDuration, result.current, scratch.set, true, clips,
                         motionSets);

    const ConditionContext context{input.parameters, result.current.time, result.current.previousTime};
    const bool wasInTransition = memory.m_InTransition;
    // The id is resolved against the current state because that state owns the transition, and the
    // current index does not change until the transition ends. A running play request resolves to
    // null.
    const TransitionConstant* running =
        wasInTransition ? ResolveTransition(constant, *current, memory.m_TransitionId) : nullptr;

    auto listEmpty = [&](const StatePlaybackResult& r, uint32_t m)
    { return r.leafLists == nullptr || r.leafLists[m].count == 0; };
    // A set with leaves in the current state starts at full weight and an empty one at 0; the
    // transition part below adjusts sets that are empty on just one side.
    for (uint32_t m = 0; m < motionSets; ++m)
        autoWeights[m] = listEmpty(result.current, m) ? 0.0F : 1.0F;

    bool taken = false;
    float takenOvershoot = 0.0F;
    bool playRequestStarted = false;
    PlayStateRequest* request = input.playRequest;
    // A request that names a state goes ahead of all transitions and may replace a running one,
    // even an atomic one. If the machine has no such state, nothing changes here and the ordinary
    // transitions are still tested.
    if (memory.m_ActiveGotoState && request != nullptr && request->targetStateHash != 0)
    {
        const int32_t found = FindStateIndexByHash(constant, request->targetStateHash);
        if (found >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = uint32_t(found);
            memory.m_TransitionId = kPlayRequestTransition;
            memory.m_TransitionDuration = request->transitionDuration;
            memory.m_TransitionOffset = request->normalizedTime;
            memory.m_TransitionTime = request->transitionTime;
            memory.m_NextStatePreviousTime = request->normalizedTime + request->transitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            playRequestStarted = true;
        }
    }

    // While a play request is blending in, no transition can interrupt it. The block lasts until
    // the hand-over at the end resets the id.
    if (!playRequestStarted && memory.m_TransitionId != kPlayRequestTransition)
    {
        const uint32_t anyCount = constant.m_AnyStateTransitionConstantArray.m_Count;
        const uint32_t stateCount = current->m_TransitionConstantArray.m_Count;
        // Any-state transitions rank above the state's own, and lower indices above higher ones. A
        // running transition yields only to those ranked above it: own transition 3 can be
        // interrupted by any any-state transition and by own 0 to 2, any-state transition 2 by
        // any-state 0 and 1, and an atomic one by none.
        uint32_t anyLimit = anyCount, stateLimit = stateCount;
        if (wasInTransition)
        {
            if (running != nullptr && running->m_Atomic)
                anyLimit = stateLimit = 0;
            else if (memory.m_TransitionId >= kAnyStateTransitionBase)
            {
                anyLimit = std::min(anyCount, memory.m_TransitionId - kAnyStateTransitionBase);
                stateLimit = 0;
            }
            else
                stateLimit = std::min(stateCount, memory.m_TransitionId);
        }
        auto tryList = [&](const BlobArray<OffsetPtr<TransitionConstant>>& list, uint32_t limit, uint32_t base)
        {
            // The first transition that passes ends this loop and, as taken is shared, keeps the
            // second list from being tried.
            for (uint32_t i = 0; i < limit && !taken; ++i)
            {
                const TransitionConstant* transition = list[i].Get();
                if (transition == nullptr || StateAt(constant, transition->m_DestinationState) == nullptr)
                    continue;
                bool pass = false;
                float overshoot = 0.0F;
                TestTransitionConditions(*transition, context, pass, overshoot, values);
                // Self means the current state, even while another transition is running, as its
                // next state has not taken over yet.
                if (!pass || (transition->m_DestinationState == memory.m_CurrentStateIndex &&
                              !transition->m_CanTransitionToSelf))
                    continue;
                taken = true;
                takenOvershoot = overshoot;
                memory.m_InTransition = true;
                memory.m_NextStateIndex = transition->m_DestinationState;
                memory.m_TransitionId = i + base;
                memory.m_TransitionDuration = transition->m_TransitionDuration;
                memory.m_TransitionOffset = transition->m_TransitionOffset;
                memory.m_TransitionTime = 0.0F;
                memory.m_InInterruptedTransition = wasInTransition;
                // From here the request carries a message to the AdvanceStatePlayback call for the
                // next state: hash 0 with the transition's offset as start time. The overshoot is
                // turned into seconds because the next state's cycle may have a different length.
                memory.m_ActiveGotoState = true;
                if (request != nullptr)
                {
                    request->targetStateHash = 0;
                    request->normalizedTime = memory.m_TransitionOffset;
                    request->carriedOverSeconds = CarriedSeconds(overshoot, memory.m_CurrentStateDuration);
                }
            }
        };
        tryList(constant.m_AnyStateTransitionConstantArray, anyLimit, kAnyStateTransitionBase);
        tryList(current->m_TransitionConstantArray, stateLimit, 0);
    }

    // Without a transition the next lists stay empty and the blend factor stays 0.
    if (!memory.m_InTransition)
        return;
    const StateConstant* next = StateAt(constant, memory.m_NextStateIndex);
    if (next == nullptr)
        return;
    // Progress is measured in cycles of the current state. In the step that takes a transition
    // just the overshoot counts, as the rest of the step lay before the exit time. With a duration
    // of 0.25, an overshoot of 0.05 gives 0.2, and a later step of 0.1 seconds in a 2 second cycle
    // adds another 0.2. A duration of 0 completes at once.
    float increment = taken ? 0.0F : input.deltaTime / (currentDuration == 0.0F ? 1.0F : currentDuration);
    increment = memory.m_TransitionDuration == 0.0F
                    ? 1.0F
                    : (increment + (taken ? takenOvershoot : 0.0F)) / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;
    result.blendFactor = std::clamp(memory.m_TransitionTime, 0.0F, 1.0F);
    float nextDuration = 0.0F;
    AdvanceStatePlayback(values, *next, input, memory, nextDuration, result.next, scratch.set, false, clips,
                         motionSets);
    // A motion set with leaves on just one side fades with the blend: at factor 0.25 a set found
    // only in the next state gets 0.25, and one found only in the current state 0.75. Sets with
    // leaves on both sides keep 1, and sets empty on both keep 0.
    for (uint32_t m = 0; m < motionSets; ++m)
    {
        const bool currentEmpty = listEmpty(result.current, m), nextEmpty = listEmpty(result.next, m);
        if (currentEmpty && !nextEmpty)
            autoWeights[m] = result.blendFactor;
        else if (!currentEmpty && nextEmpty)
            autoWeights[m] = 1.0F - result.blendFactor;
    }
    if (memory.m_TransitionTime < 1.0F)
        return;

    // Triggers are used up when the transition ends, not when it starts. The lookup needs the old
    // state index and the transition id, so it must come before the reset below. Just kConditionIf
    // on a trigger parameter counts, and a play request has no transition constant and uses up
    // none.
    if (const TransitionConstant* ended = ResolveTransition(constant, *current, memory.m_TransitionId))
        for (uint32_t c = 0; c < ended->m_ConditionConstantArray.m_Count; ++c)
        {
            const ConditionConstant* condition = ended->m_ConditionConstantArray[c].Get();
            if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
                continue;
            const ValueConstant* p = FindParameter(values, condition->m_EventID);
            if (p != nullptr && p->m_Type == kTriggerType && p->m_Index < scratch.consumedTriggerCount &&
                scratch.consumedTriggers != nullptr)
                scratch.consumedTriggers[p->m_Index] = 1;
        }
    // Hands over: the next state becomes the current one with its time and duration, so it
    // continues without a jump in the next step. Resetting the id also lifts the block that a play
    // request puts on transitions.
    memory.m_InTransition = false;
    memory.m_TransitionTime = 0.0F;
    memory.m_TransitionId = 0;
    memory.m_TransitionDuration = 0.0F;
    memory.m_TransitionOffset = 0.0F;
    memory.m_InInterruptedTransition = false;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    // The lists of both states are still in the result for this step, so a factor of 1 gives the
    // whole weight to the next one.
    result.blendFactor = 1.0F;
}

void ApplyConsumedTriggers(uint8_t* consumedTriggers, uint32_t count, ValueArray& parameters)
{
    // The flags share their index with the bool values, which is where triggers are stored. Each
    // flag is cleared even if it lies beyond those values, so the array starts empty for the next
    // step.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (consumedTriggers[i] != 0 && i < parameters.m_BoolValues.m_Count)
            parameters.m_BoolValues[i] = 0;
        consumedTriggers[i] = 0;
    }
}
} // namespace motive
