// Draws on the Metal device: vertex layouts, pipeline and depth-stencil states with their
// cache hits, raster state, the per-draw constant block, fog constants, quads and rings
// that never reuse memory of a frame the GPU has not finished, immediate mode, texture
// uploads and samplers.
#include "tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/VBOMetal.h"
#include "Runtime/Image/HalfConversion.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace
{
// One bit each at positions 24, 16 and 8, which makes 0x01010100. TexturedStage uses the same
// value for the colour and the alpha combiner.
constexpr uint32_t kDrawModulateTexture = 1u << 24 | 1u << 16 | 1u << 8;

// Position lies at byte 0, colour at 12 and uv at 16. Quad() repeats these offsets by hand in its
// channel records, so a change of order or type here must be made there too.
struct QuadVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
// 12 + 4 + 8 bytes with no padding. The layout checks expect a stride of 24.
static_assert(sizeof(QuadVertex) == 24);

// Holds one mesh, one channel assignment and a default state of each kind. A test normally calls
// Quad(), ApplyStates() and Draw(), then reads what the encoder recorded.
class MetalDrawTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below already use Device().
        MetalDeviceTest::SetUp();
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        // The three states are created here but not set. A test that draws calls ApplyStates()
        // first, or sets states of its own after it.
        m_Blend = Device().CreateBlendState(GfxBlendStateDesc());
        m_Depth = Device().CreateDepthState(GfxDepthStateDesc());
        m_Raster = Device().CreateRasterState(GfxRasterStateDesc());
    }
    void TearDown() override
    {
        // The buffer goes back to the device before the base fixture tears down. It is null in
        // tests that never call Quad().
        if (m_VBO != nullptr)
            Device().DeleteVBO(m_VBO);
        MetalDeviceTest::TearDown();
    }

    // A quad of four vertices in one stream, with 16-bit indices.
    MetalVBO& Quad(const std::vector<uint16_t>& indices = {0, 1, 2, 2, 3, 0}, bool withColor = true)
    {
        QuadVertex vertices[4] = {{{0, 0, 0}, {255, 0, 0, 255}, {0, 0}},
                                  {{0, 1, 0}, {0, 255, 0, 255}, {0, 1}},
                                  {{1, 1, 0}, {0, 0, 255, 255}, {1, 1}},
                                  {{1, 0, 0}, {255, 255, 255, 255}, {1, 0}}};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        // Without colour the record keeps its default value, while the colour bytes stay in the
        // vertices. The stride and the uv offset are therefore the same in both cases.
        if (withColor)
            data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        data.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
        // Bit 2 is the colour channel: 0b1101 lists position, colour and first coordinates, and
        // 0b1001 leaves the colour out. The mask must agree with the channel records above.
        data.streams[0].channelMask = withColor ? 0b1101u : 0b1001u;
        data.streams[0].stride = sizeof(QuadVertex);
        data.buffer = reinterpret_cast<uint8_t*>(vertices);
        data.bufferSize = sizeof(vertices);
        data.vertexCount = 4;
        // Call Quad() at most once per test. A second call would overwrite m_VBO, and TearDown
        // deletes just the buffer stored there last.
        m_VBO = static_cast<MetalVBO*>(Device().CreateVBO());
        m_VBO->UpdateVertexData(data);
        m_VBO->UpdateIndexData({indices.data(), int(indices.size())});
        return *m_VBO;
    }

    // Sets the default states that SetUp created. The tests that start further frames call it
    // again after BeginFrame.
    void ApplyStates()
    {
        Device().SetBlendState(m_Blend, 0.0f);
        Device().SetDepthState(m_Depth);
        Device().SetRasterState(m_Raster);
    }

    // The defaults draw the six indices that Quad() uploads when given no list. A test with
    // another index list passes its own count and topology.
    void Draw(int indexCount = 6, int topology = kPrimitiveTriangles)
    {
        m_VBO->DrawVBO(m_Channels, 0, uint32_t(indexCount), topology, 0, 4);
    }

    // One stage modulating texture by the vertex colour.
    void TexturedStage(TextureID texture)
    {
        TextureCombinerStage stage;
        stage.colorCombiner = stage.alphaCombiner = kDrawModulateTexture;
        TextureCombinersHandle combiners = Device().CreateTextureCombiners(1, &stage, nullptr, true, false);
        TexEnvData env;
        env.textureID = texture;
        env.flags = TexEnvData::MakeFlags(kTexDim2D, 0, true);
        // One row of colour for the one stage, matching the stage count of 1 given above.
        const float color[1][4] = {{0.5f, 0.5f, 0.5f, 1.0f}};
        Device().SetTextureCombinersThreadable(combiners, &env, color);
        Device().DeleteTextureCombiners(combiners);
    }

    // Makes a texture with a single level in which each byte equals fill. At four bytes per pixel
    // a 4 x 4 texture takes 64 bytes, a size the memory test relies on. The caller owns the
    // returned id.
    TextureID UploadPixels(int width, int height, uint8_t fill)
    {
        const TextureID id = Device().CreateTextureID();
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, fill);
        Device().UploadTexture2D(id, kTexDim2D, pixels.data(), int(pixels.size()), width, height, RGBA32, 1, 0, 0, 0,
                                 0);
        return id;
    }

    // Call it only after a draw was recorded, since back() needs an element. The reference points
    // into the encoder's own list, so read it before drawing again or copy what must last.
    const MTLRecordedDraw& LastDraw() { return Encoder()->draws().back(); }

    ChannelAssigns m_Channels;
    MetalVBO* m_VBO = nullptr;
    DeviceBlendState* m_Blend = nullptr;
    DeviceDepthState* m_Depth = nullptr;
    DeviceRasterState* m_Raster = nullptr;
};

TEST_F(MetalDrawTest, AFixedFunctionDrawBuildsItsProgrammesLayoutAndPipelineOnce)
{
    Quad();
    ApplyStates();
    // No shaders are set in this test. The stage set here is what the generated vertex and
    // fragment programmes are built from.
    TexturedStage(UploadPixels(2, 2, 200));
    Draw();
    ASSERT_NE(Encoder(), nullptr);
    ASSERT_EQ(Encoder()->draws().size(), 1u);
    const MTLRecordedDraw& draw = LastDraw();
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.count, 6);
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    ASSERT_TRUE(draw.pipeline);
    const MTLRenderPipelineDescriptor& pipeline = draw.pipeline->descriptor;
    EXPECT_EQ(pipeline.vertexFunction->name, "ffpMtlVProgMain");
    EXPECT_EQ(pipeline.fragmentFunction->name, "ffpMtlFShaderMain");
    EXPECT_EQ(pipeline.colorAttachments[0].pixelFormat, MTLPixelFormatBGRA8Unorm);
    // A default blend description leaves blending off in the pipeline.
    EXPECT_FALSE(pipeline.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(pipeline.depthAttachmentPixelFormat, MTLPixelFormatDepth32Float);
    EXPECT_EQ(pipeline.stencilAttachmentPixelFormat, MTLPixelFormatStencil8);
    // Position, colour and the stage's coordinates, numbered as the generated input.
    const MTLVertexDescriptor& layout = *pipeline.vertexDescriptor;
    EXPECT_EQ(layout.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(layout.attributes[1].format, MTLVertexFormatUChar4Normalized);
    EXPECT_EQ(layout.attributes[1].offset, 12);
    EXPECT_EQ(layout.attributes[2].format, MTLVertexFormatFloat2);
    EXPECT_EQ(layout.attributes[2].offset, 16);
    // Buffer 0 carries the constant block, so the mesh's first stream is bound at index 1. The
    // layout entry and the bound buffer below use the same index.
    EXPECT_EQ(layout.attributes[2].bufferIndex, 1);
    EXPECT_EQ(layout.layouts[1].stride, 24);
    EXPECT_EQ(layout.layouts[1].stepFunction, MTLVertexStepFunctionPerVertex);
    // The attribute number written into the generated source has to equal the index in the vertex
    // descriptor, or the shader would read the wrong channel.
    EXPECT_NE(pipeline.vertexFunction->source.find("\tfloat4 color [[attribute(1)]];"), std::string::npos);
    EXPECT_EQ(Encoder()->vertexBuffer(1), m_VBO->GetVertexBuffer(0, 0));
    EXPECT_EQ(Encoder()->fragmentTexture(0)->pixelFormat(), MTLPixelFormatRGBA8Unorm);

    // From here on the log shows just the second draw, which repeats the first with nothing
    // changed.
    ClearLog();
    Draw();
    // This counter is not reset by ClearLog. It still stands at 1, so the second draw found the
    // pipeline of the first.
    EXPECT_EQ(Device().GetPipelineCreations(), 1);
    EXPECT_EQ(CountCalls("device.newLibraryWithSource"), 0);
    EXPECT_EQ(CountCalls("encoder.setRenderPipelineState"), 0);
    EXPECT_EQ(CountCalls("encoder.setVertexBuffer buffer"), 1); // the constant blocks only
    EXPECT_EQ(CountCalls("encoder.setFragmentBuffer buffer"), 1);
    EXPECT_EQ(CountCalls("encoder.setDepthStencilState"), 0);
}

TEST_F(MetalDrawTest, BlendStatesThatDifferInTheWriteMaskMakeTwoBlendingPipelines)
{
    Quad();
    ApplyStates();
    GfxBlendStateDesc alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    // Sets the operation for alpha alone. The check on alphaBlendOperation shows that it reaches
    // the alpha half of the attachment.
    alpha.blendOpAlpha = kBlendOpMax;
    Device().SetBlendState(Device().CreateBlendState(alpha), 0.0f);
    Draw();
    // Copied by value, because the draw that follows adds to the list that LastDraw() refers to.
    const MTLRenderPipelineColorAttachmentDescriptor first = LastDraw().pipeline->descriptor.colorAttachments[0];
    // Only the write mask differs from the first state. That is enough for a separate pipeline,
    // since Metal keeps the mask in the pipeline's colour attachment.
    alpha.renderTargetWriteMask = kColorWriteR | kColorWriteA;
    Device().SetBlendState(Device().CreateBlendState(alpha), 0.0f);
    Draw();
    const MTLRenderPipelineColorAttachmentDescriptor second = LastDraw().pipeline->descriptor.colorAttachments[0];
    EXPECT_EQ(Device().GetPipelineCreations(), 2);
    EXPECT_TRUE(first.blendingEnabled);
    EXPECT_EQ(first.sourceRGBBlendFactor, MTLBlendFactorSourceAlpha);
    EXPECT_EQ(first.destinationRGBBlendFactor, MTLBlendFactorOneMinusSourceAlpha);
    EXPECT_EQ(first.alphaBlendOperation, MTLBlendOperationMax);
    EXPECT_EQ(first.writeMask, uint32_t(MTLColorWriteMaskAll));
    EXPECT_TRUE(second.blendingEnabled);
    EXPECT_EQ(second.writeMask, uint32_t(MTLColorWriteMaskRed | MTLColorWriteMaskAlpha));

    // The same description gives the same state object, so the first pipeline is found again.
    alpha.renderTargetWriteMask = kColorWriteAll;
    EXPECT_EQ(Device().CreateBlendState(alpha), Device().CreateBlendState(alpha));
    Device().SetBlendState(Device().CreateBlendState(alpha), 0.0f);
    Draw();
    // Three draws but two pipelines: the third uses the first description again and is served from
    // the cache.
    EXPECT_EQ(Device().GetPipelineCreations(), 2);
    EXPECT_EQ(Device().GetPipelineCacheSize(), 2u);
}

TEST_F(MetalDrawTest, DepthStencilStatesAreCachedByKeyAndSetOnlyWhenChanged)
{
    Quad();
    ApplyStates();
    GfxStencilStateDesc stencil;
    // Front and back get different functions and operations, so that a swap of the faces further
    // down can be seen.
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    stencil.stencilFuncBack = kFuncNotEqual;
    stencil.stencilFailOpBack = kStencilOpIncrWrap;
    stencil.readMask = 0x0F;
    // The reference value 7 is passed beside the state and not in its description. It reaches the
    // encoder by its own call and is read back from the encoder, not from the descriptor.
    Device().SetStencilState(Device().CreateStencilState(stencil), 7);
    Draw();
    const MTLDepthStencilDescriptor& ds = Encoder()->depthStencilState()->descriptor;
    EXPECT_EQ(ds.depthCompareFunction, MTLCompareFunctionLessEqual);
    EXPECT_TRUE(ds.depthWriteEnabled);
    EXPECT_EQ(ds.frontFaceStencil->stencilCompareFunction, MTLCompareFunctionEqual);
    EXPECT_EQ(ds.frontFaceStencil->depthStencilPassOperation, MTLStencilOperationReplace);
    EXPECT_EQ(ds.backFaceStencil->stencilFailureOperation, MTLStencilOperationIncrementWrap);
    EXPECT_EQ(ds.frontFaceStencil->readMask, 0x0Fu);
    // The label carries a running number that starts at 0 for the first state built.
    EXPECT_EQ(ds.label, "DepthState_#0");
    EXPECT_EQ(Encoder()->stencilReference(), 7u);

    ClearLog();
    Draw();
    EXPECT_EQ(CountCalls("encoder.setDepthStencilState"), 0);

    // Before 8.1 an inverted projection swaps the faces.
    MetalPlatformHooks hooks = GetMetalPlatformHooks();
    // The hooks are read, changed in one field and written back, so the other hooks keep their
    // values.
    hooks.systemVersionAtLeast8_1 = false;
    SetMetalPlatformHooks(hooks);
    Device().SetInvertProjectionMatrix(true);
    Draw();
    const MTLDepthStencilDescriptor& swapped = Encoder()->depthStencilState()->descriptor;
    // The test for not equal was given for the back face and now sits on the front face, with the
    // equal test on the back.
    EXPECT_EQ(swapped.frontFaceStencil->stencilCompareFunction, MTLCompareFunctionNotEqual);
    EXPECT_EQ(swapped.backFaceStencil->stencilCompareFunction, MTLCompareFunctionEqual);
    // The swapped faces make a second entry beside the first. The swap therefore has to be part of
    // the cache key, or the draw would get the unswapped state.
    EXPECT_EQ(Device().GetDepthStencilCacheSize(), 2u);

    // A disabled depth test compares always.
    GfxDepthStateDesc off;
    off.depthFunc = kFuncDisabled;
    off.depthWrite = 0;
    Device().SetDepthState(Device().CreateDepthState(off));
    Draw();
    EXPECT_EQ(Encoder()->depthStencilState()->descriptor.depthCompareFunction, MTLCompareFunctionAlways);
    EXPECT_FALSE(Encoder()->depthStencilState()->descriptor.depthWriteEnabled);
}

TEST_F(MetalDrawTest, RasterStateSetsCullingWindingBiasAndFillMode)
{
    Quad();
    ApplyStates();
    GfxRasterStateDesc raster;
    // Each value differs from what a default draw would need to show, so a setting that is not
    // passed on makes a check below fail.
    raster.cullMode = kCullFront;
    raster.depthBias = 2.0f;
    raster.slopeScaledDepthBias = 1.5f;
    Device().SetRasterState(Device().CreateRasterState(raster));
    // Wireframe is a switch on the device and not part of the raster description, yet both have to
    // arrive at the same encoder.
    Device().SetWireframe(true);
    Draw();
    EXPECT_EQ(Encoder()->cullMode(), MTLCullModeFront);
    EXPECT_EQ(Encoder()->frontFacingWinding(), MTLWindingClockwise);
    EXPECT_EQ(Encoder()->depthBias(), 2.0f);
    EXPECT_EQ(Encoder()->depthSlopeScale(), 1.5f);
    EXPECT_EQ(Encoder()->triangleFillMode(), MTLTriangleFillModeLines);

    // Flipping the projection mirrors the triangles on screen, so the winding that counts as front
    // must flip too. No new raster state is set, so the draw itself has to notice the change.
    Device().SetInvertProjectionMatrix(true);
    Draw();
    EXPECT_EQ(Encoder()->frontFacingWinding(), MTLWindingCounterClockwise);
    // The last draw changes nothing, so the cull mode must not be sent a second time.
    ClearLog();
    Draw();
    EXPECT_EQ(CountCalls("encoder.setCullMode"), 0);
}

TEST_F(MetalDrawTest, TheConstantBlockHoldsTheBuiltInMatricesAndMaterial)
{
    Quad();
    ApplyStates();
    Matrix4x4f projection;
    // An orthographic projection has 0, 0, 0, 1 as its last row. Mapping depth to 0..1 then simply
    // halves element 10, which makes the check on the device projection exact.
    projection.SetOrtho(0, 64, 0, 32, -1, 1);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 2, 2));
    Device().SetProjectionMatrix(projection.GetPtr());
    Device().SetViewMatrix(view.GetPtr());
    Device().SetWorldMatrix(world.GetPtr());
    Device().SetFFLighting(true, false, 0);
    // The alpha is 0 on purpose: the block must hold 1 there whatever the material says.
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.0f};
    const float white[4] = {1, 1, 1, 1};
    Device().SetMaterial(ambient, white, white, white, 0.5f);
    Draw();
    // Blocks share one buffer, so the data has to be read at the offset bound for this draw and
    // not at the start of the buffer.
    const int vertexOffset = Encoder()->vertexBufferOffset(0);
    const uint8_t* block = static_cast<const uint8_t*>(Encoder()->vertexBuffer(0)->contents()) + vertexOffset;
    // Projection times view times world, starting from the device's projection and not from the
    // matrix passed in. Another order would give another product, as the view translates and the
    // world scales.
    Matrix4x4f expected(Device().GetDeviceProjectionMatrix());
    expected *= view;
    expected *= world;
    float mvp[16];
    std::memcpy(mvp, block, 64);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(mvp[i], expected.GetPtr()[i]) << i;
    // The device projection maps depth to 0..1.
    EXPECT_FLOAT_EQ(Device().GetDeviceProjectionMatrix()[10], projection.GetPtr()[10] * 0.5f);
    float normal[16];
    // The fourth 64-byte matrix of the block. The view moves by 1, 2, 3, so elements 12 and 14
    // would be 1 and 3 if the translation were kept. They must be 0 because normals are
    // directions.
    std::memcpy(normal, block + 192, 64);
    EXPECT_EQ(normal[12], 0.0f);
    EXPECT_EQ(normal[14], 0.0f);
    float matAmbient[4];
    // The rows of 16 bytes begin at byte 768, so row 4, the ambient colour, lies at 832.
    std::memcpy(matAmbient, block + 768 + 4 * 16, 16);
    EXPECT_EQ(matAmbient[2], 0.3f);
    EXPECT_EQ(matAmbient[3], 1.0f); // forced
    float shininess[4];
    std::memcpy(shininess, block + 768 + 7 * 16, 16);
    // The material's shininess of 0.5 is stored as an exponent of 64, a factor of 128, in the
    // fourth component of row 7.
    EXPECT_EQ(shininess[3], 64.0f);
    // The next draw starts from a copy of this block.
    const int fragmentOffset = Encoder()->fragmentBufferOffset(0);
    // The vertex part takes 1424 bytes and the fragment part follows directly. Both are bound from
    // the same block at different offsets.
    EXPECT_EQ(fragmentOffset - vertexOffset, 1424);
    // The whole block is 1600 bytes, a multiple of 64. After a draw the pool already stands on the
    // next block, so its start is one block past the offset that was bound.
    EXPECT_EQ(Device().GetConstantBufferPool().GetBlockStart(), vertexOffset + 1600);
    // A second draw with the same programmes uses that copy: one block per draw.
    Draw();
    EXPECT_EQ(Encoder()->vertexBufferOffset(0), vertexOffset + 1600);
    EXPECT_EQ(Device().GetConstantBufferPool().GetBlockStart(), vertexOffset + 3200);
}

TEST_F(MetalDrawTest, ProgrammesWithFogDrawTheFogVariantWithTheRingEntry)
{
    Quad();
    ApplyStates();
    auto vertex = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram(kTestVertexProgram));
    auto fragment = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram(kTestFragmentProgram));
    GpuProgramParameters vertexParams;
    vertexParams.AddConstantBuffer(PropertyNameToID("xlatMtlShaderUniform"), 64, 0);
    vertexParams.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, 0, nullptr);
    GpuProgramParameters fragmentParams;
    fragmentParams.AddConstantBuffer(PropertyNameToID("xlatMtlShaderUniform"), 16, 0);
    fragmentParams.AddVectorParam(0, kShaderParamFloat, 4, "_Color", 0, nullptr);
    // Holds the value of _Color as the parameter buffer passes it in. The fragment layout below
    // places it at byte 0 of the fragment part.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The three arrays share one index: 0 is unused here, 1 is vertex and 2 is fragment. The
    // vertex entry has no value buffer, because its one parameter is a built-in matrix.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &vertexParams, &fragmentParams};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr, reinterpret_cast<const uint8_t*>(color)};
    Device().SetShadersThreadable(programs, params, buffers);
    EXPECT_TRUE(Device().IsShaderActive(1));
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.start = 10.0f;
    fog.end = 20.0f;
    fog.color[0] = 0.5f;
    Device().EnableFog(fog);
    Draw();
    const MTLRenderPipelineDescriptor& pipeline = LastDraw().pipeline->descriptor;
    EXPECT_NE(pipeline.vertexFunction->source.find("_mtl_fog.fogParams.z"), std::string::npos);
    EXPECT_NE(pipeline.fragmentFunction->source.find("_mtl_fog.fogColor"), std::string::npos);
    EXPECT_EQ(Encoder()->vertexBuffer(6), Device().GetFogBuffer());
    EXPECT_EQ(Encoder()->vertexBufferOffset(6), Device().GetFogWriteOffset());
    // An entry is 16 bytes of parameters followed by the colour. The vertex stage binds the start
    // of the entry and the fragment stage binds the colour 16 bytes further on.
    EXPECT_EQ(Encoder()->fragmentBufferOffset(1), Device().GetFogWriteOffset() + 16);
    const uint8_t* entry =
        static_cast<const uint8_t*>(Device().GetFogBuffer()->contents()) + Device().GetFogWriteOffset();
    float params4[4];
    std::memcpy(params4, entry, 16);
    // Linear fog from 10 to 20 gives z = -1 / (20 - 10) = -0.1 and w = 20 / (20 - 10) = 2. At
    // depth 10 the factor is -1 + 2 = 1, no fog, and at depth 20 it is -2 + 2 = 0, full fog.
    EXPECT_FLOAT_EQ(params4[2], -0.1f);
    EXPECT_FLOAT_EQ(params4[3], 2.0f);
    uint16_t halfColor[4];
    // The colour is stored as four halves, so eight bytes are read here and not sixteen.
    std::memcpy(halfColor, entry + 16, 8);
    EXPECT_EQ(halfColor[0], ConvertFloatToHalf(0.5f));
    // The fragment programme's value landed in its part of the block.
    float written[4];
    std::memcpy(
        written,
        static_cast<const uint8_t*>(Encoder()->fragmentBuffer(0)->contents()) + Encoder()->fragmentBufferOffset(0), 16);
    EXPECT_EQ(written[1], 0.5f);

    // Another fog mode is another pipeline with another variant.
    fog.mode = kFogExp2;
    fog.density = 0.5f;
    Device().EnableFog(fog);
    Draw();
    // The shaders and states stay the same and just the fog mode changes. The mode must be part of
    // the pipeline key, or the linear variant would be drawn again.
    EXPECT_EQ(Device().GetPipelineCreations(), 2);
    EXPECT_NE(LastDraw().pipeline->descriptor.vertexFunction->source.find("_patchFog * _patchFog"), std::string::npos);
}

TEST_F(MetalDrawTest, FogIsWrittenOnlyWhenItChanges)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    // With start equal to end, the linear formula would divide by zero. Such a range must give z =
    // 0 and w = 0 instead of an infinity.
    fog.start = fog.end = 5.0f;
    fog.density = 1.0f;
    const int before = Device().GetFogWriteOffset();
    Device().EnableFog(fog);
    EXPECT_EQ(Device().GetFogWriteOffset(), before + 32);
    Device().EnableFog(fog);
    // The same values a second time write nothing, so the offset stays one 32-byte entry ahead.
    EXPECT_EQ(Device().GetFogWriteOffset(), before + 32);
    float params[4];
    // The offset moves forward before the entry is written, so the new entry lies at the new
    // offset.
    std::memcpy(params, static_cast<const uint8_t*>(Device().GetFogBuffer()->contents()) + before + 32, 16);
    // For a density of 1 the first two values are 1 / sqrt(ln 2) = 1.2011 and 1 / ln 2 = 1.4427.
    // They are filled in although the mode is linear.
    EXPECT_FLOAT_EQ(params[0], 1.2011224f);
    EXPECT_FLOAT_EQ(params[1], 1.442695f);
    EXPECT_EQ(params[2], 0.0f);
    EXPECT_EQ(params[3], 0.0f);
    Device().DisableFog();
    EXPECT_EQ(Device().GetFogCache().mode, kFogDisabled);
}

TEST_F(MetalDrawTest, TheFogRingDoesNotWrapIntoEntriesOfAnUnfinishedFrame)
{
    // Keeps a reference to the first buffer, so that its contents can still be read after the ring
    // has moved on.
    const MTLBufferRef first = Device().GetFogBuffer();
    GfxFogParams fog;
    fog.mode = kFogExp;
    for (int i = 0; i < 1100; ++i)
    {
        // The density changes with each pass, because an unchanged fog would not be written. 1100
        // entries of 32 bytes make 35200 bytes, more than the ring holds.
        fog.density = float(i + 1);
        Device().EnableFog(fog);
    }
    // Frame 1 is still running: the ring moved to a new buffer instead of overwriting.
    EXPECT_NE(Device().GetFogBuffer(), first);
    float params[4];
    // The first entry, for density 1, lies 32 bytes into the old buffer. Its value must still be
    // there after all the later writes.
    std::memcpy(params, static_cast<const uint8_t*>(first->contents()) + 32, 16);
    EXPECT_FLOAT_EQ(params[1], 1.0f * 1.442695f);
}

TEST_F(MetalDrawTest, QuadsAreConvertedIntoTheIndexRing)
{
    Quad({0, 1, 2, 3, 4, 5, 6, 7});
    ApplyStates();
    // Clears the counters, so the figures below belong to this one draw.
    Device().GetFrameStats().ResetFrame();
    Draw(8, kPrimitiveQuads);
    const MTLRecordedDraw& draw = LastDraw();
    EXPECT_EQ(draw.count, 12);
    EXPECT_NE(draw.indexBuffer, m_VBO->GetIndexBuffer());
    // A quad 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 0, 2, 3. Eight indices therefore give
    // twelve, counted below as four triangles and one call.
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(Device().GetFrameStats().draw.calls, 1);
    EXPECT_EQ(Device().GetFrameStats().draw.triangles, 4);
}

TEST_F(MetalDrawTest, LargeCustomIndexedQuadDrawsAreChunkedToWhatWasWritten)
{
    Quad();
    ApplyStates();
    // 100000 indices are 25000 quads, which need 150000 triangle indices. That is too many for one
    // chunk.
    std::vector<uint16_t> indices(100000);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i % 4);
    m_VBO->DrawCustomIndexed(m_Channels, indices.data(), uint32_t(indices.size()), kPrimitiveQuads, 0, 4, 4);
    const auto& draws = Encoder()->draws();
    ASSERT_EQ(draws.size(), 3u);
    // 63996 is 6 x 10666, so a chunk ends on a whole quad. Two such chunks leave 22008 indices for
    // the third.
    EXPECT_EQ(draws[0].count, 63996);
    EXPECT_EQ(draws[1].count, 63996);
    EXPECT_EQ(draws[2].count, 150000 - 2 * 63996);
    // The recorded list is as long as the count, so the last chunk reads no index beyond those
    // written for it.
    EXPECT_EQ(draws[2].indices.size(), size_t(draws[2].count));
}

TEST_F(MetalDrawTest, AChannelTheMeshLacksReadsTheDefaultColourStream)
{
    // The mesh has no colour, but m_Channels still binds one. The generated vertex programme asks
    // for it, and something has to feed attribute 1.
    Quad({0, 1, 2}, false);
    ApplyStates();
    Draw(3);
    const MTLVertexDescriptor& layout = *LastDraw().pipeline->descriptor.vertexDescriptor;
    EXPECT_EQ(layout.attributes[1].bufferIndex, 5);
    EXPECT_EQ(layout.attributes[1].format, MTLVertexFormatFloat4);
    // With a constant step the stream does not advance, so the vertices all read the same 16
    // bytes. One float4 of ones is enough and makes the missing colour white.
    EXPECT_EQ(layout.layouts[5].stepFunction, MTLVertexStepFunctionConstant);
    EXPECT_EQ(layout.layouts[5].stride, 16);
    ASSERT_TRUE(Encoder()->vertexBuffer(5));
    float ones[4];
    std::memcpy(ones, Encoder()->vertexBuffer(5)->contents(), 16);
    EXPECT_EQ(ones[0], 1.0f);
    EXPECT_EQ(ones[3], 1.0f);
}

TEST_F(MetalDrawTest, EqualAssignmentsShareOneLayoutWhateverTheirPaddingHolds)
{
    // Raw storage with the right alignment, filled with two different byte patterns before the
    // objects are built in it. Padding that the constructor leaves alone can then differ between
    // the two.
    alignas(ChannelAssigns) unsigned char first[sizeof(ChannelAssigns)];
    alignas(ChannelAssigns) unsigned char second[sizeof(ChannelAssigns)];
    std::memset(first, 0x00, sizeof(first));
    std::memset(second, 0xAB, sizeof(second));
    ChannelAssigns* a = new (first) ChannelAssigns();
    ChannelAssigns* b = new (second) ChannelAssigns();
    a->Bind(kShaderChannelVertex, kVertexCompVertex);
    b->Bind(kShaderChannelVertex, kVertexCompVertex);
    ChannelInfo records[kShaderChannelCount] = {};
    records[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // Compares the layouts by identity. A cache that hashed or compared the raw bytes of the
    // assignment could return two layouts for equal assignments.
    EXPECT_EQ(GetVertexLayout(*a, records, 12), GetVertexLayout(*b, records, 12));
}

TEST_F(MetalDrawTest, ADrawWhosePipelineCannotBeBuiltIsRefusedAndNotRetried)
{
    Quad();
    ApplyStates();
    // The source lacks the xlatMtlMain entry, so this programme is created but not supported and
    // gives the pipeline no vertex function.
    auto broken = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram("metal_vs\nvertex float4 other() {}\n"));
    auto fragment = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram(kTestFragmentProgram));
    GpuProgram* programs[kShaderTypeCount] = {nullptr, broken.get(), fragment.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    Device().SetShadersThreadable(programs, params, buffers);
    LogCapture log;
    Draw();
    Draw();
    EXPECT_TRUE(Encoder()->draws().empty());
    // Two draws but a single message: the failure is remembered under its key.
    EXPECT_EQ(log.Count("Metal: Error creating pipeline state"), 1);
    // The failed attempt counts as a creation, and the second draw makes no further attempt.
    EXPECT_EQ(Device().GetPipelineCreations(), 1);
}

TEST_F(MetalDrawTest, RingsReplaceBuffersOfFramesTheGPUHasNotFinished)
{
    // The cast gives access to the ring slots, which the tests compare by buffer.
    auto& dynamic = static_cast<DynamicMetalVBO&>(Device().GetDynamicVBO());
    auto drawChunk = [&]()
    {
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        // A fatal assertion leaves just this lambda, so after a failure here the test itself would
        // carry on.
        ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 3, 3, kDrawTriangles, &vertices, &indices));
        // Three vertices with three floats of position each take 36 bytes.
        std::memset(vertices, 0, 36);
        indices[0] = 0, indices[1] = 1, indices[2] = 2;
        // The order is fixed: get a chunk, fill it, release it with the counts really used, then
        // draw it.
        dynamic.ReleaseChunk(3, 3);
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        dynamic.DrawChunk(channels);
    };
    ApplyStates();
    drawChunk();
    const MTLBufferRef frame1 = dynamic.GetCurrentVertexSlot()->buffer;
    ASSERT_TRUE(frame1);
    EXPECT_EQ(LastDraw().count, 3);
    for (int frame = 2; frame <= 4; ++frame)
    {
        // These frames begin without FinishFrame, so for the device the GPU is still working on
        // all the earlier ones.
        BeginFrame(frame);
        ApplyStates();
        drawChunk();
    }
    // Frame 4 uses frame 1's slot, but frame 1 never completed.
    EXPECT_NE(dynamic.GetCurrentVertexSlot()->buffer, frame1);

    FinishFrame(); // frame 4 completes, and with it every earlier one
    // These frames do finish, so their buffers are free when their slot comes round again.
    for (int frame = 5; frame <= 7; ++frame)
    {
        BeginFrame(frame);
        ApplyStates();
        drawChunk();
        FinishFrame();
    }
    // There are three slots, picked by frame number modulo 3. Frames 5 and 8 both give 2, so frame
    // 8 must find the finished buffer of frame 5 and keep it.
    const MTLBufferRef frame5 = dynamic.GetVertexSlot(5 % 3).buffer;
    BeginFrame(8);
    EXPECT_EQ(dynamic.GetCurrentVertexSlot()->buffer, frame5);
}

TEST_F(MetalDrawTest, RingWritesAdvanceByPadAndAFullSlotTakesExactlyWhatTheWriteNeeds)
{
    // Pairs of size and padded size. Pad does not simply round up to 64: 60 stays 60, while 64
    // becomes 128 and 100 becomes 164. Code that moves through a ring has to call Pad and not do
    // its own rounding.
    const int cases[][2] = {{0, 0}, {60, 60}, {64, 128}, {100, 164}, {128, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], Pad(c[0])) << c[0];

    MetalRingSlot slot;
    // An empty slot gets its first buffer here, with a capacity of Pad(100) = 164.
    Reserve(slot, 100);
    EXPECT_EQ(164, slot.capacity);
    ASSERT_TRUE(slot.buffer);
    EXPECT_EQ(164u, slot.buffer->length());
    // Reserve only makes room. The writer moves used forward itself, by the padded size.
    slot.used += Pad(100);
    Reserve(slot, 60); // 60 more do not fit behind 164 used bytes
    // 164 + 60 = 224, the old bytes plus the new write. The replaced buffer starts empty, so used
    // goes back to 0.
    EXPECT_EQ(224, slot.capacity);
    EXPECT_EQ(0, slot.used);
    Reserve(slot, 60); // fits now
    EXPECT_EQ(224, slot.capacity);
}

TEST_F(MetalDrawTest, ConstantBuffersOfUnfinishedFramesAreNotReused)
{
    ConstantBufferPool& pool = Device().GetConstantBufferPool();
    const MTLBufferRef frame1 = pool.GetCurrentBuffer();
    // No frame is completed in this loop. The pool comes back to the same slot after four frames,
    // so frame 5 meets the buffer of frame 1.
    for (int frame = 2; frame <= 5; ++frame)
        BeginFrame(frame);
    // Frame 5 comes back to frame 1's buffer, which the GPU may still read.
    EXPECT_NE(pool.GetCurrentBuffer(), frame1);
    // Completing frame 5 frees its buffer, so frame 9, four frames later, gets the same one back.
    MetalFrameCompleted(5);
    const MTLBufferRef frame5 = pool.GetCurrentBuffer();
    for (int frame = 6; frame <= 9; ++frame)
        BeginFrame(frame);
    EXPECT_EQ(pool.GetCurrentBuffer(), frame5);
}

TEST_F(MetalDrawTest, ConstantBlocksPadTo64AndMoveWholeToTheNextBuffer)
{
    ConstantBufferPool& pool = Device().GetConstantBufferPool();
    pool.BeginBlock();
    pool.AddStage(1, 60);
    pool.AddStage(2, 40);
    pool.EndLayout();
    // 60 + 40 = 100 bytes, padded to 128. Stage 2 begins at byte 60, so the padding applies to the
    // whole block and not to the single stages.
    EXPECT_EQ(pool.GetBlockSize(), 128);
    EXPECT_EQ(pool.GetStageOffset(2), 60);

    pool.BeginBlock();
    pool.AddStage(1, 300000);
    pool.EndLayout();
    // Fills the block with a pattern, so the copy can be checked to its last byte.
    std::memset(pool.StageData(1), 0x5A, 300000);
    const MTLBufferRef before = pool.GetCurrentBuffer();
    // A second block of this size does not fit behind the first. The copy goes to a new buffer and
    // starts at 0 there, with all its bytes carried over.
    pool.CopyForward();
    EXPECT_NE(pool.GetCurrentBuffer(), before);
    EXPECT_EQ(pool.GetBlockStart(), 0);
    EXPECT_EQ(pool.StageData(1)[299999], 0x5A);
}

TEST_F(MetalDrawTest, ImmediateModeFlushesOnlyOnWholePrimitives)
{
    ApplyStates();
    Device().ImmediateBegin(kPrimitiveTriangles);
    // 2044 is 3 x 681 + 1. The queue passed 2043, also a multiple of 3, without a flush, so the
    // size limit lies above that and both conditions must hold.
    for (int i = 0; i < 2044; ++i)
        Device().ImmediateVertex(float(i), 0, 0);
    EXPECT_EQ(Device().GetImmediateVertices().size(), 2044u);
    Device().ImmediateVertex(0, 0, 0);
    Device().ImmediateVertex(0, 0, 0);
    EXPECT_EQ(Device().GetImmediateVertices().size(), 2046u);
    Device().ImmediateVertex(0, 0, 0); // finds 2046 queued, a multiple of 3: flushed first
    EXPECT_EQ(Device().GetImmediateVertices().size(), 1u);
    ASSERT_NE(Encoder(), nullptr);
    // 2046 vertices are 682 whole triangles, so no triangle is split between two draws.
    EXPECT_EQ(LastDraw().count, 2046);
    EXPECT_EQ(LastDraw().primitive, MTLPrimitiveTypeTriangle);
    // The single vertex left over makes no triangle. End still empties the queue, so it cannot
    // leak into the next Begin.
    Device().ImmediateEnd();
    EXPECT_TRUE(Device().GetImmediateVertices().empty());
}

TEST_F(MetalDrawTest, ImmediateValuesAreConvertedAndBadUnitsRefused)
{
    // Covers the edges of the conversion to bytes: a negative value gives 0, NaN gives 0, 0.5
    // gives 127.5 rounded up to 128, and 2 is capped at 255.
    Device().ImmediateColor(-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f);
    const ImmediateVertexMetal& v = Device().GetCurrentImmediateVertex();
    EXPECT_EQ(v.color[0], 0);
    EXPECT_EQ(v.color[1], 0);
    EXPECT_EQ(v.color[2], 128);
    EXPECT_EQ(v.color[3], 255);
    Device().ImmediateTexCoordAll(1, 2, 3);
    LogCapture log;
    // Unit 4 is one past the last. The call is logged and dropped, so unit 3 keeps the 1 set for
    // all units above.
    Device().ImmediateTexCoord(4, 9, 9, 9);
    EXPECT_TRUE(log.Contains("Invalid unit for GL texcoord (got 4 but only 0..3 valid)"));
    EXPECT_EQ(Device().GetCurrentImmediateVertex().texCoords[3][0], 1.0f);
}

TEST_F(MetalDrawTest, ImmediateQuadsDrawThroughTheQuadIndexBuffer)
{
    ApplyStates();
    Device().ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 8; ++i)
        Device().ImmediateVertex(float(i), 0, 0);
    Device().ImmediateEnd();
    const MTLRecordedDraw& draw = LastDraw();
    EXPECT_EQ(draw.count, 12);
    // The same triangles as the ring conversion makes, each started one corner later: 0, 1, 2 is
    // written as 1, 2, 0. The winding does not change, so culling treats both paths alike.
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    const MTLVertexDescriptor& layout = *draw.pipeline->descriptor.vertexDescriptor;
    EXPECT_EQ(layout.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(layout.layouts[1].stride, 76);
}

TEST_F(MetalDrawTest, UploadsSkipLevelsAndKeepOversizedTexturesOut)
{
    // 1024 x 16 with 10 levels and 3 asked: only one level can go (16 >> 2 is below 8).
    const TextureID id = Device().CreateTextureID();
    std::vector<uint8_t> data(size_t(CalculateImageSizeWithMipMaps(1024, 16, RGBA32)), 1);
    Device().UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 1024, 16, RGBA32, 10, 0, 3, 0, 0);
    auto* texture = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(texture, nullptr);
    // One halving of 1024 x 16 gives 512 x 8, and the ten levels become nine.
    EXPECT_EQ(texture->width(), 512);
    EXPECT_EQ(texture->height(), 8);
    EXPECT_EQ(texture->descriptor().mipmapLevelCount, 9);

    // 8192 x 8192 with one level becomes the 1 x 1 placeholder.
    const TextureID big = Device().CreateTextureID();
    // No pixels are passed, which is allowed here because the placeholder brings its own single
    // pixel.
    Device().UploadTexture2D(big, kTexDim2D, nullptr, 0, 8192, 8192, RGBA32, 1, 0, 0, 0, 0);
    auto* placeholder = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(big));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->width(), 1);
    EXPECT_EQ(placeholder->LevelBytes(0), (std::vector<uint8_t>{0x80, 0x80, 0xFF, 0xFF}));
}

TEST_F(MetalDrawTest, AnUploadOfAnotherShapeRecreatesTheTexture)
{
    const TextureID id = UploadPixels(4, 4, 10);
    auto* first = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(id));
    // 4 x 4 pixels of four bytes are 64 bytes, the same shape as before. The texture object is
    // kept and its pixels are overwritten.
    std::vector<uint8_t> same(64, 20);
    Device().UploadTexture2D(id, kTexDim2D, same.data(), 64, 4, 4, RGBA32, 1, 0, 0, 0, 0);
    EXPECT_EQ(Device().GetNativeTexturePointer(id), first);
    EXPECT_EQ(first->LevelBytes(0)[0], 20);

    std::vector<uint8_t> bigger(256, 30);
    Device().UploadTexture2D(id, kTexDim2D, bigger.data(), 256, 8, 8, RGBA32, 1, 0, 0, 0, 0);
    // The id now stands for a new texture object, so a native pointer fetched earlier must be
    // fetched again.
    auto* second = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(id));
    EXPECT_EQ(second->width(), 8);
    EXPECT_EQ(second->LevelBytes(0)[255], 30);

    // Sub-uploads reach the level they name.
    const TextureID mipped = Device().CreateTextureID();
    // Three levels of 4 x 4, 2 x 2 and 1 x 1 pixels, all zero, so a later write stands out.
    std::vector<uint8_t> chain(size_t(CalculateImageSizeWithMipMaps(4, 4, RGBA32)), 0);
    Device().UploadTexture2D(mipped, kTexDim2D, chain.data(), int(chain.size()), 4, 4, RGBA32, 3, 0, 0, 0, 0);
    const uint8_t pixel[4] = {9, 8, 7, 6};
    // Writes one pixel at x = 1, y = 0 of level 1, which is byte 4 of that level. The same byte of
    // level 0 must stay 0.
    Device().UploadTextureSubData2D(mipped, pixel, 4, 1, 1, 0, 1, 1, RGBA32, 0);
    auto* mips = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(mipped));
    EXPECT_EQ(mips->LevelBytes(1)[4], 9);
    EXPECT_EQ(mips->LevelBytes(0)[4], 0);

    // A format with no Metal pixel format is refused.
    LogCapture log;
    const TextureID dxt = Device().CreateTextureID();
    Device().UploadTexture2D(dxt, kTexDim2D, same.data(), 8, 4, 4, DXT1, 1, 0, 0, 0, 0);
    EXPECT_EQ(Device().GetNativeTexturePointer(dxt), nullptr);
    EXPECT_TRUE(log.Contains("Metal: texture format 10 is not supported"));
}

TEST_F(MetalDrawTest, TexturesBindWithCachedSamplers)
{
    const TextureID id = UploadPixels(2, 2, 1);
    Device().SetTextureParams(id, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, true, 0);
    Device().SetTexture(kShaderTypeFragment, 3, 3, id, kTexDim2D, 0.0f);
    ASSERT_NE(Encoder(), nullptr);
    const MTLSamplerStateRef sampler = Encoder()->fragmentSampler(3);
    ASSERT_TRUE(sampler);
    EXPECT_EQ(sampler->descriptor.mipFilter, MTLSamplerMipFilterLinear);
    EXPECT_EQ(sampler->descriptor.sAddressMode, MTLSamplerAddressModeClampToEdge);
    // An anisotropy of 0 is raised to 1. Below, 32 is cut to 16, so the sampler receives a value
    // from 1 to 16.
    EXPECT_EQ(sampler->descriptor.maxAnisotropy, 1);
    EXPECT_EQ(sampler->descriptor.label, "Sampler_flt2_wrap1");

    // Bound again: nothing is sent. An unknown id leaves the binding as it was.
    ClearLog();
    Device().SetTexture(kShaderTypeFragment, 3, 3, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderTypeFragment, 3, 3, 999, kTexDim2D, 0.0f);
    EXPECT_EQ(CountCalls("encoder."), 0);
    EXPECT_EQ(Device().GetBoundTexture(kShaderTypeFragment, 3), id);

    const TextureID other = UploadPixels(2, 2, 2);
    Device().SetTextureParams(other, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 32, true, 0);
    Device().SetTexture(kShaderTypeFragment, 0, 0, other, kTexDim2D, 0.0f);
    EXPECT_EQ(Encoder()->fragmentSampler(0)->descriptor.maxAnisotropy, 16);
    const TextureID third = UploadPixels(2, 2, 3);
    Device().SetTextureParams(third, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, true, 0);
    Device().SetTexture(kShaderTypeFragment, 1, 1, third, kTexDim2D, 0.0f);
    // A different texture with equal settings shares the sampler object. Samplers are cached by
    // their settings and not by texture, so two exist: anisotropy 1 and 16.
    EXPECT_EQ(Encoder()->fragmentSampler(1), sampler);
    EXPECT_EQ(Device().GetSamplerCacheSize(), 2u);

    Device().DeleteTexture(third);
    EXPECT_EQ(Device().GetNativeTexturePointer(third), nullptr);
}
TEST_F(MetalDrawTest, DynamicChunksDrawByTheirTopology)
{
    ApplyStates();
    auto& dynamic = static_cast<DynamicMetalVBO&>(Device().GetDynamicVBO());
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // The cases give the topology, the vertices and indices to ask for, and the draw expected from
    // them. A strip is drawn without indices, while quads take none from the caller and are still
    // drawn indexed, with 8 vertices giving 12 indices.
    const struct
    {
        int topology;
        uint32_t vertices;
        uint32_t indices;
        bool indexed;
        MTLPrimitiveType primitive;
        int count;
    } cases[] = {
        {kDrawTriangleStrip, 5, 0, false, MTLPrimitiveTypeTriangleStrip, 5},
        {kDrawQuads, 8, 0, true, MTLPrimitiveTypeTriangle, 12},
        {kDrawIndexedLines, 4, 4, true, MTLPrimitiveTypeLine, 4},
        {kDrawIndexedPoints, 3, 3, true, MTLPrimitiveTypePoint, 3},
        {kDrawTriangles, 3, 3, true, MTLPrimitiveTypeTriangle, 3},
    };
    for (const auto& c : cases)
    {
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        ASSERT_TRUE(
            dynamic.GetChunk(1u << kShaderChannelVertex, c.vertices, c.indices, c.topology, &vertices, &indices));
        // Writes nothing for the cases without indices, whose count is 0.
        for (uint32_t i = 0; i < c.indices; ++i)
            indices[i] = uint16_t(i);
        dynamic.ReleaseChunk(c.vertices, c.indices);
        dynamic.DrawChunk(channels);
        ASSERT_NE(Encoder(), nullptr);
        EXPECT_EQ(LastDraw().indexed, c.indexed) << c.topology;
        EXPECT_EQ(LastDraw().primitive, c.primitive) << c.topology;
        EXPECT_EQ(LastDraw().count, c.count) << c.topology;
    }
    // Vertices without indices for an indexed topology draw nothing.
    const size_t draws = Encoder()->draws().size();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Three indices are asked for, but the release reports none. The draw goes by the released
    // counts, so the recorded list must not grow.
    dynamic.GetChunk(1u << kShaderChannelVertex, 3, 3, kDrawTriangles, &vertices, &indices);
    dynamic.ReleaseChunk(3, 0);
    dynamic.DrawChunk(channels);
    EXPECT_EQ(Encoder()->draws().size(), draws);
}

TEST_F(MetalDrawTest, ImmediateLineStripsAndPointsAreDrawn)
{
    ApplyStates();
    // Neither type is converted: three vertices go out as three, with the matching Metal
    // primitive.
    for (int type : {kPrimitiveLineStrip, kPrimitivePoints})
    {
        Device().ImmediateBegin(type);
        for (int i = 0; i < 3; ++i)
            Device().ImmediateVertex(float(i), 0, 0);
        Device().ImmediateEnd();
        ASSERT_NE(Encoder(), nullptr);
        EXPECT_EQ(LastDraw().primitive,
                  type == kPrimitiveLineStrip ? MTLPrimitiveTypeLineStrip : MTLPrimitiveTypePoint);
        EXPECT_EQ(LastDraw().count, 3);
    }
}

TEST_F(MetalDrawTest, CubeAndVolumeUploadsFillEveryFaceAndSlice)
{
    const TextureID cube = Device().CreateTextureID();
    // One face with its levels of 4 x 4, 2 x 2 and 1 x 1 takes 64 + 16 + 4 = 84 bytes. The faces
    // follow one another at that distance.
    const int faceBytes = CalculateImageSizeWithMipMaps(4, 4, RGBA32);
    std::vector<uint8_t> faces(size_t(faceBytes) * 6);
    for (int face = 0; face < 6; ++face)
        faces[size_t(face) * size_t(faceBytes)] = uint8_t(10 + face);
    Device().UploadTextureCube(cube, faces.data(), int(faces.size()), faceBytes, 4, RGBA32, 3, 0, 0);
    auto* cubeTexture = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(cube));
    ASSERT_NE(cubeTexture, nullptr);
    EXPECT_EQ(cubeTexture->descriptor().textureType, MTLTextureTypeCube);
    EXPECT_EQ(cubeTexture->descriptor().mipmapLevelCount, 3);
    EXPECT_EQ(cubeTexture->LevelBytes(0, 5)[0], 15);

    const TextureID volume = Device().CreateTextureID();
    // 2 x 2 pixels in 3 slices at 4 bytes are 48 bytes. Slice 2 starts at byte 32, where the mark
    // is set.
    std::vector<uint8_t> slices(2 * 2 * 3 * 4);
    slices[2 * 2 * 4 * 2] = 77; // first pixel of slice 2
    Device().UploadTexture3D(volume, slices.data(), int(slices.size()), 2, 2, 3, RGBA32, 1, 0);
    auto* volumeTexture = static_cast<MTLTexture*>(Device().GetNativeTexturePointer(volume));
    ASSERT_NE(volumeTexture, nullptr);
    EXPECT_EQ(volumeTexture->descriptor().textureType, MTLTextureType3D);
    EXPECT_EQ(volumeTexture->LevelBytes(0)[2 * 2 * 4 * 2], 77);
}

TEST_F(MetalDrawTest, ADestroyedSurfaceLeavesTheActiveTargets)
{
    RenderSurfaceHandle color =
        Device().CreateRenderColorSurface(Device().CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    // The id is read now, because DestroyRenderSurface sets the handle to null and the surface can
    // no longer be asked.
    const TextureID id = color->textureID;
    Device().SetRenderTargets(1, &color, nullptr, 0, 0);
    Device().DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    // The surface was an active target, so the device has to drop it as well, or it would keep a
    // pointer to a destroyed surface.
    EXPECT_EQ(Device().GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(Device().GetNativeTexturePointer(id), nullptr);
    // A back-buffer surface is never destroyed.
    RenderSurfaceHandle back = Device().GetBackBufferColorSurface();
    Device().DestroyRenderSurface(back);
    EXPECT_NE(back, nullptr);
}
TEST_F(MetalDrawTest, MaterialPropertyBlocksReachTheBlockAndTheTextureUnits)
{
    Quad();
    ApplyStates();
    auto vertex = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram(kTestVertexProgram));
    auto fragment = std::unique_ptr<GpuProgram>(CreateMetalGpuProgram(kTestFragmentProgram));
    GpuProgramParameters vertexParams;
    vertexParams.AddConstantBuffer(PropertyNameToID("xlatMtlShaderUniform"), 64, 0);
    vertexParams.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, 0, nullptr);
    GpuProgramParameters fragmentParams;
    // 32 bytes: _Color at 0 and the two floats of _Offset at 16. The texture goes to unit 2 and
    // takes no room in the block.
    fragmentParams.AddConstantBuffer(PropertyNameToID("xlatMtlShaderUniform"), 32, 0);
    fragmentParams.AddVectorParam(0, kShaderParamFloat, 4, "_Color", 0, nullptr);
    fragmentParams.AddVectorParam(16, kShaderParamFloat, 2, "_Offset", 0, nullptr);
    fragmentParams.AddTextureParam("_MainTex", 2, 2, kTexDim2D, nullptr);
    // Called once all the parameters have been added to both layouts.
    vertexParams.MakeReady();
    fragmentParams.MakeReady();
    // Values as the parameter buffer holds them: two vectors, then the texture entry.
    std::vector<uint8_t> buffer(16 * 2 + sizeof(TexEnvData), 0);
    // The buffer names texture 0 and holds zeros for both vectors. The values found after the draw
    // can therefore come only from the property block.
    TexEnvData none;
    none.textureID = 0;
    std::memcpy(buffer.data() + 32, &none, sizeof(none));
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &vertexParams, &fragmentParams};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr, buffer.data()};
    Device().SetShadersThreadable(programs, params, buffers);

    const TextureID texture = UploadPixels(2, 2, 5);
    // Three rows of four floats: the colour, the offset and the texture id carried as a float.
    const float vectors[] = {0.9f, 0.8f, 0.7f, 0.6f, 3.0f, 4.0f, 0, 0, float(texture), 0, 0, 0};
    // Three ints per property: the name, a kind (0 for the vectors, 2 for the texture) and the row
    // of its value. _Offset is thus read from row 1.
    const int32_t ints[] = {PropertyNameToID("_Color"),   0, 0, PropertyNameToID("_Offset"), 0, 1,
                            PropertyNameToID("_MainTex"), 2, 2};
    Device().SetMaterialProperties(vectors, 3, ints, 9);
    Draw();
    const uint8_t* block =
        static_cast<const uint8_t*>(Encoder()->fragmentBuffer(0)->contents()) + Encoder()->fragmentBufferOffset(0);
    float color[4];
    std::memcpy(color, block, 16);
    EXPECT_EQ(color[0], 0.9f);
    EXPECT_EQ(color[3], 0.6f);
    float offset[4];
    std::memcpy(offset, block + 16, 16);
    EXPECT_EQ(offset[1], 4.0f);
    EXPECT_EQ(offset[2], 0.0f); // only the parameter's two components are written
    ASSERT_TRUE(Encoder()->fragmentTexture(2));
    EXPECT_EQ(Encoder()->fragmentTexture(2).get(), Device().GetNativeTexturePointer(texture));
    // The draw uses the properties up, so a following draw does not inherit them.
    EXPECT_TRUE(Device().GetMaterialVectors().empty());
    EXPECT_TRUE(Device().GetMaterialInts().empty());
}
TEST_F(MetalDrawTest, UploadedTexturesCountTheirMemoryUntilDeleted)
{
    const TextureID plain = UploadPixels(4, 4, 1);
    // Later used just as a key to look up the size. After the texture is replaced, it must not be
    // read through.
    const void* plainTexture = Device().GetNativeTexturePointer(plain);
    EXPECT_EQ(GetExternalAllocationSize(plainTexture), 64u);
    const TextureID mipped = Device().CreateTextureID();
    std::vector<uint8_t> chain(size_t(CalculateImageSizeWithMipMaps(8, 8, RGBA32)), 0);
    Device().UploadTexture2D(mipped, kTexDim2D, chain.data(), int(chain.size()), 8, 8, RGBA32, 4, 0, 0, 0, 0);
    // A texture with levels is counted as its base size times 1.33: 256 x 1.33 is 340.48, cut to
    // 340. The real chain of 256 + 64 + 16 + 4 bytes is also 340.
    EXPECT_EQ(GetExternalAllocationSize(Device().GetNativeTexturePointer(mipped)), size_t(256 * 1.33));
    // A new shape replaces the count of the old texture.
    std::vector<uint8_t> bigger(8 * 8 * 4, 0);
    Device().UploadTexture2D(plain, kTexDim2D, bigger.data(), int(bigger.size()), 8, 8, RGBA32, 1, 0, 0, 0, 0);
    // The count of the replaced texture must go to 0, or repeated changes of shape would make the
    // total grow without end.
    EXPECT_EQ(GetExternalAllocationSize(plainTexture), 0u);
    // Fetched before the deletion, as the id gives no pointer afterwards.
    const void* biggerTexture = Device().GetNativeTexturePointer(plain);
    EXPECT_EQ(GetExternalAllocationSize(biggerTexture), 256u);
    Device().DeleteTexture(plain);
    EXPECT_EQ(GetExternalAllocationSize(biggerTexture), 0u);
}
} // namespace
