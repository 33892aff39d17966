// Texture cell quads: sizes from the texture's pixels, cell UVs with the half-texel margin
// and inset, the start with and without a mesh, and the meshes a rebuild leaves behind.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/TextureCellQuad.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"

namespace TextureCellQuadTests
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
// Checks a quad that shows a block of a 16 x 16 grid laid over its material's texture. Fitting
// reads the texture's pixels, derives the block's pixel size and the mesh size, and builds the
// mesh; a rebuild uses the sizes already stored, and choosing another block works only once the
// quad has built a mesh. The cases also follow who owns a mesh, since filters may show one that
// another object built or shares. This margin is taken off each side of the shown UV rectangle and
// is the same for every texture size used here.
constexpr float kMargin = 1.0F / 2048.0F;

class TextureCellQuadTest : public SpriteTest
{
protected:
    // Nothing is built here. A case may set the cell fields first and then either fit the quad
    // itself or run a frame for its start. Sizes of 0 give a material without a main texture.
    TextureCellQuad* MakeCells(int textureWidth, int textureHeight)
    {
        return MakeDrawable("cells", textureWidth, textureHeight)->AddComponent<TextureCellQuad>();
    }
    // Compares the corners in vertex order: lower left, upper left, upper right, lower right. A
    // wrong array length ends only this helper, not the calling case.
    static void ExpectUvs(TextureCellQuad* cells, float uMin, float vMin, float uMax, float vMax)
    {
        Managed::Array<Vector2>* uvs = cells->get_Mesh()->get_uv();
        ASSERT_EQ(4, uvs->m_Length);
        const Vector2 expected[] = {{uMin, vMin}, {uMin, vMax}, {uMax, vMax}, {uMax, vMin}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(expected[i].x, (*uvs)[i].x) << i;
            EXPECT_FLOAT_EQ(expected[i].y, (*uvs)[i].y) << i;
        }
    }
};

TEST_F(TextureCellQuadTest, DefaultsShowTheWholeTextureAtItsPixelSize)
{
    TextureCellQuad* cells = MakeCells(512, 256);
    cells->FitToTexture();
    EXPECT_EQ(512, cells->pixelWidth);
    EXPECT_EQ(256, cells->pixelHeight);
    EXPECT_EQ(512, cells->meshWidth);
    EXPECT_EQ(256, cells->meshHeight);
    const Vector2 size = cells->GetWorldSize();
    // 512 pixels times 20 / 768 give 13.333 world units. The quad is centred on its object, so its
    // left edge lies at minus half of that.
    EXPECT_FLOAT_EQ(13.333333F, size.x);
    EXPECT_FLOAT_EQ(6.6666665F, size.y);
    ExpectUvs(cells, kMargin, kMargin, 1.0F - kMargin, 1.0F - kMargin);
    EXPECT_EQ(cells->get_Mesh(), cells->GetComponent<MeshFilter>()->get_sharedMesh());
    EXPECT_EQ("SpriteQuad 512x256", Managed::ToUtf8(cells->get_Mesh()->get_name()));
    const Vector3 lowerLeft = (*cells->get_Mesh()->get_vertices())[0];
    EXPECT_FLOAT_EQ(-13.333333F / 2.0F, lowerLeft.x);
}

TEST_F(TextureCellQuadTest, CellBlocksInsetsAndIntegerDivision)
{
    struct Case
    {
        const char* what;
        int textureWidth, cellX, cellY, cellWidth, inset;
        int pixelWidth, meshWidth;
        float uMin, vMin, uMax, vMax;
        float scale = 1.0F;
    };
    // One grid cell spans 1/16 of the texture in UV. An inset of 2 takes 2/1024 off each side
    // whatever the texture's real width is: the cases with an inset have a 256 pixel texture and
    // still expect this value.
    const float g = 1.0F / 16.0F;
    const float p = 2.0F / 1024.0F;
    // The pixel width is cells times texture width divided by 16, cut to a whole number after the
    // multiplication: 5 x 100 / 16 = 31.25 gives 31, while dividing first would give 5 x 6 = 30.
    // An inset of 2 takes 2 pixels off both sides of the mesh, 256 - 4 = 252, and leaves the pixel
    // width at 256.
    const Case cases[] = {
        {"block (3, 5, 1, 1)", 256, 3, 5, 1, 0, 16, 16, 3 * g + kMargin, 5 * g + kMargin, 4 * g - kMargin, 6 * g - kMargin},
        {"inset 2", 256, 0, 0, 16, 2, 256, 252, kMargin + p, kMargin + p, 1.0F - kMargin - p, 1.0F - kMargin - p},
        {"5 of 16 cells of 100 pixels", 100, 0, 0, 5, 0, 31, 31, kMargin, kMargin, 5 * g - kMargin, 1.0F - kMargin},
        // 0.3 x (256 - 4) is 75.6: the mesh is cut to 75; the UVs do not scale.
        {"inset 2 at scale 0.3", 256, 0, 0, 16, 2, 256, 75, kMargin + p, kMargin + p, 1.0F - kMargin - p,
         1.0F - kMargin - p, 0.3F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextureCellQuad* cells = MakeCells(c.textureWidth, 256);
        cells->cellX = c.cellX;
        cells->cellY = c.cellY;
        cells->cellWidth = c.cellWidth;
        // Blocks that start at column 0 take all 16 rows, so their V range is the full height less
        // margin and inset; the block at column 3 is a single cell high.
        cells->cellHeight = c.cellX == 0 ? 16 : 1;
        cells->inset = c.inset;
        cells->scale = c.scale;
        cells->FitToTexture();
        EXPECT_EQ(c.pixelWidth, cells->pixelWidth);
        EXPECT_EQ(c.meshWidth, cells->meshWidth);
        ExpectUvs(cells, c.uMin, c.vMin, c.uMax, c.vMax);
        EXPECT_FLOAT_EQ(c.uMax - c.uMin, cells->shownUvRect.width);
    }
}

TEST_F(TextureCellQuadTest, TheEditRefreshSizesWithoutTheInsetOnlyWhereUnset)
{
    TextureCellQuad* cells = MakeCells(256, 128);
    cells->inset = 2;
    // Only the height is given beforehand. The refresh fills in the width, which is still unset,
    // with the block's full 256 pixels, where fitting would give 256 - 4 = 252.
    cells->meshHeight = 40;
    EditMode edit;
    cells->EditorRefresh();
    EXPECT_EQ(256, cells->meshWidth) << "no inset here";
    EXPECT_EQ(40, cells->meshHeight) << "kept";
    ASSERT_NE(nullptr, cells->get_Mesh());
    EXPECT_EQ(HideFlags::None, cells->get_Mesh()->get_hideFlags()) << "not marked unsaved";
    Mesh* built = cells->get_Mesh();
    cells->EditorRefresh();
    EXPECT_EQ(built, cells->get_Mesh()) << "a mesh is there already";
}

TEST_F(TextureCellQuadTest, BlocksWaitForAMeshOfTheirOwn)
{
    TextureCellQuad* cells = MakeCells(256, 256);
    // Without a mesh to update, the call is dropped as a whole and not remembered for the later
    // build, so the quad keeps its default block.
    cells->SetCell(1, 2, 3, 4);
    EXPECT_EQ(0, cells->cellX) << "nothing stored before a build";

    GameObject* foreign = MakeDrawable("foreign mesh", 256, 256);
    Mesh* theirs = Mesh::New();
    // The foreign mesh must be in the filter before the frame that starts the quad. The start then
    // leaves it there and builds none, but it does store the filter.
    foreign->GetComponent<MeshFilter>()->set_sharedMesh(theirs);
    auto* keeping = foreign->AddComponent<TextureCellQuad>();
    RunGameFrame();
    EXPECT_EQ(theirs, foreign->GetComponent<MeshFilter>()->get_sharedMesh());
    EXPECT_EQ(nullptr, keeping->get_Mesh());
    EXPECT_NE(nullptr, keeping->filter);
    keeping->SetCell(1, 1, 1, 1);
    EXPECT_EQ(0, keeping->cellX);

    EXPECT_NE(nullptr, cells->get_Mesh()) << "the start built one";
    cells->SetCell(1, 2, 3, 4);
    EXPECT_EQ(4, cells->cellHeight);

    // From here the rebuilds are called directly, which builds a mesh even where the start held
    // back. Two calls add two meshes, since neither the foreign mesh nor the quad's own earlier
    // one is destroyed; the frame gives any delayed destruction the chance to show.
    const int meshes = LiveMeshCount();
    keeping->meshWidth = 10;
    keeping->Rebuild();
    Mesh* first = keeping->get_Mesh();
    keeping->Rebuild();
    RunGameFrame();
    EXPECT_TRUE(IsAlive(theirs)) << "a mesh it did not build stays";
    EXPECT_TRUE(IsAlive(first)) << "a rebuild leaves its own earlier mesh too";
    EXPECT_EQ(meshes + 2, LiveMeshCount());
    Object::DestroyImmediate(theirs);
}

TEST_F(TextureCellQuadTest, FittingNeedsATexturedMaterialAndBuildingAMeshFilter)
{
    // This component does not add a mesh filter by itself, so on a bare object the rebuild raises
    // and the quad keeps no mesh.
    TextureCellQuad* bare = Make("no filter")->AddComponent<TextureCellQuad>();
    EXPECT_EQ(0u, RaisedBy([&] { bare->Rebuild(); }).find("System.NullReferenceException"));
    EXPECT_EQ(nullptr, bare->get_Mesh());

    TextureCellQuad* cells = MakeCells(0, 0);
    EXPECT_EQ(0u, RaisedBy([&] { cells->FitToTexture(); }).find("System.NullReferenceException"));
    EditMode edit;
    // The same missing texture that makes fitting raise is tolerated by the edit-mode refresh,
    // which simply builds nothing.
    cells->EditorRefresh();
    EXPECT_EQ(nullptr, cells->get_Mesh());
}
} // namespace TextureCellQuadTests

namespace TextureCellQuadTests
{
// The world size follows the local scale; a rebuild with fitCollider fits the box collider to
// the quad (z size kept); UVs set from outside go to the filter's own copy of a shared mesh.
TEST_F(TextureCellQuadTest, TheWorldSizeTheFittedColliderAndUvsOnAnOwnCopy)
{
    TextureCellQuad* cells = MakeCells(256, 128);
    // The world size includes the scale, 2 x 256 and 0.5 x 128 pixels in world units. The collider
    // lies in the object's local space and gets the unscaled size, as the transform scales it
    // anyway.
    cells->get_transform()->set_localScale(Vector3(2.0F, 0.5F, 1.0F));
    auto* box = cells->get_gameObject()->AddComponent<ZozezEngine::BoxCollider>();
    box->set_size(Vector3(1.0F, 1.0F, 7.0F));
    // The centre starts away from the quad so that the fit has something to move: x and y must
    // return to 0, while the depth of 7 has to survive.
    box->set_center(Vector3(3.0F, 3.0F, 0.0F));
    cells->fitCollider = true;
    cells->FitToTexture();
    const Vector2 size = cells->GetWorldSize();
    EXPECT_FLOAT_EQ(2.0F * 256.0F * 20.0F / 768.0F, size.x);
    EXPECT_FLOAT_EQ(0.5F * 128.0F * 20.0F / 768.0F, size.y);
    EXPECT_NEAR(256.0F * 20.0F / 768.0F, box->get_size().x, 1e-5F);
    EXPECT_NEAR(128.0F * 20.0F / 768.0F, box->get_size().y, 1e-5F);
    EXPECT_FLOAT_EQ(7.0F, box->get_size().z);
    EXPECT_NEAR(0.0F, box->get_center().x, 1e-6F);
    EXPECT_NEAR(0.0F, box->get_center().y, 1e-6F);

    Mesh* built = cells->get_Mesh();
    GameObject* other = MakeDrawable("sharer", 256, 128);
    // Two filters now show one mesh. Writing UVs straight into it would change the other object's
    // picture as well, so the quad has to write to a copy.
    other->GetComponent<MeshFilter>()->set_sharedMesh(built);
    RunGameFrame();
    auto* uvs = Managed::Array<Vector2>::New(4);
    for (int i = 0; i < 4; ++i)
        (*uvs)[i] = Vector2(0.125F * float(i), 0.5F);
    cells->SetUvs(uvs);
    Mesh* own = cells->GetComponent<MeshFilter>()->get_sharedMesh();
    ASSERT_NE(built, own) << "the filter's own copy";
    EXPECT_EQ(built, other->GetComponent<MeshFilter>()->get_sharedMesh());
    EXPECT_FLOAT_EQ(0.375F, (*own->get_uv())[3].x);
    // Corner 3 is the lower right one. It still has the full-texture value in the built mesh,
    // while the copy holds 3 x 0.125 = 0.375.
    EXPECT_FLOAT_EQ(1.0F - kMargin, (*built->get_uv())[3].x) << "the shared mesh keeps its UVs";
}

// A copy of a quad made after its start shares the quad's mesh: the copy's end leaves the
// picture of the quad it was made from.
TEST_F(TextureCellQuadTest, ACopyThatGoesLeavesTheMeshItSharesWithItsOriginal)
{
    TextureCellQuad* cells = MakeCells(256, 256);
    RunGameFrame();
    Mesh* built = cells->get_Mesh();
    ASSERT_TRUE(IsAlive(built));
    // The quad has started before it is copied, so the copy's filter already shows a mesh when its
    // own start runs, and that start keeps it instead of building another.
    GameObject* copy = Object::Instantiate(cells->get_gameObject());
    RunGameFrame();
    ASSERT_EQ(built, copy->GetComponent<MeshFilter>()->get_sharedMesh());
    Object::Destroy(copy);
    RunGameFrame();
    EXPECT_TRUE(IsAlive(built));
    EXPECT_EQ(built, cells->GetComponent<MeshFilter>()->get_sharedMesh());
    // The original still counts as built after the copy is gone, so a new block is accepted and
    // stored.
    cells->SetCell(1, 1, 2, 2);
    EXPECT_EQ(2, cells->cellWidth);
}
} // namespace TextureCellQuadTests
