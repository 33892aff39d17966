#pragma once
// Video frames in memory (32-bit BGRA, rows possibly padded) and the texture cache that
// would turn them into textures without a copy. This host has no such cache: it reports
// itself unsupported and makes nothing, so frames reach textures by upload. Pixel buffers
// are immutable once shared; any thread.

#include <cstdint>
#include <memory>
#include <vector>

namespace CoreVideo
{

constexpr uint32_t kPixelFormat32BGRA = 0x42475241; // 'BGRA'

struct PixelBuffer
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    uint32_t pixelFormat = kPixelFormat32BGRA;
    std::vector<uint8_t> bytes; // bytesPerRow × height
};

// A BGRA buffer of that size with rows of width × 4 bytes, cleared; null for a size <= 0.
std::shared_ptr<PixelBuffer> MakePixelBuffer(int32_t width, int32_t height);

// Status codes of the texture cache (0 success).
constexpr int32_t kReturnUnsupported = -6660;

struct TextureCache;
struct CacheTexture;

bool TextureCacheSupported();
// Null with the status in *status: this host has no texture cache.
std::shared_ptr<TextureCache> CreateTextureCache(int32_t* status);
std::shared_ptr<CacheTexture> CreateTextureFromImage(TextureCache& cache, const PixelBuffer& image, int32_t width,
                                                     int32_t height, int32_t* status);

} // namespace CoreVideo
