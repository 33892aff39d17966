#include "managed/engine/Renderer.h"

#include "managed/engine/Font.h"
#include "managed/engine/Transform.h"

namespace ZozezEngine
{
namespace
{
using RendererFlagFn = void (*)(Renderer*, int32_t);
using RendererMaterialFn = void (*)(Renderer*, Material*);
using RendererMaterialsFn = void (*)(Renderer*, Managed::Array<Material*>*);
using TextMeshFloatFn = float (*)(TextMesh*);
using TextMeshSetFloatFn = void (*)(TextMesh*, float);
} // namespace

bool Renderer::get_enabled()
{
    using Fn = bool (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_enabled()")(this);
}

void Renderer::set_enabled(bool value)
{
    ZZ_ENGINE_CALL(RendererFlagFn, "ZozezEngine.Renderer::set_enabled(System.Boolean)")(this, value ? 1 : 0);
}

void Renderer::set_castShadows(bool value)
{
    ZZ_ENGINE_CALL(RendererFlagFn, "ZozezEngine.Renderer::set_castShadows(System.Boolean)")(this, value ? 1 : 0);
}

void Renderer::set_receiveShadows(bool value)
{
    ZZ_ENGINE_CALL(RendererFlagFn, "ZozezEngine.Renderer::set_receiveShadows(System.Boolean)")(this, value ? 1 : 0);
}

Material* Renderer::get_material()
{
    using Fn = Material* (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_material()")(this);
}

void Renderer::set_material(Material* value)
{
    ZZ_ENGINE_CALL(RendererMaterialFn, "ZozezEngine.Renderer::set_material(ZozezEngine.Material)")(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    using Fn = Material* (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_sharedMaterial()")(this);
}

void Renderer::set_sharedMaterial(Material* value)
{
    ZZ_ENGINE_CALL(RendererMaterialFn, "ZozezEngine.Renderer::set_sharedMaterial(ZozezEngine.Material)")(this, value);
}

Managed::Array<Material*>* Renderer::get_sharedMaterials()
{
    using Fn = Managed::Array<Material*>* (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_sharedMaterials()")(this);
}

void Renderer::set_sharedMaterials(Managed::Array<Material*>* value)
{
    ZZ_ENGINE_CALL(RendererMaterialsFn, "ZozezEngine.Renderer::set_sharedMaterials(ZozezEngine.Material[])")
    (this, value);
}

void Renderer::set_materials(Managed::Array<Material*>* value)
{
    ZZ_ENGINE_CALL(RendererMaterialsFn, "ZozezEngine.Renderer::set_materials(ZozezEngine.Material[])")(this, value);
}

Bounds Renderer::get_bounds()
{
    using Fn = void (*)(Renderer*, Bounds*);
    Bounds value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::INTERNAL_get_bounds(ZozezEngine.Bounds&)")(this, &value);
    return value;
}

void Renderer::set_sortingLayerName(System::String* value)
{
    using Fn = void (*)(Renderer*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::set_sortingLayerName(System.String)")(this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    using Fn = int32_t (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_sortingLayerID()")(this);
}

void Renderer::set_sortingLayerID(int32_t value)
{
    ZZ_ENGINE_CALL(RendererFlagFn, "ZozezEngine.Renderer::set_sortingLayerID(System.Int32)")(this, value);
}

int32_t Renderer::get_sortingOrder()
{
    using Fn = int32_t (*)(Renderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Renderer::get_sortingOrder()")(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    ZZ_ENGINE_CALL(RendererFlagFn, "ZozezEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}

Mesh* MeshFilter::get_mesh()
{
    using Fn = Mesh* (*)(MeshFilter*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshFilter::get_mesh()")(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    using Fn = void (*)(MeshFilter*, Mesh*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshFilter::set_mesh(ZozezEngine.Mesh)")(this, value);
}

Mesh* MeshFilter::get_sharedMesh()
{
    using Fn = Mesh* (*)(MeshFilter*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshFilter::get_sharedMesh()")(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    using Fn = void (*)(MeshFilter*, Mesh*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshFilter::set_sharedMesh(ZozezEngine.Mesh)")(this, value);
}

void SkinnedMeshRenderer::set_bones(Managed::Array<Transform*>* value)
{
    using Fn = void (*)(SkinnedMeshRenderer*, Managed::Array<Transform*>*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SkinnedMeshRenderer::set_bones(ZozezEngine.Transform[])")(this, value);
}

void SkinnedMeshRenderer::set_sharedMesh(Mesh* value)
{
    using Fn = void (*)(SkinnedMeshRenderer*, Mesh*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SkinnedMeshRenderer::set_sharedMesh(ZozezEngine.Mesh)")(this, value);
}

void SkinnedMeshRenderer::set_updateWhenOffscreen(bool value)
{
    using Fn = void (*)(SkinnedMeshRenderer*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SkinnedMeshRenderer::set_updateWhenOffscreen(System.Boolean)")(this, value ? 1 : 0);
}

System::String* TextMesh::get_text()
{
    using Fn = System::String* (*)(TextMesh*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::get_text()")(this);
}

void TextMesh::set_text(System::String* value)
{
    using Fn = void (*)(TextMesh*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::set_text(System.String)")(this, value);
}

Font* TextMesh::get_font()
{
    using Fn = Font* (*)(TextMesh*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::get_font()")(this);
}

void TextMesh::set_font(Font* value)
{
    using Fn = void (*)(TextMesh*, Font*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::set_font(ZozezEngine.Font)")(this, value);
}

void TextMesh::set_offsetZ(float value)
{
    ZZ_ENGINE_CALL(TextMeshSetFloatFn, "ZozezEngine.TextMesh::set_offsetZ(System.Single)")(this, value);
}

float TextMesh::get_characterSize()
{
    return ZZ_ENGINE_CALL(TextMeshFloatFn, "ZozezEngine.TextMesh::get_characterSize()")(this);
}

void TextMesh::set_characterSize(float value)
{
    ZZ_ENGINE_CALL(TextMeshSetFloatFn, "ZozezEngine.TextMesh::set_characterSize(System.Single)")(this, value);
}

float TextMesh::get_lineSpacing()
{
    return ZZ_ENGINE_CALL(TextMeshFloatFn, "ZozezEngine.TextMesh::get_lineSpacing()")(this);
}

void TextMesh::set_lineSpacing(float value)
{
    ZZ_ENGINE_CALL(TextMeshSetFloatFn, "ZozezEngine.TextMesh::set_lineSpacing(System.Single)")(this, value);
}

Color TextMesh::get_color()
{
    using Fn = void (*)(TextMesh*, Color*);
    Color value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::INTERNAL_get_color(ZozezEngine.Color&)")(this, &value);
    return value;
}

void TextMesh::set_color(Color value)
{
    using Fn = void (*)(TextMesh*, Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextMesh::INTERNAL_set_color(ZozezEngine.Color&)")(this, &value);
}

void LineRenderer::SetWidth(float start, float end)
{
    using Fn = void (*)(LineRenderer*, float, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.LineRenderer::INTERNAL_CALL_SetWidth(ZozezEngine.LineRenderer,System.Single,"
                       "System.Single)")
    (this, start, end);
}

void LineRenderer::SetColors(Color start, Color end)
{
    using Fn = void (*)(LineRenderer*, Color*, Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.LineRenderer::INTERNAL_CALL_SetColors(ZozezEngine.LineRenderer,"
                       "ZozezEngine.Color&,ZozezEngine.Color&)")
    (this, &start, &end);
}

void LineRenderer::SetVertexCount(int32_t count)
{
    using Fn = void (*)(LineRenderer*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.LineRenderer::INTERNAL_CALL_SetVertexCount(ZozezEngine.LineRenderer,"
                       "System.Int32)")
    (this, count);
}

void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    using Fn = void (*)(LineRenderer*, int32_t, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.LineRenderer::INTERNAL_CALL_SetPosition(ZozezEngine.LineRenderer,System.Int32,"
                       "ZozezEngine.Vector3&)")
    (this, index, &position);
}

void LineRenderer::set_useWorldSpace(bool value)
{
    using Fn = void (*)(LineRenderer*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.LineRenderer::set_useWorldSpace(System.Boolean)")(this, value ? 1 : 0);
}
} // namespace ZozezEngine
