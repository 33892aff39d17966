/*
 * Allocates zero-filled frames in ordinary memory and answers the texture cache calls with
 * failure, so callers have to upload frames themselves.
 */
#include "platform/video/PixelBuffer.h"

namespace CoreVideo
{

std::shared_ptr<PixelBuffer> MakePixelBuffer(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = width * 4;
    // The factors are widened to size_t before they are multiplied; a 640 by 360 frame has rows of
    // 2560 bytes and 921600 bytes in total.
    buffer->bytes.assign(static_cast<size_t>(buffer->bytesPerRow) * static_cast<size_t>(height), 0);
    return buffer;
}

bool TextureCacheSupported()
{
    return false;
}

std::shared_ptr<TextureCache> CreateTextureCache(int32_t* status)
{
    if (status != nullptr)
        *status = kReturnUnsupported;
    return nullptr;
}

std::shared_ptr<CacheTexture> CreateTextureFromImage(TextureCache&, const PixelBuffer&, int32_t, int32_t,
                                                     int32_t* status)
{
    if (status != nullptr)
        *status = kReturnUnsupported;
    return nullptr;
}

} // namespace CoreVideo
