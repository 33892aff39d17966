#pragma once
// The dynamic font's glyph texture as a Texture2D: the font code sees it through
// FontGlyphAtlas. Glyph pixels go into the texture's image (kept readable, uploaded
// after changes) or, when the device keeps no texture images, straight into the device
// texture (the texture is then marked so it is never unloaded). The atlas holds the
// texture's instance identifier and resolves it on every call, so a destroyed texture
// reads as an empty, failing atlas. Main thread.

#include "Runtime/Text/FontGlyphAtlas.h"

class Texture2D;

class TextureGlyphAtlas : public FontGlyphAtlas
{
public:
    explicit TextureGlyphAtlas(int32_t textureInstanceID) : m_TextureInstanceID(textureInstanceID) {}

    int32_t GetDataWidth() const override;
    int32_t GetDataHeight() const override;
    bool IsUploaded() const override;
    void SetKeepsImage(bool keepsImage) override;
    bool InitAlpha8(int32_t width, int32_t height) override;
    void UpdateImageData() override;
    uint8_t* GetWritableImage(int32_t& rowBytes) override;
    void UploadRect(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height) override;

    Texture2D* GetTexture() const;

private:
    int32_t m_TextureInstanceID;
};

// The atlas of a texture identifier for the text hooks: null when the identifier does not
// resolve to a Texture2D. Atlases live for the process (one per identifier asked for).
FontGlyphAtlas* ResolveTextureGlyphAtlas(int32_t textureInstanceID);
