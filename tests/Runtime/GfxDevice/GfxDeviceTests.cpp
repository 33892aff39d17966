// The device base: ids, globals and start-up, projection handling, refusal messages,
// vertex-light parameters, immediate shapes and the shared batching paths, observed
// through the recording device.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Math/Matrix4x4.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Checks the device base class through a null device, and through a recording device whose calls
// are kept as strings that can be counted. The main and real device pointers, the creators and the
// API query are global, so tests that set them directly put them back afterwards. The batching
// tests go through begin, one call per mesh and end, and then inspect the recorded draw, the frame
// statistics or the vertices and indices written to memory.
TEST(GfxDeviceIdsDeathTest, FirstIdsOfAFreshProcess)
{
    // In this style gtest starts the test binary anew for the child, so the id counters begin at
    // their first values. A plain fork would inherit ids that earlier tests had already taken.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child can report back only through its exit code: 0 when the first texture id is 11 and
    // the first buffer id is 1, otherwise 1.
    EXPECT_EXIT(
        {
            GfxDeviceNull device;
            const TextureID texture = device.CreateTextureID();
            const BufferID buffer = device.CreateBufferID();
            std::exit(texture == 11 && buffer == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(GfxDeviceIds, ConcurrentCreationNeverRepeatsAnId)
{
    GfxDeviceNull device;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // Sized before the threads start, so the outer vector never moves and each thread appends to
    // its own list without a lock. The device is what they contend for.
    std::vector<std::vector<TextureID>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&device, &ids, t] {
            for (int i = 0; i < kPerThread; ++i)
                ids[size_t(t)].push_back(device.CreateTextureID());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<TextureID> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // A set drops duplicates, so it reaches 4 * 2000 = 8000 entries only if no id was handed out
    // twice.
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}

TEST(GfxDeviceGlobals, RealDeviceFallsBackToMainUntilRegistered)
{
    GfxDeviceNull main;
    GfxDeviceNull real;
    SetGfxDevice(&main);
    SetRealGfxDevice(nullptr);
    EXPECT_EQ(&GetRealGfxDevice(), &main);
    SetRealGfxDevice(&real);
    EXPECT_EQ(&GetRealGfxDevice(), &real);
    EXPECT_TRUE(IsRenderThread());
    // Both devices are locals, so the global pointers must be cleared before they go out of scope.
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsGfxDevice());
}

GfxDevice* CreateRecordingForTest()
{
    return new RecordingGfxDevice();
}
int SelectGLES2()
{
    return 2;
}
int SelectUnknown()
{
    return 7;
}

TEST(GfxDeviceStartup, CreatesTheRegisteredDeviceForTheSelectedApi)
{
    RegisterGfxDeviceCreator(kGfxRendererOpenGLES20, &CreateRecordingForTest);
    // A creator for OpenGL ES 2.0 is registered, but the query answers 7. Start-up must fail and
    // record that in the threading mode, not fall back to the registered creator.
    SetSelectedRenderingAPIQuery(&SelectUnknown);
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingCreationFailed);

    SetSelectedRenderingAPIQuery(&SelectGLES2);
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_NE(dynamic_cast<RecordingGfxDevice*>(&GetGfxDevice()), nullptr);
    // Without a render thread there is just one device, reached through both getters.
    EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingClientNoThread);
    ShutdownGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
    // Passing null takes the creator out again, so asking for that API yields no device.
    RegisterGfxDeviceCreator(kGfxRendererOpenGLES20, nullptr);
    SetSelectedRenderingAPIQuery(nullptr);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererOpenGLES20, false), nullptr);
}

// A device whose clip space runs 0..1, as the Metal back end's does.
class ZeroToOneDevice : public GfxDeviceNull
{
public:
    ZeroToOneDevice() { m_UsesOpenGLClipSpace = false; }
};

TEST(GfxDeviceProjection, InvertingFlipsTheStoredProjectionOnce)
{
    GfxDeviceNull device;
    float* projection = device.GetBuiltinParamValues().Mat(kShaderMatProj);
    // Matrices are stored by column, so elements 5 and 13 are the y scale and y translation, the
    // parts a vertical flip negates.
    projection[5] = 2.0f;
    projection[13] = 0.25f;
    device.SetInvertProjectionMatrix(true);
    // Repeating the same value must do nothing; a second flip would bring element 5 back to 2.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(projection[5], -2.0f);
    EXPECT_EQ(projection[13], -0.25f);
    EXPECT_EQ(device.GetBuiltinParamValues().Vec(kShaderVecProjectionParams).x, -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(projection[5], 2.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().Vec(kShaderVecProjectionParams).x, 1.0f);
}

TEST(GfxDeviceProjection, DeviceProjectionMatchesTheClipSpace)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    GfxDeviceNull openGL;
    float same[16];
    std::memcpy(same, perspective.GetPtr(), 64);
    openGL.CalculateDeviceProjectionMatrix(same);
    // Compared byte for byte: with OpenGL clip space and no inversion the matrix must come back
    // untouched.
    EXPECT_EQ(std::memcmp(same, perspective.GetPtr(), 64), 0);

    ZeroToOneDevice zeroToOne;
    zeroToOne.SetInvertProjectionMatrix(true);
    float converted[16];
    std::memcpy(converted, perspective.GetPtr(), 64);
    zeroToOne.CalculateDeviceProjectionMatrix(converted);
    const float* m = perspective.GetPtr();
    EXPECT_FLOAT_EQ(converted[5], -m[5]);
    // Depth moves from -1..1 to 0..1 as z' = 0.5 * z + 0.5 * w: z = -w gives 0 and z = w gives w.
    // Elements 10 and 14 belong to the z row, 11 and 15 to the w row. The sign change of element 5
    // comes from the inversion.
    EXPECT_FLOAT_EQ(converted[10], 0.5f * m[10] + 0.5f * m[11]);
    EXPECT_FLOAT_EQ(converted[14], 0.5f * m[14] + 0.5f * m[15]);
}

TEST(GfxDeviceRefusals, RecordingAndMainThreadShadersAreRefusedWithTheirMessages)
{
    GfxDeviceNull device;
    GfxPropertyMap props;
    LogCapture log;
    device.RecordSetColor(ShaderVectorRef(), props);
    device.RecordEnableFog(kFogLinear, ShaderPropertyRef(), ShaderPropertyRef(), ShaderPropertyRef(), ShaderVectorRef(),
                           props);
    EXPECT_EQ(log.Count("GfxDevice does not support recording"), 2);
    GpuSubProgram* subPrograms[kShaderTypeCount] = {};
    device.SetShadersMainThread(subPrograms, &props);
    EXPECT_TRUE(log.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
    device.DestroyGpuProgram(nullptr);
}

TEST(VertexLightParams, SpotAndPointLightsFillTheBuiltins)
{
    GfxDeviceNull device;
    GfxVertexLight spot;
    spot.type = kLightSpot;
    spot.spotAngle = 90.0f;
    spot.range = 3.0f;
    spot.quadAtten = 0.5f;
    spot.position[0] = 1.0f;
    SetupVertexLightParams(device, 2, spot);
    // A reference into the device's own block, so it also shows the values of the point light set
    // up further down.
    const BuiltinShaderValues& v = device.GetBuiltinParamValues();
    // The 90 degree spot has an outer half-angle of 45 degrees, cosine 0.7071, and an inner one of
    // half that, cosine 0.9239. The falloff factor in y is then 1 / 0.2168, about 4.61, and w is
    // the range squared, 3 * 3 = 9.
    const float cosOuter = std::cos(3.14159265f / 4.0f);
    const float cosInner = std::cos(3.14159265f / 8.0f);
    EXPECT_NEAR(v.Vec(kShaderVecLight0Atten + 2).x, cosOuter, 1e-5f);
    EXPECT_NEAR(v.Vec(kShaderVecLight0Atten + 2).y, 1.0f / (cosInner - cosOuter), 1e-3f);
    EXPECT_EQ(v.Vec(kShaderVecLight0Atten + 2).w, 9.0f);
    EXPECT_EQ(v.Vec(kShaderVecLight0Position + 2).w, 1.0f);

    GfxVertexLight point;
    point.type = kLightPoint;
    point.range = 2.0f;
    point.quadAtten = 0.25f;
    SetupVertexLightParams(device, 1, point);
    const BuiltinVector& spotDir = v.Vec(kShaderVecLight0SpotDirection + 1);
    EXPECT_EQ(spotDir.z, 1.0f);
    EXPECT_EQ(spotDir.w, 0.0f);
    // A point light gets neutral cone values, x = -1 and y = 1, since no cosine is below -1. z
    // carries quadAtten and w the squared range, 2 * 2 = 4.
    const BuiltinVector& atten = v.Vec(kShaderVecLight0Atten + 1);
    EXPECT_EQ(atten.x, -1.0f);
    EXPECT_EQ(atten.y, 1.0f);
    EXPECT_EQ(atten.z, 0.25f);
    EXPECT_EQ(atten.w, 4.0f);
}

TEST(ImmediateShapes, BoxSphereAndUnknownShape)
{
    ScopedRecordingGfxDevice scoped;
    RecordingGfxDevice& device = scoped.Device();
    device.ImmediateShape(0, 0, 0, 1, 0);
    EXPECT_EQ(device.Calls().front(), "ImmediateBegin 2");
    // Six faces with four corners each.
    EXPECT_EQ(device.CountCalls("ImmediateVertex"), 24);
    EXPECT_EQ(device.Calls()[2], "ImmediateVertex 1 -1 -1");
    device.ClearCalls();
    device.ImmediateShape(0, 0, 0, 1, 1);
    EXPECT_EQ(device.CountCalls("ImmediateVertex"), 108);
    device.ClearCalls();
    LogCapture log;
    device.ImmediateShape(0, 0, 0, 1, 2);
    EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    // An unknown shape is refused before anything is started, so not even an ImmediateBegin is
    // recorded.
    EXPECT_TRUE(device.Calls().empty());
}

TEST(StaticBatching, ThreeMeshesDrawOnceWithTheirPrimitiveCount)
{
    ScopedRecordingGfxDevice scoped;
    RecordingGfxDevice& device = scoped.Device();
    const uint16_t indices[12] = {0, 1, 2, 3, 4, 5, 5, 4, 6, 7, 8, 9};
    const IndexBufferData data{indices, 12};
    VBO* vbo = device.CreateVBO();
    device.BeginStaticBatching(ChannelAssigns(), kPrimitiveTriangles);
    // The offset into the index data is in bytes, two per index: 0, 6 and 18 below stand for
    // indices 0, 3 and 9. The return value is the number of meshes batched so far.
    EXPECT_EQ(device.StaticBatchMesh(0, 3, data, 0, 3), 1);
    EXPECT_EQ(device.StaticBatchMesh(3, 4, data, 6, 6), 2);
    EXPECT_EQ(device.StaticBatchMesh(7, 3, data, 18, 3), 3);
    device.EndStaticBatching(*vbo, Matrix4x4f::identity.GetPtr(), 0, 1);
    // The three meshes merge into one draw of 3 + 6 + 3 = 12 indices over 3 + 4 + 3 = 10 vertices,
    // which makes 4 triangles.
    EXPECT_EQ(device.CountCalls("DrawCustomIndexed 12 0 0 10 10"), 1);
    EXPECT_EQ(device.GetFrameStats().state.batchedTriangles, 4);
    EXPECT_EQ(device.GetFrameStats().draw.batchedObjects, 3);

    // Index data outside the mesh is refused, not read.
    LogCapture log;
    device.BeginStaticBatching(ChannelAssigns(), kPrimitiveTriangles);
    // Byte 20 plus six indices of two bytes ends at 32, past the 24 bytes of the array.
    EXPECT_EQ(device.StaticBatchMesh(0, 3, data, 20, 6), 0);
    EXPECT_TRUE(log.Contains("out of range"));
    device.DeleteVBO(vbo);
}

TEST(DynamicBatching, QuadsBecomeTrianglesAndVerticesAreTransformed)
{
    ScopedRecordingGfxDevice scoped;
    RecordingGfxDevice& device = scoped.Device();
    // Two unit quads side by side, at x from 0 to 1 and from 2 to 3, stored as eight tightly
    // packed positions of 12 bytes.
    const float positions[8 * 3] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
    VertexBufferData vertices;
    vertices.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    vertices.streams[0].channelMask = 1;
    vertices.streams[0].stride = 12;
    vertices.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(positions));
    vertices.vertexCount = 8;
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const IndexBufferData indices{quads, 8};
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10, 0, 0));

    device.BeginDynamicBatching(ChannelAssigns(), 1, 8, 8, kPrimitiveQuads);
    device.DynamicBatchMesh(move.GetPtr(), vertices, 0, 4, indices, 0, 4);
    // The second quad starts at vertex 4 and at byte 8 of the index data, which is index 4.
    device.DynamicBatchMesh(move.GetPtr(), vertices, 4, 4, indices, 8, 4);
    device.EndDynamicBatching(0);

    MemoryDynamicVBO& dynamic = device.GetMemoryDynamicVBO();
    EXPECT_EQ(dynamic.GetLastIndexCount(), 12u);
    EXPECT_EQ(dynamic.GetLastVertexCount(), 8u);
    // A quad a b c d is split into a b c and a c d, so 8 quad indices become 12.
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dynamic.GetIndices().begin()));
    float first[3];
    // Vertex 4 is the second quad's first corner: x = 2 moved by 10 gives 12.
    std::memcpy(first, dynamic.GetVertices().data() + 4 * 12, 12);
    EXPECT_EQ(first[0], 12.0f);
    EXPECT_EQ(device.CountCalls("DrawChunk 8 12"), 1);
}
// Interleaved channels of one stream: the position is moved and scaled, the normal only
// scaled, the colour copied, and a channel the layout wants but the mesh lacks comes out 0.
TEST(DynamicBatching, EachChannelIsWrittenFromItsOwnPlaceInTheStream)
{
    ScopedRecordingGfxDevice scoped;
    RecordingGfxDevice& device = scoped.Device();
    struct Vertex
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
    };
    const Vertex source[2] = {{{1, 1, 0}, {0, 0, 1}, {10, 20, 30, 40}}, {{0, 3, 1}, {1, 0, 0}, {50, 60, 70, 80}}};
    VertexBufferData vertices;
    // The offsets must match the struct above: position at 0, normal after 12 bytes, colour after
    // 24.
    vertices.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    vertices.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    vertices.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatColor, 4};
    vertices.streams[0].channelMask = 7;
    vertices.streams[0].stride = sizeof(Vertex);
    vertices.buffer = reinterpret_cast<uint8_t*>(const_cast<Vertex*>(source));
    vertices.vertexCount = 2;
    // Vertex 1 is repeated to get three indices out of two vertices; the test looks only at the
    // vertices written.
    const uint16_t triangle[3] = {0, 1, 1};
    const IndexBufferData indices{triangle, 3};
    // Stored by column: a scale of 2 on the diagonal and a move of 10 along x in the last column.
    // (1, 1, 0) becomes (12, 2, 0) and (0, 3, 1) becomes (10, 6, 2).
    const float scaleAndMove[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};

    // TexCoord0 is asked for although the source has no such channel, which brings out the zero
    // fill.
    const uint32_t wanted = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                            (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    device.BeginDynamicBatching(ChannelAssigns(), wanted, 2, 3, kPrimitiveTriangles);
    device.DynamicBatchMesh(scaleAndMove, vertices, 0, 2, indices, 0, 3);
    device.EndDynamicBatching(0);

    // The output is packed by the default channel sizes in this order, whatever the source stride
    // is, so the offsets are summed up from those sizes.
    const size_t normalAt = size_t(GetDefaultChannelSize(kShaderChannelVertex));
    const size_t colorAt = normalAt + size_t(GetDefaultChannelSize(kShaderChannelNormal));
    const size_t uvAt = colorAt + size_t(GetDefaultChannelSize(kShaderChannelColor));
    const size_t stride = uvAt + size_t(GetDefaultChannelSize(kShaderChannelTexCoord0));
    const std::vector<uint8_t>& out = device.GetMemoryDynamicVBO().GetVertices();
    // Stops the test here if the output is too short, because the copies below read from it
    // without checking.
    ASSERT_GE(out.size(), 2 * stride);
    const float positions[2][3] = {{12, 2, 0}, {10, 6, 2}};
    // The normals come out with length 2: they are scaled like the positions, not normalised, and
    // the move along x leaves them alone.
    const float normals[2][3] = {{0, 0, 2}, {2, 0, 0}};
    for (size_t v = 0; v < 2; ++v)
    {
        SCOPED_TRACE(v);
        const uint8_t* vertex = out.data() + v * stride;
        float position[3];
        float normal[3];
        float uv[2];
        std::memcpy(position, vertex, sizeof position);
        std::memcpy(normal, vertex + normalAt, sizeof normal);
        std::memcpy(uv, vertex + uvAt, sizeof uv);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(position[k], positions[v][k]);
            EXPECT_EQ(normal[k], normals[v][k]);
        }
        EXPECT_EQ(std::memcmp(vertex + colorAt, source[v].color, 4), 0);
        EXPECT_EQ(uv[0], 0.0F);
        EXPECT_EQ(uv[1], 0.0F);
    }
}
} // namespace
