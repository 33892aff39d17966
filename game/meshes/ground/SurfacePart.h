#pragma once
// SurfacePart: the base of a ground surface's builders and itself its collider builder.
// Keeps the three named children with their components and builds the collider band that
// extrudes the outline along z. Children are made on demand and only DestroyChildren
// removes them. Main thread.

#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Vector2.h"

#include "platform/runtime/List.h"

class GroundSurface;
class SurfaceBounds;
class SurfaceNode;
class SurfaceTexture;

class SurfacePart : public System::Object
{
    ZZ_CLASS(SurfacePart, System::Object);

public:
    using NodeList = System::Collections::Generic::List<SurfaceNode*>;
    using TextureList = System::Collections::Generic::List<SurfaceTexture*>;
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector2>;

    ZZ_PRIVATE_FIELD(GroundSurface*, surface);

    static SurfacePart* New(GroundSurface* owner);
    void Init(GroundSurface* owner) { surface = owner; }

    NodeList* get_Nodes();
    ZZ_METHOD(get_Nodes);
    SurfaceBounds* get_Bounds();
    ZZ_METHOD(get_Bounds);
    TextureList* get_Textures();
    ZZ_METHOD(get_Textures);

    void CreateChildren();
    ZZ_METHOD(CreateChildren);
    void EnsureChildren();
    ZZ_METHOD(EnsureChildren);
    void ResetChildTransforms();
    ZZ_METHOD(ResetChildTransforms);
    void DestroyChildren();
    ZZ_METHOD(DestroyChildren);

    // The band from the outline, or the mesh destroyed for a curve without two nodes or one
    // that crosses itself.
    void BuildCollider();
    ZZ_METHOD(BuildCollider);
    void DestroyColliderMesh();
    ZZ_METHOD(DestroyColliderMesh);
    void ClearColliderMesh();
    ZZ_METHOD(ClearColliderMesh);
    ZozezEngine::MeshCollider* GetCollider();
    ZZ_METHOD(GetCollider);

    // The outline polygon the fill and the collider share (implicitly closed).
    PointList* GetOutline();
    ZZ_METHOD(GetOutline);
    PointList* GetOutlinePoints() { return GetOutline(); }
    ZZ_METHOD(GetOutlinePoints);

    ZozezEngine::GameObject* get_ColliderObject();
    ZZ_METHOD(get_ColliderObject);
    ZozezEngine::GameObject* get_EdgeObject();
    ZZ_METHOD(get_EdgeObject);
    ZozezEngine::GameObject* get_FillObject();
    ZZ_METHOD(get_FillObject);
    ZozezEngine::MeshRenderer* get_EdgeRenderer();
    ZZ_METHOD(get_EdgeRenderer);
    ZozezEngine::MeshRenderer* get_FillRenderer();
    ZZ_METHOD(get_FillRenderer);

    // A filter holding a mesh (a new one when it has none).
    static ZozezEngine::MeshFilter* EnsureMeshFilter(ZozezEngine::GameObject* target);
    ZZ_METHOD(EnsureMeshFilter);
    // A collider holding a mesh (a new one when it has none).
    static ZozezEngine::MeshCollider* EnsureMeshCollider(ZozezEngine::GameObject* target);
    ZZ_METHOD(EnsureMeshCollider);
    static ZozezEngine::MeshRenderer* EnsureRenderer(ZozezEngine::GameObject* target);
    ZZ_METHOD(EnsureRenderer);

protected:
    // Every live shared material of the renderer, destroyed immediately.
    static void DestroySharedMaterials(ZozezEngine::Renderer* renderer, bool allowDestroyingAssets);
    // The named child of the surface, or null.
    ZozezEngine::GameObject* FindChild(const char* name);
    ZozezEngine::Mesh* SharedMeshOf(ZozezEngine::GameObject* child);
};
