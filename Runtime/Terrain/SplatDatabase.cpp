/*
 * Blends the splat textures, weighted by the alphamaps, into one base map texture, and makes
 * alphamaps for empty slots. A rebuild reads one mip level of each splat texture and the weights
 * into plain memory, blends there, and fills the base map's top level before its smaller mips.
 * Building and uploading are separate steps: a built base map has no instance id until
 * UploadBaseMap registers it, and m_BaseMapID tells the other methods which state it is in. The
 * dirty flag joins them up: making alphamaps sets it, a rebuild clears it and
 * EnsureBaseMapUpToDate acts on it.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Terrain/BaseMapBlend.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Gives a texture without pixels: the caller must still call InitTexture and must expect null when
// the object cannot be produced.
Texture2D* MakeTexture()
{
    Object* object = Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->AwakeFromLoad(kAwakeCreatedFromCode);
    return static_cast<Texture2D*>(object);
}

// Through the persistent manager (a texture of the same file may not be loaded yet), by
// the lookup that is safe on the loading thread.
Texture2D* ResolveTexture(int32_t id)
{
    Object* object = Object::InstanceIDToObjectThreadSafe(id);
    return object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(object)
                                                                                : nullptr;
}
} // namespace

SplatDatabase::~SplatDatabase()
{
    // A registered base map is looked up by id, since it may already have been destroyed and
    // m_BaseMap would then dangle.
    if (m_BaseMapID != 0)
    {
        if (Object* baseMap = Object::IDToPointer(m_BaseMapID))
            DestroyObjectHighLevel(baseMap, true);
    }
    else if (m_BaseMap != nullptr)
        DestroyObjectMemory(m_BaseMap); // never entered into the registry
}

// The object that log messages are attached to; 0 when there is no owner.
static int32_t SplatDatabaseOwnerID(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

// Null both for an index outside the list and for a slot whose id leads to no texture, so callers
// need one test for the two cases.
Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return ResolveTexture(m_AlphaTextures[size_t(index)].GetInstanceID());
}

Texture2D* SplatDatabase::GetBaseMap() const
{
    // Once registered it may be destroyed from outside: then there is none.
    if (m_BaseMapID != 0)
        return Object::IDToPointer(m_BaseMapID) != nullptr ? m_BaseMap : nullptr;
    return m_BaseMap;
}

void SplatDatabase::CreateMissingAlphamaps(AwakeFromLoadMode mode)
{
    if ((int(mode) & 2) != 0)
        return;
    const int count = GetAlphamapCount();
    // Data may hold fewer slots than the splats need: grow rather than read past the list.
    if (m_AlphaTextures.size() < size_t(count))
        m_AlphaTextures.resize(size_t(count));
    const int A = m_AlphamapResolution;
    for (int k = 0; k < count; ++k)
    {
        // A texture that exists is kept whatever its size; ReadAlphamapWeights deals with sizes
        // that differ.
        if (GetAlphaTexture(k) != nullptr)
            continue;
        Texture2D* texture = MakeTexture();
        if (texture == nullptr || !texture->InitTexture(A, A, ARGB32, kTextureInitMipMap, 1))
            continue;
        texture->SetWrapMode(1);
        char name[32];
        std::snprintf(name, sizeof(name), "SplatAlpha %u", unsigned(m_AlphaTextures.size()));
        texture->SetName(name);
        uint8_t* pixels = texture->GetWritableImageData();
        if (pixels == nullptr)
        {
            ZZ_LOG_ERROR("Unable to retrieve image reference");
        }
        else
        {
            // ARGB bytes: alpha first; the first map is all red (splat 0), the rest empty.
            const uint8_t texel[4] = {0, uint8_t(k == 0 ? 255 : 0), 0, 0};
            for (size_t p = 0; p < size_t(A) * size_t(A); ++p)
                std::memcpy(pixels + p * 4, texel, 4);
            texture->UpdateImageData();
        }
        m_AlphaTextures[size_t(k)] = PPtr<Texture2D>(texture);
    }
    // Set even when no texture was made, so a call that passes the mode test leads to a rebuild at
    // the next EnsureBaseMapUpToDate.
    m_BaseMapDirty = true;
}

void SplatDatabase::ReadAlphamapWeights(std::vector<uint8_t>& out)
{
    const int32_t owner = SplatDatabaseOwnerID(m_TerrainData);
    // The resolution is settled before anything is allocated by it, and the first alphamap
    // decides. With a setting of 512 and a first map 256 wide, the setting becomes 256; a second
    // map 512 wide is then reported here and counts as empty below.
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = GetAlphaTexture(int(k));
        if (texture == nullptr)
        {
            ZZ_LOG_ERROR_OBJECT(owner, "splatdatabase alphamap %d is null", int(k));
            continue;
        }
        if (texture->GetDataWidth() == m_AlphamapResolution)
            continue;
        if (k > 0)
            ZZ_LOG_ERROR_OBJECT(owner, "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.",
                                int(k));
        else
        {
            ZZ_LOG_WARNING_OBJECT(owner,
                                  "splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: "
                                  "please resave the terrain asset.",
                                  int(k));
            m_AlphamapResolution = texture->GetDataWidth();
        }
    }
    const int A = m_AlphamapResolution;
    const int n = int(m_Splats.size());
    out.assign(size_t(A) * size_t(A) * size_t(n), 0);
    std::vector<uint8_t> texels(size_t(A) * size_t(A) * 4);
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = GetAlphaTexture(int(k));
        // The size tests must come before the read, because texels has room for exactly A x A
        // texels of four bytes.
        const bool valid = texture != nullptr && texture->GetDataWidth() == A && texture->GetDataHeight() == A &&
                           texture->ReadMipAsRGBA32(0, texels.data());
        if (!valid)
        {
            ZZ_LOG_ERROR_OBJECT(owner, "splatdatabase alphamap %d is invalid", int(k));
            // The buffer is shared by all the maps, so without this a failed map would repeat the
            // weights of the one before it.
            std::fill(texels.begin(), texels.end(), 0);
        }
        // The last map may be partly used and surplus maps not at all. With 6 splats, map 0 gives
        // 4 channels, map 1 gives 2, and a map 2 would give -2 and is skipped. Splat 5 is channel
        // 1 of map 1 and lands at p * 6 + 5.
        const int channels = std::min(4, n - 4 * int(k));
        for (size_t p = 0; channels > 0 && p < size_t(A) * size_t(A); ++p)
            for (int c = 0; c < channels; ++c)
                out[p * size_t(n) + 4 * k + size_t(c)] = texels[p * 4 + size_t(c)];
    }
}

void SplatDatabase::RebuildBaseMap(bool upload)
{
    const int R = m_BaseMapResolution;
    const int32_t owner = SplatDatabaseOwnerID(m_TerrainData);
    Texture2D* baseMap = GetBaseMap();
    // Also the case when a registered base map was destroyed from outside. The id goes back to 0
    // below, so that UploadBaseMap registers the new object.
    if (baseMap == nullptr)
    {
        // Not entered into the registry: no instance id is taken off the main thread.
        baseMap = static_cast<Texture2D*>(ProduceObjectOfClass<Texture2D>(kMemTexture, kCreateObjectFromLoadingThread));
        baseMap->Reset();
        baseMap->SetName("BaseMap");
        baseMap->InitTexture(R, R, RGBA32, kTextureInitMipMap, 1);
        m_BaseMap = baseMap;
        m_BaseMapID = 0;
    }
    else if (baseMap->GetDataWidth() != R || baseMap->GetDataHeight() != R || baseMap->GetTextureFormat() != RGBA32 ||
             !baseMap->HasMipMap())
        baseMap->InitTexture(R, R, RGBA32, kTextureInitMipMap, 1);

    const Vector3f size = m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize() : Vector3f::one;
    const int n = int(m_Splats.size());
    // Owns the texels that the sources point into, so it must outlive the Blend call, and its
    // inner vectors must not be resized once their address is taken.
    std::vector<std::vector<uint32_t>> pixels(static_cast<size_t>(n));
    std::vector<BaseMapBlend::SplatSource> sources(static_cast<size_t>(n));
    bool anyColorSpace = false;
    for (int i = 0; i < n; ++i)
    {
        const SplatPrototype& splat = m_Splats[size_t(i)];
        BaseMapBlend::SplatSource& source = sources[size_t(i)];
        source.tileSize = splat.tileSize;
        source.tileOffset = splat.tileOffset;
        Texture2D* texture = ResolveTexture(splat.texture.GetInstanceID());
        if (texture == nullptr)
        {
            // The entry stays in the list with just its tiling, so that source i still matches
            // weight i of each texel.
            ZZ_LOG_ERROR_OBJECT(owner, "Terrain splat %d is null.", i);
            continue;
        }
        anyColorSpace |= texture->GetStoredColorSpace() != 0;
        const int level = BaseMapBlend::ChooseMipLevel(texture->GetDataWidth(), texture->GetDataHeight(),
                                                       texture->CountDataMipmaps(), splat.tileSize, size.x, size.z, R);
        const int minimum = GetTextureFormatMinimumMipSize(texture->GetTextureFormat());
        // Halving a narrow texture can go below what its format stores: 64 x 4 at level 3 would be
        // 8 x 0, so the height is raised to the format's minimum.
        source.width = std::max(texture->GetDataWidth() >> level, minimum);
        source.height = std::max(texture->GetDataHeight() >> level, minimum);
        std::vector<uint32_t>& levelPixels = pixels[size_t(i)];
        levelPixels.assign(size_t(source.width) * size_t(source.height), 0);
        if (!texture->ReadMipAsRGBA32(level, reinterpret_cast<uint8_t*>(levelPixels.data())))
        {
            ZZ_LOG_ERROR_OBJECT(owner, "Failed to get pixels of splat texture");
            std::fill(levelPixels.begin(), levelPixels.end(), 0);
        }
        source.pixels = levelPixels.data();
    }
    // One splat texture with a nonzero stored colour space is enough to mark the whole base map.
    baseMap->SetStoredColorSpaceNoApply(anyColorSpace ? 1 : 0);

    std::vector<uint8_t> weights;
    // Must run before m_AlphamapResolution is handed to Blend, as reading the weights may change
    // it to the first alphamap's width.
    ReadAlphamapWeights(weights);
    std::vector<uint32_t> blended;
    BaseMapBlend::Blend(sources, weights.data(), m_AlphamapResolution, size.x, size.z, R, blended);
    if (uint8_t* top = baseMap->GetWritableImageData())
        std::memcpy(top, blended.data(), blended.size() * 4);
    // Comes after the copy, since the smaller levels are made from the top one.
    baseMap->RebuildMipMap();
    if (upload)
        UploadBaseMap();
    // Cleared without an upload too. The caller must then call UploadBaseMap itself, because
    // EnsureBaseMapUpToDate no longer sees anything to do.
    m_BaseMapDirty = false;
}

bool SplatDatabase::EnsureBaseMapUpToDate()
{
    if (!m_BaseMapDirty)
        return false;
    RebuildBaseMap(true);
    return true;
}

void SplatDatabase::UploadBaseMap()
{
    Texture2D* baseMap = GetBaseMap();
    if (baseMap == nullptr)
        return;
    // Done once for each base map object. The id has to be allocated before it is read, and from
    // then on GetBaseMap uses it to check that the texture still lives.
    if (m_BaseMapID == 0)
    {
        Object::AllocateInstanceID(baseMap);
        m_BaseMapID = baseMap->GetInstanceID();
        baseMap->SetHideFlags(kTerrainRunTimeHideFlags);
        baseMap->SetWrapMode(1);
    }
    // Load completion of a texture with pixels sends them to the device.
    baseMap->AwakeFromLoad(kAwakeCreatedFromCode);
}
