/*
 * Installing keeps the caller's function in a file-level pointer, because the player's callback
 * slot is given a plain function with nowhere to carry it; that function reads the pointer back
 * when it runs.
 */
#include "Classes/PlayerScripting.h"

#include "Classes/CameraRollPlugin.h"
#include "Runtime/Player/PlayerStartup.h"
#include "bindings/engine/EngineBindings.h"
#include "game/Startup/GameStartupAssembly.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

namespace
{
void (*s_RegisterMoreAssemblies)() = nullptr;

void RegisterPlayerManagedAssemblies()
{
    RegisterZozezEngineAssembly();
    RegisterZozezEngineUIAssembly();
    RegisterGameStartupAssembly();
    if (s_RegisterMoreAssemblies != nullptr)
        s_RegisterMoreAssemblies();
}
} // namespace

void InstallPlayerScripting(void (*registerMoreAssemblies)())
{
    // A later call replaces the earlier function, and null clears it.
    s_RegisterMoreAssemblies = registerMoreAssemblies;
    InstallEngineBindings();
    InstallCameraRollPlugin();
    GetPlayerPlatformCallbacks().registerManagedAssemblies = &RegisterPlayerManagedAssemblies;
}
