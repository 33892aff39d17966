// Animation curves on a script behaviour's enabled state: only "m_Enabled" of the script the
// binding names binds, as a bool; values away from zero enable the behaviour.
#include "Runtime/Animation/GenericAnimationBindings.h"
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"

#include <cstring>

namespace
{
uint32_t Hash(const char* text)
{
    // The hash covers the characters without the terminating zero.
    return ComputeCRC32(text, std::strlen(text));
}

// As the animation module's registration does, before the bridge's classes are set up:
// the script behaviour's class set-up then enters the binding.
[[maybe_unused]] const bool s_HooksInstalled = (InstallMonoBehaviourPropertyBindingHooks(), true);

// Each test gets a game object with one Recorder behaviour and a binding that names its script and
// "m_Enabled". Tests copy this binding and change one field, so a refusal can be put down to that
// field.
class ScriptEnabledCurveTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        m_GameObject = MakeGameObject("Animated");
        m_Script = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Recorder>());
        m_Behaviour = AddScript<ScriptTests::Recorder>(*m_GameObject);
        m_Behaviour->SetScript(PPtr<MonoScript>(m_Script));
        m_Binding.attribute = Hash("m_Enabled");
        // The binding names the script by instance ID, so the script has to exist before the
        // binding is filled in.
        m_Binding.script = m_Script->GetInstanceID();
        m_Binding.classID = kClassIDMonoBehaviour;
        m_Binding.customType = kAnimationBindingScriptProperty;
    }
    void TearDown() override
    {
        // The game object goes first because its behaviour refers to the script.
        DestroyNow(m_GameObject);
        DestroyNow(m_Script);
    }

    int32_t Bind(const GenericBinding& binding, BoundCurve& out)
    {
        // The result is the kind of value bound, or kBindingFailed. The cast relies on the game
        // object's transform being a plain Transform.
        return GetAnimationBindingCache()->BindGenericFloat(binding, *static_cast<Transform*>(m_GameObject->GetTransform()), out);
    }

    Zozez::GameObject* m_GameObject = nullptr;
    MonoScript* m_Script = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    GenericBinding m_Binding;
};

TEST_F(ScriptEnabledCurveTest, TheEnabledCurveTurnsTheNamedScriptOnAwayFromZero)
{
    const IAnimationBinding* custom = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingScriptProperty);
    ASSERT_NE(nullptr, custom);
    EXPECT_EQ(kClassIDMonoBehaviour, GetAnimationBindingCache()->GetCustomBindingClass(kAnimationBindingScriptProperty));

    BoundCurve bound;
    ASSERT_EQ(kBoundValueBool, Bind(m_Binding, bound));
    EXPECT_EQ(m_Behaviour, bound.targetObject);
    // Nothing has been written yet, so this 1 shows that the behaviour starts out enabled.
    EXPECT_EQ(1.0F, GetBoundCurveFloatValue(bound));

    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005F, false}, {-0.5F, true}, {-0.0005F, false}, {0.002F, true}, {0.0F, false}};
    // Each case flips the state left by the one before, starting from enabled, so a write that
    // does nothing is noticed. The cases place the limit between 0.0005 and 0.002 away from zero,
    // on either side: -0.5 enables just as 0.002 does.
    for (const auto& c : cases)
    {
        SetBoundCurveFloatValue(bound, c.value);
        EXPECT_EQ(c.enabled, m_Behaviour->GetEnabled()) << c.value;
        // Reading back gives the state and not the number written, so -0.5 reads as 1 and 0.0005
        // as 0.
        EXPECT_EQ(c.enabled ? 1.0F : 0.0F, GetBoundCurveFloatValue(bound)) << c.value;
    }
}

TEST_F(ScriptEnabledCurveTest, OtherPropertiesOtherScriptsAndReferenceCurvesDoNotBind)
{
    GenericBinding otherProperty = m_Binding;
    otherProperty.attribute = Hash("m_Speed");
    GenericBinding otherScript = m_Binding;
    // Any ID other than the attached script's would do; the attribute still matches, so only the
    // script can cause the refusal.
    otherScript.script = m_Script->GetInstanceID() + 2;
    BoundCurve bound;
    EXPECT_EQ(kBindingFailed, Bind(otherProperty, bound));
    EXPECT_EQ(kBindingFailed, Bind(otherScript, bound));
    GenericBinding reference = m_Binding;
    // A reference curve carries objects and not numbers, so it can't drive a bool even though the
    // name and script match.
    reference.isPPtrCurve = 1;
    EXPECT_EQ(kBindingFailed, GetAnimationBindingCache()->BindGenericPPtr(reference, *static_cast<Transform*>(m_GameObject->GetTransform()), bound));

    const IAnimationBinding* custom = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingScriptProperty);
    ASSERT_NE(nullptr, custom);
    GenericBinding made;
    // Making a binding follows the same rule as binding one: the name must be "m_Enabled" and the
    // curve must not be a reference curve. The attribute made is the hash that the fixture
    // computes for itself.
    EXPECT_TRUE(custom->GenerateBinding("m_Enabled", false, made));
    EXPECT_EQ(Hash("m_Enabled"), made.attribute);
    EXPECT_FALSE(custom->GenerateBinding("m_Enabled", true, made));
    EXPECT_FALSE(custom->GenerateBinding("m_Speed", false, made));
}
} // namespace
