// Texture2D on the device: which images go up (the CPU copy itself, or a scaled and a
// padded copy when the device cannot take the data's size), the upload, the reload of
// textures that dropped their pixels, and deleting the device textures.
#include "Runtime/Graphics/Texture2D.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "Runtime/Graphics/detail/TextureLevels.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>

using namespace graphics_detail;

// One image set handed to the device: the CPU copy or a block made for the upload.
struct Texture2D::UploadImages
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int format = 0;
    int imageSize = 0;
    // True only for a block made by Allocate. A set that merely points at m_TexData keeps it
    // false, so Free cannot release the CPU copy.
    bool owned = false;

    int LevelCount(bool mipMap) const
    {
        return mipMap ? CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1) : 1;
    }
    size_t LevelOffset(int image, int level) const
    {
        // Images lie one after another, each with its whole mip chain. For 4x4 RGBA32 with mips an
        // image takes 64 + 16 + 4 = 84 bytes, so level 1 of image 1 starts at 84 + 64 = 148.
        return size_t(image) * size_t(imageSize) + size_t(CalculateMipMapsSize(width, height, format, level));
    }
    // A zeroed block for imageCount images of the shape; false when it cannot be made.
    bool Allocate(int w, int h, int f, bool mipMap, int imageCount)
    {
        // The shape is set before the allocation is tried, so after a failure it describes a block
        // that does not exist; PrepareUploadImages therefore resets the whole struct.
        width = w;
        height = h;
        format = f;
        imageSize = mipMap ? CalculateImageSizeWithMipMaps(w, h, f) : CalculateImageSize(w, h, f);
        const size_t bytes = size_t(std::max(imageSize, 0)) * size_t(std::max(imageCount, 1));
        data = static_cast<uint8_t*>(MallocWithLabel(std::max<size_t>(bytes, 1) + 16, 32, kMemTexture,
                                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (data == nullptr)
            return false;
        // Formats the blitter cannot write are uploaded as zeros, never as stale memory.
        std::memset(data, 0, bytes);
        owned = true;
        return true;
    }
    void Free()
    {
        if (owned && data != nullptr)
            FreeWithLabel(data, kMemTexture);
        data = nullptr;
        owned = false;
    }
};

// Chooses between handing over the CPU copy itself and building new blocks. On return a null
// scaled.data means failure, with nothing left to free; otherwise the caller must call Free on
// both sets.
void Texture2D::PrepareUploadImages(UploadImages& scaled, UploadImages& unscaled)
{
    // Done first because UploadTexture passes GetDimension() to the device after this call.
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    UploadImages self;
    self.data = m_TexData;
    self.width = m_Width;
    self.height = m_Height;
    self.format = m_TextureFormat;
    self.imageSize = m_CompleteImageSize;

    const int alignment = GetTextureFormatBlockAlignment(m_TextureFormat);
    // The CPU copy goes up as it is only if both sides are whole blocks and the device takes the
    // size. With an alignment of 4, a width of 6 leaves 6 % 4 = 2 and takes the copying path
    // below.
    if (m_Width % alignment == 0 && m_Height % alignment == 0 && (m_PowerOfTwo != 0 || CanKeepNPOTSize()))
    {
        scaled = self;
        unscaled = self;
        SetTexelSize(1.0F / float(m_Width), 1.0F / float(m_Height));
        return;
    }

    const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
    const bool padOnly = m_LightmapFormat == kLightmapFormatPaddedUpload;
    const bool mipMap = m_MipMap != 0;
    if (!padOnly)
    {
        // Scaling has to write single pixels, which block formats do not allow, so the scaled copy
        // of a compressed texture is RGBA32. The padded copy keeps the compressed format.
        const int scaledFormat = compressed ? int(RGBA32) : m_TextureFormat;
        if (!scaled.Allocate(ComputeGLSize(m_Width, mipMap, scaledFormat),
                             ComputeGLSize(m_Height, mipMap, scaledFormat), scaledFormat, mipMap, m_ImageCount))
        {
            scaled = UploadImages();
            return;
        }
    }
    if (!unscaled.Allocate(m_GLWidth, m_GLHeight, m_TextureFormat, mipMap, m_ImageCount))
    {
        // The first block is released before its struct is reset, since the reset would lose the
        // only pointer to it.
        scaled.Free();
        scaled = UploadImages();
        unscaled = UploadImages();
        return;
    }

    for (int image = 0; image < m_ImageCount; ++image)
    {
        if (!padOnly)
        {
            for (int level = 0; level < scaled.LevelCount(mipMap); ++level)
            {
                // The shorter side reaches 1 before the longer one: for 8x2, level 2 is 2 wide and
                // 2 >> 2 = 0 is raised to 1.
                const int w = std::max(1, scaled.width >> level);
                const int h = std::max(1, scaled.height >> level);
                ImageReference view(w, h, GetTextureFormatRowBytes(w, scaled.format), scaled.format,
                                    scaled.data + scaled.LevelOffset(image, level));
                ExtractImageInternal(&view, true, image);
            }
        }
        for (int level = 0; level < unscaled.LevelCount(mipMap); ++level)
        {
            const int w = std::max(1, unscaled.width >> level);
            const int h = std::max(1, unscaled.height >> level);
            uint8_t* destination = unscaled.data + unscaled.LevelOffset(image, level);
            if (compressed)
            {
                if (m_TexData == nullptr)
                {
                    ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture data can not be accessed");
                    continue;
                }
                // Compressed levels are copied from the stored level that fits best, without
                // decoding. If that is level 1 of a 100 wide texture, the source is 100 >> 1 = 50
                // wide.
                const int source = BestStoredLevelFor(w, h);
                CopyCompressedLevelPadded(m_TextureFormat, m_TexData + LevelOffset(image, source),
                                          std::max(1, m_Width >> source), std::max(1, m_Height >> source), destination,
                                          w, h);
            }
            else
            {
                ImageReference view(w, h, GetTextureFormatRowBytes(w, m_TextureFormat), m_TextureFormat, destination);
                ExtractImageInternal(&view, false, image);
            }
        }
    }

    if (padOnly)
    {
        // The padded block becomes the main set and its ownership moves along: overwriting
        // unscaled with self clears the second owned flag, so the block is freed once.
        scaled = unscaled;
        unscaled = self;
    }
}

// Uploads the main texture and, when the data size differs from the device size, the unscaled one.
// An unreadable texture loses its CPU copy at the end, so a second call would stop at the first
// check.
void Texture2D::UploadTexture(bool reupload)
{
    if (m_TexData == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "No Texture memory available to upload");
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    GfxDevice* device = GetTextureGfxDevice();
    if (device == nullptr)
        return;
    // Identifiers are made once and outlive DeleteGfxTexture, which clears only the uploaded
    // flags; a later upload fills the same ones again.
    if (m_TexID == 0)
        m_TexID = CreateTextureIDOnRealDevice();
    if (m_UnscaledTexID == 0)
        m_UnscaledTexID = CreateTextureIDOnRealDevice();

    UploadImages scaled;
    UploadImages unscaled;
    PrepareUploadImages(scaled, unscaled);
    if (scaled.data == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "No Texture memory available to upload");
        return;
    }
    const bool padOnly = m_LightmapFormat == kLightmapFormatPaddedUpload;
    if (padOnly)
    {
        // The main texture is now the padded block, or the CPU copy if that went up directly, so
        // the device size and texel size must be taken from it.
        m_GLWidth = scaled.width;
        m_GLHeight = scaled.height;
        SetTexelSize(1.0F / float(m_GLWidth), 1.0F / float(m_GLHeight));
    }

    const bool mipMap = m_MipMap != 0;
    const int colorSpace = GetActiveTextureColorSpace();
    // Each upload names the levels its own block holds, which for a scaled copy of a
    // compressed texture can be fewer than the padded device size has.
    const int mipCount = scaled.LevelCount(mipMap);
    // At least the smallest level is kept: a limit of 5 with 3 levels skips 2, and a texture with
    // a single level skips none.
    const int skip = std::clamp(GetMasterTextureLimit(), 0, mipCount - 1);
    const uint32_t flag2 = (m_InitFlags & kTextureInitUploadFlag2) != 0 ? 2u : 0u;
    // Bit 1 marks a first upload or a full replacement, so a first upload with flag 2 passes 3. It
    // reads m_TextureUploaded, which is why that is set only afterwards.
    device->UploadTexture2D(m_TexID, GetDimension(), scaled.data, scaled.imageSize, scaled.width, scaled.height,
                            scaled.format, mipCount, flag2 | (reupload || m_TextureUploaded == 0 ? 1u : 0u), skip,
                            m_LightmapFormat, colorSpace);
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
    m_TextureUploaded = 1;

    if (!((m_Width == m_GLWidth && m_Height == m_GLHeight) || padOnly) && unscaled.data != nullptr)
    {
        // Read before the flag is set on the next line, otherwise the first upload would not be
        // marked as one.
        const bool firstUnscaled = m_UnscaledTextureUploaded == 0;
        m_UnscaledTextureUploaded = 1;
        const int unscaledLevels = unscaled.LevelCount(mipMap);
        device->UploadTexture2D(
            GetUnscaledTextureID(), GetDimension(), unscaled.data, unscaled.imageSize, unscaled.width, unscaled.height,
            unscaled.format, unscaledLevels, flag2 | (reupload || firstUnscaled ? 1u : 0u),
            std::clamp(GetMasterTextureLimit(), 0, unscaledLevels - 1), m_LightmapFormat, colorSpace);
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), HasMipMap(), colorSpace);
    }

    // Frees only blocks made for this upload; sets that point at the CPU copy are just cleared,
    // leaving m_TexData to the readable check below.
    scaled.Free();
    unscaled.Free();
    if (m_IsReadable == 0)
    {
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

// The flags are cleared even without a device, so the next UploadTexture counts as a first upload.
// The CPU copy is not touched.
void Texture2D::DeleteGfxTexture()
{
    GfxDevice* device = GetTextureGfxDevice();
    if (m_TextureUploaded != 0)
    {
        if (device != nullptr)
            device->DeleteTexture(m_TexID);
        m_TextureUploaded = 0;
    }
    if (m_UnscaledTextureUploaded != 0)
    {
        if (device != nullptr)
            device->DeleteTexture(GetUnscaledTextureID());
        m_UnscaledTextureUploaded = 0;
    }
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // UploadToGfxDevice does nothing for these textures, so their device copy is kept unless the
    // caller forces the unload.
    if (m_MadeUnreadable != 0 && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_MadeUnreadable != 0)
        return;
    // A readable texture without pixels also goes this way and ends in UploadTexture's error
    // instead of a reload.
    if (m_TexData != nullptr || m_IsReadable != 0)
    {
        UploadTexture(true);
        return;
    }
    // The pixels went with the first upload: read the texture from its file again, then
    // put back the sampler settings changed at run time.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(*this);
    // The reload reads m_TextureSettings from the file too, so the saved settings are restored
    // before ApplySettings uses them.
    m_TextureSettings = settings;
    ApplySettings();
}
