// Sprite fonts and text: glyph maps, measuring, alignment of the text and of each glyph,
// rebuilds only for new arrays, failures that keep the shown mesh, mesh counts over many
// text changes, and the shipped interface font over the shipped atlas.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/screens/ItemCountButton.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/SpritePainter.h"

#include <fstream>
#include <iterator>
#include <string>

namespace SpriteTextTests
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
// Checks that a text turns its characters into one mesh of glyph quads and swaps that mesh only
// when the result differs. The fixture fills a font with a few glyphs, and each case makes a text
// whose start prepares that font and builds. Later changes go through the text setter, a direct
// rebuild or a font refresh, and the case reads back the mesh the filter shows. The order matters:
// glyphs and atlas records must be set before the font is prepared, because the texts build from
// what that step stored in the glyphs. Expected positions are written in pixels and multiplied by
// this factor, so 24 pixels become 0.625 world units.
constexpr float k = 20.0F / 768.0F;

class SpriteTextTest : public SpriteTest
{
protected:
    // The base set-up has to come first, since it starts the player and installs the atlas whose
    // sprites these glyphs name. The font is only filled here, not prepared; the start of the
    // first text does that. The glyph "half" draws the same sprite as "1" at half its height,
    // which gives the alignment cases two glyph heights on one line.
    void SetUp() override
    {
        SpriteTest::SetUp();
        m_Font = MakeDrawable("font")->AddComponent<SpriteFont>();
        m_Font->glyphs->Add(SpriteGlyph::New("0", "digit0"));
        m_Font->glyphs->Add(SpriteGlyph::New("1", "digit1"));
        m_Font->glyphs->Add(SpriteGlyph::New("half", "digit1", 1.0F, 0.5F));
        m_Font->glyphs->Add(SpriteGlyph::New("", ""));
    }
    // The object stays inactive while it is put together, so the text cannot start before its
    // font, string and alignment are in place. Activating it and running one frame then gives
    // exactly one start with all the values set. A field changed after this call needs a rebuild
    // to show.
    SpriteText* MakeText(const char* text, int horizontal, float spacing)
    {
        GameObject* object = Make("text");
        object->SetActive(false);
        object->AddComponent<MeshFilter>();
        object->AddComponent<MeshRenderer>();
        auto* label = object->AddComponent<SpriteText>();
        label->font = m_Font;
        label->text = Managed::NewString(text);
        label->horizontalAlign = horizontal;
        label->letterSpacing = spacing;
        object->SetActive(true);
        RunGameFrame(); // the start prepares the font and builds
        return label;
    }
    // Reads the shared mesh and not a private copy, so comparing two results by pointer tells
    // whether the text replaced its mesh in between.
    static Mesh* Shown(SpriteText* text) { return text->GetComponent<MeshFilter>()->get_sharedMesh(); }

    SpriteFont* m_Font = nullptr;
};

TEST_F(SpriteTextTest, CentredTextCountsTheSpacingAfterEveryGlyph)
{
    // Two glyphs of 24 pixels, each followed by a spacing of 2, measure 24 + 2 + 24 + 2 = 52
    // pixels. The spacing after the last glyph counts too, so centring starts the line at -26 and
    // not at -25.
    SpriteText* text = MakeText("01", 1, 2.0F);
    const Vector2 size = text->MeasureText();
    EXPECT_FLOAT_EQ(52.0F * k, size.x);
    EXPECT_FLOAT_EQ(40.0F * k, size.y);
    Mesh* mesh = Shown(text);
    ASSERT_TRUE(IsAlive(mesh));
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(8, vertices->m_Length);
    EXPECT_FLOAT_EQ(-26.0F * k, (*vertices)[0].x);
    EXPECT_FLOAT_EQ(0.0F, (*vertices)[0].y);
    EXPECT_FLOAT_EQ(-26.0F * k + 26.0F * k, (*vertices)[4].x) << "the second glyph after 24 + 2 pixels";
    EXPECT_FLOAT_EQ(40.0F * k, (*vertices)[5].y);
    // Each glyph owns four vertices in the order lower left, upper left, upper right, lower right,
    // and six indices. The second glyph therefore begins at vertex 4 and at index 6.
    const int indices[] = {4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], (*mesh->get_triangles())[6 + i]);
    EXPECT_EQ(Vector2(0.75F, 0.5F), (*mesh->get_uv())[4]) << "digit1's cell";
    // The text has no material of its own when it is made; its start takes over the one on the
    // font's renderer, without which the glyph UVs would point into no texture.
    EXPECT_EQ(m_Font->GetComponent<Renderer>()->get_sharedMaterial(), text->GetComponent<Renderer>()->get_sharedMaterial());
}

TEST_F(SpriteTextTest, AlignmentOfTheTextAndOfEachGlyph)
{
    SpriteText* text = MakeText("0", 0, 0.0F);
    struct Case
    {
        int horizontal, vertical, glyph;
        float x, y;
    };
    // A 24 x 40 glyph followed by a 24 x 20 one: 48 x 40 pixels.
    const Case cases[] = {
        {0, 0, 0, 0.0F, 0.0F},   {2, 0, 0, -48.0F, 0.0F}, {1, 1, 0, -24.0F, -20.0F},
        {0, 2, 0, 0.0F, -40.0F}, {0, 0, 1, 0.0F, 10.0F},  {0, 0, 2, 0.0F, 20.0F},
    };
    for (const Case& c : cases)
    {
        text->horizontalAlign = c.horizontal;
        text->verticalAlign = c.vertical;
        text->glyphAlign = c.glyph;
        text->set_Text(Managed::NewString("0h"));
        // The three alignments are plain fields, and from the second case on the string equals the
        // one already set, so the explicit rebuild is what brings the new alignment into the mesh.
        text->Rebuild();
        Managed::Array<Vector3>* vertices = Shown(text)->get_vertices();
        EXPECT_FLOAT_EQ(c.x * k, (*vertices)[0].x) << c.horizontal << c.vertical << c.glyph;
        EXPECT_FLOAT_EQ((c.vertical == 0 ? 0.0F : c.vertical == 1 ? -20.0F : -40.0F) * k, (*vertices)[0].y);
        // Vertex 4 is the lower left corner of the second glyph and vertex 5 its upper left.
        // Checking both shows that the glyph was moved and not stretched to the line height.
        EXPECT_FLOAT_EQ(c.y * k, (*vertices)[4].y) << "the half-height glyph, glyph align " << c.glyph;
        EXPECT_FLOAT_EQ(c.y * k + 20.0F * k, (*vertices)[5].y);
    }
}

TEST_F(SpriteTextTest, EqualArraysKeepTheMeshAndTheEmptyTextBuildsAnEmptyOne)
{
    SpriteText* text = MakeText("10", 0, 0.0F);
    Mesh* mesh = Shown(text);
    text->set_Text(Managed::NewString("10"));
    EXPECT_EQ(mesh, Shown(text)) << "the same text";
    // The refresh prepares the font again, but the glyphs come out with the same values, so the
    // arrays match those of the shown mesh and the mesh is kept. Without that comparison each
    // refresh would leave one more mesh behind.
    text->RefreshFont();
    EXPECT_EQ(mesh, Shown(text)) << "a font that changed nothing";

    // An empty text is a valid result and not a failure: it replaces the old mesh by one without
    // vertices, so the previous characters vanish from the screen.
    text->set_Text(Managed::EmptyString());
    EXPECT_NE(mesh, Shown(text));
    EXPECT_EQ(0, Shown(text)->get_vertexCount());
    EXPECT_EQ(Vector2(0.0F, 0.0F), text->MeasureText());
    EXPECT_EQ("", Managed::ToUtf8(text->get_Text()));
}

// The start prepares the font with the singleton atlas; the edit-mode refresh does the same
// steps with the atlas prefab, and does nothing while playing. The two atlases here disagree
// on where "digit0" lies.
TEST_F(SpriteTextTest, TheEditModeRefreshUsesTheAtlasPrefabAndSkipsWhilePlaying)
{
    SpriteAtlas* prefab = SpriteAtlas::FromPrefab();
    ASSERT_NE(nullptr, prefab);
    const Rect fromPrefab = prefab->FindSprite("digit0")->uvRect;
    const Rect fromSingleton(0.125F, 0.5F, 0.25F, 0.25F);
    ASSERT_NE(fromPrefab, fromSingleton);
    // The singleton's record has to change before the text is made, because the start copies the
    // rectangle into the glyph's corners. The check above makes sure the two atlases really
    // differ; with equal rectangles the rest could not tell which one was used.
    m_Atlas->FindSprite("digit0")->uvRect = fromSingleton;

    SpriteText* text = MakeText("0", 0, 0.0F);
    Mesh* played = Shown(text);
    ASSERT_TRUE(IsAlive(played));
    EXPECT_EQ(Vector2(0.125F, 0.5F), (*played->get_uv())[0]);
    Renderer* own = text->GetComponent<Renderer>();
    // With the material taken away, any refresh that ran its steps would put the font's material
    // back, so a null material afterwards shows that nothing ran.
    own->set_sharedMaterial(nullptr);
    text->EditorRefresh();
    EXPECT_EQ(played, Shown(text)) << "playing: nothing happens";
    EXPECT_EQ(nullptr, text->editAtlas);
    EXPECT_EQ(nullptr, own->get_sharedMaterial());

    {
        EditMode edit;
        text->EditorRefresh();
    }
    EXPECT_EQ(prefab, text->editAtlas);
    // The font now points at the prefab's own record, compared by address, so it was prepared
    // again and did not keep what the start had stored. The changed corners make the arrays
    // differ, hence the new mesh below.
    EXPECT_EQ(prefab->FindSprite("digit0"), m_Font->GetGlyph(u'0')->atlasSprite);
    EXPECT_EQ(m_Font->GetComponent<Renderer>()->get_sharedMaterial(), own->get_sharedMaterial());
    ASSERT_NE(played, Shown(text));
    EXPECT_EQ(Vector2(fromPrefab.x, fromPrefab.y), (*Shown(text)->get_uv())[0]);
}

TEST_F(SpriteTextTest, FailuresKeepTheShownMesh)
{
    SpriteText* text = MakeText("01", 0, 0.0F);
    Mesh* mesh = Shown(text);
    // The raised text begins with the exception's type name, so finding the name at position 0
    // identifies the exception, and a call that raised nothing fails the check. Here '2' has no
    // glyph; the failure comes before the filter is touched, so the mesh of "01" stays on show.
    EXPECT_EQ(0u, RaisedBy([&] { text->set_Text(Managed::NewString("012")); }).find("System.Collections.Generic."
                                                                                       "KeyNotFoundException"));
    EXPECT_EQ(mesh, Shown(text));
    EXPECT_EQ(0u, RaisedBy([&] { text->set_Text(nullptr); }).find("System.NullReferenceException"));
    EXPECT_EQ(mesh, Shown(text));
    text->set_Text(Managed::EmptyString());
    Mesh* empty = Shown(text);
    EXPECT_EQ(0u, RaisedBy([&] { text->set_Text(nullptr); }).find("System.NullReferenceException"))
        << "none is another text than the empty one";
    // The new value is stored before the build fails: the text reads back as null while the filter
    // still shows the empty mesh.
    EXPECT_EQ(nullptr, text->get_Text());
    EXPECT_EQ(empty, Shown(text));
    // A valid text makes the component usable again after the failures and gives a fresh mesh to
    // compare with in the steps below.
    text->set_Text(Managed::NewString("01"));
    mesh = Shown(text);

    // A glyph is filed under the first character of its string, so "07" claims '0' a second time,
    // and a duplicate key raises instead of replacing the earlier glyph.
    m_Font->glyphs->Add(SpriteGlyph::New("07", "digit1"));
    EXPECT_EQ(0u, RaisedBy([&] { m_Font->Prepare(m_Atlas); }).find("System.ArgumentException"));
    // The faulty glyph has to leave the list again, or the next preparation would stop at it and
    // never reach the case that follows.
    m_Font->glyphs->RemoveAt(m_Font->glyphs->get_Count() - 1);
    m_Font->glyphs->Add(SpriteGlyph::New("", "digit1"));
    EXPECT_EQ(0u, RaisedBy([&] { m_Font->Prepare(m_Atlas); }).find("System.IndexOutOfRangeException"));
    m_Font->glyphs->RemoveAt(m_Font->glyphs->get_Count() - 1);
    // An unknown sprite does not stop the preparation. The glyph is still filed, with neither
    // record nor corners, and the failure only comes once a text uses that character.
    m_Font->glyphs->Add(SpriteGlyph::New("x", "no such sprite"));
    m_Font->Prepare(m_Atlas);
    EXPECT_EQ(nullptr, m_Font->GetGlyph(u'x')->atlasSprite);
    EXPECT_EQ(nullptr, m_Font->GetGlyph(u'x')->uvCorners) << "no record, no corners";
    const SpriteGlyph* one = m_Font->GetGlyph(u'1');
    ASSERT_NE(nullptr, one->uvCorners);
    const Rect cell = one->atlasSprite->uvRect;
    // The corners run in the same order as a glyph's vertices, so they can serve as its UVs one
    // for one.
    const Vector2 corners[] = {{cell.x, cell.y},
                               {cell.x, cell.y + cell.height},
                               {cell.x + cell.width, cell.y + cell.height},
                               {cell.x + cell.width, cell.y}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], (*one->uvCorners)[i]) << i;
    EXPECT_EQ(0u, RaisedBy([&] { text->set_Text(Managed::NewString("x")); }).find("System.NullReferenceException"));
    EXPECT_EQ(mesh, Shown(text)) << "a glyph without a sprite";
    // The four keys are '0', '1', 'h' and 'x': a glyph adds one entry however long its string is,
    // so "half" counts once.
    EXPECT_EQ(4, m_Font->glyphMap->get_Count()) << "the glyph without an id is left out";
}

// Each change leaves the mesh it replaced; the scene load's collection takes them all and
// keeps the one shown.
TEST_F(SpriteTextTest, AThousandTextChangesLeaveTheirMeshesToTheSceneLoadsCollection)
{
    SpriteText* text = MakeText("0", 0, 0.0F);
    RunGameFrame();
    const int meshes = LiveMeshCount();
    std::string value;
    for (int i = 0; i < 1000; ++i)
    {
        // Neighbouring texts always differ, so no step is skipped as unchanged: i = 0 gives "10",
        // i = 1 gives "0", i = 2 gives "1", i = 14 gives "10" again. The last step, i = 999, is
        // odd and leaves "0", a single glyph of four vertices.
        value = (i % 2 == 0) ? std::to_string(i % 7 == 0 ? 10 : 1) : "0";
        text->set_Text(Managed::NewString(value.c_str()));
        if (i % 100 == 0)
            RunGameFrame();
    }
    RunGameFrame();
    // The frames in between would have carried out any delayed destruction, so the surplus shows
    // that changes do not clean up after themselves. After the collection the count equals the
    // first one, because one shown mesh has taken the place of another.
    EXPECT_LT(meshes + 100, LiveMeshCount());
    CollectUnusedAssets();
    EXPECT_EQ(meshes, LiveMeshCount());
    Mesh* shown = text->GetComponent<MeshFilter>()->get_sharedMesh();
    ASSERT_TRUE(IsAlive(shown));
    EXPECT_EQ(4, shown->get_vertexCount()) << "the last text, one glyph";
}

// The mesh the filter shows goes with the text, also one the text did not build; the text's
// own is then left to the unused-asset collection.
TEST_F(SpriteTextTest, ADestroyedTextTakesTheMeshItsFilterShows)
{
    for (const bool wholeObject : {false, true})
    {
        SpriteText* text = MakeText("10", 0, 0.0F);
        Mesh* built = Shown(text);
        ASSERT_TRUE(IsAlive(built));
        Mesh* other = Mesh::New();
        text->GetComponent<MeshFilter>()->set_sharedMesh(other);
        if (wholeObject)
            Object::Destroy(text->get_gameObject());
        else
            Object::Destroy(text);
        // Destroy takes effect only with the frame, so the meshes are checked after it. No
        // collection has run by then, which is why the built mesh is still alive although nothing
        // shows it.
        RunGameFrame();
        EXPECT_FALSE(IsAlive(other)) << (wholeObject ? "object" : "component");
        EXPECT_TRUE(IsAlive(built)) << (wholeObject ? "object" : "component");
    }
}

// Computes the height from the glyph's factor and its sprite's pixels, as the mesh does. The
// character must have a glyph with a sprite record, since neither pointer is checked.
float GlyphHeightOf(SpriteFont* font, char16_t c)
{
    SpriteGlyph* glyph = font->GetGlyph(c);
    return glyph->heightFactor * float(glyph->atlasSprite->height) * k;
}

// A file that cannot be opened reads as empty text and is reported through the parse check. That
// check does not stop the case, because a function that returns a value cannot use the fatal
// assertions.
JsonValue ReadSourceJson(const std::string& file)
{
    std::ifstream in(TestSourceDir() + "/data/" + file, std::ios::binary);
    JsonValue json;
    std::string error;
    EXPECT_TRUE(ParseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), json, error))
        << file << ": " << error;
    return json;
}

// The shipped interface font over the tables the painter makes of the shipped atlas recipe:
// every character an item count can hold (its prefix and the digits) has a glyph whose
// sprite is there, and the digits stand on one line height.
TEST_F(SpriteTextTest, TheShippedFontDrawsEveryCharacterOfAnItemCount)
{
    const JsonValue recipeJson = ReadSourceJson("sprites/Interface.json");
    SpritePainter::AtlasRecipe recipe;
    SpritePainter::Atlas painted;
    std::string error;
    ASSERT_TRUE(SpritePainter::ReadAtlasRecipe(recipeJson, recipe, error)) << error;
    ASSERT_TRUE(SpritePainter::PackAtlas(recipe, painted, error)) << error;
    // The tables replace the fixture's before the new atlas is made, so that it finds the painted
    // sprites under the resource paths.
    InstallTables(SpritePainter::SpriteTable(recipe), SpritePainter::UvTable(recipe, painted));
    auto* atlas = Make("shipped atlas")->AddComponent<SpriteAtlas>();

    const JsonValue assets = ReadSourceJson("assets/interface/Atlas.json");
    const JsonValue* glyphs = nullptr;
    // Searches the components of all objects for the font's id. The pointer found leads into the
    // parsed document, so that document has to outlive the loop that copies the glyphs.
    for (const JsonValue& object : assets.Find("objects")->GetElements())
        if (const JsonValue* components = object.Find("components"))
            for (const JsonValue& component : components->GetElements())
                if (const JsonValue* id = component.Find("id"); id != nullptr && id->GetText() == "InterfaceFont")
                    glyphs = component.Find("fields")->Find("glyphs");
    ASSERT_NE(nullptr, glyphs) << "no InterfaceFont";
    auto* font = MakeDrawable("shipped font")->AddComponent<SpriteFont>();
    for (const JsonValue& glyph : glyphs->GetElements())
        font->glyphs->Add(SpriteGlyph::New(glyph.Find("characters")->GetText().c_str(),
                                           glyph.Find("spriteId")->GetText().c_str(),
                                           float(glyph.Find("widthFactor")->GetDouble()),
                                           float(glyph.Find("heightFactor")->GetDouble())));
    // The font is prepared by hand with the shipped atlas, as the text below is never started and
    // so would not do it.
    font->Prepare(atlas);

    GameObject* object = Make("count");
    object->SetActive(false); // built here, not by its start over the fixture's atlas
    object->AddComponent<MeshFilter>();
    object->AddComponent<MeshRenderer>();
    auto* label = object->AddComponent<SpriteText>();
    label->font = font;
    label->text = Managed::NewString((std::string(ItemCountButton::kCountPrefix) + "0123456789").c_str());
    label->Rebuild();
    Mesh* mesh = Shown(label);
    ASSERT_TRUE(IsAlive(mesh));
    // Eleven glyphs of four vertices: the ten digits and a prefix of one character. A longer
    // prefix would need a new count here.
    EXPECT_EQ(4 * 11, mesh->get_vertices()->Length());
    const float digitHeight = GlyphHeightOf(font, u'0');
    for (char16_t c = u'1'; c <= u'9'; ++c)
        EXPECT_FLOAT_EQ(digitHeight, GlyphHeightOf(font, c)) << char(c);
    // The measured height is that of the tallest glyph, so equality with one digit also limits the
    // prefix.
    EXPECT_FLOAT_EQ(digitHeight, label->MeasureText().y) << "the prefix is no taller than a digit";
}
} // namespace SpriteTextTests
