#pragma once
// Shared fixtures of the camera, renderer, culling and forward-loop tests: the object model
// with the rendering classes started once per process, a renderer that records its draws,
// and a scope that makes game objects, cameras, renderers and materials and destroys them.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestObjectScope.h"

#include <functional>
#include <string>
#include <vector>

class GfxDevice;
class Light;
class Shader;
namespace Zozez
{
class GameObject;
}

// A scene renderer with fixed local bounds that logs "Draw <name> <subset>" to the device.
class TestBoxRenderer : public Renderer
{
    ZZ_OBJECT_CLASS_WITH_ID("TestBoxRenderer", 300, Renderer)
public:
    explicit TestBoxRenderer(MemoryLabel label) : Renderer(kRendererMesh, label) {}
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void SkipRender(int) override { ++skippedRenders; }
    // A skipped draw counts, unless the box says the count is not state it keeps.
    bool SkipRenderKeepsState() const override { return skipKeepsState; }
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = localBounds; }
    int32_t GetStaticBatchKey() const override { return staticBatchKey; }
    AABB localBounds = AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));
    // Non-zero: the box counts as part of that static batch.
    int32_t staticBatchKey = 0;
    std::string name;
    int skippedRenders = 0;
    bool skipKeepsState = false;
};

// A component whose engine-message handlers run a test's function.
class TestHookComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestHookComponent", 301, Zozez::Component)
public:
    explicit TestHookComponent(MemoryLabel label) : Zozez::Component(label) {}
    static void InitializeClass();
    // Reports a receiver for "OnWillRenderObject" to its game object.
    uint32_t GetMessageMask() override { return 16; }
    std::function<void(TestHookComponent&)> onPreCull;
    std::function<void(TestHookComponent&)> onPreRender;
    std::function<void(TestHookComponent&)> onWillRenderObject;
    int becameVisible = 0;
    int becameInvisible = 0;
};

class RenderingScope
{
public:
    RenderingScope();
    ~RenderingScope();
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;

    RecordingGfxDevice& Device() { return m_Device.Device(); }
    Zozez::GameObject* MakeGameObject(const char* name, const Vector3f& position = Vector3f::zero);
    Camera* MakeCamera(const char* name, const Vector3f& position, float depth = 0.0F);
    TestBoxRenderer* MakeRenderer(const char* name, const Vector3f& position, Material* material);
    Light* MakeLight(int type, const Vector3f& position, float intensity);
    Shader* MakeShader(const char* text);
    // A material with a one-pass unlit shader (queue from the text when given).
    Material* MakeMaterial(const char* queue = nullptr);
    TestHookComponent* AttachHook(Zozez::GameObject* go);
    void Destroy(Object* object);

private:
    ScopedRecordingGfxDevice m_Device;
    TestObjectScope m_Objects;
};

// One frame of a camera scene on a real device, for the scene's length: the device made the
// current one, with a fresh render-buffer pool and keywords and a window of the given size;
// Draw renders the frame. At the end the script mapper's and quality settings' slots are
// cleared, every temporary buffer is expected back, and the pool and keywords go. Make it
// after the scene's object scopes, so that it ends before their objects go.
class DeviceSceneFrame
{
public:
    DeviceSceneFrame(GfxDevice& device, int width, int height);
    ~DeviceSceneFrame();
    DeviceSceneFrame(const DeviceSceneFrame&) = delete;
    DeviceSceneFrame& operator=(const DeviceSceneFrame&) = delete;
    void Draw();

private:
    GfxDevice& m_Device;
};

// Adds registrations of further classes, made before the classes start; call it while a
// test file's namespace-scope values are set up. Returns true.
bool AddCameraTestClasses(void (*registerClasses)());

// A shader source of the data folder, by its path under data/ ("" when it cannot be read).
std::string DataShaderText(const std::string& path);

// One frame of the render manager: renderer updates, then the camera loops.
void RenderOneFrame();
