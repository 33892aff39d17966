/*
 * Stores, checks and prepares the terrain asset. One Transfer template per part serves reading,
 * writing, reference remapping and type tree generation, so the order and names of its calls
 * define the stored layout. A read ends in RefuseInvalidRead, which empties the asset if Validate
 * finds a problem; AfterRead then does the work that needs no upload, and AwakeFromLoad finishes
 * the rest and tells the users. Users are held as instance identifiers, so NotifyUsers can skip
 * objects that no longer exist.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>
#include <cstdio>

ZZ_IMPLEMENT_OBJECT_CLASS(TerrainData, false)

namespace
{
// "vector" of "UInt8" whose "Array" node aligns after the bytes (detail patch layers).
template <class TransferFunction>
void TransferAlignedBytes(TransferFunction& transfer, std::vector<uint8_t>& data, const char* name)
{
    // Reading and writing move the bytes as they are, while the type tree pass below spells out
    // the nodes by hand to place the alignment flag. The remapping pass matches neither branch,
    // since plain bytes hold no object references.
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting)
    {
        transfer.Transfer(data, name);
        transfer.Align();
    }
    else if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.BeginTransfer(name, "vector", nullptr, 0);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, kMetaFlagStored1);
        uint8_t element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        // Marked after the array is closed: children take their parent's flags, and the
        // padding follows the whole array, not each byte.
        transfer.Align();
        transfer.EndTransfer();
    }
}

// A packed colour: "ColorRGBA" (version 2) holding "rgba" as one unsigned int.
struct PackedColorProxy
{
    ColorRGBA32& color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The colour passes through a local, so a read has to store it back afterwards. The other
        // passes leave the colour untouched.
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba", kMetaFlagStored1);
        if constexpr (TransferFunction::kIsReading)
            color = ColorRGBA32::FromUInt32(rgba);
    }
};

// The proxy holds only a reference to the colour and lives for this one call.
template <class TransferFunction>
void TransferPackedColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    PackedColorProxy proxy{color};
    transfer.Transfer(proxy, name);
}

// Gives the box its own "AABB" node with both vectors marked compact. It refers to the caller's
// box, so a read fills the patch directly.
struct DetailPatchBoundsProxy
{
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMathField(transfer, box.m_Center, "m_Center", 0, kMetaFlagCompactValue);
        TransferMathField(transfer, box.m_Extent, "m_Extent", 0, kMetaFlagCompactValue);
    }
};

} // namespace

template <class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    TransferMathField(transfer, tileSize, "tileSize", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, tileOffset, "tileOffset", 0, kMetaFlagCompactValue);
}

// The base map's pixels are not among these fields, only its resolution; AfterRead and
// AwakeFromLoad bring the map itself up to date.
template <class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}

template <class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// The index selects an entry of the tree prototype list. It is stored as read, so code that uses
// it has to check the range, as TerrainCollider does before it looks up a prefab.
template <class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    TransferMathField(transfer, position, "position", 0, kMetaFlagCompactValue);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    TransferPackedColor(transfer, color, "color");
    TransferPackedColor(transfer, lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}

// Each layer index is a single byte, so a patch can name prototypes 0 to 255 only. The object
// counts hold one block of samples x samples cells per layer, a relation that Validate checks.
template <class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    DetailPatchBoundsProxy boundsProxy{bounds};
    transfer.Transfer(boundsProxy, "bounds");
    TransferAlignedBytes(transfer, layerIndices, "layerIndices");
    TransferAlignedBytes(transfer, numberOfObjects, "numberOfObjects");
}

template <class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    // The version belongs to this type's layout and is set before the first field is transferred.
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    TransferMathField(transfer, healthyColor, "healthyColor", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, dryColor, "dryColor", 0, kMetaFlagCompactValue);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
}

// The compact flag is added after the three fields, so it marks the rotation's own node without
// being passed down to x, y and z.
template <class TransferFunction>
void DetailRotation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    AddMetaFlagToCurrentNode(transfer, kMetaFlagCompactValue);
}

// Trees are stored inside the detail database although the tree store owns them. The getters must
// return references for a read to fill the store. "WavingGrassTint" has no prefix, unlike its
// neighbours, and that is the name the data uses.
template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    TransferMathField(transfer, m_WavingGrassTint, "WavingGrassTint", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeStore->GetTreeInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeStore->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}

// The heights are followed by padding so that the error array starts on an aligned offset. The
// dimensions come after the arrays, which is why their agreement can only be checked once the
// whole read is done.
template <class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    TransferMathField(transfer, m_Scale, "m_Scale", 0, kMetaFlagCompactValue);
}

template <class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMetaFlagStored1);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMetaFlagStored1);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kMetaFlagStored1);
}

void TerrainData::TransferWrite(StreamedBinaryWrite& transfer)
{
    Transfer(transfer);
}

// Only reading validates, because it is the one pass that replaces the content with data from
// outside.
void TerrainData::TransferRead(StreamedBinaryRead& transfer)
{
    Transfer(transfer);
    RefuseInvalidRead();
}

void TerrainData::RemapPPtrs(RemapPPtrTransfer& transfer)
{
    Transfer(transfer);
}

// Wraps the fields in a root node named "Base" that carries the class name, so the two outer calls
// have to stay paired.
void TerrainData::TransferTypeTree(TypeTreeGenerator& transfer)
{
    transfer.BeginTransfer("Base", GetClassName(), this, 0);
    Transfer(transfer);
    transfer.EndTransfer();
}

// The detail database receives the address of m_TreeStore, so the tree store is declared before it
// and outlives it.
TerrainData::TerrainData(MemoryLabel label)
    : NamedObject(label)
    , m_SplatDatabase(this)
    , m_TreeStore(this)
    , m_DetailDatabase(this, &m_TreeStore)
    , m_Heightmap(this)
{
}

// The body runs before the members are destroyed, so receivers can still reach the heightmap, for
// instance when a collider unlinks itself in its handler.
TerrainData::~TerrainData()
{
    NotifyUsers(DataDestroyed);
    m_Users.clear();
}

// Returns true only when the object was not yet in the set. Null is recorded as identifier 0.
bool TerrainData::AddUser(Zozez::GameObject* gameObject)
{
    return m_Users.insert(gameObject ? gameObject->GetInstanceID() : 0).second;
}

// Returns 1 when the object was removed and 0 when it was not a user.
int TerrainData::RemoveUser(Zozez::GameObject* gameObject)
{
    return int(m_Users.erase(gameObject ? gameObject->GetInstanceID() : 0));
}

bool TerrainData::HasUser(Zozez::GameObject* gameObject) const
{
    return m_Users.count(gameObject ? gameObject->GetInstanceID() : 0) != 0;
}

// Because the copy is fixed at the start, a user added by a receiver misses this message, while
// one removed during the walk still gets it if its object exists.
void TerrainData::NotifyUsers(int32_t flags)
{
    // A receiver may enable or disable terrains and so change the set: walk a copy.
    const std::vector<int32_t> users(m_Users.begin(), m_Users.end());
    for (int32_t id : users)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->IsDerivedFromClass(Zozez::GameObject::kClassID))
            continue;
        MessageData data;
        data.SetInt(flags);
        static_cast<Zozez::GameObject*>(object)->SendMessageAny(kOnTerrainChanged, data);
    }
}

// Returns the first problem found. The order matters: counts are range checked before they are
// multiplied or compared with array sizes, so the later checks work on bounded numbers.
std::string TerrainData::Validate() const
{
    char text[160];
    const Heightmap& heightmap = m_Heightmap;
    if (!heightmap.IsLayoutConsistent())
    {
        std::snprintf(text, sizeof(text),
                      "heightmap of %d x %d samples with %d levels does not match its arrays "
                      "(a side of 16 * 2^levels + 1 samples is required)",
                      heightmap.GetWidth(), heightmap.GetHeight(), heightmap.GetLevels());
        return text;
    }
    const Vector3f& scale = heightmap.GetScale();
    // The negated comparisons also catch NaN, which fails every comparison; the isfinite calls add
    // positive infinity.
    if (!(scale.x > 0.0F) || !(scale.y > 0.0F) || !(scale.z > 0.0F) || !std::isfinite(scale.x) ||
        !std::isfinite(scale.y) || !std::isfinite(scale.z))
        return "heightmap scale is not positive and finite";

    const auto& splats = m_SplatDatabase.GetSplatPrototypes();
    if (splats.size() > size_t(SplatDatabase::kMaxSplats))
    {
        std::snprintf(text, sizeof(text), "%zu splats (at most %d)", splats.size(), SplatDatabase::kMaxSplats);
        return text;
    }
    const int alphamapResolution = m_SplatDatabase.GetAlphamapResolution();
    const int baseMapResolution = m_SplatDatabase.GetBaseMapResolution();
    if (alphamapResolution < 1 || alphamapResolution > 4096 || baseMapResolution < 1 || baseMapResolution > 4096)
        return "alphamap or base map resolution outside 1..4096";
    const size_t alphamaps = m_SplatDatabase.GetAlphaTextures().size();
    // One alphamap serves four splats, so 128 splats allow 32 maps. Having fewer than the splats
    // need is accepted here.
    if (alphamaps > size_t(SplatDatabase::kMaxSplats / 4))
        return "more alphamaps than splats can use";

    const DetailDatabase& details = m_DetailDatabase;
    const int patchCount = details.GetPatchCount();
    const int samples = details.GetPatchSamples();
    // These limits keep the products below small: at most 1024 x 1024 patches, and 256 x 256 cells
    // per layer.
    if (patchCount < 0 || patchCount > 1024 || samples < 0 || samples > 256)
        return "detail patch count or samples out of range";
    // The patches form a square grid, so a patch count of 16 requires 256 entries.
    if (details.GetPatches().size() != size_t(patchCount) * size_t(patchCount))
        return "detail patch list does not hold patch count squared patches";
    const size_t prototypeCount = details.GetDetailPrototypes().size();
    for (const DetailPatch& patch : details.GetPatches())
    {
        for (uint8_t layer : patch.layerIndices)
            if (layer >= prototypeCount)
                return "detail patch names a prototype that does not exist";
        // Two layers with 8 samples per side need 2 x 8 x 8 = 128 counts. An empty count list is
        // accepted whatever the layers are.
        const size_t cells = patch.layerIndices.size() * size_t(samples) * size_t(samples);
        if (!patch.numberOfObjects.empty() && patch.numberOfObjects.size() != cells)
            return "detail patch object counts do not match its layers";
    }
    const size_t atlasEntries = details.GetPreloadTextureAtlasData().size();
    // The preload list is either absent or has one entry per prototype.
    if (atlasEntries != 0 && atlasEntries != prototypeCount)
        return "detail atlas list does not match the prototypes";
    for (const DetailPrototype& prototype : details.GetDetailPrototypes())
        if (prototype.renderMode < 0 || prototype.renderMode >= kDetailRenderModeCount)
            return "detail prototype with an unknown render mode";
    return std::string();
}

// Leaves values that lie within Validate's own ranges: resolutions of 512, no patches and a scale
// of one. The name and the users are kept, so the object can still be referred to and notified.
void TerrainData::ClearContent()
{
    m_SplatDatabase.GetSplatPrototypes().clear();
    m_SplatDatabase.GetAlphaTextures().clear();
    m_SplatDatabase.SetAlphamapResolution(512);
    m_SplatDatabase.SetBaseMapResolution(512);
    // The patches go before the prototypes, so no patch is left naming a prototype that has been
    // removed.
    m_DetailDatabase.SetResolution(0, 8);
    m_DetailDatabase.GetDetailPrototypes().clear();
    m_DetailDatabase.GetPreloadTextureAtlasData().clear();
    m_TreeStore.GetTreeInstances().clear();
    m_TreeStore.GetTreePrototypes().clear();
    m_Heightmap.SetScale(Vector3f::one);
    m_Heightmap.SetResolution(0);
    // The list of refreshed patches is only an output of the call and is dropped here.
    std::vector<int> refreshed;
    m_Heightmap.RefreshStalePatches(refreshed);
}

void TerrainData::RefuseInvalidRead()
{
    const std::string problem = Validate();
    // Assigned on every read, so a later good read clears an earlier refusal.
    m_Refused = !problem.empty();
    if (m_Refused)
    {
        // Readers treat data as untrusted: keep a flat, empty terrain rather than an
        // object whose arrays the patch code would read past.
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Terrain data '%s' refused: %s.", GetName(), problem.c_str());
        ClearContent();
    }
    // Both marks are set whether or not the data was refused, because anything derived from the
    // previous content is out of date either way.
    m_SplatDatabase.SetBaseMapDirty();
    m_DetailDatabase.SetPrototypesDirty();
}

void TerrainData::ThreadAwake()
{
    Super::ThreadAwake();
    AfterRead();
}

void TerrainData::AfterRead()
{
    // False builds the pixels without uploading them, since this may run away from the main
    // thread; AwakeFromLoad does the upload.
    m_SplatDatabase.RebuildBaseMap(false);
    m_DetailDatabase.SetPrototypesDirty();
    m_DetailDatabase.BuildAtlasFromPreloadList();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Tests one bit of the mode, so modes 2 and 3 count as prepared, while 0 and 1 do not.
    const bool preparedWhileLoading = (int(mode) & 2) != 0;
    m_SplatDatabase.CreateMissingAlphamaps(mode);
    m_DetailDatabase.SetPrototypesDirty();
    if (preparedWhileLoading)
        m_DetailDatabase.RefreshPrototypesIfDirty();
    // The tree prototype data is rebuilt before the users are told to flush, so a receiver that
    // builds renderers again finds it current.
    m_TreeStore.RebuildPrototypeData();
    NotifyUsers(FlushRenderers);
    m_Heightmap.AwakeFromLoad();
    // When the loading thread has already built the base map, only the upload remains. Otherwise
    // the map may still be dirty from the read and is brought up to date here.
    if (preparedWhileLoading)
        m_SplatDatabase.UploadBaseMap();
    else
        m_SplatDatabase.EnsureBaseMapUpToDate();
}

// Tree instances are repaired here and not in Validate, so a bad instance does not cause the whole
// asset to be refused.
void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeStore.RepairInstances();
}
