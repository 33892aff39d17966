// zozez-levelc <level.json> <out.bytes>: compiles a level source into the binary level data
// and checks that the result reads back equal to the source. The data build compiles the
// levels of data/levels itself, into level prefabs; this program checks one source alone.

#include "tools/LevelCompiler/LevelSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}
} // namespace

namespace
{
constexpr uintmax_t kMaxSourceBytes = uintmax_t(256) << 20;
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("Usage: zozez-levelc LEVEL_JSON OUT_BYTES\n"
                    "Compiles a level source (a levels/<name>.json of the game's data sources) into the binary "
                    "level data OUT_BYTES, reads it back with the game's reader and fails unless it equals the "
                    "source. A fault names the file, the line, the node path and the limit's reason and ends with "
                    "status 1.\n"
                    "  --help  print this text\n");
        return 0;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zozez-levelc <level.json> <out.bytes>\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    // A regular file of a size a level source can have; nothing else is opened.
    std::error_code code;
    const bool regular = std::filesystem::is_regular_file(sourcePath, code);
    const uintmax_t size = regular ? std::filesystem::file_size(sourcePath, code) : 0;
    if (regular && size > kMaxSourceBytes)
    {
        std::fprintf(stderr, "%s: %ju bytes, more than the %ju a level source may hold\n", sourcePath.c_str(), size,
                     kMaxSourceBytes);
        return 1;
    }
    std::ifstream source;
    if (regular)
        source.open(sourcePath, std::ios::binary);
    if (!regular || !source)
    {
        std::fprintf(stderr, "%s: cannot be read%s\n", sourcePath.c_str(), regular || code ? "" : " (not a regular file)");
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    LevelSourceResult level;
    std::vector<uint8_t> bytes;
    if (!CompileLevelBytes(text, sourcePath, level, bytes))
    {
        std::fprintf(stderr, "%s\n", level.error.c_str());
        return 1;
    }
    const std::filesystem::path output = argv[2];
    std::error_code error;
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), error);
    if (!WriteFile(output, bytes))
    {
        std::fprintf(stderr, "%s: cannot be written\n", output.string().c_str());
        return 1;
    }
    return 0;
}
