#pragma once
// ZozezEngine.Terrain, ZozezEngine.TerrainData and ZozezEngine.TerrainCollider. The terrain
// component keeps its settings as its own fields and drives a native terrain made on first
// need, held by handle; every setting read restores the script's value in the native
// terrain when the two differ. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// The terrain asset; its content is reached through the engine only.
class TerrainData : public Object
{
    ZZ_CLASS(TerrainData, Object);

public:
    // Whether the game object is a user of the data (an enabled terrain on it).
    bool HasUser(GameObject* user);
    ZZ_METHOD(HasUser);
};

class TerrainCollider : public Collider
{
    ZZ_CLASS(TerrainCollider, Collider);

public:
    TerrainData* get_terrainData();
    ZZ_METHOD(get_terrainData);
    // A different terrain data rebuilds the collider's shape at once.
    void set_terrainData(TerrainData* value);
    ZZ_METHOD(set_terrainData);
};

// The bits of "OnTerrainChanged".
enum class TerrainChangedFlags : int32_t
{
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};
ZZ_ENUM(TerrainChangedFlags);

// A placed tree in normalised terrain coordinates; passed to the engine as it is.
struct TreeInstance
{
    ZZ_STRUCT(TreeInstance);

public:
    ZZ_FIELD(Vector3, position);
    ZZ_FIELD(float, widthScale);
    ZZ_FIELD(float, heightScale);
    ZZ_FIELD(uint32_t, color);
    ZZ_FIELD(uint32_t, lightmapColor);
    ZZ_FIELD(int32_t, index);
    ZZ_FIELD(float, temporaryDistance);
};
static_assert(sizeof(TreeInstance) == 36, "nine 32-bit values");

class Terrain : public MonoBehaviour
{
    ZZ_CLASS(Terrain, MonoBehaviour);

public:
    ZZ_FIELD(TerrainData*, m_TerrainData);
    ZZ_FIELD(float, m_TreeDistance);
    ZZ_FIELD(float, m_TreeBillboardDistance);
    ZZ_FIELD(float, m_TreeCrossFadeLength);
    ZZ_FIELD(int32_t, m_TreeMaximumFullLODCount);
    ZZ_FIELD(float, m_DetailObjectDistance);
    ZZ_FIELD(float, m_DetailObjectDensity);
    ZZ_FIELD(float, m_HeightmapPixelError);
    ZZ_FIELD(float, m_SplatMapDistance);
    ZZ_FIELD(int32_t, m_HeightmapMaximumLOD);
    ZZ_FIELD(bool, m_CastShadows);
    ZZ_FIELD(int32_t, m_LightmapIndex);
    ZZ_FIELD(int32_t, m_LightmapSize);
    ZZ_FIELD(bool, m_DrawTreesAndFoliage);
    ZZ_FIELD(bool, m_CollectDetailPatches);
    ZZ_FIELD(Material*, m_MaterialTemplate);
    // The native terrain of this component; never stored with the scene.
    ZZ_FIELD_FLAGS(intptr_t, m_TerrainInstance, ::Managed::kFieldAttrPrivate | ::Managed::kFieldAttrNotSerialized);

    // Stores the defaults, then runs the behaviour's constructor.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The native terrain's handle, made (and given every setting) on first need.
    intptr_t get_terrainInstance();
    ZZ_METHOD(get_terrainInstance);

#define ZZ_TERRAIN_PROPERTY(Type, name)                                                                                \
    Type get_##name();                                                                                                 \
    ZZ_METHOD(get_##name);                                                                                             \
    void set_##name(Type value);                                                                                       \
    ZZ_METHOD(set_##name);
    ZZ_TERRAIN_PROPERTY(TerrainData*, terrainData)
    ZZ_TERRAIN_PROPERTY(float, treeDistance)
    ZZ_TERRAIN_PROPERTY(float, treeBillboardDistance)
    ZZ_TERRAIN_PROPERTY(float, treeCrossFadeLength)
    ZZ_TERRAIN_PROPERTY(int32_t, treeMaximumFullLODCount)
    ZZ_TERRAIN_PROPERTY(float, detailObjectDistance)
    ZZ_TERRAIN_PROPERTY(float, detailObjectDensity)
    ZZ_TERRAIN_PROPERTY(float, heightmapPixelError)
    ZZ_TERRAIN_PROPERTY(float, basemapDistance)
    ZZ_TERRAIN_PROPERTY(int32_t, heightmapMaximumLOD)
    ZZ_TERRAIN_PROPERTY(bool, castShadows)
    ZZ_TERRAIN_PROPERTY(int32_t, lightmapIndex)
    ZZ_TERRAIN_PROPERTY(int32_t, lightmapSize)
    ZZ_TERRAIN_PROPERTY(bool, drawTreesAndFoliage)
    ZZ_TERRAIN_PROPERTY(bool, collectDetailPatches)
    ZZ_TERRAIN_PROPERTY(Material*, materialTemplate)
    ZZ_TERRAIN_PROPERTY(int32_t, editorRenderFlags)
#undef ZZ_TERRAIN_PROPERTY
    // The older name of basemapDistance.
    float get_splatmapDistance() { return get_basemapDistance(); }
    ZZ_METHOD(get_splatmapDistance);
    ZZ_OBSOLETE("use basemapDistance");
    void set_splatmapDistance(float value) { set_basemapDistance(value); }
    ZZ_METHOD(set_splatmapDistance);
    ZZ_OBSOLETE("use basemapDistance");
    // The lightmap index setter under a method's name.
    void SetLightmapIndex(int32_t value) { set_lightmapIndex(value); }
    ZZ_METHOD(SetLightmapIndex);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // Height of the ground under a world position, relative to the terrain's position.
    float SampleHeight(Vector3 worldPosition);
    ZZ_METHOD(SampleHeight);
    void ApplyDelayedHeightmapModification();
    ZZ_METHOD(ApplyDelayedHeightmapModification);
    void AddTreeInstance(TreeInstance instance);
    ZZ_METHOD(AddTreeInstance);
    // Trees of the prototype (-1: any) within radius of a normalised (x, z) position.
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);
    ZZ_METHOD(RemoveTrees);
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    ZZ_METHOD(SetNeighbors);
    Vector3 GetPosition();
    ZZ_METHOD(GetPosition);
    void Flush();
    ZZ_METHOD(Flush);
    void OnTerrainChanged(TerrainChangedFlags flags);
    ZZ_METHOD(OnTerrainChanged);
    void ShiftLightmapIndex(int32_t offset);
    ZZ_METHOD(ShiftLightmapIndex);

    // The terrain enabled last, or null once it was disabled.
    static Terrain* get_activeTerrain();
    ZZ_METHOD(get_activeTerrain);
    // The enabled terrains in the order they were first enabled.
    static Managed::Array<Terrain*>* get_activeTerrains();
    ZZ_METHOD(get_activeTerrains);
    // A static game object "Terrain" with a terrain and a terrain collider on the data.
    static GameObject* CreateTerrainGameObject(TerrainData* assignTerrain);
    ZZ_METHOD(CreateTerrainGameObject);
    // Disables the active terrains without data, and re-enables those whose data does not
    // list their game object as a user.
    static void ReconnectTerrainData();
    ZZ_METHOD(ReconnectTerrainData);
};
} // namespace ZozezEngine
