/*
 * Keeps each terrain setting twice, in a field of the component and in a native terrain reached by
 * handle, with the field as the one that counts. Nearly every instance method first asks
 * get_terrainInstance for the handle, which builds the native terrain and pushes all fields into
 * it when there is none. The settings' getters and setters come from one macro that keeps both
 * sides equal. OnDestroy gives the native terrain up and clears the handle, and the static methods
 * at the end create terrains and repair their link to the terrain data.
 */
#include "managed/engine/Terrain.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/calls/TerrainCalls.h"

namespace ZozezEngine
{
// ---- TerrainData and TerrainCollider -------------------------------------------------

bool TerrainData::HasUser(GameObject* user)
{
    // The data, its users and the collider's reference live in the engine; these three methods
    // hold no managed copy that could go stale.
    return Calls::TerrainData_HasUser(this, user);
}

TerrainData* TerrainCollider::get_terrainData()
{
    return Calls::TerrainCollider_get_terrainData(this);
}

void TerrainCollider::set_terrainData(TerrainData* value)
{
    Calls::TerrainCollider_set_terrainData(this, value);
}

// ---- Terrain -------------------------------------------------------------------------

void Terrain::Ctor()
{
    // The handle must start at 0, as get_terrainInstance takes anything else for an existing
    // native terrain. These values are what the first native terrain receives unless a setter or a
    // stored field replaced them before.
    m_TerrainData = nullptr;
    m_TreeDistance = 5000.0F;
    m_TreeBillboardDistance = 50.0F;
    m_TreeCrossFadeLength = 5.0F;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0F;
    m_DetailObjectDensity = 1.0F;
    m_HeightmapPixelError = 5.0F;
    m_SplatMapDistance = 1000.0F;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_LightmapIndex = -1;
    m_LightmapSize = 1024;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_MaterialTemplate = nullptr;
    m_TerrainInstance = 0;
    MonoBehaviour::Ctor();
}

namespace
{
bool SameValue(float a, float b)
{
    // Exact on purpose of detecting any difference, without a tolerance. A NaN never equals
    // itself, so a NaN setting would be pushed again on every read.
    return a == b;
}
bool SameValue(int32_t a, int32_t b)
{
    return a == b;
}
bool SameValue(bool a, bool b)
{
    return a == b;
}
// Engine objects compare by the engine's equality (a destroyed object equals null).
template <class T> bool SameValue(T* a, T* b)
{
    return Object::op_Equality(a, b);
}
} // namespace

// The native calls pass booleans as 32-bit words and references as managed objects.
#define ZZ_TERRAIN_NATIVE_SET(Name, NativeType, value)                                                                 \
    Calls::Terrain_Internal_Set##Name(this, handle, static_cast<NativeType>(value))
// Both call macros use this and a local named handle, so they work only inside a member function
// that has declared it.
#define ZZ_TERRAIN_NATIVE_GET(Name) Calls::Terrain_Internal_Get##Name(this, handle)

// Makes one getter and setter pair. The getter never adopts the native value: with 5000 in the
// field and 2000 in the native terrain, it pushes 5000 and returns 5000. The setter stores the
// field before it asks for the handle, so a native terrain built by that request already starts
// with the new value; the push after it covers the case where one existed. FieldType and
// NativeType differ only for booleans, which cross as 32-bit integers.
#define ZZ_TERRAIN_SETTING(Name, name, Field, FieldType, NativeType)                                                   \
    FieldType Terrain::get_##name()                                                                                    \
    {                                                                                                                  \
        const intptr_t handle = get_terrainInstance();                                                                 \
        const FieldType native = static_cast<FieldType>(ZZ_TERRAIN_NATIVE_GET(Name));                                  \
        if (!SameValue(Field, native))                                                                                 \
            ZZ_TERRAIN_NATIVE_SET(Name, NativeType, Field);                                                            \
        return Field;                                                                                                  \
    }                                                                                                                  \
    void Terrain::set_##name(FieldType value)                                                                          \
    {                                                                                                                  \
        Field = value;                                                                                                 \
        const intptr_t handle = get_terrainInstance();                                                                 \
        ZZ_TERRAIN_NATIVE_SET(Name, NativeType, value);                                                                \
    }

// A setting added here also needs a push in get_terrainInstance. The basemap distance is kept in
// m_SplatMapDistance, the one pair whose names differ. The editor render flags are absent because
// they have no field.
ZZ_TERRAIN_SETTING(TerrainData, terrainData, m_TerrainData, TerrainData*, TerrainData*)
ZZ_TERRAIN_SETTING(TreeDistance, treeDistance, m_TreeDistance, float, float)
ZZ_TERRAIN_SETTING(TreeBillboardDistance, treeBillboardDistance, m_TreeBillboardDistance, float, float)
ZZ_TERRAIN_SETTING(TreeCrossFadeLength, treeCrossFadeLength, m_TreeCrossFadeLength, float, float)
ZZ_TERRAIN_SETTING(TreeMaximumFullLODCount, treeMaximumFullLODCount, m_TreeMaximumFullLODCount, int32_t, int32_t)
ZZ_TERRAIN_SETTING(DetailObjectDistance, detailObjectDistance, m_DetailObjectDistance, float, float)
ZZ_TERRAIN_SETTING(DetailObjectDensity, detailObjectDensity, m_DetailObjectDensity, float, float)
ZZ_TERRAIN_SETTING(HeightmapPixelError, heightmapPixelError, m_HeightmapPixelError, float, float)
ZZ_TERRAIN_SETTING(BasemapDistance, basemapDistance, m_SplatMapDistance, float, float)
ZZ_TERRAIN_SETTING(HeightmapMaximumLOD, heightmapMaximumLOD, m_HeightmapMaximumLOD, int32_t, int32_t)
ZZ_TERRAIN_SETTING(CastShadows, castShadows, m_CastShadows, bool, int32_t)
ZZ_TERRAIN_SETTING(LightmapIndex, lightmapIndex, m_LightmapIndex, int32_t, int32_t)
ZZ_TERRAIN_SETTING(LightmapSize, lightmapSize, m_LightmapSize, int32_t, int32_t)
ZZ_TERRAIN_SETTING(DrawTreesAndFoliage, drawTreesAndFoliage, m_DrawTreesAndFoliage, bool, int32_t)
ZZ_TERRAIN_SETTING(CollectDetailPatches, collectDetailPatches, m_CollectDetailPatches, bool, int32_t)
ZZ_TERRAIN_SETTING(MaterialTemplate, materialTemplate, m_MaterialTemplate, Material*, Material*)
#undef ZZ_TERRAIN_SETTING

intptr_t Terrain::get_terrainInstance()
{
    // Runs on every call, before the cached handle is returned, so an existing handle does not
    // bypass it.
    Calls::Terrain_MakeSureObjectIsAlive(this);
    if (m_TerrainInstance != 0)
        return m_TerrainInstance;
    const intptr_t handle = Calls::Terrain_Construct(this);
    // Stored before the settings are pushed, so a call that came back here during the pushes would
    // find this handle instead of constructing a second terrain.
    m_TerrainInstance = handle;
    // Pushes the raw fields instead of using the setters, which would each ask for the handle
    // again. A setting missing from this list would keep the native terrain's own value until its
    // getter or setter runs.
    ZZ_TERRAIN_NATIVE_SET(TerrainData, TerrainData*, m_TerrainData);
    ZZ_TERRAIN_NATIVE_SET(TreeDistance, float, m_TreeDistance);
    ZZ_TERRAIN_NATIVE_SET(TreeBillboardDistance, float, m_TreeBillboardDistance);
    ZZ_TERRAIN_NATIVE_SET(TreeCrossFadeLength, float, m_TreeCrossFadeLength);
    ZZ_TERRAIN_NATIVE_SET(TreeMaximumFullLODCount, int32_t, m_TreeMaximumFullLODCount);
    ZZ_TERRAIN_NATIVE_SET(DetailObjectDistance, float, m_DetailObjectDistance);
    ZZ_TERRAIN_NATIVE_SET(DetailObjectDensity, float, m_DetailObjectDensity);
    ZZ_TERRAIN_NATIVE_SET(HeightmapPixelError, float, m_HeightmapPixelError);
    ZZ_TERRAIN_NATIVE_SET(BasemapDistance, float, m_SplatMapDistance);
    ZZ_TERRAIN_NATIVE_SET(HeightmapMaximumLOD, int32_t, m_HeightmapMaximumLOD);
    ZZ_TERRAIN_NATIVE_SET(CastShadows, int32_t, m_CastShadows);
    ZZ_TERRAIN_NATIVE_SET(LightmapIndex, int32_t, m_LightmapIndex);
    ZZ_TERRAIN_NATIVE_SET(LightmapSize, int32_t, m_LightmapSize);
    ZZ_TERRAIN_NATIVE_SET(DrawTreesAndFoliage, int32_t, m_DrawTreesAndFoliage);
    ZZ_TERRAIN_NATIVE_SET(CollectDetailPatches, int32_t, m_CollectDetailPatches);
    ZZ_TERRAIN_NATIVE_SET(MaterialTemplate, Material*, m_MaterialTemplate);
    return handle;
}
#undef ZZ_TERRAIN_NATIVE_GET
#undef ZZ_TERRAIN_NATIVE_SET

int32_t Terrain::get_editorRenderFlags()
{
    // Read from the native terrain alone. With no field behind them, the flags are not carried
    // over when a new native terrain is built after OnDestroy.
    return Calls::Terrain_GetEditorRenderFlags(this, get_terrainInstance());
}

void Terrain::set_editorRenderFlags(int32_t value)
{
    Calls::Terrain_SetEditorRenderFlags(this, get_terrainInstance(), value);
}

void Terrain::OnEnable()
{
    // Enabling is enough to create the native terrain, with all settings in place before the
    // engine is told.
    Calls::Terrain_Internal_OnEnable(this, get_terrainInstance());
}

void Terrain::OnDisable()
{
    Calls::Terrain_Internal_OnDisable(this, get_terrainInstance());
}

void Terrain::OnDestroy()
{
    // Disabling comes first, while the handle is still valid. It also fetches the handle, so a
    // component that never had a native terrain gets one here and the field read for the cleanup
    // is filled.
    OnDisable();
    Calls::Terrain_Cleanup(this, m_TerrainInstance);
    // Without this reset, later calls would go on using the handle that was just cleaned up; with
    // 0 the next request builds a new terrain.
    m_TerrainInstance = 0;
}

float Terrain::SampleHeight(Vector3 worldPosition)
{
    // The native call takes the address of the by-value parameter, so the caller's vector stays
    // untouched. AddTreeInstance and RemoveTrees pass their structures the same way.
    return Calls::Terrain_INTERNAL_CALL_Internal_SampleHeight(this, get_terrainInstance(), &worldPosition);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    Calls::Terrain_Internal_ApplyDelayedHeightmapModification(this, get_terrainInstance());
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    Calls::Terrain_INTERNAL_CALL_Internal_AddTreeInstance(this, get_terrainInstance(), &instance);
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    Calls::Terrain_INTERNAL_CALL_Internal_RemoveTrees(this, get_terrainInstance(), &position, radius, prototypeIndex);
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    // All handles are gathered before the one native call. A null or destroyed neighbour is passed
    // as 0, and a live neighbour without a native terrain gets one built here.
    const intptr_t self = get_terrainInstance();
    auto handleOf = [](Terrain* terrain) -> intptr_t
    { return Object::op_Equality(terrain, nullptr) ? 0 : terrain->get_terrainInstance(); };
    const intptr_t l = handleOf(left);
    const intptr_t t = handleOf(top);
    const intptr_t r = handleOf(right);
    const intptr_t b = handleOf(bottom);
    Calls::Terrain_Internal_SetNeighbors(this, self, l, t, r, b);
}

Vector3 Terrain::GetPosition()
{
    return Calls::Terrain_Internal_GetPosition(this, get_terrainInstance());
}

void Terrain::Flush()
{
    Calls::Terrain_Internal_Flush(this, get_terrainInstance());
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    // The flags travel as a plain number, so Heightmap (1) together with DelayedHeightmapUpdate
    // (4) arrives as 5.
    Calls::Terrain_Internal_OnTerrainChanged(this, get_terrainInstance(), int32_t(flags));
}

void Terrain::ShiftLightmapIndex(int32_t offset)
{
    // Goes through the property on both sides, so the shift starts from the script's value and
    // reaches the field and the native terrain alike. Index 4 with offset -1 becomes 3.
    set_lightmapIndex(get_lightmapIndex() + offset);
}

Terrain* Terrain::get_activeTerrain()
{
    return Calls::Terrain_get_activeTerrain();
}

Managed::Array<Terrain*>* Terrain::get_activeTerrains()
{
    return Calls::Terrain_get_activeTerrains();
}

GameObject* Terrain::CreateTerrainGameObject(TerrainData* assignTerrain)
{
    // The two component types are handed over with the name, so the components already exist when
    // they are looked up below.
    Managed::Array<System::Type*>* types = Managed::Array<System::Type*>::New(2);
    (*types)[0] = TypeOf<Terrain>();
    (*types)[1] = TypeOf<TerrainCollider>();
    GameObject* gameObject = Managed::New<GameObject>();
    gameObject->CtorComponents(Managed::NewString("Terrain"), types);
    gameObject->set_isStatic(true);
    // Each kept only when it is exactly of the asked class.
    Component* terrainComponent = gameObject->GetComponent(TypeOf<Terrain>());
    Component* colliderComponent = gameObject->GetComponent(TypeOf<TerrainCollider>());
    auto* terrain = terrainComponent != nullptr && Managed::GetObjectClass(terrainComponent) == Managed::ClassOf<Terrain>()
                        ? static_cast<Terrain*>(terrainComponent)
                        : nullptr;
    auto* collider = colliderComponent != nullptr &&
                             Managed::GetObjectClass(colliderComponent) == Managed::ClassOf<TerrainCollider>()
                         ? static_cast<TerrainCollider*>(colliderComponent)
                         : nullptr;
    // Stops before the data is assigned if either component is missing or of a derived class, so
    // no half-connected object is returned.
    if (terrain == nullptr || collider == nullptr)
        Managed::RaiseNullReference();
    // Collider and terrain share the same data object, and both have it before the terrain is
    // enabled below.
    collider->set_terrainData(assignTerrain);
    terrain->set_terrainData(assignTerrain);
    terrain->OnEnable();
    return gameObject;
}

void Terrain::ReconnectTerrainData()
{
    // A copy: disabling and enabling change the manager's list.
    Managed::Array<Terrain*>* terrains = get_activeTerrains();
    for (Terrain* terrain : *terrains)
    {
        // This read is already part of the repair: the getter pushes the field's data to the
        // native terrain when the two differ, before the user check below.
        TerrainData* data = terrain->get_terrainData();
        // Destroyed data counts as null here, so its terrain is switched off as well. The continue
        // keeps HasUser from being called on it.
        if (Object::op_Equality(data, nullptr))
        {
            terrain->OnDisable();
            continue;
        }
        // Terrains already listed as users are left alone. For the others, disabling and enabling
        // again runs the engine's own enable step with the data now in place.
        if (!data->HasUser(terrain->get_gameObject()))
        {
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}
} // namespace ZozezEngine
