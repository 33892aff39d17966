/*
 * Manages the three child objects that carry a ground surface's fill, edge and collider. Children
 * are looked up by name under the surface's transform, made when missing and given the components
 * they need, so that builders can write into existing meshes. The collider is built here in full:
 * node positions become an outline, the outline a band, and the band the shared mesh of the
 * collider child. A missing or self-intersecting curve destroys that mesh instead.
 */
#include "game/meshes/ground/SurfacePart.h"

#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceMeshArrays.h"
#include "managed/engine/Transform.h"

using ZozezEngine::GameObject;
using ZozezEngine::Mesh;
using ZozezEngine::MeshCollider;
using ZozezEngine::MeshFilter;
using ZozezEngine::MeshRenderer;
using ZozezEngine::Vector2;

namespace
{
// Creating, resetting and destroying walk this list. EnsureChildren names the children itself, so
// a new entry here gets no components.
const char* const kChildNames[] = {SurfaceDefaults::fillChildName, SurfaceDefaults::edgeChildName,
                                   SurfaceDefaults::colliderChildName};
} // namespace

SurfacePart* SurfacePart::New(GroundSurface* owner)
{
    auto* part = Managed::New<SurfacePart>();
    part->Init(owner);
    return part;
}

SurfacePart::NodeList* SurfacePart::get_Nodes()
{
    return surface->Nodes();
}

SurfaceBounds* SurfacePart::get_Bounds()
{
    return surface->get_Bounds();
}

SurfacePart::TextureList* SurfacePart::get_Textures()
{
    return surface->Textures();
}

GameObject* SurfacePart::FindChild(const char* name)
{
    // Nothing is cached, so a renamed child counts as missing and CreateChildren makes a new one
    // beside it.
    ZozezEngine::Transform* child = surface->get_transform()->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child->get_gameObject() : nullptr;
}

void SurfacePart::CreateChildren()
{
    ZozezEngine::Transform* parent = surface->get_transform();
    for (const char* name : kChildNames)
    {
        if (FindChild(name) != nullptr)
            continue;
        GameObject* child = GameObject::New(name);
        child->get_transform()->set_parent(parent);
    }
}

MeshFilter* SurfacePart::EnsureMeshFilter(GameObject* target)
{
    // A filter with no mesh gets an empty one; a mesh that is already there is kept for refilling.
    MeshFilter* filter = target->GetComponent<MeshFilter>();
    if (!ZozezEngine::IsAlive(filter))
    {
        filter = target->AddComponent<MeshFilter>();
        filter->set_mesh(Mesh::New());
    }
    else if (ZozezEngine::IsNull(filter->get_sharedMesh()))
    {
        filter->set_mesh(Mesh::New());
    }
    return filter;
}

MeshCollider* SurfacePart::EnsureMeshCollider(GameObject* target)
{
    MeshCollider* meshCollider = target->GetComponent<MeshCollider>();
    if (!ZozezEngine::IsAlive(meshCollider))
    {
        meshCollider = target->AddComponent<MeshCollider>();
        meshCollider->set_sharedMesh(Mesh::New());
    }
    else if (ZozezEngine::IsNull(meshCollider->get_sharedMesh()))
    {
        meshCollider->set_sharedMesh(Mesh::New());
    }
    return meshCollider;
}

MeshRenderer* SurfacePart::EnsureRenderer(GameObject* target)
{
    MeshRenderer* renderer = target->GetComponent<MeshRenderer>();
    if (!ZozezEngine::IsAlive(renderer))
        renderer = target->AddComponent<MeshRenderer>();
    return renderer;
}

void SurfacePart::EnsureChildren()
{
    // The children have to exist first, because the lookups below are used without a null test.
    // The collider child is given no renderer, only its collider.
    CreateChildren();
    for (GameObject* child : {FindChild(SurfaceDefaults::fillChildName), FindChild(SurfaceDefaults::edgeChildName)})
    {
        EnsureMeshFilter(child);
        EnsureRenderer(child);
    }
    EnsureMeshCollider(FindChild(SurfaceDefaults::colliderChildName));
}

void SurfacePart::ResetChildTransforms()
{
    for (const char* name : kChildNames)
    {
        GameObject* child = FindChild(name);
        if (child == nullptr)
            continue;
        ZozezEngine::Transform* transform = child->get_transform();
        // Vertices are built from node positions in the surface's local space, so an offset, turn
        // or scale on a child would move its mesh away from the curve.
        transform->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, 0.0F));
        transform->set_localRotation(ZozezEngine::Quaternion::get_identity());
        transform->set_localScale(ZozezEngine::Vector3(1.0F, 1.0F, 1.0F));
    }
}

void SurfacePart::DestroyChildren()
{
    // Missing children are made first so that each name below finds an object to destroy.
    CreateChildren();
    for (const char* name : kChildNames)
        ZozezEngine::Object::DestroyImmediate(FindChild(name));
}

void SurfacePart::DestroySharedMaterials(ZozezEngine::Renderer* renderer, bool allowDestroyingAssets)
{
    Managed::Array<ZozezEngine::Material*>* materials = renderer->get_sharedMaterials();
    if (materials == nullptr)
        return;
    for (ZozezEngine::Material* material : *materials)
    {
        // A material used in two slots is no longer alive at the second one and is skipped. Other
        // renderers sharing it lose it too.
        if (ZozezEngine::IsAlive(material))
            ZozezEngine::Object::DestroyImmediate(material, allowDestroyingAssets);
    }
}

Mesh* SurfacePart::SharedMeshOf(GameObject* child)
{
    // Creates nothing, unlike the renderer getters: a missing child, filter or live mesh yields
    // null.
    if (child == nullptr)
        return nullptr;
    MeshFilter* filter = child->GetComponent<MeshFilter>();
    if (!ZozezEngine::IsAlive(filter))
        return nullptr;
    Mesh* mesh = filter->get_sharedMesh();
    return ZozezEngine::IsAlive(mesh) ? mesh : nullptr;
}

SurfacePart::PointList* SurfacePart::GetOutline()
{
    const std::vector<Vector2> positions = surface->NodePositions();
    const std::vector<Vector2> outline = SurfaceShape::BuildOutline(surface->MakeCurve(positions));
    PointList* result = PointList::New(static_cast<int32_t>(positions.size()) + 3);
    for (const Vector2& p : outline)
        result->Add(p);
    return result;
}

void SurfacePart::BuildCollider()
{
    // Without this the collider would keep the shape of an earlier curve.
    if (!surface->HasCurve() || surface->curveSelfIntersects)
    {
        DestroyColliderMesh();
        return;
    }
    EnsureChildren();
    const std::vector<Vector2> positions = surface->NodePositions();
    const std::vector<Vector2> outline = SurfaceShape::BuildOutline(surface->MakeCurve(positions));
    const SurfaceColliderMesh band = SurfaceShape::BuildColliderBand(outline, SurfaceDefaults::colliderDepth);
    auto* mesh = Managed::Cast<Mesh>(GetCollider()->get_sharedMesh());
    // Cleared before the new vertices go in, since old triangles could index past a shorter vertex
    // array. The triangles follow the vertices for the same reason.
    mesh->Clear();
    mesh->set_vertices(ToManagedArray(band.vertices));
    mesh->set_triangles(ToManagedArray(band.triangles));
    ResetChildTransforms();
}

void SurfacePart::DestroyColliderMesh()
{
    CreateChildren();
    GameObject* child = get_ColliderObject();
    MeshCollider* meshCollider = child != nullptr ? child->GetComponent<MeshCollider>() : nullptr;
    if (!ZozezEngine::IsAlive(meshCollider))
        return;
    // Only the mesh goes; the child and its MeshCollider stay. ClearColliderMesh instead keeps the
    // mesh object and empties it.
    ZozezEngine::Object* mesh = meshCollider->get_sharedMesh();
    if (ZozezEngine::IsAlive(mesh))
        ZozezEngine::Object::DestroyImmediate(mesh);
}

void SurfacePart::ClearColliderMesh()
{
    auto* mesh = Managed::Cast<Mesh>(GetCollider()->get_sharedMesh());
    mesh->Clear();
    ResetChildTransforms();
}

MeshCollider* SurfacePart::GetCollider()
{
    // Gives the collider child its component and a mesh first, so callers here use both without a
    // null test.
    EnsureChildren();
    return get_ColliderObject()->GetComponent<MeshCollider>();
}

GameObject* SurfacePart::get_ColliderObject()
{
    return FindChild(SurfaceDefaults::colliderChildName);
}

GameObject* SurfacePart::get_EdgeObject()
{
    return FindChild(SurfaceDefaults::edgeChildName);
}

GameObject* SurfacePart::get_FillObject()
{
    return FindChild(SurfaceDefaults::fillChildName);
}

MeshRenderer* SurfacePart::get_EdgeRenderer()
{
    // May create children and components, while get_EdgeObject only looks and can return null.
    EnsureChildren();
    return FindChild(SurfaceDefaults::edgeChildName)->GetComponent<MeshRenderer>();
}

MeshRenderer* SurfacePart::get_FillRenderer()
{
    EnsureChildren();
    return FindChild(SurfaceDefaults::fillChildName)->GetComponent<MeshRenderer>();
}
