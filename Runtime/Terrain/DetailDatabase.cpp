/*
 * Prepares what terrain details are drawn with: each prototype's geometry, and one atlas texture
 * holding all their pictures. RefreshPrototypes rebuilds the geometry, packs the textures and then
 * moves the uvs into the atlas rectangles. BuildAtlasFromPreloadList can pack the atlas ahead of
 * time; the next refresh then adopts it instead of packing again. The pair m_AtlasTexture and
 * m_AtlasTextureID tells the states apart: a pointer with id 0 is an atlas not yet registered, a
 * nonzero id is one that must be looked up before use.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TexturePacking.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailPatchGeometry.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Utilities/PropertyNames.h"

namespace
{
// Gathers an interleaved channel into a tightly packed vector, replacing what an earlier refresh
// left there.
template <class T>
void CopyChannel(StrideIterator<T> it, uint32_t count, std::vector<T>& out)
{
    out.clear();
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i, ++it)
        out.push_back(*it);
}

// Empty vertices are the mark of an unusable prototype: the patch builder skips layers whose
// prototype has none.
void DropPrototype(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// A prototype's geometry from its prefab's single-material mesh, step by step; false
// where a step finds nothing to use. texture gets what it draws with.
bool TakePrototypeMesh(DetailPrototype& prototype, Zozez::GameObject& source, Texture2D*& texture)
{
    auto* renderer = static_cast<Renderer*>(source.QueryComponentDerived(kClassIDRenderer));
    // One atlas rectangle per prototype means one texture, hence exactly one material.
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Material* material = renderer->GetMaterial(0).Get();
    if (material == nullptr)
        return false;
    auto* filter = static_cast<MeshFilter*>(source.QueryComponentDerived(kClassIDMeshFilter));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
    if (mesh == nullptr)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    const uint32_t channels = mesh->GetAvailableChannels();
    // 16-bit triangles: a bigger mesh cannot be one prototype.
    if (count == 0 || count > 65535)
        return false;
    CopyChannel(mesh->GetVertexBegin(), count, prototype.vertices);
    // Missing colours become white, which tinting turns into exactly the tint, and missing normals
    // point up, so both arrays hold one entry per vertex.
    if ((channels & (1u << kShaderChannelColor)) != 0)
        CopyChannel(mesh->GetColorBegin(), count, prototype.colors);
    else
        prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if ((channels & (1u << kShaderChannelNormal)) != 0)
        CopyChannel(mesh->GetNormalBegin(), count, prototype.normals);
    else
        prototype.normals.assign(count, Vector3f(0, 1, 0));
    // Without uvs nothing can be mapped into the atlas. Vertices, colours and normals are already
    // filled at this point; the caller drops the prototype on false.
    if ((channels & (1u << kShaderChannelTexCoord0)) == 0)
        return false;
    CopyChannel(mesh->GetUvBegin(0), count, prototype.uvs);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    // Narrows the indices to 16 bits, which the vertex limit above allows: the highest index is
    // 65534.
    prototype.triangles.assign(triangles.begin(), triangles.end());
    Texture* main = material->GetTexture(PropertyNameToID("_MainTex"));
    // A main texture that is absent or not 2D gives null, yet the prototype keeps its geometry.
    texture = main != nullptr && main->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(main) : nullptr;
    return true;
}
} // namespace

// Spreads one number over the four state words. The added 1 keeps the state from being all zero,
// where an xorshift generator would stay stuck: seed 0 gives x = 0, y = 1, z = 1812433254.
void DetailRandom::Seed(uint32_t seed)
{
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

uint32_t DetailRandom::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float DetailRandom::NextFloat()
{
    // Uses the low 23 bits, which a float holds exactly. Both ends are reachable: 0x7FFFFF gives
    // exactly 1.0.
    return float(Next() & 0x7FFFFFu) / 8388607.0F;
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeStore* treeStore) : m_TerrainData(owner), m_TreeStore(treeStore)
{
    m_Random.Seed(0);
}

DetailDatabase::~DetailDatabase()
{
    // A registered atlas is found by its id, not by the stored pointer, since it may already have
    // been destroyed elsewhere.
    if (m_AtlasTextureID != 0)
    {
        if (Object* atlas = Object::IDToPointer(m_AtlasTextureID))
            DestroyObjectHighLevel(atlas, true);
    }
    else if (m_AtlasTexture != nullptr)
        DestroyObjectMemory(m_AtlasTexture); // never entered into the registry
}

Texture2D* DetailDatabase::GetAtlasTexture() const
{
    // Once registered it may be destroyed from outside: then there is none.
    if (m_AtlasTextureID != 0)
        return Object::IDToPointer(m_AtlasTextureID) != nullptr ? m_AtlasTexture : nullptr;
    // Id 0 means there is no atlas yet, or one packed while loading that this object alone holds.
    return m_AtlasTexture;
}

void DetailDatabase::BuildAtlasFromPreloadList()
{
    if (m_PreloadTextureAtlasData.empty() || GetAtlasTexture() != nullptr)
        return;
    std::vector<PackableTexture*> textures;
    textures.reserve(m_PreloadTextureAtlasData.size());
    int colorSpace = 0;
    for (const PPtr<Texture2D>& entry : m_PreloadTextureAtlasData)
    {
        Object* object = Object::InstanceIDToObjectThreadSafe(entry.GetInstanceID());
        // A single unusable entry gives up the whole build. Nothing has been created yet, so the
        // next refresh simply packs from the prototypes.
        if (object == nullptr || !object->IsDerivedFromClass(Texture2D::kClassID))
            return;
        Texture2D* texture = static_cast<Texture2D*>(object);
        // The atlas has one colour space for all its pictures: a single texture with a nonzero one
        // decides it.
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
        textures.push_back(texture);
    }
    // Not entered into the registry: no instance id is taken off the main thread.
    Texture2D* atlas = static_cast<Texture2D*>(ProduceObjectOfClass<Texture2D>(kMemTexture, kCreateObjectFromLoadingThread));
    atlas->Reset();
    atlas->SetName("Detail Atlas");
    m_AtlasTexture = atlas;
    // Id 0 beside a non-null pointer is what RefreshPrototypes recognises as an atlas still to be
    // registered.
    m_AtlasTextureID = 0;
    // Sized beforehand because PackTextures writes through a bare pointer, one rectangle per
    // texture.
    m_AtlasRects.assign(textures.size(), Rectf());
    atlas->SetStoredColorSpaceNoApply(colorSpace);
    // Packed without the upload; the mip levels are filled here so that the main thread
    // only has to send it.
    if (PackTextures(*atlas, 2048, int(textures.size()), textures.data(), m_AtlasRects.data(), 0, false, false) &&
        !IsCompressedTextureFormat(atlas->GetTextureFormat()))
        atlas->RebuildMipMap();
}

void DetailDatabase::BuildPrototypeGeometry(std::vector<Texture2D*>& textures)
{
    // Runs parallel to the prototypes, with null for those without a texture, so that index i
    // means the same in both lists and in the rectangles.
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        Texture2D* texture = nullptr;
        bool used = false;
        Zozez::GameObject* source = prototype.prototype.Get();
        // A prototype set to use a mesh but lacking its prefab fails both conditions, so it ends
        // up dropped and does not fall back to its texture.
        if (prototype.usePrototypeMesh != 0 && source != nullptr)
            used = TakePrototypeMesh(prototype, *source, texture);
        else if (prototype.usePrototypeMesh == 0 && (texture = prototype.prototypeTexture.Get()) != nullptr)
        {
            DetailPatchMeshing::MakeGrassQuad(prototype);
            used = true;
        }
        if (!used)
        {
            // Also clears the arrays that a mesh failing halfway had filled.
            DropPrototype(prototype);
            continue;
        }
        textures[i] = texture;
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> built;
    // Must come before any RemapUVs: it restores uvs relative to the prototype's own texture.
    // Remapping uvs that are already in the atlas would shrink them a second time.
    BuildPrototypeGeometry(built);
    std::vector<PackableTexture*> textures(built.begin(), built.end());
    int colorSpace = 0;
    for (Texture2D* texture : built)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    Texture2D* atlas = GetAtlasTexture();
    if (atlas != nullptr && m_AtlasTextureID == 0)
    {
        // Packed while loading: registered, then the uvs follow the rectangles found then
        // and the texture goes to the device.
        Object::AllocateInstanceID(atlas);
        // From here on the nonzero id sends GetAtlasTexture and the destructor through the
        // registry.
        m_AtlasTextureID = atlas->GetInstanceID();
        atlas->SetHideFlags(kTerrainRunTimeHideFlags);
        atlas->SetWrapMode(1);
        // These rectangles follow the order of the preload list, so entry i has to belong to
        // prototype i.
        RemapUVs(m_AtlasRects);
        atlas->AwakeFromLoad(kAwakeCreatedFromCode);
        m_PrototypesDirty = false;
        return;
    }
    // Reached before the first build and also when a registered atlas was destroyed from outside;
    // the new one replaces the stale pointer and id.
    if (atlas == nullptr)
    {
        Object* object = Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
        atlas = static_cast<Texture2D*>(object);
        if (atlas != nullptr)
        {
            atlas->Reset();
            atlas->AwakeFromLoad(kAwakeAfterCopy);
            atlas->SetHideFlags(kTerrainRunTimeHideFlags);
            atlas->SetName("Detail Atlas");
            atlas->InitTexture(2, 2, ARGB32, kTextureInitMipMap, 1);
            atlas->SetWrapMode(1);
            m_AtlasTexture = atlas;
            m_AtlasTextureID = atlas->GetInstanceID();
        }
    }
    if (atlas != nullptr)
    {
        atlas->SetStoredColorSpaceNoApply(colorSpace);
        std::vector<Rectf> rects(textures.size());
        // If packing fails the uvs keep addressing the prototype's own texture.
        if (!textures.empty() &&
            PackTextures(*atlas, 2048, int(textures.size()), textures.data(), rects.data(), 0, true, false))
            RemapUVs(rects);
    }
    // Cleared whatever the outcome, so RefreshPrototypesIfDirty does nothing more until
    // SetPrototypesDirty is called.
    m_PrototypesDirty = false;
}

// Scales and shifts in place. With a rectangle at (0.5, 0) of size 0.25 x 0.5, uv (1, 1) becomes
// (0.75, 0.5).
void DetailDatabase::RemapUVs(const std::vector<Rectf>& rects)
{
    // Rectangles beyond the list (a preload list shorter than the prototypes) leave uvs as they are.
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < rects.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(uv.x * rects[i].width + rects[i].x, uv.y * rects[i].height + rects[i].y);
}

void DetailDatabase::SetResolution(int count, int samples)
{
    m_PatchCount = count < 0 ? 0 : count;
    m_PatchSamples = samples < 0 ? 0 : samples;
    // Replaces every patch, so all painted counts and dirty flags are lost even when the size is
    // unchanged.
    m_Patches.assign(size_t(m_PatchCount) * size_t(m_PatchCount), DetailPatch());
}

// Tests for stored counts, not for their values: a patch whose cells are all zero is not empty.
// Patches lie row by row along x, and x and z must be within the grid, as they are not checked.
bool DetailDatabase::IsPatchEmpty(int x, int z) const
{
    return m_Patches[size_t(x + z * m_PatchCount)].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int z) const
{
    return m_Patches[size_t(x + z * m_PatchCount)].dirty;
}
