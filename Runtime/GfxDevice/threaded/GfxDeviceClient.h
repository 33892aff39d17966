#pragma once
// A graphics device between the engine and a real device. Threaded, every call becomes a
// command in the main command stream that GfxDeviceWorker executes on the render thread
// "ZozezGfxDeviceWorker"; direct, calls go straight to the real device. Either way the
// client can record a display list (BeginRecording / EndRecording) that is played later,
// and answers what it can from its own caches so the main thread seldom waits. Every
// operation runs on the main thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPatchInfo.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/Threads/CommandStreamBuffer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GfxDeviceWorker;
class GfxDisplayList;
class ThreadedDynamicVBO;
class ThreadedDisplayList;

// One place commands are written to: the main command stream or the recording buffer,
// with what a recording learnt about its commands.
struct GfxStreamRecord
{
    CommandStreamBuffer stream;
    GfxPatchInfo patches;
    bool containsUploads = false; // a command that cannot live in a display list was recorded
    bool hasShaders = false;
    bool shaderActive[kShaderTypeCount] = {};
    int32_t fogRecordOffset = -1; // -1 none, -2 fog disabled, else offset of the fog record
    // Lists the recording calls: the list made from it holds a reference to each.
    std::vector<ThreadedDisplayList*> childLists;

    // Empties a recording: positions, patches and flags.
    void Reset();
};

class GfxDeviceClient : public GfxDevice
{
public:
    // threaded: commands go to the render thread; otherwise calls go to the real device.
    // bufferSize is the main stream's size (0: the default). With externalMemory the client
    // is remote: no worker and no real device here; its stream (bufferSize bytes, records
    // first) is read by a consumer elsewhere in this process.
    GfxDeviceClient(bool threaded, int32_t bufferSize, void* externalMemory = nullptr);
    ~GfxDeviceClient() override;

    // The creation entry behind CreateGfxDevice without kGfxCreateDirect: creates the
    // worker and the real device; null when the real device cannot be made.
    static GfxDevice* Create(int renderer, uint32_t flags, int32_t bufferSize, void* externalMemory);

    // Remote (creation calls it): asks the consumer for the capability record through
    // reply slots and copies what fits over the plain part of the process-wide
    // capabilities. False when the stream has no room for a slot. Blocks until answered.
    bool ReadBackCapabilities();

    // --- Recording -------------------------------------------------------------------
    void BeginRecording();
    // Ends the recording, plays the list once and hands it out (reference count 1, the
    // caller's); false and null when it held a command that cannot be replayed.
    bool EndRecording(GfxDisplayList** outList);

    // --- For the threaded proxies and the worker -------------------------------------
    bool IsThreaded() const { return m_Threaded; }
    bool IsRemote() const { return m_Remote; }
    bool IsSerializing() const { return m_Serializing; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    GfxStreamRecord& GetCurrentRecord() { return *m_CurrentRecord; }
    CommandStreamBuffer& GetCommandQueue() { return m_CurrentRecord->stream; }
    // The main command stream (threaded clients), whatever is being recorded.
    CommandStreamBuffer& GetMainStream() { return m_Records[0].stream; }
    // Writes bulk bytes after a command: streamed when larger than half the main stream
    // outside a recording, else in one piece.
    void WriteBufferData(const void* data, int32_t size);
    // Publishes the commands written so far.
    void SubmitCommands() { m_CurrentRecord->stream.SubmitWrite(); }
    // Display-list playback restores the client's shadow state through these.
    void RestoreFogDisabled() { m_FogCache.mode = kFogDisabled; }
    void RestoreFogParams(const GfxFogParams& fog) { m_FogCache = fog; }
    void RestoreShaderActiveFlags(const bool flags[kShaderTypeCount]);
    int32_t GetPresentCount() const { return m_PresentCount; }
    uint32_t GetLastFence() const { return m_LastFence; }

    // --- GfxDevice -------------------------------------------------------------------
    void InvalidateState() override;
    void BeginExternalRendering() override {}
    void EndExternalRendering() override {}
    void SetDeviceIntSetting(int32_t value) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void RecordSetBlendState(const DeviceBlendState* state, const ShaderPropertyRef& alphaRef,
                             const GfxPropertySource& props) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) override;
    const float* GetWorldMatrix() const override { return m_WorldMatrix; }
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const float* GetDeviceProjectionMatrix() const override;
    void SetInverseScale(float scale) override;
    void SetNormalizationBackface(int32_t normalization, bool backface) override;

    void SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial) override;
    void RecordSetMaterial(const ShaderVectorRef& ambient, const ShaderVectorRef& diffuse,
                           const ShaderVectorRef& specular, const ShaderVectorRef& emissive,
                           const ShaderPropertyRef& shininess, const GfxPropertySource& props) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void RecordSetColor(const ShaderVectorRef& color, const GfxPropertySource& props) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void GetViewport(int32_t out[4]) const override;
    void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    void GetScissorRect(int32_t out[4]) const override;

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
    void SetTextureName(TextureID texture, const char* name) override;
    void SetMaterialProperties(const float* vectors, int32_t vectorCount, const int32_t* ints,
                               int32_t intCount) override;

    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    // Takes each sub-programme's programme and its parameter set for the fog mode in force,
    // having the real device prepare that set first when it is not ready yet.
    void SetShadersMainThread(GpuSubProgram* const subPrograms[kShaderTypeCount],
                              const GfxPropertySource* props) override;
    bool IsShaderActive(int32_t shaderType) const override;
    void DestroyGpuProgramParameters(GpuProgramParameters* params) override;
    void SetConstantBufferInfo(int32_t id, int32_t size) override;

    void DisableLights(int32_t startLight) override;
    void SetLight(int32_t light, const GfxVertexLight& data) override;
    void SetAmbient(const float color[4]) override;
    void RecordEnableFog(int32_t fogMode, const ShaderPropertyRef& fogStart, const ShaderPropertyRef& fogEnd,
                         const ShaderPropertyRef& fogDensity, const ShaderVectorRef& fogColor,
                         const GfxPropertySource& props) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    void BeginSkinning(int32_t maxSkinCount) override;
    bool SkinMesh(const SkinMeshInfo& info, VBO* vbo) override;
    void EndSkinning() override;
    void BeginStaticBatching(const ChannelAssigns& channels, int32_t topology) override;
    int32_t StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                            uint32_t firstIndexByte, uint32_t indexCount) override;
    void EndStaticBatching(VBO& vbo, const float matrix[16], int32_t transformType, int32_t sourceChannels) override;
    void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t availableChannels, uint32_t maxVertices,
                              uint32_t maxIndices, int32_t topology) override;
    void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                          uint32_t indexCount) override;
    void EndDynamicBatching(int32_t transformType) override;
    int32_t DynamicBatchSprite(const float matrix[16], const SpriteBatchGeometry& sprite, uint32_t vertexCount,
                               uint32_t indexCount) override;
    void AddBatchingStats(int32_t triangles, int32_t vertices, int32_t calls) override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int32_t boneCount, const float (*poses)[16]) override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t depth, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override;
    void SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                   int32_t mipLevel, int32_t face, uint32_t flags) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void ResetActiveSurfaceStates() override {}
    void ResetSurfaceState(RenderSurfaceHandle) override {}
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    // The back-buffer proxies, kept at the real back buffer's size.
    RenderSurfaceHandle GetBackBufferColorSurface() override;
    RenderSurfaceHandle GetBackBufferDepthSurface() override;
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat, int depthFormat) const override;
    void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) override;

    intptr_t ResolveTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, intptr_t native) override;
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
    void QueryDeviceValuePair(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                              int32_t out[2]) override;
    void UploadRawData(int32_t a, int32_t b, int32_t c, int32_t d, const uint8_t* data, int32_t size,
                       int32_t e) override;

    bool IsRenderingAllowed() const override;
    void BeginFrame() override;
    // Reaches the real device only when the client calls it directly: a render thread
    // draws every frame.
    void SetBackBufferDrawn(bool drawn) override;
    void EndFrame() override;
    void PresentFrame() override { PresentRect(nullptr); }
    void PresentRect(const GfxPresentRect* rect) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDeviceResources() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType) override;
    void ImmediateEnd() override;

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
    void SetDeviceOptionSync(int32_t value) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void ReloadResources() override {}
    int32_t GetDefaultRTFormat() const override;
    int32_t GetDefaultHDRRTFormat() const override;
    void* GetNativeDevicePointer() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    intptr_t GetNativeTextureID(TextureID texture) override;
    void InvokeRenderEventCallbacks(int32_t eventID) override;

    void SetBufferData(BufferID buffer, const uint8_t* data, int32_t size) override;
    void GetBufferData(BufferID buffer, uint8_t* dest, int32_t size) override;
    void ReservedCallA(int32_t a, int32_t b, int32_t c) override;
    void ReservedCallB(int32_t a, int32_t b) override;
    void ReservedCallC(int32_t a, int32_t b) override;
    void ReservedCallD() override;
    void* CreateCodeProgram(const uint8_t* code, int32_t size) override;
    void DestroyCodeProgram(void*& handle) override;
    void CreateConstantBuffers(int32_t count, const uint32_t* sizes, void** out) override;
    void DestroyConstantBuffers(int32_t count, void** handles) override;
    void CreateDataBuffer(BufferID buffer, int32_t a, int32_t b, int32_t c) override;
    void DestroyDataBuffer(BufferID buffer) override;
    void UpdateConstantBuffers(int32_t count, void** handles, uint32_t dirtyMask, int32_t size, const uint8_t* data,
                               const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateProgramResources(int32_t bufferCount, void** buffers, const int32_t* bufferBinds, int32_t dataCount,
                                const BufferID* dataBuffers, const int32_t* dataBinds, int32_t textureCount,
                                const TextureID* textures, const int32_t* textureBinds, int32_t tripleCount,
                                const int32_t* tripleA, const int32_t* tripleB, const int32_t* tripleC) override;
    void DispatchCodeProgram(void* handle, int32_t x, int32_t y, int32_t z) override;
    void ReservedCallE(int32_t a, int32_t b, int32_t c) override;
    void ReservedCallF(int32_t a, int32_t b, int32_t c) override;
    void ReservedCallG(int32_t a) override;
    void ReservedCallI(int32_t a) override;

private:
    template <typename T> void Write(const T& value) { m_CurrentRecord->stream.WriteValueType(value); }
    void WriteCommand(GfxCommand id) { Write<int32_t>(id); }
    void WriteString(const char* text);
    // Synchronous commands go to the main stream even while recording (and mark the
    // recording as not replayable); the caller then waits for the reply.
    CommandStreamBuffer& BeginSyncCommand(GfxCommand id);
    void SubmitAndWait(CommandStreamBuffer& stream);
    bool RecordingNow() const { return m_RecordingDepth > 0; }
    // Calls on the real device are made directly (not serializing and not recording).
    bool Direct() const { return !m_Serializing; }
    // The shader-parameter request: the real device prepares the sub-programme's parameter
    // set for the fog mode, directly or on the render thread (waited for).
    void RequestShaderParameters(GpuSubProgram& subProgram, int32_t fogMode);
    void MarkUploads() { m_CurrentRecord->containsUploads = true; }
    void UpdateTexGenMask(int unit, int texGen);
    void CreateBackBufferProxies();
    RenderSurfaceHandle RealSurface(RenderSurfaceHandle proxy) const;
    RenderSurfaceHandle RealColorOrBackBuffer(RenderSurfaceHandle proxy) const;
    RenderSurfaceHandle RealDepthOrBackBuffer(RenderSurfaceHandle proxy) const;
    void WriteTextureCombinerValues(const ClientTextureCombiners& record, const GfxPropertySource* props);
    template <typename Record, typename Desc, typename Map, typename CreateReal>
    Record* FindOrCreateState(Map& map, const Desc& desc, GfxCommand id, CreateReal createReal);
    void SetFogCacheUnknown();

    template <typename Desc> struct DescOrder
    {
        bool operator()(const Desc& a, const Desc& b) const { return DescLess(a, b); }
    };

    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    bool m_Remote = false;
    bool m_Serializing = false;
    int32_t m_RecordingDepth = 0;
    GfxStreamRecord m_Records[2];
    GfxStreamRecord* m_CurrentRecord = &m_Records[0];
    ThreadedDynamicVBO* m_DynamicVBO = nullptr;
    std::map<GfxBlendStateDesc, ClientBlendStateRecord*, DescOrder<GfxBlendStateDesc>> m_BlendStates;
    std::map<GfxDepthStateDesc, ClientDepthStateRecord*, DescOrder<GfxDepthStateDesc>> m_DepthStates;
    std::map<GfxStencilStateDesc, ClientStencilStateRecord*, DescOrder<GfxStencilStateDesc>> m_StencilStates;
    std::map<GfxRasterStateDesc, ClientRasterStateRecord*, DescOrder<GfxRasterStateDesc>> m_RasterStates;
    float m_WorldMatrix[16];
    float m_ProjectionMatrix[16];
    float m_WorldViewMatrix[16];
    uint32_t m_TransformDirty = 7;
    int32_t m_Viewport[4] = {};
    int32_t m_ScissorRect[4] = {};
    int32_t m_ScissorState = -1;
    ClientRenderSurface* m_ActiveColor[4] = {};
    ClientRenderSurface* m_ActiveDepth = nullptr;
    int32_t m_OwnershipCount = 0;
    uint32_t m_LastFence = 0;
    int32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    std::vector<uint8_t> m_ParamScratch;
    std::vector<uint8_t> m_ReadbackBytes;

    friend class GfxDeviceWorker;
};

// Installs the client as the creator CreateGfxDevice uses without kGfxCreateDirect.
void RegisterGfxDeviceThreaded();
void UnregisterGfxDeviceThreaded();
