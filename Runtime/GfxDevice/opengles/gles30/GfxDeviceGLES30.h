#pragma once
// The graphics device that renders through OpenGL ES 3 on one GL context (renderer kind
// 11). Like the OpenGL ES 2 device it changes GL state only through cached values and
// builds render-state objects once per descriptor, and it draws with GLSL programmes or
// generated fixed-function ones. Beyond it: framebuffers are bound at once from a cache
// of framebuffer objects, GPU buffers come from a frame-aware pool, textures use the
// sized OpenGL ES 3 formats (3D included), skinned meshes can be deformed by transform
// feedback, built-in matrices may live in uniform blocks and contents are invalidated
// rather than discarded. GL errors are not polled. Every operation runs on the thread
// that owns the context.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/UniformBuffersGLES.h"
#include "Runtime/Math/Matrix4x4.h"

#include <memory>
#include <vector>

class DataBufferGLES30;
class DynamicGLES3VBO;
class FramebufferCacheGLES30;
class GlslGpuProgramGLES;
class RenderSurfaceGLES30;
struct FramebufferGLES30;

constexpr int kMaxTextureUnitsGLES30 = 32;
constexpr int kMaxImmediateTexCoordsGLES30 = 32;

// The immediate-mode vertex (412 bytes): position, normal, colour bytes and 32 texture
// coordinates.
struct ImmediateVertexGLES30
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[kMaxImmediateTexCoordsGLES30][3];
};
static_assert(sizeof(ImmediateVertexGLES30) == 412, "immediate vertices are 412 bytes");

class GfxDeviceGLES30 final : public GfxDeviceGLES
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    // --- State ---------------------------------------------------------------------------
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;

    // --- Transforms ----------------------------------------------------------------------
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetNormalizationBackface(int32_t normalization, bool backface) override;

    // --- Fixed-function values, viewport ---------------------------------------------------
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;

    // --- Textures --------------------------------------------------------------------------
    TextureCombinersHandle CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                  const GfxPropertySource* props, bool hasVertexColor,
                                                  bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle combiners, const GfxPropertySource* props) override;
    void SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture, int32_t dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap, int32_t anisoLevel,
                          bool hasMipMap, int32_t colorSpace) override;
    void SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                             const float matrix[16]) override;

    // --- Programmes, lights, fog -------------------------------------------------------------
    void SetConstantBufferInfo(int32_t id, int32_t size) override;
    void DisableLights(int32_t startLight) override;

    // --- Geometry and skinning ---------------------------------------------------------------
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int32_t boneCount, const float (*poses)[16]) override;

    // --- Render surfaces -----------------------------------------------------------------------
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t depth, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;

    // --- Texture uploads ------------------------------------------------------------------------
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t skipMipLevels,
                         int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
                                int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
                         int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    // --- Frames ----------------------------------------------------------------------------------
    void BeginFrame() override;
    void EndFrame() override;

    // --- Immediate mode ----------------------------------------------------------------------------
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType) override;
    void ImmediateEnd() override;

    // --- Read-back, draw preparation -----------------------------------------------------------------
    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override;
    uint32_t BeginFrameCapture(int32_t left, int32_t bottom, int32_t width, int32_t height) override;
    bool IsFrameCaptureReady(uint32_t capture) override;
    bool FinishFrameCapture(uint32_t capture, uint8_t* rgba32) override;
    bool ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int32_t unit) const override;
    bool IsNormalRequiredForTexGen(int32_t unit) const override;
    bool IsPositionRequiredForTexGenAny() const override;
    bool IsNormalRequiredForTexGenAny() const override;
    void ReloadResources() override;

    // --- Threadable device -------------------------------------------------------------------------
    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                       const float (*texColors)[4]) override;

    // --- For the buffers, surfaces, skinning and platform entry points ---------------------------
    // Draw calls of the device and its buffers (16-bit indices): left out while the back
    // buffer of a frame that is not drawn is bound (SetBackBufferDrawn).
    void DrawArrays(uint32_t mode, int32_t first, int32_t count);
    void DrawElements(uint32_t mode, int32_t count, const void* indices);
    bool SkipsBackBufferDraw() const { return !m_BackBufferDrawn && m_ActiveFramebuffer == m_DefaultFramebuffer; }
    bool SkipsDrawing() const override { return SkipsBackBufferDraw(); }
    // A draw left out (SkipsDrawing): the per-draw values it would have taken are dropped,
    // the rest of the pending state waits for the next draw made.
    void SkipDrawCall();
    uint32_t GetPositionTexGenMask() const { return IsShaderActive(0) ? 0u : m_PositionTexGenMask; }
    uint32_t GetNormalTexGenMask() const { return IsShaderActive(0) ? 0u : m_NormalTexGenMask; }
    // Selects a texture unit through the cache.
    void SetActiveTextureUnitGLES30(int unit);
    // The bound texture of unit 0 changed behind the cache (skinning textures).
    void ForgetTextureUnit(int unit);
    FramebufferCacheGLES30& GetFramebufferCache();
    const FramebufferGLES30* GetActiveFramebuffer() const { return m_ActiveFramebuffer; }
    const FramebufferGLES30* GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void SetDefaultFramebuffer(const FramebufferGLES30* framebuffer);
    // Binds the default framebuffer and makes it the active target.
    void BindDefaultAsActive();
    // Binds the active target again (someone else bound framebuffers).
    void RebindActiveFramebuffer();
    // A surface is going away outside DestroyRenderSurface: forget every record using it.
    void ForgetSurface(RenderSurfaceGLES30* surface);
    RenderSurfaceGLES30* GetBackBufferColorDummy() const { return m_BackBufferColorDummy; }
    RenderSurfaceGLES30* GetBackBufferDepthDummy() const { return m_BackBufferDepthDummy; }
    UniformBuffersGLES& GetUniformBuffers() { return m_UniformBuffers; }
    bool IsFrameInProgress() const { return m_FrameInProgress; }
    size_t GetImmediateVertexCount() const { return m_ImmediateVertices.size(); }
    // Whether the last immediate draw went through a pooled buffer (else client memory).
    bool LastImmediateUsedBuffer() const { return m_LastImmediateUsedBuffer; }

private:
    // The state block: set up at construction, reset to "unknown" by InvalidateState,
    // released at destruction.
    void InitDeviceStateGLES30();
    void ResetDeviceStateGLES30();
    void DestroyDeviceStateGLES30();
    void ApplyFrontFace();
    void WriteBuiltinToBlock(const BuiltinParamIndex& entry, const GpuProgramParameters* params, const float* value,
                             int bytes) final;
    TransformStateGLES CurrentTransforms() final;
    void ApplyMaterialPropertyBlock(bool hasProgram, const GpuProgramParameters* params, int variant = 0);
    void BindUniformBlocksOf(const GpuProgramParameters* params);
    // The world-view product, formed when the world or view matrix changed since.
    void UpdateWorldView();
    void UploadModelViewProjection(int location) final;
    void DrawImmediate();
    bool CaptureFromActive(int x, int y, int width, int height, uint8_t* rgba);
    void ReleaseImmediateBuffers();
    void SetTexGenBits(int unit, int texGen);

    // Transforms.
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    Matrix4x4f m_ViewProjection;
    bool m_WorldViewDirty = true;

    // Fixed-function values.

    // GL state cache ("unknown" is -1).
    RenderStateObjectsGLES m_StateObjects;
    const DeviceBlendStateGLES* m_CurrentBlend = nullptr;
    const DeviceStencilStateGLES* m_CurrentStencil = nullptr;
    uint32_t m_BlendFactors[4] = {};
    uint32_t m_BlendEquations[2] = {};
    bool m_BlendFuncKnown = false;
    int32_t m_DepthFunc = -1;
    struct UnitBinding
    {
        int32_t texture = -1; // GL name, -1 unknown
        int32_t dimension = -1;
        float bias = 0.0f;
    };
    UnitBinding m_Units[kMaxTextureUnitsGLES30];

    // Programmes.
    UniformBuffersGLES m_UniformBuffers;

    // Geometry.
    std::unique_ptr<DynamicGLES3VBO> m_DynamicVBO;
    std::vector<ImmediateVertexGLES30> m_ImmediateVertices;
    ImmediateVertexGLES30 m_ImmediateCurrent{};
    int32_t m_ImmediateMode = kPrimitiveTriangles;
    DataBufferGLES30* m_ImmediateQuadBuffer = nullptr;
    bool m_LastImmediateUsedBuffer = false;

    // Render targets.
    std::unique_ptr<FramebufferCacheGLES30> m_FramebufferCache;
    const FramebufferGLES30* m_ActiveFramebuffer = nullptr;
    const FramebufferGLES30* m_DefaultFramebuffer = nullptr;
    RenderSurfaceGLES30* m_BackBufferColorDummy = nullptr;
    RenderSurfaceGLES30* m_BackBufferDepthDummy = nullptr;
    bool m_FrameInProgress = false;

    // Frame captures (BeginFrameCapture): copied aside at once, the copy read once its fence
    // has passed. A record whose handle is 0 is free and keeps its copy's renderbuffer for
    // the next one.
    struct FrameCaptureGLES30
    {
        uint32_t handle = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        void* fence = nullptr; // the copy's
        uint32_t framebuffer = 0;
        uint32_t renderbuffer = 0;
        int32_t copyWidth = 0;
        int32_t copyHeight = 0;
    };
    FrameCaptureGLES30* FindFrameCapture(uint32_t handle);
    void CopyFrameCapture(FrameCaptureGLES30& capture, int attachment);
    void DeleteFrameCaptures(bool namesLive);
    std::vector<FrameCaptureGLES30> m_FrameCaptures;
    uint32_t m_LastFrameCaptureHandle = 0;
    int8_t m_ReadsRowsReversed = -1; // -1: not asked yet
};

void UseProgramGLES(uint32_t program);
void ClearGeneratedShaderCaches();
// Programmes are made current through the programme cache both OpenGL ES devices share.
inline void UseProgramGLES30(uint32_t program)
{
    UseProgramGLES(program);
}
// The generated fixed-function programmes and shaders (the cache both devices share).
inline void ClearGeneratedShaderCachesGLES30()
{
    ClearGeneratedShaderCaches();
}

// Creates the device on the current context (platform set-up and capability probe
// first); null when no OpenGL ES 3 context is current.
GfxDevice* CreateGfxDeviceGLES30();
// Registers the creator for renderer kind 11 and the "!!GLES3" programme constructor.
void RegisterGfxDeviceGLES30();
// The real device when it is an OpenGL ES 3 device, else null.
GfxDeviceGLES30* GetGLES30Device();

// Platform hooks the device calls (filled by the platform classes; each may be null).
struct GLES30PlatformHooks : GLESContextHooks
{
    bool (*prepareRendering)() = nullptr;
};
void SetGLES30PlatformHooks(const GLES30PlatformHooks& hooks);
