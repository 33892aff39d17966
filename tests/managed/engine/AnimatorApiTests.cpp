// The animator's script API through the internal-call registry on the headless player:
// parameter name hashes, triggers by name driving the animator's parameters (failures
// logged as warnings), the controller as a script object, and IK goals a script sets from
// "OnAnimatorIK" that the humanoid's limb reaches; the human description records' native forms.

#include "managed/engine/Animator.h"
#include "managed/engine/HumanBone.h"
#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Motive/Animator/AnimatorFixture.h"
#include "tests/Runtime/Motive/Animator/HumanRigFixture.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
using motive::testing::Hash;

// Native objects the tests build are handed to this scope, beside whatever the base fixture looks
// after.
class AnimatorApiTest : public ManagedApiTest
{
protected:
    TestObjectScope objects;
};

TEST_F(AnimatorApiTest, HashesNamesAsTheAnimatorDoes)
{
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(Managed::NewString("abc")), int32_t(0x352441C2));
    // A null name hashes like an empty one, to 0, instead of raising.
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(Managed::NewString("")), 0);
    // Scripts get the hash as a signed number while the native side uses an unsigned one, so the
    // comparison casts. Both must agree, as the tests set parameters by name and read them by
    // native hash.
    EXPECT_EQ(uint32_t(ZozezEngine::Animator::StringToHash(Managed::NewString("Go"))), Animator::StringToHash("Go"));
}

TEST_F(AnimatorApiTest, TriggersByNameSetAndResetTheParameterAndFailuresStaySilent)
{
    Zozez::GameObject* go = CreateGameObject("Animated", "Transform", "Animator", nullptr);
    objects.Keep(go);
    ::Animator* native = go->QueryComponent<::Animator>();
    AnimationClip* clip = motive::testing::MakeClip(objects, {}, {}, {});
    // The parameters used below, Go, Flag and Speed, come with the controller this helper builds.
    AnimatorController* controller = motive::testing::MakeController(objects, {clip, clip}, {{{0, 1}}});
    native->SetRuntimeAnimatorController(controller);
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    // The parameter values live in the runtime data, so without it the reads below would say
    // nothing about the triggers.
    ASSERT_TRUE(native->EnsureRuntime());
    auto* animator = static_cast<ZozezEngine::Animator*>(ScriptingWrapperFor(native));

    // Set through the script object and read from the native one, which share their state. No
    // update runs in between, so no transition can use up the trigger.
    animator->SetTrigger(Managed::NewString("Go"));
    EXPECT_TRUE(native->GetBool(Hash("Go")));
    animator->ResetTrigger(Managed::NewString("Go"));
    EXPECT_FALSE(native->GetBool(Hash("Go")));
    animator->SetTrigger(Managed::NewString("Flag"));
    EXPECT_TRUE(native->GetBool(Hash("Flag"))) << "a bool takes triggers too";

    // Captures from here on, so output from the set-up does not count. "Missing" names no
    // parameter and "Speed" is a float, the two ways a trigger can fail here.
    LogCapture log;
    animator->SetTrigger(Managed::NewString("Missing"));
    animator->SetTrigger(Managed::NewString("Speed"));
    EXPECT_EQ(log.Text(), "") << "a failed trigger reports nothing";
    EXPECT_EQ(native->GetFloat(Hash("Speed")), 1.5F) << "and changes nothing";

    // The script receives the controller's existing wrapper, not a second object for it.
    EXPECT_EQ(animator->get_runtimeAnimatorController(), ScriptingWrapperFor(controller));
}

// World position of an object's transform, so joints at different depths of the skeleton can be
// compared and subtracted directly. The object must have a transform.
Vector3f PositionOf(Zozez::GameObject* go)
{
    return go->QueryComponent<Transform>()->GetPosition();
}

TEST_F(AnimatorApiTest, OnAnimatorIKGoalsAreReachedWhenInReachAndClearedAfterTheStep)
{
    using namespace motive;
    using namespace motive::testing;
    Zozez::GameObject* root = CreateGameObject("Human", "Transform", "Animator", nullptr);
    objects.Keep(root);
    HumanFixture f;
    Avatar* avatar = MakeHumanAvatar(objects, f);
    // The fixture's joint axes do not lie along its bones, so sharing the arm's twist after
    // the IK would move the hand off the goal: each bone keeps its own (factor 1).
    f.human->m_ArmTwist = f.human->m_ForeArmTwist = 1.0F;
    // The result is indexed by the fixture's bone numbers, which the shoulder and hand lookups
    // below use.
    const std::vector<Zozez::GameObject*> bones = MakeHumanBones(objects, root, f);
    ::Animator* native = root->QueryComponent<::Animator>();
    native->SetAvatar(avatar);
    native->SetRuntimeAnimatorController(MakeController(objects, {MakeClip(objects, {}, {}, {})}, {{{0}}}));
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    // The test steers this script through m_Target and m_Weight. It sets the goal when
    // OnAnimatorIK arrives and logs the call with the weight it used.
    auto* reacher =
        static_cast<ZozezEngine::GameObject*>(ScriptingWrapperFor(root))->AddComponent<ApiTests::IKReacher>();
    // Updates this one animator by 0.1 without a full player frame; OnAnimatorIK is called from
    // within this update.
    auto step = [&] { ::Animator::UpdateAnimators(&native, 1, 0.1F, true, true, 0.0F); };

    // Weight 0: the arm keeps its animated pose.
    step();
    // Compares the whole list, so the message must have come exactly once in the first step.
    ASSERT_EQ(ApiTests::Events(), std::vector<std::string>{"OnAnimatorIK 0 0.000000"});
    const int kShoulder = 13, kHand = 15; // the fixture's left upper arm and hand
    const Vector3f shoulder = PositionOf(bones[kShoulder]);
    const Vector3f rest = PositionOf(bones[kHand]);
    // Makes sure the resting arm is nearly stretched, so that the goal at 0.45 below really forces
    // the elbow to bend.
    EXPECT_GT(Magnitude(rest - shoulder), 0.55F);

    // A goal 0.45 from the shoulder (the arm is about 0.6 long) is met exactly.
    const Vector3f target = shoulder + Normalize(Vector3f(-0.2F, -0.3F, 0.25F)) * 0.45F;
    // The direction has length 1 before it is scaled by 0.45, so the distance from the shoulder is
    // exact.
    reacher->m_Target = ZozezEngine::Vector3{target.x, target.y, target.z};
    reacher->m_Weight = 1.0F;
    step();
    EXPECT_EQ(ApiTests::Events().back(), "OnAnimatorIK 0 1.000000");
    const Vector3f reached = PositionOf(bones[kHand]);
    EXPECT_NEAR(reached.x, target.x, 1e-3F);
    EXPECT_NEAR(reached.y, target.y, 1e-3F);
    EXPECT_NEAR(reached.z, target.z, 1e-3F);
    EXPECT_NEAR(Magnitude(PositionOf(bones[kShoulder]) - shoulder), 0.0F, 1e-4F) << "the shoulder stays";
    // Goal 2 is the left hand. Since a weight does not outlast its step, a script has to set it
    // again in each OnAnimatorIK, as the reacher does.
    EXPECT_EQ(native->GetGoalWeightPosition(2), 0.0F) << "the IK step clears the weights";

    // A goal out of reach stretches the arm towards it without reaching.
    const Vector3f far = shoulder + Vector3f(-2.0F, 0.0F, 0.0F);
    reacher->m_Target = ZozezEngine::Vector3{far.x, far.y, far.z};
    step();
    const Vector3f hand = PositionOf(bones[kHand]);
    // The goal is 2 away and the arm about 0.6 long, so about 1.4 must remain. The next checks
    // show the arm straight: the hand level with the shoulder and more than 0.55 along -x.
    EXPECT_GT(Magnitude(far - hand), 1.0F);
    EXPECT_NEAR(hand.y, shoulder.y, 1e-2F);
    EXPECT_NEAR(hand.z, shoulder.z, 1e-2F);
    EXPECT_LT(hand.x, shoulder.x - 0.55F);

    // A foot goal is kept where the ankle goes and read back as it was given.
    auto* animator = static_cast<ZozezEngine::Animator*>(ScriptingWrapperFor(native));
    // The quaternion has length 1 (0.36 + 0.64), so its y can be compared directly when it is read
    // back.
    animator->SetIKRotation(ZozezEngine::AvatarIKGoal::LeftFoot, ZozezEngine::Quaternion{0, 0.6F, 0, 0.8F});
    animator->SetIKPosition(ZozezEngine::AvatarIKGoal::LeftFoot, ZozezEngine::Vector3{0.5F, 0.25F, -1});
    const ZozezEngine::Vector3 foot = animator->GetIKPosition(ZozezEngine::AvatarIKGoal::LeftFoot);
    EXPECT_NEAR(foot.x, 0.5F, 1e-5F);
    EXPECT_NEAR(foot.y, 0.25F, 1e-5F);
    EXPECT_NEAR(foot.z, -1.0F, 1e-5F);
    EXPECT_NEAR(animator->GetIKRotation(ZozezEngine::AvatarIKGoal::LeftFoot).y, 0.6F, 1e-6F);

    // Goals of a generic animator, or past the four, are refused with an error.
    LogCapture log;
    // The goals are numbered 0 to 3, so 4 is the first invalid one; it reads as 0 and logs an
    // error.
    EXPECT_EQ(native->GetGoalWeightPosition(4), 0.0F);
    EXPECT_TRUE(log.Contains("IK goal 4 does not exist.")) << log.Text();
    // No avatar is set on this animator, which is what makes it generic.
    Zozez::GameObject* generic = CreateGameObject("Generic", "Transform", "Animator", nullptr);
    objects.Keep(generic);
    ::Animator* plain = generic->QueryComponent<::Animator>();
    plain->SetRuntimeAnimatorController(MakeController(objects, {MakeClip(objects, {}, {}, {})}, {{{0}}}));
    plain->AwakeFromLoad(kAwakeCreatedFromCode);
    // With the runtime in place, the refusal below is due to the missing humanoid and not to an
    // animator that never started.
    ASSERT_TRUE(plain->EnsureRuntime());
    static_cast<ZozezEngine::Animator*>(ScriptingWrapperFor(plain))
        ->SetIKPositionWeight(ZozezEngine::AvatarIKGoal::LeftHand, 1.0F);
    EXPECT_TRUE(log.Contains("IK goals need a humanoid animator")) << log.Text();
}

TEST_F(AnimatorApiTest, BoneRecordsCarryTheirTextsAsUtf8CopiesThatTheCleanUpFrees)
{
    ZozezEngine::HumanBone human{};
    // The literal is split because a hex escape takes every hex digit that follows: joined, the
    // "f" of "fte" would become part of \xbc. The same holds for the expected texts below.
    human.set_boneName(Managed::NewString("H\xc3\xbc"
                                          "fte"));
    human.set_humanName(Managed::NewString("Hips"));
    human.limit.m_Min = ZozezEngine::Vector3{-10, -20, -30};
    human.limit.m_AxisLength = 0.25F;
    human.limit.m_UseDefaultValues = 1;
    ZozezEngine::HumanBoneNative native;
    // The native record gets UTF-8 texts of its own, which have to be released with CleanupNative;
    // the limits are copied as plain values.
    ZozezEngine::MarshalToNative(human, native);
    ASSERT_NE(native.boneName, nullptr);
    EXPECT_STREQ(native.boneName, "H\xc3\xbc"
                                  "fte");
    EXPECT_STREQ(native.humanName, "Hips");
    EXPECT_EQ(native.limit.m_Min.y, -20.0F);
    const ZozezEngine::HumanBone back = ZozezEngine::MarshalFromNative(native);
    EXPECT_EQ(Managed::ToUtf8(back.get_boneName()), "H\xc3\xbc"
                                                    "fte");
    EXPECT_NE(back.get_humanName(), human.get_humanName()) << "a new managed string";
    EXPECT_EQ(Managed::ToUtf8(back.get_humanName()), "Hips");
    EXPECT_EQ(back.limit.m_AxisLength, 0.25F);
    EXPECT_EQ(back.limit.m_UseDefaultValues, 1);
    // Cleaning up also sets the pointers to null, which is what lets the second call below pass
    // without freeing anything twice.
    ZozezEngine::CleanupNative(native);
    EXPECT_EQ(native.boneName, nullptr);
    EXPECT_EQ(native.humanName, nullptr);
    ZozezEngine::CleanupNative(native);

    // Zero-initialised, so the name is null; the null must survive both directions and the
    // clean-up.
    ZozezEngine::SkeletonBone bone{};
    bone.position = ZozezEngine::Vector3{1, 2, 3};
    bone.transformModified = 1;
    ZozezEngine::SkeletonBoneNative skeletal;
    ZozezEngine::MarshalToNative(bone, skeletal);
    EXPECT_EQ(skeletal.name, nullptr) << "a null text stays null";
    const ZozezEngine::SkeletonBone again = ZozezEngine::MarshalFromNative(skeletal);
    EXPECT_EQ(again.name, nullptr);
    EXPECT_EQ(again.position.z, 3.0F);
    EXPECT_EQ(again.transformModified, 1);
    ZozezEngine::CleanupNative(skeletal);
}

TEST_F(AnimatorApiTest, CurvesDriveTheFloatAndBoolFieldsOfTheScriptTheyName)
{
    using namespace motive::testing;
    Zozez::GameObject* go = CreateGameObject("Dialled", "Transform", "Animator", nullptr);
    objects.Keep(go);
    auto* dial = static_cast<ZozezEngine::GameObject*>(ScriptingWrapperFor(go))->AddComponent<ApiTests::Dial>();
    // The script was added last, so its behaviour is the last component. Adding another component
    // before this line would break the cast.
    auto& behaviour = *static_cast<::MonoBehaviour*>(go->GetComponentAt(go->GetComponentCount() - 1));
    // Bindings name the script by this ID, so 0 would make the matching meaningless.
    const int32_t script = behaviour.GetScript().GetInstanceID();
    ASSERT_NE(script, 0);
    // Binds a float curve to a named field of a script on the animator's own object, as the path
    // is empty. The script ID is a parameter so that one binding can deliberately name a wrong
    // script.
    auto field = [&](const char* name, int32_t forScript)
    {
        GenericBinding b = FloatBinding("", kClassIDMonoBehaviour, name);
        b.script = forScript;
        return b;
    };
    // Angle 0 -> 10 and lit 1 -> 0 over the second; a missing field, an int field and a
    // script the object does not run stay unbound.
    AnimationClip* clip = MakeClip(objects,
                                   {field("m_Angle", script), field("m_Lit", script), field("m_Missing", script),
                                    field("m_Count", script), field("m_Angle", script + 1000)},
                                   {0, 1, 7, 7, 7}, {10, 0, 7, 7, 7});
    ::Animator* native = go->QueryComponent<::Animator>();
    native->SetRuntimeAnimatorController(MakeController(objects, {clip}, {{{0}}}));
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    auto step = [&](float dt) { ::Animator::UpdateAnimators(&native, 1, dt, true, true, 0.0F); };
    step(0.5F);
    // Half of the way from 0 to 10. The lit curve stands at 0.5 here, which still counts as true.
    EXPECT_NEAR(dial->m_Angle, 5.0F, 1e-4F);
    EXPECT_TRUE(dial->m_Lit);
    // The curve for this int field holds 7, so a 0 shows that it was never written.
    EXPECT_EQ(dial->m_Count, 0);
    // 0.0005 left of the way from 1 to 0: below the 0.001 that counts as set.
    step(0.4995F);
    // The total time is 0.9995, just short of the loop, so the angle is 9.995.
    EXPECT_NEAR(dial->m_Angle, 9.995F, 1e-3F);
    EXPECT_FALSE(dial->m_Lit);

    // A destroyed script is no longer written (its managed object outlives it here): the
    // loop's next quarter would set 2.495.
    DestroyObjectHighLevel(&behaviour);
    step(0.25F);
    EXPECT_NEAR(dial->m_Angle, 9.995F, 1e-3F);
}

TEST_F(AnimatorApiTest, ReferenceCurvesStoreObjectsOfTheScriptFieldsClassOnly)
{
    using namespace motive::testing;
    Zozez::GameObject* go = CreateGameObject("Dialled", "Transform", "Animator", nullptr);
    objects.Keep(go);
    auto* dial = static_cast<ZozezEngine::GameObject*>(ScriptingWrapperFor(go))->AddComponent<ApiTests::Dial>();
    auto& behaviour = *static_cast<::MonoBehaviour*>(go->GetComponentAt(go->GetComponentCount() - 1));
    GenericBinding binding = FloatBinding("", kClassIDMonoBehaviour, "m_Material");
    binding.script = behaviour.GetScript().GetInstanceID();
    // Marks the curve's value as an index into the clip's reference list instead of a number to
    // store.
    binding.isPPtrCurve = 1;
    // The curve walks the clip's reference list: a material, another, then a transform.
    AnimationClip* clip = MakeClip(objects, {binding}, {0}, {3});
    ::Material* first = objects.Make<::Material>();
    ::Material* second = objects.Make<::Material>();
    // The order decides the index: 0 and 1 are the materials, 2 is the transform.
    for (Object* reference : std::initializer_list<Object*>{first, second, go->QueryComponent<Transform>()})
        clip->GetPPtrCurveMapping().PushBack(PPtr<Object>(reference));
    ::Animator* native = go->QueryComponent<::Animator>();
    native->SetRuntimeAnimatorController(MakeController(objects, {clip}, {{{0}}}));
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    auto step = [&](float dt) { ::Animator::UpdateAnimators(&native, 1, dt, true, true, 0.0F); };
    // The curve climbs from 0 to 3 in a second, and the fraction is cut off: at 0.2 it is 0.6,
    // which picks entry 0 and is not rounded up to 1.
    step(0.2F);
    EXPECT_EQ(static_cast<System::Object*>(dial->m_Material), ScriptingWrapperFor(first));
    // At 0.5 the curve is 1.5, which picks entry 1.
    step(0.3F);
    EXPECT_EQ(static_cast<System::Object*>(dial->m_Material), ScriptingWrapperFor(second));
    // At 0.8 the curve is 2.4, which picks the transform. An object of the wrong class is stored
    // as null; the field does not keep the material from the step before.
    step(0.3F);
    EXPECT_EQ(dial->m_Material, nullptr) << "a transform is no material";
}
} // namespace
