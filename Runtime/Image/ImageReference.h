#pragma once
// A non-owning view of one image level: format, size, row bytes and the first byte of
// row 0 (the bottom row of the picture). Views of formats without a pixel-format
// descriptor, of empty size or over a null pointer hold no data and every pixel
// operation on them does nothing. The viewed memory must outlive the view.

#include <cstddef>
#include <cstdint>

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int row) const { return m_Data + ptrdiff_t(row) * m_RowBytes; }
    bool HasData() const { return m_Data != nullptr; }

    // The part (x, y, width, height) clipped to this view; empty when nothing remains.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // Reverses the row order in place (only width x pixel bytes of each row move).
    void FlipImageY();
    // Converts and scales source into this view (mode: BlitMode).
    void BlitImage(const ImageReference& source, int mode = 0);
    // Copies source with its corner at (x, y), clipped, converting but not scaling.
    void BlitImageAt(const ImageReference& source, int x, int y);

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

struct BlitterImage;
// The blitter record of a view (its pixel-format descriptor and geometry).
BlitterImage MakeBlitterImage(const ImageReference& image);

// Intersection of two integer rectangles (x, y, width, height); false when empty.
struct IntRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
bool IntersectRect(const IntRect& a, const IntRect& b, IntRect* out);
