/*
 * Keeps one device texture filled from one of three sources: a one-pixel placeholder, an image
 * baked into the data, or a generated result. m_UploadState tells which is showing (0 none, 1
 * placeholder, 3 baked, 4 result), and the other m_Upload fields hold the layout last sent,
 * against which UploadResult compares the next result. Unloading puts the state back to 0, so the
 * upload paths unload first and set the state afterwards. The CPU copy of a baked image is dropped
 * once it is uploaded, and a later reload has to fetch it from the file.
 */
#include "Runtime/Substance/ProceduralTexture.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Substance/CreateFromCode.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"

#include <algorithm>

void ProceduralTexture::RegisterClass()
{
    RegisterCodeOnlyClass<ProceduralTexture>();
}
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

namespace
{
constexpr uint32_t kOnDevice = 0x2;
constexpr uint32_t kBindToMaterial = 0x4;
constexpr int32_t kFormatRGBA32 = 4;
constexpr int32_t kFormatARGB32 = 5;
} // namespace

namespace
{
struct SerializedTextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 0;
    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};
} // namespace

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // When writing, the live pointer wins over the stored reference. A clone is given only
    // m_Material, so without this step its reference would not be saved.
    if constexpr (!TransferFunction::kIsReading)
        if (m_Material != nullptr)
            m_SubstanceMaterial = m_Material;
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    // The four baked fields travel as one nested struct, so a read fills this local and has to
    // copy it back below.
    SerializedTextureParameters parameters{m_BakedWidth, m_BakedHeight, m_BakedMipLevels, m_BakedFormat};
    transfer.Transfer(parameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::kIsReading)
    {
        m_BakedWidth = parameters.width;
        m_BakedHeight = parameters.height;
        m_BakedMipLevels = parameters.mipLevels;
        m_BakedFormat = parameters.textureFormat;
        // Only the formats the generator writes are kept; others show as RGBA32 (format 1).
        if (static_cast<uint32_t>(m_Format) > 3)
            m_Format = 1;
    }
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Tools load without a device; the images go up once there is one.
    if (IsGfxDevice())
    {
        // Baked pixels may replace nothing or a placeholder (states 0 and 1), but not a baked
        // image or result already showing. If they fail their checks, a texture in state 0 still
        // gets the placeholder.
        const bool baked = m_BakedWidth != 0 && !m_BakedData.empty() && GetUploadState() <= 1 && UploadBakedData();
        if (!baked && GetUploadState() == 0)
            UploadPlaceholder();
    }
    UpdateFormat();
}

void ProceduralTexture::ThreadAwake()
{
    Super::ThreadAwake();
    // UpdateFormat changes only this texture's own fields and makes no device call, so it can run
    // on the loading thread.
    UpdateFormat();
}

// Stores the image as given and uploads nothing; the parameters are checked against the data
// later, in UploadBakedData.
void ProceduralTexture::SetBakedImage(std::vector<uint8_t> pixels, int32_t width, int32_t height, int32_t mipLevels,
                                      int32_t format)
{
    m_BakedData = std::move(pixels);
    m_BakedWidth = width;
    m_BakedHeight = height;
    m_BakedMipLevels = mipLevels;
    m_BakedFormat = format;
}

bool ProceduralTexture::UploadBakedData()
{
    constexpr int32_t kMaxBakedSize = 8192;
    // 14 levels is the full chain at the largest size: 8192 is 2 to the 13th, which gives 13
    // halvings plus level 0.
    const bool plausible = m_BakedWidth > 0 && m_BakedHeight > 0 && m_BakedWidth <= kMaxBakedSize &&
                           m_BakedHeight <= kMaxBakedSize && m_BakedMipLevels >= 1 && m_BakedMipLevels <= 14 &&
                           IsValidTextureFormat(m_BakedFormat);
    // Sums the whole mip chain, each side stopping at 1. A 4x4 RGBA32 image with 2 levels needs 64
    // + 16 = 80 bytes; 79 are refused, while bytes beyond 80 are accepted and not uploaded.
    size_t needed = 0;
    for (int32_t level = 0; plausible && level < m_BakedMipLevels; ++level)
        needed += size_t(CalculateImageSize(std::max(1, m_BakedWidth >> level), std::max(1, m_BakedHeight >> level),
                                            m_BakedFormat));
    if (!plausible || needed == 0 || m_BakedData.size() < needed)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "ProceduralTexture '%s': the baked image (%zu bytes, %dx%d, %d levels, format %d) does not "
                            "match its parameters",
                            GetName(), m_BakedData.size(), m_BakedWidth, m_BakedHeight, m_BakedMipLevels, m_BakedFormat);
        return false;
    }
    // Reached only after the checks, so a refused image leaves the present device texture in
    // place.
    UnloadFromGfxDevice(false);
    Upload(m_BakedData.data(), static_cast<int32_t>(needed), m_BakedWidth, m_BakedHeight, m_BakedFormat,
           m_BakedMipLevels, 1, 0, GetActiveTextureColorSpace());
    m_UploadState = 3;
    m_UploadWidth = m_BakedWidth;
    m_UploadHeight = m_BakedHeight;
    m_UploadMipCount = m_BakedMipLevels;
    m_UploadFormat = m_BakedFormat;
    ApplySettings();
    // The device has the pixels now; a later reload reads them from the file again.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
    return true;
}

void ProceduralTexture::UploadToGfxDevice()
{
    // Without a baked image there is nothing to restore here; the pixels come from the next
    // generation.
    if (m_BakedWidth == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedData();
        return;
    }
    // The CPU copy went after the first upload: the file still has it, and its load
    // completion uploads it again. The link's output identifiers belong to this run.
    if (IsPersistent())
        if (PersistentManager* manager = GetPersistentManager())
        {
            // ReloadFromDisk reads both identifiers anew, so the values set by linking are kept
            // aside. Only the low half of the texture identifier is put back; the high half, the
            // package output, comes from the file.
            const uint32_t linkedOutput = GetLinkedOutput();
            const uint64_t alphaSource = m_AlphaSourceUID;
            manager->ReloadFromDisk(*this);
            SetLinkedOutput(linkedOutput);
            m_AlphaSourceUID = alphaSource;
        }
    // Still 0 when there was no file or the reload uploaded nothing.
    if (GetUploadState() == 0)
        UploadPlaceholder();
}

ProceduralTexture* CreateProceduralTexture(AwakeFromLoadMode mode, MemoryLabel label)
{
    return CreateSubstanceObjectFromCode<ProceduralTexture>(mode, label);
}

ProceduralTexture* ProceduralTexture::Create(uint32_t packageOutput, int32_t format)
{
    auto* texture = new ProceduralTexture(kMemSubstance);
    Object::AllocateInstanceID(texture);
    // The high half is the package output and the low half the linked output, equal until
    // SetLinkedOutput changes the low one. Output 7 gives 0x0000000700000007. The widening cast
    // must precede the shift, since shifting a 32-bit value by 32 is undefined.
    texture->m_SubstanceTextureUID = (static_cast<uint64_t>(packageOutput) << 32) | packageOutput;
    // A negative format is also above 3 once unsigned. Such values become 0 here, whereas Transfer
    // turns them into 1.
    texture->m_Format = static_cast<uint32_t>(format) > 3 ? 0 : format;
    texture->UpdateFormat();
    texture->UploadPlaceholder();
    return texture;
}

ProceduralTexture* ProceduralTexture::Clone(const ProceduralTexture& source, ProceduralMaterial* material)
{
    auto* texture = new ProceduralTexture(kMemSubstance);
    Object::AllocateInstanceID(texture);
    texture->m_Material = material;
    texture->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    texture->m_Type = source.m_Type;
    texture->m_AlphaSource = source.m_AlphaSource;
    texture->m_AlphaSourceUID = source.m_AlphaSourceUID;
    texture->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    texture->m_Mipmaps = source.m_Mipmaps;
    texture->m_Format = source.m_Format;
    texture->m_TextureFormat = source.m_TextureFormat;
    // Remembers which texture the instance's properties still show, so that BindToMaterial can
    // find them after the first result. Until then the instance keeps displaying the source's
    // image.
    texture->m_ReplacedTextureID = source.GetTextureID();
    texture->SetName(source.GetName());
    texture->m_ProceduralFlags |= kBindToMaterial;
    texture->SetLightmapFormat(source.GetLightmapFormat());
    texture->SetStoredColorSpace(source.GetStoredColorSpace());
    texture->UploadPlaceholder();
    return texture;
}

void ProceduralTexture::BindToMaterial()
{
    m_ProceduralFlags &= ~kBindToMaterial;
    if (m_Material == nullptr)
        return;
    // Names are gathered first because SetTexture changes the material's properties, which must
    // not happen while their map is being iterated. One texture may sit under several names, and
    // all of them are switched.
    std::vector<int> names;
    for (const auto& [name, property] : m_Material->GetOrBuildProperties().GetTexturesMap())
        if (property.texEnv != nullptr && property.texEnv->GetAssignedTextureID() == m_ReplacedTextureID)
            names.push_back(name);
    for (int name : names)
        m_Material->SetTexture(name, this);
}

ProceduralTexture::~ProceduralTexture()
{
    // The material can no longer generate into this texture.
    if (m_Material != nullptr)
    {
        // The queue lets go of the texture before its slot is cleared and its device memory is
        // released.
        if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
            queue->UnregisterTexture(this);
        // The slot is set to null instead of erased, so the other textures keep their positions;
        // code walking m_TextureObjects has to skip nulls.
        std::replace(m_Material->m_TextureObjects.begin(), m_Material->m_TextureObjects.end(), this,
                     static_cast<ProceduralTexture*>(nullptr));
        m_Material->m_Flags |= ProceduralMaterial::kFlagBroken;
    }
    UnloadFromGfxDevice(false);
}

void ProceduralTexture::UpdateFormat()
{
    // Formats 1 and 3 both end up as RGBA32.
    m_TextureFormat = m_Format == 0 ? 33 : m_Format == 2 ? 32 : kFormatRGBA32;
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
    if (m_LightmapFormat == 4 && m_TextureFormat == 10)
        m_TextureFormat = 12;
}

void ProceduralTexture::Upload(const uint8_t* data, int32_t size, int32_t width, int32_t height, int32_t format,
                               int32_t mips, uint32_t flags, int32_t skip, int32_t colorSpace)
{
    GetGfxDevice().UploadTexture2D(m_TexID, 2, data, size, width, height, format, mips, flags, skip, m_LightmapFormat,
                                   colorSpace);
    m_ProceduralFlags |= kOnDevice;
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    // Makes repeated calls harmless, as the upload paths and the destructor unload without asking
    // whether anything is there. The recorded size and format stay; ResetUploadParameters clears
    // those.
    if ((m_ProceduralFlags & kOnDevice) == 0)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_ProceduralFlags &= ~kOnDevice;
    m_UploadState = 0;
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice(false);
    // Bytes in ARGB order: alpha 255, red 0, green 0, blue 255.
    static const uint8_t kBlue[4] = {0xff, 0x00, 0x00, 0xff};
    Upload(kBlue, 4, 1, 1, kFormatARGB32, 1, 1, 0, 0);
    m_UploadState = 1;
    m_UploadWidth = 1;
    m_UploadHeight = 1;
    m_UploadMipCount = 1;
    m_UploadFormat = kFormatARGB32;
    ApplySettings();
}

void ProceduralTexture::UploadResult(const SubstanceResultImage& result)
{
    const int32_t mips = result.mipCount == 0 ? 1 : result.mipCount;
    uint32_t flags = 0;
    // A result of another size, mip count or format cannot go into the existing device texture, so
    // that one is deleted and the upload gets flags 1, as for a placeholder. Going from 256x256 to
    // 512x512 takes this path; another 512x512 result with the same mips and format does not, and
    // keeps flags 0.
    if (result.width != m_UploadWidth || result.height != m_UploadHeight || mips != m_UploadMipCount ||
        m_TextureFormat != m_UploadFormat)
    {
        UnloadFromGfxDevice(false);
        flags = 1;
    }
    Upload(result.pixels.data(), static_cast<int32_t>(result.pixels.size()), result.width, result.height,
           m_TextureFormat, mips, flags, 0, GetActiveTextureColorSpace());
    m_UploadWidth = result.width;
    m_UploadHeight = result.height;
    m_UploadMipCount = mips;
    m_UploadFormat = m_TextureFormat;
    // Only level 0 is kept, at four bytes per pixel: a 256x256 result keeps 262144 bytes. The copy
    // is stored as the baked image, so HasBakedImage turns true and UploadToGfxDevice will use
    // these pixels.
    if (m_Material != nullptr && (m_Material->m_Flags & ProceduralMaterial::kFlagReadable) != 0 &&
        (m_TextureFormat == kFormatRGBA32 || m_TextureFormat == kFormatARGB32))
        SetBakedImage(std::vector<uint8_t>(result.pixels.begin(),
                                           result.pixels.begin() + static_cast<long>(size_t(result.width) * result.height * 4)),
                      result.width, result.height, 1, m_TextureFormat);
    // Runs for a clone's first result only, since BindToMaterial clears the flag; by now the
    // device texture holds real pixels.
    if ((m_ProceduralFlags & kBindToMaterial) != 0)
        BindToMaterial();
    ApplySettings();
    m_UploadState = 4;
}

void ProceduralTexture::ResetUploadParameters()
{
    // No result matches these values, because UploadResult counts at least one mip level. The next
    // one therefore takes the changed-layout path even if its size is the same as before.
    m_UploadWidth = 0;
    m_UploadHeight = 0;
    m_UploadMipCount = 0;
    m_UploadFormat = 60;
}
