#include "Runtime/Substance/ProceduralGenerationQueue.h"

#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/SubstancePacker.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/substance/Substance.h"

#include <algorithm>
#include <chrono>

namespace
{
ProceduralGenerationQueue* g_Queue = nullptr;

bool IsBroken(const ProceduralMaterial* material)
{
    return (material->m_Flags & ProceduralMaterial::kFlagBroken) != 0;
}

std::list<GenerationRecord>::iterator FindRecord(std::list<GenerationRecord>& list, const ProceduralMaterial* material)
{
    return std::find_if(list.begin(), list.end(),
                        [material](const GenerationRecord& record) { return record.material == material; });
}

bool Owns(const std::list<GenerationRecord>& list, int32_t generation)
{
    return std::any_of(list.begin(), list.end(),
                       [generation](const GenerationRecord& record)
                       { return record.material->m_LoadGeneration == generation; });
}
} // namespace

int ProceduralGenerationQueue::s_UploadBudget = 40;

std::recursive_mutex& GetSubstanceInputMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ProceduralGenerationQueue* GetProceduralGenerationQueue()
{
    return g_Queue;
}

ProceduralGenerationQueue* ProceduralGenerationQueue::Create()
{
    if (g_Queue == nullptr)
        g_Queue = new ProceduralGenerationQueue();
    return g_Queue;
}

void ProceduralGenerationQueue::Destroy()
{
    delete g_Queue;
    g_Queue = nullptr;
}

ProceduralGenerationQueue::ProceduralGenerationQueue() : m_MainThread(std::this_thread::get_id())
{
    substance::substanceContextInit(&m_Context);
    m_Worker = std::thread([this] { WorkerMain(); });
}

ProceduralGenerationQueue::~ProceduralGenerationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_WorkerWake.notify_all();
    m_Worker.join();
    substance::substanceContextRelease(m_Context);
}

bool ProceduralGenerationQueue::IsIdle()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LinkQueue.empty() && m_PendingValues.empty() && m_Requests.empty() && m_Results.empty() &&
           m_CurrentRequest == nullptr && !m_Linking;
}

// Kept input values do not count: they wait for a request that may never come.
bool ProceduralGenerationQueue::IsGenerationDone()
{
    const int32_t generation = m_Generation;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Linking)
        return false;
    for (const ProceduralMaterial* material : m_LinkQueue)
        if (material->m_LoadGeneration == generation)
            return false;
    if (Owns(m_Requests, generation) || Owns(m_Results, generation))
        return false;
    return m_CurrentRequest == nullptr || m_CurrentRequest->material->m_LoadGeneration != generation;
}

bool ProceduralGenerationQueue::IsProcessing(const ProceduralMaterial* material)
{
    const auto mine = [material](const GenerationRecord& record) { return record.material == material; };
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end() ||
        std::find(m_BeingLinked.begin(), m_BeingLinked.end(), material) != m_BeingLinked.end())
        return true;
    if (std::any_of(m_Requests.begin(), m_Requests.end(), mine) || std::any_of(m_Results.begin(), m_Results.end(), mine))
        return true;
    return m_CurrentRequest != nullptr && m_CurrentRequest->material == material;
}

bool ProceduralGenerationQueue::RebuildNow(ProceduralMaterial* material, double timeoutSeconds)
{
    if (material == nullptr || std::this_thread::get_id() != m_MainThread)
        return false;
    material->RequestRegeneration();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (IsProcessing(material))
    {
        Update(false);
        if (!IsProcessing(material))
            break;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ProceduralGenerationQueue::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_WakePending)
            return;
        m_WakePending = true;
    }
    m_WorkerWake.notify_one();
}

void ProceduralGenerationQueue::Update(bool discard)
{
    bool workerHasWork = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        workerHasWork = !m_LinkQueue.empty() || !m_Requests.empty();
    }
    // Kept values alone are no work for the worker until a request takes them.
    if (workerHasWork)
        Wake();
    if (!m_Waiting && !discard)
    {
        std::vector<ProceduralMaterial*> animated;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            animated = m_Animated;
        }
        const float now = GetTimeManagerPtr() != nullptr ? static_cast<float>(GetTimeManager().GetCurTime()) : 0.0f;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(now);
    }
    for (int budget = s_UploadBudget;; --budget)
    {
        GenerationRecord record;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Results.empty())
                break;
            record = std::move(m_Results.front());
            m_Results.pop_front();
        }
        for (auto& [texture, image] : record.results)
            texture->UploadResult(image);
        if (budget <= 0)
            break;
    }
    if (discard)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.clear();
    }
}

void ProceduralGenerationQueue::WaitForLoadGeneration(SubstanceLoadProgress* progress)
{
    m_Waiting = true;
    size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        queued = m_LinkQueue.size();
    }
    if (progress != nullptr)
        progress->total += static_cast<float>(queued);
    const bool mainThread = std::this_thread::get_id() == m_MainThread;
    while (!IsGenerationDone())
    {
        if (mainThread)
            Update(false);
        if (progress != nullptr)
        {
            size_t now = 0;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                now = m_LinkQueue.size();
            }
            progress->done =
                std::min(progress->total, progress->done + static_cast<float>(queued) - static_cast<float>(now));
            if (progress->progress != nullptr)
                *progress->progress =
                    progress->total == 0.0f ? 1.0f : progress->done * progress->scale / progress->total;
            queued = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (mainThread)
        Update(false); // what finished during the last sleep
    if (progress != nullptr && progress->progress != nullptr && progress->total == 0.0f)
        *progress->progress = 1.0f;
    m_Waiting = false;
}

void ProceduralGenerationQueue::QueueInputValue(ProceduralMaterial* material, const std::string& name,
                                                const SubstanceValue& value)
{
    if (IsBroken(material))
        return;
    if (material->GetHandleRecord() != nullptr)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (auto it = FindRecord(m_Requests, material); it != m_Requests.end())
            it->values[name] = value;
        else if (auto pending = FindRecord(m_PendingValues, material); pending != m_PendingValues.end())
            pending->values[name] = value;
        else if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end())
        {
            lock.unlock();
            material->ApplyInputValue(name, value);
        }
        else
        {
            GenerationRecord record;
            record.material = material;
            record.values[name] = value;
            m_PendingValues.push_back(std::move(record));
        }
        return;
    }
    material->ApplyInputValue(name, value);
}

void ProceduralGenerationQueue::RequestGeneration(ProceduralMaterial* material)
{
    if (IsBroken(material))
        return;
    if (material->GetHandleRecord() == nullptr)
    {
        QueueForLinking(material);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (FindRecord(m_Requests, material) != m_Requests.end())
            return;
        if (auto pending = FindRecord(m_PendingValues, material); pending != m_PendingValues.end())
            m_Requests.splice(m_Requests.end(), m_PendingValues, pending);
        else
            m_Requests.push_back(GenerationRecord{material, {}, {}});
    }
    Wake();
}

void ProceduralGenerationQueue::QueueForLinking(ProceduralMaterial* material)
{
    if (IsBroken(material) || material->GetHandleRecord() != nullptr)
        return;
    GenerationRecord pending;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (auto it = FindRecord(m_PendingValues, material); it != m_PendingValues.end())
        {
            pending = std::move(*it);
            m_PendingValues.erase(it);
        }
    }
    for (const auto& [name, value] : pending.values)
        material->ApplyInputValue(name, value);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
            m_LinkQueue.push_back(material);
    }
    Wake();
}

void ProceduralGenerationQueue::RegisterAnimated(ProceduralMaterial* material)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if ((material->m_Flags & ProceduralMaterial::kFlagAnimated) != 0 &&
        std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

void ProceduralGenerationQueue::UnregisterTexture(ProceduralTexture* texture)
{
    if (texture != nullptr && texture->m_Material != nullptr)
        Unregister(texture->m_Material);
}

void ProceduralGenerationQueue::Unregister(ProceduralMaterial* material)
{
    if ((material->m_Flags & ProceduralMaterial::kFlagReleased) != 0)
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    std::erase(m_Animated, material);
    std::erase(m_LinkQueue, material);
    // The worker may be linking this material (and then queue its first request) or
    // generating a handle it shares; its records go once the worker is clear of it.
    m_RequestDone.wait(lock,
                       [&]
                       {
                           return !m_Linking &&
                                  (m_CurrentRequest == nullptr || m_CurrentRequest->material == nullptr ||
                                   (m_CurrentRequest->material != material &&
                                    (material->GetHandleRecord() == nullptr ||
                                     m_CurrentRequest->material->GetHandleRecord() != material->GetHandleRecord())));
                       });
    m_Requests.remove_if([material](const GenerationRecord& record) { return record.material == material; });
    m_PendingValues.remove_if([material](const GenerationRecord& record) { return record.material == material; });
    m_Results.remove_if([material](const GenerationRecord& record) { return record.material == material; });
    material->m_Flags |= ProceduralMaterial::kFlagReleased;
}

void ProceduralGenerationQueue::WorkerMain()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_WorkerWake.wait(lock, [this] { return m_Stop || m_WakePending; });
            if (m_Stop)
                return;
            m_WakePending = false;
        }
        while (WorkOnce())
        {
        }
    }
}

bool ProceduralGenerationQueue::WorkOnce()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stop)
            return false;
        m_BeingLinked.swap(m_LinkQueue);
        m_Linking = !m_BeingLinked.empty();
    }
    if (m_Linking)
    {
        // Only this thread changes m_BeingLinked, and only under the mutex.
        {
            std::lock_guard<std::recursive_mutex> inputs(GetSubstanceInputMutex());
            PackSubstances(m_BeingLinked);
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Linking = false;
        std::vector<ProceduralMaterial*> toLink;
        toLink.swap(m_BeingLinked);
        // A linked material generates at once.
        for (ProceduralMaterial* material : toLink)
            if (material->GetHandleRecord() != nullptr && FindRecord(m_Requests, material) == m_Requests.end())
            {
                if (auto pending = FindRecord(m_PendingValues, material); pending != m_PendingValues.end())
                    m_Requests.splice(m_Requests.end(), m_PendingValues, pending);
                else
                    m_Requests.push_back(GenerationRecord{material, {}, {}});
            }
        m_RequestDone.notify_all();
        return true;
    }

    GenerationRecord record;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Requests.empty())
            return false;
        record = std::move(m_Requests.front());
        m_Requests.pop_front();
        m_CurrentRequest = &record;
    }
    if (!IsBroken(record.material))
        Generate(record);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_CurrentRequest = nullptr;
    if (!record.results.empty())
        m_Results.push_back(std::move(record));
    m_RequestDone.notify_all();
    return true;
}

void ProceduralGenerationQueue::Generate(GenerationRecord& record)
{
    ProceduralMaterial& material = *record.material;
    std::lock_guard<std::recursive_mutex> inputs(GetSubstanceInputMutex());
    for (const auto& [name, value] : record.values)
        material.ApplyInputValue(name, value);
    SubstanceHandleRecord* handle = material.GetHandleRecord();
    if (handle == nullptr)
        return;
    for (SubstanceInput& input : material.m_Inputs)
        if ((input.flags & (kSubstanceInputMustSend | kSubstanceInputChanged)) != 0 && input.internalIndex != ~0u)
        {
            substance::substanceHandleSetInputValue(handle->handle, input.internalIndex, input.value.scalar);
            input.flags &= ~(kSubstanceInputMustSend | kSubstanceInputChanged);
        }
    int width = 0;
    int height = 0;
    material.GetOutputSize(width, height);
    for (ProceduralTexture* texture : material.m_TextureObjects)
    {
        SubstanceResultImage image;
        image.width = static_cast<uint16_t>(width);
        image.height = static_cast<uint16_t>(height);
        image.mipCount = 1;
        // The output renders in the format it was linked with (8-bit channels or PVRTC).
        const size_t capacity = std::max(substance::substanceOutputByteCount(substance::kFormatRaw8, width, height),
                                         substance::substanceOutputByteCount(substance::kFormatPvrtc4, width, height));
        image.pixels.resize(capacity);
        size_t written = 0;
        if (substance::substanceHandleRenderOutput(handle->handle, texture->GetLinkedOutput(), width, height,
                                                   image.pixels.data(), capacity, &written) == substance::kOk)
        {
            image.pixels.resize(written);
            record.results[texture] = std::move(image);
        }
    }
}
