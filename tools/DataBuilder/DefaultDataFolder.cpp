#include "tools/DataBuilder/DefaultDataFolder.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Threads/JobScheduler.h"

void StartDataBuilderEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    GetPlayerPlatformCallbacks().registerAllClasses = &RegisterAllClasses;
    InitializeRuntimeStatics();
    CreatePersistentManager();
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
    // No such file: every global manager is created from code.
    std::string error;
    PlayerLoadGlobalManagers("no managers file", error);
    ZZ_ALWAYS(error.empty());
}

void StopDataBuilderEngine()
{
    DestroyJobScheduler();
}

bool WriteDefaultDataFolder(const std::string& folder, const std::vector<std::string>& levels,
                            const std::vector<std::string>& levelFiles)
{
    BuildSettings& build = GetBuildSettings();
    const std::vector<std::string> savedLevels = build.levels;
    build.levels = levels;
    // As in every built game, the engine assembly is the first script assembly.
    MonoManager* mono = GetMonoManagerPtr();
    const std::vector<std::string> savedAssemblies = mono != nullptr ? mono->GetAssemblyNames() : std::vector<std::string>();
    if (mono != nullptr)
        mono->SetAssemblyNames({kEngineAssemblyFileName});
    SerializedFileWriter writer("mainData");
    int32_t localIdentifier = 1;
    bool added = true;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        if (Object* manager = GetManagerFromContext(slot))
            added = writer.AddObject(*manager, localIdentifier++) && added;
    const bool written = added && writer.WriteToFile(folder + "/mainData");
    build.levels = savedLevels;
    if (mono != nullptr)
        mono->SetAssemblyNames(savedAssemblies);
    if (!written)
        return false;
    for (const std::string& name : levelFiles)
    {
        SerializedFileWriter empty(name);
        if (!empty.WriteToFile(folder + "/" + name))
            return false;
    }
    return true;
}
