/*
 * Hands out tag ids from one map whose ordering ignores case, so "Queue" and "queue" share an
 * entry and an id.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Utilities/Word.h"

#include <map>
#include <string>

namespace
{
struct TagTextLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, int, TagTextLess>& TagRegistry()
{
    static std::map<std::string, int, TagTextLess> registry;
    return registry;
}
} // namespace

int GetShaderTagID(const char* text)
{
    auto& registry = TagRegistry();
    std::string key = text != nullptr ? text : "";
    auto it = registry.lower_bound(key);
    if (it != registry.end() && StrICmp(it->first.c_str(), key.c_str()) == 0)
        return it->second;
    // Entries are never removed singly, so the size is the next unused id.
    const int id = int(registry.size());
    registry.emplace_hint(it, std::move(key), id);
    return id;
}

const char* GetShaderTagName(int id)
{
    // The map is ordered by text, so finding an id takes a full scan. The returned pointer lasts
    // until ClearShaderTags.
    for (const auto& entry : TagRegistry())
        if (entry.second == id)
            return entry.first.c_str();
    return "<unknown tag>";
}

void ClearShaderTags()
{
    TagRegistry().clear();
}
