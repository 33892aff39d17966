/*
 * Takes the player from process start to exit. Start-up runs in stages that depend on each other:
 * runtime statics, then scripting and the engine without graphics, then the device and the
 * remaining managers, then the first level. After that RunPlayerLoop drives frames while the
 * player is not paused and turns a quit request into clean-up and exit. Shared state sits in
 * s_Player, and platform callbacks or service slots that are not set are skipped. Failures are
 * printed and passed up as false, and the two InitApplication functions then call PlayerExit.
 */
#include "Runtime/Player/PlayerStartup.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformNames.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/PrefsStore.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/NotificationIntake.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/RegisterPlayerClasses.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Serialize/ArchiveDiskCacheStreams.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadLevelOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Utilities/Prefs.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

// Present in sanitizer builds only.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace
{
// Process-wide state used on the main thread. The three flags at the top go from false to true and
// are not set back here, which makes the steps they guard run at most once per process.
struct PlayerState
{
    bool staticsInitialized = false;
    bool staticsCleaned = false;
    bool graphicsInitialized = false;
    int32_t pause = kPlayerRunning;
    // Kept as it was given; ClampedTargetFrameRate turns values below 1, such as this -1, into a
    // usable rate.
    int targetFrameRate = -1;
    int focusVersionCheck = -1; // -1 not computed, 0 or 1
    PlayerExitFunction exitFunction = nullptr;
};

PlayerState s_Player;

constexpr const char* kMainDataFile = PlatformNames::kMainDataFile;
constexpr const char* kFirstSharedAssets = "sharedassets0.assets";
constexpr const char* kDefaultResourcesName = "library/zozez default resources";
constexpr const char* kResourcesAssets = "resources.assets";
constexpr const char* kDefaultResourcesFile = "zozez default resources";
constexpr const char* kExtraResourcesPath = "Resources/zozez_builtin_extra";
constexpr const char* kFocusMessageVersion = "2.6.1f3";
constexpr int kKeepHideFlag = 4;

// A data file that is there but cannot be read, or whose object table lists what no writer
// makes, is named; false then. A missing file passes (the caller decides whether it may be).
bool CheckDataFile(const std::string& path)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return true;
    // Asked before the lookup by path, because a null reader below is taken as a missing file and
    // passes.
    if (manager->IsFileUnreadable(path))
    {
        ConsolePrintf("The data file '%s' cannot be read, quitting player!\n", path.c_str());
        return false;
    }
    std::string damage;
    if (const SerializedFileReader* reader = manager->GetFileByPath(path); reader != nullptr && reader->FindDamagedRecord(damage))
    {
        ConsolePrintf("The data file '%s' is damaged (%s), quitting player!\n", path.c_str(), damage.c_str());
        return false;
    }
    return true;
}

// The data files start-up reads or will read: every level's file the build settings name
// (the first, mainData, is read already) with its shared assets, and the resources file. A
// level file that is missing, or any of them that is damaged, is named; false then, since
// the player cannot do without it.
bool CheckLevelDataFiles()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    PersistentManager* manager = GetPersistentManager();
    if (build == nullptr || manager == nullptr)
        return true;
    // Starts at 1 because index 0 is mainData. Missing files are looked for across all levels
    // before any file is checked for damage; an empty name is skipped, and a directory of that
    // name counts as present.
    for (int index = 1; index < build->GetLevelCount(); ++index)
    {
        const std::string file = build->GetLevelFileName(index);
        if (!file.empty() && !IsFileCreated(file) && !IsDirectoryCreated(file))
        {
            ConsolePrintf("The data file '%s' of level %d (%s) is missing, quitting player!\n", file.c_str(), index,
                          build->GetLevelName(index).c_str());
            return false;
        }
    }
    // mainData and its shared assets were checked before the managers were read.
    std::vector<std::string> files{kResourcesAssets};
    for (int index = 1; index < build->GetLevelCount(); ++index)
    {
        // The longest name, with a ten-digit index, takes 29 characters and the terminator, so 48
        // bytes are enough.
        char shared[48];
        std::snprintf(shared, sizeof(shared), "sharedassets%d.assets", index);
        // Level 2, for example, adds its own file and sharedassets2.assets. A shared assets file
        // that does not exist passes the check below; one that is damaged does not.
        files.push_back(build->GetLevelFileName(index));
        files.emplace_back(shared);
    }
    for (const std::string& file : files)
        if (!file.empty() && !CheckDataFile(file))
            return false;
    return true;
}

void PrintStartupFailure(const char* reason)
{
    ConsolePrintf("   %s\n", reason);
}

// Only registers the entries; InitializeRuntimeStatics runs them afterwards with
// ExecuteInitializations, so a new entry belongs in this list and before that call.
void StartupStaticsList()
{
    RegisterPoolAllocatorRegistry();
    RegisterRenamedFieldRegistry();
    RegisterBuiltinResourceRegistry();
    RegisterWebArchiveStreams();
    RegisterArchiveDiskCacheStreams();
    // Before the classes' set-up, which registers their animation bindings in it.
    RegisterAnimationBindingCache();
    RegisterRuntimeInitializeAndCleanup(nullptr, &InitializeBaseClassesRuntime, &CleanupBaseClassesRuntime);
}

void CleanupRuntimeStaticsAtExit()
{
    CleanupRuntimeStatics();
}

int PrefsGetIntForSettings(const char* key, int defaultValue)
{
    return PrefsStoreGetInt(key, defaultValue);
}

// The preferences reach the disk before a script exception ends the process.
void FlushPrefsStore()
{
    PrefsStoreSync();
}

std::string PrefsGetStringForUtilities(const char* key, const char* defaultValue)
{
    return PrefsStoreGetString(key, defaultValue);
}

bool PrefsSetStringForUtilities(const char* key, const char* value)
{
    return PrefsStoreSetString(key, value);
}

// Classes this build has no code for would otherwise leave their global slot "Missing"
// and stop the start-up; their slots stay empty instead.
void LeaveOutManagersWithoutFactory()
{
    ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        const RTTI* rtti = classID != -1 ? FindClassRTTI(classID) : nullptr;
        // A slot stays usable only if its class is registered, has a factory and is not abstract.
        // Classes must be registered and the slot IDs filled in before this runs, or usable
        // managers would be dropped as well.
        if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
            context.m_ManagerClassIDs[slot] = -1;
    }
}

// Without a message registry, before it is built or after clean-up, the message is dropped.
void BroadcastBool(const MessageIdentifier& message, bool value)
{
    if (GetMessageRegistryPtr() == nullptr)
        return;
    MessageData data;
    data.SetBool(value);
    BroadcastToActiveGameObjects(message, data);
}

void DestroyObjectsBatch(std::vector<int32_t>& ids)
{
    if (!ids.empty())
        DestroyObjectsByInstanceID(ids.data(), ids.size());
    // Emptied so that the caller can fill the same vector for its next pass.
    ids.clear();
}

// Destroys every engine object in passes, so that nothing goes while another still
// needs it: scene roots, other scene objects, the rest by class group, the managers,
// then whatever is still registered.
void CleanupAllObjects()
{
    const PlayerServices& services = GetPlayerServices();
    std::vector<Object*> gameObjects;
    Object::FindAllDerivedObjects(kClassIDGameObject, &gameObjects, true);
    std::vector<int32_t> roots;
    std::vector<int32_t> others;
    for (Object* object : gameObjects)
    {
        // Persistent and flagged objects sit out the first two passes only; the later passes over
        // all instance IDs still destroy them.
        if (object->IsPersistent() || (object->GetHideFlags() & kKeepHideFlag) != 0)
            continue;
        // An object without a transform is treated as a root.
        auto* transform = static_cast<Transform*>(static_cast<Zozez::GameObject*>(object)->GetTransform());
        (transform == nullptr || transform->GetParent() == nullptr ? roots : others).push_back(object->GetInstanceID());
    }
    // The lists hold IDs, not pointers: destroying one object can take others with it, and the
    // lookup then gives null for those instead of a dangling pointer.
    for (int32_t id : roots)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    for (int32_t id : others)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    if (services.releaseAllGUIState != nullptr)
        services.releaseAllGUIState();
    // Zero frames of grace, against the 15 that the frame loop allows, since no later frame will
    // reuse these textures.
    if (services.garbageCollectRenderTextures != nullptr)
        services.garbageCollectRenderTextures(0);

    // Scene objects and components first, then assets; managers after everything that uses them.
    std::vector<int32_t> all;
    Object::FindAllDerivedObjectIDs(kClassIDObject, &all, true);
    std::vector<int32_t> batch;
    for (int32_t id : all)
        if (Object* object = Object::IDToPointer(id))
            if (object->IsDerivedFromClass(kClassIDGameObject) || object->IsDerivedFromClass(kClassIDComponent))
                batch.push_back(id);
    DestroyObjectsBatch(batch);
    all.clear();
    // Collected afresh, because the pass before has removed many of the IDs found earlier.
    Object::FindAllDerivedObjectIDs(kClassIDObject, &all, true);
    for (int32_t id : all)
        if (Object* object = Object::IDToPointer(id))
            if (!object->IsDerivedFromClass(kClassIDGameManager))
                batch.push_back(id);
    DestroyObjectsBatch(batch);
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (Object* manager = GetManagerFromContext(slot))
            batch.push_back(manager->GetInstanceID());
        // The slot is emptied before the manager is destroyed, so code that runs during the
        // destruction finds no manager instead of a half-destroyed one.
        SetManagerInContext(slot, nullptr);
    }
    DestroyObjectsBatch(batch);
    all.clear();
    // What is left includes game managers that held no context slot and objects created during the
    // passes above.
    Object::FindAllDerivedObjectIDs(kClassIDObject, &all, true);
    DestroyObjectsBatch(all);
}
} // namespace

PlayerPlatformCallbacks& GetPlayerPlatformCallbacks()
{
    static PlayerPlatformCallbacks callbacks;
    return callbacks;
}

// Replaces the final process end in PlayerExit; null brings EndPlayerProcess back.
void SetPlayerExitFunction(PlayerExitFunction exitFunction)
{
    s_Player.exitFunction = exitFunction;
}

// May return to the caller when an exit function is installed, which is why callers still return
// false or stop after it. Without one, EndPlayerProcess runs the same two callbacks again, so both
// must accept a second call.
void PlayerExit(int status)
{
    if (auto abandon = GetPlayerPlatformCallbacks().abandonGraphicsPreparation)
        abandon();
    if (auto finish = GetPlayerPlatformCallbacks().finishPendingWrites)
        finish();
    if (s_Player.exitFunction != nullptr)
    {
        s_Player.exitFunction(status);
        return;
    }
    EndPlayerProcess(status);
}

// Does not return. Ending with _Exit skips atexit handlers and static destructors, so anything
// that must be saved or released has to be done before this call.
void EndPlayerProcess(int status)
{
    if (auto abandon = GetPlayerPlatformCallbacks().abandonGraphicsPreparation)
        abandon();
    if (auto finish = GetPlayerPlatformCallbacks().finishPendingWrites)
        finish();
    // Sanitizer builds still check for leaks, which the skipped exit would have done.
    if (__lsan_do_leak_check != nullptr)
        __lsan_do_leak_check();
    // _Exit need not write out buffered streams, so the last console lines could be lost without
    // this flush.
    std::fflush(nullptr);
    std::_Exit(status);
}

int PreInitializeEngine(int argc, const char* const* argv)
{
    InitializeRuntimeStatics();
    SetupArgv(argc, argv);
    return 1;
}

// Later calls do nothing. The main thread and the allocator are set up first because the
// registered initializers run on top of them.
void InitializeRuntimeStatics()
{
    if (s_Player.staticsInitialized)
        return;
    s_Player.staticsInitialized = true;
    Thread::InitializeMainThreadId();
    SetObjectModelMainThread();
    GetMemoryManager().ThreadInitialize();
    StartupStaticsList();
    ExecuteInitializations();
    // Covers a normal process exit. If CleanupRuntimeStatics has already run by then,
    // staticsCleaned makes this second call do nothing.
    std::atexit(&CleanupRuntimeStaticsAtExit);
}

// Does nothing before initialization or on a second call, so explicit clean-up and the exit
// handler can both reach it.
void CleanupRuntimeStatics()
{
    if (!s_Player.staticsInitialized || s_Player.staticsCleaned)
        return;
    s_Player.staticsCleaned = true;
    ExecuteCleanup();
    ClearCurrentDirectory();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().ThreadCleanup();
}

// Starts scripting before the engine, since the engine's class set-up and managers come after it.
// With bundle /App and no data folder, data is read from /App/Data and managed code from
// /App/Data/Managed. A null or empty data folder selects this default.
bool InitApplicationNoGraphics(const char* bundlePath, const char* dataFolder)
{
    const std::string bundle = bundlePath != nullptr ? bundlePath : "";
    const std::string data = dataFolder != nullptr && dataFolder[0] != '\0' ? std::string(dataFolder)
                                                                            : AppendPathName(bundle, "Data");
    const std::string managed = AppendPathName(data, "Managed");
    const char* runtimeArguments[] = {""};
    if (!StartScriptingRuntime(managed.c_str(), managed.c_str(), 1, runtimeArguments, kScriptingRootDomainName))
    {
        PrintStartupFailure("AOT intialization failed");
        PlayerExit(1);
        return false;
    }
    if (auto registerAssemblies = GetPlayerPlatformCallbacks().registerManagedAssemblies)
        registerAssemblies();
    // Started ahead of the engine set-up; if a later step fails, PlayerExit calls
    // abandonGraphicsPreparation before the process ends.
    if (auto prepareGraphics = GetPlayerPlatformCallbacks().prepareGraphics)
        prepareGraphics();
    if (!PlayerInitEngineNoGraphics(data, bundle))
    {
        PrintStartupFailure("engine intialization failed");
        PlayerExit(1);
        return false;
    }
    // The player settings can be read from here on because PlayerInitEngineNoGraphics has
    // preloaded the global managers from mainData.
    ScreenManager& screen = GetScreenManager();
    const PlayerSettings& settings = GetPlayerSettings();
    screen.InitAutorotationFromPlayerSettings();
    screen.RequestOrientation(RequestedOrientationForSetting(settings.defaultScreenOrientation));
    return true;
}

// The landscape settings do not map in order: 2 gives 4, while 3 stays 3. A value outside 0 to 4,
// such as 7, gives 1, the same as portrait.
int32_t RequestedOrientationForSetting(int32_t defaultScreenOrientation)
{
    // Settings number 0 portrait, 1 upside down, 2 landscape right, 3 landscape left, 4 auto.
    static const int32_t kRequestedOrientation[] = {1, 2, 4, 3, 5};
    if (defaultScreenOrientation < 0 || defaultScreenOrientation > 4)
        return 1;
    return kRequestedOrientation[defaultScreenOrientation];
}

// Finds the data, opens the persistent manager on it, sets up the engine, and then reads the
// settings. Data files are checked before the managers are read from them, and the level files
// last, because their names come from the build settings just loaded.
bool PlayerInitEngineNoGraphics(const std::string& dataFolderArgument, const std::string& bundlePath)
{
    // The engine's current directory becomes the data folder below, so a relative folder is
    // taken against the current directory now, once.
    std::error_code ignored;
    const std::string resolved = ResolveFilePath(dataFolderArgument);
    // With current directory /app, the folder Data becomes /app/Data. An empty or already absolute
    // result is kept as it is.
    const std::string dataFolder = resolved.empty() || resolved.front() == '/'
                                       ? resolved
                                       : std::filesystem::absolute(resolved, ignored).lexically_normal().string();
    // Tested with the full path and before anything is created, so a wrong folder fails without a
    // persistent manager left behind.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    CreatePersistentManager();
    SetCurrentDirectory(dataFolder);
    RegisterDefaultResources(bundlePath, dataFolder);
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // Start-up cannot go on without the managers, the first scene or the default
    // resources: a file of theirs that is there but cannot be read, or is damaged, stops
    // the player.
    for (const char* path : {kMainDataFile, kFirstSharedAssets, kDefaultResourcesName})
        if (!CheckDataFile(path))
            return false;
    // The settings start-up needs before graphics; the other managers come with graphics.
    std::string error;
    // Failure is reported through the text: an empty error means the managers were read.
    PreloadGlobalManagers(kMainDataFile, error);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return CheckLevelDataFiles();
}

// Needs the persistent manager to exist and does nothing without it. It must run before the
// default resources are first opened, since their engine name is not their path on disk.
void RegisterDefaultResources(const std::string& bundlePath, const std::string& dataFolder)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // The default resources sit in the data folder: bundle/Data unless the data folder was given.
    const std::string folder = dataFolder.empty() ? AppendPathName(bundlePath, "Data") : dataFolder;
    manager->RemapPathName(kDefaultResourcesName, AppendPathName(folder, kDefaultResourcesFile));
    // The name looked up is the lower-case form, resources/zozez_builtin_extra, while the target
    // keeps the capital R that a case-sensitive file system needs. Only A to Z are changed.
    std::string extra = kExtraResourcesPath;
    for (char& c : extra)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    manager->RemapPathName(extra, kExtraResourcesPath);
}

// The order matters: classes and message names are registered before the message registry is
// built, and manager slots are filled and pruned before the class initialize callbacks run. The
// post-initialize callbacks come last, when the hooks, screen manager and GUI manager are in
// place.
bool InitializeEngineNoGraphics()
{
    Thread::InitializeMainThreadId();
    SetObjectModelMainThread();
    // A platform that sets this callback takes over the whole registration, so it must also cover
    // the base and player classes registered in the other branch.
    if (auto registerAll = GetPlayerPlatformCallbacks().registerAllClasses)
        registerAll();
    else
    {
        RegisterBaseClasses();
        RegisterPlayerClasses();
    }
    AddEngineMessageIdentifiers();
    RunClassRegisterCallbacks();
    BuildMessageRegistry();
    ManagerContext::InitializeClassIDs();
    LeaveOutManagersWithoutFactory();
    RunClassInitializeCallbacks();
    InstallAwakeFromLoadQueueHooks();
    InstallAsyncOperationHooks();
    InstallCoroutineDownloadWaits();
    InstallLevelLoadingHooks();
    GetSettingsHooks().getIntPreference = &PrefsGetIntForSettings;
    SetPersistentStoreFlush(&FlushPrefsStore);
    SetPrefsStoreStringFunctions(&PrefsGetStringForUtilities, &PrefsSetStringForUtilities);
    const PlayerServices& services = GetPlayerServices();
    if (services.createRenderTexturePool != nullptr)
        services.createRenderTexturePool();
    InitScreenManager();
    BuildCalendarTables(GetSystemVersion());
    if (services.createGUIManager != nullptr)
        services.createGUIManager();
    RunClassPostInitializeCallbacks();
    return true;
}

// Makes the device first, because the engine graphics step uploads textures and loads shaders to
// it. Sensors and touch input start last, once nothing can fail any more.
bool InitApplicationGraphics()
{
    const PlayerServices& services = GetPlayerServices();
    const PlayerPlatformCallbacks& platform = GetPlayerPlatformCallbacks();
    const int renderingInterface = platform.selectedRenderingInterface != nullptr ? platform.selectedRenderingInterface() : 0;
    // Without a device back end (batch mode before the graphics layer) no device is made.
    if (services.createGfxDevice != nullptr && !services.createGfxDevice(renderingInterface))
    {
        PrintStartupFailure("gfx device intialization failed");
        PlayerExit(1);
        return false;
    }
    if (platform.notifyGfxInited != nullptr)
        platform.notifyGfxInited();
    if (!PlayerInitEngineGraphics())
    {
        PrintStartupFailure("gfx intialization failed");
        PlayerExit(1);
        return false;
    }
    if (platform.startMotionSensors != nullptr)
        platform.startMotionSensors();
    InitTouchInput();
    return true;
}

// Runs the hardware check before the global managers are loaded, so an unsupported device stops
// the player before that work. The default font is set after the managers are in.
bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const PlayerServices& services = GetPlayerServices();
    if (services.checkGpuSupport != nullptr)
    {
        const std::string answer = services.checkGpuSupport();
        if (!answer.empty())
        {
            ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", answer.c_str());
            return false;
        }
    }
    if (services.sendHardwareStats != nullptr)
        services.sendHardwareStats();
    std::string error;
    PlayerLoadGlobalManagers(kMainDataFile, error);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    if (services.setDefaultFont != nullptr)
        services.setDefaultFont();
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call reports success at once; the flag is set before the work below begins.
    if (s_Player.graphicsInitialized)
        return true;
    s_Player.graphicsInitialized = true;
    ConsolePrintf("Initialize engine version: %s\n", kZozezEngineVersion);
    CreateJobScheduler(GetProcessorCount());
    const PlayerServices& services = GetPlayerServices();
    if (services.createShaderPropertySheet != nullptr)
        services.createShaderPropertySheet();
    FinishMessageRegistry();
    UploadBuiltinTexturesToDevice();
    InitializeBuiltinResources();
    if (services.loadBuiltinShaders != nullptr)
        services.loadBuiltinShaders();
    // Invoked last, so listeners find the job scheduler, the built-in textures and the built-in
    // resources ready.
    GetGlobalCallbacks()[kGlobalCallbackGraphicsInitialized].Invoke();
    return true;
}

void LoadApplication()
{
    LoadFirstLevel();
    // Restarted after the load so that the time spent loading does not count towards the first
    // frame's statistics.
    if (auto restart = GetPlayerServices().restartFrameStatsClock)
        restart();
}

// Loads level 0 and blocks until it is done. Problems found in the global managers are logged but
// do not stop the load.
void LoadFirstLevel()
{
    std::string error;
    ValidateGlobalManagers(error);
    if (!error.empty())
        ZZ_LOG_ERROR("%s", error.c_str());
    ResetLevelRecord(0);
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        kMainDataFile, kFirstSharedAssets, 0, PreloadLevelOperation::kLoadFirstLevel, true);
    // The operation is released only after this wait, when the preload manager has finished with
    // it.
    GetPreloadManager().WaitForAll();
    operation->Release();
    // Reset after the load, so that the first frame does not start with the loading time as its
    // delta.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

void ApplicationSetPause(bool pause)
{
    SetPlayerPause(pause ? kPlayerPausedByPlatform : kPlayerRunning);
    // The preferences reach the disk whenever the application is paused or resumed.
    PrefsStoreSync();
}

// Changes the pause state and tells audio, time and scripts. Returns the current state when
// nothing changes or the request is refused, 0 after a change or without build settings, and -3
// for an unknown state.
int SetPlayerPause(int32_t state)
{
    // A platform pause outranks an engine pause: while the platform holds the player, an engine
    // pause is refused, but a platform pause may replace an engine pause.
    if (state == s_Player.pause || (state == kPlayerPausedByEngine && s_Player.pause == kPlayerPausedByPlatform))
        return s_Player.pause;
    if (GetBuildSettingsPtr() == nullptr)
        return 0;
    if (auto pauseAudio = GetPlayerServices().audioSetPaused)
        pauseAudio(state != kPlayerRunning);
    // The time manager is told on every change of state, so that time spent paused can be kept out
    // of the next delta.
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFirstFrameAfterPause();
    switch (state)
    {
    case kPlayerPausedByPlatform:
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetLockFlag(false);
            screen->SetSecondFlag(false);
        }
        s_Player.pause = kPlayerPausedByPlatform;
        break;
    case kPlayerPausedByEngine:
        s_Player.pause = kPlayerPausedByEngine;
        break;
    case kPlayerRunning:
        NotifyPlayerResumed();
        s_Player.pause = kPlayerRunning;
        break;
    default:
        // An unknown state is still stored, and RunPlayerLoop then runs no frames; scripts get no
        // pause message for it.
        s_Player.pause = state;
        return -3;
    }
    // The value is true only for a platform pause; going back to running sends false.
    BroadcastBool(kOnApplicationPause, state == kPlayerPausedByPlatform);
    return 0;
}

int32_t GetPlayerPause()
{
    return s_Player.pause;
}

// A pause made by the engine does not count here, although RunPlayerLoop stops for it too.
bool IsApplicationPaused()
{
    return s_Player.pause == kPlayerPausedByPlatform;
}

void ApplicationSetFocus(bool focus)
{
    SetPlayerFocus(focus);
}

void SetPlayerFocus(bool focus)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr)
        return;
    if (!focus)
        NotifyLevelLoad(-1);
    // Worked out once and kept. The comparison is strict: content built with exactly 2.6.1f3 gets
    // no focus messages, newer content does.
    if (s_Player.focusVersionCheck < 0)
        s_Player.focusVersionCheck = build->numericVersion > VersionStringToNumber(kFocusMessageVersion) ? 1 : 0;
    if (s_Player.focusVersionCheck == 1)
        BroadcastBool(kOnApplicationFocus, focus);
}

// Returns false only when scripts cancel the quit, and then audio, network and screen have not
// been touched. Without player settings there is nothing to shut down and it returns true at once.
bool PlayerQuit(bool forced)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    // Set before the quit message goes out, so that a script can refuse by clearing it; the check
    // after the broadcast reads the answer. Without an input manager the quit cannot be refused.
    if (input != nullptr)
        input->SetQuitRequested(true);
    if (GetMessageRegistryPtr() != nullptr)
    {
        MessageData data;
        BroadcastToActiveGameObjects(kOnApplicationQuit, data);
    }
    if (!forced && input != nullptr && !input->IsQuitRequested())
        return false;
    if (auto stopAudio = GetPlayerServices().audioStopAll)
        stopAudio();
    if (Object* network = GetManagerFromContext(ManagerContext::kNetworkManager))
        static_cast<GameManager*>(network)->NetworkOnApplicationQuit();
    if (Object* master = GetManagerFromContext(ManagerContext::kMasterServerInterface))
        static_cast<GameManager*>(master)->NetworkOnApplicationQuit();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->RequestExitFullScreen();
        screen->SetLockFlag(false);
        screen->SetSecondFlag(false);
    }
    // Loads still in progress are finished here, before PlayerCleanup stops the preload manager.
    GetPreloadManager().WaitForAll();
    return true;
}

bool PlayerCleanup(bool cleanEngine, bool forced)
{
    // Written directly instead of through SetPlayerPause, so scripts get no pause message. If the
    // quit is refused, the state goes back to running.
    s_Player.pause = kPlayerPausedByPlatform;
    if (!PlayerQuit(forced))
    {
        s_Player.pause = kPlayerRunning;
        return false;
    }
    StopPreloadManager();
    ReleasePreloadManager();
    // Comes after the quit message, so preferences that scripts store in their quit handlers are
    // saved as well.
    PrefsStoreSync();
    ResetPlatformInput();
    if (cleanEngine)
        CleanupEngine();
    // Destroyed after the engine objects, which may still refer to it while they are being cleaned
    // up.
    DestroyPersistentManager();
    if (auto release = GetPlayerServices().releaseHardwareStatsRequest)
        release();
    return true;
}

// Releases the engine from the top down: the device completes its work before objects and their
// resources go, and the message registry, screen manager and log listeners stay until the objects
// and class callbacks are done with them.
void CleanupEngine()
{
    const PlayerServices& services = GetPlayerServices();
    // An empty existence slot counts as a device being there.
    if (services.finishRendering != nullptr && (services.gfxDeviceExists == nullptr || services.gfxDeviceExists()))
        services.finishRendering();
    if (services.releaseAllGUIState != nullptr)
        services.releaseAllGUIState();
    CleanupAllObjects();
    if (services.cleanupShaders != nullptr)
        services.cleanupShaders();
    if (services.destroyRenderTexturePool != nullptr)
        services.destroyRenderTexturePool();
    if (services.destroyGUIManager != nullptr)
        services.destroyGUIManager();
    DestroyJobScheduler();
    UninstallLevelLoadingHooks();
    RunClassCleanupCallbacks();
    DestroyMessageRegistry();
    CleanupMessageIdentifierList();
    ReleaseScreenManager();
    ClearLogListeners();
}

// Forced, so a script cannot cancel it; the result of PlayerCleanup is therefore not needed.
void CleanupApplication()
{
    PlayerCleanup(true, true);
    CleanupRuntimeStatics();
}

// Skips the frame in any state but running. A quit request made during the frame is acted on after
// PlayerLoop returns, since the clean-up destroys the managers the loop was using.
void RunPlayerLoop()
{
    if (s_Player.pause != kPlayerRunning)
        return;
    PlayerLoop(false, true, nullptr);
    const InputManager* input = GetInputManagerPtr();
    if (input != nullptr && input->IsQuitRequested())
    {
        PlayerCleanup(true, true);
        CleanupRuntimeStatics();
        PlayerExit(0);
    }
}

// Runs a frame even while paused and leaves a quit request for RunPlayerLoop to act on.
void RunPlayerLoopOnce()
{
    PlayerLoop(false, true, nullptr);
}

int GetTargetFrameRate()
{
    return s_Player.targetFrameRate;
}

// Stores and reports the value unclamped, so the platform callback must be ready for -1 or for
// rates above 60.
void SetTargetFrameRate(int framesPerSecond)
{
    s_Player.targetFrameRate = framesPerSecond;
    if (auto notify = GetPlayerPlatformCallbacks().notifyFramerateChange)
        notify(framesPerSecond);
}

// For example, -1 and 0 give 30, 45 stays 45, and 120 gives 60.
int ClampedTargetFrameRate()
{
    const int rate = s_Player.targetFrameRate;
    if (rate < 1)
        return 30;
    return rate > 60 ? 60 : rate;
}
