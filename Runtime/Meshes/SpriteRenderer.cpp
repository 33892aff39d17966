/*
 * Draws sprites singly or in batches through the device's dynamic vertex buffer and keeps bounds
 * and texture properties in step with the chosen sprite. A new sprite arrives through SetSprite,
 * which the animation binding also calls, or through loading; both ways end in BoundsChanged and
 * UpdateSpriteProperties. Render and RenderBatch share one drawability test, one scratch vertex
 * list and one colour conversion, but Render writes untransformed positions while a run is written
 * with each instance's matrix. InitializeClass has to run before sprite properties are set,
 * because it fetches the shader property IDs.
 */
#include "Runtime/Meshes/SpriteRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchGeometry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/detail/RendererTransferHelpers.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cmath>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(SpriteRenderer, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

namespace
{
constexpr const char* kDefaultSpriteMaterialName = "Sprites-Default.mat";
constexpr int kTextureDimension2D = 2;

// Kept as an instance ID rather than a pointer and resolved on each request; 0 when the lookup
// found nothing.
int32_t s_DefaultMaterial = 0;
// Set even when the lookup finds nothing, so GetDefaultMaterial does not search again for a
// missing material on each call.
bool s_DefaultMaterialLookedUp = false;
int s_MainTexID = -1;
int s_MainTexTexelSizeID = -1;

float SRGBToLinear(float c)
{
    if (c <= 0.04045F)
        return c / 12.92F;
    if (c < 1.0F)
        return std::pow((c + 0.055F) / 1.055F, 2.4F);
    // From 1 upwards a plain power is used; both curves give exactly 1 at 1, so brighter tints
    // continue without a jump.
    return std::pow(c, 2.4F);
}

// Object-reference curves named "m_Sprite" swap the sprite.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0F; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Goes through SetSprite, so a curve that writes the same ID again costs only a comparison,
    // while a new ID also refreshes bounds and texture. Targets that are not sprite renderers are
    // ignored.
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override
    {
        if (SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject))
        {
            PPtr<Sprite> sprite;
            sprite.SetInstanceID(instanceID);
            renderer->SetSprite(sprite);
        }
    }
    int32_t GetPPtrValue(const BoundCurve& bound) const override
    {
        SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject);
        return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
    }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override
    {
        if (!isPPtrCurve || attribute != "m_Sprite")
            return false;
        // The sprite is the one property bound here, so the attribute needs no distinguishing
        // value.
        out.attribute = 0;
        return true;
    }
    int32_t BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return kClassIDSprite; }

private:
    // The class test has to come before the static_cast, which itself checks nothing.
    static SpriteRenderer* AsSpriteRenderer(Object* object)
    {
        return object != nullptr && object->IsDerivedFromClass(kClassIDSpriteRenderer)
                   ? static_cast<SpriteRenderer*>(object)
                   : nullptr;
    }
};

SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;

// The sprite's vertices as the batch writer reads them (position and uv, 20 bytes).
const SpriteBatchVertex* BatchVertices(const SpriteRenderData& data)
{
    // One list shared by all calls: the returned pointer holds only until the next call, so each
    // sprite must be appended before the following one is converted.
    static std::vector<SpriteBatchVertex> s_Scratch;
    s_Scratch.resize(data.vertices.size());
    for (size_t i = 0; i < data.vertices.size(); ++i)
    {
        const SpriteVertex& v = data.vertices[i];
        s_Scratch[i] = SpriteBatchVertex{{v.pos.x, v.pos.y, v.pos.z}, {v.uv.x, v.uv.y}};
    }
    return s_Scratch.data();
}

// The sprite when it can be drawn: it resolves, has indices, and every index addresses
// one of at most 65535 vertices (sprite data may have been changed after loading).
Sprite* DrawableSprite(const SpriteRenderer& renderer)
{
    Sprite* sprite = renderer.GetSprite().Get();
    if (sprite == nullptr)
        return nullptr;
    // The limit keeps vertex numbers within 16-bit indices, and the range test keeps the batch
    // writer from reading past the vertex list.
    const SpriteRenderData& data = sprite->GetRenderData();
    if (data.indices.empty() || data.vertices.size() > 65535 || !data.IndicesInRange())
        return nullptr;
    return sprite;
}

// The sprite is stored beside its instance so that drawing the run need not resolve and test it a
// second time.
struct SpriteRunEntry
{
    const BatchInstance* instance;
    Sprite* sprite;
};

// Writes the whole run into one chunk and draws it with one call. The totals must be the sums over
// the run's sprites, since the chunk is sized from them before anything is written.
void DrawSpriteRun(const std::vector<SpriteRunEntry>& run, uint32_t vertexTotal, uint32_t indexTotal,
                   const ChannelAssigns& channels)
{
    if (run.empty() || vertexTotal == 0 || indexTotal == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t channelMask = GetSpriteVertexChannels(channels);
    // Taken before the draw and stamped on each sprite in the loop; the matching insert follows
    // the draw at the end.
    const uint32_t fence = device.GetNextCPUFence();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(channelMask, vertexTotal, indexTotal, kDrawTriangles, &vertices, &indices) ||
        vertices == nullptr || indices == nullptr)
    {
        // A failed request can still leave the chunk marked in use; releasing it with zero counts
        // frees it for the next user.
        if (vbo.IsChunkInUse())
            vbo.ReleaseChunk(0, 0);
        return;
    }
    uint8_t* vertexCursor = static_cast<uint8_t*>(vertices);
    uint32_t writtenVertices = 0;
    uint32_t writtenIndices = 0;
    for (const SpriteRunEntry& entry : run)
    {
        const SpriteRenderData& data = entry.sprite->GetRenderData();
        entry.sprite->SetCurrentCPUFence(fence);
        const auto* renderer = static_cast<const SpriteRenderer*>(entry.instance->renderer);
        const uint32_t vertexCount = uint32_t(data.vertices.size());
        const uint32_t indexCount = uint32_t(data.indices.size());
        // The last argument is the number of vertices already written, which becomes the base for
        // this sprite's indices. After a 4-vertex sprite, index 0 of the next one has to refer to
        // vertex 4.
        const int stride =
            AppendSpriteBatchGeometry(vertexCursor, indices + writtenIndices, channelMask, BatchVertices(data),
                                      entry.instance->matrix, int(vertexCount), data.indices.data(), int(indexCount),
                                      renderer->GetVertexColor().GetUInt32(), int(writtenVertices));
        vertexCursor += size_t(stride) * vertexCount;
        writtenVertices += vertexCount;
        writtenIndices += indexCount;
    }
    // The chunk is closed with the counts really written before it is drawn.
    vbo.ReleaseChunk(writtenVertices, writtenIndices);
    device.SetInverseScale(1.0F);
    // The positions already include each instance's matrix, so another world matrix here would
    // transform them twice.
    device.SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
    vbo.DrawChunk(channels);
    device.AddBatchingStats(int32_t(writtenIndices / 3), int32_t(writtenVertices), int32_t(run.size()));
    device.InsertCPUFence();
}
} // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label) : Renderer(kRendererSprite, label)
{
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

void SpriteRenderer::InitializeClass()
{
    s_MainTexID = PropertyNameToID("_MainTex");
    s_MainTexTexelSizeID = PropertyNameToID("_MainTex_TexelSize");
    GetGlobalCallbacks()[kGlobalCallbackGraphicsInitialized].Register(&SpriteRenderer::LoadDefaultMaterial);
    s_AnimationBinding = new SpriteRendererAnimationBinding();
    // The cache has to exist before the binding can be registered with it.
    CreateAnimationBindingCache();
    GetAnimationBindingCache()->RegisterBinding(kClassID, kAnimationBindingSpriteRenderer, s_AnimationBinding);
    SetBatchDrawFunction(kBatchRendererSprite, &SpriteRenderer::RenderBatch);
}

// Undoes InitializeClass. The binding is unregistered before it is deleted, so the cache is not
// left with a dangling pointer, and the material lookup is reset so that a later start searches
// again.
void SpriteRenderer::CleanupClass()
{
    SetBatchDrawFunction(kBatchRendererSprite, nullptr);
    GetGlobalCallbacks()[kGlobalCallbackGraphicsInitialized].Unregister(&SpriteRenderer::LoadDefaultMaterial);
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
        cache->UnregisterBinding(kAnimationBindingSpriteRenderer);
    delete s_AnimationBinding;
    s_AnimationBinding = nullptr;
    s_DefaultMaterial = 0;
    s_DefaultMaterialLookedUp = false;
}

void SpriteRenderer::LoadDefaultMaterial()
{
    Object* material = GetBuiltinResourceRegistry().GetResource(kClassIDMaterial, kDefaultSpriteMaterialName);
    s_DefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
    s_DefaultMaterialLookedUp = true;
}

Material* SpriteRenderer::GetDefaultMaterial()
{
    // A renderer reset before engine initialisation finished looks the material up itself.
    if (!s_DefaultMaterialLookedUp)
        LoadDefaultMaterial();
    PPtr<Material> material;
    material.SetInstanceID(s_DefaultMaterial);
    return material.Get();
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
    SetMaterial(PPtr<Material>(GetDefaultMaterial()), 0);
}

// Loading writes m_Sprite directly and bypasses SetSprite, so bounds and texture properties are
// brought up to date here.
void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BoundsChanged();
    UpdateSpriteProperties();
}

// The order of these calls is the order of the serialized data; moving or adding one changes the
// layout.
template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    renderer_transfer::TransferColor(transfer, m_Color, "m_Color");
    transfer.Align();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Comparing IDs avoids resolving either sprite.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    m_Sprite = sprite;
    BoundsChanged();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    Sprite* sprite = PPtrToSprite(m_Sprite);
    // Without a sprite the block keeps its previous texture; DrawableSprite stops such a renderer
    // from drawing with it.
    if (sprite == nullptr)
        return;
    MaterialPropertyBlock& block = GetPropertyBlock();
    // A sprite without a texture still overwrites the block, with ID 0 and a zero vector, so the
    // previous sprite's texture does not linger.
    TextureID id = 0;
    Vector4f texel(0.0F, 0.0F, 0.0F, 0.0F);
    if (Texture2D* texture = sprite->GetTexture())
    {
        id = texture->GetTextureID();
        // Texel size goes in x and y, data size in z and w: a texture with 256 by 128 data ends in
        // 256, 128.
        texel = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
                         float(texture->GetDataHeight()));
    }
    block.SetTexture(s_MainTexID, kTextureDimension2D, id);
    block.SetVector(s_MainTexTexelSizeID, texel);
    PropertyBlockChanged();
}

// A sprite with vertices but no indices also reports 0 for both counts.
void SpriteRenderer::GetGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const
{
    indexCount = vertexCount = 0;
    const Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return;
    indexCount = uint32_t(sprite->GetRenderData().indices.size());
    vertexCount = uint32_t(sprite->GetRenderData().vertices.size());
}

// Converts in floating point before rounding to bytes, which loses less in dark tones. Alpha is
// not colour and stays as it is.
ColorRGBA32 SpriteRenderer::GetVertexColor() const
{
    ColorRGBAf color = m_Color;
    if (GetActiveColorSpace() == kColorSpaceLinear)
    {
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    return ConvertToColorRGBA32(color);
}

// Without a sprite the box collapses to a point at the local origin.
void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite.Get();
    m_TransformInfo.localAABB =
        sprite != nullptr ? sprite->GetBounds(0.0F, 0.0F) : AABB(Vector3f::zero, Vector3f::zero);
}

// Matrix and local box are recomputed only when their flags are set, but the world box is rebuilt
// on each call because it depends on both. The flags are read here, not cleared.
void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0F;
        // Only the low two bits of the type are replaced: 5 becomes 6, and 8 becomes 10.
        const int32_t type = GetTransform().CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        // The device always renormalises sprite normals.
        m_TransformInfo.transformType = (type & ~3) | 2;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformAABBByCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

// Draws one sprite with the identity matrix, so the vertices stay in local space and the world
// matrix must come from the device state. This function does not set it.
void SpriteRenderer::Render(int, const ChannelAssigns& channels)
{
    Sprite* sprite = DrawableSprite(*this);
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderData();
    const uint32_t vertexCount = uint32_t(data.vertices.size());
    const uint32_t indexCount = uint32_t(data.indices.size());
    const uint32_t channelMask = GetSpriteVertexChannels(channels);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(channelMask, vertexCount, indexCount, kDrawTriangles, &vertices, &indices) ||
        vertices == nullptr || indices == nullptr)
    {
        if (vbo.IsChunkInUse())
            vbo.ReleaseChunk(0, 0);
        return;
    }
    AppendSpriteBatchGeometry(static_cast<uint8_t*>(vertices), indices, channelMask, BatchVertices(data),
                              Matrix4x4f::identity, int(vertexCount), data.indices.data(), int(indexCount),
                              GetVertexColor().GetUInt32(), 0);
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}

// Collects drawable sprites in order and draws the run whenever the next one would not fit. With
// 1500 indices waiting, a sprite of 600 makes 2100, over 2048, so the 1500 are drawn first and the
// 600 start a new run.
void SpriteRenderer::RenderBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    std::vector<SpriteRunEntry> run;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Sprite* sprite = DrawableSprite(*static_cast<SpriteRenderer*>(instances[i].renderer));
        if (sprite == nullptr)
            continue;
        const uint32_t indexCount = uint32_t(sprite->GetRenderData().indices.size());
        const uint32_t vertexCount = uint32_t(sprite->GetRenderData().vertices.size());
        // The vertex limit holds for the whole run because its sprites share one 16-bit index
        // range. A single sprite always meets it, as DrawableSprite refuses larger ones.
        const bool fits = indexTotal + indexCount <= kSpriteBatchMaxIndices && vertexTotal + vertexCount <= 65535;
        if (!fits && !run.empty())
        {
            DrawSpriteRun(run, vertexTotal, indexTotal, channels);
            run.clear();
            vertexTotal = indexTotal = 0;
        }
        run.push_back({&instances[i], sprite});
        vertexTotal += vertexCount;
        indexTotal += indexCount;
        // A sprite larger than a batch is drawn alone.
        if (indexTotal > kSpriteBatchMaxIndices)
        {
            DrawSpriteRun(run, vertexTotal, indexTotal, channels);
            run.clear();
            vertexTotal = indexTotal = 0;
        }
    }
    // Draws what is left; an empty run returns at once.
    DrawSpriteRun(run, vertexTotal, indexTotal, channels);
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs an instantiation here.
template void SpriteRenderer::Transfer(StreamedBinaryRead&);
template void SpriteRenderer::Transfer(StreamedBinaryWrite&);
template void SpriteRenderer::Transfer(RemapPPtrTransfer&);
template void SpriteRenderer::Transfer(TypeTreeGenerator&);
