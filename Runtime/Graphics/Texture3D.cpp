#include "Runtime/Graphics/Texture3D.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "Runtime/Graphics/detail/TextureLevels.h"
#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(Texture3D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

using namespace graphics_detail;

namespace
{
constexpr uint8_t kNewVolumeFill = 0xCD;

bool IsVolumeFormat(int format)
{
    return format <= LumAlpha16 && IsValidTextureFormat(format);
}

// Bytes of every level of the volume (or level 0).
int64_t VolumeDataSize(int width, int height, int depth, int format, bool mipMap)
{
    const int levels = mipMap ? CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth)) : 1;
    const int64_t pixelBytes = GetTextureFormatPixelBytes(format);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level)
        total += pixelBytes * std::max(1, width >> level) * std::max(1, height >> level) * std::max(1, depth >> level);
    return total;
}
} // namespace

Texture3D::Texture3D(MemoryLabel label) : Texture(label), m_Format(ARGB32) {}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteGfxTexture();
}

bool Texture3D::CleanupBeforeUnload()
{
    DeleteGfxTexture();
    return Texture::CleanupBeforeUnload();
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeFromLoad(mode);
    if ((mode == kAwakeCreatedFromCode || mode == kAwakeAfterCopy) && m_Data == nullptr)
        return;
    UploadTexture(false);
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap != 0 ? CalculateMipMapCount3D(uint32_t(m_Width), uint32_t(m_Height), uint32_t(m_Depth)) : 1;
}

uint8_t* Texture3D::AllocateData(size_t size, int format) const
{
    const size_t total = size + size_t(GetTextureFormatPixelBytes(format));
    return static_cast<uint8_t*>(MallocWithLabel(std::max<size_t>(total, 1), 32, kMemTexture,
                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::DeleteGfxTexture()
{
    if (m_Uploaded == 0)
        return;
    if (GfxDevice* device = GetTextureGfxDevice())
        device->DeleteTexture(m_TexID);
    m_Uploaded = 0;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipmap)
{
    if (!IsPowerOfTwoOrZero(uint32_t(width)) || !IsPowerOfTwoOrZero(uint32_t(height)) ||
        !IsPowerOfTwoOrZero(uint32_t(depth)))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture3D has non-power of two size");
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Invalid texture format for Texture3D");
        return false;
    }
    if (uint32_t(width) > uint32_t(kMaxSize) || height < 0 || height > kMaxSize || depth < 0 || depth > kMaxSize)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture3D has out of range width / height / depth");
        return false;
    }
    const int64_t size = VolumeDataSize(width, height, depth, format, mipmap);
    uint8_t* data = AllocateData(size_t(size), format);
    if (data == nullptr)
        return false;
    std::memset(data, kNewVolumeFill, size_t(size) + size_t(GetTextureFormatPixelBytes(format)));
    FreeData();
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipmap ? 1 : 0;
    m_Data = data;
    m_DataSize = uint32_t(size);
    SetTexelSize(width > 0 ? 1.0F / float(width) : 1.0F, height > 0 ? 1.0F / float(height) : 1.0F);
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_MipMap == 0 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UpdateImageData(bool rebuildMipmaps)
{
    if (rebuildMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

bool Texture3D::UploadTexture(bool reupload)
{
    GfxDevice* device = GetTextureGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTexture || m_Data == nullptr)
        return false;
    if (m_TexID == 0)
        m_TexID = CreateTextureIDOnRealDevice();
    device->UploadTexture3D(m_TexID, m_Data, int32_t(m_DataSize), m_Width, m_Height, m_Depth, m_Format, CountMipmaps(),
                            reupload || m_Uploaded == 0 ? 1u : 0u);
    ApplySettings();
    m_Uploaded = 1;
    return true;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

bool Texture3D::ExtractImage(ImageReference* destination, int)
{
    if (m_Data == nullptr || destination == nullptr)
        return false;
    const ImageReference slice(m_Width, m_Height, GetTextureFormatRowBytes(m_Width, m_Format), m_Format, m_Data);
    destination->BlitImage(slice, kBlitModeBilinear);
    return true;
}

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagStored10);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagStored10);
    transfer.Transfer(m_Depth, "m_Depth", kMetaFlagStored10);
    uint32_t format = uint32_t(m_Format);
    transfer.Transfer(format, "m_Format", kMetaFlagStored10);
    bool mipMap = m_MipMap != 0;
    transfer.Transfer(mipMap, "m_MipMap", kMetaFlagStored10);
    transfer.Align();
    uint32_t dataSize = m_Data != nullptr ? m_DataSize : 0;
    transfer.Transfer(dataSize, "m_DataSize", kMetaFlagStored10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    uint32_t byteCount = dataSize;
    transfer.TransferRawLength(byteCount, "image data", kMetaFlagStored1);
    if constexpr (TransferFunction::kIsReading)
    {
        m_Format = int32_t(format);
        m_MipMap = mipMap ? 1 : 0;
        FreeData();
        DeleteGfxTexture();
        bool valid = true;
        if (byteCount != 0)
        {
            TextureDataLayout layout;
            layout.format = m_Format;
            layout.width = m_Width;
            layout.height = m_Height;
            layout.depth = m_Depth;
            layout.mipMap = m_MipMap != 0;
            const TextureDataError error = IsVolumeFormat(m_Format) ? ValidateTextureData(layout, -1, byteCount)
                                                                    : TextureDataError::kInvalidFormat;
            if (error != TextureDataError::kNone || dataSize != byteCount)
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture3D '%s' holds unusable image data: %s", GetName(),
                                    error != TextureDataError::kNone
                                        ? GetTextureDataErrorMessage(error)
                                        : GetTextureDataErrorMessage(TextureDataError::kByteCountMismatch));
                valid = false;
            }
        }
        uint8_t* data = valid && byteCount != 0 ? AllocateData(byteCount, m_Format) : nullptr;
        if (valid && byteCount != 0 && data == nullptr)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture3D '%s' image data could not be allocated", GetName());
            valid = false;
        }
        if (!valid)
            m_Width = m_Height = m_Depth = 0;
        transfer.TransferRawBytes(byteCount, data);
        m_Data = data;
        m_DataSize = data != nullptr ? byteCount : 0;
        SetTexelSize(m_Width > 0 ? 1.0F / float(m_Width) : 1.0F, m_Height > 0 ? 1.0F / float(m_Height) : 1.0F);
    }
    else
    {
        transfer.TransferRawBytes(byteCount, m_Data);
    }
}
