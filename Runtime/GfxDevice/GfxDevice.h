#pragma once
// The one interface through which the engine draws. GetGfxDevice() returns the
// process-wide device; engine code calls it on the main thread (a real device is used
// only by the thread recorded as its render thread). The base class keeps the state
// every device shares (built-in shader values, fog cache, statistics, back-buffer
// surfaces, the list of live vertex buffers) and implements the operations whose
// behaviour is common; back ends implement the rest.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class GfxPropertySource;
class GpuProgram;
class GpuProgramParameters;
class GPUSkinningInfo;
class GpuSubProgram;
struct CreateGpuProgramOutput;
struct GfxPatchInfo;
struct ShaderPropertyRef;
struct ShaderVectorRef;

// One draw's worth of skinning work; the mesh code owns the meaning of its fields and
// supplies the routines (SetSkinMeshRoutines). The destination is replaced by the
// mapped vertex stream when a VBO is given.
struct SkinMeshInfo
{
    void* outVertices = nullptr;
    const void* inVertices = nullptr;
    void* userData = nullptr;
    int32_t vertexCount = 0;
    int32_t inStride = 0;
    int32_t outStride = 0;
    int32_t bonesPerVertex = 0;
    int32_t boneCount = 0;
    int32_t flags = 0;
};
using SkinMeshRoutine = void (*)(SkinMeshInfo& info);
// The mesh code's skinning routine (run on job threads) and its completion (the thread
// that ends the batch).
void SetSkinMeshRoutines(SkinMeshRoutine skin, SkinMeshRoutine completion);
SkinMeshRoutine GetSkinMeshRoutine();
SkinMeshRoutine GetSkinMeshCompletion();

// A sprite's geometry for dynamic batching.
struct SpriteBatchGeometry
{
    const VertexBufferData* vertices = nullptr;
    const IndexBufferData* indices = nullptr;
};

// An image a read-back writes into (rows bottom first).
struct GfxReadbackImage
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;
};

struct GfxPresentRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t reserved[6] = {};
};

class GfxDisplayList;
class RenderTexture;

enum GfxThreadingMode : int32_t
{
    kGfxThreadingCreationFailed = 0,
    kGfxThreadingThreaded = 1,
    kGfxThreadingClientNoThread = 2,
};

// Kinds of the entries of a device material property block.
enum MaterialPropertyEntryKind : int32_t
{
    kMaterialPropertyEntryVector = 0,
    kMaterialPropertyEntryMatrix = 1,  // four vectors from the index on
    kMaterialPropertyEntryTexture = 2, // the texture id is the x of the vector at the index
};

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- State and context -------------------------------------------------------
    virtual void InvalidateState() = 0;
    virtual void BeginExternalRendering();
    virtual void EndExternalRendering();
    virtual void SetDeviceIntSetting(int32_t value) { m_DeviceIntSetting = value; }
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);

    virtual DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, const ShaderPropertyRef& alphaRef,
                                     const GfxPropertySource& props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // --- Transforms --------------------------------------------------------------
    virtual void SetWorldMatrixAndType(const float matrix[16], int32_t transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float out[16]) = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float scale);
    virtual void SetNormalizationBackface(int32_t normalization, bool backface) = 0;

    // --- Fixed-function material, colour, viewport --------------------------------
    virtual void SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial) = 0;
    virtual void RecordSetMaterial(const ShaderVectorRef& ambient, const ShaderVectorRef& diffuse,
                                   const ShaderVectorRef& specular, const ShaderVectorRef& emissive,
                                   const ShaderPropertyRef& shininess, const GfxPropertySource& props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const ShaderVectorRef& color, const GfxPropertySource& props);
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void GetViewport(int32_t out[4]) const = 0;
    virtual void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int32_t out[4]) const = 0;

    // --- Textures and combiners ---------------------------------------------------
    virtual TextureCombinersHandle CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                          const GfxPropertySource* props, bool hasVertexColor,
                                                          bool usesAddSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersHandle& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle combiners, const GfxPropertySource* props) = 0;
    virtual void SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture,
                            int32_t dimension, float bias) = 0;
    virtual void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                  int32_t anisoLevel, bool hasMipMap, int32_t colorSpace) = 0;
    virtual void SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                                     const float matrix[16]) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;
    // A block of (property id, kind, first vector) int triples over the vectors; the kinds
    // are MaterialPropertyEntryKind. The device applies it at the next draw.
    virtual void SetMaterialProperties(const float* vectors, int32_t vectorCount, const int32_t* ints,
                                       int32_t intCount);

    // --- Programmes ---------------------------------------------------------------
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    // Selects programmes on a device that is not threadable (the threaded client): each
    // stage's sub-programme (or null), whose programme and parameter set for the fog mode in
    // force the device takes and prepares; values read from props.
    virtual void SetShadersMainThread(GpuSubProgram* const subPrograms[kShaderTypeCount],
                                      const GfxPropertySource* props) = 0;
    virtual bool IsShaderActive(int32_t shaderType) const = 0;
    virtual void DestroyGpuProgramParameters(GpuProgramParameters* params) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void SetConstantBufferInfo(int32_t id, int32_t size) { (void)id; (void)size; }

    // --- Lights and fog -----------------------------------------------------------
    virtual void DisableLights(int32_t startLight) = 0;
    virtual void SetLight(int32_t light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float color[4]) = 0;
    virtual void RecordEnableFog(int32_t fogMode, const ShaderPropertyRef& fogStart, const ShaderPropertyRef& fogEnd,
                                 const ShaderPropertyRef& fogDensity, const ShaderVectorRef& fogColor,
                                 const GfxPropertySource& props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // --- Geometry -----------------------------------------------------------------
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;
    virtual void BeginSkinning(int32_t maxSkinCount);
    virtual bool SkinMesh(const SkinMeshInfo& info, VBO* vbo);
    virtual void EndSkinning();
    virtual void BeginStaticBatching(const ChannelAssigns& channels, int32_t topology);
    virtual int32_t StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                    uint32_t firstIndexByte, uint32_t indexCount);
    virtual void EndStaticBatching(VBO& vbo, const float matrix[16], int32_t transformType, int32_t sourceChannels);
    virtual void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t availableChannels,
                                      uint32_t maxVertices, uint32_t maxIndices, int32_t topology);
    virtual void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                  uint32_t indexCount);
    virtual void EndDynamicBatching(int32_t transformType);
    virtual int32_t DynamicBatchSprite(const float matrix[16], const SpriteBatchGeometry& sprite, uint32_t vertexCount,
                                       uint32_t indexCount);
    virtual void AddBatchingStats(int32_t triangles, int32_t vertices, int32_t calls);
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int32_t boneCount, const float (*poses)[16]) = 0;

    // --- Render surfaces ----------------------------------------------------------
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                         int32_t samples, int32_t depth, int32_t dimension,
                                                         int32_t format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                         int32_t samples, int32_t dimension, int32_t depthFormat,
                                                         uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  int32_t mipLevel, int32_t face) = 0;
    virtual void SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                           int32_t mipLevel, int32_t face, uint32_t flags);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void ResetActiveSurfaceStates() {}
    virtual void ResetSurfaceState(RenderSurfaceHandle surface) { (void)surface; }
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        (void)color;
        (void)depth;
    }
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    // The formats are passed for back ends whose limits depend on them.
    virtual bool IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat, int depthFormat) const;
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) = 0;

    // --- Texture ids and uploads ---------------------------------------------------
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture) { (void)texture; }
    virtual intptr_t ResolveTextureID(TextureID texture) { return intptr_t(texture); }
    virtual void RegisterNativeTexture(TextureID texture, intptr_t native);
    virtual void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                                 int32_t width, int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                 int32_t skipMipLevels, int32_t usageMode, int32_t colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                        int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                        int32_t colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                                   int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                   int32_t colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                 int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                 uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual void QueryDeviceValuePair(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                                      int32_t out[2]);
    virtual void UploadRawData(int32_t a, int32_t b, int32_t c, int32_t d, const uint8_t* data, int32_t size,
                               int32_t e)
    {
        (void)a, (void)b, (void)c, (void)d, (void)data, (void)size, (void)e;
    }

    // --- Frames -------------------------------------------------------------------
    virtual bool IsRenderingAllowed() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentRect(const GfxPresentRect* rect);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetDeviceResources() {}
    virtual void FinishRendering() = 0;
    // Why the graphics hardware cannot run the player; empty when it can.
    virtual std::string CheckGpuSupport() const { return std::string(); }
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t fence) { (void)fence; }
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}
    // Whether draws and clears of the back buffer reach the GPU (true unless set). Batch
    // mode turns it off for a frame nobody sees: the engine still culls, sorts, sets its
    // passes and submits all the same; what only feeds the GPU's draws (a dynamic batch's
    // vertices, a draw's uniforms and vertex layout, the draw itself) is left out. Render
    // textures are drawn either way. Main thread, between frames.
    virtual void SetBackBufferDrawn(bool drawn) { m_BackBufferDrawn = drawn; }
    bool IsBackBufferDrawn() const { return m_BackBufferDrawn; }
    // Whether a draw made now would be left out: the back buffer is the target of the next
    // draw and is not drawn.
    virtual bool SkipsDrawing() const { return false; }

    // --- Immediate mode -----------------------------------------------------------
    virtual void ImmediateShape(float x, float y, float z, float scale, int32_t shape);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int32_t unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int32_t primitiveType) = 0;
    virtual void ImmediateEnd() = 0;

    // --- Read-back ----------------------------------------------------------------
    virtual bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) = 0;
    // A capture read later, so the caller goes on while the frame is still being drawn:
    // BeginFrameCapture copies the rectangle of the active target aside and returns its
    // handle, or 0 where the device captures only at once (CaptureScreenshot then).
    virtual uint32_t BeginFrameCapture(int32_t left, int32_t bottom, int32_t width, int32_t height)
    {
        (void)left, (void)bottom, (void)width, (void)height;
        return 0;
    }
    // Whether FinishFrameCapture would read the capture without waiting for the drawing.
    virtual bool IsFrameCaptureReady(uint32_t capture) { return (void)capture, true; }
    // Reads the capture as CaptureScreenshot reads (RGBA, rows bottom first), waiting for it
    // if needed, and lets the handle go; false for a handle it does not know.
    virtual bool FinishFrameCapture(uint32_t capture, uint8_t* rgba32) { return (void)capture, (void)rgba32, false; }
    virtual bool ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                               int32_t destX, int32_t destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                                       int32_t width, int32_t height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void SetExternalContext(void* context) { (void)context; }
    virtual bool IsPositionRequiredForTexGen(int32_t unit) const = 0;
    virtual bool IsNormalRequiredForTexGen(int32_t unit) const = 0;
    virtual bool IsPositionRequiredForTexGenAny() const = 0;
    virtual bool IsNormalRequiredForTexGenAny() const = 0;
    virtual void SetDeviceOptionSync(int32_t value) { (void)value; }

    // --- Statistics ---------------------------------------------------------------
    virtual void ResetFrameStats() { m_FrameStats.ResetFrame(); }
    virtual void BeginFrameStats() { m_FrameStats.BeginFrameTiming(); }
    virtual void EndFrameStats() { m_FrameStats.EndClientFrameTiming(); }
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats() {}
    virtual int32_t GetActiveSurfaceWidth() const { return 0; }
    virtual int32_t GetActiveSurfaceHeight() const { return 0; }
    virtual void BeginDeviceEvent(const char* name) { (void)name; }
    virtual void EndDeviceEvent() {}
    virtual void ReloadResources() = 0;
    virtual int32_t GetDefaultRTFormat() const { return 0; }
    virtual int32_t GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeDevicePointer() { return nullptr; }
    virtual void* GetNativeTexturePointer(TextureID texture) { (void)texture; return nullptr; }
    virtual intptr_t GetNativeTextureID(TextureID texture);
    virtual void InvokeRenderEventCallbacks(int32_t eventID);

    // --- Buffers, compute and reserved slots ----------------------------------------
    virtual BufferID CreateBufferID();
    virtual void FreeBufferID(BufferID buffer) { (void)buffer; }
    virtual void SetBufferData(BufferID buffer, const uint8_t* data, int32_t size) { (void)buffer, (void)data, (void)size; }
    virtual void GetBufferData(BufferID buffer, uint8_t* dest, int32_t size) { (void)buffer, (void)dest, (void)size; }
    virtual void ReservedCallA(int32_t, int32_t, int32_t) {}
    virtual void ReservedCallB(int32_t, int32_t) {}
    virtual void ReservedCallC(int32_t, int32_t) {}
    virtual void ReservedCallD() {}
    virtual void* CreateCodeProgram(const uint8_t* code, int32_t size) { (void)code, (void)size; return nullptr; }
    virtual void DestroyCodeProgram(void*& handle) { (void)handle; }
    virtual void CreateConstantBuffers(int32_t count, const uint32_t* sizes, void** out) { (void)count, (void)sizes, (void)out; }
    virtual void DestroyConstantBuffers(int32_t count, void** handles) { (void)count, (void)handles; }
    virtual void CreateDataBuffer(BufferID buffer, int32_t, int32_t, int32_t) { (void)buffer; }
    virtual void DestroyDataBuffer(BufferID buffer) { (void)buffer; }
    virtual void UpdateConstantBuffers(int32_t count, void** handles, uint32_t dirtyMask, int32_t size,
                                       const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                       const int32_t* bindPoints)
    {
        (void)count, (void)handles, (void)dirtyMask, (void)size, (void)data, (void)sizes, (void)offsets, (void)bindPoints;
    }
    virtual void UpdateProgramResources(int32_t, void**, const int32_t*, int32_t, const BufferID*, const int32_t*,
                                        int32_t, const TextureID*, const int32_t*, int32_t, const int32_t*,
                                        const int32_t*, const int32_t*)
    {
    }
    virtual void DispatchCodeProgram(void* handle, int32_t x, int32_t y, int32_t z) { (void)handle, (void)x, (void)y, (void)z; }
    virtual void ReservedCallE(int32_t, int32_t, int32_t) {}
    virtual void ReservedCallF(int32_t, int32_t, int32_t) {}
    virtual void ReservedCallG(int32_t) {}
    virtual bool ReservedQueryH() { return false; }
    virtual void ReservedCallI(int32_t) {}

    // --- Base state, read by back ends and callers -----------------------------------
    int GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLClipSpace() const { return m_UsesOpenGLClipSpace; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjection != 0; }
    int32_t GetDeviceIntSetting() const { return m_DeviceIntSetting; }
    int32_t GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    BuiltinShaderValues& GetBuiltinParamValues() { return m_BuiltinValues; }
    const BuiltinShaderValues& GetBuiltinParamValues() const { return m_BuiltinValues; }
    GfxDeviceStats& GetFrameStats() { return m_FrameStats; }
    const GfxDeviceStats& GetFrameStats() const { return m_FrameStats; }
    const GfxFogParams& GetFogCache() const { return m_FogCache; }
    const std::vector<float>& GetMaterialVectors() const { return m_MaterialVectors; }
    const std::vector<int32_t>& GetMaterialInts() const { return m_MaterialInts; }
    const BuiltinShaderParamIndices* GetActiveBuiltinTable(int shaderType) const { return m_ActiveBuiltinTables[shaderType]; }

    // The render textures bound as colour targets (written by the render-texture code
    // when it switches targets; entry 0 is the active render texture) and the bytes all
    // created render textures take.
    static constexpr int kMaxActiveRenderTextures = 4;
    RenderTexture* GetActiveRenderTexture(int index) const { return m_ActiveRenderTextures[index]; }
    int32_t GetActiveRenderTextureCount() const { return m_ActiveRenderTextureCount; }
    void SetActiveRenderTextures(int32_t count, RenderTexture* const* textures)
    {
        for (int i = 0; i < kMaxActiveRenderTextures; ++i)
            m_ActiveRenderTextures[i] = textures != nullptr && i < count ? textures[i] : nullptr;
        m_ActiveRenderTextureCount = count;
    }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    void AddRenderTextureBytes(int64_t bytes) { m_RenderTextureBytes += bytes; }

    // The projection this device's clip space needs for a given projection.
    void CalculateDeviceProjectionMatrix(float m[16]) const;

    // The list of live VBOs created through this device.
    void RegisterVBO(VBO* vbo);
    void UnregisterVBO(VBO* vbo);
    template <typename F>
    void ForEachVBO(F&& function)
    {
        for (VBOListNode* node = m_VBOList.next; node != &m_VBOList;)
        {
            VBOListNode* next = node->next;
            function(*VBOFromNode(node));
            node = next;
        }
    }

protected:
    static VBO* VBOFromNode(VBOListNode* node);
    void OnCreate();
    // Statistics helpers for back ends.
    void SetRendererKind(int renderer) { m_Renderer = renderer; }

    BuiltinShaderValues m_BuiltinValues;
    GfxFogParams m_FogCache;
    GfxDeviceStats m_FrameStats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    bool m_BackBufferDrawn = true;
    const BuiltinShaderParamIndices* m_ActiveBuiltinTables[kShaderTypeCount];
    BuiltinShaderParamIndices m_EmptyBuiltinTable;
    std::vector<float> m_MaterialVectors;
    std::vector<int32_t> m_MaterialInts;
    int32_t m_InvertProjection = 0;
    int32_t m_Renderer = kGfxRendererNone;
    bool m_UsesOpenGLClipSpace = false;
    bool m_UsesHalfTexelOffset = false;
    int32_t m_DeviceIntSetting = 1;
    int32_t m_BackBufferDepthFormat = 0;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    VBOListNode m_VBOList;
    std::set<intptr_t> m_Registry;
    RenderTexture* m_ActiveRenderTextures[kMaxActiveRenderTextures] = {};
    int32_t m_ActiveRenderTextureCount = 1;
    int64_t m_RenderTextureBytes = 0;
};

// A real device that can run on the render thread.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }

    // Logs "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead".
    void SetShadersMainThread(GpuSubProgram* const subPrograms[kShaderTypeCount],
                              const GfxPropertySource* props) override;

    virtual void OnDeviceCreated(bool callingFromRenderThread) { (void)callingFromRenderThread; }
    virtual bool IsCombineModeSupported(uint32_t combiner) = 0;
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle combiners, const TexEnvData* texEnvData,
                                               const float (*texColors)[4]) = 0;
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParameters* const params[kShaderTypeCount],
                                      const uint8_t* const paramsBuffer[kShaderTypeCount]) = 0;
    // Prepares a sub-programme's programme and parameter set for a fog mode; the variant
    // index to use.
    virtual int CreateShaderParameters(GpuSubProgram* subProgram, int32_t fogMode) = 0;
    virtual void RegisterNativeTextureThreadable(TextureID texture, intptr_t native) { RegisterNativeTexture(texture, native); }
};

// --- Process-wide device globals (no locks; main thread writes at start-up). --------
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetUncheckedGfxDevice();
void SetGfxDevice(GfxDevice* device);
bool IsGfxDevice();
// Goes up each time another device becomes the process-wide one (a new device may take a
// gone one's address): what keeps device objects for later keys them by it.
uint32_t GetGfxDeviceSerial();
// Whether the process-wide device has been created (the object code's name for it).
inline bool GfxDeviceExists()
{
    return IsGfxDevice();
}

// The fog variant a threadable device draws with: its cached fog mode on the kinds that patch
// fog into their programmes (none and the OpenGL ES kinds), 0 below 0 and on the others.
int GetFogVariantIndex(const GfxDevice& device);

GfxDevice& GetRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
bool IsRealDeviceRegistered();
void SetRealGfxDeviceThreadOwnership();
bool IsRenderThread();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(int32_t mode);
int32_t GetGfxThreadingMode();

// Back ends register their creation function for a renderer kind (Register... of each
// back end; null unregisters).
using GfxDeviceCreateFunction = GfxDevice* (*)();
void RegisterGfxDeviceCreator(int renderer, GfxDeviceCreateFunction create);
// The real device of a renderer kind, or null when none is registered or creation failed.
GfxDevice* CreateRealGfxDevice(int renderer, bool threaded);

enum GfxCreateFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateRealFlag = 2, // passed on to CreateRealGfxDevice
    kGfxCreateDirect = 4,
    kGfxCreateRemote = 8,
    kGfxCreateNoRenderThread = 16,
};
// Creates the device for a renderer kind: with kGfxCreateDirect the real device itself;
// otherwise a device client (threaded, without a render thread, or remote) through the
// factory the threaded library registers, null when none is registered. bufferSize 0
// takes the default command-stream size; externalMemory holds a remote client's stream.
GfxDevice* CreateGfxDevice(int renderer, uint32_t flags, int32_t bufferSize = 0, void* externalMemory = nullptr);
using GfxDeviceClientFactory = GfxDevice* (*)(int renderer, uint32_t flags, int32_t bufferSize, void* externalMemory);
void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory);
// Start-up creates the device through the threaded client with a render thread instead
// of directly (the player's option). Main thread, before InitializeGfxDevice.
void SetGfxDeviceThreadedRequested(bool threaded);
bool IsGfxDeviceThreadedRequested();

// Maps a rendering API (2 GLES2, 3 GLES3, 4 Metal) to a renderer kind.
int RendererForRenderingAPI(int api);
// Start-up: chooses and creates the device for the selected rendering API (the slot
// below), stores it and finalises the capabilities. True when a device exists.
bool InitializeGfxDevice();
using RenderingAPIQuery = int (*)();
void SetSelectedRenderingAPIQuery(RenderingAPIQuery query);
// Destroys the device InitializeGfxDevice made (shutdown, tests).
void ShutdownGfxDevice();

// Render-event callbacks that InvokeRenderEventCallbacks calls.
using RenderEventCallback = void (*)(int32_t eventID);
void AddRenderEventCallback(RenderEventCallback callback);
void RemoveRenderEventCallback(RenderEventCallback callback);

// The OpenGL ES 2 back end's default render-texture format for drawing into a colour
// surface of that device (null: its back buffer); the back end installs it, without it
// the answer is 0. The device client asks it for renderer kind 8.
using DefaultRTFormatQuery = int32_t (*)(RenderSurfaceHandle color);
void SetDefaultRTFormatQueryGLES2(DefaultRTFormatQuery query);
int32_t GetDefaultRTFormatGLES2(RenderSurfaceHandle color);

// Calls MarkBuffersLost / Recreate on every VBO of a device.
void MarkAllVBOsLost(GfxDevice& device);
void RecreateAllVBOs(GfxDevice& device);

// The number of 16-bit indices the shared static-batching buffer holds.
int GetStaticBatchIndexCapacity();

// Writes the fixed-function light vectors of light i into the device's built-ins.
void SetupVertexLightParams(GfxDevice& device, int light, const GfxVertexLight& data);
// Binds a texture set-up to a unit on the real device.
void ApplyTextureEnvironment(int unit, int samplerUnit, const TexEnvData& data);

// Reloads device resources: bit 2 textures, bit 1 shaders, bit 0 render textures (slots
// the texture, shader and render-texture code fill).
enum ReloadResourceFlags : uint32_t
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
};
using ReloadResourcesFunction = void (*)();
void SetReloadResourcesFunction(uint32_t flag, ReloadResourcesFunction function);
void ReloadGraphicsResources(uint32_t flags);
