/*
 * Stands between engine code and the real graphics device: a call runs on the real device at once,
 * or is written into a command stream for a worker to replay. Two records hold the streams: the
 * first carries commands to the worker, the second collects a display list while one is recorded.
 * Objects the worker creates later are handed out at once as client records, whose device pointer
 * is filled in when the command runs. State that callers may query, such as matrices, viewport,
 * fog and active targets, is kept here too, so reading it needs no round trip. Each payload must
 * be written in the order, size and alignment the worker reads. Calls that need an answer, or lend
 * the worker the caller's memory, submit and then wait.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuSubProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const float kClientIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Computes out = a * b for matrices stored column by column, so element (row, column) sits at
// column * 4 + row. For example r[13], row 1 of column 3, is a[1]*b[12] + a[5]*b[13] + a[9]*b[14]
// + a[13]*b[15].
void MultiplyColumnMajor(const float a[16], const float b[16], float out[16])
{
    // The product is built in a local array, so out may be the same memory as a or b without
    // spoiling inputs that are still to be read.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

// The GPU-skinning proxy: keeps the destination buffer (a client VBO) itself and
// forwards the other properties to the real device's object.
class ClientGPUSkinningInfo : public GPUSkinningInfo
{
public:
    // The proxy does not own the real object. DeleteGPUSkinningInfo passes the real one to the
    // device or the worker and deletes the proxy separately.
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* deviceInfo) : m_DeviceInfo(deviceInfo) {}
    int GetVertexCount() const override { return m_DeviceInfo->GetVertexCount(); }
    uint32_t GetChannelMap() const override { return m_DeviceInfo->GetChannelMap(); }
    int GetStride() const override { return m_DeviceInfo->GetStride(); }
    int GetBonesPerVertex() const override { return m_DeviceInfo->GetBonesPerVertex(); }
    void SetVertexCount(int count) override { m_DeviceInfo->SetVertexCount(count); }
    void SetChannelMap(uint32_t channels) override { m_DeviceInfo->SetChannelMap(channels); }
    void SetStride(int stride) override { m_DeviceInfo->SetStride(stride); }
    void SetBonesPerVertex(int bones) override { m_DeviceInfo->SetBonesPerVertex(bones); }
    // The worker drives the real object.
    void UpdateSourceData(const void*, const void*, bool) override {}
    void UpdateSourceBones(int, const float (*)[16]) override {}
    void SkinMesh(bool) override {}
    // This pointer, not the proxy, is what goes into the command stream, which is why the proxy
    // can be deleted while commands are still queued.
    GPUSkinningInfo* GetDeviceInfo() const { return m_DeviceInfo; }

private:
    GPUSkinningInfo* m_DeviceInfo;
};

// The cast is unchecked: a handle passed here must have been made by this client, as a
// ClientRenderSurface. Null stays null, so callers test the result or hand it on as a null target.
ClientRenderSurface* Proxy(RenderSurfaceHandle surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

// A texture generation mode's needs: positions for object and eye-linear generation,
// normals for sphere and cube maps.
bool TexGenNeedsPosition(int texGen)
{
    return texGen == kTexGenObject || texGen == kTexGenEyeLinear;
}
bool TexGenNeedsNormal(int texGen)
{
    return texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
}

constexpr const char* kFenceMessage = "CPU fence is invalid or very old!";
constexpr const char* kSurfaceSizeMessage = "Dimensions of color surface does not match dimensions of depth surface";
} // namespace

// Prepares the record for another recording. The offset -1 means that no fog command was recorded,
// while DisableFog stores -2 and EnableFog a byte position. The shaderActive flags are left alone,
// so BeginRecording has to copy them in afterwards.
void GfxStreamRecord::Reset()
{
    stream.ResetPositions();
    patches.Reset();
    containsUploads = false;
    hasShaders = false;
    fogRecordOffset = -1;
    childLists.clear();
}

// --- Creation -------------------------------------------------------------------------

GfxDeviceClient::GfxDeviceClient(bool threaded, int32_t bufferSize, void* externalMemory)
    : m_Threaded(threaded || externalMemory != nullptr), m_Remote(externalMemory != nullptr), m_Serializing(m_Threaded)
{
    // A size of zero or less selects the default of 8388608 bytes. A remote client never gets here
    // with such a size, because Create turns it down first.
    const uint32_t size = uint32_t(bufferSize > 0 ? bufferSize : kGfxDefaultCommandStreamSize);
    // Three cases: a remote client lays the stream over the caller's memory, a threaded one
    // allocates it, and a plain client leaves record 0 without a stream, since its calls go
    // straight to the real device.
    if (m_Remote)
        m_Records[0].stream.CreateInMemory(CommandStreamBuffer::ExternalMemory, size, externalMemory);
    else if (threaded)
        m_Records[0].stream.Create(CommandStreamBuffer::Threaded, size);
    // The recording stream grows on demand because nobody reads it while a list is being built. A
    // writer waiting there for a reader to make room would wait for ever.
    m_Records[1].stream.Create(CommandStreamBuffer::Growable, 0);
    m_DynamicVBO = new ThreadedDynamicVBO(*this);
    std::memcpy(m_WorldMatrix, kClientIdentity, sizeof(kClientIdentity));
    std::memcpy(m_ProjectionMatrix, kClientIdentity, sizeof(kClientIdentity));
    std::memcpy(m_WorldViewMatrix, kClientIdentity, sizeof(kClientIdentity));
    for (int m : {int(kShaderMatView), int(kShaderMatProj), int(kShaderMatViewProj)})
        std::memcpy(m_BuiltinValues.Mat(m), kClientIdentity, sizeof(kClientIdentity));
    SetFogCacheUnknown();
    // A remote client has no worker and no real device, so later code tests both pointers before
    // use. The worker gets the address of record 0's stream, or null when there is no thread to
    // read it.
    if (!m_Remote)
        m_Worker = new GfxDeviceWorker(kGfxDisplayListCapacity, threaded ? &m_Records[0].stream : nullptr);
    // Needs no real device: the proxies start without a device surface, and Create links them once
    // the real device is up.
    CreateBackBufferProxies();
}

// Tears down in dependency order: the render thread stops first, then the worker goes with the
// real device, and the client records that queued commands point to go last.
GfxDeviceClient::~GfxDeviceClient()
{
    // m_RealDevice is set late in Create, so a client whose start-up failed skips the handshake;
    // there is no running render thread that could answer it.
    if (m_Threaded && m_RealDevice != nullptr && m_Worker != nullptr && m_Worker->IsThreaded())
    {
        CommandStreamBuffer& stream = m_Records[0].stream;
        stream.WriteValueType<int32_t>(kGfxCmd_Quit);
        // Waits until the worker has worked through the stream up to the quit command. Deleting
        // the records earlier would leave queued commands with pointers to freed memory.
        SubmitAndWait(stream);
    }
    // Goes while the worker and the real device still exist, because it was built on this client
    // and may lean on them as it is destroyed.
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    delete m_Worker; // destroys the real device
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    // FindOrCreateState made these records with new and gave out plain pointers to them. Every
    // state pointer obtained from this client is therefore dead from here on.
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
    // The handles are cast back to the type they were created as, so delete runs the destructor of
    // the full proxy.
    delete Proxy(m_BackBufferColor);
    delete Proxy(m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

// Builds a client and starts its real device, or builds a remote client that only writes to memory
// supplied by the caller. Null is returned on failure, with the threading mode set to
// kGfxThreadingCreationFailed; on success the caller gets the new client.
GfxDevice* GfxDeviceClient::Create(int renderer, uint32_t flags, int32_t bufferSize, void* externalMemory)
{
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? kGfxThreadingThreaded : kGfxThreadingClientNoThread);
    if ((flags & kGfxCreateRemote) != 0)
    {
        // A remote client cannot allocate its own stream, as the reader must see the same memory.
        // Both the address and a positive size are checked before anything is built.
        if (externalMemory == nullptr || bufferSize <= 0)
        {
            ZZ_LOG_ERROR("GfxDevice: a remote device client needs the stream's memory and size");
            SetGfxThreadingMode(kGfxThreadingCreationFailed);
            return nullptr;
        }
        GfxDeviceClient* remote = new GfxDeviceClient(true, bufferSize, externalMemory);
        // There is no real device to ask, so these properties get fixed values. The remaining
        // capabilities come through the stream in the next step.
        remote->m_Renderer = kGfxRendererNone;
        remote->m_UsesOpenGLClipSpace = true;
        remote->m_UsesHalfTexelOffset = false;
        remote->m_DeviceIntSetting = 1;
        if (!remote->ReadBackCapabilities())
        {
            SetGfxThreadingMode(kGfxThreadingCreationFailed);
            delete remote;
            return nullptr;
        }
        return remote;
    }
    GfxDeviceClient* client = new GfxDeviceClient(threaded, bufferSize);
    // For this renderer the client becomes the current device before Startup, so code run during
    // start-up already finds it. The failure branch below has to undo this.
    if (renderer == kGfxRendererOpenGLES30)
        SetGfxDevice(client);
    // The thread starts only when threading was asked for and kGfxCreateNoRenderThread was not
    // given. With both flags set the client falls back to direct calls in the branch below.
    const bool startThread = threaded && (flags & kGfxCreateNoRenderThread) == 0;
    if (!startThread && threaded)
    {
        // Commands would never be read: run without a render thread instead.
        client->m_Threaded = false;
        // m_Serializing normally equals recording or threaded. Left on here, it would keep sending
        // calls into a stream that no thread reads.
        client->m_Serializing = false;
        SetGfxThreadingMode(kGfxThreadingClientNoThread);
    }
    GfxThreadableDevice* real = client->m_Worker->Startup(renderer, startThread, (flags & kGfxCreateRealFlag) != 0);
    if (real == nullptr)
    {
        SetGfxThreadingMode(kGfxThreadingCreationFailed);
        // The global pointer is cleared before the client is deleted, and only if it still names
        // this client, so a device set by someone else is kept.
        if (GetGfxDevicePtr() == client)
            SetGfxDevice(nullptr);
        delete client;
        return nullptr;
    }
    // Copied once so that later queries are answered from the client without touching the real
    // device from the wrong thread.
    client->m_Renderer = real->GetRenderer();
    client->m_UsesOpenGLClipSpace = real->UsesOpenGLClipSpace();
    client->m_UsesHalfTexelOffset = real->UsesHalfTexelOffset();
    client->m_DeviceIntSetting = real->GetDeviceIntSetting();
    client->m_BackBufferDepthFormat = real->GetBackBufferDepthFormat();
    // Until this assignment AcquireThreadOwnership and ReleaseThreadOwnership return at once and
    // the destructor sends no quit command. It therefore has to come before the ownership pair
    // below.
    client->m_RealDevice = real;
    Proxy(client->m_BackBufferColor)->deviceSurface = real->GetBackBufferColorSurface();
    Proxy(client->m_BackBufferDepth)->deviceSurface = real->GetBackBufferDepthSurface();
    // With a render thread running, the real device belongs to that thread. It is borrowed for
    // OnDeviceCreated, which is called here on the creating thread, and handed back straight
    // after.
    client->AcquireThreadOwnership();
    real->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

// Makes the two surfaces that stand for the back buffer and selects them as the active targets.
// Their size and texture id are filled in by SyncBackBufferProxy when a caller asks for them; the
// proxy addresses stay the same for the life of the client.
void GfxDeviceClient::CreateBackBufferProxies()
{
    ClientRenderSurface* color = new ClientRenderSurface();
    color->colorSurface = true;
    color->backBuffer = true;
    ClientRenderSurface* depth = new ClientRenderSurface();
    depth->backBuffer = true;
    SetBackBufferColorSurface(color);
    SetBackBufferDepthSurface(depth);
    m_ActiveColor[0] = color;
    m_ActiveDepth = depth;
}

// Puts back stage flags that the caller saved earlier. They go into the current record, so during
// a recording they change the list's view of the active stages and not the main one's.
void GfxDeviceClient::RestoreShaderActiveFlags(const bool flags[kShaderTypeCount])
{
    std::copy(flags, flags + kShaderTypeCount, m_CurrentRecord->shaderActive);
}

// --- Stream helpers -------------------------------------------------------------------

void GfxDeviceClient::WriteString(const char* text)
{
    // Null is sent as an empty string, so the reader always finds a length and at least the
    // terminator.
    const char* value = text != nullptr ? text : "";
    // The length counts the terminating zero: "wood" writes 5 and then five bytes. The reader can
    // use the bytes in place as a C string.
    const int32_t length = int32_t(std::strlen(value)) + 1;
    Write(length);
    CommandStreamBuffer& stream = GetCommandQueue();
    void* at = stream.GetWriteDataPointer(uint32_t(length), 4);
    if (at != nullptr)
        std::memcpy(at, value, size_t(length));
}

// Writes raw bytes without their size. Callers put the size in the command's arguments first, and
// a size of zero there tells the reader that no bytes follow, which matches the early return here.
void GfxDeviceClient::WriteBufferData(const void* data, int32_t size)
{
    CommandStreamBuffer& stream = GetCommandQueue();
    if (size <= 0 || data == nullptr)
        return;
    // A block above half the stream is sent in chunks, so the reader can free room while the rest
    // is written. With the default 8388608 bytes the limit is 4194304: a 2048 by 2048 image of 4
    // bytes per pixel, 16777216 bytes, could never fit in one piece. A recording stream grows
    // instead and needs no chunks.
    if (!RecordingNow() && m_Threaded && uint32_t(size) > stream.GetCurrentSize() / 2)
    {
        stream.WriteStreamed(data, uint32_t(size), 4, kGfxStreamedChunkSize);
        return;
    }
    // Publishes the command's arguments before asking for the block, so the reader can consume
    // what is there and make room for it.
    stream.SubmitWrite();
    // The reserved size is rounded up to a multiple of four, so 10 bytes take 12 and the next
    // value starts aligned. Only the real bytes are copied, and the reader has to skip the padding
    // in the same way.
    void* at = stream.GetWriteDataPointer((uint32_t(size) + 3u) & ~3u, 4);
    if (at != nullptr)
        std::memcpy(at, data, size_t(size));
    stream.SubmitWrite();
}

// Starts a command whose answer is needed now. It goes to the main stream even during a recording,
// because the recorded stream is not read until the list is called. The recording is marked
// because a later replay would not repeat this command.
CommandStreamBuffer& GfxDeviceClient::BeginSyncCommand(GfxCommand id)
{
    if (RecordingNow())
        MarkUploads();
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(id);
    return stream;
}

// Callers put addresses of their own locals and arguments into the payload. Returning before the
// worker has replied would let it write into a stack frame that is gone, so commands with such
// addresses must end here and not with a plain submit.
void GfxDeviceClient::SubmitAndWait(CommandStreamBuffer& stream)
{
    stream.SubmitWrite();
    // A remote consumer answers nothing but capability reads: the results stay preset.
    if (m_Worker != nullptr)
        m_Worker->WaitForReply();
}

// Fetches the capabilities in slots of at most 16384 bytes until a short or empty reply ends the
// loop. A total of 40000 bytes arrives as 16384, 16384 and 7232; a total of exactly 32768 needs a
// third, empty reply.
bool GfxDeviceClient::ReadBackCapabilities()
{
    CommandStreamBuffer& stream = m_Records[0].stream;
    m_ReadbackBytes.clear();
    for (;;)
    {
        stream.WriteValueType<int32_t>(kGfxCmd_ReadbackCaps);
        stream.WriteValueType<int32_t>(kGfxMaxReplySize);
        // The slot holds a 4-byte counter and then the data. For 16384 the sum is 16391, cut down
        // to the multiple of four 16388, which is exactly 4 + 16384.
        void* slot = stream.GetWriteDataPointer((uint32_t(kGfxMaxReplySize) + 7u) & ~3u, 4);
        if (slot == nullptr)
        {
            ZZ_LOG_ERROR("GfxDevice: no room in the remote stream for the capability reply");
            return false;
        }
        // The counter is set to -1, meaning no reply yet, before the command is submitted. Set
        // afterwards, it could overwrite an answer that had already come in.
        std::atomic<int32_t>* count = new (slot) std::atomic<int32_t>(-1);
        stream.SubmitWrite();
        int32_t replied = -1;
        // The acquire load keeps the reads of the reply bytes from moving ahead of the read of the
        // counter, so the bytes are taken only after the count that announces them.
        while ((replied = count->load(std::memory_order_acquire)) == -1)
        {
            // With a worker in this process the wait goes through its reply signal. A remote
            // reader has no such signal here, so the counter is polled with a very short sleep.
            if (m_Worker != nullptr)
                m_Worker->WaitForReply();
            else
                Thread::Sleep(0.0001);
        }
        // The loop above leaves -1 behind, so this catches an empty reply or some other negative
        // count. Either ends the transfer with the bytes gathered so far.
        if (replied <= 0)
            break;
        // A count larger than the slot is not copied, so the read stays within the memory reserved
        // above.
        if (replied <= kGfxMaxReplySize)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(slot) + 4;
            m_ReadbackBytes.insert(m_ReadbackBytes.end(), bytes, bytes + replied);
            if (replied < kGfxMaxReplySize)
                break;
        }
    }
    // The reply comes from outside this client: never more than the plain part it replaces.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The copy starts at shaderCaps and runs to the end of the structure; members ahead of it keep
    // their values. That tail is overwritten byte for byte, so it has to stay plain data with the
    // same layout on both sides.
    uint8_t* begin = reinterpret_cast<uint8_t*>(&caps.shaderCaps);
    const size_t plainSize = size_t(reinterpret_cast<uint8_t*>(&caps) + sizeof(GraphicsCaps) - begin);
    // A different size is reported but is not fatal. A shorter reply leaves the end of the
    // structure as it was, and a longer one is cut off at the structure's end.
    if (m_ReadbackBytes.size() != plainSize)
        ZZ_LOG_ERROR("GfxDevice: the capability reply has %zu bytes where %zu were expected; %zu are used",
                     m_ReadbackBytes.size(), plainSize, std::min(plainSize, m_ReadbackBytes.size()));
    std::memcpy(begin, m_ReadbackBytes.data(), std::min(plainSize, m_ReadbackBytes.size()));
    return true;
}

// --- Recording ------------------------------------------------------------------------

void GfxDeviceClient::BeginRecording()
{
    // Recording uses the single record m_Records[1], so a second start would reset the stream of
    // the list being built.
    ZZ_FAIL_COND(m_RecordingDepth >= 1, "BeginRecording: a display list is being recorded already; end it first");
    ++m_RecordingDepth;
    // The reference is taken before m_CurrentRecord moves on, because the stage flags are copied
    // from the old record into the new one. The list thus starts with the shader stages that are
    // active now.
    GfxStreamRecord& previous = *m_CurrentRecord;
    m_CurrentRecord = &m_Records[1];
    m_CurrentRecord->Reset();
    std::copy(previous.shaderActive, previous.shaderActive + kShaderTypeCount, m_CurrentRecord->shaderActive);
    m_CurrentRecord->hasShaders = false;
    m_IsRecording = true;
    // Set even for a client without a render thread: while a list is being built its calls must
    // land in the stream and not on the real device.
    m_Serializing = true;
}

// Closes the list, runs it once and hands it out if it can be replayed. False means that there is
// no list to keep; after a real recording its commands have been called all the same, so the
// caller need not repeat them.
bool GfxDeviceClient::EndRecording(GfxDisplayList** outList)
{
    if (outList != nullptr)
        *outList = nullptr;
    ZZ_FAIL_COND_V(m_RecordingDepth < 1, false, "EndRecording: call BeginRecording first");
    GfxStreamRecord& record = *m_CurrentRecord;
    // The end marker goes in before the size is read below, so that it is part of the list and
    // replay knows where to stop.
    WriteCommand(kGfxCmd_DisplayList_End);
    record.stream.SubmitWrite();
    // The constructor has to take over everything the list needs from the buffer and the record,
    // because the record is reset right after it.
    ThreadedDisplayList* list =
        new ThreadedDisplayList(*this, record.stream.GetBuffer(), int32_t(record.stream.GetCurrentSize()), record);
    // Read before Reset, which clears the flag.
    const bool containsUploads = record.containsUploads;
    record.Reset();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth != 0;
    m_Serializing = m_RecordingDepth != 0 || m_Threaded;
    // The main record is current again before the list is called. Otherwise the call itself would
    // be written into the recording stream that was just emptied.
    m_CurrentRecord = &m_Records[0];
    // Until now the commands were only stored. This first call is what makes them take effect for
    // the current frame.
    list->Call();
    // Uploads and calls that needed an answer belong to this one run, so a list containing them is
    // not offered for replay. The output pointer keeps the null it was given at the start.
    if (containsUploads)
    {
        list->Release();
        return false;
    }
    // The reference goes to the caller, who must release the list. Without an output pointer
    // nobody could, so it is released here.
    if (outList != nullptr)
        *outList = list;
    else
        list->Release();
    return true;
}

// --- State and transforms ---------------------------------------------------------------

void GfxDeviceClient::SetFogCacheUnknown()
{
    // Marks the fog as not known, so that the cache does not pass for a setting that is in force.
    // Used at creation and whenever the device state is invalidated.
    m_FogCache.mode = kFogUnknown;
    for (float& c : m_FogCache.color)
        c = -1.0f;
    m_FogCache.start = m_FogCache.end = m_FogCache.density = -1.0f;
}

// Brings the cached transforms and fog back to their start values and then passes the call on.
// Cached values such as the viewport, the scissor rectangle and the active targets are not
// touched.
void GfxDeviceClient::InvalidateState()
{
    std::memcpy(m_WorldMatrix, kClientIdentity, 64);
    std::memcpy(m_ProjectionMatrix, kClientIdentity, 64);
    std::memcpy(m_WorldViewMatrix, kClientIdentity, 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), kClientIdentity, 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), kClientIdentity, 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), kClientIdentity, 64);
    // All three bits: 1 for the world matrix, 2 for the view and 4 for the projection. The next
    // GetWorldViewMatrix therefore multiplies afresh.
    m_TransformDirty = 7;
    SetFogCacheUnknown();
    if (Direct())
        m_RealDevice->InvalidateState();
    else
        WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::SetDeviceIntSetting(int32_t value)
{
    // The cache is updated before the call is passed on, whichever way it goes. Getters can then
    // answer at once, although the real device may not see the value until the worker reaches the
    // command.
    m_DeviceIntSetting = value;
    if (Direct())
        return m_RealDevice->SetDeviceIntSetting(value);
    WriteCommand(kGfxCmd_SetDeviceIntSetting);
    Write(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    if (Direct())
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmd_Clear);
    Write(clearFlags);
    // An array parameter is really a pointer, and writing it would send the address. The local
    // array has a type of its full size, so the 16 bytes themselves enter the stream; the matrix
    // and colour setters below do the same.
    float c[4];
    std::memcpy(c, color, sizeof(c));
    Write(c);
    Write(depth);
    Write(stencil);
    // Publishes the commands written so far so the worker can start on them. It does not wait for
    // them to run.
    SubmitCommands();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // Setting the value that is already in force costs no command and no device call. The
    // comparison uses the client's own copy, so it holds in threaded mode as well.
    if (int32_t(invert) == m_InvertProjection)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (Direct())
        return m_RealDevice->SetInvertProjectionMatrix(invert);
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    Write<int32_t>(invert ? 1 : 0);
}

// Keeps one record for each distinct description and returns the same pointer for equal ones, so
// callers may compare states by address. Records live until the client is destroyed. The pointer
// is usable at once, while deviceState may still be null until the worker has run the command.
template <typename Record, typename Desc, typename Map, typename CreateReal>
Record* GfxDeviceClient::FindOrCreateState(Map& map, const Desc& desc, GfxCommand id, CreateReal createReal)
{
    auto it = map.find(desc);
    if (it != map.end())
        return it->second;
    Record* record = new Record();
    // Engine code reads the description back through the returned pointer, so it is stored here
    // and does not depend on the worker.
    record->sourceState = desc;
    map.emplace(desc, record);
    if (!m_Threaded)
    {
        record->deviceState = createReal(desc);
        return record;
    }
    // Creation goes to the main stream even during a recording. It has to happen once, before the
    // list that uses the state is called, and not again on every replay.
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(id);
    stream.WriteValueType(record);
    stream.SubmitWrite();
    return record;
}

// What comes back is a ClientBlendStateRecord seen through its base type, and SetBlendState casts
// it back. A state made by a different device must not be passed to this client; the other three
// state kinds follow the same rule.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return FindOrCreateState<ClientBlendStateRecord>(m_BlendStates, desc, kGfxCmd_CreateBlendState,
                                                     [this](const GfxBlendStateDesc& d)
                                                     { return m_RealDevice->CreateBlendState(d); });
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return FindOrCreateState<ClientDepthStateRecord>(m_DepthStates, desc, kGfxCmd_CreateDepthState,
                                                     [this](const GfxDepthStateDesc& d)
                                                     { return m_RealDevice->CreateDepthState(d); });
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return FindOrCreateState<ClientStencilStateRecord>(m_StencilStates, desc, kGfxCmd_CreateStencilState,
                                                       [this](const GfxStencilStateDesc& d)
                                                       { return m_RealDevice->CreateStencilState(d); });
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return FindOrCreateState<ClientRasterStateRecord>(m_RasterStates, desc, kGfxCmd_CreateRasterState,
                                                      [this](const GfxRasterStateDesc& d)
                                                      { return m_RealDevice->CreateRasterState(d); });
}

// Sets a blend state whose alpha reference may come from a material property. Outside a recording
// the value is looked up now, with a nameID of -1 meaning the constant. During one, the float's
// place is noted as a patch so a replay can put in a newer value.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const ShaderPropertyRef& alphaRef,
                                          const GfxPropertySource& props)
{
    if (!RecordingNow())
    {
        PropertyLookup lookup;
        return SetBlendState(state, alphaRef.nameID != -1 ? props.GetFloat(alphaRef.nameID, lookup) : alphaRef.value);
    }
    // The payload must match SetBlendState field for field, a record pointer and then a 4-byte
    // float, because the worker reads both with the same code.
    WriteCommand(kGfxCmd_SetBlendState);
    Write(static_cast<const ClientBlendStateRecord*>(state));
    CommandStreamBuffer& stream = GetCommandQueue();
    uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(4, 4));
    if (at != nullptr)
        RecordFloat(at, static_cast<const uint8_t*>(stream.GetBuffer()), alphaRef, props, m_CurrentRecord->patches);
}

// A null state is passed on as null. The stream carries the address of the record and not of the
// real state, which may not exist yet when the command is written.
void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    const ClientBlendStateRecord* record = static_cast<const ClientBlendStateRecord*>(state);
    // Reading deviceState here is sound because of the order of events: a direct call in threaded
    // mode needs ownership, and gaining it waits until the worker has run the earlier commands,
    // including the one that filled the record.
    if (Direct())
        return m_RealDevice->SetBlendState(record != nullptr ? record->deviceState : nullptr, alphaRef);
    WriteCommand(kGfxCmd_SetBlendState);
    Write(record);
    Write(alphaRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterStateRecord* record = static_cast<const ClientRasterStateRecord*>(state);
    if (Direct())
        return m_RealDevice->SetRasterState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetRasterState);
    Write(record);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthStateRecord* record = static_cast<const ClientDepthStateRecord*>(state);
    if (Direct())
        return m_RealDevice->SetDepthState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetDepthState);
    Write(record);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    const ClientStencilStateRecord* record = static_cast<const ClientStencilStateRecord*>(state);
    if (Direct())
        return m_RealDevice->SetStencilState(record != nullptr ? record->deviceState : nullptr, stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    Write(record);
    Write(stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (Direct())
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommand(kGfxCmd_SetSRGBWrite);
    Write<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    if (Direct())
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    Write<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (Direct())
        return m_RealDevice->SetWireframe(wire);
    WriteCommand(kGfxCmd_SetWireframe);
    Write<int32_t>(wire ? 1 : 0);
}

void GfxDeviceClient::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_WorldMatrix, matrix, 64);
    // Bit 1 says that the world matrix changed. The product with the view is left until
    // GetWorldViewMatrix asks for it.
    m_TransformDirty |= 1u;
    if (Direct())
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
}

// Stores the view matrix for shaders, combines it with the device projection and puts the world
// matrix back to identity. A caller must therefore set the view first and the world matrix after
// it, or the world matrix is lost.
void GfxDeviceClient::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), matrix, 64);
    MultiplyColumnMajor(m_BuiltinValues.Mat(kShaderMatProj), matrix, m_BuiltinValues.Mat(kShaderMatViewProj));
    std::memcpy(m_WorldMatrix, kClientIdentity, 64);
    // Marks both the world and the view bit, since both matrices have just changed.
    m_TransformDirty |= 3u;
    if (Direct())
        return m_RealDevice->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
}

// Keeps two versions: the matrix as given, and a copy converted in place to the real device's
// conventions for shaders. The device or the worker receives the one as given, so the conversion
// is not applied twice.
void GfxDeviceClient::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_ProjectionMatrix, matrix, 64);
    float* device = m_BuiltinValues.Mat(kShaderMatProj);
    std::memcpy(device, matrix, 64);
    CalculateDeviceProjectionMatrix(device);
    // GetWorldViewMatrix does not clear this bit, because its result does not depend on the
    // projection.
    m_TransformDirty |= 4u;
    if (Direct())
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
}

// Multiplies only when the world or the view matrix has changed since the last call. Three
// SetWorldMatrix calls followed by two reads cost a single multiplication, and the second read is
// just a copy.
void GfxDeviceClient::GetWorldViewMatrix(float out[16])
{
    if (m_TransformDirty & 3u)
    {
        // The view stands on the left, so a vertex is taken through the world matrix first and
        // then into view space.
        MultiplyColumnMajor(m_BuiltinValues.Mat(kShaderMatView), m_WorldMatrix, m_WorldViewMatrix);
        m_TransformDirty &= ~3u;
    }
    std::memcpy(out, m_WorldViewMatrix, 64);
}

const float* GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinValues.Mat(kShaderMatView);
}

const float* GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_BuiltinValues.Mat(kShaderMatProj);
}

void GfxDeviceClient::SetInverseScale(float scale)
{
    GfxDevice::SetInverseScale(scale);
    if (Direct())
        return m_RealDevice->SetInverseScale(scale);
    WriteCommand(kGfxCmd_SetInverseScale);
    Write(scale);
}

void GfxDeviceClient::SetNormalizationBackface(int32_t normalization, bool backface)
{
    if (Direct())
        return m_RealDevice->SetNormalizationBackface(normalization, backface);
    WriteCommand(kGfxCmd_SetNormalizationBackface);
    Write(normalization);
    Write<int32_t>(backface ? 1 : 0);
}

// --- Fixed function, viewport ------------------------------------------------------------

void GfxDeviceClient::SetFFLighting(bool on, bool separateSpecular, int32_t colorMaterial)
{
    if (Direct())
        return m_RealDevice->SetFFLighting(on, separateSpecular, colorMaterial);
    WriteCommand(kGfxCmd_SetFFLighting);
    // Two switches share one integer: bit 0 for the lighting and bit 8 for separate specular, so
    // both on gives 0x101. The worker must take them apart in the same way.
    Write<int32_t>((on ? 1 : 0) | (separateSpecular ? 0x100 : 0));
    Write(colorMaterial);
}

// Resolves a material whose parts may be property references. Outside a recording the values are
// worked out and passed to SetMaterial; during one they are written into the stream together with
// patches for the parts that depend on properties.
void GfxDeviceClient::RecordSetMaterial(const ShaderVectorRef& ambient, const ShaderVectorRef& diffuse,
                                        const ShaderVectorRef& specular, const ShaderVectorRef& emissive,
                                        const ShaderPropertyRef& shininess, const GfxPropertySource& props)
{
    if (!RecordingNow())
    {
        // Four vectors of four floats and then the shininess: offsets 0, 4, 8 and 12 for the
        // vectors and 16 for the single value.
        float values[17] = {};
        // The values are used at once and nothing will replay them, so any patches noted during
        // the lookup are thrown away.
        GfxPatchInfo ignored;
        uint8_t* out = reinterpret_cast<uint8_t*>(values);
        const uint8_t* base = out;
        // Each call returns the position after the vector it wrote, so the order of this list
        // fixes the layout. It has to agree with the offsets passed to SetMaterial below and with
        // the recorded branch.
        for (const ShaderVectorRef* ref : {&ambient, &diffuse, &specular, &emissive})
            out = RecordVector(out, base, *ref, props, ignored);
        RecordFloat(out, base, shininess, props, ignored);
        return SetMaterial(values, values + 4, values + 8, values + 12, values[16]);
    }
    WriteCommand(kGfxCmd_SetMaterial);
    CommandStreamBuffer& stream = GetCommandQueue();
    // 68 bytes are 17 floats. They are reserved in one piece, so no growth of the stream can
    // separate the parts while the pointer moves through them.
    uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(68, 4));
    if (at == nullptr)
        return;
    // The base is fetched after the space is reserved: a growing buffer may move, and patch
    // offsets are only right if both pointers belong to the same allocation.
    const uint8_t* base = static_cast<const uint8_t*>(stream.GetBuffer());
    for (const ShaderVectorRef* ref : {&ambient, &diffuse, &specular, &emissive})
        at = RecordVector(at, base, *ref, props, m_CurrentRecord->patches);
    RecordFloat(at, base, shininess, props, m_CurrentRecord->patches);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    if (Direct())
        return m_RealDevice->SetMaterial(ambient, diffuse, specular, emissive, shininess);
    WriteCommand(kGfxCmd_SetMaterial);
    float values[17];
    std::memcpy(values, ambient, 16);
    std::memcpy(values + 4, diffuse, 16);
    std::memcpy(values + 8, specular, 16);
    std::memcpy(values + 12, emissive, 16);
    values[16] = shininess;
    Write(values);
}

// Follows the same plan as RecordSetMaterial with a single vector: resolved and forwarded outside
// a recording, written with a patch during one. The 16 bytes reserved match what SetColor writes.
void GfxDeviceClient::RecordSetColor(const ShaderVectorRef& color, const GfxPropertySource& props)
{
    if (!RecordingNow())
    {
        float value[4] = {};
        GfxPatchInfo ignored;
        RecordVector(reinterpret_cast<uint8_t*>(value), reinterpret_cast<uint8_t*>(value), color, props, ignored);
        return SetColor(value);
    }
    WriteCommand(kGfxCmd_SetColor);
    CommandStreamBuffer& stream = GetCommandQueue();
    uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(16, 4));
    if (at != nullptr)
        RecordVector(at, static_cast<const uint8_t*>(stream.GetBuffer()), color, props, m_CurrentRecord->patches);
}

void GfxDeviceClient::SetColor(const float color[4])
{
    if (Direct())
        return m_RealDevice->SetColor(color);
    WriteCommand(kGfxCmd_SetColor);
    float c[4];
    std::memcpy(c, color, 16);
    Write(c);
}

void GfxDeviceClient::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The cached array also serves as the payload. Being a member array and not a parameter, it is
    // written as 16 bytes and not as an address.
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (Direct())
        return m_RealDevice->SetViewport(x, y, width, height);
    WriteCommand(kGfxCmd_SetViewport);
    Write(m_Viewport);
}

void GfxDeviceClient::GetViewport(int32_t out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceClient::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_ScissorState = 1;
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    if (Direct())
        return m_RealDevice->SetScissorRect(x, y, width, height);
    WriteCommand(kGfxCmd_SetScissorRect);
    Write(m_ScissorRect);
}

void GfxDeviceClient::DisableScissor()
{
    // Only the state changes. The rectangle is kept, so GetScissorRect still returns the last one
    // set after the scissor has been switched off.
    m_ScissorState = 0;
    if (Direct())
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

void GfxDeviceClient::GetScissorRect(int32_t out[4]) const
{
    std::memcpy(out, m_ScissorRect, sizeof(m_ScissorRect));
}

// --- Textures and combiners -------------------------------------------------------------

void GfxDeviceClient::UpdateTexGenMask(int unit, int texGen)
{
    // The masks have 32 bits, and shifting by 32 or more, or by a negative amount, is undefined,
    // so other units are ignored.
    if (unit < 0 || unit >= 32)
        return;
    const uint32_t bit = 1u << unit;
    // Each call rewrites both bits of the unit, so a change of mode leaves no old need behind.
    // Object generation on unit 3 sets bit 8 in the position mask and clears it in the normal
    // mask.
    m_TexGenPositionMask = TexGenNeedsPosition(texGen) ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = TexGenNeedsNormal(texGen) ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

// Checks that every stage can be used before anything is created; an empty handle tells the caller
// that this combiner set will not do. On success the handle points to a client record, whose
// device object may follow later.
TextureCombinersHandle GfxDeviceClient::CreateTextureCombiners(int32_t count, const TextureCombinerStage* stages,
                                                               const GfxPropertySource* props, bool hasVertexColor,
                                                               bool usesAddSpecular)
{
    // Zero stages are accepted even with a null array. A count above the number of texture units
    // is refused before any stage is read.
    if (count < 0 || count > GetGraphicsCaps().maxTexUnits || (count > 0 && stages == nullptr))
        return TextureCombinersHandle{};
    for (int i = 0; i < count; ++i)
    {
        // One unsupported mode, for colour or for alpha, rejects the whole set. A remote client
        // has no device to ask and skips the test.
        if (m_RealDevice != nullptr && (!m_RealDevice->IsCombineModeSupported(stages[i].colorCombiner) ||
                                        !m_RealDevice->IsCombineModeSupported(stages[i].alphaCombiner)))
            return TextureCombinersHandle{};
        if (props != nullptr && stages[i].textureNameID >= 0)
        {
            TexEnvData entry;
            PropertyLookup lookup;
            int matrixName = -1;
            int matrixKind = 0;
            props->GetTexture(stages[i].textureNameID, stages[i].dimension, entry, lookup, matrixName, matrixKind);
            // Rejects the set when the property is missing and the lookup gave no texture id
            // either. A missing property with some texture id still passes.
            if (lookup.kind == kShaderPropMissing && entry.textureID == 0)
                return TextureCombinersHandle{};
        }
    }
    ClientTextureCombiners* record = new ClientTextureCombiners();
    // The stages are copied because they are needed again at each SetTextureCombiners call, long
    // after the caller's array may be gone.
    record->stages.assign(stages, stages + count);
    record->count = count;
    // Creating combiners during a recording makes the list a one-time list: EndRecording runs it
    // and then releases it.
    m_CurrentRecord->containsUploads = true;
    if (!m_Threaded)
    {
        record->deviceCombiners =
            m_RealDevice->CreateTextureCombiners(count, stages, props, hasVertexColor, usesAddSpecular);
        return TextureCombinersHandle{record};
    }
    // Only the record's address, the count and the packed flags are sent; props stays behind. The
    // flags use bit 0 for vertex colour and bit 8 for added specular.
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_CreateTextureCombiners);
    stream.WriteValueType(record);
    stream.WriteValueType<int32_t>(count);
    stream.WriteValueType<int32_t>((hasVertexColor ? 1 : 0) | (usesAddSpecular ? 0x100 : 0));
    stream.SubmitWrite();
    return TextureCombinersHandle{record};
}

// Clears the caller's handle first, so a second call with it does nothing. In threaded mode
// earlier commands may still name the record, which is why it cannot be freed here.
void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    ClientTextureCombiners* record = static_cast<ClientTextureCombiners*>(combiners.object);
    combiners.object = nullptr;
    if (record == nullptr)
        return;
    if (m_Threaded)
    {
        CommandStreamBuffer& stream = m_Records[0].stream;
        stream.WriteValueType<int32_t>(kGfxCmd_DeleteTextureCombiners);
        stream.WriteValueType(record);
        return; // the worker frees the record
    }
    m_RealDevice->DeleteTextureCombiners(record->deviceCombiners);
    delete record;
}

// Writes the values that a combiner set takes from properties, in two runs: first a TexEnvData for
// each stage, then a colour of 16 bytes for each stage. Two stages give two entries followed by 32
// bytes of colours, and the worker relies on that grouping.
void GfxDeviceClient::WriteTextureCombinerValues(const ClientTextureCombiners& record, const GfxPropertySource* props)
{
    // An empty map replaces null properties, so every lookup below takes the same path and finds
    // nothing.
    static const GfxPropertyMap s_Empty;
    const GfxPropertySource& source = props != nullptr ? *props : s_Empty;
    CommandStreamBuffer& stream = GetCommandQueue();
    const int count = record.count;
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerStage& stage = record.stages[size_t(i)];
        uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(sizeof(TexEnvData), 4));
        if (at == nullptr)
            return;
        TexEnvData entry;
        // Starting flags for a stage that names no texture. Where a name is given, the lookup may
        // replace them.
        entry.flags = TexEnvData::MakeFlags(stage.dimension, stage.texGen, true);
        bool recorded = false;
        if (stage.textureNameID >= 0)
        {
            if (RecordingNow())
            {
                // The texture is resolved directly into the stream so that patches get the right
                // offsets. If it cannot be recorded for replay, the list is marked as one-time.
                recorded = RecordTexture(at, static_cast<const uint8_t*>(stream.GetBuffer()), stage.textureNameID,
                                         stage.matrixNameID, stage.dimension, source, m_CurrentRecord->patches);
                if (!recorded)
                    m_CurrentRecord->containsUploads = true;
                // The result is copied back out of the stream because the flags still need the
                // stage's own generation mode before the entry is final.
                std::memcpy(&entry, at, sizeof(entry));
            }
            else
            {
                PropertyLookup lookup;
                int matrixName = -1;
                int matrixKind = 0;
                source.GetTexture(stage.textureNameID, stage.dimension, entry, lookup, matrixName, matrixKind);
            }
            // Bits 4 to 7 hold the generation mode. The lookup may have set them from the texture,
            // but the stage decides, so they are cleared and refilled: a mode of 3 gives 0x30. The
            // other flag bits are kept.
            entry.flags = (entry.flags & ~0xF0u) | (uint32_t(stage.texGen & 15) << 4);
        }
        std::memcpy(at, &entry, sizeof(entry));
    }
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerStage& stage = record.stages[size_t(i)];
        uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(16, 4));
        if (at == nullptr)
            return;
        // The reference carries the stage's constant colour as well as the property name, so a
        // stage without a named property still has its values.
        ShaderVectorRef color;
        for (int c = 0; c < 4; ++c)
            color.components[c].value = stage.constantColor[c];
        color.nameID = stage.colorNameID;
        if (RecordingNow())
            RecordVector(at, static_cast<const uint8_t*>(stream.GetBuffer()), color, source, m_CurrentRecord->patches);
        else
        {
            GfxPatchInfo ignored;
            // Destination and base are the same pointer because the offsets only matter for
            // patches, and these are dropped.
            RecordVector(at, at, color, source, ignored);
        }
    }
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle combiners, const GfxPropertySource* props)
{
    ClientTextureCombiners* record = static_cast<ClientTextureCombiners*>(combiners.object);
    if (record == nullptr)
        return;
    // The masks live on the client, so the IsPositionRequiredForTexGen and
    // IsNormalRequiredForTexGen queries can be answered without the worker.
    for (int i = 0; i < record->count; ++i)
        UpdateTexGenMask(i, record->stages[size_t(i)].texGen);
    // Units beyond this set are switched off. Going from three stages to one would otherwise leave
    // the needs of units 1 and 2 in the masks.
    for (int unit = record->count; unit < 32; ++unit)
        UpdateTexGenMask(unit, kTexGenDisabled);
    if (Direct())
        return m_RealDevice->SetTextureCombiners(record->deviceCombiners, props);
    WriteCommand(kGfxCmd_SetTextureCombiners);
    Write(record);
    WriteTextureCombinerValues(*record, props);
    SubmitCommands();
}

void GfxDeviceClient::SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture,
                                 int32_t dimension, float bias)
{
    if (Direct())
        return m_RealDevice->SetTexture(shaderType, unit, samplerUnit, texture, dimension, bias);
    WriteCommand(kGfxCmd_SetTexture);
    Write(shaderType);
    Write(unit);
    Write(samplerUnit);
    Write(texture);
    Write(dimension);
    Write(bias);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                       int32_t anisoLevel, bool hasMipMap, int32_t colorSpace)
{
    if (Direct())
        return m_RealDevice->SetTextureParams(texture, dimension, filter, wrap, anisoLevel, hasMipMap, colorSpace);
    WriteCommand(kGfxCmd_SetTextureParams);
    Write(texture);
    Write(dimension);
    Write(filter);
    Write(wrap);
    Write(anisoLevel);
    // Written as a single byte, unlike the switches elsewhere that go out as a whole integer. The
    // reader has to use the same width and then align for the colour space.
    Write<uint8_t>(hasMipMap ? 1 : 0);
    Write(colorSpace);
    SubmitCommands();
}

void GfxDeviceClient::SetTextureTransform(int32_t unit, int32_t dimension, int32_t texGen, bool identity,
                                          const float matrix[16])
{
    UpdateTexGenMask(unit, texGen);
    if (Direct())
        return m_RealDevice->SetTextureTransform(unit, dimension, texGen, identity, matrix);
    WriteCommand(kGfxCmd_SetTextureTransform);
    Write(unit);
    Write(dimension);
    Write(texGen);
    Write<int32_t>(identity ? 1 : 0);
    float m[16];
    // A null matrix is replaced by identity so that the payload has a fixed length; the reader has
    // no flag that would tell it to skip 64 bytes.
    std::memcpy(m, matrix != nullptr ? matrix : kClientIdentity, 64);
    Write(m);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (Direct())
        return m_RealDevice->SetTextureName(texture, name);
    WriteCommand(kGfxCmd_SetTextureName);
    Write(texture);
    WriteString(name);
}

void GfxDeviceClient::SetMaterialProperties(const float* vectors, int32_t vectorCount, const int32_t* ints,
                                            int32_t intCount)
{
    // The counts are cleaned before they are used anywhere, so a null array or a negative count
    // becomes zero. The reader then never expects data that was not written.
    vectorCount = vectors != nullptr ? std::max(vectorCount, 0) : 0;
    intCount = ints != nullptr ? std::max(intCount, 0) : 0;
    GfxDevice::SetMaterialProperties(vectors, vectorCount, ints, intCount);
    if (Direct())
        return m_RealDevice->SetMaterialProperties(vectors, vectorCount, ints, intCount);
    WriteCommand(kGfxCmd_SetMaterialProperties);
    Write(vectorCount);
    Write(intCount);
    CommandStreamBuffer& stream = GetCommandQueue();
    // A vector takes 16 bytes and an integer 4: three vectors and two integers put 48 and then 8
    // bytes after the two counts. An empty part adds nothing.
    if (vectorCount > 0)
        if (void* at = stream.GetWriteDataPointer(uint32_t(vectorCount) * 16u, 4))
            std::memcpy(at, vectors, size_t(vectorCount) * 16u);
    if (intCount > 0)
        if (void* at = stream.GetWriteDataPointer(uint32_t(intCount) * 4u, 4))
            std::memcpy(at, ints, size_t(intCount) * 4u);
}

// --- Programmes --------------------------------------------------------------------------

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // Tests m_Threaded and not the direct mode, so a threaded client goes through the worker even
    // while it holds the device.
    if (!m_Threaded)
        return m_RealDevice->CreateGpuProgram(source, output);
    GpuProgram* result = nullptr;
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_CreateGpuProgram);
    // The payload consists of addresses in the caller's frame. They stay valid because
    // SubmitAndWait returns only after the worker's reply. Without a worker the result stays null.
    stream.WriteValueType(&source);
    stream.WriteValueType(&output);
    stream.WriteValueType(&result);
    SubmitAndWait(stream);
    return result;
}

// Has the parameters for one fog mode built, called back from TakeFogVariant. It waits because the
// variant is used as soon as this returns. Unlike BeginSyncCommand it does not mark a recording:
// the parameters belong to the sub-programme and not to the list.
void GfxDeviceClient::RequestShaderParameters(GpuSubProgram& subProgram, int32_t fogMode)
{
    if (!m_Threaded)
    {
        m_RealDevice->CreateShaderParameters(&subProgram, fogMode);
        return;
    }
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_CreateShaderParameters);
    stream.WriteValueType(&subProgram);
    stream.WriteValueType(fogMode);
    SubmitAndWait(stream);
}

// Picks the fog variant of each stage, notes which stages are active, works out the parameter
// values and then sends programmes, parameters and values. The values are computed here on the
// main thread because the properties must be read before the caller changes them.
void GfxDeviceClient::SetShadersMainThread(GpuSubProgram* const subPrograms[kShaderTypeCount],
                                           const GfxPropertySource* props)
{
    static const GfxPropertyMap s_Empty;
    const GfxPropertySource& source = props != nullptr ? *props : s_Empty;
    GfxStreamRecord& record = *m_CurrentRecord;
    // The flags describe this call alone. Clearing them first means a stage that was active before
    // but gets no programme now counts as inactive.
    std::fill(record.shaderActive, record.shaderActive + kShaderTypeCount, false);
    // The fog variant in force: the client's own fog cache when the render thread draws; the
    // real device's, as a threadable device takes it, when the client calls it directly.
    const int32_t fogMode = Direct() ? GetFogVariantIndex(*m_RealDevice)
                                     : std::clamp<int32_t>(m_FogCache.mode, 0, kFogModeCount - 1);
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        GpuSubProgram* sub = subPrograms[stage];
        if (sub == nullptr)
            continue;
        programs[stage] = sub->GetGpuProgram();
        // The callback is a lambda without captures so that it can be a plain function pointer.
        // The client travels as the context argument and is cast back inside.
        params[stage] = &sub->TakeFogVariant(
            fogMode,
            [](void* context, GpuSubProgram& subProgram, int mode)
            { static_cast<GfxDeviceClient*>(context)->RequestShaderParameters(subProgram, mode); },
            this);
        const GpuProgram* program = programs[stage];
        if (program == nullptr)
            continue;
        // A stage is active when its programme is of that stage's kind; a GLSL programme
        // holds both the vertex (1) and the fragment (2) stage.
        const int kind = program->GetProgramType();
        if (kind == kGpuProgramGLSL)
        {
            record.shaderActive[1] = true;
            record.shaderActive[2] = true;
        }
        else if (kind == stage)
            record.shaderActive[stage] = true;
    }
    record.hasShaders = true;

    // The values, measured first: a programme may write more than its nominal size.
    // Kept between calls (main thread only), so a steady frame allocates nothing.
    uint32_t sizes[kShaderTypeCount] = {};
    static std::vector<uint8_t> buffers[kShaderTypeCount];
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage without a programme, parameters or values keeps the size 0, which later means
        // that no bytes are sent for it.
        if (programs[stage] == nullptr || params[stage] == nullptr || params[stage]->GetValuesSize() <= 0)
            continue;
        // Buffers grow and never shrink. The 16 spare bytes are the slack for a programme that
        // writes a little past its nominal size.
        if (buffers[stage].size() < size_t(params[stage]->GetValuesSize()) + 16)
            buffers[stage].resize(size_t(params[stage]->GetValuesSize()) + 16);
        uint8_t* data = buffers[stage].data();
        // No patches are asked for in this pass; it yields the current values and, from the
        // returned end pointer, their true size. Room in the stream cannot be reserved before that
        // size is known.
        const uint8_t* end = params[stage]->PrepareValues(source, data, data, nullptr, nullptr);
        sizes[stage] = uint32_t(end - data);
    }
    if (Direct())
    {
        const uint8_t* pointers[kShaderTypeCount] = {};
        // An empty stage gets a null pointer, so the device does not take an old buffer from an
        // earlier call for this stage's values.
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            pointers[stage] = sizes[stage] > 0 ? buffers[stage].data() : nullptr;
        return m_RealDevice->SetShadersThreadable(programs, params, pointers);
    }
    WriteCommand(kGfxCmd_SetShaders);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        Write(programs[stage]);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        Write(params[stage]);
    // The sizes go ahead of the blocks, so the reader knows which stages have data and how far to
    // step. They are the measured sizes and not the nominal ones.
    Write(sizes);
    CommandStreamBuffer& stream = GetCommandQueue();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (sizes[stage] == 0)
            continue;
        uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(sizes[stage], 1));
        if (at == nullptr)
            return;
        // When recording, the values are prepared a second time, now inside the stream, because
        // patch offsets must be relative to the stream's start. Otherwise the bytes of the first
        // pass are simply copied.
        if (RecordingNow())
        {
            bool failed = false;
            params[stage]->PrepareValues(source, at, static_cast<const uint8_t*>(stream.GetBuffer()),
                                         &m_CurrentRecord->patches, &failed);
            // Some value could not be recorded for later patching, so a replay would show it out
            // of date. The list is marked to be run once only.
            if (failed)
                m_CurrentRecord->containsUploads = true;
        }
        else
            std::memcpy(at, buffers[stage].data(), sizes[stage]);
    }
}

bool GfxDeviceClient::IsShaderActive(int32_t shaderType) const
{
    // The range test comes first, so an unknown stage number gives false and the array is not read
    // outside its bounds. During a recording the list's own flags answer.
    return shaderType >= 0 && shaderType < kShaderTypeCount && m_CurrentRecord->shaderActive[shaderType];
}

void GfxDeviceClient::DestroyGpuProgramParameters(GpuProgramParameters* params)
{
    if (Direct())
        return m_RealDevice->DestroyGpuProgramParameters(params);
    WriteCommand(kGfxCmd_DestroyGpuProgramParameters);
    Write(params);
}

void GfxDeviceClient::SetConstantBufferInfo(int32_t id, int32_t size)
{
    if (Direct())
        return m_RealDevice->SetConstantBufferInfo(id, size);
    WriteCommand(kGfxCmd_SetConstantBufferInfo);
    Write(id);
    Write(size);
}

// --- Lights and fog ---------------------------------------------------------------------

void GfxDeviceClient::DisableLights(int32_t startLight)
{
    // Switches off the given light and all after it: 5 blackens lights 5, 6 and 7 in the built-in
    // values that shaders read. A number outside 0 to 7 changes none of them but is still passed
    // on.
    if (startLight >= 0 && startLight <= 7)
        for (int i = startLight; i < 8; ++i)
            m_BuiltinValues.Vec(kShaderVecLight0Diffuse + i) = BuiltinVector{0, 0, 0, 0};
    if (Direct())
        return m_RealDevice->DisableLights(startLight);
    WriteCommand(kGfxCmd_DisableLights);
    Write(startLight);
}

void GfxDeviceClient::SetLight(int32_t light, const GfxVertexLight& data)
{
    if (light < 0 || light > 7)
        return;
    // Fills the client's built-in light values, so shader parameters prepared on the main thread
    // see the light without waiting for the worker. The raw light data goes on separately for the
    // device.
    SetupVertexLightParams(*this, light, data);
    if (Direct())
        return m_RealDevice->SetLight(light, data);
    WriteCommand(kGfxCmd_SetLight);
    Write(light);
    Write(data);
}

void GfxDeviceClient::SetAmbient(const float color[4])
{
    m_BuiltinValues.Vec(kShaderVecLightModelAmbient) = BuiltinVector{color[0], color[1], color[2], color[3]};
    if (Direct())
        return m_RealDevice->SetAmbient(color);
    WriteCommand(kGfxCmd_SetAmbient);
    float c[4];
    std::memcpy(c, color, 16);
    Write(c);
}

// Works out the fog now in either case, because the client's cache needs real numbers. During a
// recording the same references are resolved once more into the stream, this time with patches.
void GfxDeviceClient::RecordEnableFog(int32_t fogMode, const ShaderPropertyRef& fogStart,
                                      const ShaderPropertyRef& fogEnd, const ShaderPropertyRef& fogDensity,
                                      const ShaderVectorRef& fogColor, const GfxPropertySource& props)
{
    GfxFogParams fog;
    fog.mode = fogMode;
    GfxPatchInfo ignored;
    uint8_t* base = reinterpret_cast<uint8_t*>(&fog);
    RecordVector(reinterpret_cast<uint8_t*>(fog.color), base, fogColor, props, ignored);
    RecordFloat(reinterpret_cast<uint8_t*>(&fog.start), base, fogStart, props, ignored);
    RecordFloat(reinterpret_cast<uint8_t*>(&fog.end), base, fogEnd, props, ignored);
    RecordFloat(reinterpret_cast<uint8_t*>(&fog.density), base, fogDensity, props, ignored);
    if (!RecordingNow())
        return EnableFog(fog);
    // The cache follows the recorded fog at once, since SetShadersMainThread picks the fog variant
    // from it for the shaders that come next in the list.
    m_FogCache = fog;
    WriteCommand(kGfxCmd_EnableFog);
    CommandStreamBuffer& stream = GetCommandQueue();
    uint8_t* at = static_cast<uint8_t*>(stream.GetWriteDataPointer(sizeof(GfxFogParams), 4));
    if (at == nullptr)
        return;
    const uint8_t* streamBase = static_cast<const uint8_t*>(stream.GetBuffer());
    // Kept as an offset and not a pointer, because the recording buffer may move as it grows. A
    // later fog command overwrites it, so the record names the last fog of the list.
    m_CurrentRecord->fogRecordOffset = int32_t(at - streamBase);
    // Copies the whole record first, which also brings in the mode; that field has no property
    // reference. The calls below then rewrite the colour, start, end and density and note their
    // patches.
    std::memcpy(at, &fog, sizeof(fog));
    GfxFogParams* record = reinterpret_cast<GfxFogParams*>(at);
    RecordVector(reinterpret_cast<uint8_t*>(record->color), streamBase, fogColor, props, m_CurrentRecord->patches);
    RecordFloat(reinterpret_cast<uint8_t*>(&record->start), streamBase, fogStart, props, m_CurrentRecord->patches);
    RecordFloat(reinterpret_cast<uint8_t*>(&record->end), streamBase, fogEnd, props, m_CurrentRecord->patches);
    RecordFloat(reinterpret_cast<uint8_t*>(&record->density), streamBase, fogDensity, props, m_CurrentRecord->patches);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogCache = fog;
    if (Direct())
        return m_RealDevice->EnableFog(fog);
    WriteCommand(kGfxCmd_EnableFog);
    // Predicts where Write will place the fog: the current position rounded up to four, so 42
    // becomes 44. It must run after the command id is written and before the fog itself, or the
    // offset points to something else.
    if (RecordingNow())
        m_CurrentRecord->fogRecordOffset = int32_t((GetCommandQueue().GetWriteRecord().position + 3u) & ~3u);
    Write(fog);
}

void GfxDeviceClient::DisableFog()
{
    m_FogCache.mode = kFogDisabled;
    if (Direct())
        return m_RealDevice->DisableFog();
    // The value -2 says that the list ends with fog switched off. The initial -1 says that the
    // list did not touch the fog at all.
    if (RecordingNow())
        m_CurrentRecord->fogRecordOffset = -2;
    WriteCommand(kGfxCmd_DisableFog);
}

// --- Geometry ----------------------------------------------------------------------------

VBO* GfxDeviceClient::CreateVBO()
{
    ThreadedVBO* vbo = new ThreadedVBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

// Unregisters the buffer before deleting it, so that a walk over the registered buffers, such as
// the one for a lost device, does not meet a freed one. Null is allowed.
void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    return *m_DynamicVBO;
}

// Threaded, the render thread skins into vertex buffers with a batch of its own, while
// meshes whose destination is memory of the caller are skinned here through the base
// batch: both batches open and close together.
void GfxDeviceClient::BeginSkinning(int32_t maxSkinCount)
{
    if (!m_Threaded)
        return m_RealDevice->BeginSkinning(maxSkinCount);
    // Skinning commands go to the main stream even during a recording: they change buffer contents
    // and are not part of what a list replays.
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_BeginSkinning);
    stream.WriteValueType(maxSkinCount);
    GfxDevice::BeginSkinning(maxSkinCount);
}

// Without a render thread the real device skins into the real buffer behind the proxy. With one,
// meshes that write to the caller's memory are skinned here, and the others are queued.
bool GfxDeviceClient::SkinMesh(const SkinMeshInfo& info, VBO* vbo)
{
    if (!m_Threaded)
    {
        ThreadedVBO* proxy = static_cast<ThreadedVBO*>(vbo);
        return m_RealDevice->SkinMesh(info, proxy != nullptr ? proxy->GetRealCell()->load() : nullptr);
    }
    // The caller expects to read this memory, so the work goes to the base batch, which
    // EndSkinning finishes on this side without a round trip through the stream.
    if (info.outVertices != nullptr)
        return GfxDevice::SkinMesh(info, vbo);
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_SkinMesh);
    // The structure is written by value, but memory it points to is not. That memory has to stay
    // alive until the worker has finished the skinning.
    stream.WriteValueType(info);
    // The address of the cell is sent and not the buffer inside it, as the real buffer may not
    // have been created yet. The worker looks into the cell when it reaches the command.
    std::atomic<VBO*>* cell = vbo != nullptr ? static_cast<ThreadedVBO*>(vbo)->GetRealCell() : nullptr;
    stream.WriteValueType(cell);
    stream.SubmitWrite();
    // Reports that the job was queued, not how it turned out.
    return true;
}

void GfxDeviceClient::EndSkinning()
{
    if (!m_Threaded)
        return m_RealDevice->EndSkinning();
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_EndSkinning);
    stream.SubmitWrite();
    GfxDevice::EndSkinning();
}

void GfxDeviceClient::BeginStaticBatching(const ChannelAssigns& channels, int32_t topology)
{
    if (Direct())
        return m_RealDevice->BeginStaticBatching(channels, topology);
    WriteCommand(kGfxCmd_BeginStaticBatching);
    Write(channels);
    Write(topology);
}

int32_t GfxDeviceClient::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                         uint32_t firstIndexByte, uint32_t indexCount)
{
    if (Direct())
        return m_RealDevice->StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    WriteCommand(kGfxCmd_StaticBatchMesh);
    Write(firstVertex);
    Write(vertexCount);
    Write(indices);
    Write(firstIndexByte);
    Write(indexCount);
    // The device's own count is not known yet, so the requested number is returned. Waiting for
    // the real result would cost a round trip for every mesh in the batch.
    return int32_t(indexCount);
}

void GfxDeviceClient::EndStaticBatching(VBO& vbo, const float matrix[16], int32_t transformType, int32_t sourceChannels)
{
    ThreadedVBO& proxy = static_cast<ThreadedVBO&>(vbo);
    if (Direct())
    {
        // The cell may still be empty when no real buffer has been made for this proxy. Then there
        // is nothing to draw from and the call does nothing.
        if (VBO* real = proxy.GetRealCell()->load())
            m_RealDevice->EndStaticBatching(*real, matrix, transformType, sourceChannels);
        return;
    }
    WriteCommand(kGfxCmd_EndStaticBatching);
    // Sends the address of the cell, as SkinMesh does, so the real buffer is looked up only when
    // the worker gets there.
    Write(proxy.GetRealCell());
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
    Write(transformType);
    Write(sourceChannels);
    SubmitCommands();
}

void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t availableChannels,
                                           uint32_t maxVertices, uint32_t maxIndices, int32_t topology)
{
    if (Direct())
        return m_RealDevice->BeginDynamicBatching(channels, availableChannels, maxVertices, maxIndices, topology);
    WriteCommand(kGfxCmd_BeginDynamicBatching);
    Write(channels);
    Write(availableChannels);
    Write(maxVertices);
    Write(maxIndices);
    Write(topology);
}

void GfxDeviceClient::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                       uint32_t indexCount)
{
    if (Direct())
        return m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte,
                                              indexCount);
    WriteCommand(kGfxCmd_DynamicBatchMesh);
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
    // Both buffer descriptions go into the stream by value, so the arrays they refer to must stay
    // unchanged until the worker has batched this mesh.
    Write(vertices);
    Write(firstVertex);
    Write(vertexCount);
    Write(indices);
    Write(firstIndexByte);
    Write(indexCount);
    SubmitCommands();
}

void GfxDeviceClient::EndDynamicBatching(int32_t transformType)
{
    if (Direct())
        return m_RealDevice->EndDynamicBatching(transformType);
    WriteCommand(kGfxCmd_EndDynamicBatching);
    Write(transformType);
    SubmitCommands();
}

int32_t GfxDeviceClient::DynamicBatchSprite(const float matrix[16], const SpriteBatchGeometry& sprite,
                                            uint32_t vertexCount, uint32_t indexCount)
{
    if (Direct())
        return m_RealDevice->DynamicBatchSprite(matrix, sprite, vertexCount, indexCount);
    WriteCommand(kGfxCmd_DynamicBatchSprite);
    float m[16];
    std::memcpy(m, matrix, 64);
    Write(m);
    Write(sprite);
    Write(vertexCount);
    Write(indexCount);
    SubmitCommands();
    // As with static batches, the requested count is returned because the command has only been
    // queued.
    return int32_t(indexCount);
}

void GfxDeviceClient::AddBatchingStats(int32_t triangles, int32_t vertices, int32_t calls)
{
    if (Direct())
        return m_RealDevice->AddBatchingStats(triangles, vertices, calls);
    WriteCommand(kGfxCmd_AddBatchingStats);
    Write(triangles);
    Write(vertices);
    Write(calls);
}

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    // The real object is made directly on the calling thread and not through the stream, so its
    // address is known at once and the proxy can forward to it. Without a real device, or when it
    // returns null, there is no proxy either.
    GPUSkinningInfo* real = m_RealDevice != nullptr ? m_RealDevice->CreateGPUSkinningInfo() : nullptr;
    return real != nullptr ? new ClientGPUSkinningInfo(real) : nullptr;
}

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    ClientGPUSkinningInfo* proxy = static_cast<ClientGPUSkinningInfo*>(info);
    if (proxy == nullptr)
        return;
    // Only the real object's address enters the stream. The worker deletes that object after any
    // commands queued before, and the proxy, which no command names, can go at once.
    if (m_Threaded)
    {
        CommandStreamBuffer& stream = m_Records[0].stream;
        stream.WriteValueType<int32_t>(kGfxCmd_DeleteGPUSkinningInfo);
        stream.WriteValueType(proxy->GetDeviceInfo());
        stream.SubmitWrite();
    }
    else
        m_RealDevice->DeleteGPUSkinningInfo(proxy->GetDeviceInfo());
    delete proxy;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    ClientGPUSkinningInfo* proxy = static_cast<ClientGPUSkinningInfo*>(info);
    if (proxy == nullptr)
        return;
    // The destination is kept on the proxy as a client buffer. It has to be translated to the real
    // buffer, or to its cell, before the device can use it.
    ThreadedVBO* dest = static_cast<ThreadedVBO*>(proxy->GetDestVBO());
    if (!m_Threaded)
    {
        // The real object learns its destination immediately before the call, so a buffer
        // recreated behind the same proxy is picked up.
        proxy->GetDeviceInfo()->SetDestVBO(dest != nullptr ? dest->GetRealCell()->load() : nullptr);
        return m_RealDevice->SkinOnGPU(proxy->GetDeviceInfo(), lastThisFrame);
    }
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_SkinOnGPU);
    stream.WriteValueType(proxy->GetDeviceInfo());
    stream.WriteValueType(dest != nullptr ? dest->GetRealCell() : nullptr);
    // The flag is one byte without alignment, so the reader must fetch it the same way. Writing an
    // integer here would shift what it reads next.
    if (void* at = stream.GetWriteDataPointer(1, 1))
        *static_cast<uint8_t*>(at) = lastThisFrame ? 1 : 0;
    stream.SubmitWrite();
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty)
{
    ClientGPUSkinningInfo* proxy = static_cast<ClientGPUSkinningInfo*>(info);
    if (proxy == nullptr)
        return;
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinSourceData(proxy->GetDeviceInfo(), vertices, skin, dirty);
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_UpdateSkinSourceData);
    stream.WriteValueType(proxy->GetDeviceInfo());
    // Only the addresses of the vertex and skin data are sent, which saves copying large arrays.
    // The fence at the end is the price for that.
    stream.WriteValueType(vertices);
    stream.WriteValueType(skin);
    if (void* at = stream.GetWriteDataPointer(1, 1))
        *static_cast<uint8_t*>(at) = dirty ? 1 : 0;
    stream.SubmitWrite();
    // The caller's memory must have been read before it returns.
    WaitOnCPUFence(InsertCPUFence());
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int32_t boneCount, const float (*poses)[16])
{
    ClientGPUSkinningInfo* proxy = static_cast<ClientGPUSkinningInfo*>(info);
    if (proxy == nullptr)
        return;
    boneCount = poses != nullptr ? std::max(boneCount, 0) : 0;
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinBonePoses(proxy->GetDeviceInfo(), boneCount, poses);
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_UpdateSkinBonePoses);
    stream.WriteValueType(proxy->GetDeviceInfo());
    stream.WriteValueType(boneCount);
    // The poses are copied into the stream, 64 bytes each, so 50 bones take 3200 bytes. The caller
    // may change its array at once, which is why no fence is needed here as in
    // UpdateSkinSourceData.
    if (boneCount > 0)
        if (void* at = stream.GetWriteDataPointer(uint32_t(boneCount) * 64u, 4))
            std::memcpy(at, poses, size_t(boneCount) * 64u);
    stream.SubmitWrite();
}

// --- Render surfaces ----------------------------------------------------------------------

RenderSurfaceHandle GfxDeviceClient::RealSurface(RenderSurfaceHandle proxy) const
{
    return proxy != nullptr ? Proxy(proxy)->deviceSurface : nullptr;
}

// A null target means the back buffer, so a missing surface is replaced by the device's own. The
// same happens for a proxy that has no device surface.
RenderSurfaceHandle GfxDeviceClient::RealColorOrBackBuffer(RenderSurfaceHandle proxy) const
{
    RenderSurfaceHandle real = RealSurface(proxy);
    return real != nullptr ? real : m_RealDevice->GetBackBufferColorSurface();
}

RenderSurfaceHandle GfxDeviceClient::RealDepthOrBackBuffer(RenderSurfaceHandle proxy) const
{
    RenderSurfaceHandle real = RealSurface(proxy);
    return real != nullptr ? real : m_RealDevice->GetBackBufferDepthSurface();
}

// Returns a proxy at once with the description already filled in. In threaded mode its
// deviceSurface is set later by the worker, so other commands carry the proxy and leave the lookup
// to the worker.
RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                              int32_t samples, int32_t depth, int32_t dimension,
                                                              int32_t format, uint32_t createFlags)
{
    ClientRenderSurface* proxy = new ClientRenderSurface();
    proxy->textureID = texture;
    proxy->width = width;
    proxy->height = height;
    proxy->samples = samples;
    proxy->flags = createFlags;
    proxy->colorSurface = true;
    if (!m_Threaded)
    {
        proxy->deviceSurface = m_RealDevice->CreateRenderColorSurface(texture, width, height, samples, depth, dimension,
                                                                      format, createFlags);
        return proxy;
    }
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_CreateRenderColorSurface);
    stream.WriteValueType(proxy);
    // Eight 32-bit values in the parameter order, which the reader relies on. The depth variant
    // below sends seven, with the dimension in a different place, so the two cannot share a
    // reader.
    const int32_t args[8] = {int32_t(texture), width, height, samples, depth, dimension, format, int32_t(createFlags)};
    stream.WriteValueType(args);
    stream.SubmitWrite();
    return proxy;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                              int32_t samples, int32_t dimension, int32_t depthFormat,
                                                              uint32_t createFlags)
{
    ClientRenderSurface* proxy = new ClientRenderSurface();
    proxy->textureID = texture;
    proxy->width = width;
    proxy->height = height;
    proxy->samples = samples;
    proxy->flags = createFlags;
    // The format is also kept on the proxy, since the base description has no other field filled
    // with it here.
    proxy->depthFormat = depthFormat;
    if (!m_Threaded)
    {
        proxy->deviceSurface = m_RealDevice->CreateRenderDepthSurface(texture, width, height, samples, dimension,
                                                                      depthFormat, createFlags);
        return proxy;
    }
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_CreateRenderDepthSurface);
    stream.WriteValueType(proxy);
    const int32_t args[7] = {int32_t(texture), width, height, samples, dimension, depthFormat, int32_t(createFlags)};
    stream.WriteValueType(args);
    stream.SubmitWrite();
    return proxy;
}

// Clears the caller's handle, drops the surface from the active targets and then frees it, here or
// on the worker.
void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    ClientRenderSurface* proxy = Proxy(surface);
    surface = nullptr;
    if (proxy == nullptr)
        return;
    // Without this, GetActiveRenderColorSurface could return a freed proxy, and a later surface at
    // the same address would look as if it were bound.
    for (ClientRenderSurface*& active : m_ActiveColor)
        if (active == proxy)
            active = nullptr;
    if (m_ActiveDepth == proxy)
        m_ActiveDepth = nullptr;
    // Commands already in the stream may still name the proxy, so it must outlive them. The
    // destroy command comes after them in order, and the worker deletes the proxy there.
    if (m_Threaded)
    {
        CommandStreamBuffer& stream = m_Records[0].stream;
        stream.WriteValueType<int32_t>(kGfxCmd_DestroyRenderSurface);
        stream.WriteValueType(proxy);
        stream.SubmitWrite();
        return; // the worker frees the proxy
    }
    if (proxy->deviceSurface != nullptr)
        m_RealDevice->DestroyRenderSurface(proxy->deviceSurface);
    delete proxy;
}

void GfxDeviceClient::SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int32_t mipLevel, int32_t face)
{
    SetRenderTargetsWithFlags(count, colors, depth, mipLevel, face, 0);
}

// Records the new targets on the client and then binds them on the device or queues one record
// with all of them. Without flags it acts exactly like SetRenderTargets, which comes through here
// with 0.
void GfxDeviceClient::SetRenderTargetsWithFlags(int32_t count, const RenderSurfaceHandle* colors,
                                                RenderSurfaceHandle depth, int32_t mipLevel, int32_t face,
                                                uint32_t flags)
{
    count = std::clamp(count, 0, 4);
    // All four slots are written on each call. With a count of 1, slots 1 to 3 become null, so
    // nothing is left from an earlier call with more targets.
    for (int i = 0; i < 4; ++i)
        m_ActiveColor[i] = i < count && colors != nullptr ? Proxy(colors[i]) : nullptr;
    m_ActiveDepth = Proxy(depth);
    // Compares only the first colour target with the depth surface and skips the back buffer. A
    // mismatch is logged, and the targets are set all the same.
    if (m_ActiveColor[0] != nullptr && !m_ActiveColor[0]->backBuffer && m_ActiveDepth != nullptr &&
        (m_ActiveDepth->width != m_ActiveColor[0]->width || m_ActiveDepth->height != m_ActiveColor[0]->height))
        ZZ_LOG_ERROR("%s", kSurfaceSizeMessage);
    if (Direct())
    {
        RenderSurfaceHandle real[4] = {};
        // Inside the requested count a null colour stands for the back buffer, while slots beyond
        // the count stay null.
        for (int i = 0; i < count; ++i)
            real[i] = RealColorOrBackBuffer(m_ActiveColor[i]);
        const RenderSurfaceHandle realDepth = RealDepthOrBackBuffer(m_ActiveDepth);
        if (flags != 0)
            return m_RealDevice->SetRenderTargetsWithFlags(count, real, realDepth, mipLevel, face, flags);
        return m_RealDevice->SetRenderTargets(count, real, realDepth, mipLevel, face);
    }
    // Holds proxies and not real surfaces, because a surface created just before may have no
    // device object yet when this is written.
    GfxRenderTargetRecord record;
    std::copy(m_ActiveColor, m_ActiveColor + 4, record.colors);
    record.depth = m_ActiveDepth;
    record.count = count;
    record.mipLevel = mipLevel;
    record.face = face;
    // The id tells the reader whether a flags word follows the record. The word must be written
    // for the flagged command alone, or the reader would take it for the next command id.
    WriteCommand(flags != 0 ? kGfxCmd_SetRenderTargetsWithFlags : kGfxCmd_SetRenderTargets);
    Write(record);
    if (flags != 0)
        Write(flags);
    SubmitCommands();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // Null stays null here; unlike the target setters, this call does not put the back buffer in
    // its place.
    if (Direct())
        return m_RealDevice->ResolveColorSurface(RealSurface(source), RealSurface(destination));
    WriteCommand(kGfxCmd_ResolveColorSurface);
    Write(Proxy(source));
    Write(Proxy(destination));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    if (Direct())
    {
        // A reference to the proxy's field is passed, so if the device changes the handle the
        // proxy keeps the new value.
        RenderSurfaceHandle& real = Proxy(surface)->deviceSurface;
        if (real != nullptr)
            m_RealDevice->DiscardContents(real);
        return;
    }
    WriteCommand(kGfxCmd_DiscardContents);
    Write(Proxy(surface));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (Direct())
        return m_RealDevice->ResolveDepthIntoTexture(RealSurface(color), RealSurface(depth));
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    Write(Proxy(color));
    Write(Proxy(depth));
}

namespace
{
// The display code sizes the real back buffer on the main thread (holding the device);
// the proxy follows it.
void SyncBackBufferProxy(ClientRenderSurface* proxy, RenderSurfaceHandle real)
{
    if (proxy == nullptr || real == nullptr)
        return;
    proxy->deviceSurface = real;
    proxy->textureID = real->textureID;
    proxy->width = real->width;
    proxy->height = real->height;
    proxy->samples = real->samples;
}
} // namespace

RenderSurfaceHandle GfxDeviceClient::GetBackBufferColorSurface()
{
    // The proxy is refreshed on each request, so its size follows a resized back buffer. A remote
    // client has nothing to copy from and returns the proxy as it is.
    if (m_RealDevice != nullptr)
        SyncBackBufferProxy(Proxy(m_BackBufferColor), m_RealDevice->GetBackBufferColorSurface());
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferDepthSurface()
{
    if (m_RealDevice != nullptr)
        SyncBackBufferProxy(Proxy(m_BackBufferDepth), m_RealDevice->GetBackBufferDepthSurface());
    return m_BackBufferDepth;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int32_t index)
{
    return index >= 0 && index < 4 ? m_ActiveColor[index] : nullptr;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int32_t width, int32_t height, int colorFormat,
                                                  int depthFormat) const
{
    // The real device decides when there is one. A remote client falls back on the base class.
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeSupported(width, height, colorFormat, depthFormat)
                                   : GfxDevice::IsRenderTargetSizeSupported(width, height, colorFormat, depthFormat);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags)
{
    if (Direct())
        return m_RealDevice->SetSurfaceFlags(RealSurface(surface), flags, keepFlags);
    WriteCommand(kGfxCmd_SetSurfaceFlags);
    Write(Proxy(surface));
    Write(flags);
    Write(keepFlags);
}

// --- Texture ids and uploads ------------------------------------------------------------

intptr_t GfxDeviceClient::ResolveTextureID(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return intptr_t(texture);
    // The lookup needs the real device on this thread. In threaded mode the outermost pair stops
    // the worker and waits twice, so a caller should not do this for every draw; without threads
    // both calls return at once.
    AcquireThreadOwnership();
    const intptr_t result = m_RealDevice->ResolveTextureID(texture);
    ReleaseThreadOwnership();
    return result;
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t native)
{
    if (m_RealDevice == nullptr)
        return GfxDevice::RegisterNativeTexture(texture, native);
    AcquireThreadOwnership();
    m_RealDevice->RegisterNativeTexture(texture, native);
    ReleaseThreadOwnership();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                                      int32_t width, int32_t height, int32_t format, int32_t mipCount,
                                      uint32_t uploadFlags, int32_t skipMipLevels, int32_t usageMode,
                                      int32_t colorSpace)
{
    // Noted before the mode is tested, so that both paths count as an upload. The same holds for
    // the other uploads below.
    MarkUploads();
    if (Direct())
        return m_RealDevice->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                             uploadFlags, skipMipLevels, usageMode, colorSpace);
    // Missing data gives a size of zero, which tells the reader that no pixel block follows. The
    // direct path above passes the arguments on unchanged.
    const int32_t size = data != nullptr ? std::max(dataSize, 0) : 0;
    WriteCommand(kGfxCmd_UploadTexture2D);
    // Eleven 32-bit values with the cleaned size in third place. The block written next is as long
    // as that value says, so the reader needs it before it can step over the pixels.
    const int32_t args[11] = {int32_t(texture),     dimension,     size,      width,     height, format, mipCount,
                              int32_t(uploadFlags), skipMipLevels, usageMode, colorSpace};
    Write(args);
    WriteBufferData(data, size);
    SubmitCommands();
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                             int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                             int32_t colorSpace)
{
    MarkUploads();
    if (Direct())
        return m_RealDevice->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                                    colorSpace);
    const int32_t size = data != nullptr ? std::max(dataSize, 0) : 0;
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    const int32_t args[9] = {int32_t(texture), size, mipLevel, x, y, width, height, format, colorSpace};
    Write(args);
    WriteBufferData(data, size);
    SubmitCommands();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                                        int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                        int32_t colorSpace)
{
    MarkUploads();
    if (Direct())
        return m_RealDevice->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                               uploadFlags, colorSpace);
    // This total alone decides how many bytes follow; faceDataSize is only handed on as an
    // argument.
    const int32_t bytes = data != nullptr ? std::max(dataSize, 0) : 0;
    WriteCommand(kGfxCmd_UploadTextureCube);
    const int32_t args[8] = {int32_t(texture), bytes,    faceDataSize,         size,
                             format,           mipCount, int32_t(uploadFlags), colorSpace};
    Write(args);
    WriteBufferData(data, bytes);
    SubmitCommands();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                      int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                      uint32_t uploadFlags)
{
    MarkUploads();
    if (Direct())
        return m_RealDevice->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount,
                                             uploadFlags);
    const int32_t bytes = data != nullptr ? std::max(dataSize, 0) : 0;
    WriteCommand(kGfxCmd_UploadTexture3D);
    const int32_t args[8] = {int32_t(texture), bytes, width, height, depth, format, mipCount, int32_t(uploadFlags)};
    Write(args);
    WriteBufferData(data, bytes);
    SubmitCommands();
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (Direct())
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    Write(texture);
}

void GfxDeviceClient::QueryDeviceValuePair(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                                           int32_t out[2])
{
    MarkUploads();
    if (!m_Threaded)
        return m_RealDevice->QueryDeviceValuePair(a, b, c, d, e, f, out);
    // The answer is preset because a remote client has no worker that could fill it in. Callers
    // then read 1 and 1 and not whatever was in memory.
    out[0] = 1;
    out[1] = 1;
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_QueryDeviceValuePair);
    const int32_t args[6] = {a, b, c, d, e, f};
    stream.WriteValueType(args);
    stream.WriteValueType(out);
    SubmitAndWait(stream);
}

void GfxDeviceClient::UploadRawData(int32_t a, int32_t b, int32_t c, int32_t d, const uint8_t* data, int32_t size,
                                    int32_t e)
{
    MarkUploads();
    if (Direct())
        return m_RealDevice->UploadRawData(a, b, c, d, data, size, e);
    const int32_t bytes = data != nullptr ? std::max(size, 0) : 0;
    WriteCommand(kGfxCmd_UploadRawData);
    // The cleaned size goes before e, so the order differs a little from the parameter list; the
    // reader has to follow this array.
    const int32_t args[6] = {a, b, c, d, bytes, e};
    Write(args);
    WriteBufferData(data, bytes);
    SubmitCommands();
}

// --- Frames -------------------------------------------------------------------------------

bool GfxDeviceClient::IsRenderingAllowed() const
{
    // In threaded mode the answer is yes without asking the real device, which belongs to the
    // render thread.
    return m_Threaded || m_RealDevice->IsRenderingAllowed();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    // Holds the main thread until the last present has been carried out. Without this wait the
    // client could queue frame after frame faster than they are shown.
    if (m_PresentPending && m_Worker != nullptr)
    {
        m_Worker->WaitForPresentDone();
        m_PresentPending = false;
    }
    if (Direct())
        return m_RealDevice->BeginFrame();
    WriteCommand(kGfxCmd_BeginFrame);
}

void GfxDeviceClient::SetBackBufferDrawn(bool drawn)
{
    GfxDevice::SetBackBufferDrawn(drawn);
    if (Direct())
        m_RealDevice->SetBackBufferDrawn(drawn);
}

void GfxDeviceClient::EndFrame()
{
    // An end without a begin is ignored, so calling it twice does no harm and the device sees
    // matched pairs from here.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (Direct())
        return m_RealDevice->EndFrame();
    WriteCommand(kGfxCmd_EndFrame);
}

// The rectangle matters only in threaded mode; the direct path presents the whole frame. Each
// present carries a running number, and BeginFrame waits on the pending flag set here.
void GfxDeviceClient::PresentRect(const GfxPresentRect* rect)
{
    if (!m_Threaded)
        return m_RealDevice->PresentFrame();
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_PresentFrame);
    // Bit 0 is set when no earlier present was pending, bit 8 when a rectangle follows. A first
    // present with a rectangle sends 0x101; a second one before the next BeginFrame, without a
    // rectangle, sends 0.
    stream.WriteValueType<int32_t>((wasPending ? 0 : 1) | (rect != nullptr ? 0x100 : 0));
    stream.WriteValueType<int32_t>(m_PresentCount);
    if (rect != nullptr)
        stream.WriteValueType(*rect);
    stream.SubmitWrite();
}

bool GfxDeviceClient::IsValidState()
{
    // A remote client has no device that could be lost, so its state counts as valid.
    // HandleInvalidState relies on this and uses the real device without a null test.
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

// Recovers a lost device: reload what was lost, close the open frame, let the real device recover
// on this thread and reopen the frame. True means that rendering can go on.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES20Mobile)
        MarkAllVBOsLost(*this);
    ReloadGraphicsResources(kReloadRenderTextures);
    const bool wasInsideFrame = m_InsideFrame;
    // The frame is closed while commands still go through the usual path, before ownership changes
    // hands. It is opened again only if recovery worked, so after a failure the client is outside
    // a frame.
    if (wasInsideFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool result = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (result && wasInsideFrame)
        BeginFrame();
    return result;
}

void GfxDeviceClient::ResetDeviceResources()
{
    if (m_RealDevice != nullptr)
        m_RealDevice->ResetDeviceResources();
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Threaded)
        return m_RealDevice->FinishRendering();
    SubmitAndWait(BeginSyncCommand(kGfxCmd_FinishRendering));
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    // Without a render thread everything has already run when the call returns, so fences are not
    // counted and the number is 0.
    if (!m_Threaded)
        return 0;
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_InsertCPUFence);
    stream.SubmitWrite();
    // The number itself is not in the stream. It is the count of fence commands sent, so each
    // command must raise it by exactly one, or the client's numbers and the commands drift apart.
    return ++m_LastFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    // The number that the next InsertCPUFence will return, for tagging work before the fence is
    // placed.
    return m_Threaded ? m_LastFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The difference is taken as signed, so the test survives the counter wrapping round. With the
    // last fence at 5, fence 7 gives 2 and is refused, as waiting for a command never sent would
    // not end. With the last at 1, fence 0xFFFFFFFE gives -3 and counts as already sent.
    if (int32_t(fence - m_LastFence) > 0)
    {
        ZZ_LOG_ERROR("%s", kFenceMessage);
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->PollFence(fence);
}

// Brings the real device to the calling thread so it can be used directly. Every call needs a
// matching ReleaseThreadOwnership on the same client.
void GfxDeviceClient::AcquireThreadOwnership()
{
    // Before the render thread owns the device (start-up) there is nothing to hand over.
    if (!m_Threaded || m_RealDevice == nullptr)
        return;
    // Calls may nest. Only the first one does the handover; inner ones just count, since the
    // device is already here.
    if (++m_OwnershipCount != 1)
        return;
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_AcquireThreadOwnership);
    // The worker must have let go of the device before this thread takes it. The wait also means
    // that all commands queued earlier have run, so direct calls see their results.
    SubmitAndWait(stream);
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    // From here calls go straight to the device, except during a recording, where they must still
    // be collected for the list.
    m_Serializing = RecordingNow();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_RealDevice == nullptr)
        return;
    ZZ_FAIL_COND(m_OwnershipCount <= 0, "ReleaseThreadOwnership without AcquireThreadOwnership");
    // Only the outermost release gives the device back. Doing so earlier would pull it away from
    // an outer caller that is still using it.
    if (--m_OwnershipCount != 0)
        return;
    // The reverse of the acquire order: this thread lets go first and only then is the worker told
    // to take over, so the two never hold the device together.
    m_RealDevice->ReleaseThreadOwnership();
    m_Serializing = true;
    CommandStreamBuffer& stream = m_Records[0].stream;
    stream.WriteValueType<int32_t>(kGfxCmd_ReleaseThreadOwnership);
    SubmitAndWait(stream);
}

// --- Immediate mode -----------------------------------------------------------------------

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (Direct())
        return m_RealDevice->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmd_ImmediateVertex);
    const float v[3] = {x, y, z};
    Write(v);
    // A vertex submits what is queued. Normals, colours and texture coordinates do not, so they
    // travel with the vertex they belong to.
    SubmitCommands();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (Direct())
        return m_RealDevice->ImmediateNormal(x, y, z);
    WriteCommand(kGfxCmd_ImmediateNormal);
    const float v[3] = {x, y, z};
    Write(v);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (Direct())
        return m_RealDevice->ImmediateColor(r, g, b, a);
    WriteCommand(kGfxCmd_ImmediateColor);
    const float v[4] = {r, g, b, a};
    Write(v);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (Direct())
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    const float v[3] = {x, y, z};
    Write(v);
}

void GfxDeviceClient::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (Direct())
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    Write(unit);
    const float v[3] = {x, y, z};
    Write(v);
}

void GfxDeviceClient::ImmediateBegin(int32_t primitiveType)
{
    if (Direct())
        return m_RealDevice->ImmediateBegin(primitiveType);
    WriteCommand(kGfxCmd_ImmediateBegin);
    Write(primitiveType);
    SubmitCommands();
}

void GfxDeviceClient::ImmediateEnd()
{
    if (Direct())
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    SubmitCommands();
}

// --- Read-back ----------------------------------------------------------------------------

bool GfxDeviceClient::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    if (!m_Threaded)
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    // Preset to false, which is what a remote client returns because no worker fills it in. The
    // pixels are written by the worker directly into the caller's buffer while this call waits.
    bool result = false;
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_CaptureScreenshot);
    const int32_t args[4] = {left, bottom, width, height};
    stream.WriteValueType(args);
    stream.WriteValueType(rgba32);
    stream.WriteValueType(&result);
    SubmitAndWait(stream);
    return result;
}

// Threaded, the worker owns the context: captures are taken at once.
uint32_t GfxDeviceClient::BeginFrameCapture(int32_t left, int32_t bottom, int32_t width, int32_t height)
{
    return m_Threaded ? 0 : m_RealDevice->BeginFrameCapture(left, bottom, width, height);
}

bool GfxDeviceClient::IsFrameCaptureReady(uint32_t capture)
{
    // In threaded mode this says ready, so a caller does not poll for ever on the capture number
    // 0. FinishFrameCapture then returns false, which shows that no pixels came this way.
    return m_Threaded || m_RealDevice->IsFrameCaptureReady(capture);
}

bool GfxDeviceClient::FinishFrameCapture(uint32_t capture, uint8_t* rgba32)
{
    return !m_Threaded && m_RealDevice->FinishFrameCapture(capture, rgba32);
}

bool GfxDeviceClient::ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width,
                                    int32_t height, int32_t destX, int32_t destY)
{
    if (!m_Threaded)
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    bool result = false;
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_ReadbackImage);
    // The image is passed by address, and the worker fills the caller's object. The wait at the
    // end keeps it alive for long enough.
    stream.WriteValueType(&image);
    const int32_t args[6] = {left, bottom, width, height, destX, destY};
    stream.WriteValueType(args);
    stream.WriteValueType(&result);
    SubmitAndWait(stream);
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                                            int32_t width, int32_t height)
{
    if (Direct())
        return m_RealDevice->GrabIntoRenderTexture(RealSurface(color), RealSurface(depth), x, y, width, height);
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(Proxy(color));
    Write(Proxy(depth));
    const int32_t args[4] = {x, y, width, height};
    Write(args);
    SubmitCommands();
}

void GfxDeviceClient::BeforeDrawCall(bool immediateMode)
{
    // Threaded, the worker's draw commands call it on the real device.
    if (Direct())
        m_RealDevice->BeforeDrawCall(immediateMode);
}

bool GfxDeviceClient::IsPositionRequiredForTexGen(int32_t unit) const
{
    // With a vertex stage active (index 1) the programme makes its own coordinates, so the
    // generation masks do not count. The unit is checked before the shift for the same reason as
    // in UpdateTexGenMask.
    return !m_CurrentRecord->shaderActive[1] && unit >= 0 && unit < 32 && (m_TexGenPositionMask & (1u << unit)) != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGen(int32_t unit) const
{
    return !m_CurrentRecord->shaderActive[1] && unit >= 0 && unit < 32 && (m_TexGenNormalMask & (1u << unit)) != 0;
}

bool GfxDeviceClient::IsPositionRequiredForTexGenAny() const
{
    // Asks whether some unit needs it, without checking each one. This works because
    // SetTextureCombiners clears the bits of units it does not use.
    return !m_CurrentRecord->shaderActive[1] && m_TexGenPositionMask != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGenAny() const
{
    return !m_CurrentRecord->shaderActive[1] && m_TexGenNormalMask != 0;
}

void GfxDeviceClient::SetDeviceOptionSync(int32_t value)
{
    if (!m_Threaded)
        return m_RealDevice->SetDeviceOptionSync(value);
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_SetDeviceOptionSync);
    stream.WriteValueType(value);
    SubmitAndWait(stream);
}

// --- Statistics -------------------------------------------------------------------------

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (Direct())
        return m_RealDevice->ResetFrameStats();
    WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    // The wait counter starts afresh with the frame, so that EndFrameStats subtracts only the
    // waiting done inside it.
    m_Records[0].stream.ResetWriterWaitSeconds();
    if (Direct())
        return m_RealDevice->BeginFrameStats();
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    // The base class goes first because its frame time is corrected below. A frame of 20 ms in
    // which the writer waited 6 ms for room is reported as 14 ms.
    GfxDevice::EndFrameStats();
    // The frame's time is the main thread's work: time spent waiting for room does not count.
    m_FrameStats.clientFrameTime =
        float(double(m_FrameStats.clientFrameTime) - m_Records[0].stream.GetWriterWaitSeconds());
    if (Direct())
        return m_RealDevice->EndFrameStats();
    WriteCommand(kGfxCmd_EndFrameStats);
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    if (Direct())
        return m_RealDevice->SaveStats();
    WriteCommand(kGfxCmd_SaveStats);
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    if (Direct())
        return m_RealDevice->RestoreStats();
    WriteCommand(kGfxCmd_RestoreStats);
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        // Without a render thread the real device's numbers are current and can be copied straight
        // away.
        m_FrameStats.CopyDeviceStats(m_RealDevice->GetFrameStats());
        return;
    }
    if (m_Worker != nullptr)
    {
        // The worker hands out a copy of the last statistics it kept, so the numbers lag behind
        // the frame being built. This avoids stopping the main thread for them.
        GfxDeviceStats snapshot;
        m_Worker->GetLastFrameStats(snapshot);
        m_FrameStats.CopyDeviceStats(snapshot);
    }
    CommandStreamBuffer& stream = m_Records[0].stream;
    // Asks the worker for a new set, to be picked up by a later call.
    stream.WriteValueType<int32_t>(kGfxCmd_SynchronizeStats);
    stream.SubmitWrite();
}

int32_t GfxDeviceClient::GetDefaultRTFormat() const
{
    // Only the OpenGL ES 2 back end derives the format from the target it draws into.
    if (m_Renderer != kGfxRendererOpenGLES20 || m_RealDevice == nullptr)
        return kRTFormatARGB32;
    // The first active colour target is translated to its real surface, null if there is none,
    // because the helper works on the device's surfaces.
    return GetDefaultRTFormatGLES2(RealSurface(m_ActiveColor[0]));
}

int32_t GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    // Half-float is the answer everywhere except on an OpenGL ES 2 device that does not support it
    // as a render texture; that one gets the ordinary format.
    if (m_Renderer == kGfxRendererOpenGLES20 && !GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
        return GetDefaultRTFormat();
    return kRTFormatARGBHalf;
}

void* GfxDeviceClient::GetNativeDevicePointer()
{
    if (m_RealDevice == nullptr)
        return nullptr;
    // The pointer is fetched while this thread owns the device, but it is returned after the
    // device has gone back to the worker.
    AcquireThreadOwnership();
    void* result = m_RealDevice->GetNativeDevicePointer();
    ReleaseThreadOwnership();
    return result;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* result = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::GetNativeTextureID(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return GfxDevice::GetNativeTextureID(texture);
    // Same pattern as the other native queries: borrow the device, ask, give it back. The answer
    // has to be stored first, because the release must still run before returning.
    AcquireThreadOwnership();
    const intptr_t result = m_RealDevice->GetNativeTextureID(texture);
    ReleaseThreadOwnership();
    return result;
}

void GfxDeviceClient::InvokeRenderEventCallbacks(int32_t eventID)
{
    if (Direct())
        return m_RealDevice->InvokeRenderEventCallbacks(eventID);
    WriteCommand(kGfxCmd_InvokeRenderEventCallbacks);
    Write(eventID);
}

// --- Buffers and reserved slots -----------------------------------------------------------

void GfxDeviceClient::SetBufferData(BufferID buffer, const uint8_t* data, int32_t size)
{
    MarkUploads();
    if (Direct())
        return m_RealDevice->SetBufferData(buffer, data, size);
    const int32_t bytes = data != nullptr ? std::max(size, 0) : 0;
    WriteCommand(kGfxCmd_SetBufferData);
    Write(buffer);
    Write(bytes);
    // Sent in chunks of 4096 whatever the size, unlike WriteBufferData, which picks a way by size.
    // 10000 bytes go as 4096, 4096 and 1808, and the reader has to use the same chunk size.
    GetCommandQueue().WriteStreamed(data, uint32_t(bytes), 4, kGfxStreamedChunkSize);
}

void GfxDeviceClient::GetBufferData(BufferID buffer, uint8_t* dest, int32_t size)
{
    if (!m_Threaded)
        return m_RealDevice->GetBufferData(buffer, dest, size);
    CommandStreamBuffer& stream = BeginSyncCommand(kGfxCmd_GetBufferData);
    stream.WriteValueType(buffer);
    stream.WriteValueType(size);
    // The worker writes into the caller's memory, so the call waits before it returns. During a
    // recording BeginSyncCommand still sends it through the main stream.
    stream.WriteValueType(dest);
    SubmitAndWait(stream);
}

// Forwards a call whose arguments are all 32-bit integers. In direct mode it returns from the
// surrounding function, so code after the macro runs only when the call was queued. The arguments
// are pasted twice, so they must have no side effects, and at least one is needed because an array
// cannot be empty.
#define ZZ_CLIENT_FORWARD_INTS(Name, Id, ...)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (Direct())                                                                                                  \
            return m_RealDevice->Name(__VA_ARGS__);                                                                    \
        WriteCommand(Id);                                                                                              \
        const int32_t args[] = {__VA_ARGS__};                                                                          \
        Write(args);                                                                                                   \
    } while (false)

void GfxDeviceClient::ReservedCallA(int32_t a, int32_t b, int32_t c)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallA, kGfxCmd_ReservedCallA, a, b, c);
}
void GfxDeviceClient::ReservedCallB(int32_t a, int32_t b)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallB, kGfxCmd_ReservedCallB, a, b);
}
void GfxDeviceClient::ReservedCallC(int32_t a, int32_t b)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallC, kGfxCmd_ReservedCallC, a, b);
}
void GfxDeviceClient::ReservedCallD()
{
    // Written out by hand because the macro needs at least one argument. The command consists of
    // its id alone.
    if (Direct())
        return m_RealDevice->ReservedCallD();
    WriteCommand(kGfxCmd_ReservedCallD);
}
// Code programmes and constant buffers are handed out as cells holding the real
// device's objects, whether the calls are made directly or through the worker.
namespace
{
// The cast fits constant buffer cells only; code programme cells are a different type and are read
// through their own class. A null entry gives a null handle.
void* CellHandle(const void* cell)
{
    return cell != nullptr ? static_cast<const ClientConstantBufferCell*>(cell)->handle : nullptr;
}
} // namespace

void* GfxDeviceClient::CreateCodeProgram(const uint8_t* code, int32_t size)
{
    MarkUploads();
    // The cell is what the caller gets as a handle, and it exists before the programme does. In
    // queued mode the worker stores the real object in it later, so other commands send the cell's
    // address.
    ClientCodeProgramCell* cell = new ClientCodeProgramCell();
    if (Direct())
    {
        cell->handle = m_RealDevice->CreateCodeProgram(code, size);
        return cell;
    }
    const int32_t bytes = code != nullptr ? std::max(size, 0) : 0;
    WriteCommand(kGfxCmd_CreateCodeProgram);
    Write(cell);
    Write(bytes);
    GetCommandQueue().WriteStreamed(code, uint32_t(bytes), 4, kGfxStreamedChunkSize);
    return cell;
}

// Clears the caller's handle first, so a repeated call does nothing. The cell is freed by whoever
// uses it last: here after a direct call, or by the worker once earlier commands have run.
void GfxDeviceClient::DestroyCodeProgram(void*& handle)
{
    ClientCodeProgramCell* cell = static_cast<ClientCodeProgramCell*>(handle);
    handle = nullptr;
    if (cell == nullptr)
        return;
    if (!Direct())
    {
        WriteCommand(kGfxCmd_DestroyCodeProgram);
        Write(cell);
        return; // the worker frees the cell
    }
    m_RealDevice->DestroyCodeProgram(cell->handle);
    delete cell;
}

// Gives each buffer a cell at once and fills out before any device object exists. If either array
// is missing the count drops to zero and nothing is created.
void GfxDeviceClient::CreateConstantBuffers(int32_t count, const uint32_t* sizes, void** out)
{
    count = sizes != nullptr && out != nullptr ? std::max(count, 0) : 0;
    std::vector<ClientConstantBufferCell*> cells(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // The size is stored in the cell, so the stream needs to carry only the count and the cell
        // addresses.
        cells[size_t(i)] = new ClientConstantBufferCell{nullptr, sizes[i]};
        out[i] = cells[size_t(i)];
    }
    if (Direct())
    {
        // The device writes into a separate list first, and the handles are then copied into the
        // cells. Passing out itself would replace the cells with raw device objects.
        std::vector<void*> handles(size_t(count), nullptr);
        m_RealDevice->CreateConstantBuffers(count, sizes, handles.data());
        for (int32_t i = 0; i < count; ++i)
            cells[size_t(i)]->handle = handles[size_t(i)];
        return;
    }
    WriteCommand(kGfxCmd_CreateConstantBuffers);
    Write(count);
    for (ClientConstantBufferCell* cell : cells)
        Write(cell);
}

// Both ways end with the cells freed, but the caller's array is not cleared, so its entries must
// not be used again.
void GfxDeviceClient::DestroyConstantBuffers(int32_t count, void** handles)
{
    count = handles != nullptr ? std::max(count, 0) : 0;
    if (!Direct())
    {
        WriteCommand(kGfxCmd_DestroyConstantBuffers);
        Write(count);
        for (int32_t i = 0; i < count; ++i)
            Write(static_cast<ClientConstantBufferCell*>(handles[i]));
        return; // the worker frees the cells
    }
    // Null entries are left out in the direct path, so the device gets a shorter list: three
    // handles with one null pass a count of 2. The queued path writes every entry, null or not.
    std::vector<void*> real;
    for (int32_t i = 0; i < count; ++i)
        if (ClientConstantBufferCell* cell = static_cast<ClientConstantBufferCell*>(handles[i]))
        {
            real.push_back(cell->handle);
            delete cell;
        }
    m_RealDevice->DestroyConstantBuffers(int32_t(real.size()), real.data());
}

void GfxDeviceClient::UpdateConstantBuffers(int32_t count, void** handles, uint32_t dirtyMask, int32_t size,
                                            const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                            const int32_t* bindPoints)
{
    // The four arrays are read together, so if one is missing the count becomes zero. The data
    // block is judged separately by its own pointer and size.
    count = handles != nullptr && sizes != nullptr && offsets != nullptr && bindPoints != nullptr ? std::max(count, 0)
                                                                                                  : 0;
    if (Direct())
    {
        // The device knows nothing of cells, so the handles are unpacked into a temporary list. In
        // queued mode this is left until the command is read, as a handle may still be unset now.
        std::vector<void*> real(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            real[size_t(i)] = CellHandle(handles[i]);
        return m_RealDevice->UpdateConstantBuffers(count, real.data(), dirtyMask, size, data, sizes, offsets,
                                                   bindPoints);
    }
    const int32_t bytes = data != nullptr ? std::max(size, 0) : 0;
    WriteCommand(kGfxCmd_UpdateConstantBuffers);
    Write(count);
    Write(dirtyMask);
    // The fields are written buffer by buffer and not array by array, so the reader needs just the
    // count to step through them.
    for (int32_t i = 0; i < count; ++i)
    {
        Write(static_cast<ClientConstantBufferCell*>(handles[i]));
        Write(sizes[i]);
        Write(offsets[i]);
        Write(bindPoints[i]);
    }
    Write(bytes);
    GetCommandQueue().WriteStreamed(data, uint32_t(bytes), 4, kGfxStreamedChunkSize);
}

void GfxDeviceClient::UpdateProgramResources(int32_t bufferCount, void** buffers, const int32_t* bufferBinds,
                                             int32_t dataCount, const BufferID* dataBuffers, const int32_t* dataBinds,
                                             int32_t textureCount, const TextureID* textures,
                                             const int32_t* textureBinds, int32_t tripleCount, const int32_t* tripleA,
                                             const int32_t* tripleB, const int32_t* tripleC)
{
    // Each group is cleaned on its own, so a missing array empties that group and leaves the
    // others. The data buffer group does not look at dataBinds, which the queued path does not
    // send.
    bufferCount = buffers != nullptr && bufferBinds != nullptr ? std::max(bufferCount, 0) : 0;
    dataCount = dataBuffers != nullptr ? std::max(dataCount, 0) : 0;
    textureCount = textures != nullptr && textureBinds != nullptr ? std::max(textureCount, 0) : 0;
    tripleCount = tripleA != nullptr && tripleB != nullptr && tripleC != nullptr ? std::max(tripleCount, 0) : 0;
    if (Direct())
    {
        std::vector<void*> real(static_cast<size_t>(bufferCount));
        for (int32_t i = 0; i < bufferCount; ++i)
            real[size_t(i)] = CellHandle(buffers[i]);
        return m_RealDevice->UpdateProgramResources(bufferCount, real.data(), bufferBinds, dataCount, dataBuffers,
                                                    dataBinds, textureCount, textures, textureBinds, tripleCount,
                                                    tripleA, tripleB, tripleC);
    }
    // The stream carries the data buffers without their bind points.
    WriteCommand(kGfxCmd_UpdateProgramResources);
    // Four groups follow one another, each with its count in front. An empty group still writes
    // its zero, or the reader would lose its place.
    Write(bufferCount);
    for (int32_t i = 0; i < bufferCount; ++i)
    {
        Write(static_cast<ClientConstantBufferCell*>(buffers[i]));
        Write(bufferBinds[i]);
    }
    Write(dataCount);
    for (int32_t i = 0; i < dataCount; ++i)
        Write(dataBuffers[i]);
    Write(textureCount);
    for (int32_t i = 0; i < textureCount; ++i)
    {
        Write(textures[i]);
        Write(textureBinds[i]);
    }
    Write(tripleCount);
    for (int32_t i = 0; i < tripleCount; ++i)
    {
        Write(tripleA[i]);
        Write(tripleB[i]);
        Write(tripleC[i]);
    }
}

void GfxDeviceClient::DispatchCodeProgram(void* handle, int32_t x, int32_t y, int32_t z)
{
    ClientCodeProgramCell* cell = static_cast<ClientCodeProgramCell*>(handle);
    // A null handle is dropped before anything is written, so the worker does not get a dispatch
    // without a cell.
    if (cell == nullptr)
        return;
    if (Direct())
        return m_RealDevice->DispatchCodeProgram(cell->handle, x, y, z);
    WriteCommand(kGfxCmd_DispatchCodeProgram);
    Write(cell);
    // The three sizes go as one array after the cell's address. The programme inside the cell is
    // looked up when the worker reaches the command.
    const int32_t groups[3] = {x, y, z};
    Write(groups);
}

void GfxDeviceClient::CreateDataBuffer(BufferID buffer, int32_t a, int32_t b, int32_t c)
{
    if (Direct())
        return m_RealDevice->CreateDataBuffer(buffer, a, b, c);
    WriteCommand(kGfxCmd_CreateDataBuffer);
    const int32_t args[4] = {int32_t(buffer), a, b, c};
    Write(args);
}
void GfxDeviceClient::DestroyDataBuffer(BufferID buffer)
{
    // Id 0 stands for no buffer and is ignored in both modes. CreateDataBuffer makes no such test.
    if (buffer == 0)
        return;
    if (Direct())
        return m_RealDevice->DestroyDataBuffer(buffer);
    WriteCommand(kGfxCmd_DestroyDataBuffer);
    Write(buffer);
}
void GfxDeviceClient::ReservedCallE(int32_t a, int32_t b, int32_t c)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallE, kGfxCmd_ReservedCallE, a, b, c);
}
void GfxDeviceClient::ReservedCallF(int32_t a, int32_t b, int32_t c)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallF, kGfxCmd_ReservedCallF, a, b, c);
}
void GfxDeviceClient::ReservedCallG(int32_t a)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallG, kGfxCmd_ReservedCallG, a);
}
void GfxDeviceClient::ReservedCallI(int32_t a)
{
    ZZ_CLIENT_FORWARD_INTS(ReservedCallI, kGfxCmd_ReservedCallI, a);
    // Reached only when the call was queued, since the macro returns in direct mode. It publishes
    // the command without waiting for it.
    SubmitCommands();
}

// --- Registration -------------------------------------------------------------------------

void RegisterGfxDeviceThreaded()
{
    // Makes GfxDeviceClient::Create the way such devices are built. It has to run before a client
    // device is requested through the factory.
    SetGfxDeviceClientFactory(&GfxDeviceClient::Create);
}

void UnregisterGfxDeviceThreaded()
{
    // Clears the factory; clients that already exist are not affected.
    SetGfxDeviceClientFactory(nullptr);
}
