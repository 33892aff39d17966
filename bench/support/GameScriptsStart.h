#pragma once
// The engine with scripting and the game's assembly, started once per benchmark program (for
// benchmarks of game components that need no game flow).

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "game/Startup/GameStartupAssembly.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <mutex>

inline void StartEngineWithGameScripts()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       StartDataBuilderEngineWithScripting();
                       MonoManager& manager = GetMonoManager();
                       manager.SetAssemblyNames({kEngineAssemblyFileName, kGameAssemblyFileName});
                       manager.AwakeFromLoad(kAwakeLoadedFromDisk);
                       SetForwardScriptExceptions(false);
                   });
}
