// The sprite painter and atlas packer: shapes, gradients, outlines and text as their
// recipes say, packing without overlap inside the atlas, tables the game's sprite atlas
// reads back to the packed places, faults in recipes named by line, and the shipped
// interface recipe (data/sprites/Interface.json) painted to the same bytes twice.

#include "game/meshes/sprites/SpriteAtlas.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/SpritePainter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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

std::string ShippedRecipeText()
{
    std::ifstream file(TestSourceDir() + "/data/sprites/Interface.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

TEST(SpritePainterTest, PackedSpritesLieInsideTheAtlasApartAndTheTablesReadBackToThem)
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

    // The game's reader takes every row of both tables, with the packed rectangles.
    SpriteAtlas::SpriteList* list = SpriteAtlas::SpriteList::New();
    const std::string sprites = SpriteTable(recipe);
    const std::string uvs = UvTable(recipe, atlas);
    ASSERT_TRUE(SpriteAtlas::ReadSpriteRows(reinterpret_cast<const uint8_t*>(sprites.data()), sprites.size(), "sprites",
                                            list, error))
        << error;
    ASSERT_TRUE(
        SpriteAtlas::ReadUvRows(reinterpret_cast<const uint8_t*>(uvs.data()), uvs.size(), "uvs", list, error))
        << error;
    ASSERT_EQ(int(recipe.sprites.size()), list->get_Count());
    for (int i = 0; i < list->get_Count(); ++i)
    {
        AtlasSprite* sprite = list->get_Item(i);
        const SpriteRecipe& r = recipe.sprites[size_t(i)];
        EXPECT_EQ(r.width, sprite->width);
        EXPECT_EQ(r.height, sprite->height);
        EXPECT_EQ(r.inset, sprite->inset);
        EXPECT_NEAR(float(atlas.places[size_t(i)].x) / float(atlas.width), sprite->uvRect.x, 1e-5F) << r.id;
        EXPECT_NEAR(float(atlas.places[size_t(i)].y) / float(atlas.height), sprite->uvRect.y, 1e-5F) << r.id;
        EXPECT_NEAR(float(r.width) / float(atlas.width), sprite->uvRect.width, 1e-5F) << r.id;
    }
}

TEST(SpritePainterTest, TheShippedRecipePaintsTheSameBytesTwice)
{
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    for (std::vector<uint8_t>* png : {&first, &second})
    {
        const AtlasRecipe recipe = Parse(ShippedRecipeText());
        Atlas atlas;
        std::string error;
        ASSERT_TRUE(PackAtlas(recipe, atlas, error)) << error;
        ASSERT_TRUE(EncodeAtlasPNG(atlas, *png));
    }
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
    // Kept for a look at the picture.
    std::ofstream(MakeTestTempDir("sprite-painter") + "/Interface.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(first.data()), std::streamsize(first.size()));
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
        {R"({"sprites": [{"id": "a", "glow": 1}]})", "unknown key \"glow\""},
        {R"({"size": [0, 8]})", "the atlas \"size\" must be a whole number from 1"},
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
