/*
 * Checks, uploads and rebuilds the mip levels of a texture whose six images lie one after another
 * in a single block, m_CompleteImageSize bytes apart. InitTexture fixes the image count at six and
 * passes the rest to Texture2D. UploadTexture and RebuildMipMap rely on that layout and test the
 * count again before they touch the faces.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2DTransfer.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "Runtime/Graphics/detail/TextureLevels.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Cubemap, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

Cubemap::Cubemap(MemoryLabel label) : Texture2D(label), m_SourceTextures(kFaceCount) {}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int /*imageCount*/, intptr_t nativeTexture)
{
    if (!graphics_detail::IsPowerOfTwoOrZero(uint32_t(width)) || !graphics_detail::IsPowerOfTwoOrZero(uint32_t(height)))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Texture has non-power of two size");
        return false;
    }
    if (width != height)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Cubemap faces must be square");
        return false;
    }
    // The caller's image count is ignored, and width serves for both sides because they are equal
    // here. Zero passes the checks above, so a 0 by 0 request reaches the base class.
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, nativeTexture);
}

void Cubemap::UploadTexture(bool reupload)
{
    if (m_TexData == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "No Texture memory available to upload");
        return;
    }
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
        ZZ_LOG_ERROR("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
    GfxDevice* device = graphics_detail::GetTextureGfxDevice();
    // Returning here keeps the pixels, because the release at the end is not reached without a
    // device.
    if (device == nullptr)
        return;
    // The device reads six faces: a copy with fewer (damaged data) is not handed over.
    if (m_ImageCount >= kFaceCount)
    {
        if (m_TexID == 0)
            m_TexID = graphics_detail::CreateTextureIDOnRealDevice();
        // The total covers all faces: at 84 bytes a face (64 + 16 + 4 for 4 by 4 texels of 4 bytes
        // with mip levels) it is 504. The flag is 1 on a first upload even when reupload is false.
        device->UploadTextureCube(m_TexID, m_TexData, kFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                                  GetGLWidth(), m_TextureFormat, CountMipmaps(),
                                  reupload || m_TextureUploaded == 0 ? 1u : 0u, GetActiveTextureColorSpace());
        m_TextureUploaded = 1;
    }
    // Replaces whatever wrap mode was loaded or set, so it has to precede ApplySettings.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    if (m_IsReadable == 0)
    {
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    if (m_TexData == nullptr || m_MipMap == 0)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    if (m_ImageCount != kFaceCount)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Cubemap must have 6 faces");
        return;
    }
    // Each face carries its own mip chain, so the work starts at that face's offset: at 84 bytes a
    // face, face 2 begins at byte 168.
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_TexData + size_t(face) * size_t(m_CompleteImageSize), m_Width, m_Width, 1, m_TextureFormat);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}
