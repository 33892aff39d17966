/*
 * Stands in for a graphics backend by recording what is set and allocating plain records for what
 * is created. State objects are cached by descriptor bytes and stay owned by the device, while
 * combiners, vertex buffers and render surfaces are handed out as raw objects that go back through
 * the matching delete call. The active targets start at two back buffer members and return to them
 * when a bound surface is destroyed. The dynamic buffer's methods at the end lend out one chunk at
 * a time.
 */
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

namespace
{
// The key is the descriptor's memory copied byte for byte, so two descriptors share a key just
// when all their bytes match.
template <typename Desc>
std::vector<uint8_t> DescKey(const Desc& desc)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&desc);
    return std::vector<uint8_t>(bytes, bytes + sizeof(Desc));
}

template <typename State, typename Desc>
State* FindOrCreate(std::map<std::vector<uint8_t>, std::unique_ptr<State>>& cache, const Desc& desc)
{
    // Indexing the map inserts an empty pointer for a new key, so a null slot means that this
    // descriptor has not been seen before. A second call with the same bytes returns the same
    // object.
    std::unique_ptr<State>& slot = cache[DescKey(desc)];
    if (!slot)
    {
        slot.reset(new State());
        slot->sourceState = desc;
    }
    // The map keeps ownership, so callers must not delete the result.
    return slot.get();
}

// Sits behind the untyped object pointer of a TextureCombinersHandle; deletion has to cast back to
// this same type.
struct NullCombiners
{
    std::vector<TextureCombinerStage> stages;
};

GfxDevice* CreateNullDevice()
{
    return new GfxDeviceNull();
}
} // namespace

GfxDeviceNull::GfxDeviceNull()
{
    SetRendererKind(kGfxRendererNone);
    m_UsesOpenGLClipSpace = true;
    Matrix4x4f::identity.GetPtr();
    // The matrix arrays have no initial values in the class, so without these copies the getters
    // would return garbage until the first set call.
    std::memcpy(m_World, Matrix4x4f::identity.GetPtr(), sizeof(m_World));
    std::memcpy(m_View, Matrix4x4f::identity.GetPtr(), sizeof(m_View));
    std::memcpy(m_Projection, Matrix4x4f::identity.GetPtr(), sizeof(m_Projection));
    std::memcpy(m_DeviceProjection, Matrix4x4f::identity.GetPtr(), sizeof(m_DeviceProjection));
    m_BackColor.colorSurface = true;
    // This flag makes DestroyRenderSurface leave the surface alone; it is a member of the device
    // and must not be passed to delete.
    m_BackColor.backBuffer = true;
    m_BackDepth.backBuffer = true;
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    m_ActiveColor = m_BackBufferColor;
    m_ActiveDepth = m_BackBufferDepth;
}

GfxDeviceNull::~GfxDeviceNull() = default;

DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return FindOrCreate(m_BlendStates, desc);
}
DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return FindOrCreate(m_DepthStates, desc);
}
DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return FindOrCreate(m_StencilStates, desc);
}
DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return FindOrCreate(m_RasterStates, desc);
}

void GfxDeviceNull::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
}

void GfxDeviceNull::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View, matrix, sizeof(m_View));
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), matrix, sizeof(m_View));
    // Setting the view drops the world matrix, so the world has to be set afterwards. After
    // SetWorldMatrix(W) and then SetViewMatrix(V), GetWorldViewMatrix gives V alone.
    std::memcpy(m_World, Matrix4x4f::identity.GetPtr(), sizeof(m_World));
}

void GfxDeviceNull::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    // The device conversion works on its own copy, so GetProjectionMatrix still returns the matrix
    // as the caller passed it.
    std::memcpy(m_DeviceProjection, matrix, sizeof(m_DeviceProjection));
    CalculateDeviceProjectionMatrix(m_DeviceProjection);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), matrix, sizeof(m_Projection));
}

void GfxDeviceNull::GetWorldViewMatrix(float out[16])
{
    // The product is built on each call, so it cannot go stale when either matrix changes.
    Matrix4x4f result(m_View);
    result *= Matrix4x4f(m_World);
    std::memcpy(out, result.GetPtr(), 64);
}

void GfxDeviceNull::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
}

void GfxDeviceNull::GetViewport(int32_t out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceNull::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    m_ScissorEnabled = true;
}

void GfxDeviceNull::GetScissorRect(int32_t out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

TextureCombinersHandle GfxDeviceNull::CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                             const GfxPropertySource*, bool, bool)
{
    NullCombiners* combiners = new NullCombiners();
    // The stages are copied, so the caller may free its array. A count of 0 or a null array still
    // yields a non-null object, with an empty list.
    if (count > 0 && stages != nullptr)
        combiners->stages.assign(stages, stages + count);
    return TextureCombinersHandle{combiners};
}

void GfxDeviceNull::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<NullCombiners*>(combiners.object);
    // Clearing the pointer makes a second delete through this handle a no-op; other copies of the
    // handle still dangle.
    combiners.object = nullptr;
}

void GfxDeviceNull::DestroyGpuProgramParameters(GpuProgramParameters* params)
{
    delete params;
}

void GfxDeviceNull::SetLight(int32_t light, const GfxVertexLight& data)
{
    SetupVertexLightParams(*this, light, data);
}

VBO* GfxDeviceNull::CreateVBO()
{
    VBO* vbo = new MemoryVBO();
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceNull::DeleteVBO(VBO* vbo)
{
    // Unregistering comes first, while the pointer still refers to a live object.
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceNull::GetDynamicVBO()
{
    // Built on first use; later calls return the same object, so all users of the device share its
    // single chunk.
    if (!m_DynamicVBO)
        m_DynamicVBO.reset(new MemoryDynamicVBO());
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceNull::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                            int32_t samples, int32_t, int32_t, int32_t,
                                                            uint32_t createFlags)
{
    // Just a description is allocated, with no pixel memory behind it. It lives until
    // DestroyRenderSurface.
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->colorSurface = true;
    return surface;
}

RenderSurfaceHandle GfxDeviceNull::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                            int32_t samples, int32_t, int32_t, uint32_t createFlags)
{
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->flags = createFlags;
    return surface;
}

void GfxDeviceNull::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    // A bound surface is replaced by the back buffer before the delete, so the active pointers do
    // not refer to freed memory.
    if (m_ActiveColor == surface)
        m_ActiveColor = m_BackBufferColor;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = m_BackBufferDepth;
    delete surface;
    surface = nullptr;
}

void GfxDeviceNull::SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     int32_t, int32_t)
{
    // Just the first color target is remembered: with colors {A, B}, index 0 later returns A and
    // index 1 returns null. A count of 0 leaves no color target.
    m_ActiveColor = count > 0 && colors != nullptr ? colors[0] : nullptr;
    m_ActiveDepth = depth;
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderColorSurface(int32_t index)
{
    return index == 0 ? m_ActiveColor : nullptr;
}

void RegisterGfxDeviceNull()
{
    RegisterGfxDeviceCreator(kGfxRendererNone, &CreateNullDevice);
}

bool MemoryDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                                void** outVertices, uint16_t** outIndices)
{
    ZZ_FAIL_COND_V(m_ChunkInUse != 0, false, "release the chunk in use first");
    m_ChannelMask = channelMask;
    m_Stride = GetDefaultVertexStride(channelMask);
    m_Topology = topology;
    // A request for 0 vertices gets room for 8. With a stride of 24, that is 192 bytes, and 100
    // vertices take 2400. The cast makes the product size_t wide before it is multiplied.
    m_Vertices.assign(size_t(m_Stride) * (maxVertices == 0 ? 8 : maxVertices), 0);
    m_Indices.assign(maxIndices, 0);
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = maxIndices > 0 ? m_Indices.data() : nullptr;
    m_ChunkInUse = 1;
    return true;
}

void MemoryDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    // The counts are stored without trimming the arrays: after asking for 100 vertices and
    // releasing 40, the vertex array still spans 100.
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
    m_ChunkInUse = 0;
}
