// Behaviours and the update managers: registration by enabled flag and activity, call order
// by execution key, changes made during a pass, and a pass that leaves by an exception.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zozez::GameObject;

namespace
{
// Shared by the script callbacks and the tests, and it outlives each test, so whoever reads it
// must clear it first.
std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

TestScriptBehaviour* AddScript(ObjectScope& scope, GameObject* go, const char* name, int32_t order = 0)
{
    TestScriptBehaviour* script = scope.Make<TestScriptBehaviour>();
    // Set before attaching, because attaching to an active game object registers the script and
    // its key decides its place.
    script->executionOrder = order;
    // The lambda keeps only the pointer, so the name must outlive the script, as a string literal
    // does.
    script->onUpdate = [name](TestScriptBehaviour&) { CallLog().push_back(name); };
    go->AttachComponentEntry(*script);
    return script;
}

// Outside the registry: only the manager calls matter here.
class CountingBehaviour : public TestPlainBehaviour
{
public:
    CountingBehaviour() : TestPlainBehaviour(kMemBaseObject), node(this) {}
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
    BehaviourListNode node;
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
};

} // namespace

// Gives each test an empty log and a manager with nothing pending; RunPass clears the log first,
// so it holds the calls of exactly one pass.
class BehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CallLog().clear();
        GetBehaviourManager().Update(); // settle anything earlier tests left pending
    }
    void RunPass()
    {
        CallLog().clear();
        GetBehaviourManager().Update();
    }
};

TEST_F(BehaviourTest, CallsFollowTheExecutionKeyThenTheOrderOfAdding)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Scripts");
    AddScript(scope, go, "A", 0);
    AddScript(scope, go, "B", -100);
    AddScript(scope, go, "C", 0);
    RunPass();
    // B's key of -100 puts it ahead; A and C tie at 0 and keep the order in which they were added.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectAsStated)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Scripts");
    TestScriptBehaviour* selfDisabling = AddScript(scope, go, "self");
    TestScriptBehaviour* disabler = AddScript(scope, go, "disabler");
    TestScriptBehaviour* victim = AddScript(scope, go, "victim");
    TestScriptBehaviour* late = AddScript(scope, go, "late");
    late->SetEnabled(false);
    selfDisabling->onUpdate = [](TestScriptBehaviour& self) {
        CallLog().push_back("self");
        self.SetEnabled(false);
    };
    disabler->onUpdate = [victim, late](TestScriptBehaviour&) {
        CallLog().push_back("disabler");
        victim->SetEnabled(false);
        late->SetEnabled(true);
    };

    // In this pass self drops out after its call, victim is disabled before its turn comes, and
    // late is enabled but waits.
    RunPass();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"self", "disabler"}));
    // The disabler runs again, but both flags already have the values it sets, so nothing changes
    // this time.
    RunPass();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"disabler", "late"})) << "enabled during a pass: next pass";
    EXPECT_FALSE(selfDisabling->IsAddedToManager());
}

TEST_F(BehaviourTest, AnExceptionLeavesTheRestOfThePassRegistered)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Scripts");
    TestScriptBehaviour* thrower = AddScript(scope, go, "thrower");
    AddScript(scope, go, "second");
    AddScript(scope, go, "third");
    thrower->onUpdate = [](TestScriptBehaviour&) {
        CallLog().push_back("thrower");
        throw std::runtime_error("script failure");
    };
    CallLog().clear();
    // The exception passes through Update to the caller, and the scripts after the thrower are not
    // called in that pass.
    EXPECT_THROW(GetBehaviourManager().Update(), std::runtime_error);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"thrower"});
    // The count covers the whole manager, so 3 also means that no behaviour from elsewhere is
    // registered; the thrower itself stays in the list.
    EXPECT_EQ(GetBehaviourManager().CountRegisteredNodes(), 3u);

    thrower->onUpdate = [](TestScriptBehaviour&) { CallLog().push_back("thrower"); };
    RunPass();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"thrower", "second", "third"}));
}

TEST_F(BehaviourTest, RegistrationFollowsTheFlagAndTheGameObjectsActivity)
{
    ObjectScope scope;
    GameObject* inactive = scope.MakeGameObject("Inactive", true, false);
    TestScriptBehaviour* script = scope.Make<TestScriptBehaviour>();
    inactive->AttachComponentEntry(*script);
    EXPECT_FALSE(script->IsAddedToManager()) << "enabled on an inactive game object";

    // The flag changes while nothing registers; setting it to its value does nothing.
    script->SetEnabled(true);
    EXPECT_EQ(script->addCalls + script->removeCalls, 0);
    script->SetEnabled(false);
    EXPECT_EQ(script->addCalls + script->removeCalls, 0);
    // Enabled again so that activity is the only condition left for registering.
    script->SetEnabled(true);

    inactive->Activate();
    EXPECT_TRUE(script->IsAddedToManager());
    EXPECT_EQ(script->addCalls, 1);
    inactive->Deactivate(0);
    EXPECT_FALSE(script->IsAddedToManager());
    EXPECT_EQ(script->removeCalls, 1);
    EXPECT_FALSE(script->node.IsInList());

    // Load completion on an active game object registers once.
    GameObject* active = scope.MakeGameObject("Active");
    TestScriptBehaviour* loaded = scope.Make<TestScriptBehaviour>();
    active->AppendComponentEntry(*loaded);
    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    // A second load completion finds the script already registered and must not add it twice.
    loaded->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(loaded->addCalls, 1);
    EXPECT_TRUE(loaded->node.IsInList());
}

TEST_F(BehaviourTest, EachManagerCallsItsOwnOperation)
{
    CountingBehaviour behaviour;
    struct Case
    {
        BaseBehaviourManager& manager;
        int CountingBehaviour::*counter;
    };
    const Case cases[] = {{GetBehaviourManager(), &CountingBehaviour::updates},
                          {GetFixedBehaviourManager(), &CountingBehaviour::fixedUpdates},
                          {GetLateBehaviourManager(), &CountingBehaviour::lateUpdates},
                          {GetUpdateManager(), &CountingBehaviour::updates}};
    int expectedUpdates = 0;
    for (const Case& c : cases)
    {
        // Two rows share the updates counter, so each row measures from its own start: the last
        // one goes from 2 to 4.
        const int before = behaviour.*c.counter;
        c.manager.AddBehaviour(behaviour.node, 0);
        c.manager.Update();
        c.manager.Update();
        EXPECT_EQ(behaviour.*c.counter, before + 2);
        // The call takes only the node, not the manager; the behaviour lives on the stack, so its
        // node must leave the list before the test ends.
        BaseBehaviourManager::RemoveBehaviour(behaviour.node);
        c.manager.Update();
        EXPECT_EQ(behaviour.*c.counter, before + 2) << "removed nodes are not called";
        if (c.counter == &CountingBehaviour::updates)
            expectedUpdates += 2;
    }
    // Totals of 4, 2 and 2 show that no manager raised a counter other than its own.
    EXPECT_EQ(behaviour.updates, expectedUpdates);
    EXPECT_EQ(behaviour.fixedUpdates, 2);
    EXPECT_EQ(behaviour.lateUpdates, 2);
}

TEST_F(BehaviourTest, EnabledFlagIsOneByteThenAligned)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Go");
    TestScriptBehaviour* script = scope.Make<TestScriptBehaviour>();
    go->AttachComponentEntry(*script);
    script->SetEnabled(false);
    WriteTransferDouble writer;
    script->Transfer(writer);
    // The owner reference takes 8 bytes, so 8 + 1 + 3 gives 12.
    ASSERT_EQ(writer.bytes.size(), 12u) << "owner reference, one byte, three bytes of padding";
    EXPECT_EQ(writer.fields.back().name, "m_Enabled");
    EXPECT_EQ(writer.fields.back().metaFlags, 0x101u);

    // Index 8 is the flag byte right after the reference; the writer saved it as 0 because the
    // script was disabled.
    writer.bytes[8] = 1;
    TestScriptBehaviour* copy = scope.Make<TestScriptBehaviour>();
    ReadTransferDouble reader(writer.bytes);
    copy->Transfer(reader);
    EXPECT_TRUE(copy->GetEnabled());
    // The reader also steps over the padding, so a following field would start aligned.
    EXPECT_EQ(reader.position, 12u);
}
