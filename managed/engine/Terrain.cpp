#include "managed/engine/Terrain.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"

namespace ZozezEngine
{
// ---- TerrainData and TerrainCollider -------------------------------------------------

bool TerrainData::HasUser(GameObject* user)
{
    using Fn = bool (*)(TerrainData*, GameObject*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TerrainData::HasUser(ZozezEngine.GameObject)")(this, user);
}

TerrainData* TerrainCollider::get_terrainData()
{
    using Fn = TerrainData* (*)(TerrainCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TerrainCollider::get_terrainData()")(this);
}

void TerrainCollider::set_terrainData(TerrainData* value)
{
    using Fn = void (*)(TerrainCollider*, TerrainData*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TerrainCollider::set_terrainData(ZozezEngine.TerrainData)")(this, value);
}

// ---- Terrain -------------------------------------------------------------------------

void Terrain::Ctor()
{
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
// Native get and set calls of one setting, by the setting's internal-call names.
template <class T>
struct TerrainSetting
{
    using Get = T (*)(Terrain*, intptr_t);
    using Set = void (*)(Terrain*, intptr_t, T);
};

bool SameValue(float a, float b)
{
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
template <class T>
bool SameValue(T* a, T* b)
{
    return Object::op_Equality(a, b);
}
} // namespace

// The native calls pass booleans as 32-bit words and references as managed objects.
#define ZZ_TERRAIN_NATIVE_SET(Name, FieldType, NativeType, Signature, value)                                           \
    ZZ_ENGINE_CALL(TerrainSetting<NativeType>::Set,                                                                    \
                   "ZozezEngine.Terrain::Internal_Set" #Name "(System.IntPtr," Signature ")")(this, handle,            \
                                                                                                static_cast<NativeType>(value))
#define ZZ_TERRAIN_NATIVE_GET(Name, NativeType)                                                                         \
    ZZ_ENGINE_CALL(TerrainSetting<NativeType>::Get, "ZozezEngine.Terrain::Internal_Get" #Name "(System.IntPtr)")(this, \
                                                                                                           handle)

#define ZZ_TERRAIN_SETTING(Name, name, Field, FieldType, NativeType, Signature)                                        \
    FieldType Terrain::get_##name()                                                                                    \
    {                                                                                                                  \
        const intptr_t handle = get_terrainInstance();                                                                 \
        const FieldType native = static_cast<FieldType>(ZZ_TERRAIN_NATIVE_GET(Name, NativeType));                      \
        if (!SameValue(Field, native))                                                                                 \
            ZZ_TERRAIN_NATIVE_SET(Name, FieldType, NativeType, Signature, Field);                                      \
        return Field;                                                                                                  \
    }                                                                                                                  \
    void Terrain::set_##name(FieldType value)                                                                          \
    {                                                                                                                  \
        Field = value;                                                                                                 \
        const intptr_t handle = get_terrainInstance();                                                                 \
        ZZ_TERRAIN_NATIVE_SET(Name, FieldType, NativeType, Signature, value);                                          \
    }

ZZ_TERRAIN_SETTING(TerrainData, terrainData, m_TerrainData, TerrainData*, TerrainData*, "ZozezEngine.TerrainData")
ZZ_TERRAIN_SETTING(TreeDistance, treeDistance, m_TreeDistance, float, float, "System.Single")
ZZ_TERRAIN_SETTING(TreeBillboardDistance, treeBillboardDistance, m_TreeBillboardDistance, float, float, "System.Single")
ZZ_TERRAIN_SETTING(TreeCrossFadeLength, treeCrossFadeLength, m_TreeCrossFadeLength, float, float, "System.Single")
ZZ_TERRAIN_SETTING(TreeMaximumFullLODCount, treeMaximumFullLODCount, m_TreeMaximumFullLODCount, int32_t, int32_t,
                   "System.Int32")
ZZ_TERRAIN_SETTING(DetailObjectDistance, detailObjectDistance, m_DetailObjectDistance, float, float, "System.Single")
ZZ_TERRAIN_SETTING(DetailObjectDensity, detailObjectDensity, m_DetailObjectDensity, float, float, "System.Single")
ZZ_TERRAIN_SETTING(HeightmapPixelError, heightmapPixelError, m_HeightmapPixelError, float, float, "System.Single")
ZZ_TERRAIN_SETTING(BasemapDistance, basemapDistance, m_SplatMapDistance, float, float, "System.Single")
ZZ_TERRAIN_SETTING(HeightmapMaximumLOD, heightmapMaximumLOD, m_HeightmapMaximumLOD, int32_t, int32_t, "System.Int32")
ZZ_TERRAIN_SETTING(CastShadows, castShadows, m_CastShadows, bool, int32_t, "System.Boolean")
ZZ_TERRAIN_SETTING(LightmapIndex, lightmapIndex, m_LightmapIndex, int32_t, int32_t, "System.Int32")
ZZ_TERRAIN_SETTING(LightmapSize, lightmapSize, m_LightmapSize, int32_t, int32_t, "System.Int32")
ZZ_TERRAIN_SETTING(DrawTreesAndFoliage, drawTreesAndFoliage, m_DrawTreesAndFoliage, bool, int32_t, "System.Boolean")
ZZ_TERRAIN_SETTING(CollectDetailPatches, collectDetailPatches, m_CollectDetailPatches, bool, int32_t, "System.Boolean")
ZZ_TERRAIN_SETTING(MaterialTemplate, materialTemplate, m_MaterialTemplate, Material*, Material*, "ZozezEngine.Material")
#undef ZZ_TERRAIN_SETTING

intptr_t Terrain::get_terrainInstance()
{
    using Alive = void (*)(Terrain*);
    ZZ_ENGINE_CALL(Alive, "ZozezEngine.Terrain::MakeSureObjectIsAlive()")(this);
    if (m_TerrainInstance != 0)
        return m_TerrainInstance;
    using Construct = intptr_t (*)(Terrain*);
    const intptr_t handle = ZZ_ENGINE_CALL(Construct, "ZozezEngine.Terrain::Construct()")(this);
    m_TerrainInstance = handle;
    ZZ_TERRAIN_NATIVE_SET(TerrainData, TerrainData*, TerrainData*, "ZozezEngine.TerrainData", m_TerrainData);
    ZZ_TERRAIN_NATIVE_SET(TreeDistance, float, float, "System.Single", m_TreeDistance);
    ZZ_TERRAIN_NATIVE_SET(TreeBillboardDistance, float, float, "System.Single", m_TreeBillboardDistance);
    ZZ_TERRAIN_NATIVE_SET(TreeCrossFadeLength, float, float, "System.Single", m_TreeCrossFadeLength);
    ZZ_TERRAIN_NATIVE_SET(TreeMaximumFullLODCount, int32_t, int32_t, "System.Int32", m_TreeMaximumFullLODCount);
    ZZ_TERRAIN_NATIVE_SET(DetailObjectDistance, float, float, "System.Single", m_DetailObjectDistance);
    ZZ_TERRAIN_NATIVE_SET(DetailObjectDensity, float, float, "System.Single", m_DetailObjectDensity);
    ZZ_TERRAIN_NATIVE_SET(HeightmapPixelError, float, float, "System.Single", m_HeightmapPixelError);
    ZZ_TERRAIN_NATIVE_SET(BasemapDistance, float, float, "System.Single", m_SplatMapDistance);
    ZZ_TERRAIN_NATIVE_SET(HeightmapMaximumLOD, int32_t, int32_t, "System.Int32", m_HeightmapMaximumLOD);
    ZZ_TERRAIN_NATIVE_SET(CastShadows, bool, int32_t, "System.Boolean", m_CastShadows);
    ZZ_TERRAIN_NATIVE_SET(LightmapIndex, int32_t, int32_t, "System.Int32", m_LightmapIndex);
    ZZ_TERRAIN_NATIVE_SET(LightmapSize, int32_t, int32_t, "System.Int32", m_LightmapSize);
    ZZ_TERRAIN_NATIVE_SET(DrawTreesAndFoliage, bool, int32_t, "System.Boolean", m_DrawTreesAndFoliage);
    ZZ_TERRAIN_NATIVE_SET(CollectDetailPatches, bool, int32_t, "System.Boolean", m_CollectDetailPatches);
    ZZ_TERRAIN_NATIVE_SET(MaterialTemplate, Material*, Material*, "ZozezEngine.Material", m_MaterialTemplate);
    return handle;
}
#undef ZZ_TERRAIN_NATIVE_GET
#undef ZZ_TERRAIN_NATIVE_SET

int32_t Terrain::get_editorRenderFlags()
{
    using Fn = int32_t (*)(Terrain*, intptr_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::GetEditorRenderFlags(System.IntPtr)")(this, get_terrainInstance());
}

void Terrain::set_editorRenderFlags(int32_t value)
{
    using Fn = void (*)(Terrain*, intptr_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::SetEditorRenderFlags(System.IntPtr,System.Int32)")(this, get_terrainInstance(),
                                                                                                  value);
}

void Terrain::OnEnable()
{
    using Fn = void (*)(Terrain*, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_OnEnable(System.IntPtr)")(this, get_terrainInstance());
}

void Terrain::OnDisable()
{
    using Fn = void (*)(Terrain*, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_OnDisable(System.IntPtr)")(this, get_terrainInstance());
}

void Terrain::OnDestroy()
{
    OnDisable();
    using Fn = void (*)(Terrain*, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Cleanup(System.IntPtr)")(this, m_TerrainInstance);
    m_TerrainInstance = 0;
}

float Terrain::SampleHeight(Vector3 worldPosition)
{
    using Fn = float (*)(Terrain*, intptr_t, Vector3*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight(ZozezEngine.Terrain,System.IntPtr,"
                              "ZozezEngine.Vector3&)")(this, get_terrainInstance(), &worldPosition);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    using Fn = void (*)(Terrain*, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_ApplyDelayedHeightmapModification(System.IntPtr)")(
        this, get_terrainInstance());
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    using Fn = void (*)(Terrain*, intptr_t, TreeInstance*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance(ZozezEngine.Terrain,System.IntPtr,"
                       "ZozezEngine.TreeInstance&)")(this, get_terrainInstance(), &instance);
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    using Fn = void (*)(Terrain*, intptr_t, Vector2*, float, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees(ZozezEngine.Terrain,System.IntPtr,"
                       "ZozezEngine.Vector2&,System.Single,System.Int32)")(this, get_terrainInstance(), &position, radius,
                                                                           prototypeIndex);
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    const intptr_t self = get_terrainInstance();
    auto handleOf = [](Terrain* terrain) -> intptr_t {
        return Object::op_Equality(terrain, nullptr) ? 0 : terrain->get_terrainInstance();
    };
    const intptr_t l = handleOf(left);
    const intptr_t t = handleOf(top);
    const intptr_t r = handleOf(right);
    const intptr_t b = handleOf(bottom);
    using Fn = void (*)(Terrain*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_SetNeighbors(System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr,"
                       "System.IntPtr)")(this, self, l, t, r, b);
}

Vector3 Terrain::GetPosition()
{
    using Fn = Vector3 (*)(Terrain*, intptr_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_GetPosition(System.IntPtr)")(this, get_terrainInstance());
}

void Terrain::Flush()
{
    using Fn = void (*)(Terrain*, intptr_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_Flush(System.IntPtr)")(this, get_terrainInstance());
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    using Fn = void (*)(Terrain*, intptr_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::Internal_OnTerrainChanged(System.IntPtr,ZozezEngine.TerrainChangedFlags)")(
        this, get_terrainInstance(), int32_t(flags));
}

void Terrain::ShiftLightmapIndex(int32_t offset)
{
    set_lightmapIndex(get_lightmapIndex() + offset);
}

Terrain* Terrain::get_activeTerrain()
{
    using Fn = Terrain* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::get_activeTerrain()")();
}

Managed::Array<Terrain*>* Terrain::get_activeTerrains()
{
    using Fn = Managed::Array<Terrain*>* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Terrain::get_activeTerrains()")();
}

GameObject* Terrain::CreateTerrainGameObject(TerrainData* assignTerrain)
{
    Managed::Array<System::Type*>* types = Managed::Array<System::Type*>::New(2);
    (*types)[0] = TypeOf<Terrain>();
    (*types)[1] = TypeOf<TerrainCollider>();
    GameObject* gameObject = Managed::New<GameObject>();
    gameObject->CtorComponents(Managed::NewString("Terrain"), types);
    gameObject->set_isStatic(true);
    Terrain* terrain = Managed::Cast<Terrain>(gameObject->GetComponent(TypeOf<Terrain>()));
    TerrainCollider* collider = Managed::Cast<TerrainCollider>(gameObject->GetComponent(TypeOf<TerrainCollider>()));
    if (terrain == nullptr || collider == nullptr)
        Managed::RaiseNullReference();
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
        TerrainData* data = terrain->get_terrainData();
        if (Object::op_Equality(data, nullptr))
        {
            terrain->OnDisable();
            continue;
        }
        if (!data->HasUser(terrain->get_gameObject()))
        {
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}
} // namespace ZozezEngine
