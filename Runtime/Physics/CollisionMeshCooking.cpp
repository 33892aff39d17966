#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"

#include <cstring>
#include <unordered_map>

namespace
{
// Positions compare exactly; +0 and -0 are the same position.
uint64_t PositionKeyPart(float value)
{
    if (value == 0.0F)
        value = 0.0F;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct PositionKey
{
    uint64_t xy;
    uint32_t z;
    bool operator==(const PositionKey& other) const { return xy == other.xy && z == other.z; }
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& key) const { return std::hash<uint64_t>()(key.xy * 31u + key.z); }
};

void AppendStripTriangles(const uint16_t* indices, uint32_t count, std::vector<uint16_t>& out)
{
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        uint16_t a = indices[i];
        uint16_t b = indices[i + 1];
        const uint16_t c = indices[i + 2];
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
    out.vertices.assign(data.vertices, data.vertices + data.vertexCount);
    out.indices.clear();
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
        if (index >= data.vertexCount)
        {
            ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(), "Failed to extract collision data: index out of range.");
            return false;
        }
    }
    WeldCollisionVertices(out);
    return true;
}

void WeldCollisionVertices(CollisionTriangleData& data)
{
    std::unordered_map<PositionKey, uint16_t, PositionKeyHash> seen;
    seen.reserve(data.vertices.size());
    data.remap.resize(data.vertices.size());
    size_t kept = 0;
    for (size_t i = 0; i < data.vertices.size(); ++i)
    {
        const Vector3f& v = data.vertices[i];
        const PositionKey key{(PositionKeyPart(v.x) << 32) | PositionKeyPart(v.y), static_cast<uint32_t>(PositionKeyPart(v.z))};
        auto found = seen.find(key);
        if (found != seen.end())
        {
            data.remap[i] = found->second;
            continue;
        }
        const uint16_t index = static_cast<uint16_t>(kept);
        seen.emplace(key, index);
        data.remap[i] = index;
        data.vertices[kept++] = v;
    }
    data.vertices.resize(kept);
    for (uint16_t& index : data.indices)
        index = data.remap[index];
}

bool CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream)
{
    CollisionTriangleData data;
    if (!ExtractCollisionData(mesh, data))
        return false;
    if (transformType != 0)
        for (Vector3f& vertex : data.vertices)
            vertex = matrix.MultiplyPoint3(vertex);
    // The kit wants two triangles at least.
    if (data.indices.size() == 3)
        data.indices.insert(data.indices.end(), data.indices.begin(), data.indices.begin() + 3);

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
    description.points = data.vertices.data();
    description.triangles = data.indices.data();
    description.flags = Kit::kMesh16BitIndices | ((transformType & 4) != 0 ? Kit::kMeshFlipNormals : 0u);
    description.convexEdgeThreshold = 0.001F;
    return Kit::CookTriangleMesh(description, stream, &GetPhysicsErrorStream());
}

void* CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    MemoryStream stream;
    if (!CookMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    if (convex)
        return sdk->CreateConvexMesh(stream);
    return sdk->CreateTriangleMesh(stream);
}

MemoryStream* CookMeshToStream(Object& mesh, bool convex)
{
    MemoryStream* stream = new MemoryStream();
    if (CookMesh(mesh, convex, Matrix4x4f::identity, 0, *stream))
        return stream;
    delete stream;
    ZZ_LOG_ERROR_OBJECT(mesh.GetInstanceID(), "Failed to cook collision mesh of '%s'.", mesh.GetName());
    return nullptr;
}
