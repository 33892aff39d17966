#include "Runtime/Graphics/TextureImageLoading.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/ImageLoading.h"
#include "Runtime/Image/JPEGImage.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <cstring>

namespace
{
// Reshapes the texture to the decoded picture and hands out level 0 of image 0.
class TextureLoadTarget : public ImageLoadTarget
{
public:
    explicit TextureLoadTarget(Texture2D& texture) : m_Texture(texture) {}

    ImageReference PrepareImage(int width, int height, int format) override
    {
        if (m_Texture.GetDataWidth() != width || m_Texture.GetDataHeight() != height ||
            m_Texture.GetTextureFormat() != format || m_Texture.GetImageDataSize() == 0)
        {
            if (!m_Texture.InitTexture(width, height, format, m_Texture.HasMipMap() ? kTextureInitMipMap : 0, 1, 0))
                return ImageReference();
        }
        ImageReference image;
        if (!m_Texture.GetWriteImageReference(&image, 0, 0))
            return ImageReference();
        return image;
    }

private:
    Texture2D& m_Texture;
};

bool WriteMissingImage(Texture2D& texture)
{
    if (!texture.InitTexture(kMissingImageWidth, kMissingImageHeight, RGB24, 0, 1, 0))
        return false;
    ImageReference image;
    if (!texture.GetWriteImageReference(&image, 0, 0))
        return false;
    const uint8_t* picture = kMissingImagePicture.data();
    const int rowBytes = kMissingImageWidth * 3;
    for (int row = 0; row < kMissingImageHeight; ++row)
        std::memcpy(image.GetRowPtr(row), picture + row * rowBytes, size_t(rowBytes));
    return true;
}
} // namespace

bool LoadJPEGIntoTexture(Texture2D& texture, const void* data, size_t size)
{
    TextureLoadTarget target(texture);
    return data != nullptr && size != 0 && LoadJPEGIntoImage(target, data, size);
}

bool LoadPNGIntoTexture(Texture2D& texture, const void* data, size_t size)
{
    TextureLoadTarget target(texture);
    return data != nullptr && size != 0 && LoadPNGIntoImage(target, data, size);
}

bool LoadMemoryBufferIntoTexture(Texture2D& texture, const void* data, size_t size, bool /*compressRequest*/,
                                 bool markNonReadable, bool* outDecoded)
{
    const bool decoded = LoadJPEGIntoTexture(texture, data, size) || LoadPNGIntoTexture(texture, data, size);
    if (outDecoded != nullptr)
        *outDecoded = decoded;
    if (!decoded && !WriteMissingImage(texture))
        return false;
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetMadeUnreadable(true);
    }
    texture.UpdateImageData();
    return true;
}
