#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageMaskBits.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/CollisionListener2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/RegisterPhysics2DClasses.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "platform/box2d/World.h"
#include "tests/support/ClassStartup.h"

ZZ_IMPLEMENT_OBJECT_CLASS(ContactRecorder2D, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TransformListener2D, false)
ZZ_IMPLEMENT_OBJECT_CLASS(CollisionMaskSwitch2D, false)

namespace
{
std::vector<Received2D> s_Log;

void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    auto* recorder = static_cast<ContactRecorder2D*>(receiver);
    Received2D entry;
    entry.message = GetMessageRegistry().GetMessageName(messageID);
    entry.receiver = recorder->GetGameObjectPtr() != nullptr ? recorder->GetGameObjectPtr()->GetName() : "";
    if (data.type == kMessageCollision2D)
        entry.collision = CreateCollision2D(*data.GetPointer<ContactRecord2D>());
    else if (auto* other = data.GetPointer<Collider2D>())
        entry.other = other->GetGameObjectPtr() != nullptr ? other->GetGameObjectPtr()->GetName() : "";
    s_Log.push_back(entry);
    if (ContactRecorder2D::onMessage)
        ContactRecorder2D::onMessage(*recorder, entry.message);
}
} // namespace

void ContactRecorder2D::InitializeClass()
{
    for (const MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
        RegisterMessageHandler(kClassID, *message, &Record, kMessageCollision2D);
    for (const MessageIdentifier* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(kClassID, *message, &Record, kClassIDCollider2D);
}

void TransformListener2D::InitializeClass()
{
    RegisterMessageHandler(
        kClassID, kOnTransformChanged, [](Object* receiver, int32_t, MessageData&) {
            auto* listener = static_cast<TransformListener2D*>(receiver);
            ++listener->changes;
            if (TransformListener2D::onChange)
                TransformListener2D::onChange(*listener);
        },
        kMessageInt);
}

uint32_t CollisionMaskSwitch2D::GetMessageMask()
{
    return receives ? kMessageMaskReceivesCollision2D : 0;
}

std::vector<Received2D>& ContactRecorder2D::Log()
{
    return s_Log;
}

std::vector<std::string> MessagesOf(const std::string& receiver)
{
    std::vector<std::string> names;
    for (const Received2D& entry : s_Log)
        if (entry.receiver == receiver)
            names.push_back(entry.message);
    return names;
}

void StartPhysics2DTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetObjectModelMainThread();
    InitializeBaseClassesRuntime();
    RegisterBaseClasses();
    RegisterTimeClasses();
    RegisterPhysics2DClasses();
    RegisterClassCallbacks(ContactRecorder2D::kClassID, &ContactRecorder2D::RegisterClass,
                           &ContactRecorder2D::InitializeClass);
    RegisterClassCallbacks(TransformListener2D::kClassID, &TransformListener2D::RegisterClass,
                           &TransformListener2D::InitializeClass);
    RegisterClassCallbacks(CollisionMaskSwitch2D::kClassID, &CollisionMaskSwitch2D::RegisterClass);
    RegisterRenamedFieldRegistry();
    ExecuteInitializations();
    StartRegisteredClasses();

    Object* time = Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault);
    time->Reset();
    time->AwakeFromLoad(kAwakeCreatedFromCode);
    SetManagerInContext(ManagerContext::kTimeManager, time);
    Object* settings = Produce(kClassIDPhysics2DSettings, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kPhysics2DSettings, settings);
    settings->AwakeFromLoad(kAwakeCreatedFromCode);
}

Scene2D::Scene2D()
{
    StartPhysics2DTestEngine();
    s_Log.clear();
    ContactRecorder2D::onMessage = nullptr;
}

Scene2D::~Scene2D()
{
    ContactRecorder2D::onMessage = nullptr;
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        if (auto* go = static_cast<Zozez::GameObject*>(Object::IDToPointer(*it)))
            DestroyGameObjectHierarchy(*go);
    Settings2D().Reset();
    Settings2D().AwakeFromLoad(kAwakeCreatedFromCode);
    // Only the ground body may be left: anything else leaked out of a component.
    if (teardownCheck)
        teardownCheck(Box2D::WorldGetBodyCount(GetPhysics2DWorld()), Box2D::WorldGetJointCount(GetPhysics2DWorld()));
    RecreateWorldIfEmpty();
    s_Log.clear();
}

Object* Scene2D::Produce(int32_t classID)
{
    return ::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

Zozez::GameObject* Scene2D::Make(const char* name, const Vector3f& position, Zozez::GameObject* parent)
{
    auto* go = static_cast<Zozez::GameObject*>(Produce(kClassIDGameObject));
    go->Reset();
    go->SetName(name);
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    auto* transform = static_cast<Transform*>(Produce(kClassIDTransform));
    transform->Reset();
    go->AttachComponentEntry(*transform);
    if (parent != nullptr)
        transform->SetParent(TransformOf(parent), kLocalPositionStays);
    else
        m_Roots.push_back(go->GetInstanceID());
    transform->SetLocalPosition(position);
    go->Activate();
    return go;
}

void Scene2D::Destroy(Zozez::GameObject* gameObject)
{
    DestroyGameObjectHierarchy(*gameObject);
}

void Scene2D::Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysics2DManager()->SimulateStep(0.02F);
}

Transform* TransformOf(Zozez::GameObject* gameObject)
{
    return static_cast<Transform*>(gameObject->GetTransform());
}

Physics2DSettings& Settings2D()
{
    return GetPhysics2DSettings();
}

float PolygonArea(const Vector2f* points, int count)
{
    float area = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        const Vector2f& a = points[i];
        const Vector2f& b = points[(i + 1) % count];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5F;
}
