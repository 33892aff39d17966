// Component rules: required components added first, conflicts, uniqueness, abstract
// requirements, script checks, creation by name, and the removal check.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/ScriptingDoubles.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Zozez::Component;
using Zozez::GameObject;

namespace
{
// Lists class IDs in component order, so a comparison checks both what was added and in which
// order.
std::vector<int32_t> ClassesOf(GameObject* go)
{
    std::vector<int32_t> classes;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        classes.push_back(go->GetComponentClassIDAt(i));
    return classes;
}

// Components made by the add operations are destroyed with their game object's scope.
GameObject* TrackedGameObject(ObjectScope& scope, const char* name)
{
    // The game object comes with a Transform, which is why the lists and counts below start with
    // one component.
    return scope.MakeGameObject(name);
}

// Works on what the game object holds at the time of the call, so it has to follow the adds.
// Several tests call it before asserting on the result, because a failed ASSERT returns at once
// and would leave the components untracked.
void TrackComponents(ObjectScope& scope, GameObject* go)
{
    for (int i = 0; i < go->GetComponentCount(); ++i)
        scope.Track(go->GetComponentAt(i));
}
} // namespace

TEST(ComponentRules, RuleSetsComeFromTheTableThroughDerivedClasses)
{
    EXPECT_EQ(GetRequiredComponentClasses(kClassIDMeshRenderer), std::vector<int32_t>{kClassIDTransform});
    // The rule lists the Transform too; requirements already present are dropped only later, when
    // an add is worked out.
    EXPECT_EQ(GetRequiredComponentClasses(kClassIDTextMesh),
              (std::vector<int32_t>{kClassIDTransform, kClassIDMeshRenderer}));
    // The lists name base classes such as Collider2D; a component derived from one conflicts as
    // well, as the refusal cases below show.
    EXPECT_EQ(GetConflictingComponentClasses(kClassIDBoxCollider),
              (std::vector<int32_t>{kClassIDRigidbody2D, kClassIDCollider2D, kClassIDJoint2D}));
    EXPECT_EQ(GetConflictingComponentClasses(kClassIDHingeJoint2D),
              (std::vector<int32_t>{kClassIDRigidbody, kClassIDCollider, kClassIDJoint, kClassIDConstantForce}));
    EXPECT_TRUE(GetRequiredComponentClasses(kClassIDRigidbody2D).size() == 1u);
    EXPECT_TRUE(IsMultipleComponentsAllowed(kClassIDAudioSource));
    EXPECT_TRUE(IsMultipleComponentsAllowed(kClassIDBoxCollider));
    // BoxCollider may repeat although its base Collider may not, so the permission has to be
    // looked up for each class.
    EXPECT_FALSE(IsMultipleComponentsAllowed(kClassIDCollider)) << "the exact class only";
    EXPECT_FALSE(IsMultipleComponentsAllowed(kClassIDRigidbody));
}

TEST(ComponentRules, RequiredComponentsAreAddedFirst)
{
    struct Case
    {
        int32_t requested;
        // Expected additions in order, without the Transform that the target already has.
        std::vector<int32_t> addList;
    };
    // TextMesh, for example, requires Transform and MeshRenderer; the target has the first, so
    // MeshRenderer is added and then TextMesh.
    const Case cases[] = {
        {kClassIDHingeJoint, {kClassIDRigidbody, kClassIDHingeJoint}},
        {kClassIDTextMesh, {kClassIDMeshRenderer, kClassIDTextMesh}},
        {kClassIDHingeJoint2D, {kClassIDRigidbody2D, kClassIDHingeJoint2D}},
    };
    for (const Case& c : cases)
    {
        ObjectScope scope;
        GameObject* go = TrackedGameObject(scope, "Target");
        std::vector<ComponentToAdd> addList;
        std::vector<ComponentToAdd> pending;
        std::string error;
        // Only plans the additions: the target is unchanged afterwards, so AddComponent below can
        // start from the same state.
        ASSERT_EQ(CollectComponentsToAdd(*go, c.requested, nullptr, addList, pending, &error), 1) << error;
        std::vector<int32_t> ids;
        for (const ComponentToAdd& entry : addList)
            ids.push_back(entry.classID);
        EXPECT_EQ(ids, c.addList);

        Component* added = AddComponent(*go, c.requested, nullptr, &error);
        TrackComponents(scope, go);
        ASSERT_NE(added, nullptr) << error;
        EXPECT_EQ(added->GetClassID(), c.requested);
        std::vector<int32_t> expected = {kClassIDTransform};
        expected.insert(expected.end(), c.addList.begin(), c.addList.end());
        EXPECT_EQ(ClassesOf(go), expected);
        EXPECT_EQ(added->GetGameObjectPtr(), go);
    }
}

TEST(ComponentRules, RefusalsWriteTheirReasonAndChangeNothing)
{
    struct Case
    {
        const char* name;
        // Put on the target before the refused request; empty where the bare target is enough for
        // the refusal.
        std::vector<int32_t> existing;
        int32_t requested;
        const char* error;
    };
    // The message for a conflict names the component found on the target, such as
    // CircleCollider2D, not the base class in the rule.
    const Case cases[] = {
        {"3D body next to a 2D collider", {kClassIDCircleCollider2D}, kClassIDRigidbody,
         "Can't add component 'Rigidbody' to Target because it conflicts with the existing 'CircleCollider2D' "
         "derived component!"},
        {"2D body next to a 3D collider", {kClassIDBoxCollider}, kClassIDRigidbody2D,
         "Can't add component 'Rigidbody2D' to Target because it conflicts with the existing 'BoxCollider' derived "
         "component!"},
        {"2D joint next to a 3D body", {kClassIDRigidbody}, kClassIDHingeJoint2D,
         "Can't add component 'HingeJoint2D' to Target because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"second body", {kClassIDRigidbody}, kClassIDRigidbody,
         "Can't add component 'Rigidbody' to Target because such a component is already added to the game object!"},
        {"second transform", {}, kClassIDTransform,
         "Can't add component 'Transform' to Target because such a component is already added to the game object!"},
        {"abstract class", {}, kClassIDCollider,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {"abstract requirement", {}, kClassIDAudioLowPassFilter,
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
         "object 'Target' first."},
        {"not a component", {}, kClassIDTagManager,
         "Can't add component because 'TagManager' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        ObjectScope scope;
        GameObject* go = TrackedGameObject(scope, "Target");
        for (int32_t id : c.existing)
            ASSERT_NE(AddComponentUnchecked(*go, id, nullptr, nullptr), nullptr) << c.name;
        TrackComponents(scope, go);
        // Taken after the setup, so equality below shows that a refused add leaves behind no
        // required component it had planned first.
        const std::vector<int32_t> before = ClassesOf(go);
        std::string error;
        EXPECT_EQ(AddComponent(*go, c.requested, nullptr, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(ClassesOf(go), before) << c.name;
        // Without a text the answer is the same.
        EXPECT_EQ(AddComponent(*go, c.requested, nullptr, nullptr), nullptr) << c.name;
    }
}

TEST(ComponentRules, MultipleAllowedClassesAndDirectTransformAdds)
{
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Target");
    for (int32_t id : {kClassIDBoxCollider, kClassIDBoxCollider, kClassIDAudioSource, kClassIDAudioSource})
        EXPECT_NE(AddComponent(*go, id, nullptr, nullptr), nullptr) << id;
    TrackComponents(scope, go);
    EXPECT_EQ(go->CountComponentsDerivedFrom(kClassIDBoxCollider), 2);

    std::string error;
    // Even the unchecked add refuses a second Transform, with a wording of its own.
    EXPECT_EQ(AddComponentUnchecked(*go, kClassIDTransform, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");

    // A second rect transform gives way to the first: the add answers null and nothing dangles.
    GameObject* ui = scope.MakeGameObject("UI", false);
    // The false above leaves out the Transform, so the rect transform can be the first.
    Component* rect = AddComponentUnchecked(*ui, kClassIDRectTransform, nullptr, nullptr);
    ASSERT_NE(rect, nullptr);
    scope.Track(rect);
    EXPECT_EQ(AddComponentUnchecked(*ui, kClassIDRectTransform, nullptr, nullptr), nullptr);
    EXPECT_EQ(ClassesOf(ui), std::vector<int32_t>{kClassIDRectTransform});
}

TEST(ComponentRules, DestroyingGameObjectsTakeNoComponents)
{
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Doomed");
    // From here on both ways of adding refuse, and the count of 1 below is the Transform.
    go->BeginDestruction();
    std::string error;
    EXPECT_EQ(AddComponent(*go, kClassIDRigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Doomed because the game object is being destroyed.");
    EXPECT_EQ(AddComponentUnchecked(*go, kClassIDBoxCollider, nullptr, nullptr), nullptr);
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST(ComponentRules, GeneratedPrefabsRefuseNewComponents)
{
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Prefab");
    // The refusal is shown for a persistent game object whose hide flags are 8.
    go->SetIsPersistent(true);
    go->SetHideFlags(8);
    std::string error;
    EXPECT_EQ(AddComponent(*go, kClassIDRigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Prefab because the game object is a generated prefab and can "
                     "only be modified through an AssetPostprocessor.");
    // Turned back before the scope destroys the game object at the end of the test.
    go->SetIsPersistent(false);
}

TEST(ComponentRules, AddingByNameAndCreatingGameObjects)
{
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Named");
    std::string error;
    // The name may carry a namespace; the messages use the part after the dot, as 'Nothing' below
    // shows.
    Component* body = AddComponentByName(*go, "ZozezEngine.Rigidbody", &error);
    TrackComponents(scope, go);
    ASSERT_NE(body, nullptr) << error;
    EXPECT_EQ(body->GetClassID(), kClassIDRigidbody);
    // Material is a known class but no component, so its message differs from that for an unknown
    // name.
    EXPECT_EQ(AddComponentByName(*go, "Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    EXPECT_EQ(AddComponentByName(*go, "ZozezEngine.Nothing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nothing' doesn't exist!");

    LogCapture capture;
    // The component names end with a null pointer, without which the variable arguments would be
    // read past their end. An unknown name is logged and skipped, and BoxCollider after it is
    // still added.
    GameObject* made = CreateGameObject("Made", "Rigidbody", "Nothing", "BoxCollider", nullptr);
    scope.Track(made);
    TrackComponents(scope, made);
    EXPECT_STREQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActive());
    EXPECT_EQ(ClassesOf(made), (std::vector<int32_t>{kClassIDTransform, kClassIDRigidbody, kClassIDBoxCollider}));
    EXPECT_EQ(capture.Count("Can't add component because class 'Nothing' doesn't exist!"), 1);

    // The false makes it inactive, and the hide flags of 1 go to its components as well as to the
    // game object.
    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "Rigidbody", nullptr);
    scope.Track(hidden);
    TrackComponents(scope, hidden);
    EXPECT_FALSE(hidden->IsSelfActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_EQ(hidden->GetComponentAt(1)->GetHideFlags(), 1);
}

TEST(ComponentRules, RemovalIsBlockedByExactDependentsUnlessAReplacementExists)
{
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Body");
    // The joint requires a Rigidbody, so this call adds both; the body is fetched separately
    // below.
    Component* joint = AddComponent(*go, kClassIDHingeJoint, nullptr, nullptr);
    TrackComponents(scope, go);
    ASSERT_NE(joint, nullptr);
    Component* body = go->QueryComponentExact(kClassIDRigidbody);
    // The old text shows that the check writes over it on refusal and, further down, empties it on
    // success.
    std::string error = "stale";
    EXPECT_EQ(CheckComponentRemovable(*body, &error), 0);
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    // The Transform is refused by a message of its own rather than by naming a dependent.
    EXPECT_EQ(CheckComponentRemovable(*go->GetTransform(), &error), 0);
    EXPECT_EQ(error, "Can't destroy Transform component of 'Body'. If you want to destroy the game object, please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.");
    EXPECT_EQ(CheckComponentRemovable(*joint, &error), 1);
    EXPECT_TRUE(error.empty());

    // Data loaded from files may carry a second body: then either may go.
    go->AttachComponentEntry(*scope.Make<TestRigidbody>());
    // The joint's need for a Rigidbody is met by the second one once the first goes.
    EXPECT_EQ(CheckComponentRemovable(*body, &error), 1);

    // A rule naming a base class does not protect a derived component.
    GameObject* audio = TrackedGameObject(scope, "Audio");
    scope.Track(AddComponent(*audio, kClassIDAudioSource, nullptr, nullptr));
    // The filter's rule names a base class that AudioSource satisfies when adding; the removal
    // check looks for the exact class named, so it does not hold the source back.
    scope.Track(AddComponent(*audio, kClassIDAudioLowPassFilter, nullptr, nullptr));
    EXPECT_EQ(CheckComponentRemovable(*audio->QueryComponentExact(kClassIDAudioSource), &error), 1);

    // This body was never attached to a game object, and the check answers 0 for it.
    Component* loose = scope.Make<TestRigidbody>();
    EXPECT_EQ(CheckComponentRemovable(*loose, &error), 0);
}

TEST(ComponentRulesScripts, ScriptStatesAreReportedByName)
{
    struct Case
    {
        // The negative values here each block the add; -5 gives one of two messages, depending on
        // the editor flag.
        int typeCode;
        bool editor;
        const char* error;
    };
    const Case cases[] = {
        {-3, true, "Can't add script behaviour Mover. The scripts file name does not match the name of the class "
                   "defined in the script!"},
        {-5, true, "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to "
                   "be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-1, false, "Script Mover has not finished compilation yet. Please wait until compilation of the script has "
                    "finished and try again."},
        {-6, false, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    for (const Case& c : cases)
    {
        // Declared before the scope, so the scope and its components are destroyed first, while
        // the script classes still exist.
        ScriptingWorld world;
        FakeScriptClass* mover = world.Add("Game", "Mover");
        mover->typeCode = c.typeCode;
        mover->editor = c.editor;
        ObjectScope scope;
        GameObject* go = TrackedGameObject(scope, "Target");
        std::string error;
        EXPECT_EQ(AddComponent(*go, kClassIDMonoBehaviour, mover, &error), nullptr);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(go->GetComponentCount(), 1);
    }
}

TEST(ComponentRulesScripts, SingleInstanceAttributeNamesTheForbiddingClass)
{
    ScriptingWorld world;
    FakeScriptClass* unique = world.Add("Game", "Unique");
    unique->disallowsMultiple = true;
    FakeScriptClass* special = world.Add("Game", "Special", unique);
    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Holder");
    ASSERT_NE(AddComponent(*go, kClassIDMonoBehaviour, unique, nullptr), nullptr);
    TrackComponents(scope, go);
    std::string error;
    EXPECT_EQ(AddComponent(*go, kClassIDMonoBehaviour, unique, &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Unique' to Holder because a 'Unique' is already added to the game object!");

    GameObject* other = TrackedGameObject(scope, "Other");
    // The first Special goes in freely; it then counts as a Unique, so adding Unique itself is
    // refused.
    ASSERT_NE(AddComponent(*other, kClassIDMonoBehaviour, special, nullptr), nullptr);
    TrackComponents(scope, other);
    EXPECT_EQ(AddComponent(*other, kClassIDMonoBehaviour, unique, &error), nullptr);
    // The extra sentence comes with an existing script of another class than the one requested.
    EXPECT_EQ(error, "Can't add 'Unique' to Other because a 'Special' is already added to the game object!\nA "
                     "GameObject can only contain one 'Unique' component");

    // Without the attribute a second script of a class is welcome.
    FakeScriptClass* plain = world.Add("Game", "Plain");
    // The game object already holds a Unique, whose limit does not touch other classes.
    EXPECT_NE(scope.Track(AddComponent(*go, kClassIDMonoBehaviour, plain, nullptr)), nullptr);
    EXPECT_NE(scope.Track(AddComponent(*go, kClassIDMonoBehaviour, plain, nullptr)), nullptr);
}

TEST(ComponentRulesScripts, ScriptRequirementsAddEngineAndScriptClassesAndEndOnCycles)
{
    ScriptingWorld world;
    // A mirror is the script-side class for an engine class; scripts name engine components as
    // requirements through it.
    world.MirrorEngineClass(kClassIDTransform);
    FakeScriptClass* bodyMirror = world.MirrorEngineClass(kClassIDRigidbody);
    FakeScriptClass* a = world.Add("Game", "A");
    FakeScriptClass* b = world.Add("Game", "B");
    FakeScriptClass* scriptless = world.Add("Game", "NoScript");
    scriptless->hasScript = false;
    // The null entry and the class without a script are passed over, and the add still succeeds.
    a->required = {b, nullptr, scriptless};
    // This closes the cycle A, B, A. Adding A takes in B; B asks for A, which is already under way
    // and not added again, and for Rigidbody. The result is Transform, Rigidbody, B, A.
    b->required = {a, bodyMirror};

    ObjectScope scope;
    GameObject* go = TrackedGameObject(scope, "Cycle");
    std::string error;
    Component* added = AddComponent(*go, kClassIDMonoBehaviour, a, &error);
    TrackComponents(scope, go);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(ClassesOf(go), (std::vector<int32_t>{kClassIDTransform, kClassIDRigidbody, kClassIDMonoBehaviour,
                                                   kClassIDMonoBehaviour}));
    // Both scripts share one class ID, so only scriptClass tells which stands where: the required
    // B before A.
    EXPECT_EQ(static_cast<TestScriptBehaviour*>(go->GetComponentAt(2))->scriptClass, b);
    EXPECT_EQ(static_cast<TestScriptBehaviour*>(added)->scriptClass, a);

    // Requirements already present (here through the mirror of an engine component) add nothing.
    GameObject* ready = TrackedGameObject(scope, "Ready");
    FakeScriptClass* needsBody = world.Add("Game", "NeedsBody");
    needsBody->required = {bodyMirror};
    scope.Track(AddComponent(*ready, kClassIDRigidbody, nullptr, nullptr));
    scope.Track(AddComponent(*ready, kClassIDMonoBehaviour, needsBody, nullptr));
    // Rigidbody appears once, because the engine component already there satisfies the mirror.
    EXPECT_EQ(ClassesOf(ready), (std::vector<int32_t>{kClassIDTransform, kClassIDRigidbody, kClassIDMonoBehaviour}));

    // Scripts never block each other's removal: 114 stands in no engine rule.
    EXPECT_EQ(CheckComponentRemovable(*go->GetComponentAt(2), &error), 1);
    // For a script the display name is built from its script class rather than the engine class.
    EXPECT_EQ(GetComponentDisplayName(*added), "A (Script)");
}
