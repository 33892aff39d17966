// Tiled panels: the grid of tiles with the sprite's thirds, its size and centre, the column
// setter and the start of play through the atlas prefab.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"

namespace TiledSpritePanelTests
{
using namespace ZozezEngine;
// The engine's own classes of these names are also in scope here.
using ZozezEngine::Bounds;
using ZozezEngine::BoxCollider;
using ZozezEngine::GameObject;
using ZozezEngine::HideFlags;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::MeshFilter;
using ZozezEngine::MeshRenderer;
using ZozezEngine::Object;
using ZozezEngine::Rect;
using ZozezEngine::Renderer;
using ZozezEngine::Texture;
using ZozezEngine::Time;
using ZozezEngine::Transform;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using namespace SpriteTests;

// Checks panels made of a grid of tiles, each showing one third of a sprite across and one third
// up. The start looks up the sprite named by the quad on the same object in the atlas prefab,
// derives the tile size from it, builds one mesh and records the built size and rectangle. Later
// rebuilds compare against these records and keep the mesh when nothing differs. The cases set
// fields on a fresh panel, run a frame for the start or call the edit-mode refresh, and then read
// the mesh the filter shows. Sizes and logs are checked as well where nothing may be built.
class TiledSpritePanelTest : public SpriteTest
{
protected:
    // The quad supplies the sprite's name and its scale factors and has to be on the object before
    // the panel's start. That start waits for the next frame, so callers can still change the
    // grid, the name or the scale after this returns.
    TiledSpritePanel* MakePanel(int columns, int rows)
    {
        GameObject* object = MakeDrawable("panel");
        auto* quad = object->AddComponent<MeshlessSpriteQuad>();
        quad->spriteName = Managed::NewString("panel");
        auto* panel = object->AddComponent<TiledSpritePanel>();
        panel->columns = columns;
        panel->rows = rows;
        return panel;
    }
    Mesh* Shown(TiledSpritePanel* panel) { return panel->GetComponent<MeshFilter>()->get_sharedMesh(); }
};

TEST_F(TiledSpritePanelTest, TheDefaultFiveByThreePanelOfANinetyBySixtySprite)
{
    TiledSpritePanel* panel = MakePanel(5, 3);
    RunGameFrame();
    Mesh* mesh = Shown(panel);
    ASSERT_TRUE(IsAlive(mesh));
    // A tile is a third of the sprite each way, 90 / 3 = 30 by 60 / 3 = 20 pixels. Five columns
    // and three rows give 150 x 60 pixels and 15 tiles, so 60 vertices and 90 indices.
    EXPECT_EQ("SpritePanel 150x60", Managed::ToUtf8(mesh->get_name()));
    EXPECT_EQ(60, mesh->get_vertexCount());
    ASSERT_EQ(90, mesh->get_triangles()->m_Length);
    EXPECT_EQ(150, panel->builtWidth);
    EXPECT_EQ(60, panel->builtHeight);
    const Bounds bounds = mesh->get_bounds();
    // The bounds hold half sizes, so they are doubled: 150 x 20 / 768 = 3.90625 and 60 x 20 / 768
    // = 1.5625 world units.
    EXPECT_FLOAT_EQ(3.90625F, 2.0F * bounds.get_extents().x);
    EXPECT_FLOAT_EQ(1.5625F, 2.0F * bounds.get_extents().y);
    EXPECT_NEAR(0.0F, bounds.get_center().x, 1e-6F);
    EXPECT_NEAR(0.0F, bounds.get_center().y, 1e-6F);

    // Tile 7 is row 1, column 2: an inside tile, vertices 28-31 and indices 42-47.
    Managed::Array<int32_t>* indices = mesh->get_triangles();
    // Tiles are numbered row by row from the lower left, so row 1, column 2 is 1 x 5 + 2 = 7. Its
    // vertices start at 4 x 7 = 28 and its indices at 6 x 7 = 42.
    const int expected[] = {28, 29, 30, 30, 31, 28};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], (*indices)[42 + i]);
    const float m = 30.0F * 20.0F / 768.0F;
    const Vector3 lowerLeft = (*mesh->get_vertices())[28];
    // The grid is centred on the object: a tile's left edge is its column less half the column
    // count, here 2 - 2.5 = -0.5 tiles. Rows work alike with 1 - 1.5.
    EXPECT_FLOAT_EQ(m * (2.0F - 2.5F), lowerLeft.x);
    EXPECT_FLOAT_EQ(20.0F * 20.0F / 768.0F * (1.0F - 1.5F), lowerLeft.y);
    const Vector2 uv = (*mesh->get_uv())[28];
    EXPECT_FLOAT_EQ(0.25F, uv.x) << "centre third";
    EXPECT_FLOAT_EQ(0.5F, uv.y);
    EXPECT_FLOAT_EQ(0.5F, (*mesh->get_uv())[30].x);
}

// The quad's scale factors size the tiles, cut to whole reference pixels.
TEST_F(TiledSpritePanelTest, TheQuadsScaleSizesTheTilesInWholePixels)
{
    TiledSpritePanel* panel = MakePanel(2, 3);
    auto* quad = panel->GetComponent<SpriteQuad>();
    quad->scaleX = 0.55F; // a third of 0.55 x 90 is 16.5: 16 pixels
    quad->scaleY = 0.5F;  // a third of 0.5 x 60 is 10
    RunGameFrame();
    // The cut happens for each tile before the columns are counted: 2 x 16 = 32, where cutting the
    // sum of 2 x 16.5 would give 33.
    EXPECT_EQ(32, panel->builtWidth);
    EXPECT_EQ(30, panel->builtHeight);
    Mesh* mesh = Shown(panel);
    ASSERT_TRUE(IsAlive(mesh));
    EXPECT_EQ("SpritePanel 32x30", Managed::ToUtf8(mesh->get_name()));
    const float k = 20.0F / 768.0F;
    const Vector3 lowerLeft = (*mesh->get_vertices())[0];
    EXPECT_FLOAT_EQ(-16.0F * k, lowerLeft.x);
    EXPECT_FLOAT_EQ(-15.0F * k, lowerLeft.y);
    // Six tiles make tile 5 the last one, and its third vertex is the upper right corner of the
    // whole panel. Together with vertex 0 it shows that no gap or overlap changes the total size.
    const Vector3 upperRight = (*mesh->get_vertices())[4 * 5 + 2];
    EXPECT_FLOAT_EQ(16.0F * k, upperRight.x);
    EXPECT_FLOAT_EQ(15.0F * k, upperRight.y);
}

TEST_F(TiledSpritePanelTest, APanelBringsTheMeshFilterAndRendererItDrawsThrough)
{
    // The object is made without the drawable helper, because that would already give it a filter
    // and a renderer. Adding the panel must bring both at once, before its start needs them.
    GameObject* object = GameObject::New("bare panel");
    auto* quad = object->AddComponent<MeshlessSpriteQuad>();
    quad->spriteName = Managed::NewString("panel");
    EXPECT_FALSE(IsAlive(object->GetComponent<MeshFilter>()));
    auto* panel = object->AddComponent<TiledSpritePanel>();
    EXPECT_TRUE(IsAlive(object->GetComponent<MeshFilter>()));
    EXPECT_TRUE(IsAlive(object->GetComponent<MeshRenderer>()));
    RunGameFrame();
    EXPECT_TRUE(IsAlive(Shown(panel)));
    EXPECT_EQ(150, panel->builtWidth);
}

TEST_F(TiledSpritePanelTest, EdgeTilesTakeTheEdgeThirdsAndASingleTileTheLast)
{
    // The "panel" sprite's rectangle is x 0..0.75 and y 0.25..1: thirds start at 0, 0.25, 0.5
    // and 0.25, 0.5, 0.75. Tile t's lower left UV is vertex 4 t, its upper right 4 t + 2.
    struct Case
    {
        int count;
        float starts[5];
    };
    // The first tile takes the first third, the last tile the last third and all between them the
    // middle one, which repeats. With a single tile the last third wins over the first.
    const Case columnCases[] = {
        {1, {0.5F}}, {2, {0.0F, 0.5F}}, {3, {0.0F, 0.25F, 0.5F}}, {5, {0.0F, 0.25F, 0.25F, 0.25F, 0.5F}}};
    for (const Case& c : columnCases)
    {
        TiledSpritePanel* across = MakePanel(c.count, 1);
        TiledSpritePanel* down = MakePanel(1, c.count);
        RunGameFrame();
        Managed::Array<Vector2>* acrossUvs = Shown(across)->get_uv();
        Managed::Array<Vector2>* downUvs = Shown(down)->get_uv();
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_FLOAT_EQ(c.starts[i], (*acrossUvs)[4 * i].x) << c.count << " columns, column " << i;
            // The sprite's rectangle begins at y 0.25 but at x 0, so the same list of starts
            // serves for the rows once 0.25 is added.
            EXPECT_FLOAT_EQ(c.starts[i] + 0.25F, (*downUvs)[4 * i].y) << c.count << " rows, row " << i;
            EXPECT_FLOAT_EQ(0.25F, (*acrossUvs)[4 * i + 2].x - (*acrossUvs)[4 * i].x) << "a third wide";
            EXPECT_FLOAT_EQ(0.25F, (*downUvs)[4 * i + 2].y - (*downUvs)[4 * i].y) << "a third high";
        }
    }

    TiledSpritePanel* single = MakePanel(1, 1);
    RunGameFrame();
    Managed::Array<Vector2>* uvs = Shown(single)->get_uv();
    EXPECT_EQ(Vector2(0.5F, 0.75F), (*uvs)[0]) << "the upper right third";
    EXPECT_EQ(Vector2(0.75F, 1.0F), (*uvs)[2]);
}

TEST_F(TiledSpritePanelTest, TheColumnSetterRebuildsOnlyForANewPositiveCount)
{
    TiledSpritePanel* panel = MakePanel(5, 3);
    RunGameFrame();
    Mesh* first = Shown(panel);
    const int meshes = LiveMeshCount();
    // The count already set, zero and a negative count are all ignored, and the stored count stays
    // 5, so a bad value can neither empty the panel nor break a later rebuild.
    panel->set_Columns(5);
    panel->set_Columns(0);
    panel->set_Columns(-2);
    EXPECT_EQ(first, Shown(panel));
    EXPECT_EQ(5, panel->get_Columns());

    // The row count is a plain field and changes nothing by itself; the next rebuild reads it. Two
    // by two tiles have 16 vertices, and two columns of 30 pixels make a width of 60.
    panel->rows = 2;
    panel->set_Columns(2);
    Mesh* rebuilt = Shown(panel);
    EXPECT_NE(first, rebuilt);
    EXPECT_EQ(16, rebuilt->get_vertexCount()) << "the row count took effect too";
    EXPECT_EQ(60, panel->builtWidth);
    // The frame would carry out a delayed destruction, so the old mesh being alive afterwards
    // means that the rebuild did not ask for one. Only the unused-asset collection brings the
    // count back.
    RunGameFrame();
    EXPECT_TRUE(IsAlive(first)) << "a rebuild leaves the mesh it replaced";
    EXPECT_EQ(meshes + 1, LiveMeshCount());
    CollectUnusedAssets();
    EXPECT_FALSE(IsAlive(first));
    EXPECT_EQ(meshes, LiveMeshCount());

    panel->Rebuild(m_Atlas->FindSprite("panel"));
    EXPECT_EQ(rebuilt, Shown(panel)) << "same sizes and rectangle";
    // A record made by hand keeps the sizes at 90 x 60, so only the rectangle can cause the
    // rebuild. If sizes alone were compared, the panel would go on showing the old part of the
    // texture.
    AtlasSprite* moved = AtlasSprite::New();
    moved->id = Managed::NewString("moved panel");
    moved->width = 90;
    moved->height = 60;
    moved->uvRect = Rect(0.25F, 0.25F, 0.75F, 0.75F); // only x differs
    panel->Rebuild(moved);
    ASSERT_NE(rebuilt, Shown(panel)) << "same sizes, another rectangle";
    EXPECT_EQ(moved->uvRect, panel->builtUvRect);
    // The first column takes the first third, which starts at the rectangle's own left edge, now
    // 0.25.
    EXPECT_FLOAT_EQ(0.25F, (*Shown(panel)->get_uv())[0].x);
}

// The start of play takes the record from the atlas prefab, not from the singleton atlas
// (which here disagrees on where the sprite lies).
TEST_F(TiledSpritePanelTest, TheStartTakesTheSpriteFromTheAtlasPrefab)
{
    SpriteAtlas* prefab = SpriteAtlas::FromPrefab();
    ASSERT_NE(nullptr, prefab);
    const Rect fromPrefab = prefab->FindSprite("panel")->uvRect;
    const Rect fromSingleton(0.125F, 0.5F, 0.375F, 0.375F);
    ASSERT_NE(fromPrefab, fromSingleton);
    // The singleton has to be changed before the frame that starts the panel. The check above
    // ensures that the two rectangles differ, so the built one shows which atlas was asked.
    m_Atlas->FindSprite("panel")->uvRect = fromSingleton;

    TiledSpritePanel* panel = MakePanel(1, 1);
    RunGameFrame();
    // Compared by address: the panel keeps a pointer to the prefab's own record and not to an
    // equal one from the singleton.
    EXPECT_EQ(prefab->FindSprite("panel"), panel->sprite);
    EXPECT_EQ(fromPrefab, panel->builtUvRect);
    ASSERT_TRUE(IsAlive(Shown(panel)));
    // One tile is the last column and the last row: the upper right third.
    EXPECT_FLOAT_EQ(fromPrefab.x + 2.0F * fromPrefab.width / 3.0F, (*Shown(panel)->get_uv())[0].x);
    EXPECT_FLOAT_EQ(fromPrefab.y + 2.0F * fromPrefab.height / 3.0F, (*Shown(panel)->get_uv())[0].y);
}

TEST_F(TiledSpritePanelTest, WithoutASpriteQuadTheStartFailsAndBuildsNothing)
{
    GameObject* object = MakeDrawable("bare panel");
    auto* panel = object->AddComponent<TiledSpritePanel>();
    // The capture must exist before the frame, as the start runs inside it. The exception ends up
    // in the log and does not reach the case, so the log is the only place to see it.
    LogCapture log;
    RunGameFrame();
    EXPECT_FALSE(IsAlive(Shown(panel)));
    EXPECT_EQ(0, panel->builtWidth);
    EXPECT_EQ(1, log.Count("NullReferenceException")) << log.Text();
}

TEST_F(TiledSpritePanelTest, AnUnknownSpriteBuildsNothingAndIsLoggedOnce)
{
    TiledSpritePanel* panel = MakePanel(3, 2);
    // The name is replaced before the start has run, so the panel never builds the valid sprite
    // first and an empty filter really means that nothing was built.
    panel->GetComponent<SpriteQuad>()->spriteName = Managed::NewString("no such panel");
    LogCapture log;
    RunGameFrame();
    EXPECT_FALSE(IsAlive(Shown(panel)));
    EXPECT_EQ(0, panel->builtWidth);
    EXPECT_EQ(1, log.Count("no such panel")) << log.Text();
    // Unlike a missing quad, an unknown name is an expected outcome: it is reported by name and
    // the start ends without an exception.
    EXPECT_EQ(0, log.Count("Exception")) << log.Text();
}

TEST_F(TiledSpritePanelTest, EditModeBuildsFromThePrefabWithUnsavedMeshes)
{
    TiledSpritePanel* panel = MakePanel(3, 3);
    EditMode edit;
    panel->EditorRefresh();
    Mesh* mesh = Shown(panel);
    ASSERT_TRUE(IsAlive(mesh));
    // Meshes built outside play are marked as not to be saved, so that they do not end up in the
    // edited scene.
    EXPECT_EQ(HideFlags::DontSave, mesh->get_hideFlags());
    EXPECT_EQ(90, panel->builtWidth);
    // The immediate destruction needs no frame, so the mesh has to be gone as soon as the call
    // returns.
    Object::DestroyImmediate(panel);
    EXPECT_FALSE(IsAlive(mesh));
}
// Outside play the panel draws only through a renderer showing a textured material, and the
// playing engine skips the edit-mode refresh altogether.
TEST_F(TiledSpritePanelTest, TheEditModeRefreshNeedsATexturedMaterialAndEditMode)
{
    struct Case
    {
        const char* what;
        int texture;
        bool editMode;
    };
    // Each case lacks just one condition: the first is in edit mode without a main texture, the
    // second has a texture of 64 x 64 but is playing.
    const Case cases[] = {
        {"a material without a texture", 0, true},
        {"playing", 64, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* object = MakeDrawable("panel", c.texture, c.texture);
        object->AddComponent<MeshlessSpriteQuad>()->spriteName = Managed::NewString("panel");
        auto* panel = object->AddComponent<TiledSpritePanel>();
        if (c.editMode)
        {
            EditMode edit;
            panel->EditorRefresh();
        }
        else
        {
            // No frame is run in this case on purpose of the check: the panel's own start would
            // build a mesh and hide whether the refresh had done so.
            panel->EditorRefresh();
        }
        EXPECT_FALSE(IsAlive(Shown(panel)));
        // The atlas is not even looked up, so both conditions are tested before the refresh
        // touches any of the panel's fields.
        EXPECT_EQ(nullptr, panel->editAtlas);
        EXPECT_EQ(0, panel->builtWidth);
    }
}

TEST_F(TiledSpritePanelTest, ADestroyedPanelTakesTheMeshItsFilterShows)
{
    // The panel's filter ends up showing a mesh the panel did not build: that one goes with
    // the panel, the panel's own is left to the unused-asset collection.
    for (const bool wholeObject : {false, true})
    {
        // A frame has to pass before the filter's mesh is swapped, so that the panel has a mesh of
        // its own to tell apart from the other one.
        TiledSpritePanel* panel = MakePanel(3, 3);
        RunGameFrame();
        Mesh* built = Shown(panel);
        ASSERT_TRUE(IsAlive(built));
        Mesh* other = Mesh::New();
        panel->GetComponent<MeshFilter>()->set_sharedMesh(other);
        if (wholeObject)
            Object::Destroy(panel->get_gameObject());
        else
            Object::Destroy(panel);
        // Destruction takes effect with this frame. When only the component goes, the object and
        // its filter remain, yet the mesh in that filter is destroyed all the same.
        RunGameFrame();
        EXPECT_FALSE(IsAlive(other)) << (wholeObject ? "object" : "component");
        EXPECT_TRUE(IsAlive(built)) << (wholeObject ? "object" : "component");
    }
}

} // namespace TiledSpritePanelTests
