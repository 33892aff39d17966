#pragma once
// The render-thread end of the command stream: owns the real device, runs the render
// thread "ZozezGfxDeviceWorker" (or none, when the client calls the device directly and
// only replays display lists through CallImmediate), executes one command at a time,
// answers synchronous commands, acknowledges presents and CPU fences and keeps a
// snapshot of the device statistics for the main thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CommandStreamBuffer;
class GfxThreadableDevice;
class Mutex;
class Semaphore;
class Thread;
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    // commandStream is the client's main stream (owned by the client; null without a thread).
    GfxDeviceWorker(int displayListCapacity, CommandStreamBuffer* commandStream);
    // Joins the render thread (the client has sent the quit command), then destroys the
    // real device on the calling thread.
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device and, when threaded, hands it to a new render thread. Null
    // when the device cannot be made. Main thread.
    GfxThreadableDevice* Startup(int renderer, bool threaded, bool flag);

    // Executes exactly one command read from stream. Render thread (or the caller of
    // CallImmediate).
    void RunCommand(CommandStreamBuffer& stream);
    // Replays a display list at once on the calling thread (no render thread).
    void CallImmediate(ThreadedDisplayList* list);

    void SignalPresentDone();
    void WaitForPresentDone();
    void SignalReply();
    void WaitForReply();
    // Waits until fence has been executed; the remaining difference (0 or less).
    int32_t PollFence(uint32_t fence);
    uint32_t GetCompletedFence() const { return m_CompletedFence.load(std::memory_order_acquire); }
    int32_t GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_acquire); }
    // A copy of the statistics at the last synchronisation. Any thread.
    void GetLastFrameStats(GfxDeviceStats& out);

    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Thread != nullptr; }
    int GetDisplayListDepth() const { return m_DisplayListDepth; }

    // Bytes of command data: streamed into scratch when larger than half the stream
    // outside a display list, else in place (valid until the next release).
    const void* ReadDataPointer(CommandStreamBuffer& stream, int32_t size);
    // Fills the reply slot reserved behind a read-back command.
    void WriteBackData(CommandStreamBuffer& stream, const void* source, int32_t sourceSize);

private:
    static int32_t WorkerThreadMain(void* userData);
    void PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    void Release(CommandStreamBuffer& stream);
    // The skinning batch of 10046-10048: CPU skinning into mapped vertex buffers on the
    // job threads.
    void BeginSkinJobs(int32_t maxSkinCount);
    void SubmitSkinJob(const SkinMeshInfo& info, VBO* vbo);
    void EndSkinJobs();

    int m_DisplayListDepth = 0;
    int m_DisplayListCapacity = 0;
    Thread* m_Thread = nullptr;
    CommandStreamBuffer* m_CurrentStream = nullptr;
    CommandStreamBuffer* m_CommandStream = nullptr;
    std::vector<CommandStreamBuffer*> m_DisplayListReaders;
    std::vector<ThreadedDisplayList*> m_DisplayListStack;
    std::vector<uint8_t> m_Scratch;
    // The skinning batch: its job records (never moved while their jobs run), the
    // vertex buffers mapped for it and its job group.
    struct SkinJob
    {
        SkinMeshInfo info;
        int32_t result = 0;
    };
    std::vector<SkinJob> m_SkinJobs;
    std::vector<VBO*> m_SkinTargets;
    int m_SkinJobGroup = -1;
    Semaphore* m_PresentDone = nullptr;
    Semaphore* m_Reply = nullptr;
    std::atomic<uint32_t> m_CompletedFence{0};
    std::atomic<int32_t> m_PresentedFrame{0};
    Mutex* m_StatsMutex = nullptr;
    GfxDeviceStats m_StatsSnapshot;
    GfxThreadableDevice* m_RealDevice = nullptr;
    std::atomic<bool> m_OwnsDevice{true};
    std::atomic<bool> m_Quit{false};
};

// The id of the last command any worker executed (for the message of unknown commands).
int32_t GetLastExecutedGfxCommand();
