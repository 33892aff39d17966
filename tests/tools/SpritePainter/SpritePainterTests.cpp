// The sprite painter and atlas packer: shapes, gradients, outlines and text as their
// recipes say, layered sprites (every shape kind, anti-aliased edges, outlines in the
// shape's hue, highlights, transforms, repeats and sprites painted inside sprites), packing
// without overlap inside the atlas, faults in recipes named by line, and the shipped recipes
// painted to the same bytes twice.

#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/SpritePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

using namespace SpritePainter;

namespace
{
bool Same(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Rgba At(const std::vector<Rgba>& pixels, int width, int x, int y)
{
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

AtlasRecipe Parse(const std::string& text)
{
    JsonValue json;
    std::string error;
    AtlasRecipe recipe;
    EXPECT_TRUE(ParseJson(text, json, error)) << error;
    EXPECT_TRUE(ReadAtlasRecipe(json, recipe, error)) << error;
    return recipe;
}

std::string ShippedRecipeText(const char* name = "Interface")
{
    std::ifstream file(TestSourceDir() + "/data/sprites/" + name + ".json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A layered sprite of the recipe's first sprite, painted.
struct Painted
{
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    // The pixel whose centre lies at (x, y) pixels from the sprite's centre, y up.
    Rgba At(double x, double y) const
    {
        return pixels[size_t(height / 2 + int(std::floor(y))) * size_t(width) + size_t(width / 2 + int(std::floor(x)))];
    }
};

Painted PaintFirst(const std::string& recipeText, size_t index = 0)
{
    const AtlasRecipe recipe = Parse(recipeText);
    Painted painted;
    if (recipe.sprites.size() <= index)
        return painted;
    const SpriteRecipe& sprite = recipe.sprites[index];
    painted.width = sprite.width;
    painted.height = sprite.height;
    painted.pixels = PaintSprite(sprite);
    return painted;
}
} // namespace

TEST(SpritePainterTest, ShapesOutlinesGradientsAndTextFollowTheRecipe)
{
    SpriteRecipe circle;
    circle.width = 20;
    circle.height = 20;
    circle.shape = SpriteRecipe::Shape::Circle;
    circle.fill = {10, 20, 30, 255};
    circle.outline = {200, 0, 0, 255};
    circle.outlineWidth = 2;
    const std::vector<Rgba> round = PaintSprite(circle);
    EXPECT_EQ(0, At(round, 20, 0, 0).a) << "outside the circle";
    EXPECT_TRUE(Same(Rgba{10, 20, 30, 255}, At(round, 20, 10, 10))) << "the fill";
    EXPECT_TRUE(Same(Rgba{200, 0, 0, 255}, At(round, 20, 10, 0))) << "the outline at the rim";

    SpriteRecipe bar;
    bar.width = 4;
    bar.height = 11;
    bar.fill = {0, 0, 0, 255};
    bar.gradient = {200, 100, 50, 255};
    bar.hasGradient = true;
    const std::vector<Rgba> shaded = PaintSprite(bar);
    EXPECT_TRUE(Same(Rgba{0, 0, 0, 255}, At(shaded, 4, 1, 10))) << "the fill at the top (rows bottom first)";
    EXPECT_TRUE(Same(Rgba{200, 100, 50, 255}, At(shaded, 4, 1, 0))) << "the gradient colour at the bottom";
    EXPECT_TRUE(Same(Rgba{100, 50, 25, 255}, At(shaded, 4, 1, 5))) << "half way";

    SpriteRecipe digit;
    digit.width = 7;
    digit.height = 9;
    digit.fill = {0, 0, 0, 0};
    digit.text = "1";
    digit.textColour = {255, 255, 255, 255};
    const std::vector<Rgba> one = PaintSprite(digit);
    // The glyph "1" at scale 1, one pixel in from each side: its stem is column 2 of the glyph.
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(Same(digit.textColour, At(one, 7, 3, 1 + row))) << "the stem, row " << row;
    EXPECT_EQ(0, At(one, 7, 0, 4).a) << "left of the glyph";
    EXPECT_EQ(0, At(one, 7, 1, 7).a) << "beside the stem";
}

TEST(SpritePainterTest, TextTakesItsGradientFromTopToBottomAndARimAroundItsPixels)
{
    // "1" at scale 2 in a 14 x 18 sprite: its stem is the glyph's column 2, x 6 and 7; its rows
    // run from y 15 (top) down to y 2, its foot (the glyph's last row) from x 4 to x 9.
    const AtlasRecipe recipe = Parse(R"({"sprites": [{"id": "one", "size": [14, 18], "fill": [0, 0, 0, 0], "text": "1",
        "textColour": [250, 200, 0, 255], "textGradient": [50, 0, 200, 255], "textOutline": [10, 20, 30, 255],
        "textOutlineWidth": 1}]})");
    ASSERT_EQ(1u, recipe.sprites.size());
    const std::vector<Rgba> one = PaintSprite(recipe.sprites[0]);
    EXPECT_TRUE(Same(Rgba{250, 200, 0, 255}, At(one, 14, 6, 15))) << "the text colour on its top row";
    EXPECT_TRUE(Same(Rgba{50, 0, 200, 255}, At(one, 14, 6, 2))) << "the gradient on its bottom row";
    EXPECT_TRUE(Same(Rgba{10, 20, 30, 255}, At(one, 14, 8, 12))) << "the rim beside the stem";
    EXPECT_TRUE(Same(Rgba{10, 20, 30, 255}, At(one, 14, 6, 1))) << "the rim below the foot";
    EXPECT_EQ(0, At(one, 14, 10, 12).a) << "two pixels beside the stem is clear";
    EXPECT_EQ(0, At(one, 14, 0, 0).a) << "the corner is clear";
}

TEST(SpritePainterTest, PackedSpritesLieInsideTheAtlasApart)
{
    const AtlasRecipe recipe = Parse(ShippedRecipeText());
    ASSERT_GE(recipe.sprites.size(), 10u);
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(PackAtlas(recipe, atlas, error)) << error;
    for (size_t i = 0; i < recipe.sprites.size(); ++i)
    {
        const SpriteRecipe& a = recipe.sprites[i];
        const PackedSprite& p = atlas.places[i];
        EXPECT_GE(p.x, recipe.padding) << a.id;
        EXPECT_GE(p.y, recipe.padding) << a.id;
        EXPECT_LE(p.x + a.width, atlas.width - recipe.padding) << a.id;
        EXPECT_LE(p.y + a.height, atlas.height - recipe.padding) << a.id;
        for (size_t j = i + 1; j < recipe.sprites.size(); ++j)
        {
            const SpriteRecipe& b = recipe.sprites[j];
            const PackedSprite& q = atlas.places[j];
            const bool apart = p.x + a.width + recipe.padding <= q.x || q.x + b.width + recipe.padding <= p.x ||
                               p.y + a.height + recipe.padding <= q.y || q.y + b.height + recipe.padding <= p.y;
            EXPECT_TRUE(apart) << a.id << " and " << b.id;
        }
        // The sprite's own picture sits at its place.
        const std::vector<Rgba> picture = PaintSprite(a);
        const int cx = a.width / 2;
        const int cy = a.height / 2;
        EXPECT_TRUE(Same(At(picture, a.width, cx, cy), At(atlas.pixels, atlas.width, p.x + cx, p.y + cy))) << a.id;
    }

    // A sprite as a mesh quad: its size in units at the scale, the pivot at the origin, the UVs
    // its packed place; an unknown id is refused.
    const SpriteRecipe& first = recipe.sprites[0];
    SpriteQuadCorners quad;
    ASSERT_TRUE(SpriteMeshQuad(recipe, atlas, first.id, 16.0, Point{4, -2}, quad, error)) << error;
    EXPECT_DOUBLE_EQ((-first.width * 0.5 - 4) / 16.0, quad.positions[0].x);
    EXPECT_DOUBLE_EQ((first.height * 0.5 + 2) / 16.0, quad.positions[2].y);
    EXPECT_DOUBLE_EQ(double(atlas.places[0].x) / atlas.width, quad.uvs[1].x);
    EXPECT_DOUBLE_EQ(double(atlas.places[0].y + first.height) / atlas.height, quad.uvs[1].y);
    EXPECT_DOUBLE_EQ(double(atlas.places[0].x + first.width) / atlas.width, quad.uvs[3].x);
    EXPECT_FALSE(SpriteMeshQuad(recipe, atlas, "no such sprite", 16.0, Point{}, quad, error));
    EXPECT_NE(std::string::npos, error.find("the atlas has no sprite \"no such sprite\"")) << error;
}

TEST(SpritePainterTest, TheShippedRecipesPaintTheSameBytesTwice)
{
    for (const char* name : {"Interface", "Parts"})
    {
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        for (std::vector<uint8_t>* png : {&first, &second})
        {
            const AtlasRecipe recipe = Parse(ShippedRecipeText(name));
            Atlas atlas;
            std::string error;
            ASSERT_TRUE(PackAtlas(recipe, atlas, error)) << name << ": " << error;
            ASSERT_TRUE(EncodeAtlasPNG(atlas, *png));
        }
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == second) << name;
        // Kept for a look at the picture.
        std::ofstream(MakeTestTempDir("sprite-painter") + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(first.data()), std::streamsize(first.size()));
    }
}

TEST(SpritePainterTest, EveryLayerShapeCoversItsOwnPixelsOnly)
{
    const struct
    {
        const char* layer;
        double inX, inY;   // a point inside
        double outX, outY; // a point outside, inside the shape's box
    } cases[] = {
        {R"({"shape": "circle", "radius": 10})", 6, 6, 8, 8},
        {R"({"shape": "ellipse", "radii": [12, 5]})", 10, 0, 0, 7},
        {R"({"shape": "ring", "radius": 12, "inner": 6})", 9, 0, 2, 2},
        {R"({"shape": "rect", "centre": [2, 0], "size": [10, 6]})", 6, 2, -4, 0},
        {R"({"shape": "round", "size": [24, 24], "corner": 8})", 10, 0, 11, 11},
        {R"({"shape": "polygon", "points": [[-12, -10], [12, -10], [0, 12]]})", 0, 8, -8, 8},
        {R"({"shape": "line", "points": [[-12, -12], [12, 12]], "width": 4})", 6, 6, 6, -6},
        {R"({"shape": "arc", "radius": 10, "width": 4, "from": 0, "to": 180})", 0, 10, 0, -10},
        {R"({"shape": "pie", "radius": 12, "from": 0, "to": 90})", 5, 5, -5, 5},
    };
    for (const auto& c : cases)
    {
        const Painted p = PaintFirst(std::string(R"({"sprites": [{"id": "s", "size": [32, 32], "layers": [)") + c.layer +
                                     R"(]}]})");
        ASSERT_EQ(32, p.width) << c.layer;
        EXPECT_TRUE(Same(Rgba{255, 255, 255, 255}, p.At(c.inX, c.inY))) << c.layer << ": inside";
        EXPECT_EQ(0, p.At(c.outX, c.outY).a) << c.layer << ": outside";
        EXPECT_EQ(0, p.At(-15.5, -15.5).a) << c.layer << ": the corner";
    }
}

TEST(SpritePainterTest, LayersHaveSoftEdgesOutlinesInTheirHueGradientsAndAHighlightOnTop)
{
    const Painted p = PaintFirst(R"({"sprites": [{"id": "ball", "size": [64, 64], "layers": [
        {"shape": "circle", "radius": 28, "fill": [200, 100, 40, 255], "gradient": [100, 50, 20, 255],
         "outlineWidth": 3, "highlight": 4}]}]})");
    // The edge pixel straddling the rim is partly covered.
    const Rgba rim = p.At(0, -28);
    EXPECT_GT(rim.a, 0);
    EXPECT_LT(rim.a, 255);
    // The outline: the fill's hue, darker (red twice green, as the fill).
    const Rgba edge = p.At(-26.5, 0);
    EXPECT_EQ(255, edge.a);
    EXPECT_LT(edge.r, 150);
    EXPECT_NEAR(2.0, double(edge.r) / double(edge.g), 0.1);
    // The gradient runs from the fill at the top to the bottom colour.
    const Rgba high = p.At(-20, 14);
    const Rgba low = p.At(-20, -14);
    EXPECT_GT(high.r, low.r);
    EXPECT_NEAR(150, p.At(-20, 0).r, 6);
    // The highlight lightens a band just inside the top edge, not the bottom one.
    const Rgba lit = p.At(0, 23);
    const Rgba unlit = p.At(0, -23);
    EXPECT_GT(int(lit.r) + lit.g + lit.b, int(p.At(0, 14).r) + p.At(0, 14).g + p.At(0, 14).b);
    EXPECT_LT(int(unlit.r) + unlit.g + unlit.b, int(p.At(0, -14).r) + p.At(0, -14).g + p.At(0, -14).b + 8);
    // A given outline colour is taken as it stands; later layers cover earlier ones.
    const Painted q = PaintFirst(R"({"sprites": [{"id": "q", "size": [32, 32], "layers": [
        {"shape": "rect", "size": [30, 30], "fill": [0, 0, 255, 255], "outline": [0, 255, 0, 255], "outlineWidth": 2},
        {"shape": "circle", "radius": 6, "fill": [255, 0, 0, 255]}]}]})");
    EXPECT_TRUE(Same(Rgba{0, 255, 0, 255}, q.At(-14, 0)));
    EXPECT_TRUE(Same(Rgba{0, 0, 255, 255}, q.At(-9, 0)));
    EXPECT_TRUE(Same(Rgba{255, 0, 0, 255}, q.At(0, 0)));
}

TEST(SpritePainterTest, TransformsRepeatsAndSpritesInsideSpritesPlaceTheShapes)
{
    // A bar 20 wide and 4 high, turned a quarter: 4 wide and 20 high, moved 6 to the right.
    const Painted turned = PaintFirst(R"({"sprites": [{"id": "t", "size": [32, 32], "layers": [
        {"shape": "rect", "size": [20, 4], "rotate": 90, "offset": [6, 0]}]}]})");
    EXPECT_EQ(255, turned.At(6, 8).a);
    EXPECT_EQ(0, turned.At(0, 0).a);
    EXPECT_EQ(0, turned.At(14, 0).a);
    // Scaled by 2 in x: a circle of radius 4 reaches 7 across but not 7 up.
    const Painted scaled = PaintFirst(R"({"sprites": [{"id": "s", "size": [32, 32], "layers": [
        {"shape": "circle", "radius": 4, "scale": [2, 1]}]}]})");
    EXPECT_EQ(255, scaled.At(6.5, 0).a);
    EXPECT_EQ(0, scaled.At(0, 6.5).a);
    // Four dots a quarter turn apart about the centre.
    const Painted spokes = PaintFirst(R"({"sprites": [{"id": "r", "size": [32, 32], "layers": [
        {"shape": "circle", "centre": [10, 0], "radius": 2, "repeat": 4, "repeatRotate": 90}]}]})");
    for (const auto& [x, y] : {std::pair{10.0, 0.0}, {0.0, 10.0}, {-10.0, 0.0}, {0.0, -10.0}})
        EXPECT_EQ(255, spokes.At(x, y).a) << x << ", " << y;
    EXPECT_EQ(0, spokes.At(7, 7).a);
    // Planks: copies moved step by step.
    const Painted planks = PaintFirst(R"({"sprites": [{"id": "p", "size": [32, 32], "layers": [
        {"shape": "rect", "centre": [0, -10], "size": [20, 4], "repeat": 3, "repeatOffset": [0, 10]}]}]})");
    for (double y : {-10.0, 0.0, 10.0})
        EXPECT_EQ(255, planks.At(0, y).a) << y;
    EXPECT_EQ(0, planks.At(0, 5).a);
    // A sprite painted inside another, named before or after it, under the layer's transform.
    const std::string nested = R"({"sprites": [
        {"id": "outer", "size": [32, 32], "layers": [{"shape": "sprite", "sprite": "dot", "offset": [8, 8], "scale": 0.5}]},
        {"id": "dot", "size": [16, 16], "layers": [{"shape": "circle", "radius": 6, "fill": [10, 200, 30, 255]}]}]})";
    const Painted outer = PaintFirst(nested);
    EXPECT_TRUE(Same(Rgba{10, 200, 30, 255}, outer.At(8, 8)));
    EXPECT_EQ(0, outer.At(8, 12).a) << "scaled to radius 3";
    EXPECT_EQ(0, outer.At(0, 0).a);
}

TEST(SpritePainterTest, FaultsInARecipeAreNamedByLineAndTooManySpritesDoNotFit)
{
    const struct
    {
        const char* text;
        const char* fragment;
    } cases[] = {
        {R"({"sprites": [{"size": [8, 8]}]})", "line 1: a sprite needs an \"id\""},
        {R"({"sprites": [{"id": "a"},
                         {"id": "a"}]})", "line 2: a second sprite with the id \"a\""},
        {R"({"sprites": [{"id": "a", "shape": "star"}]})", "\"shape\" must be"},
        {R"({"sprites": [{"id": "a", "fill": [0, 0, 300, 255]}]})", "\"fill\" must be a whole number from 0 to 255"},
        {R"({"sprites": [{"id": "a", "text": "lower"}]})", "\"text\" must hold"},
        {R"({"sprites": [{"id": "a", "text": "1", "textOutlineWidth": 17}]})",
         "\"textOutlineWidth\" must be a whole number from 0 to 16"},
        {R"({"sprites": [{"id": "a", "glow": 1}]})", "unknown key \"glow\""},
        {R"({"size": [0, 8]})", "the atlas \"size\" must be a whole number from 1"},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "star"}]}]})", "a layer's \"shape\" must be"},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "circle", "points": [[0, 0]]}]}]})",
         "\"points\" does not belong to a layer of the shape \"circle\""},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "ring", "radius": 4, "inner": 5}]}]})", "\"inner\" must be"},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "polygon", "points": [[0, 0], [1, 1]]}]}]})",
         "\"points\" must be a list of at least 3"},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "pie", "from": 90, "to": 10}]}]})",
         "\"to\" must lie above \"from\""},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "circle", "blur": 2}]}]})", "unknown key \"blur\" in a layer"},
        {R"({"sprites": [{"id": "a", "fill": [0, 0, 0, 255], "layers": [{"shape": "circle"}]}]})",
         "\"fill\" belongs to a layer"},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "sprite", "sprite": "b"}]}]})",
         "the sprite \"a\" paints the unknown sprite \"b\""},
        {R"({"sprites": [{"id": "a", "layers": [{"shape": "sprite", "sprite": "b"}]},
                         {"id": "b", "layers": [{"shape": "sprite", "sprite": "a"}]}]})", "reaches itself"},
    };
    for (const auto& c : cases)
    {
        JsonValue json;
        std::string error;
        ASSERT_TRUE(ParseJson(c.text, json, error)) << error;
        AtlasRecipe recipe;
        EXPECT_FALSE(ReadAtlasRecipe(json, recipe, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.fragment)) << "expected " << c.fragment << ", got " << error;
    }
    const AtlasRecipe crowded =
        Parse(R"({"size": [32, 32], "padding": 1, "sprites": [{"id": "a", "size": [20, 20]}, {"id": "b", "size": [20, 20]}]})");
    Atlas atlas;
    std::string error;
    EXPECT_FALSE(PackAtlas(crowded, atlas, error));
    EXPECT_NE(std::string::npos, error.find("the sprite \"b\" does not fit in the 32 x 32 atlas")) << error;
}
