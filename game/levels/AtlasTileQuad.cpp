#include "game/levels/AtlasTileQuad.h"

#include "game/levels/LevelNames.h"
#include "game/levels/ProceduralMeshProp.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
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
    if (cellsPerSide < 1)
    {
        // The cell size divides by it.
        ZozezEngine::Debug::LogError(Managed::NewString("AtlasTileQuad: cells per side must be at least 1"));
        return;
    }
    tileX = x;
    tileY = y;
    tileWidth = width;
    tileHeight = height;
    const float n = static_cast<float>(cellsPerSide);
    const int32_t texelsPerCell = kReferenceTexels / cellsPerSide;
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    const int32_t count = vertices != nullptr ? vertices->Length() : 0;
    auto* uvs = Managed::Array<Vector2>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 v = (*vertices)[i];
        // Cells wider than the reference atlas have no half texel to lose.
        const float insetU = texelsPerCell > 0 ? v.x * (1.0F / n) / static_cast<float>(texelsPerCell) * 0.5F : 0.0F;
        const float insetV = texelsPerCell > 0 ? v.y * (1.0F / n) / static_cast<float>(texelsPerCell) * 0.5F : 0.0F;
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
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter))
        return;
    BuildQuad(filter);
    SetTile(tileX, tileY, tileWidth, tileHeight);
}

void AtlasTileQuad::OnValidate()
{
    if (ZozezEngine::Application::get_isPlaying())
        return;
    auto* filter = get_transform()->GetComponent<ZozezEngine::MeshFilter>();
    if (!IsAlive(filter))
        return;
    BuildQuad(filter);
    SetTile(tileX, tileY, tileWidth, tileHeight);
}
