// zozez-data FOLDER: writes the default data folder (global managers created from
// code and an empty first scene) that the player starts from.
#include "Runtime/Logging/LogAssert.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        ConsolePrintf("Usage: zozez-data FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        ConsolePrintf("Cannot create the data folder %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    StartDataBuilderEngine();
    const bool written = WriteDefaultDataFolder(folder, {"Default"});
    StopDataBuilderEngine();
    if (!written)
    {
        ConsolePrintf("Could not write the data folder %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
