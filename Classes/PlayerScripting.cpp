#include "Classes/PlayerScripting.h"

#include "Runtime/Player/PlayerStartup.h"
#include "bindings/engine/EngineBindings.h"
#include "game/Startup/GameStartupAssembly.h"
#include "managed/engine/ZozezEngineAssembly.h"

namespace
{
void RegisterPlayerManagedAssemblies()
{
    RegisterZozezEngineAssembly();
    RegisterGameStartupAssembly();
}
} // namespace

void InstallPlayerScripting()
{
    InstallEngineBindings();
    GetPlayerPlatformCallbacks().registerManagedAssemblies = &RegisterPlayerManagedAssemblies;
}
