/*
 * Keeps one mutex-guarded table from engine texture ids to GL names; each access locks it briefly,
 * and only GetOrCreateGLTextureForID calls GL.
 */
#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"

#include "platform/egl/GLESApi.h"

#include <mutex>
#include <unordered_map>

namespace
{
struct TextureIdMapGLES
{
    std::mutex mutex;
    std::unordered_map<TextureID, uint32_t> map;
};

// Built on first use, so static initialisers elsewhere can call in early.
TextureIdMapGLES& TextureIds()
{
    static TextureIdMapGLES ids;
    return ids;
}
} // namespace

uint32_t GetGLTextureForID(TextureID id)
{
    TextureIdMapGLES& ids = TextureIds();
    std::lock_guard<std::mutex> lock(ids.mutex);
    auto it = ids.map.find(id);
    return it == ids.map.end() ? 0u : it->second;
}

void SetGLTextureForID(TextureID id, uint32_t glName)
{
    TextureIdMapGLES& ids = TextureIds();
    std::lock_guard<std::mutex> lock(ids.mutex);
    ids.map[id] = glName;
}

void RemoveGLTextureForID(TextureID id)
{
    TextureIdMapGLES& ids = TextureIds();
    std::lock_guard<std::mutex> lock(ids.mutex);
    // Only the entry goes; the GL texture itself is not deleted.
    ids.map.erase(id);
}

uint32_t GetOrCreateGLTextureForID(TextureID id)
{
    GLuint name = GetGLTextureForID(id);
    if (name == 0)
    {
        glGenTextures(1, &name);
        SetGLTextureForID(id, name);
    }
    return name;
}
