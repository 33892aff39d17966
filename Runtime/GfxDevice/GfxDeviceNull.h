/*
 * Declares a device whose calls either do nothing, store a value for a later getter, or create a
 * small record in memory. The stored values live partly here and partly in the base class, which
 * supplies the fog cache, the frame flag and the back buffer pointers. Two vertex buffer classes
 * follow: one keeps a copy of uploaded data, the other lends out a scratch chunk that is filled
 * and then released. Their draw calls are empty, so the contents can be read back but reach no
 * screen.
 */
#pragma once
// A device that draws nothing: the fallback when no rendering API can start (batch mode
// without EGL). It keeps vertex data in memory, hands out state objects and ids, and
// answers queries with stored values, so engine code runs unchanged. Main thread.

#include "Runtime/GfxDevice/GfxDevice.h"

#include <map>
#include <memory>
#include <vector>

// Creation calls return real objects, except GPU skinning, which returns null. An override that
// starts to store state needs a default here or in the constructor, because getters may run before
// any setter.
class GfxDeviceNull : public GfxThreadableDevice
{
public:
    GfxDeviceNull();
    // The members release the cached states and the dynamic buffer, so pointers to them end with
    // the device.
    ~GfxDeviceNull() override;

    // Leaves the stored values as they are: matrices, viewport, scissor and active targets survive
    // this call.
    void InvalidateState() override {}
    void Clear(uint32_t, const float[4], float, int32_t) override {}
    // Equal descriptors give the same pointer, and the device owns it. There is no matching delete
    // call among these overrides.
    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    // The four state setters ignore their argument, so the device does not remember which state
    // object was set last.
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int32_t) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool) override {}
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    // Also resets the world matrix to identity, so call this before SetWorldMatrix.
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float out[16]) override;
    // The matrix getters return pointers into the device, not copies. The contents change with the
    // next set call; copy them to keep a value.
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetNormalizationBackface(int32_t, bool) override {}

    void SetFFLighting(bool, bool, int32_t) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void GetViewport(int32_t out[4]) const override;
    // Switches the scissor on as well as storing the rectangle.
    void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // Clears just the flag; GetScissorRect keeps returning the last rectangle set.
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int32_t out[4]) const override;

    // The result must go back through DeleteTextureCombiners, which frees it and clears the
    // handle.
    TextureCombinersHandle CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                  const GfxPropertySource*, bool, bool) override;
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle, const GfxPropertySource*) override {}
    void SetTexture(int32_t, int32_t, int32_t, TextureID, int32_t, float) override {}
    void SetTextureParams(TextureID, int32_t, int32_t, int32_t, int32_t, bool, int32_t) override {}
    void SetTextureTransform(int32_t, int32_t, int32_t, bool, const float[16]) override {}
    void SetTextureName(TextureID, const char*) override {}

    // Since no shader is ever bound, the answer is false for every shader type.
    bool IsShaderActive(int32_t) const override { return false; }
    void DestroyGpuProgramParameters(GpuProgramParameters* params) override;

    void DisableLights(int32_t) override {}
    void SetLight(int32_t light, const GfxVertexLight& data) override;
    void SetAmbient(const float[4]) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogCache = fog; }
    // Resets mode and density alone; the other fields keep what the last EnableFog stored.
    void DisableFog() override { m_FogCache.mode = kFogDisabled; m_FogCache.density = 0.0f; }

    // The caller gets a raw pointer and must return it through DeleteVBO, not a plain delete, so
    // that it is also unregistered.
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // Callers have to cope with null here. The other skinning calls ignore their arguments, so
    // passing that null back to them does no harm.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int32_t, const float (*)[16]) override {}

    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t depth, int32_t dimension, int32_t format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t dimension, int32_t depthFormat, uint32_t createFlags) override;
    // Takes the handle by reference to set it to null after the delete. A null handle or a back
    // buffer is left unchanged.
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    // The mip level and face are ignored, and a null depth is stored as null, not replaced by the
    // back buffer.
    void SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
                          int32_t face) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    // The upload calls drop the pixels without reading them, so the source pointer is not used.
    void UploadTexture2D(TextureID, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                         int32_t, int32_t, int32_t) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                           int32_t) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t) override {}
    void DeleteTexture(TextureID) override {}

    // Does not depend on the frame flag, so it is true outside BeginFrame and EndFrame too.
    bool IsRenderingAllowed() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int32_t, float, float, float) override {}
    void ImmediateBegin(int32_t) override {}
    void ImmediateEnd() override {}

    // False tells the caller that the output buffer was not written, so its contents must not be
    // used as pixels.
    bool CaptureScreenshot(int32_t, int32_t, int32_t, int32_t, uint8_t*) override { return false; }
    bool ReadbackImage(GfxReadbackImage&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t, int32_t, int32_t, int32_t) override {}
    void BeforeDrawCall(bool) override {}
    // The four texture generation queries answer false, as SetTextureTransform records nothing
    // they could report.
    bool IsPositionRequiredForTexGen(int32_t) const override { return false; }
    bool IsNormalRequiredForTexGen(int32_t) const override { return false; }
    bool IsPositionRequiredForTexGenAny() const override { return false; }
    bool IsNormalRequiredForTexGenAny() const override { return false; }
    void ReloadResources() override {}

    // Any mode can be accepted because combiners are stored but not applied.
    bool IsCombineModeSupported(uint32_t) override { return true; }
    void SetTextureCombinersThreadable(TextureCombinersHandle, const TexEnvData*, const float (*)[4]) override {}
    void SetShadersThreadable(GpuProgram* const[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                              const uint8_t* const[kShaderTypeCount]) override {}
    // Returns the same 0 for every sub-program, so the result cannot tell them apart.
    int CreateShaderParameters(GpuSubProgram*, int32_t) override { return 0; }

protected:
    // These four arrays have no initial values here; the constructor fills them with identity.
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    float m_DeviceProjection[16];
    // Reads as four zeros until the first SetViewport; the order is x, y, width, height.
    int32_t m_Viewport[4] = {};
    int32_t m_Scissor[4] = {};
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    // Not owning. The constructor points both at the back buffers, so a null seen later means that
    // SetRenderTargets bound nothing there.
    RenderSurfaceHandle m_ActiveColor = nullptr;
    RenderSurfaceHandle m_ActiveDepth = nullptr;

private:
    // The key holds the raw descriptor bytes. Map entries do not move when others are added, and
    // the device erases none, so pointers handed out stay valid for its lifetime.
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    // Held by value, while the base class pointers refer to them. They are destroyed before the
    // base class destructor runs, so that destructor must not follow those pointers.
    RenderSurfaceBase m_BackColor;
    RenderSurfaceBase m_BackDepth;
};

// Registers the null device as the creator for renderer kind 0 (kGfxRendererNone).
void RegisterGfxDeviceNull();

// A VBO and a dynamic VBO that keep their data in memory and draw nothing; recording
// and null devices use them.
class MemoryVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override { CopyVertexData(data); }
    // Replaces the old indices with a copy, so the source may be freed afterwards; a count of 0
    // leaves the list empty.
    void UpdateIndexData(const IndexBufferData& data) override { m_Indices.assign(data.indices, data.indices + data.count); }
    void DrawVBO(const ChannelAssigns&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const ChannelAssigns&, const void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }

private:
    std::vector<uint16_t> m_Indices;
};

// Use goes in the order GetChunk, write, ReleaseChunk. Asking for a second chunk before the
// release fails and returns false.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    // The returned pointers refer to the member arrays and hold until the next successful
    // GetChunk, which may reallocate them. Pass null for outIndices if no indices are wanted;
    // outVertices must not be null.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns&) override {}

    const std::vector<uint8_t>& GetVertices() const { return m_Vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    // The counts are set at release, but stride and topology already at GetChunk. While a chunk is
    // open, the counts still describe the one before it.
    uint32_t GetLastVertexCount() const { return m_VertexCount; }
    uint32_t GetLastIndexCount() const { return m_IndexCount; }
    uint32_t GetLastStride() const { return m_Stride; }
    int GetLastTopology() const { return m_Topology; }

private:
    // Sized for the requested maximum and zeroed for each chunk, so read just the first vertex
    // count times stride bytes.
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};
