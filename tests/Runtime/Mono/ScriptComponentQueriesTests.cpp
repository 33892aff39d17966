// Component queries by type and by name, and messages sent by name through a hierarchy.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/ScriptComponentQueries.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "platform/runtime/List.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// Every test starts from the same small tree: Root with Child beneath it, and one Receiver script
// on each. Tests tell the two scripts apart by comparing managed instances, so the expected
// pointers come from m_RootScript and m_ChildScript.
class ScriptComponentQueriesTest : public BridgeTest
{
protected:
    // Clearing the event text comes last, after both scripts are added, so the text a test
    // compares holds just the calls that the test itself causes.
    void SetUp() override
    {
        m_Root = MakeGameObject("Root");
        m_Child = MakeGameObject("Child", true);
        static_cast<Transform*>(m_Child->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
        m_RootScript = AddScript<ScriptTests::Receiver>(*m_Root);
        m_ChildScript = AddScript<ScriptTests::Receiver>(*m_Child);
        ClearScriptEvents();
    }
    // Child is not destroyed by name because it hangs below Root and goes with it. A test that
    // destroys Root itself must set m_Root to null before it ends.
    void TearDown() override { DestroyNow(m_Root); }

    static ScriptingObjectPtr TypeOf(Managed::Class* klass) { return scripting_class_get_object(klass); }
    static ScriptingObjectPtr EngineType(const char* name)
    {
        return TypeOf(GetMonoManager().FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", name));
    }

    PlayerLoopStandIn m_Loop;
    Zozez::GameObject* m_Root = nullptr;
    Zozez::GameObject* m_Child = nullptr;
    MonoBehaviour* m_RootScript = nullptr;
    MonoBehaviour* m_ChildScript = nullptr;
};

TEST_F(ScriptComponentQueriesTest, EngineAndScriptTypesMatchByDerivation)
{
    // Behaviour is a base of the script's class, so asking for the base type finds the derived
    // component and returns its managed instance.
    EXPECT_EQ(FindComponentOfType(*m_Root, EngineType("Behaviour")), m_RootScript->GetInstance());
    EXPECT_EQ(FindComponentOfType(*m_Root, TypeOf(Managed::ClassOf<ScriptTests::Receiver>())),
              m_RootScript->GetInstance());
    // A script class that is absent from the object gives null, while a null type, further down,
    // is an error and throws.
    EXPECT_EQ(FindComponentOfType(*m_Root, TypeOf(Managed::ClassOf<ScriptTests::Recorder>())), nullptr);
    EXPECT_EQ(FindComponentOfType(*m_Root, EngineType("MonoBehaviour")), m_RootScript->GetInstance());
    EXPECT_THROW(FindComponentOfType(*m_Root, nullptr), Managed::ManagedException);

    // Exact-only targets.
    ComponentSearchTarget camera;
    camera.classID = kClassIDCamera;
    ComponentSearchTarget behaviour;
    behaviour.classID = kClassIDBehaviour;
    // These targets carry just a native class ID. A script component is a kind of Behaviour, so
    // the base ID matches, but it is not a Camera, so the unrelated ID does not.
    EXPECT_FALSE(ComponentMatchesTarget(*m_RootScript, camera));
    EXPECT_TRUE(ComponentMatchesTarget(*m_RootScript, behaviour));
}

TEST_F(ScriptComponentQueriesTest, WalksSkipInactiveGameObjectsUnlessAsked)
{
    ScriptingObjectPtr receiver = TypeOf(Managed::ClassOf<ScriptTests::Receiver>());
    // The walk goes from Root down, so Child's script lands in slot 1, after Root's.
    ScriptingArrayPtr both = GetComponentsAsArray(*m_Root, receiver, true, false, true, false);
    ASSERT_EQ(scripting_array_length(both), 2);
    EXPECT_EQ(scripting_array_get_ref(both, 1), m_ChildScript->GetInstance());
    // The upward walk starts at the object asked, which puts Child's own script in slot 0 and
    // Root's after it.
    ScriptingArrayPtr parents = GetComponentsAsArray(*m_Child, receiver, false, false, true, true);
    ASSERT_EQ(scripting_array_length(parents), 2);
    EXPECT_EQ(scripting_array_get_ref(parents, 0), m_ChildScript->GetInstance());
    // With the first flag false the array is typed as an array of Component, even though the
    // search was for Receiver.
    EXPECT_EQ(scripting_object_get_class(parents),
              scripting_array_class_get(GetMonoManager().GetCommonClasses().component, 1));

    // Child's own active flag is untouched, but an inactive parent makes it inactive in the
    // hierarchy, so both scripts drop out of the default walk.
    m_Root->SetActive(false);
    EXPECT_EQ(scripting_array_length(GetComponentsAsArray(*m_Root, receiver, true, false, true, false)), 0);
    // The second flag is the one difference from the call above, and it alone takes the count from
    // 0 to 2.
    EXPECT_EQ(scripting_array_length(GetComponentsAsArray(*m_Root, receiver, true, true, true, false)), 2);
}

TEST_F(ScriptComponentQueriesTest, ListResultsReuseRoomAndClearTheTail)
{
    using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;
    // Room for four with three entries in use: the single result fits without a new array, and two
    // old entries are left to clear.
    ComponentList* list = ComponentList::New(4);
    for (int i = 0; i < 3; ++i)
        list->Add(static_cast<ZozezEngine::Component*>(m_RootScript->GetInstance()));
    // The array pointer and version are kept from before the call, because the checks below
    // compare against them.
    auto* items = list->m_Items;
    const int32_t version = list->m_Version;
    GetComponentsIntoList(*m_Child, TypeOf(Managed::ClassOf<ScriptTests::Receiver>()), false, false, false, list);
    EXPECT_EQ(list->m_Items, items);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->m_Items->Data()[0], m_ChildScript->GetInstance());
    // Slot 1 held Root's script before the call. Were it not cleared, the list would keep an
    // object reachable beyond its count.
    EXPECT_EQ(list->m_Items->Data()[1], nullptr);
    // The whole refill counts as one change, so the version moves by one, which is enough for a
    // running enumerator to notice.
    EXPECT_EQ(list->m_Version, version + 1);

    // With no room at all the list has to get a new array, and its length is the number of
    // results, 2, with no spare slots.
    ComponentList* small = ComponentList::New(0);
    GetComponentsIntoList(*m_Root, TypeOf(Managed::ClassOf<ScriptTests::Receiver>()), false, true, false, small);
    EXPECT_EQ(small->Count(), 2);
    EXPECT_EQ(small->m_Items->Length(), 2);
    EXPECT_THROW(GetComponentsIntoList(*m_Root, EngineType("Behaviour"), false, false, false, nullptr),
                 Managed::ManagedException);
}

TEST_F(ScriptComponentQueriesTest, ComponentsByName)
{
    EXPECT_EQ(GetComponentByName(*m_Root, "Transform"), ScriptingWrapperFor(m_Root->GetTransform()));
    EXPECT_EQ(GetComponentByName(*m_Root, "ScriptTests.Receiver"), m_RootScript->GetInstance());
    EXPECT_EQ(GetComponentByName(*m_Root, "Nothing"), nullptr);
    // A script's name is its namespace, a dot and its class, whole.
    for (const char* nearMiss : {"Receiver", "ScriptTests_Receiver", "ScriptTests.Receive", "ScriptTests.Receivers",
                                 "ScriptTests.", "criptTests.Receiver", ""})
    {
        // The trace puts the failing string into the report, since each pass of the loop runs the
        // same check.
        SCOPED_TRACE(nearMiss);
        EXPECT_EQ(GetComponentByName(*m_Root, nearMiss), nullptr);
    }
}

TEST_F(ScriptComponentQueriesTest, MessagesByNameGoUpAndDown)
{
    // Starting at Child, the message runs on Child's script and then on Root's, hence two
    // identical entries.
    EXPECT_TRUE(SendMessageUpwards(*m_Child, "Ping", nullptr));
    EXPECT_EQ(ScriptEventText(), "0/setup/Ping 0/setup/Ping");
    ClearScriptEvents();
    // The argument travels as one boxed int, and both receivers unbox the same 5.
    BroadcastMessage(*m_Root, "TakeInt", Managed::BoxValue<int32_t>(5));
    EXPECT_EQ(ScriptEventText(), "0/setup/TakeInt 5 0/setup/TakeInt 5");
    EXPECT_FALSE(SendMessageToGameObject(*m_Root, "Unknown", nullptr));
    // The same object took Ping at the start of this test, so the false result comes from its
    // being inactive and not from a missing method.
    m_Child->SetActive(false);
    EXPECT_FALSE(SendMessageToGameObject(*m_Child, "Ping", nullptr));
}

// Messages queued by native code reach the scripts' methods with their text by default.
TEST_F(ScriptComponentQueriesTest, NativeMessagesReachScriptMethods)
{
    LogCapture capture;
    // The target is given as a path of names from the root object down. Nothing runs at this
    // point; the message waits in the queue until DeliverScriptMessages.
    QueueScriptMessage("Root/Child", "TakeString", "from native");
    QueueScriptMessage("Root", "Unknown", "x");
    DeliverScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(ScriptEventText(), "0/setup/TakeString from native");
    // A message that finds no method leaves a log line naming the object and the function, and
    // adds nothing to the script events.
    EXPECT_TRUE(capture.Contains("SendMessage: object Root does not have receiver for function Unknown!"));
}

TEST_F(ScriptComponentQueriesTest, DestroyingTheGameObjectEndsTheSend)
{
    // A second Receiver on the same object gives the send another script to reach. One event in
    // the text then proves that the send stopped once the first call had destroyed the object.
    AddScript<ScriptTests::Receiver>(*m_Child);
    ClearScriptEvents();
    // The result is still true, because one receiver did run before the object went away.
    EXPECT_TRUE(SendMessageToGameObject(*m_Child, "DestroySelf", nullptr));
    EXPECT_EQ(ScriptEventText(), "0/setup/DestroySelf");

    // The broadcast does not visit what the first call destroyed.
    Zozez::GameObject* other = MakeGameObject("Other");
    static_cast<Transform*>(other->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetTransform()));
    AddScript<ScriptTests::Receiver>(*other);
    ClearScriptEvents();
    // Root's own script runs first and destroys the whole tree, Other included, so one event is
    // expected where two scripts were present.
    BroadcastMessage(*m_Root, "DestroySelf", nullptr);
    EXPECT_EQ(ScriptEventText(), "0/setup/DestroySelf");
    // The broadcast has already destroyed Root, so the pointer is dropped before TearDown hands it
    // to DestroyNow.
    m_Root = nullptr;
}
} // namespace
