// Script behaviours on a headless player loop: message order, enabling, activation,
// destruction, scriptable objects and the transfer of the behaviour's own fields.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

namespace
{
class MonoBehaviourTest : public BridgeTest
{
protected:
    // Built anew for each test, so frames count from zero. Recorded events read as frame, phase
    // and message: "0/setup" is before the first frame, "idle" is between frames.
    PlayerLoopStandIn m_Loop;
};

TEST_F(MonoBehaviourTest, MessagesArriveInLifecycleOrder)
{
    Zozez::GameObject* gameObject = MakeGameObject("Recorder");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Recorder>(*gameObject);
    ASSERT_NE(behaviour, nullptr);
    // Awake and OnEnable arrive while the component is being added, without any frame having run.
    EXPECT_EQ(ScriptEventText(), "0/setup/Awake 0/setup/OnEnable");

    ClearScriptEvents();
    m_Loop.RunFrames(2);
    // Start comes from the first delayed-call pass of the frame, before any update phase.
    EXPECT_EQ(ScriptEventText(), "1/start/Start 1/fixed/FixedUpdate 1/update/Update 1/late/LateUpdate "
                                 "2/fixed/FixedUpdate 2/update/Update 2/late/LateUpdate");

    ClearScriptEvents();
    behaviour->SetEnabled(false);
    // Frame 3 runs while the behaviour is disabled and records nothing. It does move the frame
    // number, which is why OnEnable below carries a 3.
    m_Loop.RunFrame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(ScriptEventText(), "2/idle/OnDisable 3/idle/OnEnable");

    ClearScriptEvents();
    DestroyNow(gameObject);
    EXPECT_EQ(ScriptEventText(), "3/idle/OnDisable 3/idle/OnDestroy");
}

TEST_F(MonoBehaviourTest, ScriptAssetsAttachByNameAndOrderTheUpdates)
{
    MonoScript* recorder = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Recorder>());
    MonoScript* second = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Second>());
    // Puts Second ahead of Recorder, which keeps the default order, although Second is added
    // later.
    second->SetExecutionOrder(-1);
    Zozez::GameObject* gameObject = MakeGameObject("Ordered");
    std::string error;
    auto* first = static_cast<MonoBehaviour*>(AddComponentByName(*gameObject, "Recorder", &error));
    ASSERT_NE(first, nullptr) << error;
    auto* later = static_cast<MonoBehaviour*>(AddComponentByName(*gameObject, "Second", &error));
    ASSERT_NE(later, nullptr) << error;
    // Shows that the lookup by name went through the script assets made above, and that the
    // behaviour remembers its asset.
    EXPECT_EQ(first->GetScriptAsset(), recorder);
    EXPECT_EQ(later->GetScriptAsset(), second);

    m_Loop.RunFrame();
    // Adding a component wakes it at once, so the Awake calls follow the order of adding. The
    // execution order shows in the update phase, where Second.Update comes before Update.
    EXPECT_EQ(ScriptEventText(), "0/setup/Awake 0/setup/OnEnable 0/setup/Second.Awake 1/start/Start "
                                 "1/fixed/FixedUpdate 1/update/Second.Update 1/update/Update 1/late/LateUpdate");

    // Activation wakes the scripts in their scripts' execution order, not in list order.
    InstallAwakeFromLoadQueueHooks();
    // Created inactive, so neither script wakes when it is added and both are left for the
    // activation to sort.
    Zozez::GameObject* sleeping = MakeGameObject("Sleeping", false);
    ASSERT_NE(AddComponentByName(*sleeping, "Recorder", &error), nullptr) << error;
    ASSERT_NE(AddComponentByName(*sleeping, "Second", &error), nullptr) << error;
    ClearScriptEvents();
    sleeping->SetActive(true);
    // Recorder was added first, yet Second wakes first because of its order -1. No frame has run
    // since the first, so the events carry "1/idle".
    EXPECT_EQ(ScriptEventText(), "1/idle/Second.Awake 1/idle/Awake 1/idle/OnEnable");
    DestroyNow(sleeping);
    DestroyNow(gameObject);
    // The script assets go last, after the behaviours that refer to them.
    DestroyNow(recorder);
    DestroyNow(second);
}

TEST_F(MonoBehaviourTest, StartRunsOnceAtTheEarlierOfQueueAndFirstUpdate)
{
    Zozez::GameObject* gameObject = MakeGameObject("Early");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Recorder>(*gameObject);
    // Drops Awake and OnEnable, so the text below begins with the direct update call.
    ClearScriptEvents();
    // An update call before the queued Start runs Start itself; the queued one then does nothing.
    behaviour->Update();
    m_Loop.RunFrame();
    // Start carries "0/setup" because the direct call ran it before any frame. Frame 1 has no
    // "1/start/Start", which shows that the queued call found it done.
    EXPECT_EQ(ScriptEventText(), "0/setup/Start 0/setup/Update 1/fixed/FixedUpdate 1/update/Update 1/late/LateUpdate");
    DestroyNow(gameObject);
}

TEST_F(MonoBehaviourTest, InactiveGameObjectDefersAwakeUntilActivation)
{
    Zozez::GameObject* gameObject = MakeGameObject("Sleeping", false);
    AddScript<ScriptTests::Recorder>(*gameObject);
    // Moves the frame number to 1 without recording anything; the Awake below is therefore stamped
    // "1/idle".
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "");

    // Awake and OnEnable run inside this call, while Start waits for the next frame.
    gameObject->SetActive(true);
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "1/idle/Awake 1/idle/OnEnable 2/start/Start 2/fixed/FixedUpdate 2/update/Update "
                                 "2/late/LateUpdate");

    ClearScriptEvents();
    gameObject->SetActive(false);
    // An inactive object gets no update messages, so this frame adds no events and only raises the
    // stamp to 3.
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "2/idle/OnDisable");
    DestroyNow(gameObject);
    // Awake ran: OnDestroy comes even though the game object is inactive.
    EXPECT_EQ(ScriptEventText(), "2/idle/OnDisable 3/idle/OnDestroy");
}

TEST_F(MonoBehaviourTest, DestroyWithoutAwakeSkipsOnDestroy)
{
    Zozez::GameObject* gameObject = MakeGameObject("NeverAwake", false);
    AddScript<ScriptTests::Recorder>(*gameObject);
    // The script never woke, so it is told nothing about its end: neither OnDisable nor OnDestroy
    // is recorded.
    DestroyNow(gameObject);
    EXPECT_EQ(ScriptEventText(), "");
}

TEST_F(MonoBehaviourTest, DisablingInsideAwakeStopsBeforeOnEnable)
{
    Zozez::GameObject* gameObject = MakeGameObject("Shy");
    MonoBehaviour* behaviour = AddScript<ScriptTests::DisablesInAwake>(*gameObject);
    EXPECT_FALSE(behaviour->GetEnabled());
    // OnDisable arrives although OnEnable never did, so a script cannot rely on the two being
    // paired here.
    EXPECT_EQ(ScriptEventText(), "0/setup/Awake 0/setup/OnDisable");
    // This counts the nodes of the whole manager, so a behaviour left over from another test would
    // break it. That is a reason for tests to destroy their game objects.
    EXPECT_EQ(GetBehaviourManager().CountRegisteredNodes(), 0u);
    DestroyNow(gameObject);
}

TEST_F(MonoBehaviourTest, SecondDestroyNotificationIsRefused)
{
    Zozez::GameObject* gameObject = MakeGameObject("Twice");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Recorder>(*gameObject);
    // The first notification is accepted and sends OnDestroy to the script.
    EXPECT_TRUE(behaviour->WillDestroyScript());
    // Started after the accepted notification, so the captured message can only belong to the
    // second one.
    LogCapture capture;
    EXPECT_FALSE(behaviour->WillDestroyScript());
    EXPECT_TRUE(capture.Contains(
        "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"));
    EXPECT_EQ(ScriptEvents().back(), "0/setup/OnDestroy");
    DestroyNow(gameObject);
    // Counted after the real destruction, which follows the two manual notifications and must not
    // send OnDestroy again.
    EXPECT_EQ(std::count(ScriptEvents().begin(), ScriptEvents().end(), "0/setup/OnDestroy"), 1);
}

TEST_F(MonoBehaviourTest, ScriptableObjectAwakensWithoutGameObject)
{
    ScriptingObjectPtr instance =
        CreateScriptableObjectFromType(scripting_class_get_object(Managed::ClassOf<ScriptTests::Settings>()));
    ASSERT_NE(instance, nullptr);
    // The managed instance is what creation returns; the checks need the native behaviour behind
    // it.
    MonoBehaviour* behaviour = NativeOf(instance);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(behaviour->GetBehaviourScriptType(), kScriptTypeScriptableObjectDerived);
    EXPECT_EQ(ScriptEventText(), "0/setup/Settings.Awake 0/setup/Settings.OnEnable");
    // There is no game object that would take the behaviour with it, so it is destroyed directly.
    DestroyNow(behaviour);
}

TEST_F(MonoBehaviourTest, MissingScriptLeavesAnInertBehaviour)
{
    Zozez::GameObject* gameObject = MakeGameObject("Missing");
    LogCapture capture;
    // A null class still yields a component, so the slot on the game object survives a script that
    // cannot be found. The capture has to be open already, since the message is logged during this
    // call.
    MonoBehaviour* behaviour = AddScript(*gameObject, nullptr);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(capture.Contains("The referenced script on this Behaviour is missing!"));
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetBehaviourScriptType(), -1);
    // Runs a frame with the inert behaviour present; it has no instance to call and must stay out
    // of the manager's lists.
    m_Loop.RunFrame();
    EXPECT_EQ(GetBehaviourManager().CountRegisteredNodes(), 0u);
    DestroyNow(gameObject);
}

TEST_F(MonoBehaviourTest, ExceptionInAwakeDisablesTheBehaviour)
{
    Zozez::GameObject* gameObject = MakeGameObject("Fails");
    LogCapture capture;
    // The exception does not leave this call. It is logged, the behaviour is switched off and the
    // caller still gets the component.
    MonoBehaviour* behaviour = AddScript<ScriptTests::ThrowsInAwake>(*gameObject);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(ScriptEventText(), "0/setup/Awake");
    EXPECT_TRUE(capture.Contains("InvalidOperationException: awake failed"));
    DestroyNow(gameObject);
}

TEST_F(MonoBehaviourTest, NameAndScriptClassNameFollowTheOwner)
{
    Zozez::GameObject* gameObject = MakeGameObject("Owner");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Recorder>(*gameObject);
    EXPECT_STREQ(behaviour->GetName(), "Owner");
    // No asset is set yet, so the name with its namespace comes from the managed class.
    EXPECT_EQ(behaviour->GetScriptClassNameForBehaviour(), "ScriptTests.Recorder");

    // A script asset names the class once it is set.
    MonoScript* script = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Recorder>());
    behaviour->SetScript(PPtr<MonoScript>(script));
    EXPECT_EQ(behaviour->GetScriptAsset(), script);
    EXPECT_EQ(behaviour->GetScriptClassNameForBehaviour(), script->GetScriptFullClassName());
    DestroyNow(gameObject);
    DestroyNow(script);
}

TEST_F(MonoBehaviourTest, TransferWritesScriptReferenceAndNameAndReadRebinds)
{
    MonoScript* script = CreateMonoScriptForClass(Managed::ClassOf<ScriptTests::Settings>());
    // Produced without a game object, so the owner reference is empty and the behaviour carries a
    // name of its own.
    auto* source = static_cast<MonoBehaviour*>(Produce(kClassIDMonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    source->SetName("settings asset");
    source->SetScript(PPtr<MonoScript>(script));

    const std::vector<uint8_t> bytes = WriteObjectBytes(*source, kNoTransferFlags);
    // The owner reference, the enabled byte and padding, the script reference (two words each),
    // the name (length, 14 bytes, padding).
    EXPECT_EQ(bytes.size(), 8u + 4u + 8u + 4u + 16u);
    auto* copy = static_cast<MonoBehaviour*>(Produce(kClassIDMonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The reader must consume exactly what was written; a field missing on one side would show as
    // a different count.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes, kNoTransferFlags), bytes.size());
    EXPECT_STREQ(copy->GetName(), "settings asset");
    EXPECT_EQ(copy->GetScriptAsset(), script);
    // The bytes hold a script reference and no class, so reading has to find the class through the
    // asset and create the managed instance.
    EXPECT_NE(copy->GetInstance(), nullptr);
    EXPECT_EQ(copy->GetClass(), Managed::ClassOf<ScriptTests::Settings>());
    DestroyNow(copy);
    DestroyNow(source);
    DestroyNow(script);
}
} // namespace
