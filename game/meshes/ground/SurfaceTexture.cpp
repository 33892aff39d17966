/*
 * Creates the managed object and then fills it through Ctor, which takes the texture from the
 * caller and the size and parameter from SurfaceDefaults.
 */
#include "game/meshes/ground/SurfaceTexture.h"

#include "game/meshes/ground/SurfaceDefaults.h"

SurfaceTexture* SurfaceTexture::New(ZozezEngine::Texture* value)
{
    auto* entry = Managed::New<SurfaceTexture>();
    entry->Ctor(value);
    return entry;
}

void SurfaceTexture::Ctor(ZozezEngine::Texture* value)
{
    texture = value;
    size = ZozezEngine::Vector2(SurfaceDefaults::defaultTextureSizeX, SurfaceDefaults::defaultTextureSizeY);
    flag = false;
    param = SurfaceDefaults::defaultTextureParam;
}
