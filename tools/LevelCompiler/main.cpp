// zozez-levelc <level.json> <out.bytes>: compiles a level source into the binary level data,
// reads the result back with the engine's reader and checks it equals the source; beside it
// writes <out>.tables.json with the level's name and its prefab and asset tables.

#include "game/levels/LevelData.h"
#include "tools/LevelCompiler/LevelSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& names)
{
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : ", ") + Quoted(names[i]);
    return out + "]";
}

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zozez-levelc <level.json> <out.bytes>\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    std::ifstream source(sourcePath, std::ios::binary);
    if (!source)
    {
        std::fprintf(stderr, "%s: cannot be read\n", sourcePath.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    const LevelSourceResult level = CompileLevelSource(text, sourcePath);
    if (!level.ok)
    {
        std::fprintf(stderr, "%s\n", level.error.c_str());
        return 1;
    }
    std::string writeError;
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(level.data, &writeError);
    if (!writeError.empty())
    {
        std::fprintf(stderr, "%s: %s\n", sourcePath.c_str(), writeError.c_str());
        return 1;
    }
    const LevelDataResult back =
        LevelDataFormat::Read(bytes, {.prefabCount = static_cast<int32_t>(level.prefabs.size()),
                                      .referenceCount = static_cast<int32_t>(level.assets.size())});
    if (!back.Ok() || !(back.data == level.data))
    {
        std::fprintf(stderr, "%s: the written level does not read back equal: %s\n", sourcePath.c_str(),
                     back.message.c_str());
        return 1;
    }
    const std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    const std::string tables = "{\"name\": " + Quoted(level.name) + ", \"prefabs\": " + List(level.prefabs) +
                               ", \"assets\": " + List(level.assets) + "}\n";
    if (!WriteFile(output, bytes.data(), bytes.size()) ||
        !WriteFile(output.string() + ".tables.json", tables.data(), tables.size()))
    {
        std::fprintf(stderr, "%s: cannot be written\n", output.string().c_str());
        return 1;
    }
    return 0;
}
