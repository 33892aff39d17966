#include "Runtime/Text/FontGlyphAtlas.h"

#include <cstring>

bool MemoryGlyphAtlas::InitAlpha8(int32_t width, int32_t height)
{
    ++initCount;
    if (failInit || width <= 0 || height <= 0)
        return false;
    m_Width = width;
    m_Height = height;
    m_Image.assign(size_t(width) * size_t(height), 0);
    m_Device.assign(size_t(width) * size_t(height), 0);
    m_Uploaded = false;
    return true;
}

void MemoryGlyphAtlas::UpdateImageData()
{
    ++updateCount;
    if (m_KeepsImage)
        m_Device = m_Image;
    m_Uploaded = m_Width > 0;
}

uint8_t* MemoryGlyphAtlas::GetWritableImage(int32_t& rowBytes)
{
    rowBytes = m_Width;
    return m_KeepsImage && !m_Image.empty() ? m_Image.data() : nullptr;
}

void MemoryGlyphAtlas::UploadRect(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    ++uploadRectCount;
    // The device rejects rectangles outside the texture; so does this stand-in.
    if (pixels == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_Width ||
        y + height > m_Height)
        return;
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&m_Device[size_t(y + row) * size_t(m_Width) + size_t(x)], pixels + size_t(row) * size_t(width),
                    size_t(width));
}
