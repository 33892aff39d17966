#pragma once
// The graphics device that renders through OpenGL ES 2 on one GL context. Every GL state
// call is guarded by a cached value; render-state objects are created once per
// descriptor; GLSL programmes, or generated fixed-function programmes when none is
// bound, are applied before each draw. GL errors are not polled. All operations run on
// the thread that owns the context.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/RenderSurfaceGLES20.h"

#include <map>
#include <memory>
#include <vector>

class GlslGpuProgramGLES;
class DynamicGLES2VBO;

struct DeviceBlendStateGLES2 : DeviceBlendState
{
    uint8_t colorMask = 15; // R 8, G 4, B 2, A 1
    int32_t alphaFunc = 0;
};
struct DeviceDepthStateGLES2 : DeviceDepthState
{
    int32_t depthFunc = 0; // GL function
};
struct DeviceStencilStateGLES2 : DeviceStencilState
{
    uint32_t stencilFuncFront = 0, stencilFailOpFront = 0, depthFailOpFront = 0, depthPassOpFront = 0;
    uint32_t stencilFuncBack = 0, stencilFailOpBack = 0, depthFailOpBack = 0, depthPassOpBack = 0;
};
struct DeviceRasterStateGLES2 : DeviceRasterState
{
};

// The immediate-mode vertex (124 bytes).
struct ImmediateVertexGLES
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[8][3];
};
static_assert(sizeof(ImmediateVertexGLES) == 124, "immediate vertices are 124 bytes");

// Immediate mode: the vertices since ImmediateBegin, the primitive mode, the current
// normal, colour and texture coordinates, the quad index list (2048 quads) and the static
// index buffer made from its first 1024 quads on the first quad draw.
struct ImmediateModeGLES
{
    std::vector<ImmediateVertexGLES> vertices;
    int32_t mode = 0;
    ImmediateVertexGLES current{};
    std::vector<uint16_t> quadIndices;
    uint32_t quadBuffer = 0;
};

class GfxDeviceGLES20 : public GfxDeviceGLES
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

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

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(int32_t normalization, bool backface) override;

    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;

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

    void DisableLights(int32_t startLight) override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int32_t, const float (*)[16]) override {}

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override
    {
        return CreateColorSurfaceGLES2(texture, width, height, samples, dimension, createFlags, format);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t, int32_t depthFormat, uint32_t createFlags) override
    {
        return CreateDepthSurfaceGLES2(texture, width, height, samples, createFlags, depthFormat);
    }
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override
    {
        SetRenderTargetsGLES2(count, colors, depth, mipLevel, face);
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override
    {
        MarkSurfaceContentsDiscarded(static_cast<RenderSurfaceGLES2*>(surface));
    }
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat, int depthFormat) const override;

    void RegisterNativeTexture(TextureID texture, intptr_t native) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t, int32_t skipMipLevels, int32_t,
                         int32_t colorSpace) override
    {
        UploadTexture2DGLES2(texture, dimension, data, dataSize, width, height, format, mipCount, skipMipLevels,
                             colorSpace);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
                                int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace) override
    {
        UploadTextureSubData2DGLES2(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    }
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t, int32_t colorSpace) override
    {
        UploadTextureCubeGLES2(texture, data, dataSize, faceDataSize, size, format, mipCount, colorSpace);
    }
    void UploadTexture3D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t) override;
    void DeleteTexture(TextureID texture) override;
    void* GetNativeTexturePointer(TextureID texture) override;

    void BeginFrame() override;
    void EndFrame() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override;
    bool ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override
    {
        return ReadbackImageGLES2(image, left, bottom, width, height, destX, destY);
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y, int32_t width,
                               int32_t height) override
    {
        GrabIntoTextureGLES2(static_cast<RenderSurfaceGLES2*>(color), x, y, width, height);
    }
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int32_t unit) const override;
    bool IsNormalRequiredForTexGen(int32_t unit) const override;
    bool IsPositionRequiredForTexGenAny() const override;
    bool IsNormalRequiredForTexGenAny() const override;
    void ReloadResources() override;
    int32_t GetDefaultRTFormat() const override;
    int32_t GetDefaultHDRRTFormat() const override;
    // The default render-texture format while drawing into color (null: the back buffer).
    int32_t GetDefaultRTFormatFor(const RenderSurfaceGLES2* color) const;

    void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                       const float (*texColors)[4]) override;

    // --- For the vertex buffers, surfaces and platform entry points. ---------------------
    // Draw calls of the device and its buffers (16-bit indices): left out while the back
    // buffer of a frame that is not drawn is bound (SetBackBufferDrawn).
    void DrawArrays(uint32_t mode, int32_t first, int32_t count);
    void DrawElements(uint32_t mode, int32_t count, const void* indices);
    bool SkipsBackBufferDraw() const { return !m_BackBufferDrawn && m_BoundSet.color[0] == &m_BackColor; }
    // The target of the next draw is the one waiting to be bound, if any.
    bool SkipsDrawing() const override
    {
        return !m_BackBufferDrawn && (m_BoundNow ? m_BoundSet : m_ActiveSet).color[0] == &m_BackColor;
    }
    uint32_t GetPositionTexGenMask() const { return IsShaderActive(0) ? 0u : m_PositionTexGenMask; }
    uint32_t GetNormalTexGenMask() const { return IsShaderActive(0) ? 0u : m_NormalTexGenMask; }
    int GetActiveTextureUnitCount() const { return m_FF.textureCount; }
    // The vertex channels the current programme reads (bit per channel), for missing channels.
    void BindPendingRenderTarget();
    void ForgetBlendState() { m_CurrentBlend = nullptr; }
    // Someone else bound framebuffers: bind the active target again before the next use.
    void ForgetBoundRenderTarget() { m_BoundNow = false; }
    FramebufferCacheGLES2& GetFramebufferCache() { return m_FramebufferCache; }
    RenderSurfaceGLES2& GetBackBufferColorGLES() { return m_BackColor; }
    RenderSurfaceGLES2& GetBackBufferDepthGLES() { return m_BackDepth; }
    void SetBackBufferSet(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, uint32_t framebuffer);
    void MarkBackBufferForClear(bool makeActive);
    bool IsBoundNow() const { return m_BoundNow; }
    const RenderTargetSetGLES2& GetActiveSet() const { return m_ActiveSet; }
    const RenderTargetSetGLES2& GetBoundSet() const { return m_BoundSet; }
    bool ReuploadThisFrame() const { return m_ReuploadFlag; }
    void SetReuploadFlag() { m_ReuploadFlag = true; }
    // Binds a texture on unit 0 through the unit cache.
    void BindTextureUnit0(uint32_t glTexture, int dimension);

private:
    // Texture uploads (the device's upload operations).
    void UploadTexture2DGLES2(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                              int32_t width, int32_t height, int32_t format, int32_t mipCount, int32_t skipMipLevels,
                              int32_t colorSpace);
    void UploadTextureSubData2DGLES2(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                     int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                     int32_t colorSpace);
    void UploadTextureCubeGLES2(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                                int32_t size, int32_t format, int32_t mipCount, int32_t colorSpace);
    // Render surfaces and targets (the device's surface operations).
    RenderSurfaceGLES2* CreateColorSurfaceGLES2(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                int32_t dimension, uint32_t createFlags, int32_t format);
    RenderSurfaceGLES2* CreateDepthSurfaceGLES2(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                uint32_t createFlags, int32_t depthFormat);
    void DestroySurfaceGLES2(RenderSurfaceGLES2* surface);
    // True when the set differs from the active one (it becomes active, bound at next use).
    bool SetRenderTargetsGLES2(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                               int32_t mipLevel, int32_t face);
    void MarkSurfaceContentsDiscarded(RenderSurfaceGLES2* surface);
    bool ReadbackImageGLES2(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                            int32_t destX, int32_t destY);
    void GrabIntoTextureGLES2(RenderSurfaceGLES2* surface, int32_t x, int32_t y, int32_t width, int32_t height);
    // Clears what the bound set's surfaces are marked to clear (after binding), or discards
    // what they are marked to discard (before leaving them).
    void ApplySurfaceMarks(bool afterBind);
    // Binds the bound set's framebuffer and applies the stored viewport and scissor.
    void BindActiveFramebuffer();
    // Discards the back buffer's depth and stencil when the back buffer is bound.
    void DiscardBackBufferDepth();
    // Resolves the bound multisampled colour into surface (null: the back buffer) with the
    // APPLE extension.
    void ResolveMultisampleAPPLE(RenderSurfaceGLES2* surface);
    // A single-sample copy of a multisampled active colour surface, resolved and bound for
    // reading; EndResolveTarget binds the saved framebuffer again and destroys it. Null
    // when the active colour is not multisampled or the extension is missing.
    RenderSurfaceGLES2* CreateResolveTarget();
    // The resolve itself: the bound multisampled colour into surface (null: the back buffer).
    void ResolveBoundIntoGLES2(RenderSurfaceGLES2* surface);
    void EndResolveTarget(RenderSurfaceGLES2* target);
    void InitDefaultFramebuffer();
    uint32_t GetFramebufferForTargets(const RenderTargetSetGLES2& set);
    void ApplyFrontFace();
    // The world-view product, formed when the world or view matrix changed since.
    void UpdateWorldView();
    void UploadModelViewProjection(int location) final;
    TransformStateGLES CurrentTransforms() final;
    void ApplyViewportAndScissor();
    void FlushImmediate();

    // Transforms.
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    float m_WorldView[16];
    float m_ViewProjection[16];
    uint32_t m_MatrixDirty = 7; // world 1, view 2, projection 4

    // Fixed-function values.
    float m_FFColor[4] = {1, 1, 1, 1};

    // Render state cache.
    const DeviceBlendStateGLES2* m_CurrentBlend = nullptr;
    const DeviceDepthStateGLES2* m_CurrentDepth = nullptr;
    const DeviceStencilStateGLES2* m_CurrentStencil = nullptr;
    const DeviceRasterStateGLES2* m_CurrentRaster = nullptr;
    int32_t m_BlendFactors[4] = {-1, -1, -1, -1};
    int32_t m_BlendEquations[2] = {-1, -1};
    int32_t m_DepthFuncIndex = -1;
    DeviceDepthStateGLES2* m_DefaultDepthState = nullptr;

    // Programmes.

    // State object caches, keyed by descriptor bytes.
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceBlendStateGLES2>> m_BlendCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceDepthStateGLES2>> m_DepthCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceStencilStateGLES2>> m_StencilCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceRasterStateGLES2>> m_RasterCache;

    // Geometry.
    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    ImmediateModeGLES m_Immediate;

    // Render targets.
    RenderSurfaceGLES2 m_BackColor;
    RenderSurfaceGLES2 m_BackDepth;
    RenderTargetSetGLES2 m_ActiveSet;
    RenderTargetSetGLES2 m_BoundSet;
    bool m_BoundNow = false;
    bool m_DefaultFramebufferInitialized = false;
    uint32_t m_DefaultFramebuffer = 0;
    FramebufferCacheGLES2 m_FramebufferCache;
    uint32_t m_SpareFramebuffers[2] = {};
    int32_t m_ResolveSavedFramebuffer = 0;
    bool m_ReuploadFlag = false;
};

// Creates the device on the current GLES context (capability set-up first).
GfxDevice* CreateGfxDeviceGLES20();
// Registers the creator for renderer kind 8 and the GLSL programme constructor.
void RegisterGfxDeviceGLES20();

// The device when the current real device is an OpenGL ES 2 device, else null.
GfxDeviceGLES20* GetGLES20Device();

// Platform hooks the device calls: the context hand-over and present (filled by the
// platform classes; without them present does nothing and the context is left as is).
struct GLES20PlatformHooks : GLESContextHooks
{
    bool (*initContextForDevice)() = nullptr;
};
void SetGLES20PlatformHooks(const GLES20PlatformHooks& hooks);
