/*
 * Keeps one capability record and one cached extension string for the process, each in a
 * function-local static built on first use. FinalizeGraphicsCaps derives its flag from other
 * fields of the record, so it must run after they are filled. Extension lookups fetch the string
 * through the installed query when first needed; a mutex guards that cache, but not the record.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Platform/SystemInfo.h"

#include <cstring>
#include <mutex>

namespace
{
GraphicsCaps& CapsStorage()
{
    static GraphicsCaps caps;
    return caps;
}

struct ExtensionCache
{
    std::mutex mutex;
    GLExtensionStringQuery query = nullptr;
    std::string text;
    bool fetched = false;
    bool available = false;
};

ExtensionCache& Extensions()
{
    static ExtensionCache cache;
    return cache;
}
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i <= 14; ++i)
        supportsTextureFormat[i] = true;
    supportsRenderTextureFormat[kRTFormatDefault] = true;
    supportsRenderTextureFormat[kRTFormatDefaultHDR] = true;
}

GraphicsCaps& GetGraphicsCaps()
{
    return CapsStorage();
}

void ResetGraphicsCaps()
{
    // Assigns in place, so references already taken from GetGraphicsCaps stay valid.
    CapsStorage() = GraphicsCaps();
}

std::string CheckGraphicsCapsSupported(const GraphicsCaps&)
{
    return std::string();
}

void FinalizeGraphicsCaps(GraphicsCaps& caps)
{
    const int32_t memoryMB = GetPhysicalMemoryMB();
    // A memory size of 0 does not block the flag: with the other conditions met, 0 and 450 give
    // true, 449 gives false.
    caps.hasInstancingFeatures = caps.shaderCaps >= 30 && caps.supportsRenderTextureFormat[kRTFormatDepth] &&
                                 caps.hasShaderFeatureA && caps.hasShaderFeatureB && caps.hasShaderFeatureC &&
                                 (memoryMB == 0 || memoryMB >= 450);
}

bool FindExtensionWord(const char* extensions, const char* name)
{
    // An empty name would match without moving start forward, and the loop could run forever.
    if (extensions == nullptr || name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* start = extensions;
    for (;;)
    {
        const char* hit = std::strstr(start, name);
        if (hit == nullptr)
            return false;
        const char* end = hit + length;
        if ((hit == start || hit[-1] == ' ') && (*end == ' ' || *end == '\0'))
            return true;
        start = end;
    }
}

bool QueryGLExtension(const char* name)
{
    ExtensionCache& cache = Extensions();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.fetched && cache.query != nullptr)
    {
        // Runs with the lock held, so the query must not call back into the functions that take
        // it. A null result is remembered too and not asked for again until the cache is reset.
        const char* text = cache.query();
        cache.fetched = true;
        cache.available = text != nullptr;
        cache.text = text ? text : "";
    }
    if (!cache.available)
        return false;
    return FindExtensionWord(cache.text.c_str(), name);
}

void SetGLExtensionStringQuery(GLExtensionStringQuery query)
{
    ExtensionCache& cache = Extensions();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.query = query;
    cache.fetched = false;
    cache.available = false;
    cache.text.clear();
}

void ResetGLExtensionCache()
{
    ExtensionCache& cache = Extensions();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The query stays installed, so the next lookup fetches afresh.
    cache.fetched = false;
    cache.available = false;
    cache.text.clear();
}
