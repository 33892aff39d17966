#include "tools/DataBuilder/DefaultDataFolder.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bindings/engine/EngineBindings.h"
#include "game/Startup/GameStartupAssembly.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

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

namespace
{
// The engine's start-up lines (managers made from code, engine classes the managed
// assemblies do not have yet) say nothing about the data being built.
int DropStartupConsoleText(int, const char*, va_list)
{
    return 0;
}
} // namespace

void StartDataBuilderEngineWithScripting()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const ConsolePrintHook previousHook = GetConsolePrintHook();
    SetConsolePrintHook(&DropStartupConsoleText);
    InitializeRuntimeStatics();
    InstallEngineBindings();
    const char* arguments[] = {""};
    ZZ_ALWAYS(StartScriptingRuntime("Managed", "Managed", 1, arguments, kScriptingRootDomainName));
    RegisterZozezEngineAssembly();
    RegisterZozezEngineUIAssembly();
    RegisterGameStartupAssembly();
    StartDataBuilderEngine();
    SetConsolePrintHook(previousHook);
}

void StopDataBuilderEngine()
{
    // Every object, class slot and scheduler the engine made goes, so that a leak checker
    // run on the tool reports only real leaks.
    CleanupEngine();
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
