#pragma once
// The texture that a dynamic font packs its glyphs into, seen from the font: an
// Alpha8 image that can be (re)created, written rectangle by rectangle and handed
// to the device. The texture library answers its Texture2D through this interface
// (TextHooks::resolveGlyphAtlas); MemoryGlyphAtlas keeps everything in memory and
// serves tools, tests and batch runs without a device. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

class FontGlyphAtlas
{
public:
    virtual ~FontGlyphAtlas() = default;

    // Size of the texture's image.
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    // Whether the device holds the texture.
    virtual bool IsUploaded() const = 0;
    // keepsImage true: the texture becomes readable (glyphs are written into its image);
    // false: it is marked never to be unloaded, since only the device holds its pixels.
    virtual void SetKeepsImage(bool keepsImage) = 0;
    // Recreates the texture as Alpha8 of the size, without mip levels; false on failure.
    virtual bool InitAlpha8(int32_t width, int32_t height) = 0;
    // Uploads the texture's image to the device.
    virtual void UpdateImageData() = 0;
    // The writable image (row y at pixels + y * rowBytes, row 0 first in memory), or
    // null when the texture keeps no image. Valid until the next InitAlpha8.
    virtual uint8_t* GetWritableImage(int32_t& rowBytes) = 0;
    // Replaces a rectangle of the device texture with tightly packed Alpha8 pixels.
    virtual void UploadRect(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};

// An atlas held in memory: the image and a second buffer standing for the device
// texture, so both upload paths can be observed.
class MemoryGlyphAtlas : public FontGlyphAtlas
{
public:
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    bool IsUploaded() const override { return m_Uploaded; }
    void SetKeepsImage(bool keepsImage) override { m_KeepsImage = keepsImage; }
    bool InitAlpha8(int32_t width, int32_t height) override;
    void UpdateImageData() override;
    uint8_t* GetWritableImage(int32_t& rowBytes) override;
    void UploadRect(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The device copy; pixel (x, y) at y * width + x.
    const std::vector<uint8_t>& GetDevicePixels() const { return m_Device; }
    uint8_t DevicePixel(int32_t x, int32_t y) const { return m_Device[size_t(y) * size_t(m_Width) + size_t(x)]; }
    bool KeepsImage() const { return m_KeepsImage; }

    // Counters of what the font asked.
    int initCount = 0;
    int updateCount = 0;
    int uploadRectCount = 0;
    // When set, InitAlpha8 fails.
    bool failInit = false;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_Uploaded = false;
    bool m_KeepsImage = false;
    std::vector<uint8_t> m_Image;
    std::vector<uint8_t> m_Device;
};
