#pragma once
// Rebuilding one mesh from a list of (mesh, submesh, transform) instances: all vertices of
// the usable sources one after another, the chosen submeshes' triangles merged into one
// submesh or kept one per instance. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    int32_t vertexOffset = 0;
};

// Returns false (the target unchanged) after an error; warnings skip instances.
bool CombineMeshes(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes, bool useMatrices);
void CombineMeshVertices(const CombineInstance* instances, size_t count, const char* targetName, Mesh& target,
                         bool useMatrices);
void CombineMeshIndices(const CombineInstance* instances, size_t count, Mesh& target, bool mergeSubMeshes);
// Appends one instance's triangles (offset, reversed for a mirroring transform); returns
// their number; the running offset advances by the mesh's vertex count.
size_t CollectInstanceTriangles(const CombineInstance& instance, uint32_t& runningOffset, std::vector<uint16_t>& out);
