// Texture2D: creation and shape, the CPU copy, pixel access, the serialized form and the
// queue of textures read on the loading thread. The device side is in Texture2DUpload.cpp.
#include "Runtime/Graphics/Texture2D.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Texture2DTransfer.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "Runtime/Graphics/detail/TextureLevels.h"
#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(Texture2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

using namespace graphics_detail;

namespace
{
constexpr int kMaxTextureInitSize = 10000;
constexpr uint8_t kNewTexturePixelFill = 0xCD;

// The list the loading thread fills and the main thread uploads.
struct PendingTextures
{
    // Recursive because UploadPendingTextures may hold it during uploads, and a texture destroyed
    // or queued on that same thread would lock it again.
    std::recursive_mutex mutex;
    std::vector<Texture2D*> textures;
    // textures.size(), written under the mutex: the per-frame upload skips the lock at 0.
    std::atomic<size_t> count{0};
};

PendingTextures& GetPendingTextures()
{
    // Built on first use, which C++ makes safe when two threads arrive together.
    static PendingTextures pending;
    return pending;
}

size_t SpareBytesForFormat(int format)
{
    // Uncompressed data gets room for one extra pixel behind it, 4 bytes for RGBA32. The extra is
    // allocated but not counted in m_TexDataSize.
    return IsCompressedTextureFormat(format) ? 0 : size_t(GetTextureFormatPixelBytes(format));
}

// Bytes of one image: the mip chain or level 0; -1 when it does not fit 32 bits.
int64_t ImageSizeFor(int width, int height, int format, bool mipMap)
{
    // An empty texture has size 0, which InitTexture accepts; only a negative result is a failure.
    if (width <= 0 || height <= 0)
        return 0;
    TextureDataLayout layout;
    layout.format = format;
    layout.width = width;
    layout.height = height;
    layout.mipMap = mipMap;
    return CalculateTextureImageSize(layout);
}
} // namespace

Texture2D::Texture2D(MemoryLabel label) : Texture(label), m_TextureFormat(ARGB32)
{
    m_UnscaledTexID = CreateTextureIDOnRealDevice();
}

Texture2D::~Texture2D()
{
    {
        // The texture leaves the queue before anything is freed, so a later UploadPendingTextures
        // cannot find a pointer to it there. Repeated entries go as well.
        PendingTextures& pending = GetPendingTextures();
        std::lock_guard<std::recursive_mutex> lock(pending.mutex);
        pending.textures.erase(std::remove(pending.textures.begin(), pending.textures.end(), this),
                               pending.textures.end());
        pending.count.store(pending.textures.size(), std::memory_order_release);
    }
    FreeTextureData();
    // Named with its class because a destructor does not dispatch to overrides; this part has to
    // run while the Texture2D members still exist.
    Texture2D::CleanupBeforeUnload();
}

bool Texture2D::CleanupBeforeUnload()
{
    // The device textures go first, while both identifiers are still set. The base class then
    // frees m_TexID and detaches the slots.
    DeleteGfxTexture();
    FreeTextureIDOnRealDevice(m_UnscaledTexID);
    m_UnscaledTexID = 0;
    return Texture::CleanupBeforeUnload();
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeFromLoad(mode);
    // A texture made by code or by copying may have no pixels yet, so there is nothing to upload;
    // its creator fills it and uploads later.
    if ((mode == kAwakeCreatedFromCode || mode == kAwakeAfterCopy) && m_TexData == nullptr)
        return;
    // With the mode bit of value 2 set, a texture already marked as uploaded is left alone.
    // Without that bit the upload is repeated.
    if ((int(mode) & 2) != 0 && m_TextureUploaded != 0)
        return;
    UploadTexture(false);
}

void Texture2D::ThreadAwake()
{
    // Runs on the loading thread, so it only queues the texture; the upload happens in
    // UploadPendingTextures. The lock is released by hand, ahead of the sleep, because sleeping
    // with it held would keep the main thread out.
    PendingTextures& pending = GetPendingTextures();
    pending.mutex.lock();
    pending.textures.push_back(this);
    pending.count.store(pending.textures.size(), std::memory_order_release);
    pending.mutex.unlock();
    // Gives the main thread a chance to take the lock between textures.
    Thread::Sleep(0.001);
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

size_t Texture2D::GetRuntimeMemorySize() const
{
    return sizeof(Texture2D);
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    // Falls back to the main identifier when no separate unscaled texture was uploaded.
    return m_UnscaledTextureUploaded != 0 ? m_UnscaledTexID : m_TexID;
}

bool Texture2D::CanKeepNPOTSize() const
{
    // Decides from the device's support level. With restricted support, an uncompressed texture
    // keeps an odd size without mipmaps but not with them. A compressed one is refused in both
    // cases if the hook asks for powers of two.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npot == kNPOTNone)
        return false;
    if (caps.npot == kNPOTRestricted && GetGraphicsHooks().compressedTexturesNeedPOT &&
        IsCompressedTextureFormat(m_TextureFormat))
        return false;
    return m_MipMap != 0 ? caps.npot == kNPOTFull : true;
}

bool Texture2D::IsNPOTTextureAllowed(bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return mipmapped ? caps.npot == kNPOTFull : caps.npot > kNPOTNone;
}

int Texture2D::CountMipmaps() const
{
    // Counts levels of the device size, while CountDataMipmaps counts those of the stored size. A
    // 100x100 texture padded to 128x128 has 8 levels on the device but 7 in the CPU copy, so
    // offsets into m_TexData must use the other count.
    return m_MipMap != 0 ? CalculateMipMapCount3D(uint32_t(m_GLWidth), uint32_t(m_GLHeight), 1) : 1;
}

int Texture2D::CountDataMipmaps() const
{
    return m_MipMap != 0 ? CalculateMipMapCount3D(uint32_t(m_Width), uint32_t(m_Height), 1) : 1;
}

void Texture2D::ApplySettings()
{
    const int colorSpace = GetActiveTextureColorSpace();
    // Repeats the base version rather than calling it, so that both device textures get the same
    // sampler state and the slots are notified just once.
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
    if (m_UnscaledTextureUploaded != 0)
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

// --- Storage -------------------------------------------------------------------------

uint8_t* Texture2D::AllocateTextureData(size_t size, int format, size_t* allocatedSize) const
{
    // FreeTextureData works out the label by the same rule; the two must agree, or the block is
    // freed under a different label from the one it was allocated with.
    const MemoryLabel label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    const size_t total = size + SpareBytesForFormat(format);
    // At least one byte is requested, so a null result means failure and not an empty texture.
    void* memory = MallocWithLabel(std::max<size_t>(total, 1), 32, label, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    // Reports the size without the spare pixel, and 0 when the allocation failed.
    if (allocatedSize != nullptr)
        *allocatedSize = memory != nullptr ? size : 0;
    return static_cast<uint8_t*>(memory);
}

void Texture2D::FreeTextureData()
{
    if (m_TexData != nullptr)
    {
        const MemoryLabel label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
        FreeWithLabel(m_TexData, label);
    }
    // Clearing both fields makes a second call harmless and lets the null checks elsewhere
    // recognise a texture without a CPU copy.
    m_TexData = nullptr;
    m_TexDataSize = 0;
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTexture)
{
    // The cast turns a negative width into a huge number, so one comparison covers both ends. Zero
    // is allowed for either side.
    if (uint32_t(width) > uint32_t(kMaxTextureInitSize) || height < 0 || height > kMaxTextureInitSize)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture has out of range width / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "TextureFormat is invalid!");
        return false;
    }
    const int64_t imageSize = ImageSizeFor(width, height, format, (flags & kTextureInitMipMap) != 0);
    if (imageSize < 0 || imageCount < 0)
        return false;
    // Worked out in 64 bits, then limited to what a signed 32-bit size can hold, spare pixel
    // included. One 10000x10000 RGBA32 image without mipmaps takes 400,000,000 bytes, so five
    // images fit and six are refused.
    const int64_t total = imageSize * imageCount;
    if (total + int64_t(SpareBytesForFormat(format)) > INT32_MAX)
        return false;

    // Nothing in the texture has changed so far, and a failed allocation below also returns before
    // InitTextureInternal, so the old contents survive. The price is that the old and new copies
    // exist together for a moment. A native texture has no CPU copy: data stays null and dataSize
    // 0.
    uint8_t* data = nullptr;
    size_t dataSize = 0;
    if (nativeTexture != 0)
    {
        // An earlier CleanupBeforeUnload leaves the identifier at 0, so a new one is made before
        // registering.
        if (m_TexID == 0)
            m_TexID = CreateTextureIDOnRealDevice();
        if (GfxDevice* device = GetTextureGfxDevice())
            device->RegisterNativeTexture(m_TexID, nativeTexture);
    }
    else
    {
        data = AllocateTextureData(size_t(total), format, &dataSize);
        if (data == nullptr)
            return false;
        // Every byte gets the same value, so pixels never written have predictable contents. The
        // spare pixel is not filled.
        std::memset(data, kNewTexturePixelFill, size_t(total));
    }
    InitTextureInternal(width, height, format, int(imageSize), data, dataSize, flags, imageCount);
    return true;
}

void Texture2D::InitTextureInternal(int width, int height, int format, int imageSize, uint8_t* data, size_t dataSize,
                                    int flags, int imageCount)
{
    // The old CPU copy is replaced either way; only the device textures may be kept.
    FreeTextureData();
    // Done before the fields below are overwritten, while they still describe the old texture.
    if ((flags & kTextureInitKeepDeviceTextures) == 0)
        DeleteGfxTexture();
    m_TextureDimension = kTexDim2D;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    // The texture takes over the block and frees it later in FreeTextureData, so it must come from
    // AllocateTextureData or be null.
    m_TexData = data;
    m_TexDataSize = dataSize;
    m_Width = width;
    m_Height = height;
    m_MipMap = (flags & kTextureInitMipMap) != 0 ? 1 : 0;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    // Needs the new width, height and mipmap flag, so it follows their assignment. It may also
    // change the wrap mode.
    UpdatePOTStatus();
    m_GLWidth = ComputeGLSize(m_Width, m_MipMap != 0, format);
    m_GLHeight = ComputeGLSize(m_Height, m_MipMap != 0, format);
    // Based on the device size, not the stored one: a width of 100 padded to 128 gives 1/128. An
    // empty side gives 1 instead of a division by zero.
    SetTexelSize(m_GLWidth > 0 ? 1.0F / float(m_GLWidth) : 1.0F, m_GLHeight > 0 ? 1.0F / float(m_GLHeight) : 1.0F);
}

void Texture2D::UpdatePOTStatus()
{
    m_PowerOfTwo = IsPowerOfTwoOrZero(uint32_t(m_Width)) && IsPowerOfTwoOrZero(uint32_t(m_Height)) ? 1 : 0;
    // With restricted support, a texture with odd dimensions and no mipmaps has to clamp, so the
    // wrap mode is overwritten here and a repeat setting is lost.
    if (m_PowerOfTwo == 0 && m_MipMap == 0 && GetGraphicsCaps().npot == kNPOTRestricted)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

int Texture2D::ComputeGLSize(int size, bool mipmapped, int format) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Rounds up to whole blocks first, then to a power of two if the device needs it. With
    // restricted support, an uncompressed width of 100 stays 100 without mipmaps and becomes 128
    // with them. For a compressed format with 4-pixel blocks, 101 first becomes 104, and then 128
    // if the hook asks for powers of two.
    size = RoundUp(size, GetTextureFormatBlockAlignment(format));
    if (GetGraphicsHooks().compressedTexturesNeedPOT && IsCompressedTextureFormat(format) && caps.npot < kNPOTFull)
        size = NextPowerOfTwo(size);
    const bool keep = mipmapped ? caps.npot == kNPOTFull : caps.npot > kNPOTNone;
    return keep ? size : NextPowerOfTwo(size);
}

bool Texture2D::Resize(int width, int height, int format, bool mipmap)
{
    // Goes by the flag, not by whether a CPU copy is present.
    if (m_IsReadable == 0)
    {
        ZZ_LOG_ERROR("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Can't resize to a compressed texture format");
        return false;
    }
    // Old pixels are not carried over; the new copy holds the fill byte until it is written. The
    // result has a single image, whatever the count was before.
    return InitTexture(width, height, format, mipmap ? kTextureInitMipMap : 0, 1, 0);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || m_MipMap == 0)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Each image is followed by its own mip chain, so consecutive images lie m_CompleteImageSize
    // bytes apart.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_TexData + size_t(image) * size_t(m_CompleteImageSize), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData()
{
    // The smaller levels are derived from level 0 before the upload, so edits made directly to
    // them are overwritten.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    // Uploads the levels as stored, which keeps what SetPixels wrote to a smaller one.
    UploadTexture(false);
}

// --- Levels and pixel access ------------------------------------------------------------

size_t Texture2D::LevelOffset(int imageIndex, int level) const
{
    // Skips the preceding images, then the larger levels of this one. In a 64x64 RGBA32 texture
    // with mipmaps, level 1 starts at 16384 and level 2 at 16384 + 4096 = 20480. Neither index is
    // checked here; callers do that.
    return size_t(imageIndex) * size_t(m_CompleteImageSize) +
           size_t(CalculateMipMapsSize(m_Width, m_Height, m_TextureFormat, level));
}

int Texture2D::BestStoredLevelFor(int destinationWidth, int destinationHeight) const
{
    // The difference of the highest set bits is the number of halvings between the two sizes. From
    // 256x256 to 64x64 that is 8 - 6 = 2, so level 2 is used. The side that shrinks more decides,
    // and a destination larger than the texture gets level 0.
    const int dx = HighestBit(uint32_t(std::max(m_Width, 0))) - HighestBit(uint32_t(std::max(destinationWidth, 0)));
    const int dy = HighestBit(uint32_t(std::max(m_Height, 0))) - HighestBit(uint32_t(std::max(destinationHeight, 0)));
    return std::clamp(std::max(dx, dy), 0, CountDataMipmaps() - 1);
}

bool Texture2D::DecompressLevel(int imageIndex, int level, int dstWidth, int dstHeight, uint8_t* dst) const
{
    const size_t offset = LevelOffset(imageIndex, level);
    // Rejects an offset behind the data before the subtraction below, which is unsigned and would
    // wrap round to a huge size.
    if (m_TexData == nullptr || offset >= m_TexDataSize)
        return false;
    const int levelWidth = std::max(1, m_Width >> level);
    const int levelHeight = std::max(1, m_Height >> level);
    return DecompressLevelToRGBA32(m_TextureFormat, levelWidth, levelHeight, m_TexData + offset, m_TexDataSize - offset,
                                   dstWidth, dstHeight, dst);
}

bool Texture2D::CheckReadable() const
{
    // The data itself decides; the flag only selects the message. A texture marked unreadable
    // still passes while its CPU copy exists.
    if (m_TexData != nullptr)
        return true;
    if (m_IsReadable != 0)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture '%s' has no data", GetName());
    else
        ZZ_LOG_ERROR_OBJECT(
            GetInstanceID(),
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
            "make the texture readable in the Texture Import Settings.",
            GetName());
    return false;
}

bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    // Compressed formats are refused because their pixels are stored in blocks and cannot be
    // addressed by row.
    if (image == nullptr || m_TexData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountDataMipmaps())
        return false;
    const int width = std::max(1, m_Width >> mipLevel);
    // A side stops at 1 when halving would take it to 0: level 3 of a 16x4 texture is 2x1. The
    // view points straight into m_TexData, so it is valid only until that copy is replaced or
    // freed, and writes reach the device only after an upload.
    const int height = std::max(1, m_Height >> mipLevel);
    *image = ImageReference(width, height, GetTextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                            m_TexData + LevelOffset(imageIndex, mipLevel));
    return image->HasData();
}

bool Texture2D::ExtractImage(ImageReference* destination, int imageIndex)
{
    return ExtractImageInternal(destination, true, imageIndex);
}

bool Texture2D::ExtractImageInternal(ImageReference* destination, bool scaleBilinear, int imageIndex)
{
    if (m_TexData == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture is not accessible.");
        return false;
    }
    if (destination == nullptr || imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    // Starts from the stored level nearest in scale, so a small destination is not sampled from
    // the full-size image.
    const int level = BestStoredLevelFor(destination->GetWidth(), destination->GetHeight());
    const int levelWidth = std::max(1, m_Width >> level);
    const int levelHeight = std::max(1, m_Height >> level);
    ImageReference source;
    // Declared outside the branch because source refers to its pixels until the blit below is
    // done.
    Image decompressed;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        // Decoding fills whole 4x4 blocks, so a 2x1 level is decoded into a 4x4 image and then
        // clipped back to 2x1.
        decompressed = Image(RoundUp(levelWidth, 4), RoundUp(levelHeight, 4), RGBA32);
        if (!decompressed.HasData() || !DecompressLevel(imageIndex, level, decompressed.GetWidth(),
                                                        decompressed.GetHeight(), decompressed.GetImageData()))
            return false;
        source = decompressed.ClipImage(0, 0, levelWidth, levelHeight);
    }
    else
    {
        source = ImageReference(levelWidth, levelHeight, GetTextureFormatRowBytes(levelWidth, m_TextureFormat),
                                m_TextureFormat, m_TexData + LevelOffset(imageIndex, level));
    }
    if (scaleBilinear)
        destination->BlitImage(source, kBlitModeBilinear);
    else
    {
        destination->BlitImage(source, kBlitModeNoScale);
        // An unscaled copy may not fill the destination, so the area beyond the level's size is
        // padded.
        PadImageBorder(*destination, levelWidth, levelHeight);
    }
    return true;
}

bool Texture2D::ReadMipAsRGBA32(int mipLevel, uint8_t* buffer)
{
    // Reads the first image only. The caller's buffer must hold 4 bytes per pixel of the level,
    // and its size cannot be checked here.
    if (m_TexData == nullptr || buffer == nullptr || mipLevel < 0 || mipLevel >= CountDataMipmaps() || m_ImageCount < 1)
        return false;
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        const int width = std::max(1, m_Width >> mipLevel);
        const int height = std::max(1, m_Height >> mipLevel);
        const ImageReference source(width, height, GetTextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                                    m_TexData + LevelOffset(0, mipLevel));
        ImageReference destination(width, height, width * 4, RGBA32, buffer);
        destination.BlitImage(source, kBlitModeNoScale);
        return true;
    }
    // Compressed levels never get smaller than the format's minimum size, and the buffer must
    // allow for that: with a minimum of 4, a 1x1 level is written as 4x4, which is 64 bytes.
    const int minimum = GetTextureFormatMinimumMipSize(m_TextureFormat);
    const int width = std::max(minimum, m_Width >> mipLevel);
    const int height = std::max(minimum, m_Height >> mipLevel);
    const size_t offset = LevelOffset(0, mipLevel);
    if (offset >= m_TexDataSize)
        return false;
    if (width % minimum == 0 && height % minimum == 0)
        return DecompressLevelToRGBA32(m_TextureFormat, width, height, m_TexData + offset, m_TexDataSize - offset,
                                       width, height, buffer);
    // A side that is not a multiple of the minimum is decoded into a larger image first. With a
    // minimum of 4, a width of 6 is decoded at 8 and the two extra columns are cut off by the
    // clip.
    Image temporary(RoundUp(width, minimum), RoundUp(height, minimum), RGBA32);
    if (!temporary.HasData() ||
        !DecompressLevelToRGBA32(m_TextureFormat, width, height, m_TexData + offset, m_TexDataSize - offset,
                                 temporary.GetWidth(), temporary.GetHeight(), temporary.GetImageData()))
        return false;
    ImageReference destination(width, height, width * 4, RGBA32, buffer);
    destination.BlitImage(temporary.ClipImage(0, 0, width, height), kBlitModeNoScale);
    return true;
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int imageIndex)
{
    // An empty block returns before the readability test, so it logs nothing. Only the CPU copy is
    // changed; the device sees it after Apply or another upload.
    if (blockWidth == 0 || blockHeight == 0 || !CheckReadable())
        return;
    // Levels are counted on the stored chain: the device chain of a padded texture is longer.
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps())
    {
        ZZ_LOG_ERROR("Invalid mip level");
        return;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ZZ_LOG_ERROR("SetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        return;
    }
    SetImagePixelBlock(m_TexData + LevelOffset(imageIndex, mipLevel), std::max(1, m_Width >> mipLevel),
                       std::max(1, m_Height >> mipLevel), m_TextureFormat, x, y, blockWidth, blockHeight, colorCount,
                       colors);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v)
{
    // White is the answer whenever the texture cannot be sampled.
    const ColorRGBAf white(1.0F, 1.0F, 1.0F, 1.0F);
    if (!CheckReadable())
        return white;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ZZ_LOG_ERROR("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_ImageCount - 1);
        return white;
    }
    ColorRGBAf color = white;
    // Always samples level 0, and follows the texture's wrap mode for coordinates outside the
    // image.
    GetImagePixelBilinear(&color, m_TexData + LevelOffset(imageIndex, 0), m_Width, m_Height, m_TextureFormat,
                          m_TextureSettings.m_WrapMode, u, v);
    return color;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags are set ahead of the upload below, so they already hold when it runs.
        m_IsReadable = 0;
        m_MadeUnreadable = 1;
    }
    // Compressed textures take the other path even when mipmaps are requested, because
    // RebuildMipMap would log an error for them.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

// --- Atlas packing ------------------------------------------------------------------------

int Texture2D::GetMaxTextureSize() const
{
    return GetGraphicsCaps().maxTextureSize;
}

bool Texture2D::IsTextureFormatSupported(int format) const
{
    // The range test comes first, since the format is used as an array index.
    return format >= 0 && format < kTexFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

void Texture2D::FinishPackedAtlas(bool rebuildMipMaps, bool makeNoLongerReadable)
{
    if (rebuildMipMaps)
        RebuildMipMap();
    // The chain was rebuilt above if wanted, so Apply is told not to do it again.
    Apply(false, makeNoLongerReadable);
}

// --- Loading-thread queue -----------------------------------------------------------------

void Texture2D::UploadPendingTextures()
{
    PendingTextures& pending = GetPendingTextures();
    // Avoids the lock in frames with nothing to do. A texture queued just after this test waits
    // for the next call.
    if (pending.count.load(std::memory_order_acquire) == 0)
        return;
    std::unique_lock<std::recursive_mutex> lock(pending.mutex);
    std::vector<Texture2D*> textures;
    // Takes the whole list at once and leaves an empty one for the loading thread to fill.
    textures.swap(pending.textures);
    pending.count.store(0, std::memory_order_release);
    // The count was read without the lock, so a destructor may have emptied the list in between.
    if (textures.empty())
        return;
    int64_t totalBytes = 0;
    for (const Texture2D* texture : textures)
        totalBytes += texture->m_CompleteImageSize;
    // A large batch keeps the lock, so the loading thread cannot queue more meanwhile.
    if (totalBytes <= kPendingUploadUnlockedBytes)
        lock.unlock();
    for (Texture2D* texture : textures)
        if (texture->m_TexData != nullptr)
            texture->UploadTexture(false);
}

Texture2D* CreateTexture2DObject(AwakeFromLoadMode mode, MemoryLabel label)
{
    auto* texture = static_cast<Texture2D*>(Produce(Texture2D::kClassID, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // A newly produced object gets its default settings before it is awakened. With
    // kAwakeCreatedFromCode there are no pixels yet, so AwakeFromLoad uploads nothing and the
    // caller goes on with InitTexture.
    texture->Reset();
    texture->AwakeFromLoad(mode);
    return texture;
}
