// zozez-surface FILE OBJECT --seed N [options] OPERATION...: runs the surface generator's
// operations on the ground surface of a game object in a data source file and writes the
// resulting nodes back into the file. Exit status 2 for bad arguments, 1 for a failed run
// (the file is then unchanged).
#include "foundation/Logging/LogAssert.h"
#include "tools/DataBuilder/DefaultDataFolder.h"
#include "tools/SurfaceTool/SurfaceToolRun.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    StartSurfaceToolEngine();
    SurfaceToolOptions options;
    std::string error;
    if (!ParseSurfaceToolArguments(arguments, options, error))
    {
        ConsolePrintf("zozez-surface: %s\n%s", error.c_str(), SurfaceToolUsage());
        StopDataBuilderEngine();
        return 2;
    }
    std::string report;
    const bool done = RunSurfaceTool(options, report);
    StopDataBuilderEngine();
    ConsolePrintf("zozez-surface: %s\n", report.c_str());
    return done ? 0 : 1;
}
