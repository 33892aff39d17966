#pragma once
// Texture3D (class 117): a volume of width x height x depth voxels of an uncompressed
// format, optionally with a mip chain (level 0 first, each level x fastest, then y, then
// z), kept on the CPU and uploaded as one 3D texture when the device has them. Main
// thread.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>

class Texture3D : public Texture
{
    ZZ_OBJECT_CLASS(Texture3D, Texture)
public:
    static constexpr int kMaxSize = 1024;

    explicit Texture3D(MemoryLabel label);
    ~Texture3D() override;

    bool CleanupBeforeUnload() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetRuntimeMemorySize() const override { return m_DataSize; }
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return kTexDim3D; }
    // The first slice of level 0, scaled bilinearly into the view.
    bool ExtractImage(ImageReference* destination, int imageIndex) override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    int GetFormat() const { return m_Format; }
    bool HasMipMap() const override { return m_MipMap != 0; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Power-of-two sizes up to 1024 and formats up to LumAlpha16; the voxels are 0xCD.
    bool InitTexture(int width, int height, int depth, int format, bool mipmap);
    void UpdateImageData(bool rebuildMipmaps);
    // False when the device has no 3D textures.
    bool UploadTexture(bool reupload);
    void RebuildMipMap();

    uint8_t* GetImageData() { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded != 0; }

private:
    void FreeData();
    void DeleteGfxTexture();
    uint8_t* AllocateData(size_t size, int format) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    uint8_t m_MipMap = 0;
    uint8_t m_Uploaded = 0;
};
