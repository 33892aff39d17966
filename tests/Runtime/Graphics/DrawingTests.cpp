// Mesh drawing with submesh clamping and matrix restore, viewport clearing and its quad
// fallback, fixed-function values resolved from the sheets, the batching list and the
// batch geometry routines.
#include "Runtime/Graphics/BatchGeometry.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/FixedFunctionState.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Graphics/ViewportClear.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "tests/Runtime/Graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Turns each fixed-function call into one log string and samples a different component from each
// colour: ambient red, diffuse green, specular blue, emissive alpha. Passing the same vector four
// times therefore still checks all four of its components. The Record overrides log mostly just
// their name, because at that point the arguments are property references and not yet values.
class FixedFunctionDevice : public TextureRecordingDevice
{
public:
    // Sets the inherited recording flag. With it on, the Apply functions are expected to reach the
    // Record overrides below instead of SetMaterial and EnableFog.
    void SetRecording(bool recording) { m_IsRecording = recording; }
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override
    {
        // std::to_string prints floats with six decimals, which is why the expected strings read
        // "0.100000" and not "0.1".
        Log("SetMaterial " + std::to_string(ambient[0]) + " " + std::to_string(diffuse[1]) + " " +
            std::to_string(specular[2]) + " " + std::to_string(emissive[3]) + " " + std::to_string(shininess));
    }
    void SetColor(const float color[4]) override
    {
        Log("SetColor " + std::to_string(color[0]) + " " + std::to_string(color[3]));
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        Log("EnableFog " + std::to_string(fog.mode) + " " + std::to_string(fog.color[2]) + " " +
            std::to_string(fog.density) + " " + std::to_string(fog.start) + " " + std::to_string(fog.end));
    }
    void RecordSetMaterial(const ShaderVectorRef&, const ShaderVectorRef&, const ShaderVectorRef&,
                           const ShaderVectorRef&, const ShaderPropertyRef&, const GfxPropertySource&) override
    {
        Log("RecordSetMaterial");
    }
    void RecordSetBlendState(const DeviceBlendState*, const ShaderPropertyRef& alphaRef,
                             const GfxPropertySource&) override
    {
        // The name is the part of the reference that survives recording, so a reference to
        // property 50 logs "RecordSetBlendState 50".
        Log("RecordSetBlendState " + std::to_string(alphaRef.nameID));
    }
    void RecordEnableFog(int32_t, const ShaderPropertyRef&, const ShaderPropertyRef&, const ShaderPropertyRef&,
                         const ShaderVectorRef&, const GfxPropertySource&) override
    {
        Log("RecordEnableFog");
    }
};

// Installs its own device as both the main and the real device. Only the previous main device is
// remembered; the real one goes back to null, so a scope nested in another leaves the outer one
// without a real device.
class ScopedFixedFunctionDevice
{
public:
    ScopedFixedFunctionDevice() : m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    ~ScopedFixedFunctionDevice()
    {
        // Both global pointers are changed before the device member is destroyed, which happens
        // after this body ends, so neither is left pointing at a dead object.
        SetRealGfxDevice(nullptr);
        SetGfxDevice(m_Previous);
    }
    FixedFunctionDevice device;

private:
    GfxDevice* m_Previous;
};

// A mesh without index or vertex data, whose submesh ranges are computed from the index so that a
// logged draw tells which submesh it came from. Submesh 2 starts at index byte 24 and vertex 8,
// with 6 indices and 4 vertices.
class TestMesh : public DrawableMesh
{
public:
    explicit TestMesh(int submeshes) : m_Count(submeshes) {}
    VBO* GetSharedVBO(uint32_t) override { return vbo; }
    int GetSubMeshCount() const override { return m_Count; }
    SubMeshRange GetSubMesh(int index) const override
    {
        SubMeshRange range;
        // Twelve bytes per submesh hold its six indices at two bytes each, so the ranges follow
        // one another without overlap.
        range.firstIndexByte = uint32_t(index) * 12;
        range.indexCount = 6;
        range.firstVertex = uint32_t(index) * 4;
        range.vertexCount = 4;
        return range;
    }
    // Borrowed, not owned: the test creates it through the device, may share it between meshes and
    // must delete it there itself.
    VBO* vbo = nullptr;

private:
    int m_Count;
};

// Binds the position and nothing else. The batching test depends on this, since a draw whose
// channels lack a position is not merged.
ChannelAssigns PositionChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    return channels;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

// Kept at namespace scope so the hook lambdas can reach it without captures. A test that changes
// it has to put 8 back, because the value outlives the test.
int s_ClearPasses = 8;
std::vector<int> s_AppliedClearPasses;
} // namespace

TEST(MeshDrawing, SubsetIndexIsClampedAndMinusOneDrawsEverySubmeshOnlyWithMatrix)
{
    ScopedTextureDevice device;
    TestMesh mesh(3);
    mesh.vbo = device.Device().CreateVBO();
    const ChannelAssigns channels = PositionChannels();
    for (int subset : {7, -1})
    {
        // With three submeshes both subsets end at the last one: 7 is clamped to 2, and -1 has no
        // "all" meaning in the raw call. In the expected string 24 is 2 * 12 bytes and 8 is 2 * 4
        // vertices.
        device.Device().ClearCalls();
        DrawMeshRaw(channels, mesh, subset);
        EXPECT_EQ(device.Device().Calls(), (std::vector<std::string>{"DrawVBO 24 6 0 8 4"})) << subset;
    }
    device.Device().ClearCalls();
    // Here -1 does mean every submesh, so the same mesh gives three draws.
    DrawMeshWithMatrix(channels, mesh, Translation(2), -1, 1);
    EXPECT_EQ(device.Device().CountCalls("DrawVBO"), 3);
    // With no submeshes there is no index to clamp to, so even subset 0 must draw nothing. The VBO
    // is still set, which rules out a missing buffer as the reason.
    TestMesh empty(0);
    empty.vbo = mesh.vbo;
    device.Device().ClearCalls();
    DrawMeshRaw(channels, empty, 0);
    EXPECT_EQ(device.Device().CountCalls("DrawVBO"), 0);
    device.Device().DeleteVBO(mesh.vbo);
}

TEST(MeshDrawing, MatrixDrawUsesTheCameraViewAndRestoresBothMatrices)
{
    // Needed for more than the capabilities: its destructor also resets the graphics hooks, which
    // removes the camera hook installed below.
    ScopedCaps caps;
    ScopedTextureDevice device;
    TestMesh mesh(1);
    mesh.vbo = device.Device().CreateVBO();
    // The view moves x by 5 while the camera hook moves y by 9. They land in different matrix
    // elements, 12 and 13, so the view in use during the draw can be told from the one set
    // beforehand.
    const Matrix4x4f view = Translation(5);
    const Matrix4x4f world = Translation(-3);
    device.Device().SetViewMatrix(view.GetPtr());
    device.Device().SetWorldMatrix(world.GetPtr());
    GetGraphicsHooks().getCurrentCameraViewMatrix = [](float out[16])
    {
        Matrix4x4f camera;
        camera.SetTranslate(Vector3f(0, 9, 0));
        std::memcpy(out, camera.GetPtr(), sizeof(float) * 16);
        return true;
    };
    float seenView = 0, seenWorld = 0;
    // Samples the device matrices from inside the draw. GetSharedVBO is called while the temporary
    // matrices are in place, whereas after the draw only the restored ones could be seen. The
    // references point at the two locals above, which must outlive the probe.
    class Probe : public TestMesh
    {
    public:
        Probe(float& v, float& w) : TestMesh(1), m_View(v), m_World(w) {}
        VBO* GetSharedVBO(uint32_t channels) override
        {
            m_View = GetGfxDevice().GetViewMatrix()[13];
            m_World = GetGfxDevice().GetWorldMatrix()[12];
            return TestMesh::GetSharedVBO(channels);
        }
        float& m_View;
        float& m_World;
    } probe(seenView, seenWorld);
    probe.vbo = mesh.vbo;
    DrawMeshWithTRS(PositionChannels(), probe, Vector3f(4, 0, 0), Quaternionf(0, 0, 0, 1), 0);
    // 9 comes from the camera hook and 4 from the position argument; the device's own view and
    // world matrices would have given 0 and -3.
    EXPECT_FLOAT_EQ(seenView, 9.0F);
    EXPECT_FLOAT_EQ(seenWorld, 4.0F);
    // The comparison is bitwise, so the old matrices must be put back exactly and not recomputed,
    // for example through an inverse.
    EXPECT_EQ(std::memcmp(device.Device().GetViewMatrix(), view.GetPtr(), sizeof(float) * 16), 0);
    EXPECT_EQ(std::memcmp(device.Device().GetWorldMatrix(), world.GetPtr(), sizeof(float) * 16), 0);
    device.Device().DeleteVBO(mesh.vbo);
}

TEST(ViewportClear, PartialViewportsFallBackToTheClearQuad)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    GraphicsHooks& hooks = GetGraphicsHooks();
    hooks.clearShaderPassCount = [] { return s_ClearPasses; };
    hooks.applyClearShaderPass = [](int pass) { s_AppliedClearPasses.push_back(pass); };
    const float color[4] = {0.25F, 0.5F, 0.75F, 1.0F};

    device.Device().SetViewport(0, 0, 0, 0);
    device.Device().ClearCalls();
    ClearViewport(kClearColor | kClearDepth, color, 1.0F, 0);
    EXPECT_EQ(device.Device().CountCalls("Clear"), 1) << "a viewport equal to the target clears directly";

    device.Device().SetViewport(10, 10, 20, 20);
    // Wireframe is turned on and the projection copied first, because the quad fallback has to
    // change both for its own drawing and put them back.
    device.Device().SetWireframe(true);
    const std::vector<float> projection(device.Device().GetProjectionMatrix(),
                                        device.Device().GetProjectionMatrix() + 16);
    device.Device().ClearCalls();
    s_AppliedClearPasses.clear();
    ClearViewport(kClearColor | kClearStencil, color, 1.0F, 3);
    EXPECT_EQ(device.Device().CountCalls("Clear"), 0);
    // Eight passes are enough for every combination of the three clear flags used in this test;
    // colour with stencil is expected to select pass 5.
    EXPECT_EQ(s_AppliedClearPasses, std::vector<int>{5});
    // A unit square at z -100, with the colour given once before the four corners. The corners run
    // around the edge, (0,0), (0,1), (1,1), (1,0), as a quad needs; a zigzag order would fold it.
    const std::vector<std::string> quad = {"ImmediateBegin 2",
                                           "ImmediateColor 0.25 0.5 0.75 1",
                                           "ImmediateVertex 0 0 -100",
                                           "ImmediateVertex 0 1 -100",
                                           "ImmediateVertex 1 1 -100",
                                           "ImmediateVertex 1 0 -100",
                                           "ImmediateEnd"};
    std::vector<std::string> immediate;
    // Keeps only the immediate-mode calls, so matrix and state calls made around the quad can
    // change without breaking the comparison. Searching backwards from position 0 matches a prefix
    // only.
    for (const std::string& call : device.Device().Calls())
        if (call.rfind("Immediate", 0) == 0)
            immediate.push_back(call);
    EXPECT_EQ(immediate, quad);
    EXPECT_TRUE(device.Device().GetWireframe()) << "fill mode restored";
    EXPECT_EQ(std::vector<float>(device.Device().GetProjectionMatrix(), device.Device().GetProjectionMatrix() + 16),
              projection);

    // One pass short of the required eight. The call must give up before it touches the device, so
    // the whole log has to stay empty and not just the vertices.
    s_ClearPasses = 7;
    device.Device().ClearCalls();
    ClearWithQuad(kClearColor, color);
    EXPECT_TRUE(device.Device().Calls().empty()) << "a clear shader without 8 passes draws nothing";
    s_ClearPasses = 8;
    // The viewport is still the small one, so it is this hook flag alone that turns the clear back
    // into a direct one. The log was left empty by the step before, so the single Clear counted
    // comes from this call.
    hooks.partialClearSupported = true;
    ClearViewport(kClearColor, color, 1.0F, 0);
    EXPECT_EQ(device.Device().CountCalls("Clear"), 1);
}

TEST(FixedFunctionState, ValuesResolveFromTheSheetThenTheGlobalSheet)
{
    ScopedCaps caps;
    ScopedFixedFunctionDevice scope;
    // Static so that the captureless hook lambda can name it and return its address.
    static GfxPropertyMap s_Global;
    s_Global.SetFloat(50, 0.75F);
    const float globalColor[4] = {0.1F, 0.2F, 0.3F, 0.4F};
    s_Global.SetVector(60, globalColor);
    GetGraphicsHooks().globalShaderProperties = [] { return static_cast<const GfxPropertySource*>(&s_Global); };
    GfxPropertyMap sheet;
    sheet.SetFloat(51, 8.0F);

    // A reference holds a literal and a property name. Name -1 selects the literal; any other name
    // is looked up in the given sheet first and in the global sheet second, so 51 yields 8 here
    // and 50 yields 0.75.
    const ShaderPropertyRef literal{2.0F, -1};
    const ShaderPropertyRef fromSheet{0.0F, 51};
    const ShaderPropertyRef fromGlobal{0.0F, 50};
    const ShaderPropertyRef missing{5.0F, 99};
    EXPECT_FLOAT_EQ(ResolveShaderFloat(literal, &sheet), 2.0F);
    EXPECT_FLOAT_EQ(ResolveShaderFloat(fromSheet, &sheet), 8.0F);
    EXPECT_FLOAT_EQ(ResolveShaderFloat(fromGlobal, &sheet), 0.75F);
    EXPECT_FLOAT_EQ(ResolveShaderFloat(missing, &sheet), 0.0F) << "the lookup's default, not the literal";

    ShaderVectorRef vector;
    // Naming the vector as a whole takes all four components from one property, here the global
    // colour 60.
    vector.nameID = 60;
    ShaderVectorRef components;
    // The other way to fill a vector: each component resolves separately, so 8 comes from the
    // sheet and 0.75 from the global sheet in one colour.
    components.components[0] = fromSheet;
    components.components[3] = fromGlobal;
    ApplyConstantColor(components, &sheet);
    ApplyMaterialColors(vector, vector, vector, vector, fromGlobal, &sheet);
    ApplyFogState(2, fromSheet, literal, fromGlobal, vector, &sheet);
    // The fog line traces every source: colour blue 0.3 from the global vector, density 8 from the
    // sheet, start 2 from the literal and end 0.75 from the global float.
    const std::vector<std::string> expected = {"SetColor 8.000000 0.750000",
                                               "SetMaterial 0.100000 0.200000 0.300000 0.400000 0.750000",
                                               "EnableFog 2 0.300000 8.000000 2.000000 0.750000"};
    EXPECT_EQ(scope.device.Calls(), expected);

    scope.device.ClearCalls();
    // From here on values must not be resolved, since they may change before playback; the
    // references go to the device as they are. The fog call passes a null sheet and must still be
    // recorded, although RecordEnableFog takes its property source by reference.
    scope.device.SetRecording(true);
    ApplyMaterialColors(vector, vector, vector, vector, fromGlobal, &sheet);
    ApplyFogState(2, fromSheet, literal, fromGlobal, vector, nullptr);
    ApplyAlphaTestState(nullptr, fromGlobal, &sheet);
    EXPECT_EQ(scope.device.Calls(),
              (std::vector<std::string>{"RecordSetMaterial", "RecordEnableFog", "RecordSetBlendState 50"}));
}

namespace
{
// Logs each separate draw together with the x translation of the device's world matrix. Render
// receives no matrix, so this shows whether the batch set the right one before the call. The log
// is held by reference and has to outlive the renderer.
class TestRenderer : public BatchableRenderer
{
public:
    TestRenderer(int type, std::vector<std::string>& log, const char* name) : m_Type(type), m_Log(log), m_Name(name) {}
    int GetBatchRendererType() const override { return m_Type; }
    int GetParticleRenderMode() const override { return renderMode; }
    void Render(int subset, const ChannelAssigns&) override
    {
        m_Log.push_back(std::string("draw ") + m_Name + " " + std::to_string(subset) + " at " +
                        std::to_string(int(GetGfxDevice().GetWorldMatrix()[12])));
    }
    int renderMode = 0;

private:
    int m_Type;
    std::vector<std::string>& m_Log;
    const char* m_Name;
};

std::vector<std::string> s_BatchLog;
// Stands in for a merged draw. It gets no context pointer, hence the namespace-scope log that the
// renderers also write to, so merged and single draws appear in one sequence.
void LogMeshBatch(const BatchInstance* instances, size_t count, const ChannelAssigns&)
{
    std::string line = "batch";
    for (size_t i = 0; i < count; ++i)
        line += " " + std::to_string(instances[i].subsetIndex);
    s_BatchLog.push_back(line);
}
} // namespace

TEST(BatchRenderer, MergeableRunsAreDrawnTogetherAndOthersAtOnce)
{
    ScopedCaps caps;
    ScopedTextureDevice device;
    s_BatchLog.clear();
    // The registration is global and stays after the test, so it is cleared again at the end.
    SetBatchDrawFunction(kBatchRendererMesh, &LogMeshBatch);
    const ChannelAssigns passA = PositionChannels();
    const ChannelAssigns passB = PositionChannels();
    ChannelAssigns noPositions;
    noPositions.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    TestRenderer mesh(kBatchRendererMesh, s_BatchLog, "mesh");
    TestRenderer particles(kBatchRendererParticleSystem, s_BatchLog, "particles");
    particles.renderMode = kUnbatchableParticleRenderMode;

    BatchRenderer batch;
    // Each draw uses the same number for its subset and its x translation, so "draw mesh 3 at 3"
    // proves that the subset and matrix belong together.
    batch.Add(mesh, 1, &passA, Translation(1), 0);
    batch.Add(mesh, 2, &passA, Translation(2), 0);
    batch.Add(mesh, 3, &noPositions, Translation(3), 0);
    EXPECT_EQ(s_BatchLog, (std::vector<std::string>{"batch 1 2", "draw mesh 3 at 3"}))
        << "another pass flushes the run first; a draw without positions goes at once";
    s_BatchLog.clear();
    // Nothing is logged by this call: mesh 4 only opens a run. The particle draw that follows
    // cannot be merged, so it first flushes that run and then draws itself, which keeps the order
    // of submission.
    batch.Add(mesh, 4, &passB, Translation(4), 0);
    batch.Add(particles, 5, &passB, Translation(5), 0);
    EXPECT_EQ(s_BatchLog, (std::vector<std::string>{"draw mesh 4 at 4", "draw particles 5 at 5"}))
        << "a run of one is drawn alone with its own matrix";
    s_BatchLog.clear();
    batch.Add(mesh, 6, &passB, Translation(6), 0);
    // Mesh 6 is already waiting when this is switched on. Mesh 7 is then drawn at once and
    // overtakes it, so here the order of submission is not kept.
    device.Device().texGenPosition = true;
    batch.Add(mesh, 7, &passB, Translation(7), 0);
    EXPECT_EQ(s_BatchLog, (std::vector<std::string>{"draw mesh 7 at 7"}))
        << "generated coordinates stop merging without breaking the run";
    device.Device().texGenPosition = false;
    // The last run stays pending until somebody flushes it; without this call mesh 6 would not
    // show up in the log.
    batch.Flush();
    EXPECT_EQ(s_BatchLog.back(), "draw mesh 6 at 6");
    EXPECT_EQ(batch.GetInstanceCount(), 0u);
    SetBatchDrawFunction(kBatchRendererMesh, nullptr);
}

TEST(BatchGeometry, StripsAreJoinedWithDegenerateIndices)
{
    uint16_t destination[16] = {0, 1, 2};
    int count = 3;
    const uint16_t strip[3] = {7, 8, 9};
    // The bridge repeats the last old index and the first new one, 2 and 7, which gives triangles
    // without area. The strip has an odd length, so its last index 9 is written once more; the
    // append then adds six indices, an even number, and does not shift the alternating winding of
    // whatever comes next.
    AppendStripIndices(destination, count, strip, 3, true);
    EXPECT_EQ(count, 3 + 2 + 3 + 1);
    EXPECT_EQ(std::vector<uint16_t>(destination, destination + count),
              (std::vector<uint16_t>{0, 1, 2, 2, 7, 7, 8, 9, 9}));
    // With the strip flag off the indices are copied as they are, with no bridge and no padding.
    count = 0;
    AppendStripIndices(destination, count, strip, 2, false);
    EXPECT_EQ(count, 2);

    uint16_t batch[16] = {4};
    const uint16_t source[] = {99, 10, 11, 12};
    // The index just before the destination, 4, is read to build the bridge, so a strip append
    // needs an element in front of it. Byte offset 2 skips the 99, and each index is rebased by
    // -10 + 20, so 10, 11, 12 become 20, 21, 22.
    const int written = AppendBatchIndices(batch + 1, source, 2, 3, 10, 20, true);
    EXPECT_EQ(written, 2 + 3 + 1);
    EXPECT_EQ(std::vector<uint16_t>(batch + 1, batch + 1 + written), (std::vector<uint16_t>{4, 20, 20, 21, 22, 22}));
    // Without the strip flag nothing in front is needed, so writing may begin at the start of the
    // buffer. Rebasing by -10 + 0 gives 0, 1, 2.
    EXPECT_EQ(AppendBatchIndices(batch, source, 2, 3, 10, 0, false), 3);
    EXPECT_EQ(std::vector<uint16_t>(batch, batch + 3), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(BatchGeometry, MeshAndSpriteVerticesAreTransformedIntoTheDefaultLayout)
{
    struct Vertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };
    const Vertex vertices[2] = {{{1, 2, 3}, {0, 1, 0}, {0.5F, 0.25F}}, {{4, 5, 6}, {1, 0, 0}, {1, 1}}};
    VertexBufferData data;
    // The channel offsets 0, 12 and 24 must match the members of Vertex; the stride of 32 bytes
    // then steps from one vertex to the next.
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<Vertex*>(vertices));
    data.vertexCount = 2;
    // Colour is asked for although the mesh data has no such channel, which forces the fill-in
    // path.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                          (1u << kShaderChannelTexCoord0);
    // Nine floats per vertex: three for position, three for normal, one slot for the packed colour
    // and two for the texture coordinate.
    float out[2 * 9];
    EXPECT_EQ(AppendMeshBatchVertices(reinterpret_cast<uint8_t*>(out), Translation(10), data, 1, 1, mask), 1);
    uint32_t color = 1;
    std::memcpy(&color, &out[6], 4);
    // Only the second vertex is taken. Its position 4 moves by 10 to 14, while the normal (1, 0,
    // 0) is a direction and ignores the translation. Slot 6 is left out because it holds colour
    // bits, not a float.
    EXPECT_EQ(std::vector<float>({out[0], out[1], out[2], out[3], out[4], out[5], out[7], out[8]}),
              (std::vector<float>{14, 5, 6, 1, 0, 0, 1, 1}));
    EXPECT_EQ(color, 0u) << "a channel the mesh lacks is written as zero";

    const SpriteBatchVertex sprite[1] = {{{1, 1, 0}, {0.5F, 0.5F}}};
    const uint16_t indices[3] = {0, 1, 2};
    float spriteOut[16];
    uint16_t spriteIndices[3];
    const int stride =
        AppendSpriteBatchGeometry(reinterpret_cast<uint8_t*>(spriteOut), spriteIndices, 1u << kShaderChannelNormal,
                                  sprite, Translation(2), 1, indices, 3, 0xFF0000FFu, 6);
    // Position, normal, packed colour and texture coordinate take 36 bytes, or nine floats. Only
    // the normal was requested in the mask; the others are there regardless.
    EXPECT_EQ(stride, 12 + 12 + 4 + 8);
    // Position x is 1 + 2. The sprite vertex has no normal, so slot 5 shows a generated one with z
    // -1, and slot 7 is the first texture coordinate, behind the colour in slot 6.
    EXPECT_EQ(std::vector<float>({spriteOut[0], spriteOut[1], spriteOut[5], spriteOut[7]}),
              (std::vector<float>{3, 1, -1, 0.5F}));
    EXPECT_EQ(std::vector<uint16_t>(spriteIndices, spriteIndices + 3), (std::vector<uint16_t>{6, 7, 8}));
}
