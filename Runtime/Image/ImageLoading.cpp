/*
 * Decodes in-memory bytes into whatever storage a target offers, and holds a fixed picture built
 * by a constexpr function as the fallback. LoadImageFromMemory hands the target to the JPEG
 * decoder and, only if that fails, to the PNG one. It does not write the fallback itself; that
 * takes a separate call to WriteMissingImagePicture.
 */
#include "Runtime/Image/ImageLoading.h"

#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/JPEGImage.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <array>
#include <cstring>

namespace
{
// The picture as drawn, top row first: R red, W white.
constexpr char kMissingImageRows[kMissingImageHeight][kMissingImageWidth + 1] = {
    "WWRRRRWW", "WRRWWRRW", "WRRWWRRW", "WWWWRRWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWRRWWW",
};

constexpr std::array<uint8_t, kMissingImagePictureBytes> MakeMissingImagePicture()
{
    std::array<uint8_t, kMissingImagePictureBytes> bytes = {};
    for (int y = 0; y < kMissingImageHeight; ++y) // image row y is picture row 7 - y
            for (int x = 0; x < kMissingImageWidth; ++x)
            {
                // Starting from the last string puts the bottom row first. For y = 0, x = 3 the
                // string is "WWWRRWWW", so bytes 9 to 11 become 255, 0, 0.
                const bool red = kMissingImageRows[kMissingImageHeight - 1 - y][x] == 'R';
                const size_t p = size_t(y * kMissingImageWidth + x) * 3;
                bytes[p] = 255;
                bytes[p + 1] = red ? 0 : 255;
                bytes[p + 2] = red ? 0 : 255;
            }
    return bytes;
}
} // namespace

const std::array<uint8_t, kMissingImagePictureBytes> kMissingImagePicture = MakeMissingImagePicture();

bool LoadImageFromMemory(ImageLoadTarget& target, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;
    return LoadJPEGIntoImage(target, data, size) || LoadPNGIntoImage(target, data, size);
}

bool WriteMissingImagePicture(ImageLoadTarget& target)
{
    const ImageReference view = target.PrepareImage(kMissingImageWidth, kMissingImageHeight, RGB24);
    if (!view.HasData() || view.GetWidth() != kMissingImageWidth || view.GetHeight() != kMissingImageHeight ||
        view.GetFormat() != RGB24)
        return false;
    // Copied row by row because the target may space its rows wider than the packed 24 bytes used
    // here.
    for (int y = 0; y < kMissingImageHeight; ++y)
        std::memcpy(view.GetRowPtr(y), kMissingImagePicture.data() + y * kMissingImageWidth * 3, kMissingImageWidth * 3);
    return true;
}
