#include "Runtime/Graphics/TextureGlyphAtlas.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

#include <cstring>
#include <map>
#include <memory>

Texture2D* TextureGlyphAtlas::GetTexture() const
{
    PPtr<Texture2D> reference;
    reference.SetInstanceID(m_TextureInstanceID);
    return reference.Get();
}

int32_t TextureGlyphAtlas::GetDataWidth() const
{
    const Texture2D* texture = GetTexture();
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

int32_t TextureGlyphAtlas::GetDataHeight() const
{
    const Texture2D* texture = GetTexture();
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

bool TextureGlyphAtlas::IsUploaded() const
{
    const Texture2D* texture = GetTexture();
    return texture != nullptr && texture->IsUploaded();
}

void TextureGlyphAtlas::SetKeepsImage(bool keepsImage)
{
    Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return;
    // Without an image the device holds the only copy, so nothing may unload it.
    if (keepsImage)
        texture->SetIsReadable(true);
    else
        texture->SetMadeUnreadable(true);
}

bool TextureGlyphAtlas::InitAlpha8(int32_t width, int32_t height)
{
    Texture2D* texture = GetTexture();
    if (texture == nullptr || !texture->InitTexture(width, height, Alpha8, 0, 1, 0))
        return false;
    // The new image starts empty, not with whatever the allocation held.
    ImageReference image;
    if (texture->GetWriteImageReference(&image, 0, 0))
        for (int32_t row = 0; row < image.GetHeight(); ++row)
            std::memset(image.GetRowPtr(row), 0, size_t(image.GetWidth()));
    return true;
}

void TextureGlyphAtlas::UpdateImageData()
{
    if (Texture2D* texture = GetTexture())
        texture->UpdateImageData();
}

uint8_t* TextureGlyphAtlas::GetWritableImage(int32_t& rowBytes)
{
    rowBytes = 0;
    Texture2D* texture = GetTexture();
    ImageReference image;
    if (texture == nullptr || !texture->GetWriteImageReference(&image, 0, 0))
        return nullptr;
    rowBytes = image.GetRowBytes();
    return image.GetImageData();
}

void TextureGlyphAtlas::UploadRect(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    Texture2D* texture = GetTexture();
    GfxDevice* device = graphics_detail::GetTextureGfxDevice();
    if (texture == nullptr || device == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return;
    device->UploadTextureSubData2D(texture->GetTextureID(), pixels, width * height, 0, x, y, width, height, Alpha8,
                                   texture->GetActiveTextureColorSpace());
}

FontGlyphAtlas* ResolveTextureGlyphAtlas(int32_t textureInstanceID)
{
    static std::map<int32_t, std::unique_ptr<TextureGlyphAtlas>> s_Atlases;
    PPtr<Texture2D> reference;
    reference.SetInstanceID(textureInstanceID);
    if (reference.Get() == nullptr)
        return nullptr;
    std::unique_ptr<TextureGlyphAtlas>& atlas = s_Atlases[textureInstanceID];
    if (atlas == nullptr)
        atlas = std::make_unique<TextureGlyphAtlas>(textureInstanceID);
    return atlas.get();
}
