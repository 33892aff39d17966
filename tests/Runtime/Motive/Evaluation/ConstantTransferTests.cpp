// Stored form of controller and avatar constants (byte-exact round trips, type trees) and
// the load-time validation that refuses out-of-range indices and bad counts.
#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ConstantValidation.h"
#include "Runtime/Motive/BlobTransfer.h"
#include "tests/Runtime/Motive/Evaluation/ClipFixture.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace motive;
using namespace motive::testing;

namespace
{
// Serialises root through its own Transfer and returns the bytes. The allocator goes in as user
// data, and the tests pass the one that root's records live in.
template <class T> std::vector<uint8_t> Write(T& root, memory::Allocator& allocator)
{
    return WriteTransferBytes(
        [&](StreamedBinaryWrite& t)
        {
            t.SetUserData(&allocator);
            root.Transfer(t);
        });
}

// Reads into a fresh root in its own allocator, as an owner does.
template <class T> struct Loaded
{
    // Holds the records that root points to, so root and what hangs from it last no longer than
    // this Loaded.
    memory::ChainedAllocator allocator{4096};
    T* root = nullptr;
    uint32_t badCounts = 0;

    explicit Loaded(const std::vector<uint8_t>& bytes)
    {
        // Reserved before the root is made, sized from the input: 36 stored bytes give 36 * 4 +
        // 4096 = 4240.
        allocator.AllocateBlock(bytes.size() * 4 + 4096);
        root = blob::NewRecord<T>(&allocator, 16);
        // The counter lives outside this object and would still hold the bad counts of an earlier
        // read, so it is cleared just before this one and copied right after it.
        blob::t_BadCountReads = 0;
        ReadTransferBytes(bytes,
                          [&](StreamedBinaryRead& t)
                          {
                              // Cast to the base class, so that the user data is the same kind of
                              // pointer that Write hands over.
                              t.SetUserData(static_cast<memory::Allocator*>(&allocator));
                              root->Transfer(t);
                          });
        badCounts = blob::t_BadCountReads;
    }
};

// Depth-first search that tests the node itself before its children and returns the first match,
// or null. Names such as "data" can occur in several places, so a caller that wants one of them
// starts from the subtree it belongs to. The result points into the given tree.
const TypeTree* FindNode(const TypeTree& node, const std::string& name)
{
    if (node.m_Name == name)
        return &node;
    for (const TypeTree& child : node.m_Children)
        if (const TypeTree* found = FindNode(child, name))
            return found;
    return nullptr;
}
} // namespace

// Writes the sample, loads it elsewhere, spot-checks values at different depths, then writes the
// loaded copy and compares. The last step catches a field that is read differently from how it was
// written, even if no check names it.
TEST(ControllerConstantTransfer, RoundTripsByteForByte)
{
    ControllerBuilder b;
    ControllerConstant* original = SampleController(b);
    std::string error;
    ASSERT_TRUE(ValidateControllerConstant(*original, error)) << error;
    const std::vector<uint8_t> bytes = Write(*original, b.Allocator());

    Loaded<ControllerConstant> loaded(bytes);
    EXPECT_EQ(0u, loaded.badCounts);
    const ControllerConstant& c = *loaded.root;
    ASSERT_EQ(2u, c.m_LayerArray.m_Count);
    EXPECT_EQ(1, c.m_LayerArray[0]->m_LayerBlendingMode);
    EXPECT_EQ(42u, c.m_LayerArray[0]->m_SkeletonMask->m_Data[0].m_PathHash);
    EXPECT_FALSE(c.m_LayerArray[1]->m_SkeletonMask.IsNull()); // allocated even when empty
    const StateConstant& walk = *c.m_StateMachineArray[0]->m_StateConstantArray[0];
    // The first state has a tree for both motion sets, so its indices are 0 and 1. The second
    // state has none for set 1, which is stored as -1.
    EXPECT_EQ(2u, walk.m_MotionSetCount);
    EXPECT_EQ(1, walk.m_BlendTreeConstantIndexArray.Get()[1]);
    EXPECT_EQ(-1, c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray.Get()[1]);
    // Tree 0 has two leaves (100 and 101) starting at entry 0, so the leaves of tree 1 start at
    // entry 2.
    EXPECT_EQ(2u, walk.m_LeafInfoArray.Get()[1].m_IndexOffset);
    EXPECT_FLOAT_EQ(0.9F, walk.m_TransitionConstantArray[0]->m_ConditionConstantArray[1]->m_ExitTime);
    const BlendTreeNodeConstant& node = *walk.m_BlendTreeConstantArray[1]->m_NodeArray[0];
    // Three children give 3 * 3 = 9 pair vectors, and child 1 has the two neighbours 0 and 2.
    EXPECT_EQ(9u, node.m_Blend2dData->m_ChildPairVectorArray.m_Count);
    EXPECT_EQ(2u, node.m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray.m_Count);
    EXPECT_TRUE(ValidateControllerConstant(c, error)) << error;
    EXPECT_EQ(bytes, Write(*loaded.root, loaded.allocator));
}

TEST(ControllerConstantTransfer, EmptyControllerWritesDefaultRecords)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant* empty = blob::NewRecord<ControllerConstant>(&allocator, 16);
    const std::vector<uint8_t> bytes = Write(*empty, allocator);
    // Nine four-byte zeros, 36 bytes in all.
    EXPECT_EQ(std::vector<uint8_t>(4 * 9, 0), bytes); // layers, machines, values, six default sections
    Loaded<ControllerConstant> loaded(bytes);
    // Nothing set these two links on the written root, yet after loading they point to records, so
    // code that uses a loaded controller finds them present.
    EXPECT_FALSE(loaded.root->m_Values.IsNull());
    EXPECT_FALSE(loaded.root->m_DefaultValues.IsNull());
    std::string error;
    EXPECT_TRUE(ValidateControllerConstant(*loaded.root, error)) << error;
}

TEST(ControllerConstantTransfer, TypeTreeNamesTheStoredForm)
{
    // An empty controller is enough: the nodes looked up below lie inside arrays that have no
    // elements here, so the tree must come from the types and not from the data.
    ControllerConstant standIn;
    TypeTree root;
    TypeTreeGenerator generator(0, root, nullptr, 0);
    // Opens the root node that Transfer adds its fields under; EndTransfer must close it before
    // the tree is searched.
    generator.BeginTransfer("m_Controller", ControllerConstant::GetTypeString(), nullptr, 0);
    standIn.Transfer(generator);
    generator.EndTransfer();
    const TypeTree* blend1d = FindNode(root, "m_Blend1dData");
    ASSERT_NE(nullptr, blend1d);
    EXPECT_EQ("OffsetPtr", blend1d->m_Type);
    // The record under m_Blend1dData carries the type string Blend2dDataConstant, and the test
    // holds that exact spelling.
    EXPECT_EQ("Blend2dDataConstant", blend1d->m_Children.front().m_Type);
    EXPECT_NE(nullptr, FindNode(root, "m_ChildThresholdArray"));
    // The cast is part of the stored name, so the lookup has to spell it out.
    EXPECT_NE(nullptr, FindNode(root, "(int&)m_LayerBlendingMode"));
    const TypeTree* positions = FindNode(root, "m_ChildPositionArray");
    ASSERT_NE(nullptr, positions);
    // Searching from the array's own child makes the first "data" found the element of this array
    // and not of another one.
    const TypeTree* vector2 = FindNode(positions->m_Children.front(), "data");
    ASSERT_NE(nullptr, vector2);
    EXPECT_EQ("Vector2f", vector2->m_Type);
    EXPECT_NE(0u, vector2->m_MetaFlag & 0x200000u);
    const TypeTree* bools = FindNode(root, "m_BoolValues");
    ASSERT_NE(nullptr, bools);
    // The stored type is bool, although the fixture fills this array with uint8_t values.
    EXPECT_EQ("bool", FindNode(bools->m_Children.front(), "data")->m_Type);
}

TEST(ControllerConstantValidation, RefusesOutOfRangeIndices)
{
    // Pairs of a text the error must contain and a change that breaks the sample in one place.
    // Most values sit just past the end: the sample has one machine (index 1 fails), two motion
    // sets and two states (2 fails), and two float defaults in slots 0 and 1 (slot 2 fails).
    const std::vector<std::pair<const char*, std::function<void(ControllerConstant&)>>> faults = {
        {"state machine", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"motion set", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; }},
        {"default state", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; }},
        {"leads to state", [](ControllerConstant& c)
         { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 5; }},
        {"leads to state", [](ControllerConstant& c)
         { c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 2; }},
        {"plays blend tree", [](ControllerConstant& c)
         { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray.Get()[0] = 3; }},
        {"child index",
         [](ControllerConstant& c)
         {
             // Index 0 exists but is the node itself, so a range check alone would let it through
             // and a walk down the tree would not end.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[0]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[1] = 0;
         }},
        {"thresholds",
         [](ControllerConstant& c)
         {
             // The node has two children, so one threshold is too few.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[0]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend1dData->m_ChildThresholdArray.m_Count = 1;
         }},
        {"pair data",
         [](ControllerConstant& c)
         {
             // Three children need nine pair vectors; four are left.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[0]
                 ->m_BlendTreeConstantArray[1]
                 ->m_NodeArray[0]
                 ->m_Blend2dData->m_ChildPairVectorArray.m_Count = 4;
         }},
        {"outside the default values", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 2; }},
    };
    for (const auto& [expected, fault] : faults)
    {
        // A new sample for each fault, so that an earlier change can't cause the refusal.
        ControllerBuilder b;
        ControllerConstant* c = SampleController(b);
        fault(*c);
        std::string error;
        EXPECT_FALSE(ValidateControllerConstant(*c, error)) << expected;
        // Checking the text as well proves that the sample was refused for the intended reason.
        EXPECT_NE(std::string::npos, error.find(expected)) << error;
    }
}

TEST(ControllerConstantValidation, BadCountsAreCountedAndLeaveArraysEmpty)
{
    ControllerBuilder b;
    ControllerConstant* original = SampleController(b);
    std::vector<uint8_t> bytes = Write(*original, b.Allocator());
    // A negative count, and the largest positive one, which the buffer can't hold.
    for (int32_t count : {-3, 0x7FFFFFFF})
    {
        std::vector<uint8_t> bad = bytes;
        // The layer count is the first thing stored, hence offset 0.
        std::memcpy(bad.data(), &count, 4); // the layer count
        Loaded<ControllerConstant> loaded(bad);
        // At least one and not exactly one: the bytes of the layers still follow the changed
        // count, and may be taken for further counts.
        EXPECT_GE(loaded.badCounts, 1u) << count;
        EXPECT_EQ(0u, loaded.root->m_LayerArray.m_Count);
    }
}

TEST(AvatarConstantTransfer, RoundTripsAndValidates)
{
    ControllerBuilder b;
    AvatarConstant* avatar = SampleAvatar(b);
    std::string error;
    ASSERT_TRUE(ValidateAvatarConstant(*avatar, error)) << error;
    EXPECT_TRUE(avatar->IsHuman());
    const std::vector<uint8_t> bytes = Write(*avatar, b.Allocator());
    Loaded<AvatarConstant> loaded(bytes);
    EXPECT_EQ(0u, loaded.badCounts);
    EXPECT_EQ(3u, loaded.root->m_AvatarSkeleton->m_Node.m_Count);
    EXPECT_EQ(1, loaded.root->m_Human->m_LeftHand->m_HandBoneIndex[4]);
    // The sample sets no right hand, but loading still yields a record, with its bones at -1.
    EXPECT_EQ(-1, loaded.root->m_Human->m_RightHand->m_HandBoneIndex[0]);
    // The sample sets no masses, so this value comes from the defaults of Human.
    EXPECT_NEAR(12.0F / 82.5F, loaded.root->m_Human->m_HumanBoneMass[0], 1e-6);
    EXPECT_EQ(2, loaded.root->m_RootMotionBoneIndex);
    EXPECT_TRUE(ValidateAvatarConstant(*loaded.root, error)) << error;
    EXPECT_EQ(bytes, Write(*loaded.root, loaded.allocator));

    // An avatar with nothing set must come back with no root motion bone and must not pass for a
    // human.
    memory::ChainedAllocator allocator(4096);
    AvatarConstant* empty = blob::NewRecord<AvatarConstant>(&allocator, 16);
    Loaded<AvatarConstant> emptyLoaded(Write(*empty, allocator));
    EXPECT_EQ(-1, emptyLoaded.root->m_RootMotionBoneIndex);
    EXPECT_FALSE(emptyLoaded.root->IsHuman());
}

TEST(AvatarConstantValidation, RefusesOutOfRangeIndices)
{
    // The sample's parents are -1, 0 and 1, and a node that names itself as parent is refused. The
    // other limits are one axes record, three avatar nodes that need three identifiers and three
    // transforms, and two human nodes. In the hand, -1 stands for no bone, so -2 is the first bad
    // value below it.
    const std::vector<std::pair<const char*, std::function<void(AvatarConstant&)>>> faults = {
        {"parent", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_ParentId = 2; }},
        {"parent", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[0].m_ParentId = 0; }},
        {"axes", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_AxesId = 1; }},
        {"identifiers", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_ID.m_Count = 2; }},
        {"transforms", [](AvatarConstant& a) { a.m_DefaultPose->m_X.m_Count = 2; }},
        {"human bones", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[23] = 2; }},
        {"hand bones", [](AvatarConstant& a) { a.m_Human->m_LeftHand->m_HandBoneIndex[0] = -2; }},
        {"human skeleton index", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[1] = 3; }},
        {"root motion bone", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 3; }},
    };
    for (const auto& [expected, fault] : faults)
    {
        ControllerBuilder b;
        AvatarConstant* a = SampleAvatar(b);
        fault(*a);
        std::string error;
        EXPECT_FALSE(ValidateAvatarConstant(*a, error)) << expected;
        EXPECT_NE(std::string::npos, error.find(expected)) << error;
    }
}

TEST(ClipConstantValidation, RefusesShortSamplesAndCurveSlotsPastTheCurves)
{
    ClipBuilder builder;
    // Four samples over two frames make two dense curves, and the constant adds a third, so curve
    // indices 0 to 2 are valid.
    builder.Dense(2, 10.0F, 0.0F, {0, 1, 2, 3}).Constants({5});
    // Index 2 is the last curve and must pass; index 3 in the next slot must not.
    builder.Constant().m_IndexArray[42] = 2;
    std::string error;
    EXPECT_TRUE(ValidateClipMuscleConstant(builder.Constant(), error)) << error;
    builder.Constant().m_IndexArray[43] = 3;
    EXPECT_FALSE(ValidateClipMuscleConstant(builder.Constant(), error));
    EXPECT_NE(std::string::npos, error.find("curve slots"));
    // Clears the bad slot, so that the next refusal can only come from the frame count.
    builder.Constant().m_IndexArray[43] = -1;
    // Three frames of two curves need six samples, but there are four.
    builder.Curves().m_DenseClip.m_FrameCount = 3;
    EXPECT_FALSE(ValidateClipMuscleConstant(builder.Constant(), error));
    EXPECT_NE(std::string::npos, error.find("samples"));
    builder.Curves().m_DenseClip.m_FrameCount = -1;
    EXPECT_FALSE(ValidateClipMuscleConstant(builder.Constant(), error));
}
