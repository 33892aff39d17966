/*
 * Maps keyword names to small dense indices through one lazily built registry, with a map for name
 * to index and a vector for the way back. Both lookups go through GetKeywordRegistry, which enters
 * the built-ins first, so they take indices 0 to 18. The enabled set is a separate static that
 * CleanupShaderKeywords leaves alone.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Registered in this order when the registry is made, so their indices are fixed.
constexpr const char* kBuiltinShaderKeywords[] = {
    "SPOT",          "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",           "POINT_COOKIE",
    "SHADOWS_OFF",   "SHADOWS_DEPTH",  "SHADOWS_SCREEN",     "SHADOWS_CUBE",    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON",   "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",  "HDR_LIGHT_PREPASS_ON",
};
static_assert(sizeof(kBuiltinShaderKeywords) / sizeof(kBuiltinShaderKeywords[0]) == 19);

struct KeywordRegistry
{
    std::map<std::string, int> indices;
    // Points at the keys inside indices; map nodes do not move on insertion, so the pointers stay
    // valid as names are added.
    std::vector<const std::string*> names;
};

std::unique_ptr<KeywordRegistry>& KeywordRegistrySlot()
{
    static std::unique_ptr<KeywordRegistry> registry;
    return registry;
}

int RegisterKeyword(KeywordRegistry& registry, const char* name)
{
    auto it = registry.indices.find(name);
    if (it != registry.indices.end())
        return it->second;
    const int count = int(registry.names.size());
    // A full registry answers 64 without storing the name, and ShaderKeywordSet ignores that
    // index.
    if (count >= kMaxShaderKeywords)
        return count;
    auto inserted = registry.indices.emplace(name, count).first;
    registry.names.push_back(&inserted->first);
    return count;
}

KeywordRegistry& GetKeywordRegistry()
{
    auto& slot = KeywordRegistrySlot();
    if (!slot)
    {
        slot = std::make_unique<KeywordRegistry>();
        for (const char* name : kBuiltinShaderKeywords)
            RegisterKeyword(*slot, name);
    }
    return *slot;
}
} // namespace

int GetShaderKeywordIndex(const char* name)
{
    return RegisterKeyword(GetKeywordRegistry(), name != nullptr ? name : "");
}

const char* GetShaderKeywordName(int index)
{
    const KeywordRegistry& registry = GetKeywordRegistry();
    if (index < 0 || index >= int(registry.names.size()))
        return nullptr;
    return registry.names[size_t(index)]->c_str();
}

void CleanupShaderKeywords()
{
    // Pointers from GetShaderKeywordName dangle after this, and indices from 19 up may later go to
    // other names.
    KeywordRegistrySlot().reset();
}

ShaderKeywordSet& GlobalShaderKeywords()
{
    static ShaderKeywordSet keywords;
    return keywords;
}
