#include "managed/engine/Texture.h"

namespace ZozezEngine
{
namespace
{
using TextureSizeFn = int32_t (*)(Object*);
} // namespace

int32_t Texture::get_width()
{
    if (auto* renderTexture = Managed::As<RenderTexture>(this))
        return renderTexture->get_width();
    return ZZ_ENGINE_CALL(TextureSizeFn, "ZozezEngine.Texture::Internal_GetWidth(ZozezEngine.Texture)")(this);
}

int32_t Texture::get_height()
{
    if (auto* renderTexture = Managed::As<RenderTexture>(this))
        return renderTexture->get_height();
    return ZZ_ENGINE_CALL(TextureSizeFn, "ZozezEngine.Texture::Internal_GetHeight(ZozezEngine.Texture)")(this);
}

void Texture::set_filterMode(int32_t value)
{
    using Fn = void (*)(Texture*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture::set_filterMode(ZozezEngine.FilterMode)")(this, value);
}

void Texture::set_anisoLevel(int32_t value)
{
    using Fn = void (*)(Texture*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture::set_anisoLevel(System.Int32)")(this, value);
}

void Texture::set_wrapMode(int32_t value)
{
    using Fn = void (*)(Texture*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture::set_wrapMode(ZozezEngine.TextureWrapMode)")(this, value);
}

void* Texture::GetNativeTexturePtr()
{
    using Fn = void* (*)(Texture*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture::GetNativeTexturePtr()")(this);
}

int32_t Texture::GetNativeTextureID()
{
    using Fn = int32_t (*)(Texture*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture::GetNativeTextureID()")(this);
}

namespace
{
using CreateTextureFn = void (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t, void*);
} // namespace

void Texture2D::Ctor(int32_t width, int32_t height)
{
    CtorFormat(width, height, 5, true);
}

void Texture2D::CtorFormat(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    ZZ_ENGINE_CALL(CreateTextureFn,
                   "ZozezEngine.Texture2D::Internal_Create(ZozezEngine.Texture2D,System.Int32,System.Int32,"
                   "ZozezEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")
    (this, width, height, format, mipmap ? 1 : 0, 0, nullptr);
}

Texture2D* Texture2D::New(int32_t width, int32_t height)
{
    Texture2D* texture = Managed::New<Texture2D>();
    texture->Ctor(width, height);
    return texture;
}

Texture2D* Texture2D::get_whiteTexture()
{
    using Fn = Texture2D* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture2D::get_whiteTexture()")();
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    using Fn = Color (*)(Texture2D*, float, float);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)")(this, u, v);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Managed::Array<Color>* colors,
                          int32_t miplevel)
{
    using Fn = void (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, Managed::Array<Color>*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                       "ZozezEngine.Color[],System.Int32)")
    (this, x, y, blockWidth, blockHeight, colors, miplevel);
}

void Texture2D::SetPixels(Managed::Array<Color>* colors, int32_t miplevel)
{
    const uint32_t shift = uint32_t(miplevel) & 31u;
    int32_t width = get_width() >> shift;
    int32_t height = get_height() >> shift;
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    SetPixels(0, 0, width, height, colors, miplevel);
}

bool Texture2D::LoadImage(Managed::Array<uint8_t>* data)
{
    using Fn = bool (*)(Texture2D*, Managed::Array<uint8_t>*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture2D::LoadImage(System.Byte[])")(this, data);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    using Fn = void (*)(Texture2D*, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Texture2D::Apply(System.Boolean,System.Boolean)")
    (this, updateMipmaps ? 1 : 0, makeNoLongerReadable ? 1 : 0);
}

int32_t RenderTexture::get_width()
{
    return ZZ_ENGINE_CALL(TextureSizeFn,
                          "ZozezEngine.RenderTexture::Internal_GetWidth(ZozezEngine.RenderTexture)")(this);
}

int32_t RenderTexture::get_height()
{
    return ZZ_ENGINE_CALL(TextureSizeFn,
                          "ZozezEngine.RenderTexture::Internal_GetHeight(ZozezEngine.RenderTexture)")(this);
}
} // namespace ZozezEngine
