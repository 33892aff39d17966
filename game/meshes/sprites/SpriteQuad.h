#pragma once
// SpriteQuad: shows one atlas sprite as a four-vertex mesh on its object's mesh filter,
// sized from the sprite's reference pixels and scale, placed by its placement terms,
// textured with its atlas rectangle, and optionally fits the box collider to the mesh.
// It rebuilds only when size or placement change, onto a fresh mesh (the one it replaces
// is left to the scene's unused-asset collection: sharers such as the animator's frames
// keep theirs); the mesh it last built goes with the component unless it was handed to a
// sharer (ReleaseMesh). MeshlessSpriteQuad keeps the sizes but builds nothing.
// Main thread.

#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"

class AtlasSprite;
class SpriteAtlas;
namespace ZozezEngine
{
class MeshFilter;
} // namespace ZozezEngine

class SpriteQuad : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpriteQuad, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, spriteName);
    ZZ_FIELD(float, scaleX);
    ZZ_FIELD(float, scaleY);
    // Extra displacement in reference pixels, added before scaling.
    ZZ_FIELD(int32_t, offsetX);
    ZZ_FIELD(int32_t, offsetY);
    ZZ_FIELD(bool, fitCollider);
    // The built quad: size and centre displacement in reference pixels, and its UVs' rectangle.
    ZZ_FIELD(int32_t, pixelWidth);
    ZZ_FIELD(int32_t, pixelHeight);
    ZZ_FIELD(int32_t, centreX);
    ZZ_FIELD(int32_t, centreY);
    ZZ_FIELD(ZozezEngine::Rect, shownUvRect);
    ZZ_FIELD(SpriteAtlas*, editAtlas);
    // The last mesh this quad built and still owns; null once released to a sharer.
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, ownedMesh);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Shows the sprite; rebuilds when forced or when size or placement changed, else only
    // rewrites the UVs when the rectangle changed. A null sprite raises NullReferenceException
    // and an object without a mesh filter too (only spriteName has then changed).
    void ApplySprite(AtlasSprite* sprite, bool force);
    ZZ_METHOD(ApplySprite);

    // (local scale x × pixelWidth, local scale y × pixelHeight) in world units.
    ZozezEngine::Vector2 GetWorldSize();
    ZZ_METHOD(GetWorldSize);

    System::String* get_SpriteName() { return spriteName; }
    ZZ_METHOD(get_SpriteName);
    ZozezEngine::Mesh* get_SharedMesh();
    ZZ_METHOD(get_SharedMesh);

    // Destroys the shown mesh at once, then applies spriteName from the atlas prefab. A name
    // the atlas lacks is logged and leaves the quad empty.
    void Reload();
    ZZ_METHOD(Reload);

    // Overridable: whether the quad builds meshes and writes UVs.
    bool get_OwnsMesh() { return true; }
    ZZ_METHOD(get_OwnsMesh);

    // Aspect and UV rectangle of what the quad shows or would show.
    void GetPreviewInfo(float& aspect, ZozezEngine::Rect& rect);
    ZZ_METHOD(GetPreviewInfo);

    // The quad gives up the mesh it shows to a sharer (the animator's frames): its
    // destruction leaves that mesh alone.
    void ReleaseMesh() { ownedMesh = nullptr; }
    ZZ_METHOD(ReleaseMesh);

    // Play mode: applies spriteName from the singleton atlas; a name the atlas lacks is
    // logged and leaves the quad as it was.
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Edit mode only: applies spriteName from the atlas prefab when the renderer has a
    // textured material.
    void EditorRefresh();
    ZZ_METHOD(EditorRefresh);

private:
    // get_OwnsMesh as the object's class answers it.
    bool OwnsMesh();
    void WriteUvs(AtlasSprite* sprite, ZozezEngine::MeshFilter* filter);
};

// A sprite quad that leaves the mesh to another component (a tiled panel).
class MeshlessSpriteQuad : public SpriteQuad
{
    ZZ_CLASS(MeshlessSpriteQuad, SpriteQuad);

public:
    void Ctor() { SpriteQuad::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool get_OwnsMesh() { return false; }
    ZZ_METHOD(get_OwnsMesh);
};
