/*
 * Copies a mesh's triangles out through the mesh hooks, welds them and has the kit cook them into
 * a stream. ExtractCollisionData does the copying, checking and welding, and CookMesh applies the
 * matrix and fills the kit's description. CreateKitMeshFromMesh then makes a kit mesh from the
 * stream, while CookMeshToStream hands the stream itself to its caller. The steps work on copied
 * vertices and indices, so welding and transforming leave the source mesh as it was.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"

#include <cstring>

namespace
{
void AppendStripTriangles(const uint16_t* indices, uint32_t count, std::vector<uint16_t>& out)
{
    // Written as i + 2 < count so that counts below two do not wrap around in unsigned arithmetic.
    // The strip 0 1 2 3 gives the triangles (0,1,2) and (2,1,3).
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        uint16_t a = indices[i];
        uint16_t b = indices[i + 1];
        const uint16_t c = indices[i + 2];
        // A skipped triangle still advances i, so the winding of the ones after it stays right.
        if (a == b || b == c || a == c)
            continue;
        // Every other triangle of a strip turns the other way round.
        if (i & 1u)
            std::swap(a, b);
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
}
} // namespace

bool ExtractCollisionData(Object& mesh, CollisionTriangleData& out)
{
    const PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    PhysicsMeshData data;
    if (hooks.getMeshData == nullptr || !hooks.getMeshData(mesh, data) || data.vertexCount == 0)
        return false;
    if (!data.readable)
    {
        ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(),
                            "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible");
        return false;
    }
    // From here on a failure leaves the output partly filled, so it is meaningful only when the
    // result is true.
    out.vertices.assign(data.vertices, data.vertices + data.vertexCount);
    out.indices.clear();
    // The sub-meshes index one shared vertex array, so their indices are joined without an offset.
    for (const PhysicsSubMesh& subMesh : data.subMeshes)
    {
        if (subMesh.topology == kMeshTopologyTriangles)
        {
            // Whole triangles only; a trailing partial triangle is not one.
            const uint32_t count = subMesh.indexCount - subMesh.indexCount % 3;
            out.indices.insert(out.indices.end(), subMesh.indices, subMesh.indices + count);
        }
        else if (subMesh.topology == kMeshTopologyTriangleStrip)
        {
            AppendStripTriangles(subMesh.indices, subMesh.indexCount, out.indices);
        }
        else
        {
            ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(), "Failed to extract collision data: non-triangle mesh.");
            return false;
        }
    }
    // Indices that name no vertex would reach the kit as garbage.
    for (uint16_t index : out.indices)
    {
        // This has to precede the welding, which uses each index directly as a position in the
        // remap.
        if (index >= data.vertexCount)
        {
            ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(), "Failed to extract collision data: index out of range.");
            return false;
        }
    }
    // A mesh with nothing to merge is as good as a welded one.
    WeldVertices(out.vertices, out.indices, out.remap);
    return true;
}

bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<uint16_t>& triangles, std::vector<uint16_t>& remap)
{
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    remap.resize(count);
    // A power of two lets the hash be cut down with a mask: 5 vertices give 8 heads and mask 7. No
    // vertices still give one head.
    uint32_t heads = 1;
    while (heads < count)
        heads <<= 1;
    // One block: the chain heads, then one link per kept vertex; -1 ends a chain.
    std::vector<int32_t> table(size_t(heads) + count, -1);
    int32_t* const head = table.data();
    int32_t* const next = table.data() + heads;
    auto hashOf = [heads](const Vector3f& v)
    {
        uint32_t x, y, z;
        std::memcpy(&x, &v.x, 4);
        std::memcpy(&y, &v.y, 4);
        std::memcpy(&z, &v.z, 4);
        // The unsigned arithmetic wraps on overflow, which is harmless because a collision only
        // lengthens a chain; the float comparison decides equality.
        const uint32_t h = (x + 11u * y - 17u * z) & 0x7FFFFFFFu;
        return (h ^ (h >> 12) ^ (h >> 22)) & (heads - 1u);
    };
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f v = vertices[i];
        const uint32_t bucket = hashOf(v);
        int32_t found = -1;
        // Chains hold indices of kept vertices, which are already in their final places. A
        // position with a NaN equals nothing, not even itself, and is kept.
        for (int32_t k = head[bucket]; k >= 0 && found < 0; k = next[k])
            if (vertices[k].x == v.x && vertices[k].y == v.y && vertices[k].z == v.z)
                found = k;
        if (found >= 0)
        {
            remap[i] = static_cast<uint16_t>(found);
            continue;
        }
        // Packing in place is possible because kept never exceeds i, so no unread vertex is
        // overwritten. Positions P Q P R give the remap 0 1 0 2 and three kept vertices.
        vertices[kept] = v;
        remap[i] = static_cast<uint16_t>(kept);
        next[kept] = head[bucket];
        head[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }
    // With nothing merged each vertex was written back to its own place and the remap is the
    // identity, so the triangles need no change.
    if (kept == count)
        return false;
    vertices.resize(kept);
    for (uint16_t& index : triangles)
        index = remap[index];
    return true;
}

bool CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream)
{
    CollisionTriangleData data;
    if (!ExtractCollisionData(mesh, data))
        return false;
    // The matrix is applied after welding, so equal vertices are transformed once.
    if (transformType != 0)
        for (Vector3f& vertex : data.vertices)
            vertex = matrix.MultiplyPoint3(vertex);
    // The kit wants two triangles at least.
    if (data.indices.size() == 3)
        data.indices.insert(data.indices.end(), data.indices.begin(), data.indices.begin() + 3);

    // A convex mesh is cooked from the points alone; the indices and the flip bit play no part.
    if (convex)
    {
        KitConvexMeshDesc description;
        description.numVertices = static_cast<uint32_t>(data.vertices.size());
        description.pointStrideBytes = sizeof(Vector3f);
        description.points = data.vertices.data();
        description.flags = Kit::kConvexComputeHull;
        return Kit::CookConvexMesh(description, stream, &GetPhysicsErrorStream());
    }
    KitTriangleMeshDesc description;
    description.numVertices = static_cast<uint32_t>(data.vertices.size());
    description.numTriangles = static_cast<uint32_t>(data.indices.size() / 3);
    description.pointStrideBytes = sizeof(Vector3f);
    description.triangleStrideBytes = 3 * sizeof(uint16_t);
    // The description only points into the local data, which has to stay alive until the cooking
    // returns.
    description.points = data.vertices.data();
    description.triangles = data.indices.data();
    // Only the bit of value 4 matters here: transform types 4 and 5 flip the normals, 1 and 2 do
    // not.
    description.flags = Kit::kMesh16BitIndices | ((transformType & 4) != 0 ? Kit::kMeshFlipNormals : 0u);
    description.convexEdgeThreshold = 0.001F;
    return Kit::CookTriangleMesh(description, stream, &GetPhysicsErrorStream());
}

void* CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    // Tested first, so that no cooking is done when there is nothing to make the mesh with.
    if (sdk == nullptr)
        return nullptr;
    MemoryStream stream;
    if (!CookMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    // The result is untyped, so the caller has to remember the convex flag to cast it back.
    if (convex)
        return sdk->CreateConvexMesh(stream);
    return sdk->CreateTriangleMesh(stream);
}

MemoryStream* CookMeshToStream(Object& mesh, bool convex)
{
    // The stream goes back whether or not the cook succeeded: a failed one holds nothing the
    // kit makes a mesh of, and the cooking has logged why.
    MemoryStream* stream = new MemoryStream();
    CookMesh(mesh, convex, Matrix4x4f::identity, 0, *stream);
    return stream;
}
