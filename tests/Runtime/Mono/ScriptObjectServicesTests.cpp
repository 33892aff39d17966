// Object services for scripts: delayed and immediate destruction, scriptable object creation
// and finding loaded objects by type.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
class ScriptObjectServicesTest : public BridgeTest
{
protected:
    PlayerLoopStandIn m_Loop;
};

ScriptingObjectPtr TypeOf(Managed::Class* klass)
{
    return scripting_class_get_object(klass);
}

TEST_F(ScriptObjectServicesTest, DestroyWithoutDelayDisablesTwoLevelsAndDestroysNextPass)
{
    Zozez::GameObject* root = MakeGameObject("Root");
    Zozez::GameObject* child = MakeGameObject("Child");
    Zozez::GameObject* grandchild = MakeGameObject("Grandchild");
    static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(root->GetTransform()));
    static_cast<Transform*>(grandchild->GetTransform())->SetParent(static_cast<Transform*>(child->GetTransform()));
    MonoBehaviour* onRoot = AddScript<ScriptTests::Recorder>(*root);
    MonoBehaviour* onChild = AddScript<ScriptTests::Recorder>(*child);
    MonoBehaviour* onGrandchild = AddScript<ScriptTests::Recorder>(*grandchild);
    const int32_t rootID = root->GetInstanceID();

    DestroyFromScript(rootID, 0.0F);
    EXPECT_FALSE(onRoot->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled());
    EXPECT_NE(Object::IDToPointer(rootID), nullptr);
    m_Loop.RunFrame();
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
}

TEST_F(ScriptObjectServicesTest, DestroyWithDelayWaitsForTheGameTime)
{
    Zozez::GameObject* gameObject = MakeGameObject("Later");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Recorder>(*gameObject);
    const int32_t instanceID = behaviour->GetInstanceID();
    DestroyFromScript(instanceID, 0.25F);
    EXPECT_TRUE(behaviour->GetEnabled());
    m_Loop.RunFrame();
    EXPECT_NE(Object::IDToPointer(instanceID), nullptr);
    m_Loop.RunFrames(3);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    DestroyNow(gameObject);
}

TEST_F(ScriptObjectServicesTest, ScriptableObjectsByNameCheckTheScript)
{
    MonoScript* settings = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Settings>());
    MonoScript* recorder = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Recorder>());
    LogCapture capture;
    ScriptingObjectPtr created = CreateScriptableObjectByName("Settings");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(NativeOf(created)->GetScriptAsset(), settings);

    EXPECT_EQ(CreateScriptableObjectByName("Recorder"), nullptr);
    EXPECT_TRUE(capture.Contains(
        "Instance of Recorder couldn't be created. The the script class needs to derive from ScriptableObject."));
    EXPECT_EQ(CreateScriptableObjectByName("Nothing"), nullptr);
    EXPECT_TRUE(capture.Contains("Instance of Nothing couldn't be created because there is no script with that name."));
    DestroyNow(NativeOf(created));
    DestroyNow(settings);
    DestroyNow(recorder);
}

TEST_F(ScriptObjectServicesTest, NewOperatorWarnsAndStillMakesAWorkingObject)
{
    auto* settings = Managed::New<ScriptTests::Settings>();
    LogCapture capture;
    CreateScriptableObjectForInstance(settings);
    EXPECT_TRUE(capture.Contains("ScriptTests.Settings must be instantiated using the ScriptableObject.CreateInstance "
                                 "method instead of new Settings."));
    MonoBehaviour* behaviour = NativeOf(settings);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetInstance(), settings);
    EXPECT_NE(settings->GetInstanceID(), 0);
    EXPECT_EQ(ScriptEventText(), "0/setup/Settings.Awake 0/setup/Settings.OnEnable");
    // A second call for the same object does nothing.
    CreateScriptableObjectForInstance(settings);
    EXPECT_EQ(capture.Count("must be instantiated"), 1);
    DestroyNow(behaviour);
}

TEST_F(ScriptObjectServicesTest, FindObjectsOfTypeKeepsActiveObjectsInIdentifierOrder)
{
    Zozez::GameObject* active = MakeGameObject("Active");
    Zozez::GameObject* inactive = MakeGameObject("Inactive", false);
    MonoBehaviour* first = AddScript<ScriptTests::Recorder>(*active);
    AddScript<ScriptTests::Recorder>(*inactive);
    MonoBehaviour* second = AddScript<ScriptTests::Recorder>(*active);
    ScriptingObjectPtr asset =
        CreateScriptableObjectFromType(TypeOf(Managed::ClassOf<ScriptTests::Settings>()));

    ScriptingArrayPtr recorders =
        FindObjectsOfTypeForScript(TypeOf(Managed::ClassOf<ScriptTests::Recorder>()), kFindObjectsActive);
    ASSERT_EQ(scripting_array_length(recorders), 2);
    // Run-time objects have negative identifiers: the later one comes first.
    EXPECT_EQ(scripting_array_get_ref(recorders, 0), second->GetInstance());
    EXPECT_EQ(scripting_array_get_ref(recorders, 1), first->GetInstance());
    EXPECT_EQ(scripting_object_get_class(recorders), scripting_array_class_get(Managed::ClassOf<ScriptTests::Recorder>(), 1));

    ScriptingArrayPtr assets =
        FindObjectsOfTypeForScript(TypeOf(Managed::ClassOf<ScriptTests::Settings>()), kFindObjectsActive);
    ASSERT_EQ(scripting_array_length(assets), 1);
    EXPECT_EQ(scripting_array_get_ref(assets, 0), asset);

    LogCapture capture;
    EXPECT_EQ(FindObjectsOfTypeForScript(nullptr, kFindObjectsActive), nullptr);
    EXPECT_TRUE(capture.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(FindObjectsOfTypeForScript(TypeOf(Managed::ClassOf<MonoTests::PlainClass>()), kFindObjectsActive),
              nullptr);
    EXPECT_TRUE(capture.Contains(
        "FindAllObjectsOfType: The type has to be derived from ZozezEngine.Object. Type is PlainClass."));
    DestroyNow(active);
    DestroyNow(inactive);
    DestroyNow(NativeOf(asset));
}
} // namespace
