#pragma once
// A mesh as the physics sees one, shared by the physics tests and benchmark: positions,
// sub-meshes and the mesh's own kit meshes, with the mesh hooks of the physics filled
// for it. No test framework here.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"

#include <cstdint>
#include <vector>

// A mesh as the physics sees one: positions, sub-meshes, and the mesh's own kit meshes.
class TestMesh : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("Mesh", kClassIDMesh, NamedObject)
public:
    explicit TestMesh(MemoryLabel label) : NamedObject(label) {}
    // Tells its users it goes away and releases its own kit meshes.
    ~TestMesh() override;

    struct SubMesh
    {
        int32_t topology = kMeshTopologyTriangles;
        std::vector<uint16_t> indices;
    };
    std::vector<Vector3f> vertices;
    std::vector<SubMesh> subMeshes;
    bool readable = true;
    bool wantsPrivateColliderMeshes = false;
    void* sharedKitMesh[2] = {nullptr, nullptr}; // triangle, convex
    std::vector<Object*> users;

    // A cube of 24 vertices (four per face) and 12 triangles, half size h.
    void MakeCube(float h);
    // A flat square of cells x cells quads in the plane y = 0, half size h, facing up.
    void MakeGrid(float h, int cells);
};

// Registers the class (class callbacks) and fills the physics mesh hooks with it.
void RegisterTestMeshClass();
void InstallTestMeshHooks();
