// The atlas tile quad: texture coordinates of a tile with the half-texel inset, the quad
// built once on the mesh filter, and set-ups that change nothing.
#include "game/levels/AtlasTileQuad.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
using ZozezEngine::Vector2;

class AtlasTileQuadTest : public GameTest
{
protected:
    void SetUp() override { StartLevelUtilityPlayer(); }

    AtlasTileQuad* MakeQuad(int32_t cells)
    {
        ZozezEngine::GameObject* object = Make("atlas tile");
        m_Filter = object->AddComponent<ZozezEngine::MeshFilter>();
        AtlasTileQuad* quad = object->AddComponent<AtlasTileQuad>();
        quad->cellsPerSide = cells;
        return quad;
    }
    static std::vector<Vector2> Uvs(AtlasTileQuad* quad)
    {
        std::vector<Vector2> uvs;
        Managed::Array<Vector2>* array = quad->get_Mesh()->get_uv();
        for (int32_t i = 0; array != nullptr && i < array->Length(); ++i)
            uvs.push_back((*array)[i]);
        return uvs;
    }

    ZozezEngine::MeshFilter* m_Filter = nullptr;
};

struct TileCase
{
    int32_t x, y, width, height, cells;
    // Edges of the tile in the atlas and the inset of each edge.
    double left, bottom, right, top, inset;
};

TEST_F(AtlasTileQuadTest, TilesAreInsetByHalfATexelOfTheReferenceAtlas)
{
    const double half = 0.5 / 1024.0;
    const std::vector<TileCase> cases = {
        {0, 0, 1, 1, 8, 0.0, 0.0, 0.125, 0.125, half},
        {2, 3, 2, 1, 8, 0.25, 0.375, 0.5, 0.5, half},
        {1, 0, 3, 2, 16, 1.0 / 16, 0.0, 4.0 / 16, 2.0 / 16, half},
        // 1024 div 3 is 341: an inset of half a cell's 341st part.
        {1, 1, 1, 1, 3, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, (1.0 / 3) / 341 * 0.5},
        // Over 1024 cells a side 1024 div N is 0: no inset.
        {1, 0, 1, 1, 2048, 1.0 / 2048, 0.0, 2.0 / 2048, 1.0 / 2048, 0.0},
        // A negative count is no fault of the formula: 1024 div -8 is -128, the edges run
        // leftwards and downwards and the inset turns with them.
        {1, 1, 1, 1, -8, -0.125, -0.125, -0.25, -0.25, half},
    };
    for (const TileCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height << " of " << c.cells);
        AtlasTileQuad* quad = MakeQuad(c.cells);
        quad->Start();
        quad->SetTile(c.x, c.y, c.width, c.height);
        const std::vector<Vector2> uv = Uvs(quad);
        ASSERT_EQ(uv.size(), 4u);
        // Corners in vertex order: lower left, upper left, upper right, lower right.
        const double u[4] = {c.left + c.inset, c.left + c.inset, c.right - c.inset, c.right - c.inset};
        const double v[4] = {c.bottom + c.inset, c.top - c.inset, c.top - c.inset, c.bottom + c.inset};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(uv[i].x, u[i], 1e-7) << "corner " << i;
            EXPECT_NEAR(uv[i].y, v[i], 1e-7) << "corner " << i;
        }
    }
}

TEST_F(AtlasTileQuadTest, StartBuildsTheStoredTileOnceOnTheFilter)
{
    AtlasTileQuad* quad = MakeQuad(8);
    quad->SetTile(3, 3, 2, 2);
    EXPECT_EQ(quad->tileX, 0) << "no mesh yet: nothing is stored";
    EXPECT_EQ(quad->tileWidth, 1);
    RunGameFrame();
    ZozezEngine::Mesh* mesh = quad->get_Mesh();
    ASSERT_TRUE(ZozezEngine::IsAlive(mesh));
    EXPECT_EQ(m_Filter->get_sharedMesh(), mesh);
    EXPECT_EQ(Managed::ToUtf8(mesh->get_name()), LevelNames::kAtlasTileMesh);
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    EXPECT_EQ(mesh->get_triangles()->Length(), 6);
    const std::vector<Vector2> defaults = Uvs(quad);
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_NEAR(defaults[2].x, 0.125 - 0.5 / 1024.0, 1e-7) << "the default tile: the lower-left cell";

    quad->BuildQuad(m_Filter);
    EXPECT_EQ(quad->get_Mesh(), mesh) << "a second build keeps the first mesh";
    quad->OnValidate();
    EXPECT_EQ(m_Filter->get_sharedMesh(), mesh) << "the authoring hook does nothing while playing";

    quad->cellsPerSide = 0;
    LogCapture log;
    quad->SetTile(1, 2, 3, 4);
    EXPECT_TRUE(log.Contains("no cells per side"));
    EXPECT_EQ(quad->tileX, 1) << "the values are stored before the division fails";
    EXPECT_EQ(quad->tileHeight, 4);
    EXPECT_EQ(Uvs(quad)[2].x, defaults[2].x) << "the coordinates stay";
}
} // namespace
