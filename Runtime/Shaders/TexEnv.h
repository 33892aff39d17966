#pragma once
// The value of one texture property: the bound texture, the dimension the property
// expects, scale, offset and texture matrix, and the texture it falls back to. It follows
// the texture object it shows so that UV-scale and mip-bias changes reach its sheet and
// mark the owning material changed. Main thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

namespace ShaderLang
{
class ParserProperty;
class PropertySheet;

// Names of the dimension codes as messages print them ("NONE", "1D", "2D", "3D",
// "cubemap", "any"); "?" outside 0 to 5.
const char* GetTextureDimensionName(int dimension);

// The followed texture and this entry's place in its user list are the TextureEnvUser
// fields, which the texture clears when it lets go of its users.
class TexEnv : public TextureEnvUser
{
public:
    // A fresh entry of a sheet: no texture, any dimension accepted.
    TexEnv();
    // From a parsed texture property: its dimension, texgen mode, default and matrix names.
    explicit TexEnv(const ParserProperty& property);
    // Copies everything but the owner and the "_ST" target; follows the same texture.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv() override;
    // Every material's sheet makes its textures' environments: a dropped one's block serves
    // the next one.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    void AssignTexture(TextureID textureID, int dimension, Texture* texture, Vector4f* scaleOffsetTarget);
    void SetTextureIDDirect(TextureID textureID, float uvScaleX, float uvScaleY);
    // Without a texture: clears the environment. With one: assigns it and reports its
    // texel size (texel w, h, data w, h) to texelSizeOut and to a built-in vector (-1 none).
    void AssignTextureWithTexelSize(Texture* texture, Vector4f* texelSizeOut, int builtinVectorIndex);
    // No texture, dimension 0, not following anything.
    void ClearTexture();

    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetPlacementComponent(int index, float value);
    void SetMatrix(const float matrix[16]);
    void SetUVScale(float x, float y);
    void SetMipBias(float value);
    void SetTexGenMode(int mode) { m_TexGenMode = mode; }
    // Draws with the named matrix property in place of the environment's own matrix.
    void SetMatrixName(int nameID)
    {
        m_MatrixName = nameID;
        m_IdentityMatrix = false;
    }
    void SetScaleOffsetTarget(Vector4f* target) { m_ScaleOffsetTarget = target; }
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }
    void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }
    // "_ST" = (uvScale.x * scale.x, uvScale.y * scale.y, offset.x, offset.y).
    void RefreshScaleOffset(Vector4f& target) const;

    // Fills the device binding record for drawing.
    void FillBinding(int32_t unit, int matrixName, const PropertySheet* sheet, TexEnvData& record) const;

    // False only for 3D textures on a device without them.
    static bool IsDimensionUsable(int dimension);

    int GetTextureDimension() const { return m_TextureDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    TextureID GetAssignedTextureID() const { return m_AssignedTextureID; }
    TextureID GetTextureID() const { return m_TextureID; }
    Texture* GetFollowedTexture() const { return m_FollowedTexture; }
    PropertySheet* GetOwner() const { return m_Owner; }
    const float* GetUVScale() const { return m_UVScale; }
    float GetMipBias() const { return m_MipBias; }
    const float* GetMatrix() const { return m_Matrix; }
    int GetMatrixName() const { return m_MatrixName; }
    const float* GetScale() const { return m_Scale; }
    const float* GetOffset() const { return m_Offset; }
    bool IsIdentityMatrix() const { return m_IdentityMatrix; }
    int GetTexGenMode() const { return m_TexGenMode; }
    int GetDefaultTextureName() const { return m_DefaultTextureName; }
    void SetDefaultTextureName(int nameID) { m_DefaultTextureName = nameID; }
    // Device binding used for a built-in environment (kept in step by the global state).
    void SetFromDevice(TextureID textureID, int dimension, int texGen, const float matrix[16], bool identity);

    // TextureEnvUser: the followed texture tells us about its changes.
    void OnTextureMipBiasChanged(float mipBias) override { SetMipBias(mipBias); }
    void OnTextureUVScaleChanged(float scaleX, float scaleY) override { SetUVScale(scaleX, scaleY); }

private:
    void Follow(Texture* texture);
    void Unfollow();
    void MarkOwnerChanged() const;
    void WriteMatrixPlacement();

    int32_t m_TextureDimension = 0;
    int32_t m_DeclaredDimension = 5;
    TextureID m_AssignedTextureID = 0;
    TextureID m_TextureID = 0;
    PropertySheet* m_Owner = nullptr;
    Vector4f* m_ScaleOffsetTarget = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    float m_Matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t m_MatrixName = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    bool m_IdentityMatrix = true;
    int32_t m_TexGenMode = 0;
    int32_t m_DefaultTextureName = -1;
};

// Device texture used for a dimension when nothing is bound (the texture layer sets them).
void SetDefaultTextureForDimension(int dimension, TextureID textureID);
TextureID GetDefaultTextureForDimension(int dimension);
} // namespace ShaderLang
