// The device client with its render thread against the device called directly, both
// over the null device (draws cost nothing, so what remains is the client's own price):
// main-thread CPU time of a frame of 100, 500 and 2,000 draws, and commands per second
// through the command stream until the render thread has executed them.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace
{
// Submits the same frames to two devices built over GfxDeviceNull: a client from CreateGfxDevice
// with kGfxCreateThreaded, and a bare one called directly. ClientAndBare registers a creator under
// this renderer number so that the factory can build the device behind the client. FrameScene
// holds one triangle per device and keeps a reference to that device, so it has to be destroyed
// first. One benchmark charges only the CPU time of the calling thread; the other waits for the
// queued work inside its timed part.
constexpr int kBenchRenderer = 78;

GfxDevice* CreateBenchNullDevice()
{
    return new GfxDeviceNull();
}

// The thread clock leaves out work done by the render thread and time this thread spends asleep,
// which a wall clock would include.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A frame of draws: world matrix, colour and one indexed draw each.
struct FrameScene
{
    explicit FrameScene(GfxDevice& device) : device(device), vbo(device.CreateVBO())
    {
        static float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        static const uint16_t indices[3] = {0, 1, 2};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        // The stride of 12 is three floats of 4 bytes, so the 36 bytes of positions hold exactly
        // the three vertices declared below.
        data.streams[0].channelMask = 1;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(positions);
        data.bufferSize = sizeof(positions);
        data.vertexCount = 3;
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexBufferData{indices, 3});
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    ~FrameScene() { device.DeleteVBO(vbo); }

    void Draw(int draws)
    {
        device.BeginFrame();
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float color[4] = {1, 0.5f, 0.25f, 1};
        for (int i = 0; i < draws; ++i)
        {
            // Element 12 is the x translation. It changes with each draw, so within a frame no two
            // successive draws carry the same matrix.
            world[12] = float(i);
            device.SetWorldMatrix(world);
            device.SetColor(color);
            vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
        }
        device.EndFrame();
        device.PresentFrame();
    }

    GfxDevice& device;
    VBO* vbo;
    ChannelAssigns channels;
};

struct ClientAndBare
{
    ClientAndBare()
    {
        Thread::InitializeMainThreadId();
        RegisterGfxDeviceCreator(kBenchRenderer, &CreateBenchNullDevice);
        RegisterGfxDeviceThreaded();
        client.reset(CreateGfxDevice(kBenchRenderer, kGfxCreateThreaded));
        bare = std::make_unique<GfxDeviceNull>();
    }
    ~ClientAndBare()
    {
        // The client goes before the registrations it was created from are withdrawn, the reverse
        // of the constructor's order.
        client.reset();
        UnregisterGfxDeviceThreaded();
        RegisterGfxDeviceCreator(kBenchRenderer, nullptr);
    }
    std::unique_ptr<GfxDevice> client;
    std::unique_ptr<GfxDevice> bare;
};

void BM_FrameMainThreadCpuThreadedAgainstDirect(benchmark::State& state)
{
    ClientAndBare devices;
    // Both scenes are declared after the devices and so are destroyed before them; ~FrameScene
    // still calls DeleteVBO on its device.
    FrameScene threaded(*devices.client);
    FrameScene direct(*devices.bare);
    const int draws = int(state.range(0));
    double threadedSeconds = 0.0, directSeconds = 0.0;
    for (auto _ : state)
    {
        const double t0 = ThreadCpuSeconds();
        threaded.Draw(draws);
        // This reading closes the threaded interval and opens the direct one. Nothing waits for
        // the render thread in between, so its backlog is not asked for here.
        const double t1 = ThreadCpuSeconds();
        direct.Draw(draws);
        const double t2 = ThreadCpuSeconds();
        threadedSeconds += t1 - t0;
        directSeconds += t2 - t1;
    }
    // Drains what the last frames queued, outside the measured intervals and before the scenes
    // delete their buffers.
    devices.client->FinishRendering();
    const double iterations = double(state.iterations());
    state.counters["threaded_us_per_frame"] = threadedSeconds * 1e6 / iterations;
    state.counters["direct_us_per_frame"] = directSeconds * 1e6 / iterations;
    SetRatioCounter(state, threadedSeconds, directSeconds);
}
BENCHMARK(BM_FrameMainThreadCpuThreadedAgainstDirect)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CommandsPerSecondThroughTheStream(benchmark::State& state)
{
    ClientAndBare devices;
    FrameScene threaded(*devices.client);
    FrameScene direct(*devices.bare);
    const int draws = 10000;
    const SideBySideSeconds seconds = TimeSideBySide(
        state,
        [&]
        {
            threaded.Draw(draws);
            // The wait belongs to the timed work: without it the figure would cover recording the
            // commands but not executing them.
            devices.client->FinishRendering();
        },
        [&] { direct.Draw(draws); });
    // Three commands per draw.
    const double commands = 3.0 * draws * double(state.iterations());
    // An iteration counts 30,000 commands; five iterations in 0.05 s give 150,000 / 0.05 = 3
    // million per second. The begin, end and present calls are left out of the count.
    state.counters["stream_commands_per_s"] = seconds.engine > 0 ? commands / seconds.engine : 0.0;
    state.counters["direct_calls_per_s"] = seconds.baseline > 0 ? commands / seconds.baseline : 0.0;
}
BENCHMARK(BM_CommandsPerSecondThroughTheStream)->Unit(benchmark::kMillisecond);
} // namespace
