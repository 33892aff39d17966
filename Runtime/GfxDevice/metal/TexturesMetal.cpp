/*
 * Keeps a registry from texture ids to Metal textures and builds uploads, binding, samplers and
 * render surfaces on top of it. An upload chooses a pixel format, describes the texture, reuses or
 * replaces the one under the id, then writes it level by level, converting pixels on the CPU where
 * the stored format differs. Filter, wrap and anisotropy sit in the registry entry and become a
 * cached sampler at bind time, so an id must be registered before its parameters are set. Render
 * surfaces hold their own texture references and publish them under an id, which lets them be
 * bound like uploaded textures.
 */
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace
{
// Entries come from a pool and go back to it; the map holds the live ones by id.
std::deque<TextureEntryMetal> g_EntryPool;
// Points into g_EntryPool. A deque that grows at its end leaves existing elements in place, so
// these pointers and those in the map stay valid as the pool grows.
std::vector<TextureEntryMetal*> g_FreeEntries;
std::unordered_map<TextureID, TextureEntryMetal*> g_Registry;

// Reuses the entry returned last before growing the pool. Either way the entry is in its default
// state, because GiveBack resets it first.
TextureEntryMetal* TakeEntry()
{
    if (!g_FreeEntries.empty())
    {
        TextureEntryMetal* entry = g_FreeEntries.back();
        g_FreeEntries.pop_back();
        return entry;
    }
    g_EntryPool.emplace_back();
    return &g_EntryPool.back();
}

// The reset drops the entry's texture reference and its sampler settings, so the next id to take
// this entry inherits neither.
void GiveBack(TextureEntryMetal* entry)
{
    *entry = TextureEntryMetal();
    g_FreeEntries.push_back(entry);
}

// The format an upload is stored in when the source format has no pixel format of its own.
int UploadFormat(int format)
{
    switch (format)
    {
    // Same size per pixel but another channel order, so the pixels still have to be rewritten by
    // WriteLevel.
    case ARGB4444:
        return RGBA4444;
    // Metal has no 24-bit pixel format, so three-byte pixels are widened to four. ARGB32 already
    // has four bytes and just gets reordered.
    case RGB24:
    case ARGB32:
    case BGR24:
        return RGBA32;
    default:
        return format;
    }
}

// A range test, which relies on the PVRTC formats having consecutive values from PVRTC_RGB2 to
// PVRTC_RGBA4.
bool IsPVRTC(int format)
{
    return format >= PVRTC_RGB2 && format <= PVRTC_RGBA4;
}

// Bytes from one row to the next, as replaceRegion expects them. For block formats a row is a row
// of 4x4 blocks, rounded up: width 10 with 16-byte blocks gives (10 + 3) / 4 = 3 blocks, so 48
// bytes. Metal wants 0 for PVRTC.
int RowPitch(int width, int format)
{
    if (IsPVRTC(format))
        return 0;
    if (IsCompressedTextureFormat(format))
        return std::max(1, (width + 3) / 4) * GetTextureFormatBlockBytes(format);
    return GetTextureFormatRowBytes(width, format);
}

// Length of a full mip chain down to 1x1, driven by the larger side: 256x64 gives 9 levels, 5x5
// gives 3 (5, 2, 1), and 1x1 gives 1.
int LevelCount(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Writes one level, converting it to the stored format first when they differ.
void WriteLevel(MTLTexture& texture, const uint8_t* data, int width, int height, int level, int slice, int z,
                int sourceFormat)
{
    // This must agree with MetalTextureFormat, which names the pixel format of the converted data
    // and not of the source. Null data skips the conversion and is passed on as null.
    const int format = UploadFormat(sourceFormat);
    // Declared outside the block because data may point into it until replaceRegion has returned.
    std::vector<uint8_t> converted;
    if (format != sourceFormat && data != nullptr)
    {
        converted.resize(size_t(CalculateImageSize(width, height, format)));
        // ImageReference takes a mutable pointer, hence the cast; here the source serves as the
        // input of the blit.
        ImageReference source(width, height, GetTextureFormatRowBytes(width, sourceFormat), sourceFormat,
                              const_cast<uint8_t*>(data));
        ImageReference dest(width, height, GetTextureFormatRowBytes(width, format), format, converted.data());
        dest.BlitImage(source);
        data = converted.data();
    }
    const int row = RowPitch(width, format);
    // The size of a whole image follows the same convention as the row pitch, so it is 0 for PVRTC
    // as well.
    const int image = IsPVRTC(format) ? 0 : CalculateImageSize(width, height, format);
    texture.replaceRegion({{0, 0, z}, {width, height, 1}}, level, slice, data, row, image);
}

// The array length stays 1 for cubes too, since Metal counts whole cubes there and not faces.
MTLTextureDescriptor MakeDescriptor(MTLTextureType type, MTLPixelFormat format, int width, int height, int depth,
                                    int levels, int samples)
{
    MTLTextureDescriptor desc;
    desc.textureType = type;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.arrayLength = 1;
    desc.mipmapLevelCount = levels;
    desc.sampleCount = samples;
    return desc;
}

// Decides whether an upload can write into the existing texture. Sample count and array length are
// not compared: uploads ask for 1 in both, and a multisampled texture already differs by its type.
bool Matches(const MTLTextureRef& texture, const MTLTextureDescriptor& desc)
{
    if (!texture)
        return false;
    const MTLTextureDescriptor& d = texture->descriptor();
    return d.textureType == desc.textureType && d.pixelFormat == desc.pixelFormat && d.width == desc.width &&
           d.height == desc.height && d.depth == desc.depth && d.mipmapLevelCount == desc.mipmapLevelCount;
}

// The id's texture for an upload: kept when it has this shape, else made anew and its
// memory (level 0 of one slice times slices, times 1.33 with mip maps) counted.
MTLTexture* TextureForUpload(TextureID id, const MTLTextureDescriptor& desc, int levelZeroBytes, int slices)
{
    TextureEntryMetal* entry = FindMetalTexture(id);
    if (entry != nullptr && Matches(entry->texture, desc))
        return entry->texture.get();
    // If there is no device or creation fails, null is returned before the registry is touched, so
    // the id keeps whatever it had.
    const MTLDeviceRef& device = GetMetalContext().device;
    MTLTextureRef texture = device ? device->newTextureWithDescriptor(desc) : nullptr;
    if (!texture)
        return nullptr;
    // Swaps the texture inside an existing entry, which keeps the id's sampler settings and takes
    // the old texture out of the memory count.
    RegisterMetalTexture(id, texture);
    // Each mip level has about a quarter of the pixels of the one before, and 1 + 1/4 + 1/16 + ...
    // approaches 4/3. A 256x256 RGBA32 texture counts 262144 bytes alone and 348651 with mip maps.
    // Working in double keeps bytes times slices from overflowing an int.
    const double factor = desc.mipmapLevelCount > 1 ? 1.33 : 1.0;
    RegisterExternalAllocation(texture.get(), size_t(double(levelZeroBytes) * double(slices) * factor), nullptr,
                               __FILE__, __LINE__);
    return texture.get();
}
} // namespace

// Packs the sampler state into one integer so that equal settings share a sampler: zero in the low
// 32 bits, then one byte each for filter, wrap, anisoLevel and flags. With filter, wrap and
// anisoLevel at 1 and the rest at 0 the key is 0x0001010100000000. The casts must come before the
// shifts, which would otherwise exceed an int's width.
uint64_t TextureEntryMetal::SamplerKey() const
{
    return uint64_t(zero) | uint64_t(filter) << 32 | uint64_t(wrap) << 40 | uint64_t(anisoLevel) << 48 |
           uint64_t(flags) << 56;
}

// Returns null for an unknown id and never creates an entry. The pointer is good until the id is
// unregistered; after that the same entry may serve another id.
TextureEntryMetal* FindMetalTexture(TextureID texture)
{
    auto found = g_Registry.find(texture);
    return found != g_Registry.end() ? found->second : nullptr;
}

// A new id gets a fresh entry, a known one keeps its entry and sampler settings. The old texture
// leaves the memory count before it is overwritten, while its pointer is still at hand.
// Registering the same texture again leaves its count alone.
void RegisterMetalTexture(TextureID texture, const MTLTextureRef& metalTexture)
{
    TextureEntryMetal* entry = FindMetalTexture(texture);
    if (entry == nullptr)
    {
        entry = TakeEntry();
        g_Registry[texture] = entry;
    }
    else if (entry->texture != metalTexture)
        UnregisterExternalAllocation(entry->texture.get());
    entry->texture = metalTexture;
}

void UnregisterMetalTexture(TextureID texture)
{
    auto found = g_Registry.find(texture);
    if (found == g_Registry.end())
        return;
    // The count is keyed by the texture pointer, so this has to precede GiveBack, which clears it.
    // The map node goes last because found is still read until then.
    UnregisterExternalAllocation(found->second->texture.get());
    GiveBack(found->second);
    g_Registry.erase(found);
}

size_t GetMetalTextureCount()
{
    return g_Registry.size();
}

// Empties the registry and destroys the entries, so pointers obtained from FindMetalTexture become
// invalid. The free list must be cleared along with the pool it points into. Textures that a
// surface still references live on.
void ReleaseMetalTextureRegistry()
{
    for (const auto& item : g_Registry)
        UnregisterExternalAllocation(item.second->texture.get());
    g_Registry.clear();
    g_FreeEntries.clear();
    g_EntryPool.clear();
}

// Gives the pixel format of the data as stored, after UploadFormat. The sRGB flag has an effect
// just where a case has an sRGB variant; elsewhere it is ignored. Invalid means unsupported, and
// the upload functions then log the format and leave the id untouched.
MTLPixelFormat MetalTextureFormat(int format, bool sRGB)
{
    switch (format)
    {
    case Alpha8:
        return MTLPixelFormatA8Unorm;
    case ARGB4444:
    case RGBA4444:
        return MTLPixelFormatABGR4Unorm;
    // These share one result because WriteLevel has turned the first three into RGBA32 by the time
    // they reach the texture.
    case RGB24:
    case ARGB32:
    case BGR24:
    case RGBA32:
        return sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
    case ARGBFloat:
        return MTLPixelFormatRGBA32Float;
    case RGB565:
        return MTLPixelFormatB5G6R5Unorm;
    case LumAlpha16:
        return MTLPixelFormatR16Unorm;
    // Has a pixel format of its own, so it is uploaded without swapping channels.
    case BGRA32:
        return sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
    case RGBAHalf:
        return MTLPixelFormatRGBA16Float;
    case PVRTC_RGB2:
        return sRGB ? MTLPixelFormatPVRTC_RGB_2BPP_sRGB : MTLPixelFormatPVRTC_RGB_2BPP;
    case PVRTC_RGBA2:
        return sRGB ? MTLPixelFormatPVRTC_RGBA_2BPP_sRGB : MTLPixelFormatPVRTC_RGBA_2BPP;
    case PVRTC_RGB4:
        return sRGB ? MTLPixelFormatPVRTC_RGB_4BPP_sRGB : MTLPixelFormatPVRTC_RGB_4BPP;
    case PVRTC_RGBA4:
        return sRGB ? MTLPixelFormatPVRTC_RGBA_4BPP_sRGB : MTLPixelFormatPVRTC_RGBA_4BPP;
    case EAC_R:
        return MTLPixelFormatEAC_R11Unorm;
    case EAC_R_SIGNED:
        return MTLPixelFormatEAC_R11Snorm;
    case EAC_RG:
        return MTLPixelFormatEAC_RG11Unorm;
    case EAC_RG_SIGNED:
        return MTLPixelFormatEAC_RG11Snorm;
    case ETC2_RGB:
        return sRGB ? MTLPixelFormatETC2_RGB8_sRGB : MTLPixelFormatETC2_RGB8;
    case ETC2_RGBA1:
        return sRGB ? MTLPixelFormatETC2_RGB8A1_sRGB : MTLPixelFormatETC2_RGB8A1;
    case ETC2_RGBA8:
        return sRGB ? MTLPixelFormatEAC_RGBA8_sRGB : MTLPixelFormatEAC_RGBA8;
    default:
        return MTLPixelFormatInvalid;
    }
}

// The numbers here are render texture formats, a different numbering from the one
// MetalTextureFormat takes. For a number with no case, such as 1 or 3, the result is Invalid and
// CreateRenderColorSurface returns a surface without a texture.
MTLPixelFormat MetalRenderTextureFormat(int format, bool sRGB)
{
    switch (format)
    {
    case 0:
    case 20:
        return sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
    case 2:
        return MTLPixelFormatRGBA16Float;
    case 4:
        return MTLPixelFormatB5G6R5Unorm;
    case 5:
        return MTLPixelFormatABGR4Unorm;
    case 6:
        return MTLPixelFormatA1BGR5Unorm;
    case 7:
        return sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
    case 8:
        return MTLPixelFormatRGB10A2Unorm;
    case 9:
        return MTLPixelFormatRG11B10Float;
    case 11:
        return MTLPixelFormatRGBA32Float;
    case 12:
        return MTLPixelFormatRG32Float;
    case 13:
        return MTLPixelFormatRG16Float;
    case 14:
        return MTLPixelFormatR32Float;
    case 15:
        return MTLPixelFormatR16Float;
    case 16:
        return sRGB ? MTLPixelFormatR8Unorm_sRGB : MTLPixelFormatR8Unorm;
    case 17:
        return MTLPixelFormatRGBA32Sint;
    case 18:
        return MTLPixelFormatRG32Sint;
    case 19:
        return MTLPixelFormatR32Sint;
    default:
        return MTLPixelFormatInvalid;
    }
}

// --- Device operations -------------------------------------------------------------------------------

MTLSamplerStateRef GfxDeviceMetal::GetSampler(const TextureEntryMetal& entry)
{
    // Textures with equal settings share a sampler, so a new one is made just for a key not seen
    // before.
    const uint64_t key = entry.SamplerKey();
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    MTLSamplerDescriptor desc;
    // Filter 0 is nearest and other values are linear within a level. Blending between mip levels
    // needs filter 2, so filter 1 still snaps to the nearest level.
    desc.minFilter = entry.filter == 0 ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    desc.magFilter = desc.minFilter;
    desc.mipFilter = entry.filter == 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest;
    // Metal accepts at most 16, so a stored level of 200 becomes 16. Level 0 leaves the
    // descriptor's default in place.
    if (entry.anisoLevel != 0)
        desc.maxAnisotropy = std::min<int>(entry.anisoLevel, 16);
    const MTLSamplerAddressMode address =
        entry.wrap == 0 ? MTLSamplerAddressModeRepeat : MTLSamplerAddressModeClampToEdge;
    desc.sAddressMode = desc.tAddressMode = desc.rAddressMode = address;
    char label[48];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i", int(entry.filter), int(entry.wrap));
    desc.label = label;
    const MTLDeviceRef& device = GetMetalContext().device;
    MTLSamplerStateRef sampler = device ? device->newSamplerStateWithDescriptor(desc) : nullptr;
    m_Samplers.emplace(key, sampler);
    return sampler;
}

void GfxDeviceMetal::SetTexture(int32_t shaderType, int32_t unit, int32_t samplerUnit, TextureID texture, int32_t,
                                float)
{
    // The bounds protect the index into m_BoundTextures below.
    if (shaderType < 0 || shaderType >= kShaderTypeCount || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[shaderType][unit] == texture)
        return;
    TextureEntryMetal* entry = FindMetalTexture(texture);
    if (entry == nullptr)
        return;
    // Binding goes to a render command encoder, so a pass has to be open before the encoder is
    // asked for.
    EnsurePassBegun();
    MTLRenderCommandEncoder* encoder = GetEncoder();
    if (encoder == nullptr)
        return;
    const MTLSamplerStateRef sampler = GetSampler(*entry);
    // A negative samplerUnit means the sampler uses the texture's slot: unit 3 with samplerUnit -1
    // binds both at 3.
    const int samplerIndex = samplerUnit >= 0 ? samplerUnit : unit;
    // Type 1 goes to the vertex stage; other types that passed the range check go to the fragment
    // stage.
    if (shaderType == 1)
    {
        encoder->setVertexTexture(entry->texture, unit);
        encoder->setVertexSamplerState(sampler, samplerIndex);
    }
    else
    {
        encoder->setFragmentTexture(entry->texture, unit);
        encoder->setFragmentSamplerState(sampler, samplerIndex);
    }
    // Recorded after the encoder has taken the binding. A call that left early, for an unknown id
    // or a missing encoder, is therefore tried again next time instead of being taken for already
    // bound.
    m_BoundTextures[shaderType][unit] = texture;
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, int32_t, int32_t filter, int32_t wrap, int32_t anisoLevel,
                                      bool hasMipMap, int32_t)
{
    // Settings have nowhere to go without an entry, so a call made before the id is registered has
    // no effect.
    TextureEntryMetal* entry = FindMetalTexture(texture);
    if (entry == nullptr)
        return;
    entry->filter = uint8_t(filter);
    entry->wrap = uint8_t(wrap);
    // Clamped before narrowing, since 256 would otherwise wrap to 0 in a byte.
    entry->anisoLevel = uint8_t(std::clamp(anisoLevel, 0, 255));
    // Bit 0 records whether there are mip maps; the other bits are kept as they were.
    entry->flags = uint8_t(hasMipMap ? (entry->flags | 1u) : (entry->flags & ~1u));
}

// The label belongs to the Metal texture and not to the entry, so a texture created later for the
// same id does not carry it over.
void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    TextureEntryMetal* entry = FindMetalTexture(texture);
    if (entry != nullptr && entry->texture && name != nullptr)
        entry->texture->setLabel(name);
}

void GfxDeviceMetal::UploadTextureCore(TextureID texture, const uint8_t* data, int width, int height, int format,
                                       int mipCount, int colorSpace)
{
    // A colorSpace of 1 selects the sRGB variant; other values are treated as linear.
    const MTLPixelFormat pixelFormat = MetalTextureFormat(format, colorSpace == 1);
    if (pixelFormat == MTLPixelFormatInvalid)
    {
        ConsolePrintf("Metal: texture format %d is not supported\n", format);
        return;
    }
    const MTLTextureDescriptor desc =
        MakeDescriptor(MTLTextureType2D, pixelFormat, width, height, 1, std::max(mipCount, 1), 1);
    // Memory is counted in the stored format: a 256x256 RGB24 image counts as 262144 bytes, since
    // it is kept as RGBA32.
    MTLTexture* target = TextureForUpload(texture, desc, CalculateImageSize(width, height, UploadFormat(format)), 1);
    if (target == nullptr)
        return;
    int w = width;
    int h = height;
    // The source holds its levels back to back, largest first. The pointer therefore advances by
    // the size in the source format, even when WriteLevel stores the level in a wider one. Null
    // data stays null for all levels.
    const uint8_t* level = data;
    for (int i = 0; i < std::max(mipCount, 1); ++i)
    {
        WriteLevel(*target, level, w, h, i, 0, 0, format);
        if (level != nullptr)
            level += CalculateImageSize(w, h, format);
        // Halving rounds down but stops at 1, so a 5x1 level is followed by 2x1 and then 1x1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int32_t, const uint8_t* data, int32_t dataSize, int32_t width,
                                     int32_t height, int32_t format, int32_t mipCount, uint32_t, int32_t skipMipLevels,
                                     int32_t, int32_t colorSpace)
{
    mipCount = std::max(mipCount, 1);
    // Keeps at least one level, however many the caller wants to skip.
    int n = std::min(std::max(skipMipLevels, 0), mipCount - 1);
    // Lowers the skip until both sides of the first kept level are at least 8. For 64x16 with a
    // skip of 3, the heights 2 and 4 are too small and 8 is accepted, so one level is skipped and
    // the upload starts at 32x8.
    while (n > 0 && ((width >> n) < 8 || (height >> n) < 8))
        --n;
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    const uint8_t* level = data;
    int skipped = 0;
    // Moves level, width and height on together. They must stay in step, because the size of the
    // level being passed is computed from the current width and height.
    auto skipOne = [&]()
    {
        if (level != nullptr)
            level += CalculateImageSize(width, height, format);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++skipped;
    };
    for (int i = 0; i < n; ++i)
        skipOne();
    // After the requested skip, further levels are dropped until the image fits the device limit:
    // with a limit of 8192, a 16384-wide image loses one more. The last level is never dropped.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipOne();
    // If the skipped levels add up to more than dataSize, the pointer lies beyond the supplied
    // bytes and is replaced by null. A negative dataSize counts as 0.
    if (data != nullptr && level != nullptr && level > data + std::max(dataSize, 0))
        level = nullptr;
    // Reached when even the last available level exceeds the limit. The id then gets a 1x1
    // placeholder instead of the image.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        UploadTextureCore(texture, kPlaceholder, 1, 1, ARGB32, 1, colorSpace);
        return;
    }
    // At least one level is left here, since both skipping loops stop at mipCount - 1.
    UploadTextureCore(texture, level, width, height, format, mipCount - skipped, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t, int32_t mipLevel,
                                            int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                            int32_t)
{
    TextureEntryMetal* entry = FindMetalTexture(texture);
    if (entry == nullptr || !entry->texture)
        return;
    // The limit comes from the texture as stored, which can have fewer levels than the source
    // image if the upload skipped some.
    const int levels = entry->texture->descriptor().mipmapLevelCount;
    if (mipLevel < 0 || mipLevel >= levels)
        return;
    entry->texture->replaceRegion({{x, y, 0}, {width, height, 1}}, mipLevel, data,
                                  RowPitch(width, UploadFormat(format)));
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t, int32_t faceDataSize,
                                       int32_t size, int32_t format, int32_t mipCount, uint32_t, int32_t colorSpace)
{
    const MTLPixelFormat pixelFormat = MetalTextureFormat(format, colorSpace == 1);
    if (pixelFormat == MTLPixelFormatInvalid)
    {
        ConsolePrintf("Metal: texture format %d is not supported\n", format);
        return;
    }
    // Finds the smallest level worth storing: one whose side is still a whole block. With 9 levels
    // from size 256 and a block of 4, blockLevels is 3 and 7 levels remain, down to 4x4. With a
    // block of 16 it is 5 and 5 remain, down to 16x16. A chain shorter than blockLevels keeps just
    // level 0.
    const int block = format == PVRTC_RGB4 || format == PVRTC_RGBA4 ? 16 : GetTextureFormatBlockAlignment(format);
    const int blockLevels = LevelCount(block, block);
    const int levels = mipCount >= blockLevels ? mipCount - blockLevels + 1 : 1;
    const MTLTextureDescriptor desc = MakeDescriptor(MTLTextureTypeCube, pixelFormat, size, size, 1, levels, 1);
    MTLTexture* target = TextureForUpload(texture, desc, CalculateImageSize(size, size, UploadFormat(format)), 6);
    if (target == nullptr)
        return;
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts faceDataSize after the previous one and carries its own mip chain.
        // Starting again from the face offset also steps over small levels that were left out
        // above. The size_t product avoids int overflow on large faces.
        const uint8_t* level = data != nullptr ? data + size_t(faceDataSize) * size_t(face) : nullptr;
        int s = size;
        for (int i = 0; i < levels; ++i)
        {
            WriteLevel(*target, level, s, s, i, face, 0, format);
            if (level != nullptr)
                level += CalculateImageSize(s, s, format);
            s = std::max(1, s / 2);
        }
    }
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t, int32_t width, int32_t height,
                                     int32_t depth, int32_t format, int32_t mipCount, uint32_t)
{
    // Volume textures are created as linear, as there is no colour space argument to choose
    // otherwise.
    const MTLPixelFormat pixelFormat = MetalTextureFormat(format, false);
    if (pixelFormat == MTLPixelFormatInvalid)
    {
        ConsolePrintf("Metal: texture format %d is not supported\n", format);
        return;
    }
    mipCount = std::max(mipCount, 1);
    const MTLTextureDescriptor desc = MakeDescriptor(MTLTextureType3D, pixelFormat, width, height, depth, mipCount, 1);
    MTLTexture* target =
        TextureForUpload(texture, desc, CalculateImageSize(width, height, UploadFormat(format)), depth);
    if (target == nullptr)
        return;
    const uint8_t* level = data;
    for (int i = 0; i < mipCount; ++i)
    {
        // The source stores all depth slices of a level before the next level. An 8x8x4 volume is
        // read as four 8x8 slices, two of 4x4 and one of 2x2. In a 3D texture the slice argument
        // stays 0 and the region's z origin selects the layer.
        for (int z = 0; z < depth; ++z)
        {
            WriteLevel(*target, level, width, height, i, 0, z, format);
            if (level != nullptr)
                level += CalculateImageSize(width, height, format);
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        depth = std::max(1, depth / 2);
    }
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    UnregisterMetalTexture(texture);
}

// --- Render surfaces -----------------------------------------------------------------------------------

RenderSurfaceMetal* InitRenderSurface(RenderSurfaceMetal* surface, bool isColor, TextureID texture, uint32_t flags,
                                      const MetalSurfaceSize& size)
{
    // A null surface is allocated here and then belongs to the caller. One passed in is reset,
    // which drops the textures it held.
    if (surface == nullptr)
        surface = new RenderSurfaceMetal();
    *surface = RenderSurfaceMetal();
    surface->width = size.width;
    surface->height = size.height;
    surface->colorSurface = isColor;
    // A dummy has a size but no texture id, one sample and no other flags, whatever the caller
    // passed.
    if (flags & kSurfaceFlagDummy)
    {
        surface->samples = 1;
        surface->flags = kSurfaceFlagDummy;
        return surface;
    }
    surface->textureID = texture;
    surface->flags = flags;
    // Sample counts are limited to 1 to 4, so a request for 8 yields 4. The create functions read
    // this value back to choose the texture type.
    surface->samples = std::clamp(size.samples, 1, 4);
    return surface;
}

RenderSurfaceMetal* CreateDummyRenderSurface(bool isColor, const MetalSurfaceSize& size)
{
    return InitRenderSurface(nullptr, isColor, 0, kSurfaceFlagDummy, size);
}

// Frees the record alone. Unlike DestroyRenderSurface it leaves the registry and the active
// targets as they are.
void FreeRenderSurfaceRecord(RenderSurfaceMetal* surface)
{
    delete surface;
}

TextureID SetRenderSurfaceTexture(RenderSurfaceMetal* surface, const MTLTextureRef& texture)
{
    // Id 0 stands for no texture id, so one is requested from the device and remembered in the
    // surface. With a null surface, the returned id is the caller's one way to reach the
    // registration.
    TextureID id = surface != nullptr ? surface->textureID : 0;
    if (id == 0)
    {
        GfxDevice* device = GetGfxDeviceMetal();
        id = device != nullptr ? device->CreateTextureID() : 0;
        if (surface != nullptr)
            surface->textureID = id;
    }
    if (surface != nullptr)
        surface->texture = texture;
    RegisterMetalTexture(id, texture);
    return id;
}

void UseDefaultTexture(TextureID texture)
{
    MetalContext& c = GetMetalContext();
    // Created on first use and then shared by the ids that are given the default texture.
    if (!c.defaultTexture && c.device)
        c.defaultTexture = c.device->newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, 4, 4, false));
    RegisterMetalTexture(texture, c.defaultTexture);
    // No null check is needed, since the registration just above guarantees an entry. The settings
    // replace earlier ones: linear filtering, clamped edges and no mip map flag.
    TextureEntryMetal* entry = FindMetalTexture(texture);
    entry->filter = 1;
    entry->wrap = 1;
    entry->anisoLevel = 1;
    entry->flags = 0;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                             int32_t samples, int32_t, int32_t dimension,
                                                             int32_t format, uint32_t createFlags)
{
    MetalSurfaceSize size{width, height, samples <= 0 ? 1 : samples, 1};
    RenderSurfaceMetal* surface = InitRenderSurface(nullptr, true, texture, createFlags, size);
    if (surface->flags & kSurfaceFlagDummy)
        return surface;
    const MTLPixelFormat pixelFormat = MetalRenderTextureFormat(format, (createFlags & kSurfaceCreateSRGB) != 0);
    const MTLDeviceRef& device = GetMetalContext().device;
    // The surface is still returned, without a texture, so the caller always gets a record to
    // destroy.
    if (pixelFormat == MTLPixelFormatInvalid || !device)
        return surface;
    // A cube dimension takes precedence over the sample count. Otherwise more than one sample
    // needs Metal's multisample type.
    const MTLTextureType type = dimension == kTexDimCUBE ? MTLTextureTypeCube
                                : surface->samples == 1  ? MTLTextureType2D
                                                         : MTLTextureType2DMultisample;
    const int levels = (createFlags & kSurfaceCreateMipmap) ? LevelCount(width, height) : 1;
    MTLTextureDescriptor desc =
        MakeDescriptor(type, pixelFormat, width, height, 1, levels, std::min(surface->samples, 4));
    surface->texture = device->newTextureWithDescriptor(desc);
    if (surface->texture)
        RegisterMetalTexture(texture, surface->texture);
    // A multisampled surface also gets a single-sample texture with the same format and size,
    // which ResolveColorSurface later hands to the destination.
    if (surface->samples > 1)
    {
        desc.sampleCount = 1;
        desc.textureType = MTLTextureType2D;
        surface->secondTexture = device->newTextureWithDescriptor(desc);
    }
    return surface;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                             int32_t samples, int32_t dimension, int32_t depthFormat,
                                                             uint32_t createFlags)
{
    MetalSurfaceSize size{width, height, samples <= 0 ? 1 : samples, 1};
    RenderSurfaceMetal* surface = InitRenderSurface(nullptr, false, texture, createFlags, size);
    const MTLDeviceRef& device = GetMetalContext().device;
    // A depthFormat of 0 asks for no depth buffer, so the surface keeps its size but has no
    // texture.
    if ((surface->flags & kSurfaceFlagDummy) || depthFormat == 0 || !device)
        return surface;
    const MTLTextureType type = dimension == kTexDimCUBE ? MTLTextureTypeCube
                                : surface->samples == 1  ? MTLTextureType2D
                                                         : MTLTextureType2DMultisample;
    // Depth is stored as 32-bit float for any nonzero depthFormat.
    MTLTextureDescriptor desc =
        MakeDescriptor(type, MTLPixelFormatDepth32Float, width, height, 1, 1, std::min(surface->samples, 4));
    surface->texture = device->newTextureWithDescriptor(desc);
    // A depth surface without an id is not registered and so cannot be bound through SetTexture.
    if (surface->texture && texture != 0)
        RegisterMetalTexture(texture, surface->texture);
    // Stencil lives in a separate texture with the same size and sample count. In a depth surface
    // secondTexture is thus the stencil part, while in a colour surface it is the resolve target.
    if (depthFormat == 2)
    {
        desc.pixelFormat = MTLPixelFormatStencil8;
        surface->secondTexture = device->newTextureWithDescriptor(desc);
    }
    return surface;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(handle);
    // The back buffer's surface is left alone, and its handle keeps its value.
    if (surface == nullptr || surface->backBuffer)
        return;
    // A destroyed surface must not stay in the active target set.
    MetalTargets& targets = GetMetalContext().targets;
    for (RenderSurfaceMetal*& color : targets.colors)
        if (color == surface)
            color = nullptr;
    if (targets.depth == surface)
        targets.depth = nullptr;
    // The id may have been given another texture since this surface was created. Its entry is
    // removed if it still holds one of this surface's textures; otherwise it belongs to someone
    // else and stays.
    if (surface->textureID != 0)
    {
        TextureEntryMetal* entry = FindMetalTexture(surface->textureID);
        if (entry != nullptr && (entry->texture == surface->texture || entry->texture == surface->secondTexture))
            DeleteTexture(surface->textureID);
    }
    delete surface;
    handle = nullptr;
}

// No pixels are copied here: the destination takes a reference to the source's single-sample
// texture, and the two surfaces share it afterwards. A source without one leaves the destination
// unchanged.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* src = static_cast<RenderSurfaceMetal*>(source);
    RenderSurfaceMetal* dst = static_cast<RenderSurfaceMetal*>(destination);
    if (src == nullptr || dst == nullptr || !src->secondTexture)
        return;
    dst->texture = src->secondTexture;
    // The registry keeps its own reference, so without this, binding the destination's id would
    // still give the earlier texture.
    if (dst->textureID != 0)
        RegisterMetalTexture(dst->textureID, dst->texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    TextureEntryMetal* entry = FindMetalTexture(texture);
    // A plain pointer that adds no reference, so it is usable as long as the registry or another
    // owner keeps the texture alive.
    return entry != nullptr ? entry->texture.get() : nullptr;
}

intptr_t GfxDeviceMetal::ResolveTextureID(TextureID texture)
{
    // The wrapping entry goes straight back to the pool: the answer is the value itself.
    return intptr_t(texture);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t native)
{
    RegisterNativeTextureThreadable(texture, native);
}

void GfxDeviceMetal::RegisterNativeTextureThreadable(TextureID texture, intptr_t native)
{
    auto* metalTexture = reinterpret_cast<MTLTexture*>(native);
    if (metalTexture == nullptr)
        return;
    // The entry becomes a co-owner, so the pointer must refer to a texture already held by a
    // shared pointer, as one from GetNativeTexturePointer is. A null pointer leaves the id as it
    // was.
    RegisterMetalTexture(texture, metalTexture->shared_from_this());
}

void GfxDeviceMetal::UnregisterNativeTextureThreadable(TextureID texture)
{
    // Gives up the registry's reference; the texture itself survives while another owner holds it.
    UnregisterMetalTexture(texture);
}
