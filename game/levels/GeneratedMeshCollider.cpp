/*
 * Turns a ground outline into a mesh collider in three steps: Start fetches the points,
 * BuildCollider makes the band and finds the child that receives it, and AssignBand hands the mesh
 * over. The last two are static and work on the object or collider they are given, so they need no
 * instance of this component. The collider child has to exist beforehand, as nothing here creates
 * it.
 */
#include "game/levels/GeneratedMeshCollider.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "game/meshes/ground/SurfaceFill.h"
#include "game/meshes/ground/SurfaceMeshArrays.h"
#include "game/meshes/ground/SurfacePart.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <vector>

using ZozezEngine::IsAlive;

void GeneratedMeshCollider::Start()
{
    ShapeComponent* surface = get_gameObject()->GetComponent<ShapeComponent>();
    SurfacePart* shape = IsAlive(surface) ? surface->get_Shape() : nullptr;
    // A surface of fewer than two nodes gives an empty outline: an empty band.
    if (shape == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString(
            ("GeneratedMeshCollider: '" + Managed::ToUtf8(get_gameObject()->get_name()) + "' has no ground shape")
                .c_str()));
        return;
    }
    BuildCollider(get_gameObject(), shape->GetOutlinePoints());
}

void GeneratedMeshCollider::BuildCollider(ZozezEngine::GameObject* gameObject, PointList* points)
{
    std::vector<ZozezEngine::Vector2> outline;
    // A null list is treated like an empty one: the band is still built from no points and
    // assigned, which replaces the mesh the collider had.
    if (points != nullptr)
        for (ZozezEngine::Vector2 p : *points)
            outline.push_back(p);
    const SurfaceColliderMesh band = SurfaceShape::BuildColliderBand(outline, SurfaceDefaults::colliderDepth);
    ZozezEngine::Transform* child =
        gameObject->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    ZozezEngine::MeshCollider* collider =
        IsAlive(child) ? child->get_gameObject()->GetComponent<ZozezEngine::MeshCollider>() : nullptr;
    // A missing child and a child without a mesh collider both arrive here as null. The check
    // stands before the first write to the scene.
    if (!IsAlive(collider))
    {
        ZozezEngine::Debug::LogError(
            Managed::NewString(("GeneratedMeshCollider: '" + Managed::ToUtf8(gameObject->get_name()) + "' has no " +
                                SurfaceDefaults::colliderChildName + " with a mesh collider")
                                   .c_str()));
        return;
    }
    AssignBand(collider, band);
    collider->get_gameObject()->set_layer(
        ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kGroundLayer)));
}

void GeneratedMeshCollider::AssignBand(ZozezEngine::MeshCollider* collider, const SurfaceColliderMesh& band)
{
    // Vertices go in before triangles because the engine checks the indices against the vertices
    // the mesh already has. The collider gets the mesh only once both are filled in.
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    mesh->set_vertices(ToManagedArray(band.vertices));
    mesh->set_triangles(ToManagedArray(band.triangles));
    collider->set_sharedMesh(mesh);
    ZozezEngine::Transform* transform = collider->get_transform();
    // With the child at the identity, the band's coordinates are read in the parent's space: a
    // vertex at (2, 1, 0) lies at (2, 1, 0) of the ground object, whatever offset, turn or scale
    // the child had before.
    transform->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, 0.0F));
    transform->set_localRotation(ZozezEngine::Quaternion::get_identity());
    transform->set_localScale(ZozezEngine::Vector3(1.0F, 1.0F, 1.0F));
}

void GeneratedMeshCollider::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<GroundSurface>(attribute);
}
