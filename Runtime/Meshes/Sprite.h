#pragma once
// Sprite (class 213): a rectangle of a 2D texture with its pivot, nine-slice borders,
// pixels-to-units scale and the small triangle mesh that draws it (built by the tools,
// never at run time), its texture coordinates computed on load, and the outline of its
// opaque pixels, from which a tight mesh can replace the rectangle. Main thread; the render thread reads the vertex and index arrays of a
// sprite handed to it, guarded by the fence recorded here.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/IntermediateUsers.h"

#include <cstdint>
#include <vector>

class Texture2D;
struct ChannelAssigns;

struct SpriteVertex
{
    Vector3f pos; // sprite units, origin at the pivot
    Vector2f uv;  // normalised texture coordinates, not stored
};

// Bits of SpriteRenderData::settingsRaw.
enum SpriteSettingsBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpritePackingRectangle = 1u << 1,
    kSpriteUVsFromTransform = 1u << 7,
};

// The sprite's render data (serialized as "SpriteRenderData").
struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    bool uvDirty = true;

    // Computes vertex UVs from uvTransform when bit 7 is set and the texture resolves.
    void UpdateUVs();
    // Whether every index addresses a vertex.
    bool IndicesInRange() const;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
    ZZ_OBJECT_CLASS(Sprite, NamedObject)
public:
    explicit Sprite(MemoryLabel label);
    ~Sprite() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderDataForWriting() { return m_RD; }
    AABB GetBounds(float offsetX = 0.0F, float offsetY = 0.0F) const;
    // (left, bottom, right, top) trimmed margins in pixels.
    Vector4f GetPadding() const;
    // (u min, v min, u max, v max); (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUVs() const;
    Vector4f GetInnerUVs() const;
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }
    Texture2D* GetTexture() const;
    // False when the sprite is packed but not rectangle-packed (the rect is then meaningless).
    bool GetTextureRect(Rectf& out) const;
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }

    // Outline of the opaque pixels in sprite units (see SpriteOutline.h); extrude < 0 takes m_Extrude.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection,
                         std::vector<std::vector<Vector2f>>& paths, int extrude);

    // Replaces the mesh by one that covers only the opaque pixels of the rect (their traced
    // outline, holes kept open, triangulated); texture coordinates follow from the
    // positions. False (mesh unchanged) when the pixels cannot be read or traced.
    bool GenerateTightMesh(float detail, uint8_t alphaTolerance, int extrude);

    // The texture system calls it after reloading textures.
    static void MarkAllUVsDirty();

    void SetCurrentCPUFence(uint32_t fence)
    {
        m_CurrentCPUFence = fence;
        m_WaitOnCPUFence = true;
    }
    void WaitOnRenderThreadUse();
    IntermediateUserList& GetIntermediateUsers() { return m_IntermediateUsers; }

    // Authoring and tests: the loaded fields.
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    void SetPixelsToUnits(float value) { m_PixelsToUnits = value; }
    void SetExtrude(uint32_t value) { m_Extrude = value; }

private:
    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0F;
    uint32_t m_Extrude = 0;
    uint32_t m_CurrentCPUFence = 0;
    bool m_WaitOnCPUFence = false;
    IntermediateUserList m_IntermediateUsers;
};

// The channels a sprite draw feeds: position, colour and texture coordinate 0, plus the
// normal and tangent where the pass reads them.
uint32_t GetSpriteVertexChannels(const ChannelAssigns& channels);

// The sprite of a reference, null when none or gone.
inline Sprite* PPtrToSprite(const PPtr<Sprite>& sprite)
{
    return sprite.Get();
}

// Marks the render data of every live sprite for rebuilding; textures call it after they have
// been reloaded.
void MarkAllSpritesDirty();
