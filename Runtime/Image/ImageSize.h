#pragma once
// Byte sizes of images and mip chains in every texture format, and the checks the
// texture readers run on data from files before trusting it. Pure functions, any thread.

#include <cstdint>

// Largest edge, in pixels, that texture data read from a file may have.
constexpr int kMaxTextureDataDimension = 16384;

// Size of one image of that shape (0 for numbers that are not formats). Sizes that do not fit
// in 32 bits are the caller's fault: use CalculateImageSize64 for data from outside.
int CalculateImageSize(int width, int height, int format);
// The same in 64 bits; 0 for non-positive sizes.
int64_t CalculateImageSize64(int64_t width, int64_t height, int format);
// As CalculateImageSize, with RGB24 and BGR24 sized as four bytes per pixel.
int CalculateImageSizeForUpload(int width, int height, int format);
// One plus the highest set bit of the largest argument; 0 when all are 0.
int CalculateMipMapCount3D(uint32_t width, uint32_t height, uint32_t depth);
// Total size of the first levelCount levels (also the offset of level levelCount).
int CalculateMipMapsSize(int width, int height, int format, int levelCount);
int CalculateImageSizeWithMipMaps(int width, int height, int format);

// What a texture header read from a file claims about its pixel data.
struct TextureDataLayout
{
    int format = 0;
    int width = 0;
    int height = 0;
    int depth = 1;       // slices per level (3D textures); each level halves it down to 1
    bool mipMap = false; // each image holds a full chain
    int imageCount = 1;  // cube faces or frames, one after another
};

enum class TextureDataError
{
    kNone,
    kInvalidFormat,
    kInvalidDimensions,
    kTooLarge,
    kImageSizeMismatch,
    kByteCountMismatch,
};

// Bytes of one image (all its levels and slices) of the layout; -1 when the layout is invalid
// or the size does not fit in a signed 32-bit count.
int64_t CalculateTextureImageSize(const TextureDataLayout& layout);
// Checks a header against its data: valid format, edges 1..kMaxTextureDataDimension, depth and
// image count at least 1, the whole block within a signed 32-bit size; completeImageSize (the
// stored size of one image, -1 to skip the check) equal to the computed one; and byteCount
// exactly imageCount times that size.
TextureDataError ValidateTextureData(const TextureDataLayout& layout, int64_t completeImageSize, int64_t byteCount);
// A fixed English sentence for logs.
const char* GetTextureDataErrorMessage(TextureDataError error);
