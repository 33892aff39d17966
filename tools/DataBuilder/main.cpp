// zozez-data SOURCE OUTPUT: builds the player's Data folder OUTPUT from the readable
// sources in SOURCE (the repository's data/). Exit status 1 with the place of the first
// error; the previous OUTPUT is then left as it was.
// zozez-data --describe CLASS: prints the serialized fields of CLASS with their defaults.
#include "Runtime/Logging/LogAssert.h"
#include "tools/DataBuilder/DataBuilder.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        ConsolePrintf("Usage: zozez-data SOURCE_FOLDER OUTPUT_FOLDER\n       zozez-data --describe CLASS\n");
        return 2;
    }
    StartDataBuilderEngineWithScripting();
    if (std::string(argv[1]) == "--describe")
    {
        std::string json;
        std::string error;
        const bool described = DescribeClassFields(argv[2], json, error);
        StopDataBuilderEngine();
        ConsolePrintf("%s\n", described ? json.c_str() : error.c_str());
        return described ? 0 : 1;
    }
    DataBuildReport report;
    const bool built = BuildDataFolder(argv[1], argv[2], report);
    StopDataBuilderEngine();
    if (!built)
    {
        ConsolePrintf("zozez-data: %s\n", report.error.c_str());
        return 1;
    }
    ConsolePrintf("zozez-data: %d objects in %d files written to %s\n", report.objectCount, report.fileCount, argv[2]);
    return 0;
}
