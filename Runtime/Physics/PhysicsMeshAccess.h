#pragma once
// What the physics asks of meshes, which live in a library above it: vertex positions
// and sub-meshes for cooking, the flag that asks colliders for private kit meshes, the
// mesh's cached kit meshes, its list of users (which the mesh tells
// "OnDidModifyMeshDelete" when it goes away), and a game object's local bounds from its
// renderer or mesh (joints place their anchor with it). The mesh library fills the slots at
// start-up; while they are empty no mesh has data and mesh colliders get no shape.
// Main thread.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class AABB;
class Object;
namespace Zozez
{
class GameObject;
}

// Sub-mesh topologies.
enum PhysicsMeshTopology : int32_t
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

struct PhysicsSubMesh
{
    int32_t topology = kMeshTopologyTriangles;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
};

// A view of a mesh's data, valid until the mesh changes.
struct PhysicsMeshData
{
    const Vector3f* vertices = nullptr;
    uint32_t vertexCount = 0;
    bool readable = true; // false: the data is not kept on the CPU
    std::vector<PhysicsSubMesh> subMeshes;
};

struct PhysicsMeshHooks
{
    // False when the object is not a mesh the library knows.
    bool (*getMeshData)(Object& mesh, PhysicsMeshData& out) = nullptr;
    bool (*wantsPrivateColliderMeshes)(Object& mesh) = nullptr;
    // The mesh's own kit mesh of a kind, made through the physics module on first use and
    // kept by the mesh; an opaque kit mesh pointer, or null.
    void* (*getSharedKitMesh)(Object& mesh, bool convex) = nullptr;
    void (*linkUser)(Object& mesh, Object& user) = nullptr;
    void (*unlinkUser)(Object& mesh, Object& user) = nullptr;
    // The instance identifier of a mesh filter's shared mesh (0 for none).
    int32_t (*getMeshFilterMesh)(Object& meshFilter) = nullptr;
    // The game object's local bounds: its enabled renderer's (on an active game object) in
    // the game object's space, else its mesh filter's mesh bounds; false and a zero box
    // without either.
    bool (*calculateGameObjectLocalBounds)(Zozez::GameObject& gameObject, AABB& out) = nullptr;
};

PhysicsMeshHooks& GetPhysicsMeshHooks();

// Names the mesh class for references to meshes ("PPtr<Mesh>") without its header.
struct MeshClassName
{
    static int32_t GetClassIDStatic() { return kClassIDMesh; }
    static const char* GetClassStringStatic() { return "Mesh"; }
};
using MeshReference = PPtr<MeshClassName>;

// The live mesh a reference names, or null.
Object* ResolveMeshReference(const MeshReference& reference);
