// Internal calls of ZozezEngine.Texture (size, sampling settings, device handles),
// ZozezEngine.Texture2D (creation, pixels, image decoding, upload),
// ZozezEngine.RenderTexture (size), ZozezEngine.WebCamTexture (devices, creation, playback).
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "foundation/Allocator/MemoryLabels.h"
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
// The test in LoadImage takes the whole span from 10 to 12, so format 11 counts as compressed too.
constexpr int kFormatDXT5 = 12;

// Pixel access from scripts needs the CPU copy.
Texture2D& ReadableTexture2D(ScriptingObjectPtr self)
{
    // SetPixels gets its texture here and so raises on an unreadable one. LoadImage converts the
    // object itself and skips this test.
    Texture2D& texture = ScriptingObjectToNativeChecked<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseZozezException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr mono, int32_t width, int32_t height, int32_t format,
                                      int32_t mipmap, int32_t linear, intptr_t nativeTexture)
{
    auto* texture = static_cast<Texture2D*>(Produce(kClassIDTexture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        RaiseZozezException("Failed to create texture because of invalid parameters.");
    texture->Reset();
    // The mipmap argument is a number used as a flag: anything but zero asks for mip maps.
    if (!texture->InitTexture(width, height, format, mipmap != 0 ? kTextureInitMipMap : 0, 1, nativeTexture))
    {
        // Must come before the raise, which leaves the function. At this point no wrapper is
        // bound, so nothing on the script side refers to the object.
        Object::UnregisterObject(texture);
        RaiseZozezException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredColorSpace(linear != 0 ? kColorSpaceLinear : kColorSpaceGamma);
    // Bound only after initialisation has succeeded, so a failed creation leaves the managed
    // object without a native texture.
    BindScriptingWrapper(mono, texture);
    // Runs last, when the storage, colour space and script wrapper are all in place.
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
}

void Texture2D_CUSTOM_SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                ScriptingArrayPtr colors, int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture2D(self);
    // A null array counts as an empty one: the texture then receives a count of 0 and a null
    // pointer, and no element address is taken.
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
    // Taken from the format the texture has before loading: 12 asks for compression, 13 does not.
    const bool compress = format >= kFormatDXT1 && format <= kFormatDXT5;
    // Bytes that are no picture leave the question mark and answer false: a script must not
    // take the placeholder for its image.
    bool decoded = false;
    // Both answers must be true. The left side of && finishes first, so decoded is read only after
    // the load has had its chance to set it.
    return LoadMemoryBufferIntoTexture(texture, bytes, size_t(length), compress, false, &decoded) && decoded;
}

// ZozezEngine.WebCamDevice as laid out in managed memory.
struct ScriptWebCamDevice
{
    // These two fields are written straight into the managed array's elements, so their order and
    // sizes must follow the script structure.
    ScriptingStringPtr name;
    int32_t flags;
};

ScriptingArrayPtr WebCamTexture_Get_Custom_PropDevices()
{
    const std::vector<WebCamDeviceInfo> devices = WebCamCapture::GetDevices();
    Managed::Class* klass = Managed::FindClassInAnyImage("ZozezEngine", "WebCamDevice");
    // If no loaded image has the class, the script receives null; with the class but no cameras it
    // receives an empty array.
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(klass, static_cast<int32_t>(devices.size()));
    // The elements are structures stored inline, so each is written in place at its own offset.
    // With 8-byte pointers one takes 16 bytes including padding, which puts device 2 at byte 32.
    // The flags value is 1 for a front-facing camera and 0 for others.
    for (size_t i = 0; i < devices.size(); ++i)
        *static_cast<ScriptWebCamDevice*>(
            scripting_array_element_ptr(array, static_cast<int32_t>(i), sizeof(ScriptWebCamDevice))) =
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
    // The device, size and rate are recorded as a request before the wrapper is bound, so the
    // script object is not attached to a capture that lacks them.
    texture->GetCapture().SetRequested(device, width, height, fps);
    BindScriptingWrapper(mono, texture);
}

// The capture belongs to the texture, so the reference must not be kept beyond the texture's life.
WebCamCapture& CaptureSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<WebCamTexture>(self).GetCapture();
}
} // namespace

#include "bindings/engine/TextureCalls.inc"
