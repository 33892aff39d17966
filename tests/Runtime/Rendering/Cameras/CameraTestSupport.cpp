/*
 * Builds small scenes for camera tests and renders them frame by frame. A global test environment
 * registers the engine's classes and the test components once, before the first test. A
 * DeviceSceneFrame then installs a graphics device and the render buffers, and a RenderingScope
 * creates objects, which it destroys at its end. Each drawn frame goes through RenderOneFrame,
 * where the box renderer either logs its draw or issues real geometry, and the hook component
 * passes engine messages on to the test. Extra classes must be added before the environment
 * starts, since the list is read just once.
 */
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/RenderingStartup.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

ZZ_IMPLEMENT_OBJECT_CLASS(TestBoxRenderer, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestHookComponent, false)

void TestHookComponent::InitializeClass()
{
    // Handlers are registered for this class ID, which is why the cast from Object is valid. The
    // hook is looked up when the message arrives, so a test can set or change it at any time, and
    // an empty one is skipped.
    RegisterMessageHandler(kClassID, kOnPreCull, [](Object* o, int32_t, MessageData&) {
        auto& hook = *static_cast<TestHookComponent*>(o);
        if (hook.onPreCull)
            hook.onPreCull(hook);
    }, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnPreRender, [](Object* o, int32_t, MessageData&) {
        auto& hook = *static_cast<TestHookComponent*>(o);
        if (hook.onPreRender)
            hook.onPreRender(hook);
    }, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnWillRenderObject, [](Object* o, int32_t, MessageData&) {
        auto& hook = *static_cast<TestHookComponent*>(o);
        if (hook.onWillRenderObject)
            hook.onWillRenderObject(hook);
    }, kMessageNoArgument);
    // Visibility changes are counted rather than passed to a hook, so a test can check how often
    // they happened.
    RegisterMessageHandler(kClassID, kOnBecameVisible, [](Object* o, int32_t, MessageData&) {
        ++static_cast<TestHookComponent*>(o)->becameVisible;
    }, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, [](Object* o, int32_t, MessageData&) {
        ++static_cast<TestHookComponent*>(o)->becameInvisible;
    }, kMessageNoArgument);
}

void TestBoxRenderer::Render(int subsetIndex, const ChannelAssigns&)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A recording device gets one text line for each draw, such as "Draw box 0", so a test can
    // compare the order of draws. No geometry follows, even when logging is off.
    if (auto* recording = dynamic_cast<RecordingGfxDevice*>(device))
    {
        if (recording->IsLogging())
            recording->Log("Draw " + name + " " + std::to_string(subsetIndex));
        return;
    }
    // A real device draws the box's front face (facing -z).
    const Vector3f e = localBounds.m_Extent;
    device->ImmediateBegin(kPrimitiveQuads);
    // The corners run around the face from the lower left, in the box's local space. With an
    // extent of (1, 1, 1) they are (-1,-1), (-1,1), (1,1) and (1,-1), all at z = -1. Only the
    // extent is used, so the face is centred on the local origin.
    const float corners[4][2] = {{-e.x, -e.y}, {-e.x, e.y}, {e.x, e.y}, {e.x, -e.y}};
    for (const auto& corner : corners)
    {
        device->ImmediateNormal(0.0F, 0.0F, -1.0F);
        device->ImmediateVertex(corner[0], corner[1], -e.z);
    }
    device->ImmediateEnd();
}

namespace
{
std::vector<void (*)()>& ExtraClassRegistrations()
{
    // A static inside the function is created on first use. Other test sources may add to the list
    // during static initialization, whose order across sources is not fixed.
    static std::vector<void (*)()> registrations;
    return registrations;
}

class RenderingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartRenderingClasses([] {
            RegisterClassCallbacks(TestBoxRenderer::kClassID, &TestBoxRenderer::RegisterClass);
            // The hook class also passes InitializeClass, which connects its message handlers; the
            // box renderer has none to connect.
            RegisterClassCallbacks(TestHookComponent::kClassID, &TestHookComponent::RegisterClass,
                                   &TestHookComponent::InitializeClass);
            for (void (*registerClasses)() : ExtraClassRegistrations())
                registerClasses();
        });
    }
    void TearDown() override
    {
        // Class clean-up comes first, while the message registry and the base classes still exist.
        RunClassCleanupCallbacks();
        DestroyMessageRegistry();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new RenderingEnvironment);

const char* kUnlitShader = "Shader \"Test/Unlit\" { SubShader { Pass { Color (1,0,0,1) } } }";
const char* kQueuedShaderFormat = "Shader \"Test/Queued\" { SubShader { Tags { \"Queue\" = \"%s\" } Pass { Color (1,0,0,1) } } }";
} // namespace

// The device is borrowed and kept by reference, so it must outlive this object. The same device is
// installed as both the current and the real one.
DeviceSceneFrame::DeviceSceneFrame(GfxDevice& device, int width, int height) : m_Device(device)
{
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    InitRenderBufferManager();
    GlobalShaderKeywords().Reset();
    GetRenderManager().SetWindowRect(Rectf(0, 0, float(width), float(height)));
}

DeviceSceneFrame::~DeviceSceneFrame()
{
    // Takes out managers a test may have put into the context, so the next test does not find them
    // there.
    SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
    SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
    // Has to be checked before the manager is cleaned up, as the count is read from it.
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount()) << "a temporary buffer was not given back";
    CleanupRenderBufferManager();
    GlobalShaderKeywords().Reset();
}

void DeviceSceneFrame::Draw()
{
    m_Device.BeginFrame();
    RenderOneFrame();
    m_Device.EndFrame();
}

std::string DataShaderText(const std::string& path)
{
    // Binary mode keeps line endings as they are in the file. A file that cannot be opened gives
    // an empty string, not an error.
    std::ifstream stream(TestSourceDir() + "/data/" + path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool AddCameraTestClasses(void (*registerClasses)())
{
    ExtraClassRegistrations().push_back(registerClasses);
    // The result lets a caller initialize a static variable with this call, which gets the class
    // into the list before the environment starts.
    return true;
}

RenderingScope::RenderingScope() = default;

RenderingScope::~RenderingScope()
{
    // Objects go first, so that renderers leaving the scene are covered by the flush below and the
    // next scope starts with an empty scene.
    m_Objects.DestroyAll();
    // The scene may not exist, so the pointer is checked; the update list is processed either way.
    if (RendererScene* scene = GetRendererScenePtr())
    {
        scene->ClearIntermediateRenderers();
        scene->FlushPendingRemovals();
    }
    Renderer::ProcessUpdateList();
}

Zozez::GameObject* RenderingScope::MakeGameObject(const char* name, const Vector3f& position)
{
    Zozez::GameObject* go = m_Objects.Make<Zozez::GameObject>();
    go->SetName(name);
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    Transform* transform = m_Objects.Make<Transform>();
    go->AttachComponentEntry(*transform);
    transform->SetPosition(position);
    // Activated last, with the transform attached and positioned. Components the other Make
    // methods add therefore join an active object.
    go->Activate();
    return go;
}

Camera* RenderingScope::MakeCamera(const char* name, const Vector3f& position, float depth)
{
    Zozez::GameObject* go = MakeGameObject(name, position);
    Camera* camera = m_Objects.Make<Camera>();
    // Set before attaching, because the object is already active; the camera has its depth from
    // the moment it joins. Renderers and lights are filled in the same way.
    camera->SetDepth(depth);
    go->AttachComponentEntry(*camera);
    return camera;
}

TestBoxRenderer* RenderingScope::MakeRenderer(const char* name, const Vector3f& position, Material* material)
{
    Zozez::GameObject* go = MakeGameObject(name, position);
    TestBoxRenderer* renderer = m_Objects.Make<TestBoxRenderer>();
    // The name also goes into the draw log, so it should be unique where a test compares draws.
    renderer->name = name;
    renderer->SetMaterial(material, 0);
    go->AttachComponentEntry(*renderer);
    return renderer;
}

Light* RenderingScope::MakeLight(int type, const Vector3f& position, float intensity)
{
    Zozez::GameObject* go = MakeGameObject("light", position);
    Light* light = m_Objects.Make<Light>();
    light->SetType(type);
    light->SetIntensity(intensity);
    go->AttachComponentEntry(*light);
    return light;
}

Shader* RenderingScope::MakeShader(const char* text)
{
    Shader* shader = m_Objects.Make<Shader>();
    shader->SetScript(text);
    return shader;
}

Material* RenderingScope::MakeMaterial(const char* queue)
{
    // Without a queue name the plain shader is used, which has no Queue tag.
    std::string text = kUnlitShader;
    if (queue != nullptr)
    {
        char buffer[256];
        // snprintf limits the text to 255 characters. Queue names are short; one long enough to
        // exceed that would cut off the shader's closing braces.
        std::snprintf(buffer, sizeof(buffer), kQueuedShaderFormat, queue);
        text = buffer;
    }
    Shader* shader = MakeShader(text.c_str());
    Material* material = m_Objects.Make<Material>();
    // The scope owns both shader and material, so the caller has nothing to release.
    material->SetShader(shader);
    return material;
}

TestHookComponent* RenderingScope::AttachHook(Zozez::GameObject* go)
{
    TestHookComponent* hook = m_Objects.Make<TestHookComponent>();
    go->AttachComponentEntry(*hook);
    return hook;
}

void RenderingScope::Destroy(Object* object)
{
    DestroyObjectHighLevel(object, true);
}

void RenderOneFrame()
{
    GetRendererScene().NotifyInvisible();
    // Renderers are updated before any camera draws, so the cameras work with this frame's
    // positions.
    UpdateAllRenderers();
    // Offscreen cameras come first, so a texture they fill is ready when the on-screen cameras use
    // it.
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
}
