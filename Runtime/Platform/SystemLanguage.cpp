#include "Runtime/Platform/SystemLanguage.h"

#include "Runtime/Platform/PlatformNames.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct LanguageEntry
{
    const char* code;
    int32_t language;
};

// First match wins; several codes share a number.
constexpr LanguageEntry kLanguageTable[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
static_assert(sizeof(kLanguageTable) / sizeof(kLanguageTable[0]) == 44, "language table has 44 entries");

// The user's first preferred language name, or "" when none is set.
std::string PreferredLanguageName()
{
    for (const char* variable : PlatformNames::kLanguageVariables)
    {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        // $LANGUAGE is a colon-separated priority list.
        std::string name(value);
        const size_t colon = name.find(':');
        if (colon != std::string::npos)
            name.resize(colon);
        if (!name.empty())
            return name;
    }
    return std::string();
}
} // namespace

int32_t LanguageFromLocaleName(const char* name)
{
    if (name == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageEntry& entry : kLanguageTable)
        if (std::strncmp(name, entry.code, 2) == 0)
            return entry.language;
    return kSystemLanguageUnknown;
}

int32_t GetSystemLanguage()
{
    static const int32_t language = LanguageFromLocaleName(PreferredLanguageName().c_str());
    return language;
}
