/*
 * Resolves a level to its data files, queues the load, and finishes it on the main thread by
 * replacing or extending the running scene. QueueLevelLoad starts the work; the functions that
 * InstallLevelLoadingHooks registers take over with a queue of loaded objects, which
 * CompleteLevelLoad, PostLoadAdditiveLevel or PostLoadMainData then wakes. A full change first
 * tears down the old scene through UnloadScene, sparing the objects registered with KeepOnLoad.
 * The file-wide level record carries the kept objects, the current index and the requested name
 * between these stages. Optional engine parts are reached through PlayerServices pointers, which
 * are tested for null before each call.
 */
#include "Runtime/Player/LevelLoading.h"

#include "Runtime/BaseClasses/QualitySettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadLevelOperation.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Shared by the functions below without a lock of its own. requestedName is written when a
// streamed level is resolved and moves to levelName when that load completes.
LevelRecord s_Level;

// The format must contain exactly one %s. Text beyond 511 characters is cut by snprintf.
std::string FormatName(const char* format, const std::string& name)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, name.c_str());
    return text;
}

std::string FormatIndex(const char* format, int32_t index)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, static_cast<int>(index));
    return text;
}

// Appends the game object, its components and its children's, in hierarchy order; a
// hierarchy listed twice comes twice (the caller sorts the list and drops repeats).
void CollectGameObjectHierarchy(Zozez::GameObject& gameObject, std::vector<Object*>& out)
{
    out.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Zozez::Component* component = gameObject.GetComponentAt(i))
            out.push_back(component);
    auto* transform = static_cast<Transform*>(gameObject.GetTransform());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (Zozez::GameObject* childObject = child->GetGameObjectPtr())
                CollectGameObjectHierarchy(*childObject, out);
}

// Objects of the awake queue: entered into the registry, the level's managers through
// the manager context, then everything awakened in the engine's order. An additive level's
// managers (its lightmap settings) are only awakened: the context keeps the scene's own.
void WakeLoadedObjects(AwakeFromLoadQueue& loaded, bool takeManagers = true)
{
    // Registration comes first because the waking steps and the later merge find objects by their
    // identifiers.
    loaded.RegisterObjects();
    if (takeManagers)
        ResetManagerContextFromLoaded(loaded);
    else
    {
        loaded.AwakeBucketSortedByID(AwakeFromLoadQueue::kManagerBucket, kAwakeLoadedThreaded);
        // Emptied after its own waking, so that AwakeInOrder below finds no managers left to wake
        // again.
        loaded.ClearBucket(AwakeFromLoadQueue::kManagerBucket);
    }
    loaded.AwakeInOrder(kAwakeLoadedThreaded);
}

// Flattens the buckets into plain identifiers, which remain usable after the queue is emptied and
// can be checked with IDToPointer even if an object has been destroyed since.
std::vector<int32_t> LoadedInstanceIDs(const AwakeFromLoadQueue& loaded)
{
    std::vector<int32_t> ids;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : loaded.GetBucket(bucket))
            ids.push_back(item.instanceID);
    return ids;
}

void CheckLoadedManagers()
{
    std::string error;
    ValidateGlobalManagers(error);
    if (!error.empty())
        ZZ_LOG_ERROR("%s", error.c_str());
}

// Runs the calls that were postponed until loading is complete; without a delayed call manager in
// the context there is nothing to do.
void RunAfterLoadingDelayedCalls()
{
    if (Object* manager = GetManagerFromContext(ManagerContext::kDelayedCallManager))
        static_cast<DelayedCallManager*>(manager)->Update(DelayedCallManager::kAfterLoadingCompleted);
}

void ReapplyQualityLevel()
{
    if (auto apply = GetPlayerServices().applyQualityLevel)
        apply();
}

// Second half of a full level change, run once the old scene is gone. The level index must already
// be in the record, because the notification reads it from there. The file is closed only after
// the objects have been woken, and the cleanup comes last so that the new level's objects are
// already in place when unused assets are collected.
void PostLoadLevel(const std::string& name, AwakeFromLoadQueue& loaded)
{
    NotifyLevelLoad(s_Level.levelIndex);
    WakeLoadedObjects(loaded);
    CheckLoadedManagers();
    UnloadLevelFile(name);
    CleanupAfterLevelLoad();
}

// This and the next two functions only adapt the hook signatures to the public completion
// functions, so those can also be called directly.
void LoadLevelCompletion(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    CompleteLevelLoad(levelIndex, levelPath, queue);
}

void LoadAdditiveCompletion(const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    PostLoadAdditiveLevel(levelPath, queue);
}

void LoadFirstLevelCompletion(AwakeFromLoadQueue& queue)
{
    PostLoadMainData(queue);
}

// The queue passes its mode as an integer; any nonzero value becomes true.
void CollectUnusedAssetsFromQueue(int mode)
{
    GarbageCollectSharedAssets(mode != 0);
}
} // namespace

const LevelRecord& GetLevelRecord()
{
    return s_Level;
}

// Forgets the kept objects as well as the names, so objects registered before this call are no
// longer spared by the next level change.
void ResetLevelRecord(int32_t index)
{
    s_Level.keptObjects.clear();
    s_Level.levelIndex = index;
    s_Level.loadedByName = false;
    s_Level.levelName.clear();
    s_Level.requestedName.clear();
}

// Stores the identifier, not the pointer, because the object may be destroyed before the next
// level change. Registering twice is harmless, as CompleteLevelLoad removes repeats, and an entry
// stays for later changes too until its object is found dead.
void KeepOnLoad(Object* object)
{
    ZZ_FAIL_COND(object == nullptr, "pass a live object to keep across level loads");
    s_Level.keptObjects.push_back(object->GetInstanceID());
}

int32_t GetLoadedLevel()
{
    return s_Level.levelIndex;
}

// A level from the build settings has an index of 0 or more and takes its name from there. A
// streamed level has index -1 and uses the name recorded at completion; if neither applies, the
// result is empty.
std::string GetLoadedLevelName()
{
    if (s_Level.levelIndex >= 0)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetLevelName(s_Level.levelIndex) : std::string();
    }
    return s_Level.loadedByName ? s_Level.levelName : std::string();
}

// A level counts as streamed when the persistent manager knows a file under its "BuildPlayer-"
// name; for "Cave" that is "BuildPlayer-Cave". The manager's mutex is held during the lookup.
bool IsStreamedLevel(const std::string& name)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(manager->GetMutex());
    return manager->FileIndexForPath(FormatName("BuildPlayer-%s", name), false) != -1;
}

// Finds the level's file and its shared assets file. An index of -1 means search by name, where a
// streamed level wins over a build settings entry of the same name; any other index skips the
// streamed check. On success outIndex is the build index, or -1 for a streamed level, and
// CompleteLevelLoad relies on that difference. On failure the outputs stay cleared, apart from the
// logged error.
bool GetLevelFileNames(const std::string& name, int32_t index, std::string& levelPath, std::string& sharedAssetsPath,
                       int32_t& outIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    outIndex = -1;
    const BuildSettings* build = GetBuildSettingsPtr();
    if (index == -1)
    {
        if (IsStreamedLevel(name))
        {
            levelPath = FormatName("BuildPlayer-%s", name);
            sharedAssetsPath = FormatName("BuildPlayer-%s.sharedAssets", name);
            // Index -1 alone cannot identify the level later, so the name is kept here until
            // CompleteLevelLoad takes it over.
            s_Level.requestedName = name;
            return true;
        }
        index = build != nullptr ? build->GetLevelIndex(name) : -1;
    }
    // Levels live in the data files the build settings name ("mainData", "level0", ...),
    // not under their scene paths.
    const std::string path = build != nullptr ? build->GetLevelFileName(index) : std::string();
    if (!path.empty() && IsFileCreated(path))
    {
        levelPath = path;
        outIndex = index;
        // Shared assets are numbered like the level: index 2 pairs with "sharedassets2.assets".
        sharedAssetsPath = FormatIndex("sharedassets%d.assets", index);
        return true;
    }
    ZZ_LOG_ERROR("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\nTo add a "
                 "level to the build settings use the menu File->Build Settings...",
                 name.c_str(), static_cast<int>(index));
    return false;
}

// Returns null when the level cannot be resolved; the error has been logged by then. The mode is
// handed on unchanged to the preload operation.
PreloadLevelOperation* QueueLevelLoad(const std::string& name, int32_t index, int32_t mode)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int32_t levelIndex = -1;
    if (!GetLevelFileNames(name, index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    return PreloadLevelOperation::LoadLevel(levelPath, sharedAssetsPath, levelIndex, mode, false);
}

// Swaps the old scene for the loaded one. The order matters: kept objects are flagged, the old
// scene is unloaded, the flags are taken back, the record is updated, the new objects are woken,
// and only then are scripts and callbacks told about the change. Here name is the path of the
// level file, not the level's display name.
void CompleteLevelLoad(int32_t index, const std::string& name, AwakeFromLoadQueue& loaded)
{
    const PlayerServices& services = GetPlayerServices();
    if (services.hideKeyboard != nullptr)
        services.hideKeyboard();

    std::vector<Object*> kept;
    kept.reserve(256);
    // The index advances only past live entries. With identifiers 10, 11, 12 and 11 dead, 12 moves
    // into position 1, the list shrinks to two, and position 1 is examined again so that 12 is not
    // skipped.
    for (size_t i = 0; i < s_Level.keptObjects.size();)
    {
        Object* object = Object::IDToPointer(s_Level.keptObjects[i]);
        if (object == nullptr)
        {
            // Destroyed meanwhile: the last entry takes its place.
            s_Level.keptObjects[i] = s_Level.keptObjects.back();
            s_Level.keptObjects.pop_back();
            continue;
        }
        // Keeping a component means keeping its whole game object with all children, since the
        // component cannot outlive its owner. Other objects are kept by themselves.
        if (object->IsDerivedFromClass(kClassIDGameObject))
            CollectGameObjectHierarchy(*static_cast<Zozez::GameObject*>(object), kept);
        else if (object->IsDerivedFromClass(kClassIDComponent) &&
                 static_cast<Zozez::Component*>(object)->GetGameObjectPtr() != nullptr)
            CollectGameObjectHierarchy(*static_cast<Zozez::Component*>(object)->GetGameObjectPtr(), kept);
        else
            kept.push_back(object);
        ++i;
    }
    // std::unique removes only neighbouring repeats, so the pointers are sorted first. Repeats
    // arise when, for example, a parent and its child were both registered.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::vector<int32_t> marked;
    marked.reserve(kept.size());
    for (Object* object : kept)
    {
        // Only objects that lacked the flag are remembered. One that already carried it keeps it
        // afterwards, instead of losing a setting made elsewhere.
        if ((object->GetHideFlags() & kKeepOnLoadHideFlag) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kKeepOnLoadHideFlag);
            marked.push_back(object->GetInstanceID());
        }
    }
    if (services.audioStopSceneSounds != nullptr)
        services.audioStopSceneSounds();
    // The flags must be set by now: UnloadScene looks at them, not at the list of kept objects.
    UnloadScene();
    // Identifiers are resolved again because unloading may have destroyed some marked objects,
    // which would leave stored pointers dangling.
    for (int32_t id : marked)
        if (Object* object = Object::IDToPointer(id))
            object->SetHideFlags(object->GetHideFlags() & ~kKeepOnLoadHideFlag);

    // Must precede PostLoadLevel, which announces the level index from the record.
    s_Level.levelIndex = index;
    s_Level.loadedByName = false;
    if (index < 0)
    {
        s_Level.loadedByName = true;
        s_Level.levelName = s_Level.requestedName;
        s_Level.requestedName.clear();
    }
    PostLoadLevel(name, loaded);
    MessageData data;
    // The message carries the build index, which is -1 for a streamed level.
    data.SetInt(index);
    BroadcastToActiveGameObjects(kOnLevelWasLoaded, data);
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Invoke();
    // Told last, after the waking and the callbacks, so the time manager sees the load as finished
    // only when that work is done.
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingLevel();
}

// Destroys the game objects that are neither flagged to be kept nor persistent, then the level's
// managers. It gathers identifiers before destroying anything, because one destruction can remove
// further objects from the list.
void UnloadScene()
{
    const double start = GetTimeSinceStartup();
    // Kept per thread and nesting depth for the next level change.
    KeptWork<std::vector<Object*>> found;
    std::vector<Object*>& gameObjects = *found;
    Object::FindAllDerivedObjects(kClassIDGameObject, &gameObjects, true);
    KeptWork<std::vector<int32_t>> ids;
    std::vector<int32_t>& collected = *ids;
    collected.reserve(gameObjects.size());
    for (Object* object : gameObjects)
        if ((object->GetHideFlags() & kKeepOnLoadHideFlag) == 0 && !object->IsPersistent())
            collected.push_back(object->GetInstanceID());
    // Roots first: destroying a root takes its children with it.
    for (int32_t id : collected)
    {
        auto* gameObject = static_cast<Zozez::GameObject*>(Object::IDToPointer(id));
        // Already gone, for instance as the child of a root destroyed earlier in this loop.
        if (gameObject == nullptr)
            continue;
        auto* transform = static_cast<Transform*>(gameObject->GetTransform());
        // An object without a transform has no parent to take it along, so it is treated as a
        // root.
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject, true);
    }
    // Catches what the first pass left, such as an unflagged child whose parent is kept: it has a
    // parent, so it was not a root, and nothing above it was destroyed.
    for (int32_t id : collected)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    DestroyLevelManagers();
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Invoke();
    // The clock difference is in seconds, hence the factor 1000; 0.25 is printed as 250 ms.
    ConsolePrintf("UnloadTime: %f ms\n", (GetTimeSinceStartup() - start) * 1000.0);
}

void UnloadLevelFile(const std::string& name)
{
    // A level whose file is not open needs no unloading, so this can be called without checking
    // first.
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || !manager->IsFileOpen(name))
        return;
    // The objects stay and reload under their identifiers; a downloaded level's memory file
    // stays open, its blocks being the only copy a later load could read.
    manager->UnloadFile(name);
}

// Tidies up after a full level change. Assets are collected first, then the optional services
// release or refresh their state, and the delayed calls and the quality level follow once those
// services are done.
void CleanupAfterLevelLoad()
{
    const PlayerServices& services = GetPlayerServices();
    GarbageCollectSharedAssets(true);
    if (services.releaseAllGUIState != nullptr)
        services.releaseAllGUIState();
    if (services.garbageCollectRenderTextures != nullptr)
        services.garbageCollectRenderTextures(0);
    if (services.invalidateDeviceState != nullptr)
        services.invalidateDeviceState();
    if (services.collectManagedGarbage != nullptr)
        services.collectManagedGarbage();
    // The begin and end calls form a pair around the particle update and must stay in this order.
    if (services.particlesBeginUpdateAll != nullptr)
        services.particlesBeginUpdateAll();
    if (services.particlesEndUpdateAll != nullptr)
        services.particlesEndUpdateAll();
    if (services.legacyParticlesUpdate != nullptr)
        services.legacyParticlesUpdate();
    if (services.updateDeferredRenderers != nullptr)
        services.updateDeferredRenderers();
    if (services.resetPhysicsPendingState != nullptr)
        services.resetPhysicsPendingState();
    RunAfterLoadingDelayedCalls();
    ReapplyQualityLevel();
}

// Completes the very first load. There is no earlier scene, so nothing is unloaded and the full
// cleanup is left out; only the physics reset, the delayed calls and the quality level remain. The
// index announced is fixed at 0.
void PostLoadMainData(AwakeFromLoadQueue& loaded)
{
    NotifyLevelLoad(0);
    WakeLoadedObjects(loaded);
    CheckLoadedManagers();
    UnloadLevelFile("mainData");
    if (auto reset = GetPlayerServices().resetPhysicsPendingState)
        reset();
    RunAfterLoadingDelayedCalls();
    ReapplyQualityLevel();
}

// Adds a level to the running scene. The level record, the kept objects and the existing scene
// stay as they are, and no level change is broadcast.
void PostLoadAdditiveLevel(const std::string& name, AwakeFromLoadQueue& loaded)
{
    // Taken before waking, because WakeLoadedObjects empties the manager bucket, where the loaded
    // lightmap settings would otherwise no longer be found.
    const std::vector<int32_t> ids = LoadedInstanceIDs(loaded);
    WakeLoadedObjects(loaded, false);
    UnloadLevelFile(name);
    MergeLoadedLightmapSettings(ids);
}

// An unknown mode gives an empty string, not null, so the result can be passed straight to %s.
const char* LightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps"};
    return mode >= 0 && mode < 3 ? kNames[mode] : "";
}

// Moves an additive level's lightmaps into the scene's own settings and then destroys the loaded
// settings object. Only the first lightmap settings among the identifiers are used; without any,
// nothing changes.
void MergeLoadedLightmapSettings(const std::vector<int32_t>& loadedObjects)
{
    LightmapSettings* loaded = nullptr;
    for (int32_t id : loadedObjects)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFromClass(LightmapSettings::kClassID))
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    if (loaded == nullptr)
        return;
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (current != nullptr && current != loaded)
    {
        // A level without lightmaps cannot clash, so it gives no warning. On a clash the current
        // mode stays in force and the loaded lightmaps are still appended.
        if (!loaded->GetLightmaps().empty() && loaded->GetLightmapsMode() != current->GetLightmapsMode())
            ZZ_LOG_WARNING("The loaded level has a different lightmaps mode than the current one. Current: %s. "
                           "Loaded: %s. Will use: %s.",
                           LightmapsModeName(current->GetLightmapsMode()), LightmapsModeName(loaded->GetLightmapsMode()),
                           LightmapsModeName(current->GetLightmapsMode()));
        // The offset is the count before AppendLightmaps grows the list. With 3 lightmaps present
        // and 2 arriving, the new ones take positions 3 and 4, so the offset must be 3; read after
        // appending it would be 5.
        if (ITerrainManager* terrains = GetITerrainManager())
            terrains->OffsetLightmapIndices(static_cast<int>(current->GetLightmaps().size()));
        current->AppendLightmaps(loaded->GetLightmaps());
    }
    DestroyObjectHighLevel(loaded, true);
}

static void ApplyCurrentQualityLevel()
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings();
}

// Connects the loading code to this module. The quality function is filled in only when none is
// set, so one installed earlier is respected, while the loading hooks are overwritten
// unconditionally.
void InstallLevelLoadingHooks()
{
    PlayerServices& services = GetPlayerServices();
    if (services.applyQualityLevel == nullptr)
        services.applyQualityLevel = &ApplyCurrentQualityLevel;
    LoadingHooks& hooks = GetLoadingHooks();
    hooks.loadLevelOnMainThread = &LoadLevelCompletion;
    hooks.loadLevelAdditiveOnMainThread = &LoadAdditiveCompletion;
    hooks.loadFirstLevelOnMainThread = &LoadFirstLevelCompletion;
    hooks.collectUnusedAssets = &CollectUnusedAssetsFromQueue;
    hooks.getDeviceGeneration = &GetDeviceGeneration;
}

void UninstallLevelLoadingHooks()
{
    PlayerServices& services = GetPlayerServices();
    // Only the function installed here is removed; a different one belongs to someone else and
    // stays.
    if (services.applyQualityLevel == &ApplyCurrentQualityLevel)
        services.applyQualityLevel = nullptr;
    LoadingHooks& hooks = GetLoadingHooks();
    hooks.loadLevelOnMainThread = nullptr;
    hooks.loadLevelAdditiveOnMainThread = nullptr;
    hooks.loadFirstLevelOnMainThread = nullptr;
    hooks.collectUnusedAssets = nullptr;
    hooks.getDeviceGeneration = nullptr;
}
