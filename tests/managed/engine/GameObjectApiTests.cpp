// Game objects, components and behaviours as scripts use them: creation with components,
// lookups by type and by name, the searches through children and parents, activity, layers,
// tags, messages and the errors of a component without game object.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "tests/support/LogCapture.h"

namespace GameObjectApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
// Builds small hierarchies with Make, puts script components on them and compares what the managed
// calls answer. Marker is a component to search for, while Receiver leaves a trace of its messages
// in ApiTests::Events, a shared list that has to be cleared between steps that count entries.
// Objects are mostly compared through Object::op_Equality, exceptions are turned into text by
// RaisedBy, and engine messages are read from a LogCapture.
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

TEST_F(ManagedApiTest, ConstructorAddsComponentsInOrderAndLookupsFindThem)
{
    // The order of this list is the order in which the components are expected on the object, at
    // places 1 and 2 behind the transform.
    auto* types = Managed::Array<System::Type*>::New(2);
    (*types)[0] = TypeOf<ApiTests::Marker>();
    (*types)[1] = TypeOf<ApiTests::Receiver>();
    // New and the constructor are separate steps here, so a constructor has to be called by hand,
    // and the test can choose which one.
    auto* gameObject = Managed::New<GameObject>();
    gameObject->CtorComponents(Text("Built"), types);

    // Asking for the base type matches each component, including the transform at place 0 that was
    // not in the list.
    Managed::Array<Component*>* all = gameObject->GetComponentsInternal(TypeOf<Component>(), false, false, true, false);
    ASSERT_EQ(3, all->Length());
    EXPECT_TRUE(Managed::IsInstance<Transform>((*all)[0]));
    EXPECT_TRUE(Managed::IsInstance<ApiTests::Marker>((*all)[1]));
    EXPECT_TRUE(Managed::IsInstance<ApiTests::Receiver>((*all)[2]));

    Component* byType = gameObject->GetComponent(TypeOf<ApiTests::Receiver>());
    Component* byName = gameObject->GetComponent(Text("Receiver"));
    // The lookup by name has to work for engine classes as well as for script classes.
    Component* engineByName = gameObject->GetComponent(Text("Transform"));
    EXPECT_TRUE(Object::op_Equality(byType, (*all)[2]));
    EXPECT_TRUE(Object::op_Equality(byName, byType));
    EXPECT_TRUE(Object::op_Equality(engineByName, gameObject->get_transform()));
    // A name that matches nothing answers null, whereas a null type, checked below, raises an
    // exception.
    EXPECT_EQ(nullptr, gameObject->GetComponent(Text("NoSuchScript")));
    // From a component, on its game object.
    EXPECT_TRUE(Object::op_Equality(byType->GetComponent<ApiTests::Marker>(), (*all)[1]));
    // The cast selects the overload taking a type, since GetComponent also accepts a name.
    EXPECT_EQ("System.ArgumentException: Type cannot be null.",
              RaisedBy([&] { gameObject->GetComponent(static_cast<System::Type*>(nullptr)); }));
    Object::DestroyImmediate(gameObject);

    auto* bare = Managed::New<GameObject>();
    bare->Ctor();
    EXPECT_EQ("New Game Object", Managed::ToUtf8(bare->get_name()));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object",
              RaisedBy([&] { Managed::New<GameObject>()->CtorComponents(Text("NoList"), nullptr); }));
    Object::DestroyImmediate(bare);
}

TEST_F(ManagedApiTest, SearchInChildrenIsDepthFirstAndSkipsInactiveSubtrees)
{
    GameObject* root = Make("Root");
    GameObject* first = Make("First");
    GameObject* firstChild = Make("FirstChild");
    GameObject* second = Make("Second");
    // Root holds First and Second, and First holds FirstChild. The markers sit on FirstChild and
    // Second, so a search level by level would meet Second's marker first and fail the check
    // below.
    first->get_transform()->SetParent(root->get_transform());
    firstChild->get_transform()->SetParent(first->get_transform());
    second->get_transform()->SetParent(root->get_transform());
    auto* deepMarker = firstChild->AddComponent<ApiTests::Marker>();
    auto* secondMarker = second->AddComponent<ApiTests::Marker>();

    EXPECT_TRUE(Object::op_Equality(root->GetComponentInChildren<ApiTests::Marker>(), deepMarker))
        << "the first child's whole subtree comes before the second child";
    first->SetActive(false);
    EXPECT_TRUE(Object::op_Equality(root->GetComponentInChildren<ApiTests::Marker>(), secondMarker));
    // FirstChild was never switched off itself; it is skipped because its parent is inactive, even
    // when the search starts at that parent.
    EXPECT_EQ(nullptr, first->GetComponentInChildren<ApiTests::Marker>());
    auto* own = root->AddComponent<ApiTests::Marker>();
    EXPECT_TRUE(Object::op_Equality(root->GetComponentInChildren<ApiTests::Marker>(), own)) << "own component first";

    // The typed list form replaces what the list held and walks the whole tree.
    auto* found = System::Collections::Generic::List<ApiTests::Marker*>::New();
    // Three old entries, more than the two results expected. Appending would give five and
    // overwriting without shortening would leave three.
    found->Add(deepMarker);
    found->Add(deepMarker);
    found->Add(deepMarker);
    own->GetComponentsInChildren<ApiTests::Marker>(false, found);
    ASSERT_EQ(2, found->Count());
    EXPECT_TRUE(Object::op_Equality((*found)[0], own));
    EXPECT_TRUE(Object::op_Equality((*found)[1], secondMarker)) << "the inactive subtree is skipped";
    own->GetComponentsInChildren<ApiTests::Marker>(true, found);
    // With inactive objects included the order is again depth first: own marker, FirstChild's,
    // then Second's.
    ASSERT_EQ(3, found->Count());
    EXPECT_TRUE(Object::op_Equality((*found)[1], deepMarker)) << "inactive objects included when asked";
}

TEST_F(ManagedApiTest, SearchInParentsSkipsInactiveAncestors)
{
    GameObject* grandparent = Make("Grandparent");
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    parent->get_transform()->SetParent(grandparent->get_transform());
    child->get_transform()->SetParent(parent->get_transform());
    auto* top = grandparent->AddComponent<ApiTests::Marker>();
    auto* middle = parent->AddComponent<ApiTests::Marker>();
    auto* own = child->AddComponent<ApiTests::Marker>();
    // The search starts at the component's own object and not at the parent.
    EXPECT_TRUE(Object::op_Equality(own->GetComponentInParent<ApiTests::Marker>(), own));
    parent->SetActive(false);
    // The child is inactive in the hierarchy with its parent; the grandparent still answers.
    EXPECT_TRUE(Object::op_Equality(own->GetComponentInParent<ApiTests::Marker>(), top));
    EXPECT_FALSE(Object::op_Equality(own->GetComponentInParent<ApiTests::Marker>(), middle));
    grandparent->SetActive(false);
    // With the topmost object off, the whole chain is inactive in the hierarchy and no marker is
    // left to answer.
    EXPECT_EQ(nullptr, own->GetComponentInParent<ApiTests::Marker>());
}

TEST_F(ManagedApiTest, ActivityLayerAndTag)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    child->get_transform()->SetParent(parent->get_transform());
    auto* marker = child->AddComponent<ApiTests::Marker>();
    parent->SetActive(false);
    // The object's own switch stays on when the parent goes off; only the state in the hierarchy
    // changes.
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(child->get_activeInHierarchy());
    EXPECT_FALSE(marker->get_isActiveAndEnabled());
    // Switching off and on below an inactive parent changes the stored flag only. Once the parent
    // is active again that flag takes effect without another call.
    marker->set_enabled(false);
    marker->set_enabled(true);
    EXPECT_TRUE(marker->get_enabled());
    EXPECT_FALSE(marker->get_isActiveAndEnabled()) << "enabled, but its game object is inactive";
    parent->SetActive(true);
    EXPECT_TRUE(marker->get_isActiveAndEnabled());

    LogCapture log;
    child->set_layer(31);
    // 31 is the last valid layer. The request for 32 is refused with a log message and the layer
    // already set stays.
    child->set_layer(32);
    EXPECT_EQ(31, child->get_layer());
    EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));

    // The tag has to be registered before set_tag can use it. The number is the tag's identity and
    // the text is its name.
    RegisterTag(20001, "Crate");
    child->set_tag(Text("Crate"));
    // Tags belong to the game object, so the marker answers with the tag set on its object.
    EXPECT_EQ("Crate", Managed::ToUtf8(marker->get_tag()));
    EXPECT_TRUE(marker->CompareTag(Text("Crate")));
    EXPECT_TRUE(Object::op_Equality(GameObject::FindWithTag(Text("Crate")), child));
    EXPECT_EQ(1, GameObject::FindGameObjectsWithTag(Text("Crate"))->Length());
    // An unknown tag is an error in the comparison as well as in the search, not a plain false or
    // an empty array.
    EXPECT_EQ("ZozezEngine.ZozezException: Tag: Nonsense is not defined!",
              RaisedBy([&] { child->CompareTag(Text("Nonsense")); }));
    EXPECT_EQ("ZozezEngine.ZozezException: Tag: Nonsense is not defined!",
              RaisedBy([] { GameObject::FindGameObjectsWithTag(Text("Nonsense")); }));
}

TEST_F(ManagedApiTest, TagLookupsFollowTheTagTablesWhenTheyChange)
{
    GameObject* crate = Make("Crate");
    GameObject* barrel = Make("Barrel");
    RegisterTag(20002, "Cargo");
    crate->set_tag(Text("Cargo"));
    EXPECT_TRUE(Object::op_Equality(GameObject::FindWithTag(Text("Cargo")), crate));
    // The tables made again: the same name now stands for another number.
    ResetTagsAndLayers();
    // "Cargo" was 20002 and is now 20003, while crate still carries the old number. A lookup that
    // remembered the number for a name would go on finding crate.
    RegisterTag(20003, "Cargo");
    barrel->set_tag(Text("Cargo"));
    EXPECT_TRUE(Object::op_Equality(GameObject::FindWithTag(Text("Cargo")), barrel));
    EXPECT_TRUE(barrel->CompareTag(Text("Cargo")));
    EXPECT_FALSE(crate->CompareTag(Text("Cargo")));
}

TEST_F(ManagedApiTest, FindByPathMatchesActiveObjectsAndRootsOnlyWithSlash)
{
    GameObject* root = Make("Shelf");
    // Both objects have the same name, one inside the other, so that a path can tell a root from a
    // nested object.
    GameObject* nested = Make("Shelf");
    GameObject* item = Make("Item");
    nested->get_transform()->SetParent(root->get_transform());
    item->get_transform()->SetParent(nested->get_transform());
    EXPECT_TRUE(Object::op_Equality(GameObject::Find(Text("/Shelf/Shelf/Item")), item));
    // Without a leading slash the path may start at any depth, here at the nested Shelf. With one,
    // the first name has to be a root, which is why "/Item" finds nothing.
    EXPECT_TRUE(Object::op_Equality(GameObject::Find(Text("Shelf/Item")), item));
    EXPECT_EQ(nullptr, GameObject::Find(Text("/")));
    EXPECT_EQ(nullptr, GameObject::Find(Text("/Item")));
    item->SetActive(false);
    EXPECT_EQ(nullptr, GameObject::Find(Text("Shelf/Item")));
}

TEST_F(ManagedApiTest, MessagesReachActiveScriptsOnly)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    child->get_transform()->SetParent(parent->get_transform());
    auto* up = parent->AddComponent<ApiTests::Receiver>();
    auto* down = child->AddComponent<ApiTests::Receiver>();
    LogCapture log;
    parent->SendMessage(Text("Ping"));
    parent->BroadcastMessage(Text("Ping"));
    down->SendMessageUpwards(Text("Ping"), SendMessageOptions::RequireReceiver);
    parent->SendMessage(Text("NoSuchMethod"));
    // The five entries are one from SendMessage on the parent, two from the broadcast to parent
    // and child, and two from the child upwards. "NoSuchMethod" adds none.
    EXPECT_EQ((std::vector<std::string>{"Ping", "Ping", "Ping", "Ping", "Ping"}), ApiTests::Events());
    EXPECT_EQ("", log.Text()) << "a message without receiver is not reported";
    ApiTests::Events().clear();
    child->SetActive(false);
    parent->BroadcastMessage(Text("Take"), Text("x"), SendMessageOptions::DontRequireReceiver);
    // The single entry is the parent's; the inactive child is left out of the broadcast.
    EXPECT_EQ((std::vector<std::string>{"Take value"}), ApiTests::Events());
    (void)up;
}

TEST_F(ManagedApiTest, AMessageSentWhileAnotherIsDeliveredLeavesTheOuterNameToItsOtherReceivers)
{
    GameObject* sender = Make("Sender");
    GameObject* other = Make("Other");
    // Two receivers on one object are needed: the first one's relay runs a whole second message
    // before the outer one reaches the second receiver.
    for (int i = 0; i < 2; ++i)
        sender->AddComponent<ApiTests::Receiver>()->m_Relayed = other;
    auto* below = other->AddComponent<ApiTests::Receiver>();
    // The relaying message goes first, and the plain "Ping" after it shows that nested sends leave
    // nothing behind. Expected are two entries from the broadcast, two from SendMessage and one
    // from below.
    for (const char* message : {"RelayToTheOtherGameObject", "Ping"})
    {
        ApiTests::Events().clear();
        sender->BroadcastMessage(Text(message));
        sender->SendMessage(Text(message));
        below->SendMessageUpwards(Text(message), SendMessageOptions::RequireReceiver);
        // For the relaying message, each of the sender's receivers gives "Relay" followed by the
        // other object's "Ping", four pairs in all. The last "Relay" stands alone because below
        // has no object to relay to. Had the inner name replaced the outer one, the second
        // receiver would have got "Ping".
        if (std::string(message) == "Ping")
            EXPECT_EQ((std::vector<std::string>(5, "Ping")), ApiTests::Events());
        else
            EXPECT_EQ((std::vector<std::string>{"Relay", "Ping", "Relay", "Ping", "Relay", "Ping", "Relay", "Ping",
                                                "Relay"}),
                      ApiTests::Events());
    }
}

TEST_F(ManagedApiTest, ComponentWithoutGameObjectRaisesWhereTheEngineSays)
{
    GameObject* gameObject = Make("Host");
    auto* marker = gameObject->AddComponent<ApiTests::Marker>();
    // An unknown class name adds nothing and answers null instead of raising.
    EXPECT_EQ(nullptr, gameObject->AddComponent(Text("NoSuchEngineClass")));
    // Destroyed: every engine call raises the null-reference exception.
    Object::DestroyImmediate(marker);
    // The managed object outlives the component it stood for, so the pointer can still be called
    // on. The text after the colon is empty, unlike the one raised for the null component list.
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { marker->get_transform(); }));
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { marker->get_enabled(); }));
}
} // namespace GameObjectApiTests
