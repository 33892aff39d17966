/*
 * Brings up the object model and the physics once per test run, through a global googletest
 * environment, and gives each PhysicsTest an empty world. Messages sent to a ContactRecorder pass
 * through RecordMessage into one shared log, which Log exposes and MessagesFor filters by game
 * object. The Make helpers hand what they create to m_Objects, and TearDown destroys that before
 * it checks the scenes and recreates the world.
 */
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

namespace
{
// One log for all recorders, in order of delivery. Appending can move the entries, so take
// pointers into it only after the last step.
std::vector<RecordedMessage> s_Recorded;

void RecordMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    // The cast holds because InitializeClass registers this handler for the recorder's class ID
    // alone.
    ContactRecorder& recorder = *static_cast<ContactRecorder*>(receiver);
    RecordedMessage entry;
    entry.message = GetMessageRegistry().GetMessageName(messageID);
    entry.receiver = recorder.GetGameObjectInstanceID();
    entry.otherCollider = nullptr;
    if (data.type == kMessageCollision)
    {
        // Converted inside the handler, so that the log holds a Collision value and not a pointer
        // to the sender's record.
        GetIPhysics()->ConvertCollision(*data.GetPointer<ContactRecord>(), entry.collision);
        entry.otherCollider = entry.collision.otherCollider;
    }
    else if (data.type == kMessageScriptObject)
    {
        entry.otherCollider = data.GetPointer<ControllerColliderHit>()->collider;
    }
    else if (data.type == kMessageFloat)
    {
        entry.jointBreakForce = data.GetFloat();
    }
    else
    {
        // What remains are the trigger messages, whose argument is the other collider itself. A
        // new message with another kind of payload needs its own branch above, or it would be read
        // as a Collider here.
        entry.otherCollider = data.GetPointer<Collider>();
    }
    // Logged before the callback runs, so a handler that looks at the log finds its own message
    // there. The callback gets the local entry's name, which stays valid even if the log grows
    // meanwhile.
    s_Recorded.push_back(entry);
    if (recorder.onMessage)
        recorder.onMessage(recorder, entry.message);
}

// Kept out of the log, so that moving an object does not disturb tests that compare or count
// messages.
void NoteTransformChange(Object* receiver, int32_t, MessageData&)
{
    ContactRecorder& recorder = *static_cast<ContactRecorder*>(receiver);
    if (recorder.onTransformChanged)
        recorder.onTransformChanged(recorder);
}

class PhysicsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The order matters: all classes, the test ones included, are registered before
        // StartRegisteredClasses, and the manager, an instance of one of them, is produced after
        // that.
        StartBaseClasses();
        RegisterTimeClasses();
        RegisterPhysicsClasses();
        RegisterTestMeshClass();
        RegisterClassCallbacks(kTestContactRecorder, &ContactRecorder::RegisterClass, &ContactRecorder::InitializeClass);
        StartRegisteredClasses();

        InstallTestMeshHooks();

        Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
        SetManagerInContext(ManagerContext::kPhysicsManager, manager);
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedFromCode);
    }

    void TearDown() override
    {
        // The manager goes first, while its class and the base runtime are still up.
        if (Object* manager = GetManagerFromContext(ManagerContext::kPhysicsManager))
            Object::UnregisterObject(manager);
        // An empty table drops the function pointers that InstallTestMeshHooks set.
        GetPhysicsMeshHooks() = PhysicsMeshHooks();
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// Initialised before main runs, which registers the environment in time for RUN_ALL_TESTS.
// Googletest owns the object and deletes it, so nothing here may.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new PhysicsEnvironment);
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(ContactRecorder, false)

void ContactRecorder::InitializeClass()
{
    const MessageIdentifier* messages[] = {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerEnter,
                                           &kOnTriggerStay,    &kOnTriggerExit,   &kOnJointBreak,
                                           &kOnControllerColliderHit};
    // One handler serves all eight messages and tells their payloads apart by data.type.
    for (const MessageIdentifier* message : messages)
        RegisterMessageHandler(kTestContactRecorder, *message, &RecordMessage, 0);
    RegisterMessageHandler(kTestContactRecorder, kOnTransformChanged, &NoteTransformChange, kMessageInt);
}

std::vector<RecordedMessage>& ContactRecorder::Log()
{
    return s_Recorded;
}

std::vector<std::string> MessagesFor(const Zozez::GameObject& gameObject)
{
    std::vector<std::string> names;
    for (const RecordedMessage& entry : s_Recorded)
        if (entry.receiver == gameObject.GetInstanceID())
            names.push_back(entry.message);
    return names;
}

void PhysicsTest::SetUp()
{
    // A fatal failure here makes googletest skip the test body, which would otherwise dereference
    // these pointers.
    ASSERT_NE(PhysicsManager::GetSdk(), nullptr);
    ASSERT_NE(GetPhysicsManagerPtr(), nullptr);
    s_Recorded.clear();
}

void PhysicsTest::TearDown()
{
    // Must precede the actor counts below, which would otherwise still see the bodies and
    // colliders of the test.
    m_Objects.DestroyAll();
    s_Recorded.clear();
    // Every test leaves an empty world behind; a fresh scene then resets materials and filters.
    EXPECT_EQ(MainScene().GetNbActors(), 0u);
    EXPECT_EQ(PhysicsManager::GetInactiveScene()->GetNbActors(), 0u);
    PhysicsManager& manager = Manager();
    manager.Reset();
    // Set explicitly because a test may have switched it off, as the trigger query test does.
    manager.SetRaycastsHitTriggers(true);
    manager.SetDefaultMaterial(nullptr);
    manager.RecreateScene();
}

Zozez::GameObject* PhysicsTest::MakeObject(const char* name, const Vector3f& position, const Quaternionf& rotation)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    TransformOf(*gameObject).SetPositionAndRotation(position, rotation);
    return gameObject;
}

Zozez::GameObject* PhysicsTest::MakeChild(const char* name, Zozez::GameObject& parent, const Vector3f& localPosition)
{
    Zozez::GameObject* child = MakeObject(name);
    // The parent is set first, so the offset is then taken in its space: under an unrotated,
    // unscaled parent at y = 2.5, a local y of -2 ends at 0.5.
    TransformOf(*child).SetParent(&TransformOf(parent), kLocalPositionStays);
    TransformOf(*child).SetLocalPosition(localPosition);
    return child;
}

Zozez::Component* PhysicsTest::AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, classID, nullptr, &error);
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is reported here
    // and null still goes back to the caller.
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Transform& PhysicsTest::TransformOf(Zozez::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransform());
}

Zozez::GameObject* PhysicsTest::MakeGround(float top, int layer)
{
    // The box is 1 high, so its centre lies half a unit below the top: top = 0 gives a box from y
    // = -1 to 0. Without a Rigidbody it stays static.
    Zozez::GameObject* ground = MakeObject("ground", Vector3f(0.0F, top - 0.5F, 0.0F));
    ground->SetLayer(static_cast<uint32_t>(layer));
    Add<BoxCollider>(*ground)->SetSize(Vector3f(100.0F, 1.0F, 100.0F));
    return ground;
}

Zozez::GameObject* PhysicsTest::MakeBall(const Vector3f& position, float radius, int layer)
{
    Zozez::GameObject* ball = MakeObject("ball", position);
    ball->SetLayer(static_cast<uint32_t>(layer));
    Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(radius);
    return ball;
}

Zozez::GameObject* PhysicsTest::MakeCrate(const Vector3f& position, const Vector3f& size, int layer)
{
    Zozez::GameObject* crate = MakeObject("crate", position);
    crate->SetLayer(static_cast<uint32_t>(layer));
    Add<Rigidbody>(*crate);
    Add<BoxCollider>(*crate)->SetSize(size);
    return crate;
}

PhysicMaterial* PhysicsTest::MakeMaterial(float friction, float bounciness)
{
    PhysicMaterial* material =
        static_cast<PhysicMaterial*>(Produce(kClassIDPhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.KeepUntilLast(material);
    // Defaults first, then the test's values, then the awake call, which therefore sees the final
    // ones.
    material->Reset();
    material->SetDynamicFriction(friction);
    material->SetStaticFriction(friction);
    material->SetBounciness(bounciness);
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    return material;
}

TestMesh* PhysicsTest::MakeMesh()
{
    // Comes back without vertices or sub-meshes; fill it with MakeCube or MakeGrid before a
    // collider asks for its kit mesh.
    TestMesh* mesh = static_cast<TestMesh*>(Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.KeepUntilLast(mesh);
    return mesh;
}

void PhysicsTest::Step(int count)
{
    // Each pass advances 0.02 s, so Step(60) covers 1.2 s. A count of zero or less does nothing.
    for (int i = 0; i < count; ++i)
        Manager().Simulate(kTestStep);
}

void PhysicsTest::Forget(Object* object)
{
    // Reads the ID through the pointer, so the object must still be alive at this point.
    m_Objects.Forget(object->GetInstanceID());
}
