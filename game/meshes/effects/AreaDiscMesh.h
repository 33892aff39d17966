#pragma once
// AreaDiscMesh: the flat disc that draws an area effect's reach, with an optional outline
// object showing a copy of the same fan (made larger by its scale). The base of the area
// shapes: it owns the mesh, the outline mesh and the change check; AreaConeMesh replaces the
// geometry. Rebuild dispatches to the shape's own class. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

class AreaDiscMesh : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AreaDiscMesh, ZozezEngine::MonoBehaviour);
    // Its mesh is the mesh filter's own instance on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&AreaDiscMesh::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr int32_t kKindDisc = 0;
    static constexpr int32_t kKindCone = 1;

    ZZ_FIELD(int32_t, shapeKind);
    ZZ_FIELD(ZozezEngine::Transform*, followTarget);
    ZZ_FIELD(ZozezEngine::GameObject*, outline);
    // Disc: radius (always 1 after a rebuild); cone: the length of its two edges.
    ZZ_FIELD(float, size);
    ZZ_FIELD(int32_t, segments);
    ZZ_FIELD(float, outlineWidth);
    ZZ_FIELD(ZozezEngine::MeshFilter*, meshFilter);
    // Cone only: the outline's cap radius, written by the cone's rebuild.
    ZZ_FIELD(float, outlineRadius);
    ZZ_PRIVATE_FIELD(float, lastSize);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, mesh);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, outlineMesh);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::Vector3>*, vertices);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::Vector2>*, uvs);
    ZZ_PRIVATE_FIELD(Managed::Array<int32_t>*, triangles);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::Vector3>*, outlineVertices);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::Vector2>*, outlineUvs);
    ZZ_PRIVATE_FIELD(Managed::Array<int32_t>*, outlineTriangles);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Takes the object's mesh filter and its own mesh.
    void Awake();
    ZZ_METHOD(Awake);

    // The geometry of the shape's class: RebuildDisc here, the cone's for an AreaConeMesh.
    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Radius 1 (the visible size comes from the scale); nothing when the mesh already has
    // segments + 1 vertices and the size is unchanged.
    void RebuildDisc();

protected:
    ZozezEngine::Mesh* GetOutlineMesh() { return outlineMesh; }
    // The filter's mesh, taken now when the object was not awake yet (an inactive template).
    ZozezEngine::Mesh* EnsureMesh();
    // The outline object's own mesh, or null.
    ZozezEngine::Mesh* OutlineObjectMesh();
    // Gives the outline mesh (when there is one) and then the shape its arrays.
    void UploadMeshes();
    void SetArrays(Managed::Array<ZozezEngine::Vector3>* shapeVertices, Managed::Array<ZozezEngine::Vector2>* shapeUvs,
                   Managed::Array<int32_t>* shapeTriangles, Managed::Array<ZozezEngine::Vector3>* rimVertices,
                   Managed::Array<ZozezEngine::Vector2>* rimUvs, Managed::Array<int32_t>* rimTriangles);
    void SetLastSize(float value) { lastSize = value; }
    float GetLastSize() const { return lastSize; }
    void SetOutlineMesh(ZozezEngine::Mesh* value) { outlineMesh = value; }
};
