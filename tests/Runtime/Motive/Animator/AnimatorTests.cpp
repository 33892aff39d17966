// The animator: value layout of a controller's clips, runtime objects, binding to the
// scene, update passes writing transforms and properties, layers, triggers, events,
// culling, the manager's lists and a steady frame without allocation.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericAnimationBindings.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/Animator/AnimatorManager.h"
#include "Runtime/Motive/Animator/AvatarPlayback.h"
#include "Runtime/Motive/Animator/RegisterAnimatorClasses.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"
#include "Runtime/Motive/Evaluation/HumanSkeleton.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Utilities/IAnimation.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/Runtime/Motive/Animator/AnimatorFixture.h"
#include "tests/Runtime/Motive/Animator/HumanRigFixture.h"
#include "tests/Runtime/Motive/Evaluation/HumanFixture.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

using namespace motive;
using namespace motive::testing;

namespace
{
// Brings up the engine's class system once for the whole test program. The tests share the
// registered classes and the global managers, so each of them must leave those managers as it
// found them.
class AnimatorEnvironment : public ::testing::Environment
{
public:
    // The modules add their classes first and StartRegisteredClasses runs last, over the full set.
    // A new module's registration belongs above that call.
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTimeClasses();
        RegisterAnimationClasses();
        RegisterMotiveAssetClasses();
        RegisterAnimatorClasses();
        StartRegisteredClasses();
    }
    // The class cleanup callbacks run first, while the base runtime they belong to still exists;
    // ExecuteCleanup comes last.
    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new AnimatorEnvironment);

// Function names of the dispatched events in firing order. The list is global because the dispatch
// hook is a plain function pointer, and AnimatorTest::SetUp empties it so that one test does not
// see another's events.
std::vector<std::string> g_Events;
int RecordEvent(AnimationEvent& event, AnimationState*, Object&)
{
    g_Events.push_back(event.functionName);
    return 1;
}
} // namespace

class AnimationSetBindingsTest : public ::testing::Test
{
protected:
    // Takes in the clips and controllers the Make helpers create, so they live until the fixture
    // goes away.
    TestObjectScope objects;
};

TEST_F(AnimationSetBindingsTest, ConstantTransformsFollowAnimatedOnesAndEachClipMapsItsOwnCurves)
{
    // A moves Child and holds Other at (1, 2, 3); B holds Other at the same value and
    // animates a float; C holds Other elsewhere, so in the union Other is animated only
    // when C joins.
    AnimationClip* a = MakeClip(objects, {TransformBinding("Child", kBindPosition), TransformBinding("Other", kBindPosition)},
                                {0, 0, 0}, {10, 0, 0}, {1, 2, 3});
    // Values are handed to the bindings in order, animated ones first and constants last. Here the
    // float takes 1 -> 0 as curve 0 and Other's x, y, z take the trailing 1, 2, 3 from curve 1 on.
    AnimationClip* b = MakeClip(objects, {FloatBinding("Child", 111, "m_Enabled"), TransformBinding("Other", kBindPosition)},
                                {1}, {0}, {1, 2, 3});
    // One layer whose two states play clips 0 and 1.
    AnimatorController* controller = MakeController(objects, {a, b}, {{{0, 1}}});
    const AnimationSetBindings* set = controller->GetAnimationSetBindings();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_TransformBindingCount, 2u);
    EXPECT_EQ(set->m_TransformBindings[0].path, Hash("Child"));
    EXPECT_EQ(set->m_TransformBindings[1].path, Hash("Other"));
    // Animated slots come before constant ones, so this count is also the index of the first
    // constant slot: Child is 0, Other is 1.
    EXPECT_EQ(set->m_NonConstantTransformCount, 1u);
    // Three values for the x, y, z of the one constant position; entry 1 is its y.
    ASSERT_EQ(set->m_ConstantValueCount, 3u);
    EXPECT_EQ(set->m_ConstantValues[1], 2.0F);
    ASSERT_EQ(set->m_FloatBindingCount, 1u);
    const AnimationSet& animationSet = *set->m_AnimationSet;
    // Clip B has no curve for Child's slot; its Other curve is its second curve.
    EXPECT_EQ(animationSet.m_ClipConstArray[1].m_PositionIndex[0], -1);
    // The index is the clip's own curve number, with -1 for a slot the clip does not drive. B's
    // float is curve 0, so Other's x sits at 1.
    EXPECT_EQ(animationSet.m_ClipConstArray[1].m_PositionIndex[1], 1);
    EXPECT_EQ(animationSet.m_ClipConstArray[0].m_PositionIndex[0], 0);
    EXPECT_EQ(animationSet.m_ClipConstArray[1].m_FloatIndex[0], 0);

    // C holds x at 5 where A holds it at 1. One shared constant cannot serve both clips, so Other
    // counts as animated and the constant table ends up empty.
    AnimationClip* c = MakeClip(objects, {TransformBinding("Other", kBindPosition)}, {}, {}, {5, 2, 3});
    AnimatorController* mixed = MakeController(objects, {a, c}, {{{0, 1}}});
    EXPECT_EQ(mixed->GetAnimationSetBindings()->m_NonConstantTransformCount, 2u);
    EXPECT_EQ(mixed->GetAnimationSetBindings()->m_ConstantValueCount, 0u);
}

TEST_F(AnimationSetBindingsTest, LayerMasksAndCurveDrivenParameters)
{
    // Seven animated values: x, y, z for Child, x, y, z for Other, then Speed going 1 -> 2.
    AnimationClip* clip = MakeClip(objects,
                                   {TransformBinding("Child", kBindPosition), TransformBinding("Other", kBindPosition),
                                    FloatBinding("", 95, "Speed")},
                                   {0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 2});
    // A layer is given as its clips, weight, blending mode (0 overrides, 1 adds) and the paths its
    // mask lets through. The first layer keeps the defaults and has no mask.
    AnimatorController* controller =
        MakeController(objects, {clip}, {{{0}}, {{0}, 1.0F, 0, {Hash("Child")}}});
    const AnimationSet& set = *controller->GetAnimationSetBindings()->m_AnimationSet;
    const ValueArrayMask& open = *set.m_LayerMasks[0];
    const ValueArrayMask& masked = *set.m_LayerMasks[1];
    // Both positions are animated here, so the test looks the slot up and does not rely on which
    // of the two comes first.
    const uint32_t childSlot = controller->GetAnimationSetBindings()->m_TransformBindings[0].path == Hash("Child") ? 0 : 1;
    EXPECT_EQ(open.m_PositionValues[0] + open.m_PositionValues[1], 2);
    EXPECT_EQ(masked.m_PositionValues[childSlot], 1);
    EXPECT_EQ(masked.m_PositionValues[1 - childSlot], 0);
    // The mask lists just Child, yet the float on the empty path stays open; in this layer the
    // mask closes Other's transform alone.
    EXPECT_EQ(masked.m_FloatValues[0], 1);
    // "Speed" is parameter 1; its curve is the first float binding.
    EXPECT_EQ(set.m_ParameterToFloat[0], -1);
    EXPECT_EQ(set.m_ParameterToFloat[1], 0);
}

TEST(AnimatorRuntimeTest, SizesFollowTheConstants)
{
    // The smallest useful controller: one layer, one state with a one-leaf tree, and a single
    // float parameter.
    ControllerBuilder b;
    ControllerConstant* controller = b.New<ControllerConstant>();
    StateMachineConstant* machine = b.StateMachine({b.State(1, {b.Tree({b.Leaf(1)})}, {})}, {});
    LayerConstant* layer = b.New<LayerConstant>();
    b.Refs(controller->m_LayerArray, {layer});
    b.Refs(controller->m_StateMachineArray, {machine});
    controller->m_Values.Set(b.Parameters({{7, kFloatType}}));
    // The capacity is 2 although the state machine holds a single leaf, so it must not be taken
    // for a plain count of leaves.
    EXPECT_EQ(ComputeLeafCapacity(*controller), 2u);

    memory::MotiveAllocator allocator(kMemAnimation);
    AvatarConstant* generic = CreateDefaultAvatarConstant(allocator);
    ValueArrayConstant* values = CreateValueArrayConstant(kPositionType, 2, allocator);
    ControllerWorkspace* ws = CreateControllerWorkspace(*controller, *generic, 2, *values, allocator);
    // With no trigger among the parameters there is nothing to consume, and with the default
    // avatar there is no motion to keep. These blocks stay null, so code that uses them has to
    // test the pointer first.
    EXPECT_EQ(ws->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(ws->m_LayerMotion, nullptr);
    EXPECT_EQ(ws->m_Leaves->m_Motion, nullptr);
    EXPECT_EQ(ws->m_EvaluatedClipCapacity, 2u);
    AvatarOutput* output = CreateAvatarOutput(*generic, true, allocator);
    EXPECT_EQ(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(output->m_MotionOutput, nullptr);

    // A humanoid avatar gets motion records and poses everywhere.
    AvatarConstant* human = SampleAvatar(b);
    // Without a root-motion bone, the motion records expected below can come from the avatar being
    // humanoid and from nothing else.
    human->m_RootMotionBoneIndex = -1;
    AvatarOutput* humanOutput = CreateAvatarOutput(*human, true, allocator);
    EXPECT_NE(humanOutput->m_SkeletonPoseOutput, nullptr);
    EXPECT_NE(humanOutput->m_MotionOutput, nullptr);
    EXPECT_NE(humanOutput->m_HumanPoseOutput, nullptr);
    // Blending memory for interrupted transitions needs a human pose as well, which is why the
    // memory is sized from the avatar and not just from the controller.
    ControllerMemory* memory = CreateControllerMemory(*controller, *human, 2, *values, allocator);
    EXPECT_FALSE(memory->m_InteruptedTransitionsBlendingStateArray.Get()[0].m_HumanPoseBlending.IsNull());

    // Each block returns to the allocator that made it, and the value layout is released after the
    // memory and workspace that were sized from it. The human avatar belongs to the builder and is
    // not destroyed here.
    DestroyControllerMemory(memory, allocator);
    DestroyAvatarOutput(humanOutput, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyControllerWorkspace(ws, allocator);
    DestroyValueArrayConstant(values, allocator);
    DestroyDefaultAvatarConstant(generic, allocator);
}

class AnimatorTest : public ::testing::Test
{
protected:
    // Builds Root with two children. The names matter, because clips address their targets by the
    // hash of the path below Root, and Child carries an Animation component so that an m_Enabled
    // curve has something to drive.
    void SetUp() override
    {
        SetAnimationEventDispatch(&RecordEvent);
        g_Events.clear();
        root = CreateGameObject("Root", "Transform", "Animator", nullptr);
        child = CreateGameObject("Child", "Transform", "Animation", nullptr);
        other = CreateGameObject("Other", "Transform", nullptr);
        objects.Keep(other);
        objects.Keep(child);
        objects.Keep(root);
        Child().SetParent(&Root(), kLocalPositionStays);
        OtherT().SetParent(&Root(), kLocalPositionStays);
        animator = root->QueryComponent<Animator>();
    }
    // Takes the hook out again so that events of later tests do not end up in RecordEvent.
    void TearDown() override { SetAnimationEventDispatch(nullptr); }

    Transform& Root() { return *root->QueryComponent<Transform>(); }
    Transform& Child() { return *child->QueryComponent<Transform>(); }
    Transform& OtherT() { return *other->QueryComponent<Transform>(); }

    // Assigns the controller and repeats the load step, which enters the animator in the manager's
    // lists. Calling it again with another controller starts playback from zero. An avatar has to
    // be set before this call.
    void Play(AnimatorController* controller)
    {
        animator->SetRuntimeAnimatorController(controller);
        animator->AwakeFromLoad(kAwakeCreatedFromCode);
    }
    // Calls the update directly, past the manager and the time manager, so the delta is exactly
    // the number given. The first pass moves time on and the second writes the result; either can
    // be left out.
    void Step(float dt, bool first = true, bool second = true)
    {
        Animator::UpdateAnimators(&animator, 1, dt, first, second, 0.0F);
    }
    // Child's x goes 0 -> 10 over a second in state 0, 100 -> 200 in state 1.
    AnimatorController* MoveController()
    {
        AnimationClip* walk = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {10, 0, 0});
        AnimationClip* run = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {100, 0, 0}, {200, 0, 0});
        // The controllers built here also carry the parameters Go, Speed (1.5 by default) and
        // Flag. Setting Go leads from state 0 to state 1.
        return MakeController(objects, {walk, run}, {{{0, 1}}});
    }

    TestObjectScope objects;
    Zozez::GameObject* root = nullptr;
    Zozez::GameObject* child = nullptr;
    Zozez::GameObject* other = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysTheDefaultStateIntoTheChildTransformAndTriggersMoveOn)
{
    Play(MoveController());
    // A quarter of the one-second clip: 10 x 0.25 = 2.5.
    Step(0.25F);
    EXPECT_NEAR(Child().GetLocalPosition().x, 2.5F, 1e-4F);
    Step(0.25F);
    EXPECT_NEAR(Child().GetLocalPosition().x, 5.0F, 1e-4F);
    // The first evaluation flag falls after a written pass with time.
    EXPECT_FALSE(animator->GetAvatarMemory()->m_FirstEval);

    // A set trigger reads as true until a transition takes it, so the flag is still up before the
    // next step.
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Go")), Animator::kParameterOK);
    EXPECT_TRUE(animator->GetBool(Hash("Go")));
    Step(0.25F);
    // State 0 would give 7.5 at this time and cannot exceed 10, so a value of 100 or more shows
    // that state 1 is playing.
    EXPECT_GE(Child().GetLocalPosition().x, 100.0F);
    // The transition used the trigger.
    EXPECT_FALSE(animator->GetBool(Hash("Go")));
    // Untouched by any curve.
    EXPECT_EQ(OtherT().GetLocalPosition().x, 0.0F);
}

TEST_F(AnimatorTest, ParameterOperationsReportTheirStatus)
{
    EXPECT_EQ(Animator::StringToHash(""), 0u);
    EXPECT_EQ(Animator::StringToHash(nullptr), 0u);
    // A literal, not the Hash helper, so that a change to the hash function shows up here even if
    // both sides change together.
    EXPECT_EQ(Animator::StringToHash("Go"), 0x23ECB7F4u);
    // Before Play there is no parameter memory to write to, so the call reports a status and
    // changes nothing.
    EXPECT_EQ(animator->SetTrigger(Hash("Go")), Animator::kAnimatorNotInitialized);
    Play(MoveController());
    Step(0.1F);
    EXPECT_EQ(animator->SetTrigger(Hash("Missing")), Animator::kParameterDoesNotExist);
    // Speed exists but is a float. A wrong type is told apart from a missing name, and the value
    // read next is still its default.
    EXPECT_EQ(animator->SetTrigger(Hash("Speed")), Animator::kParameterTypeMismatch);
    EXPECT_EQ(animator->GetFloat(Hash("Speed")), 1.5F);
    EXPECT_EQ(animator->SetTrigger(Hash("Flag")), Animator::kParameterOK);
    EXPECT_EQ(animator->ResetTrigger(Hash("Flag")), Animator::kParameterOK);
    EXPECT_FALSE(animator->GetBool(Hash("Flag")));

    LogCapture log;
    animator->ReportParameterStatus(Animator::kParameterDoesNotExist, "Missing");
    EXPECT_EQ(log.Text(), ""); // the status text is not reported
}

TEST_F(AnimatorTest, CurveDrivenParameterRefusesTriggersAndTakesTheCurveValue)
{
    // An empty path with class 95 addresses the animator itself, and the property name is then the
    // name of a parameter.
    AnimationClip* clip = MakeClip(objects, {FloatBinding("", 95, "Speed"), FloatBinding("", 95, "Flag")}, {2, 0},
                                   {4, 0});
    Play(MakeController(objects, {clip}, {{{0}}}));
    Step(0.5F);
    // Half way from 2 to 4 is 3, which replaces the default of 1.5.
    EXPECT_NEAR(animator->GetFloat(Hash("Speed")), 3.0F, 1e-4F);
    // Flag's curve is 0 throughout. What blocks the trigger is that a curve is bound to the
    // parameter, whatever its value.
    EXPECT_EQ(animator->SetTrigger(Hash("Flag")), Animator::kParameterControlledByCurve);
}

TEST_F(AnimatorTest, FloatCurvesWriteFieldsAndChildActivity)
{
    // Class 111 is the Animation component and class 1 the game object. The third curve holds
    // Root's own activity at 0, so it would switch Root off if it were applied.
    AnimationClip* clip = MakeClip(objects,
                                   {FloatBinding("Child", 111, "m_Enabled"), FloatBinding("Other", 1, "m_IsActive"),
                                    FloatBinding("", 1, "m_IsActive")},
                                   {1, 1, 0}, {0, 0, 0});
    Play(MakeController(objects, {clip}, {{{0}}}));
    Animation* legacy = child->QueryComponent<Animation>();
    // The component has to start enabled, or the switch to disabled below would prove nothing.
    ASSERT_TRUE(legacy->GetEnabled());
    Step(0.25F);
    EXPECT_TRUE(legacy->GetEnabled());
    EXPECT_TRUE(other->IsSelfActive());
    // 0.0005 left of the way from 1 to 0: below the 0.001 that counts as true.
    Step(0.7495F);
    EXPECT_FALSE(legacy->GetEnabled());
    EXPECT_FALSE(other->IsSelfActive());
    EXPECT_TRUE(root->IsSelfActive()) << "the root's own activity is not a curve target";
}

// Binds single properties without an animator and checks the result kind, the write and read
// paths, and the state left behind by a failed bind.
TEST(GenericAnimationBindingsTest, BindsByPropertyHashAndFailsCleanly)
{
    TestObjectScope objects;
    Zozez::GameObject* go = CreateGameObject("Go", "Transform", "Animation", nullptr);
    objects.Keep(go);
    Transform& t = *go->QueryComponent<Transform>();
    GenericBoundCurve bound;
    // The dotted name reaches one component of the position, so the curve drives y and leaves x
    // and z alone.
    EXPECT_EQ(GetAnimationBindingCache()->BindGenericFloat(FloatBinding("", 4, "m_LocalPosition.y"), t, bound),
              kBoundValueFloat);
    // The return value tells whether the property changed: true for 0 -> 3, then false when 3 is
    // written again.
    EXPECT_TRUE(SetBoundCurveFloatValue(bound, 3.0F));
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 3.0F));
    EXPECT_EQ(t.GetLocalPosition().y, 3.0F);
    EXPECT_EQ(GetAnimationBindingCache()->BindGenericFloat(FloatBinding("", 111, "m_Enabled"), t, bound),
              kBoundValueBool);
    // A bool property reads back as a float, 1 for true.
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 1.0F);

    // Four ways for a binding to miss its target. The last names the whole vector, which one float
    // cannot fill.
    const struct
    {
        GenericBinding binding;
        const char* why;
    } failures[] = {
        {FloatBinding("", 4, "m_Missing"), "no such field"},
        {FloatBinding("", 54, "m_Mass"), "no such component"},
        {FloatBinding("", 1, "m_IsActive"), "the root's activity"},
        {FloatBinding("", 4, "m_LocalPosition"), "not a plain value"},
    };
    for (const auto& failure : failures)
    {
        // Any value other than 0 will do here: it shows that a failed bind clears the record and
        // does not leave an earlier target in it.
        bound.bindType = 5;
        EXPECT_EQ(GetAnimationBindingCache()->BindGenericFloat(failure.binding, t, bound), kBindingFailed) << failure.why;
        EXPECT_EQ(bound.bindType, 0) << failure.why;
        EXPECT_EQ(bound.targetObject, nullptr) << failure.why;
    }
}

TEST_F(AnimatorTest, LayersOverrideAndAddOnTopOfTheBase)
{
    AnimationClip* walk = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {10, 0, 0});
    AnimationClip* hold = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {20, 0, 0}, {20, 0, 0});
    AnimationClip* lift = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 1, 0}, {0, 5, 0});
    // Base, an override at half weight masked to Child, an additive masked to Other only.
    Play(MakeController(objects, {walk, hold, lift},
                        {{{0}}, {{1}, 0.5F, 0, {Hash("Child")}}, {{2}, 1.0F, 1, {Hash("Other")}}}));
    Step(0.5F);
    // Walk gives 5 at half time and hold gives 20. At weight 0.5 the override meets them half way,
    // at 12.5.
    EXPECT_NEAR(Child().GetLocalPosition().x, (5.0F + 20.0F) * 0.5F, 1e-4F);
    // Lift reaches y = 3 at this time, but its mask lets through Other alone, so none of it may
    // arrive at Child.
    EXPECT_NEAR(Child().GetLocalPosition().y, 0.0F, 1e-4F);

    AnimatorController* additive =
        MakeController(objects, {walk, lift}, {{{0}}, {{1}, 0.5F, 1, {}}});
    // The new controller starts at time zero on the same animator, which is why x is 5 again after
    // the next half second and not 10.
    Play(additive);
    Step(0.5F);
    // Additive: (value - clip start) x weight = (3 - 1) x 0.5.
    EXPECT_NEAR(Child().GetLocalPosition().y, 1.0F, 1e-4F);
    // Lift keeps x at its start value, so its difference is 0 and the base layer's x passes
    // through unchanged.
    EXPECT_NEAR(Child().GetLocalPosition().x, 5.0F, 1e-4F);
}

TEST_F(AnimatorTest, AMaskedLayersFloatCurveSwitchesAChildOffOverTheBaseAndNegativeValuesCountAsSet)
{
    AnimationClip* walk = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {10, 0, 0});
    AnimationClip* lift = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {0, 2, 0});
    // The first three values are Other's position, held at x = 5, and the fourth is its activity
    // going 1 -> 0.
    AnimationClip* hold =
        MakeClip(objects, {TransformBinding("Other", kBindPosition), FloatBinding("Other", 1, "m_IsActive")},
                 {5, 0, 0, 1}, {5, 0, 0, 0});
    Play(MakeController(objects, {walk, lift, hold}, {{{0}}, {{1}, 0.5F, 1, {}}, {{2}, 1.0F, 0, {Hash("Other")}}}));
    Step(0.25F);
    EXPECT_TRUE(other->IsSelfActive());
    EXPECT_NEAR(OtherT().GetLocalPosition().x, 5.0F, 1e-4F);
    // 0.0005 left of the way from 1 to 0: below the 0.001 that counts as set.
    Step(0.7495F);
    EXPECT_FALSE(other->IsSelfActive());
    // Time is 0.25 + 0.7495 = 0.9995, so x is 10 x 0.9995 = 9.995. Lift's y is 2 x 0.9995 = 1.999,
    // and half weight makes it 0.9995.
    EXPECT_NEAR(Child().GetLocalPosition().x, 9.995F, 1e-3F);
    EXPECT_NEAR(Child().GetLocalPosition().y, 0.9995F, 1e-3F);

    // The curve has just switched Other off. It is turned on by hand so that the last check starts
    // from an active object and shows that -1 does not switch it off.
    other->Activate();
    Play(MakeController(objects, {MakeClip(objects, {FloatBinding("Other", 1, "m_IsActive")}, {-1}, {-1})}, {{{0}}}));
    Step(0.5F);
    EXPECT_TRUE(other->IsSelfActive()) << "a value counts by its size";
}

// An event fires in the step whose time span contains it, once for each crossing.
TEST_F(AnimatorTest, EventsFireWhenTheirTimeIsCrossed)
{
    AnimationClip* clip = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {10, 0, 0});
    AnimationEvent event;
    event.time = 0.5F;
    event.functionName = "Footstep";
    clip->AddEvent(event);
    Play(MakeController(objects, {clip}, {{{0}}}));
    // Covers 0 to 0.4, short of the event at 0.5.
    Step(0.4F);
    EXPECT_TRUE(g_Events.empty());
    // Covers 0.4 to 0.6 and passes the event, so its name is recorded once.
    Step(0.2F);
    EXPECT_EQ(g_Events, std::vector<std::string>{"Footstep"});
    // Covers 0.6 to 0.8. The event lies behind, and the count has to stay at 1.
    Step(0.2F);
    EXPECT_EQ(g_Events.size(), 1u);
}

TEST_F(AnimatorTest, CulledAnimatorAdvancesButIsNotWritten)
{
    // In this mode the animator is written while something reports it visible. Nothing has done so
    // yet, so it starts out hidden.
    animator->SetCullingMode(Animator::kCullByRenderers);
    Play(MoveController());
    EXPECT_FALSE(animator->IsVisible());
    Step(0.5F);
    // Time has moved to 0.5, but the scene still holds the position from before and the
    // first-evaluation flag has not been used up.
    EXPECT_EQ(Child().GetLocalPosition().x, 0.0F);
    EXPECT_TRUE(animator->GetAvatarMemory()->m_FirstEval);
    animator->SetVisible(true);
    // Just the second pass, with no time added: it writes the state the hidden step had already
    // reached, 10 x 0.5 = 5.
    Step(0.0F, false, true);
    EXPECT_NEAR(Child().GetLocalPosition().x, 5.0F, 1e-4F);
    // A zero delta leaves the first-evaluation flag set.
    EXPECT_TRUE(animator->GetAvatarMemory()->m_FirstEval);
}

TEST_F(AnimatorTest, ChangedControllerOrClipRebuildsOnNextUpdate)
{
    AnimationClip* walk = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {10, 0, 0});
    AnimatorController* controller = MakeController(objects, {walk}, {{{0}}});
    Play(controller);
    Step(0.5F);
    ASSERT_NE(animator->GetAvatarMemory(), nullptr);
    // Clip change reaches the animator through the controller.
    walk->ClipWasModified();
    // The memory is dropped at once, while the rebuild waits for the next update. A pointer from
    // GetAvatarMemory must therefore not be kept across a clip change.
    EXPECT_EQ(animator->GetAvatarMemory(), nullptr);
    Step(0.25F);
    EXPECT_NE(animator->GetAvatarMemory(), nullptr);
    // 2.5 and not 7.5: the playback time went with the old memory, so the clip starts again from 0
    // and has run for 0.25.
    EXPECT_NEAR(Child().GetLocalPosition().x, 2.5F, 1e-4F);
}

// Destroying a bound object in the middle of playback must not disturb the remaining targets.
// Child is bound twice here, through its transform and through its Animation component.
TEST_F(AnimatorTest, DestroyedTargetsAreDroppedFromTheBindings)
{
    AnimationClip* clip = MakeClip(objects,
                                   {TransformBinding("Child", kBindPosition), TransformBinding("Other", kBindPosition),
                                    FloatBinding("Child", 111, "m_Enabled")},
                                   {0, 0, 0, 0, 0, 0, 1}, {10, 0, 0, 10, 0, 0, 1});
    Play(MakeController(objects, {clip}, {{{0}}}));
    Step(0.25F);
    // The scope has to let go of the object before it is destroyed here, and the instance id must
    // be read while the object still exists.
    objects.Forget(child->GetInstanceID());
    DestroyObjectHighLevel(child);
    // Child() dereferences this pointer, so it must not be called from here on.
    child = nullptr;
    Step(0.25F);
    // 10 x 0.5 = 5 shows that playback went on without a restart; a rebuild would have given 2.5.
    EXPECT_NEAR(OtherT().GetLocalPosition().x, 5.0F, 1e-4F);
}

// Each animator stores its own index in the manager's lists, so removal needs no search but has to
// correct the index of the animator that is moved.
TEST_F(AnimatorTest, ManagerListsFollowUpdateModeAndRemovalKeepsIndices)
{
    AnimatorManager& manager = *GetAnimatorManager();
    AnimatorController* controller = MoveController();
    Zozez::GameObject* second = CreateGameObject("Second", "Transform", "Animator", nullptr);
    objects.Keep(second);
    Animator* other2 = second->QueryComponent<Animator>();

    Play(controller);
    other2->SetRuntimeAnimatorController(controller);
    other2->AwakeFromLoad(kAwakeCreatedFromCode);
    // The exact count holds because no animator of another test is left in the list.
    ASSERT_EQ(manager.GetFrameList().Size(), 2u);
    EXPECT_EQ(animator->GetFrameListIndex(), 0);
    EXPECT_EQ(other2->GetFrameListIndex(), 1);

    animator->SetUpdateMode(Animator::kAnimatePhysics);
    // The load step is repeated after the mode change, and the animator then sits in the fixed
    // list with its frame index back at -1. It is in one list at a time.
    animator->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(animator->GetFrameListIndex(), -1);
    EXPECT_EQ(animator->GetFixedListIndex(), 0);
    EXPECT_EQ(other2->GetFrameListIndex(), 0) << "the last animator moved into the freed place";
    EXPECT_EQ(manager.GetFrameList()[0], other2);

    // Disabling takes the animator out of its list right away, without another load step.
    animator->SetEnabled(false);
    EXPECT_EQ(animator->GetFixedListIndex(), -1);
    EXPECT_TRUE(manager.GetFixedList().Empty());
    // An animator without a controller has nothing to play and leaves the list when it is loaded
    // again.
    other2->SetRuntimeAnimatorController(nullptr);
    other2->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(manager.GetFrameList().Empty());
}

TEST_F(AnimatorTest, SteadyFrameAllocatesNothingAndWorkersAgreeWithOneThread)
{
    Play(MoveController());
    // Two steps let the first-time building and any buffer growth happen before the counter is
    // read.
    Step(0.1F);
    Step(0.1F);
    const long long before = CountedAllocations();
    Step(0.1F);
    EXPECT_EQ(CountedAllocations(), before);
    // The position after 0.3 seconds on this thread, taken before the job scheduler exists.
    const float single = Child().GetLocalPosition().x;

    CreateJobScheduler();
    // A second hierarchy with the same child name, so the same path hash binds there too. It plays
    // the same controller without touching the first one's transforms.
    Zozez::GameObject* copy = CreateGameObject("Copy", "Transform", "Animator", nullptr);
    Zozez::GameObject* copyChild = CreateGameObject("Child", "Transform", nullptr);
    objects.Keep(copyChild);
    objects.Keep(copy);
    copyChild->QueryComponent<Transform>()->SetParent(copy->QueryComponent<Transform>(), kLocalPositionStays);
    Animator* parallel = copy->QueryComponent<Animator>();
    parallel->SetRuntimeAnimatorController(animator->GetRuntimeAnimatorController());
    parallel->AwakeFromLoad(kAwakeCreatedFromCode);
    // The same three steps of 0.1 as before. Summing the time in the same order gives the same
    // rounding, which is why the result is compared with exact equality.
    for (int i = 0; i < 3; ++i)
        Animator::UpdateAnimators(&parallel, 1, 0.1F, true, true, 0.0F);
    EXPECT_EQ(copyChild->QueryComponent<Transform>()->GetLocalPosition().x, single);
    // Removes the workers so that later tests run on one thread again.
    DestroyJobScheduler();
}

// Compares whole humanoid poses computed with and without workers, then counts allocations in a
// frame that updates the entire crowd.
TEST_F(AnimatorTest, HumanoidsWithFeetIKAgreeOnOneAndAllWorkersAndAllocateNothingWhenSteady)
{
    HumanFixture f;
    Avatar* avatar = MakeHumanAvatar(objects, f);
    AnimationClip* sway = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0}, {1, 0, 0}, {}, true);
    // The second layer adds the same clip at half weight, so the blending of layers is part of
    // what has to agree.
    AnimatorController* controller = MakeController(objects, {sway}, {{{0}}, {{0}, 0.5F, 1, {}}}, true);
    // The two lists run in parallel: crowd[i] drives the bones in rigs[i].
    std::vector<Animator*> crowd;
    std::vector<std::vector<Zozez::GameObject*>> rigs;
    for (int i = 0; i < 4; ++i)
    {
        Zozez::GameObject* go = CreateGameObject("Rig", "Transform", "Animator", nullptr);
        objects.Keep(go);
        // All four stand at the same place, so their results differ just by how they were
        // computed.
        go->QueryComponent<Transform>()->SetPosition(Vector3f(1.5F, 0, 0.5F));
        rigs.push_back(MakeHumanBones(objects, go, f));
        Animator* a = go->QueryComponent<Animator>();
        a->SetAvatar(avatar);
        a->SetRuntimeAnimatorController(controller);
        a->AwakeFromLoad(kAwakeCreatedFromCode);
        crowd.push_back(a);
    }
    auto frame = [&](Animator** list, int count) { Animator::UpdateAnimators(list, count, 0.05F, true, true, 0.0F); };
    // The first two alone on this thread; then the other two on every worker.
    for (int i = 0; i < 3; ++i)
        frame(crowd.data(), 2);
    CreateJobScheduler();
    for (int i = 0; i < 3; ++i)
        frame(crowd.data() + 2, 2);
    // Rig r ran without workers and rig r + 2 with them, three frames each, so 0 is compared with
    // 2 and 1 with 3. Node 0 is left out.
    for (int r = 0; r < 2; ++r)
        for (int n = 1; n < kHumanFixtureNodes; ++n)
        {
            const Transform& one = *rigs[size_t(r)][size_t(n)]->QueryComponent<Transform>();
            const Transform& all = *rigs[size_t(r + 2)][size_t(n)]->QueryComponent<Transform>();
            // Exact comparison: spreading the work over threads may not change a single rounding.
            EXPECT_EQ(one.GetLocalPosition(), all.GetLocalPosition()) << "node " << n;
            EXPECT_EQ(one.GetLocalRotation(), all.GetLocalRotation()) << "node " << n;
        }
    // One uncounted frame with all four, because until now at most two were updated together and
    // the buffers for the larger batch may still have to grow.
    frame(crowd.data(), 4);
    const long long before = CountedAllocations();
    frame(crowd.data(), 4);
    EXPECT_EQ(CountedAllocations(), before) << "a steady frame of humanoids with IK";
    DestroyJobScheduler();
}

// The body centre is placed at the object, here the origin, so the hips end up at their default
// position minus the centre of mass.
TEST_F(AnimatorTest, HumanoidPlacesTheHipsAtTheBodyAndWritesTheBoneTransforms)
{
    HumanFixture f;
    Avatar* avatar = MakeHumanAvatar(objects, f);
    const std::vector<Zozez::GameObject*> bones = MakeHumanBones(objects, root, f);
    ControllerBuilder scratch;
    SkeletonPose* global = scratch.New<SkeletonPose>();
    // Copying the local pose gives the global one the right number of nodes; the conversion below
    // then overwrites its contents.
    scratch.Fill(global->m_X, std::vector<xform>(f.pose->m_X.begin(), f.pose->m_X.end()));
    PoseLocalToGlobal(*f.human->m_Skeleton, *f.pose, *global);
    const float4 centre = HumanCentreOfMass(*f.human, *global);

    // A clip without curves leaves the muscles at rest, so the expected pose can be worked out
    // from the fixture alone.
    AnimationClip* still = MakeClip(objects, {}, {}, {});
    animator->SetAvatar(avatar);
    Play(MakeController(objects, {still}, {{{0}}}));
    ASSERT_TRUE(AvatarIsHumanoid(*animator->GetAvatarConstant()));
    Step(0.1F);
    const Vector3f hips = bones[1]->QueryComponent<Transform>()->GetLocalPosition();
    // The hips' default position has x = 0 and y = 1, and the object stands at the origin, so what
    // remains is the offset from the centre of mass.
    EXPECT_NEAR(hips.x, 0.0F - centre.x, 1e-4F);
    EXPECT_NEAR(hips.y, 1.0F - centre.y, 1e-4F);
    // Unmoved bones keep their default local positions.
    EXPECT_NEAR(bones[15]->QueryComponent<Transform>()->GetLocalPosition().x, -0.3F, 1e-4F);
    EXPECT_TRUE(animator->GetAvatarMemory()->m_ControllerMemory.Get() != nullptr);
}

TEST_F(AnimatorTest, HumanoidRootMotionMovesTheObjectUnlessTurnedOff)
{
    HumanFixture f;
    Avatar* avatar = MakeHumanAvatar(objects, f);
    // Motion curves: position 0 -> (0, 0, 1) over the clip, rotation held at identity.
    AnimationClip* walk = MakeClip(objects, {}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 1});
    ClipMuscleConstant& muscle = *walk->GetMuscleClip();
    // Points the seven motion channels at curves 0 to 6. The first three are the animated position
    // and the last four the constant rotation; no binding claims them, so they act as motion
    // alone.
    for (int i = 0; i < 7; ++i)
        muscle.m_IndexArray[i] = i;
    animator->SetAvatar(avatar);
    Play(MakeController(objects, {walk}, {{{0}}}));
    Step(0.5F);
    EXPECT_NEAR(Root().GetPosition().z, 0.5F, 1e-3F);
    // The delta covers the last step, which here is the whole way so far.
    EXPECT_NEAR(animator->GetDeltaPosition().z, 0.5F, 1e-3F);
    Step(0.25F);
    EXPECT_NEAR(Root().GetPosition().z, 0.75F, 1e-3F);

    // Time still advances in the next step, but the object has to stay at 0.75.
    animator->SetApplyRootMotion(false);
    Step(0.1F);
    EXPECT_NEAR(Root().GetPosition().z, 0.75F, 1e-3F);
}

TEST_F(AnimatorTest, SkinnedMeshInterfaceMapsBonesAndGivesDefaultThenEvaluatedMatrices)
{
    HumanFixture f;
    Avatar* avatar = MakeHumanAvatar(objects, f);
    avatar->SetName("Body");
    // Without a transform hierarchy the bones come from the avatar's skeleton and not from scene
    // objects, so the queries below work although no bone objects were made.
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar);
    Root().SetPosition(Vector3f(0, 0, 5));
    IAnimation& animation = *GetIAnimation();

    const uint32_t none = 0;
    int16_t nodes[2] = {7, 7};
    EXPECT_TRUE(animation.BoneIndicesFromPathHashes(*animator, &none, 0, nodes)) << "no bones map trivially";
    // Two known skeleton paths. Each hash has to come back as the index of its own node, in the
    // order asked.
    const uint32_t hashes[2] = {FixturePathHash(15), FixturePathHash(19)};
    ASSERT_TRUE(animation.BoneIndicesFromPathHashes(*animator, hashes, 2, nodes));
    EXPECT_EQ(nodes[0], 15);
    EXPECT_EQ(nodes[1], 19);
    {
        LogCapture log;
        // One known and one unknown hash: a single miss fails the whole call and names the avatar
        // in the message.
        const uint32_t unknown[2] = {FixturePathHash(15), 12345u};
        EXPECT_FALSE(animation.BoneIndicesFromPathHashes(*animator, unknown, 2, nodes));
        EXPECT_TRUE(log.Contains("The input bones do not match the skeleton of the Avatar(Body)."));
    }

    // Before any evaluation: the default pose placed at the game object.
    const uint16_t bones[1] = {15};
    Matrix4x4f matrix;
    // Matrices are available before the first evaluation, while the output pose is still null;
    // callers have to expect that combination. The bone's default x is -0.8, and z comes from the
    // object at 5.
    ASSERT_TRUE(animation.GetBoneMatrices(*animator, bones, 1, &matrix));
    EXPECT_NEAR(matrix.GetPosition().x, -0.8F, 1e-5F);
    EXPECT_NEAR(matrix.GetPosition().z, 5.0F, 1e-5F);
    EXPECT_EQ(animation.GetOutputSkeletonPose(*animator), nullptr);

    // A direct child named like a skeleton node is exposed: it follows that node.
    Zozez::GameObject* hand = CreateGameObject(FixtureNodeName(15).c_str(), "Transform", nullptr);
    // The object is in place under Root before Play, so the binding done for the new controller
    // can find it.
    objects.Keep(hand);
    hand->QueryComponent<Transform>()->SetParent(&Root(), kLocalPositionStays);
    AnimationClip* still = MakeClip(objects, {}, {}, {});
    Play(MakeController(objects, {still}, {{{0}}}));
    Step(0.1F);
    const SkeletonPose* pose = animation.GetOutputSkeletonPose(*animator);
    ASSERT_NE(pose, nullptr);
    // The pose is in world space and already includes the object's z of 5, so it can be compared
    // with the transform's world position directly.
    EXPECT_NEAR(hand->QueryComponent<Transform>()->GetPosition().x, pose->m_X[15].t.x, 1e-4F);
    EXPECT_NEAR(hand->QueryComponent<Transform>()->GetPosition().z, pose->m_X[15].t.z, 1e-4F);
    ASSERT_TRUE(animation.GetBoneMatrices(*animator, bones, 1, &matrix));
    EXPECT_NEAR(matrix.GetPosition().x, pose->m_X[15].t.x, 1e-5F);
    EXPECT_NEAR(matrix.GetPosition().z, pose->m_X[15].t.z, 1e-5F);
    EXPECT_NEAR(pose->m_X[15].t.z, 5.0F, 0.02F) << "the evaluated skeleton stands at the object";

    // The same hashes that mapped a moment ago are now refused, because the answer depends on this
    // setting and not on the avatar alone.
    animator->SetHasTransformHierarchy(true);
    EXPECT_FALSE(animation.BoneIndicesFromPathHashes(*animator, hashes, 2, nodes))
        << "bones of an animator with transforms are the scene's";
}

TEST_F(AnimatorTest, RecorderKeepsARingOfContiguousCopiesAndFindsTheFrameInForce)
{
    Play(MoveController());
    Step(0.25F);
    AvatarMemory& memory = *animator->GetAvatarMemory();
    memory::MotiveAllocator allocator(kMemAnimation);
    size_t size = 0, again = 0;
    // The copy is one block holding the memory and what it links to, with its byte count in size.
    // The caller owns it and frees it with a single Deallocate.
    AvatarMemory* copy = CopyAvatarMemory(memory, allocator, size);
    ASSERT_NE(copy, nullptr);
    // Copying the copy (before anything resolves a link in it) gives the same bytes.
    AvatarMemory* copyOfCopy = CopyAvatarMemory(*copy, allocator, again);
    ASSERT_EQ(again, size);
    EXPECT_EQ(std::memcmp(copy, copyOfCopy, size), 0);
    EXPECT_EQ(copy->m_ControllerMemory->m_Values->m_FloatValues[0], 1.5F);
    // The links inside the copy lead to its own data. If they led back to the source, a recorded
    // frame would change as the animator plays on.
    EXPECT_NE(copy->m_ControllerMemory.Get(), memory.m_ControllerMemory.Get());
    EXPECT_EQ(copy->m_ControllerMemory->StateMachine(0)->m_CurrentStatePreviousTime,
              memory.m_ControllerMemory->StateMachine(0)->m_CurrentStatePreviousTime);
    EXPECT_EQ(copy->m_ControllerMemory->m_LayerCount, memory.m_ControllerMemory->m_LayerCount);
    EXPECT_EQ(copy->m_ControllerMemory->m_LayerWeights.Get()[0], memory.m_ControllerMemory->m_LayerWeights.Get()[0]);
    EXPECT_EQ(copy->m_AvatarX.t.x, memory.m_AvatarX.t.x);
    EXPECT_EQ(copyOfCopy->m_ControllerMemory->m_Values->m_FloatValues[0], 1.5F);
    // A memory without controller data has to copy as well, and its link stays null.
    AvatarMemory bare;
    AvatarMemory* bareCopy = CopyAvatarMemory(bare, allocator, again);
    EXPECT_TRUE(bareCopy->m_ControllerMemory.IsNull());
    for (AvatarMemory* block : {copy, copyOfCopy, bareCopy})
        allocator.Deallocate(block);

    AvatarPlayback recorder(kMemAnimation);
    // -1 stands for nothing recorded, which keeps it apart from a first frame at time 0.
    EXPECT_EQ(recorder.GetCursorTime(), -1.0F);
    EXPECT_EQ(recorder.GetStopTime(), -1.0F);
    {
        LogCapture log;
        // With no capacity the call logs and stores nothing. Its 0.1 is not counted either, since
        // the times below come out as whole numbers.
        recorder.Record(0.1F, memory);
        EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed."));
    }
    recorder.SetFrameCapacity(3);
    // The five frames get the times 0, 1, 2, 3, 4 and go to slots 0, 1, 2, 0, 1. The newest is
    // then in slot 1, the oldest one left is time 2 in slot 2, and times 0 and 1 are overwritten.
    for (int i = 0; i < 5; ++i)
        recorder.Record(1.0F, memory);
    EXPECT_EQ(recorder.GetStopIndex(), 1);
    EXPECT_EQ(recorder.GetStartIndex(), 2) << "the slot after the newest";
    EXPECT_EQ(recorder.GetStopTime(), 4.0F);
    float at = 0.0F;
    EXPECT_NE(recorder.Find(-5.0F, at), nullptr);
    EXPECT_EQ(at, 2.0F) << "before the first frame: the first frame";
    // Between two frames the earlier one is in force: 3.5 gives the frame at 3.
    recorder.Find(3.5F, at);
    EXPECT_EQ(at, 3.0F);
    recorder.Find(99.0F, at);
    EXPECT_EQ(at, 4.0F);
    // The cursor takes the time of the frame that was found, 4, and not the requested 99.
    EXPECT_EQ(recorder.GetCursorTime(), 4.0F);
    // Afterwards the recorder is empty again, and Find has no frame to fall back on and returns
    // null.
    recorder.Clear();
    EXPECT_EQ(recorder.GetStartIndex(), -1);
    EXPECT_EQ(recorder.Find(1.0F, at), nullptr);
}

namespace
{
// Seconds the test clock shows. It is global because the time manager takes a plain function
// pointer that carries no state.
double g_ManualClock = 0.0;
double ManualClock()
{
    return g_ManualClock;
}

// A time manager on a clock the test moves; its first frames take no clock time.
class ManualTime
{
public:
    // The clock is installed before the manager is made, so the manager does not read the real
    // one. The two updates at clock 0 use up the first frames; the next update then measures what
    // the test adds.
    ManualTime()
    {
        g_ManualClock = 0.0;
        TimeManager::SetProcessClock(&ManualClock);
        m_Object = Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault);
        m_Object->Reset();
        m_Object->AwakeFromLoad(kAwakeCreatedFromCode);
        SetManagerInContext(ManagerContext::kTimeManager, m_Object);
        Time().ResetTime();
        Time().Update();
        Time().Update();
    }
    // The context lets go of the manager before it is destroyed, so nothing can look up a dead
    // object, and the clock is handed back last.
    ~ManualTime()
    {
        SetManagerInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectHighLevel(m_Object);
        TimeManager::SetProcessClock(nullptr);
    }
    TimeManager& Time() { return *static_cast<TimeManager*>(m_Object); }

private:
    // Owned by this object: made in the constructor and destroyed in the destructor.
    Object* m_Object;
};
} // namespace

TEST_F(AnimatorTest, BecomingVisibleWhilePlayingPosesAtOnce)
{
    // Becoming visible reads the frame delta from the time manager, so one has to be in place,
    // with a delta above 0.
    ManualTime clock;
    animator->SetCullingMode(Animator::kCullByRenderers);
    Play(MoveController());
    g_ManualClock = 0.1;
    clock.Time().Update();
    ASSERT_GT(clock.Time().GetDeltaTime(), 0.0F);
    // The hidden step moves time to 0.5 and writes nothing.
    Step(0.5F);
    EXPECT_EQ(Child().GetLocalPosition().x, 0.0F);
    // Never written yet: advanced by the frame's delta and written, without a pass.
    animator->SetVisible(true);
    // The expected value uses the manager's own delta; if that is the full 0.1 the clock moved, x
    // is 10 x 0.6 = 6.
    EXPECT_NEAR(Child().GetLocalPosition().x, 10.0F * (0.5F + clock.Time().GetDeltaTime()), 1e-3F);
}

// Runs the manager's own passes rather than Step, so the choice of list and of delta is tested
// along with the update.
TEST_F(AnimatorTest, ManagerPassesTakeUnscaledTimeAtScaleZeroAndFixedStepsForPhysicsMode)
{
    ManualTime clock;
    TimeManager& time = clock.Time();

    animator->SetUpdateMode(Animator::kUnscaledTime);
    Play(MoveController());
    AnimatorManager& manager = *GetAnimatorManager();
    time.SetTimeScale(0.0F);
    // The clock moves 0.25 while the time scale is 0, so the scaled delta is 0 and the unscaled
    // one gives 10 x 0.25 = 2.5.
    g_ManualClock = 0.25;
    time.Update();
    ASSERT_EQ(time.GetDeltaTime(), 0.0F);
    manager.UpdateFirstPass();
    manager.UpdateSecondPass();
    EXPECT_NEAR(Child().GetLocalPosition().x, 2.5F, 1e-3F) << "unscaled time drives this animator";

    animator->SetUpdateMode(Animator::kAnimatePhysics);
    // Moves the animator to the fixed list and starts its playback anew. The position in the scene
    // stays at 2.5 until a fixed pass writes it.
    animator->AwakeFromLoad(kAwakeCreatedFromCode);
    manager.UpdateFirstPass();
    manager.UpdateSecondPass();
    EXPECT_NEAR(Child().GetLocalPosition().x, 2.5F, 1e-3F) << "no longer in the frame list";
    // Two passes here as well: the fixed list is advanced and then written, with the fixed delta
    // in place of the frame's.
    manager.FixedUpdateFirstPass();
    manager.FixedUpdateSecondPass();
    EXPECT_NEAR(Child().GetLocalPosition().x, 10.0F * time.GetFixedDeltaTime(), 1e-3F)
        << "rebuilt on load, then one fixed step";
}

TEST_F(AnimatorTest, GenericRootMotionBoneMovesTheObjectAndTheBoneKeepsOnlyItsOffset)
{
    // A generic avatar whose root-motion bone is "Child"; the clip moves Child and its
    // motion curves forward alike.
    Avatar* avatar = objects.Make<Avatar>();
    AvatarConstant& constant = avatar->CreateAvatarConstant();
    // Building with the avatar's own allocator places the data with the avatar, so it does not
    // depend on this test's builder.
    ControllerBuilder b(avatar->GetAllocator());
    Skeleton* skeleton = b.New<Skeleton>();
    // Node 0 is the root and node 1 its child; the ids on the next line follow the same order.
    b.Fill(skeleton->m_Node, {Node{-1, -1}, Node{0, -1}});
    b.Fill(skeleton->m_ID, {0u, Hash("Child")});
    SkeletonPose* pose = b.New<SkeletonPose>();
    b.Fill(pose->m_X, {xform(), xform()});
    constant.m_AvatarSkeleton.Set(skeleton);
    constant.m_AvatarSkeletonPose.Set(pose);
    constant.m_DefaultPose.Set(pose);
    constant.m_RootMotionBoneIndex = 1;
    constant.m_RootMotionSkeleton.Set(skeleton);
    constant.m_RootMotionSkeletonPose.Set(pose);
    // The root-motion skeleton is the avatar skeleton itself, so each index maps to itself.
    b.Fill(constant.m_RootMotionSkeletonIndexArray, {0, 1});
    b.Fill(constant.m_SkeletonNameIDArray, {Hash(""), Hash("Child")});

    AnimationClip* walk = MakeClip(objects, {TransformBinding("Child", kBindPosition)}, {0, 0, 0, 0, 0, 0},
                                   {0, 0, 1, 0, 0, 1}, {0, 0, 0, 1});
    ClipMuscleConstant& muscle = *walk->GetMuscleClip();
    for (int i = 0; i < 7; ++i)
        muscle.m_IndexArray[i] = 3 + i;
    animator->SetAvatar(avatar);
    Play(MakeController(objects, {walk}, {{{0}}}));
    Step(0.5F);
    // Both the bone and the motion curves reach z = 0.5. The object takes it once, and the bone
    // must not add it a second time.
    EXPECT_NEAR(Root().GetPosition().z, 0.5F, 1e-3F);
    EXPECT_NEAR(Child().GetLocalPosition().z, 0.0F, 1e-3F) << "the motion is taken out of the bone";
    Step(0.25F);
    EXPECT_NEAR(Root().GetPosition().z, 0.75F, 1e-3F);
}
