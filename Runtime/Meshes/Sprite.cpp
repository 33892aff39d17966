/*
 * Loads and stores a sprite's render data, answers geometry queries about its rect, and can swap
 * its mesh for one traced from the opaque pixels. Reading checks the triangle indices, and the
 * wake-up step then derives texture coordinates from vertex positions through uvTransform. The
 * uvDirty flag links these steps: a texture reload or a new mesh sets it, and UpdateUVs clears it
 * once coordinates can be computed or are not wanted. Code that rebuilds or frees the vertex
 * arrays first waits on the recorded fence, since the render thread may still be reading them.
 */
#include "Runtime/Meshes/Sprite.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/SpriteOutline.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

ZZ_IMPLEMENT_OBJECT_CLASS(Sprite, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

namespace
{
// A power of two has a single set bit, which subtracting one clears: 8 & 7 is 0, while 6 & 5
// leaves 4. Zero and negative values are refused first.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The size UVs are computed against: the image size, or the device size for a plain 2D
// texture the device cannot use at its own non-power-of-two size.
void UVTextureSize(const Texture2D& texture, int& width, int& height)
{
    width = texture.GetDataWidth();
    height = texture.GetDataHeight();
    if (texture.GetDimension() == 2 && !(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !texture.CanKeepNPOTSize())
    {
        width = texture.GetGLWidth();
        height = texture.GetGLHeight();
    }
}
} // namespace

// --- Render data ------------------------------------------------------------------------

void SpriteRenderData::UpdateUVs()
{
    if (!uvDirty)
        return;
    // Without this bit the stored coordinates stand as they are, so the flag is cleared and later
    // calls return at once.
    if ((settingsRaw & kSpriteUVsFromTransform) == 0)
    {
        uvDirty = false;
        return;
    }
    Texture2D* tex = texture.Get();
    // The flag stays set while the texture does not resolve, so a later call tries again.
    if (tex == nullptr)
        return;
    int width = 0, height = 0;
    UVTextureSize(*tex, width, height);
    // A texture without size cannot give coordinates; leave them pending.
    if (width <= 0 || height <= 0)
        return;
    for (SpriteVertex& vertex : vertices)
    {
        // The transform scales a position to texture pixels before dividing by the size. With x =
        // 0.5, scale 100, shift 78 and width 256, the pixel is 128 and u is 0.5.
        vertex.uv.x = (vertex.pos.x * uvTransform.x + uvTransform.y) / float(width);
        vertex.uv.y = (vertex.pos.y * uvTransform.z + uvTransform.w) / float(height);
    }
    uvDirty = false;
}

// An index equal to the vertex count already fails: with 4 vertices the highest valid index is 3.
// An empty index list passes.
bool SpriteRenderData::IndicesInRange() const
{
    for (uint16_t index : indices)
        if (index >= vertices.size())
            return false;
    return true;
}

template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    if constexpr (TransferFunction::kIsReading)
    {
        auto& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadValue(count);
        vertices.clear();
        // A count that is negative or larger than the data leaves the vertices empty. Indices that
        // follow then fail IndicesInRange, and Sprite::Transfer drops the mesh.
        if (reader.GetActiveResourceImage() != nullptr)
        {
            // The positions of an image entry lie in the image, 12 bytes a vertex.
            uint32_t offset = 0;
            reader.ReadValue(offset);
            // The product is formed in 64 bits, because a large 32-bit count times 12 would wrap.
            // The image read takes a 32-bit size, hence the upper limit below.
            const uint64_t bytes = count > 0 ? uint64_t(count) * 12 : 0;
            const uint8_t* source =
                bytes != 0 && bytes <= 0xFFFFFFFFu ? transfer.ReadResourceImageData(offset, uint32_t(bytes)) : nullptr;
            // Cleared whether or not the data was found, before the remaining fields are read.
            reader.ClearActiveResourceImage();
            if (source != nullptr)
            {
                vertices.resize(size_t(count));
                for (size_t i = 0; i < vertices.size(); ++i)
                    std::memcpy(&vertices[i].pos, source + i * 12, 12);
            }
        }
        else if (count >= 0 && reader.CanRead(uint64_t(count) * 12))
        {
            vertices.resize(size_t(count));
            for (SpriteVertex& vertex : vertices)
            {
                reader.ReadValue(vertex.pos.x);
                reader.ReadValue(vertex.pos.y);
                reader.ReadValue(vertex.pos.z);
            }
        }
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        auto& writer = transfer.GetCachedWriter();
        writer.WriteValue(int32_t(vertices.size()));
        for (const SpriteVertex& vertex : vertices)
        {
            writer.WriteValue(vertex.pos.x);
            writer.WriteValue(vertex.pos.y);
            writer.WriteValue(vertex.pos.z);
        }
    }
    else if constexpr (!TransferFunction::kIsRemapping)
    {
        // Describes the stored layout without touching the vertices: an element holds just the
        // position, as the UV is recomputed after loading. Reference remapping skips vertices
        // altogether, since they hold no references.
        transfer.BeginTransfer("vertices", "vector", nullptr, 0);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.BeginTransfer("data", "SpriteVertex", nullptr, 0);
        transfer.SetVersion(2);
        Vector3f pos;
        TransferMathField(transfer, pos, "pos", 0, kMetaFlagCompactValue);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    transfer.Transfer(indices, "indices");
    // An odd number of 16-bit indices ends off a four-byte boundary, so the stream is aligned
    // before the fields that follow.
    transfer.Align();
    rendering_transfer::TransferRect(transfer, textureRect, "textureRect");
    TransferMathField(transfer, textureRectOffset, "textureRectOffset", 0, kMetaFlagCompactValue);
    transfer.Transfer(settingsRaw, "settingsRaw");
    rendering_transfer::TransferVector4(transfer, uvTransform, "uvTransform", 0);
}

// --- Sprite -------------------------------------------------------------------------------

Sprite::Sprite(MemoryLabel label) : NamedObject(label) {}

// The wait comes first because the member arrays are freed right after this body. Users are told
// of the deletion while the list still holds them.
Sprite::~Sprite()
{
    WaitOnRenderThreadUse();
    NotifyIntermediateUsers(m_IntermediateUsers, kIntermediateUserDeleted);
    m_IntermediateUsers.Clear();
}

// Blocks until the fence last given to SetCurrentCPUFence has passed. The flag is then cleared, so
// repeated calls cost nothing until a new fence is recorded. Without a device there is nothing to
// wait for.
void Sprite::WaitOnRenderThreadUse()
{
    if (!m_WaitOnCPUFence)
        return;
    if (IsGfxDevice())
        GetGfxDevice().WaitOnCPUFence(m_CurrentCPUFence);
    m_WaitOnCPUFence = false;
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Runs after the fields are loaded, since it needs the positions, the transform and the
    // texture reference together.
    m_RD.UpdateUVs();
}

// The order of these calls is the order of the fields in the stored data, so reading and writing
// must keep sharing it.
template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    rendering_transfer::TransferRect(transfer, m_Rect, "m_Rect");
    TransferMathField(transfer, m_Offset, "m_Offset", 0, kMetaFlagCompactValue);
    rendering_transfer::TransferVector4(transfer, m_Border, "m_Border", 0);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Checked once here so that code walking the triangles can index the vertices directly. On
        // failure both arrays are emptied together, leaving a sprite that loads but has no mesh.
        if (!m_RD.IndicesInRange())
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                                "Sprite '%s' could not be loaded: an index refers past the last vertex", GetName());
            m_RD.indices.clear();
            m_RD.vertices.clear();
        }
        // Seven indices, for example, would make two triangles and a stray one, so the whole mesh
        // is dropped.
        if (m_RD.indices.size() % 3 != 0)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Sprite '%s' could not be loaded: its indices are not whole triangles",
                                GetName());
            m_RD.indices.clear();
            m_RD.vertices.clear();
        }
    }
}

// The box is centred on the rect, moved by the pivot offset and scaled to units. A rect 200 wide
// at 100 pixels per unit with m_Offset.x = 50 spans -1.5 to 0.5 before offsetX is added.
AABB Sprite::GetBounds(float offsetX, float offsetY) const
{
    const float p = m_PixelsToUnits;
    // Without a positive, finite scale the sprite has no size in the world.
    if (!(p > 0.0F) || !std::isfinite(p))
        return AABB(Vector3f(offsetX, offsetY, 0.0F), Vector3f(0.0F, 0.0F, 0.1F));
    const float w = m_Rect.width, h = m_Rect.height;
    const float left = offsetX + (-(w / p) * 0.5F - m_Offset.x / p);
    const float right = offsetX + ((w / p) * 0.5F - m_Offset.x / p);
    const float bottom = offsetY + (-(h / p) * 0.5F - m_Offset.y / p);
    const float top = offsetY + ((h / p) * 0.5F - m_Offset.y / p);
    // Sorting the edges keeps the extents non-negative even when the rect has a negative width or
    // height. The fixed z range gives the flat sprite some depth.
    const Vector3f min(std::min(left, right), std::min(bottom, top), -0.1F);
    const Vector3f max(std::max(left, right), std::max(bottom, top), 0.1F);
    return AABB((min + max) * 0.5F, (max - min) * 0.5F);
}

// The far margins are what remains of the full rect after the near margin and the trimmed rect.
// With width 100, offset 10 and trimmed width 70, the left margin is 10 and the right 20.
Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

Texture2D* Sprite::GetTexture() const
{
    return m_RD.texture.Get();
}

// Divides by the texture's device size, and falls back to the full range when that size is not
// positive, which also avoids a division by zero.
Vector4f Sprite::GetOuterUVs() const
{
    Texture2D* texture = GetTexture();
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h);
}

// Borders are measured from the full rect but textureRect is trimmed, so the padding on that side
// is taken off each border. With r.x = 40, a left border of 15 and a left margin of 10, the inner
// edge lies at pixel 45.
Vector4f Sprite::GetInnerUVs() const
{
    Texture2D* texture = GetTexture();
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    const Vector4f padding = GetPadding();
    return Vector4f((r.x + b.x - o.x) / w, (r.y + b.y - o.y) / h, (r.x + r.width - (b.z - padding.z)) / w,
                    (r.y + r.height - (b.w - padding.w)) / h);
}

bool Sprite::GetTextureRect(Rectf& out) const
{
    // Both bits are tested together: an unpacked sprite and a rectangle-packed one pass, and only
    // the packed bit alone fails. On failure out is left untouched.
    if ((m_RD.settingsRaw & (kSpritePacked | kSpritePackingRectangle)) == kSpritePacked)
        return false;
    out = m_RD.textureRect;
    return true;
}

// The paths keep their previous contents when the texture is missing or cannot be traced, so
// callers should pass an empty vector if they need to tell.
void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection,
                             std::vector<std::vector<Vector2f>>& paths, int extrude)
{
    const SpriteOutlineParams params{detail, alphaTolerance, holeDetection,
                                     extrude < 0 ? m_Extrude : uint32_t(extrude)};
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, params, 1, paths);
}

// Tracing and triangulation work on local arrays, and m_RD is changed only after both succeed,
// which is what keeps the old mesh intact on failure.
bool Sprite::GenerateTightMesh(float detail, uint8_t alphaTolerance, int extrude)
{
    if (!(m_PixelsToUnits > 0.0F) || !std::isfinite(m_PixelsToUnits))
        return false;
    std::vector<std::vector<Vector2f>> outlines;
    Vector2f pivot;
    SpritePixelRect pixelRect{};
    const SpriteOutlineParams params{detail, alphaTolerance, true, extrude < 0 ? m_Extrude : uint32_t(extrude)};
    if (!TraceSpritePixels(m_RD.texture, m_Rect, m_Offset, params, 1, outlines, pivot, pixelRect))
        return false;
    std::vector<Vector2f> points;
    std::vector<uint16_t> indices;
    if (!TessellateOutlines(outlines, points, indices))
        return false;
    // The render thread may be reading the arrays, and the resize below can move their storage.
    WaitOnRenderThreadUse();
    m_RD.vertices.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_RD.vertices[i].pos = Vector3f((points[i].x - pivot.x) / m_PixelsToUnits,
                                        (points[i].y - pivot.y) / m_PixelsToUnits, 0.0F);
    m_RD.indices = std::move(indices);
    // Texture pixel = position x pixels-to-units + pivot + the rect's first pixel.
    m_RD.uvTransform = Vector4f(m_PixelsToUnits, pivot.x + float(pixelRect.x0), m_PixelsToUnits,
                                pivot.y + float(pixelRect.y0));
    // Both the bit and the dirty flag are needed, or UpdateUVs would return without computing. For
    // traced pixel 30, pivot 50, first pixel 64 and scale 100, the position is -0.2 and maps back
    // to -20 + 50 + 64 = 94, which is 64 + 30.
    m_RD.settingsRaw |= kSpriteUVsFromTransform;
    m_RD.uvDirty = true;
    m_RD.UpdateUVs();
    return true;
}

// Sets flags only; coordinates change at the next UpdateUVs of a sprite. Ids that no longer
// resolve to an object are skipped.
void Sprite::MarkAllUVsDirty()
{
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjectIDs(kClassIDSprite, &ids, false);
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            static_cast<Sprite*>(object)->m_RD.uvDirty = true;
}

void MarkAllSpritesDirty()
{
    Sprite::MarkAllUVsDirty();
}

uint32_t GetSpriteVertexChannels(const ChannelAssigns& channels)
{
    uint32_t mask = kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0;
    // Normals and tangents are added only if the source map asks for them; its other bits are
    // ignored.
    mask |= channels.GetSourceMap() & (kChannelMaskNormal | kChannelMaskTangent);
    return mask;
}

// The template bodies live in this source file, so other units can link only against the transfer
// types instantiated here.
template void Sprite::Transfer(StreamedBinaryRead&);
template void Sprite::Transfer(StreamedBinaryWrite&);
template void Sprite::Transfer(RemapPPtrTransfer&);
template void Sprite::Transfer(TypeTreeGenerator&);
template void SpriteRenderData::Transfer(StreamedBinaryRead&);
template void SpriteRenderData::Transfer(StreamedBinaryWrite&);
template void SpriteRenderData::Transfer(RemapPPtrTransfer&);
template void SpriteRenderData::Transfer(TypeTreeGenerator&);
