// The animator's script API through the internal-call registry on the headless player:
// parameter name hashes, triggers by name driving the animator's parameters (failures
// logged as warnings) and the controller as a script object.

#include "managed/engine/Animator.h"
#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "tests/Runtime/Motive/Animator/AnimatorFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
using motive::testing::Hash;

class AnimatorApiTest : public ManagedApiTest
{
protected:
    TestObjectScope objects;
};

TEST_F(AnimatorApiTest, HashesNamesAsTheAnimatorDoes)
{
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(Managed::NewString("abc")), int32_t(0x352441C2));
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(ZozezEngine::Animator::StringToHash(Managed::NewString("")), 0);
    EXPECT_EQ(uint32_t(ZozezEngine::Animator::StringToHash(Managed::NewString("Go"))), Animator::StringToHash("Go"));
}

TEST_F(AnimatorApiTest, TriggersByNameSetAndResetTheParameterAndFailuresWarn)
{
    Zozez::GameObject* go = CreateGameObject("Animated", "Transform", "Animator", nullptr);
    objects.Keep(go);
    ::Animator* native = go->QueryComponent<::Animator>();
    AnimationClip* clip = motive::testing::MakeClip(objects, {}, {}, {});
    AnimatorController* controller = motive::testing::MakeController(objects, {clip, clip}, {{{0, 1}}});
    native->SetRuntimeAnimatorController(controller);
    native->AwakeFromLoad(kAwakeCreatedFromCode);
    ASSERT_TRUE(native->EnsureRuntime());
    auto* animator = static_cast<ZozezEngine::Animator*>(ScriptingWrapperFor(native));

    animator->SetTrigger(Managed::NewString("Go"));
    EXPECT_TRUE(native->GetBool(Hash("Go")));
    animator->ResetTrigger(Managed::NewString("Go"));
    EXPECT_FALSE(native->GetBool(Hash("Go")));
    animator->SetTrigger(Managed::NewString("Flag"));
    EXPECT_TRUE(native->GetBool(Hash("Flag"))) << "a bool takes triggers too";

    LogCapture log;
    animator->SetTrigger(Managed::NewString("Missing"));
    animator->SetTrigger(Managed::NewString("Speed"));
    EXPECT_TRUE(log.Contains("Parameter 'Missing' does not exist.")) << log.Text();
    EXPECT_TRUE(log.Contains("Parameter type 'Speed' does not match.")) << log.Text();

    EXPECT_EQ(animator->get_runtimeAnimatorController(), ScriptingWrapperFor(controller));
}
} // namespace
