// Destroying objects: components with their checks, game objects with their hierarchy in
// one batch, the guards against destruction at the wrong moment, and batches by identifier.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/ScriptingDoubles.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>

using Zozez::Component;
using Zozez::GameObject;

namespace
{
// Destroys components, game objects and assets and checks what is refused, in which order the rest
// goes, and what happens when callbacks destroy or add objects in between. Refusals are read from
// ErrorLog, which collects log entries with the object they refer to. The order is read from
// Events, which scripts and deletion listeners fill with labels. Both use static storage, so a
// test starts a fresh ErrorLog or clears Events before the step it looks at. Objects are followed
// by identifier, since their pointers dangle after a destruction.
constexpr const char* kTwiceText =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kActivatingText = "Cannot destroy GameObject while it is being activated or deactivated.";

// Collects log entries from construction to the end of its scope. Entries and handler are shared
// by the process, so two of these cannot be alive at once: the second would clear the entries of
// the first, and its end would remove the handler.
struct ErrorLog
{
    // Static because the handler is a plain function pointer and gets no pointer to this object.
    static inline std::vector<std::pair<std::string, int>> entries;
    static void Handler(const char* entry, int, const char*, int, uint32_t, int instanceID, int)
    {
        entries.emplace_back(entry, instanceID);
    }
    ErrorLog()
    {
        entries.clear();
        SetLogEntryHandler(&Handler);
    }
    ~ErrorLog() { SetLogEntryHandler(nullptr); }
    // Counts entries that contain the text, not occurrences, so a message can be checked by a part
    // of it.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const auto& e : entries)
            n += e.first.find(text) != std::string::npos;
        return n;
    }
    // Returns the object of the first matching entry, or -1 when nothing matches. An entry logged
    // without an object gives 0, so 0 still means that the text was found.
    int ContextOf(const std::string& text) const
    {
        for (const auto& e : entries)
            if (e.first.find(text) != std::string::npos)
                return e.second;
        return -1;
    }
};

// Looks the object up by identifier and never follows a pointer to it, so it can be asked after
// the deletion. The identifier has to be read before.
bool Alive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// Records destruction messages and deletions in order.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void RecordDeletion(void* userData, void*, int eventKind)
{
    // Listeners are called for other events too; just the one sent before the deletion counts. The
    // label travels as the user data.
    if (eventKind == kObjectEventWillDestroy)
        Events().push_back(std::string("delete ") + static_cast<const char*>(userData));
}

TestScriptBehaviour* AddWatchedScript(ObjectScope& scope, GameObject* go, const char* label)
{
    TestScriptBehaviour* script = scope.Attach<TestScriptBehaviour>(go);
    // The script reports the destruction message and the listener below the deletion, so the two
    // phases can be told apart. Both keep the label's pointer and not its text, so it has to
    // outlive the object; the callers pass literals.
    script->onDestroying = [label](TestScriptBehaviour&) { Events().push_back(std::string("destroying ") + label); };
    ObjectEventList::Add(*script, &RecordDeletion, const_cast<char*>(label));
    return script;
}
} // namespace

TEST(DestroyComponent, ChecksRunInOrderAndRefusalsKeepTheComponent)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Box");
    Component* transform = go->GetTransform();
    // Belongs to no game object. The last part of the test needs it to show that the refusal of
    // transforms depends on having one.
    TestRectTransform* loose = scope.Make<TestRectTransform>();

    ErrorLog errors;
    DestroyObjectHighLevel(transform);
    EXPECT_TRUE(Alive(transform->GetInstanceID()));
    EXPECT_EQ(errors.Count("Can't destroy Transform component of 'Box'."), 1);
    EXPECT_EQ(errors.ContextOf("Can't destroy Transform"), transform->GetInstanceID());

    // A rect transform is refused even without the removal check.
    GameObject* ui = scope.MakeGameObject("Panel", false);
    scope.Attach<TestRectTransform>(ui);
    DestroyObjectHighLevel(ui->GetTransform(), true);
    EXPECT_EQ(errors.Count("Can't destroy RectTransform component of 'Panel'."), 1);
    // The rect transform is the single component of this game object, made without a plain
    // transform, and it is still attached after the refusal.
    EXPECT_EQ(ui->GetComponentCount(), 1);

    // The guard set during physics and animation callbacks.
    Component* body = scope.Attach<TestRigidbody>(go);
    // The guard holds for the whole process. It is lowered right after the call, since it would
    // refuse the later destructions as well.
    SetDisableImmediateDestruction(1);
    DestroyObjectHighLevel(body);
    SetDisableImmediateDestruction(0);
    EXPECT_EQ(errors.Count("Destroying components immediately is not permitted"), 1);
    EXPECT_EQ(errors.ContextOf("Destroying components immediately"), body->GetInstanceID());
    EXPECT_TRUE(Alive(body->GetInstanceID()));

    // Without a game object there is nothing to check.
    const int32_t looseID = loose->GetInstanceID();
    DestroyObjectHighLevel(loose);
    EXPECT_FALSE(Alive(looseID));
}

TEST(DestroyComponent, DeactivatesTellsDetachesAndDeletes)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Go");
    RecordingComponent* recorder = scope.Attach<RecordingComponent>(go);
    // Read first, because the component is gone when its end is checked.
    const int32_t id = recorder->GetInstanceID();
    DestroyObjectHighLevel(recorder);
    EXPECT_FALSE(Alive(id));
    // The transform remains. A count of 2 would mean that the deleted component was still listed.
    EXPECT_EQ(go->GetComponentCount(), 1);

    // On an inactive game object there is no deactivation, only the destruction message.
    GameObject* inactive = scope.MakeGameObject("Inactive", true, false);
    TestScriptBehaviour* script = scope.Attach<TestScriptBehaviour>(inactive);
    // Static, so that a lambda without captures can reach it, and set to 0 on its own line because
    // the initial value would apply only once if the test is repeated.
    static int s_Deactivations;
    s_Deactivations = 0;
    RecordingComponent* watched = scope.Attach<RecordingComponent>(inactive);
    watched->onDeactivate = [](RecordingComponent&) { ++s_Deactivations; };
    DestroyObjectHighLevel(watched);
    EXPECT_EQ(s_Deactivations, 0);
    EXPECT_EQ(inactive->GetComponentCount(), 2);
    // A neighbour on the same game object gets no destruction message when another component is
    // destroyed; the transform and this script make the 2 above.
    EXPECT_FALSE(script->destroying);
}

TEST(DestroyComponent, ScriptCodeDestroyingDuringTheStepsIsHandled)
{
    ScriptingWorld world;
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Go");

    // Destroying itself from its own destruction message: refused, and destroyed once.
    TestScriptBehaviour* self = scope.Attach<TestScriptBehaviour>(go);
    // The inner call arrives while the outer one is still at work on the same component. It has to
    // be refused and logged, and the outer one then finishes; a second deletion would act on freed
    // memory.
    self->onDestroying = [](TestScriptBehaviour& s) { DestroyObjectHighLevel(&s); };
    ErrorLog errors;
    const int32_t selfID = self->GetInstanceID();
    DestroyObjectHighLevel(self);
    EXPECT_FALSE(Alive(selfID));
    EXPECT_EQ(errors.Count(kTwiceText), 1);
    // This refusal is logged without naming an object, hence 0.
    EXPECT_EQ(errors.ContextOf(kTwiceText), 0);
    EXPECT_EQ(go->GetComponentCount(), 1);

    // Destroyed by its own deactivation: not touched again.
    RecordingComponent* vanishing = scope.Attach<RecordingComponent>(go);
    vanishing->onDeactivate = [](RecordingComponent& r) {
        // Detached before it is unregistered, so that the game object keeps no pointer to a
        // deleted component. This goes around DestroyObjectHighLevel, which therefore has to
        // notice after the deactivation that its component is gone.
        r.GetGameObject().DetachComponentAt(r.GetGameObject().IndexOfComponent(&r));
        Object::UnregisterObject(&r);
    };
    const int32_t vanishingID = vanishing->GetInstanceID();
    DestroyObjectHighLevel(vanishing);
    EXPECT_FALSE(Alive(vanishingID));
    // The outer destruction must stop quietly. Trying to detach a component that has already left
    // its game object would log this failure.
    EXPECT_EQ(errors.Count("Component Removing internal failure"), 0);
}

TEST(DestroyComponent, RemovalCheckBlocksUnlessSkipped)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Body");
    scope.Track(AddComponent(*go, kClassIDHingeJoint, nullptr, nullptr));
    // Adding the hinge joint brought in the rigidbody it requires; the test never adds one itself.
    Component* body = go->QueryComponentExact(kClassIDRigidbody);
    ASSERT_NE(body, nullptr);
    scope.Track(body);
    ErrorLog errors;
    DestroyObjectHighLevel(body);
    EXPECT_TRUE(Alive(body->GetInstanceID()));
    EXPECT_EQ(errors.ContextOf("Can't remove Rigidbody because HingeJoint depends on it"), body->GetInstanceID());
    const int32_t id = body->GetInstanceID();
    // The joint is still there and still needs the rigidbody: the second argument alone turns the
    // refusal into a destruction.
    DestroyObjectHighLevel(body, true);
    EXPECT_FALSE(Alive(id));
}

TEST(DestroyGameObject, HierarchyIsToldTopDownAndDeletedDeepestFirst)
{
    ObjectScope scope;
    GameObject* p = scope.MakeGameObject("P");
    GameObject* c = scope.MakeChild("C", p);
    GameObject* k = scope.MakeChild("K", c);
    GameObject* holder = scope.MakeGameObject("Holder");
    // P gets a parent that survives, so the end of the test can check that the destroyed root was
    // taken out of its parent's list of children.
    TransformOf(p)->SetParent(TransformOf(holder));
    AddWatchedScript(scope, p, "P.script");
    AddWatchedScript(scope, c, "C.script");
    AddWatchedScript(scope, k, "K.script");
    ObjectEventList::Add(*p, &RecordDeletion, const_cast<char*>("P"));
    ObjectEventList::Add(*c, &RecordDeletion, const_cast<char*>("C"));
    ObjectEventList::Add(*k, &RecordDeletion, const_cast<char*>("K"));
    const int32_t ids[] = {p->GetInstanceID(), c->GetInstanceID(), k->GetInstanceID()};

    Events().clear();
    DestroyObjectHighLevel(p);
    // Two passes over the hierarchy. First all scripts are told, from P down to K, while all
    // objects still exist; then the deletions run from K up to P. Within one game object the
    // component goes before the game object itself.
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroying P.script", "destroying C.script", "destroying K.script",
                                                  "delete K.script", "delete K", "delete C.script", "delete C",
                                                  "delete P.script", "delete P"}));
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(TransformOf(holder)->GetChildrenCount(), 0);
}

// Destructions reuse their work lists: a wide hierarchy walked level by level, another
// hierarchy destroyed from a deletion in the middle of the first, and one more after both.
TEST(DestroyGameObject, NestedAndRepeatedDestructionsEachDeleteTheirWholeHierarchyInOrder)
{
    ObjectScope scope;
    const auto watch = [](GameObject* go, const char* label) {
        ObjectEventList::Add(*go, &RecordDeletion, const_cast<char*>(label));
    };
    // Makes six game objects: a top with a left and a right child, two leaves under the left one
    // and one under the right. Uneven branches show whether the order mixes them up. The
    // identifiers come back in the order of the arguments, so index 0 is the top and index 3 the
    // second left leaf.
    const auto build = [&](const char* top, const char* left, const char* leftA, const char* leftB,
                           const char* right, const char* rightA) {
        GameObject* p = scope.MakeGameObject(top);
        GameObject* l = scope.MakeChild(left, p);
        GameObject* la = scope.MakeChild(leftA, l);
        GameObject* lb = scope.MakeChild(leftB, l);
        GameObject* r = scope.MakeChild(right, p);
        GameObject* ra = scope.MakeChild(rightA, r);
        for (auto [go, label] : {std::pair{p, top}, {l, left}, {la, leftA}, {lb, leftB}, {r, right}, {ra, rightA}})
            watch(go, label);
        return std::vector<int32_t>{p->GetInstanceID(), l->GetInstanceID(), la->GetInstanceID(),
                                    lb->GetInstanceID(), r->GetInstanceID(), ra->GetInstanceID()};
    };
    const std::vector<int32_t> first = build("P", "L", "LA", "LB", "R", "RA");
    const std::vector<int32_t> inner = build("Q", "QL", "QLA", "QLB", "QR", "QRA");
    // LB's deletion destroys Q's hierarchy while P's batch is half done.
    static GameObject* s_Inner;
    s_Inner = static_cast<GameObject*>(Object::IDToPointer(inner[0]));
    ObjectEventList::Add(*Object::IDToPointer(first[3]),
                         [](void*, void*, int eventKind) {
                             // The pointer is set to null before the nested call starts, so
                             // another event cannot destroy Q a second time.
                             if (eventKind == kObjectEventWillDestroy && s_Inner)
                                 DestroyObjectHighLevel(std::exchange(s_Inner, nullptr));
                         },
                         nullptr);

    Events().clear();
    DestroyObjectHighLevel(Object::IDToPointer(first[0]));
    // LB has two listeners, and the one added last runs first: all six objects of Q are deleted
    // before "delete LB" is recorded. P's batch then goes on with L, RA, R and P. If both
    // destructions wrote to one work list, entries would be lost or repeated here.
    EXPECT_EQ(Events(), (std::vector<std::string>{"delete LA", "delete QLA", "delete QLB", "delete QL", "delete QRA",
                                                  "delete QR", "delete Q", "delete LB", "delete L", "delete RA",
                                                  "delete R", "delete P"}));
    for (const std::vector<int32_t>* ids : {&first, &inner})
        for (int32_t id : *ids)
            EXPECT_FALSE(Alive(id));

    // A third hierarchy after the nested pair shows that the reused lists come back empty: six
    // deletions, and none left over from P or Q.
    const std::vector<int32_t> after = build("S", "SL", "SLA", "SLB", "SR", "SRA");
    Events().clear();
    DestroyObjectHighLevel(Object::IDToPointer(after[0]));
    EXPECT_EQ(Events(), (std::vector<std::string>{"delete SLA", "delete SLB", "delete SL", "delete SRA", "delete SR",
                                                  "delete S"}));
    for (int32_t id : after)
        EXPECT_FALSE(Alive(id));
}

TEST(DestroyGameObject, GuardsAndActivationRefuseOrSplitTheHierarchy)
{
    ObjectScope scope;
    ErrorLog errors;
    GameObject* victim = scope.MakeGameObject("Victim");
    SetDisableImmediateDestruction(1);
    DestroyObjectHighLevel(victim);
    SetDisableImmediateDestruction(0);
    EXPECT_EQ(errors.ContextOf("Destroying GameObjects immediately is not permitted"), victim->GetInstanceID());
    const int32_t victimID = victim->GetInstanceID();
    EXPECT_TRUE(Alive(victimID));
    // The same call succeeds once the guard is down, so the refusal left no mark on the object.
    DestroyObjectHighLevel(victim);
    EXPECT_FALSE(Alive(victimID));

    // A game object whose parent is being activated stays.
    GameObject* parent = scope.MakeGameObject("Parent");
    GameObject* child = scope.MakeChild("Child", parent);
    RecordingComponent* trigger = scope.Attach<RecordingComponent>(parent);
    static GameObject* s_Child;
    s_Child = child;
    // Runs in the middle of the parent's deactivation, when the hierarchy is being walked;
    // deleting a child then would pull it out from under that walk.
    trigger->onDeactivate = [](RecordingComponent&) { DestroyObjectHighLevel(s_Child); };
    errors.entries.clear();
    parent->Deactivate(0);
    EXPECT_TRUE(Alive(child->GetInstanceID()));
    EXPECT_EQ(errors.ContextOf(kActivatingText), child->GetInstanceID());
    // Removed because the parent's next deactivation would run it again and log another refusal.
    trigger->onDeactivate = nullptr;
    parent->Activate();

    // A child being activated when its parent is destroyed survives as a root, logged by both passes.
    GameObject* top = scope.MakeGameObject("Top");
    GameObject* middle = scope.MakeChild("Middle", top);
    GameObject* leaf = scope.MakeChild("Leaf", middle);
    RecordingComponent* middleTrigger = scope.Attach<RecordingComponent>(middle);
    static GameObject* s_Top;
    s_Top = top;
    // Called from the deactivation of Middle, so Top can be destroyed while Middle, in the midst
    // of its change, cannot.
    middleTrigger->onDeactivate = [](RecordingComponent&) { DestroyGameObjectHierarchy(*s_Top); };
    errors.entries.clear();
    const int32_t topID = top->GetInstanceID();
    middle->Deactivate(0);
    EXPECT_FALSE(Alive(topID));
    ASSERT_TRUE(Alive(middle->GetInstanceID()));
    ASSERT_TRUE(Alive(leaf->GetInstanceID()));
    // Middle is cut loose from Top, or it would point to a deleted parent. Leaf is not changing
    // state itself but hangs below the survivor, so it stays with it.
    EXPECT_EQ(TransformOf(middle)->GetParent(), nullptr);
    EXPECT_EQ(TransformOf(leaf)->GetParent(), TransformOf(middle));
    EXPECT_EQ(errors.Count(kActivatingText), 2);
    EXPECT_FALSE(middle->IsDestroying()) << "the survivor was never marked";
}

TEST(DestroyGameObject, ComponentsAttachedDuringTheDestructionMessagesStillFit)
{
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Crowded");
    GameObject* child = scope.MakeChild("Child", go);
    TestScriptBehaviour* script = scope.Attach<TestScriptBehaviour>(child);
    // Filled from the message and checked after it; static data can be reached without a capture,
    // and has to be cleared for a repeated run.
    static std::vector<int32_t> s_Extra;
    s_Extra.clear();
    // The child's message runs after the parent was counted. Low-level attaching bypasses the
    // refusal of AddComponent: the destroy list must still hold every one of them.
    static GameObject* s_Parent;
    s_Parent = go;
    script->onDestroying = [](TestScriptBehaviour&) {
        // The parent is already marked as being destroyed, and AddComponent refuses with null.
        EXPECT_EQ(AddComponent(*s_Parent, kClassIDRigidbody, nullptr, nullptr), nullptr);
        for (int i = 0; i < 64; ++i)
        {
            Object* extra = Produce(kTestHandlerBase, 0, kMemBaseObject, kCreateObjectDefault);
            s_Extra.push_back(extra->GetInstanceID());
            // Puts the component straight into the parent's list. A destroy list sized by the
            // earlier count would have no room for these 64, and any left out would stay alive
            // without a game object.
            s_Parent->AppendComponentEntry(*static_cast<Component*>(extra));
        }
    };
    const int32_t id = go->GetInstanceID();
    DestroyObjectHighLevel(go);
    EXPECT_FALSE(Alive(id));
    for (int32_t extra : s_Extra)
        EXPECT_FALSE(Alive(extra));
    // Without this check the loop above would also pass if the message had never run and the list
    // were empty.
    EXPECT_EQ(s_Extra.size(), 64u);
}

TEST(DestroyObjects, AssetsBundlesBatchesAndDelayedDestruction)
{
    ObjectScope scope;
    ErrorLog errors;
    Object* bundle = scope.Make<TestAssetBundle>();
    DestroyObjectHighLevel(bundle);
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
    EXPECT_EQ(errors.ContextOf("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                               "destroy an asset bundle."),
              bundle->GetInstanceID());
    Object* asset = scope.Make<TestAsset>();
    const int32_t assetID = asset->GetInstanceID();
    DestroyObjectHighLevel(asset);
    EXPECT_FALSE(Alive(assetID));

    Object* a = scope.Make<TestAsset>();
    Object* b = scope.Make<TestAsset>();
    Object* gone = scope.Make<TestAsset>();
    const int32_t ids[] = {a->GetInstanceID(), gone->GetInstanceID(), b->GetInstanceID()};
    // Destroyed before the batch, with its identifier still in the middle of the list: the batch
    // has to skip it and go on to b.
    Object::UnregisterObject(gone);
    DestroyObjectsByInstanceID(ids, 3);
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));

    // Delayed destruction runs the same checks when it fires.
    ManualDelayedCallClock clock;
    // The delayed calls read their time from the manual clock, so the test moves it by hand and
    // does not wait.
    DelayedCallManager* calls = scope.Make<DelayedCallManager>();
    SetManagerInContext(ManagerContext::kDelayedCallManager, calls);
    GameObject* later = scope.MakeGameObject("Later");
    const int32_t laterID = later->GetInstanceID();
    DestroyObjectDelayed(later, 2.0F);
    DestroyObjectDelayed(later->GetTransform(), 1.0F);
    // At 1.5 the call for the transform (1.0) is due and is refused like a direct one, while the
    // call for the game object (2.0) still waits. At 2.5 that one fires as well.
    ManualDelayedCallClock::time = 1.5;
    calls->Update(2);
    EXPECT_TRUE(Alive(laterID));
    EXPECT_EQ(errors.Count("Can't destroy Transform component of 'Later'."), 1);
    ManualDelayedCallClock::time = 2.5;
    calls->Update(1);
    EXPECT_FALSE(Alive(laterID));
    // The scope owns this manager, so the slot is emptied before the scope ends and no later test
    // finds it there.
    SetManagerInContext(ManagerContext::kDelayedCallManager, nullptr);
}
