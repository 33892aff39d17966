// zozez-data SOURCE OUTPUT: builds the player's Data folder OUTPUT from the readable
// sources in SOURCE (the repository's data/). Exit status 1 with the place of the first
// error; the previous OUTPUT is then left as it was.
// zozez-data --describe CLASS: prints the serialized fields of CLASS with their defaults.
#include "foundation/Logging/LogAssert.h"
#include "tools/DataBuilder/DataBuilder.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <string>

namespace
{
constexpr const char* kUsage = "Usage: zozez-data SOURCE_FOLDER OUTPUT_FOLDER\n       zozez-data --describe CLASS\n";
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        ConsolePrintf("%s", kUsage);
        ConsolePrintf("Builds the player's data folder OUTPUT_FOLDER from the readable sources in SOURCE_FOLDER (the "
                      "game's data folder of sources): objects as JSON, textures, sounds, shaders, sprite recipes and "
                      "levels. A failed build names the source file, the object and the field, ends with status 1 and "
                      "leaves the previous OUTPUT_FOLDER as it was.\n"
                      "  --describe CLASS  print the serialized fields of CLASS with their defaults, as JSON\n"
                      "  --help            print this text\n");
        return 0;
    }
    if (argc != 3)
    {
        ConsolePrintf("%s", kUsage);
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
