#pragma once
// The cooked mesh byte format (little-endian):
//   triangle mesh: "ZKTM", version, vertex count, triangle count, xyz floats, 3 uint32 per triangle
//   cloth mesh:    "ZKCL", version, vertex count, triangle count, flags, then as a triangle mesh
//   convex mesh:   "ZKCM", version, point count, triangle count, xyz floats, 3 uint32 per
//                  triangle, volume, centre of mass (3 floats), inertia (9 floats)
// Readers check every count against limits and every index against the vertex count,
// and read in bounded chunks so a lying count cannot force a large allocation.

#include <cstdint>
#include <string>
#include <vector>

namespace PhysicsKit
{
class Stream;
}

namespace PhysicsKit::detail
{

constexpr uint32_t kCookedVersion = 1;
constexpr uint32_t kMaxCookedVertices = 1u << 24;
constexpr uint32_t kMaxCookedTriangles = 1u << 24;

struct CookedTriangleMesh
{
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

struct CookedConvexMesh
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    float volume = 0.0f;
    float centerOfMass[3] = {};
    float inertia[9] = {};
};

bool WriteCookedTriangleMesh(Stream& stream, const CookedTriangleMesh& mesh);
bool WriteCookedConvexMesh(Stream& stream, const CookedConvexMesh& mesh);
bool WriteCookedClothMesh(Stream& stream, const CookedTriangleMesh& mesh, uint32_t flags);
// False with a reason when the bytes are truncated, corrupt or of another kind.
bool ReadCookedTriangleMesh(Stream& stream, CookedTriangleMesh& mesh, std::string& error);
bool ReadCookedConvexMesh(Stream& stream, CookedConvexMesh& mesh, std::string& error);
bool ReadCookedClothMesh(Stream& stream, CookedTriangleMesh& mesh, uint32_t& flags, std::string& error);

} // namespace PhysicsKit::detail
