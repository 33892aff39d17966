/*
 * Checks controller, avatar and clip constants before their links and indices are relied on. Each
 * of the three public functions walks its record from the outside in, testing that a link is
 * present before following it and taking the counts that later indices are measured against. The
 * helpers check one kind of structure each and report through Fail, so the first problem ends the
 * walk with false and a message in error. On success error is left as it was, and the constants
 * themselves are never changed.
 */
#include "Runtime/Motive/ConstantValidation.h"

#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdarg>
#include <cstdio>

namespace motive
{
namespace
{
// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format: parameter 2 is the format and the values start at 3.
bool Fail(std::string& error, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces error with the formatted text and returns false, so that a caller can report and leave
// in one return statement. Text beyond 255 characters is cut off by vsnprintf.
bool Fail(std::string& error, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error = text;
    return false;
}

// True for an empty array. Callers run it before they dereference elements, since the loops after
// it follow each link without another null test.
template <class T> bool AllPresent(const BlobArray<OffsetPtr<T>>& array)
{
    for (uint32_t i = 0; i < array.m_Count; ++i)
        if (array[i].IsNull())
            return false;
    return true;
}

// Checks one blend tree; state is used for the messages only. A tree without nodes passes.
bool ValidateTree(const BlendTreeConstant& tree, uint32_t state, std::string& error)
{
    if (!AllPresent(tree.m_NodeArray))
        return Fail(error, "state %u: a blend tree node is missing", state);
    const uint32_t nodes = tree.m_NodeArray.m_Count;
    for (uint32_t k = 0; k < nodes; ++k)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
        const uint32_t n = node.m_ChildIndices.m_Count;
        // A child must have a higher index than its parent, which rules out cycles, so a walk down
        // the tree ends. In a tree of 5 nodes, node 2 may name 3 or 4; naming 2 or 5 fails.
        for (uint32_t c = 0; c < n; ++c)
            if (node.m_ChildIndices[c] <= k || node.m_ChildIndices[c] >= nodes)
                return Fail(error, "state %u: blend tree node %u has child index %u out of range", state, k,
                            node.m_ChildIndices[c]);
        // Blend data is required only of nodes that blend children; the child indices above are
        // checked for leaves as well.
        if (n == 0 || node.IsLeaf())
            continue;
        // Type 0 blends along one axis and needs one threshold per child. It is finished here,
        // since the checks below concern 2D data.
        if (node.m_BlendType == 0)
        {
            if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdArray.m_Count != n)
                return Fail(error, "state %u: blend tree node %u has %u children but not as many thresholds", state, k,
                            n);
            continue;
        }
        if (node.m_BlendType > 3)
            return Fail(error, "state %u: blend tree node %u has blend type %u", state, k, node.m_BlendType);
        if (node.m_Blend2dData.IsNull() || node.m_Blend2dData->m_ChildPositionArray.m_Count != n)
            return Fail(error, "state %u: blend tree node %u has %u children but not as many positions", state, k, n);
        // Type 1 needs positions only; types 2 and 3 go on to the pair data.
        if (node.m_BlendType == 1)
            continue;
        const Blend2dDataConstant& data = *node.m_Blend2dData;
        // The pair arrays hold an entry for each ordered pair of children, the neighbour lists one
        // per child. With 3 children that is 9 vectors, 9 inverse magnitudes and 3 lists, and type
        // 2 also needs 3 child magnitudes. The counts come first because the loop below indexes
        // the lists up to n.
        if (data.m_ChildPairVectorArray.m_Count != n * n || data.m_ChildPairAvgMagInvArray.m_Count != n * n ||
            data.m_ChildNeighborListArray.m_Count != n ||
            (node.m_BlendType == 2 && data.m_ChildMagnitudeArray.m_Count != n))
            return Fail(error, "state %u: blend tree node %u lacks pair data for %u children", state, k, n);
        // Neighbours are positions among this node's children, so they are measured against n and
        // not against the tree's node count.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < data.m_ChildNeighborListArray[i].m_NeighborArray.m_Count; ++j)
                if (data.m_ChildNeighborListArray[i].m_NeighborArray[j] >= n)
                    return Fail(error, "state %u: blend tree node %u has a neighbour out of range", state, k);
    }
    return true;
}

// Used for a state's own transitions and for a machine's any-state transitions; owner and index
// only name the holder in messages. Without states any transition fails, because no destination is
// below 0.
bool ValidateTransitions(const BlobArray<OffsetPtr<TransitionConstant>>& transitions, uint32_t stateCount,
                         const char* owner, uint32_t index, std::string& error)
{
    if (transitions.m_Count >= 10000)
        return Fail(error, "%s %u has %u transitions", owner, index, transitions.m_Count);
    for (uint32_t t = 0; t < transitions.m_Count; ++t)
    {
        // The null test must stay first, as the second term follows the link. A missing condition
        // is reported as a missing transition.
        if (transitions[t].IsNull() || !AllPresent(transitions[t]->m_ConditionConstantArray))
            return Fail(error, "%s %u: transition %u is missing", owner, index, t);
        if (transitions[t]->m_DestinationState >= stateCount)
            return Fail(error, "%s %u: transition %u leads to state %u of %u", owner, index, t,
                        transitions[t]->m_DestinationState, stateCount);
    }
    return true;
}

// A parameter's index counts within the default values of its own type, not across all parameters.
// The switch picks that section's size: type 3 with index 2 needs at least three default integers.
bool ValidateValues(const ValueArrayConstant& values, const ValueArray& defaults, std::string& error)
{
    for (uint32_t i = 0; i < values.m_ValueArray.m_Count; ++i)
    {
        const ValueConstant& v = values.m_ValueArray[i];
        uint32_t section = 0;
        switch (v.m_Type)
        {
        case 1:
            section = defaults.m_FloatValues.m_Count;
            break;
        case 3:
            section = defaults.m_IntValues.m_Count;
            break;
        // Types 4 and 9 share the bool section.
        case 4:
        case 9:
            section = defaults.m_BoolValues.m_Count;
            break;
        case 6:
            section = defaults.m_PositionValues.m_Count;
            break;
        case 7:
            section = defaults.m_QuaternionValues.m_Count;
            break;
        case 8:
            section = defaults.m_ScaleValues.m_Count;
            break;
        default:
            // Other types have no section to compare with, so the loop moves on to the next
            // parameter.
            continue;
        }
        if (v.m_Index >= section)
            return Fail(error, "parameter %u: slot %u of type %u is outside the default values (%u)", i, v.m_Index,
                        v.m_Type, section);
    }
    return true;
}

// Checks the node order the rest of the code can build on: node 0 is the sole root and every
// parent comes before its children, so one pass by rising index meets parents first. An empty
// skeleton passes if it has no identifiers either.
bool ValidateSkeleton(const Skeleton& skeleton, const char* name, std::string& error)
{
    const uint32_t nodes = skeleton.m_Node.m_Count;
    if (skeleton.m_ID.m_Count != nodes)
        return Fail(error, "%s: %u nodes but %u identifiers", name, nodes, skeleton.m_ID.m_Count);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // Node 3 may have parent 0, 1 or 2. The test for negatives comes before the cast, which
        // would turn -1 into a huge unsigned number.
        if (i == 0 ? node.m_ParentId != -1 : (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
            return Fail(error, "%s: node %u has parent %d", name, i, node.m_ParentId);
        // An axes index of -1 means the node has none; anything else must be an entry of
        // m_AxesArray.
        if (node.m_AxesId < -1 || (node.m_AxesId >= 0 && uint32_t(node.m_AxesId) >= skeleton.m_AxesArray.m_Count))
            return Fail(error, "%s: node %u has axes %d of %u", name, i, node.m_AxesId, skeleton.m_AxesArray.m_Count);
    }
    return true;
}

// A pose may be absent or empty; otherwise it needs exactly one transform per node. If the
// skeleton is missing, nodes is 0 and a pose with transforms fails.
bool ValidatePose(const OffsetPtr<SkeletonPose>& pose, uint32_t nodes, const char* name, std::string& error)
{
    if (!pose.IsNull() && pose->m_X.m_Count != 0 && pose->m_X.m_Count != nodes)
        return Fail(error, "%s: %u transforms for %u nodes", name, pose->m_X.m_Count, nodes);
    return true;
}

// Accepts -1 as no entry and otherwise 0 to limit - 1. With a limit of 0 only -1 passes, which is
// how indices into a missing skeleton or clip are refused. With a count of 0 the pointer is not
// read.
bool ValidateIndices(const int32_t* indices, uint32_t count, uint32_t limit, const char* name, std::string& error)
{
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= limit))
            return Fail(error, "%s: entry %u is %d of %u", name, i, indices[i], limit);
    return true;
}
} // namespace

bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error)
{
    // Both arrays are checked up front because the loops below dereference layers and machines
    // directly.
    if (!AllPresent(constant.m_LayerArray) || !AllPresent(constant.m_StateMachineArray))
        return Fail(error, "a layer or state machine is missing");
    const uint32_t machines = constant.m_StateMachineArray.m_Count;
    for (uint32_t l = 0; l < constant.m_LayerArray.m_Count; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        if (layer.m_StateMachineIndex >= machines)
            return Fail(error, "layer %u: state machine %u of %u", l, layer.m_StateMachineIndex, machines);
        // The machine index has just been checked, so it can be used here to find how many motion
        // sets the layer may choose from.
        const uint32_t sets = constant.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount;
        if (layer.m_StateMachineMotionSetIndex >= sets)
            return Fail(error, "layer %u: motion set %u of %u", l, layer.m_StateMachineMotionSetIndex, sets);
    }
    for (uint32_t m = 0; m < machines; ++m)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[m];
        const uint32_t states = machine.m_StateConstantArray.m_Count;
        if (!AllPresent(machine.m_StateConstantArray))
            return Fail(error, "state machine %u: a state is missing", m);
        // A machine without states has no valid default, so its default state is not examined.
        if (states != 0 && machine.m_DefaultState >= states)
            return Fail(error, "state machine %u: default state %u of %u", m, machine.m_DefaultState, states);
        if (!ValidateTransitions(machine.m_AnyStateTransitionConstantArray, states, "state machine", m, error))
            return false;
        for (uint32_t s = 0; s < states; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s];
            if (!ValidateTransitions(state.m_TransitionConstantArray, states, "state", s, error))
                return false;
            if (!AllPresent(state.m_BlendTreeConstantArray))
                return Fail(error, "state %u: a blend tree is missing", s);
            // A state may have fewer motion sets than its machine, but not more.
            if (state.m_MotionSetCount > machine.m_MotionSetCount)
                return Fail(error, "state %u: %u motion sets in a state machine of %u", s, state.m_MotionSetCount,
                            machine.m_MotionSetCount);
            const int32_t* trees = state.m_BlendTreeConstantIndexArray.Get();
            // The index array is reached through a bare pointer, so the state's motion set count
            // serves as its length. A null pointer skips the check. With two trees the valid
            // entries are -1, 0 and 1.
            for (uint32_t k = 0; trees != nullptr && k < state.m_MotionSetCount; ++k)
                if (trees[k] < -1 || (trees[k] >= 0 && uint32_t(trees[k]) >= state.m_BlendTreeConstantArray.m_Count))
                    return Fail(error, "state %u: motion set %u plays blend tree %d of %u", s, k, trees[k],
                                state.m_BlendTreeConstantArray.m_Count);
            for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.m_Count; ++t)
                if (!ValidateTree(*state.m_BlendTreeConstantArray[t], s, error))
                    return false;
        }
    }
    // The layout and its defaults are checked against each other, so both must be present.
    if (constant.m_Values.IsNull() || constant.m_DefaultValues.IsNull())
        return Fail(error, "the parameter layout or its defaults are missing");
    return ValidateValues(*constant.m_Values, *constant.m_DefaultValues, error);
}

bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error)
{
    // Each skeleton gives the node count that poses and indices are measured against. A missing
    // skeleton leaves its count at 0, and then only empty poses and indices of -1 pass.
    uint32_t nodes = 0;
    if (!constant.m_AvatarSkeleton.IsNull())
    {
        if (!ValidateSkeleton(*constant.m_AvatarSkeleton, "avatar skeleton", error))
            return false;
        nodes = constant.m_AvatarSkeleton->m_Node.m_Count;
    }
    // The || stops at the first failure, which keeps its message from being overwritten by a later
    // one.
    if (!ValidatePose(constant.m_AvatarSkeletonPose, nodes, "avatar skeleton pose", error) ||
        !ValidatePose(constant.m_DefaultPose, nodes, "default pose", error))
        return false;
    if (constant.m_RootMotionBoneIndex < -1 ||
        (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= nodes))
        return Fail(error, "root motion bone %d of %u nodes", constant.m_RootMotionBoneIndex, nodes);
    uint32_t humanNodes = 0;
    if (!constant.m_Human.IsNull())
    {
        const Human& human = *constant.m_Human;
        if (!human.m_Skeleton.IsNull())
        {
            if (!ValidateSkeleton(*human.m_Skeleton, "human skeleton", error))
                return false;
            humanNodes = human.m_Skeleton->m_Node.m_Count;
        }
        if (!ValidatePose(human.m_SkeletonPose, humanNodes, "human skeleton pose", error) ||
            !ValidateIndices(human.m_HumanBoneIndex, Human::kBoneCount, humanNodes, "human bones", error))
            return false;
        // Both hands are optional and index the human skeleton, like the human bones above.
        for (const OffsetPtr<Hand>* hand : {&human.m_LeftHand, &human.m_RightHand})
            if (!hand->IsNull() &&
                !ValidateIndices((*hand)->m_HandBoneIndex, Hand::kBoneCount, humanNodes, "hand bones", error))
                return false;
    }
    // The two maps run in opposite directions, so their limits differ. With 60 avatar nodes and 25
    // human nodes, entries of the first may reach 59 and entries of the reverse map 24.
    if (!ValidateIndices(constant.m_HumanSkeletonIndexArray.begin(), constant.m_HumanSkeletonIndexArray.m_Count, nodes,
                         "human skeleton index", error) ||
        !ValidateIndices(constant.m_HumanSkeletonReverseIndexArray.begin(),
                         constant.m_HumanSkeletonReverseIndexArray.m_Count, humanNodes, "human skeleton reverse index",
                         error))
        return false;
    uint32_t rootNodes = 0;
    if (!constant.m_RootMotionSkeleton.IsNull())
    {
        if (!ValidateSkeleton(*constant.m_RootMotionSkeleton, "root motion skeleton", error))
            return false;
        rootNodes = constant.m_RootMotionSkeleton->m_Node.m_Count;
    }
    if (!ValidatePose(constant.m_RootMotionSkeletonPose, rootNodes, "root motion skeleton pose", error))
        return false;
    // Entries of this map are avatar nodes, so the limit is nodes; rootNodes applies to the pose
    // alone.
    return ValidateIndices(constant.m_RootMotionSkeletonIndexArray.begin(),
                           constant.m_RootMotionSkeletonIndexArray.m_Count, nodes, "root motion skeleton index", error);
}

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error)
{
    uint32_t curves = 0;
    if (!constant.m_Clip.IsNull())
    {
        const Clip& clip = *constant.m_Clip;
        const DenseClip& dense = clip.m_DenseClip;
        // Negative counts go first, since the conversion to uint64_t below would make them huge
        // positive ones.
        if (dense.m_FrameCount < 0)
            return Fail(error, "dense clip has %d frames", dense.m_FrameCount);
        // The product is taken in 64 bits: 65536 frames of 65536 curves would wrap to 0 in 32 bits
        // and pass. Spare samples are accepted.
        if (uint64_t(dense.m_FrameCount) * dense.m_CurveCount > dense.m_SampleArray.m_Count)
            return Fail(error, "dense clip holds %u samples for %d frames of %u curves", dense.m_SampleArray.m_Count,
                        dense.m_FrameCount, dense.m_CurveCount);
        // Slots number the curves of all three parts together: 10 streamed, 5 dense and 3 constant
        // curves allow slots 0 to 17. Without a clip the total stays 0 and every slot must be -1.
        curves = clip.m_StreamedClip.curveCount + dense.m_CurveCount + clip.m_ConstantClip.data.m_Count;
    }
    return ValidateIndices(constant.m_IndexArray, ClipMuscleConstant::kIndexCount, curves, "curve slots", error);
}
} // namespace motive
