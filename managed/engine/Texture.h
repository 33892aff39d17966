#pragma once
// ZozezEngine.Texture, ZozezEngine.Texture2D and ZozezEngine.RenderTexture: image sizes,
// sampling settings, device handles, and the pixels, decoding and upload of 2D textures
// made by scripts. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/Object.h"

namespace ZozezEngine
{
class Texture : public Object
{
    ZZ_CLASS(Texture, Object);

public:
    // Overridden by RenderTexture (dispatched on the object's class).
    int32_t get_width();
    ZZ_METHOD(get_width);
    int32_t get_height();
    ZZ_METHOD(get_height);
    // 0 point, 1 bilinear, 2 trilinear.
    void set_filterMode(int32_t value);
    ZZ_METHOD(set_filterMode);
    void set_anisoLevel(int32_t value);
    ZZ_METHOD(set_anisoLevel);
    // 0 repeat, 1 clamp.
    void set_wrapMode(int32_t value);
    ZZ_METHOD(set_wrapMode);
    void* GetNativeTexturePtr();
    ZZ_METHOD(GetNativeTexturePtr);
    int32_t GetNativeTextureID();
    ZZ_METHOD(GetNativeTextureID);
};

class Texture2D : public Texture
{
    ZZ_CLASS_EX(Texture2D, Texture, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Format 5 (ARGB32) with mipmaps; a bad size raises ZozezException.
    void Ctor(int32_t width, int32_t height);
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorFormat(int32_t width, int32_t height, int32_t format, bool mipmap);
    ZZ_METHOD_NAMED(".ctor", CtorFormat);
    static Texture2D* New(int32_t width, int32_t height);

    static Texture2D* get_whiteTexture();
    ZZ_METHOD(get_whiteTexture);
    Color GetPixelBilinear(float u, float v);
    ZZ_METHOD(GetPixelBilinear);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Managed::Array<Color>* colors,
                   int32_t miplevel);
    ZZ_METHOD_SIG(SetPixels, void(int32_t, int32_t, int32_t, int32_t, Managed::Array<Color>*, int32_t));
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Managed::Array<Color>* colors)
    {
        SetPixels(x, y, blockWidth, blockHeight, colors, 0);
    }
    ZZ_METHOD_SIG(SetPixels, void(int32_t, int32_t, int32_t, int32_t, Managed::Array<Color>*));
    // The whole of mip level miplevel (its size from the texture's, at least 1 x 1).
    void SetPixels(Managed::Array<Color>* colors, int32_t miplevel);
    ZZ_METHOD_SIG(SetPixels, void(Managed::Array<Color>*, int32_t));
    void SetPixels(Managed::Array<Color>* colors) { SetPixels(colors, 0); }
    ZZ_METHOD_SIG(SetPixels, void(Managed::Array<Color>*));
    // PNG or JPEG bytes; anything else leaves the 8 x 8 question mark and answers false.
    bool LoadImage(Managed::Array<uint8_t>* data);
    ZZ_METHOD(LoadImage);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    ZZ_METHOD_SIG(Apply, void(bool, bool));
    void Apply() { Apply(true, false); }
    ZZ_METHOD_SIG(Apply, void());
};

class RenderTexture : public Texture
{
    ZZ_CLASS_EX(RenderTexture, Texture, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    int32_t get_width();
    ZZ_METHOD(get_width);
    int32_t get_height();
    ZZ_METHOD(get_height);
};
} // namespace ZozezEngine
