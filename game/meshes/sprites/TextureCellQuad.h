#pragma once
// TextureCellQuad: shows a block of cells of its material's main texture, seen as a grid of
// gridSize × gridSize cells, on a four-vertex mesh sized from the texture's real pixels;
// no atlas tables. UVs keep a half-texel margin and the inset, both measured against a
// 1024-pixel texture. A rebuild makes a fresh mesh and leaves the one it replaces; no mesh
// goes with the component (a copy shares it), the unused-asset collection takes them. Main
// thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
class Mesh;
class MeshFilter;
} // namespace ZozezEngine

class TextureCellQuad : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TextureCellQuad, ZozezEngine::MonoBehaviour);

public:
    // Size of the cell block in texture pixels.
    ZZ_FIELD(int32_t, pixelWidth);
    ZZ_FIELD(int32_t, pixelHeight);
    // Texture pixels to reference pixels.
    ZZ_FIELD(float, scale);
    // Size of the built quad in reference pixels.
    ZZ_FIELD(int32_t, meshWidth);
    ZZ_FIELD(int32_t, meshHeight);
    // The block: lower left cell and size in cells.
    ZZ_FIELD(int32_t, cellX);
    ZZ_FIELD(int32_t, cellY);
    ZZ_FIELD(int32_t, cellWidth);
    ZZ_FIELD(int32_t, cellHeight);
    ZZ_FIELD(int32_t, gridSize);
    // Border cut off the block, in pixels of a 1024-pixel texture.
    ZZ_FIELD(int32_t, inset);
    ZZ_FIELD(bool, fitCollider);
    ZZ_FIELD(ZozezEngine::Rect, shownUvRect);
    // The mesh this component built; null until it builds one.
    ZZ_FIELD(ZozezEngine::Mesh*, mesh);
    ZZ_FIELD(ZozezEngine::MeshFilter*, filter);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // (local scale x × meshWidth, local scale y × meshHeight) in world units.
    ZozezEngine::Vector2 GetWorldSize();
    ZZ_METHOD(GetWorldSize);
    ZozezEngine::Mesh* get_Mesh() { return mesh; }
    ZZ_METHOD(get_Mesh);

    // Sizes from the main texture's pixels, less the inset, then Rebuild. Raises
    // NullReferenceException without a textured material.
    void FitToTexture();
    ZZ_METHOD(FitToTexture);
    // Builds the mesh for meshWidth × meshHeight, shows the stored block and fits the collider
    // when asked.
    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Stores the block and writes its UVs; nothing before this component built a mesh.
    void SetCell(int32_t x, int32_t y, int32_t width, int32_t height);
    ZZ_METHOD(SetCell);
    // Writes the UVs to the filter's own mesh instance.
    void SetUvs(Managed::Array<ZozezEngine::Vector2>* uvs);
    ZZ_METHOD(SetUvs);

    void Start();
    ZZ_METHOD(Start);
    // Edit mode only, with a textured material: sizes without the inset where unset, and
    // builds when the filter has no mesh yet.
    void EditorRefresh();
    ZZ_METHOD(EditorRefresh);

private:
    void Build(ZozezEngine::MeshFilter* target);
    void MeasureTexture(int32_t textureWidth, int32_t textureHeight);
};
