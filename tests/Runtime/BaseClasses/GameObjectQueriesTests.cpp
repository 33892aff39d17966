// Game-object queries: tags, the main camera, component collection through hierarchies,
// script components by script, broadcasts to active game objects and descriptions.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/ScriptingDoubles.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "foundation/Allocator/DynamicArray.h"

#include <gtest/gtest.h>

#include <functional>

using Zozez::Component;
using Zozez::GameObject;

// The order found is the order of tagging, not of creation: second receives its tag before first
// and therefore leads. The inactive object carries the same tag but is left out.
TEST(GameObjectQueries, TagSearchesSeeOnlyActiveTaggedGameObjectsInLinkOrder)
{
    ObjectScope scope;
    GameObject* first = scope.MakeGameObject("First");
    GameObject* second = scope.MakeGameObject("Second");
    GameObject* inactive = scope.MakeGameObject("Inactive", true, false);
    scope.MakeGameObject("Untagged");
    second->SetTag(7);
    first->SetTag(7);
    inactive->SetTag(7);
    EXPECT_EQ(FindActiveGameObjectWithTag(7), second);
    std::vector<GameObject*> found;
    FindActiveGameObjectsWithTag(7, found);
    EXPECT_EQ(found, (std::vector<GameObject*>{second, first}));
    EXPECT_EQ(FindActiveGameObjectWithTag(0), nullptr) << "tag 0 lives in the untagged list";
}

TEST(GameObjectQueries, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    ObjectScope scope;
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject* disabledOwner = scope.MakeGameObject("Disabled");
    TestCamera* disabled = scope.Attach<TestCamera>(disabledOwner);
    // This camera's owner is tagged first in the loop below, so the search meets it before the
    // others and has to pass over it for being disabled. Tagging in this order also puts first
    // ahead of the second enabled camera.
    disabled->SetEnabled(false);
    GameObject* firstOwner = scope.MakeGameObject("First");
    TestCamera* first = scope.Attach<TestCamera>(firstOwner);
    GameObject* secondOwner = scope.MakeGameObject("Second");
    scope.Attach<TestCamera>(secondOwner);
    for (GameObject* go : {disabledOwner, firstOwner, secondOwner})
        go->SetTag(5);
    EXPECT_EQ(FindMainCamera(), first);
}

TEST(GameObjectQueries, TagNamesRaiseForUnknownNames)
{
    ScriptingWorld world;
    ResetTagsAndLayers();
    EXPECT_EQ(TagNumberFromNameOrThrow("MainCamera"), 5);
    EXPECT_TRUE(ScriptingWorld::raised.empty());
    // The scripting double records the exception instead of unwinding, so control comes back here
    // and the caller also sees -1. Code that calls this function must cope with that value.
    EXPECT_EQ(TagNumberFromNameOrThrow("Nonsense"), -1);
    EXPECT_EQ(ScriptingWorld::raised,
              std::vector<std::string>{"ZozezEngine.ZozezException: Tag: Nonsense is not defined!"});
}

TEST(GameObjectQueries, ParentSearchWantsTheExactClass)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* middle = scope.MakeChild("Middle", root);
    GameObject* leaf = scope.MakeChild("Leaf", middle);
    Component* box = scope.Attach<TestBoxCollider>(middle);
    Component* body = scope.Attach<TestRigidbody>(root);
    // The search starts at the leaf and climbs until a game object has a component of the
    // requested class: one step for the box, two for the body.
    EXPECT_EQ(leaf->GetComponentInParents(kClassIDBoxCollider), box);
    // A box collider does not satisfy a request for its base class here, unlike in
    // GetComponentsInChildren.
    EXPECT_EQ(leaf->GetComponentInParents(kClassIDCollider), nullptr);
    EXPECT_EQ(leaf->GetComponentInParents(kClassIDRigidbody), body);
    // The box sits on a child of root, and the search never goes down.
    EXPECT_EQ(root->GetComponentInParents(kClassIDBoxCollider), nullptr);
}

TEST(GameObjectQueries, HierarchyCollectionsVisitDepthFirstAndRespectActivity)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* a = scope.MakeChild("A", root);
    GameObject* a1 = scope.MakeChild("A1", a);
    GameObject* b = scope.MakeChild("B", root);
    Component* rootBox = scope.Attach<TestBoxCollider>(root);
    Component* a1Box = scope.Attach<TestBoxCollider>(a1);
    Component* bBox = scope.Attach<TestBoxCollider>(b);
    b->Deactivate(0);

    std::vector<Component*> found;
    // A base class is accepted by this collection. B is inactive and its box is skipped; A has no
    // collider itself but is still descended through to reach A1.
    GetComponentsInChildren(*root, false, kClassIDCollider, found);
    EXPECT_EQ(found, (std::vector<Component*>{rootBox, a1Box}));
    found.clear();
    GetComponentsInChildren(*root, true, kClassIDCollider, found);
    // A1 comes before B although it is one level deeper, which tells depth-first from
    // breadth-first order.
    EXPECT_EQ(found, (std::vector<Component*>{rootBox, a1Box, bBox}));
    found.clear();
    // The exact-class form finds nothing for the base class. It takes no activity flag either, so
    // the next call includes the box on the inactive B.
    GetComponentsOfExactClassInHierarchy(*root, kClassIDCollider, found);
    EXPECT_TRUE(found.empty());
    GetComponentsOfExactClassInHierarchy(*root, kClassIDBoxCollider, found);
    EXPECT_EQ(found, (std::vector<Component*>{rootBox, a1Box, bBox}));

    // The labelled-array forms append in the same order, after what the array holds.
    DynamicArray<Component*> labelled;
    // The null entry stands for earlier content and must survive both calls. The result is then 1
    // + 2 + 3 = 6 entries, the last three including the inactive B's box.
    labelled.PushBack(nullptr);
    GetComponentsInChildren(*root, false, kClassIDCollider, labelled);
    GetComponentsOfExactClassInHierarchy(*root, kClassIDBoxCollider, labelled);
    EXPECT_EQ(std::vector<Component*>(labelled.begin(), labelled.end()),
              (std::vector<Component*>{nullptr, rootBox, a1Box, rootBox, a1Box, bBox}));

    // An inactive root contributes nothing, and neither do its (inactive) children.
    root->Deactivate(0);
    found.clear();
    GetComponentsInChildren(*root, false, kClassIDCollider, found);
    EXPECT_TRUE(found.empty());
}

TEST(GameObjectQueries, ScriptComponentsAreFoundByTheirScriptsClass)
{
    // Declared before the object scope, so it is destroyed after it and outlives the components
    // that point to its script classes.
    ScriptingWorld world;
    FakeScriptClass* base = world.Add("Game", "Part");
    FakeScriptClass* wheel = world.Add("Game", "Wheel", base);
    ObjectScope scope;
    GameObject* go = scope.MakeGameObject("Car");
    Component* box = scope.Attach<TestBoxCollider>(go);
    TestScriptBehaviour* script = scope.Attach<TestScriptBehaviour>(go);
    script->scriptClass = wheel;
    // With no script class given, the class ID alone decides, and a derived class such as the box
    // collider matches.
    EXPECT_EQ(FindComponentOfClassOrScript(*go, kClassIDCollider, nullptr), box);
    EXPECT_EQ(FindComponentOfClassOrScript(*go, kClassIDMonoBehaviour, base), script) << "derived classes match";
    EXPECT_EQ(FindComponentOfClassOrScript(*go, kClassIDMonoBehaviour, world.Add("Game", "Other")), nullptr);
    // The script component is present, but asking for a MonoBehaviour without naming a script
    // class finds nothing, just as an unrelated script class does.
    EXPECT_EQ(FindComponentOfClassOrScript(*go, kClassIDMonoBehaviour, nullptr), nullptr);

    EXPECT_EQ(ObjectToString(nullptr), "null");
    // A component is described by its game object's name followed by its class in parentheses. For
    // a script component that is the script's own class with its namespace, not the engine class.
    EXPECT_EQ(ObjectToString(scope.Attach<TestRigidbody>(go)), "Car (ZozezEngine.Rigidbody)");
    EXPECT_EQ(ObjectToString(script), "Car (Game.Wheel)");
}

TEST(GameObjectQueries, BroadcastReachesActiveGameObjectsThatSurviveEarlierReceivers)
{
    ObjectScope scope;
    std::vector<GameObject*> gos;
    for (const char* name : {"A", "B", "C", "D"})
    {
        GameObject* go = scope.MakeGameObject(name);
        scope.Attach<ScriptLikeComponent>(go);
        gos.push_back(go);
    }
    gos[3]->Deactivate(0);
    // Identifiers count down, so the broadcast meets C first, then B and A. C's receiver
    // destroys B, which then hears nothing.
    static GameObject* s_Victim;
    s_Victim = gos[1];
    ScriptLikeComponent::onMessage = [](ScriptLikeComponent& receiver) {
        // Clearing the victim after destroying it means the pointer is not used again should C
        // receive another message.
        if (std::string(receiver.GetName()) == "C" && s_Victim != nullptr)
        {
            DestroyObjectHighLevel(s_Victim);
            s_Victim = nullptr;
        }
    };
    ReceivedMessages().clear();
    MessageData data;
    data.SetInt(3);
    BroadcastToActiveGameObjects(kOnLevelWasLoaded, data);
    // The hook is shared by every ScriptLikeComponent, so leaving it set would run this lambda in
    // later tests as well.
    ScriptLikeComponent::onMessage = nullptr;

    std::vector<std::string> order;
    for (const ReceivedMessage& m : ReceivedMessages())
    {
        // Receivers were stored by ID, so they can be looked up after the broadcast even if one
        // has been destroyed; such a receiver would show up as "?".
        Object* receiver = Object::IDToPointer(m.receiverID);
        order.push_back(receiver ? receiver->GetName() : "?");
        EXPECT_EQ(m.data, 3);
    }
    // D is missing because it was inactive from the start, and B because it was destroyed before
    // its turn. A still hears the message, so the broadcast carried on past the destroyed object.
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A"}));
}

// What can change where a path leads moves the hierarchy count; moving an object does not.
TEST(GameObjectQueries, TheHierarchyCountMovesWithWhatChangesWhereAPathLeads)
{
    ObjectScope scope;
    GameObject* root = scope.MakeGameObject("Root");
    GameObject* other = scope.MakeGameObject("Other");
    GameObject* child = scope.MakeChild("Child", root);
    GameObject* inactive = scope.MakeChild("Inactive", root, false);
    // The cases run in order on the same objects and build on one another: the activation has an
    // effect only because the case before it deactivated the child. Keep that order when adding
    // entries.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        bool moves;
    } cases[] = {
        {"a move", [&] { TransformOf(child)->SetPosition(Vector3f(1, 2, 3)); }, false},
        {"a deactivation", [&] { child->Deactivate(0); }, true},
        {"an activation", [&] { child->Activate(); }, true},
        {"a rename", [&] { child->SetName("Renamed"); }, true},
        {"a new parent", [&] { TransformOf(child)->SetParent(TransformOf(other)); }, true},
        {"an inactive child destroyed", [&] { DestroyObjectHighLevel(inactive); }, true},
    };
    for (const auto& c : cases)
    {
        // The count is read afresh before each change, so one case cannot affect the next. Only a
        // difference is checked, not its size, since one change may move the count more than once.
        const uint64_t before = Zozez::GetHierarchyVersion();
        c.apply();
        EXPECT_EQ(c.moves, Zozez::GetHierarchyVersion() != before) << c.change;
    }
}
