// The Metal device on the recording Metal layer (call log off): CPU cost of one draw
// (world matrix, colour, indexed draw) against the same draw on the tests' recording
// GfxDevice, and a pipeline-state lookup that hits the cache against one that builds a
// new state. Each pair reports its ratio.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "tests/support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
MTLDeviceRef g_Device;
MTLCommandQueueRef g_Queue;

// A Metal device over the recording layer with a 64 x 64 back buffer, frame 1 begun.
struct MetalBenchDevice
{
    MetalBenchDevice()
    {
        RegisterBuiltinShaderPropertyNames();
        MTLSetCallLogging(false);
        MTLSetRecordingDeviceEnabled(true);
        g_Device = MTLCreateSystemDefaultDevice();
        g_Queue = g_Device->newCommandQueue();
        MetalPlatformHooks hooks;
        hooks.getMetalDevice = []() { return g_Device; };
        hooks.getCommandQueue = []() { return g_Queue; };
        SetMetalPlatformHooks(hooks);
        device = CreateMetalGfxDevice();
        SetRealGfxDevice(device);
        color.colorSurface = color.backBuffer = true;
        color.width = color.height = 64;
        color.texture = g_Device->newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, 64, 64, false));
        depth.backBuffer = true;
        MetalBeginFrame(color, depth, 1);
    }
    ~MetalBenchDevice()
    {
        SetRealGfxDevice(nullptr);
        delete device;
        SetMetalPlatformHooks(MetalPlatformHooks());
        g_Queue.reset();
        g_Device.reset();
        MTLSetRecordingDeviceEnabled(false);
        MTLSetCallLogging(true);
        ResetGraphicsCaps();
    }
    GfxDeviceMetal* device = nullptr;
    RenderSurfaceMetal color;
    RenderSurfaceMetal depth;
};

// One triangle in a VBO and the states a draw needs.
struct DrawScene
{
    explicit DrawScene(GfxDevice& device) : device(device), vbo(device.CreateVBO())
    {
        static float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        static const uint16_t indices[3] = {0, 1, 2};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = 1;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(positions);
        data.bufferSize = sizeof(positions);
        data.vertexCount = 3;
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexBufferData{indices, 3});
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()), 0.0f);
        device.SetDepthState(device.CreateDepthState(GfxDepthStateDesc()));
        device.SetRasterState(device.CreateRasterState(GfxRasterStateDesc()));
    }
    ~DrawScene() { device.DeleteVBO(vbo); }

    void Draw(int i)
    {
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i & 15), 0, 0, 1};
        const float color[4] = {1, 0.5f, 0.25f, 1};
        device.SetWorldMatrix(world);
        device.SetColor(color);
        vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
    }

    GfxDevice& device;
    VBO* vbo;
    ChannelAssigns channels;
};

double SecondsPerDraw(GfxDevice& device, int draws, bool metal)
{
    DrawScene scene(device);
    scene.Draw(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < draws; ++i)
    {
        scene.Draw(i);
        // A new frame now and then keeps the rings and the encoder's draw list small.
        if (metal && (i & 1023) == 1023)
        {
            auto& m = static_cast<GfxDeviceMetal&>(device);
            m.PresentFrame();
            MTLCommandBufferRef buffer = MetalTakeCommandBuffer();
            const int frame = GetMetalContext().currentFrame;
            if (buffer)
                buffer->commit();
            MetalFrameCompleted(frame);
            MetalBeginFrame(GetMetalContext().backBufferColor, GetMetalContext().backBufferDepth, frame + 1);
            device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()), 0.0f);
            device.SetDepthState(device.CreateDepthState(GfxDepthStateDesc()));
            device.SetRasterState(device.CreateRasterState(GfxRasterStateDesc()));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / draws;
}

void BM_MetalDrawAgainstRecordingDevice(benchmark::State& state)
{
    constexpr int kDraws = 4096;
    double metal = 0, recording = 0;
    for (auto _ : state)
    {
        {
            MetalBenchDevice bench;
            metal += SecondsPerDraw(*bench.device, kDraws, true);
        }
        {
            ScopedRecordingGfxDevice scoped;
            scoped.Device().SetLogging(false);
            recording += SecondsPerDraw(scoped.Device(), kDraws, false);
        }
    }
    state.counters["metal_ns_per_draw"] = metal / double(state.iterations()) * 1e9;
    state.counters["recording_ns_per_draw"] = recording / double(state.iterations()) * 1e9;
    state.counters["ratio"] = recording > 0 ? metal / recording : 0.0;
}
BENCHMARK(BM_MetalDrawAgainstRecordingDevice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PipelineLookupHitAgainstMiss(benchmark::State& state)
{
    MetalBenchDevice bench;
    GfxDeviceMetal& device = *bench.device;
    DrawScene scene(device);
    constexpr int kLookups = 512;
    double hit = 0, miss = 0;
    int64_t round = 0;
    for (auto _ : state)
    {
        ++round;
        // Hits: the same blend state every draw.
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
            scene.Draw(i);
        hit += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Misses: a blend state never seen before every draw (alpha reference values differ
        // only in the state's unread word, so each is a new state object and key).
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
        {
            GfxBlendStateDesc desc;
            desc.alphaToMask = int32_t(round * kLookups + i);
            device.SetBlendState(device.CreateBlendState(desc), 0.0f);
            scene.Draw(i);
        }
        miss += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()), 0.0f);
    }
    state.counters["hit_ns"] = hit / double(state.iterations() * kLookups) * 1e9;
    state.counters["miss_ns"] = miss / double(state.iterations() * kLookups) * 1e9;
    state.counters["ratio"] = hit > 0 ? miss / hit : 0.0;
}
BENCHMARK(BM_PipelineLookupHitAgainstMiss)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
