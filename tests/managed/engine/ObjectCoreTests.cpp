// The managed object core: a destroyed object is null to scripts, cloning remaps references
// into the clone, and the null and destroyed sources of Instantiate fail where they should.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mesh.h"

namespace ObjectCoreTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using LogType = ZozezEngine::LogType;
using HideFlags = ZozezEngine::HideFlags;
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

TEST_F(ManagedApiTest, DestroyedObjectComparesEqualToNullAfterTheDelayedStep)
{
    GameObject* doomed = Make("Doomed");
    GameObject* other = Make("Doomed");
    // Read while the object is alive, to show later that the wrapper keeps its id once the engine
    // object is gone.
    const int32_t id = doomed->GetInstanceID();
    EXPECT_TRUE(IsAlive(doomed));
    EXPECT_FALSE(Object::op_Equality(doomed, other)) << "same name, different objects";

    Object::Destroy(doomed);
    EXPECT_TRUE(IsAlive(doomed)) << "destruction waits for the delayed-call step";
    RunApiFrame();

    // The pointer itself is still non-null here; the operator reports null because the engine
    // object behind it no longer exists.
    EXPECT_TRUE(Object::op_Equality(doomed, nullptr));
    EXPECT_FALSE(Object::op_Inequality(doomed, nullptr));
    EXPECT_FALSE(Object::op_Implicit(doomed));
    EXPECT_EQ(id, doomed->GetInstanceID());
    EXPECT_EQ(id, doomed->GetHashCode());
    // Equals with something that is not an engine object compares with null.
    EXPECT_TRUE(doomed->Equals(Text("text")));
    // The same argument against a living object gives false, so the result above comes from the
    // destroyed receiver and not from the text.
    EXPECT_FALSE(other->Equals(Text("text")));

    Object::Destroy(other);
    RunApiFrame();
    EXPECT_TRUE(Object::op_Equality(doomed, other)) << "two destroyed objects are equal";
    EXPECT_TRUE(Object::op_Equality(nullptr, nullptr));
    // Members reaching the engine raise from the engine side.
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { doomed->get_name(); }));
}

TEST_F(ManagedApiTest, DestroyWithoutDelayDisablesBehavioursAtOnce)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    GameObject* grandchild = Make("Grandchild");
    // Builds a chain of three levels, so that the reach of the immediate disabling can be told
    // from that of the destruction.
    child->get_transform()->SetParent(parent->get_transform());
    grandchild->get_transform()->SetParent(child->get_transform());
    auto* own = parent->AddComponent<ApiTests::Marker>();
    auto* direct = child->AddComponent<ApiTests::Marker>();
    auto* deep = grandchild->AddComponent<ApiTests::Marker>();

    Object::Destroy(parent);
    EXPECT_FALSE(own->get_enabled());
    EXPECT_FALSE(direct->get_enabled());
    EXPECT_TRUE(deep->get_enabled()) << "only one level of children is disabled at once";
    // Disabled does not mean destroyed: until the frame runs, the component still exists.
    EXPECT_TRUE(IsAlive(own));
    RunApiFrame();
    EXPECT_TRUE(IsNull(own));
    // The delayed step takes the whole hierarchy, including the grandchild that was still enabled.
    EXPECT_TRUE(IsNull(deep));
}

TEST_F(ManagedApiTest, UnloadingUnusedAssetsKeepsWhatScriptsStillReferTo)
{
    // The four meshes differ only in what refers to them: a static field, a field in each of two
    // scripts, and nothing but this local variable.
    Mesh* held = Mesh::New();
    Mesh* privatelyHeld = Mesh::New();
    Mesh* heldBySecond = Mesh::New();
    Mesh* dropped = Mesh::New();
    ApiTests::AssetKeeper::s_Kept = held;
    Make("Keeper")->AddComponent<ApiTests::AssetKeeper>()->m_Kept = privatelyHeld;
    // The scripts are walked in one pass: the second's own reference must still count.
    Make("Second keeper")->AddComponent<ApiTests::AssetKeeper>()->m_Kept = heldBySecond;

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(held)) << "a static field";
    EXPECT_TRUE(IsAlive(privatelyHeld)) << "a script's field that is not serialized";
    EXPECT_TRUE(IsAlive(heldBySecond));
    EXPECT_TRUE(IsNull(dropped)) << "only a wrapper nothing refers to";

    // Without managed references only what the engine itself refers to stays.
    GarbageCollectSharedAssets(false);
    // s_Kept still points to this mesh, which shows that managed references were really left out
    // of this pass.
    EXPECT_TRUE(IsNull(held));
    EXPECT_TRUE(IsNull(privatelyHeld));
    EXPECT_TRUE(IsNull(heldBySecond));
    // The static field outlives the test, so it must not go on naming a destroyed mesh.
    ApiTests::AssetKeeper::s_Kept = nullptr;
}

TEST_F(ManagedApiTest, InstantiateClonesTheHierarchyAndRemapsReferences)
{
    GameObject* original = Make("Crate");
    GameObject* lid = Make("Lid");
    lid->get_transform()->SetParent(original->get_transform());
    auto* holder = original->AddComponent<ApiTests::Holder>();
    // The target lies inside the hierarchy being cloned, which is what makes it subject to
    // remapping.
    holder->m_Target = lid->get_transform();
    holder->m_Value = 42;

    auto* clone = Object::Instantiate(original, Vector3(1.0F, 2.0F, 3.0F), Quaternion(0.0F, 0.0F, 0.0F, 1.0F));
    ASSERT_TRUE(IsAlive(clone));
    EXPECT_EQ("Crate(Clone)", Managed::ToUtf8(clone->get_name()));
    EXPECT_TRUE(clone->get_transform()->get_position() == Vector3(1.0F, 2.0F, 3.0F));
    auto* cloneHolder = clone->GetComponent<ApiTests::Holder>();
    ASSERT_NE(cloneHolder, nullptr);
    EXPECT_EQ(42, cloneHolder->m_Value);
    // The lid is the only child, so index 0 is its copy.
    Transform* cloneLid = clone->get_transform()->GetChild(0);
    EXPECT_TRUE(Object::op_Equality(cloneHolder->m_Target, cloneLid)) << "the reference follows into the clone";
    // A plain field copy would still point to the original's lid and fail here.
    EXPECT_FALSE(Object::op_Equality(cloneHolder->m_Target, lid->get_transform()));
    Object::DestroyImmediate(clone);
}

TEST_F(ManagedApiTest, InstantiateGivesAScriptComponentsCopyTheSourcesOwnScript)
{
    GameObject* original = Make("Scripted");
    auto* holder = original->AddComponent<ApiTests::Holder>();
    // The leading :: selects the engine's own class; without it the name could also mean the
    // managed MonoBehaviour, whose namespace is imported above.
    auto& native = static_cast<::MonoBehaviour&>(*ScriptingObjectToObject(holder));
    // A second script asset of the same class (as a bundle's would be): a lookup by class
    // finds the first, only the component's own reference names the second.
    auto makeScript = []
    {
        auto* made = static_cast<::MonoScript*>(Produce(::MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The script must be bound to its class before AwakeFromLoad runs.
        made->InitScriptFromClass(Managed::ClassOf<ApiTests::Holder>());
        made->AwakeFromLoad(kAwakeAfterCopy);
        return made;
    };
    ::MonoScript* first = makeScript();
    ::MonoScript* second = makeScript();
    ::MonoScript* found = GetMonoManager().FindScriptForClass(Managed::ClassOf<ApiTests::Holder>());
    ASSERT_NE(nullptr, found);
    ::MonoScript* script = found == first ? second : first;
    // The script chosen is never the one the class lookup returns. If cloning went through that
    // lookup, the copy would carry the id of found and the comparison below would fail.
    native.SetScript(PPtr<::MonoScript>(script), holder);
    holder->m_Value = 7;

    auto* clone = Object::Instantiate(original);
    ASSERT_TRUE(IsAlive(clone));
    auto* cloneHolder = clone->GetComponent<ApiTests::Holder>();
    ASSERT_NE(nullptr, cloneHolder);
    const auto& cloneNative = static_cast<::MonoBehaviour&>(*ScriptingObjectToObject(cloneHolder));
    EXPECT_EQ(script->GetInstanceID(), cloneNative.GetScript().GetInstanceID());
    // The serialized value must survive along with the script reference.
    EXPECT_EQ(7, cloneHolder->m_Value);
    Object::DestroyImmediate(clone);
    Object::DestroyImmediate(original);
    // The scripts go last, after the components that refer to them. They belong to no game object,
    // so they need explicit removal, or later lookups by class could still find them.
    DestroyObjectHighLevel(first, true);
    DestroyObjectHighLevel(second, true);
}

TEST_F(ManagedApiTest, InstantiateRefusesNullAndDestroyedSources)
{
    // The cast gives the null a type, which a bare nullptr lacks.
    EXPECT_EQ("System.ArgumentException: The object you want to instantiate is null.",
              RaisedBy([] { Object::Instantiate(static_cast<Object*>(nullptr)); }));
    GameObject* gone = Make("Gone");
    // Destroys without waiting for a frame, so the reference is already stale in the next call.
    Object::DestroyImmediate(gone);
    // The reference is set, so the engine side raises.
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { Object::Instantiate(gone); }));
    // Empty text means nothing was raised: destroying null is silently accepted, unlike
    // instantiating it.
    EXPECT_EQ("", RaisedBy([] { Object::Destroy(nullptr); }));
    EXPECT_EQ("", RaisedBy([] { Object::DestroyImmediate(nullptr); }));
}

TEST_F(ManagedApiTest, FindsObjectsByTypeAndDescribesThem)
{
    // Has to come before the component is added, and relies on earlier tests leaving no Receiver
    // behind.
    EXPECT_EQ(nullptr, Object::FindObjectOfType(TypeOf<ApiTests::Receiver>()));
    GameObject* gameObject = Make("Finder");
    auto* receiver = gameObject->AddComponent<ApiTests::Receiver>();
    EXPECT_TRUE(Object::op_Equality(Object::FindObjectOfType(TypeOf<ApiTests::Receiver>()), receiver));
    // A component is described by its game object's name, followed by its own full class name.
    EXPECT_EQ("Finder (ApiTests.Receiver)", Managed::ToUtf8(receiver->ToString()));
    EXPECT_EQ("Finder (ZozezEngine.GameObject)", Managed::ToUtf8(gameObject->ToString()));
    gameObject->set_hideFlags(HideFlags::DontSave);
    EXPECT_EQ(HideFlags::DontSave, gameObject->get_hideFlags());
}
} // namespace ObjectCoreTests
