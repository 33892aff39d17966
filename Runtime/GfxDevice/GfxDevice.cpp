/*
 * Keeps the process-wide device pointers and provides the device behaviour that back ends share.
 * Start-up asks the API query for a renderer kind, creates either a real device through the
 * registered creators or a client through the factory, then stores the result as the main device.
 * The main device is the one engine code draws through, while the real device belongs to the
 * thread recorded with it; without a client both pointers name the same object. Creators, the
 * client factory and the API query therefore have to be registered before InitializeGfxDevice
 * runs. Texture ids, buffer ids and the native texture map are shared by all devices, and of these
 * globals only the counters, the map and the render thread id are synchronised.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuSubProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/detail/BatchingState.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Utilities/Argv.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace
{
// Holds the last id given out, so the first texture id is 11 and the first buffer id is 1.
std::atomic<uint32_t> g_TextureIDCounter{10};
std::atomic<uint32_t> g_BufferIDCounter{0};

GfxDevice* g_MainDevice = nullptr;
// Counts changes of the main device, so that objects cached for an earlier device can be told
// apart even when a new one reuses its address.
uint32_t g_MainDeviceSerial = 0;
GfxDevice* g_RealDevice = nullptr;
// Moved between threads with the device's ownership, read by either.
std::atomic<std::thread::id> g_RenderThread;
int32_t g_ThreadingMode = kGfxThreadingCreationFailed;
RenderingAPIQuery g_RenderingAPIQuery = nullptr;
GfxDeviceClientFactory g_ClientFactory = nullptr;
bool g_ThreadedRequested = false;

// A function-local static is built on first use, so a back end can register its creator during
// static initialisation without depending on the order of source files.
std::map<int, GfxDeviceCreateFunction>& DeviceCreators()
{
    static std::map<int, GfxDeviceCreateFunction> creators;
    return creators;
}

struct NativeTextureMap
{
    std::mutex mutex;
    std::unordered_map<TextureID, intptr_t> map;
};
NativeTextureMap& NativeTextures()
{
    static NativeTextureMap textures;
    return textures;
}

std::vector<RenderEventCallback>& RenderEventCallbacks()
{
    static std::vector<RenderEventCallback> callbacks;
    return callbacks;
}

// Indexed by the bit position of the reload flag: 0 render textures, 1 shaders, 2 textures.
ReloadResourcesFunction g_ReloadFunctions[3] = {};
DefaultRTFormatQuery g_DefaultRTFormatQueryGLES2 = nullptr;

const char* const kNoRecordingMessage = "GfxDevice does not support recording";
} // namespace

GfxDevice::GfxDevice()
{
    InitBuiltinShaderParamValues(m_BuiltinValues);
    OnCreate();
}

void GfxDevice::OnCreate()
{
    m_FrameStats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_InsideFrame = false;
    m_IsRecording = false;
    m_InvertProjection = 0;
    m_BackBufferDepthFormat = 0;
    // The table pointers have no initialiser in the class, so each stage starts at the empty table
    // and a reader never meets an unset pointer.
    for (const BuiltinShaderParamIndices*& table : m_ActiveBuiltinTables)
        table = &m_EmptyBuiltinTable;
    // The list is circular with this node as its sentinel; a sentinel linked to itself is an empty
    // list, which is the end condition of ForEachVBO and the destructor.
    m_VBOList.next = &m_VBOList;
    m_VBOList.prev = &m_VBOList;
    NativeTextures();
}

GfxDevice::~GfxDevice()
{
    // Vertex buffers are unlinked here, not deleted: their owners still hold them. The loop ends
    // because each removal moves the sentinel's next pointer on.
    while (m_VBOList.next != &m_VBOList)
        m_VBOList.next->RemoveFromList();
    m_VBOList.next = m_VBOList.prev = nullptr;
    FreeStaticBatchIndexBuffer();
    m_Registry.clear();
    m_MaterialVectors.clear();
    m_MaterialInts.clear();
    // Clearing the globals here keeps them from dangling when a device is deleted directly instead
    // of through DestroyRealGfxDevice or ShutdownGfxDevice.
    if (g_MainDevice == this)
        g_MainDevice = nullptr;
    if (g_RealDevice == this)
        g_RealDevice = nullptr;
}

VBO* GfxDevice::VBOFromNode(VBOListNode* node)
{
    return node->owner;
}

void GfxDevice::RegisterVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    vbo->GetListNode().InsertAfter(m_VBOList);
}

void GfxDevice::UnregisterVBO(VBO* vbo)
{
    if (vbo != nullptr)
        vbo->GetListNode().RemoveFromList();
}

// Foreign code may change the graphics state behind the device's cache, so the cached state is
// dropped both before and after it runs.
void GfxDevice::BeginExternalRendering()
{
    InvalidateState();
}

void GfxDevice::EndExternalRendering()
{
    InvalidateState();
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    const int32_t value = invert ? 1 : 0;
    // The flip below negates what is stored, so applying the same setting twice would undo it;
    // only a real change may get past this test.
    if (value == m_InvertProjection)
        return;
    m_InvertProjection = value;
    m_BuiltinValues.Vec(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    float* projection = m_BuiltinValues.Mat(kShaderMatProj);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

// Converts in place from OpenGL clip space. The matrix is stored by columns, so elements 1, 5, 9
// and 13 form the y row, 2, 6, 10 and 14 the z row, and 3, 7, 11 and 15 the w row. A device that
// uses OpenGL clip space gets the matrix back unchanged, without the y flip.
void GfxDevice::CalculateDeviceProjectionMatrix(float m[16]) const
{
    if (m_UsesOpenGLClipSpace)
        return;
    if (m_InvertProjection == 1)
    {
        m[1] = -m[1];
        m[5] = -m[5];
        m[9] = -m[9];
        m[13] = -m[13];
    }
    // The new z row is half the sum of the z and w rows, which maps depth from -w..w to 0..w: z =
    // -w gives 0, z = 0 gives w/2 and z = w gives w.
    m[2] = m[2] * 0.5f + m[3] * 0.5f;
    m[6] = m[6] * 0.5f + m[7] * 0.5f;
    m[10] = m[10] * 0.5f + m[11] * 0.5f;
    m[14] = m[14] * 0.5f + m[15] * 0.5f;
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const ShaderPropertyRef&, const GfxPropertySource&)
{
    ZZ_LOG_ERROR("%s", kNoRecordingMessage);
}

void GfxDevice::RecordSetMaterial(const ShaderVectorRef&, const ShaderVectorRef&, const ShaderVectorRef&,
                                  const ShaderVectorRef&, const ShaderPropertyRef&, const GfxPropertySource&)
{
    ZZ_LOG_ERROR("%s", kNoRecordingMessage);
}

void GfxDevice::RecordSetColor(const ShaderVectorRef&, const GfxPropertySource&)
{
    ZZ_LOG_ERROR("%s", kNoRecordingMessage);
}

void GfxDevice::RecordEnableFog(int32_t, const ShaderPropertyRef&, const ShaderPropertyRef&, const ShaderPropertyRef&,
                                const ShaderVectorRef&, const GfxPropertySource&)
{
    ZZ_LOG_ERROR("%s", kNoRecordingMessage);
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int32_t transformType)
{
    SetWorldMatrix(matrix);
    // Bits 0 and 1 of the type hold the normalization mode and bit 2 the backface flag: type 5
    // gives mode 1 with backface on.
    SetNormalizationBackface(transformType & 3, ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float scale)
{
    m_BuiltinValues.instanceScale = BuiltinVector{0.0f, 0.0f, 0.0f, scale};
}

// Replaces the stored block with a copy, so the caller's arrays need not outlive the call.
// vectorCount counts vectors of four floats, so 3 copies 12 floats; a negative count is taken as 0
// and empties the block.
void GfxDevice::SetMaterialProperties(const float* vectors, int32_t vectorCount, const int32_t* ints, int32_t intCount)
{
    m_MaterialVectors.assign(vectors, vectors + std::max(vectorCount, 0) * 4);
    m_MaterialInts.assign(ints, ints + std::max(intCount, 0));
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramFromText(source, m_Renderer, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                          int32_t mipLevel, int32_t face, uint32_t)
{
    SetRenderTargets(count, colors, depth, mipLevel, face);
}

// Checks only the size limit, the same for both sides; the formats are ignored here, and a back
// end whose limits depend on them overrides this.
bool GfxDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height, int, int) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return width <= caps.maxRenderTextureSize && height <= caps.maxRenderTextureSize;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the value before the addition, so adding 1 gives each caller its own new
    // id, whichever thread asks.
    return g_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

BufferID GfxDevice::CreateBufferID()
{
    return g_BufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

// Registering a texture id again replaces its native handle. The map is shared by all devices, so
// the lock covers calls from different threads.
void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t native)
{
    NativeTextureMap& textures = NativeTextures();
    std::lock_guard<std::mutex> lock(textures.mutex);
    textures.map[texture] = native;
}

intptr_t GfxDevice::GetNativeTextureID(TextureID texture)
{
    NativeTextureMap& textures = NativeTextures();
    std::lock_guard<std::mutex> lock(textures.mutex);
    auto it = textures.map.find(texture);
    // 0 means that no handle is registered for the id.
    return it == textures.map.end() ? 0 : it->second;
}

void GfxDevice::QueryDeviceValuePair(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t out[2])
{
    out[0] = 1;
    out[1] = 1;
}

// The base version ignores the rectangle and presents the whole frame.
void GfxDevice::PresentRect(const GfxPresentRect*)
{
    PresentFrame();
}

// There is one save slot: a second save before RestoreStats overwrites the first, so pairs cannot
// be nested.
void GfxDevice::SaveStats()
{
    m_SavedStats.CopyDeviceStats(m_FrameStats);
    m_SavedStats.CopyClientStats(m_FrameStats);
}

void GfxDevice::RestoreStats()
{
    m_FrameStats.CopyDeviceStats(m_SavedStats);
    m_FrameStats.CopyClientStats(m_SavedStats);
}

void GfxDevice::InvokeRenderEventCallbacks(int32_t eventID)
{
    if (g_MainDevice == nullptr)
        return;
    // A callback may add or remove callbacks: the count is read again after each one.
    const std::vector<RenderEventCallback>& callbacks = RenderEventCallbacks();
    for (size_t i = 0; i < callbacks.size(); ++i)
    {
        // Copied out of the vector before the call, because a callback that adds another may make
        // the vector reallocate.
        const RenderEventCallback callback = callbacks[i];
        if (callback == nullptr)
            continue;
        // The state is invalidated on the real device, since that is where the callback's own
        // graphics calls take effect, even when the main device is a client.
        GfxDevice& real = GetRealGfxDevice();
        real.BeginExternalRendering();
        callback(eventID);
        real.EndExternalRendering();
    }
}

void GfxThreadableDevice::SetShadersMainThread(GpuSubProgram* const[kShaderTypeCount], const GfxPropertySource*)
{
    ZZ_LOG_ERROR("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// Prepares a fog variant on first use and afterwards returns the stored parameters directly.
// Without a programme there is nothing to prepare, but the parameters are still made ready and the
// mode is marked, so prepare is not tried again for it.
GpuProgramParameters& GpuSubProgram::TakeFogVariant(int fogMode, PrepareFogVariantFunction prepare, void* context)
{
    GpuProgramParameters& params = GetParams(fogMode);
    if (!IsFogVariantPrepared(fogMode))
    {
        if (m_GpuProgram != nullptr)
            prepare(context, *this, fogMode);
        params.MakeReady();
        MarkFogVariantPrepared(fogMode);
    }
    return params;
}

int GetFogVariantIndex(const GfxDevice& device)
{
    const int renderer = device.GetRenderer();
    if (renderer != kGfxRendererNone && renderer != kGfxRendererOpenGLES20 &&
        renderer != kGfxRendererOpenGLES20Mobile && renderer != kGfxRendererOpenGLES30)
        return 0;
    const int mode = device.GetFogCache().mode;
    // The result is used as a variant index, so a mode outside 1 to kFogModeCount - 1 falls back
    // to variant 0.
    return mode > 0 && mode < kFogModeCount ? mode : 0;
}

// --- Globals -------------------------------------------------------------------------

GfxDevice& GetGfxDevice()
{
    ZZ_ASSERT(g_MainDevice != nullptr);
    return *g_MainDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return g_MainDevice;
}

// Skips the assertion that GetGfxDevice makes; the caller must already know that a device exists.
GfxDevice& GetUncheckedGfxDevice()
{
    return *g_MainDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    // Setting the current device again or setting null leaves the serial alone. Setting A, A,
    // null, A raises it twice, because after the null A counts as a new device.
    if (device != nullptr && device != g_MainDevice)
        ++g_MainDeviceSerial;
    g_MainDevice = device;
}

uint32_t GetGfxDeviceSerial()
{
    return g_MainDeviceSerial;
}

bool IsGfxDevice()
{
    return g_MainDevice != nullptr;
}

GfxDevice& GetRealGfxDevice()
{
    // With no real device registered the main device stands in for it, so at least one of the two
    // must exist.
    return g_RealDevice != nullptr ? *g_RealDevice : *g_MainDevice;
}

// Also makes the calling thread the render thread, so it has to be called on the thread that will
// use the device.
void SetRealGfxDevice(GfxDevice* device)
{
    g_RealDevice = device;
    g_RenderThread.store(std::this_thread::get_id());
}

bool IsRealDeviceRegistered()
{
    return g_RealDevice != nullptr;
}

void SetRealGfxDeviceThreadOwnership()
{
    g_RenderThread.store(std::this_thread::get_id());
}

bool IsRenderThread()
{
    return g_RenderThread.load() == std::this_thread::get_id();
}

void DestroyRealGfxDevice()
{
    if (g_RealDevice == nullptr)
        return;
    GfxDevice* device = g_RealDevice;
    // Compared before the delete, since the device's destructor clears g_MainDevice itself.
    const bool wasMain = g_MainDevice == device;
    g_RealDevice = nullptr;
    delete device;
    if (wasMain)
        g_MainDevice = nullptr;
}

void SetGfxThreadingMode(int32_t mode)
{
    g_ThreadingMode = mode;
}

int32_t GetGfxThreadingMode()
{
    return g_ThreadingMode;
}

// A later registration for the same kind replaces the earlier one, and null removes it.
void RegisterGfxDeviceCreator(int renderer, GfxDeviceCreateFunction create)
{
    if (create == nullptr)
        DeviceCreators().erase(renderer);
    else
        DeviceCreators()[renderer] = create;
}

GfxDevice* CreateRealGfxDevice(int renderer, bool)
{
    auto it = DeviceCreators().find(renderer);
    if (it == DeviceCreators().end())
        return nullptr;
    return it->second();
}

void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory)
{
    g_ClientFactory = factory;
}

void SetGfxDeviceThreadedRequested(bool threaded)
{
    g_ThreadedRequested = threaded;
}

bool IsGfxDeviceThreadedRequested()
{
    return g_ThreadedRequested;
}

// Without kGfxCreateDirect the client factory makes the device and its result is returned as it
// is, null included; when no factory is registered, the call logs an error and goes on to create
// the real device. The direct path registers that device as the real one for the calling thread.
// Neither path makes it the main device: that is left to the caller.
GfxDevice* CreateGfxDevice(int renderer, uint32_t flags, int32_t bufferSize, void* externalMemory)
{
    if ((flags & kGfxCreateDirect) == 0)
    {
        if (g_ClientFactory == nullptr)
        {
            ZZ_LOG_ERROR("GfxDevice: no device client is registered; creating the device directly");
        }
        else
        {
            GfxDevice* client = g_ClientFactory(renderer, flags, bufferSize, externalMemory);
            if (client == nullptr)
                SetGfxThreadingMode(kGfxThreadingCreationFailed);
            return client;
        }
    }
    GfxDevice* device = CreateRealGfxDevice(renderer, (flags & kGfxCreateRealFlag) != 0);
    if (device == nullptr)
    {
        SetGfxThreadingMode(kGfxThreadingCreationFailed);
        return nullptr;
    }
    SetRealGfxDevice(device);
    SetGfxThreadingMode(kGfxThreadingClientNoThread);
    return device;
}

int RendererForRenderingAPI(int api)
{
    switch (api)
    {
    case 2: return kGfxRendererOpenGLES20;
    case 3: return kGfxRendererOpenGLES30;
    case 4: return kGfxRendererMetal;
    default: return kGfxRendererUnknownAPI;
    }
}

void SetSelectedRenderingAPIQuery(RenderingAPIQuery query)
{
    g_RenderingAPIQuery = query;
}

bool InitializeGfxDevice()
{
    const bool threaded = GetProcessorCount() > 1 && !IsBatchmode() && !IsAutomated();
    // With no query installed the API is 0, which maps to kGfxRendererUnknownAPI.
    const int api = g_RenderingAPIQuery != nullptr ? g_RenderingAPIQuery() : 0;
    const int renderer = RendererForRenderingAPI(api);
    // The player always runs on the real device unless its option asks for the client.
    const uint32_t flags = g_ThreadedRequested ? uint32_t(kGfxCreateThreaded)
                                               : (threaded ? kGfxCreateThreaded : 0u) | kGfxCreateDirect;
    GfxDevice* device = CreateGfxDevice(renderer, flags);
    // Stored before the capabilities are finalised, and also when creation failed, in which case
    // the main device becomes null.
    SetGfxDevice(device);
    FinalizeGraphicsCaps(GetGraphicsCaps());
    return device != nullptr;
}

// Who deletes what depends on the two pointers: a client takes its real device with it, a main
// device that is itself the real one is destroyed once through DestroyRealGfxDevice, and a main
// device with no real one registered is deleted directly.
void ShutdownGfxDevice()
{
    GfxDevice* main = g_MainDevice;
    if (main != nullptr && g_RealDevice != nullptr && main != g_RealDevice)
        delete main; // a device client: its worker destroys the real device
    else if (g_RealDevice != nullptr)
        DestroyRealGfxDevice();
    else
        delete main;
    g_MainDevice = nullptr;
    g_RealDevice = nullptr;
}

// Duplicates are kept, so a callback added twice runs twice for each event;
// RemoveRenderEventCallback takes out every copy at once.
void AddRenderEventCallback(RenderEventCallback callback)
{
    RenderEventCallbacks().push_back(callback);
}

void RemoveRenderEventCallback(RenderEventCallback callback)
{
    auto& callbacks = RenderEventCallbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void MarkAllVBOsLost(GfxDevice& device)
{
    device.ForEachVBO([](VBO& vbo) { vbo.MarkBuffersLost(); });
}

void RecreateAllVBOs(GfxDevice& device)
{
    device.ForEachVBO([](VBO& vbo) { vbo.Recreate(); });
    // The dynamic buffer is recreated separately, taken from the process-wide device and not from
    // the argument, hence the check that one exists.
    if (IsGfxDevice())
        GetGfxDevice().GetDynamicVBO().Recreate();
}

// Takes exactly one flag: a combination such as 3 matches no case and is ignored. A null function
// empties the slot, and reloading then skips it.
void SetReloadResourcesFunction(uint32_t flag, ReloadResourcesFunction function)
{
    switch (flag)
    {
    case kReloadRenderTextures: g_ReloadFunctions[0] = function; break;
    case kReloadShaders: g_ReloadFunctions[1] = function; break;
    case kReloadTextures: g_ReloadFunctions[2] = function; break;
    default: break;
    }
}

// Runs the requested reloads in a fixed order, textures, then shaders, then render textures,
// whatever the flags: 5 reloads textures first and render textures second.
void ReloadGraphicsResources(uint32_t flags)
{
    if ((flags & kReloadTextures) && g_ReloadFunctions[2])
        g_ReloadFunctions[2]();
    if ((flags & kReloadShaders) && g_ReloadFunctions[1])
        g_ReloadFunctions[1]();
    if ((flags & kReloadRenderTextures) && g_ReloadFunctions[0])
        g_ReloadFunctions[0]();
}

void SetDefaultRTFormatQueryGLES2(DefaultRTFormatQuery query)
{
    g_DefaultRTFormatQueryGLES2 = query;
}

int32_t GetDefaultRTFormatGLES2(RenderSurfaceHandle color)
{
    return g_DefaultRTFormatQueryGLES2 != nullptr ? g_DefaultRTFormatQueryGLES2(color) : 0;
}
