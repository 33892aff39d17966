#pragma once
// Turning a render mesh into a kit collision mesh: the triangles are extracted (strips
// unrolled, degenerate triangles dropped), equal vertices welded, then the kit's
// cooking writes a cooked stream from which the kit makes a triangle or convex mesh.
// Main thread (the mesh data is read without locks).

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class MemoryStream;
class Object;

struct CollisionTriangleData
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices; // three per triangle
    std::vector<uint16_t> remap;   // old vertex -> welded vertex
};

// False for a mesh without vertices (silently), unreadable data or a non-triangle sub-mesh (logged).
bool ExtractCollisionData(Object& mesh, CollisionTriangleData& out);
// Merges vertices whose positions compare equal as floats (the first survives, the kept ones
// in their order) through a chained hash of their bit patterns, and renumbers the triangles.
// The remap gives every old vertex its new index. False, with positions and triangles as
// they were, when nothing was merged.
bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<uint16_t>& triangles, std::vector<uint16_t>& remap);
// Cooks into the stream; transformType 0 means the matrix is not applied, bit 2 (mirrored)
// flips the triangles' normals.
bool CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream);
// A kit mesh (opaque: triangle or convex by the flag) cooked from the mesh; null on failure.
void* CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType);
// A new owning stream with the untransformed mesh cooked into it, also when cooking failed
// (then it holds nothing the kit makes a mesh of; the cooking logged why).
MemoryStream* CookMeshToStream(Object& mesh, bool convex);
