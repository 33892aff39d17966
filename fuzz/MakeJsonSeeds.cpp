// Writes the seed corpus of the JSON fuzz target: game configuration text written by the
// game's own writer and hand-made edge forms (lenient commas, escapes, keywords, deep
// nesting, numbers at the limits).
// Usage: make_json_seeds <output folder>

#include "game/savedata/Json.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// main starts the managed runtime, registers the JSON classes and only then calls
// WriteConfiguration, which builds tables and lists out of managed objects and encodes them. The
// other seeds are string literals that bypass the writer, because they hold text it is not asked
// to produce. Both kinds end in Save, where the string's size rather than a terminator decides how
// many bytes are written.
void Save(const std::string& folder, const char* name, const std::string& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WriteConfiguration()
{
    JsonTable* root = JsonTable::New();
    JsonList* levels = JsonList::New();
    for (int i = 0; i < 4; ++i)
    {
        JsonTable* level = JsonTable::New();
        // For i = 2 the name is Level é "2": a two-byte UTF-8 letter and quotes that need escaping
        // inside a JSON string.
        level->set_Item(Managed::NewString("name"), Managed::NewString(("Level \xC3\xA9 \"" + std::to_string(i) + "\"").c_str()));
        // Gives -0.001, 12.499, 24.999 and 37.499, so one time is negative and none is whole.
        level->set_Item(Managed::NewString("time"), Managed::BoxValue(12.5 * i - 0.001));
        level->set_Item(Managed::NewString("locked"), Managed::BoxValue(i % 2 == 0));
        level->set_Item(Managed::NewString("extra"), nullptr);
        levels->Add(level);
    }
    root->set_Item(Managed::NewString("levels"), levels);
    root->set_Item(Managed::NewString("version"), Managed::BoxValue(3.0));
    return Managed::ToUtf8(Json::Encode(root));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    if (Managed::Initialize("AOT Root Domain") == nullptr)
        return 1;
    Managed::RegisterJsonClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    Save(folder, "configuration", WriteConfiguration());
    // A comma is missing between members, others are doubled, the key a comes twice and null runs
    // straight into an x.
    Save(folder, "lenient", "{\"a\":1 \"b\":[1,,2,],,\"a\":nullx}");
    Save(folder, "escapes", "[\"\\u00e9\\ud83d\\ude00\\q\\/\\b\\f\\n\\r\\t\\\"\\\\\", \"\\u 0e9\", \"\\u12\"]");
    // 1e999 is beyond the range of a double, 4.9e-324 is the smallest one above zero, and
    // 123456789012345678 needs more digits than a double holds exactly.
    Save(folder, "numbers", "[-12.5e1, 1e308, 4.9e-324, -0, 123456789012345678, 1e999, --1, 0.1.2]");
    Save(folder, "keywords", "[true, false, null, True, nul, fals]");
    std::string deep(300, '[');
    deep += std::string(300, ']');
    Save(folder, "deep", deep);
    Save(folder, "unterminated", "{\"open\": [1, 2, {\"x\": \"abc");
    return 0;
}
