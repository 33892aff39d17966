/*
 * Starts the engine once per process for the interface tests, builds small trees of game objects
 * and logs the interface messages they receive. A scene's constructor runs the start-up and
 * empties the log, Make assembles objects and remembers the parentless ones, and the destructor
 * tears the trees down from those. The recorders write to one log shared by the whole process, so
 * scenes should not overlap, and a test clears the log after its set-up to see only what its own
 * step caused.
 */
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "tests/support/RenderingStartup.h"

ZZ_IMPLEMENT_OBJECT_CLASS(UIMessageRecorder, false)

namespace
{
std::vector<std::string> s_Log;

void Record(Object* receiver, int32_t messageID, MessageData&)
{
    auto* recorder = static_cast<UIMessageRecorder*>(receiver);
    Zozez::GameObject* owner = recorder->GetGameObjectPtr();
    // A recorder without a game object is logged as "?", so the message still shows.
    s_Log.push_back(std::string(owner != nullptr ? owner->GetName() : "?") + ":" +
                    GetMessageRegistry().GetMessageName(messageID));
}
} // namespace

void UIMessageRecorder::InitializeClass()
{
    for (const MessageIdentifier* message : {&kOnRectTransformDimensionsChange, &kOnRectTransformRemoved,
                                             &kOnCanvasGroupChanged, &kOnCanvasHierarchyChanged})
        RegisterMessageHandler(kClassID, *message, &Record, kMessageNoArgument);
}

std::vector<std::string>& UIMessageRecorder::Log()
{
    return s_Log;
}

void StartUITestEngine()
{
    static bool started = false;
    if (started)
        return;
    // Set before the start-up runs, so a nested call returns at once.
    started = true;
    StartRenderingClasses(
        []
        {
            RegisterMeshClasses();
            RegisterUIClasses();
            RegisterClassCallbacks(UIMessageRecorder::kClassID, &UIMessageRecorder::RegisterClass,
                                   &UIMessageRecorder::InitializeClass);
        });
}

UIScene::UIScene()
{
    StartUITestEngine();
    s_Log.clear();
}

UIScene::~UIScene()
{
    // Roots go in reverse order of creation. They are held as instance IDs, so one that no longer
    // resolves to an object is skipped.
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        if (auto* go = static_cast<Zozez::GameObject*>(Object::IDToPointer(*it)))
            DestroyGameObjectHierarchy(*go);
    s_Log.clear();
}

Object* UIScene::Produce(int32_t classID)
{
    return ::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

void UIScene::Attach(Zozez::GameObject* gameObject, Zozez::Component* component)
{
    gameObject->AttachComponentEntry(*component);
}

Zozez::GameObject* UIScene::Make(const char* name, Zozez::GameObject* parent, bool rect, bool record)
{
    auto* go = static_cast<Zozez::GameObject*>(Produce(kClassIDGameObject));
    go->Reset();
    go->SetName(name);
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    auto* transform = static_cast<Transform*>(Produce(rect ? kClassIDRectTransform : kClassIDTransform));
    transform->Reset();
    go->AttachComponentEntry(*transform);
    if (record)
    {
        auto* recorder = static_cast<UIMessageRecorder*>(Produce(UIMessageRecorder::kClassID));
        recorder->Reset();
        go->AttachComponentEntry(*recorder);
    }
    // The parent is set before activation, so the object becomes active in its final place.
    // Children are not remembered, since they go with their root's hierarchy.
    if (parent != nullptr)
        transform->SetParent(static_cast<Transform*>(parent->GetTransform()), kLocalPositionStays);
    else
        m_Roots.push_back(go->GetInstanceID());
    go->Activate();
    return go;
}

UI::RectTransform* RectOf(Zozez::GameObject* gameObject)
{
    return UI::AsRectTransform(static_cast<Transform*>(gameObject->GetTransform()));
}
