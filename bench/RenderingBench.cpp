// One camera frame (renderer updates, cull, sort, submit) of 100, 500 and 2,000 box
// renderers on the null device, against a baseline that tests the same boxes against
// the frustum, sorts them by distance and issues the same draws directly; and the heap
// allocations of a steady frame on the null device, counted at the labelled allocation entry points.
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/Thread.h"
#include "bench/support/BenchObjects.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/RenderingStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace
{
// A renderer with almost no drawing cost of its own, so a frame's time is mostly the engine's work
// around it. The baseline in BM_CameraFrame repeats its single device call, so a change to Render
// needs the same change there.
class BenchBoxRenderer : public Renderer
{
    ZZ_OBJECT_CLASS_WITH_ID("BenchBoxRenderer", 302, Renderer)
public:
    explicit BenchBoxRenderer(MemoryLabel label) : Renderer(kRendererMesh, label) {}
    void Render(int, const ChannelAssigns&) override { GetGfxDevice().DisableScissor(); }
    // Centre and half size: a cube of 1 m around the object's origin.
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)); }
};
ZZ_IMPLEMENT_OBJECT_CLASS(BenchBoxRenderer, false)

void StartEngine()
{
    // A plain flag without a lock, so the benchmarks have to call this from one thread.
    static bool started = false;
    if (started)
        return;
    started = true;
    StartRenderingClasses([] { RegisterClassCallbacks(BenchBoxRenderer::kClassID, &BenchBoxRenderer::RegisterClass); });
}

// Builds a camera at z = -30 and count boxes around the origin, and destroys them again at the end
// of the scope. The device that is to draw the scene has to be set before construction and stay
// set until the destructor has run.
struct Scene
{
    Camera* camera = nullptr;
    std::vector<BenchBoxRenderer*> renderers;
    // What the destructor destroys. The camera and the renderers are not listed themselves: they
    // are components attached to game objects that are.
    std::vector<Object*> objects;

    explicit Scene(int count)
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 480));
        Zozez::GameObject* cameraObject = MakeBenchGameObject(Vector3f(0, 0, -30));
        camera = MakeBenchObject<Camera>();
        cameraObject->AttachComponentEntry(*camera);
        objects.push_back(cameraObject);
        std::vector<Material*> materials;
        // Shaders 0 to 5 are opaque and 6 and 7 are in the transparent queue, so both kinds of
        // sorting get work. Boxes take the materials in turn: of 100 boxes, 24 are transparent.
        for (int m = 0; m < 8; ++m)
        {
            auto* shader = MakeBenchObject<Shader>();
            shader->SetScript(m < 6 ? "Shader \"Bench/Opaque\" { SubShader { Pass { Color (1,1,1,1) } } }"
                                    : "Shader \"Bench/Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Color (1,1,1,0.5) } } }");
            auto* material = MakeBenchObject<Material>();
            material->SetShader(shader);
            materials.push_back(material);
            objects.push_back(material);
            objects.push_back(shader);
        }
        // The fixed seed gives the same boxes each time a scene of one size is built, so the
        // threaded and the direct device draw equal scenes.
        std::mt19937 random(7);
        // The cube of positions reaches past the camera's view and behind it (z below -30), so
        // culling has boxes to reject.
        std::uniform_real_distribution<float> spread(-40.0F, 40.0F);
        for (int i = 0; i < count; ++i)
        {
            Zozez::GameObject* go = MakeBenchGameObject(Vector3f(spread(random), spread(random), spread(random)));
            auto* renderer = MakeBenchObject<BenchBoxRenderer>();
            renderer->SetMaterial(materials[size_t(i) % materials.size()], 0);
            go->AttachComponentEntry(*renderer);
            renderers.push_back(renderer);
            objects.push_back(go);
        }
        // The renderers are updated once here because BM_CameraFrame reads their world bounds
        // before it has run any frame.
        UpdateAllRenderers();
    }
    ~Scene()
    {
        // Backwards, so the boxes' game objects go before the materials they use, and the camera's
        // object goes last.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectHighLevel(*it, true);
        UpdateAllRenderers();
    }
};

// Installs the null device for a scope (declared before the scene, so it outlives it).
struct ScopedNullGfxDevice
{
    ScopedNullGfxDevice() { SetGfxDevice(&device); }
    // The body runs before the members are destroyed, so the global pointer has left the device by
    // the time the device dies.
    ~ScopedNullGfxDevice() { SetGfxDevice(previous); }
    ScopedNullGfxDevice(const ScopedNullGfxDevice&) = delete;
    ScopedNullGfxDevice& operator=(const ScopedNullGfxDevice&) = delete;

    // Member initialisers run before the constructor's body, so this holds the device that was set
    // before the swap.
    GfxDevice* previous = GetGfxDevicePtr();
    GfxDeviceNull device;
};

// The frame that all the benchmarks here measure. The renderers are updated before the cameras
// render, so culling and sorting work on current data.
void Frame()
{
    GetRendererScene().NotifyInvisible();
    UpdateAllRenderers();
    GetRenderManager().RenderCameras();
}

void BM_CameraFrame(benchmark::State& state)
{
    StartEngine();
    // The null device: the engine's own work is timed, not a device that records its calls.
    ScopedNullGfxDevice device;
    Scene scene(int(state.range(0)));
    // Baseline data: the same boxes, tested and sorted by hand, one draw call each.
    Plane planes[6];
    // Taken once, outside the timer: the camera does not move, so the planes hold for every
    // iteration.
    ExtractProjectionPlanes(scene.camera->GetWorldToClipMatrix(), planes);
    std::vector<AABB> boxes;
    for (BenchBoxRenderer* r : scene.renderers)
        boxes.push_back(r->GetWorldAABB());
    std::vector<std::pair<float, int>> order;
    // Room for all boxes; clear() keeps the capacity, so the timed baseline never allocates.
    order.reserve(boxes.size());
    double engineSeconds = 0.0;
    double baselineSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        Frame();
        auto middle = std::chrono::steady_clock::now();
        order.clear();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (IntersectAABBFrustum(boxes[i], planes))
                order.emplace_back(boxes[i].m_Center.z, int(i));
        std::sort(order.begin(), order.end());
        GfxDevice& gfx = GetGfxDevice();
        for (size_t i = 0; i < order.size(); ++i)
        {
            // One matrix and one DisableScissor for each visible box. The identity is enough, as
            // the null device draws nothing.
            gfx.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
            gfx.DisableScissor();
        }
        auto end = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
        benchmark::DoNotOptimize(order.data());
    }
    const double frames = double(state.iterations());
    state.counters["engine_us_per_frame"] = engineSeconds / frames * 1e6;
    state.counters["baseline_us_per_frame"] = baselineSeconds / frames * 1e6;
    SetRatioCounter(state, engineSeconds, baselineSeconds);
}
BENCHMARK(BM_CameraFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread alone: neither the render thread's work nor the time this thread
// spends blocked is counted, which a wall clock would include.
double MainThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The same camera frame with the device behind the threaded client (render thread on the
// null device) against the null device called directly: the main thread's CPU time per
// frame. The client runs first: the direct device then ignores the client's state records
// that shared shaders still hold.
void BM_CameraFrameThreadedAgainstDirect(benchmark::State& state)
{
    constexpr int kBenchNullRenderer = 79;
    StartEngine();
    Thread::InitializeMainThreadId();
    GfxDevice* previous = GetGfxDevicePtr();
    // Registered under a number of the benchmark's own, so CreateGfxDevice can make the null
    // device that sits behind the client. The registration is undone at the end.
    RegisterGfxDeviceCreator(kBenchNullRenderer, []() -> GfxDevice* { return new GfxDeviceNull(); });
    RegisterGfxDeviceThreaded();
    GfxDevice* client = CreateGfxDevice(kBenchNullRenderer, kGfxCreateThreaded);
    double threadedSeconds = 0.0;
    {
        SetGfxDevice(client);
        Scene scene(int(state.range(0)));
        // One untimed frame, so that work done only at first use stays out of the average. The
        // direct half does the same.
        Frame();
        for (auto _ : state)
        {
            const double start = MainThreadCpuSeconds();
            Frame();
            threadedSeconds += MainThreadCpuSeconds() - start;
        }
        // Called after the last timed frame and before the scene is destroyed, so its cost is in
        // no frame's time.
        client->FinishRendering();
    }
    double directSeconds = 0.0;
    GfxDeviceNull direct;
    {
        SetGfxDevice(&direct);
        Scene scene(int(state.range(0)));
        Frame();
        // A benchmark state can be looped over only once, so the second half repeats the count the
        // first half reached. Both sums then divide by the same number of frames.
        for (int64_t i = 0; i < state.iterations(); ++i)
        {
            const double start = MainThreadCpuSeconds();
            Frame();
            directSeconds += MainThreadCpuSeconds() - start;
        }
    }
    // The earlier device is set again before the client is deleted, so the global pointer never
    // refers to a deleted device. The threaded support is unregistered only after its client is
    // gone.
    SetGfxDevice(previous);
    delete client;
    UnregisterGfxDeviceThreaded();
    RegisterGfxDeviceCreator(kBenchNullRenderer, nullptr);
    const double frames = double(state.iterations());
    state.counters["threaded_main_us_per_frame"] = threadedSeconds / frames * 1e6;
    state.counters["direct_main_us_per_frame"] = directSeconds / frames * 1e6;
    SetRatioCounter(state, threadedSeconds, directSeconds);
}
BENCHMARK(BM_CameraFrameThreadedAgainstDirect)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameHeapAllocations(benchmark::State& state)
{
    StartEngine();
    GfxDevice* previous = GetGfxDevicePtr();
    GfxDeviceNull nullDevice;
    SetGfxDevice(&nullDevice);
    {
        Scene scene(int(state.range(0)));
        // Containers that grow during the first frames reach their size here, so the loop below
        // sees only what a frame allocates again and again.
        for (int warm = 0; warm < 3; ++warm)
            Frame();
        long long allocations = 0;
        for (auto _ : state)
        {
            // The counter is a running total, so the difference around Frame leaves out the
            // scene's construction and the benchmark's own bookkeeping.
            const long long before = CountedAllocations();
            Frame();
            allocations += CountedAllocations() - before;
        }
        state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
    }
    SetGfxDevice(previous);
}
BENCHMARK(BM_SteadyFrameHeapAllocations)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace
