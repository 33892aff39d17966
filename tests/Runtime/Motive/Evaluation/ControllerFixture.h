/*
 * Builds controller and avatar records from the bottom up: a caller makes the inner records first
 * and passes their pointers to the method that makes the enclosing one, which links them. Plain
 * values are copied into arrays, while records are linked and stay where they were made. Relations
 * between records are plain indices chosen by the caller, and the builder doesn't check them. Two
 * ready-made samples at the end, a controller and an avatar, use these methods and are the
 * starting point for tests that then break one field.
 */
#pragma once
// Controller constants built in memory for the evaluation tests: blend tree nodes, states,
// transitions and conditions, state machines and parameter layouts, all in one chained
// allocator so their self-relative links reach.

#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <new>
#include <vector>

namespace motive::testing
{
// The methods return raw pointers into the allocator. The builder never frees or destroys a
// record, so the pointers last as long as that allocator: with the default constructor, as long as
// the builder itself.
class ControllerBuilder
{
public:
    ControllerBuilder() : m_Allocator(m_Own) { m_Own.AllocateBlock(1 << 20); }
    // Records go into another owner's allocator (an asset's blob).
    explicit ControllerBuilder(memory::ChainedAllocator& external) : m_Allocator(external) {}

    memory::ChainedAllocator& Allocator() { return m_Allocator; }

    // T() runs the constructor, so a field that the caller leaves alone has the record's own
    // default.
    template <class T> T* New() { return new (m_Allocator.Allocate(sizeof(T), 16)) T(); }

    // Copies the values into new storage and links it. An empty list leaves the count at 0 and
    // allocates nothing. With a braced list at the call, T comes from the array alone, so {0, 2}
    // converts to the element type; a named vector must match it exactly.
    template <class T> void Fill(BlobArray<T>& array, const std::vector<T>& values)
    {
        array.m_Count = 0;
        if (values.empty())
            return;
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * values.size(), 16));
        for (size_t i = 0; i < values.size(); ++i)
            new (data + i) T(values[i]);
        array.m_Data.Set(data);
        array.m_Count = uint32_t(values.size());
    }

    // Makes n default elements for the caller to complete in place. Elements that contain links
    // need this, because a self-relative link copied from a temporary would still be measured from
    // the old address.
    template <class T> void Sized(BlobArray<T>& array, uint32_t n)
    {
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * n, 16));
        for (uint32_t i = 0; i < n; ++i)
            new (data + i) T();
        array.m_Data.Set(data);
        array.m_Count = n;
    }

    // Links existing records without copying them, so one record may be shared by several arrays.
    template <class T> void Refs(BlobArray<OffsetPtr<T>>& array, const std::vector<T*>& records)
    {
        array.m_Count = 0;
        if (records.empty())
            return;
        auto* slots = static_cast<OffsetPtr<T>*>(m_Allocator.Allocate(sizeof(OffsetPtr<T>) * records.size(), 16));
        for (size_t i = 0; i < records.size(); ++i)
            new (slots + i) OffsetPtr<T>();
        // Each link is set in its final slot, since its offset counts from the slot's own address.
        for (size_t i = 0; i < records.size(); ++i)
            slots[i].Set(records[i]);
        array.m_Data.Set(slots);
        array.m_Count = uint32_t(records.size());
    }

    // Has no children of its own. State later finds it through IsLeaf and collects its clip
    // identifier.
    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1.0F, float cycleOffset = 0.0F, bool mirror = false)
    {
        BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
        node->m_ClipID = clipID;
        node->m_ClipIndex = 0;
        node->m_Duration = duration;
        node->m_CycleOffset = cycleOffset;
        node->m_Mirror = mirror;
        return node;
    }

    // The children are positions in the node list later given to Tree, not clip identifiers. Child
    // i belongs to threshold i, so both lists need the same length.
    BlendTreeNodeConstant* Node1D(uint32_t parameter, const std::vector<float>& thresholds,
                                  const std::vector<uint32_t>& children)
    {
        BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
        node->m_BlendType = kBlendSimple1D;
        node->m_BlendEventID = parameter;
        Fill(node->m_ChildIndices, children);
        Blend1dDataConstant* data = New<Blend1dDataConstant>();
        Fill(data->m_ChildThresholdArray, thresholds);
        node->m_Blend1dData.Set(data);
        return node;
    }

    // Pair data as the data builder makes it; every child lists all the others.
    BlendTreeNodeConstant* Node2D(uint32_t type, uint32_t x, uint32_t y, const std::vector<Vector2f>& positions,
                                  const std::vector<uint32_t>& children)
    {
        BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
        node->m_BlendType = type;
        node->m_BlendEventID = x;
        node->m_BlendEventYID = y;
        Fill(node->m_ChildIndices, children);
        const uint32_t n = uint32_t(positions.size());
        // The pair tables hold n * n entries, nine for three children. They are sized here because
        // the function below gets bare pointers and can't grow them.
        std::vector<float> magnitudes(n), averages(n * n);
        std::vector<Vector2f> pairs(n * n);
        ComputeBlend2dPairData(type, positions.data(), n, magnitudes.data(), pairs.data(), averages.data());
        Blend2dDataConstant* data = New<Blend2dDataConstant>();
        Fill(data->m_ChildPositionArray, positions);
        Fill(data->m_ChildMagnitudeArray, magnitudes);
        Fill(data->m_ChildPairVectorArray, pairs);
        Fill(data->m_ChildPairAvgMagInvArray, averages);
        // The lists are made in place first and then filled, as each of them contains a link of
        // its own.
        Sized(data->m_ChildNeighborListArray, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // With three children the lists are {1, 2}, {0, 2} and {0, 1}.
            std::vector<uint32_t> others;
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            Fill(data->m_ChildNeighborListArray[i].m_NeighborArray, others);
        }
        node->m_Blend2dData.Set(data);
        return node;
    }

    // The order of the nodes matters, because child indices are positions in this list. The
    // samples put the blending node first and its leaves after it.
    BlendTreeConstant* Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        BlendTreeConstant* tree = New<BlendTreeConstant>();
        Refs(tree->m_NodeArray, nodes);
        return tree;
    }

    // Parameters: (identifier, type) in order; each takes the next slot of its section.
    ValueArrayConstant* Parameters(const std::vector<std::pair<uint32_t, uint32_t>>& parameters)
    {
        ValueArrayConstant* constant = New<ValueArrayConstant>();
        std::vector<ValueConstant> records;
        // One counter per section, indexed by type, so a type must be below 16.
        uint32_t next[16] = {};
        for (auto [id, type] : parameters)
        {
            ValueConstant c;
            c.m_ID = id;
            c.m_Type = type;
            // A trigger is stored among the bools but keeps its own type. Identifiers 7 (float), 8
            // (float) and 9 (trigger) get float slot 0, float slot 1 and bool slot 0.
            c.m_Index = next[type == kTriggerType ? kBoolType : type]++;
            records.push_back(c);
        }
        Fill(constant->m_ValueArray, records);
        return constant;
    }

    // The record is assigned from a braced list, so the order there has to follow that of
    // ConditionConstant.
    ConditionConstant* Condition(uint32_t mode, uint32_t parameter, float threshold, float exitTime = 0.0F)
    {
        ConditionConstant* c = New<ConditionConstant>();
        *c = {mode, parameter, threshold, exitTime};
        return c;
    }

    // The destination is a position in the state list given to StateMachine, so it may name a
    // state that hasn't been built yet.
    TransitionConstant* Transition(uint32_t destination, const std::vector<ConditionConstant*>& conditions,
                                   float duration = 0.0F, float offset = 0.0F, bool atomic = true)
    {
        TransitionConstant* t = New<TransitionConstant>();
        Refs(t->m_ConditionConstantArray, conditions);
        t->m_DestinationState = destination;
        t->m_TransitionDuration = duration;
        t->m_TransitionOffset = offset;
        t->m_Atomic = atomic;
        return t;
    }

    // A state playing one tree per motion set (null for none); leaf clips are consecutive
    // clip-table entries from firstEntry, their identifiers those of the trees' leaves.
    StateConstant* State(uint32_t nameID, const std::vector<BlendTreeConstant*>& trees,
                         const std::vector<TransitionConstant*>& transitions, uint32_t firstEntry = 0)
    {
        StateConstant* s = New<StateConstant>();
        s->m_NameID = nameID;
        // Keeps the two identifiers of a state apart: name 11 gets path 1011.
        s->m_PathID = nameID + 1000;
        Refs(s->m_TransitionConstantArray, transitions);
        std::vector<BlendTreeConstant*> present;
        std::vector<int32_t> indices;
        std::vector<LeafInfoConstant> infos(trees.size());
        for (BlendTreeConstant* tree : trees)
        {
            // The index is the count before the tree is added, so this must come before push_back.
            // Two trees give {0, 1}; a tree and a null give {0, -1} with one tree stored.
            indices.push_back(tree != nullptr ? int32_t(present.size()) : -1);
            if (tree != nullptr)
                present.push_back(tree);
        }
        Refs(s->m_BlendTreeConstantArray, present);
        s->m_MotionSetCount = uint32_t(trees.size());
        // This array and the leaf infos below have no count of their own. Both have one entry per
        // motion set, and m_MotionSetCount is their length.
        int32_t* indexArray = static_cast<int32_t*>(m_Allocator.Allocate(4 * trees.size(), 4));
        std::copy(indices.begin(), indices.end(), indexArray);
        s->m_BlendTreeConstantIndexArray.Set(indexArray);
        LeafInfoConstant* infoArray =
            static_cast<LeafInfoConstant*>(m_Allocator.Allocate(sizeof(LeafInfoConstant) * trees.size(), 16));
        // Runs on across the motion sets. From 0, a first tree with two leaves takes entries 0 and
        // 1, and the next tree starts at 2. A null tree gets an empty list and uses up no entry.
        uint32_t entry = firstEntry;
        for (size_t m = 0; m < trees.size(); ++m)
        {
            // Constructed in place before Fill, because the identifier array inside it links
            // relative to its own address.
            new (infoArray + m) LeafInfoConstant();
            std::vector<uint32_t> ids;
            if (trees[m] != nullptr)
                for (uint32_t k = 0; k < trees[m]->m_NodeArray.m_Count; ++k)
                    if (trees[m]->m_NodeArray[k]->IsLeaf())
                        ids.push_back(trees[m]->m_NodeArray[k]->m_ClipID);
            Fill(infoArray[m].m_IDArray, ids);
            infoArray[m].m_IndexOffset = entry;
            entry += uint32_t(ids.size());
        }
        s->m_LeafInfoArray.Set(infoArray);
        return s;
    }

    // The motion set count isn't taken from the states. It has to agree with the number of trees,
    // nulls included, that each state was given.
    StateMachineConstant* StateMachine(const std::vector<StateConstant*>& states,
                                       const std::vector<TransitionConstant*>& anyState, uint32_t motionSets = 1,
                                       uint32_t defaultState = 0)
    {
        StateMachineConstant* sm = New<StateMachineConstant>();
        Refs(sm->m_StateConstantArray, states);
        Refs(sm->m_AnyStateTransitionConstantArray, anyState);
        sm->m_MotionSetCount = motionSets;
        sm->m_DefaultState = defaultState;
        return sm;
    }

private:
    // Declared before m_Allocator so that it exists when the reference is bound to it. With an
    // external allocator it stays unused by the builder's methods.
    memory::ChainedAllocator m_Own{1 << 20};
    memory::ChainedAllocator& m_Allocator;
};

// A controller of two layers over a state machine with two motion sets: a state with a
// one-dimensional tree and a free-form tree, a second state, transitions and conditions.
// Filled into root when given.
inline ControllerConstant* SampleController(ControllerBuilder& b, ControllerConstant* root = nullptr)
{
    // A root passed in should lie in the builder's allocator, because its links will point to
    // records made there.
    ControllerConstant* c = root != nullptr ? root : b.New<ControllerConstant>();
    // Parameter 7 blends node 1 at threshold 0 with node 2 at threshold 1. The second leaf has
    // unusual duration, offset and mirror values, so a round trip has more than defaults to carry.
    BlendTreeConstant* line = b.Tree({b.Node1D(7, {0, 1}, {1, 2}), b.Leaf(100), b.Leaf(101, -1.0F, 0.25F, true)});
    BlendTreeConstant* plane =
        b.Tree({b.Node2D(2, 7, 8, {{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}), b.Leaf(102), b.Leaf(103), b.Leaf(104)});
    StateConstant* walk = b.State(
        11, {line, plane}, {b.Transition(1, {b.Condition(3, 7, 0.5F), b.Condition(5, 0, 0, 0.9F)}, 0.25F, 0.1F)});
    // The null gives this state no tree for motion set 1, which covers the -1 index.
    StateConstant* idle = b.State(12, {b.Tree({b.Leaf(105)}), nullptr}, {});
    idle->m_Speed = 2.0F;
    StateMachineConstant* machine = b.StateMachine({walk, idle}, {b.Transition(0, {b.Condition(1, 9, 0)})}, 2);
    LayerConstant* base = b.New<LayerConstant>();
    base->m_BodyMask = HumanPoseMask::Full();
    base->m_LayerBlendingMode = 1;
    base->m_DefaultWeight = 1.0F;
    SkeletonMask* mask = b.New<SkeletonMask>();
    b.Fill(mask->m_Data, {SkeletonMaskElement{42, 0.5F}});
    base->m_SkeletonMask.Set(mask);
    // Uses the same machine as the base layer but its second motion set, and gets no skeleton
    // mask.
    LayerConstant* synced = b.New<LayerConstant>();
    synced->m_StateMachineMotionSetIndex = 1;
    b.Refs(c->m_LayerArray, {base, synced});
    b.Refs(c->m_StateMachineArray, {machine});
    c->m_Values.Set(b.Parameters({{7, kFloatType}, {8, kFloatType}, {9, kTriggerType}}));
    // The defaults must cover the slots handed out above: two floats, and one bool for the
    // trigger. No parameter refers to the quaternion.
    ValueArray* defaults = b.New<ValueArray>();
    b.Fill(defaults->m_FloatValues, {0.5F, 0.25F});
    b.Fill(defaults->m_BoolValues, {uint8_t(0)});
    b.Fill(defaults->m_QuaternionValues, {float4{0, 0, 0, 1}});
    c->m_DefaultValues.Set(defaults);
    return c;
}
// A three-node skeleton with a two-node human, a hand and a root-motion bone.
inline AvatarConstant* SampleAvatar(ControllerBuilder& b, AvatarConstant* root = nullptr)
{
    AvatarConstant* a = root != nullptr ? root : b.New<AvatarConstant>();
    Skeleton* skeleton = b.New<Skeleton>();
    // Each node is a parent index and an axes index. Parents come before their children, and only
    // the middle node uses the single axes record.
    b.Fill(skeleton->m_Node, {Node{-1, -1}, Node{0, 0}, Node{1, -1}});
    b.Fill(skeleton->m_ID, {0u, 11u, 12u});
    b.Fill(skeleton->m_AxesArray, {Axes()});
    a->m_AvatarSkeleton.Set(skeleton);
    SkeletonPose* pose = b.New<SkeletonPose>();
    // One transform per skeleton node, which validation insists on.
    b.Fill(pose->m_X, {xform(), xform(), xform()});
    a->m_DefaultPose.Set(pose);
    Human* human = b.New<Human>();
    Skeleton* humanSkeleton = b.New<Skeleton>();
    b.Fill(humanSkeleton->m_Node, {Node{-1, -1}, Node{0, -1}});
    b.Fill(humanSkeleton->m_ID, {0u, 12u});
    human->m_Skeleton.Set(humanSkeleton);
    // The human's bones refer to the two-node human skeleton, not to the avatar's.
    human->m_HumanBoneIndex[0] = 1;
    Hand* hand = b.New<Hand>();
    hand->m_HandBoneIndex[4] = 1;
    human->m_LeftHand.Set(hand);
    a->m_Human.Set(human);
    // Gives the avatar node for each human node: 0 maps to 0 and 1 maps to 2. The identifiers
    // agree, as human node 1 and avatar node 2 both have 12.
    b.Fill(a->m_HumanSkeletonIndexArray, {0, 2});
    a->m_RootMotionBoneIndex = 2;
    return a;
}
} // namespace motive::testing
