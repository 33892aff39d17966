/*
 * Stands in for an engine mesh in memory, so that mesh colliders can be fed without assets.
 * InstallTestMeshHooks puts the local functions into the physics' hook table, and these cast the
 * object they get to TestMesh without a check. Vertex and index data go out as pointers into the
 * mesh's own vectors, while kit meshes are made on first request and stay in sharedKitMesh until
 * the destructor. The link hooks maintain the user list that the destructor notifies.
 */
#include "tests/Runtime/Physics/PhysicsTestMesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>

namespace
{
bool MeshData(Object& object, PhysicsMeshData& out)
{
    TestMesh& mesh = static_cast<TestMesh&>(object);
    // Borrowed pointer: resizing the mesh's vertices or indices after this call can leave the data
    // in out dangling.
    out.vertices = mesh.vertices.data();
    out.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    out.readable = mesh.readable;
    // The caller may pass the same struct again; without the clear, sub-meshes of an earlier call
    // would pile up.
    out.subMeshes.clear();
    for (const TestMesh::SubMesh& subMesh : mesh.subMeshes)
        out.subMeshes.push_back(
            {subMesh.topology, subMesh.indices.data(), static_cast<uint32_t>(subMesh.indices.size())});
    return true;
}

bool MeshWantsPrivate(Object& object)
{
    return static_cast<TestMesh&>(object).wantsPrivateColliderMeshes;
}

void* MeshSharedKitMesh(Object& object, bool convex)
{
    TestMesh& mesh = static_cast<TestMesh&>(object);
    // A reference, so the mesh created below is stored in the TestMesh itself. A filled slot is
    // returned as it is, so build the geometry before the first request; a null result is tried
    // again next time.
    void*& slot = mesh.sharedKitMesh[convex ? 1 : 0];
    if (slot == nullptr)
        slot = GetIPhysics()->CreateKitMeshFromMesh(mesh, convex, Matrix4x4f::identity, 0);
    return slot;
}

void MeshLinkUser(Object& mesh, Object& user)
{
    static_cast<TestMesh&>(mesh).users.push_back(&user);
}

void MeshUnlinkUser(Object& object, Object& user)
{
    std::vector<Object*>& users = static_cast<TestMesh&>(object).users;
    // Removes every entry of this user, even if it was linked twice; an unknown user changes
    // nothing.
    users.erase(std::remove(users.begin(), users.end(), &user), users.end());
}

} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(TestMesh, false)

TestMesh::~TestMesh()
{
    // Users unlink themselves while they hear about it.
    const std::vector<Object*> listeners = users;
    // Walks the copy because MeshUnlinkUser erases from users, which would invalidate the
    // iterators of a loop over it.
    for (Object* user : listeners)
    {
        MessageData data;
        data.SetObject(this, kClassIDMesh);
        SendMessageToObject(*user, kOnDidModifyMeshDelete, data);
    }
    // Comes after the messages, so users hear of the deletion while the kit meshes still exist.
    if (IPhysics* physics = GetIPhysics())
    {
        physics->ReleaseKitTriangleMesh(sharedKitMesh[0]);
        physics->ReleaseKitConvexMesh(sharedKitMesh[1]);
    }
}

void TestMesh::MakeCube(float h)
{
    // Faces run +x, -x, +y, -y, +z, -z. The corners are ordered so that (b - a) x (c - a) points
    // out of the cube.
    static const float kCorners[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
    };
    vertices.clear();
    subMeshes.assign(1, SubMesh());
    for (int face = 0; face < 6; ++face)
    {
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
            vertices.emplace_back(kCorners[face][corner][0] * h, kCorners[face][corner][1] * h,
                                  kCorners[face][corner][2] * h);
        // Splits the face along the diagonal from corner 0 to corner 2: face 2 has base 8 and
        // gives 8, 9, 10 and 8, 10, 11.
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        subMeshes[0].indices.insert(subMeshes[0].indices.end(), quad, quad + 6);
    }
}

void TestMesh::MakeGrid(float h, int cells)
{
    vertices.clear();
    subMeshes.assign(1, SubMesh());
    // Needs cells of at least 1. With h = 2 and cells = 4 a cell is 1 wide and the 25 vertices
    // span -2 to 2.
    const float cell = 2.0F * h / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            vertices.emplace_back(-h + cell * static_cast<float>(x), 0.0F, -h + cell * static_cast<float>(z));
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            // Indices are 16 bits wide, so (cells + 1) squared must not exceed 65536, which allows
            // up to 255 cells.
            const uint16_t a = static_cast<uint16_t>(z * row + x);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + row);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            // Going +z before +x makes the normals point to +y. With 2 cells, x = z = 1 gives 4,
            // 7, 5 and 5, 7, 8.
            const uint16_t quad[6] = {a, c, b, b, c, d};
            subMeshes[0].indices.insert(subMeshes[0].indices.end(), quad, quad + 6);
        }
}

void RegisterTestMeshClass()
{
    RegisterClassCallbacks(kClassIDMesh, &TestMesh::RegisterClass);
}

void InstallTestMeshHooks()
{
    PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    hooks.getMeshData = &MeshData;
    hooks.wantsPrivateColliderMeshes = &MeshWantsPrivate;
    hooks.getSharedKitMesh = &MeshSharedKitMesh;
    hooks.linkUser = &MeshLinkUser;
    hooks.unlinkUser = &MeshUnlinkUser;
}
