/*
 * Turns the commands a client wrote into calls on the real graphics device. Startup makes the
 * device and, when threaded, a thread that loops over RunCommand; each call reads one id and its
 * payload from the current stream and executes it. Calling a display list swaps the current stream
 * for a reader over the list's bytes, and its end command swaps back, so lists run through the
 * same RunCommand. Results return through memory the caller owns plus a reply semaphore, through
 * proxy cells, or through counters and a snapshot that can be polled. Each case has to read
 * exactly what the writer wrote, in the same order, or the next id is taken from the wrong place.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/CommandStreamBuffer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Id of the command that finished last, for the whole process. RunCommand stores it after the
// work, so an error logged while a command runs names the one before it. It carries no other data
// between threads, which is why relaxed order is enough.
std::atomic<int32_t> g_LastCommand{0};

// Ids inside the command range that no writer produces.
bool IsUnhandledCommand(int32_t id)
{
    // The range test comes first, so the switch only sees ids between the first and last command.
    // For example 10110 is refused by the 10109 to 10112 span, while 10113 matches no span and
    // goes on to RunCommand's switch.
    if (id < kGfxCmd_First || id > kGfxCmd_Last)
        return true;
    switch (id)
    {
    case 10002:
    case 10007:
    case 10096:
    case 10098:
    case 10106:
    case 10156:
    case 10161:
        return true;
    default:
        return (id >= 10109 && id <= 10112) || (id >= 10120 && id <= 10125) || (id >= 10128 && id <= 10136);
    }
}

// Takes one value by copy and moves the read position past it. C++ does not fix the order in which
// call arguments are evaluated, so a device call below contains at most one Read and earlier
// values go into locals first. Keep to that when adding a command.
template <typename T> T Read(CommandStreamBuffer& stream)
{
    return stream.ReadValueType<T>();
}

// Gives a pointer into the stream itself, aligned to 4 bytes, without copying. It holds only until
// the space is released to the writer, so a case that releases before it is done with the values
// copies them out first.
template <typename T> const T* ReadRecord(CommandStreamBuffer& stream)
{
    return static_cast<const T*>(stream.GetReadDataPointer(sizeof(T), 4));
}

// Maps a client proxy to the real surface. The result is null both for a missing proxy and for a
// proxy whose real surface has not been created, and callers cannot tell the two apart.
RenderSurfaceHandle Handle(const ClientRenderSurface* proxy)
{
    return proxy != nullptr ? proxy->deviceSurface : nullptr;
}

} // namespace

// Reports 0 until a first command has run. Commands played from display lists and ids that were
// refused count as well.
int32_t GetLastExecutedGfxCommand()
{
    return g_LastCommand.load(std::memory_order_relaxed);
}

// The stream is borrowed: the destructor does not delete it. The capacity is raised to at least 1,
// so one list can be played even when 0 or a negative number is passed. The device and the thread
// come later, in Startup.
GfxDeviceWorker::GfxDeviceWorker(int displayListCapacity, CommandStreamBuffer* commandStream)
    : m_DisplayListCapacity(std::max(displayListCapacity, 1)), m_CurrentStream(commandStream),
      m_CommandStream(commandStream)
{
    m_PresentDone = new Semaphore();
    m_Reply = new Semaphore();
    m_StatsMutex = new Mutex();
    m_StatsSnapshot.ResetFrame();
    // One reader per nesting level, made once and re-aimed by PushDisplayList. Since each level
    // has its own, an outer list keeps its read position while an inner one plays.
    m_DisplayListReaders.resize(size_t(m_DisplayListCapacity), nullptr);
    for (CommandStreamBuffer*& reader : m_DisplayListReaders)
        reader = new CommandStreamBuffer();
    m_DisplayListStack.resize(size_t(m_DisplayListCapacity), nullptr);
}

// The thread is joined before anything else goes, because it uses the device, the semaphores and
// the readers. Its loop ends when m_Quit is set, which the Quit command does, so that command has
// to be in the stream beforehand.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (m_RealDevice != nullptr)
    {
        // The render thread gave the device up as its last act, so the calling thread takes it
        // over here; the device has to be owned by the thread that destroys it. The current-device
        // pointer is cleared before the object goes.
        SetRealGfxDeviceThreadOwnership();
        m_RealDevice->AcquireThreadOwnership();
        if (GetGfxDevicePtr() == m_RealDevice)
            SetGfxDevice(nullptr);
        if (IsRealDeviceRegistered() && &GetRealGfxDevice() == m_RealDevice)
            DestroyRealGfxDevice();
        else
            delete m_RealDevice; // another device was registered since (tests, benchmarks)
        m_RealDevice = nullptr;
    }
    // A list still on the stack holds the reference PushDisplayList took over. PopDisplayList
    // nulls the entries it leaves, so a non-null entry here is one that was never popped.
    for (ThreadedDisplayList*& list : m_DisplayListStack)
        if (list != nullptr)
        {
            list->Release();
            list = nullptr;
        }
    for (CommandStreamBuffer* reader : m_DisplayListReaders)
        delete reader;
    delete m_StatsMutex;
    delete m_Reply;
    delete m_PresentDone;
}

// Creates and registers the real device, then starts the render thread if threaded is set and
// there is a stream. Otherwise the device stays with the calling thread. Null means the device
// could not be made, is not threadable, or the thread did not start; the device is destroyed again
// in the last two cases.
GfxThreadableDevice* GfxDeviceWorker::Startup(int renderer, bool threaded, bool flag)
{
    GfxDevice* device = CreateRealGfxDevice(renderer, flag);
    if (device == nullptr)
        return nullptr;
    // This test is what allows the static_cast below. The device is not registered yet at this
    // point, so a plain delete is enough.
    if (!device->IsThreadable())
    {
        ZZ_LOG_ERROR("GfxDevice: the device of renderer %d cannot run behind a device client", renderer);
        delete device;
        return nullptr;
    }
    m_RealDevice = static_cast<GfxThreadableDevice*>(device);
    SetRealGfxDevice(m_RealDevice);
    if (threaded && m_CommandStream != nullptr)
    {
        m_Thread = new Thread();
        m_Thread->SetName("ZozezGfxDeviceWorker");
        // Ownership is dropped before the thread starts, because WorkerThreadMain acquires it as
        // its first step and a device context belongs to one thread at a time. If the thread
        // cannot start, this thread takes it back in order to destroy the device.
        m_RealDevice->ReleaseThreadOwnership();
        if (!m_Thread->Run(&GfxDeviceWorker::WorkerThreadMain, this, 0))
        {
            delete m_Thread;
            m_Thread = nullptr;
            m_RealDevice->AcquireThreadOwnership();
            DestroyRealGfxDevice();
            m_RealDevice = nullptr;
            return nullptr;
        }
        m_Thread->SetPriority(ThreadPriority::Normal);
    }
    // For this renderer one count is posted in advance, so the first WaitForPresentDone returns
    // before a present has run. Later waits are paired with the presents that ask for a signal.
    if (renderer == 2)
        m_PresentDone->Post();
    return m_RealDevice;
}

// Body of the render thread: take the device, tell it that it was created, then run commands one
// at a time until quitting. Ownership comes before OnDeviceCreated so that the device can already
// be used from this thread inside it.
int32_t GfxDeviceWorker::WorkerThreadMain(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    worker.m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    worker.m_RealDevice->OnDeviceCreated(true);
    // m_CurrentStream is read again on each turn because a display list call or end replaces it.
    // m_Quit is tested between commands, so nothing written after the Quit command is executed.
    while (!worker.m_Quit.load(std::memory_order_acquire))
        worker.RunCommand(*worker.m_CurrentStream);
    // The context must not stay current on a thread that is gone; the main thread takes
    // the device back to destroy it.
    worker.m_RealDevice->ReleaseThreadOwnership();
    return 0;
}

// The semaphore counts, so a signal given before anyone waits is kept for the next
// WaitForPresentDone.
void GfxDeviceWorker::SignalPresentDone()
{
    m_PresentDone->Post();
}

void GfxDeviceWorker::WaitForPresentDone()
{
    m_PresentDone->Wait();
}

// Posted once by each synchronous command, after its result is stored. A missing post would leave
// the caller blocked, and an extra one would let a later caller go on before its own result is
// there.
void GfxDeviceWorker::SignalReply()
{
    m_Reply->Post();
}

// Without a render thread nobody would post the reply, so this logs and returns instead of
// blocking for ever. Whatever result the caller expected has then not been written.
void GfxDeviceWorker::WaitForReply()
{
    if (m_Thread == nullptr)
    {
        ZZ_LOG_ERROR("GfxDevice: a synchronous command was sent without a render thread");
        return;
    }
    m_Reply->Wait();
}

// Waits until the fence counter has reached the given value, with a short sleep between looks. It
// returns zero or less once the fence has passed. Without a render thread it returns the distance
// at once, which can still be positive.
int32_t GfxDeviceWorker::PollFence(uint32_t fence)
{
    for (;;)
    {
        // The unsigned difference read as signed survives wrap-around: fence 3 with 0xFFFFFFFF
        // completed gives 4, so four more fences are awaited, and fence 5 with 7 completed gives
        // -2, already passed. This holds while the two are less than 2^31 apart.
        const int32_t remaining = int32_t(fence - m_CompletedFence.load(std::memory_order_acquire));
        if (remaining <= 0 || m_Thread == nullptr)
            return remaining;
        Thread::Sleep(0.001);
    }
}

// Returns the copy made by the last SynchronizeStats command, not the device's live numbers. The
// mutex keeps a reader from seeing a snapshot that is half replaced.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(*m_StatsMutex);
    out.CopyDeviceStats(m_StatsSnapshot);
}

// Hands what has been read back to the writer in the middle of a command. Pointers obtained from
// the stream earlier must not be used afterwards, because the writer may fill that space again.
void GfxDeviceWorker::Release(CommandStreamBuffer& stream)
{
    stream.ReleaseRead();
}

// Fetches the bulk bytes that follow a command and has to choose the same form as the client's
// WriteBufferData: streamed in chunks or in one piece. The result points into the stream or into
// m_Scratch, so it is good only until the next release or the next use of m_Scratch. A size of
// zero or less consumes nothing and gives null.
const void* GfxDeviceWorker::ReadDataPointer(CommandStreamBuffer& stream, int32_t size)
{
    if (size <= 0)
        return nullptr;
    // Only the threaded main stream carries chunked data; inside a display list the bytes are
    // always in one piece. With a current size of 1024 KiB, 600 KiB is streamed through m_Scratch,
    // while exactly 512 KiB is still read in one piece.
    if (m_DisplayListDepth < 1 && stream.GetMode() == CommandStreamBuffer::Threaded &&
        uint32_t(size) > stream.GetCurrentSize() / 2)
    {
        m_Scratch.resize(size_t(size));
        stream.ReadStreamed(m_Scratch.data(), uint32_t(size), 4, kGfxStreamedChunkSize);
        return m_Scratch.data();
    }
    // Space read so far is returned first, so the writer has room to lay down the whole block. The
    // size is rounded up to a multiple of 4, for example 10 bytes take 12. Arguments still lying
    // in the stream are lost here, so callers copy them before calling.
    stream.ReleaseRead();
    return stream.GetReadDataPointer((uint32_t(size) + 3u) & ~3u, 4);
}

// Answers through a slot the writer left inside the stream: a count word followed by room for max
// bytes. A longer source is cut to max. A negative max means that no slot follows.
void GfxDeviceWorker::WriteBackData(CommandStreamBuffer& stream, const void* source, int32_t sourceSize)
{
    const int32_t max = Read<int32_t>(stream);
    if (max < 0)
        return;
    // The slot is 4 bytes for the count plus max rounded up to 4: a max of 10 gives 17 & ~3 = 16,
    // which is 4 + 12.
    void* slot = const_cast<void*>(stream.GetReadDataPointer((uint32_t(max) + 7u) & ~3u, 4));
    if (slot == nullptr)
        return;
    const int32_t copied = std::clamp(sourceSize, 0, max);
    if (copied > 0)
        std::memcpy(static_cast<uint8_t*>(slot) + 4, source, size_t(copied));
    // The count is stored last and with release order, so whoever sees it through an acquiring
    // load also sees the bytes behind it. Storing it before the copy would let the other side read
    // unfinished data.
    reinterpret_cast<std::atomic<int32_t>*>(slot)->store(copied, std::memory_order_release);
    stream.ReleaseRead();
}

// Makes the list the current stream; nothing of it is executed here. One reference passes from the
// caller to the stack and is dropped by PopDisplayList, or right here when the nesting limit is
// reached. With a capacity of 1, a list called from inside a list is skipped.
void GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    if (m_DisplayListDepth >= m_DisplayListCapacity)
    {
        ZZ_LOG_ERROR("Display lists nest deeper than %d; the call is skipped", m_DisplayListCapacity);
        list->Release();
        return;
    }
    m_DisplayListStack[size_t(m_DisplayListDepth)] = list;
    CommandStreamBuffer* reader = m_DisplayListReaders[size_t(m_DisplayListDepth)];
    reader->CreateReadOnly(list->GetData(), uint32_t(list->GetSize()));
    m_CurrentStream = reader;
    ++m_DisplayListDepth;
}

// Leaves the innermost list and drops its reference, which may free the bytes its reader points
// to. That reader is not read again until PushDisplayList aims it at another list.
void GfxDeviceWorker::PopDisplayList()
{
    if (m_DisplayListDepth <= 0)
    {
        ZZ_LOG_ERROR("Display list end without a display list being played");
        return;
    }
    --m_DisplayListDepth;
    ThreadedDisplayList*& entry = m_DisplayListStack[size_t(m_DisplayListDepth)];
    if (entry != nullptr)
    {
        entry->Release();
        entry = nullptr;
    }
    // The outer reader or the main stream kept its position, so execution goes on with the command
    // after the call.
    m_CurrentStream = m_DisplayListDepth > 0 ? m_DisplayListReaders[size_t(m_DisplayListDepth - 1)] : m_CommandStream;
}

// Plays a list to its end on the calling thread, including the lists it calls. The extra reference
// is the one the stack consumes, so the caller's own stays untouched. If the push is refused the
// depth does not change and the loop does not run.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    list->AddRef();
    const int baseDepth = m_DisplayListDepth;
    PushDisplayList(list);
    while (m_DisplayListDepth > baseDepth)
    {
        CommandStreamBuffer& stream = *m_CurrentStream;
        // The position is compared only while the same stream is still current, since a call or an
        // end switches streams and says nothing about progress. An unchanged position means that
        // not even an id could be read.
        const uint32_t before = stream.GetReadRecord().position;
        RunCommand(stream);
        // A list cut short (no end command) must not loop for ever.
        if (&stream == m_CurrentStream && stream.GetReadRecord().position == before)
        {
            ZZ_LOG_ERROR("Display list ended without its end command");
            // Unwinds to the depth found on entry and no further, so lists that were already being
            // played before this call go on.
            while (m_DisplayListDepth > baseDepth)
                PopDisplayList();
        }
    }
}

// --- Skinning batch ------------------------------------------------------------------------

namespace
{
// Job entry that skins one mesh from its own SkinMeshInfo and shares nothing with other jobs.
// Without an installed routine it does nothing.
int32_t RunWorkerSkinJob(void* userData)
{
    if (SkinMeshRoutine skin = GetSkinMeshRoutine())
        skin(*static_cast<SkinMeshInfo*>(userData));
    return 0;
}
} // namespace

// Opens a batch of at most maxSkinCount meshes, a negative count being taken as 0. Without a
// scheduler or with nothing to skin, the group stays at -1 and SubmitSkinJob runs each mesh at
// once.
void GfxDeviceWorker::BeginSkinJobs(int32_t maxSkinCount)
{
    const int32_t count = std::max(maxSkinCount, 0);
    JobScheduler* scheduler = GetJobScheduler();
    m_SkinJobGroup = scheduler != nullptr && count > 0 ? scheduler->BeginGroup(count) : -1;
    m_SkinJobs.clear();
    m_SkinTargets.clear();
    // This reserve is a requirement and not a tuning step. Jobs hold pointers to elements of
    // m_SkinJobs, so the vector must not reallocate until EndSkinJobs has waited for them.
    m_SkinJobs.reserve(size_t(count));
}

// Queues one mesh whose output goes straight into the mapped vertex stream 0 of the VBO. Mapping
// happens here on the device's thread, so the job itself only touches memory. A null VBO or a
// failed map skips the mesh.
void GfxDeviceWorker::SubmitSkinJob(const SkinMeshInfo& info, VBO* vbo)
{
    // Growing past the capacity would move elements that running jobs point to, so a mesh beyond
    // it is dropped.
    if (m_SkinJobs.size() >= m_SkinJobs.capacity())
    {
        ZZ_LOG_ERROR("SkinMesh: more meshes than BeginSkinning reserved (%d); the mesh is skipped",
                     int(m_SkinJobs.capacity()));
        return;
    }
    VertexStreamData mapped;
    if (vbo == nullptr || !vbo->MapVertexStream(mapped, 0))
        return;
    m_SkinJobs.push_back(SkinJob{info, 0});
    SkinJob& job = m_SkinJobs.back();
    job.info.outVertices = mapped.buffer;
    m_SkinTargets.push_back(vbo);
    JobScheduler* scheduler = GetJobScheduler();
    // When there is no group, or the scheduler does not take the job, the mesh is skinned right
    // here. EndSkinJobs then handles it like the others.
    if (scheduler == nullptr || m_SkinJobGroup < 0 ||
        !scheduler->SubmitJob(m_SkinJobGroup, &RunWorkerSkinJob, &job.info, &job.result))
        RunWorkerSkinJob(&job.info);
}

// Closes the batch in a fixed order: wait for the jobs, run the completion routine on each, then
// unmap the targets. Unmapping earlier would take away memory the jobs are still writing to.
void GfxDeviceWorker::EndSkinJobs()
{
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler != nullptr && m_SkinJobGroup >= 0)
        scheduler->WaitForGroup(m_SkinJobGroup);
    m_SkinJobGroup = -1;
    if (SkinMeshRoutine completion = GetSkinMeshCompletion())
        for (SkinJob& job : m_SkinJobs)
            completion(job.info);
    m_SkinJobs.clear();
    for (VBO* vbo : m_SkinTargets)
        vbo->UnmapVertexStream(0);
    m_SkinTargets.clear();
}

// Executes a single command from the given stream. A display list call only switches
// m_CurrentStream, and the list's commands follow in later calls, so the caller has to fetch the
// current stream again each time.
void GfxDeviceWorker::RunCommand(CommandStreamBuffer& stream)
{
    int32_t id = 0;
    if (!stream.ReadValueType(id))
    {
        // A stopped stream reads nothing; do not spin at full speed.
        if (m_Thread != nullptr && &stream == m_CommandStream)
            Thread::Sleep(0.001);
        return;
    }
    if (IsUnhandledCommand(id))
    {
        ZZ_LOG_ERROR("Gfx command not handled: %d (Last command: %d)", id, g_LastCommand.load());
        // This path returns early and skips the store at the end, so the id is recorded here for
        // the next error message. Only the id itself has been read.
        g_LastCommand.store(id, std::memory_order_relaxed);
        return;
    }
    GfxThreadableDevice& device = *m_RealDevice;
    switch (GfxCommand(id))
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_SetDeviceIntSetting:
        device.SetDeviceIntSetting(Read<int32_t>(stream));
        break;
    case kGfxCmd_Clear:
    {
        const uint32_t flags = Read<uint32_t>(stream);
        // The record is an array of four floats and [0] turns the pointer to it into a pointer to
        // its first float. The values are copied before the following fields are read.
        const float* color = ReadRecord<float[4]>(stream)[0];
        float c[4];
        std::memcpy(c, color, sizeof(c));
        const float depth = Read<float>(stream);
        const int32_t stencil = Read<int32_t>(stream);
        device.Clear(flags, c, depth, stencil);
        break;
    }
    case kGfxCmd_SetUserBackfaceMode:
        device.SetUserBackfaceMode(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_CreateBlendState:
    {
        // The client owns the record and may name it in further commands at once. The real state
        // is filled in here, and since the stream keeps its order, a later SetBlendState finds it.
        // The other three state kinds work the same way.
        ClientBlendStateRecord* record = Read<ClientBlendStateRecord*>(stream);
        record->deviceState = device.CreateBlendState(record->sourceState);
        Release(stream);
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        ClientDepthStateRecord* record = Read<ClientDepthStateRecord*>(stream);
        record->deviceState = device.CreateDepthState(record->sourceState);
        Release(stream);
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientStencilStateRecord* record = Read<ClientStencilStateRecord*>(stream);
        record->deviceState = device.CreateStencilState(record->sourceState);
        Release(stream);
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientRasterStateRecord* record = Read<ClientRasterStateRecord*>(stream);
        record->deviceState = device.CreateRasterState(record->sourceState);
        Release(stream);
        break;
    }
    case kGfxCmd_SetBlendState:
    {
        // The real state is looked up now and not when the command was written, since at that time
        // it may not have existed. A null record is passed on as a null state.
        const ClientBlendStateRecord* record = Read<const ClientBlendStateRecord*>(stream);
        const float alphaRef = Read<float>(stream);
        device.SetBlendState(record != nullptr ? record->deviceState : nullptr, alphaRef);
        break;
    }
    case kGfxCmd_SetDepthState:
    {
        const ClientDepthStateRecord* record = Read<const ClientDepthStateRecord*>(stream);
        device.SetDepthState(record != nullptr ? record->deviceState : nullptr);
        break;
    }
    case kGfxCmd_SetStencilState:
    {
        const ClientStencilStateRecord* record = Read<const ClientStencilStateRecord*>(stream);
        const int32_t ref = Read<int32_t>(stream);
        device.SetStencilState(record != nullptr ? record->deviceState : nullptr, ref);
        break;
    }
    case kGfxCmd_SetRasterState:
    {
        const ClientRasterStateRecord* record = Read<const ClientRasterStateRecord*>(stream);
        device.SetRasterState(record != nullptr ? record->deviceState : nullptr);
        break;
    }
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetWorldMatrix:
        // The device reads the matrix directly from the stream. That works because the space is
        // given back only after the switch.
        device.SetWorldMatrix(*ReadRecord<float[16]>(stream));
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(*ReadRecord<float[16]>(stream));
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(*ReadRecord<float[16]>(stream));
        break;
    case kGfxCmd_SetInverseScale:
        device.SetInverseScale(Read<float>(stream));
        break;
    case kGfxCmd_SetNormalizationBackface:
    {
        const int32_t normalization = Read<int32_t>(stream);
        device.SetNormalizationBackface(normalization, Read<int32_t>(stream) != 0);
        break;
    }
    case kGfxCmd_SetFFLighting:
    {
        // Two booleans share one word: the low byte is lighting, the next byte separate specular.
        // A value of 0x0100 means lighting off and separate specular on.
        const int32_t flags = Read<int32_t>(stream);
        device.SetFFLighting((flags & 0xFF) != 0, (flags & 0xFF00) != 0, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_SetMaterial:
    {
        // Seventeen floats in a row: ambient at 0, diffuse at 4, specular at 8, emissive at 12 and
        // shininess at 16.
        const float* v = *ReadRecord<float[17]>(stream);
        device.SetMaterial(v, v + 4, v + 8, v + 12, v[16]);
        break;
    }
    case kGfxCmd_SetColor:
        device.SetColor(*ReadRecord<float[4]>(stream));
        break;
    case kGfxCmd_SetViewport:
    {
        const int32_t* r = *ReadRecord<int32_t[4]>(stream);
        device.SetViewport(r[0], r[1], r[2], r[3]);
        break;
    }
    case kGfxCmd_SetScissorRect:
    {
        const int32_t* r = *ReadRecord<int32_t[4]>(stream);
        device.SetScissorRect(r[0], r[1], r[2], r[3]);
        break;
    }
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_CreateTextureCombiners:
    {
        ClientTextureCombiners* record = Read<ClientTextureCombiners*>(stream);
        const int32_t count = Read<int32_t>(stream);
        const int32_t flags = Read<int32_t>(stream);
        // The property source is null because property values are not known yet; they come along
        // with each SetTextureCombiners. The two booleans are packed as in SetFFLighting.
        record->deviceCombiners = device.CreateTextureCombiners(count, record->stages.data(), nullptr,
                                                                (flags & 0xFF) != 0, (flags & 0xFF00) != 0);
        break;
    }
    case kGfxCmd_DeleteTextureCombiners:
    {
        ClientTextureCombiners* record = Read<ClientTextureCombiners*>(stream);
        device.DeleteTextureCombiners(record->deviceCombiners);
        // The client's record is freed on this side, because commands written earlier may still
        // have named it. Once this command is written the client must not use the record again.
        delete record;
        break;
    }
    case kGfxCmd_SetTextureCombiners:
    {
        ClientTextureCombiners* record = Read<ClientTextureCombiners*>(stream);
        // The count is taken from the record and not from the stream. All the TexEnvData come
        // first and the colours after them: a count of 2 gives two TexEnvData, then two colours of
        // 16 bytes.
        const int32_t count = record->count;
        std::vector<TexEnvData> envs(size_t(std::max(count, 0)));
        std::vector<float> colors(size_t(std::max(count, 0)) * 4);
        for (int i = 0; i < count; ++i)
            if (const void* at = stream.GetReadDataPointer(sizeof(TexEnvData), 4))
                std::memcpy(&envs[size_t(i)], at, sizeof(TexEnvData));
        for (int i = 0; i < count; ++i)
            if (const void* at = stream.GetReadDataPointer(16, 4))
                std::memcpy(&colors[size_t(i) * 4], at, 16);
        // Tested only after the values have been read, so that the payload is consumed even when
        // the real combiners could not be made.
        if (record->deviceCombiners)
            device.SetTextureCombinersThreadable(record->deviceCombiners, envs.data(),
                                                 reinterpret_cast<const float(*)[4]>(colors.data()));
        break;
    }
    case kGfxCmd_SetTexture:
    {
        const int32_t shaderType = Read<int32_t>(stream);
        const int32_t unit = Read<int32_t>(stream);
        const int32_t samplerUnit = Read<int32_t>(stream);
        const TextureID texture = Read<TextureID>(stream);
        const int32_t dimension = Read<int32_t>(stream);
        device.SetTexture(shaderType, unit, samplerUnit, texture, dimension, Read<float>(stream));
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        const TextureID texture = Read<TextureID>(stream);
        const int32_t dimension = Read<int32_t>(stream);
        const int32_t filter = Read<int32_t>(stream);
        const int32_t wrap = Read<int32_t>(stream);
        const int32_t aniso = Read<int32_t>(stream);
        const bool mip = Read<uint8_t>(stream) != 0;
        const int32_t colorSpace = Read<int32_t>(stream);
        device.SetTextureParams(texture, dimension, filter, wrap, aniso, mip, colorSpace);
        Release(stream);
        break;
    }
    case kGfxCmd_SetTextureTransform:
    {
        const int32_t unit = Read<int32_t>(stream);
        const int32_t dimension = Read<int32_t>(stream);
        const int32_t texGen = Read<int32_t>(stream);
        const bool identity = Read<int32_t>(stream) != 0;
        device.SetTextureTransform(unit, dimension, texGen, identity, *ReadRecord<float[16]>(stream));
        break;
    }
    case kGfxCmd_SetTextureName:
    {
        const TextureID texture = Read<TextureID>(stream);
        // The length includes the terminating zero: a name of four characters arrives as 5 and
        // length - 1 characters are kept. A length of zero or less means no bytes follow, and the
        // name is empty.
        const int32_t length = Read<int32_t>(stream);
        const char* name = length > 0 ? static_cast<const char*>(stream.GetReadDataPointer(uint32_t(length), 4)) : "";
        const std::string text = name != nullptr && length > 0 ? std::string(name, size_t(length - 1)) : std::string();
        device.SetTextureName(texture, text.c_str());
        break;
    }
    case kGfxCmd_SetMaterialProperties:
    {
        // Both counts come before the data, and negative ones count as 0. Three vectors and two
        // ints are followed by 48 and then 8 bytes.
        const int32_t vectorCount = std::max(Read<int32_t>(stream), 0);
        const int32_t intCount = std::max(Read<int32_t>(stream), 0);
        std::vector<float> vectors(size_t(vectorCount) * 4);
        std::vector<int32_t> ints(static_cast<size_t>(intCount));
        if (vectorCount > 0)
            if (const void* at = stream.GetReadDataPointer(uint32_t(vectorCount) * 16u, 4))
                std::memcpy(vectors.data(), at, vectors.size() * 4);
        if (intCount > 0)
            if (const void* at = stream.GetReadDataPointer(uint32_t(intCount) * 4u, 4))
                std::memcpy(ints.data(), at, ints.size() * 4);
        device.SetMaterialProperties(vectors.data(), vectorCount, ints.data(), intCount);
        break;
    }
    case kGfxCmd_CreateGpuProgram:
    {
        // Source, output and result all live with the caller, who is blocked until the reply. The
        // result is therefore stored before SignalReply, and none of the three pointers may be
        // touched after it.
        const std::string* source = Read<const std::string*>(stream);
        CreateGpuProgramOutput* output = Read<CreateGpuProgramOutput*>(stream);
        GpuProgram** result = Read<GpuProgram**>(stream);
        *result = device.CreateGpuProgram(*source, *output);
        Release(stream);
        SignalReply();
        break;
    }
    case kGfxCmd_SetShaders:
    {
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        uint32_t sizes[kShaderTypeCount];
        // The payload is grouped by kind, not by stage: programmes for all stages, then parameter
        // sets, then sizes, then the value bytes. A stage of size 0 has no bytes in the stream and
        // keeps a null buffer.
        for (GpuProgram*& program : programs)
            program = Read<GpuProgram*>(stream);
        for (const GpuProgramParameters*& p : params)
            p = Read<const GpuProgramParameters*>(stream);
        std::memcpy(sizes, *ReadRecord<uint32_t[kShaderTypeCount]>(stream), sizeof(sizes));
        const uint8_t* buffers[kShaderTypeCount] = {};
        // Declared outside the loop because buffers points into these vectors until
        // SetShadersThreadable has returned.
        std::vector<uint8_t> copies[kShaderTypeCount];
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (sizes[stage] == 0)
                continue;
            const void* at = stream.GetReadDataPointer(sizes[stage], 1);
            if (at == nullptr)
                continue;
            // Unaligned in the stream; the device reads floats from it.
            copies[stage].assign(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(at) + sizes[stage]);
            buffers[stage] = copies[stage].data();
        }
        device.SetShadersThreadable(programs, params, buffers);
        break;
    }
    case kGfxCmd_CreateShaderParameters:
    {
        // No result pointer travels with this request: the device puts the parameter set into the
        // sub-programme, and the reply tells the waiting client that it can be read.
        GpuSubProgram* subProgram = Read<GpuSubProgram*>(stream);
        const int32_t fogMode = Read<int32_t>(stream);
        device.CreateShaderParameters(subProgram, fogMode);
        Release(stream);
        SignalReply();
        break;
    }
    case kGfxCmd_DestroyGpuProgramParameters:
        device.DestroyGpuProgramParameters(Read<GpuProgramParameters*>(stream));
        break;
    case kGfxCmd_SetConstantBufferInfo:
    {
        const int32_t cb = Read<int32_t>(stream);
        device.SetConstantBufferInfo(cb, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_DisableLights:
        device.DisableLights(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetLight:
    {
        const int32_t light = Read<int32_t>(stream);
        device.SetLight(light, *ReadRecord<GfxVertexLight>(stream));
        break;
    }
    case kGfxCmd_SetAmbient:
        device.SetAmbient(*ReadRecord<float[4]>(stream));
        break;
    case kGfxCmd_EnableFog:
        device.EnableFog(*ReadRecord<GfxFogParams>(stream));
        break;
    case kGfxCmd_DisableFog:
        device.DisableFog();
        break;
    case kGfxCmd_BeginSkinning:
        BeginSkinJobs(Read<int32_t>(stream));
        break;
    case kGfxCmd_SkinMesh:
    {
        // The info is copied and the stream space released before the work starts, so the writer
        // can go on while the VBO is mapped and a mesh is perhaps skinned on this thread.
        const SkinMeshInfo info = Read<SkinMeshInfo>(stream);
        // The cell is the link between a client VBO and the real one. Commands on this side store
        // and load the pointer in stream order, so relaxed access is enough.
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        Release(stream);
        SubmitSkinJob(info, cell != nullptr ? cell->load(std::memory_order_relaxed) : nullptr);
        break;
    }
    case kGfxCmd_EndSkinning:
        EndSkinJobs();
        break;
    case kGfxCmd_BeginStaticBatching:
    {
        const ChannelAssigns channels = Read<ChannelAssigns>(stream);
        device.BeginStaticBatching(channels, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_StaticBatchMesh:
    {
        const uint32_t firstVertex = Read<uint32_t>(stream);
        const uint32_t vertexCount = Read<uint32_t>(stream);
        // Only the structure travels, not the indices it points to. That memory has to stay valid
        // and unchanged until this command has run. The same goes for the vertex and index data of
        // DynamicBatchMesh.
        const IndexBufferData indices = Read<IndexBufferData>(stream);
        const uint32_t firstIndexByte = Read<uint32_t>(stream);
        const uint32_t indexCount = Read<uint32_t>(stream);
        device.StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
        Release(stream);
        break;
    }
    case kGfxCmd_EndStaticBatching:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        float m[16];
        std::memcpy(m, *ReadRecord<float[16]>(stream), 64);
        const int32_t transformType = Read<int32_t>(stream);
        const int32_t sourceChannels = Read<int32_t>(stream);
        if (VBO* vbo = cell != nullptr ? cell->load(std::memory_order_relaxed) : nullptr)
            device.EndStaticBatching(*vbo, m, transformType, sourceChannels);
        Release(stream);
        break;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const ChannelAssigns channels = Read<ChannelAssigns>(stream);
        const uint32_t available = Read<uint32_t>(stream);
        const uint32_t maxVertices = Read<uint32_t>(stream);
        const uint32_t maxIndices = Read<uint32_t>(stream);
        device.BeginDynamicBatching(channels, available, maxVertices, maxIndices, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_DynamicBatchMesh:
    {
        float m[16];
        std::memcpy(m, *ReadRecord<float[16]>(stream), 64);
        const VertexBufferData vertices = Read<VertexBufferData>(stream);
        const uint32_t firstVertex = Read<uint32_t>(stream);
        const uint32_t vertexCount = Read<uint32_t>(stream);
        const IndexBufferData indices = Read<IndexBufferData>(stream);
        const uint32_t firstIndexByte = Read<uint32_t>(stream);
        const uint32_t indexCount = Read<uint32_t>(stream);
        device.DynamicBatchMesh(m, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
        Release(stream);
        break;
    }
    case kGfxCmd_DynamicBatchSprite:
    {
        float m[16];
        std::memcpy(m, *ReadRecord<float[16]>(stream), 64);
        const SpriteBatchGeometry sprite = Read<SpriteBatchGeometry>(stream);
        const uint32_t vertexCount = Read<uint32_t>(stream);
        const uint32_t indexCount = Read<uint32_t>(stream);
        device.DynamicBatchSprite(m, sprite, vertexCount, indexCount);
        Release(stream);
        break;
    }
    case kGfxCmd_EndDynamicBatching:
        device.EndDynamicBatching(Read<int32_t>(stream));
        Release(stream);
        break;
    case kGfxCmd_AddBatchingStats:
    {
        const int32_t triangles = Read<int32_t>(stream);
        const int32_t vertices = Read<int32_t>(stream);
        device.AddBatchingStats(triangles, vertices, Read<int32_t>(stream));
        Release(stream);
        break;
    }
    case kGfxCmd_CreateRenderColorSurface:
    {
        ClientRenderSurface* proxy = Read<ClientRenderSurface*>(stream);
        // The words are texture, width, height, samples, depth, dimension, format and create
        // flags. The proxy's real surface is filled in here, so a command executed before this one
        // sees none.
        int32_t a[8];
        std::memcpy(a, *ReadRecord<int32_t[8]>(stream), sizeof(a));
        proxy->deviceSurface =
            device.CreateRenderColorSurface(TextureID(a[0]), a[1], a[2], a[3], a[4], a[5], a[6], uint32_t(a[7]));
        Release(stream);
        break;
    }
    case kGfxCmd_CreateRenderDepthSurface:
    {
        ClientRenderSurface* proxy = Read<ClientRenderSurface*>(stream);
        int32_t a[7];
        std::memcpy(a, *ReadRecord<int32_t[7]>(stream), sizeof(a));
        proxy->deviceSurface =
            device.CreateRenderDepthSurface(TextureID(a[0]), a[1], a[2], a[3], a[4], a[5], uint32_t(a[6]));
        Release(stream);
        break;
    }
    case kGfxCmd_DestroyRenderSurface:
    {
        ClientRenderSurface* proxy = Read<ClientRenderSurface*>(stream);
        if (proxy != nullptr)
        {
            if (proxy->deviceSurface != nullptr)
                device.DestroyRenderSurface(proxy->deviceSurface);
            // The proxy itself is freed here and not by the client, since commands ahead of this
            // one could still refer to it. It goes even when no real surface was ever made.
            delete proxy;
        }
        Release(stream);
        break;
    }
    case kGfxCmd_DiscardContents:
    {
        ClientRenderSurface* proxy = Read<ClientRenderSurface*>(stream);
        if (proxy != nullptr && proxy->deviceSurface != nullptr)
            device.DiscardContents(proxy->deviceSurface);
        Release(stream);
        break;
    }
    case kGfxCmd_SetRenderTargets:
    case kGfxCmd_SetRenderTargetsWithFlags:
    {
        const GfxRenderTargetRecord record = Read<GfxRenderTargetRecord>(stream);
        // Both target commands share the record, and the extra flags word exists only in the
        // second. Reading it for the first would swallow the id of the next command.
        const uint32_t flags = id == kGfxCmd_SetRenderTargetsWithFlags ? Read<uint32_t>(stream) : 0u;
        RenderSurfaceHandle colors[4] = {};
        // The local array has four places, so the count is held between 0 and 4 whatever the
        // record says.
        const int count = std::clamp(record.count, 0, 4);
        for (int i = 0; i < count; ++i)
        {
            colors[i] = Handle(record.colors[i]);
            // A colour target without a real surface means the back buffer, and the depth below is
            // treated alike. With a count of 0 no colour is set, yet a null depth still becomes
            // the back buffer's depth.
            if (colors[i] == nullptr)
                colors[i] = device.GetBackBufferColorSurface();
        }
        RenderSurfaceHandle depth = Handle(record.depth);
        if (depth == nullptr)
            depth = device.GetBackBufferDepthSurface();
        if (id == kGfxCmd_SetRenderTargetsWithFlags)
            device.SetRenderTargetsWithFlags(count, colors, depth, record.mipLevel, record.face, flags);
        else
            device.SetRenderTargets(count, colors, depth, record.mipLevel, record.face);
        Release(stream);
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        const ClientRenderSurface* source = Read<const ClientRenderSurface*>(stream);
        device.ResolveColorSurface(Handle(source), Handle(Read<const ClientRenderSurface*>(stream)));
        Release(stream);
        break;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        const ClientRenderSurface* color = Read<const ClientRenderSurface*>(stream);
        device.ResolveDepthIntoTexture(Handle(color), Handle(Read<const ClientRenderSurface*>(stream)));
        Release(stream);
        break;
    }
    case kGfxCmd_SetSurfaceFlags:
    {
        const ClientRenderSurface* proxy = Read<const ClientRenderSurface*>(stream);
        const uint32_t flags = Read<uint32_t>(stream);
        device.SetSurfaceFlags(Handle(proxy), flags, Read<uint32_t>(stream));
        Release(stream);
        break;
    }
    case kGfxCmd_UploadTexture2D:
    {
        int32_t a[11];
        // The arguments are copied because ReadDataPointer releases the stream space they lie in.
        // The same holds for the other upload commands below.
        std::memcpy(a, *ReadRecord<int32_t[11]>(stream), sizeof(a));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataPointer(stream, a[2]));
        // When no bytes could be fetched the device is told a size of 0, so it does not read
        // through the null pointer.
        device.UploadTexture2D(TextureID(a[0]), a[1], data, data != nullptr ? a[2] : 0, a[3], a[4], a[5], a[6],
                               uint32_t(a[7]), a[8], a[9], a[10]);
        Release(stream);
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        int32_t a[9];
        std::memcpy(a, *ReadRecord<int32_t[9]>(stream), sizeof(a));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataPointer(stream, a[1]));
        device.UploadTextureSubData2D(TextureID(a[0]), data, data != nullptr ? a[1] : 0, a[2], a[3], a[4], a[5], a[6],
                                      a[7], a[8]);
        Release(stream);
        break;
    }
    case kGfxCmd_UploadTextureCube:
    {
        int32_t a[8];
        std::memcpy(a, *ReadRecord<int32_t[8]>(stream), sizeof(a));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataPointer(stream, a[1]));
        device.UploadTextureCube(TextureID(a[0]), data, data != nullptr ? a[1] : 0, a[2], a[3], a[4], a[5],
                                 uint32_t(a[6]), a[7]);
        Release(stream);
        break;
    }
    case kGfxCmd_UploadTexture3D:
    {
        int32_t a[8];
        std::memcpy(a, *ReadRecord<int32_t[8]>(stream), sizeof(a));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataPointer(stream, a[1]));
        device.UploadTexture3D(TextureID(a[0]), data, data != nullptr ? a[1] : 0, a[2], a[3], a[4], a[5], a[6],
                               uint32_t(a[7]));
        Release(stream);
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(Read<TextureID>(stream));
        Release(stream);
        break;
    case kGfxCmd_QueryDeviceValuePair:
    {
        int32_t a[6];
        std::memcpy(a, *ReadRecord<int32_t[6]>(stream), sizeof(a));
        int32_t* out = Read<int32_t*>(stream);
        device.QueryDeviceValuePair(a[0], a[1], a[2], a[3], a[4], a[5], out);
        Release(stream);
        SignalReply();
        break;
    }
    case kGfxCmd_UploadRawData:
    {
        int32_t a[6];
        std::memcpy(a, *ReadRecord<int32_t[6]>(stream), sizeof(a));
        // The size is the fifth word, and the sixth is the argument the device takes after the
        // data.
        const uint8_t* data = a[4] > 0 ? static_cast<const uint8_t*>(ReadDataPointer(stream, a[4])) : nullptr;
        device.UploadRawData(a[0], a[1], a[2], a[3], data, data != nullptr ? a[4] : 0, a[5]);
        Release(stream);
        break;
    }
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrame:
    {
        // Bit 0x100 says that a rectangle follows, bit 1 that someone waits for the present. So
        // 0x101 reads the rectangle, presents it and signals, while 0 presents the whole frame and
        // signals nobody.
        const int32_t flags = Read<int32_t>(stream);
        const int32_t frame = Read<int32_t>(stream);
        if (flags & 0x100)
            device.PresentRect(ReadRecord<GfxPresentRect>(stream));
        else
            device.PresentFrame();
        if (flags & 1)
            SignalPresentDone();
        // The frame number is published only after the present call has returned.
        m_PresentedFrame.store(frame, std::memory_order_release);
        Release(stream);
        break;
    }
    case kGfxCmd_IsValidState:
    {
        bool* result = Read<bool*>(stream);
        *result = device.IsValidState();
        SignalReply();
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        SignalReply();
        break;
    case kGfxCmd_InsertCPUFence:
        Release(stream);
        // The command carries no number: each one raises the counter by one, so the client has to
        // count its fences the same way. The release order pairs with the acquire in PollFence, so
        // a thread that sees the fence also sees what the commands before it did.
        m_CompletedFence.fetch_add(1, std::memory_order_release);
        break;
    case kGfxCmd_ImmediateVertex:
    case kGfxCmd_ImmediateNormal:
    case kGfxCmd_ImmediateTexCoordAll:
    {
        float v[3];
        std::memcpy(v, *ReadRecord<float[3]>(stream), sizeof(v));
        if (id == kGfxCmd_ImmediateVertex)
            device.ImmediateVertex(v[0], v[1], v[2]);
        else if (id == kGfxCmd_ImmediateNormal)
            device.ImmediateNormal(v[0], v[1], v[2]);
        else
            device.ImmediateTexCoordAll(v[0], v[1], v[2]);
        Release(stream);
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        float v[4];
        std::memcpy(v, *ReadRecord<float[4]>(stream), sizeof(v));
        device.ImmediateColor(v[0], v[1], v[2], v[3]);
        Release(stream);
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const int32_t unit = Read<int32_t>(stream);
        float v[3];
        std::memcpy(v, *ReadRecord<float[3]>(stream), sizeof(v));
        device.ImmediateTexCoord(unit, v[0], v[1], v[2]);
        Release(stream);
        break;
    }
    case kGfxCmd_ImmediateBegin:
        device.ImmediateBegin(Read<int32_t>(stream));
        break;
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        Release(stream);
        break;
    case kGfxCmd_CaptureScreenshot:
    {
        int32_t a[4];
        std::memcpy(a, *ReadRecord<int32_t[4]>(stream), sizeof(a));
        uint8_t* dest = Read<uint8_t*>(stream);
        bool* result = Read<bool*>(stream);
        *result = device.CaptureScreenshot(a[0], a[1], a[2], a[3], dest);
        Release(stream);
        SignalReply();
        break;
    }
    case kGfxCmd_ReadbackImage:
    {
        GfxReadbackImage* image = Read<GfxReadbackImage*>(stream);
        int32_t a[6];
        std::memcpy(a, *ReadRecord<int32_t[6]>(stream), sizeof(a));
        bool* result = Read<bool*>(stream);
        *result = device.ReadbackImage(*image, a[0], a[1], a[2], a[3], a[4], a[5]);
        SignalReply();
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        const ClientRenderSurface* color = Read<const ClientRenderSurface*>(stream);
        const ClientRenderSurface* depth = Read<const ClientRenderSurface*>(stream);
        int32_t a[4];
        std::memcpy(a, *ReadRecord<int32_t[4]>(stream), sizeof(a));
        // A missing surface is passed on as null here; unlike the render target commands, there is
        // no fallback to the back buffer.
        device.GrabIntoRenderTexture(Handle(color), Handle(depth), a[0], a[1], a[2], a[3]);
        Release(stream);
        break;
    }
    case kGfxCmd_SetDeviceOptionSync:
        device.SetDeviceOptionSync(Read<int32_t>(stream));
        // The reply is sent after the device call, so the caller goes on only once the call has
        // returned.
        SignalReply();
        break;
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_BeginFrameStats:
        device.BeginFrameStats();
        // Restarts the wait counter together with the frame, so that EndFrameStats subtracts only
        // the waiting that belongs to this frame.
        stream.ResetReaderWaitSeconds();
        break;
    case kGfxCmd_EndFrameStats:
    {
        // The device measured the frame on this thread; waiting for commands is not work.
        device.EndFrameStats();
        GfxDeviceStats& stats = device.GetFrameStats();
        // If the device measured 16 ms between begin and end and this thread spent 5 ms waiting
        // for commands, 11 ms of work remain.
        stats.clientFrameTime = float(double(stats.clientFrameTime) - stream.GetReaderWaitSeconds());
        break;
    }
    case kGfxCmd_SaveStats:
        device.SaveStats();
        break;
    case kGfxCmd_RestoreStats:
        device.RestoreStats();
        break;
    case kGfxCmd_SynchronizeStats:
    {
        // Held through both steps, so that GetLastFrameStats, called from another thread, gets
        // either the old snapshot or the complete new one.
        Mutex::AutoLock lock(*m_StatsMutex);
        device.GetFrameStats().OnStatsSynchronize();
        m_StatsSnapshot.CopyDeviceStats(device.GetFrameStats());
        break;
    }
    case kGfxCmd_SetWireframe:
        device.SetWireframe(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_Quit:
        // Set before the reply, and the loop in WorkerThreadMain ends right after this command.
        // The woken client can then wait for the thread to exit.
        m_Quit.store(true, std::memory_order_release);
        Release(stream);
        SignalReply();
        break;
    case kGfxCmd_VBO_UpdateVertexData:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        VertexBufferData data = Read<VertexBufferData>(stream);
        // The pointer inside the copied structure serves only as a sign here: non-null means
        // bufferSize bytes follow in the stream, and it is replaced with their place on this side.
        // Null means that no vertex bytes were sent.
        if (data.buffer != nullptr)
            data.buffer = const_cast<uint8_t*>(static_cast<const uint8_t*>(ReadDataPointer(stream, data.bufferSize)));
        // The VBO is looked up after the bytes were fetched, so the payload is consumed even when
        // there is no real VBO.
        if (VBO* vbo = cell->load(std::memory_order_relaxed))
            vbo->UpdateVertexData(data);
        Release(stream);
        break;
    }
    case kGfxCmd_VBO_UpdateIndexData:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        IndexBufferData data;
        data.count = std::max(Read<int32_t>(stream), 0);
        // A second word follows the count; it is read only to step over it.
        Read<int32_t>(stream);
        // Indices are 16 bits wide, so 36 of them take 72 bytes. If none arrive the count is set
        // to 0 to match the null pointer.
        data.indices = static_cast<const uint16_t*>(ReadDataPointer(stream, data.count * 2));
        if (data.indices == nullptr)
            data.count = 0;
        if (VBO* vbo = cell->load(std::memory_order_relaxed))
            vbo->UpdateIndexData(data);
        Release(stream);
        break;
    }
    case kGfxCmd_VBO_Draw:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const ChannelAssigns channels = Read<ChannelAssigns>(stream);
        uint32_t a[5];
        std::memcpy(a, *ReadRecord<uint32_t[5]>(stream), sizeof(a));
        if (VBO* vbo = cell->load(std::memory_order_relaxed))
            vbo->DrawVBO(channels, a[0], a[1], int(a[2]), a[3], a[4]);
        Release(stream);
        break;
    }
    case kGfxCmd_VBO_DrawCustomIndexed:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const ChannelAssigns channels = Read<ChannelAssigns>(stream);
        const uint32_t indexCount = Read<uint32_t>(stream);
        uint32_t a[4];
        std::memcpy(a, *ReadRecord<uint32_t[4]>(stream), sizeof(a));
        m_Scratch.resize(size_t(indexCount) * 2);
        // These indices are streamed at any size, unlike the data fetched by ReadDataPointer. They
        // are read before the VBO is tested, so that a missing VBO does not leave them in the
        // stream.
        stream.ReadStreamed(m_Scratch.data(), indexCount * 2, 4, kGfxStreamedChunkSize);
        if (VBO* vbo = cell->load(std::memory_order_relaxed))
            vbo->DrawCustomIndexed(channels, m_Scratch.data(), indexCount, int(a[0]), a[1], a[2], a[3]);
        break;
    }
    case kGfxCmd_VBO_Recreate:
        if (VBO* vbo = Read<std::atomic<VBO*>*>(stream)->load(std::memory_order_relaxed))
            vbo->Recreate();
        break;
    case kGfxCmd_VBO_UnmapVertexStream:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const int32_t streamIndex = Read<int32_t>(stream);
        const int32_t size = std::max(Read<int32_t>(stream), 0);
        VBO* vbo = cell->load(std::memory_order_relaxed);
        VertexStreamData mapped;
        if (vbo != nullptr && device.IsValidState() && streamIndex >= 0 && streamIndex < kMaxVertexStreams &&
            vbo->MapVertexStream(mapped, unsigned(streamIndex)))
        {
            // The bytes the client wrote are streamed straight into the mapped memory of the real
            // VBO, with no copy in between.
            stream.ReadStreamed(mapped.buffer, uint32_t(size), 4, kGfxStreamedChunkSize);
            vbo->UnmapVertexStream(unsigned(streamIndex));
        }
        else
        {
            // Failing to map is reported only for an existing VBO on a valid device; with an
            // invalid device the failure is expected.
            if (vbo != nullptr && device.IsValidState())
                ZZ_LOG_ERROR("Failed to map vertex stream!");
            // The bytes are still in the stream and have to be passed over. With a null
            // destination they are read and dropped, and the next id is found where it should be.
            stream.ReadStreamed(nullptr, uint32_t(size), 4, kGfxStreamedChunkSize);
        }
        break;
    }
    case kGfxCmd_VBO_SetVertexStreamMode:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const int32_t streamIndex = Read<int32_t>(stream);
        const int32_t mode = Read<int32_t>(stream);
        if (VBO* vbo = cell->load(std::memory_order_relaxed);
            vbo != nullptr && streamIndex >= 0 && streamIndex < kMaxVertexStreams)
            vbo->SetVertexStreamMode(unsigned(streamIndex), mode);
        break;
    }
    case kGfxCmd_VBO_SetIndicesDynamic:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const bool dynamic = Read<int32_t>(stream) != 0;
        if (VBO* vbo = cell->load(std::memory_order_relaxed))
            vbo->SetIndicesDynamic(dynamic);
        break;
    }
    case kGfxCmd_VBO_Create:
        // Fills the cell the client handed out earlier. Cases that find it still null skip the
        // draw or update.
        Read<std::atomic<VBO*>*>(stream)->store(device.CreateVBO(), std::memory_order_relaxed);
        Release(stream);
        break;
    case kGfxCmd_VBO_Destroy:
    {
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        device.DeleteVBO(cell->load(std::memory_order_relaxed));
        // The cell is freed on this side, so this has to be the last command that names it.
        delete cell;
        break;
    }
    case kGfxCmd_VBO_Notify:
        if (VBO* vbo = Read<std::atomic<VBO*>*>(stream)->load(std::memory_order_relaxed))
            vbo->Notify();
        break;
    case kGfxCmd_DynamicVBO_Chunk:
    {
        uint32_t a[5];
        std::memcpy(a, *ReadRecord<uint32_t[5]>(stream), sizeof(a));
        const uint32_t mask = a[0], stride = a[1], vertices = a[2], indices = a[3];
        DynamicVBO& dynamic = device.GetDynamicVBO();
        void* vertexOut = nullptr;
        uint16_t* indexOut = nullptr;
        // On success the vertices, and the indices if there are some, are streamed directly into
        // the device's chunk. For 100 vertices of stride 24 and 150 indices that is 2400 and then
        // 300 bytes.
        const bool ok =
            dynamic.GetChunk(mask, vertices, indices, int(a[4]), &vertexOut, indices > 0 ? &indexOut : nullptr);
        // The payload is read in any case: if no chunk was given the destination is null and the
        // bytes are dropped.
        stream.ReadStreamed(ok ? vertexOut : nullptr, vertices * stride, 4, kGfxStreamedChunkSize);
        if (indices > 0)
            stream.ReadStreamed(ok ? indexOut : nullptr, indices * 2, 4, kGfxStreamedChunkSize);
        if (ok)
            dynamic.ReleaseChunk(vertices, indices);
        Release(stream);
        break;
    }
    case kGfxCmd_DynamicVBO_DrawChunk:
        device.GetDynamicVBO().DrawChunk(Read<ChannelAssigns>(stream));
        Release(stream);
        break;
    case kGfxCmd_DisplayList_Call:
    {
        ThreadedDisplayList* list = Read<ThreadedDisplayList*>(stream);
        if (list == nullptr)
            break;
        // Patch gets the calling stream, and it runs before PushDisplayList points a reader at the
        // list's data.
        list->Patch(stream);
        // A call recorded inside a list is replayed each time that list plays: the
        // replay's reference is taken here. From the main stream the writer took it.
        if (m_DisplayListDepth > 0)
            list->AddRef();
        // Only switches the stream. The first command of the list is executed by the next
        // RunCommand on m_CurrentStream.
        PushDisplayList(list);
        break;
    }
    case kGfxCmd_DisplayList_End:
        PopDisplayList();
        break;
    case kGfxCmd_ReleaseThreadOwnership:
        // Command names are seen from the client: when it releases the device, this thread
        // acquires it, and the other way round in the next case. The reply comes last, when the
        // change of hands is complete.
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership();
        m_OwnsDevice.store(true);
        Release(stream);
        SignalReply();
        break;
    case kGfxCmd_AcquireThreadOwnership:
        device.ReleaseThreadOwnership();
        m_OwnsDevice.store(false);
        Release(stream);
        SignalReply();
        break;
    case kGfxCmd_InvokeRenderEventCallbacks:
        device.InvokeRenderEventCallbacks(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetBufferData:
    {
        const BufferID buffer = Read<BufferID>(stream);
        const int32_t size = std::max(Read<int32_t>(stream), 0);
        m_Scratch.resize(size_t(size));
        // The bytes are always streamed, whatever their size, and gathered in m_Scratch. The
        // pointer the device gets is good only for the duration of the call.
        stream.ReadStreamed(m_Scratch.data(), uint32_t(size), 4, kGfxStreamedChunkSize);
        device.SetBufferData(buffer, m_Scratch.data(), size);
        break;
    }
    case kGfxCmd_GetBufferData:
    {
        const BufferID buffer = Read<BufferID>(stream);
        const int32_t size = Read<int32_t>(stream);
        uint8_t* dest = Read<uint8_t*>(stream);
        device.GetBufferData(buffer, dest, size);
        Release(stream);
        SignalReply();
        break;
    }
    case kGfxCmd_ReservedCallA:
    case kGfxCmd_ReservedCallE:
    case kGfxCmd_ReservedCallF:
    {
        int32_t a[3];
        std::memcpy(a, *ReadRecord<int32_t[3]>(stream), sizeof(a));
        if (id == kGfxCmd_ReservedCallA)
            device.ReservedCallA(a[0], a[1], a[2]);
        else if (id == kGfxCmd_ReservedCallE)
            device.ReservedCallE(a[0], a[1], a[2]);
        else
            device.ReservedCallF(a[0], a[1], a[2]);
        break;
    }
    case kGfxCmd_ReservedCallB:
    case kGfxCmd_ReservedCallC:
    {
        int32_t a[2];
        std::memcpy(a, *ReadRecord<int32_t[2]>(stream), sizeof(a));
        if (id == kGfxCmd_ReservedCallB)
            device.ReservedCallB(a[0], a[1]);
        else
            device.ReservedCallC(a[0], a[1]);
        break;
    }
    case kGfxCmd_ReservedCallD:
        device.ReservedCallD();
        break;
    case kGfxCmd_CreateDataBuffer:
    {
        int32_t a[4];
        std::memcpy(a, *ReadRecord<int32_t[4]>(stream), sizeof(a));
        device.CreateDataBuffer(BufferID(a[0]), a[1], a[2], a[3]);
        break;
    }
    case kGfxCmd_DestroyDataBuffer:
        device.DestroyDataBuffer(Read<BufferID>(stream));
        break;
    case kGfxCmd_CreateCodeProgram:
    {
        ClientCodeProgramCell* cell = Read<ClientCodeProgramCell*>(stream);
        const int32_t size = std::max(Read<int32_t>(stream), 0);
        m_Scratch.resize(size_t(size));
        stream.ReadStreamed(m_Scratch.data(), uint32_t(size), 4, kGfxStreamedChunkSize);
        // An empty vector's data pointer is unspecified, so null is passed explicitly for a size
        // of 0.
        void* program = device.CreateCodeProgram(size > 0 ? m_Scratch.data() : nullptr, size);
        if (cell != nullptr)
            cell->handle = program;
        break;
    }
    case kGfxCmd_DestroyCodeProgram:
    {
        ClientCodeProgramCell* cell = Read<ClientCodeProgramCell*>(stream);
        if (cell != nullptr)
        {
            device.DestroyCodeProgram(cell->handle);
            delete cell;
        }
        break;
    }
    case kGfxCmd_CreateConstantBuffers:
    {
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        std::vector<ClientConstantBufferCell*> cells(static_cast<size_t>(count));
        std::vector<uint32_t> sizes(size_t(count), 0);
        for (int32_t i = 0; i < count; ++i)
        {
            cells[size_t(i)] = Read<ClientConstantBufferCell*>(stream);
            // Sizes are taken from the cells and not from the stream. A null cell keeps its place
            // with size 0, so that the handles returned still match their cells by index.
            sizes[size_t(i)] = cells[size_t(i)] != nullptr ? cells[size_t(i)]->size : 0u;
        }
        std::vector<void*> handles(size_t(count), nullptr);
        device.CreateConstantBuffers(count, sizes.data(), handles.data());
        for (int32_t i = 0; i < count; ++i)
            if (cells[size_t(i)] != nullptr)
                cells[size_t(i)]->handle = handles[size_t(i)];
        Release(stream);
        break;
    }
    case kGfxCmd_DestroyConstantBuffers:
    {
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        std::vector<void*> handles;
        // Null cells are left out, so the device gets a gapless array: three cells with one null
        // give two handles. Each cell is freed once its handle has been taken.
        for (int32_t i = 0; i < count; ++i)
            if (ClientConstantBufferCell* cell = Read<ClientConstantBufferCell*>(stream))
            {
                handles.push_back(cell->handle);
                delete cell;
            }
        device.DestroyConstantBuffers(int32_t(handles.size()), handles.data());
        Release(stream);
        break;
    }
    case kGfxCmd_UpdateConstantBuffers:
    {
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        const uint32_t dirtyMask = Read<uint32_t>(stream);
        std::vector<void*> handles(size_t(count), nullptr);
        std::vector<uint32_t> sizes(static_cast<size_t>(count)), offsets(static_cast<size_t>(count));
        std::vector<int32_t> binds(static_cast<size_t>(count));
        // The stream holds cell, size, offset and bind point together for each buffer, while the
        // device wants one array of each. One block with the data for all of them follows after
        // the loop.
        for (int32_t i = 0; i < count; ++i)
        {
            const ClientConstantBufferCell* cell = Read<const ClientConstantBufferCell*>(stream);
            handles[size_t(i)] = cell != nullptr ? cell->handle : nullptr;
            sizes[size_t(i)] = Read<uint32_t>(stream);
            offsets[size_t(i)] = Read<uint32_t>(stream);
            binds[size_t(i)] = Read<int32_t>(stream);
        }
        const int32_t size = std::max(Read<int32_t>(stream), 0);
        m_Scratch.resize(size_t(size));
        stream.ReadStreamed(m_Scratch.data(), uint32_t(size), 4, kGfxStreamedChunkSize);
        device.UpdateConstantBuffers(count, handles.data(), dirtyMask, size, m_Scratch.data(), sizes.data(),
                                     offsets.data(), binds.data());
        Release(stream);
        break;
    }
    case kGfxCmd_UpdateProgramResources:
    {
        // Four groups follow each other: buffers, data buffers, textures and triples. Each starts
        // with its own count, and a negative count is taken as an empty group.
        const int32_t bufferCount = std::max(Read<int32_t>(stream), 0);
        std::vector<void*> buffers(size_t(bufferCount), nullptr);
        std::vector<int32_t> bufferBinds(static_cast<size_t>(bufferCount));
        for (int32_t i = 0; i < bufferCount; ++i)
        {
            const ClientConstantBufferCell* cell = Read<const ClientConstantBufferCell*>(stream);
            buffers[size_t(i)] = cell != nullptr ? cell->handle : nullptr;
            bufferBinds[size_t(i)] = Read<int32_t>(stream);
        }
        const int32_t dataCount = std::max(Read<int32_t>(stream), 0);
        std::vector<BufferID> dataBuffers(static_cast<size_t>(dataCount));
        for (BufferID& buffer : dataBuffers)
            buffer = Read<BufferID>(stream);
        // The stream carries no bind points for the data buffers.
        const std::vector<int32_t> dataBinds(size_t(dataCount), 0);
        const int32_t textureCount = std::max(Read<int32_t>(stream), 0);
        std::vector<TextureID> textures(static_cast<size_t>(textureCount));
        std::vector<int32_t> textureBinds(static_cast<size_t>(textureCount));
        for (int32_t i = 0; i < textureCount; ++i)
        {
            textures[size_t(i)] = Read<TextureID>(stream);
            textureBinds[size_t(i)] = Read<int32_t>(stream);
        }
        const int32_t tripleCount = std::max(Read<int32_t>(stream), 0);
        std::vector<int32_t> tripleA(static_cast<size_t>(tripleCount)), tripleB(static_cast<size_t>(tripleCount)),
            tripleC(static_cast<size_t>(tripleCount));
        // Triples arrive interleaved and are split into columns: A0 B0 C0 A1 B1 C1 becomes {A0,
        // A1}, {B0, B1} and {C0, C1}.
        for (int32_t i = 0; i < tripleCount; ++i)
        {
            tripleA[size_t(i)] = Read<int32_t>(stream);
            tripleB[size_t(i)] = Read<int32_t>(stream);
            tripleC[size_t(i)] = Read<int32_t>(stream);
        }
        device.UpdateProgramResources(bufferCount, buffers.data(), bufferBinds.data(), dataCount, dataBuffers.data(),
                                      dataBinds.data(), textureCount, textures.data(), textureBinds.data(),
                                      tripleCount, tripleA.data(), tripleB.data(), tripleC.data());
        Release(stream);
        break;
    }
    case kGfxCmd_DispatchCodeProgram:
    {
        const ClientCodeProgramCell* cell = Read<const ClientCodeProgramCell*>(stream);
        int32_t groups[3];
        std::memcpy(groups, *ReadRecord<int32_t[3]>(stream), sizeof(groups));
        device.DispatchCodeProgram(cell != nullptr ? cell->handle : nullptr, groups[0], groups[1], groups[2]);
        break;
    }
    case kGfxCmd_ReservedCallG:
        device.ReservedCallG(Read<int32_t>(stream));
        break;
    case kGfxCmd_ReservedCallI:
        device.ReservedCallI(Read<int32_t>(stream));
        break;
    case kGfxCmd_ReadbackCaps:
    {
        // Only the plain values travel: the leading strings are this process's objects.
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Everything from shaderCaps to the end of the structure is copied as raw bytes. Members
        // declared from there on therefore have to be plain values; a string or an owning pointer
        // placed there would be meaningless to the reader.
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(&caps.shaderCaps);
        const uint8_t* end = reinterpret_cast<const uint8_t*>(&caps) + sizeof(GraphicsCaps);
        // The writer watches the slot's count word (a remote writer has no reply semaphore).
        WriteBackData(stream, begin, int32_t(end - begin));
        break;
    }
    case kGfxCmd_DeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(Read<GPUSkinningInfo*>(stream));
        Release(stream);
        break;
    case kGfxCmd_SkinOnGPU:
    {
        GPUSkinningInfo* info = Read<GPUSkinningInfo*>(stream);
        std::atomic<VBO*>* cell = Read<std::atomic<VBO*>*>(stream);
        const uint8_t* last = static_cast<const uint8_t*>(stream.GetReadDataPointer(1, 1));
        // The client knows only the cell, so the real destination VBO is resolved here, just
        // before skinning. The flag before it travels as a single unaligned byte.
        info->SetDestVBO(cell != nullptr ? cell->load(std::memory_order_relaxed) : nullptr);
        device.SkinOnGPU(info, last != nullptr && *last != 0);
        Release(stream);
        break;
    }
    case kGfxCmd_UpdateSkinSourceData:
    {
        GPUSkinningInfo* info = Read<GPUSkinningInfo*>(stream);
        // Only the addresses of the vertex and skin data are sent, so both arrays have to stay
        // alive until this command has run.
        const void* vertices = Read<const void*>(stream);
        const void* skin = Read<const void*>(stream);
        const uint8_t* dirty = static_cast<const uint8_t*>(stream.GetReadDataPointer(1, 1));
        device.UpdateSkinSourceData(info, vertices, skin, dirty != nullptr && *dirty != 0);
        Release(stream);
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        GPUSkinningInfo* info = Read<GPUSkinningInfo*>(stream);
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        // The poses themselves are in the stream, 64 bytes for each matrix, so 30 bones take 1920
        // bytes. The release comes after the device call, because the device reads them in place.
        const void* poses = count > 0 ? stream.GetReadDataPointer(uint32_t(count) * 64u, 4) : nullptr;
        device.UpdateSkinBonePoses(info, poses != nullptr ? count : 0, static_cast<const float(*)[16]>(poses));
        Release(stream);
        break;
    }
    default:
        ZZ_LOG_ERROR("Gfx command not handled: %d (Last command: %d)", id, g_LastCommand.load());
        break;
    }
    // Stored after the work, so that while the next command runs this is the one reported as last.
    g_LastCommand.store(id, std::memory_order_relaxed);
    // Space goes back to the writer after every command: a writer waiting for room while
    // this side waits for more commands would stop the stream.
    if (&stream == m_CommandStream)
        stream.ReleaseRead();
}
