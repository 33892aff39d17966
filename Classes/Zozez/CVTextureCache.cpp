/*
 * Wraps the platform's texture cache so that a failure becomes a printed line and a null pointer,
 * and callers test pointers instead of status codes. A cache is made first, then a frame or a
 * fresh pixel buffer is turned into a cache texture, and the last lookup picks the native name for
 * the selected API. Both lookups give 0 here, which callers take as no texture.
 */
#include "Classes/Zozez/CVTextureCache.h"

#include "Classes/Zozez/DisplayManager.h"
#include "foundation/Logging/LogAssert.h"

bool CVTextureCacheSupported()
{
    return CoreVideo::TextureCacheSupported();
}

std::shared_ptr<CoreVideo::TextureCache> MakeCVTextureCache()
{
    int32_t status = 0;
    std::shared_ptr<CoreVideo::TextureCache> cache = CoreVideo::CreateTextureCache(&status);
    if (!cache)
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d", status);
    return cache;
}

// Does no work, but keeps its place in the sampler's sequence between dropping the old texture and
// making the next.
void ClearCVTextureCache(CoreVideo::TextureCache*) {}

std::shared_ptr<CoreVideo::CacheTexture> MakeTextureFromCVImage(CoreVideo::TextureCache* cache,
                                                                const CoreVideo::PixelBuffer* image, int32_t width,
                                                                int32_t height)
{
    // Both pointers are dereferenced in the call below, so a missing cache or image has to end
    // here.
    if (cache == nullptr || image == nullptr)
        return nullptr;
    int32_t status = 0;
    std::shared_ptr<CoreVideo::CacheTexture> texture =
        CoreVideo::CreateTextureFromImage(*cache, *image, width, height, &status);
    if (!texture)
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", status);
    return texture;
}

std::shared_ptr<CoreVideo::PixelBuffer> MakeCVPixelBuffer(int32_t width, int32_t height)
{
    return CoreVideo::MakePixelBuffer(width, height);
}

// The buffer is handed out before the texture is tried, and the caller's pointer shares ownership
// of it. With a null pixelBuffer, this function's own reference ends on return.
std::shared_ptr<CoreVideo::CacheTexture> MakeCVRenderTarget(CoreVideo::TextureCache* cache, int32_t width,
                                                            int32_t height,
                                                            std::shared_ptr<CoreVideo::PixelBuffer>* pixelBuffer)
{
    std::shared_ptr<CoreVideo::PixelBuffer> buffer = MakeCVPixelBuffer(width, height);
    if (pixelBuffer != nullptr)
        *pixelBuffer = buffer;
    return MakeTextureFromCVImage(cache, buffer.get(), width, height);
}

uint32_t GetGLTextureFromCVTextureCache(const CoreVideo::CacheTexture*)
{
    ZZ_ASSERT(ZozezSelectedRenderingAPI() != apiMetal);
    return 0;
}

intptr_t GetMetalTextureFromCVTextureCache(const CoreVideo::CacheTexture*)
{
    ZZ_ASSERT(ZozezSelectedRenderingAPI() == apiMetal);
    return 0;
}

// Choosing by the selected API also keeps the assertion inside the chosen lookup satisfied.
intptr_t GetTextureFromCVTexture(const CoreVideo::CacheTexture* texture)
{
    if (ZozezSelectedRenderingAPI() == apiMetal)
        return GetMetalTextureFromCVTextureCache(texture);
    return static_cast<intptr_t>(GetGLTextureFromCVTextureCache(texture));
}

bool CVTextureIsFlipped(const CoreVideo::CacheTexture*)
{
    return false;
}
