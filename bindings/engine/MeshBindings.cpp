// Internal calls of ZozezEngine.Mesh (vertex, triangle, colour and skinning data),
// ZozezEngine.MeshFilter, ZozezEngine.Renderer, ZozezEngine.SkinnedMeshRenderer,
// ZozezEngine.TextMesh and ZozezEngine.LineRenderer. Arrays pass whole, as element pointer
// and length; structures by address with the layouts of Runtime/Math. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombiner.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/TextMesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"

#include <cstring>
#include <vector>

namespace
{
// The managed element records, laid out as the engine's.
struct ScriptCombineInstance
{
    // The mesh crosses as an instance ID, not a reference; CombineMeshes below resolves it.
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
// Two 4-byte integers and a matrix of 64 bytes. Script arrays are read in place with this stride,
// so padding or a new field would misread every element after the first.
static_assert(sizeof(ScriptCombineInstance) == 72, "a combine instance is 72 bytes");
static_assert(sizeof(BoneInfluence) == 32, "a bone weight is 32 bytes");

Mesh& MeshSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Mesh>(self);
}

Renderer& RendererSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Renderer>(self);
}

// Logs "Not allowed to <what> on mesh '<name>'" for a mesh whose data scripts may not touch.
bool CheckReadable(const Mesh& mesh, const char* what)
{
    if (mesh.GetIsReadable())
        return true;
    // A refusal is logged, not raised: the setters then leave the mesh as it was and the getters
    // return an empty array.
    ZZ_LOG_ERROR("Not allowed to %s on mesh '%s'", what, mesh.GetName());
    return false;
}

// Takes a pointer to member so that callers such as ReadChannel can name the element class as an
// argument, and the class is looked up only at the call.
ScriptingClassPtr CommonClass(ScriptingClassPtr CommonScriptingClasses::*member)
{
    return GetMonoManager().GetCommonClasses().*member;
}

// Gives a view of the managed elements without copying, so the pointer is good only while the
// array is. T must match the element layout exactly. A null array and an empty one look the same
// to callers: null pointer, count 0.
template <class T> const T* ArrayData(ScriptingArrayPtr array, uint32_t& count)
{
    const int32_t length = array != nullptr ? scripting_array_length(array) : 0;
    count = length > 0 ? uint32_t(length) : 0;
    return count > 0 ? static_cast<const T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// The managed mesh being constructed is bound before the new mesh's load completion runs.
void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr mono)
{
    Mesh* mesh = Mesh::ProduceRuntimeMesh();
    // No mesh was made, so the managed object stays unbound.
    if (mesh == nullptr)
        return;
    BindScriptingWrapper(mono, mesh);
    mesh->AwakeFromLoad(kAwakeAfterCopy);
}

// Shared path of the per-vertex getters: a new managed array is sized to the vertex count and the
// mesh's extract method writes straight into it. A mesh that is unreadable, lacks the channel or
// has no vertex data gives an empty array, never null.
template <class T>
ScriptingArrayPtr ReadChannel(ScriptingObjectPtr self, const char* what,
                              ScriptingClassPtr CommonScriptingClasses::*element, uint32_t channel,
                              void (Mesh::*extract)(T*) const)
{
    Mesh& mesh = MeshSelf(self);
    const ScriptingClassPtr klass = CommonClass(element);
    if (!CheckReadable(mesh, what))
        return scripting_array_new(klass, 0);
    // The channel is a bit index into the mask of available channels: index 3 tests bit value 8. A
    // missing channel is an ordinary case, so nothing is logged.
    if ((mesh.GetAvailableChannels() & (1u << channel)) == 0 || !mesh.HasVertexData())
        return scripting_array_new(klass, 0);
    const int32_t count = int32_t(mesh.GetVertexCount());
    ScriptingArrayPtr array = scripting_array_new(klass, count);
    // With no vertices there is no element 0 whose address could be passed.
    if (count > 0)
        (mesh.*extract)(static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))));
    return array;
}

// Fixes the texture coordinate set to 0. ExtractUVArray takes a set index as well, so it does not
// fit the method pointer of ReadChannel, and the uv getter goes through the same steps itself.
void ExtractUV0(const Mesh& mesh, Vector2f* out)
{
    mesh.ExtractUVArray(0, out);
}

ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self)
{
    return ReadChannel<Vector3f>(self, "access vertices", &CommonScriptingClasses::vector3, kShaderChannelVertex,
                                 &Mesh::ExtractVertexArray);
}

ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshSelf(self);
    const ScriptingClassPtr klass = CommonClass(&CommonScriptingClasses::vector2);
    if (!CheckReadable(mesh, "access uv"))
        return scripting_array_new(klass, 0);
    // Same rule as in ReadChannel; keep the two in step when one changes.
    if ((mesh.GetAvailableChannels() & (1u << kShaderChannelTexCoord0)) == 0 || !mesh.HasVertexData())
        return scripting_array_new(klass, 0);
    const int32_t count = int32_t(mesh.GetVertexCount());
    ScriptingArrayPtr array = scripting_array_new(klass, count);
    if (count > 0)
        ExtractUV0(mesh, static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))));
    return array;
}

// The pattern of the per-vertex setters: resolve the mesh, view the array, and store only if the
// mesh is readable. A null array arrives at the mesh as a null pointer with count 0.
void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const Vector3f* data = ArrayData<Vector3f>(values, count);
    if (CheckReadable(mesh, "access vertices"))
        mesh.SetVertices(data, count);
}

void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const Vector3f* data = ArrayData<Vector3f>(values, count);
    if (CheckReadable(mesh, "access normals"))
        mesh.SetNormals(data, count);
}

void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const Vector2f* data = ArrayData<Vector2f>(values, count);
    // The first argument is the texture coordinate set, the same set 0 the getter reads.
    if (CheckReadable(mesh, "access uv"))
        mesh.SetUv(0, data, count);
}

void Mesh_Set_Custom_PropColors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const ColorRGBAf* data = ArrayData<ColorRGBAf>(values, count);
    if (CheckReadable(mesh, "access colors"))
        mesh.SetColors(data, count);
}

void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshSelf(self);
    if (CheckReadable(mesh, "call RecalculateBounds()"))
        mesh.RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshSelf(self);
    if (CheckReadable(mesh, "call RecalculateNormals()"))
        mesh.RecalculateNormals();
}

// The indices go through a vector because their number is known only after the mesh has written
// them, and the managed array needs its length when it is made.
ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshSelf(self);
    const ScriptingClassPtr klass = CommonClass(&CommonScriptingClasses::systemInt32);
    if (!CheckReadable(mesh, "access triangles"))
        return scripting_array_new(klass, 0);
    std::vector<uint32_t> indices;
    mesh.GetTriangles(indices);
    ScriptingArrayPtr array = scripting_array_new(klass, int32_t(indices.size()));
    // Unsigned indices are copied bit for bit into signed 32-bit elements of the same size.
    if (!indices.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), indices.data(),
                    indices.size() * sizeof(uint32_t));
    return array;
}

// Replaces the whole index layout: whatever submeshes there were, the mesh ends up with one that
// holds these triangles.
void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const int32_t* data = ArrayData<int32_t>(values, count);
    // Tested before the submesh count is touched, so a refused call does not drop submeshes.
    if (!CheckReadable(mesh, "access triangles"))
        return;
    // Must come before SetTriangles, so that submesh 0 exists and is the only one left.
    mesh.SetSubMeshCount(1, true);
    mesh.SetTriangles(data, count, 0, kPrimitiveTriangles, 0);
}

// Writes one submesh and leaves the submesh count alone, unlike the triangles property. The
// submesh index is passed on without a range test here.
void Mesh_CUSTOM_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values, int32_t submesh)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const int32_t* data = ArrayData<int32_t>(values, count);
    if (CheckReadable(mesh, "call SetTriangles()"))
        mesh.SetTriangles(data, count, submesh, kPrimitiveTriangles, 0);
}

void Mesh_Set_Custom_PropSubMeshCount(ScriptingObjectPtr self, int32_t count)
{
    // Tested before the mesh is resolved, so a negative count is reported and changes nothing. 0
    // is let through.
    if (count < 0)
    {
        ZZ_LOG_ERROR("subMeshCount can't be set to negative value");
        return;
    }
    MeshSelf(self).SetSubMeshCount(count, true);
}

// Turns the script's records into the engine's, which hold mesh pointers instead of IDs, then
// combines them into this mesh. A null array gives an empty list. Both flags are integers where
// anything but 0 means true.
void Mesh_CUSTOM_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, int32_t mergeSubMeshes,
                               int32_t useMatrices)
{
    uint32_t count = 0;
    const ScriptCombineInstance* elements = ArrayData<ScriptCombineInstance>(combine, count);
    std::vector<CombineInstance> instances(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        instances[i].transform = elements[i].transform;
        // The ID is resolved here, once per element. A mesh that no longer exists leaves a null
        // pointer in its record, and the record keeps its place in the list.
        PPtr<Mesh> mesh;
        mesh.SetInstanceID(elements[i].meshInstanceID);
        instances[i].mesh = mesh.Get();
    }
    CombineMeshes(instances.data(), instances.size(), MeshSelf(self), mergeSubMeshes != 0, useMatrices != 0);
}

// Skinning data is stored without the readable test that the vertex and triangle setters make; the
// same holds for the bind poses below. Null clears to count 0.
void Mesh_Set_Custom_PropBoneWeights(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const BoneInfluence* data = ArrayData<BoneInfluence>(values, count);
    mesh.SetBoneWeights(data, count);
}

void Mesh_Set_Custom_PropBindposes(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    // The matrices are read in place, so the script's matrix must have the memory layout of
    // Matrix4x4f.
    const Matrix4x4f* data = ArrayData<Matrix4x4f>(values, count);
    mesh.SetBindposes(data, count);
}

// Only the instance ID is stored in the reference, so the mesh itself is not resolved here.
void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    PPtr<Mesh> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(mesh));
    ScriptingObjectToNativeChecked<MeshFilter>(self).SetSharedMesh(reference);
}

// Bones are kept as references in array order, so element i of the script's array becomes bone i.
// A null array gives an empty bone list.
void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObjectPtr self, ScriptingArrayPtr bones)
{
    SkinnedMeshRenderer& renderer = ScriptingObjectToNativeChecked<SkinnedMeshRenderer>(self);
    const int32_t count = bones != nullptr ? scripting_array_length(bones) : 0;
    std::vector<PPtr<Transform>> references(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i)
        references[size_t(i)].SetInstanceID(GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(bones, i)));
    renderer.SetBones(references);
}

// The first slot takes the material; a renderer without materials gets one slot.
void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = RendererSelf(self);
    const int count = renderer.GetMaterialCount();
    // Slot 0 must exist before it is written below, so a count of 0 is raised to 1. Any other
    // count is set to itself.
    renderer.SetMaterialCount(count == 0 ? 1 : count);
    PPtr<Material> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(material));
    renderer.SetMaterial(reference, 0);
}

// Both material setters store the given reference as it is; no copy of the material is made for
// this renderer.
void Renderer_Set_Custom_PropSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer_Set_Custom_PropMaterial(self, material);
}

ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererSelf(self);
    // Without slots there is no slot 0 to read, so the script gets null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ScriptingWrapperFor(renderer.GetMaterial(0).Get());
}

// Returns a new array with one element per slot, so changing its elements does not change the
// renderer; scripts must assign the array back.
ScriptingArrayPtr Renderer_Get_Custom_PropSharedMaterials(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererSelf(self);
    const int32_t count = renderer.GetMaterialCount();
    ScriptingArrayPtr array =
        scripting_array_new(GetMonoManager().GetScriptingClassForClassID(kClassIDMaterial), count);
    for (int32_t i = 0; i < count; ++i)
        scripting_array_set_ref(array, i, ScriptingWrapperFor(renderer.GetMaterial(i).Get()));
    return array;
}

// Destroyed materials become empty slots.
void StoreMaterials(Renderer& renderer, ScriptingArrayPtr materials)
{
    const int32_t count = materials != nullptr ? scripting_array_length(materials) : 0;
    // The count is set first so that every index written below exists and surplus old slots go
    // away.
    renderer.SetMaterialCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        PPtr<Material> reference;
        reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(materials, i)));
        // The reference is resolved and built again from the pointer. A destroyed material
        // resolves to null and so leaves an empty reference, where storing the first one would
        // keep the ID of a dead object.
        renderer.SetMaterial(PPtr<Material>(reference.Get()), i);
    }
}

// The world bounds of the renderer's game object; all zero when it has nothing to measure.
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    Renderer& renderer = RendererSelf(self);
    *value = AABB();
    // The caller's box was zeroed above, so it has a defined value even for a renderer without a
    // game object.
    if (Zozez::GameObject* gameObject = renderer.GetGameObjectPtr())
        GetWorldAABB(*value, *gameObject);
}

void Renderer_Set_Custom_PropMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = RendererSelf(self);
    // StoreMaterials would read null as no materials and clear the renderer, so null is raised as
    // an error first and the slots stay untouched. An empty array is accepted and does remove them
    // all.
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    StoreMaterials(renderer, materials);
}

TextMesh& TextMeshSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<TextMesh>(self);
}

ScriptingStringPtr TextMesh_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const std::string& text = TextMeshSelf(self).GetText();
    // Length is passed along with the data, so the text does not depend on a terminating zero.
    return scripting_string_new_len(text.data(), text.size());
}

// Like the shared mesh, the font is stored by instance ID and not resolved here.
void TextMesh_Set_Custom_PropFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    PPtr<Font> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(font));
    TextMeshSelf(self).SetFont(reference);
}
} // namespace

#include "bindings/engine/MeshCalls.inc"
