/*
 * Builds a flat area disc and its outline, and holds the mesh handling that the cone shares. A
 * rebuild finds the meshes, stops if the vertex count and size are unchanged, and otherwise
 * computes new arrays. SetArrays must store these before UploadMeshes runs, since the upload reads
 * only the fields.
 */
#include "game/meshes/effects/AreaDiscMesh.h"

#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/AreaShapeGeometry.h"

#include <algorithm>

using ZozezEngine::IsAlive;
using ZozezEngine::Mesh;
using ZozezEngine::MeshFilter;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
void Upload(Mesh* mesh, Managed::Array<Vector3>* vertices, Managed::Array<Vector2>* uvs,
            Managed::Array<int32_t>* triangles)
{
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    // Normals and bounds are computed from the vertices and triangles, so both must be set by now.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->Optimize();
}
} // namespace

void AreaDiscMesh::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    size = 1.0F;
    segments = 100;
    outlineWidth = 0.3F;
}

void AreaDiscMesh::Awake()
{
    meshFilter = GetComponent<MeshFilter>();
    mesh = IsAlive(meshFilter) ? meshFilter->get_mesh() : nullptr;
}

Mesh* AreaDiscMesh::EnsureMesh()
{
    // Looks the mesh up again when a rebuild comes before Awake or the mesh was destroyed. Without
    // a mesh filter the result is null, which the rebuilds raise as a null reference.
    if (!IsAlive(mesh))
        Awake();
    return mesh;
}

Mesh* AreaDiscMesh::OutlineObjectMesh()
{
    if (!IsAlive(outline))
        return nullptr;
    MeshFilter* filter = outline->GetComponent<MeshFilter>();
    return IsAlive(filter) ? filter->get_mesh() : nullptr;
}

void AreaDiscMesh::Rebuild()
{
    // The object's real type picks the builder, so a call through a disc pointer still builds a
    // cone. The cone's Rebuild must not call this one, which would send it straight back.
    if (AreaConeMesh* cone = Managed::As<AreaConeMesh>(this))
        cone->Rebuild();
    else
        RebuildDisc();
}

void AreaDiscMesh::RebuildDisc()
{
    // The disc is built at size 1 whatever was set, so after the first build only a different
    // vertex count leads to another.
    size = 1.0F;
    if (IsAlive(outline))
        outlineMesh = OutlineObjectMesh();
    Mesh* shape = EnsureMesh();
    if (shape == nullptr)
        Managed::RaiseNullReference("AreaDiscMesh: the shape has no mesh filter");
    // Raised before the test below, which then compares the mesh with the count really built: 100
    // segments match 101 vertices.
    if (segments < AreaShapeGeometry::kMinSegments)
        segments = AreaShapeGeometry::kMinSegments;
    if (shape->get_vertexCount() == segments + 1 && size == lastSize)
        return;
    shape->Clear();
    const int32_t n = segments;
    auto* shapeVertices = Managed::Array<Vector3>::New(n + 1);
    auto* shapeUvs = Managed::Array<Vector2>::New(n + 1);
    auto* shapeTriangles = Managed::Array<int32_t>::New(3 * n);
    AreaShapeGeometry::DiscVertices(n, size, shapeVertices->Data());
    AreaShapeGeometry::DiscTriangles(n, shapeTriangles->Data());
    AreaShapeGeometry::PlanarUvs(shapeVertices->Data(), n + 1, shapeUvs->Data());
    Managed::Array<Vector3>* rimVertices = nullptr;
    Managed::Array<Vector2>* rimUvs = nullptr;
    Managed::Array<int32_t>* rimTriangles = nullptr;
    if (IsAlive(outlineMesh))
    {
        rimVertices = Managed::Array<Vector3>::New(n + 1);
        rimUvs = Managed::Array<Vector2>::New(n + 1);
        rimTriangles = Managed::Array<int32_t>::New(3 * n);
        // The outline gets its own copies at the shape's size; outlineWidth plays no part here,
        // unlike in the cone.
        std::copy(shapeVertices->begin(), shapeVertices->end(), rimVertices->begin());
        std::copy(shapeUvs->begin(), shapeUvs->end(), rimUvs->begin());
        std::copy(shapeTriangles->begin(), shapeTriangles->end(), rimTriangles->begin());
    }
    SetArrays(shapeVertices, shapeUvs, shapeTriangles, rimVertices, rimUvs, rimTriangles);
    UploadMeshes();
    lastSize = size;
}

void AreaDiscMesh::SetArrays(Managed::Array<Vector3>* shapeVertices, Managed::Array<Vector2>* shapeUvs,
                             Managed::Array<int32_t>* shapeTriangles, Managed::Array<Vector3>* rimVertices,
                             Managed::Array<Vector2>* rimUvs, Managed::Array<int32_t>* rimTriangles)
{
    // Only the references are stored, so one array may serve both shape and outline, as the cone's
    // uvs and triangles do.
    vertices = shapeVertices;
    uvs = shapeUvs;
    triangles = shapeTriangles;
    outlineVertices = rimVertices;
    outlineUvs = rimUvs;
    outlineTriangles = rimTriangles;
}

void AreaDiscMesh::UploadMeshes()
{
    // The rim vertices are null when the build found no outline mesh. The shape's mesh has no such
    // test: callers get it through EnsureMesh first.
    if (IsAlive(outlineMesh) && outlineVertices != nullptr)
        Upload(outlineMesh, outlineVertices, outlineUvs, outlineTriangles);
    Upload(mesh, vertices, uvs, triangles);
}

void AreaDiscMesh::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter>(attribute);
}
