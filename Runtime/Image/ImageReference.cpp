/*
 * Describes pixels it does not own and hands such views to the blitter. The constructor accepts a
 * data pointer only for a positive size and a format with a descriptor, so the blit methods need
 * to test for data alone before calling MakeBlitterImage. Clipped views share the parent's pixels
 * and row stride, which lets BlitImageAt draw part of an image without an intermediate copy.
 */
#include "Runtime/Image/ImageReference.h"

#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstddef>

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && width >= 1 && height >= 1 && HasPixelFormatDescriptor(format))
        m_Data = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    // A negative origin moves to 0 without shortening the size: x = -2, width = 5 gives columns 0
    // to 4. The sums below are 64-bit so that a huge width cannot overflow, and the constructor
    // gives an empty result no data.
    const int cx = x < 0 ? 0 : std::min(x, m_Width);
    const int cy = y < 0 ? 0 : std::min(y, m_Height);
    const int cw = std::max(0, int(std::min<int64_t>(int64_t(cx) + width, m_Width) - cx));
    const int ch = std::max(0, int(std::min<int64_t>(int64_t(cy) + height, m_Height) - cy));
    const int pixelBytes = GetTextureFormatPixelBytes(m_Format);
    return ImageReference(cw, ch, m_RowBytes, m_Format,
                          m_Data + ptrdiff_t(cx) * pixelBytes + ptrdiff_t(cy) * m_RowBytes);
}

void ImageReference::FlipImageY()
{
    if (m_Data == nullptr)
        return;
    // Bytes beyond the last pixel of a row are not swapped, and with an odd height the middle row
    // stays put.
    const size_t bytes = size_t(m_Width) * size_t(GetTextureFormatPixelBytes(m_Format));
    for (int i = 0; i < m_Height / 2; ++i)
        std::swap_ranges(GetRowPtr(i), GetRowPtr(i) + bytes, GetRowPtr(m_Height - 1 - i));
}

BlitterImage MakeBlitterImage(const ImageReference& image)
{
    BlitterImage b;
    b.width = image.GetWidth();
    b.height = image.GetHeight();
    b.rowBytes = image.GetRowBytes();
    b.format = GetPixelFormatForTextureFormat(image.GetFormat());
    b.data = image.GetImageData();
    return b;
}

void ImageReference::BlitImage(const ImageReference& source, int mode)
{
    if (m_Data == nullptr || !source.HasData())
        return;
    BlitImageRaw(MakeBlitterImage(*this), MakeBlitterImage(source), mode);
}

void ImageReference::BlitImageAt(const ImageReference& source, int x, int y)
{
    if (m_Data == nullptr || !source.HasData())
        return;
    IntRect part;
    if (!IntersectRect(IntRect{x, y, source.GetWidth(), source.GetHeight()}, IntRect{0, 0, m_Width, m_Height}, &part))
        return;
    const ImageReference dst = ClipImage(part.x, part.y, part.width, part.height);
    // A source 4 wide drawn at x = -1 leaves part.x = 0 and a width of 3, so reading starts at
    // source column 0 - (-1) = 1.
    const ImageReference src = source.ClipImage(part.x - x, part.y - y, part.width, part.height);
    BlitImageRaw(MakeBlitterImage(dst), MakeBlitterImage(src), kBlitModeNoScale);
}

bool IntersectRect(const IntRect& a, const IntRect& b, IntRect* out)
{
    const int64_t x0 = std::max(a.x, b.x);
    const int64_t y0 = std::max(a.y, b.y);
    const int64_t x1 = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t y1 = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    *out = IntRect{int(x0), int(y0), int(std::max<int64_t>(0, x1 - x0)), int(std::max<int64_t>(0, y1 - y0))};
    // Touching edges count as no overlap; out is written either way, with a size of 0 on an empty
    // axis.
    return x1 > x0 && y1 > y0;
}
