/*
 * Holds the CPU-side state that Metal draws are built from; the encoder and the pass state sit
 * outside the object, in the MetalContext that GetMetalContext() returns. Code that records
 * commands calls EnsurePassBegun() first and GetEncoder() after it, since the getter only reads
 * the encoder and does not create one. Pipeline and depth-stencil objects are cached in maps keyed
 * by the raw bytes of two key structures, so how a key is filled decides whether a lookup hits.
 * GpuProgramMetal calls back into the device: it writes uniforms through GetConstantBufferPool()
 * and binds textures through SetTexture() and SetTextureTransform().
 */
#pragma once
// The Metal graphics device. It records into the frame's command buffer: render passes
// begin lazily before the first draw or clear (a clear right after a target change is
// the pass's load action), render state is baked into cached pipeline and depth-stencil
// states right before each draw, uniforms go to a per-draw constant block, and textures
// live in a registry by texture id. Threadable: every operation runs on the thread that
// owns the device (main thread or render thread).

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/ConstantBufferPoolMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Only declared here, so the type is incomplete in this header. The unique_ptr member needs the
// full type to delete it, which is why the device's destructor must be defined in a source file
// that includes the class.
class DynamicMetalVBO;
class GpuProgramMetal;
struct TextureEntryMetal;
struct VertexLayoutMetal;

// One immediate-mode vertex (76 bytes).
struct ImmediateVertexMetal
{
    // Offsets are position 0, normal 12, colour 24 and texture coordinates 28; 12 + 12 + 4 + 48
    // gives 76. Every member is a multiple of four bytes, so there is no padding. A vertex layout
    // that describes this structure has to change with it.
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexMetal) == 76, "immediate vertices are 76 bytes");

// The pipeline-state cache key (pointers at native size; zero-filled, compared byte-wise).
struct PipelineStateKey
{
    // With 8-byte pointers the members end at byte 68 and the size rounds up to 72, so four bytes
    // of unnamed tail padding take part in the comparison too. Clear the whole structure before
    // filling it, or two equal states can differ in the padding and miss the cache. Pointers
    // compare by address, not by what they point to.
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexLayoutMetal* layout;
    const DeviceBlendState* blendState;
    // Metal ties a pipeline state to the attachment formats and the sample count it was built
    // with, so the same programs drawn into another kind of target need another pipeline.
    uint32_t colorFormats[4];
    uint32_t depthFormat;
    uint32_t stencilFormat;
    // One program object can give a different Metal function for each fog mode (see
    // GpuProgramMetal::GetFunctionForFog), so the program pointers alone do not identify the
    // pipeline.
    int32_t fogMode;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t zero[2];
};

// Key of the depth-stencil cache, compared as bytes like the pipeline key. With 8-byte pointers it
// is 16 + 1 + 7 = 24 bytes, and the zero bytes fill what would otherwise be padding. The invert
// byte gives the same pair of states two separate entries.
struct DepthStencilKey
{
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    uint8_t invert;
    uint8_t zero[7];
};

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(MTLDeviceRef device);
    ~GfxDeviceMetal() override;

    // --- Frames, passes, targets (device core) --------------------------------------------
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    // The request is dropped and the getter answers false even after SetSRGBWrite(true). In Metal
    // the conversion to sRGB on write follows from the pixel format of the attachment, not from a
    // switch on the encoder.
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void GetViewport(int32_t out[4]) const override;
    void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int32_t out[4]) const override;
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    bool IsRenderingAllowed() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    void ReloadResources() override {}
    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override;
    bool ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    int32_t GetActiveSurfaceWidth() const override;
    int32_t GetActiveSurfaceHeight() const override;
    void* GetNativeDevicePointer() override;
    // The null result means that this device hands out no skinning info, so the four functions
    // below have nothing to free, run or update.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int32_t, const float (*)[16]) override {}
    bool IsCombineModeSupported(uint32_t) override { return true; }
    void DestroyGpuProgramParameters(GpuProgramParameters* params) override;
    bool IsShaderActive(int32_t shaderType) const override;
    int CreateShaderParameters(GpuSubProgram*, int32_t) override { return 0; }

    // Begins the pass when none is open (before any encoder use).
    void EnsurePassBegun()
    {
        // An open pass is left as it is. Otherwise a pass begins with no clear flags, so code that
        // wants its clear to become the load action has to call BeginPass with the flags before
        // anything gets here.
        if (GetMetalContext().passState != kMetalPassOpen)
            BeginPass(0, nullptr, 1.0f, 0);
    }
    // Has to accept a null colour when clearFlags is 0, because EnsurePassBegun calls it that way.
    void BeginPass(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    void EndPass();
    // A borrowed pointer; the context holds the reference. A Metal encoder takes no commands once
    // its encoding has ended, so fetch it again after a pass change instead of storing it.
    MTLRenderCommandEncoder* GetEncoder() { return GetMetalContext().encoder.get(); }
    void AddTargetChangeStat() { ++m_TargetChanges; }
    int GetTargetChangeCount() const { return m_TargetChanges; }

    // --- Render state, pipelines, draw preparation ---------------------------------------
    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetNormalizationBackface(int32_t normalization, bool backface) override;
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_BuiltinValues.Mat(kShaderMatView); }
    // Two projections are kept: m_Projection, and the one among the built-in shader values that
    // GetDeviceProjectionMatrix returns. GpuProgramMetal::WriteParameters copies built-in matrices
    // from such a value set, so changing m_Projection alone does not reach a shader. The matrix
    // getters return pointers into the device; copy the 16 floats if they must outlive the next
    // change.
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_BuiltinValues.Mat(kShaderMatProj); }
    void SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetAmbient(const float color[4]) override;
    void SetLight(int32_t light, const GfxVertexLight& data) override;
    void DisableLights(int32_t startLight) override;
    TextureCombinersHandle CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                  const GfxPropertySource* props, bool hasVertexColor,
                                                  bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const GfxPropertySource* props) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                       const float (*texColors)[4]) override;
    void SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                             const float matrix[16]) override;
    bool IsPositionRequiredForTexGen(int32_t unit) const override;
    bool IsNormalRequiredForTexGen(int32_t unit) const override;
    bool IsPositionRequiredForTexGenAny() const override;
    bool IsNormalRequiredForTexGenAny() const override;
    // The three arrays run in parallel by shader type. A buffer is packed in the order that
    // GpuProgramMetal::ApplyGpuProgram reads it: global values, constant-buffer values, then
    // texture entries. It carries no type tags, so it can only be read with the parameter layout
    // at the same index.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const buffers[kShaderTypeCount]) override;

    // For the vertex buffers: false (nothing may be drawn) without a layout.
    bool PrepareDraw(const VertexLayoutMetal* layout, const ChannelAssigns& channels);
    void SetVertexStream(const MTLBufferRef& buffer, int offset, int index);
    void BindDefaultColorStream();
    // The fixed-function key of the current state for a draw.
    struct FixedFunctionStateGLES BuildFixedFunctionState(bool hasVertexColor, bool normalInput) const;
    size_t GetPipelineCacheSize() const { return m_PipelineCache.size(); }
    size_t GetDepthStencilCacheSize() const { return m_DepthStencilCache.size(); }
    int GetPipelineCreations() const { return m_PipelineCreations; }
    const FixedFunctionInputsGLES& GetStages() const { return m_FF; }
    int GetStageCount() const { return m_FF.textureCount; }

    // --- Constants, fog, immediate mode ---------------------------------------------------
    void BeforeDrawCall(bool immediateMode) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void ImmediateBegin(int32_t primitiveType) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateEnd() override;
    // Handed out non-const because GpuProgramMetal::WriteParameters stores uniforms straight into
    // the block that StageData returns for its stage.
    ConstantBufferPool& GetConstantBufferPool() { return m_ConstantBufferPool; }
    const MTLBufferRef& GetFogBuffer() const { return m_FogBuffer; }
    int GetFogWriteOffset() const { return m_FogWriteOffset; }
    const std::vector<ImmediateVertexMetal>& GetImmediateVertices() const { return m_ImmediateVertices; }
    const ImmediateVertexMetal& GetCurrentImmediateVertex() const { return m_ImmediateVertex; }

    // --- Vertex buffers -------------------------------------------------------------------
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    // The device keeps ownership of this one through m_DynamicVBO; it must not be passed to
    // DeleteVBO, which pairs with CreateVBO.
    DynamicVBO& GetDynamicVBO() override;
    void StartFrameRings(int frame);

    // --- Textures, surfaces, samplers ------------------------------------------------------
    void SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture, int32_t dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap, int32_t anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
                                int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
                         int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t depth, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    intptr_t ResolveTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, intptr_t native) override;
    void RegisterNativeTextureThreadable(TextureID texture, intptr_t native) override;
    void UnregisterNativeTextureThreadable(TextureID texture);
    // Metal sampler states cannot be changed after creation, so a texture whose filter or wrap
    // setting changes needs another sampler object. The 64-bit cache key has to cover every
    // setting that goes into the sampler, or two textures would share the wrong one.
    MTLSamplerStateRef GetSampler(const TextureEntryMetal& entry);
    size_t GetSamplerCacheSize() const { return m_Samplers.size(); }
    // Neither index is checked: shaderType must be below kShaderTypeCount and unit in 0 to 31.
    TextureID GetBoundTexture(int shaderType, int unit) const { return m_BoundTextures[shaderType][unit]; }

private:
    // The bytes in out are in the format reported through outFormat, so look at it before treating
    // them as RGBA.
    void ReadSurfaceSync(RenderSurfaceMetal& surface, int left, int bottom, int width, int height,
                         std::vector<uint8_t>& out, int& outFormat);
    void RestartAfterReadback();
    void UploadTextureCore(TextureID texture, const uint8_t* data, int width, int height, int format, int mipCount,
                           int colorSpace);
    void ApplyMaterialProperties();
    void ComputeWorldView();

    // Transforms (the view lives in the built-in "zozez_MatrixV").
    float m_World[16];
    float m_Projection[16];
    float m_WorldView[16];
    // World and view change separately, so each has its own flag for the derived m_WorldView. Both
    // start true because m_WorldView has no initial value here and must be computed before its
    // first use.
    bool m_WorldChanged = true;
    bool m_ViewChanged = true;
    int m_LastBeginFrame = -1;
    int m_TargetChanges = 0;

    // Render state.
    RenderStateObjectsGLES m_StateObjects{0};
    // Four non-owning pointers to the current state objects, all null until something has been
    // set.
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    // Starts at -1, which no 8-bit stencil reference can equal, so the first real value, even 0,
    // counts as a change.
    int32_t m_StencilRef = -1;
    // A new Metal render encoder starts from default state, so raster and depth-stencil state have
    // to be sent again in each new pass even if the pointers above have not changed. Blending
    // needs no such flag: it is part of the pipeline, and another blend state shows up as another
    // PipelineStateKey.
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_UserBackface = false;
    bool m_BackfaceFlag = false;
    int32_t m_NormalizationMode = 0;
    bool m_Wireframe = false;
    GpuProgramMetal* m_Programs[kShaderTypeCount] = {};
    // This array and the next hold addresses, not values. The layouts and packed buffers have to
    // stay alive and unchanged for as long as a draw may still read them.
    const GpuProgramParameters* m_ProgramParams[kShaderTypeCount] = {};
    const uint8_t* m_ProgramBuffers[kShaderTypeCount] = {};
    bool m_UsingShaders = false;
    bool m_FixedFunctionActive = false;
    FixedFunctionInputsGLES m_FF; // stages, lighting, lights
    float m_Material[4][4] = {};  // ambient, diffuse, specular, emissive
    float m_Shininess = 0.0f;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    MTLBufferRef m_DefaultColorStream;
    ConstantBufferPool m_ConstantBufferPool;
    // std::array supplies the byte-wise ordering that std::map needs, which the key structures
    // themselves lack; a key is copied into the array as raw bytes. The order has no meaning
    // beyond lookup.
    std::map<std::array<uint8_t, sizeof(DepthStencilKey)>, MTLDepthStencilStateRef> m_DepthStencilCache;
    std::map<std::array<uint8_t, sizeof(PipelineStateKey)>, MTLRenderPipelineStateRef> m_PipelineCache;
    // Building a Metal pipeline state is slow. If this count keeps rising while the scene stays
    // the same, look for a key field or padding byte that varies between equal states.
    int m_PipelineCreations = 0;
    TextureID m_BoundTextures[kShaderTypeCount][32];
    MTLBufferRef m_VertexStreams[4];
    // -1 is not a valid buffer offset, so the first bind of a slot cannot pass for a repeat, even
    // at offset 0.
    int m_VertexStreamOffsets[4] = {-1, -1, -1, -1};
    MTLRenderPipelineStateRef m_CurrentPipeline;
    // Separate from m_CurrentPipeline because a new encoder has no pipeline: the same object must
    // then be set again although the reference still matches.
    bool m_PipelineSet = false;

    // Fog ring and immediate mode.
    MTLBufferRef m_FogBuffer;
    int m_FogWriteOffset = 0;
    float m_FogCached[8];
    std::vector<ImmediateVertexMetal> m_ImmediateVertices;
    int32_t m_ImmediateType = 0;
    // The vertex being put together, kept apart from the list above. Its attributes persist
    // between vertices, as immediate mode expects, so a colour set once applies to those that
    // follow.
    ImmediateVertexMetal m_ImmediateVertex = {};
    ChannelAssigns m_ImmediateChannels;

    // Geometry.
    std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;

    // Samplers by key.
    std::map<uint64_t, MTLSamplerStateRef> m_Samplers;
};

// Whether a parameter layout is one of the generated fixed-function layouts.
bool IsFixedFunctionLayoutMetal(const GpuProgramParameters* params);

// The Metal device of the process (null when none exists).
GfxDeviceMetal* GetGfxDeviceMetal();
// Creates the device when the platform layer has a Metal device; null otherwise.
GfxDeviceMetal* CreateMetalGfxDevice();
// Registers CreateMetalGfxDevice for renderer kind 16 and the Metal programme factory.
void RegisterGfxDeviceMetal();
