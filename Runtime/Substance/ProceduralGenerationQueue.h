#pragma once
// The process-wide queue between the main thread, the loading thread and one worker that
// links procedural materials and generates their textures. The main thread's step wakes
// the worker, keeps animated materials' "$time" current and uploads finished results; a
// level load can wait until the procedural work it started is done.

#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceInput.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ProceduralMaterial;
namespace substance
{
struct RuntimeContext;
}

struct GenerationRecord
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceValue> values;
    std::map<ProceduralTexture*, SubstanceResultImage> results;
};

struct SubstanceLoadProgress
{
    float* progress = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

class ProceduralGenerationQueue
{
public:
    // Creates the instance and starts its worker; Destroy stops and joins it.
    static ProceduralGenerationQueue* Create();
    static void Destroy();

    ~ProceduralGenerationQueue();

    // Main thread, once a frame: wake the worker, drop input values no request took up,
    // animate, upload at most 41 records;
    // discard drops the pending generation requests and skips animation.
    void Update(bool discard);
    // Waits until the current load generation has no work left; on the main thread (the one
    // that created the queue) it pumps Update meanwhile, elsewhere the main thread's steps do.
    void WaitForLoadGeneration(SubstanceLoadProgress* progress);
    bool IsIdle();
    bool IsGenerationDone();
    // Whether the material waits for a link, a generation or an upload (pending input values
    // without a request do not count).
    bool IsProcessing(const ProceduralMaterial* material);
    // Requests the material's generation and pumps Update until it is uploaded; main thread
    // (the queue's). False when it was not done within timeoutSeconds.
    bool RebuildNow(ProceduralMaterial* material, double timeoutSeconds = 10.0);
    void AdvanceGeneration() { ++m_Generation; }
    int32_t GetGeneration() const { return m_Generation; }

    // Caller holds the substance input mutex.
    void QueueInputValue(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value);
    void RequestGeneration(ProceduralMaterial* material);
    void QueueForLinking(ProceduralMaterial* material);
    void RegisterAnimated(ProceduralMaterial* material);
    // From the material's destructor: removes every trace of it, waiting for the worker
    // when it is generating the material's handle.
    void Unregister(ProceduralMaterial* material);
    // Unregisters the texture's material, when it has one.
    void UnregisterTexture(ProceduralTexture* texture);

    substance::RuntimeContext* GetContext() const { return m_Context; }
    // While Unregister waits for the worker's current request (any thread).
    bool IsUnregisterWaiting() const { return m_UnregisterWaiting != 0; }

    // Records uploaded per step beyond the first (tests lower it).
    static int s_UploadBudget;

private:
    ProceduralGenerationQueue();
    void Wake();
    void WorkerMain();
    bool WorkOnce();
    void Generate(GenerationRecord& record);

    // Each list is guarded by the mutex named after it (all recursive). Lock order: the
    // substance input mutex first; m_PendingValuesMutex before m_RequestsMutex;
    // m_CurrentRequestMutex before m_RequestsMutex and m_ResultsMutex; m_AnimatedMutex,
    // then m_LinkLock, then m_LinkQueueMutex.
    substance::RuntimeContext* m_Context = nullptr;
    std::atomic<int32_t> m_Generation{0};
    std::list<GenerationRecord> m_PendingValues;
    Mutex m_PendingValuesMutex;
    std::list<GenerationRecord> m_Requests;
    Mutex m_RequestsMutex;
    std::list<GenerationRecord> m_Results;
    Mutex m_ResultsMutex;
    std::vector<ProceduralMaterial*> m_LinkQueue;
    // The worker's current link, taken off m_LinkQueue; also under m_LinkQueueMutex.
    std::vector<ProceduralMaterial*> m_BeingLinked;
    Mutex m_LinkQueueMutex;
    GenerationRecord* m_CurrentRequest = nullptr;
    Mutex m_CurrentRequestMutex;
    ProceduralMaterial* m_IntegratingMaterial = nullptr;
    Mutex m_IntegratingMaterialMutex;
    std::vector<ProceduralMaterial*> m_Animated;
    Mutex m_AnimatedMutex;
    // Held by the worker for a whole link; Unregister takes it to wait a link out.
    Mutex m_LinkLock;
    std::atomic<uint8_t> m_Waiting{0};
    Semaphore m_WakeSemaphore;
    // 1 from the main thread's post until the worker wakes; only compare-and-swap sets it.
    std::atomic<int32_t> m_WakePending{0};
    std::atomic<int32_t> m_UnregisterWaiting{0};
    std::atomic<bool> m_Stop{false};
    std::thread::id m_MainThread;
    std::thread m_Worker;
};

ProceduralGenerationQueue* GetProceduralGenerationQueue();
// Guards every read and write of procedural input values (recursive: applying may pack).
std::recursive_mutex& GetSubstanceInputMutex();
