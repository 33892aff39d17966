/*
 * Links procedural materials and renders their textures on one worker thread, then hands the
 * images back for upload. A material without a handle goes through m_LinkQueue and m_BeingLinked;
 * once linked, it becomes a record that moves from m_Requests through m_CurrentRequest to
 * m_Results, where Update picks it up. Values set on a linked material wait in m_PendingValues
 * until a request takes them along. The worker enters a material in its next stage before taking
 * it out of the last, or does both under one lock. The stages hold raw pointers, so Unregister has
 * to run before a material dies.
 */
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

// ResolveReferences sets this flag when textures or the package are missing. Such a material is
// turned away on entry, and WorkOnce tests again because the flag may be set after the request was
// queued.
bool IsBroken(const ProceduralMaterial* material)
{
    return (material->m_Flags & ProceduralMaterial::kFlagBroken) != 0;
}

// The caller keeps the list's mutex for as long as it uses the iterator. Inserts into m_Requests
// and m_PendingValues search here first, so each list holds at most one record per material.
std::list<GenerationRecord>::iterator FindRecord(std::list<GenerationRecord>& list, const ProceduralMaterial* material)
{
    return std::find_if(list.begin(), list.end(),
                        [material](const GenerationRecord& record) { return record.material == material; });
}

// Reads through each record's material pointer, which holds only because Unregister removes a
// material's records before its memory goes away.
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
    // A function-local static is built on first use, and that is thread-safe, so the mutex does
    // not depend on the queue having been created.
    static std::recursive_mutex mutex;
    return mutex;
}

ProceduralGenerationQueue* GetProceduralGenerationQueue()
{
    return g_Queue;
}

ProceduralGenerationQueue* ProceduralGenerationQueue::Create()
{
    // Only the first call builds the queue, and its thread becomes m_MainThread, which RebuildNow
    // and WaitForLoadGeneration compare against.
    if (g_Queue == nullptr)
        g_Queue = new ProceduralGenerationQueue();
    return g_Queue;
}

void ProceduralGenerationQueue::Destroy()
{
    // The pointer is cleared only after the destructor has joined the worker, which may still look
    // the queue up while sending input images.
    delete g_Queue;
    g_Queue = nullptr;
}

ProceduralGenerationQueue::ProceduralGenerationQueue() : m_MainThread(std::this_thread::get_id())
{
    substance::substanceContextInit(&m_Context);
    // Started last, once the context exists. The worker sleeps on the semaphore first, so it
    // touches no list until something wakes it.
    m_Worker = std::thread([this] { WorkerMain(); });
}

ProceduralGenerationQueue::~ProceduralGenerationQueue()
{
    // Set before the post, so the woken worker sees it and returns. A link or generation already
    // running is finished first; whatever is still queued is left undone.
    m_Stop = true;
    m_WakeSemaphore.Post();
    m_Worker.join();
    // Comes after the join, when the worker can no longer be linking or rendering.
    substance::substanceContextRelease(m_Context);
}

// Each lock is let go before the next is taken, so no lock order applies here and the answer can
// be out of date as soon as it is returned.
bool ProceduralGenerationQueue::IsIdle()
{
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (!m_LinkQueue.empty() || !m_BeingLinked.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        if (!m_PendingValues.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        if (!m_Requests.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentRequestMutex);
        if (m_CurrentRequest != nullptr)
            return false;
    }
    Mutex::AutoLock lock(m_ResultsMutex);
    return m_Results.empty();
}

// Lists are read one after the other in the order work flows through them, so a record
// moving on between two reads is met again further on.
bool ProceduralGenerationQueue::IsGenerationDone()
{
    // Read once, so every list is compared with the same number. A material made at generation 3
    // no longer holds up a wait once m_Generation is 4.
    const int32_t generation = m_Generation;
    const auto current = [generation](const ProceduralMaterial* material)
    { return material->m_LoadGeneration == generation; };
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (std::any_of(m_LinkQueue.begin(), m_LinkQueue.end(), current) ||
            std::any_of(m_BeingLinked.begin(), m_BeingLinked.end(), current))
            return false;
    }
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        if (Owns(m_PendingValues, generation))
            return false;
    }
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        if (Owns(m_Requests, generation))
            return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentRequestMutex);
        if (m_CurrentRequest != nullptr && current(m_CurrentRequest->material))
            return false;
    }
    Mutex::AutoLock lock(m_ResultsMutex);
    return !Owns(m_Results, generation);
}

bool ProceduralGenerationQueue::IsProcessing(const ProceduralMaterial* material)
{
    const auto mine = [material](const GenerationRecord& record) { return record.material == material; };
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end() ||
            std::find(m_BeingLinked.begin(), m_BeingLinked.end(), material) != m_BeingLinked.end())
            return true;
    }
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        if (std::any_of(m_Requests.begin(), m_Requests.end(), mine))
            return true;
    }
    {
        Mutex::AutoLock lock(m_CurrentRequestMutex);
        if (m_CurrentRequest != nullptr && m_CurrentRequest->material == material)
            return true;
    }
    Mutex::AutoLock lock(m_ResultsMutex);
    return std::any_of(m_Results.begin(), m_Results.end(), mine);
}

// Returns true as soon as no stage holds the material. A broken material queues nothing, so it
// also gives true, without a single Update. The deadline is tested after an Update, so even a
// timeout of 0 allows one pass.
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

// Posts at most once per sleep of the worker; Semaphore logs a failed post itself.
void ProceduralGenerationQueue::Wake()
{
    int32_t expected = 0;
    // Only the change from 0 to 1 posts. While the flag is 1 a post is already outstanding, so
    // calling this every frame does not pile up semaphore counts.
    if (m_WakePending.compare_exchange_strong(expected, 1))
        m_WakeSemaphore.Post();
}

void ProceduralGenerationQueue::Update(bool discard)
{
    // Tested before the pending values are cleared, because IsIdle counts them as work too.
    if (!IsIdle())
        Wake();
    // Values set on a linked material that no request took up by now are dropped.
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        m_PendingValues.clear();
    }
    // Animation pauses during a load wait: its requests would keep feeding work to materials of
    // the current generation, and IsGenerationDone might not come true.
    if (m_Waiting == 0 && !discard)
    {
        const float now = GetTimeManagerPtr() != nullptr ? static_cast<float>(GetTimeManager().GetCurTime()) : 0.0f;
        Mutex::AutoLock lock(m_AnimatedMutex);
        for (ProceduralMaterial* material : m_Animated)
            material->UpdateAnimation(now);
    }
    for (int budget = s_UploadBudget;; --budget)
    {
        GenerationRecord record;
        {
            // Held only while one record is taken off, so the worker can append results while the
            // textures upload.
            Mutex::AutoLock lock(m_ResultsMutex);
            if (m_Results.empty())
                break;
            record = std::move(m_Results.front());
            m_Results.pop_front();
        }
        for (auto& [texture, image] : record.results)
            texture->UploadResult(image);
        // Tested after the upload, so a budget of 40 runs the loop with 40 down to 0, which is 41
        // records, and a budget of 0 still uploads one.
        if (budget <= 0)
            break;
    }
    // Only requests not yet started are dropped. Materials waiting for a link and the worker's
    // current record carry on, and their results are uploaded by later steps.
    if (discard)
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        m_Requests.clear();
    }
}

void ProceduralGenerationQueue::WaitForLoadGeneration(SubstanceLoadProgress* progress)
{
    const auto linkQueueLength = [this]
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        return m_LinkQueue.size();
    };
    // Read by Update to hold animation back, whichever thread is waiting.
    m_Waiting = 1;
    size_t queued = linkQueueLength();
    if (progress != nullptr)
        progress->total += static_cast<float>(queued);
    const bool mainThread = std::this_thread::get_id() == m_MainThread;
    while (!IsGenerationDone())
    {
        if (mainThread)
            Update(false);
        if (progress != nullptr)
        {
            const size_t now = linkQueueLength();
            // Progress counts materials that left the link queue since the last look. With total
            // 10, done 0 and the length falling from 10 to 7, done becomes 3, and a scale of 0.5
            // reports 0.15. If the queue grows meanwhile, done goes down again.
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
    // With nothing queued the loop may never have run, so completion is reported here.
    if (progress != nullptr && progress->progress != nullptr && progress->total == 0.0f)
        *progress->progress = 1.0f;
    m_Waiting = 0;
}

void ProceduralGenerationQueue::QueueInputValue(ProceduralMaterial* material, const std::string& name,
                                                const SubstanceValue& value)
{
    if (IsBroken(material))
        return;
    // Without a handle there is nothing the worker could be rendering from, so the value goes
    // straight into m_Inputs and is sent after the link.
    if (material->GetHandleRecord() == nullptr)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock lock(m_RequestsMutex);
        if (auto it = FindRecord(m_Requests, material); it != m_Requests.end())
        {
            // The waiting request takes the value along. Setting the same input twice before the
            // worker gets there keeps only the last value.
            it->values[name] = value;
            return;
        }
    }
    // Held to the end of the function, so looking for a record and adding one are a single step
    // and no second record for the material can slip in.
    Mutex::AutoLock pendingLock(m_PendingValuesMutex);
    if (auto pending = FindRecord(m_PendingValues, material); pending != m_PendingValues.end())
    {
        pending->values[name] = value;
        return;
    }
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end())
        {
            material->ApplyInputValue(name, value);
            return;
        }
    }
    GenerationRecord record;
    record.material = material;
    record.values[name] = value;
    // Stays here until RequestGeneration moves it on; the next Update drops it otherwise.
    m_PendingValues.push_back(std::move(record));
}

void ProceduralGenerationQueue::RequestGeneration(ProceduralMaterial* material)
{
    if (IsBroken(material))
        return;
    if (material->GetHandleRecord() == nullptr)
    {
        // A request for an unlinked material turns into a link, and WorkOnce adds the generation
        // request once the handle exists.
        QueueForLinking(material);
        return;
    }
    {
        Mutex::AutoLock pendingLock(m_PendingValuesMutex);
        Mutex::AutoLock lock(m_RequestsMutex);
        // A request still waiting covers this one. A material being generated right now is no
        // longer in m_Requests, so it gets a second run with the newer values.
        if (FindRecord(m_Requests, material) != m_Requests.end())
            return;
        // Splicing moves the list node with its values. Both mutexes are held, so QueueInputValue
        // cannot find the material missing from both lists halfway through.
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
        // The record is taken out under the lock but applied after its release, because
        // ApplyInputValue takes the input mutex, which comes first in the lock order.
        Mutex::AutoLock lock(m_PendingValuesMutex);
        if (auto it = FindRecord(m_PendingValues, material); it != m_PendingValues.end())
        {
            pending = std::move(*it);
            m_PendingValues.erase(it);
        }
    }
    for (const auto& [name, value] : pending.values)
        material->ApplyInputValue(name, value);
    {
        Mutex::AutoLock lock(m_LinkQueueMutex);
        if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
            m_LinkQueue.push_back(material);
    }
    Wake();
}

void ProceduralGenerationQueue::RegisterAnimated(ProceduralMaterial* material)
{
    Mutex::AutoLock lock(m_AnimatedMutex);
    if ((material->m_Flags & ProceduralMaterial::kFlagAnimated) != 0 &&
        std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

void ProceduralGenerationQueue::UnregisterTexture(ProceduralTexture* texture)
{
    // The whole material is withdrawn, since one record renders all of its textures.
    if (texture != nullptr && texture->m_Material != nullptr)
        Unregister(texture->m_Material);
}

void ProceduralGenerationQueue::Unregister(ProceduralMaterial* material)
{
    const auto mine = [material](const GenerationRecord& record) { return record.material == material; };
    // Makes a second call do nothing, for instance when UnregisterTexture ran before the
    // material's destructor.
    if ((material->m_Flags & ProceduralMaterial::kFlagReleased) != 0)
        return;
    if ((material->m_Flags & ProceduralMaterial::kFlagAnimated) != 0)
    {
        Mutex::AutoLock lock(m_AnimatedMutex);
        std::erase(m_Animated, material);
    }
    {
        // Waits out a link in progress, which may be linking this material and then
        // queueing its first request.
        Mutex::AutoLock animated(m_AnimatedMutex);
        Mutex::AutoLock link(m_LinkLock);
        Mutex::AutoLock lock(m_LinkQueueMutex);
        std::erase(m_LinkQueue, material);
    }
    {
        // Requests go before the wait below, so the worker cannot pick the material up again once
        // its current record is done.
        Mutex::AutoLock lock(m_RequestsMutex);
        m_Requests.remove_if(mine);
    }
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        m_PendingValues.remove_if(mine);
    }
    // The worker may be generating this material or a handle it shares.
    const SubstanceHandleRecord* handle = material->GetHandleRecord();
    for (;;)
    {
        {
            // Released before each sleep, because the worker needs this mutex to finish its record
            // and clear m_CurrentRequest.
            Mutex::AutoLock lock(m_CurrentRequestMutex);
            if (m_CurrentRequest == nullptr || m_CurrentRequest->material == nullptr ||
                (m_CurrentRequest->material != material &&
                 (handle == nullptr || m_CurrentRequest->material->GetHandleRecord() != handle)))
                break;
        }
        // Destruction usually holds the object registry lock: the worker must not wait for it now.
        m_UnregisterWaiting = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_UnregisterWaiting = 0;
    {
        // Results go after the wait, because a generation that was still running may have added
        // one just before it ended.
        Mutex::AutoLock lock(m_ResultsMutex);
        m_Results.remove_if(mine);
    }
    {
        Mutex::AutoLock lock(m_IntegratingMaterialMutex);
        if (m_IntegratingMaterial == material)
            m_IntegratingMaterial = nullptr;
    }
    material->m_Flags |= ProceduralMaterial::kFlagReleased;
}

void ProceduralGenerationQueue::WorkerMain()
{
    for (;;)
    {
        m_WakeSemaphore.Wait();
        if (m_Stop)
            return;
        // Cleared before looking for work, so a post from here on wakes the next sleep.
        m_WakePending = 0;
        // Drains everything before sleeping again, since many queued items may share a single
        // post.
        while (WorkOnce())
        {
        }
    }
}

// Does one piece of work, either a whole batch of links or one generation, and returns false when
// there is none. Links are looked at first each time, so new materials do not wait behind a long
// list of requests.
bool ProceduralGenerationQueue::WorkOnce()
{
    if (m_Stop)
        return false;
    {
        // Both locks cover the whole link and are released before any generation. The input mutex
        // comes first, as the lock order demands.
        std::lock_guard<std::recursive_mutex> inputs(GetSubstanceInputMutex());
        Mutex::AutoLock link(m_LinkLock);
        std::vector<ProceduralMaterial*> toLink;
        {
            Mutex::AutoLock lock(m_LinkQueueMutex);
            // m_BeingLinked is empty here, so the swap empties the queue while the batch stays
            // visible to IsIdle, IsGenerationDone and IsProcessing.
            m_BeingLinked.swap(m_LinkQueue);
            toLink = m_BeingLinked;
        }
        if (!toLink.empty())
        {
            PackSubstances(toLink);
            // A linked material generates at once.
            {
                Mutex::AutoLock pendingLock(m_PendingValuesMutex);
                Mutex::AutoLock lock(m_RequestsMutex);
                // A material that came out of packing without a handle gets no request. The others
                // take their pending values along, unless a request is already waiting.
                for (ProceduralMaterial* material : toLink)
                    if (material->GetHandleRecord() != nullptr && FindRecord(m_Requests, material) == m_Requests.end())
                    {
                        if (auto pending = FindRecord(m_PendingValues, material); pending != m_PendingValues.end())
                            m_Requests.splice(m_Requests.end(), m_PendingValues, pending);
                        else
                            m_Requests.push_back(GenerationRecord{material, {}, {}});
                    }
            }
            // Cleared only after the requests are in, so a reader that checks links first and
            // requests later cannot miss the material.
            Mutex::AutoLock lock(m_LinkQueueMutex);
            m_BeingLinked.clear();
            return true;
        }
    }

    GenerationRecord record;
    {
        // Taken off m_Requests and published in one step, so Unregister meets it in one
        // place or the other.
        Mutex::AutoLock current(m_CurrentRequestMutex);
        Mutex::AutoLock lock(m_RequestsMutex);
        if (m_Requests.empty())
            return false;
        record = std::move(m_Requests.front());
        m_Requests.pop_front();
        // Points at a local, so it has to be reset before this function returns.
        m_CurrentRequest = &record;
    }
    {
        Mutex::AutoLock lock(m_IntegratingMaterialMutex);
        m_IntegratingMaterial = record.material;
    }
    if (!IsBroken(record.material))
        Generate(record);
    // Held to the end, so storing the result and clearing m_CurrentRequest look like one step to
    // Unregister.
    Mutex::AutoLock current(m_CurrentRequestMutex);
    bool keep = !record.results.empty();
    {
        Mutex::AutoLock lock(m_IntegratingMaterialMutex);
        // The result is kept only if the material is still the one being integrated; Unregister
        // clears that pointer to have it dropped.
        keep = keep && m_IntegratingMaterial == record.material;
        m_IntegratingMaterial = nullptr;
    }
    if (keep)
    {
        Mutex::AutoLock lock(m_ResultsMutex);
        m_Results.push_back(std::move(record));
    }
    m_CurrentRequest = nullptr;
    return true;
}

void ProceduralGenerationQueue::Generate(GenerationRecord& record)
{
    ProceduralMaterial& material = *record.material;
    // Held for the whole render, so a thread that sets an input value meanwhile waits until this
    // record is done.
    std::lock_guard<std::recursive_mutex> inputs(GetSubstanceInputMutex());
    for (const auto& [name, value] : record.values)
        material.ApplyInputValue(name, value);
    // Read after the values are applied, because a new size or seed can make ApplyInputValue
    // replace the handle.
    SubstanceHandleRecord* handle = material.GetHandleRecord();
    if (handle == nullptr)
        return;
    // Only inputs the handle has not seen yet are sent. One without an internal index is skipped
    // and keeps its flags.
    for (SubstanceInput& input : material.m_Inputs)
        if ((input.flags & (kSubstanceInputMustSend | kSubstanceInputChanged)) != 0 && input.internalIndex != ~0u)
        {
            if (input.internalType != kSubstanceInternalTypeImage)
                substance::substanceHandleSetInputValue(handle->handle, input.internalIndex, input.value.scalar);
            input.flags &= ~(kSubstanceInputMustSend | kSubstanceInputChanged);
        }
    // Images go at every generation: the texture's pixels may have changed, and a handle
    // shared with other materials must show this material's own.
    material.SendInputImages(handle->handle);
    int width = 0;
    int height = 0;
    // Also read after the values are applied, so a new "$outputsize" takes effect in this very
    // render.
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
        // Sized for the larger of the two formats, then cut to the bytes really written.
        image.pixels.resize(capacity);
        size_t written = 0;
        // A failed output leaves no entry, so nothing is uploaded for that texture. If every
        // output fails, WorkOnce drops the record.
        if (substance::substanceHandleRenderOutput(handle->handle, texture->GetLinkedOutput(), width, height,
                                                   image.pixels.data(), capacity, &written) == substance::kOk)
        {
            image.pixels.resize(written);
            record.results[texture] = std::move(image);
        }
    }
}
