/*
 * Builds animation clips and animator controllers in memory, without asset files. Paths,
 * properties and parameter names are stored as CRC32 hashes, so a test has to hash the same text
 * to address them. MakeClip lays out curve data in the clip's own allocator, and MakeController
 * then refers to such clips by their position in its clip list. The scope passed in makes the
 * objects, while the records inside them come from the allocator of the clip or controller they
 * belong to.
 */
#pragma once
// Animator assets made in memory: clips with dense curves and their bindings, and
// controllers of one or more layers whose states each play one clip.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Motive/Assets/AnimatorController.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/Evaluation/StateMachine.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"
#include "tests/support/TestObjectScope.h"

#include <cstring>
#include <utility>
#include <vector>

namespace motive::testing
{
inline uint32_t Hash(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

inline GenericBinding TransformBinding(const char* path, uint32_t kind)
{
    GenericBinding b;
    b.path = Hash(path);
    b.attribute = kind;
    b.classID = 4;
    return b;
}

// The property name is hashed into the attribute, where TransformBinding stores a kind directly.
// The class identifier is narrowed to 16 bits.
inline GenericBinding FloatBinding(const char* path, int classID, const char* property)
{
    GenericBinding b;
    b.path = Hash(path);
    b.attribute = Hash(property);
    b.classID = uint16_t(classID);
    return b;
}

// A clip of one second: dense curves (two rows, at 0 and 1 s) then constant curves, one
// binding per run of curves in bindings' order.
inline AnimationClip* MakeClip(TestObjectScope& scope, const std::vector<GenericBinding>& bindings,
                               const std::vector<float>& start, const std::vector<float>& end,
                               const std::vector<float>& constants = {}, bool loop = false)
{
    AnimationClip* clip = scope.Make<AnimationClip>();
    clip->SetAnimationType(AnimationClip::kGeneric);
    ClipMuscleConstant& muscle = clip->CreateMuscleClip();
    memory::ChainedAllocator& allocator = clip->GetClipAllocator();
    // Copies values into clip-owned memory, so the caller's vectors may go away afterwards. Empty
    // input leaves the array as it was created.
    auto fill = [&](auto& array, const std::vector<float>& values)
    {
        if (values.empty())
            return;
        float* data = static_cast<float*>(allocator.Allocate(sizeof(float) * values.size(), 16));
        std::copy(values.begin(), values.end(), data);
        array.m_Data.Set(data);
        array.m_Count = uint32_t(values.size());
    };
    // Samples are stored row by row: start {1, 2} and end {3, 4} become 1, 2, 3, 4, that is two
    // curves by two frames. Both vectors must have the same length, since the loop over start
    // below also indexes end.
    std::vector<float> rows = start;
    rows.insert(rows.end(), end.begin(), end.end());
    DenseClip& dense = muscle.m_Clip->m_DenseClip;
    dense.m_CurveCount = uint32_t(start.size());
    // Two frames at one sample per second span the one-second clip. Without dense curves there are
    // no frames.
    dense.m_FrameCount = start.empty() ? 0 : 2;
    dense.m_SampleRate = 1.0F;
    fill(dense.m_SampleArray, rows);
    fill(muscle.m_Clip->m_ConstantClip.data, constants);
    // One start and stop pair per curve, dense curves first and constants after them, matching the
    // curve order the bindings must follow. A constant has equal ends.
    std::vector<ValueDelta> deltas;
    for (size_t i = 0; i < start.size(); ++i)
        deltas.push_back({start[i], end[i]});
    for (float c : constants)
        deltas.push_back({c, c});
    if (!deltas.empty())
    {
        auto* data = static_cast<ValueDelta*>(allocator.Allocate(sizeof(ValueDelta) * deltas.size(), 16));
        std::copy(deltas.begin(), deltas.end(), data);
        muscle.m_ValueArrayDelta.m_Data.Set(data);
        muscle.m_ValueArrayDelta.m_Count = uint32_t(deltas.size());
    }
    muscle.m_StartTime = 0.0F;
    muscle.m_StopTime = 1.0F;
    muscle.m_LoopTime = loop;
    clip->GetGenericBindings().Assign(bindings.data(), bindings.data() + bindings.size());
    return clip;
}

// Describes one layer by its states, weight, blending mode and mask. An empty maskPaths means that
// the layer gets no skeleton mask.
struct LayerSpec
{
    LayerSpec(std::vector<uint32_t> s, float w = 1.0F, int32_t mode = 0, std::vector<uint32_t> mask = {})
        : states(std::move(s)), weight(w), blending(mode), maskPaths(std::move(mask))
    {
    }
    std::vector<uint32_t> states; // clip-table entry per state (one leaf each)
    float weight;
    int32_t blending;             // 1 additive
    std::vector<uint32_t> maskPaths;
};

// A controller whose layers each run their own state machine; state 0 of each machine
// moves to state 1 on the trigger "Go". Parameters: "Go" (trigger), "Speed" (float),
// "Flag" (bool). States ask for feet IK when ikOnFeet.
inline AnimatorController* MakeController(TestObjectScope& scope, const std::vector<AnimationClip*>& clips,
                                          const std::vector<LayerSpec>& layers, bool ikOnFeet = false)
{
    AnimatorController* controller = scope.Make<AnimatorController>();
    ControllerConstant& root = controller->CreateControllerConstant();
    // The builder allocates from the controller, so the records made below share the controller's
    // memory.
    ControllerBuilder b(controller->GetAllocator());
    std::vector<LayerConstant*> layerRecords;
    std::vector<StateMachineConstant*> machines;
    for (size_t l = 0; l < layers.size(); ++l)
    {
        std::vector<StateConstant*> states;
        for (size_t s = 0; s < layers[l].states.size(); ++s)
        {
            const uint32_t entry = layers[l].states[s];
            std::vector<TransitionConstant*> transitions;
            // The transition is added only when a second state exists, because its target is state
            // index 1.
            if (s == 0 && layers[l].states.size() > 1)
                transitions.push_back(b.Transition(1, {b.Condition(kConditionIf, Hash("Go"), 0.0F)}));
            // State identifiers are the hash of "State" plus 100 per layer plus the state index,
            // so state 1 of layer 2 adds 201. They stay distinct for up to 100 states per layer.
            // The leaf takes entry + 1 while the state keeps entry itself.
            states.push_back(b.State(Hash("State") + uint32_t(100 * l + s), {b.Tree({b.Leaf(entry + 1)})},
                                     transitions, entry));
            states.back()->m_Loop = true;
            states.back()->m_IKOnFeet = ikOnFeet;
        }
        machines.push_back(b.StateMachine(states, {}));
        LayerConstant* layer = b.New<LayerConstant>();
        // Machines and layers are pushed once per pass, so layer l finds its own machine at index
        // l.
        layer->m_StateMachineIndex = uint32_t(l);
        layer->m_BodyMask = HumanPoseMask::Full();
        layer->m_DefaultWeight = layers[l].weight;
        layer->m_LayerBlendingMode = layers[l].blending;
        if (!layers[l].maskPaths.empty())
        {
            SkeletonMask* mask = b.New<SkeletonMask>();
            std::vector<SkeletonMaskElement> elements;
            for (uint32_t path : layers[l].maskPaths)
                elements.push_back({path, 1.0F});
            b.Fill(mask->m_Data, elements);
            layer->m_SkeletonMask.Set(mask);
        }
        layerRecords.push_back(layer);
    }
    b.Refs(root.m_LayerArray, layerRecords);
    b.Refs(root.m_StateMachineArray, machines);
    root.m_Values.Set(b.Parameters({{Hash("Go"), kTriggerType}, {Hash("Speed"), kFloatType}, {Hash("Flag"), kBoolType}}));
    // Defaults are grouped by type: 1.5 for "Speed", and two zero bytes for "Go" and "Flag", as
    // the trigger is stored with the bools.
    ValueArray* defaults = b.New<ValueArray>();
    b.Fill(defaults->m_FloatValues, {1.5F});
    b.Fill(defaults->m_BoolValues, {uint8_t(0), uint8_t(0)});
    root.m_DefaultValues.Set(defaults);
    // The order matters, since the entries in LayerSpec::states index this list.
    for (AnimationClip* clip : clips)
        controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
    // Called last, once the layers, machines, parameters, defaults and clips are all in place.
    controller->AwakeFromLoad(kAwakeCreatedFromCode);
    return controller;
}
} // namespace motive::testing
