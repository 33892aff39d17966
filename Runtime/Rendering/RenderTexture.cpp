/*
 * Turns a texture description into device surfaces, binds those surfaces as render targets and
 * tears them down again. Setters and AwakeFromLoad shape the description, and the size, format,
 * dimension and sample setters must run before Create, which picks the surfaces and may itself
 * change size and depth format. The single-target SetActive goes through EnsureCreated, so binding
 * is also what creates a texture lazily, and then forwards to the overload that resolves, binds
 * and sets the viewport. Create and Release both go through DestroySurfaces, which keeps the
 * device's memory counter balanced. The file-level state is the list head, which ReleaseAll walks,
 * and the hook table, which SetActive reads.
 */
#include "Runtime/Rendering/RenderTexture.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <algorithm>
#include <cstdlib>

ZZ_IMPLEMENT_OBJECT_CLASS(RenderTexture, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
// Head of an intrusive doubly linked list: the links live in the textures themselves, so linking
// allocates nothing, and a texture must unlink before it dies.
RenderTexture* s_RenderTextureList = nullptr;
// The slots start out null, so each use has to test the pointer before calling through it, as
// SetActive does for the viewport.
RenderTargetHooks s_RenderTargetHooks;

// Bytes per pixel of the 21 colour formats.
constexpr int kColorFormatBytes[] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
// Formats index the table directly, so this stops the build if an entry is added or dropped
// without the count being revisited.
static_assert(sizeof(kColorFormatBytes) / sizeof(kColorFormatBytes[0]) == 21);

// Surface creation flags beyond the device's named ones.
constexpr uint32_t kSurfaceCreateDepthCreationFlag = 0x20;
constexpr uint32_t kSurfaceCreateNoTexture = 0x40;
constexpr uint32_t kSurfaceFlagDiscard = 2;
// Every bit but the lowest two is set; the discard value 2 lies inside that cleared pair.
constexpr uint32_t kSurfaceKeepAllButDiscard = 0xFFFFFFFCu;

bool IsPowerOfTwoRT(int value)
{
    // A power of two has one bit set, so 64 & 63 is 0 while 96 & 95 leaves 64. Zero has to be
    // excluded first, because 0 & -1 is also 0.
    return value > 0 && (value & (value - 1)) == 0;
}

// The real device for texture names, or null before graphics start.
GfxDevice* RenderTextureRealDevice()
{
    // The registered real device comes first and the current device pointer is the fallback. That
    // pointer may be null, so the constructor and destructor test the result.
    if (IsRealDeviceRegistered())
        return &GetRealGfxDevice();
    return GetGfxDevicePtr();
}

// The range test must come before the table lookup, since the format can be loaded from serialized
// data and is used as an array index.
bool RTFormatSupported(int format)
{
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// True when the pixels of this "colour" format live in the depth surface. The memory estimate then
// counts no colour bytes, and Create hands the main texture name to the depth surface.
bool IsNativeDepthRTFormat(int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (format == kRTFormatShadowMap && caps.hasNativeShadowMap) ||
           (format == kRTFormatDepth && caps.hasNativeDepthTexture);
}

bool IsBackBufferRTSurface(RenderSurfaceHandle surface)
{
    return surface != nullptr && surface->backBuffer;
}
} // namespace

RenderTargetHooks& GetRenderTargetHooks()
{
    return s_RenderTargetHooks;
}

int GetRenderTextureFormatBytes(int colorFormat)
{
    if (colorFormat < 0 || colorFormat >= int(sizeof(kColorFormatBytes) / sizeof(kColorFormatBytes[0])))
        return 0;
    return kColorFormatBytes[colorFormat];
}

// Works in 64 bits from the first product, so large sizes don't overflow. For 256 x 256 at 4 bytes
// with mip maps and 24 bit depth: 262144 colour bytes, plus 87381 for the mips, plus 262144 for
// depth, gives 611669. Cube faces and volume slices multiply the colour part only; depth is
// counted once.
int64_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                   int dimension, bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int64_t pixels = int64_t(width) * int64_t(height);
    const int colorBytesPerPixel = IsNativeDepthRTFormat(colorFormat) ? 0 : GetRenderTextureFormatBytes(colorFormat);
    int64_t colorBytes = colorBytesPerPixel * pixels;
    if (dimension == kTexDimCUBE)
        colorBytes *= 6;
    else if (dimension == kTexDim3D)
        colorBytes *= volumeDepth;
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (caps.hasAutoMipMapGeneration && mipMap)
        colorBytes += colorBytes / 3;
    const int depthBytesPerPixel = depthFormat == RenderTexture::kDepthFormat16          ? 2
                                   : depthFormat == RenderTexture::kDepthFormat24Stencil ? 4
                                                                                         : 0;
    return colorBytes + pixels * depthBytesPerPixel;
}

RenderTexture::RenderTexture(MemoryLabel label) : Texture(label)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // The second texture name is reserved up front, so that Create can attach it to a depth
    // surface that shaders may sample. Without a device it stays 0, which the destructor takes to
    // mean there is nothing to free.
    if (GfxDevice* device = RenderTextureRealDevice())
        m_SecondaryTexID = device->CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    // Surfaces go first, while the object is still whole, and unlinking follows so that the list
    // never holds a pointer to a destroyed texture.
    Release();
    UnlinkFromList();
    if (GfxDevice* device = RenderTextureRealDevice(); device != nullptr && m_SecondaryTexID != 0)
        device->FreeTextureID(m_SecondaryTexID);
    m_SecondaryTexID = 0;
}

// The order of these calls is the serialized layout, so moving one changes how binary data is
// read. Dimension and volume depth are not transferred; they keep their defaults or whatever the
// setters stored.
template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // Brings the stream back to an aligned position after the run of bools, before the settings
    // block.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

void RenderTexture::LinkIntoList()
{
    // AwakeFromLoad can run more than once on the same object. Unlinking first prevents a double
    // insertion, and it also clears m_ListPrev, which the new head needs to be null.
    UnlinkFromList();
    m_ListNext = s_RenderTextureList;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = this;
    s_RenderTextureList = this;
    m_Linked = true;
}

void RenderTexture::UnlinkFromList()
{
    // The null links can't tell an unlinked texture from the only one in the list. Without this
    // flag, unlinking a texture that was never linked would take the else branch below and empty
    // the whole list.
    if (!m_Linked)
        return;
    if (m_ListPrev != nullptr)
        m_ListPrev->m_ListNext = m_ListNext;
    else
        s_RenderTextureList = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
    m_Linked = false;
}

RenderTexture* RenderTexture::GetFirstInList()
{
    return s_RenderTextureList;
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeFromLoad(mode);
    // Loaded values are unchecked, so they are forced into usable ranges before anything derives
    // from them; a stored width of 0 becomes 1.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    const bool depthFormat = IsDepthRenderTextureFormat(m_ColorFormat);
    if (depthFormat)
        m_MipMap = false;
    // Cube faces are square, and the width wins. This comes before the wrap mode test so that the
    // test sees the final height.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeat wrapping is kept only when both sides are powers of two; a 640 x 512 texture falls
    // back to clamp.
    if ((!IsPowerOfTwoRT(m_Width) || !IsPowerOfTwoRT(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (depthFormat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    const bool halfOrDepth = m_ColorFormat == kRTFormatDepth || m_ColorFormat == kRTFormatARGBHalf ||
                             m_ColorFormat == kRTFormatShadowMap || m_ColorFormat == kRTFormatRGHalf ||
                             m_ColorFormat == kRTFormatRHalf;
    // Devices that can't filter these formats get point sampling in place of whatever filter was
    // loaded.
    if (halfOrDepth && !GetGraphicsCaps().canFilterHalfAndDepthRT)
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    LinkIntoList();
    UpdateTexelSize();
}

// The shared estimate covers one sample, so it is multiplied by the sample count: 611669 bytes at
// 4 samples become 2446676. Create registers this figure with the device.
size_t RenderTexture::GetRuntimeMemorySize() const
{
    return size_t(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat,
                                             m_Dimension, m_MipMap) *
                  m_AntiAliasing);
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0F, 1.0F);
    // The width and height setters store any value, including 0, so the division is guarded; with
    // a zero side the previous texel size stays.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0F / float(m_Width), 1.0F / float(m_Height));
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthSampleable)
        m_TextureSettings.m_Aniso = 0;
    // The stored colour space matters only in linear rendering; otherwise 0 is passed whatever the
    // texture holds.
    const int colorSpace = GetActiveColorSpace() == kColorSpaceLinear ? m_ColorSpace : 0;
    m_TextureSettings.Apply(m_TexID, m_Dimension, HasMipMap(), colorSpace);
    // The sampleable depth surface has its own texture name, so the same settings have to be
    // applied a second time there.
    if (m_DepthSampleable)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Dimension, HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

void RenderTexture::DestroySurfaces()
{
    if (m_ColorHandle == nullptr && m_DepthHandle == nullptr)
        return;
    if (!IsGfxDevice())
    {
        // With no device there is nobody to hand the surfaces back to, so the handles are just
        // forgotten.
        m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Subtracts the amount stored at creation instead of computing it again, because the
    // description can change in between: SetVolumeDepth, for one, works on a created texture.
    device.AddRenderTextureBytes(-m_RegisteredMemory);
    m_RegisteredMemory = 0;
    if (m_ColorHandle != nullptr)
        device.DestroyRenderSurface(m_ColorHandle);
    if (m_ResolvedColorHandle != nullptr)
        device.DestroyRenderSurface(m_ResolvedColorHandle);
    if (m_DepthHandle != nullptr)
        device.DestroyRenderSurface(m_DepthHandle);
    m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = nullptr;
}

void RenderTexture::Release()
{
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        // The active texture is unbound before its surfaces go, so the device doesn't keep
        // reporting a texture with nothing behind it. The description survives, and Create can
        // build the texture again.
        if (device.GetActiveRenderTexture(0) == this)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Releasing render texture that is set to be RenderTexture.active!");
            device.SetActiveRenderTextures(1, nullptr);
        }
    }
    DestroySurfaces();
}

// Shared by SetMipMap and Create. Create asks again because the dimension may have been set after
// the mip map flag, and the cube and volume limits depend on it.
bool RenderTexture::MipMapsAllowedByDevice(bool mipMap) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return mipMap && caps.hasAutoMipMapGeneration && !(m_Dimension == kTexDimCUBE && caps.noMipMappedCubeRT) &&
           !(m_Dimension == kTexDim3D && caps.noMipMappedVolumeRT);
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDevice())
        return false;
    // Old surfaces go before any check runs, so a failed Create leaves the texture without
    // surfaces and doesn't fall back to the earlier ones.
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();

    if (m_Width < 1 || m_Height < 1)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwoRT(m_Width) || !IsPowerOfTwoRT(m_Height) || m_Width != m_Height))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    // Power-of-two sizes are halved until the device accepts them: 8192 x 2048 is retried as 4096
    // x 1024. No side is tried below 4, so 4096 x 2 becomes 2048 x 4. The result is written back
    // into the description and stays there, even if a later check fails.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwoRT(m_Width) || !IsPowerOfTwoRT(m_Height))
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // The loop never goes below 4 on a side, so a limit of 3 or less could not be met by
        // halving.
        if (caps.maxRenderTextureSize <= 3)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        const int halfWidth = std::max(m_Width / 2, 4);
        const int halfHeight = std::max(m_Height / 2, 4);
        // A device that refuses even the smallest size would otherwise be asked forever.
        if (halfWidth == m_Width && halfHeight == m_Height)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        m_Width = halfWidth;
        m_Height = halfHeight;
    }
    if (!RTFormatSupported(m_ColorFormat))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if ((!IsPowerOfTwoRT(m_Width) || !IsPowerOfTwoRT(m_Height)) && caps.npotRT == kNPOTNone)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.has3DTexture || !caps.hasRenderTo3D))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: volume texture not supported.");
        return false;
    }

    const bool nativeDepth = IsNativeDepthRTFormat(m_ColorFormat);
    // A native depth format has its contents in the depth surface, so it can't do without one. The
    // change is stored in the description.
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without "
                                               "a depth buffer. Changing to a 16 bit depth buffer.");
        m_DepthFormat = kDepthFormat16;
    }
    // Only 2D textures are multisampled; cube and volume textures get one sample whatever
    // m_AntiAliasing says.
    const int samples = (m_Dimension == kTexDim2D && caps.hasMultiSample) ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    const bool singleSampled = samples < 2;
    const bool mipMaps = MipMapsAllowedByDevice(m_MipMap) && IsPowerOfTwoRT(m_Width) && IsPowerOfTwoRT(m_Height) &&
                         singleSampled;
    // Shaders read a single-sampled image. When the device doesn't resolve by itself, a second
    // colour surface receives the result, and SetActive triggers the copy.
    const bool separateResolve = !singleSampled && !caps.hasMultiSampleAutoResolve;

    TextureID colorTexture = 0;
    TextureID resolveTexture = 0;
    TextureID depthTexture = 0;
    m_DepthSampleable = false;
    // The main texture name goes to whichever surface shaders will sample. With 4 samples and no
    // automatic resolve, the colour surface gets 0 and the resolve surface gets m_TexID; a
    // multisampled native depth texture gets no name at all.
    if (nativeDepth)
        depthTexture = singleSampled ? m_TexID : 0;
    else if (separateResolve)
        resolveTexture = m_TexID;
    else
        colorTexture = m_TexID;
    // An ordinary colour texture can expose its depth too, through the second name, but only in
    // 2D, with one sample, a depth format and device support. ApplySettings and IsDepthSampleable
    // rely on the flag set here.
    if (!nativeDepth && m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && singleSampled &&
        caps.canSampleRenderTargetDepth && !caps.noRenderTargetDepthSampling)
    {
        depthTexture = m_SecondaryTexID;
        m_DepthSampleable = true;
    }

    uint32_t colorFlags = 0;
    if (mipMaps)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (nativeDepth || (singleSampled && colorTexture == 0))
        colorFlags |= kSurfaceCreateNoTexture;
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth,
                                                    m_Dimension, m_ColorFormat, colorFlags);
    if (separateResolve)
        m_ResolvedColorHandle = device.CreateRenderColorSurface(resolveTexture, m_Width, m_Height, 1, m_VolumeDepth,
                                                                m_Dimension, m_ColorFormat, colorFlags);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceCreateShadowmap;
    if (m_DepthCreationFlag)
        depthFlags |= kSurfaceCreateDepthCreationFlag;
    // A depth surface is requested even when the description has no depth, flagged as having no
    // texture. A successful Create therefore always leaves both handles set.
    if (depthTexture == 0 && m_DepthFormat == kDepthFormatNone)
        depthFlags |= kSurfaceCreateNoTexture;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_Dimension,
                                                    m_DepthFormat, depthFlags);

    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed");
        // DestroySurfaces only runs while one of the two exists; clear the resolve surface too.
        if (m_ColorHandle == nullptr && m_DepthHandle == nullptr && m_ResolvedColorHandle != nullptr)
            device.DestroyRenderSurface(m_ResolvedColorHandle);
        DestroySurfaces();
        m_ResolvedColorHandle = nullptr;
        return false;
    }

    // Reached only when both surfaces exist; the amount is kept so that DestroySurfaces can take
    // back exactly this much.
    m_RegisteredMemory = int64_t(GetRuntimeMemorySize());
    device.AddRenderTextureBytes(m_RegisteredMemory);
    if (m_DiscardHint)
    {
        device.SetSurfaceFlags(m_ColorHandle, kSurfaceFlagDiscard, kSurfaceKeepAllButDiscard);
        device.SetSurfaceFlags(m_DepthHandle, kSurfaceFlagDiscard, kSurfaceKeepAllButDiscard);
    }
    // Comes before ApplySettings, which passes the stored colour space on to the sampler settings.
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    // The size may have been halved above, which makes the texel size computed earlier too small.
    UpdateTexelSize();
    return true;
}

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* rt)
{
    if (!IsEnabled() || rt == nullptr)
        return nullptr;
    if (rt->m_ColorHandle != nullptr)
        return rt;
    if (rt->m_DepthHandle == nullptr)
    {
        // The return value is ignored because the handles tell the outcome. A null result makes
        // SetActive bind the back buffer in place of the texture.
        rt->Create();
        if (rt->m_ColorHandle != nullptr)
            return rt;
    }
    return rt->m_DepthHandle != nullptr ? rt : nullptr;
}

void RenderTexture::ReleaseAll()
{
    // Binding the back buffer first means no texture is the active one when Release runs, so the
    // loop doesn't log the "set to be active" error.
    SetActive(nullptr, 0, -1, 0);
    // Release doesn't touch the list links, so stepping on afterwards is valid, and the textures
    // remain listed for later use.
    for (RenderTexture* rt = s_RenderTextureList; rt != nullptr; rt = rt->m_ListNext)
        rt->Release();
}

// --- Setters -------------------------------------------------------------------------

void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Changing format of render texture that is loaded not supported!");
        return;
    }
    // The default placeholder is turned into a real format here, because later code uses the
    // format as a table index and compares it with concrete values.
    if (format == kRTFormatDefault)
        format = IsGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Setting the current value again is accepted silently, even on a created texture; only a real
    // change is an error.
    if (m_Dimension == dimension)
        return;
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Setting dimension of already created render texture is not supported!");
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    if (m_AntiAliasing == samples)
        return;
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "Setting anti-aliasing of already created render texture is not supported!");
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The request is first reduced to what the device can do. Asking for mip maps on a device
    // without them therefore counts as "off" and raises no error on a created texture that already
    // has none.
    const bool reduced = MipMapsAllowedByDevice(mipMap);
    if (reduced == m_MipMap)
        return;
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    m_MipMap = reduced;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    const int hdrFormat = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // Takes effect only in linear colour space and never for the default HDR format. The format is
    // read at the time of the call, so set the colour format first; a later change doesn't revisit
    // this flag.
    m_SRGB = sRGB && GetActiveColorSpace() == kColorSpaceLinear && m_ColorFormat != hdrFormat;
}

// --- Activation ------------------------------------------------------------------------

bool RenderTexture::SetActive(RenderTexture* rt, int mipLevel, int face, uint32_t flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // A texture that can't be created becomes null here, and the call goes on with the back
    // buffer.
    rt = EnsureCreated(rt);
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (rt != nullptr)
    {
        color = rt->m_ColorHandle;
        depth = rt->m_DepthHandle;
        if (!rt->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActive(1, &color, depth, &rt, mipLevel, face, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                              RenderTexture** textures, int mipLevel, int face, uint32_t flags)
{
    if (!IsGfxDevice() || count < 1)
        return false;
    GfxDevice& device = GetGfxDevice();
    // The device call, the resolve loop and the fallback array all work with at most this many
    // targets.
    count = std::min(count, GfxDevice::kMaxActiveRenderTextures);
    RenderTexture* noTextures[GfxDevice::kMaxActiveRenderTextures] = {};
    RenderSurfaceHandle backBuffer[1];
    // Without render-to-texture support, whatever was asked for is replaced by the back buffer.
    if (!IsEnabled())
    {
        backBuffer[0] = device.GetBackBufferColorSurface();
        colorSurfaces = backBuffer;
        depthSurface = device.GetBackBufferDepthSurface();
        textures = noTextures;
        count = 1;
    }
    if (textures == nullptr)
        textures = noTextures;

    RenderSurfaceHandle first = colorSurfaces[0];
    // The back buffer and a missing surface count as 1 x 1, so that the mip level is clamped
    // against a single-pixel size.
    const int sizeX = (first == nullptr || first->backBuffer) ? 1 : first->width;
    const int sizeY = (first == nullptr || first->backBuffer) ? 1 : first->height;
    const int mipCount = CalculateMipMapCount3D(uint32_t(std::max(sizeX, 1)), uint32_t(std::max(sizeY, 1)), 1);
    mipLevel = std::clamp(mipLevel, 0, std::max(mipCount - 1, 0));

    // Read before the switch below, which replaces what the device reports as active.
    RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();

    // Multisampled textures that are about to be unbound get their samples copied to the resolve
    // surface, so later sampling sees the finished image. This has to happen while the device
    // still lists the outgoing textures. kFlagResolveStillBound forces the copy for textures that
    // stay bound.
    for (int i = 0; i < device.GetActiveRenderTextureCount(); ++i)
    {
        RenderTexture* bound = device.GetActiveRenderTexture(i);
        if (bound == nullptr || bound->m_AntiAliasing < 2)
            continue;
        bool stillBound = false;
        for (int j = 0; j < count; ++j)
            stillBound = stillBound || colorSurfaces[j] == bound->m_ColorHandle;
        if ((!stillBound || (flags & kFlagResolveStillBound) != 0) && bound->m_ResolvedColorHandle != nullptr)
            device.ResolveColorSurface(bound->m_ColorHandle, bound->m_ResolvedColorHandle);
    }

    // Moves caller bits to the device's positions: bits 2 and 3 drop to 0 and 1, and bit 1 rises
    // to 3. Flags of 2 give 8, and flags of 12 give 3.
    const uint32_t deviceFlags = ((flags >> 2) & 3u) | ((flags & 2u) << 2);
    device.SetRenderTargetsWithFlags(count, colorSurfaces, depthSurface, mipLevel, face, deviceFlags);

    // Tested after the device call, so a new mip level or face still gets through, while the
    // texture record, viewport and backface mode stay as they are. The back buffer is excluded and
    // always has its viewport handled anew.
    if (first != nullptr && !first->backBuffer && first == previousColor && depthSurface == previousDepth)
        return false;

    device.SetActiveRenderTextures(count, textures);

    RenderTexture* target = textures[0];
    const bool textureTarget = target != nullptr && first != nullptr && !IsBackBufferRTSurface(first);
    if ((flags & kFlagDontSetViewport) == 0)
    {
        // Each mip level halves both sides: 256 x 128 at level 3 gives a viewport of 32 x 16.
        if (textureTarget)
            device.SetViewport(0, 0, target->m_Width >> mipLevel, target->m_Height >> mipLevel);
        else if (s_RenderTargetHooks.backBufferViewport != nullptr)
        {
            int32_t viewport[4];
            s_RenderTargetHooks.backBufferViewport(viewport);
            device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        else if (first != nullptr)
            device.SetViewport(0, 0, first->width, first->height);
    }
    // Set on each switch, so going back to the back buffer also clears a flip left by a texture
    // target.
    device.SetUserBackfaceMode(textureTarget && target->m_BackfaceFlip && !device.UsesOpenGLClipSpace());
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDevice() ? GetGfxDevice().GetActiveRenderTexture(0) : nullptr;
}

void RenderTexture::SetSRGBWriteForTarget(const RenderTexture* rt)
{
    if (!IsGfxDevice())
        return;
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    // Null stands for the back buffer, which takes sRGB writes whenever rendering is linear;
    // outside linear space the write conversion is off for every target.
    GetGfxDevice().SetSRGBWrite(linear && (rt == nullptr || rt->m_SRGB));
}

// --- Other operations -------------------------------------------------------------------

void RenderTexture::DiscardContents()
{
    if (!IsCreated() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_ColorHandle != nullptr)
        device.DiscardContents(m_ColorHandle);
    if (m_ResolvedColorHandle != nullptr)
        device.DiscardContents(m_ResolvedColorHandle);
    if (m_DepthHandle != nullptr)
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::GrabPixels(int left, int top, int width, int height)
{
    if (!IsCreated())
        Create();
    // A multisampled texture receives the pixels in its resolve surface, since the copy is
    // single-sampled. A failed Create leaves the destination null, and the call ends without
    // copying.
    RenderSurfaceHandle destination = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (destination == nullptr || !IsGfxDevice())
        return;
    // Cuts off the part left of the origin: left -10 with width 100 becomes left 0 with width 90.
    // The top edge is treated the same way.
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (top < 0)
    {
        height += top;
        top = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(destination, m_DepthHandle, left, top, width, height);
    // The copy is counted as a draw call in the frame statistics.
    ++device.GetFrameStats().draw.calls;
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (IsGfxDevice() && GetGfxDevice().UsesOpenGLClipSpace())
        return;
    // Starting from the absolute value makes repeated calls with the same argument give the same
    // sign, where a plain negation would toggle it.
    const float y = std::abs(m_TexelSizeY);
    m_TexelSizeY = positive ? y : -y;
}

void SetGlobalRenderTextureProperty(int nameID, RenderTexture* rt)
{
    // Without a global property sheet the call does nothing.
    if (ShaderLang::PropertySheet* sheet = ShaderLang::GetGlobalProperties())
        sheet->SetTextureWithPlacement(nameID, rt, 1.0F, 1.0F, 0.0F, 0.0F);
}
