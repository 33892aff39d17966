#pragma once
// BaseRenderer: what every drawable thing shares with culling and the render loops: the
// lightmap index and tiling, shadow switches, cached transform information (world matrix
// and bounds), and the per-renderer material property block with its hash. Scene
// renderers (Renderer) and intermediate renderers derive from it. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

class MaterialPropertyBlock;
class Renderer;
class Shader;
struct ChannelAssigns;
namespace ShaderLang
{
class PropertySheet;
}

// m_RendererType values.
enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

// The lightmap index byte that means "none".
constexpr uint8_t kNoLightmapIndex = 255;

// Cached world data of a renderer (copied into every visible node of a cull).
struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0F;
    // Bits 0-1 normalisation mode, bit 2 odd negative scale.
    int32_t transformType = 0;
};

class BaseRenderer : public BatchableRenderer
{
public:
    explicit BaseRenderer(RendererType type);
    ~BaseRenderer() override;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // --- Operations each kind of renderer supplies ---
    // Draws one subset with the device's current world matrix (BatchableRenderer).
    void Render(int subsetIndex, const ChannelAssigns& channels) override = 0;
    int GetBatchRendererType() const override { return m_RendererType; }
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_VisibleInAnyCamera = true; }
    virtual void RendererBecameInvisible() { m_VisibleInAnyCamera = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0F; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int32_t GetStaticBatchKey() const { return 0; }
    virtual int32_t GetMeshSortID() const { return 0; }
    virtual uint16_t GetDistanceSortOrder() const { return 0; }
    // (sorting order << 16) | (sorting layer value & 0xFFFF).
    virtual uint32_t GetSortingKey() const { return 0; }
    // The scene renderer behind this record, or null (intermediate renderers).
    virtual Renderer* AsRenderer() { return nullptr; }

    // Refreshes the transform information when either dirty flag is set; the world bounds.
    const AABB& GetWorldAABB();
    const TransformInfo& GetTransformInfo();
    const TransformInfo& GetTransformInfoNoUpdate() const { return m_TransformInfo; }

    RendererType GetRendererType() const { return static_cast<RendererType>(m_RendererType); }

    // Lightmaps: index 255 reads as -1; below 254 is lightmapped.
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmapIndex ? -1 : m_LightmapIndex; }
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    // -1 stores 255; 0..255 stored; else "Lightmap index must be less than 256" and 255.
    void SetLightmapIndex(int index);
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmapIndex; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
    bool IsVisibleInAnyCamera() const { return m_VisibleInAnyCamera; }
    bool NeedsForwardInPrePass() const { return m_NeedsForwardInPrePass; }
    void SetNeedsForwardInPrePass(bool value) { m_NeedsForwardInPrePass = value; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    int32_t GetExtraValue() const { return m_ExtraValue; }
    void SetExtraValue(int32_t value) { m_ExtraValue = value; }

    // --- Property block ---
    const MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // 0 without a block; else a hash over every entry's name and shape and every value, so
    // that blocks differing only in property names never compare equal.
    uint32_t ComputeCustomPropertiesHash() const;
    // Prepares this renderer's own copy of the material's properties with the block's
    // values for the properties the sub-shader uses; the shared material is never written.
    // Null when the block changes nothing for that sub-shader. Valid until the next call.
    const ShaderLang::PropertySheet* ApplyCustomProperties(Material& material, Shader* shader, int subShaderIndex);
    // Applies a pass with the material's keywords and, when the block overrides any of the
    // sub-shader's properties, with the per-draw copy; the channels or null.
    const ChannelAssigns* SetPassWithCustomProperties(Material& material, int passIndex, Shader* shader,
                                                      int subShaderIndex);

protected:
    void SetCustomProperties(const MaterialPropertyBlock* block)
    {
        m_CustomProperties = block;
        m_CustomPropertiesHash = ComputeCustomPropertiesHash();
    }
    void ReleaseDrawProperties();

    Vector4f m_LightmapTilingOffset = Vector4f(1.0F, 1.0F, 0.0F, 0.0F);
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmapIndex;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_VisibleInAnyCamera = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    bool m_NeedsForwardInPrePass = false;
    TransformInfo m_TransformInfo;
    const MaterialPropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_CustomPropertiesHash = 0;
    int32_t m_ExtraValue = 0;

private:
    // The per-draw copy and what it was made from.
    ShaderLang::PropertySheet* m_DrawProperties = nullptr;
    int32_t m_DrawPropertiesMaterial = 0;
    int32_t m_DrawPropertiesSubShader = -1;
    uint32_t m_DrawPropertiesMaterialHash = 0;
    uint32_t m_DrawPropertiesBlockHash = 0;
    const Shader* m_DrawPropertiesShader = nullptr;
};

// The device's world matrix and transform type for an object.
void SetObjectMatrix(const Matrix4x4f& matrix, int transformType);
// The current quality level's soft-vegetation switch.
bool GetSoftVegetation();
// Whether a pass's required options are met by the quality level (bit 0 soft vegetation).
bool IsPassAllowedByQuality(int requiredOptions);
// The same for pass `pass` (a valid index) of the active sub-shader of the material's shader.
bool IsPassAllowedByQuality(int pass, Material& material);
