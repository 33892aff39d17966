// Writes the seed corpus of the JSON fuzz target: documents written by util::JSON and a few
// hand-made forms of the reader's dialect (optional separators, escapes, deep nesting).
// Usage: make_basalt_json_seeds <output folder>

#include "Basalt/source/util/JSON.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void Save(const std::string& folder, const char* name, const std::string& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_basalt_json_seeds <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    util::JSON value;
    value["name"] = "caf\xC3\xA9 \"quoted\" a/b";
    value["count"] = 9007199254740993LL;
    value["ratio"] = 0.3333333333333333;
    value["flags"] = util::JSON::Array{util::JSON(), util::JSON(std::string("x"))};
    value["nested"]["deeper"]["list"] = util::JSON::Array{};
    Save(folder, "object", value.toString());
    Save(folder, "indented", value.toString(true));
    Save(folder, "dialect", "[1 2,,3,] {\"a\" 1}");
    Save(folder, "escapes", "[\"\\u00e9\\ud83d\\ude00\\n\\t\\/\"]");
    Save(folder, "numbers", "[-, 007, 9223372036854775808, 1.5e3, -0.0, 1e999]");
    Save(folder, "deep", std::string(600, '[') + std::string(600, ']'));
    return 0;
}
