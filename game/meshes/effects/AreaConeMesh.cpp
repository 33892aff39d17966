/*
 * Builds an area cone as one strip, with a wider copy for the outline when there is an outline
 * mesh. Update runs the rebuild each frame; it returns early while the inputs match those of the
 * last build, and otherwise fills new arrays, hands them to the base with SetArrays and then
 * uploads them.
 */
#include "game/meshes/effects/AreaConeMesh.h"

#include "game/meshes/effects/AreaShapeGeometry.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Mesh;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

void AreaConeMesh::Ctor()
{
    AreaDiscMesh::Ctor();
    size = 1.0F;
    segments = 100;
    outlineWidth = 0.3F;
    coneAngle = 90.0F;
    baseHeight = 1.0F;
}

void AreaConeMesh::Rebuild()
{
    if (!IsAlive(GetOutlineMesh()) && IsAlive(outline))
        SetOutlineMesh(OutlineObjectMesh());
    Mesh* shape = EnsureMesh();
    if (shape == nullptr)
        Managed::RaiseNullReference("AreaConeMesh: the shape has no mesh filter");
    if (shape->get_vertexCount() == 2 * segments && size == GetLastSize() && coneAngle == lastAngle &&
        baseHeight == lastBaseHeight)
        return;
    if (segments < AreaShapeGeometry::kMinSegments)
        segments = AreaShapeGeometry::kMinSegments;
    // The odd count stays in the field, so the early return holds on the next frame: 100 becomes
    // 101 here, and 202 vertices then match 2 * 101.
    if (segments % 2 == 0)
        segments += 1;
    shape->Clear();
    const int32_t n = segments;

    const AreaShapeGeometry::ConeFrame frame = AreaShapeGeometry::MakeConeFrame(size, coneAngle, baseHeight);
    capCentre = frame.capCentre;
    auto* shapeVertices = Managed::Array<Vector3>::New(2 * n);
    auto* shapeUvs = Managed::Array<Vector2>::New(2 * n);
    // A strip over 2n vertices has 2n - 2 triangles: 101 segments give 200, so 600 indices.
    auto* shapeTriangles = Managed::Array<int32_t>::New(6 * n - 6);
    AreaShapeGeometry::ConeVertices(n, frame, shapeVertices->Data());
    AreaShapeGeometry::ConeTriangles(n, shapeTriangles->Data());
    AreaShapeGeometry::PlanarUvs(shapeVertices->Data(), 2 * n, shapeUvs->Data());

    Managed::Array<Vector3>* rimVertices = nullptr;
    if (IsAlive(GetOutlineMesh()))
    {
        const AreaShapeGeometry::ConeFrame wide = AreaShapeGeometry::WidenConeFrame(frame, outlineWidth);
        outlineRadius = wide.capRadius;
        rimVertices = Managed::Array<Vector3>::New(2 * n);
        AreaShapeGeometry::ConeVertices(n, wide, rimVertices->Data());
    }
    // The outline can share the shape's uvs and triangles because both strips have the same vertex
    // count and order.
    SetArrays(shapeVertices, shapeUvs, shapeTriangles, rimVertices, shapeUvs, shapeTriangles);
    UploadMeshes();
    SetLastSize(size);
    lastAngle = coneAngle;
    lastBaseHeight = baseHeight;
}
