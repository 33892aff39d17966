/*
 * Holds one texture property's state and turns it into the record the device binds. Assigning a
 * texture picks its id, or a fallback when the id is 0, copies its UV scale and mip bias, and
 * registers with the texture for later changes. Those changes come back through SetUVScale and
 * SetMipBias, which mark the owner of the sheet. Scale and offset are kept both as plain values
 * and inside the matrix, and FillBinding combines the matrix with the UV scale at draw time.
 */
#include "Runtime/Shaders/TexEnv.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLang/ParserProperty.h"
#include "Runtime/Utilities/KeptNodeAllocator.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cmath>
#include <cstring>

namespace ShaderLang
{
namespace
{
// A scale this close to 1, or an offset this close to 0, is stored as exactly that value.
constexpr float kPlacementSnap = 0.000001f;
constexpr const char* kTextureDimensionNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
// The range checks below use a literal 6, so the name table must keep that size.
static_assert(sizeof(kTextureDimensionNames) / sizeof(kTextureDimensionNames[0]) == 6);

TextureID g_DefaultTextures[6] = {};

bool IsBuiltinName(int nameID)
{
    // -1 means no name, but as an unsigned number it would be the largest value and pass the
    // comparison, so it is ruled out first.
    return nameID != -1 && uint32_t(nameID) >= kPropertyNameBuiltinVector;
}
} // namespace

const char* GetTextureDimensionName(int dimension)
{
    return dimension >= 0 && dimension < 6 ? kTextureDimensionNames[dimension] : "?";
}

void SetDefaultTextureForDimension(int dimension, TextureID textureID)
{
    if (dimension >= 0 && dimension < 6)
        g_DefaultTextures[dimension] = textureID;
}

TextureID GetDefaultTextureForDimension(int dimension)
{
    return dimension >= 0 && dimension < 6 ? g_DefaultTextures[dimension] : 0;
}

void* TexEnv::operator new(size_t size)
{
    // Only blocks of exactly this size are recycled; a derived class of another size, or an empty
    // store, goes to the global allocator.
    if (size == sizeof(TexEnv))
        if (void* block = KeptNodes::Take<sizeof(TexEnv)>())
            return block;
    return ::operator new(size);
}

void TexEnv::operator delete(void* block, size_t size) noexcept
{
    // When Give does not take the block, it is freed normally.
    if (size == sizeof(TexEnv) && KeptNodes::Give<sizeof(TexEnv)>(block))
        return;
    ::operator delete(block, size);
}

TexEnv::TexEnv() = default;

TexEnv::TexEnv(const ParserProperty& property)
    : m_TextureDimension(property.dimension), m_DeclaredDimension(property.dimension),
      m_TexGenMode(property.texGenMode)
{
    m_DefaultTextureName = PropertyNameToID(property.defaultTextureName.c_str());
    m_MatrixName = PropertyNameToID(property.matrixName.c_str());
    // A property that names a matrix cannot claim identity, because the matrix comes from a sheet
    // at draw time.
    m_IdentityMatrix = property.matrixName.empty();
}

TexEnv::TexEnv(const TexEnv& other)
    : TextureEnvUser(), m_TextureDimension(other.m_TextureDimension),
      m_DeclaredDimension(other.m_DeclaredDimension), m_AssignedTextureID(other.m_AssignedTextureID),
      m_TextureID(other.m_TextureID), m_MipBias(other.m_MipBias), m_MatrixName(other.m_MatrixName),
      m_IdentityMatrix(other.m_IdentityMatrix), m_TexGenMode(other.m_TexGenMode),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    std::memcpy(m_UVScale, other.m_UVScale, sizeof(m_UVScale));
    std::memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    std::memcpy(m_Scale, other.m_Scale, sizeof(m_Scale));
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    // The copy needs its own place in the texture's user list, so it registers itself instead of
    // taking over the other entry's index. Owner and target stay null, so changes to the copy mark
    // nothing until SetOwner is called.
    m_FollowedTexture = nullptr;
    m_FollowIndex = -1;
    if (other.m_FollowedTexture != nullptr)
        other.m_FollowedTexture->AddTexEnvUser(this);
}

TexEnv::~TexEnv()
{
    // The texture's user list refers to this object, so it must be taken out before the memory
    // goes away.
    Unfollow();
}

void TexEnv::Follow(Texture* texture)
{
    // Assigning the same texture again keeps the existing registration. AssignTexture calls this
    // only after its null check.
    if (texture == m_FollowedTexture)
        return;
    Unfollow();
    texture->AddTexEnvUser(this);
}

void TexEnv::Unfollow()
{
    // The index has to be passed on before it is reset below. With nothing followed, the call has
    // no effect on any texture.
    if (m_FollowedTexture != nullptr)
        m_FollowedTexture->RemoveTexEnvUser(this, m_FollowIndex);
    m_FollowedTexture = nullptr;
    m_FollowIndex = -1;
}

void TexEnv::MarkOwnerChanged() const
{
    // A sheet may stand alone, without an owner to notify.
    if (m_Owner != nullptr && m_Owner->GetOwner() != nullptr)
        m_Owner->GetOwner()->MarkPropertiesChanged();
}

void TexEnv::AssignTexture(TextureID textureID, int dimension, Texture* texture, Vector4f* scaleOffsetTarget)
{
    m_ScaleOffsetTarget = scaleOffsetTarget;
    // Keeps the id as given, even 0, while m_TextureID holds what is really shown after the
    // fallback.
    m_AssignedTextureID = textureID;
    if (textureID != 0)
        m_TextureID = textureID;
    else if (m_DefaultTextureName == -1)
        m_TextureID = 0;
    else if (IsBuiltinName(m_DefaultTextureName))
        m_TextureID = GetBuiltinTexEnv(int(uint32_t(m_DefaultTextureName) & kPropertyNameIndexMask)).GetTextureID();
    else
    {
        // The fallback id is read once, here; a later change to the global entry does not reach
        // this one until the next assignment.
        const PropertySheet* global = GetGlobalProperties();
        const TexEnv* fallback = global != nullptr ? global->FindTexEnv(m_DefaultTextureName) : nullptr;
        m_TextureID = fallback != nullptr ? fallback->m_TextureID : 0;
    }
    m_TextureDimension = dimension;
    // Neutral values first, so that an id passed without a texture object does not inherit the
    // scale and bias of the previous texture.
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (texture == nullptr)
        return;
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetMipMapBias();
    Follow(texture);
    const int textureDimension = texture->GetDimension();
    // A mismatch is only logged; the texture stays assigned.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != textureDimension)
        ZZ_LOG_ERROR("Error assigning %s texture to %s texture property: Dimensions must match",
                     GetTextureDimensionName(textureDimension), GetTextureDimensionName(m_DeclaredDimension));
}

void TexEnv::SetTextureIDDirect(TextureID textureID, float uvScaleX, float uvScaleY)
{
    m_TextureID = textureID;
    m_MipBias = 0.0f;
    Unfollow();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetTarget = nullptr;
}

void TexEnv::ClearTexture()
{
    // Scale, offset, matrix and default name survive. No fallback is looked up here, so
    // FillBinding uses the default texture of the declared dimension.
    Unfollow();
    m_AssignedTextureID = 0;
    m_TextureID = 0;
    m_TextureDimension = 0;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
}

void TexEnv::AssignTextureWithTexelSize(Texture* texture, Vector4f* texelSizeOut, int builtinVectorIndex)
{
    if (texture == nullptr)
    {
        ClearTexture();
        m_ScaleOffsetTarget = nullptr;
        return;
    }
    // No target is passed, so later UV-scale changes will not write a scale-offset vector unless
    // SetScaleOffsetTarget is called afterwards.
    AssignTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const Vector4f texelSize(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
                             float(texture->GetDataHeight()));
    if (texelSizeOut != nullptr)
        *texelSizeOut = texelSize;
    if (builtinVectorIndex != -1)
    {
        BuiltinVector& v = GetBuiltinShaderValuesForSheets().Vec(builtinVectorIndex);
        v = BuiltinVector{texelSize.x, texelSize.y, texelSize.z, texelSize.w};
    }
}

void TexEnv::WriteMatrixPlacement()
{
    // Cells 0 and 5 scale u and v; 12 and 13 form the translation column. The other cells are left
    // alone.
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetScale(float x, float y)
{
    // Both components must be near 1 to snap: (1, 2) takes the general path. The identity flag is
    // not raised again here, because the offset or other matrix cells may still differ from
    // identity.
    if (std::fabs(x - 1.0f) < kPlacementSnap && std::fabs(y - 1.0f) < kPlacementSnap)
    {
        m_Scale[0] = m_Scale[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_Scale[0] = x;
    m_Scale[1] = y;
    m_Matrix[0] = x;
    m_Matrix[5] = y;
    m_IdentityMatrix = false;
}

void TexEnv::SetOffset(float x, float y)
{
    // As in SetScale, returning to the neutral value leaves the identity flag as it was.
    if (std::fabs(x) < kPlacementSnap && std::fabs(y) < kPlacementSnap)
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    m_Matrix[12] = x;
    m_Matrix[13] = y;
    m_IdentityMatrix = false;
}

void TexEnv::SetPlacementComponent(int index, float value)
{
    ZZ_FAIL_COND(index < 0 || index > 3, "placement components are 0 to 3");
    // Components 0 and 1 are the scale, 2 and 3 the offset: index 3 sets m_Offset[1], which lands
    // in m_Matrix[13]. Nothing is snapped here.
    if (index < 2)
        m_Scale[index] = value;
    else
        m_Offset[index - 2] = value;
    m_IdentityMatrix = false;
    WriteMatrixPlacement();
}

void TexEnv::SetMatrix(const float matrix[16])
{
    // FillBinding prefers a named matrix, so the name must be dropped for this one to be used.
    // m_Scale and m_Offset keep their values, and a later SetScale overwrites cells 0 and 5.
    m_MatrixName = -1;
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_IdentityMatrix = false;
}

void TexEnv::RefreshScaleOffset(Vector4f& target) const
{
    // With UV scale 0.5, scale 2 and offset 0.25 on an axis, the target gets 1 and 0.25.
    target = Vector4f(m_UVScale[0] * m_Scale[0], m_UVScale[1] * m_Scale[1], m_Offset[0], m_Offset[1]);
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The vector is rewritten before the owner is marked, so whoever reacts to the mark finds the
    // new values.
    if (m_ScaleOffsetTarget != nullptr)
        RefreshScaleOffset(*m_ScaleOffsetTarget);
    MarkOwnerChanged();
}

void TexEnv::SetMipBias(float value)
{
    m_MipBias = value;
    MarkOwnerChanged();
}

void TexEnv::SetFromDevice(TextureID textureID, int dimension, int texGen, const float matrix[16], bool identity)
{
    // Copies plain values only: no texture is followed and no owner is marked.
    m_AssignedTextureID = m_TextureID = textureID;
    m_TextureDimension = dimension;
    m_TexGenMode = texGen;
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_IdentityMatrix = identity;
}

void TexEnv::FillBinding(int32_t unit, int matrixName, const PropertySheet* sheet, TexEnvData& record) const
{
    record = TexEnvData{};
    std::memset(record.matrix, 0, sizeof(record.matrix));
    TextureID textureID = m_TextureID;
    int dimension = m_TextureDimension;
    if (textureID == 0)
    {
        // The default is chosen by the declared dimension, not by the one last assigned.
        textureID = GetDefaultTextureForDimension(m_DeclaredDimension);
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
    }
    record.textureID = textureID;
    record.samplerUnit = unit;
    record.bias = m_MipBias;

    bool identity = false;
    // The caller's matrix name wins over the entry's own; -1 in both selects the stored matrix.
    const int usedMatrixName = matrixName != -1 ? matrixName : m_MatrixName;
    if (usedMatrixName != -1)
    {
        int count = 0;
        int code = 0;
        const float* values = PropertySheet::FindFloatArrayProperty(sheet, usedMatrixName, 16, count, code);
        // The matrix was zeroed above, so cells beyond count stay 0. identity stays false because
        // the named values are not inspected.
        std::memcpy(record.matrix, values, sizeof(float) * size_t(count));
    }
    else
    {
        std::memcpy(record.matrix, m_Matrix, sizeof(record.matrix));
        identity = m_IdentityMatrix;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scales the first two rows across all four columns, translation included: cell 0 = 2 and
        // cell 12 = 0.5 with UV scale 0.5 become 1 and 0.25.
        for (int column = 0; column < 4; ++column)
        {
            record.matrix[column * 4 + 0] *= m_UVScale[0];
            record.matrix[column * 4 + 1] *= m_UVScale[1];
        }
        // The flag must drop here, or the record would claim identity for a matrix that was just
        // scaled.
        identity = false;
    }
    record.flags = TexEnvData::MakeFlags(dimension, m_TexGenMode, identity);
}

bool TexEnv::IsDimensionUsable(int dimension)
{
    return dimension != kTexDim3D || GetGraphicsCaps().has3DTexture;
}
} // namespace ShaderLang
