// The device client in front of a recording device, with and without a render thread:
// the calls reaching the real device, bulk uploads larger than the ring, presents,
// fences, the ownership hand-over, statistics, shutdown and the client's own caches.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// The translation is in elements 12 to 14. The world matrix scales by 2 and moves by (1, 2, 3),
// the view moves by -5 along z, and the projection gives w = -z.
const float kWorld[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
const float kView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
const float kProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};

// Vertex data of positions only, one stream.
VertexBufferData PositionData(float* positions, int vertexCount)
{
    // The result points into the caller's array and owns nothing, so the positions must live until
    // UpdateVertexData has returned. Three vertices of three floats give 3 * 12 = 36 bytes.
    VertexBufferData vertices;
    vertices.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    vertices.streams[0].channelMask = 1;
    vertices.streams[0].stride = 12;
    vertices.buffer = reinterpret_cast<uint8_t*>(positions);
    vertices.bufferSize = vertexCount * 12;
    vertices.vertexCount = vertexCount;
    return vertices;
}

// One frame touching every kind of traffic: state, transforms, uploads (one larger than
// half of a small ring), a vertex buffer, a dynamic chunk, immediate mode and a present.
void DrawFrame(GfxDevice& device, const std::vector<uint8_t>& bigTexture, int frame)
{
    // Works on the base interface, so the same sequence can drive a bare device and the client.
    // The frame number goes into the colour, the small texture, the vertices and the chunk, so
    // data left from an earlier frame changes the logged calls or checksums.
    device.BeginFrame();
    device.SetViewport(0, 0, 64, 48);
    const float clearColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device.Clear(kClearAll, clearColor, 1.0f, 0);
    device.SetWorldMatrix(kWorld);
    device.SetViewMatrix(kView);
    device.SetProjectionMatrix(kProjection);
    GfxBlendStateDesc blend;
    blend.srcBlend = kBlendSrcAlpha;
    // The state object goes back to the device that created it. The client hands out its own
    // objects, so a state from one device must not be given to another.
    device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    GfxDepthStateDesc depth;
    device.SetDepthState(device.CreateDepthState(depth));
    const float color[4] = {1.0f, 0.5f, 0.25f, float(frame)};
    device.SetColor(color);
    const uint8_t small[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, uint8_t(frame)};
    device.UploadTexture2D(20, kTexDim2D, small, 16, 2, 2, 4, 1, 0, 0, 0, 0);
    // The size is 128 * 128 * 4 = 65536 bytes, against 16 for the small upload just before. One
    // frame therefore covers both ways of sending bulk data.
    device.UploadTexture2D(21, kTexDim2D, bigTexture.data(), int32_t(bigTexture.size()), 128, 128, 4, 1, 0, 0, 0, 0);
    device.SetTexture(kShaderTypeFragment, 0, 0, 21, kTexDim2D, 0.0f);

    VBO* vbo = device.CreateVBO();
    // A local array, reused by nothing after the update. The buffer and index updates must take
    // what they need before this function returns, even when the render thread runs later.
    float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, float(frame)};
    vbo->UpdateVertexData(PositionData(positions, 3));
    const uint16_t indices[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{indices, 3});
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
    vbo->DrawCustomIndexed(channels, indices, 3, kPrimitiveTriangles, 0, 3, 3);

    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* chunkVertices = nullptr;
    uint16_t* chunkIndices = nullptr;
    // A failed assertion leaves just this function, which is possible because it returns void. The
    // frame then stays without its EndFrame and PresentFrame, and the test goes on to compare the
    // calls.
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDrawTriangles, &chunkVertices, &chunkIndices));
    // Fills the four 12-byte vertices with the frame number in every byte, so each frame's chunk
    // has different contents.
    std::memset(chunkVertices, frame, 4 * 12);
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(chunkIndices, quad, sizeof(quad));
    // The chunk is closed with the counts really written, four vertices and six indices, before it
    // is drawn.
    dynamic.ReleaseChunk(4, 6);
    dynamic.DrawChunk(channels);

    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(0, 1, float(frame));
    device.ImmediateEnd();
    // Deleted in the same frame that draws from it, so the deletion has to stay behind the draws
    // in the order of calls.
    device.DeleteVBO(vbo);
    device.EndFrame();
    device.PresentFrame();
}

std::vector<uint8_t> BigTexture()
{
    std::vector<uint8_t> bytes(128 * 128 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13 + 5);
    return bytes;
}

} // namespace

class GfxDeviceClientTest : public ThreadedDeviceTest, public ::testing::WithParamInterface<bool>
{
};

TEST_F(GfxDeviceClientTest, TheRealDeviceReceivesTheSameCallsDirectAndThreaded)
{
    const std::vector<uint8_t> big = BigTexture();
    // The sequence a bare device receives.
    ThreadedTestDevice bare;
    for (int frame = 0; frame < 3; ++frame)
        DrawFrame(bare, big, frame);
    // Guards the comparison below: two empty or nearly empty call lists would also be equal.
    ASSERT_GT(bare.Calls().size(), 20u);

    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        // A ring of 32 KiB: the 64 KiB texture streams through it in chunks.
        CreateClient(threaded, 32768);
        ASSERT_NE(nullptr, m_Client);
        // Start-up makes calls on the real device that the bare device never got, so they are
        // dropped before drawing.
        Real().ClearCalls();
        for (int frame = 0; frame < 3; ++frame)
            DrawFrame(*m_Client, big, frame);
        EXPECT_EQ(bare.Calls(), ExecutedCalls());
        // Ends the client inside the loop, so the threaded round starts with a new device and an
        // empty call list.
        DestroyClient();
    }
}

TEST_F(GfxDeviceClientTest, ThreadedCreationAndShutdownHandTheDeviceOverAndDestroyItOnTheMainThread)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    EXPECT_EQ(kGfxThreadingThreaded, GetGfxThreadingMode());
    EXPECT_EQ(kTestRenderer, m_Client->GetRenderer());
    // Start-up lends the device to the main thread once (OnDeviceCreated) and takes it back.
    EXPECT_EQ(1, Real().GetMainThreadAcquires());
    // The device belongs to the render thread again, so the main thread does not count as the
    // render thread until it acquires ownership.
    EXPECT_FALSE(IsRenderThread());

    // Nested acquires hand the device over once; only the last release gives it back.
    m_Client->AcquireThreadOwnership();
    m_Client->AcquireThreadOwnership();
    // The count rises from 1 to 2 for both acquires together. The first release below must
    // therefore leave the ownership here, and the second gives it back.
    EXPECT_EQ(2, Real().GetMainThreadAcquires());
    EXPECT_TRUE(IsRenderThread());
    m_Client->ReleaseThreadOwnership();
    EXPECT_TRUE(IsRenderThread());
    m_Client->ReleaseThreadOwnership();
    EXPECT_FALSE(IsRenderThread());

    DestroyClient();
    EXPECT_EQ(0, ThreadedTestDevice::s_Live.load());
    // The render thread used the device, but its destructor has to run on the thread that runs
    // this test.
    EXPECT_EQ(std::this_thread::get_id(), ThreadedTestDevice::s_DestroyedOn);
}

TEST_F(GfxDeviceClientTest, CPUFencesCountExecutedFencesAndRefuseFutureOnes)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    LogCapture log;
    // The next fence has not been inserted yet, so nothing would ever complete it. The wait must
    // report it and return instead of blocking forever.
    m_Client->WaitOnCPUFence(m_Client->GetNextCPUFence());
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));

    uint32_t last = 0;
    for (int i = 0; i < 5; ++i)
        last = m_Client->InsertCPUFence();
    // Fences are numbered from 1, so five inserts end at 5 and the next one is 6. The refused wait
    // above used up no number.
    EXPECT_EQ(5u, last);
    EXPECT_EQ(6u, m_Client->GetNextCPUFence());
    m_Client->WaitOnCPUFence(last);
    // The wait promises that fence 5 has been executed. The comparison allows more, and PollFence
    // then answers 0 for a fence that is done.
    EXPECT_GE(m_Client->GetWorker()->GetCompletedFence(), 5u);
    EXPECT_EQ(0, m_Client->GetWorker()->PollFence(5));
}

TEST_F(GfxDeviceClientTest, PresentsThrottleTheMainThreadToOneQueuedFrame)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Client->BeginFrame();
        // At most the present of the previous frame may still be queued.
        EXPECT_GE(m_Client->GetWorker()->GetPresentedFrame(), frame - 1);
        m_Client->EndFrame();
        m_Client->PresentFrame();
    }
    // The client counts a present when it is issued. The real device's calls and the worker's
    // number are compared only after ExecutedCalls, when the last present has run too.
    EXPECT_EQ(20, m_Client->GetPresentCount());
    ExecutedCalls();
    EXPECT_EQ(20, Real().CountCalls("PresentFrame"));
    EXPECT_EQ(20, m_Client->GetWorker()->GetPresentedFrame());
}

TEST_F(GfxDeviceClientTest, SynchronizedStatisticsShowWhatTheRenderThreadCounted)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    m_Client->AddBatchingStats(30, 40, 2);
    m_Client->SynchronizeStats(); // asks for a snapshot
    // Waits for the render thread to carry out the batching command and the snapshot request;
    // without it, the second call could come before the counts are there.
    m_Client->FinishRendering();
    m_Client->SynchronizeStats(); // reads it
    // The single AddBatchingStats call counts as one batched call, with its first argument as
    // triangles and its last as objects.
    EXPECT_EQ(1, m_Client->GetFrameStats().draw.batchedCalls);
    EXPECT_EQ(2, m_Client->GetFrameStats().draw.batchedObjects);
    EXPECT_EQ(30, m_Client->GetFrameStats().state.batchedTriangles);
}

TEST_F(GfxDeviceClientTest, QueriesAreAnsweredFromTheClientsCaches)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    GfxDeviceClient& client = *m_Client;
    EXPECT_FALSE(client.IsScissorEnabled());

    GfxBlendStateDesc desc;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    // Equal descriptions must give the same object, so states can be compared by pointer and
    // creating one repeatedly costs nothing new.
    DeviceBlendState* first = client.CreateBlendState(desc);
    DeviceBlendState* second = client.CreateBlendState(desc);
    EXPECT_EQ(first, second);
    EXPECT_EQ(kBlendOneMinusSrcAlpha, first->sourceState.dstBlend);

    client.SetWorldMatrix(kWorld);
    float worldView[16];
    client.GetWorldViewMatrix(worldView);
    // No view has been set yet, so the world translation (1, 2, 3) comes through unchanged.
    EXPECT_FLOAT_EQ(1.0f, worldView[12]);
    EXPECT_FLOAT_EQ(3.0f, worldView[14]);
    client.SetViewMatrix(kView);
    // Has to be repeated, because setting a view puts the world matrix back to identity. Without
    // this line the z translation would be -5 instead of 3 - 5 = -2.
    client.SetWorldMatrix(kWorld);
    client.GetWorldViewMatrix(worldView);
    EXPECT_FLOAT_EQ(-2.0f, worldView[14]); // translation 3 moved by the view's -5
    client.SetViewMatrix(kView);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Shows that reset directly: the world matrix set before the second SetViewMatrix is gone. All
    // 64 bytes must match exactly.
    EXPECT_EQ(0, std::memcmp(client.GetWorldMatrix(), identity, 64));

    client.SetScissorRect(1, 2, 3, 4);
    int32_t rect[4];
    client.GetScissorRect(rect);
    EXPECT_TRUE(client.IsScissorEnabled());
    EXPECT_EQ(3, rect[2]);
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());

    ExecutedCalls();
    // The commands sent so far have run and are dropped, so the empty list expected below covers
    // just the three calls that follow.
    Real().ClearCalls();
    LogCapture log;
    // Light index 8, an empty combiner handle and a null surface are ignored: nothing reaches the
    // real device, and nothing is logged either.
    client.SetLight(8, GfxVertexLight{});
    TextureCombinersHandle none;
    client.DeleteTextureCombiners(none);
    RenderSurfaceHandle noSurface = nullptr;
    client.DestroyRenderSurface(noSurface);
    EXPECT_EQ(std::vector<std::string>{}, ExecutedCalls());
    EXPECT_EQ("", log.Text());
}

TEST_F(GfxDeviceClientTest, MismatchedColorAndDepthSurfacesAreReportedAndSetAnyway)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    RenderSurfaceHandle color = m_Client->CreateRenderColorSurface(30, 64, 64, 1, 0, kTexDim2D, 0, 0);
    // The depth surface is 32 wide against 64 for the colour surface, while the heights agree, so
    // a difference in width alone must be reported.
    RenderSurfaceHandle depth = m_Client->CreateRenderDepthSurface(31, 32, 64, 1, kTexDim2D, 2, 0);
    LogCapture log;
    m_Client->SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_TRUE(log.Contains("Dimensions of color surface does not match dimensions of depth surface"));
    // The warning does not stop the call: the client remembers the colour surface, and the real
    // device gets exactly one SetRenderTargets.
    EXPECT_EQ(color, m_Client->GetActiveRenderColorSurface(0));
    ExecutedCalls();
    EXPECT_EQ(1, Real().CountCalls("SetRenderTargets"));
    m_Client->DestroyRenderSurface(color);
    m_Client->DestroyRenderSurface(depth);
    // Destroying takes the handle by reference and clears it, so the caller is not left with a
    // stale one.
    EXPECT_EQ(nullptr, color);
}

namespace
{
// Atomic because completions may run on another thread than the test that resets and reads the
// count.
std::atomic<int> g_SkinCompletions{0};
// Leaves a mark in the first output float. Finding the 7 later shows which memory the skinning was
// pointed at, so the output needs room for at least one float.
void WriteSkinMarker(SkinMeshInfo& info)
{
    static_cast<float*>(info.outVertices)[0] = 7.0f;
}
void CountSkinCompletion(SkinMeshInfo&)
{
    ++g_SkinCompletions;
}
} // namespace

TEST_F(GfxDeviceClientTest, ThreadedSkinningKeepsCallerMemoryHereAndSendsVertexBuffersToTheRenderThread)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    // The routines are global. They are saved here and put back at the end, so other tests skin
    // with the real ones.
    const SkinMeshRoutine previousSkin = GetSkinMeshRoutine();
    const SkinMeshRoutine previousCompletion = GetSkinMeshCompletion();
    SetSkinMeshRoutines(&WriteSkinMarker, &CountSkinCompletion);
    g_SkinCompletions = 0;

    VBO* vbo = m_Client->CreateVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    float positions[3] = {0, 0, 0};
    // One vertex of zeros gives the buffer 12 bytes to skin into and makes sure that the 7 read
    // back comes from the routine.
    vbo->UpdateVertexData(PositionData(positions, 1));

    std::vector<float> out(3, 0.0f);
    SkinMeshInfo toMemory;
    toMemory.outVertices = out.data();
    // No output pointer is set here; the destination comes from the vertex buffer passed along
    // with it.
    SkinMeshInfo toBuffer;
    LogCapture log;
    // The reservation of one applies to the caller's memory and to the vertex buffers separately.
    // The first mesh of each kind therefore fits, and only the second one for the buffer is too
    // many.
    m_Client->BeginSkinning(1);
    EXPECT_TRUE(m_Client->SkinMesh(toMemory, nullptr));
    EXPECT_TRUE(m_Client->SkinMesh(toBuffer, vbo));
    m_Client->SkinMesh(toBuffer, vbo); // beyond what the render thread's batch reserved
    m_Client->EndSkinning();
    // The caller's memory is skinned by the batch on this side: done when EndSkinning returns.
    EXPECT_EQ(7.0f, out[0]);

    // Needed before the checks below, since the vertex buffer is skinned, and the surplus mesh
    // reported, on the render thread.
    ExecutedCalls();
    EXPECT_EQ(1, log.Count("more meshes than BeginSkinning reserved (1)")) << log.Text();
    // One completion for the caller's memory and one for the buffer. The mesh beyond the
    // reservation is not counted, so it was not skinned.
    EXPECT_EQ(2, g_SkinCompletions.load());
    // The client's buffer object stands in front of the real one, and its cell holds the real
    // pointer once the render thread has created it. It is therefore read only after
    // ExecutedCalls.
    const BufferedVBO* real = static_cast<const BufferedVBO*>(static_cast<ThreadedVBO*>(vbo)->GetRealCell()->load());
    ASSERT_NE(nullptr, real);
    float skinned = 0.0f;
    std::memcpy(&skinned, real->GetSourceStreamPointer(0), 4);
    EXPECT_EQ(7.0f, skinned);

    m_Client->DeleteVBO(vbo);
    SetSkinMeshRoutines(previousSkin, previousCompletion);
}

TEST_F(GfxDeviceClientTest, CombinersWithMoreStagesThanTextureUnitsAreRefusedWithoutACommand)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    ExecutedCalls();
    Real().ClearCalls();
    // One stage more than the limit: with 8 texture units this makes 9 stages.
    std::vector<TextureCombinerStage> stages(size_t(GetGraphicsCaps().maxTexUnits) + 1);
    EXPECT_FALSE(m_Client->CreateTextureCombiners(int32_t(stages.size()), stages.data(), nullptr, false, false));
    // The same stage data with a count of 1 is accepted, so the refusal above was about the number
    // of stages. The later delete clears the handle.
    TextureCombinersHandle one = m_Client->CreateTextureCombiners(1, stages.data(), nullptr, false, false);
    EXPECT_TRUE(one);
    m_Client->DeleteTextureCombiners(one);
    EXPECT_FALSE(one);
}

namespace
{
int g_RenderTextureReleases = 0;
// The callback takes no arguments, so its count has to be a global that the test sets to zero
// first.
void CountRenderTextureRelease()
{
    ++g_RenderTextureReleases;
}

class StageProgram : public GpuProgram
{
public:
    // The kind is chosen by the test, which lets it put a programme into a slot of another stage.
    explicit StageProgram(int kind) { m_ProgramType = kind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};
} // namespace

TEST_F(GfxDeviceClientTest, ALostDeviceGivesUpTheRenderTexturesAndIsRecoveredInsideTheOpenFrame)
{
    CreateClient(true);
    ASSERT_NE(nullptr, m_Client);
    SetReloadResourcesFunction(kReloadRenderTextures, &CountRenderTextureRelease);
    g_RenderTextureReleases = 0;
    m_Client->BeginFrame();
    // Waits for BeginFrame to run and drops it, so the BeginFrame expected at the end can only
    // come from the recovery.
    ExecutedCalls();
    Real().ClearCalls();
    EXPECT_TRUE(m_Client->HandleInvalidState()); // valid: nothing to do
    EXPECT_EQ(0, g_RenderTextureReleases);

    Real().SetValid(false);
    EXPECT_TRUE(m_Client->HandleInvalidState());
    EXPECT_EQ(1, g_RenderTextureReleases);
    // The open frame is closed before the device is recovered and opened again afterwards, so the
    // caller can go on drawing and later call EndFrame as usual.
    EXPECT_EQ((std::vector<std::string>{"EndFrame", "HandleInvalidState", "BeginFrame"}), ExecutedCalls());
    // The function is registered globally, so it is removed before other tests can lose a device.
    SetReloadResourcesFunction(kReloadRenderTextures, nullptr);
}

TEST_F(GfxDeviceClientTest, AStageIsActiveOnlyForAProgrammeOfItsOwnKind)
{
    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        CreateClient(threaded);
        ASSERT_NE(nullptr, m_Client);
        StageProgram vertex(kShaderTypeVertex);
        StageProgram glsl(kGpuProgramGLSL);
        GpuProgramParameters params;
        TestSubProgram vertexSub(&vertex, &params);
        TestSubProgram glslSub(&glsl, &params);
        // Starts with all slots null. The same array is changed for each step, and every
        // SetShadersMainThread call replaces the stages of the one before.
        GpuSubProgram* subPrograms[kShaderTypeCount] = {};
        subPrograms[kShaderTypeFragment] = &vertexSub; // a vertex programme in the fragment slot
        m_Client->SetShadersMainThread(subPrograms, nullptr);
        // Neither stage is active: the slot does not match the programme's kind, and the programme
        // does not move to the vertex stage by itself.
        EXPECT_FALSE(m_Client->IsShaderActive(kShaderTypeFragment));
        EXPECT_FALSE(m_Client->IsShaderActive(kShaderTypeVertex));
        subPrograms[kShaderTypeFragment] = nullptr;
        subPrograms[kShaderTypeVertex] = &vertexSub;
        m_Client->SetShadersMainThread(subPrograms, nullptr);
        EXPECT_TRUE(m_Client->IsShaderActive(kShaderTypeVertex));
        // A GLSL programme covers both stages, so filling the vertex slot alone also makes the
        // fragment stage active.
        subPrograms[kShaderTypeVertex] = &glslSub;
        m_Client->SetShadersMainThread(subPrograms, nullptr);
        EXPECT_TRUE(m_Client->IsShaderActive(kShaderTypeVertex));
        EXPECT_TRUE(m_Client->IsShaderActive(kShaderTypeFragment));
        // The programmes and parameters are locals of this round, so the commands using them have
        // to run before it ends.
        ExecutedCalls();
        DestroyClient();
    }
}

// The client takes each sub-programme's parameter set for the fog mode in force and has the
// real device prepare it once, before the programmes are set: threaded, for the client's own
// fog mode (on the render thread, waited for); direct, for the fog mode the real device draws
// with, which a device kind that does not patch fog keeps at 0.
TEST_F(GfxDeviceClientTest, ShaderSelectionPreparesEachSubProgrammesFogVariantOnce)
{
    struct Case
    {
        bool threaded;
        std::vector<std::string> first;
    };
    // Both modes end in the same SetShaders; the threaded one needs a call before it to prepare
    // the variant. The zeros are what an empty parameter set logs.
    const Case cases[] = {
        {true, {"CreateShaderParameters 2", "SetShaders 0 0 0 0"}},
        {false, {"SetShaders 0 0 0 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threaded ? "threaded" : "direct");
        CreateClient(c.threaded);
        ASSERT_NE(nullptr, m_Client);
        StageProgram glsl(kGpuProgramGLSL);
        GpuProgramParameters params;
        TestSubProgram sub(&glsl, &params);
        GpuSubProgram* subPrograms[kShaderTypeCount] = {&sub};
        GfxFogParams fog;
        fog.mode = kFogExp;
        m_Client->EnableFog(fog);
        // Lets the fog command run and drops it, so the first list holds just what selecting the
        // shaders caused.
        ExecutedCalls();
        Real().ClearCalls();
        m_Client->SetShadersMainThread(subPrograms, nullptr);
        EXPECT_EQ(c.first, ExecutedCalls());
        // Threaded, the variant for the client's exponential fog is ready. Direct, it must not be,
        // because the set was chosen for fog mode 0 although the client has fog enabled.
        EXPECT_EQ(sub.IsFogVariantPrepared(kFogExp), c.threaded);
        Real().ClearCalls();
        m_Client->SetShadersMainThread(subPrograms, nullptr);
        // The same selection again: the variant is found prepared, so the threaded client does not
        // ask for it a second time.
        EXPECT_EQ((std::vector<std::string>{"SetShaders 0 0 0 0"}), ExecutedCalls()) << "prepared once";
        DestroyClient();
    }
}

TEST_F(GfxDeviceClientTest, CodeProgrammesAndConstantBuffersReachTheRealDeviceThroughTheirHandles)
{
    // The ring below has 32768 bytes and half of it is 16384, so 20000 bytes do not go in one
    // piece.
    std::vector<uint8_t> code(20000); // more than half the ring: streamed
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = uint8_t(i * 7);
    const uint8_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The real device's handles are 0x1000 + code size and 0x2000 + buffer size.
    const std::vector<std::string> expected = {
        "CreateCodeProgram 20000 sum " + std::to_string(Checksum(code.data(), code.size())),
        "DispatchCodeProgram 24096 1 2 3",
        "UpdateConstantBuffers 1 8256/64/0/3 8320/128/4/5 sum " + std::to_string(Checksum(values, 8)),
        "DestroyConstantBuffers 8256 8320",
        "DestroyCodeProgram 24096"};
    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        CreateClient(threaded, 32768);
        ASSERT_NE(nullptr, m_Client);
        ExecutedCalls();
        Real().ClearCalls();
        void* program = m_Client->CreateCodeProgram(code.data(), int32_t(code.size()));
        // The real device must see its own handle, 4096 + 20000 = 24096, whatever value the client
        // gave out as the programme.
        m_Client->DispatchCodeProgram(program, 1, 2, 3);
        m_Client->DispatchCodeProgram(nullptr, 4, 5, 6); // nothing for no programme
        // The sizes also fix the expected handles: 8192 + 64 = 8256 and 8192 + 128 = 8320.
        const uint32_t sizes[2] = {64, 128};
        void* buffers[2] = {};
        m_Client->CreateConstantBuffers(2, sizes, buffers);
        const uint32_t offsets[2] = {0, 4};
        const int32_t binds[2] = {3, 5};
        // Both buffers share the eight bytes of data, the first starting at offset 0 and the
        // second at 4. Each expected group reads handle/size/offset/bind, so 8320/128/4/5 is the
        // second buffer at bind 5.
        m_Client->UpdateConstantBuffers(2, buffers, 1, 8, values, sizes, offsets, binds);
        m_Client->DestroyConstantBuffers(2, buffers);
        m_Client->DestroyCodeProgram(program);
        // The programme's handle is cleared in the caller's variable at once, even if the render
        // thread has not destroyed it yet.
        EXPECT_EQ(nullptr, program);
        EXPECT_EQ(expected, ExecutedCalls());
        DestroyClient();
    }
}
