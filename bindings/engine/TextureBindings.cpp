// Internal calls of ZozezEngine.Texture (size, sampling settings, device handles),
// ZozezEngine.Texture2D (creation, pixels, image decoding, upload),
// ZozezEngine.RenderTexture (size), ZozezEngine.WebCamTexture (devices, creation, playback).
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/Graphics/WebCamTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
// The block-compressed formats, for which an image load asks for compression.
constexpr int kFormatDXT1 = 10;
constexpr int kFormatDXT5 = 12;

Texture& TextureSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Texture>(self);
}

// Pixel access from scripts needs the CPU copy.
Texture2D& ReadableTexture2D(ScriptingObjectPtr self)
{
    Texture2D& texture = ScriptingObjectToNativeChecked<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseZozezException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return TextureSelf(texture).GetDataWidth();
}

int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return TextureSelf(texture).GetDataHeight();
}

void Texture_Set_Custom_PropFilterMode(ScriptingObjectPtr self, int32_t mode)
{
    TextureSelf(self).SetFilterMode(mode);
}

void Texture_Set_Custom_PropAnisoLevel(ScriptingObjectPtr self, int32_t level)
{
    TextureSelf(self).SetAnisoLevel(level);
}

void Texture_Set_Custom_PropWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    TextureSelf(self).SetWrapMode(mode);
}

void* Texture_CUSTOM_GetNativeTexturePtr(ScriptingObjectPtr self)
{
    return TextureSelf(self).GetNativeTexturePtr();
}

int32_t Texture_CUSTOM_GetNativeTextureID(ScriptingObjectPtr self)
{
    return int32_t(TextureSelf(self).GetNativeTextureID());
}

void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr mono, int32_t width, int32_t height, int32_t format,
                                      int32_t mipmap, int32_t linear, intptr_t nativeTexture)
{
    auto* texture = static_cast<Texture2D*>(Produce(kClassIDTexture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        RaiseZozezException("Failed to create texture because of invalid parameters.");
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipmap != 0 ? kTextureInitMipMap : 0, 1, nativeTexture))
    {
        Object::UnregisterObject(texture);
        RaiseZozezException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredColorSpace(linear != 0 ? kColorSpaceLinear : kColorSpaceGamma);
    BindScriptingWrapper(mono, texture);
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
}

ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture()
{
    return ScriptingWrapperFor(GetWhiteTexture());
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    return ReadableTexture2D(self).GetPixelBilinear(0, u, v);
}

void Texture2D_CUSTOM_SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                ScriptingArrayPtr colors, int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture2D(self);
    const int32_t count = colors != nullptr ? scripting_array_length(colors) : 0;
    const auto* data = count > 0
                           ? static_cast<const ColorRGBAf*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBAf)))
                           : nullptr;
    texture.SetPixels(x, y, blockWidth, blockHeight, count, data, mipLevel, 0);
}

bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    Texture2D& texture = ScriptingObjectToNativeChecked<Texture2D>(self);
    const int32_t length = data != nullptr ? scripting_array_length(data) : 0;
    const void* bytes = length > 0 ? scripting_array_element_ptr(data, 0, 1) : nullptr;
    const int format = texture.GetTextureFormat();
    const bool compress = format >= kFormatDXT1 && format <= kFormatDXT5;
    // Bytes that are no picture leave the question mark and answer false: a script must not
    // take the placeholder for its image.
    bool decoded = false;
    return LoadMemoryBufferIntoTexture(texture, bytes, size_t(length), compress, false, &decoded) && decoded;
}

void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, int32_t updateMipmaps, int32_t makeNoLongerReadable)
{
    ReadableTexture2D(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeChecked<RenderTexture>(texture).GetWidth();
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeChecked<RenderTexture>(texture).GetHeight();
}

// ZozezEngine.WebCamDevice as laid out in managed memory.
struct ScriptWebCamDevice
{
    ScriptingStringPtr name;
    int32_t flags;
};

ScriptingArrayPtr WebCamTexture_Get_Custom_PropDevices()
{
    const std::vector<WebCamDeviceInfo> devices = WebCamCapture::GetDevices();
    Managed::Class* klass = Managed::FindClassInAnyImage("ZozezEngine", "WebCamDevice");
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(klass, static_cast<int32_t>(devices.size()));
    for (size_t i = 0; i < devices.size(); ++i)
        *static_cast<ScriptWebCamDevice*>(scripting_array_element_ptr(array, static_cast<int32_t>(i),
                                                                      sizeof(ScriptWebCamDevice))) =
            ScriptWebCamDevice{scripting_string_new(devices[i].name.c_str()), devices[i].frontFacing ? 1 : 0};
    return array;
}

void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(ScriptingObjectPtr mono, int32_t device, int32_t width,
                                                       int32_t height, int32_t fps)
{
    auto* texture =
        static_cast<WebCamTexture*>(Produce(kClassIDWebCamTexture, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        RaiseZozezException("Failed to create the web camera texture.");
    texture->Reset();
    texture->GetCapture().SetRequested(device, width, height, fps);
    BindScriptingWrapper(mono, texture);
}

WebCamCapture& CaptureSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<WebCamTexture>(self).GetCapture();
}

void WebCamTexture_CUSTOM_Play(ScriptingObjectPtr self)
{
    CaptureSelf(self).Play();
}

void WebCamTexture_CUSTOM_Pause(ScriptingObjectPtr self)
{
    CaptureSelf(self).Pause();
}

void WebCamTexture_CUSTOM_Stop(ScriptingObjectPtr self)
{
    CaptureSelf(self).Stop();
}

bool WebCamTexture_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return CaptureSelf(self).IsPlaying();
}

bool WebCamTexture_Get_Custom_PropDidUpdateThisFrame(ScriptingObjectPtr self)
{
    return CaptureSelf(self).DidUpdateThisFrame();
}
} // namespace

#define ZZ_TEXTURE_INTERNAL_CALLS(X)                                                                                   \
    X("ZozezEngine.Texture::Internal_GetWidth", Texture_CUSTOM_Internal_GetWidth)                                      \
    X("ZozezEngine.Texture::Internal_GetHeight", Texture_CUSTOM_Internal_GetHeight)                                    \
    X("ZozezEngine.Texture::set_filterMode", Texture_Set_Custom_PropFilterMode)                                        \
    X("ZozezEngine.Texture::set_anisoLevel", Texture_Set_Custom_PropAnisoLevel)                                        \
    X("ZozezEngine.Texture::set_wrapMode", Texture_Set_Custom_PropWrapMode)                                            \
    X("ZozezEngine.Texture::GetNativeTexturePtr", Texture_CUSTOM_GetNativeTexturePtr)                                  \
    X("ZozezEngine.Texture::GetNativeTextureID", Texture_CUSTOM_GetNativeTextureID)                                    \
    X("ZozezEngine.Texture2D::Internal_Create", Texture2D_CUSTOM_Internal_Create)                                      \
    X("ZozezEngine.Texture2D::get_whiteTexture", Texture2D_Get_Custom_PropWhiteTexture)                                \
    X("ZozezEngine.Texture2D::GetPixelBilinear", Texture2D_CUSTOM_GetPixelBilinear)                                    \
    X("ZozezEngine.Texture2D::SetPixels", Texture2D_CUSTOM_SetPixels)                                                  \
    X("ZozezEngine.Texture2D::LoadImage", Texture2D_CUSTOM_LoadImage)                                                  \
    X("ZozezEngine.Texture2D::Apply", Texture2D_CUSTOM_Apply)                                                          \
    X("ZozezEngine.RenderTexture::Internal_GetWidth", RenderTexture_CUSTOM_Internal_GetWidth)                          \
    X("ZozezEngine.RenderTexture::Internal_GetHeight", RenderTexture_CUSTOM_Internal_GetHeight)                        \
    X("ZozezEngine.WebCamTexture::get_devices", WebCamTexture_Get_Custom_PropDevices)                                  \
    X("ZozezEngine.WebCamTexture::Internal_CreateWebCamTexture", WebCamTexture_CUSTOM_Internal_CreateWebCamTexture)    \
    X("ZozezEngine.WebCamTexture::Play", WebCamTexture_CUSTOM_Play)                                                    \
    X("ZozezEngine.WebCamTexture::Pause", WebCamTexture_CUSTOM_Pause)                                                  \
    X("ZozezEngine.WebCamTexture::Stop", WebCamTexture_CUSTOM_Stop)                                                    \
    X("ZozezEngine.WebCamTexture::get_isPlaying", WebCamTexture_Get_Custom_PropIsPlaying)                              \
    X("ZozezEngine.WebCamTexture::get_didUpdateThisFrame", WebCamTexture_Get_Custom_PropDidUpdateThisFrame)
ZZ_INTERNAL_CALL_AREA(Texture, ZZ_TEXTURE_INTERNAL_CALLS)
