/*
 * Carries out one load in two halves. Perform runs on the loading thread, gathers the preload
 * list, reads the shared file and leaves the level's objects in m_AwakeQueue; CompleteOnMainThread
 * then passes that queue to the hook for the load mode, or awakens it here when no hook is
 * installed. The queue needs no lock of its own between the halves, because the loading thread
 * sleeps while the main thread completes the operation. Without a level path there is no second
 * half, and Perform finishes the operation itself.
 */
#include "Runtime/Serialize/PreloadLevelOperation.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SerializedFileReader.h"

#include <mutex>

namespace
{
constexpr float kLoadedProgress = 0.9f;
// The loader tests the mode without this bit: 5 selects as 1, 4 as 0.
constexpr int32_t kLoadModeSelectionMask = ~int32_t(4);

// Without the player's completion: the objects join the registry and are awakened.
void EnterAndAwakeQueue(AwakeFromLoadQueue& queue)
{
    queue.RegisterObjects();
    queue.AwakeInOrder(kAwakeLoadedThreaded);
}
} // namespace

PreloadLevelOperation::PreloadLevelOperation() : m_AwakeQueue(kMemDynamicArray) {}

PreloadLevelOperation::~PreloadLevelOperation() = default;

PreloadLevelOperation* PreloadLevelOperation::LoadLevel(const std::string& levelPath,
                                                        const std::string& sharedAssetsPath, int32_t levelIndex,
                                                        int32_t loadMode, bool mustCompleteNextFrame)
{
    auto* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadMode = loadMode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    // Queued only after all fields are set, since the loading thread may pick the operation up at
    // once.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

std::vector<int32_t> PreloadLevelOperation::SelectLevelObjects(const std::string& levelPath, int32_t loadMode)
{
    std::vector<int32_t> selected;
    PersistentManager* manager = GetPersistentManager();
    SerializedFileReader* file = manager ? manager->GetFileByPath(levelPath) : nullptr;
    // With no manager or no open file the selection is empty, which callers can't tell from a
    // level without loadable objects.
    if (file == nullptr)
        return selected;
    const bool additive = (loadMode & kLoadModeSelectionMask) == kLoadLevelAdditive;
    // Kept for the thread's next level; the selection is sized once.
    thread_local std::vector<int32_t> loadable;
    // The vector outlives the call and still holds the previous level's identifiers; clearing
    // drops them but keeps the capacity.
    loadable.clear();
    file->CollectLoadableIDs(loadable);
    selected.reserve(loadable.size());
    for (int32_t local : loadable)
    {
        const int32_t classID = file->GetClassID(local);
        if (IsDerivedFrom(classID, kClassIDGlobalGameManager))
            continue;
        // Example: mode 5 masks to 1 and drops level managers other than the lightmap settings,
        // while mode 2 stays 2 and keeps them all.
        if (IsDerivedFrom(classID, kClassIDLevelGameManager) && additive && classID != kClassIDLightmapSettings)
            continue;
        selected.push_back(local);
    }
    return selected;
}

void PreloadLevelOperation::Perform()
{
    const LoadingHooks& hooks = GetLoadingHooks();
    // Read once, so that advancing the counter here and waiting for idle below follow the same
    // answer.
    const bool procedural = HasProceduralQueue();
    if (procedural)
        hooks.proceduralAdvanceLoadCounter();
    PersistentManager& manager = *GetPersistentManager();

    if (!m_SharedAssetsPath.empty())
    {
        // The preload list is looked up under local identifier 1 of the shared file, and is read
        // only if it is not in memory yet.
        const int32_t preloadID = manager.InstanceIDForPathAndLocalID(m_SharedAssetsPath, 1);
        Object* preload = Object::IDToPointerLocked(preloadID);
        if (preload == nullptr)
            preload = manager.LoadObjectThreaded(preloadID);
        // The class test guards the cast: any other object under that identifier leaves the
        // preload list empty.
        if (preload != nullptr && preload->IsDerivedFromClass(kClassIDPreloadData))
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
                m_PreloadInstanceIDs.PushBack(asset.GetInstanceID());
    }

    std::vector<int32_t> levelObjects;
    if (!m_LevelPath.empty())
    {
        // SelectLevelObjects needs this lock; it ends with the block, before the long reads below.
        std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
        levelObjects = SelectLevelObjects(m_LevelPath, m_LoadMode);
    }

    LoadProgress progress;
    progress.target = &m_Progress;
    progress.maximum = kLoadedProgress;
    // The level is selected before anything is read so that the total is known up front: 30
    // preload assets and 70 level objects give 100.
    progress.total = static_cast<float>(m_PreloadInstanceIDs.Size() + levelObjects.size());
    manager.LoadObjectsThreaded(m_PreloadInstanceIDs.Data(), m_PreloadInstanceIDs.Size(), &progress);

    // NeedsMainThreadCompletion is false without a level path, so CompleteOnMainThread will not
    // run and the operation has to be marked done here.
    if (m_LevelPath.empty())
    {
        manager.AllowIntegrationAndWait();
        if (procedural)
            hooks.proceduralWaitUntilIdle(progress);
        MarkDone(1.0f);
        return;
    }

    if (!m_SharedAssetsPath.empty())
        manager.LoadFileThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, &progress);
    // Without the main mutex: the main thread may load objects while it integrates.
    manager.AllowIntegrationAndWait();
    {
        // One hold of the lock covers both reading and moving, so no other holder can get at the
        // level's objects in between.
        std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
        std::vector<int32_t> instanceIDs;
        manager.LoadFileThreaded(m_LevelPath, &levelObjects, &instanceIDs, static_cast<int32_t>(levelObjects.size()),
                                 true, &progress);
        manager.MoveThreadLoadedObjectsToQueue(m_AwakeQueue);
    }
    if (procedural)
        hooks.proceduralWaitUntilIdle(progress);
    // Set outright, whatever the counting reached, so a level waiting for activation shows 0.9
    // until MarkDone raises it to 1.
    m_Progress.store(kLoadedProgress, std::memory_order_release);
}

void PreloadLevelOperation::CompleteOnMainThread()
{
    const LoadingHooks& hooks = GetLoadingHooks();
    if (hooks.processTextureUploadQueue)
        hooks.processTextureUploadQueue();
    // The mode is compared unmasked here, unlike in SelectLevelObjects: 5 has its own label and 4
    // goes to the default.
    switch (m_LoadMode)
    {
    case kLoadLevel:
        if (hooks.loadLevelOnMainThread)
            hooks.loadLevelOnMainThread(m_LevelIndex, m_LevelPath, m_AwakeQueue);
        else
            EnterAndAwakeQueue(m_AwakeQueue);
        break;
    case kLoadLevelAdditive:
    case kLoadLevelAdditiveAsync:
        if (hooks.loadLevelAdditiveOnMainThread)
            hooks.loadLevelAdditiveOnMainThread(m_LevelPath, m_AwakeQueue);
        else
            EnterAndAwakeQueue(m_AwakeQueue);
        break;
    case kLoadFirstLevel:
        if (hooks.loadFirstLevelOnMainThread)
            hooks.loadFirstLevelOnMainThread(m_AwakeQueue);
        else
            EnterAndAwakeQueue(m_AwakeQueue);
        break;
    default:
        // Modes without a completion of their own still must not leak the level's objects.
        EnterAndAwakeQueue(m_AwakeQueue);
        break;
    }
    // Emptied now because a caller may keep its reference to the operation long after the load;
    // MarkDone follows once nothing is left to do.
    m_PreloadInstanceIDs.Clear();
    m_AwakeQueue.Clear();
    MarkDone(1.0f);
}
