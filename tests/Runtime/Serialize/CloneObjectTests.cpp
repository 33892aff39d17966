// Instantiation: copies of assets and of whole game-object hierarchies, with every
// reference inside the copied set pointing into the copy, names, placement, awakening,
// and sources with components that do not resolve or cannot be produced; the script or
// class a copied script component is given.

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Runs CloneObject and its placed and inactive forms on small hierarchies and assets built in
// memory, then compares the copy with its source. Hierarchies usually come from MakeGameObject,
// and a cloned game object goes to Track, so that TearDown destroys it even when a later check
// fails. State shared by the whole process carries results from the clone to the checks: the awake
// log tells which copies were awakened and in which mode, a hook runs code during an awakening,
// and a flag makes one class refuse production. SetUp and TearDown reset that state between tests.
class CloneObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override { AwakeLog().clear(); }
    void TearDown() override
    {
        // Emptied first, because a hook set by a test captures that test's locals by reference,
        // and these are gone by the time TearDown runs.
        BehaviourAwakeHook() = nullptr;
        for (Zozez::GameObject* root : m_Roots)
            if (Object::IDToPointer(root->GetInstanceID()) == root)
                DestroyGameObjectHierarchy(*root);
        DestroyTestObjects(m_Assets);
        // Reset here as well as in the test that sets it, since a failed ASSERT returns before the
        // test's own reset and the flag is static.
        TestUnclonable::RefuseProduction() = false;
    }

    // A game object with a transform and the given extra components, under parent.
    Zozez::GameObject* MakeGameObject(const char* name, Transform* parent, std::vector<Zozez::Component*> extras = {})
    {
        auto* gameObject = MakeTestObject<Zozez::GameObject>();
        gameObject->SetName(name);
        auto* transform = MakeTestObject<Transform>();
        // The transform is appended before the extras, so it sits at index 0 and the first extra
        // at index 1. The tests index components by these places.
        gameObject->AppendComponentEntry(*transform);
        for (Zozez::Component* component : extras)
            gameObject->AppendComponentEntry(*component);
        // Only an object without a parent is listed for TearDown. A child is destroyed along with
        // its root's hierarchy, so listing it too would name it twice.
        if (parent != nullptr)
            transform->SetParent(parent, kDisableTransformNotifications);
        else
            m_Roots.push_back(gameObject);
        return gameObject;
    }
    static Transform* TransformOf(Zozez::GameObject* gameObject)
    {
        return static_cast<Transform*>(gameObject->GetTransform());
    }
    // Lists a clone's game object for TearDown and returns it. CloneObject answers with the same
    // kind of object it was given, so a component is followed to its game object. Null, or an
    // asset that is neither kind, gives null and lists nothing, which lets the callers test the
    // result with one ASSERT_NE.
    Zozez::GameObject* Track(Object* clone)
    {
        auto* gameObject = dynamic_cast<Zozez::GameObject*>(clone);
        if (gameObject == nullptr)
            if (auto* component = dynamic_cast<Zozez::Component*>(clone))
                gameObject = component->GetGameObjectPtr();
        if (gameObject != nullptr)
            m_Roots.push_back(gameObject);
        return gameObject;
    }

    // Root game objects, both sources and clones, destroyed in TearDown with their whole
    // hierarchies.
    std::vector<Zozez::GameObject*> m_Roots;
    // Objects that belong to no game object, which have to be listed by hand because Track ignores
    // them.
    std::vector<Object*> m_Assets;
};

// Builds references in each direction that matters: from the root down to a child, from a child up
// to a component of the root, and from the root to an asset and a game object outside the copied
// set. The first two must be redirected to the copies, the last two must stay as they are.
TEST_F(CloneObjectTest, HierarchyReferencesPointIntoTheCopyAndOutsideReferencesStay)
{
    auto* asset = MakeTestObject<TestNode>();
    m_Assets.push_back(asset);
    Zozez::GameObject* outside = MakeGameObject("Outside", nullptr);

    auto* rootLink = MakeTestObject<TestLink>();
    auto* behaviour = MakeTestObject<TestBehaviour>();
    Zozez::GameObject* root = MakeGameObject("Cube", nullptr, {rootLink, behaviour});
    auto* childLink = MakeTestObject<TestLink>();
    Zozez::GameObject* first = MakeGameObject("First", TransformOf(root), {childLink});
    Zozez::GameObject* second = MakeGameObject("Second", TransformOf(root));
    // Points at a child that is copied after the root in the hierarchy, so the reference cannot be
    // redirected correctly unless the child's copy is known by then.
    rootLink->m_Target = second;
    rootLink->m_Assets = {asset, outside};
    rootLink->m_Value = 42;
    childLink->m_Target = behaviour;
    // A value other than 0, so that the 0 expected on the clone shows a reset and not a default
    // that was merely copied.
    root->SetHideFlags(2);
    TransformOf(first)->SetLocalPosition(Vector3f(1, 2, 3));

    Zozez::GameObject* clone = Track(CloneObject(*root));
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(root, clone);
    EXPECT_EQ(0, clone->GetHideFlags());
    ASSERT_EQ(root->GetComponentCount(), clone->GetComponentCount());
    for (int i = 0; i < root->GetComponentCount(); ++i)
    {
        EXPECT_EQ(root->GetComponentClassIDAt(i), clone->GetComponentClassIDAt(i));
        EXPECT_NE(root->GetComponentAt(i), clone->GetComponentAt(i));
        // The owner reference inside a component is redirected too. Left alone, the copied
        // component would still name the source's game object.
        EXPECT_EQ(clone, clone->GetComponentAt(i)->GetGameObjectPtr());
        EXPECT_EQ(0, clone->GetComponentAt(i)->GetHideFlags());
    }

    Transform* cloneTransform = TransformOf(clone);
    EXPECT_EQ(nullptr, cloneTransform->GetParent());
    ASSERT_EQ(2, cloneTransform->GetChildrenCount());
    Zozez::GameObject* cloneFirst = cloneTransform->GetChild(0)->GetGameObjectPtr();
    Zozez::GameObject* cloneSecond = cloneTransform->GetChild(1)->GetGameObjectPtr();
    ASSERT_EQ(2, cloneFirst->GetComponentCount()) << "each child keeps its place and its components";
    EXPECT_EQ(kTestClassLink, cloneFirst->GetComponentClassIDAt(1));
    // Second was made without extras, so the transform is its single component.
    EXPECT_EQ(1, cloneSecond->GetComponentCount());
    EXPECT_EQ(cloneTransform, cloneTransform->GetChild(0)->GetParent());

    auto* cloneRootLink = dynamic_cast<TestLink*>(clone->GetComponentAt(1));
    ASSERT_NE(nullptr, cloneRootLink);
    EXPECT_EQ(42, cloneRootLink->m_Value);
    EXPECT_EQ(cloneSecond->GetInstanceID(), cloneRootLink->m_Target.GetInstanceID());
    EXPECT_EQ(asset->GetInstanceID(), cloneRootLink->m_Assets[0].GetInstanceID());
    EXPECT_EQ(outside->GetInstanceID(), cloneRootLink->m_Assets[1].GetInstanceID());
    auto* cloneChildLink = dynamic_cast<TestLink*>(cloneFirst->GetComponentAt(1));
    ASSERT_NE(nullptr, cloneChildLink);
    // Index 2 is the behaviour: the transform is 0, the link 1. The child's link held the source's
    // behaviour and must now hold the one in the copy.
    EXPECT_EQ(clone->GetComponentAt(2)->GetInstanceID(), cloneChildLink->m_Target.GetInstanceID());

    // Every copy is awakened once, with the copy mode.
    int copies = 0;
    for (const AwakeRecord& record : AwakeLog())
    {
        // The log was cleared in SetUp and building the sources adds nothing to it, so each record
        // found here has to come from the clone.
        EXPECT_EQ(kAwakeAfterCopy, record.mode);
        EXPECT_LT(record.instanceID, 0);
        ++copies;
    }
    // Game objects and transforms do not write to the log, so the three of each that were copied
    // do not count.
    EXPECT_EQ(3, copies); // two links and the behaviour
}

// Follows the "(Clone)" suffix through repeated cloning and renaming, and checks that names are
// shared between objects and not duplicated.
TEST_F(CloneObjectTest, NamesGetTheSuffixAndLocalValuesAreCopied)
{
    Zozez::GameObject* root = MakeGameObject("Cube", nullptr);
    Zozez::GameObject* child = MakeGameObject("Child", TransformOf(root), {MakeTestObject<TestBehaviour>()});
    TransformOf(root)->SetLocalPosition(Vector3f(10, 0, 0));
    TransformOf(child)->SetLocalPosition(Vector3f(0, 5, 0));
    TransformOf(child)->SetLocalScale(Vector3f(2, 2, 2));

    Zozez::GameObject* clone = Track(CloneObject(*root));
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("Cube(Clone)", clone->GetName());
    Zozez::GameObject* cloneChild = TransformOf(clone)->GetChild(0)->GetGameObjectPtr();
    EXPECT_STREQ("Child", cloneChild->GetName()) << "only the cloned object itself is renamed";
    // Both sides are character pointers, so EXPECT_EQ compares addresses: the two objects must use
    // the same stored text, not just equal text.
    EXPECT_EQ(child->GetName(), cloneChild->GetName()) << "the copy shares its source's name";
    // Has to stand before the next clone, since a further copy of the hierarchy holds the child's
    // name as well and would raise the count.
    EXPECT_EQ(3u, child->GetInternedName().GetReferenceCount()) << "the source, its copy and the thread's recent copy";
    // The suffix is added to whatever name the source has, so a clone of a clone carries it twice.
    Zozez::GameObject* again = Track(CloneObject(*clone));
    ASSERT_NE(nullptr, again);
    EXPECT_STREQ("Cube(Clone)(Clone)", again->GetName());

    // A source cloned again: its clones share one suffixed name, until the source is renamed.
    Zozez::GameObject* second = Track(CloneObject(*root));
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("Cube(Clone)", second->GetName());
    // An address comparison again: the second clone of the same source reuses the suffixed name
    // made for the first.
    EXPECT_EQ(clone->GetName(), second->GetName());
    // The suffixed name kept from the earlier clones must not be used after this, and the clones
    // that already hold it must keep it.
    root->SetName("Sphere");
    Zozez::GameObject* renamed = Track(CloneObject(*root));
    ASSERT_NE(nullptr, renamed);
    EXPECT_STREQ("Sphere(Clone)", renamed->GetName());
    EXPECT_STREQ("Cube(Clone)", second->GetName());

    // A child cloned alone becomes a root whose world values are the source's local ones.
    Zozez::GameObject* childClone = Track(CloneObject(*child->GetComponentAt(1)));
    ASSERT_NE(nullptr, childClone);
    EXPECT_STREQ("Child(Clone)", childClone->GetName()) << "a component's name is its game object's";
    EXPECT_FLOAT_EQ(5.0f, TransformOf(childClone)->GetLocalPosition().y);
    // The source stands at world x = 10, because its parent is at (10, 0, 0) and its own local
    // position is (0, 5, 0). The clone has no parent and keeps the local values, so its world x is
    // 0.
    EXPECT_FLOAT_EQ(0.0f, TransformOf(childClone)->GetPosition().x);
    EXPECT_FLOAT_EQ(2.0f, TransformOf(childClone)->GetLocalScale().x);
}

// Cloning a component copies the game object that owns it, and the position given applies to that
// copy as a root.
TEST_F(CloneObjectTest, AComponentClonesItsWholeGameObjectAsAPlacedRoot)
{
    auto* behaviour = MakeTestObject<TestBehaviour>();
    Zozez::GameObject* root = MakeGameObject("Root", nullptr);
    MakeGameObject("Child", TransformOf(root), {behaviour});
    TransformOf(root)->SetLocalPosition(Vector3f(10, 0, 0));

    // The source's parent lies at x = 10. A position taken as an offset from that parent, or a
    // copy left under it, would show up as an x other than 7.
    Object* clone = CloneObjectAt(*behaviour, Vector3f(7, 8, 9), Quaternionf(0, 0, 0, 1));
    Zozez::GameObject* cloneObject = Track(clone);
    ASSERT_NE(nullptr, cloneObject);
    EXPECT_NE(behaviour, clone);
    EXPECT_EQ(kTestClassBehaviour, clone->GetClassID());
    EXPECT_EQ(cloneObject->GetComponentAt(1), clone) << "the answer is the copy of the component itself";
    Transform* transform = TransformOf(cloneObject);
    EXPECT_EQ(nullptr, transform->GetParent());
    const Vector3f position = transform->GetPosition();
    EXPECT_FLOAT_EQ(7.0f, position.x);
    EXPECT_FLOAT_EQ(9.0f, position.z);
}

// An asset has no game object or hierarchy, so the copied set is this one object. Its fields, its
// name and its reference to itself are checked.
TEST_F(CloneObjectTest, AnAssetIsCopiedAloneWithItsFields)
{
    auto* asset = MakeTestObject<TestAllFields>();
    m_Assets.push_back(asset);
    asset->SetName("Material");
    asset->m_Text = "shiny";
    asset->m_Numbers = {1, 2, 3};
    // The one reference that lies inside a copied set of a single object. It must lead to the
    // clone, not back to the source.
    asset->m_Strong = asset;
    asset->SetHideFlags(kHideAll);
    auto* clone = dynamic_cast<TestAllFields*>(CloneObject(*asset));
    ASSERT_NE(nullptr, clone);
    // Listed only after the null check, as TearDown unregisters whatever the list holds.
    m_Assets.push_back(clone);
    EXPECT_STREQ("Material(Clone)", clone->GetName());
    EXPECT_EQ("shiny", clone->m_Text);
    EXPECT_EQ(asset->m_Numbers, clone->m_Numbers);
    EXPECT_EQ(clone, clone->m_Strong.Get()) << "a reference to itself follows the copy";
    EXPECT_EQ(0, clone->GetHideFlags());
    // A single record shows that the clone was awakened exactly once and that the source was not
    // awakened again.
    ASSERT_EQ(1u, AwakeLog().size());
    EXPECT_EQ(clone->GetInstanceID(), AwakeLog()[0].instanceID);
}

// The copy is still made when one component cannot be, and the components after the missing one
// move up a place.
TEST_F(CloneObjectTest, ComponentsThatCannotBeCopiedAreLeftOut)
{
    // A component class that stops producing: the copy goes without it.
    auto* unclonable = MakeTestObject<TestUnclonable>();
    auto* link = MakeTestObject<TestLink>();
    Zozez::GameObject* root = MakeGameObject("Partial", nullptr, {unclonable, link});
    // Switched on once the source component exists, so that the refusal meets the copy and not the
    // making of the source.
    TestUnclonable::RefuseProduction() = true;
    Zozez::GameObject* clone = Track(CloneObject(*root));
    ASSERT_NE(nullptr, clone);
    // The source holds transform, unclonable and link at 0, 1 and 2. The copy holds the transform
    // at 0 and the link at 1, with no empty entry left between them.
    ASSERT_EQ(2, clone->GetComponentCount());
    EXPECT_EQ(kClassIDTransform, clone->GetComponentClassIDAt(0));
    EXPECT_EQ(kTestClassLink, clone->GetComponentClassIDAt(1));
    TestUnclonable::RefuseProduction() = false;
}

// Writes a game object whose second component is said to be in another file, loads it back without
// that file, and clones the result.
TEST_F(CloneObjectTest, ComponentReferencesThatDoNotResolveAreLeftOut)
{
    // The component lives in a file that is gone: its entry stays unresolved.
    const std::string folder = MakeTestTempDir("clone");
    SetSerializeTestBaseFolder(folder);
    auto* gameObject = MakeTestObject<Zozez::GameObject>();
    auto* transform = MakeTestObject<Transform>();
    auto* lost = MakeTestObject<TestBehaviour>();
    gameObject->AppendComponentEntry(*transform);
    gameObject->AppendComponentEntry(*lost);
    SerializedFileWriter writer("partial.assets");
    writer.AddObject(*gameObject, 1);
    writer.AddObject(*transform, 2);
    // Records the behaviour as object 3 of "gone.assets", a file that this test does not create.
    // The game object's entry is therefore written as a reference that leads nowhere when loaded.
    writer.AddExternalObject(lost->GetInstanceID(), "gone.assets", 3);
    ASSERT_TRUE(writer.WriteToFile(folder + "/partial.assets"));
    std::vector<Object*> written = {gameObject, transform, lost};
    // The sources go before the load, so that what is loaded is built from the file and the lost
    // behaviour cannot be found in memory.
    DestroyTestObjects(written);

    auto* loaded = dynamic_cast<Zozez::GameObject*>(
        PPtrToObject(GetPersistentManager()->InstanceIDForPathAndLocalID("partial.assets", 1)));
    ASSERT_NE(nullptr, loaded);
    m_Roots.push_back(loaded);
    // A loaded game object keeps the unresolved entry: it is counted, but asking for the component
    // gives null. The clone below drops the entry, which brings the count from 2 to 1.
    ASSERT_EQ(2, loaded->GetComponentCount());
    EXPECT_EQ(nullptr, loaded->GetComponentAt(1));
    Zozez::GameObject* loadedClone = Track(CloneObject(*loaded));
    ASSERT_NE(nullptr, loadedClone);
    EXPECT_EQ(1, loadedClone->GetComponentCount());
}

// The table maps a source's instance ID to its copy's. It keeps its pairs sorted by source, and
// the first pair inserted for a source wins.
TEST_F(CloneObjectTest, RemapTableKeepsOneSortedPairPerSource)
{
    TempRemapTable table;
    table.Insert(30, -2);
    table.Insert(10, -4);
    table.Insert(30, -6);
    table.Insert(20, -8);
    ASSERT_EQ(3u, table.Size());
    EXPECT_EQ(-2, table.Find(30));
    // Find answers 0 for a source without a pair, so 0 cannot serve as the ID of a copy.
    EXPECT_EQ(0, table.Find(25));
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(-4, functor.VisitReference(10, 0));
    // Where Find gives 0, the functor gives back the ID it was asked about. This is how references
    // to objects outside the copied set stay unchanged.
    EXPECT_EQ(25, functor.VisitReference(25, 0));
    EXPECT_EQ(10, table.GetPairs().front().first);

    // A larger table filled out of order, every source twice: sorted, the first pair kept.
    TempRemapTable large;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 150; ++i)
        {
            // 67 and 150 have no common factor, so each round produces every source from 1 to 150
            // exactly once, in jumbled order: 1, 68, 135, 52 and so on.
            const int source = (i * 67) % 150 + 1;
            // The value tells both source and round. Source 68 is given -680 in the first round
            // and -681 in the second, so keeping the later pair would be noticed below.
            large.Insert(source, -(source * 10 + round));
        }
    ASSERT_EQ(150u, large.Size());
    for (size_t i = 0; i < large.GetPairs().size(); ++i)
    {
        EXPECT_EQ(static_cast<int32_t>(i) + 1, large.GetPairs()[i].first);
        EXPECT_EQ(-(large.GetPairs()[i].first * 10), large.GetPairs()[i].second);
    }
}

// Starts a second clone from inside the awakening of the first. The two must not mix their
// remapped references or their lists of objects still to awaken.
TEST_F(CloneObjectTest, ACloneMadeWhileAnotherIsAwakenedLeavesTheOuterOneWhole)
{
    Zozez::GameObject* outer = MakeGameObject("Outer", nullptr, {MakeTestObject<TestBehaviour>()});
    MakeGameObject("OuterChild", TransformOf(outer), {MakeTestObject<TestBehaviour>(), MakeTestObject<TestLink>()});
    auto* innerLink = MakeTestObject<TestLink>();
    Zozez::GameObject* inner = MakeGameObject("Inner", nullptr, {innerLink});
    // A reference into the inner set, which shows whether the inner clone was remapped with its
    // own pairs.
    innerLink->m_Target = inner;

    Zozez::GameObject* innerClone = nullptr;
    BehaviourAwakeHook() = [&](Object&) {
        // The outer clone has two behaviours, so the hook runs twice; the test for null limits it
        // to one inner clone. The inner hierarchy has no behaviour and so does not call the hook
        // again.
        if (innerClone == nullptr)
            innerClone = Track(CloneObject(*inner));
    };
    Zozez::GameObject* outerClone = Track(CloneObject(*outer));
    BehaviourAwakeHook() = nullptr;
    ASSERT_NE(nullptr, outerClone);
    ASSERT_NE(nullptr, innerClone);
    EXPECT_STREQ("Inner(Clone)", innerClone->GetName());
    auto* innerCloneLink = dynamic_cast<TestLink*>(innerClone->GetComponentAt(1));
    ASSERT_NE(nullptr, innerCloneLink);
    EXPECT_EQ(innerClone->GetInstanceID(), innerCloneLink->m_Target.GetInstanceID());

    // The outer clone's two behaviours and its link, and the inner clone's link, each once.
    std::vector<int32_t> expected;
    Zozez::GameObject* outerCloneChild = TransformOf(outerClone)->GetChild(0)->GetGameObjectPtr();
    for (Zozez::Component* component : {outerClone->GetComponentAt(1), outerCloneChild->GetComponentAt(1),
                                        outerCloneChild->GetComponentAt(2), innerClone->GetComponentAt(1)})
        expected.push_back(component->GetInstanceID());
    std::vector<int32_t> awakened;
    for (const AwakeRecord& record : AwakeLog())
        awakened.push_back(record.instanceID);
    // The order in which inner and outer copies wake is left open, so both lists are sorted. They
    // stay vectors, not sets, so that an object awakened twice still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(awakened.begin(), awakened.end());
    EXPECT_EQ(expected, awakened);
}

// Clones an active hierarchy as an inactive one, then activates the copy. Being awakened after the
// copy and being activated are separate steps with separate modes in the log.
TEST_F(CloneObjectTest, AnInactiveCopyWakesWhenActivatedInHierarchyOrderAndLeavesItsSourceAlone)
{
    // The children's behaviours are made in the opposite order to their places, so that the
    // sources' order (a copy's awake queue) and the hierarchy's differ.
    auto* lastMade = MakeTestObject<TestBehaviour>();
    auto* firstMade = MakeTestObject<TestBehaviour>();
    Zozez::GameObject* root = MakeGameObject("Build", nullptr, {MakeTestObject<TestBehaviour>()});
    MakeGameObject("Near", TransformOf(root), {firstMade})->Activate();
    MakeGameObject("Far", TransformOf(root), {lastMade})->Activate();
    root->Activate();
    ASSERT_TRUE(root->IsActive());
    // Drops the records left by activating the source, which would otherwise be taken for records
    // of the clone.
    AwakeLog().clear();

    Zozez::GameObject* clone = Track(CloneObjectInactive(*root));
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("Build(Clone)", clone->GetName());
    EXPECT_FALSE(clone->IsSelfActive());
    EXPECT_FALSE(clone->IsActive());
    // The source's flag is checked after the clone, since making the copy inactive must not leave
    // the source inactive too.
    EXPECT_TRUE(root->IsSelfActive());
    EXPECT_TRUE(root->IsActive());
    for (const AwakeRecord& record : AwakeLog())
    {
        EXPECT_EQ(kAwakeAfterCopy, record.mode) << "nothing is activated while the copy is made";
        for (Zozez::Component* source : {root->GetComponentAt(1), static_cast<Zozez::Component*>(firstMade),
                                         static_cast<Zozez::Component*>(lastMade)})
            EXPECT_NE(source->GetInstanceID(), record.instanceID) << "the source is not woken again";
    }

    AwakeLog().clear();
    clone->Activate();
    Transform* copy = TransformOf(clone);
    const std::vector<int32_t> hierarchyOrder = {
        copy->GetChild(0)->GetGameObjectPtr()->GetComponentAt(1)->GetInstanceID(),
        copy->GetChild(1)->GetGameObjectPtr()->GetComponentAt(1)->GetInstanceID(),
        clone->GetComponentAt(1)->GetInstanceID()};
    std::vector<int32_t> woken;
    // Only activation records are collected, and in the order they were written. The comparison
    // below is not sorted, because the order itself is being tested.
    for (const AwakeRecord& record : AwakeLog())
        if (record.mode == kAwakeActivated)
            woken.push_back(record.instanceID);
    EXPECT_EQ(hierarchyOrder, woken) << "children first, in their order, then the root";
}

namespace
{
// Scripting hooks that hand out fixed scripts and classes and record what the copy is given.
struct CloneScriptHooks
{
    // These four integers serve as distinct addresses to hand out and recognise; their values are
    // not read.
    static inline int s_Script = 0;         // the script the component refers to
    static inline int s_ClassScript = 0;    // the script registered for the component's class
    static inline int s_ScriptClass = 0;
    static inline int s_InstanceClass = 0;
    static inline void* s_ComponentScript = nullptr;
    // Each script or class handed to a copied component, in order of the calls, labelled by which
    // of the two hooks received it.
    static inline std::vector<std::pair<std::string, void*>> s_Given;

    // Copied by its initialiser before the constructor body runs, so it holds the hooks as they
    // were before any is replaced.
    ScriptingHooks saved = GetScriptingHooks();
    CloneScriptHooks()
    {
        // The list is static and outlives each instance, so the calls of the previous case have to
        // be removed.
        s_Given.clear();
        ScriptingHooks& hooks = GetScriptingHooks();
        hooks.getComponentScriptClass = [](Zozez::Component&) -> void* { return &s_ScriptClass; };
        hooks.findScriptForClass = [](void* scriptClass) -> void* {
            return scriptClass == &s_ScriptClass ? &s_ClassScript : nullptr;
        };
        hooks.getComponentInstanceClass = [](Zozez::Component&) -> void* { return &s_InstanceClass; };
        hooks.setComponentScript = [](Zozez::Component&, void* script) { s_Given.emplace_back("script", script); };
        hooks.setComponentClass = [](Zozez::Component&, void* scriptClass) { s_Given.emplace_back("class", scriptClass); };
    }
    // Puts the whole set back, which also undoes a hook that the test replaced after construction.
    ~CloneScriptHooks() { GetScriptingHooks() = saved; }
};
} // namespace

TEST_F(CloneObjectTest, AScriptComponentTakesItsSourcesScriptOrElseItsClass)
{
    using Given = std::vector<std::pair<std::string, void*>>;
    struct Case
    {
        const char* label;
        bool bridgeAnswers;     // the bridge fills the component-script slot
        void* componentScript;  // its answer
        Given expected;
    };
    // The order of choice, case by case: an answer from getComponentScript is given to the copy as
    // a script. A null answer leads to the class of the source's instance. With the slot left
    // alone, the component's script class is looked up, and &s_ScriptClass leads to
    // &s_ClassScript.
    const Case cases[] = {
        {"the component's own script", true, &CloneScriptHooks::s_Script, {{"script", &CloneScriptHooks::s_Script}}},
        {"a reference that is no script: the managed class", true, nullptr,
         {{"class", &CloneScriptHooks::s_InstanceClass}}},
        {"no answer from the bridge: the script of the class", false, nullptr,
         {{"script", &CloneScriptHooks::s_ClassScript}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Made anew for each case and before getComponentScript is set below, so the saved hooks
        // do not include that replacement and the next case starts without it.
        CloneScriptHooks hooks;
        CloneScriptHooks::s_ComponentScript = c.componentScript;
        if (c.bridgeAnswers)
            GetScriptingHooks().getComponentScript = [](Zozez::Component&) { return CloneScriptHooks::s_ComponentScript; };
        auto* script = MakeTestObject<TestScript>();
        MakeGameObject("Scripted", nullptr, {script});
        Zozez::GameObject* clone = Track(CloneObject(*script));
        ASSERT_NE(nullptr, clone);
        EXPECT_EQ(kClassIDMonoBehaviour, clone->GetComponentClassIDAt(1));
        // The whole list is compared, so a copy given both a script and a class, or the same one
        // twice, fails as well.
        EXPECT_EQ(c.expected, CloneScriptHooks::s_Given);
    }
}
