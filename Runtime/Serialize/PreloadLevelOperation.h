#pragma once
// Loads a level file and its shared-assets file on the loading thread, or only the
// shared assets (empty level path): the shared file's preload list and all its objects
// are read and integrated by the main thread's per-frame budget, then the level's own
// objects are read as scene objects into an awake queue that the main-thread completion
// of the load mode hands to the player.

#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PreloadManagerOperation.h"

#include <cstdint>
#include <string>
#include <vector>

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    // Load modes: 0 load, 1 additive, 2 first level at start-up, 5 additive (as 1).
    enum LoadMode : int32_t
    {
        kLoadLevel = 0,
        kLoadLevelAdditive = 1,
        kLoadFirstLevel = 2,
        kLoadLevelAdditiveAsync = 5,
    };

    // Queues a new operation; the result carries the caller's and the queue's reference.
    static PreloadLevelOperation* LoadLevel(const std::string& levelPath, const std::string& sharedAssetsPath,
                                            int32_t levelIndex, int32_t loadMode, bool mustCompleteNextFrame);

    PreloadLevelOperation();
    ~PreloadLevelOperation() override;

    bool GetActivationAllowed() const override { return m_ActivationAllowed.load(std::memory_order_acquire); }
    void SetActivationAllowed(bool allowed) override { m_ActivationAllowed.store(allowed, std::memory_order_release); }

    void Perform() override;
    void CompleteOnMainThread() override;
    bool NeedsMainThreadCompletion() const override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

    // The local identifiers of the level file the operation reads, in file order: every
    // loadable object except global managers, and in additive loads level managers only
    // of class LightmapSettings. Caller holds the persistent manager's lock.
    static std::vector<int32_t> SelectLevelObjects(const std::string& levelPath, int32_t loadMode);

    const DynamicArray<int32_t>& GetPreloadInstanceIDs() const { return m_PreloadInstanceIDs; }
    AwakeFromLoadQueue& GetAwakeQueue() { return m_AwakeQueue; }

private:
    std::atomic<bool> m_ActivationAllowed{true};
    DynamicArray<int32_t> m_PreloadInstanceIDs{kMemDynamicArray};
    int32_t m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int32_t m_LoadMode = kLoadLevel;
    bool m_MustCompleteNextFrame = false;
    AwakeFromLoadQueue m_AwakeQueue;
};
