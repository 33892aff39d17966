// Internal calls of ZozezEngine.Mesh (vertex, triangle, colour and skinning data),
// ZozezEngine.MeshFilter, ZozezEngine.Renderer, ZozezEngine.SkinnedMeshRenderer,
// ZozezEngine.TextMesh and ZozezEngine.LineRenderer. Arrays pass whole, as element pointer
// and length; structures by address with the layouts of Runtime/Math. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/VertexKernels.h"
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
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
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
    if (mesh.IsReadable())
        return true;
    ZZ_LOG_ERROR("Not allowed to %s on mesh '%s'", what, mesh.GetName());
    return false;
}

ScriptingClassPtr CommonClass(ScriptingClassPtr CommonScriptingClasses::*member)
{
    return GetMonoManager().GetCommonClasses().*member;
}

template <class T> const T* ArrayData(ScriptingArrayPtr array, uint32_t& count)
{
    const int32_t length = array != nullptr ? scripting_array_length(array) : 0;
    count = length > 0 ? uint32_t(length) : 0;
    return count > 0 ? static_cast<const T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr mono)
{
    if (Mesh* mesh = Mesh::CreateRuntimeMesh(""))
        BindScriptingWrapper(mono, mesh);
}

void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, int32_t keepVertexLayout)
{
    MeshSelf(self).Clear(keepVertexLayout != 0);
}

template <class T>
ScriptingArrayPtr ReadChannel(ScriptingObjectPtr self, const char* what,
                              ScriptingClassPtr CommonScriptingClasses::*element, uint32_t channel,
                              void (Mesh::*extract)(T*) const)
{
    Mesh& mesh = MeshSelf(self);
    const ScriptingClassPtr klass = CommonClass(element);
    if (!CheckReadable(mesh, what))
        return scripting_array_new(klass, 0);
    if ((mesh.GetAvailableChannels() & (1u << channel)) == 0 || !mesh.HasVertexData())
        return scripting_array_new(klass, 0);
    const int32_t count = int32_t(mesh.GetVertexCount());
    ScriptingArrayPtr array = scripting_array_new(klass, count);
    if (count > 0)
        (mesh.*extract)(static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))));
    return array;
}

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
    if ((mesh.GetAvailableChannels() & (1u << kShaderChannelTexCoord0)) == 0 || !mesh.HasVertexData())
        return scripting_array_new(klass, 0);
    const int32_t count = int32_t(mesh.GetVertexCount());
    ScriptingArrayPtr array = scripting_array_new(klass, count);
    if (count > 0)
        ExtractUV0(mesh, static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))));
    return array;
}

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
    if (CheckReadable(mesh, "access uv"))
        mesh.SetUv(0, data, count);
}

void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = MeshSelf(self).GetBounds();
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

void Mesh_CUSTOM_Optimize(ScriptingObjectPtr) {}

ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(ScriptingObjectPtr self)
{
    Mesh& mesh = MeshSelf(self);
    const ScriptingClassPtr klass = CommonClass(&CommonScriptingClasses::systemInt32);
    if (!CheckReadable(mesh, "access triangles"))
        return scripting_array_new(klass, 0);
    std::vector<uint32_t> indices;
    mesh.GetTriangles(indices);
    ScriptingArrayPtr array = scripting_array_new(klass, int32_t(indices.size()));
    if (!indices.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), indices.data(),
                    indices.size() * sizeof(uint32_t));
    return array;
}

void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const int32_t* data = ArrayData<int32_t>(values, count);
    if (!CheckReadable(mesh, "access triangles"))
        return;
    mesh.SetSubMeshCount(1, true);
    mesh.SetTriangles(data, count, 0, kPrimitiveTriangles, 0);
}

void Mesh_CUSTOM_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values, int32_t submesh)
{
    Mesh& mesh = MeshSelf(self);
    uint32_t count = 0;
    const int32_t* data = ArrayData<int32_t>(values, count);
    if (CheckReadable(mesh, "call SetTriangles()"))
        mesh.SetTriangles(data, count, submesh, kPrimitiveTriangles, 0);
}

int32_t Mesh_Get_Custom_PropVertexCount(ScriptingObjectPtr self)
{
    return int32_t(MeshSelf(self).GetVertexCount());
}

void Mesh_Set_Custom_PropSubMeshCount(ScriptingObjectPtr self, int32_t count)
{
    if (count < 0)
    {
        ZZ_LOG_ERROR("subMeshCount can't be set to negative value");
        return;
    }
    MeshSelf(self).SetSubMeshCount(count, true);
}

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
        PPtr<Mesh> mesh;
        mesh.SetInstanceID(elements[i].meshInstanceID);
        instances[i].mesh = mesh.Get();
    }
    CombineMeshes(instances.data(), instances.size(), MeshSelf(self), mergeSubMeshes != 0, useMatrices != 0);
}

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
    const Matrix4x4f* data = ArrayData<Matrix4x4f>(values, count);
    mesh.SetBindposes(data, count);
}

void Mesh_CUSTOM_UploadMeshData(ScriptingObjectPtr self, int32_t markNoLongerReadable)
{
    Mesh& mesh = MeshSelf(self);
    if (mesh.IsReadable())
        mesh.UploadMeshData(markNoLongerReadable != 0);
}

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<MeshFilter>(self).GetInstantiatedMesh());
}

void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingObjectToNativeChecked<MeshFilter>(self).SetInstantiatedMesh(ScriptingObjectToNative<Mesh>(mesh));
}

ScriptingObjectPtr MeshFilter_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<MeshFilter>(self).GetSharedMesh().Get());
}

void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    PPtr<Mesh> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(mesh));
    ScriptingObjectToNativeChecked<MeshFilter>(self).SetSharedMesh(reference);
}

void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObjectPtr self, ScriptingArrayPtr bones)
{
    SkinnedMeshRenderer& renderer = ScriptingObjectToNativeChecked<SkinnedMeshRenderer>(self);
    const int32_t count = bones != nullptr ? scripting_array_length(bones) : 0;
    std::vector<PPtr<Transform>> references(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i)
        references[size_t(i)].SetInstanceID(GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(bones, i)));
    renderer.SetBones(references);
}

void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingObjectToNativeChecked<SkinnedMeshRenderer>(self).SetMesh(ScriptingObjectToNative<Mesh>(mesh));
}

void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeChecked<SkinnedMeshRenderer>(self).SetUpdateWhenOffscreen(value != 0);
}

bool Renderer_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetEnabled();
}

void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetEnabled(value != 0);
}

void Renderer_Set_Custom_PropCastShadows(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetCastShadows(value != 0);
}

void Renderer_Set_Custom_PropReceiveShadows(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetReceiveShadows(value != 0);
}

ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(RendererSelf(self).GetInstantiatedMaterial(0));
}

// The first slot takes the material; a renderer without materials gets one slot.
void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = RendererSelf(self);
    const int count = renderer.GetMaterialCount();
    renderer.SetMaterialCount(count == 0 ? 1 : count);
    PPtr<Material> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(material));
    renderer.SetMaterial(reference, 0);
}

void Renderer_Set_Custom_PropSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer_Set_Custom_PropMaterial(self, material);
}

ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererSelf(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ScriptingWrapperFor(renderer.GetMaterial(0).Get());
}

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
    renderer.SetMaterialCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        PPtr<Material> reference;
        reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(materials, i)));
        renderer.SetMaterial(PPtr<Material>(reference.Get()), i);
    }
}

void Renderer_Set_Custom_PropSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    StoreMaterials(RendererSelf(self), materials);
}

void Renderer_Set_Custom_PropMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = RendererSelf(self);
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    StoreMaterials(renderer, materials);
}

void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = RendererSelf(self).GetWorldAABB();
}

void Renderer_Set_Custom_PropSortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Renderer& renderer = RendererSelf(self);
    renderer.SetSortingLayerName(MonoStringToCpp(name).c_str());
}

int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return int32_t(RendererSelf(self).GetSortingLayerUserID());
}

void Renderer_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetSortingLayerUserID(uint32_t(value));
}

int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetSortingOrder();
}

void Renderer_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetSortingOrder(int16_t(value));
}

TextMesh& TextMeshSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<TextMesh>(self);
}

ScriptingStringPtr TextMesh_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const std::string& text = TextMeshSelf(self).GetText();
    return scripting_string_new_len(text.data(), text.size());
}

void TextMesh_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    TextMesh& mesh = TextMeshSelf(self);
    mesh.SetText(MonoStringToCpp(text));
}

ScriptingObjectPtr TextMesh_Get_Custom_PropFont(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(TextMeshSelf(self).GetFont());
}

void TextMesh_Set_Custom_PropFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    PPtr<Font> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(font));
    TextMeshSelf(self).SetFont(reference);
}

void TextMesh_Set_Custom_PropOffsetZ(ScriptingObjectPtr self, float value)
{
    TextMeshSelf(self).SetOffsetZ(value);
}

float TextMesh_Get_Custom_PropCharacterSize(ScriptingObjectPtr self)
{
    return TextMeshSelf(self).GetCharacterSize();
}

void TextMesh_Set_Custom_PropCharacterSize(ScriptingObjectPtr self, float value)
{
    TextMeshSelf(self).SetCharacterSize(value);
}

float TextMesh_Get_Custom_PropLineSpacing(ScriptingObjectPtr self)
{
    return TextMeshSelf(self).GetLineSpacing();
}

void TextMesh_Set_Custom_PropLineSpacing(ScriptingObjectPtr self, float value)
{
    TextMeshSelf(self).SetLineSpacing(value);
}

void TextMesh_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = TextMeshSelf(self).GetColor();
}

void TextMesh_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    TextMeshSelf(self).SetColor(*value);
}

LineRenderer& LineSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<LineRenderer>(self);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    LineSelf(self).SetWidth(start, end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const ColorRGBAf* start,
                                                 const ColorRGBAf* end)
{
    LineSelf(self).SetColors(*start, *end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int32_t count)
{
    LineSelf(self).SetVertexCount(count);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3f* position)
{
    LineSelf(self).SetPosition(index, *position);
}

void LineRenderer_Set_Custom_PropUseWorldSpace(ScriptingObjectPtr self, int32_t value)
{
    LineSelf(self).SetUseWorldSpace(value != 0);
}
} // namespace

#define ZZ_MESH_INTERNAL_CALLS(X)                                                                                      \
    X("ZozezEngine.MeshFilter::get_mesh", MeshFilter_Get_Custom_PropMesh)                                              \
    X("ZozezEngine.MeshFilter::set_mesh", MeshFilter_Set_Custom_PropMesh)                                              \
    X("ZozezEngine.MeshFilter::get_sharedMesh", MeshFilter_Get_Custom_PropSharedMesh)                                  \
    X("ZozezEngine.MeshFilter::set_sharedMesh", MeshFilter_Set_Custom_PropSharedMesh)                                  \
    X("ZozezEngine.Mesh::Internal_Create", Mesh_CUSTOM_Internal_Create)                                                \
    X("ZozezEngine.Mesh::Clear", Mesh_CUSTOM_Clear)                                                                    \
    X("ZozezEngine.Mesh::get_vertices", Mesh_Get_Custom_PropVertices)                                                  \
    X("ZozezEngine.Mesh::set_vertices", Mesh_Set_Custom_PropVertices)                                                  \
    X("ZozezEngine.Mesh::set_normals", Mesh_Set_Custom_PropNormals)                                                    \
    X("ZozezEngine.Mesh::get_uv", Mesh_Get_Custom_PropUv)                                                              \
    X("ZozezEngine.Mesh::set_uv", Mesh_Set_Custom_PropUv)                                                              \
    X("ZozezEngine.Mesh::INTERNAL_get_bounds", Mesh_CUSTOM_INTERNAL_get_bounds)                                        \
    X("ZozezEngine.Mesh::set_colors", Mesh_Set_Custom_PropColors)                                                      \
    X("ZozezEngine.Mesh::RecalculateBounds", Mesh_CUSTOM_RecalculateBounds)                                            \
    X("ZozezEngine.Mesh::RecalculateNormals", Mesh_CUSTOM_RecalculateNormals)                                          \
    X("ZozezEngine.Mesh::Optimize", Mesh_CUSTOM_Optimize)                                                              \
    X("ZozezEngine.Mesh::get_triangles", Mesh_Get_Custom_PropTriangles)                                                \
    X("ZozezEngine.Mesh::set_triangles", Mesh_Set_Custom_PropTriangles)                                                \
    X("ZozezEngine.Mesh::SetTriangles", Mesh_CUSTOM_SetTriangles)                                                      \
    X("ZozezEngine.Mesh::get_vertexCount", Mesh_Get_Custom_PropVertexCount)                                            \
    X("ZozezEngine.Mesh::set_subMeshCount", Mesh_Set_Custom_PropSubMeshCount)                                          \
    X("ZozezEngine.Mesh::CombineMeshes", Mesh_CUSTOM_CombineMeshes)                                                    \
    X("ZozezEngine.Mesh::set_boneWeights", Mesh_Set_Custom_PropBoneWeights)                                            \
    X("ZozezEngine.Mesh::set_bindposes", Mesh_Set_Custom_PropBindposes)                                                \
    X("ZozezEngine.Mesh::UploadMeshData", Mesh_CUSTOM_UploadMeshData)                                                  \
    X("ZozezEngine.SkinnedMeshRenderer::set_bones", SkinnedMeshRenderer_Set_Custom_PropBones)                          \
    X("ZozezEngine.SkinnedMeshRenderer::set_sharedMesh", SkinnedMeshRenderer_Set_Custom_PropSharedMesh)                \
    X("ZozezEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",                                                      \
      SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen)                                                          \
    X("ZozezEngine.Renderer::get_enabled", Renderer_Get_Custom_PropEnabled)                                            \
    X("ZozezEngine.Renderer::set_enabled", Renderer_Set_Custom_PropEnabled)                                            \
    X("ZozezEngine.Renderer::set_castShadows", Renderer_Set_Custom_PropCastShadows)                                    \
    X("ZozezEngine.Renderer::set_receiveShadows", Renderer_Set_Custom_PropReceiveShadows)                              \
    X("ZozezEngine.Renderer::get_material", Renderer_Get_Custom_PropMaterial)                                          \
    X("ZozezEngine.Renderer::set_material", Renderer_Set_Custom_PropMaterial)                                          \
    X("ZozezEngine.Renderer::get_sharedMaterial", Renderer_Get_Custom_PropSharedMaterial)                              \
    X("ZozezEngine.Renderer::set_sharedMaterial", Renderer_Set_Custom_PropSharedMaterial)                              \
    X("ZozezEngine.Renderer::get_sharedMaterials", Renderer_Get_Custom_PropSharedMaterials)                            \
    X("ZozezEngine.Renderer::set_sharedMaterials", Renderer_Set_Custom_PropSharedMaterials)                            \
    X("ZozezEngine.Renderer::set_materials", Renderer_Set_Custom_PropMaterials)                                        \
    X("ZozezEngine.Renderer::INTERNAL_get_bounds", Renderer_CUSTOM_INTERNAL_get_bounds)                                \
    X("ZozezEngine.Renderer::set_sortingLayerName", Renderer_Set_Custom_PropSortingLayerName)                          \
    X("ZozezEngine.Renderer::get_sortingLayerID", Renderer_Get_Custom_PropSortingLayerID)                              \
    X("ZozezEngine.Renderer::set_sortingLayerID", Renderer_Set_Custom_PropSortingLayerID)                              \
    X("ZozezEngine.Renderer::get_sortingOrder", Renderer_Get_Custom_PropSortingOrder)                                  \
    X("ZozezEngine.Renderer::set_sortingOrder", Renderer_Set_Custom_PropSortingOrder)                                  \
    X("ZozezEngine.TextMesh::get_text", TextMesh_Get_Custom_PropText)                                                  \
    X("ZozezEngine.TextMesh::set_text", TextMesh_Set_Custom_PropText)                                                  \
    X("ZozezEngine.TextMesh::get_font", TextMesh_Get_Custom_PropFont)                                                  \
    X("ZozezEngine.TextMesh::set_font", TextMesh_Set_Custom_PropFont)                                                  \
    X("ZozezEngine.TextMesh::set_offsetZ", TextMesh_Set_Custom_PropOffsetZ)                                            \
    X("ZozezEngine.TextMesh::get_characterSize", TextMesh_Get_Custom_PropCharacterSize)                                \
    X("ZozezEngine.TextMesh::set_characterSize", TextMesh_Set_Custom_PropCharacterSize)                                \
    X("ZozezEngine.TextMesh::get_lineSpacing", TextMesh_Get_Custom_PropLineSpacing)                                    \
    X("ZozezEngine.TextMesh::set_lineSpacing", TextMesh_Set_Custom_PropLineSpacing)                                    \
    X("ZozezEngine.TextMesh::INTERNAL_get_color", TextMesh_CUSTOM_INTERNAL_get_color)                                  \
    X("ZozezEngine.TextMesh::INTERNAL_set_color", TextMesh_CUSTOM_INTERNAL_set_color)                                  \
    X("ZozezEngine.LineRenderer::INTERNAL_CALL_SetWidth", LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth)                  \
    X("ZozezEngine.LineRenderer::INTERNAL_CALL_SetColors", LineRenderer_CUSTOM_INTERNAL_CALL_SetColors)                \
    X("ZozezEngine.LineRenderer::INTERNAL_CALL_SetVertexCount", LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount)      \
    X("ZozezEngine.LineRenderer::INTERNAL_CALL_SetPosition", LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition)            \
    X("ZozezEngine.LineRenderer::set_useWorldSpace", LineRenderer_Set_Custom_PropUseWorldSpace)
ZZ_INTERNAL_CALL_AREA(Mesh, ZZ_MESH_INTERNAL_CALLS)
