#pragma once
// Texture2D (class 28): a CPU copy of one or more images (each with its mip chain, row 0
// at the bottom) and the device textures made from it: the main one, padded or scaled
// to a size the device takes, and an unscaled copy when the two differ. Textures read
// on the loading thread are queued and uploaded by the main thread
// (UploadPendingTextures). The 2D texture also takes part in atlas packing as input and
// as atlas. Main thread unless stated otherwise.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TexturePacking.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>

struct ColorRGBAf;

// Flags of Texture2D::InitTexture.
enum TextureInitFlags : int
{
    kTextureInitMipMap = 1,
    kTextureInitKeepDeviceTextures = 4, // keep the device textures (and their identifiers' contents)
    kTextureInitUploadFlag2 = 8,        // passed to the device as upload flag 2
};

// The usage word that makes the texture upload its padded copy as the main texture.
constexpr int kLightmapFormatPaddedUpload = 6;

class Texture2D : public Texture, public TextureAtlasTarget
{
    ZZ_OBJECT_CLASS(Texture2D, Texture)
public:
    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;

    bool CleanupBeforeUnload() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread: queues the texture for the main thread's upload.
    void ThreadAwake() override;
    void Reset() override;
    size_t GetRuntimeMemorySize() const override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const char* GetName() const override { return NamedObject::GetName(); }
    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageReference* destination, int imageIndex) override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool CanKeepNPOTSize() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap != 0; }
    // Levels of the device texture.
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Creates the device textures from the CPU copy (reupload: replace them wholesale).
    virtual void UploadTexture(bool reupload);
    // Re-creates the texture's storage: flags TextureInitFlags; imageCount images; with a
    // native texture no CPU copy is made and the handle is recorded for the identifier.
    // False (texture unchanged) for sizes outside 0..10000, invalid formats or sizes that
    // overflow. The new pixels are 0xCD.
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTexture);
    bool InitTexture(int width, int height, int format, int flags, int imageCount) override
    {
        return InitTexture(width, height, format, flags, imageCount, 0);
    }
    // Rebuilds the mip chain, then uploads.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();
    // InitTexture with the mip flag, for an uncompressed format of a readable texture.
    bool Resize(int width, int height, int format, bool mipmap);

    // Whether the device takes non-power-of-two textures with (or without) a mip chain.
    static bool IsNPOTTextureAllowed(bool mipmapped);

    // Pixel access (image index 0 from scripts).
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                   int mipLevel, int imageIndex);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // True with a CPU copy; otherwise logs why scripts cannot reach the pixels.
    bool CheckReadable() const;
    // A view of level mipLevel of image imageIndex of an uncompressed CPU copy.
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) override;
    bool ExtractImageInternal(ImageReference* destination, bool scaleBilinear, int imageIndex);
    // Level mipLevel of image 0 as RGBA32 pixels; compressed levels are at least the
    // format's minimum mip size on each side.
    bool ReadMipAsRGBA32(int mipLevel, uint8_t* buffer);
    int CountDataMipmaps() const override;

    // Atlas packing.
    int GetTextureFormat() const override { return m_TextureFormat; }
    const uint8_t* GetRawImageData() const override { return m_TexData; }
    uint8_t* GetWritableImageData() override { return m_TexData; }
    int GetCompleteImageSize() const override { return m_CompleteImageSize; }
    int GetMaxTextureSize() const override;
    bool IsTextureFormatSupported(int format) const override;
    void FinishPackedAtlas(bool rebuildMipMaps, bool makeNoLongerReadable) override;

    int GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable != 0; }
    void SetIsReadable(bool readable) { m_IsReadable = readable ? 1 : 0; }
    bool IsReadAllowed() const { return m_ReadAllowed != 0; }
    bool IsMadeUnreadable() const { return m_MadeUnreadable != 0; }
    void SetMadeUnreadable(bool value) { m_MadeUnreadable = value ? 1 : 0; }
    bool IsUploaded() const { return m_TextureUploaded != 0; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded != 0; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo != 0; }
    int GetInitFlags() const { return m_InitFlags; }
    TextureID GetUnscaledTextureIDField() const { return m_UnscaledTexID; }
    // Bytes held by the CPU copy (0 without one).
    size_t GetImageDataSize() const { return m_TexData != nullptr ? m_TexDataSize : 0; }

    // Main thread: uploads every texture the loading thread queued.
    static void UploadPendingTextures();
    // Total of m_CompleteImageSize up to which the pending-list lock is released before uploading.
    static constexpr int kPendingUploadUnlockedBytes = 0x80000;

protected:
    void InitTextureInternal(int width, int height, int format, int imageSize, uint8_t* data, size_t dataSize,
                             int flags, int imageCount);
    // Allocates pixel memory of the texture's label with the spare pixel bytes; null on failure.
    uint8_t* AllocateTextureData(size_t size, int format, size_t* allocatedSize) const;
    void FreeTextureData();
    void DeleteGfxTexture();
    void UpdatePOTStatus();
    int ComputeGLSize(int size, bool mipmapped, int format) const;
    // The stored level that best fits a destination size.
    int BestStoredLevelFor(int destinationWidth, int destinationHeight) const;
    // Decompresses a level of image imageIndex into RGBA32 pixels of dstWidth x dstHeight.
    bool DecompressLevel(int imageIndex, int level, int dstWidth, int dstHeight, uint8_t* dst) const;
    size_t LevelOffset(int imageIndex, int level) const;

    uint8_t* m_TexData = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat;
    int32_t m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID = 0;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = 0;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_InitFlags = 0;
    uint8_t m_MipMap = 0;
    uint8_t m_PowerOfTwo = 1;
    uint8_t m_TextureUploaded = 0;
    uint8_t m_UnscaledTextureUploaded = 0;
    uint8_t m_IsReadable = 1;
    uint8_t m_ReadAllowed = 1;
    uint8_t m_MadeUnreadable = 0;
    // Bytes the CPU copy holds (without the spare bytes); bounds every read of it.
    size_t m_TexDataSize = 0;

private:
    // Fills the scaled and unscaled upload images (see Texture2DUpload.cpp).
    struct UploadImages;
    void PrepareUploadImages(UploadImages& scaled, UploadImages& unscaled);
};

// A new texture object made by the labelled factory, with its instance identifier, reset
// to its defaults and awakened with the mode (a texture without pixels uploads nothing
// yet: size it with InitTexture). Null when the class cannot be made.
Texture2D* CreateTexture2DObject(AwakeFromLoadMode mode, MemoryLabel label);
