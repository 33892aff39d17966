/*
 * Passes texture operations on to engine calls, adding only size dispatch, default arguments and
 * mip arithmetic. Size queries on the base class check for a RenderTexture and hand over to its
 * own methods. Both Texture2D constructors end in one create call, and the whole-level SetPixels
 * works out a block and uses the block overload.
 */
#include "managed/engine/Texture.h"

#include "managed/engine/calls/TextureCalls.h"

namespace ZozezEngine
{

int32_t Texture::get_width()
{
    // The method is not virtual in C++, so a RenderTexture reached through a Texture pointer has
    // to be recognised at run time. The call then binds to RenderTexture's own method and cannot
    // come back here.
    if (auto* renderTexture = Managed::As<RenderTexture>(this))
        return renderTexture->get_width();
    return Calls::Texture_Internal_GetWidth(this);
}

int32_t Texture::get_height()
{
    if (auto* renderTexture = Managed::As<RenderTexture>(this))
        return renderTexture->get_height();
    return Calls::Texture_Internal_GetHeight(this);
}

void Texture::set_filterMode(int32_t value)
{
    Calls::Texture_set_filterMode(this, value);
}

void Texture::set_anisoLevel(int32_t value)
{
    Calls::Texture_set_anisoLevel(this, value);
}

void Texture::set_wrapMode(int32_t value)
{
    Calls::Texture_set_wrapMode(this, value);
}

void* Texture::GetNativeTexturePtr()
{
    return Calls::Texture_GetNativeTexturePtr(this);
}

int32_t Texture::GetNativeTextureID()
{
    return Calls::Texture_GetNativeTextureID(this);
}

void Texture2D::Ctor(int32_t width, int32_t height)
{
    CtorFormat(width, height, 5, true);
}

void Texture2D::CtorFormat(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    Calls::Texture2D_Internal_Create(this, width, height, format, mipmap ? 1 : 0, 0, 0);
}

// Allocates the managed object first, because the constructor passes it to the engine's create
// call.
Texture2D* Texture2D::New(int32_t width, int32_t height)
{
    Texture2D* texture = Managed::New<Texture2D>();
    texture->Ctor(width, height);
    return texture;
}

Texture2D* Texture2D::get_whiteTexture()
{
    return Calls::Texture2D_get_whiteTexture();
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    return Calls::Texture2D_GetPixelBilinear(this, u, v);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Managed::Array<Color>* colors,
                          int32_t miplevel)
{
    Calls::Texture2D_SetPixels(this, x, y, blockWidth, blockHeight, colors, miplevel);
}

void Texture2D::SetPixels(Managed::Array<Color>* colors, int32_t miplevel)
{
    // Keeping the low five bits holds the shift within 0 to 31, as shifting a 32-bit value further
    // is undefined in C++. Level 33 therefore acts as 1, and -1 as 31.
    const uint32_t shift = uint32_t(miplevel) & 31u;
    int32_t width = get_width() >> shift;
    int32_t height = get_height() >> shift;
    // Small sides reach zero before large ones: a 256 x 64 texture at level 7 gives 2 x 0, which
    // becomes 2 x 1.
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    SetPixels(0, 0, width, height, colors, miplevel);
}

bool Texture2D::LoadImage(Managed::Array<uint8_t>* data)
{
    return Calls::Texture2D_LoadImage(this, data);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    Calls::Texture2D_Apply(this, updateMipmaps ? 1 : 0, makeNoLongerReadable ? 1 : 0);
}

int32_t RenderTexture::get_width()
{
    return Calls::RenderTexture_Internal_GetWidth(this);
}

int32_t RenderTexture::get_height()
{
    return Calls::RenderTexture_Internal_GetHeight(this);
}
} // namespace ZozezEngine
