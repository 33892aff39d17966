#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <algorithm>

namespace
{
std::vector<RecordedMessage> s_Recorded;

void RecordMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    ContactRecorder& recorder = *static_cast<ContactRecorder*>(receiver);
    RecordedMessage entry;
    entry.message = GetMessageRegistry().GetMessageName(messageID);
    entry.receiver = recorder.GetGameObjectInstanceID();
    entry.otherCollider = nullptr;
    if (data.type == kMessageCollision)
    {
        GetIPhysics()->ConvertCollision(*data.GetPointer<ContactRecord>(), entry.collision);
        entry.otherCollider = entry.collision.otherCollider;
    }
    else if (data.type == kMessageFloat)
    {
        entry.jointBreakForce = data.GetFloat();
    }
    else
    {
        entry.otherCollider = data.GetPointer<Collider>();
    }
    s_Recorded.push_back(entry);
    if (recorder.onMessage)
        recorder.onMessage(recorder, entry.message);
}

bool MeshData(Object& object, PhysicsMeshData& out)
{
    TestMesh& mesh = static_cast<TestMesh&>(object);
    out.vertices = mesh.vertices.data();
    out.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    out.readable = mesh.readable;
    out.subMeshes.clear();
    for (const TestMesh::SubMesh& subMesh : mesh.subMeshes)
        out.subMeshes.push_back({subMesh.topology, subMesh.indices.data(), static_cast<uint32_t>(subMesh.indices.size())});
    return true;
}

bool MeshWantsPrivate(Object& object)
{
    return static_cast<TestMesh&>(object).wantsPrivateColliderMeshes;
}

void* MeshSharedKitMesh(Object& object, bool convex)
{
    TestMesh& mesh = static_cast<TestMesh&>(object);
    void*& slot = mesh.sharedKitMesh[convex ? 1 : 0];
    if (slot == nullptr)
        slot = GetIPhysics()->CreateKitMeshFromMesh(mesh, convex, Matrix4x4f::identity, 0);
    return slot;
}

void MeshLinkUser(Object& mesh, Object& user)
{
    static_cast<TestMesh&>(mesh).users.push_back(&user);
}

void MeshUnlinkUser(Object& object, Object& user)
{
    std::vector<Object*>& users = static_cast<TestMesh&>(object).users;
    users.erase(std::remove(users.begin(), users.end(), &user), users.end());
}

class PhysicsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        RegisterRenamedFieldRegistry();
        ExecuteInitializations();
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterTimeClasses();
        RegisterPhysicsClasses();
        RegisterClassCallbacks(kClassIDMesh, &TestMesh::RegisterClass);
        RegisterClassCallbacks(kTestContactRecorder, &ContactRecorder::RegisterClass, &ContactRecorder::InitializeClass);
        AddEngineMessageIdentifiers();
        RunClassRegisterCallbacks();
        BuildMessageRegistry();
        ManagerContext::InitializeClassIDs();
        RunClassInitializeCallbacks();
        RunClassPostInitializeCallbacks();
        FinishMessageRegistry();

        PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
        hooks.getMeshData = &MeshData;
        hooks.wantsPrivateColliderMeshes = &MeshWantsPrivate;
        hooks.getSharedKitMesh = &MeshSharedKitMesh;
        hooks.linkUser = &MeshLinkUser;
        hooks.unlinkUser = &MeshUnlinkUser;

        Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
        SetManagerInContext(ManagerContext::kPhysicsManager, manager);
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedFromCode);
    }

    void TearDown() override
    {
        if (Object* manager = GetManagerFromContext(ManagerContext::kPhysicsManager))
            Object::UnregisterObject(manager);
        GetPhysicsMeshHooks() = PhysicsMeshHooks();
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new PhysicsEnvironment);
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(TestMesh, false)
ZZ_IMPLEMENT_OBJECT_CLASS(ContactRecorder, false)

TestMesh::~TestMesh()
{
    // Users unlink themselves while they hear about it.
    const std::vector<Object*> listeners = users;
    for (Object* user : listeners)
    {
        MessageData data;
        data.SetObject(this, kClassIDMesh);
        SendMessageToObject(*user, kOnDidModifyMeshDelete, data);
    }
    if (IPhysics* physics = GetIPhysics())
    {
        physics->ReleaseKitTriangleMesh(sharedKitMesh[0]);
        physics->ReleaseKitConvexMesh(sharedKitMesh[1]);
    }
}

void TestMesh::MakeCube(float h)
{
    static const float kCorners[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
    };
    vertices.clear();
    subMeshes.assign(1, SubMesh());
    for (int face = 0; face < 6; ++face)
    {
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
            vertices.emplace_back(kCorners[face][corner][0] * h, kCorners[face][corner][1] * h, kCorners[face][corner][2] * h);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                  static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        subMeshes[0].indices.insert(subMeshes[0].indices.end(), quad, quad + 6);
    }
}

void ContactRecorder::InitializeClass()
{
    const MessageIdentifier* messages[] = {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit, &kOnTriggerEnter,
                                           &kOnTriggerStay,    &kOnTriggerExit,   &kOnJointBreak};
    for (const MessageIdentifier* message : messages)
        RegisterMessageHandler(kTestContactRecorder, *message, &RecordMessage, 0);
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
    ASSERT_NE(PhysicsManager::GetSdk(), nullptr);
    ASSERT_NE(GetPhysicsManagerPtr(), nullptr);
    s_Recorded.clear();
}

void PhysicsTest::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectHighLevel(object, true);
    m_Objects.clear();
    s_Recorded.clear();
    // Every test leaves an empty world behind; a fresh scene then resets materials and filters.
    EXPECT_EQ(MainScene().GetNbActors(), 0u);
    EXPECT_EQ(PhysicsManager::GetInactiveScene()->GetNbActors(), 0u);
    PhysicsManager& manager = Manager();
    manager.Reset();
    manager.SetRaycastsHitTriggers(true);
    manager.SetDefaultMaterial(nullptr);
    manager.RecreateScene();
}

Zozez::GameObject* PhysicsTest::MakeObject(const char* name, const Vector3f& position, const Quaternionf& rotation)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.push_back(gameObject->GetInstanceID());
    TransformOf(*gameObject).SetPositionAndRotation(position, rotation);
    return gameObject;
}

Zozez::GameObject* PhysicsTest::MakeChild(const char* name, Zozez::GameObject& parent, const Vector3f& localPosition)
{
    Zozez::GameObject* child = MakeObject(name);
    TransformOf(*child).SetParent(&TransformOf(parent), kLocalPositionStays);
    TransformOf(*child).SetLocalPosition(localPosition);
    return child;
}

Zozez::Component* PhysicsTest::AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Transform& PhysicsTest::TransformOf(Zozez::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransform());
}

Zozez::GameObject* PhysicsTest::MakeGround(float top, int layer)
{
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
    m_Objects.insert(m_Objects.begin(), material->GetInstanceID());
    material->Reset();
    material->SetDynamicFriction(friction);
    material->SetStaticFriction(friction);
    material->SetBounciness(bounciness);
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    return material;
}

TestMesh* PhysicsTest::MakeMesh()
{
    TestMesh* mesh = static_cast<TestMesh*>(Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.insert(m_Objects.begin(), mesh->GetInstanceID());
    return mesh;
}

void PhysicsTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        Manager().Simulate(kTestStep);
}

void PhysicsTest::Forget(Object* object)
{
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object->GetInstanceID()), m_Objects.end());
}
