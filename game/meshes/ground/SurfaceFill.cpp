/*
 * Builds the mesh and the single material that fill the area of a ground surface. Rebuild turns
 * node positions into an outline, the outline into mesh arrays, and calls RebuildMaterial only
 * when the renderer has no material. Curve, texture and UV settings are read from the surface on
 * every call, so a change to them shows after the matching rebuild.
 */
#include "game/meshes/ground/SurfaceFill.h"

#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceMeshArrays.h"
#include "managed/engine/Resources.h"

using ZozezEngine::GameObject;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::Vector2;

SurfaceFill* SurfaceFill::New(GroundSurface* owner)
{
    auto* fill = Managed::New<SurfaceFill>();
    fill->Init(owner);
    return fill;
}

// Uses the same scale and offset that Rebuild passes to BuildFill, so both should be changed
// together.
Vector2 SurfaceFill::FillUv(Vector2 point)
{
    return SurfaceShape::FillUv(point, surface->fillUvScale, surface->fillUvOffset);
}

bool SurfaceFill::HasMesh()
{
    Mesh* mesh = SharedMeshOf(get_FillObject());
    // A mesh object without vertices counts as no mesh.
    return mesh != nullptr && mesh->get_vertexCount() != 0;
}

bool SurfaceFill::HasNoMaterial()
{
    return ZozezEngine::IsNull(get_FillRenderer()->get_sharedMaterial());
}

void SurfaceFill::DestroyMesh()
{
    CreateChildren();
    GameObject* child = get_FillObject();
    if (Mesh* mesh = SharedMeshOf(child))
        ZozezEngine::Object::DestroyImmediate(mesh);
    auto* renderer = child->GetComponent<ZozezEngine::MeshRenderer>();
    if (ZozezEngine::IsAlive(renderer))
        DestroySharedMaterials(renderer, false);
}

void SurfaceFill::RebuildMaterial()
{
    EnsureChildren();
    ZozezEngine::MeshRenderer* renderer = get_FillRenderer();
    DestroySharedMaterials(renderer, true);
    Material* material = Material::New(ZozezEngine::Shader::Find(Managed::NewString(SurfaceDefaults::fillShaderName)));
    // The default texture is stored on the surface, so later rebuilds find it there and do not
    // load it again.
    if (ZozezEngine::IsNull(surface->fillTexture))
        surface->fillTexture = ZozezEngine::Resources::Load<ZozezEngine::Texture>(SurfaceDefaults::fillTexturePath);
    material->set_mainTexture(surface->fillTexture);
    auto* materials = Managed::Array<Material*>::New(1);
    materials->Data()[0] = material;
    renderer->set_sharedMaterials(materials);
}

void SurfaceFill::Rebuild()
{
    // A missing or self-crossing curve removes the old fill together with its material.
    if (!surface->HasCurve() || surface->curveSelfIntersects)
    {
        DestroyMesh();
        return;
    }
    EnsureChildren();
    ResetChildTransforms();
    const std::vector<Vector2> positions = surface->NodePositions();
    const std::vector<Vector2> outline = SurfaceShape::BuildOutline(surface->MakeCurve(positions));
    const SurfaceFillMesh built = SurfaceShape::BuildFill(outline, surface->fillUvScale, surface->fillUvOffset);
    Mesh* mesh = SharedMeshOf(get_FillObject());
    // Old triangles are cleared before the vertices change, since they could index past a shorter
    // array.
    mesh->Clear();
    mesh->set_vertices(ToManagedArray(built.vertices));
    mesh->set_normals(ToManagedArray(built.normals));
    mesh->set_uv(ToManagedArray(built.uv));
    mesh->set_triangles(ToManagedArray(built.triangles));
    if (HasNoMaterial())
        RebuildMaterial();
}
