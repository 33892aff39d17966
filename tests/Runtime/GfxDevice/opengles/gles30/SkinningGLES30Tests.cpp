// Transform-feedback skinning on the OpenGL ES 3 device: a small skinned mesh skinned on
// the GPU by each way of passing bone matrices and each bone count per vertex, compared
// with CPU skinning of the same vertices; the queue; bone-count changes; and the rules
// that pick strategies and write the shader, checked without a context.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/SkinningFixtureGLES30.h"

#include "Runtime/GfxDevice/opengles/gles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The helpers are used in order: MakeDestination builds the output buffer, MakeInfo ties it to a
// mesh and uploads the inputs, and ExpectMatchesCPU reads it back after skinning.
class SkinningGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(8, 8, MakeTestTempDir("gles30-skinning"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        // The capabilities are global and some tests lower them, so they are copied once the
        // context has started. TearDown puts them back even when a failed assertion ends a test
        // early.
        m_SavedCaps = GetGraphicsCapsGLES30();
    }
    void TearDown() override
    {
        GetGraphicsCapsGLES30() = m_SavedCaps;
        m_Gles.Stop();
    }

    // A destination vertex buffer whose stream 0 matches what transform feedback writes.
    VBO* MakeDestination(const SkinningFixtureGLES30& mesh)
    {
        VertexBufferData data;
        int offset = 0;
        // Appends a channel at the running offset, so the calls must follow the fixture's order of
        // position, normal, tangent. With all three the offsets are 0, 12 and 24 and the stride is
        // 40.
        auto channel = [&](int index, int dimension) {
            data.channels[index] = ChannelInfo{0, uint8_t(offset), kChannelFormatFloat, uint8_t(dimension)};
            data.streams[0].channelMask |= 1u << index;
            offset += dimension * 4;
        };
        channel(kShaderChannelVertex, 3);
        if (mesh.normals)
            channel(kShaderChannelNormal, 3);
        if (mesh.tangents)
            channel(kShaderChannelTangent, 4);
        data.streams[0].stride = uint8_t(offset);
        // Only the layout and the vertex count are filled in from the mesh; its vertices are not
        // copied here, so matching values later must come from skinning.
        data.vertexCount = mesh.vertexCount;
        VBO* vbo = m_Gles.Device().CreateVBO();
        vbo->SetVertexStreamMode(0, kStreamModeStreamed);
        vbo->UpdateVertexData(data);
        return vbo;
    }

    GPUSkinningInfo* MakeInfo(const SkinningFixtureGLES30& mesh, VBO* destination)
    {
        GfxDeviceGLES30& device = m_Gles.Device();
        GPUSkinningInfo* info = device.CreateGPUSkinningInfo();
        // The uploads below pass bare pointers without sizes, so the count, layout and bones per
        // vertex are set beforehand. The bone poses come last; afterwards the tests expect a
        // method and a programme to be in place.
        info->SetVertexCount(mesh.vertexCount);
        info->SetChannelMap(mesh.ChannelMap());
        info->SetStride(mesh.Stride());
        info->SetDestVBO(destination);
        info->SetBonesPerVertex(mesh.bonesPerVertex);
        device.UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);
        device.UpdateSkinBonePoses(info, mesh.boneCount, mesh.BoneMatrices());
        return info;
    }

    std::vector<float> ReadDestination(VBO* vbo, size_t floats)
    {
        // The stream's buffer is looked up at the time of reading, not remembered from creation.
        // The cast relies on the device creating GLES3VBO objects.
        DataBufferGLES30* buffer = static_cast<GLES3VBO*>(vbo)->GetCurrentStreamBuffer(0);
        // The filler value makes a failed mapping show up as mismatches instead of passing
        // unnoticed.
        std::vector<float> values(floats, -999.0f);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetName());
        // Mapping for reading without the unsynchronised flag makes GL finish earlier writes to
        // the buffer, so the transform feedback output is complete when it is copied.
        const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(floats * 4), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, floats * 4);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return values;
    }

    void ExpectMatchesCPU(const SkinningFixtureGLES30& mesh, VBO* destination)
    {
        const std::vector<float> expected = mesh.SkinOnCPU();
        const std::vector<float> actual = ReadDestination(destination, expected.size());
        int mismatches = 0;
        // Differences above 0.0001 are all counted, but only the first five are printed, to keep a
        // completely wrong result readable.
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::abs(expected[i] - actual[i]) > 1e-4f && ++mismatches <= 5)
                ADD_FAILURE() << "float " << i << ": GPU " << actual[i] << ", CPU " << expected[i];
        EXPECT_EQ(mismatches, 0);
    }

    GLES30TestContext m_Gles;
    GraphicsCapsGLES30 m_SavedCaps;
};

TEST_F(SkinningGLES30Test, GpuSkinningMatchesCpuSkinningForEveryStrategyAndBoneCount)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    struct Case
    {
        TFMethodKind kind;
        int bonesPerVertex;
        bool normals;
        bool tangents;
    };
    const Case cases[] = {
        {TFMethodKind::kUniformArray, 4, true, false}, {TFMethodKind::kUniformArray, 2, true, true},
        {TFMethodKind::kUniformArray, 1, false, false}, {TFMethodKind::kUniformBuffer, 4, true, true},
        {TFMethodKind::kTexture, 4, true, false},       {TFMethodKind::kTexture, 2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "strategy " << int(c.kind) << ", " << c.bonesPerVertex << " bones");
        GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
        // Starts each case from the saved values, so the limit lowered for one strategy doesn't
        // carry over to the next.
        caps = m_SavedCaps;
        // 40 components are 10 vectors; after the 10 set aside in the strategy rule, room for 0
        // bones is left. The buffer flag below then decides between uniform buffer and texture.
        if (c.kind != TFMethodKind::kUniformArray)
            caps.maxVertexUniformComponents = 40; // no room for a uniform array
        caps.uniformBuffersForSkinning = c.kind == TFMethodKind::kUniformBuffer;
        // Five bones are not a multiple of eight, so the programme's rounded bone count is larger
        // than the number of matrices supplied.
        const SkinningFixtureGLES30 mesh = SkinningFixtureGLES30::Make(37, c.bonesPerVertex, c.normals, c.tangents, 5);
        VBO* destination = MakeDestination(mesh);
        GPUSkinningInfo* info = MakeInfo(mesh, destination);
        auto* feedback = static_cast<TransformFeedbackSkinningInfo*>(info);
        ASSERT_NE(feedback->GetMethod(), nullptr);
        // Checking the strategy first ensures the comparison below can't pass by having run a
        // different one.
        EXPECT_EQ(feedback->GetMethod()->GetKind(), c.kind);
        ASSERT_NE(feedback->GetProgram(), nullptr);
        device.SkinOnGPU(info, true);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ExpectMatchesCPU(mesh, destination);
        device.DeleteGPUSkinningInfo(info);
        device.DeleteVBO(destination);
    }
}

TEST_F(SkinningGLES30Test, SkinMeshQueuesUntilAFlushingRequestRunsEveryQueuedDraw)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // The two meshes differ in bones per vertex, channels and rounded bone count (8 and 16), so
    // one flush has to run draws that can't share a programme.
    const SkinningFixtureGLES30 a = SkinningFixtureGLES30::Make(10, 4, true, false, 3);
    const SkinningFixtureGLES30 b = SkinningFixtureGLES30::Make(12, 2, false, false, 9);
    VBO* destinationA = MakeDestination(a);
    VBO* destinationB = MakeDestination(b);
    GPUSkinningInfo* infoA = MakeInfo(a, destinationA);
    GPUSkinningInfo* infoB = MakeInfo(b, destinationB);
    device.SkinOnGPU(infoA, false);
    EXPECT_EQ(GetPendingSkinningCount(), 1);
    // Three floats are enough: they are the position of the first vertex.
    const std::vector<float> untouched = ReadDestination(destinationA, 3);
    EXPECT_NE(untouched[0], a.SkinOnCPU()[0]) << "a queued request draws nothing yet";
    // The flush is requested for b only, yet a's queued draw has to run as well, which is why both
    // destinations are compared.
    device.SkinOnGPU(infoB, true);
    EXPECT_EQ(GetPendingSkinningCount(), 0);
    ExpectMatchesCPU(a, destinationA);
    ExpectMatchesCPU(b, destinationB);
    // A request still queued when its info goes away is dropped with it.
    device.SkinOnGPU(infoA, false);
    device.DeleteGPUSkinningInfo(infoA);
    EXPECT_EQ(GetPendingSkinningCount(), 0);
    device.DeleteGPUSkinningInfo(infoB);
    device.DeleteVBO(destinationA);
    device.DeleteVBO(destinationB);
}

TEST_F(SkinningGLES30Test, BoneCountsWithinOneMultipleOfEightShareTheProgramme)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // The mesh has 25 bones because the largest update below reads that many matrices; the smaller
    // counts use the front of the same array.
    const SkinningFixtureGLES30 mesh = SkinningFixtureGLES30::Make(8, 4, true, false, 25);
    VBO* destination = MakeDestination(mesh);
    // The steps of MakeInfo are written out because it would upload all 25 bones at once, and this
    // test needs to start with 20.
    GPUSkinningInfo* info = device.CreateGPUSkinningInfo();
    info->SetVertexCount(mesh.vertexCount);
    info->SetChannelMap(mesh.ChannelMap());
    info->SetStride(mesh.Stride());
    info->SetDestVBO(destination);
    info->SetBonesPerVertex(4);
    device.UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);
    auto* feedback = static_cast<TransformFeedbackSkinningInfo*>(info);
    device.UpdateSkinBonePoses(info, 20, mesh.BoneMatrices());
    // Counts round up to the next multiple of eight: 20 and 23 both become 24, while 25 becomes
    // 32.
    EXPECT_EQ(feedback->GetBoneCount(), 24);
    const SkinningProgramGLES30* program = feedback->GetProgram();
    const uint32_t vertexArray = feedback->GetVertexArray();
    device.UpdateSkinBonePoses(info, 23, mesh.BoneMatrices());
    EXPECT_EQ(feedback->GetProgram(), program);
    EXPECT_EQ(feedback->GetVertexArray(), vertexArray) << "same rounded count: nothing rebuilt";
    // Counted after the 24-bone programme exists, so the one extra is the 32-bone programme, and
    // the earlier one still counts after the switch.
    const int programs = GetSkinningProgramCount();
    device.UpdateSkinBonePoses(info, 25, mesh.BoneMatrices());
    EXPECT_EQ(feedback->GetBoneCount(), 32);
    EXPECT_NE(feedback->GetProgram(), program);
    EXPECT_EQ(GetSkinningProgramCount(), programs + 1);
    device.DeleteGPUSkinningInfo(info);
    device.DeleteVBO(destination);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(SkinningRulesGLES30, StrategyFollowsBoneCountAndCapabilities)
{
    // There is no fixture here, so the global capabilities are saved and restored by hand. The
    // loop uses only non-fatal expectations, so the restore at the end is reached.
    GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
    const GraphicsCapsGLES30 saved = caps;
    struct Case
    {
        int components;
        int blockSize;
        bool buffers;
        int bones;
        TFMethodKind expected;
    };
    // A bone takes three vectors, 48 bytes. At 1024 components 80 bones stay below the limit of 82
    // and use the array even though buffers are available, but 96 don't. A block of 4560 bytes
    // holds 95 bones, one too few, so the texture is used, as it is when buffers are turned off.
    const Case cases[] = {
        {1024, 16384, true, 24, TFMethodKind::kUniformArray},  // 24 < (256 - 10) / 3 = 82
        {1024, 4608, true, 96, TFMethodKind::kUniformBuffer},  // 4608 / 48 = 96
        {1024, 4560, true, 96, TFMethodKind::kTexture},
        {1024, 16384, false, 96, TFMethodKind::kTexture},
        {1024, 16384, true, 80, TFMethodKind::kUniformArray},
    };
    for (const Case& c : cases)
    {
        caps.maxVertexUniformComponents = c.components;
        caps.maxUniformBlockSize = c.blockSize;
        caps.uniformBuffersForSkinning = c.buffers;
        EXPECT_EQ(ChooseTFMethodKind(c.bones), c.expected) << c.bones << " bones, block " << c.blockSize;
    }
    caps = saved;
    // Vertex words plus influence words: 24 bytes are 6 words, and one bone adds just its index,
    // giving 7. Two bones add 2 weights and 2 indices for 10, four add 8 for 14, and three are
    // stored like four.
    EXPECT_EQ(GetSkinningSourceWords(24, 1), 7);
    EXPECT_EQ(GetSkinningSourceWords(24, 2), 10);
    EXPECT_EQ(GetSkinningSourceWords(24, 4), 14);
    EXPECT_EQ(GetSkinningSourceWords(24, 3), 14);
    // The key packs its parts side by side: channel map from bit 0, bones per vertex from bit 16,
    // strategy from bit 19 and bone count from bit 25. The count is widened to 64 bits because 128
    // bones would already need bit 32.
    EXPECT_EQ(MakeSkinningProgramKey(3, 4, TFMethodKind::kTexture, 24),
              3u + 4u * 65536u + 2u * 524288u + uint64_t(24) * 33554432u);
}

TEST(SkinningRulesGLES30, VertexShaderDeclaresWhatTheVariantUses)
{
    // Channel map 3 is position and normal. Reading the w index shows that the fourth influence is
    // used.
    const std::string fourBonesNormals = GenerateSkinningVertexShader(3, 4, TFMethodKind::kUniformArray, 24);
    for (const char* expected : {"const int max_bone_count = 24;", "in ivec4 in_boneIndices;\n",
                                 "in vec4  in_boneWeights;\n", "out vec3 out_normal;\n",
                                 "uniform vec4 bones[max_bone_count*3];\n", "GET_MATRIX(in_boneIndices.w)"})
        EXPECT_NE(fourBonesNormals.find(expected), std::string::npos) << expected;
    // An unused channel must leave no trace in the source, neither as an input nor as an output.
    EXPECT_EQ(fourBonesNormals.find("tangent"), std::string::npos);

    // Channel map 33 is position and tangent. With one bone the index is a plain int and no weight
    // input exists, matching the influence records that hold only an index.
    const std::string oneBoneBlock = GenerateSkinningVertexShader(1 | 32, 1, TFMethodKind::kUniformBuffer, 8);
    EXPECT_NE(oneBoneBlock.find("in int in_boneIndices;\n"), std::string::npos);
    EXPECT_NE(oneBoneBlock.find("uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"), std::string::npos);
    EXPECT_NE(oneBoneBlock.find("out_tangent = vec4("), std::string::npos);
    EXPECT_EQ(oneBoneBlock.find("in_boneWeights"), std::string::npos);

    const std::string texture = GenerateSkinningVertexShader(1, 2, TFMethodKind::kTexture, 16);
    EXPECT_NE(texture.find("uniform highp sampler2D bones;\n"), std::string::npos);
    EXPECT_NE(texture.find("textureLod(bones, vec2(0.833,"), std::string::npos);
    // With two bones per vertex the third index must not be read, since the source records have no
    // such slot.
    EXPECT_EQ(texture.find("in_boneIndices.z"), std::string::npos);
}
} // namespace
