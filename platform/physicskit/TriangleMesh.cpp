/*
 * Wraps the mesh's own vertex and index vectors, uncopied, in a Bullet triangle shape with a
 * bounding-volume tree.
 */
#include "platform/physicskit/TriangleMesh.h"

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{

TriangleMesh::~TriangleMesh()
{
    // The tree shape points at the array, so it goes first.
    delete m_Bvh;
    delete m_Array;
}

void TriangleMesh::Build()
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(GetTriangleCount());
    // Bullet keeps these pointers: fill both vectors before this and don't resize them afterwards.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(GetVertexCount());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_Array = new btTriangleIndexVertexArray();
    m_Array->addIndexedMesh(part, PHY_INTEGER);
    // Quantized bounds, with the tree built here rather than later.
    m_Bvh = new btBvhTriangleMeshShape(m_Array, true, true);
}

} // namespace PhysicsKit
