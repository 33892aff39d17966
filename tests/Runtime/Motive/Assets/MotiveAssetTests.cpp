// Avatars, animator controllers and override controllers: stored form, refusal of bad
// constants at load, clip links, names and override resolution.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Motive/Assets/AnimatorController.h"
#include "Runtime/Motive/Assets/AnimatorOverrideController.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace motive;
using namespace motive::testing;

namespace
{
// Runs once around the whole test program, so each test can make objects of the registered classes
// without preparing them itself. googletest takes ownership of the instance passed to
// AddGlobalTestEnvironment and deletes it.
class MotiveAssetEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterAnimationClasses();
        RegisterMotiveAssetClasses();
        // Follows the three registration steps so that the animation and motive classes are
        // already registered when it runs.
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new MotiveAssetEnvironment);

// The records are built with the controller's own allocator, straight into the constant it
// created, so they belong to the asset and not to the builder. The clip list stays empty and is
// filled by the tests that need one. Identifiers 11 and 12 get names; 13 is left out on purpose
// for the lookup of an unknown identifier.
AnimatorController* SampleControllerAsset(TestObjectScope& scope)
{
    AnimatorController* controller = scope.Make<AnimatorController>();
    ControllerConstant& root = controller->CreateControllerConstant();
    ControllerBuilder b(controller->GetAllocator());
    SampleController(b, &root);
    controller->GetTOS()[11] = "Walk";
    controller->GetTOS()[12] = "Idle";
    return controller;
}
} // namespace

TEST(AnimatorControllerAsset, RoundTripsLinksClipsAndNamesIdentifiers)
{
    TestObjectScope scope;
    AnimatorController* controller = SampleControllerAsset(scope);
    AnimationClip* clip = scope.Make<AnimationClip>();
    // The same clip twice and one null reference: three entries, of which two resolve. The link
    // counts below depend on this mix.
    controller->GetClipList() = {PPtr<AnimationClip>(clip), PPtr<AnimationClip>(clip), PPtr<AnimationClip>()};
    const std::vector<uint8_t> bytes = WriteObjectBytes(*controller);

    AnimatorController* loaded = scope.Make<AnimatorController>();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_NE(nullptr, loaded->GetControllerConstant());
    EXPECT_EQ(2u, loaded->GetControllerConstant()->m_LayerArray.m_Count);
    EXPECT_EQ("Walk", loaded->StringFromID(11));
    // An identifier without a name gives an empty string, not an error.
    EXPECT_EQ("", loaded->StringFromID(13));
    // Writing the loaded object again must give identical bytes, so a field dropped or changed by
    // reading shows up here without being checked by itself.
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));

    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    // One link per clip reference that resolves; linking again replaces the links.
    EXPECT_EQ(2, loaded->GetClipLinks().GetCount());
    // Links that piled up would make 4 here. The clip's own user count must also stay at 2, one
    // per reference and not one per distinct clip; the first controller refers to the clip as well
    // but was never awakened, so it adds none.
    loaded->LinkClipUsers();
    EXPECT_EQ(2, loaded->GetClipLinks().GetCount());
    EXPECT_EQ(2, clip->GetUsers().GetCount());
    AnimationClipList clips;
    loaded->GetAnimationClips(clips);
    // The null entry is kept in the list, so positions still match the stored clip list: 3 entries
    // although only 2 resolve.
    EXPECT_EQ(3u, clips.size());
}

// No constant is created before writing, yet the loaded controller has one: present, with zero
// state machines, and stable when written again. Callers therefore see an empty constant after a
// load, not null.
TEST(AnimatorControllerAsset, EmptyControllerWritesAnEmptyBlob)
{
    TestObjectScope scope;
    AnimatorController* empty = scope.Make<AnimatorController>();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*empty);
    AnimatorController* loaded = scope.Make<AnimatorController>();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_NE(nullptr, loaded->GetControllerConstant());
    EXPECT_EQ(0u, loaded->GetControllerConstant()->m_StateMachineArray.m_Count);
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
}

TEST(AnimatorControllerAsset, RefusesAConstantWithOutOfRangeIndices)
{
    TestObjectScope scope;
    AnimatorController* controller = SampleControllerAsset(scope);
    // The getter hands out a const constant, so the cast is needed to damage it. State machine 0
    // has two states, which makes 0 and 1 the valid defaults; 9 is written out unchanged and must
    // be caught when it is read.
    const_cast<ControllerConstant*>(controller->GetControllerConstant())->m_StateMachineArray[0]->m_DefaultState = 9;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*controller);
    // Must exist before the read, since the message is logged while loading.
    LogCapture log;
    AnimatorController* loaded = scope.Make<AnimatorController>();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(nullptr, loaded->GetControllerConstant());
    EXPECT_TRUE(log.Contains(
        "The animator controller data is invalid and was not loaded: state machine 0: default state 9 of 2"))
        << log.Text();
    EXPECT_EQ("Idle", loaded->StringFromID(12)); // the rest of the object still loads
}

TEST(AvatarAsset, RoundTripsRefusesBadSkeletonsAndRebuildsTheHumanMap)
{
    TestObjectScope scope;
    Avatar* avatar = scope.Make<Avatar>();
    ControllerBuilder b(avatar->GetAllocator());
    SampleAvatar(b, &avatar->CreateAvatarConstant());
    avatar->GetTOS()[5] = "Root";
    const std::vector<uint8_t> bytes = WriteObjectBytes(*avatar);
    Avatar* loaded = scope.Make<Avatar>();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_NE(nullptr, loaded->GetAvatarConstant());
    EXPECT_TRUE(loaded->IsHuman());
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));

    // The human map is shorter than the human skeleton: rebuilt by node identifier.
    const_cast<AvatarConstant*>(loaded->GetAvatarConstant())->m_HumanSkeletonIndexArray.m_Count = 1;
    // The count was cut to 1 while the human skeleton has 2 nodes, and this mismatch is what
    // triggers the rebuild.
    loaded->CheckConsistency();
    const AvatarConstant& fixed = *loaded->GetAvatarConstant();
    ASSERT_EQ(2u, fixed.m_HumanSkeletonIndexArray.m_Count);
    EXPECT_EQ(0, fixed.m_HumanSkeletonIndexArray[0]);
    // Human node 1 sits at avatar node 2, so a map filled by position would hold 1 here and fail.
    EXPECT_EQ(2, fixed.m_HumanSkeletonIndexArray[1]);

    // The damage goes into the first avatar, not the loaded copy whose map was just altered, so
    // the bad parent is the fault that gets reported.
    const_cast<AvatarConstant*>(avatar->GetAvatarConstant())->m_AvatarSkeleton->m_Node[1].m_ParentId = 4;
    LogCapture log;
    Avatar* refused = scope.Make<Avatar>();
    ReadObjectBytes(*refused, WriteObjectBytes(*avatar));
    EXPECT_EQ(nullptr, refused->GetAvatarConstant());
    // With the constant refused, the query has to answer false instead of reading through null.
    EXPECT_FALSE(refused->IsHuman());
    EXPECT_TRUE(log.Contains("avatar skeleton: node 1 has parent 4")) << log.Text();

    // Only fragments are searched for, so members added to the type later don't break the test.
    const std::string tree = DescribeTypeTree(*avatar);
    EXPECT_NE(std::string::npos, tree.find("m_Avatar:AvatarConstant")) << tree;
    EXPECT_NE(std::string::npos, tree.find("m_AvatarSkeleton:OffsetPtr"));
    EXPECT_NE(std::string::npos, tree.find("m_TOS:map"));
}

TEST(AnimatorOverrideControllerAsset, ReplacesClipsOfItsBase)
{
    TestObjectScope scope;
    AnimatorController* base = SampleControllerAsset(scope);
    AnimationClip* walk = scope.Make<AnimationClip>();
    AnimationClip* idle = scope.Make<AnimationClip>();
    AnimationClip* run = scope.Make<AnimationClip>();
    AnimationClip* jog = scope.Make<AnimationClip>();
    base->GetClipList() = {PPtr<AnimationClip>(walk), PPtr<AnimationClip>(idle)};

    AnimatorOverrideController* over = scope.Make<AnimatorOverrideController>();
    AnimationClipList clips;
    // Without a base there is nothing to override: the list is empty and the constant null.
    over->GetAnimationClips(clips);
    EXPECT_TRUE(clips.empty());
    EXPECT_EQ(nullptr, over->GetControllerConstant());

    over->SetController(base);
    PPtr<AnimationClip> missing;
    missing.SetInstanceID(987654);
    // Walk is paired twice to show which pair counts, and idle is paired with an identifier that
    // resolves to no object.
    over->GetClips() = {{walk, run}, {walk, jog}, {idle, missing}};
    over->GetAnimationClips(clips);
    ASSERT_EQ(2u, clips.size());
    EXPECT_EQ(run, clips[0].Get());  // the first pair wins
    EXPECT_EQ(idle, clips[1].Get()); // a missing override keeps the base clip
    over->GetAnimationClipsToRegister(clips);
    // The list for registration keeps the unresolved identifier where the plain list falls back to
    // idle. Since clips still held two entries, finding it at index 1 also shows that the call
    // replaces the contents.
    EXPECT_EQ(987654, clips[1].GetInstanceID());
    // The same pointer: the override shares the base's constant and has no copy.
    EXPECT_EQ(base->GetControllerConstant(), over->GetControllerConstant());
    EXPECT_EQ("Walk", over->StringFromID(11));
    EXPECT_EQ(1, base->GetUsers().GetCount());

    // Its layout comes from the override's clips; a change of the base drops it, and the
    // next request builds it again.
    base->AwakeFromLoad(kAwakeLoadedFromDisk);
    const motive::AnimationSetBindings* layout = over->GetAnimationSetBindings();
    ASSERT_NE(nullptr, layout);
    EXPECT_NE(base->GetAnimationSetBindings(), layout);
    EXPECT_EQ(1, over->GetClipLinks().GetCount()); // run; the missing override resolves to nothing
    EXPECT_EQ(1, run->GetUsers().GetCount());
    base->GetUsers().NotifyListeners(kOnDidModifyAnimatorController);
    // This getter only looks and never builds, so it must be asked before the next line, whose
    // request builds the layout anew.
    EXPECT_EQ(nullptr, over->GetBuiltAnimationSetBindings());
    EXPECT_NE(nullptr, over->GetAnimationSetBindings());

    const std::vector<uint8_t> bytes = WriteObjectBytes(*over);
    AnimatorOverrideController* loaded = scope.Make<AnimatorOverrideController>();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(3u, loaded->GetClips().size());
    EXPECT_EQ(base, loaded->GetController());
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    // One user is the first override, the other the loaded one, which attaches itself on
    // awakening.
    EXPECT_EQ(2, base->GetUsers().GetCount());
}

TEST(AnimatorOverrideControllerAsset, WithoutABaseItsFirstLayoutRequestReleasesItsPairs)
{
    TestObjectScope scope;
    AnimatorOverrideController* over = scope.Make<AnimatorOverrideController>();
    AnimationClip* clip = scope.Make<AnimationClip>();
    over->GetClips() = {{clip, clip}};
    // This request is what empties the pairs, so it has to come before the check that they are
    // gone.
    EXPECT_EQ(nullptr, over->GetAnimationSetBindings());
    EXPECT_EQ(nullptr, over->GetControllerConstant());
    EXPECT_TRUE(over->GetClips().empty());
    AnimationClipList clips;
    over->GetAnimationClips(clips);
    EXPECT_TRUE(clips.empty());
}
