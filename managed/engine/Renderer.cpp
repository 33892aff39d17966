/*
 * Forwards property access and drawing commands of the renderer, mesh, text and line components to
 * the engine's internal calls. These bodies cache nothing, so a read after a write goes back to
 * the engine. Bools are turned into 1 or 0, structs such as Bounds, Color and Vector3 travel by
 * address, and plain numbers and managed references are passed as they are. Arguments are not
 * checked here, so ranges and nulls are left to the calls.
 */
#include "managed/engine/Renderer.h"

#include "managed/engine/Font.h"
#include "managed/engine/Transform.h"
#include "managed/engine/calls/MeshCalls.h"

namespace ZozezEngine
{

bool Renderer::get_enabled()
{
    return Calls::Renderer_get_enabled(this);
}

void Renderer::set_enabled(bool value)
{
    // The call takes the flag as an integer, so the bool is spelled out as 1 or 0; the other bool
    // setters in these classes do the same.
    Calls::Renderer_set_enabled(this, value ? 1 : 0);
}

void Renderer::set_castShadows(bool value)
{
    Calls::Renderer_set_castShadows(this, value ? 1 : 0);
}

void Renderer::set_receiveShadows(bool value)
{
    Calls::Renderer_set_receiveShadows(this, value ? 1 : 0);
}

Material* Renderer::get_material()
{
    // This and get_sharedMaterial use separate engine calls and are not interchangeable: reading
    // this one can create the renderer's own copy.
    return Calls::Renderer_get_material(this);
}

void Renderer::set_material(Material* value)
{
    Calls::Renderer_set_material(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    return Calls::Renderer_get_sharedMaterial(this);
}

void Renderer::set_sharedMaterial(Material* value)
{
    Calls::Renderer_set_sharedMaterial(this, value);
}

Managed::Array<Material*>* Renderer::get_sharedMaterials()
{
    return Calls::Renderer_get_sharedMaterials(this);
}

void Renderer::set_sharedMaterials(Managed::Array<Material*>* value)
{
    Calls::Renderer_set_sharedMaterials(this, value);
}

void Renderer::set_materials(Managed::Array<Material*>* value)
{
    // Goes through a different call from set_sharedMaterials, so the two must not be merged
    // although their signatures match.
    Calls::Renderer_set_materials(this, value);
}

Bounds Renderer::get_bounds()
{
    // The engine writes its answer through the pointer; the local is zeroed first, so it holds a
    // defined value before the call.
    Bounds value{};
    Calls::Renderer_INTERNAL_get_bounds(this, &value);
    return value;
}

void Renderer::set_sortingLayerName(System::String* value)
{
    Calls::Renderer_set_sortingLayerName(this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    return Calls::Renderer_get_sortingLayerID(this);
}

void Renderer::set_sortingLayerID(int32_t value)
{
    Calls::Renderer_set_sortingLayerID(this, value);
}

int32_t Renderer::get_sortingOrder()
{
    return Calls::Renderer_get_sortingOrder(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    Calls::Renderer_set_sortingOrder(this, value);
}

Mesh* MeshFilter::get_mesh()
{
    // As with materials, reading this can create a copy; get_sharedMesh is the route for code that
    // needs the shared mesh.
    return Calls::MeshFilter_get_mesh(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    Calls::MeshFilter_set_mesh(this, value);
}

Mesh* MeshFilter::get_sharedMesh()
{
    return Calls::MeshFilter_get_sharedMesh(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    Calls::MeshFilter_set_sharedMesh(this, value);
}

void SkinnedMeshRenderer::set_bones(Managed::Array<Transform*>* value)
{
    Calls::SkinnedMeshRenderer_set_bones(this, value);
}

void SkinnedMeshRenderer::set_sharedMesh(Mesh* value)
{
    // Uses the skinned renderer's own call, not the MeshFilter one of the same property name,
    // because the mesh is set on this component directly.
    Calls::SkinnedMeshRenderer_set_sharedMesh(this, value);
}

void SkinnedMeshRenderer::set_updateWhenOffscreen(bool value)
{
    Calls::SkinnedMeshRenderer_set_updateWhenOffscreen(this, value ? 1 : 0);
}

System::String* TextMesh::get_text()
{
    return Calls::TextMesh_get_text(this);
}

void TextMesh::set_text(System::String* value)
{
    Calls::TextMesh_set_text(this, value);
}

Font* TextMesh::get_font()
{
    return Calls::TextMesh_get_font(this);
}

void TextMesh::set_font(Font* value)
{
    Calls::TextMesh_set_font(this, value);
}

void TextMesh::set_offsetZ(float value)
{
    Calls::TextMesh_set_offsetZ(this, value);
}

float TextMesh::get_characterSize()
{
    return Calls::TextMesh_get_characterSize(this);
}

void TextMesh::set_characterSize(float value)
{
    Calls::TextMesh_set_characterSize(this, value);
}

float TextMesh::get_lineSpacing()
{
    return Calls::TextMesh_get_lineSpacing(this);
}

void TextMesh::set_lineSpacing(float value)
{
    Calls::TextMesh_set_lineSpacing(this, value);
}

Color TextMesh::get_color()
{
    // Same out-parameter pattern as get_bounds: the colour is filled in by the engine and then
    // returned by value.
    Color value{};
    Calls::TextMesh_INTERNAL_get_color(this, &value);
    return value;
}

void TextMesh::set_color(Color value)
{
    // The address is that of the by-value parameter, which lives until this method returns.
    Calls::TextMesh_INTERNAL_set_color(this, &value);
}

void LineRenderer::SetWidth(float start, float end)
{
    // Two plain floats go by value, unlike the colours and positions of the neighbouring calls.
    Calls::LineRenderer_INTERNAL_CALL_SetWidth(this, start, end);
}

void LineRenderer::SetColors(Color start, Color end)
{
    Calls::LineRenderer_INTERNAL_CALL_SetColors(this, &start, &end);
}

void LineRenderer::SetVertexCount(int32_t count)
{
    Calls::LineRenderer_INTERNAL_CALL_SetVertexCount(this, count);
}

void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    // The index is passed on as given, along with the address of the local copy of the position.
    Calls::LineRenderer_INTERNAL_CALL_SetPosition(this, index, &position);
}

void LineRenderer::set_useWorldSpace(bool value)
{
    Calls::LineRenderer_set_useWorldSpace(this, value ? 1 : 0);
}
} // namespace ZozezEngine
