/*
 * Manages the pixel memory behind an ImageReference: buffers come from AllocateImagePixels, leave
 * through Free, and have one owner at a time. A shape without a buffer is a normal state, left by
 * an unusable size or format or a failed allocation, so callers have to test for data.
 */
#include "Runtime/Image/Image.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Image/TextureFormat.h"

#include <utility>

namespace
{
uint8_t* AllocateImagePixels(int width, int height, int format)
{
    if (width <= 0 || height <= 0 || !HasPixelFormatDescriptor(format))
        return nullptr;
    const size_t size = size_t(width) * size_t(height) * size_t(GetTextureFormatPixelBytes(format)) + kImagePadding;
    return static_cast<uint8_t*>(
        MallocWithLabel(size, 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
} // namespace

Image::Image(int width, int height, int format)
    : ImageReference(width, height, GetTextureFormatRowBytes(width, format), format, nullptr)
{
    m_Data = AllocateImagePixels(width, height, format);
}

Image::~Image()
{
    Free();
}

Image::Image(Image&& other) noexcept : ImageReference(other)
{
    // The copied view still points at the same pixels; clearing other's pointer leaves one owner,
    // so the buffer is freed once.
    other.m_Data = nullptr;
}

Image& Image::operator=(Image&& other) noexcept
{
    if (this != &other)
    {
        Free();
        static_cast<ImageReference&>(*this) = other;
        other.m_Data = nullptr;
    }
    return *this;
}

void Image::Free()
{
    FreeWithLabel(m_Data, kMemNewDelete);
    m_Data = nullptr;
}

void Image::SetImageDimensions(int width, int height, int format, bool exactSize)
{
    // Taken before the fields change, and from the last shape rather than the allocation. At 4
    // bytes a pixel, 8 x 8 gives 4 + 8 * 32 = 260 and 4 x 4 gives 68, so shrinking keeps the
    // buffer unless exactSize is set; growing back compares 68 with 260 and reallocates.
    const int64_t oldSize = GetTextureFormatPixelBytes(m_Format) + int64_t(m_Height) * m_RowBytes;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetTextureFormatRowBytes(width, format);
    const int64_t newSize = GetTextureFormatPixelBytes(format) + int64_t(height) * m_RowBytes;

    const bool wantsBuffer = width > 0 && height > 0 && HasPixelFormatDescriptor(format);
    const bool keep = wantsBuffer && m_Data != nullptr && (exactSize ? oldSize == newSize : oldSize >= newSize);
    if (keep)
        return;
    Free();
    m_Data = AllocateImagePixels(width, height, format);
}

void Image::ReformatImage(const ImageReference& source, int width, int height, int format, int mode)
{
    uint8_t* pixels = AllocateImagePixels(width, height, format);
    ImageReference target(width, height, GetTextureFormatRowBytes(width, format), format, pixels);
    // After a failed allocation target has no data and this does nothing; the image then ends with
    // the new shape and no buffer.
    target.BlitImage(source, mode);
    // Only now may the old buffer go: source may be this image.
    Free();
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetTextureFormatRowBytes(width, format);
    m_Data = pixels;
}

void Image::ReformatImage(int width, int height, int format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ReformatImage(*this, width, height, format, mode);
}
