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
    // The managed caller passes this record by address, so the order and width of the fields must
    // match the script structure; AddTreeInstance then copies them one at a time.
    Vector3f position;
    float widthScale;
    float heightScale;
    uint32_t color;
    uint32_t lightmapColor;
    int32_t index;
    // Present only to keep the layout: AddTreeInstance does not carry it into the native tree.
    float temporaryDistance;
};
// The position counts for three values, then come two scales, two colours, the index and the
// distance: 3 + 2 + 2 + 1 + 1 = 9, times 4 bytes is 36. A field added, widened or padded stops the
// build here instead of shifting what scripts send.
static_assert(sizeof(ScriptTreeInstance) == 36, "nine 32-bit values");

// Looks the handle up anew on each call, so no native pointer is kept between calls. Callers must
// test for null and supply their own fallback, because the failure is only logged here. Cleanup
// and the neighbour lookup use Resolve directly, since a missing terrain is no error for them.
NativeTerrain* Instance(intptr_t handle)
{
    NativeTerrain* terrain = NativeTerrain::Resolve(TerrainHandle(handle));
    ZZ_FAIL_COND_V(terrain == nullptr, nullptr,
                   "The terrain instance is gone; use the terrain component's own instance.");
    return terrain;
}

// A native terrain knows its component by instance ID, not by pointer, so the way back to the
// script object runs from ID to native object to wrapper. A null terrain gives a null reference,
// which lets callers pass a lookup result straight in.
ScriptingObjectPtr TerrainScriptObject(NativeTerrain* terrain)
{
    return terrain ? ScriptingWrapperFor(Object::IDToPointer(terrain->GetComponentInstanceID())) : nullptr;
}

// ---- Life cycle ------------------------------------------------------------------------

void Terrain_CUSTOM_Cleanup(ScriptingObjectPtr, intptr_t handle)
{
    // Resolved without the logging helper, so cleaning up a terrain that is already gone passes
    // quietly.
    if (NativeTerrain* terrain = NativeTerrain::Resolve(TerrainHandle(handle)))
    {
        // The manager's list holds plain pointers, so the terrain has to leave it before the next
        // step frees the memory; otherwise the active terrain queries could walk over a dead
        // entry.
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
    // Enabled first and registered second, so the manager does not list a terrain whose OnEnable
    // has yet to run. Internal_OnDisable undoes the two in reverse order.
    terrain->OnEnable();
    if (TerrainManager* manager = TerrainManager::Get())
        manager->RegisterTerrain(terrain);
}

void Terrain_CUSTOM_Internal_OnDisable(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    // Taken off the manager's list before it is disabled, so that lookups through the manager no
    // longer find it while it shuts down.
    if (TerrainManager* manager = TerrainManager::Get())
        manager->UnregisterTerrain(terrain);
    terrain->OnDisable();
    terrain->Flush();
}

// Returns the new terrain's handle as an integer, which the script must pass back to the other
// calls. The component's instance ID given here is the one TerrainScriptObject later uses to find
// the script object.
intptr_t Terrain_CUSTOM_Construct(ScriptingObjectPtr self)
{
    MonoBehaviour& component = ScriptingObjectToNativeChecked<MonoBehaviour>(self);
    return intptr_t(NativeTerrain::Construct(component.GetGameObjectPtr(), component.GetInstanceID()));
}

// ---- Settings --------------------------------------------------------------------------

// A setting of the terrain behind the handle; a freed or foreign handle reads as the type's
// default and takes nothing.
template <class T, class R> T TerrainSetting(intptr_t handle, R (NativeTerrain::*getter)() const)
{
    NativeTerrain* terrain = Instance(handle);
    // T is the type the script receives and R the one the getter returns; the explicit conversion
    // allows them to differ, for example an enum read as an integer. T cannot be deduced from the
    // arguments, so the caller has to name it. With no terrain, a float reads 0 and a bool reads
    // false.
    return terrain ? T((terrain->*getter)()) : T();
}

// The setter's parameter type A and the value's type V are deduced separately. With a single type,
// a setter taking a const reference and a plain value would fail to deduce; this way the value
// converts implicitly at the call.
template <class A, class V> void SetTerrainSetting(intptr_t handle, void (NativeTerrain::*setter)(A), V value)
{
    if (NativeTerrain* terrain = Instance(handle))
        (terrain->*setter)(value);
}

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetTerrainData(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    return terrain ? ScriptingWrapperFor(terrain->GetTerrainData()) : nullptr;
}

void Terrain_CUSTOM_Internal_SetTerrainData(ScriptingObjectPtr, intptr_t handle, ScriptingObjectPtr value)
{
    // The terrain data is resolved to a pointer here, while the material template below is handed
    // over as an instance ID.
    if (NativeTerrain* terrain = Instance(handle))
        terrain->SetTerrainData(ScriptingObjectToPPtr<TerrainData>(value).Get());
}

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetMaterialTemplate(ScriptingObjectPtr, intptr_t handle)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return nullptr;
    // The terrain stores only the template's instance ID, so a temporary PPtr turns that ID into
    // the material at the moment of reading.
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
    // The position is read only once the terrain has been found. The fallback of 0 looks the same
    // to the script as a real height of zero.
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
    // Built field by field because the two layouts are not interchangeable: the script record has
    // an extra word at the end and keeps each colour as one packed 32-bit value, which FromUInt32
    // unpacks.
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

void Terrain_CUSTOM_Internal_SetNeighbors(ScriptingObjectPtr, intptr_t handle, intptr_t left, intptr_t top,
                                          intptr_t right, intptr_t bottom)
{
    NativeTerrain* terrain = Instance(handle);
    if (terrain == nullptr)
        return;
    // Zero is no neighbour; a stale handle counts as none.
    auto neighbor = [](intptr_t h) { return h != 0 ? NativeTerrain::Resolve(TerrainHandle(h)) : nullptr; };
    // The order is left, top, right, bottom. A terrain with a neighbour only on its right passes
    // null, null, that terrain, null, so each call replaces all four links together.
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
    // Null covers both cases, no manager and no active terrain.
    return manager ? TerrainScriptObject(manager->GetActiveTerrain()) : nullptr;
}

ScriptingArrayPtr Terrain_Get_Custom_PropActiveTerrains()
{
    TerrainManager* manager = TerrainManager::Get();
    // A named local gives the reference below something to bind to when there is no manager. The
    // script then gets an array of length zero, not null.
    const std::vector<NativeTerrain*> empty;
    const std::vector<NativeTerrain*>& terrains = manager ? manager->GetTerrainList() : empty;
    ScriptingClassPtr klass = GetMonoManager().GetScriptingClass("Terrain");
    ScriptingArrayPtr array = scripting_array_new(klass, int32_t(terrains.size()));
    for (size_t i = 0; i < terrains.size(); ++i)
        scripting_array_set_ref(array, int32_t(i), TerrainScriptObject(terrains[i]));
    return array;
}

// ---- TerrainData and TerrainCollider ------------------------------------------------

void TerrainCollider_Set_Custom_PropTerrainData(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    TerrainCollider& collider = ScriptingObjectToNativeChecked<TerrainCollider>(self);
    collider.SetTerrainData(ScriptingObjectToPPtr<TerrainData>(value).Get());
}
} // namespace

// Pairs one setting's script names with its two functions. With Name as TerrainData, the first X
// receives "ZozezEngine.Terrain::Internal_GetTerrainData" and
// Terrain_CUSTOM_Internal_GetTerrainData, the second the same with Set. Both functions must exist
// under exactly these names or the expansion does not compile.
#define ZZ_TERRAIN_SETTING_CALLS(X, Name)                                                                              \
    X("ZozezEngine.Terrain::Internal_Get" #Name, Terrain_CUSTOM_Internal_Get##Name)                                    \
    X("ZozezEngine.Terrain::Internal_Set" #Name, Terrain_CUSTOM_Internal_Set##Name)

#include "bindings/engine/TerrainCalls.inc"
