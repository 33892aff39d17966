// Game objects: activation through the hierarchy, active lists, the component list, delivery and repairs.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using Zozez::GameObject;

namespace
{
// The head is a sentinel in a circular list: the walk starts at the node after it and ends on
// coming back to it, so a head that points to itself gives an empty vector. Owners come out in
// list order, which the tag test relies on.
std::vector<GameObject*> ListContents(Zozez::ActiveGameObjectNode* head)
{
    std::vector<GameObject*> result;
    for (Zozez::ActiveGameObjectNode* node = head->next; node != head; node = node->next)
        result.push_back(node->owner);
    return result;
}

// Compares addresses in a snapshot taken by ListContents, so the object asked about is not read
// itself.
bool InList(Zozez::ActiveGameObjectNode* head, GameObject* go)
{
    for (GameObject* member : ListContents(head))
        if (member == go)
            return true;
    return false;
}

// Collects each log entry with the instance ID reported for it, for as long as the object is in
// scope. The handler is a plain function pointer with no user data, so the entries have to be
// static. Two of these must not overlap: they share the entries, and the destructor sets the
// handler to null rather than bringing back an earlier one.
struct ErrorContext
{
    static inline std::vector<std::pair<std::string, int>> entries;
    static void Handler(const char* entry, int, const char*, int, uint32_t, int instanceID, int)
    {
        entries.emplace_back(entry, instanceID);
    }
    ErrorContext()
    {
        entries.clear();
        SetLogEntryHandler(&Handler);
    }
    ~ErrorContext() { SetLogEntryHandler(nullptr); }
    // The first entry containing the fragment decides. -1 means that no entry matched, which
    // differs from 0, an entry logged with no object as its context; the layer test depends on
    // that difference.
    int ContextOf(const std::string& fragment) const
    {
        for (const auto& e : entries)
            if (e.first.find(fragment) != std::string::npos)
                return e.second;
        return -1;
    }
};

// Takes the full attach path, which sets the owner, awakens the recorder and sends the add
// message. Tests that count later awakenings or messages therefore clear awakeModes or
// ReceivedMessages after calling this.
RecordingComponent* AddRecorder(ObjectScope& scope, GameObject* go)
{
    RecordingComponent* component = scope.Make<RecordingComponent>();
    go->AttachComponentEntry(*component);
    return component;
}
} // namespace

// Attaching and activating each leave their own awake mode: 0 comes from the attach, although the
// game object is inactive, and 8 is added by Activate, so the recorder ends with {0, 8} in that
// order.
TEST(GameObject, ANewGameObjectIsInactiveUntilActivatedThenJoinsTheUntaggedList)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Crate", true, false);
    RecordingComponent* recorder = AddRecorder(scope, go);
    EXPECT_FALSE(go->IsActive());
    EXPECT_EQ(recorder->awakeModes, std::vector<int>{0}) << "attached to an inactive game object";
    go->Activate();
    EXPECT_TRUE(go->IsActive());
    EXPECT_TRUE(InList(Zozez::GetUntaggedActiveGameObjects(), go));
    EXPECT_FALSE(InList(Zozez::GetTaggedActiveGameObjects(), go));
    EXPECT_EQ(recorder->awakeModes, (std::vector<int>{0, 8}));
    EXPECT_EQ(recorder->GetGameObjectPtr(), go);
}

// Activate still turns on the object's own flag when it is persistent, but IsActive stays false
// and the object is not linked into the untagged list. Code that needs the effective state must
// ask IsActive, not IsSelfActive.
TEST(GameObject, PersistentGameObjectsAreNeverActive)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Prefab", true, false);
    go->SetIsPersistent(true);
    go->Activate();
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
    EXPECT_FALSE(InList(Zozez::GetUntaggedActiveGameObjects(), go));
    go->SetIsPersistent(false);
}

// Deactivation handlers run from the leaves up, so a child's handler runs before its parent's.
// Activation works in two phases: the walk through the hierarchy gathers the component IDs, then a
// single call awakens them.
TEST(GameObject, DeactivationRunsDeepestFirstAndReactivationAwakensAfterTheWalk)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* child = scope.MakeGameObject("Child");
    GameObject* grandchild = scope.MakeGameObject("Grandchild");
    TransformOf(child)->SetParent(TransformOf(root));
    TransformOf(grandchild)->SetParent(TransformOf(child));
    RecordingComponent* rootRecorder = AddRecorder(scope, root);
    RecordingComponent* childRecorder = AddRecorder(scope, child);
    RecordingComponent* grandRecorder = AddRecorder(scope, grandchild);

    // The handlers capture nothing, so the list they write to is static. It outlives the test body
    // and has to be emptied before use.
    static std::vector<std::string> order;
    order.clear();
    rootRecorder->onDeactivate = [](RecordingComponent&) { order.push_back("root"); };
    childRecorder->onDeactivate = [](RecordingComponent&) { order.push_back("child"); };
    grandRecorder->onDeactivate = [](RecordingComponent&) { order.push_back("grandchild"); };

    root->Deactivate(0);
    EXPECT_EQ(order, (std::vector<std::string>{"grandchild", "child", "root"}));
    // The walk changes the effective state of the descendants but not their own flags. Because the
    // grandchild's own flag stays on, activating the root alone is enough to bring it back.
    EXPECT_FALSE(grandchild->IsActive());
    EXPECT_TRUE(grandchild->IsSelfActive());
    EXPECT_FALSE(InList(Zozez::GetUntaggedActiveGameObjects(), child));

    // Reactivation: every component of the hierarchy awakens with mode 8, after the walk.
    static std::vector<int32_t> awakened;
    awakened.clear();
    // While this hook is set, awakening the queue is its job. It has to call AwakeFromLoad for
    // each ID itself, or the recorders would not see mode 8 in the checks below.
    GetSceneHooks().awakeInOrder = [](const int32_t* ids, size_t count, AwakeFromLoadMode mode) {
        EXPECT_EQ(mode, kAwakeActivated);
        awakened.assign(ids, ids + count);
        for (size_t i = 0; i < count; ++i)
            PPtrToObject(ids[i])->AwakeFromLoad(mode);
    };
    root->Activate();
    GetSceneHooks().awakeInOrder = nullptr;
    // A count of 6 in one assignment shows that the queue spans the whole hierarchy; with one
    // queue per game object, the last call would have left just 2 IDs here.
    EXPECT_EQ(awakened.size(), 6u) << "three transforms and three recorders in one queue";
    EXPECT_EQ(grandRecorder->awakeModes.back(), 8);
    EXPECT_EQ(rootRecorder->awakeModes.back(), 8);
    EXPECT_TRUE(grandchild->IsActive());
}

// An activation started while another one's queue is awakened has a queue of its own: the
// outer queue reads on unchanged, and one activated after both reads only its own.
TEST(GameObject, AnActivationInsideAnotherOnesAwakeningKeepsBothQueues)
{
    ObjectScope scope;
    // Builds an inactive parent with one child and a recorder on each. Nothing is effectively
    // active until the parent is activated, so that activation queues all four components at once.
    const auto hierarchy = [&](const char* root, const char* child) {
        GameObject* top = scope.MakeGameObject(root, true, false);
        GameObject* below = scope.MakeChild(child, top);
        AddRecorder(scope, top);
        AddRecorder(scope, below);
        return top;
    };
    GameObject* outer = hierarchy("Outer", "OuterChild");
    // Static because the hook below captures nothing; it also serves as the mark that the inner
    // activation is still to come.
    static GameObject* s_Inner;
    s_Inner = hierarchy("Inner", "InnerChild");
    GameObject* later = hierarchy("Later", "LaterChild");

    static std::vector<std::vector<int32_t>> queues;
    static std::vector<int32_t> awakened;
    queues.clear();
    awakened.clear();
    GetSceneHooks().awakeInOrder = [](const int32_t* ids, size_t count, AwakeFromLoadMode) {
        // Copied on entry, before anything is awakened, so the queues are stored in the order
        // their activations began: outer, inner, later.
        queues.emplace_back(ids, ids + count);
        for (size_t i = 0; i < count; ++i)
        {
            awakened.push_back(ids[i]);
            // The pointer is cleared before Activate runs, because that call comes back into this
            // same hook. If it were still set, the nested call would activate the inner hierarchy
            // again from within itself.
            if (GameObject* inner = std::exchange(s_Inner, nullptr))
                inner->Activate();
        }
    };
    // The inner hierarchy is activated from inside this call. The later one follows when both are
    // finished, which shows that no leftover IDs from either queue reach it.
    outer->Activate();
    later->Activate();
    GetSceneHooks().awakeInOrder = nullptr;

    ASSERT_EQ(queues.size(), 3u);
    for (const std::vector<int32_t>& queue : queues)
        EXPECT_EQ(queue.size(), 4u) << "two transforms and two recorders";
    // The outer queue's first entry, then the inner queue, then the rest of the outer one.
    std::vector<int32_t> expected{queues[0][0]};
    expected.insert(expected.end(), queues[1].begin(), queues[1].end());
    expected.insert(expected.end(), queues[0].begin() + 1, queues[0].end());
    expected.insert(expected.end(), queues[2].begin(), queues[2].end());
    EXPECT_EQ(awakened, expected);
    // After sorting, equal IDs would be neighbours, so std::unique returns the end exactly when
    // none occurs twice. An ID leaking from one queue into another would show up here as a repeat.
    std::vector<int32_t> distinct = awakened;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "twelve components, once each";
}

// The own flag and the effective state part here: the child's flag is set at once, while its
// awakening waits until the parent becomes active.
TEST(GameObject, ActivatingUnderAnInactiveParentOnlySetsTheOwnFlag)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent", true, false);
    GameObject* child = scope.MakeGameObject("Child", true, false);
    TransformOf(child)->SetParent(TransformOf(parent));
    RecordingComponent* recorder = AddRecorder(scope, child);
    // Drops the mode recorded by attaching, so that the list shows what the two SetActive calls
    // cause and nothing else.
    recorder->awakeModes.clear();

    child->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(recorder->awakeModes.empty());

    // The child's own flag is already on, so activating the parent carries it along. It is
    // awakened once, with mode 8, and not a second time for the earlier call.
    parent->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(recorder->awakeModes, std::vector<int>{8});
}

// The deactivation handler calls back into SetActive(true) while SetActive(false) is still at
// work. The nested activation is refused with one error naming the game object, yet the object's
// own flag ends up on: it is self-active but not active, and its recorder is not awakened.
TEST(GameObject, ReentrantActivationFromADeactivationHandlerIsRefused)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Busy");
    RecordingComponent* recorder = AddRecorder(scope, go);
    // The attach above has already awakened the recorder, so the record is emptied to make the
    // final emptiness check meaningful.
    recorder->awakeModes.clear();
    recorder->onDeactivate = [](RecordingComponent& self) { self.GetGameObject().SetActive(true); };

    ErrorContext context;
    LogCapture capture;
    go->SetActive(false);
    EXPECT_EQ(capture.Count("GameObject is already being activated or deactivated."), 1);
    EXPECT_EQ(context.ContextOf("already being activated"), go->GetInstanceID());
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
    EXPECT_TRUE(recorder->awakeModes.empty());
}

// A tag other than 0 puts an active game object in the tagged list and tag 0 returns it to the
// untagged one. Each move links it at the end, so the order follows the latest tag change, not the
// order of creation.
TEST(GameObject, SettingATagMovesTheGameObjectToTheEndOfTheTaggedListAndNotifies)
{
    ObjectScope scope;
    GameObject* first = scope.MakeGameObject("First");
    GameObject* second = scope.MakeGameObject("Second");
    AddRecorder(scope, second);
    first->SetTag(5);
    // Clears the message left by attaching the recorder, so the one entry expected below can come
    // only from the tag change.
    ReceivedMessages().clear();
    second->SetTag(6);
    std::vector<GameObject*> tagged = ListContents(Zozez::GetTaggedActiveGameObjects());
    // The lists are shared by the whole process and may hold other objects, so the test looks at
    // the last two places rather than the full contents. The size is asserted first because size()
    // - 2 would wrap around on a shorter list.
    ASSERT_GE(tagged.size(), 2u);
    EXPECT_EQ(tagged[tagged.size() - 2], first);
    EXPECT_EQ(tagged.back(), second);
    EXPECT_FALSE(InList(Zozez::GetUntaggedActiveGameObjects(), second));
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].handler, "layers");

    second->SetTag(0);
    EXPECT_FALSE(InList(Zozez::GetTaggedActiveGameObjects(), second));
    EXPECT_EQ(ListContents(Zozez::GetUntaggedActiveGameObjects()).back(), second);
}

// 31 is the highest layer accepted. The refused 32 leaves the earlier value in place instead of
// being clamped or masked, and logs one error.
TEST(GameObject, LayerOutsideZeroToThirtyOneIsRefused)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Layered");
    ErrorContext context;
    LogCapture capture;
    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    go->SetLayer(32);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(capture.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1);
    // The error carries context 0, not this object's ID. ContextOf would give -1 if the entry were
    // missing, so this also proves that it reached the handler.
    EXPECT_EQ(context.ContextOf("can only be in one layer"), 0);
}

// The list is transform, base, derived at indexes 0, 1 and 2. An exact query matches the class
// alone; a derived query returns the first match in list order, here the base recorder, although
// the inheriting one also qualifies.
TEST(GameObject, QueriesUseTheEntryClassesAndTheDerivationTest)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Query");
    RecordingComponent* base = AddRecorder(scope, go);
    InheritingComponent* derived = scope.Make<InheritingComponent>();
    go->AttachComponentEntry(*derived);

    EXPECT_EQ(go->QueryComponentExact(kTestHandlerInherits), derived);
    EXPECT_EQ(go->QueryComponentDerived(kTestHandlerBase), base);
    // The recorder and the inheriting component make 2. Asking for the component class takes in
    // the transform as well, which makes 3.
    EXPECT_EQ(go->CountComponentsDerivedFrom(kTestHandlerBase), 2);
    EXPECT_EQ(go->CountComponentsDerivedFrom(kClassIDComponent), 3);
    EXPECT_EQ(go->QueryComponentExact(kTestScriptLike), nullptr);
    EXPECT_EQ(go->IndexOfComponent(derived), 2);
    // A component that exists but was not attached to this game object gives -1.
    EXPECT_EQ(go->IndexOfComponent(scope.Make<RecordingComponent>()), -1);
    EXPECT_EQ(go->GetTransform(), go->GetComponentAt(0));
}

TEST(GameObject, ConflictQueryUsesTheComponentRulesSlot)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Conflicts");
    InheritingComponent* derived = scope.Make<InheritingComponent>();
    go->AttachComponentEntry(*derived);
    // The slot is global state shared with other tests, so its value is kept here and put back at
    // the end.
    const auto realSlot = GetSceneHooks().getConflictingComponentClasses;
    GetSceneHooks().getConflictingComponentClasses = nullptr;
    EXPECT_EQ(go->FindComponentDerivedFromAny(kTestScriptLike), nullptr) << "no rules: no conflicts";
    GetSceneHooks().getConflictingComponentClasses = [](int32_t classID) -> const std::vector<int32_t>* {
        // The caller receives a pointer to this vector, so it has to outlive the lambda; hence the
        // static.
        static const std::vector<int32_t> conflicts = {kTestHandlerBase};
        return classID == kTestScriptLike ? &conflicts : nullptr;
    };
    // The rules name the handler base class while the attached component is of a class derived
    // from it. It is still found, because each conflicting class is tested by derivation and not
    // by equality.
    EXPECT_EQ(go->FindComponentDerivedFromAny(kTestScriptLike), derived);
    // The lambda returns null for this class, which counts as having no conflicts, even though a
    // component derived from that very class is attached.
    EXPECT_EQ(go->FindComponentDerivedFromAny(kTestHandlerBase), nullptr);
    GetSceneHooks().getConflictingComponentClasses = realSlot;
}

TEST(GameObject, AttachingSendsDidAddComponentPassesHideFlagsAndRefreshesTheMask)
{
    ObjectScope scope;
    // No transform: its interest in "OnTransformChanged" would add bit 8 of its own.
    GameObject* go = scope.MakeGameObject("Attach", false);
    RecordingComponent* watcher = AddRecorder(scope, go);
    // Set before the second attach, because an attached component takes over the flags its game
    // object has at that moment.
    go->SetHideFlags(3);
    RecordingComponent* added = scope.Make<RecordingComponent>();
    // The mask has to be in place before the attach, which recomputes the game object's mask from
    // its components.
    added->messageMask = 8;
    ReceivedMessages().clear();
    go->AttachComponentEntry(*added);

    EXPECT_EQ(added->GetHideFlags(), 3);
    // Attaching the second recorder reaches the watcher first and then the new component itself,
    // so the new one is already in the list when the message goes out.
    ASSERT_EQ(ReceivedMessages().size(), 2u) << "every handling component, the new one included";
    EXPECT_EQ(ReceivedMessages()[0].receiverID, watcher->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[0].dataType, kClassIDComponent);
    // The message carries the address of the added component as an integer, and its data type
    // names the component class.
    EXPECT_EQ(ReceivedMessages()[0].data, reinterpret_cast<intptr_t>(added));
    EXPECT_EQ(go->GetMessageMaskBits(), 8u);
    // The combined mask went from 0 to 8 in one step, and the watcher was told once with the new
    // value. This has to be checked before the detach below, which takes the mask back to 0.
    EXPECT_EQ(watcher->maskChanges, std::vector<uint32_t>{8});

    // Detaching clears the component's owner and recomputes the mask without the bit 8 it
    // contributed. The component stays registered under its ID, so whoever detaches it still has
    // to dispose of it.
    go->DetachComponentAt(go->IndexOfComponent(added));
    EXPECT_EQ(added->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(go->GetMessageMaskBits(), 0u);
    EXPECT_NE(Object::IDToPointer(added->GetInstanceID()), nullptr) << "detaching does not destroy";

    // 0x1F is 31, five bits. The game object keeps the low four, giving 0xF or 15, while its
    // components are handed the unreduced value.
    go->SetHideFlags(0x1F);
    EXPECT_EQ(go->GetHideFlags(), 0xF);
    EXPECT_EQ(watcher->hideFlagCalls.back(), 0x1F) << "components get the full value";
}

TEST(GameObject, DestructionKeepsTheMaskAtZeroAndTellsEveryComponent)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Doomed");
    RecordingComponent* a = AddRecorder(scope, go);
    RecordingComponent* b = AddRecorder(scope, go);
    a->messageMask = 8;
    // Changing a component's mask after it was attached does not reach the game object by itself;
    // the refresh collects it.
    go->RefreshMessageMask();
    EXPECT_EQ(go->GetMessageMaskBits(), 8u);
    go->BeginDestruction();
    EXPECT_EQ(a->ownerDestroyingCalls + b->ownerDestroyingCalls, 2);
    // The first recorder still asks for 8, but once destruction has begun a refresh no longer
    // collects component masks, so the result stays 0.
    go->RefreshMessageMask();
    EXPECT_EQ(go->GetMessageMaskBits(), 0u);
}

// The send steps through the list by index and looks at the current list after each handler. With
// transform, a, b, c at 0 to 3, the handler at index 1 leaves transform, b, c, appended; the next
// index is 2, so c and then the appended one are visited.
TEST(GameObject, SendMessageAnyFollowsListOrderAcrossChangesMadeByHandlers)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Sender");
    MutatingComponent* a = scope.Make<MutatingComponent>();
    // All attaching happens before the handler is installed. Attaching b and c sends messages to a
    // as well, and an earlier handler would have detached it during setup.
    go->AttachComponentEntry(*a);
    RecordingComponent* b = AddRecorder(scope, go);
    RecordingComponent* c = AddRecorder(scope, go);
    static RecordingComponent* s_Appended = nullptr;
    s_Appended = scope.Make<RecordingComponent>();
    // a's handler removes a; b moves into a's place and is passed over; the appended one is visited.
    MutatingComponent::onMessage = [](MutatingComponent& self) {
        Zozez::GameObject& owner = self.GetGameObject();
        owner.DetachComponentAt(owner.IndexOfComponent(&self));
        // Appending adds the entry without the message that attaching sends, so the receivers
        // recorded below all stem from this one send.
        owner.AppendComponentEntry(*s_Appended);
    };
    ReceivedMessages().clear();
    MessageData data;
    data.SetInt(1);
    go->SendMessageAny(kOnTransformChanged, data);
    // The handler is a static shared by every MutatingComponent, so it must not stay set for later
    // code.
    MutatingComponent::onMessage = nullptr;

    std::vector<int32_t> receivers;
    for (const ReceivedMessage& m : ReceivedMessages())
        receivers.push_back(m.receiverID);
    EXPECT_EQ(receivers, (std::vector<int32_t>{a->GetInstanceID(), c->GetInstanceID(), s_Appended->GetInstanceID()}));
    EXPECT_EQ(go->IndexOfComponent(b), 1);

    // With no transform and no recorder the list is empty, and sending is then a call without
    // effect.
    GameObject* empty = scope.MakeGameObject("Empty", false, false);
    ReceivedMessages().clear();
    empty->SendMessageAny(kOnTransformChanged, data);
    EXPECT_TRUE(ReceivedMessages().empty());
}

// A handler may destroy the very game object that is sending. The send notices this, stops before
// the next component and returns false, which tells the caller not to touch the game object again.
TEST(GameObject, SendMessageAnyStopsWhenAHandlerDestroysTheGameObject)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Doomed");
    MutatingComponent* destroyer = scope.Make<MutatingComponent>();
    go->AttachComponentEntry(*destroyer);
    RecordingComponent* after = AddRecorder(scope, go);
    // The IDs are taken while the objects exist. Afterwards the pointers must not be read, and
    // looking up the ID is the way to tell that an object is gone.
    const int32_t goID = go->GetInstanceID();
    const int32_t afterID = after->GetInstanceID();
    MutatingComponent::onMessage = [](MutatingComponent& self) { DestroyObjectHighLevel(self.GetGameObjectPtr()); };
    ReceivedMessages().clear();
    MessageData data;
    const bool survived = go->SendMessageAny(kOnTransformChanged, data);
    MutatingComponent::onMessage = nullptr;

    EXPECT_FALSE(survived);
    EXPECT_EQ(Object::IDToPointer(goID), nullptr);
    EXPECT_EQ(Object::IDToPointer(afterID), nullptr);
    for (const ReceivedMessage& m : ReceivedMessages())
        EXPECT_NE(m.receiverID, afterID) << "a component destroyed with its game object gets nothing";

    // Adding a component whose arrival destroys the game object: the add stops there too.
    GameObject* second = scope.MakeGameObject("Doomed on add");
    const int32_t secondID = second->GetInstanceID();
    MutatingComponent::onMessage = [](MutatingComponent& self) { DestroyObjectHighLevel(self.GetGameObjectPtr()); };
    // The new component receives the message about its own arrival, so its handler destroys the
    // game object while AttachComponentEntry is still running.
    second->AttachComponentEntry(*scope.Make<MutatingComponent>());
    MutatingComponent::onMessage = nullptr;
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}

namespace
{
// The bytes of a game object as written in memory mode: entries, layer, name, tag, active flag.
std::vector<uint8_t> GameObjectBytes(const std::vector<std::pair<int32_t, int32_t>>& entries)
{
    // Builds a little stream by hand: a count, twelve bytes per entry, then layer, name length,
    // two tag bytes and one flag byte. Two entries give 4 + 24 + 4 + 4 + 2 + 1 = 39 bytes.
    std::vector<uint8_t> bytes;
    auto put = [&](int32_t value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    put(static_cast<int32_t>(entries.size()));
    for (const auto& entry : entries)
    {
        put(entry.first);
        put(entry.second);
        put(0);
    }
    put(0);               // m_Layer
    put(0);               // m_Name: empty
    bytes.push_back(0);   // m_Tag
    bytes.push_back(0);
    bytes.push_back(1);   // m_IsActive
    return bytes;
}

// Gives a component its owner as loading would, by reading a reference from eight bytes with the
// ID in the first four. The owner's component list is not touched, which lets a test set up the
// two sides of the link separately.
void ReadOwner(Zozez::Component& component, int32_t ownerID)
{
    std::vector<uint8_t> bytes(8, 0);
    std::memcpy(bytes.data(), &ownerID, 4);
    ReadTransferDouble reader(bytes);
    component.Transfer(reader);
}

// Stands in for the merge slot and records which class was removed, which was kept and whether
// local values were to be copied. Unlike ErrorContext it remembers the earlier slot and restores
// it on leaving the scope.
struct MergeLog
{
    static inline std::vector<std::tuple<int32_t, int32_t, bool>> calls;
    static void Merge(Zozez::Component& removed, Zozez::Component& kept, bool copyLocalValues)
    {
        calls.emplace_back(removed.GetClassID(), kept.GetClassID(), copyLocalValues);
    }
    decltype(SceneHooks::mergeDuplicateTransform) previous;
    MergeLog() : previous(GetSceneHooks().mergeDuplicateTransform)
    {
        calls.clear();
        GetSceneHooks().mergeDuplicateTransform = &Merge;
    }
    ~MergeLog() { GetSceneHooks().mergeDuplicateTransform = previous; }
};
} // namespace

// Six entries go in and three survive. The unknown ID 9998, the texture ID 9996 and the component
// owned by another game object are dropped; the ownerless component is adopted; the transform
// moves from behind the orphan to index 0, and the others keep their order.
TEST(GameObjectLoading, ComponentListIsRepairedAndTheTransformMovedFirst)
{
    FakePersistentManager pm;
    pm.objects[9996] = {kClassIDTexture2D, "level0"}; // available, but cannot be produced
    pm.Install();
    ObjectScope scope;
    GameObject* other = scope.MakeGameObject("Other");
    RecordingComponent* foreign = AddRecorder(scope, other);
    RecordingComponent* orphan = scope.Make<RecordingComponent>();
    RecordingComponent* own = scope.Make<RecordingComponent>();
    Transform* transform = scope.Make<Transform>();

    GameObject* go = scope.Make<GameObject>();
    ReadTransferDouble reader(GameObjectBytes({{kTestHandlerBase, 9998},
                                               {kClassIDTexture2D, 9996},
                                               {kTestHandlerBase, foreign->GetInstanceID()},
                                               {kTestHandlerBase, orphan->GetInstanceID()},
                                               {kClassIDTransform, transform->GetInstanceID()},
                                               {kTestHandlerBase, own->GetInstanceID()}}));
    go->Transfer(reader);
    ASSERT_EQ(go->GetComponentCount(), 6);
    // Reading the list stores the reference without resolving it, so a missing object causes no
    // trouble until the consistency check.
    EXPECT_TRUE(go->GetComponentContainer()[0].component.IsUnresolved());
    // The owners are read only once the game object has an ID to refer to. The orphan is left out
    // on purpose, so that it reaches the check with no owner.
    ReadOwner(*own, go->GetInstanceID());
    ReadOwner(*transform, go->GetInstanceID());

    ErrorContext context;
    LogCapture capture;
    // The fake manager has to be installed during this call, since the check looks up IDs that are
    // not yet loaded.
    go->CheckConsistency();
    FakePersistentManager::Uninstall();

    EXPECT_EQ(capture.Count("Component TestHandlerBase could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(capture.Count("Failed to load component (Texture2D)! Removing it!"), 1);
    EXPECT_EQ(capture.Count("Failed to load component (TestHandlerBase)! Removing it!"), 1);
    EXPECT_EQ(capture.Count("Component (TestHandlerBase) has a broken GameObject reference. Fixing!"), 1);
    for (const auto& entry : ErrorContext::entries)
        EXPECT_EQ(entry.second, go->GetInstanceID()) << entry.first;

    ASSERT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(go->GetComponentAt(0), transform);
    EXPECT_EQ(go->GetComponentAt(1), orphan);
    EXPECT_EQ(go->GetComponentAt(2), own);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    EXPECT_EQ(foreign->GetGameObjectPtr(), other) << "a foreign component stays with its own game object";
    // Being dropped from the list does change the foreign component's hide flags, although its
    // owner stays as it was.
    EXPECT_EQ(foreign->GetHideFlags(), 13);
}

TEST(GameObjectLoading, PlainTransformGivesWayToALaterRectTransform)
{
    MergeLog merges;
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Canvas", false, false);
    RecordingComponent* recorder = AddRecorder(scope, go);
    Transform* plain = scope.Make<Transform>();
    TestRectTransform* rect = scope.Make<TestRectTransform>();
    // Appending skips the work of a real attach, so a list with two transforms can be set up as it
    // might arrive from a file.
    go->AppendComponentEntry(*plain);
    go->AppendComponentEntry(*rect);
    // The plain transform is destroyed by the repair, so its ID has to be read beforehand.
    const int32_t plainID = plain->GetInstanceID();

    // The list recorder, plain, rect becomes rect, recorder: the plain one is merged into the rect
    // transform with its local values, and the survivor is moved to the front.
    go->EnsureSingleTransform(false, false);
    ASSERT_EQ(merges.calls.size(), 1u);
    EXPECT_EQ(merges.calls[0], std::make_tuple(int32_t(kClassIDTransform), int32_t(kClassIDRectTransform), true));
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr) << "the removed transform is destroyed";
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentAt(0), rect);
    EXPECT_EQ(go->GetComponentAt(1), recorder);
}

// Both cases start with rect, plain, plain. Normally the rect transform stays and takes in both
// others. When a plain one is being added, the second entry replaces the rect transform, and the
// third, of the same class, is merged into it. Either way three transforms need two merges.
TEST(GameObjectLoading, DuplicateRepairsFollowClassAndCaller)
{
    struct Case
    {
        const char* name;
        bool rectFirst;
        bool addingPlain;
        int32_t keptClass;
    };
    // Same class: the first stays. A plain transform being added wins over an earlier rect transform.
    for (Case c : {Case{"rect then plain", true, false, kClassIDRectTransform},
                   Case{"rect then plain being added", true, true, kClassIDTransform}})
    {
        MergeLog merges;
        ObjectScope scope;
        GameObject* go = scope.MakeGameObject(c.name, false, false);
        Transform* first = c.rectFirst ? scope.Make<TestRectTransform>() : scope.Make<Transform>();
        Transform* second = scope.Make<Transform>();
        Transform* third = scope.Make<Transform>();
        go->AppendComponentEntry(*first);
        go->AppendComponentEntry(*second);
        go->AppendComponentEntry(*third);
        go->EnsureSingleTransform(c.addingPlain, false);
        ASSERT_EQ(go->GetComponentCount(), 1) << c.name;
        EXPECT_EQ(go->GetComponentAt(0)->GetClassID(), c.keptClass) << c.name;
        ASSERT_EQ(merges.calls.size(), 2u);
        EXPECT_TRUE(std::get<2>(merges.calls[0])) << "the class difference copies local values";
        EXPECT_FALSE(std::get<2>(merges.calls[1])) << "later duplicates only merge links";
    }
}

// The list is recorder, transform, transform. Without force, a persistent object keeps its
// duplicates and even its order; with force, one transform goes and the other moves ahead of the
// recorder.
TEST(GameObjectLoading, PersistentDuplicatesAreLeftAloneUnlessRepairIsForced)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Prefab", false, false);
    go->SetIsPersistent(true);
    RecordingComponent* recorder = AddRecorder(scope, go);
    go->AppendComponentEntry(*scope.Make<Transform>());
    go->AppendComponentEntry(*scope.Make<Transform>());
    go->EnsureSingleTransform(false, false);
    EXPECT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(go->GetComponentAt(0), recorder);
    go->EnsureSingleTransform(false, true);
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentAt(0)->GetClassID(), kClassIDTransform);
    go->SetIsPersistent(false);
}

TEST(GameObjectLoading, MissingTransformIsReportedAndAddedThroughTheRulesSlot)
{
    ObjectScope scope;
    // The slot's lambda captures nothing, so it reaches the scope through this static. The
    // produced transform is handed to that scope like the other test objects.
    static ObjectScope* s_Scope = nullptr;
    s_Scope = &scope;
    const auto realSlot = GetSceneHooks().addComponentUnchecked;
    // The first round leaves the slot null: the error is logged all the same, nothing is added and
    // the recorder remains alone. The second round adds a transform, which ends up at index 0
    // although it was attached after the recorder.
    for (bool hooked : {false, true})
    {
        GameObject* go = scope.MakeGameObject("Bare", false, false);
        RecordingComponent* recorder = AddRecorder(scope, go);
        GetSceneHooks().addComponentUnchecked = nullptr;
        if (hooked)
            GetSceneHooks().addComponentUnchecked = [](GameObject& owner, int32_t classID, std::string*) {
                Zozez::Component* added = static_cast<Zozez::Component*>(
                    s_Scope->Track(Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)));
                owner.AttachComponentEntry(*added);
                return added;
            };
        ErrorContext context;
        LogCapture capture;
        go->EnsureSingleTransform(false, false);
        GetSceneHooks().addComponentUnchecked = realSlot;
        EXPECT_EQ(capture.Count("Transform component could not be found on game object. Adding one!"), 1);
        EXPECT_EQ(context.ContextOf("Transform component could not be found"), go->GetInstanceID());
        EXPECT_EQ(go->GetComponentCount(), hooked ? 2 : 1);
        if (hooked)
        {
            EXPECT_EQ(go->GetComponentAt(0)->GetClassID(), kClassIDTransform);
            EXPECT_EQ(go->GetComponentAt(1), recorder);
        }
    }
}

TEST(GameObjectTransfer, FieldsInOrderAndTheListLeftOutOfCopies)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Saved");
    go->SetLayer(4);
    WriteTransferDouble file;
    go->Transfer(file);
    std::vector<std::string> names;
    // Keeps names that start with "m_", since rfind with position 0 tests the prefix alone. The
    // parts of a component reference are left out, so that the list shows the game object's own
    // fields.
    for (const TransferredField& f : file.fields)
        if (f.name.rfind("m_", 0) == 0 && f.name != "m_FileID" && f.name != "m_PathID")
            names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    EXPECT_EQ(file.fields[0].metaFlags, 0x10041u);

    // A copy within memory leaves out the component list, so the layer becomes the first field.
    // Writing the list would make the copy refer to the source's components.
    WriteTransferDouble copy(kCopyWithinMemory);
    go->Transfer(copy);
    EXPECT_EQ(copy.fields[0].name, "m_Layer");

    // A copy read into another game object keeps that object's own list.
    GameObject* target = scope.MakeGameObject("Target");
    ReadTransferDouble reader(copy.bytes, kCopyWithinMemory);
    target->Transfer(reader);
    // The one component is the target's own transform, while name and layer have come from the
    // source.
    EXPECT_EQ(target->GetComponentCount(), 1);
    EXPECT_STREQ(target->GetName(), "Saved");
    EXPECT_EQ(target->GetLayer(), 4u);
    // Reading ends exactly at the last byte, so the reader skips the component list under the same
    // condition as the writer.
    EXPECT_EQ(reader.position, copy.bytes.size());
}

// Storage of destroyed objects is reused, so a new object could inherit old contents along with
// the capacity. Each fresh one must hold just its own transform, with no children and no parent.
TEST(GameObject, ObjectsMadeAfterOthersAreDestroyedStartWithEmptyListsThatKeepTheirRoom)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    for (int i = 0; i < 3; ++i)
        scope.MakeChild("Child", parent);
    AddRecorder(scope, parent);
    ASSERT_EQ(parent->GetComponentCount(), 2);
    ASSERT_EQ(TransformOf(parent)->GetChildrenCount(), 3);
    DestroyObjectHighLevel(parent);

    // New objects on this thread take the destroyed ones' lists: empty, with room.
    std::vector<GameObject*> made;
    bool roomTaken = false;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* fresh = scope.MakeGameObject("Fresh");
        made.push_back(fresh);
        ASSERT_EQ(fresh->GetComponentCount(), 1) << "only its own transform";
        EXPECT_EQ(fresh->GetComponentAt(0), fresh->GetTransform());
        EXPECT_EQ(TransformOf(fresh)->GetChildrenCount(), 0);
        EXPECT_EQ(TransformOf(fresh)->GetParent(), nullptr);
        // The test does not depend on which new transform receives the old child list; one of the
        // four with room for three children is enough.
        roomTaken = roomTaken || TransformOf(fresh)->GetChildrenInternal().capacity() >= 3;
    }
    EXPECT_TRUE(roomTaken) << "a destroyed parent's child list serves a new transform";
}
