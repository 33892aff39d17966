// Images build the vertex lists of their four draw types from the sprite and the rect: simple
// with preserved aspect, sliced with borders fitted to small rects, tiled with clipped last tiles
// and the tile limit, and filled linear and radial cuts; their properties clamp and reset as
// data and scripts expect.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/Image.h"
#include "managed/ui/RawImage.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Sprite.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <vector>

namespace ImageMeshTests
{
using namespace ZozezEngine;
using ZozezEngine::UI::FillMethod;
using ZozezEngine::UI::Image;
using ZozezEngine::UI::ImageType;
using ZozezEngine::UI::VertexList;

namespace
{
// Fills vertex lists from images with known rects and sprites and compares chosen corners by
// position and UV. The fixture builds an image and a sprite, Fill runs the image's mesh code into
// a new list, and Corners reduces that list to the plain records declared here, leaving out colour
// and other vertex data. The checks rely on the vertex order within a quad: bottom-left, top-left,
// top-right, bottom-right, so vertex 4 * k + 2 is the top-right corner of quad k. Sprites made by
// the fixture are remembered and destroyed after the test.
struct Corner
{
    float x, y, u, v;
};

std::vector<Corner> Corners(VertexList* list)
{
    std::vector<Corner> out;
    // Bounded by Count and not by the length of the backing array, which can have spare room at
    // its end.
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const UIVertex& v = list->m_Items->Data()[i];
        out.push_back({v.position.x, v.position.y, v.uv0.x, v.uv0.y});
    }
    return out;
}
} // namespace

class ImageMeshTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
    }

    // An image of the given size with its pivot at the lower-left corner, so the rect starts at 0.
    Image* MakeImage(float width, float height, Vector2 pivot = Vector2(0.0F, 0.0F))
    {
        GameObject* go = Make("Image");
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        go->AddComponent(TypeOf<CanvasRenderer>());
        rect->set_pivot(pivot);
        // There is no parent rect to add an anchored share, so the size delta is the full size of
        // the rect.
        rect->set_sizeDelta(Vector2(width, height));
        return Managed::Cast<Image>(go->AddComponent(TypeOf<Image>()));
    }

    // A textureless sprite (UVs 0..1) at 100 pixels per unit, drawn 1:1 on a default canvas.
    ZozezEngine::Sprite* MakeSprite(float width, float height, Vector4 border = Vector4())
    {
        auto* native = static_cast<::Sprite*>(Produce(::Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset writes default values, so it has to come before the settings below.
        native->Reset();
        native->SetRect(Rectf(0, 0, width, height));
        native->GetRenderDataForWriting().textureRect = Rectf(0, 0, width, height); // no padding
        native->SetBorder(Vector4f(border.x, border.y, border.z, border.w));
        // Matches the canvas's pixels per unit, so that a sprite of 10 pixels is 10 rect units
        // wide and expected positions can be written in pixels.
        native->SetPixelsToUnits(100.0F);
        auto* sprite = static_cast<ZozezEngine::Sprite*>(ScriptingWrapperFor(native));
        m_Sprites.push_back(sprite);
        return sprite;
    }

    // Destroys the sprites while the base fixture is still set up, then lets the base clean up.
    void TearDown() override
    {
        for (ZozezEngine::Sprite* sprite : m_Sprites)
            ZozezEngine::Object::DestroyImmediate(sprite);
        ManagedApiTest::TearDown();
    }

    // Uses a new list per call, so a vertex count belongs to this fill alone.
    std::vector<Corner> Fill(Image* image)
    {
        VertexList* list = VertexList::New();
        image->FillVertices(list);
        return Corners(list);
    }

    // Sprites are created here and not through Make, so the fixture has to destroy them itself.
    std::vector<ZozezEngine::Sprite*> m_Sprites;
};

// Uses non-fatal checks, so a wrong corner reports all of its differing values at once; the text
// names the corner.
void ExpectCorner(const Corner& c, float x, float y, float u, float v, const char* what)
{
    EXPECT_NEAR(c.x, x, 1e-4F) << what;
    EXPECT_NEAR(c.y, y, 1e-4F) << what;
    EXPECT_NEAR(c.u, u, 1e-4F) << what;
    EXPECT_NEAR(c.v, v, 1e-4F) << what;
}

// With the pivot in the middle, a 40 x 20 rect runs from -20 to 20 and from -10 to 10.
TEST_F(ImageMeshTest, WithoutSpriteTheImageIsOneColouredQuadOverItsRect)
{
    Image* image = MakeImage(40, 20, Vector2(0.5F, 0.5F));
    // Two channels lie outside 0..1 to show clamping, and 0.5 * 255 = 127.5 shows how fractions
    // are handled.
    image->set_color(Color(1.0F, 0.5F, 2.0F, -1.0F));
    VertexList* list = VertexList::New();
    image->FillVertices(list);
    ASSERT_EQ(list->Count(), 4);
    const std::vector<Corner> c = Corners(list);
    ExpectCorner(c[0], -20, -10, 0, 0, "bottom-left");
    ExpectCorner(c[1], -20, 10, 0, 1, "top-left");
    ExpectCorner(c[2], 20, 10, 1, 1, "top-right");
    ExpectCorner(c[3], 20, -10, 1, 0, "bottom-right");
    const Color32 colour = list->m_Items->Data()[0].color;
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 127); // truncated, not rounded
    EXPECT_EQ(colour.b, 255); // clamped
    EXPECT_EQ(colour.a, 0);
}

// A 2:1 sprite in a 100 x 100 rect keeps the full width and gets a height of 50, which lies 25
// above and 25 below the central pivot.
TEST_F(ImageMeshTest, SimpleWithPreservedAspectKeepsTheSpriteShapeAroundThePivot)
{
    Image* image = MakeImage(100, 100, Vector2(0.5F, 0.5F));
    image->set_sprite(MakeSprite(200, 100));
    image->set_preserveAspect(true);
    const std::vector<Corner> c = Fill(image);
    ASSERT_EQ(c.size(), 4u);
    ExpectCorner(c[0], -50, -25, 0, 0, "bottom-left");
    ExpectCorner(c[2], 50, 25, 1, 1, "top-right");

    image->SetNativeSize();
    auto* rect = image->get_rectTransform();
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().x, 200);
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 100);
    // The anchors must coincide, or the size delta would not be the size itself.
    EXPECT_EQ(rect->get_anchorMax(), rect->get_anchorMin());
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 200);
}

// Borders of 40 + 40 = 80 do not fit into 60, so they shrink until they meet and the centre has no
// area left.
TEST_F(ImageMeshTest, SlicedBordersShrinkToASmallRectAndTheCentreCanBeLeftOut)
{
    Image* image = MakeImage(60, 60);
    image->set_sprite(MakeSprite(100, 100, Vector4(40, 40, 40, 40)));
    image->set_type(ImageType::Sliced);
    std::vector<Corner> c = Fill(image);
    // Nine cells of four vertices. An empty centre is still written, which keeps the indices of
    // the later cells fixed.
    ASSERT_EQ(c.size(), 36u);
    // Columns from the left, each from the bottom: the borders scale by 60 / 80 to 30.
    ExpectCorner(c[2], 30, 30, 0, 0, "first cell's top-right");
    // The centre is the fifth cell, so its vertices are 16 to 19. Its bottom-left (16) and
    // top-right (18) share one position but differ in UV. The sprite has no texture, so the inner
    // UVs are 0 and 1 and not fractions at the border.
    ExpectCorner(c[16], 30, 30, 0, 0, "centre cell is empty");
    ExpectCorner(c[18], 30, 30, 1, 1, "centre cell is empty");
    ExpectCorner(c[34], 60, 60, 1, 1, "last cell's top-right");

    image->set_fillCenter(false);
    // Leaving out the centre removes one cell: 36 - 4 = 32.
    EXPECT_EQ(Fill(image).size(), 32u);

    // A sprite without border is drawn as one simple quad.
    image->set_sprite(MakeSprite(100, 100));
    EXPECT_EQ(Fill(image).size(), 4u);
}

TEST_F(ImageMeshTest, TiledCutsTheLastTileAndCapsTheTileCount)
{
    // Sprite pixels are rect units when the sprite and the canvas agree on pixels per unit.
    Image* image = MakeImage(25, 10);
    image->set_sprite(MakeSprite(10, 10));
    image->set_type(ImageType::Tiled);
    std::vector<Corner> c = Fill(image);
    // Three tiles of four vertices: two whole ones of 10 and one of 5 units, whose u therefore
    // ends at 0.5.
    ASSERT_EQ(c.size(), 12u);
    ExpectCorner(c[4], 10, 0, 0, 0, "second tile");
    ExpectCorner(c[8], 20, 0, 0, 0, "third tile");
    ExpectCorner(c[10], 25, 10, 0.5F, 1, "third tile cut at half its width");

    // A 1-unit tile over 1000 units: 100 tiles of 10 along x, the same step rule along y.
    image = MakeImage(1000, 1);
    image->set_sprite(MakeSprite(1, 1));
    image->set_type(ImageType::Tiled);
    c = Fill(image);
    // Uncut, x would need 1000 tiles. The limit replaces the step on both axes: 1000 / 100 = 10
    // and 1 / 100 = 0.01, although y needed just one tile. The count is a range because rounding
    // can add one more narrow tile per axis.
    ASSERT_GE(c.size(), 4u * 100u * 100u);
    EXPECT_LE(c.size(), 4u * 101u * 101u);
    EXPECT_NEAR(c[2].x - c[0].x, 10.0F, 1e-3F);
    EXPECT_NEAR(c[2].y - c[0].y, 0.01F, 1e-5F);
}

TEST_F(ImageMeshTest, FilledCutsFollowMethodOriginAndAmount)
{
    struct Case
    {
        FillMethod method;
        int32_t origin;
        bool clockwise;
        float amount;
        // Zero means that nothing is drawn, and then the checked corner is ignored.
        size_t vertices;
        Corner check; // the vertex at checkIndex
        size_t checkIndex;
    };
    // Horizontal from origin 1 keeps the right end, so a quarter starts at x = 75. An amount of
    // 0.0005 is too small to draw anything. Radial90 at 0.1 turns by 9 degrees, and tan(9 degrees)
    // = 0.158384 gives x = 15.8384 at the top edge. A full Radial180 is again one plain quad.
    const Case cases[] = {
        // The right quarter of the rect and of the UVs.
        {FillMethod::Horizontal, 1, true, 0.25F, 4, {75, 0, 0.75F, 0}, 0},
        {FillMethod::Vertical, 0, true, 0.5F, 4, {0, 50, 0, 0.5F}, 1},
        // Radial360 from the bottom, a quarter clockwise: the whole bottom-left quarter.
        {FillMethod::Radial360, 0, true, 0.25F, 4, {50, 50, 0.5F, 0.5F}, 2},
        {FillMethod::Radial360, 0, true, 0.0005F, 0, {}, 0},
        // Radial90 at the bottom-left: a thin wedge along the left edge.
        {FillMethod::Radial90, 0, true, 0.1F, 4, {100.0F * std::tan(0.1F * 1.5707964F), 100, 0.1583844F, 1}, 2},
        {FillMethod::Radial180, 0, true, 1.0F, 4, {100, 100, 1, 1}, 2},
    };
    for (const Case& test : cases)
    {
        Image* image = MakeImage(100, 100);
        image->set_sprite(MakeSprite(64, 64));
        image->set_type(ImageType::Filled);
        image->set_fillMethod(test.method);
        // Set after the method, because a change of method puts the origin back to 0 and would
        // undo the 1 of the horizontal case.
        image->set_fillOrigin(test.origin);
        image->set_fillClockwise(test.clockwise);
        image->set_fillAmount(test.amount);
        const std::vector<Corner> c = Fill(image);
        // Fatal on purpose: the index below is valid just for the expected count.
        ASSERT_EQ(c.size(), test.vertices) << int(test.method) << " " << test.amount;
        if (test.vertices != 0)
            ExpectCorner(c[test.checkIndex], test.check.x, test.check.y, test.check.u, test.check.v, "checked corner");
    }
}

// The same 9-degree wedge, looking at the quad's shape: vertex 3, the bottom-right corner of a
// full quad, ends up on the top edge so that the quad covers just the wedge.
TEST_F(ImageMeshTest, Radial90WedgeMovesTheBottomRightPointToTheTop)
{
    Image* image = MakeImage(100, 100);
    image->set_sprite(MakeSprite(64, 64));
    image->set_type(ImageType::Filled);
    image->set_fillMethod(FillMethod::Radial90);
    image->set_fillAmount(0.1F);
    const std::vector<Corner> c = Fill(image);
    ASSERT_EQ(c.size(), 4u);
    ExpectCorner(c[0], 0, 0, 0, 0, "pivot");
    EXPECT_NEAR(c[2].x, 15.838F, 0.01F);
    EXPECT_NEAR(c[3].y, 100.0F, 1e-4F);
}

TEST_F(ImageMeshTest, FillSettingsClampResetAndAreRepairedAfterLoading)
{
    Image* image = MakeImage(10, 10);
    image->set_fillAmount(1.5F);
    EXPECT_EQ(image->get_fillAmount(), 1.0F);
    image->set_fillAmount(-0.2F);
    EXPECT_EQ(image->get_fillAmount(), 0.0F);

    image->set_fillOrigin(3);
    // A new image already uses this method, so the setter sees no change. The switch to Horizontal
    // below is one and resets the origin from 3 to 0.
    image->set_fillMethod(FillMethod::Radial360); // unchanged: the origin stays
    EXPECT_EQ(image->get_fillOrigin(), 3);
    image->set_fillMethod(FillMethod::Horizontal);
    EXPECT_EQ(image->get_fillOrigin(), 0);

    struct Case
    {
        FillMethod method;
        int32_t origin;
        int32_t repaired;
    };
    // Linear methods accept the origins 0 and 1 and Radial90 accepts 0 to 3, so 2 and 4 are out of
    // range for them. A bad origin becomes 0 and not the nearest valid one: Radial90 turns 4 into
    // 0 while 3 stays.
    const Case cases[] = {{FillMethod::Horizontal, 2, 0}, {FillMethod::Radial90, 3, 3}, {FillMethod::Radial90, 4, 0},
                          {FillMethod::Vertical, 1, 1},   {FillMethod::Radial180, -1, 0}};
    for (const Case& test : cases)
    {
        // Writes the fields directly, as loaded data does, because the setters would clamp the
        // amount and reset the origin before the repair could be seen.
        image->m_FillMethod = test.method;
        image->m_FillOrigin = test.origin;
        image->m_FillAmount = 7.0F;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->get_fillOrigin(), test.repaired) << int(test.method) << " " << test.origin;
        EXPECT_EQ(image->get_fillAmount(), 1.0F);
    }
}

// Borders map one to one and the middle is scaled: the 140 units between the borders cover 40
// sprite pixels, so 100 maps to 30 + 70 * 40 / 140 = 50. In the top border the distance from the
// edge is kept: 195 is 5 below the top, which gives 95.
TEST_F(ImageMeshTest, SlicedSpriteSpaceMapsTheRectCentreToTheSpriteCentre)
{
    Image* image = MakeImage(200, 200);
    image->set_sprite(MakeSprite(100, 100, Vector4(30, 30, 30, 30)));
    image->set_type(ImageType::Sliced);
    const Vector2 mapped = image->MapToSpriteSpace(Vector2(100, 100), Rect(0, 0, 200, 200));
    EXPECT_FLOAT_EQ(mapped.x, 50.0F);
    EXPECT_FLOAT_EQ(mapped.y, 50.0F);
    EXPECT_FLOAT_EQ(image->MapToSpriteSpace(Vector2(10, 195), Rect(0, 0, 200, 200)).y, 95.0F); // high border
}
TEST_F(ImageMeshTest, AlphaHitTestReadsTheSpriteTextureBelowTheThreshold)
{
    // Left half transparent, right half opaque; the sprite covers the whole 4 x 4 texture.
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(4, 4);
    std::vector<Color> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(Color(1, 1, 1, x < 2 ? 0.0F : 1.0F));
    auto* colours = Managed::Array<Color>::New(int32_t(pixels.size()));
    for (int32_t i = 0; i < int32_t(pixels.size()); ++i)
        (*colours)[i] = pixels[size_t(i)];
    texture->SetPixels(colours);
    texture->Apply();
    ZozezEngine::Sprite* sprite = MakeSprite(4, 4);
    // MakeSprite gives no texture, so it is set on the native sprite directly; without it there
    // would be no alpha to read.
    static_cast<::Sprite*>(ScriptingObjectToObject(sprite))->GetRenderDataForWriting().texture =
        static_cast<::Texture2D*>(ScriptingObjectToObject(texture));

    Image* image = MakeImage(100, 100);
    image->set_sprite(sprite);
    // In the rect of 100 units, x = 5 falls on texel 0 (0.05 * 4 = 0.2), which is clear, and x =
    // 70 on texel 2 (0.7 * 4 = 2.8), which is opaque.
    const Vector2 clear(5, 50);
    const Vector2 solid(70, 50);
    EXPECT_TRUE(image->AcceptsRaycast(clear, nullptr)) << "threshold 1 reads nothing";
    image->set_hitAlphaThreshold(0.5F);
    EXPECT_FALSE(image->AcceptsRaycast(clear, nullptr));
    EXPECT_TRUE(image->AcceptsRaycast(solid, nullptr));

    // The second argument gives up the readable copy of the pixels. The point refused a moment ago
    // is then accepted, with one message in the log.
    texture->Apply(false, true);
    LogCapture log;
    EXPECT_TRUE(image->AcceptsRaycast(clear, nullptr)) << "an unreadable texture accepts";
    EXPECT_EQ(1, log.Count("is not readable"));
    ZozezEngine::Object::DestroyImmediate(texture);
}

TEST_F(ImageMeshTest, RawImageNarrowsOddTexturesAndSkipsUnchangedTextures)
{
    GameObject* go = Make("Raw");
    auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
    go->AddComponent(TypeOf<CanvasRenderer>());
    // The pivot stays at the centre, so the quad is expected from -50 to 50 and from -25 to 25.
    rect->set_sizeDelta(Vector2(100, 50));
    auto* raw = Managed::Cast<UI::RawImage>(go->AddComponent(TypeOf<UI::RawImage>()));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->get_mainTexture(), ZozezEngine::Texture2D::get_whiteTexture());

    struct Case
    {
        int32_t width;
        float right; // x of the quad's right edge, from the pivot at the centre
    };
    // A width of 255 is measured against the next power of two, 256, so the right edge moves to
    // 99.609 - 50 = 49.609. The height of 4 is a power of two, and the top edge stays at 25.
    for (const Case& test : {Case{256, 50.0F}, Case{255, 100.0F * 255.0F / 256.0F - 50.0F}})
    {
        ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(test.width, 4);
        raw->set_texture(texture);
        VertexList* list = VertexList::New();
        list->Add(UIVertex::simpleVert()); // filling replaces what the list held
        raw->FillVertices(list);
        const std::vector<Corner> c = Corners(list);
        ASSERT_EQ(c.size(), 4u);
        ExpectCorner(c[0], -50, -25, 0, 0, "bottom-left");
        ExpectCorner(c[2], test.right, 25, 1, 1, "top-right");
        ZozezEngine::Object::DestroyImmediate(texture);
    }

    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(64, 32);
    raw->set_texture(texture);
    // The native size is the texture size times the UV area: 64 * 0.5 = 32 wide and 32 * 2 = 64
    // high.
    raw->set_uvArea(Rect(0, 0, 0.5F, 2));
    raw->SetNativeSize();
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().x, 32);
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 64);
    // Runs the pending rebuilds, so that the flags checked below can come from the next setter
    // alone.
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(raw->VerticesDirty());
    raw->set_texture(texture);
    EXPECT_FALSE(raw->VerticesDirty()) << "the same texture again marks nothing";
    raw->set_uvArea(Rect(0, 0, 1, 1));
    EXPECT_TRUE(raw->VerticesDirty());
    ZozezEngine::Object::DestroyImmediate(texture);
}
} // namespace ImageMeshTests
