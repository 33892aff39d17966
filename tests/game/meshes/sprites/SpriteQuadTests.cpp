// Sprite quads: size and placement from the record, the rebuild only on a change of size or
// placement, UVs with the inset, the collider fit, the meshless variant, and the mesh's
// life in play and edit mode.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

namespace SpriteQuadTests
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
constexpr float k = 20.0F / 768.0F;

class SpriteQuadTest : public SpriteTest
{
protected:
    // Sets only the name, so nothing is shown until a test calls ApplySprite, Reload or
    // EditorRefresh, or runs a frame. Each object is called "quad", the name the log check for an
    // unknown sprite expects.
    SpriteQuad* MakeQuad(const char* sprite)
    {
        GameObject* object = MakeDrawable("quad");
        auto* quad = object->AddComponent<SpriteQuad>();
        quad->spriteName = Managed::NewString(sprite);
        return quad;
    }
    // Returns the very mesh the filter holds, so tests can compare pointers to tell a rebuild from
    // a rewrite of the UVs. The object must have a MeshFilter.
    Mesh* Shown(SpriteQuad* quad) { return quad->GetComponent<MeshFilter>()->get_sharedMesh(); }
};

// Makes a record that belongs to no atlas, for sizes and placements the fixture tables lack. Its
// rectangle covers the whole texture, and the caller sets the placement terms it needs.
AtlasSprite* Record(int width, int height)
{
    AtlasSprite* sprite = AtlasSprite::New();
    sprite->id = Managed::NewString("made");
    sprite->width = width;
    sprite->height = height;
    sprite->uvRect = Rect(0.0F, 0.0F, 1.0F, 1.0F);
    return sprite;
}

// The quad is named "red" but is given the record of "blue", so the final name shows that
// ApplySprite takes the name over from the record. No frame runs here: the mesh is there as soon
// as the call returns.
TEST_F(SpriteQuadTest, AQuadIsBuiltInTheLayoutOrderWithTheSpriteRectangle)
{
    SpriteQuad* quad = MakeQuad("red");
    auto* box = quad->get_gameObject()->AddComponent<BoxCollider>();
    // The 9 by 9 face must give way to the sprite's size, while the depth of 5 must survive.
    // Different numbers show which axes the fit writes.
    box->set_size(Vector3(9.0F, 9.0F, 5.0F));
    quad->ApplySprite(m_Atlas->FindSprite("blue"), false);

    Mesh* mesh = Shown(quad);
    ASSERT_TRUE(IsAlive(mesh));
    EXPECT_EQ("SpriteQuad 32x32", Managed::ToUtf8(mesh->get_name()));
    // Half the side of a 32-pixel sprite: 320 / 768 = 0.4167 units on each side of the centre.
    const float a = 32.0F * 10.0F / 768.0F;
    // Lower left, upper left, upper right, lower right. The UVs below follow the same order, and
    // the triangle indices rely on it.
    const Vector3 corners[] = {{-a, -a, 0}, {-a, a, 0}, {a, a, 0}, {a, -a, 0}};
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(4, vertices->m_Length);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(corners[i].x, (*vertices)[i].x) << i;
        EXPECT_FLOAT_EQ(corners[i].y, (*vertices)[i].y) << i;
    }
    Managed::Array<int32_t>* triangles = mesh->get_triangles();
    ASSERT_EQ(6, triangles->m_Length);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(InterfaceLayout::kQuadIndices[i], (*triangles)[i]);
    // The rectangle of "blue" starts at (0.5, 0) and is 0.25 wide and high, so u runs from 0.5 to
    // 0.75 and v from 0 to 0.25.
    const Vector2 uvs[] = {{0.5F, 0.0F}, {0.5F, 0.25F}, {0.75F, 0.25F}, {0.75F, 0.0F}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uvs[i], (*mesh->get_uv())[i]) << i;
    EXPECT_EQ("blue", Managed::ToUtf8(quad->get_SpriteName()));
    EXPECT_EQ(Rect(0.5F, 0.0F, 0.25F, 0.25F), quad->shownUvRect);
    EXPECT_FLOAT_EQ(2.0F * a, box->get_size().x);
    EXPECT_FLOAT_EQ(2.0F * a, box->get_size().y);
    EXPECT_FLOAT_EQ(5.0F, box->get_size().z) << "the depth stays";
}

// The expected centre is origin + span / 2 + shift - anchor + offset - width / 2, then scaled and
// cut to an integer. For the row with span 5 that is 10 + 2 + 3 - 4 + 0 - 10 = 1; with span -5 it
// is 10 - 2 + 3 - 4 - 10 = -3, where rounding down would give -4.
TEST_F(SpriteQuadTest, PlacementTermsAndScaleTruncateTowardZero)
{
    struct Case
    {
        const char* what;
        int width, originX, spanX, shiftX, anchorX, offsetX;
        float scaleX;
        int pixelWidth, centreX;
    };
    // The rows are picked so that another order or rounding gives another number. With offset 2
    // and scale 0.5 the sum 3 becomes 1.5 and then 1, while adding the offset after scaling would
    // give 2. In the last row -11 * 0.5 = -5.5 becomes -5, not -6.
    const Case cases[] = {
        {"scale 0.5 of 101 pixels", 101, 0, 0, 0, 0, 0, 0.5F, 50, -25},
        {"odd span 5 counts 2", 20, 10, 5, 3, 4, 0, 1.0F, 20, 1},
        {"odd span -5 counts -2", 20, 10, -5, 3, 4, 0, 1.0F, 20, -3},
        {"offset before scaling", 20, 10, 5, 3, 4, 2, 0.5F, 10, 1},
        {"negative centre truncates toward zero", 20, 0, 0, 0, 1, 0, 0.5F, 10, -5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteQuad* quad = MakeQuad("red");
        quad->scaleX = c.scaleX;
        quad->offsetX = c.offsetX;
        AtlasSprite* sprite = Record(c.width, 30);
        sprite->originX = c.originX;
        sprite->spanX = c.spanX;
        sprite->shiftX = c.shiftX;
        sprite->anchorX = c.anchorX;
        sprite->originY = 7; // y = 7 - 15 = -8
        quad->ApplySprite(sprite, false);
        EXPECT_EQ(c.pixelWidth, quad->pixelWidth);
        EXPECT_EQ(30, quad->pixelHeight);
        EXPECT_EQ(c.centreX, quad->centreX);
        EXPECT_EQ(-8, quad->centreY);
        const Vector3 lowerLeft = (*Shown(quad)->get_vertices())[0];
        // The mesh is moved by the negated centre, then half the width goes to the left. With
        // centre 1 and width 20 the left edge lies at -(20 + 200) / 768 = -0.2865.
        EXPECT_FLOAT_EQ(-float(c.centreX) * k - float(c.pixelWidth) * 10.0F / 768.0F, lowerLeft.x);
        // The same rule on the y axis: a centre of -8 lifts the quad by 8 pixels, and half of the
        // 30 pixels goes down from there.
        EXPECT_FLOAT_EQ(8.0F * k - 30.0F * 10.0F / 768.0F, lowerLeft.y);
    }
}

TEST_F(SpriteQuadTest, OnlyAChangeOfSizeOrPlacementOrForceBuildsANewMesh)
{
    SpriteQuad* quad = MakeQuad("red");
    auto* box = quad->get_gameObject()->AddComponent<BoxCollider>();
    quad->ApplySprite(m_Atlas->FindSprite("red"), false);
    Mesh* first = Shown(quad);
    // Lets the quad's own start happen before the count, so that the count already holds the first
    // mesh and later differences come from the calls below.
    RunGameFrame();
    const int meshes = LiveMeshCount();

    quad->ApplySprite(m_Atlas->FindSprite("red"), false);
    EXPECT_EQ(first, Shown(quad)) << "the same record changes nothing";

    // A size no sprite here would give. It marks the collider, so a fit that should not have
    // happened would show.
    box->set_size(Vector3(7.0F, 7.0F, 7.0F));
    quad->ApplySprite(m_Atlas->FindSprite("green"), false);
    EXPECT_EQ(first, Shown(quad)) << "another rectangle of the same size only rewrites the UVs";
    EXPECT_EQ(Vector2(0.25F, 0.0F), (*first->get_uv())[0]);
    EXPECT_FLOAT_EQ(7.0F, box->get_size().x) << "and leaves the collider";

    quad->ApplySprite(m_Atlas->FindSprite("green"), true);
    Mesh* forced = Shown(quad);
    EXPECT_NE(first, forced);
    EXPECT_FLOAT_EQ(32.0F * k, box->get_size().x) << "fitted again";

    quad->ApplySprite(m_Atlas->FindSprite("title_en"), false);
    EXPECT_NE(forced, Shown(quad)) << "a new size";
    EXPECT_EQ("SpriteQuad 64x32", Managed::ToUtf8(Shown(quad)->get_name()));
    // A full frame passes before the check, so a destruction put off to the end of the frame would
    // have taken effect by now.
    RunGameFrame();
    EXPECT_TRUE(IsAlive(first)) << "a rebuild leaves the mesh it replaced";
    EXPECT_TRUE(IsAlive(forced));
    // The count taken earlier included the first mesh; the forced one and the 64x32 one come on
    // top. After the collection only the shown mesh is left of the three, which brings the count
    // back to where it began.
    EXPECT_EQ(meshes + 2, LiveMeshCount());
    CollectUnusedAssets();
    EXPECT_FALSE(IsAlive(first)) << "the scene load's collection takes them";
    EXPECT_FALSE(IsAlive(forced));
    EXPECT_TRUE(IsAlive(Shown(quad)));
    EXPECT_EQ(meshes, LiveMeshCount());
}

// Any one of the built width, height and centre offsets changing builds a new mesh; a new
// rectangle alone only rewrites the UVs.
TEST_F(SpriteQuadTest, EachOfSizeAndPlacementAloneRebuilds)
{
    struct Case
    {
        const char* what;
        int width, height, shiftX, shiftY;
        Rect uvRect;
        bool rebuilds;
    };
    const Rect base(0.0F, 0.0F, 0.5F, 0.5F);
    const Case cases[] = {
        {"width", 22, 20, 0, 0, base, true},        {"height", 20, 22, 0, 0, base, true},
        {"centre x", 20, 20, 1, 0, base, true},     {"centre y", 20, 20, 0, 1, base, true},
        {"rectangle", 20, 20, 0, 0, Rect(0.5F, 0.5F, 0.5F, 0.5F), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteQuad* quad = MakeQuad("made");
        AtlasSprite* first = Record(20, 20);
        first->uvRect = base;
        quad->ApplySprite(first, false);
        Mesh* built = Shown(quad);
        AtlasSprite* second = Record(c.width, c.height);
        // A shift of 1 moves the centre by one pixel and leaves the size at 20x20, so in the two
        // centre rows the placement alone has to cause the rebuild.
        second->shiftX = c.shiftX;
        second->shiftY = c.shiftY;
        second->uvRect = c.uvRect;
        quad->ApplySprite(second, false);
        // Comparing addresses works because a rebuild during play leaves the replaced mesh alive:
        // a new mesh cannot end up at the old one's address.
        EXPECT_EQ(c.rebuilds, built != Shown(quad));
        EXPECT_EQ(c.uvRect, quad->shownUvRect);
        EXPECT_EQ(Vector2(c.uvRect.x, c.uvRect.y), (*Shown(quad)->get_uv())[0]);
    }
}

TEST_F(SpriteQuadTest, TheInsetCutsItsPixelsOffEachSideOfTheRectangle)
{
    SpriteQuad* quad = MakeQuad("framed");
    quad->ApplySprite(m_Atlas->FindSprite("framed"), false);
    // Pixels become UV units through the rectangle's share of the texture: 2 of 32 pixels in a
    // rectangle 0.25 wide are 0.25 * 2 / 32 = 0.015625. The UVs then run from 0.015625 to 0.234375
    // on both axes.
    const float inset = 0.25F * 2.0F / 32.0F;
    const Vector2 uvs[] = {{inset, inset}, {inset, 0.25F - inset}, {0.25F - inset, 0.25F - inset}, {0.25F - inset, inset}};
    Managed::Array<Vector2>* written = Shown(quad)->get_uv();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(uvs[i].x, (*written)[i].x) << i;
        EXPECT_FLOAT_EQ(uvs[i].y, (*written)[i].y) << i;
    }
}

TEST_F(SpriteQuadTest, ANullRecordOrAMissingFilterChangesNothingButTheName)
{
    SpriteQuad* quad = MakeQuad("red");
    quad->ApplySprite(m_Atlas->FindSprite("red"), false);
    Mesh* mesh = Shown(quad);
    // The 0 is the position at which the exception's name is found, so this expects the call to
    // raise it; a call that raised nothing would give npos. Even with force set, the old mesh and
    // sizes stay.
    EXPECT_EQ(0u, RaisedBy([&] { quad->ApplySprite(nullptr, true); }).find("System.NullReferenceException"));
    EXPECT_EQ(mesh, Shown(quad));
    EXPECT_EQ(32, quad->pixelWidth);

    // Made without a MeshFilter. The name is already changed when the exception is raised, but the
    // pixel size is still 0, so the name is stored before the filter is needed and the sizes only
    // after.
    auto* bare = Make("bare")->AddComponent<SpriteQuad>();
    bare->spriteName = Managed::NewString("red");
    EXPECT_EQ(0u, RaisedBy([&] { bare->ApplySprite(m_Atlas->FindSprite("title_en"), false); })
                      .find("System.NullReferenceException"));
    EXPECT_EQ("title_en", Managed::ToUtf8(bare->spriteName));
    EXPECT_EQ(0, bare->pixelWidth);
}

TEST_F(SpriteQuadTest, MeshlessQuadsKeepSizesButLeaveTheMeshAlone)
{
    GameObject* object = MakeDrawable("meshless");
    // The mesh another component made: four vertices, UVs all at (9, 9).
    Mesh* own = Mesh::New();
    own->set_vertices(Managed::Array<Vector3>::New(4));
    auto* marked = Managed::Array<Vector2>::New(4);
    // Values far outside any sprite's rectangle, so a single written UV would be noticed.
    for (int i = 0; i < 4; ++i)
        (*marked)[i] = Vector2(9.0F, 9.0F);
    own->set_uv(marked);
    object->GetComponent<MeshFilter>()->set_sharedMesh(own);
    auto* quad = object->AddComponent<MeshlessSpriteQuad>();
    quad->spriteName = Managed::NewString("title_en");
    object->get_transform()->set_localScale(Vector3(2.0F, 3.0F, 1.0F));
    // Force is set, which makes an ordinary quad rebuild and rewrite its mesh; the meshless one
    // must leave it alone even so.
    quad->ApplySprite(m_Atlas->FindSprite("title_en"), true);
    EXPECT_EQ(64, quad->pixelWidth);
    EXPECT_EQ(32, quad->pixelHeight);
    EXPECT_EQ(own, object->GetComponent<MeshFilter>()->get_sharedMesh());
    EXPECT_EQ(4, own->get_vertexCount());
    EXPECT_EQ(Vector2(9.0F, 9.0F), (*own->get_uv())[0]) << "no UVs written";
    EXPECT_EQ(m_Atlas->FindSprite("title_en")->uvRect, quad->shownUvRect) << "the rectangle is kept";
    // The world size is the pixel size times k times the object's scale: 64 * 20 / 768 * 2 =
    // 3.3333 wide and 32 * 20 / 768 * 3 = 2.5 high. It needs no mesh, only the sizes ApplySprite
    // kept.
    const Vector2 size = quad->GetWorldSize();
    EXPECT_FLOAT_EQ(2.0F * 64.0F * k, size.x);
    EXPECT_FLOAT_EQ(3.0F * 32.0F * k, size.y);
    // The mesh was made by the test and not by the quad, so the test has to destroy it.
    Object::DestroyImmediate(own);
}

TEST_F(SpriteQuadTest, StartOfPlayAppliesTheNamedSpriteAndAnUnknownNameIsLoggedAndDrawsNothing)
{
    SpriteQuad* quad = MakeQuad("yellow");
    SpriteQuad* unknown = MakeQuad("no such sprite");
    // Has to exist before the frame runs, because the start of the quads is what logs the message.
    LogCapture log;
    RunGameFrame();
    EXPECT_EQ(Rect(0.75F, 0.0F, 0.25F, 0.25F), quad->shownUvRect);
    EXPECT_FALSE(IsAlive(Shown(unknown)));
    EXPECT_EQ("no such sprite", Managed::ToUtf8(unknown->spriteName));
    EXPECT_EQ(1, log.Count("the atlas has no sprite \"no such sprite\"; \"quad\" shows nothing")) << log.Text();
    EXPECT_EQ(0, log.Count("Exception")) << log.Text();
}

// The quad shows "red" first, so the empty filter at the end means that Reload took the old mesh
// away. A missing sprite is reported in the log, not raised as an exception.
TEST_F(SpriteQuadTest, ReloadingAnUnknownNameIsLoggedAndLeavesTheQuadEmpty)
{
    SpriteQuad* quad = MakeQuad("red");
    RunGameFrame();
    ASSERT_TRUE(IsAlive(Shown(quad)));
    quad->spriteName = Managed::NewString("gone");
    LogCapture log;
    EXPECT_EQ("", RaisedBy([&] { quad->Reload(); }));
    EXPECT_FALSE(IsAlive(Shown(quad)));
    EXPECT_EQ(1, log.Count("the atlas has no sprite \"gone\"")) << log.Text();
}

// The start of play reads the singleton atlas; a reload reads the atlas prefab, also while
// playing. The two atlases here disagree on where "red" lies.
TEST_F(SpriteQuadTest, TheStartReadsTheSingletonAtlasAndAReloadThePrefab)
{
    SpriteAtlas* prefab = SpriteAtlas::FromPrefab();
    ASSERT_NE(nullptr, prefab);
    ASSERT_NE(m_Atlas, prefab);
    const Rect fromPrefab = prefab->FindSprite("red")->uvRect;
    const Rect fromSingleton(0.125F, 0.5F, 0.25F, 0.25F);
    // Without this difference the test could not tell which atlas was read.
    ASSERT_NE(fromPrefab, fromSingleton);
    // Changes the record of the scene's atlas only, and before the frame in which the quad starts
    // and reads it.
    m_Atlas->FindSprite("red")->uvRect = fromSingleton;

    SpriteQuad* quad = MakeQuad("red");
    RunGameFrame();
    EXPECT_EQ(fromSingleton, quad->shownUvRect);
    EXPECT_EQ(Vector2(0.125F, 0.5F), (*Shown(quad)->get_uv())[0]);
    quad->Reload();
    EXPECT_EQ(fromPrefab, quad->shownUvRect);
    EXPECT_EQ(Vector2(fromPrefab.x, fromPrefab.y), (*Shown(quad)->get_uv())[0]);
}

TEST_F(SpriteQuadTest, TheShownMeshGoesWithTheComponent)
{
    // Lets what SetUp made settle before the count, so the one extra mesh belongs to the quad
    // alone.
    RunGameFrame();
    const int before = LiveMeshCount();
    SpriteQuad* quad = MakeQuad("red");
    RunGameFrame();
    EXPECT_EQ(before + 1, LiveMeshCount());
    Mesh* mesh = Shown(quad);
    // Only the component is destroyed; its object and filter stay. The destruction is carried out
    // during the next frame, and the mesh has to go with it, unlike a mesh replaced by a rebuild.
    Object::Destroy(quad);
    RunGameFrame();
    EXPECT_FALSE(IsAlive(mesh));
    EXPECT_EQ(before, LiveMeshCount());
}

TEST_F(SpriteQuadTest, EditModeRefreshesFromThePrefabAndMarksMeshesUnsaved)
{
    SpriteQuad* quad = MakeQuad("digit0");
    // EditorRefresh does nothing during play, so edit mode must be on before the call. No frame
    // has run either, so the mesh below can only come from the refresh.
    EditMode edit;
    quad->EditorRefresh();
    Mesh* mesh = Shown(quad);
    ASSERT_TRUE(IsAlive(mesh));
    EXPECT_EQ(HideFlags::DontSave, mesh->get_hideFlags());
    EXPECT_EQ(24, quad->pixelWidth);
    EXPECT_NE(nullptr, quad->editAtlas);
    EXPECT_NE(m_Atlas, quad->editAtlas) << "the prefab's atlas, not the singleton";

    quad->spriteName = Managed::NewString("title_en");
    quad->Reload();
    // During play a replaced mesh waits for a collection of unused assets; in edit mode the
    // rebuild destroys it itself, without a frame or a collection.
    EXPECT_FALSE(IsAlive(mesh)) << "destroyed at once";
    EXPECT_EQ(64, quad->pixelWidth);
    mesh = Shown(quad);
    Object::DestroyImmediate(quad);
    EXPECT_FALSE(IsAlive(mesh)) << "edit mode destroys at once";
}

// The edit-mode refresh draws only on an object whose renderer shows a textured material.
TEST_F(SpriteQuadTest, TheEditModeRefreshNeedsATexturedMaterial)
{
    struct Case
    {
        const char* what;
        bool renderer, material, texture;
    };
    // Each row adds one part to the row before and still lacks the next, so each missing part has
    // to stop the refresh by itself.
    const Case cases[] = {
        {"no renderer", false, false, false},
        {"no material", true, false, false},
        {"a material without a texture", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* object = Make("bare quad");
        // The filter is present in all rows, so its absence cannot be what stops the refresh.
        object->AddComponent<MeshFilter>();
        if (c.renderer)
        {
            auto* renderer = object->AddComponent<MeshRenderer>();
            // A size of 0 by 0 makes TexturedMaterial leave the texture out.
            if (c.material)
                renderer->set_sharedMaterial(TexturedMaterial(c.texture ? 64 : 0, c.texture ? 64 : 0));
        }
        auto* quad = object->AddComponent<SpriteQuad>();
        quad->spriteName = Managed::NewString("red");
        EditMode edit;
        quad->EditorRefresh();
        EXPECT_FALSE(IsAlive(Shown(quad)));
        // The prefab's atlas is not even kept, so the refresh gives up before that step rather
        // than after a failed lookup.
        EXPECT_EQ(nullptr, quad->editAtlas);
    }
}

// The quad has a filter, a renderer and a textured material, and its sprite exists, so only the
// running play mode can keep the refresh from drawing.
TEST_F(SpriteQuadTest, ThePlayingEngineSkipsTheEditModeRefresh)
{
    SpriteQuad* quad = MakeQuad("digit0");
    quad->EditorRefresh();
    EXPECT_FALSE(IsAlive(Shown(quad)));
    EXPECT_EQ(nullptr, quad->editAtlas);
}

TEST_F(SpriteQuadTest, PreviewInfoComesFromTheMeshOrElseFromThePrefab)
{
    SpriteQuad* quad = MakeQuad("title_en");
    float aspect = 0.0F;
    Rect rect;
    // Nothing has been applied, so there is no mesh yet and the answer comes from the prefab's
    // record: 64 / 32 = 2.
    quad->GetPreviewInfo(aspect, rect);
    EXPECT_FLOAT_EQ(2.0F, aspect);
    EXPECT_EQ(Rect(0.75F, 0.75F, 0.25F, 0.25F), rect);
    quad->spriteName = Managed::NewString("missing");
    // A name the prefab lacks overwrites both results with a square aspect and the whole texture,
    // so nothing of "title_en" is left in them.
    quad->GetPreviewInfo(aspect, rect);
    EXPECT_FLOAT_EQ(1.0F, aspect);
    EXPECT_EQ(Rect(0.0F, 0.0F, 1.0F, 1.0F), rect);
    // Now the quad has a mesh, and the preview follows what is shown: 24 / 40 = 0.6.
    quad->ApplySprite(m_Atlas->FindSprite("digit1"), false);
    quad->GetPreviewInfo(aspect, rect);
    EXPECT_FLOAT_EQ(24.0F / 40.0F, aspect);
    EXPECT_EQ(Rect(0.75F, 0.5F, 0.25F, 0.25F), rect);

    // A record without height previews square, with its own rectangle.
    SpriteAtlas* prefab = SpriteAtlas::FromPrefab();
    ASSERT_NE(nullptr, prefab);
    AtlasSprite* flat = prefab->FindSprite("red");
    ASSERT_NE(nullptr, flat);
    // Width divided by height has no usable result here, so the aspect must fall back to 1. The
    // record is changed inside the prefab, which the next SetUp replaces.
    flat->height = 0;
    // A new quad is needed, because the first one has a mesh by now and would not ask the prefab.
    MakeQuad("red")->GetPreviewInfo(aspect, rect);
    EXPECT_FLOAT_EQ(1.0F, aspect);
    EXPECT_EQ(flat->uvRect, rect);
}
} // namespace SpriteQuadTests
