/*
 * Moves a texture between its members and a stream with one function for reading and writing, so
 * the order of the calls is the data layout. Header fields come first, then a byte count, then the
 * pixels of all images in one run. A read overwrites the members, drops the old pixels and device
 * textures, and takes new pixels only after the layout check and the allocation have passed.
 * Values derived from the size are computed last, and nothing is uploaded here.
 */
#pragma once
// The transfer function of Texture2D, generic over the transfer kind: shared by the 2D
// texture and the cube map. Included by their .cpp files only.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageSize.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>

// Header fields, then the image bytes; data read from a file is checked against the
// format, the size and the byte count before any of it is kept.
template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagStored10);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagStored10);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kMetaFlagStored10);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kMetaFlagStored1);
    // The flags are uint8_t members but travel as bool, so they pass through locals that are
    // written back only when reading.
    bool mipMap = m_MipMap != 0;
    bool isReadable = m_IsReadable != 0;
    bool readAllowed = m_ReadAllowed != 0;
    transfer.Transfer(mipMap, "m_MipMap", kMetaFlagStored10);
    transfer.Transfer(isReadable, "m_IsReadable");
    transfer.Transfer(readAllowed, "m_ReadAllowed", kMetaFlagStored10);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kMetaFlagStored10);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaFlagStored1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    // Stays zero when writing without a CPU copy; otherwise it covers all images, so 3 images of
    // 84 bytes give 252.
    uint32_t byteCount = 0;
    if constexpr (!TransferFunction::kIsReading)
        byteCount =
            m_TexData != nullptr ? uint32_t(std::max(m_CompleteImageSize, 0)) * uint32_t(std::max(m_ImageCount, 0)) : 0;
    transfer.TransferRawLength(byteCount, "image data", kMetaFlagStored1);
    if constexpr (TransferFunction::kIsReading)
    {
        m_MipMap = mipMap ? 1 : 0;
        m_IsReadable = isReadable ? 1 : 0;
        m_ReadAllowed = readAllowed ? 1 : 0;
        // Both calls work from the pointer, identifiers and uploaded flags, so the new size
        // already in the members does not disturb them.
        FreeTextureData();
        DeleteGfxTexture();

        bool valid = true;
        if (byteCount != 0)
        {
            TextureDataLayout layout;
            layout.format = m_TextureFormat;
            layout.width = m_Width;
            layout.height = m_Height;
            layout.mipMap = m_MipMap != 0;
            layout.imageCount = m_ImageCount;
            const TextureDataError error = ValidateTextureData(layout, m_CompleteImageSize, byteCount);
            if (error != TextureDataError::kNone)
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture '%s' holds unusable image data: %s", GetName(),
                                    GetTextureDataErrorMessage(error));
                valid = false;
            }
        }
        uint8_t* data = nullptr;
        size_t dataSize = 0;
        if (valid && byteCount != 0)
        {
            data = AllocateTextureData(byteCount, m_TextureFormat, &dataSize);
            if (data == nullptr)
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture '%s' image data could not be allocated", GetName());
                valid = false;
            }
        }
        // A valid header with no bytes is no error: width and height stay and only the image size
        // becomes 0.
        if (!valid)
        {
            // Nothing of the header is kept: the texture stays empty and uploads nothing.
            m_Width = m_Height = 0;
            m_CompleteImageSize = 0;
            m_ImageCount = 0;
        }
        else if (byteCount == 0)
            m_CompleteImageSize = 0;
        // A rejection leaves byteCount unchanged, so this call then gets the full length with a
        // null pointer.
        transfer.TransferRawBytes(byteCount, data);
        m_TexData = data;
        m_TexDataSize = dataSize;
        // Has to follow the rejection above, which zeroes the size. A device size of 0 gives a
        // texel size of 1 instead of a division by zero.
        m_GLWidth = ComputeGLSize(m_Width, m_MipMap != 0, m_TextureFormat);
        m_GLHeight = ComputeGLSize(m_Height, m_MipMap != 0, m_TextureFormat);
        SetTexelSize(m_GLWidth > 0 ? 1.0F / float(m_GLWidth) : 1.0F, m_GLHeight > 0 ? 1.0F / float(m_GLHeight) : 1.0F);
        UpdatePOTStatus();
    }
    else
    {
        transfer.TransferRawBytes(byteCount, m_TexData);
    }
}
