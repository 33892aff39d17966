#pragma once
// The seed makers' shared part: the output folder from the command line (made when missing)
// and one seed file written into it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace SeedFolder
{
// The folder named by the only argument, or empty after printing the usage line.
inline std::string FromArguments(int argc, char** argv, const char* program)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", program);
        return std::string();
    }
    std::filesystem::create_directories(argv[1]);
    return argv[1];
}

inline void Save(const std::string& folder, const char* name, const std::string& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace SeedFolder
