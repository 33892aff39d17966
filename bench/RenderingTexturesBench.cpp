// Temporary render textures: one "frame" takes and gives back the textures an image-effect
// chain uses (sizes 512x512, 256x256, 128x128 and a 64x64 HDR one, each used twice) from
// the pool, ageing it once per frame, against making and destroying render-texture objects
// of the same descriptions each frame (what the pool saves). Surfaces are created on the
// recording device in both (arg 1) or never (arg 0). Counters `pool_gets_per_s`,
// `create_gets_per_s`, `ratio` = pool time / create time.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "tests/support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
// One texture of the frame's chain: size serves as both width and height, and format goes
// unchanged to the pool or to SetColorFormat, so both sides ask for the same description.
struct Request
{
    int size;
    int format;
};
// All eight are held together before the first release, so the repeated sizes cannot reuse a
// texture given back earlier in the same frame. Reuse happens from one frame to the next.
constexpr Request kFrame[] = {{512, 0}, {256, 0}, {128, 0}, {64, 2}, {512, 0}, {256, 0}, {128, 0}, {64, 2}};
constexpr int kGetsPerFrame = int(sizeof(kFrame) / sizeof(kFrame[0]));

struct Engine
{
    // The benchmark library may run the function several times while it picks an iteration count,
    // so each run brings the object system up here and takes it down in the destructor. Classes
    // must be registered before their register and initialize callbacks run.
    Engine()
    {
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
        // The limits are written by hand so that the sizes and formats in kFrame count as
        // supported.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRT = kNPOTFull;
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
    ~Engine()
    {
        ResetGraphicsCaps();
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};

// Size and formats are set between Reset and AwakeFromLoad, so the texture wakes with its final
// description. The caller must unregister the result.
RenderTexture* MakeTexture(const Request& request)
{
    auto* rt = static_cast<RenderTexture*>(Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    rt->Reset();
    rt->SetWidth(request.size);
    rt->SetHeight(request.size);
    rt->SetColorFormat(request.format);
    rt->SetDepthFormat(0);
    rt->AwakeFromLoad(kAwakeCreatedFromCode);
    return rt;
}

void BM_TempBufferFrame(benchmark::State& state)
{
    // Locals are destroyed in reverse order, so the engine, declared first, outlives the device
    // and the pool.
    Engine engine;
    ScopedRecordingGfxDevice device;
    const bool surfaces = state.range(0) != 0;
    RenderBufferManager pool;
    std::vector<RenderTexture*> taken;
    // Reserving here, with clear() keeping the capacity, means push_back does not allocate inside
    // the timed spans.
    taken.reserve(kGetsPerFrame);

    using Clock = std::chrono::steady_clock;
    Clock::duration poolTime{}, createTime{};
    int64_t frames = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (const Request& request : kFrame)
        {
            RenderTexture* rt = pool.GetTempBuffer(request.size, request.size, 0, request.format, 0, 1, 1);
            if (surfaces)
                RenderTexture::EnsureCreated(rt);
            taken.push_back(rt);
        }
        for (RenderTexture* rt : taken)
            pool.ReleaseTempBuffer(rt);
        taken.clear();
        // Runs inside the pool's span, so its upkeep counts against it.
        pool.GarbageCollect(15);
        const Clock::time_point middle = Clock::now();
        for (const Request& request : kFrame)
        {
            RenderTexture* rt = MakeTexture(request);
            if (surfaces)
                RenderTexture::EnsureCreated(rt);
            taken.push_back(rt);
        }
        // Destruction belongs to the creation span, just as release belongs to the pool's.
        for (RenderTexture* rt : taken)
            Object::UnregisterObject(rt);
        taken.clear();
        const Clock::time_point end = Clock::now();
        poolTime += middle - start;
        createTime += end - middle;
        ++frames;
        // Emptied after the last clock reading: the recorded calls do not pile up over the frames,
        // and clearing them is charged to neither side.
        device.Device().ClearCalls();
    }
    // The pool lets go of its textures while the device and the object system still exist.
    pool.Cleanup();
    const double poolSeconds = std::chrono::duration<double>(poolTime).count();
    const double createSeconds = std::chrono::duration<double>(createTime).count();
    // Each frame makes eight gets per side: 1,000 frames are 8,000 gets, and 0.004 s of pool time
    // would give 2,000,000 gets per second.
    const double gets = double(frames) * kGetsPerFrame;
    state.counters["pool_gets_per_s"] = poolSeconds > 0.0 ? gets / poolSeconds : 0.0;
    state.counters["create_gets_per_s"] = createSeconds > 0.0 ? gets / createSeconds : 0.0;
    state.counters["ratio"] = createSeconds > 0.0 ? poolSeconds / createSeconds : 0.0;
}
BENCHMARK(BM_TempBufferFrame)->Arg(0)->Arg(1);
} // namespace
