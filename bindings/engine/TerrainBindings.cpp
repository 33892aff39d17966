// Internal calls of ZozezEngine.Terrain, ZozezEngine.TerrainData and
// ZozezEngine.TerrainCollider. A terrain component holds its native terrain by handle:
// every call resolves it, and a stale or foreign handle logs and answers a safe value
// instead of reaching freed memory. Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace
{
// The script-side tree instance: the stored fields, then one unused word.
struct ScriptTreeInstance
{
    Vector3f position;
    float widthScale;
    float heightScale;
    uint32_t color;
    uint32_t lightmapColor;
    int32_t index;
    float temporaryDistance;
};
static_assert(sizeof(ScriptTreeInstance) == 36, "nine 32-bit values");

NativeTerrain* Instance(intptr_t handle)
{
    NativeTerrain* terrain = NativeTerrain::Resolve(TerrainHandle(handle));
    ZZ_FAIL_COND_V(terrain == nullptr, nullptr, "The terrain instance is gone; use the terrain component's own instance.");
    return terrain;
}

ScriptingObjectPtr TerrainScriptObject(NativeTerrain* terrain)
{
    return terrain ? ScriptingWrapperFor(Object::IDToPointer(terrain->GetComponentInstanceID())) : nullptr;
}

// ---- Life cycle ------------------------------------------------------------------------

intptr_t Terrain_CUSTOM_Construct(ScriptingObjectPtr self)
{
    MonoBehaviour& component = ScriptingObjectToNativeChecked<MonoBehaviour>(self);
    return intptr_t(NativeTerrain::Construct(component.GetGameObjectPtr(), component.GetInstanceID()));
}

void Terrain_CUSTOM_MakeSureObjectIsAlive(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeChecked<MonoBehaviour>(self);
}

void Terrain_CUSTOM_Cleanup(ScriptingObjectPtr, intptr_t handle)
{
    if (NativeTerrain* terrain = NativeTerrain::Resolve(TerrainHandle(handle)))
    {
        if (TerrainManager* manager = TerrainManager::Get())
            manager->UnregisterTerrain(terrain);
        NativeTerrain::Cleanup(TerrainHandle(handle));
    }
}

void Terrain_CUSTOM_Internal_OnEnable(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    terrain->OnEnable();
    if (TerrainManager* manager = TerrainManager::Get())
        manager->RegisterTerrain(terrain);
}

void Terrain_CUSTOM_Internal_OnDisable(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    if (TerrainManager* manager = TerrainManager::Get())
        manager->UnregisterTerrain(terrain);
    terrain->OnDisable();
    terrain->Flush();
}

// ---- Settings --------------------------------------------------------------------------

#define ZZ_TERRAIN_VALUE_ACCESSORS(Name, Type, Getter, Setter)                                                         \
    Type Terrain_CUSTOM_Internal_Get##Name(ScriptingObjectPtr, intptr_t handle)                                        \
    {                                                                                                                  \
        NativeTerrain* terrain = Instance(handle);                                                                     \
        return terrain ? Type(terrain->Getter()) : Type();                                                             \
    }                                                                                                                  \
    void Terrain_CUSTOM_Internal_Set##Name(ScriptingObjectPtr, intptr_t handle, Type value)                            \
    {                                                                                                                  \
        if (NativeTerrain* terrain = Instance(handle))                                                                 \
            terrain->Setter(value);                                                                                    \
    }
ZZ_TERRAIN_VALUE_ACCESSORS(TreeDistance, float, GetTreeDistance, SetTreeDistance)
ZZ_TERRAIN_VALUE_ACCESSORS(TreeBillboardDistance, float, GetTreeBillboardDistance, SetTreeBillboardDistance)
ZZ_TERRAIN_VALUE_ACCESSORS(TreeCrossFadeLength, float, GetTreeCrossFadeLength, SetTreeCrossFadeLength)
ZZ_TERRAIN_VALUE_ACCESSORS(TreeMaximumFullLODCount, int32_t, GetTreeMaximumFullLODCount, SetTreeMaximumFullLODCount)
ZZ_TERRAIN_VALUE_ACCESSORS(DetailObjectDistance, float, GetDetailObjectDistance, SetDetailObjectDistance)
ZZ_TERRAIN_VALUE_ACCESSORS(DetailObjectDensity, float, GetDetailObjectDensity, SetDetailObjectDensity)
ZZ_TERRAIN_VALUE_ACCESSORS(HeightmapPixelError, float, GetHeightmapPixelError, SetHeightmapPixelError)
ZZ_TERRAIN_VALUE_ACCESSORS(HeightmapMaximumLOD, int32_t, GetHeightmapMaximumLOD, SetHeightmapMaximumLOD)
ZZ_TERRAIN_VALUE_ACCESSORS(BasemapDistance, float, GetBasemapDistance, SetBasemapDistance)
ZZ_TERRAIN_VALUE_ACCESSORS(LightmapIndex, int32_t, GetLightmapIndex, SetLightmapIndex)
ZZ_TERRAIN_VALUE_ACCESSORS(LightmapSize, int32_t, GetLightmapSize, SetLightmapSize)
#undef ZZ_TERRAIN_VALUE_ACCESSORS

#define ZZ_TERRAIN_FLAG_ACCESSORS(Name)                                                                                \
    bool Terrain_CUSTOM_Internal_Get##Name(ScriptingObjectPtr, intptr_t handle)                                        \
    {                                                                                                                  \
        NativeTerrain* terrain = Instance(handle);                                                                     \
        return terrain && terrain->Get##Name();                                                                        \
    }                                                                                                                  \
    void Terrain_CUSTOM_Internal_Set##Name(ScriptingObjectPtr, intptr_t handle, int32_t value)                         \
    {                                                                                                                  \
        if (NativeTerrain* terrain = Instance(handle))                                                                 \
            terrain->Set##Name(value != 0);                                                                            \
    }
ZZ_TERRAIN_FLAG_ACCESSORS(CastShadows)
ZZ_TERRAIN_FLAG_ACCESSORS(DrawTreesAndFoliage)
ZZ_TERRAIN_FLAG_ACCESSORS(CollectDetailPatches)
#undef ZZ_TERRAIN_FLAG_ACCESSORS

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetTerrainData(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    return terrain ? ScriptingWrapperFor(terrain->GetTerrainData()) : nullptr;
}

void Terrain_CUSTOM_Internal_SetTerrainData(ScriptingObjectPtr, intptr_t handle, ScriptingObjectPtr value)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->SetTerrainData(ScriptingObjectToPPtr<TerrainData>(value).Get());
}

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetMaterialTemplate(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return nullptr;
    PPtr<Material> material;
    material.SetInstanceID(terrain->GetMaterialTemplateInstanceID());
    return ScriptingWrapperFor(material.Get());
}

void Terrain_CUSTOM_Internal_SetMaterialTemplate(ScriptingObjectPtr, intptr_t handle, ScriptingObjectPtr value)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->SetMaterialTemplateInstanceID(ScriptingObjectToPPtr<Material>(value).GetInstanceID());
}

int32_t Terrain_CUSTOM_GetEditorRenderFlags(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    return terrain ? terrain->GetEditorRenderFlags() : 0;
}

void Terrain_CUSTOM_SetEditorRenderFlags(ScriptingObjectPtr, intptr_t handle, int32_t flags)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->SetEditorRenderFlags(flags);
}

// ---- Operations ------------------------------------------------------------------------

float Terrain_CUSTOM_INTERNAL_CALL_Internal_SampleHeight(ScriptingObjectPtr, intptr_t handle, const Vector3f* position)
{
    NativeTerrain* terrain = Instance(handle);
    return terrain ? terrain->SampleHeight(*position) : 0.0F;
}

void Terrain_CUSTOM_Internal_ApplyDelayedHeightmapModification(ScriptingObjectPtr, intptr_t handle)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->ApplyDelayedHeightmapModification();
}

void Terrain_CUSTOM_INTERNAL_CALL_Internal_AddTreeInstance(ScriptingObjectPtr, intptr_t handle,
                                                           const ScriptTreeInstance* value)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    TreeInstance tree;
    tree.position = value->position;
    tree.widthScale = value->widthScale;
    tree.heightScale = value->heightScale;
    tree.color = ColorRGBA32::FromUInt32(value->color);
    tree.lightmapColor = ColorRGBA32::FromUInt32(value->lightmapColor);
    tree.index = value->index;
    terrain->AddTreeInstance(tree);
}

void Terrain_CUSTOM_INTERNAL_CALL_Internal_RemoveTrees(ScriptingObjectPtr, intptr_t handle, const Vector2f* position,
                                                       float radius, int32_t prototype)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->RemoveTrees(position->x, position->y, radius, prototype);
}

void Terrain_CUSTOM_Internal_SetNeighbors(ScriptingObjectPtr, intptr_t handle, intptr_t left, intptr_t top, intptr_t right,
                                          intptr_t bottom)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    // Zero is no neighbour; a stale handle counts as none.
    auto neighbor = [](intptr_t h) { return h != 0 ? NativeTerrain::Resolve(TerrainHandle(h)) : nullptr; };
    terrain->SetNeighbors(neighbor(left), neighbor(top), neighbor(right), neighbor(bottom));
}

Vector3f Terrain_CUSTOM_Internal_GetPosition(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    return terrain ? terrain->GetPosition() : Vector3f::zero;
}

void Terrain_CUSTOM_Internal_Flush(ScriptingObjectPtr, intptr_t handle)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->Flush();
}

void Terrain_CUSTOM_Internal_OnTerrainChanged(ScriptingObjectPtr, intptr_t handle, int32_t flags)
{
    if (NativeTerrain* terrain = Instance(handle))
        terrain->OnTerrainChanged(flags);
}

ScriptingObjectPtr Terrain_Get_Custom_PropActiveTerrain()
{
    TerrainManager* manager = TerrainManager::Get();
    return manager ? TerrainScriptObject(manager->GetActiveTerrain()) : nullptr;
}

ScriptingArrayPtr Terrain_Get_Custom_PropActiveTerrains()
{
    TerrainManager* manager = TerrainManager::Get();
    const std::vector<NativeTerrain*> empty;
    const std::vector<NativeTerrain*>& terrains = manager ? manager->GetTerrainList() : empty;
    ScriptingClassPtr klass = GetMonoManager().GetScriptingClass("Terrain");
    ScriptingArrayPtr array = scripting_array_new(klass, int32_t(terrains.size()));
    for (size_t i = 0; i < terrains.size(); ++i)
        scripting_array_set_ref(array, int32_t(i), TerrainScriptObject(terrains[i]));
    return array;
}

// ---- TerrainData and TerrainCollider ------------------------------------------------

bool TerrainData_CUSTOM_HasUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TerrainData& data = ScriptingObjectToNativeChecked<TerrainData>(self);
    return data.HasUser(ScriptingObjectToNative<Zozez::GameObject>(user));
}

ScriptingObjectPtr TerrainCollider_Get_Custom_PropTerrainData(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<TerrainCollider>(self).GetTerrainData());
}

void TerrainCollider_Set_Custom_PropTerrainData(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    TerrainCollider& collider = ScriptingObjectToNativeChecked<TerrainCollider>(self);
    collider.SetTerrainData(ScriptingObjectToPPtr<TerrainData>(value).Get());
}
} // namespace

#define ZZ_TERRAIN_SETTING_CALLS(X, Name)                                                                              \
    X("ZozezEngine.Terrain::Internal_Get" #Name, Terrain_CUSTOM_Internal_Get##Name)                                    \
    X("ZozezEngine.Terrain::Internal_Set" #Name, Terrain_CUSTOM_Internal_Set##Name)

#define ZZ_TERRAIN_INTERNAL_CALLS(X)                                                                                   \
    X("ZozezEngine.TerrainData::HasUser", TerrainData_CUSTOM_HasUser)                                                  \
    X("ZozezEngine.TerrainCollider::get_terrainData", TerrainCollider_Get_Custom_PropTerrainData)                      \
    X("ZozezEngine.TerrainCollider::set_terrainData", TerrainCollider_Set_Custom_PropTerrainData)                      \
    X("ZozezEngine.Terrain::Construct", Terrain_CUSTOM_Construct)                                                      \
    X("ZozezEngine.Terrain::MakeSureObjectIsAlive", Terrain_CUSTOM_MakeSureObjectIsAlive)                              \
    X("ZozezEngine.Terrain::Cleanup", Terrain_CUSTOM_Cleanup)                                                          \
    X("ZozezEngine.Terrain::Internal_OnEnable", Terrain_CUSTOM_Internal_OnEnable)                                      \
    X("ZozezEngine.Terrain::Internal_OnDisable", Terrain_CUSTOM_Internal_OnDisable)                                    \
    ZZ_TERRAIN_SETTING_CALLS(X, TerrainData)                                                                           \
    ZZ_TERRAIN_SETTING_CALLS(X, TreeDistance)                                                                          \
    ZZ_TERRAIN_SETTING_CALLS(X, TreeBillboardDistance)                                                                 \
    ZZ_TERRAIN_SETTING_CALLS(X, TreeCrossFadeLength)                                                                   \
    ZZ_TERRAIN_SETTING_CALLS(X, TreeMaximumFullLODCount)                                                               \
    ZZ_TERRAIN_SETTING_CALLS(X, DetailObjectDistance)                                                                  \
    ZZ_TERRAIN_SETTING_CALLS(X, DetailObjectDensity)                                                                   \
    ZZ_TERRAIN_SETTING_CALLS(X, HeightmapPixelError)                                                                   \
    ZZ_TERRAIN_SETTING_CALLS(X, HeightmapMaximumLOD)                                                                   \
    ZZ_TERRAIN_SETTING_CALLS(X, BasemapDistance)                                                                       \
    ZZ_TERRAIN_SETTING_CALLS(X, LightmapIndex)                                                                         \
    ZZ_TERRAIN_SETTING_CALLS(X, LightmapSize)                                                                          \
    ZZ_TERRAIN_SETTING_CALLS(X, CastShadows)                                                                           \
    ZZ_TERRAIN_SETTING_CALLS(X, MaterialTemplate)                                                                      \
    ZZ_TERRAIN_SETTING_CALLS(X, DrawTreesAndFoliage)                                                                   \
    ZZ_TERRAIN_SETTING_CALLS(X, CollectDetailPatches)                                                                  \
    X("ZozezEngine.Terrain::GetEditorRenderFlags", Terrain_CUSTOM_GetEditorRenderFlags)                                \
    X("ZozezEngine.Terrain::SetEditorRenderFlags", Terrain_CUSTOM_SetEditorRenderFlags)                                \
    X("ZozezEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight", Terrain_CUSTOM_INTERNAL_CALL_Internal_SampleHeight)  \
    X("ZozezEngine.Terrain::Internal_ApplyDelayedHeightmapModification",                                               \
      Terrain_CUSTOM_Internal_ApplyDelayedHeightmapModification)                                                       \
    X("ZozezEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance",                                                   \
      Terrain_CUSTOM_INTERNAL_CALL_Internal_AddTreeInstance)                                                           \
    X("ZozezEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees", Terrain_CUSTOM_INTERNAL_CALL_Internal_RemoveTrees)    \
    X("ZozezEngine.Terrain::Internal_SetNeighbors", Terrain_CUSTOM_Internal_SetNeighbors)                              \
    X("ZozezEngine.Terrain::Internal_GetPosition", Terrain_CUSTOM_Internal_GetPosition)                                \
    X("ZozezEngine.Terrain::Internal_Flush", Terrain_CUSTOM_Internal_Flush)                                            \
    X("ZozezEngine.Terrain::Internal_OnTerrainChanged", Terrain_CUSTOM_Internal_OnTerrainChanged)                      \
    X("ZozezEngine.Terrain::get_activeTerrain", Terrain_Get_Custom_PropActiveTerrain)                                  \
    X("ZozezEngine.Terrain::get_activeTerrains", Terrain_Get_Custom_PropActiveTerrains)
ZZ_INTERNAL_CALL_AREA(Terrain, ZZ_TERRAIN_INTERNAL_CALLS)
