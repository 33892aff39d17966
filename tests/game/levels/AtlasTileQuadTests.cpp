// The atlas tile quad: texture coordinates of a tile with the half-texel inset, the quad
// built once on the mesh filter, set-ups that change nothing, and the shipped signs.
#include "game/levels/AtlasTileQuad.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/InternalCall.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/SpritePainter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using ZozezEngine::Vector2;

class AtlasTileQuadTest : public GameTest
{
protected:
    void SetUp() override { StartLevelUtilityPlayer(); }

    // The mesh filter goes on before the quad, so a later Start or BuildQuad finds it on the same
    // object. Only cellsPerSide is set here: the tile fields keep their defaults, and no mesh
    // exists until the caller starts, builds or validates the quad.
    AtlasTileQuad* MakeQuad(int32_t cells)
    {
        ZozezEngine::GameObject* object = Make("atlas tile");
        m_Filter = object->AddComponent<ZozezEngine::MeshFilter>();
        AtlasTileQuad* quad = object->AddComponent<AtlasTileQuad>();
        quad->cellsPerSide = cells;
        return quad;
    }
    // Reads the coordinates back through the mesh, so the quad must have been built first. A null
    // array gives an empty list, which the callers' size checks turn into a failure before any
    // corner is indexed.
    static std::vector<Vector2> Uvs(AtlasTileQuad* quad)
    {
        std::vector<Vector2> uvs;
        Managed::Array<Vector2>* array = quad->get_Mesh()->get_uv();
        for (int32_t i = 0; array != nullptr && i < array->Length(); ++i)
            uvs.push_back((*array)[i]);
        return uvs;
    }

    // Belongs to the quad made last: a further MakeQuad replaces it, so compare it with a quad's
    // mesh before making the next one.
    ZozezEngine::MeshFilter* m_Filter = nullptr;
};

struct TileCase
{
    // The tile in cells, as passed to SetTile. The edges below are fractions of the texture before
    // the inset, which is added to left and bottom and taken from right and top.
    int32_t x, y, width, height, cells;
    // Edges of the tile in the atlas and the inset of each edge.
    double left, bottom, right, top, inset;
};

TEST_F(AtlasTileQuadTest, TilesAreInsetByHalfATexelOfTheReferenceAtlas)
{
    // With 8 cells a side, a cell is 1/8 wide and 1024 div 8 = 128 texels across, so half a texel
    // is 1/8 / 128 * 0.5 = 1/2048. With 16 cells, 1/16 / 64 * 0.5 gives the same.
    const double half = 0.5 / 1024.0;
    // The far edges come from position plus size: tile 2,3 of 2x1 in 8 cells runs from 2/8 to
    // (2+2)/8 = 0.5 across and from 3/8 to (3+1)/8 = 0.5 upwards.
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
        // No game frame runs in this loop, so Start is called by hand. It must come before
        // SetTile, which stores nothing while there is no mesh.
        quad->Start();
        quad->SetTile(c.x, c.y, c.width, c.height);
        const std::vector<Vector2> uv = Uvs(quad);
        ASSERT_EQ(uv.size(), 4u);
        // Corners in vertex order: lower left, upper left, upper right, lower right.
        const double u[4] = {c.left + c.inset, c.left + c.inset, c.right - c.inset, c.right - c.inset};
        // Corners 0 and 2 are opposite ones, lower left and upper right, so the two together give
        // the whole rectangle. The later tests rely on this and read just those two.
        const double v[4] = {c.bottom + c.inset, c.top - c.inset, c.top - c.inset, c.bottom + c.inset};
        for (int i = 0; i < 4; ++i)
        {
            // The tolerance leaves room for rounding but is thousands of times smaller than the
            // half texel of about 0.000488, so a missing or doubled inset fails.
            EXPECT_NEAR(uv[i].x, u[i], 1e-7) << "corner " << i;
            EXPECT_NEAR(uv[i].y, v[i], 1e-7) << "corner " << i;
        }
    }
}

TEST_F(AtlasTileQuadTest, StartBuildsTheStoredTileOnceOnTheFilter)
{
    AtlasTileQuad* quad = MakeQuad(8);
    // Called before the start on purpose: the tile shown after the first frame must be the default
    // one, not this one.
    quad->SetTile(3, 3, 2, 2);
    EXPECT_EQ(quad->tileX, 0) << "no mesh yet: nothing is stored";
    EXPECT_EQ(quad->tileWidth, 1);
    // The frame runs the component's Start, which builds the mesh; the test does not call it
    // directly.
    RunGameFrame();
    ZozezEngine::Mesh* mesh = quad->get_Mesh();
    ASSERT_TRUE(ZozezEngine::IsAlive(mesh));
    EXPECT_EQ(m_Filter->get_sharedMesh(), mesh);
    EXPECT_EQ(Managed::ToUtf8(mesh->get_name()), LevelNames::kAtlasTileMesh);
    EXPECT_EQ(mesh->get_vertexCount(), 4);
    // Two triangles of three indices share the four vertices.
    EXPECT_EQ(mesh->get_triangles()->Length(), 6);
    const std::vector<Vector2> defaults = Uvs(quad);
    ASSERT_EQ(defaults.size(), 4u);
    // Corner 2 is the upper right: (0+1)/8 less the inset. Had the early 3,3 2x2 tile been kept,
    // it would lie near 5/8 instead.
    EXPECT_NEAR(defaults[2].x, 0.125 - 0.5 / 1024.0, 1e-7) << "the default tile: the lower-left cell";

    quad->BuildQuad(m_Filter);
    EXPECT_EQ(quad->get_Mesh(), mesh) << "a second build keeps the first mesh";
    quad->OnValidate();
    EXPECT_EQ(m_Filter->get_sharedMesh(), mesh) << "the authoring hook does nothing while playing";

    // Zero makes the division 1024 div N fail inside SetTile. The failure arrives as a log message
    // here, so the capture has to exist before the call.
    quad->cellsPerSide = 0;
    LogCapture log;
    // Four different values, so that storing one in another's field would show in the checks
    // below.
    quad->SetTile(1, 2, 3, 4);
    EXPECT_TRUE(log.Contains("no cells per side"));
    EXPECT_EQ(quad->tileX, 1) << "the values are stored before the division fails";
    EXPECT_EQ(quad->tileHeight, 4);
    // Compared exactly, not within a tolerance: the old coordinates must be left as they were, not
    // worked out again.
    EXPECT_EQ(Uvs(quad)[2].x, defaults[2].x) << "the coordinates stay";
}

// The quad needs its mesh filter at start: without one the build fails with the null
// reference and nothing is built, while a quad already built asks for no filter.
TEST_F(AtlasTileQuadTest, AStartWithoutAMeshFilterFailsAndBuildsNothing)
{
    AtlasTileQuad* bare = Make("no filter")->AddComponent<AtlasTileQuad>();
    // RaisedBy gives the text of what the call raised, and an empty string when nothing was. rfind
    // with position 0 looks at the start of the text alone, so the result is 0 only if the text
    // begins with that type name.
    EXPECT_EQ(0u, RaisedBy([bare] { bare->Start(); }).rfind("System.NullReferenceException", 0));
    EXPECT_EQ(nullptr, bare->get_Mesh());
    EXPECT_EQ(0u, RaisedBy([bare] { bare->BuildQuad(nullptr); }).rfind("System.NullReferenceException", 0));

    AtlasTileQuad* built = MakeQuad(8);
    // Builds without Start: BuildQuad takes the filter as an argument and makes the mesh itself.
    // The null filter in the next call then does no harm, because an existing mesh ends the build
    // before the filter is needed.
    built->BuildQuad(m_Filter);
    EXPECT_EQ("", RaisedBy([built] { built->BuildQuad(nullptr); }));
}

// Outside play the authoring hook builds the quad on the filter and shows the stored tile;
// an object without a mesh filter is left alone.
TEST_F(AtlasTileQuadTest, OutsidePlayTheAuthoringHookShowsTheStoredTile)
{
    AtlasTileQuad* authored = MakeQuad(8);
    // The fields are written directly because SetTile would store nothing before a mesh exists.
    // tileHeight keeps its default of 1.
    authored->tileX = 2;
    authored->tileY = 1;
    authored->tileWidth = 3;
    AtlasTileQuad* bare = Make("no filter")->AddComponent<AtlasTileQuad>();
    {
        // Edit mode lasts for this block, so the checks after it run in play mode again.
        EditMode edit;
        authored->OnValidate();
        // Unlike Start, the hook must accept an object without a filter and return with nothing
        // built.
        bare->OnValidate();
    }
    EXPECT_EQ(nullptr, bare->get_Mesh());
    ZozezEngine::Mesh* mesh = authored->get_Mesh();
    ASSERT_TRUE(ZozezEngine::IsAlive(mesh));
    EXPECT_EQ(m_Filter->get_sharedMesh(), mesh);
    const std::vector<Vector2> uv = Uvs(authored);
    ASSERT_EQ(uv.size(), 4u);
    const double half = 0.5 / 1024.0;
    // Tile 2,1 of 3x1 in 8 cells: across from 2/8 to (2+3)/8, upwards from 1/8 to (1+1)/8, each
    // edge drawn in by half a texel.
    EXPECT_NEAR(uv[0].x, 2.0 / 8 + half, 1e-7);
    EXPECT_NEAR(uv[0].y, 1.0 / 8 + half, 1e-7);
    EXPECT_NEAR(uv[2].x, 5.0 / 8 - half, 1e-7);
    EXPECT_NEAR(uv[2].y, 2.0 / 8 - half, 1e-7);
}

// The object of that id among a shipped file's top-level objects; null when absent.
const JsonKit::Value* ShippedObject(const JsonKit::Value& file, const std::string& id)
{
    for (const JsonKit::Value& object : file.Find("objects")->items)
        if (const JsonKit::Value* found = object.Find("id"); found != nullptr && found->text == id)
            return &object;
    return nullptr;
}

// Every level node that places the sign prefab shows one whole painted sprite of the atlas
// its material's texture is painted from: the quad's own coordinates, less the half-texel
// inset, are the sprite's place in the packed atlas.
TEST_F(AtlasTileQuadTest, EveryShippedSignShowsOnePaintedSpriteOfItsAtlas)
{
    const JsonKit::Value scenery = ScreenTests::ReadShippedJson("assets/levels/SceneryPrefabs.json");
    const JsonKit::Value* prefab = ShippedObject(scenery, "ScenerySignPrefab");
    ASSERT_NE(nullptr, prefab) << "the sign prefab";
    const JsonKit::Value* tileFields = nullptr;
    std::string material;
    // One pass collects two things that may sit on different components: the tile quad's fields,
    // known by their script, and the first material of whichever component lists materials.
    for (const JsonKit::Value& component : prefab->Find("components")->items)
    {
        const JsonKit::Value* fields = component.Find("fields");
        if (fields == nullptr)
            continue;
        if (const JsonKit::Value* script = fields->Find("m_Script"); script != nullptr && script->text == "AtlasTileQuadScript")
            tileFields = fields;
        if (const JsonKit::Value* materials = fields->Find("m_Materials"))
            material = materials->items.at(0).text;
    }
    ASSERT_NE(nullptr, tileFields) << "the prefab carries the tile quad";
    // The path runs from material to its first texture to the picture's file, each looked up by id
    // in the same scenery file.
    const JsonKit::Value* look = ShippedObject(scenery, material);
    ASSERT_NE(nullptr, look) << material;
    const std::string texture =
        look->Find("fields")->Find("m_SavedProperties")->Find("m_TexEnvs")->items.at(0).Find("second")->Find("m_Texture")->text;
    const JsonKit::Value* picture = ShippedObject(scenery, texture);
    ASSERT_NE(nullptr, picture) << texture;
    // "sprites/<Name>/atlas.png" is painted from the recipe "sprites/<Name>.json".
    std::string file = picture->Find("fields")->Find("image data")->Find("file")->text;
    // "/atlas.png" is 10 characters long, so the check makes sure that the cut below removes
    // exactly that ending: "sprites/Signs/atlas.png" becomes "sprites/Signs.json".
    ASSERT_EQ(file.rfind("/atlas.png"), file.size() - 10) << file;
    file = file.substr(0, file.size() - 10) + ".json";

    std::ifstream in(TestSourceDir() + "/data/" + file, std::ios::binary);
    JsonValue recipeJson;
    std::string error;
    ASSERT_TRUE(ParseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), recipeJson,
                          error))
        << file << ": " << error;
    SpritePainter::AtlasRecipe recipe;
    SpritePainter::Atlas atlas;
    // Packing the recipe again gives the sprite places and pixels to compare with. places[i]
    // belongs to sprites[i].
    ASSERT_TRUE(SpritePainter::ReadAtlasRecipe(recipeJson, recipe, error)) << error;
    ASSERT_TRUE(SpritePainter::PackAtlas(recipe, atlas, error)) << error;
    ASSERT_EQ(atlas.width, 1024) << "the inset is half a texel of a 1024-texel atlas";
    ASSERT_EQ(atlas.height, 1024);

    // The fallback lets values be layered: the built-in default, then the prefab's field, then the
    // node's own member.
    const auto member = [](const JsonKit::Value& fields, const char* name, int32_t fallback)
    {
        const JsonKit::Value* value = fields.Find(name);
        return value != nullptr ? value->integer : fallback;
    };
    int placed = 0;
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(TestSourceDir() + "/data/levels"))
        if (entry.path().extension() == ".json")
            levels.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes failures appear in the same order on each run.
    std::sort(levels.begin(), levels.end());
    for (const std::string& level : levels)
    {
        const JsonKit::Value data = ScreenTests::ReadShippedJson("levels/" + level);
        const JsonKit::Value* nodes = data.Find("nodes");
        for (size_t n = 0; nodes != nullptr && n < nodes->items.size(); ++n)
        {
            const JsonKit::Value& node = nodes->items[n];
            if (const JsonKit::Value* name = node.Find("prefab"); name == nullptr || name->text != "ScenerySignPrefab")
                continue;
            SCOPED_TRACE(level + " node " + std::to_string(n));
            ++placed;
            int32_t tile[4] = {member(*tileFields, "tileX", 0), member(*tileFields, "tileY", 0),
                               member(*tileFields, "tileWidth", 1), member(*tileFields, "tileHeight", 1)};
            // A member the node leaves out keeps the prefab's value: with tileX 2 in the prefab
            // and just tileWidth 3 in the node, the tile still starts at 2.
            if (const JsonKit::Value* description = node.Find("description"))
                for (const JsonKit::Value& part : description->items)
                    if (part.Find("component")->text == "AtlasTileQuad")
                    {
                        const JsonKit::Value& members = *part.Find("members");
                        tile[0] = member(members, "tileX", tile[0]);
                        tile[1] = member(members, "tileY", tile[1]);
                        tile[2] = member(members, "tileWidth", tile[2]);
                        tile[3] = member(members, "tileHeight", tile[3]);
                    }
            AtlasTileQuad* quad = MakeQuad(member(*tileFields, "cellsPerSide", 8));
            quad->Start();
            quad->SetTile(tile[0], tile[1], tile[2], tile[3]);
            const std::vector<Vector2> uv = Uvs(quad);
            ASSERT_EQ(uv.size(), 4u);
            // Undoes the inset to get whole texels: an edge at texel 128 is stored as 128.5/1024
            // and comes back as 128. The far edges add the half texel instead.
            const double left = uv[0].x * 1024.0 - 0.5, bottom = uv[0].y * 1024.0 - 0.5;
            const double right = uv[2].x * 1024.0 + 0.5, top = uv[2].y * 1024.0 + 0.5;
            bool found = false;
            for (size_t i = 0; i < recipe.sprites.size(); ++i)
            {
                const SpritePainter::PackedSprite& at = atlas.places[i];
                const SpritePainter::SpriteRecipe& sprite = recipe.sprites[i];
                // All four edges must agree, so a tile that covers part of a sprite, or two
                // sprites at once, matches none.
                if (std::abs(left - at.x) > 1e-3 || std::abs(bottom - at.y) > 1e-3 ||
                    std::abs(right - (at.x + sprite.width)) > 1e-3 || std::abs(top - (at.y + sprite.height)) > 1e-3)
                    continue;
                found = true;
                // A matching place could still be blank, so more than an eighth of its pixels must
                // show: over 2048 of a 128x128 sprite's 16384. Pixel rows are counted from the
                // same edge as the bottom coordinate.
                int opaque = 0;
                for (int y = at.y; y < at.y + sprite.height; ++y)
                    for (int x = at.x; x < at.x + sprite.width; ++x)
                        opaque += atlas.pixels[size_t(y) * size_t(atlas.width) + size_t(x)].a > 0 ? 1 : 0;
                EXPECT_GT(opaque, sprite.width * sprite.height / 8) << sprite.id << " is painted";
            }
            EXPECT_TRUE(found) << "tile " << tile[0] << "," << tile[1] << " " << tile[2] << "x" << tile[3]
                               << " is the place of one sprite of " << file;
        }
    }
    // Without this the test would pass when no level names the prefab and the loop checks nothing.
    EXPECT_GT(placed, 0) << "a shipped level places a sign";
}
} // namespace
