#pragma once
// GeneratedMeshCollider: the physical body of a run-time-shaped piece of ground. At its start
// it takes the fill outline of the ground surface on its own game object, extrudes it into
// the closed collider band (SurfaceShape::BuildColliderBand, shared with the ground surfaces
// and the level data's terrain pieces) and gives the band to the mesh collider of the
// surface's collider child, which it resets to the identity and puts on the ground layer.
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

struct SurfaceColliderMesh;
namespace ZozezEngine
{
class MeshCollider;
}

class GeneratedMeshCollider : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GeneratedMeshCollider, ZozezEngine::MonoBehaviour);
    // Extrudes the outline of the ground surface on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&GeneratedMeshCollider::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector2>;

    void Start();
    ZZ_METHOD(Start);
    // Without the collider child or its mesh collider it logs an error and changes nothing.
    static void BuildCollider(ZozezEngine::GameObject* gameObject, PointList* points);
    ZZ_METHOD(BuildCollider);
    // A new mesh of the band as the collider's shared mesh, its object's local transform reset.
    static void AssignBand(ZozezEngine::MeshCollider* collider, const SurfaceColliderMesh& band);
};
