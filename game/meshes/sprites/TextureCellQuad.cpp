/*
 * Sizes, builds and textures a single quad. FitToTexture goes through MeasureTexture and Rebuild,
 * while Start and EditorRefresh build only for a filter without a live shared mesh. Build has to
 * run before SetCell, because SetCell writes its UVs into the mesh that Build stores. The block of
 * cells is kept in the component, so a later build shows it again.
 */
#include "game/meshes/sprites/TextureCellQuad.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"

namespace
{
// Gives null as soon as the renderer, its shared material or the texture is not alive.
// FitToTexture turns that null into an exception, EditorRefresh just returns.
ZozezEngine::Texture* MainTextureOf(ZozezEngine::Component* owner)
{
    auto* renderer = static_cast<ZozezEngine::Renderer*>(owner->get_renderer());
    ZozezEngine::Material* material = ZozezEngine::IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    ZozezEngine::Texture* texture = ZozezEngine::IsAlive(material) ? material->get_mainTexture() : nullptr;
    return ZozezEngine::IsAlive(texture) ? texture : nullptr;
}

ZozezEngine::MeshFilter* FilterOf(ZozezEngine::Component* owner)
{
    auto* found = owner->GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(found))
        Managed::RaiseNullReference("TextureCellQuad: the object has no mesh filter");
    return found;
}
} // namespace

void TextureCellQuad::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    scale = 1.0F;
    // The default block is as wide and as high as the default grid.
    cellWidth = 16;
    cellHeight = 16;
    gridSize = 16;
}

ZozezEngine::Vector2 TextureCellQuad::GetWorldSize()
{
    const ZozezEngine::Vector3 localScale = get_transform()->get_localScale();
    return ZozezEngine::Vector2(localScale.x * float(meshWidth) * InterfaceLayout::kWorldPerPixel,
                                localScale.y * float(meshHeight) * InterfaceLayout::kWorldPerPixel);
}

void TextureCellQuad::MeasureTexture(int32_t textureWidth, int32_t textureHeight)
{
    // An integer division by zero is undefined in C++, so the managed exception is raised before
    // it can happen.
    if (gridSize == 0)
        Managed::RaiseStandard(Managed::StandardException::DivideByZero);
    // Multiplying first keeps the truncation to the end: 3 cells of a 16-cell grid on 1000 pixels
    // give 3000 / 16 = 187, while dividing first would give 62 * 3 = 186.
    pixelWidth = cellWidth * textureWidth / gridSize;
    pixelHeight = cellHeight * textureHeight / gridSize;
}

void TextureCellQuad::FitToTexture()
{
    ZozezEngine::Texture* texture = MainTextureOf(this);
    if (texture == nullptr)
        Managed::RaiseNullReference("TextureCellQuad: the material has no main texture");
    MeasureTexture(texture->get_width(), texture->get_height());
    // The inset comes off both sides before scaling: 64 pixels with inset 2 and scale 0.5 give 30.
    meshWidth = int32_t(scale * float(pixelWidth - 2 * inset));
    meshHeight = int32_t(scale * float(pixelHeight - 2 * inset));
    Rebuild();
}

void TextureCellQuad::Build(ZozezEngine::MeshFilter* target)
{
    // Half extents, so the corners at minus and plus these values centre the quad on the object's
    // origin.
    const float a = float(meshWidth) * InterfaceLayout::kHalfWorldNumerator / InterfaceLayout::kScreenReferencePixels;
    const float b = float(meshHeight) * InterfaceLayout::kHalfWorldNumerator / InterfaceLayout::kScreenReferencePixels;
    auto* vertices = Managed::Array<ZozezEngine::Vector3>::New(InterfaceLayout::kQuadVertexCount);
    InterfaceMeshes::WriteQuad(vertices->Data(), -a, -b, a, b);
    auto* indices = Managed::Array<int32_t>::New(InterfaceLayout::kQuadIndexCount);
    InterfaceMeshes::WriteQuadIndices(indices->Data(), 0);
    ZozezEngine::Mesh* built =
        InterfaceMeshes::NewNamedMesh(InterfaceLayout::kQuadMeshPrefix, meshWidth, meshHeight, false);
    // No UVs are passed here. They come from SetCell, which is why each caller runs it right after
    // Build.
    InterfaceMeshes::Assign(target, built, vertices, indices, nullptr);
    mesh = built;
}

void TextureCellQuad::Rebuild()
{
    Build(FilterOf(this));
    SetCell(cellX, cellY, cellWidth, cellHeight);
    if (fitCollider)
        InterfaceMeshes::FitBoxCollider(this, mesh);
}

void TextureCellQuad::SetCell(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // A plain null test, not IsAlive: a component that never built returns quietly, while a mesh
    // that was built and then destroyed raises further down.
    if (mesh == nullptr)
        return;
    cellX = x;
    cellY = y;
    cellWidth = width;
    cellHeight = height;
    const float g = 1.0F / float(gridSize);
    const float p = float(inset) / InterfaceLayout::kCellTextureReference;
    const float margin = 0.5F / InterfaceLayout::kCellTextureReference;
    // The start moves in by margin and inset, and the end moves back by as much. With grid 16, x
    // 2, width 1 and inset 0, u runs from 2/16 + 0.5/1024 to 3/16 - 0.5/1024.
    const float uMin = p + (float(x) * g + margin);
    const float vMin = p + (float(y) * g + margin);
    const float uMax = float(width) * g + (float(x) * g + margin + p) - 2.0F * margin - 2.0F * p;
    const float vMax = float(height) * g + (float(y) * g + margin + p) - 2.0F * margin - 2.0F * p;
    shownUvRect = ZozezEngine::Rect(uMin, vMin, uMax - uMin, vMax - vMin);
    auto* uvs = Managed::Array<ZozezEngine::Vector2>::New(InterfaceLayout::kQuadVertexCount);
    // The corners go lower left, upper left, upper right, lower right. This has to agree with the
    // vertex order of InterfaceMeshes::WriteQuad, or the picture would be turned or mirrored.
    uvs->Data()[0] = ZozezEngine::Vector2(uMin, vMin);
    uvs->Data()[1] = ZozezEngine::Vector2(uMin, vMax);
    uvs->Data()[2] = ZozezEngine::Vector2(uMax, vMax);
    uvs->Data()[3] = ZozezEngine::Vector2(uMax, vMin);
    if (!ZozezEngine::IsAlive(mesh))
        Managed::RaiseNullReference();
    mesh->set_uv(uvs);
}

void TextureCellQuad::SetUvs(Managed::Array<ZozezEngine::Vector2>* uvs)
{
    // Start caches the filter; a call before that looks it up. The stored block and shownUvRect
    // are not touched, so a later Rebuild shows the cells again.
    ZozezEngine::MeshFilter* target = ZozezEngine::IsAlive(filter) ? filter : FilterOf(this);
    target->get_mesh()->set_uv(uvs);
}

void TextureCellQuad::Start()
{
    ZozezEngine::MeshFilter* found = FilterOf(this);
    // A filter that already has a mesh keeps it, and no UVs are written to it.
    if (!ZozezEngine::IsAlive(found->get_sharedMesh()))
    {
        Build(found);
        SetCell(cellX, cellY, cellWidth, cellHeight);
    }
    filter = found;
}

void TextureCellQuad::EditorRefresh()
{
    if (!InterfaceMeshes::IsEditMode())
        return;
    auto* found = GetComponent<ZozezEngine::MeshFilter>();
    ZozezEngine::Texture* texture = MainTextureOf(this);
    if (!ZozezEngine::IsAlive(found) || texture == nullptr)
        return;
    MeasureTexture(texture->get_width(), texture->get_height());
    // Zero means unset, so a size chosen earlier survives each refresh.
    if (meshWidth == 0)
        meshWidth = int32_t(scale * float(pixelWidth));
    if (meshHeight == 0)
        meshHeight = int32_t(scale * float(pixelHeight));
    if (!ZozezEngine::IsAlive(found->get_sharedMesh()))
    {
        Build(found);
        SetCell(cellX, cellY, cellWidth, cellHeight);
    }
}
