// Writes the seed corpus of the JSON fuzz target: documents written by util::JSON and a few
// hand-made forms of the reader's dialect (optional separators, escapes, deep nesting).
// Usage: make_basalt_json_seeds <output folder>

#include "Basalt/source/util/JSON.h"
#include "fuzz/SeedFolder.h"

#include <string>

using SeedFolder::Save;

int main(int argc, char** argv)
{
    const std::string folder = SeedFolder::FromArguments(argc, argv, "make_basalt_json_seeds");
    if (folder.empty())
        return 2;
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
