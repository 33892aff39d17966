// Sprites: bounds, padding and UV rectangles, the stored form, UVs on load, outlines.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteOutline.h"
#include "Runtime/Physics/2D/Polygon2D.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The functions of this shape are handed to MakeTexture, which asks them for the alpha of the
// pixel at x, y.
uint8_t Opaque(int, int)
{
    return 255;
}
uint8_t Transparent(int, int)
{
    return 0;
}
// An opaque 12 x 12 square with a 6 x 6 hole, inside a 16 x 16 image.
uint8_t Ring(int x, int y)
{
    // The upper limits are exclusive: the square covers pixels 2 to 13 and the hole 5 to 10, which
    // leaves a wall three pixels thick on each side.
    const bool square = x >= 2 && x < 14 && y >= 2 && y < 14;
    const bool hole = x >= 5 && x < 11 && y >= 5 && y < 11;
    return square && !hole ? 255 : 0;
}
} // namespace

// googletest builds a new fixture for each test, so the objects and textures of one test do not
// reach the next.
class SpriteTest : public testing::Test
{
protected:
    Sprite* NewSprite() { return static_cast<Sprite*>(objects.Make(kClassIDSprite)); }
    TestObjects objects;
};

TEST_F(SpriteTest, BoundsFollowRectPivotAndScale)
{
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 100, 50));
    sprite->SetOffset(Vector2f(10, 0));
    const AABB box = sprite->GetBounds();
    // The size and offset are in pixels, and this sprite has 100 of them to a unit: an offset of
    // 10 moves the centre by -10 / 100, and a width of 100 gives a half width of 0.5.
    EXPECT_FLOAT_EQ(box.m_Center.x, -0.1F);
    EXPECT_FLOAT_EQ(box.m_Center.y, 0.0F);
    EXPECT_FLOAT_EQ(box.m_Extent.x, 0.5F);
    EXPECT_FLOAT_EQ(box.m_Extent.y, 0.25F);
    EXPECT_FLOAT_EQ(box.m_Extent.z, 0.1F);

    // Zero pixels to a unit would mean dividing by zero. The bounds must stay finite and fall back
    // on the position passed in, here x = 1.
    sprite->SetPixelsToUnits(0.0F);
    const AABB degenerate = sprite->GetBounds(1, 2);
    EXPECT_FALSE(std::isnan(degenerate.m_Center.x) || std::isnan(degenerate.m_Extent.x));
    EXPECT_EQ(degenerate.m_Center.x, 1.0F);
}

TEST_F(SpriteTest, PaddingUVsAndMinimumSize)
{
    Texture2D* texture = objects.MakeTexture(64, 32, &Opaque);
    Sprite* sprite = NewSprite();
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0, 0, 1, 1)) << "no texture";
    sprite->SetRect(Rectf(0, 0, 20, 10));
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.texture = texture;
    rd.textureRect = Rectf(16, 8, 20, 10);
    EXPECT_EQ(sprite->GetPadding(), Vector4f(0, 0, 0, 0));
    // The vector holds the lower corner, then the upper one, each divided by the texture size: 16
    // + 20 = 36 of 64 across and 8 + 10 = 18 of 32 up.
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(16.0F / 64, 8.0F / 32, 36.0F / 64, 18.0F / 32));
    // With no border set, the inner rectangle is the outer one.
    EXPECT_EQ(sprite->GetInnerUVs(), sprite->GetOuterUVs());
    sprite->SetBorder(Vector4f(4, 5, 6, 7));
    // The border is given as left, bottom, right, top, so the least size is 4 + 6 by 5 + 7.
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(10, 12));
    // Each side moves in by its border: 16 + 4, 8 + 5, 36 - 6 and 18 - 7. The borders add up to 12
    // on a height of 10, so the upper edge, 11, ends below the lower one, 13; the values are not
    // clamped.
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(20.0F / 64, 13.0F / 32, 30.0F / 64, 11.0F / 32));

    Rectf rect;
    EXPECT_TRUE(sprite->GetTextureRect(rect));
    rd.settingsRaw = kSpritePacked;
    EXPECT_FALSE(sprite->GetTextureRect(rect)) << "packed, not rectangle-packed";
}

TEST_F(SpriteTest, StoredFormRoundTripsAndUVsAreComputedOnLoad)
{
    // Without non-power-of-two support the texture is padded to 128 x 64 on the device,
    // and UVs are computed against that size; with it, against 100 x 60.
    struct Case
    {
        int npot;
        float u, v;
    };
    const Case cases[] = {{kNPOTFull, 50.0F / 100, 30.0F / 60}, {kNPOTNone, 50.0F / 128, 30.0F / 64}};
    // The capabilities are global to the process, so the old value is kept and put back after the
    // loop for the tests that follow.
    const int savedNPOT = GetGraphicsCaps().npot;
    std::vector<uint8_t> bytes;
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npot = c.npot;
        // Made after the capability is set, because the size on the device depends on it.
        Texture2D* texture = objects.MakeTexture(100, 60, &Opaque);
        Sprite* sprite = NewSprite();
        sprite->SetName("s");
        sprite->SetRect(Rectf(1, 2, 3, 4));
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = texture;
        rd.vertices = {{Vector3f(0, 0, 0), {}}, {Vector3f(50, 0, 0), {}}, {Vector3f(0, 30, 0), {}}};
        rd.indices = {0, 1, 2};
        // The extra bits 0x300 are there to show that storing and loading keep bits other than the
        // flag.
        rd.settingsRaw = kSpriteUVsFromTransform | 0x300;
        bytes = WriteObjectBytes(*sprite);
        // name 8, rect 16, offset 8, border 16, ppu 4, extrude 4, texture 8, 3 vertices, 3 indices + pad.
        const size_t settings = 8 + 16 + 8 + 16 + 4 + 4 + 8 + (4 + 36) + (4 + 6 + 2) + 16 + 8;
        // The settings start at byte 140 and the whole form is 160 bytes. Three vertices take 36
        // bytes, 12 each, which is the position alone: the UVs are not stored and have to be
        // computed on load.
        ASSERT_EQ(bytes.size(), settings + 4 + 16);
        EXPECT_EQ(ReadU32(bytes, settings), kSpriteUVsFromTransform | 0x300u);

        Sprite* copy = NewSprite();
        ReadObjectBytes(*copy, bytes);
        // Reading the bytes fills in the fields; this call then computes the UVs, so it has to
        // come before the checks.
        copy->AwakeFromLoad(kAwakeLoadedFromDisk);
        const SpriteRenderData& loaded = copy->GetRenderData();
        ASSERT_EQ(loaded.vertices.size(), 3u);
        EXPECT_FALSE(loaded.uvDirty);
        EXPECT_FLOAT_EQ(loaded.vertices[1].uv.x, c.u);
        EXPECT_FLOAT_EQ(loaded.vertices[2].uv.y, c.v);
        EXPECT_EQ(loaded.settingsRaw, kSpriteUVsFromTransform | 0x300u);
    }
    GetGraphicsCaps().npot = savedNPOT;

    // An index past the vertices fails the sprite.
    std::vector<uint8_t> bad = bytes;
    // The offset adds up to 108: 64 bytes of fields, 40 for the vertices with their count, and 4
    // for the index count. That is the low byte of the first index, which becomes 9 with just
    // three vertices present.
    bad[8 + 16 + 8 + 16 + 4 + 4 + 8 + 4 + 36 + 4] = 9;
    Sprite* broken = NewSprite();
    LogCapture log;
    ReadObjectBytes(*broken, bad);
    EXPECT_TRUE(log.Contains("an index refers past the last vertex"));
    // The indices are dropped, so nothing can later follow the bad one.
    EXPECT_TRUE(broken->GetRenderData().indices.empty());
}

TEST_F(SpriteTest, UVsWaitForTheTextureAndSkipWithoutTheFlag)
{
    Sprite* sprite = NewSprite();
    // The reference stays valid through the test, so the checks below see what the sprite itself
    // changes.
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.vertices = {{Vector3f(5, 5, 0), Vector2f(0.25F, 0.75F)}};
    rd.settingsRaw = kSpriteUVsFromTransform;
    sprite->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_TRUE(rd.uvDirty) << "no texture: still pending";
    // Without the flag there is nothing to compute: the pending mark is cleared although there is
    // still no texture, and the stored UVs stay as they are.
    rd.settingsRaw = 0;
    sprite->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_FALSE(rd.uvDirty);
    EXPECT_EQ(rd.vertices[0].uv, Vector2f(0.25F, 0.75F));
    // Reloading the textures marks every sprite's render data for rebuilding.
    Texture::ReloadAll(false, false, false);
    EXPECT_TRUE(rd.uvDirty);
}

TEST(SpriteOutline, ParametersAndPixelRect)
{
    // The three cases fit 1 minus the detail, with the detail held to at most 1: 0.25 gives 0.75,
    // and 1.5 counts as 1 and gives 0. A negative detail comes back unchanged.
    EXPECT_FLOAT_EQ(SpriteOutlineTolerance(0.25F), 0.75F);
    EXPECT_FLOAT_EQ(SpriteOutlineTolerance(1.5F), 0.0F);
    EXPECT_FLOAT_EQ(SpriteOutlineTolerance(-1.0F), -1.0F);
    // The extrusion is held between 1 and 32, so a request for 0 still grows the outline by one
    // pixel.
    EXPECT_EQ(SpriteOutlineExtrusion(0), 1u);
    EXPECT_EQ(SpriteOutlineExtrusion(100), 32u);
    const SpritePixelRect r = ComputeSpritePixelRect(64, 64, Rectf(10.5F, 0, 20, 20));
    // The rect runs from 10.5 to 30.5. The lower edge is rounded down to 10 and the upper one up
    // to 31, so partly covered pixels count and 20 becomes 21.
    EXPECT_EQ(r.x1 - r.x0, 21);
    EXPECT_EQ(r.x0, 10);
    EXPECT_EQ(r.y1 - r.y0, 20);
    // From -5 to 75 across and 50 to 70 up; both are cut to the 64 x 64 texture.
    const SpritePixelRect cut = ComputeSpritePixelRect(64, 64, Rectf(-5, 50, 80, 20));
    EXPECT_EQ(cut.x0, 0);
    EXPECT_EQ(cut.x1, 64);
    EXPECT_EQ(cut.y1, 64);
}

TEST_F(SpriteTest, OutlineOfASolidSpriteIsItsRectInUnits)
{
    Texture2D* texture = objects.MakeTexture(100, 100, &Opaque);
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 100, 100));
    sprite->GetRenderDataForWriting().texture = texture;
    std::vector<std::vector<Vector2f>> paths;
    sprite->GenerateOutline(0.25F, 200, true, paths, 0);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 4u);
    // The rect's corners, each pushed out by one pixel along its normal and rounded.
    for (const Vector2f& p : paths[0])
    {
        // Half of 100 pixels is 50, one more for the push makes 51, and at 100 pixels to a unit
        // that is 0.51. The absolute value covers all four corners with one check.
        EXPECT_FLOAT_EQ(std::fabs(p.x), 0.51F);
        EXPECT_FLOAT_EQ(std::fabs(p.y), 0.51F);
    }

    Texture2D* clear = objects.MakeTexture(16, 16, &Transparent);
    sprite->GetRenderDataForWriting().texture = clear;
    sprite->SetRect(Rectf(0, 0, 16, 16));
    // paths still holds the outline of the solid sprite, so an empty result also shows that the
    // call clears it.
    sprite->GenerateOutline(0.25F, 200, true, paths, 0);
    EXPECT_TRUE(paths.empty());
}

TEST_F(SpriteTest, PathListsFromASpriteReplaceTheirPathsAndTakeTheOffset)
{
    Texture2D* texture = objects.MakeTexture(100, 100, &Opaque);
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 100, 100));
    sprite->GetRenderDataForWriting().texture = texture;
    std::vector<std::vector<Vector2f>> outline;
    sprite->GenerateOutline(0.25F, 200, true, outline, -1);
    ASSERT_EQ(outline.size(), 1u);

    Polygon2D paths;
    // Three paths are put in first, so a count of 1 afterwards shows that they were replaced and
    // not added to.
    paths.SetPathCount(3);
    GenerateFromSprite(paths, *sprite, 0.25F, 200, true, Vector2f(2.0F, -1.0F));
    ASSERT_EQ(paths.GetPathCount(), 1u);
    ASSERT_EQ(paths.GetPath(0).size(), outline[0].size());
    for (size_t i = 0; i < outline[0].size(); ++i)
        EXPECT_EQ(paths.GetPath(0)[i], outline[0][i] + Vector2f(2.0F, -1.0F)) << i;

    // A sprite with nothing opaque leaves the list empty.
    sprite->GetRenderDataForWriting().texture = objects.MakeTexture(16, 16, &Transparent);
    sprite->SetRect(Rectf(0, 0, 16, 16));
    // The list still holds the path from the call above, which has to go even though there is
    // nothing to put in its place.
    GenerateFromSprite(paths, *sprite, 0.25F, 200, true, Vector2f(0.0F, 0.0F));
    EXPECT_EQ(paths.GetPathCount(), 0u);
}

TEST_F(SpriteTest, OutlineKeepsHolesOnlyWhenAsked)
{
    Texture2D* texture = objects.MakeTexture(16, 16, &Ring);
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 16, 16));
    // One pixel to a unit, so the expected coordinates can be read as pixels.
    sprite->SetPixelsToUnits(1.0F);
    sprite->GetRenderDataForWriting().texture = texture;
    std::vector<std::vector<Vector2f>> paths;
    // Extrusion 1 grows the ring by one pixel: outer 14 x 14, hole 4 x 4.
    sprite->GenerateOutline(1.0F, 0, true, paths, 0);
    // One path for the outer edge and one for the hole; the same call with false below keeps just
    // the outer one.
    ASSERT_EQ(paths.size(), 2u);
    sprite->GenerateOutline(1.0F, 0, false, paths, 0);
    ASSERT_EQ(paths.size(), 1u);
    // The outer corners 1 and 15, pushed out by one pixel and rounded, around the centre 8.
    float minX = 1e9F, maxX = -1e9F;
    for (const Vector2f& p : paths[0])
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    // The pushed-out corners lie at 0 and 16, and taking off the centre, 8, leaves -8 and 8. They
    // were rounded to whole pixels, so exact comparison works.
    EXPECT_EQ(minX, -8.0F);
    EXPECT_EQ(maxX, 8.0F);
}

TEST_F(SpriteTest, OutlineOfUnreadableTextureLogsAndKeepsPaths)
{
    // A texture drawn from a native handle has no CPU copy.
    Texture2D* texture = static_cast<Texture2D*>(objects.Make(kClassIDTexture2D));
    ASSERT_TRUE(texture->InitTexture(4, 4, RGBA32, 0, 1, intptr_t(0x1234)));
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 4, 4));
    sprite->GetRenderDataForWriting().texture = texture;
    // Three empty paths serve as a marker: a failed call must leave the caller's list alone,
    // unlike a transparent image, which empties it.
    std::vector<std::vector<Vector2f>> paths(3);
    LogCapture log;
    sprite->GenerateOutline(0.25F, 200, true, paths, 0);
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data."));
    EXPECT_EQ(paths.size(), 3u);
}

namespace
{
// A disc of radius 12 around (16, 16) with a hole of radius 4, in a 32 x 32 image.
uint8_t DonutAlpha(int x, int y)
{
    // Measures from the pixel's centre and compares squares, 12 * 12 = 144 and 4 * 4 = 16. Pixel
    // (16, 20) gives 0.25 + 20.25 = 20.5 and is opaque; (16, 16) gives 0.5 and lies in the hole.
    const float dx = float(x) + 0.5F - 16.0F, dy = float(y) + 0.5F - 16.0F;
    const float r2 = dx * dx + dy * dy;
    return r2 <= 144.0F && r2 >= 16.0F ? 255 : 0;
}

// The point is inside when it lies on the same side of all three edges. Both signs are accepted,
// so the winding of the triangle does not matter, and a point on an edge counts as inside. z is
// ignored.
bool PointInSpriteTriangle(const Vector2f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    auto side = [&](const Vector3f& u, const Vector3f& v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}
} // namespace

TEST_F(SpriteTest, TightMeshCoversTheOpaquePixelsAndNothingBeyondTheOutline)
{
    Texture2D* texture = objects.MakeTexture(32, 32, &DonutAlpha);
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 32, 32));
    sprite->SetPixelsToUnits(1.0F);
    sprite->GetRenderDataForWriting().texture = texture;
    ASSERT_TRUE(sprite->GenerateTightMesh(1.0F, 0, 0));
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_GT(rd.indices.size(), 0u);
    ASSERT_EQ(0u, rd.indices.size() % 3);
    // These three asserts come before covered() is used, because it reads indices in threes and
    // looks up vertices without checking.
    ASSERT_TRUE(rd.IndicesInRange());
    auto covered = [&](int x, int y) {
        // Sprite units put the pivot (the rect centre) at the origin.
        const Vector2f p(float(x) + 0.5F - 16.0F, float(y) + 0.5F - 16.0F);
        for (size_t i = 0; i < rd.indices.size(); i += 3)
            if (PointInSpriteTriangle(p, rd.vertices[rd.indices[i]].pos, rd.vertices[rd.indices[i + 1]].pos,
                           rd.vertices[rd.indices[i + 2]].pos))
                return true;
        return false;
    };
    // The outline runs one extruded pixel out (plus rounding): nothing farther is covered.
    auto nearOpaque = [&](int x, int y) {
        // Two pixels each way, diagonals included: one for the extrusion and one for the rounding.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (x + dx >= 0 && x + dx < 32 && y + dy >= 0 && y + dy < 32 && DonutAlpha(x + dx, y + dy) != 0)
                    return true;
        return false;
    };
    // Sorts the pixels into three groups: opaque ones must be covered, ones far from any opaque
    // pixel must not be, and those in the narrow band between may go either way.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool inside = covered(x, y);
            if (DonutAlpha(x, y) != 0)
            {
                EXPECT_TRUE(inside) << "opaque pixel " << x << "," << y << " left out";
            }
            else if (!nearOpaque(x, y))
            {
                EXPECT_FALSE(inside) << "pixel " << x << "," << y << " far from the sprite covered";
            }
        }
    EXPECT_FALSE(covered(16, 16)) << "the hole is kept open";
    // Texture coordinates follow the positions.
    const SpriteVertex& v = rd.vertices[0];
    // Rect and texture are both 32 wide with the pivot in the middle, so adding 16 gives pixels
    // and dividing by 32 gives the UV: position 0 maps to 0.5.
    EXPECT_FLOAT_EQ((v.pos.x + 16.0F) / 32.0F, v.uv.x);
    EXPECT_FLOAT_EQ((v.pos.y + 16.0F) / 32.0F, v.uv.y);

    // A fully transparent image gives an empty mesh.
    sprite->GetRenderDataForWriting().texture = objects.MakeTexture(16, 16, &Transparent);
    sprite->SetRect(Rectf(0, 0, 16, 16));
    // An empty mesh is a success here, so the call returns true, and the donut's mesh from before
    // must be gone.
    ASSERT_TRUE(sprite->GenerateTightMesh(1.0F, 0, 0));
    EXPECT_TRUE(sprite->GetRenderData().indices.empty());
    EXPECT_TRUE(sprite->GetRenderData().vertices.empty());
}
