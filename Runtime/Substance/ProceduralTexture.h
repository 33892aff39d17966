#pragma once
// ProceduralTexture (class 186): one output of a procedural material, a 2D texture whose
// pixels come from a generated result (or, until one exists, a one-pixel placeholder).
// Made from code or loaded from data. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// A generated image as the processing system hands it over; the system owns the pixels.
struct SubstanceResultImage
{
    std::vector<uint8_t> pixels; // level 0 in the texture's format: RGBA rows top first, or PVRTC blocks
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 1;
};

class ProceduralTexture : public Texture
{
    ZZ_OBJECT_CLASS_WITH_ID("ProceduralTexture", 186, Texture)
public:
    explicit ProceduralTexture(MemoryLabel label) : Texture(label) {}
    ~ProceduralTexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread: the texture format from the requested output format.
    void ThreadAwake() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // A texture for output `packageOutput` of the graph, entered into the registry.
    static ProceduralTexture* Create(uint32_t packageOutput, int32_t format);
    // The texture of a material instance; its first result replaces the source in the
    // instance's texture properties.
    static ProceduralTexture* Clone(const ProceduralTexture& source, ProceduralMaterial* material);

    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return m_UploadWidth; }
    int GetDataHeight() const override { return m_UploadHeight; }
    bool HasMipMap() const override { return m_UploadMipCount != 1; }
    int CountMipmaps() const override { return m_UploadMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    // ReloadBaked: the baked image again when the texture has one, read from the texture's
    // file when the CPU copy was dropped (the placeholder when there is no file).
    void UploadToGfxDevice() override;

    // m_TextureFormat from Format and the lightmap format.
    void UpdateFormat();
    void UploadPlaceholder();
    // Uploads the baked image (upload state 3) and drops the CPU copy; false, with an error
    // logged and nothing uploaded, when the image is shorter than its parameters claim or
    // its parameters are impossible (baked images come from data).
    bool UploadBakedData();
    // An image saved with the texture: all mip levels of the format, level 0 first.
    void SetBakedImage(std::vector<uint8_t> pixels, int32_t width, int32_t height, int32_t mipLevels, int32_t format);
    bool HasBakedImage() const { return m_BakedWidth != 0; }
    void UploadResult(const SubstanceResultImage& result);
    void ResetUploadParameters();
    // Points the material's texture properties that show the replaced texture at this one.
    void BindToMaterial();

    uint32_t GetPackageOutput() const { return static_cast<uint32_t>(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedOutput() const { return static_cast<uint32_t>(m_SubstanceTextureUID); }
    void SetLinkedOutput(uint32_t id) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xffffffffull) | id; }
    int32_t GetTextureFormat() const { return m_TextureFormat; }
    int32_t GetUploadState() const { return m_UploadState; }
    // The CPU copy kept for readable materials (RGBA32 and ARGB32 results).
    const std::vector<uint8_t>& GetReadablePixels() const { return m_BakedData; }

    ProceduralMaterial* m_Material = nullptr;
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    uint32_t m_SourceOutputUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int32_t m_Mipmaps = 0;
    uint32_t m_ProceduralFlags = 0;
    int32_t m_Format = 0;
    TextureID m_ReplacedTextureID = 0;

private:
    void Upload(const uint8_t* data, int32_t size, int32_t width, int32_t height, int32_t format, int32_t mips,
                uint32_t flags, int32_t skip, int32_t colorSpace);

    int32_t m_UploadState = 0;
    int32_t m_TextureFormat = 4;
    int32_t m_UploadWidth = 0;
    int32_t m_UploadHeight = 0;
    int32_t m_UploadMipCount = 0;
    int32_t m_UploadFormat = 60;
    std::vector<uint8_t> m_BakedData;
    int32_t m_BakedWidth = 0;
    int32_t m_BakedHeight = 0;
    int32_t m_BakedMipLevels = 0;
    int32_t m_BakedFormat = 0;
};

// A new texture under the label, entered into the registry, reset and awoken with the mode.
ProceduralTexture* CreateProceduralTexture(AwakeFromLoadMode mode, MemoryLabel label);
// The texture of a material instance (ProceduralTexture::Clone).
inline ProceduralTexture* CloneProceduralTexture(const ProceduralTexture& source, ProceduralMaterial* material)
{
    return ProceduralTexture::Clone(source, material);
}
