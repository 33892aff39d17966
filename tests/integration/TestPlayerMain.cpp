/*
 * Chooses between two runs by the argument count and the first argument: a data build, which
 * returns 0 or 1 to the caller, or a player run, whose status goes to EndPlayerProcess.
 */
#include "tests/integration/TestPlayerMain.h"

#include "Classes/PlayerMain.h"
#include "Runtime/Player/PlayerStartup.h"
#include "foundation/Logging/LogAssert.h"
#include "tools/DataBuilder/DataBuilder.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <string>

int RunTestPlayer(int argc, char** argv, void (*registerAssembly)())
{
    // argc counts the program name, so the flag with only one folder gives 3 and goes to the
    // player.
    if (argc == 4 && std::string(argv[1]) == "--build-data")
    {
        StartDataBuilderEngineWithScripting();
        registerAssembly();
        DataBuildReport report;
        const bool built = BuildDataFolder(argv[2], argv[3], report);
        StopDataBuilderEngine();
        if (!built)
            ConsolePrintf("%s\n", report.error.c_str());
        return built ? 0 : 1;
    }
    // The test players end as the shipped player does.
    EndPlayerProcess(RunPlayerMain(argc, argv, registerAssembly));
}
