// Animation events reaching script methods: the argument each parameter type gets, the
// object parameter only when it is of the parameter's class, wrong signatures, inactive
// game objects.
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

// The bridge fixture registers the field-serialization classes too; this program has none.
void RegisterFieldSerializationTestClasses(Managed::Image*) {}

namespace
{
class AnimationEventScriptTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        m_GameObject = MakeGameObject("Animated");
        m_Behaviour = AddScript<ScriptTests::Receiver>(*m_GameObject);
        ClearScriptEvents();
    }
    void TearDown() override { DestroyNow(m_GameObject); }

    int Fire(const char* method)
    {
        m_Event.functionName = method;
        return DispatchAnimationEventToScripts(m_Event, nullptr, *m_GameObject);
    }

    AnimationEvent m_Event;
    Zozez::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(AnimationEventScriptTest, EachParameterTypeGetsItsField)
{
    m_Event.data = "left";
    m_Event.intParameter = 7;
    m_Event.floatParameter = 0.5F;
    for (const char* method : {"Ping", "TakeString", "TakeInt", "TakeFloat", "NoSuchMethod"})
        EXPECT_EQ(Fire(method), 1) << method;
    EXPECT_EQ(ScriptEventText(), "0/setup/Ping 0/setup/TakeString left 0/setup/TakeInt 7 0/setup/TakeFloat 0.500000");
}

TEST_F(AnimationEventScriptTest, ObjectParameterOnlyWhenOfTheParametersClass)
{
    m_Event.objectReferenceParameter = m_Behaviour; // a Receiver
    Fire("OnControllerColliderHit");
    m_Event.objectReferenceParameter = m_GameObject; // not a Receiver
    Fire("OnControllerColliderHit");
    EXPECT_EQ(ScriptEventText(), "0/setup/Hit object 0/setup/Hit null");
}

TEST_F(AnimationEventScriptTest, TwoParametersLogAndInactiveObjectsFireNothing)
{
    LogCapture log;
    EXPECT_EQ(Fire("TakeTwo"), 1);
    EXPECT_TRUE(log.Contains("Failed to call AnimationEvent TakeTwo of class " +
                             m_Behaviour->GetScriptClassNameForBehaviour() +
                             ".\nThe function must have either 0 or 1 parameters"))
        << log.Text();
    EXPECT_EQ(ScriptEventText(), "");

    m_GameObject->SetActive(false);
    EXPECT_EQ(Fire("Ping"), 0);
    EXPECT_EQ(ScriptEventText(), "");
}
} // namespace
