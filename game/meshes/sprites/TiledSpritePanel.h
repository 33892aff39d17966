#pragma once
// TiledSpritePanel: a panel of columns × rows tiles cut from one atlas sprite's thirds
// (corners from the corner thirds, borders from the edge thirds, the inside from the
// centre), as one mesh centred on the object's origin. The sprite and its scale come from
// the object's SpriteQuad (a MeshlessSpriteQuad leaves the mesh to the panel). A rebuild
// makes a fresh mesh and leaves the previous one; the filter's mesh goes with the component.
// Main thread.

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"

class AtlasSprite;
class SpriteAtlas;
namespace ZozezEngine
{
class Mesh;
}

class TiledSpritePanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TiledSpritePanel, ZozezEngine::MonoBehaviour);
    // Its mesh goes to a mesh filter drawn by a mesh renderer on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&TiledSpritePanel::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(int32_t, columns);
    ZZ_FIELD(int32_t, rows);
    // columns × tile width and rows × tile height of the last build, in reference pixels.
    ZZ_FIELD(int32_t, builtWidth);
    ZZ_FIELD(int32_t, builtHeight);
    ZZ_FIELD(ZozezEngine::Rect, builtUvRect);
    ZZ_FIELD(SpriteAtlas*, editAtlas);
    // The record found at the start of play.
    ZZ_FIELD_FLAGS(AtlasSprite*, sprite, InterfaceLayout::kRuntimeState);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    int32_t get_Columns() { return columns; }
    ZZ_METHOD(get_Columns);
    // A positive count other than the current one rebuilds with the stored sprite.
    void set_Columns(int32_t count);
    ZZ_METHOD(set_Columns);

    // Builds the grid for the sprite unless the sizes and rectangle equal the last build's.
    // Raises NullReferenceException without a SpriteQuad or a sprite.
    void Rebuild(AtlasSprite* source);
    ZZ_METHOD(Rebuild);

    // Play mode: the SpriteQuad's sprite from the atlas prefab, stored and built; a name the
    // atlas lacks builds nothing (the quad logs it).
    void Start();
    ZZ_METHOD(Start);
    // Destroys the filter's shared mesh, whichever component built it.
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Edit mode only, with a textured material: builds the SpriteQuad's sprite from the prefab.
    void EditorRefresh();
    ZZ_METHOD(EditorRefresh);


private:
    void Build(int32_t tileWidth, int32_t tileHeight, AtlasSprite* source);
};
