/*
 * Turns one atlas sprite into a grid of quads in a single mesh. Start and EditorRefresh look the
 * sprite up by the SpriteQuad's name and pass it to Rebuild, which works out the tile size and
 * calls Build only when the result would differ. set_Columns takes the same path with the sprite
 * that Start stored. The built sizes and UV rectangle serve as the record of the last build, and
 * Build also names the mesh from the sizes, so Rebuild writes them before calling it.
 */
#include "game/meshes/sprites/TiledSpritePanel.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"

namespace
{
// A third of the span from start, for a tile at index of count: the first, the middle or the
// last third (a single tile is the last one).
float ThirdStart(float start, float span, int32_t index, int32_t count)
{
    // For start 0, span 0.75 and count 5, index 0 gives 0, indices 1 to 3 give 0.25 and index 4
    // gives 0.5. The last index is tested first, which settles the case of a single tile.
    if (index == count - 1)
        return start + 2.0F * span / 3.0F;
    if (index > 0)
        return start + span / 3.0F;
    return start;
}

SpriteQuad* QuadOf(ZozezEngine::Component* owner)
{
    auto* quad = owner->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("TiledSpritePanel: the object has no SpriteQuad");
    return quad;
}

// The UV rectangle of tile (column, row) of a grid of that many columns and rows.
ZozezEngine::Rect TileRect(const ZozezEngine::Rect& r, int32_t column, int32_t row, int32_t columnCount,
                           int32_t rowCount)
{
    // Row 0 takes the rectangle's lowest v, which fits Build, where row 0 has the lowest y.
    return ZozezEngine::Rect(ThirdStart(r.x, r.width, column, columnCount), ThirdStart(r.y, r.height, row, rowCount),
                             r.width / 3.0F, r.height / 3.0F);
}
} // namespace

void TiledSpritePanel::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    columns = 5;
    rows = 3;
}

void TiledSpritePanel::set_Columns(int32_t count)
{
    if (count <= 0 || count == columns)
        return;
    columns = count;
    // Relies on the sprite stored by Start; while it is null, Rebuild raises.
    Rebuild(sprite);
}

void TiledSpritePanel::Rebuild(AtlasSprite* source)
{
    SpriteQuad* quad = QuadOf(this);
    if (source == nullptr)
        Managed::RaiseNullReference();
    // Cuts a tile down to whole pixels: a sprite 100 wide at scale 1 gives tiles of 33, and five
    // columns then make 165.
    const int32_t tw = int32_t(quad->scaleX * float(source->width) / 3.0F);
    const int32_t th = int32_t(quad->scaleY * float(source->height) / 3.0F);
    // Exact float comparison is enough here, since builtUvRect is an unchanged copy of the
    // rectangle used last time.
    if (columns * tw == builtWidth && rows * th == builtHeight && source->uvRect.x == builtUvRect.x &&
        source->uvRect.y == builtUvRect.y && source->uvRect.width == builtUvRect.width &&
        source->uvRect.height == builtUvRect.height)
        return;
    builtWidth = columns * tw;
    builtHeight = rows * th;
    builtUvRect = source->uvRect;
    Build(tw, th, source);
}

void TiledSpritePanel::Build(int32_t tileWidth, int32_t tileHeight, AtlasSprite* source)
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(filter))
        Managed::RaiseNullReference("TiledSpritePanel: the object has no mesh filter");
    // With a count of zero or less the arrays are empty and the loops below make no pass. Testing
    // both counts also keeps two negative ones from giving a positive product.
    const int32_t tiles = columns > 0 && rows > 0 ? columns * rows : 0;
    const float m = float(tileWidth) * InterfaceLayout::kWorldPerPixel;
    const float o = float(tileHeight) * InterfaceLayout::kWorldPerPixel;
    auto* vertices = Managed::Array<ZozezEngine::Vector3>::New(tiles * InterfaceLayout::kQuadVertexCount);
    auto* uvs = Managed::Array<ZozezEngine::Vector2>::New(tiles * InterfaceLayout::kQuadVertexCount);
    auto* indices = Managed::Array<int32_t>::New(tiles * InterfaceLayout::kQuadIndexCount);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            const int32_t t = r * columns + c;
            // Offsets count from the middle of the grid: with 5 columns, column 0 starts at -2.5
            // tiles and column 4 ends at +2.5.
            const float x0 = m * (float(c) - 0.5F * float(columns));
            const float y0 = o * (float(r) - 0.5F * float(rows));
            // The steps 4 and 6 must equal kQuadVertexCount and kQuadIndexCount, which size the
            // arrays. Tile 7 fills vertices 28 to 31 and indices 42 to 47.
            InterfaceMeshes::WriteQuad(vertices->Data() + 4 * t, x0, y0, x0 + m, y0 + o);
            InterfaceMeshes::WriteQuadIndices(indices->Data() + 6 * t, t);
            InterfaceMeshes::WriteRectUvs(uvs->Data() + 4 * t, TileRect(source->uvRect, c, r, columns, rows));
        }
    ZozezEngine::Mesh* mesh = InterfaceMeshes::NewNamedMesh(InterfaceLayout::kPanelMeshPrefix, builtWidth, builtHeight);
    InterfaceMeshes::Assign(filter, mesh, vertices, indices, uvs);
}

void TiledSpritePanel::Start()
{
    if (InterfaceMeshes::IsEditMode())
        return;
    SpriteQuad* quad = QuadOf(this);
    SpriteAtlas* atlas = SpriteAtlas::FromPrefab();
    if (atlas == nullptr)
        Managed::RaiseNullReference("TiledSpritePanel: the atlas prefab is not among the resources");
    // Kept in the field because set_Columns rebuilds from it later.
    sprite = atlas->FindSprite(quad->spriteName);
    // A name the atlas lacks builds nothing; the panel's quad logs it.
    if (sprite != nullptr)
        Rebuild(sprite);
}

void TiledSpritePanel::OnDestroy()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (ZozezEngine::IsAlive(filter))
        InterfaceMeshes::DestroyMesh(filter->get_sharedMesh());
}

void TiledSpritePanel::EditorRefresh()
{
    if (!InterfaceMeshes::IsEditMode())
        return;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(get_renderer());
    ZozezEngine::Material* material = ZozezEngine::IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (!ZozezEngine::IsAlive(material) || !ZozezEngine::IsAlive(material->get_mainTexture()))
        return;
    // The atlas stays in a field so that repeated refreshes need not fetch it; one that is no
    // longer alive is fetched again.
    if (!ZozezEngine::IsAlive(editAtlas))
        editAtlas = SpriteAtlas::FromPrefab();
    if (editAtlas == nullptr)
        return;
    // The record found here is built but not stored in sprite, which only Start sets.
    if (AtlasSprite* found = editAtlas->FindSprite(QuadOf(this)->spriteName))
        Rebuild(found);
}

void TiledSpritePanel::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}
