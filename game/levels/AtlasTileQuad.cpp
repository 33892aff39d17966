/*
 * Builds a four-vertex mesh once and afterwards changes only its texture coordinates to show a
 * chosen rectangle of atlas cells. Start and OnValidate both call BuildQuad before SetTile,
 * because SetTile ignores calls made while there is no mesh. The corner positions double as input
 * for the coordinates: their sign tells SetTile which edge of the tile a vertex belongs to.
 */
#include "game/levels/AtlasTileQuad.h"

#include "game/levels/LevelNames.h"
#include "game/levels/ProceduralMeshProp.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

void AtlasTileQuad::Ctor()
{
    tileWidth = 1;
    tileHeight = 1;
    cellsPerSide = 8;
    ZozezEngine::MonoBehaviour::Ctor();
}

void AtlasTileQuad::BuildQuad(ZozezEngine::MeshFilter* filter)
{
    if (built)
        return;
    if (!IsAlive(filter))
        Managed::RaiseNullReference();
    // Corners must stay at -1 and 1: SetTile clamps them to 0 and 1 to pick the tile's near or far
    // edge, and uses their sign to turn the inset inwards.
    ZozezEngine::Mesh* made = ProceduralMeshProp::MakeQuadMesh(LevelNames::kAtlasTileMesh,
                                                               {Vector3(-1.0F, -1.0F, 0.0F), Vector3(-1.0F, 1.0F, 0.0F),
                                                                Vector3(1.0F, 1.0F, 0.0F), Vector3(1.0F, -1.0F, 0.0F)});
    filter->set_sharedMesh(made);
    mesh = filter->get_sharedMesh();
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    built = true;
}

void AtlasTileQuad::SetTile(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!IsAlive(mesh))
        return;
    tileX = x;
    tileY = y;
    tileWidth = width;
    tileHeight = height;
    if (cellsPerSide == 0)
    {
        // 1024 div N has no value: the texture coordinates stay as they are.
        ZozezEngine::Debug::LogError(Managed::NewString("AtlasTileQuad: no cells per side"));
        return;
    }
    const float n = static_cast<float>(cellsPerSide);
    // Whole-number division: 8 cells give 128 texels each, while 3 cells give 341 and drop the
    // remainder.
    const int32_t texelsPerCell = kReferenceTexels / cellsPerSide;
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    const int32_t count = vertices != nullptr ? vertices->Length() : 0;
    auto* uvs = Managed::Array<Vector2>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // With 8 cells, x 2 and width 1, the left vertex (-1) gets 0.25 + 1/2048 and the right one
        // (1) gets 0.375 - 1/2048, so both edges move inwards by half a texel.
        const Vector3 v = (*vertices)[i];
        // Over 1024 cells a side, 1024 div N is 0: a cell narrower than a texel keeps no inset.
        const float insetU = texelsPerCell != 0 ? v.x * (1.0F / n) / static_cast<float>(texelsPerCell) * 0.5F : 0.0F;
        const float insetV = texelsPerCell != 0 ? v.y * (1.0F / n) / static_cast<float>(texelsPerCell) * 0.5F : 0.0F;
        (*uvs)[i] = Vector2(static_cast<float>(x) / n +
                                static_cast<float>(width) * ZozezEngine::Mathf::Clamp(v.x, 0.0F, 1.0F) / n - insetU,
                            static_cast<float>(y) / n +
                                static_cast<float>(height) * ZozezEngine::Mathf::Clamp(v.y, 0.0F, 1.0F) / n - insetV);
    }
    mesh->set_uv(uvs);
}

void AtlasTileQuad::SetUv(Managed::Array<Vector2>* uvs)
{
    if (IsAlive(mesh))
        mesh->set_uv(uvs);
}

void AtlasTileQuad::Start()
{
    // The quad's object carries its filter: without one the build fails with the null reference.
    BuildQuad(GetComponent<ZozezEngine::MeshFilter>());
    SetTile(tileX, tileY, tileWidth, tileHeight);
}

void AtlasTileQuad::OnValidate()
{
    if (ZozezEngine::Application::get_isPlaying())
        return;
    auto* filter = get_transform()->GetComponent<ZozezEngine::MeshFilter>();
    // A missing filter is tolerated here, unlike in Start, where BuildQuad raises the null
    // reference.
    if (!IsAlive(filter))
        return;
    BuildQuad(filter);
    SetTile(tileX, tileY, tileWidth, tileHeight);
}
