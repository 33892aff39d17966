// The sprite atlas's tables: which rows make records and how columns map to fields, the UV
// rectangles, the index built once per atlas, a failed load remembered with one error, and
// the sprite painter's tables read back to its packed places.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/SpritePainter.h"

#include <fstream>
#include <iterator>

#include <string>

namespace SpriteAtlasTests
{
using namespace SpriteTests;

// Feeds tab-separated sprite and UV tables to the atlas reader and checks the records, rectangles
// and error texts that come out. Most tests go through ReadRows, which installs two tables, reads
// them into a new list and puts the fixture's tables back. Others add an atlas component and look
// sprites up, since the first lookup is what loads the tables. Installed tables outlast a single
// call, so a test that installs its own must restore the fixture's at the end.
std::string Text(System::String* text)
{
    return text == nullptr ? "(null)" : Managed::ToUtf8(text);
}

// The atlas' table reader over these two tables as the resources hold them (the fixture's
// tables come back afterwards); null with the raised message in error when it fails.
SpriteAtlas::SpriteList* ReadRows(const std::string& sprites, const std::string& uvs, std::string& error)
{
    // An empty text would count as an absent table and raise, so a caller with no UV rows gets a
    // table of one blank line instead.
    InstallTables(sprites, uvs.empty() ? "\n" : uvs);
    SpriteAtlas::SpriteList* list = SpriteAtlas::SpriteList::New();
    try
    {
        SpriteAtlas::ReadTables(list);
    }
    catch (const Managed::ManagedException& exception)
    {
        error = Text(Managed::GetExceptionMessage(exception.Object()));
        // Records read before the failure are dropped, so callers can take null as the sign of an
        // error and need not check the text.
        list = nullptr;
    }
    // Reached on both paths, as the exception is caught above; the next read therefore starts from
    // the fixture's tables.
    InstallFixtureTables();
    return list;
}

class SpriteAtlasTest : public GameTest
{
protected:
    void SetUp() override { StartSpritePlayer(); }
};

TEST_F(SpriteAtlasTest, RowsOfFourteenAndFifteenColumnsMakeRecordsAndOthersAreSkipped)
{
    struct Case
    {
        const char* what;
        std::string line;
        bool made;
        const char* name;
        int width, height, inset, originX, anchorY;
    };
    // A row holds the id, the name, a text, ten placement and size numbers and the reserved
    // number, 14 columns in all, with the inset as an optional 15th. Empty columns are dropped
    // before counting: a full row with one empty column added has 16 pieces but still counts as
    // 15.
    const Case cases[] = {
        {"15 columns keep the inset", "a\t\"Alpha\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\t3\n", true, "Alpha", 90, 60, 3, 1,
         8},
        {"14 columns give inset 0", "a\t\"Alpha\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\n", true, "Alpha", 90, 60, 0, 1, 8},
        {"an empty column moves the rest left", "a\t\"Alpha\"\t\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\t3\n", true,
         "Alpha", 90, 60, 3, 1, 8},
        {"an empty column that leaves 13 is skipped", "a\t\"Alpha\"\t\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\n", false, "", 0, 0,
         0, 0, 0},
        {"CRLF reads as LF", "a\t\"Alpha\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\t3\r\n", true, "Alpha", 90, 60, 3, 1, 8},
        {"CRLF after 14 columns", "a\t\"Alpha\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\r\n", true, "Alpha", 90, 60, 0, 1,
         8},
        {"a name of two characters is empty", "a\t\"\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\n", true, "", 90, 60, 0, 1,
         8},
        {"the first and last characters go whatever they are", "a\txNamey\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\n", true,
         "Name", 90, 60, 0, 1, 8},
        {"signs and white space around numbers", "a\t\"A\"\tui\t -1 \t+2\t3\t4\t5\t6\t7\t -8\t90\t60\t16\n", true, "A", 90,
         60, 0, -1, -8},
        {"a header of another count is skipped", "id\tname\twidth\theight\n", false, "", 0, 0, 0, 0, 0},
        {"16 columns are skipped", "a\t\"A\"\tui\t1\t2\t3\t4\t5\t6\t7\t8\t90\t60\t16\t3\t9\n", false, "", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string error;
        SpriteAtlas::SpriteList* list = ReadRows(c.line, "", error);
        ASSERT_NE(nullptr, list) << error;
        // A row with another column count is passed over without an error, which is how a header
        // line can stand in the table.
        ASSERT_EQ(c.made ? 1 : 0, list->get_Count());
        if (!c.made)
            continue;
        AtlasSprite* s = list->get_Item(0);
        EXPECT_EQ("a", Text(s->id));
        // The name loses its first and last character without a check that they are quotes, so
        // xNamey becomes Name and a bare pair of quotes becomes an empty name.
        EXPECT_EQ(c.name, Text(s->name));
        EXPECT_EQ(c.width, s->width);
        EXPECT_EQ(c.height, s->height);
        EXPECT_EQ(16, s->reserved);
        EXPECT_EQ(c.inset, s->inset);
        EXPECT_EQ(c.originX, s->originX);
        EXPECT_EQ(c.anchorY, s->anchorY);
        EXPECT_EQ("", Text(s->label));
        EXPECT_EQ(0.0F, s->uvRect.width) << "no UV row names it";
    }
}

TEST_F(SpriteAtlasTest, ColumnsMapToThePlacementTermsInOrder)
{
    std::string error;
    SpriteAtlas::SpriteList* list =
        ReadRows("b\t\"Beta\"\tgroup\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\n", "", error);
    ASSERT_NE(nullptr, list) << error;
    ASSERT_EQ(1, list->get_Count());
    AtlasSprite* s = list->get_Item(0);
    EXPECT_EQ("group", Text(s->text3));
    const int fields[] = {s->originX, s->originY, s->spanX,  s->spanY, s->shiftX,   s->shiftY,
                          s->anchorX, s->anchorY, s->width, s->height, s->reserved, s->inset};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(i + 3, fields[i]) << "column " << i + 3;
    // The target has no column in the table, so the reader leaves it null.
    EXPECT_EQ(nullptr, s->target);
}

TEST_F(SpriteAtlasTest, UvRowsSetTheFirstRecordOfTheirIdAndLaterRowsOverwrite)
{
    const std::string sprites = "a\t\"A\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n"
                                "b\t\"B\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n"
                                "a\t\"A2\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n"
                                "c\t\"C\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n";
    // The header has six columns and is skipped, and the row for nobody matches no record and is
    // ignored. The number formats vary on purpose: 1,000.5 with a thousands comma reads as 1000.5
    // and 3E2 within blanks as 300.
    const std::string uvs = "id\tx\ty\tw\th\textra\r\n"
                            "a\t0.5\t0.25\t0.125\t1\r\n"
                            "nobody\t1\t1\t1\t1\n"
                            "b\t1,000.5\t-2.5e-1\t 3E2 \t+0.0625\n"
                            "A\t9\t9\t9\t9\n"
                            "a\t0.75\t0\t0.25\t0.5\n";
    std::string error;
    SpriteAtlas::SpriteList* list = ReadRows(sprites, uvs, error);
    ASSERT_NE(nullptr, list) << error;
    ASSERT_EQ(4, list->get_Count());
    // The two rows for a apply in turn, so the later 0.75, 0, 0.25, 0.5 stands. The second record
    // with the id a, at index 2, gets neither and keeps an empty rectangle.
    const ZozezEngine::Rect first = list->get_Item(0)->uvRect;
    EXPECT_EQ(ZozezEngine::Rect(0.75F, 0.0F, 0.25F, 0.5F), first) << "the second line for a overwrote the first";
    EXPECT_EQ(ZozezEngine::Rect(1000.5F, -0.25F, 300.0F, 0.0625F), list->get_Item(1)->uvRect);
    EXPECT_EQ(ZozezEngine::Rect(0.0F, 0.0F, 0.0F, 0.0F), list->get_Item(2)->uvRect) << "only the first record of an id";
    EXPECT_EQ(ZozezEngine::Rect(0.0F, 0.0F, 0.0F, 0.0F), list->get_Item(3)->uvRect) << "ids are case-sensitive";
}

TEST_F(SpriteAtlasTest, ByteOrderMarksSelectTheEncoding)
{
    // The bytes are written out as UTF-8: C3 A9 is U+00E9 and E2 82 AC is U+20AC. Characters
    // beyond ASCII are needed, since plain letters would not expose a wrong choice among
    // single-byte encodings.
    const std::string row = "\xC3\xA9t\xC3\xA9\t\"\xE2\x82\xAC\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t9\t16\n";
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    // The same row as above in UTF-16 units; the two must stay alike, as all four encodings are
    // compared with one expected result.
    const std::u16string units = u"\u00E9t\u00E9\t\"\u20AC\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t9\t16\n";
    for (char16_t u : units)
    {
        // Little endian puts the low byte first, so U+20AC becomes AC 20, while big endian gives
        // 20 AC. Every character here fits in one unit, so no surrogate pairs arise.
        utf16le += char(u & 0xFF);
        utf16le += char(u >> 8);
        utf16be += char(u >> 8);
        utf16be += char(u & 0xFF);
    }
    // The first variant has no mark at all and must be read as UTF-8; the other three begin with
    // the mark of their encoding.
    for (const std::string& bytes : {row, "\xEF\xBB\xBF" + row, utf16le, utf16be})
    {
        std::string error;
        SpriteAtlas::SpriteList* list = ReadRows(bytes, "", error);
        ASSERT_NE(nullptr, list) << error;
        ASSERT_EQ(1, list->get_Count());
        EXPECT_EQ("\xC3\xA9t\xC3\xA9", Text(list->get_Item(0)->id));
        EXPECT_EQ("\xE2\x82\xAC", Text(list->get_Item(0)->name));
        EXPECT_EQ(9, list->get_Item(0)->height);
    }
}

TEST_F(SpriteAtlasTest, TheIndexIsBuiltAtTheFirstLookupAndKeptForTheAtlasLife)
{
    InstallFixtureTables();
    auto* atlas = Make("atlas")->AddComponent<SpriteAtlas>();
    // Waking registers the atlas as the singleton but reads no table, so an atlas can exist before
    // its tables are installed.
    EXPECT_EQ(nullptr, atlas->sprites) << "absent until the first lookup";
    AtlasSprite* panel = atlas->FindSprite("panel");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(90, panel->width);
    EXPECT_EQ(ZozezEngine::Rect(0.0F, 0.25F, 0.75F, 0.75F), panel->uvRect);
    EXPECT_EQ(nullptr, atlas->FindSprite("nothing"));
    // The cast selects the overload for managed strings, since a bare nullptr would fit the plain
    // text one as well. A null id finds nothing and raises nothing.
    EXPECT_EQ(nullptr, atlas->FindSprite(static_cast<System::String*>(nullptr)));
    EXPECT_EQ(atlas, SpriteAtlas::get_Instance()) << "the awake made it the singleton";

    // The new table gives panel a width of 1 instead of 90, so the width shows which table an
    // atlas has read.
    InstallTables("panel\t\"P\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t1\t1\t16\n", "panel\t0\t0\t1\t1\n");
    // The same record object comes back, not just an equal one, so pointers to records that
    // callers hold stay valid across later lookups.
    EXPECT_EQ(panel, atlas->FindSprite("panel")) << "changed tables need a new atlas";
    auto* fresh = Make("fresh atlas")->AddComponent<SpriteAtlas>();
    EXPECT_EQ(fresh, SpriteAtlas::get_Instance()) << "the latest awake is the singleton";
    EXPECT_EQ(1, fresh->FindSprite("panel")->width);
    InstallFixtureTables();
}

TEST_F(SpriteAtlasTest, AFailedLoadRaisesWithTheLineAndTheNextLookupReadsAgain)
{
    const std::string good = "a\t\"A\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n";
    struct Case
    {
        const char* what;
        std::string sprites, uvs;
        const char* logged;
    };
    const Case cases[] = {
        {"a missing sprite table", "", "a\t0\t0\t1\t1\n", "the table \"Interface/SpriteTable\" is not among the resources"},
        {"a missing UV table", good, "", "the table \"Interface/SpriteUvTable\" is not among the resources"},
        {"a word where a number goes", "header\n" + good + "b\t\"B\"\tui\t0\t0\tx\t0\t0\t0\t0\t0\t8\t8\t16\n",
         "a\t0\t0\t1\t1\n", "\"Interface/SpriteTable\" line 3: column 5 is not a whole number"},
        {"an integer beyond 32 bits", "b\t\"B\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t4294967296\n", "a\t0\t0\t1\t1\n",
         "\"Interface/SpriteTable\" line 1: column 13 is not a whole number"},
        {"a name of one character", "b\tB\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n", "a\t0\t0\t1\t1\n",
         "\"Interface/SpriteTable\" line 1: the name column is shorter than two characters"},
        {"an inset on a picture of no width", "b\t\"B\"\tui\t0\t0\t0\t0\t0\t0\t0\t0\t0\t8\t16\t2\n", "a\t0\t0\t1\t1\n",
         "\"Interface/SpriteTable\" line 1: an inset needs a width and a height"},
        {"a float beyond single precision", good, "x\t0\t0\t1\t1\r\na\t0\t1e39\t1\t1\r\n",
         "\"Interface/SpriteUvTable\" line 2: column 2 is not a number of single precision"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallTables(c.sprites, c.uvs);
        // Each case uses a new atlas, because one that has loaded successfully would answer from
        // its index and never read the bad table.
        auto* atlas = Make("atlas")->AddComponent<SpriteAtlas>();
        try
        {
            atlas->FindSprite("a");
            ADD_FAILURE() << "no exception";
        }
        catch (const Managed::ManagedException& exception)
        {
            const std::string message = Text(Managed::GetExceptionMessage(exception.Object()));
            // The text is searched for and not compared whole, so the message may carry more
            // around the expected part.
            EXPECT_NE(std::string::npos, message.find(c.logged)) << message;
        }
        // The index is left null after a failure, not half filled. That is what makes the next
        // lookup load the tables again.
        EXPECT_EQ(nullptr, atlas->sprites);

        // Only the tables change here and the atlas stays the same, so a failure kept in the
        // component would make this lookup fail as well.
        InstallTables(good, "a\t0\t0\t1\t1\n");
        EXPECT_NE(nullptr, atlas->FindSprite("a")) << "the same atlas reads the tables again";
    }
    InstallFixtureTables();
}

TEST_F(SpriteAtlasTest, ReadTablesRaisesWithTheSameMessage)
{
    InstallTables("b\tB\tui\t0\t0\t0\t0\t0\t0\t0\t0\t8\t8\t16\n", "a\t0\t0\t1\t1\n");
    // The one list serves all three reads, so whatever the failed read leaves in it must not
    // affect the counts below.
    SpriteAtlas::SpriteList* list = SpriteAtlas::SpriteList::New();
    try
    {
        SpriteAtlas::ReadTables(list);
        ADD_FAILURE() << "no exception";
    }
    catch (const Managed::ManagedException& exception)
    {
        EXPECT_NE(std::string::npos, Text(Managed::GetExceptionMessage(exception.Object())).find("line 1"));
    }
    InstallFixtureTables();
    SpriteAtlas::ReadTables(list);
    EXPECT_EQ(SpriteAtlasFixture::kSpriteCount, list->get_Count());
    // A reader that appended would now hold twice the fixture's count.
    SpriteAtlas::ReadTables(list);
    EXPECT_EQ(SpriteAtlasFixture::kSpriteCount, list->get_Count()) << "the reader clears the list it fills";
}
// The tables the sprite painter writes for the shipped interface recipe read back, row by row
// in the recipe's order, to the sizes, insets and packed rectangles.
TEST_F(SpriteAtlasTest, ThePaintersTablesReadBackToThePackedPlaces)
{
    std::ifstream file(TestSourceDir() + "/data/sprites/Interface.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    JsonValue json;
    std::string error;
    SpritePainter::AtlasRecipe recipe;
    ASSERT_TRUE(ParseJson(text, json, error)) << error;
    ASSERT_TRUE(SpritePainter::ReadAtlasRecipe(json, recipe, error)) << error;
    SpritePainter::Atlas atlas;
    ASSERT_TRUE(SpritePainter::PackAtlas(recipe, atlas, error)) << error;
    // The painter's output goes through the same reader as the resource tables, so a change to the
    // column layout on one side alone fails here.
    SpriteAtlas::SpriteList* list =
        ReadRows(SpritePainter::SpriteTable(recipe), SpritePainter::UvTable(recipe, atlas), error);
    ASSERT_NE(nullptr, list) << error;
    // Must hold before the loop, which uses one index for the list, the recipe's sprites and the
    // packed places.
    ASSERT_EQ(int(recipe.sprites.size()), list->get_Count());
    for (int i = 0; i < list->get_Count(); ++i)
    {
        AtlasSprite* sprite = list->get_Item(i);
        const SpritePainter::SpriteRecipe& r = recipe.sprites[size_t(i)];
        const SpritePainter::PackedSprite& place = atlas.places[size_t(i)];
        EXPECT_EQ(r.id, Text(sprite->id));
        EXPECT_EQ(r.width, sprite->width) << r.id;
        EXPECT_EQ(r.height, sprite->height) << r.id;
        EXPECT_EQ(r.inset, sprite->inset) << r.id;
        // UV values are fractions of the atlas size, so the pixel position is divided by the atlas
        // width or height. The tolerance covers the rounding from writing the fractions as text
        // and reading them back.
        EXPECT_NEAR(float(place.x) / float(atlas.width), sprite->uvRect.x, 1e-5F) << r.id;
        EXPECT_NEAR(float(place.y) / float(atlas.height), sprite->uvRect.y, 1e-5F) << r.id;
        // The rectangle spans the full sprite width; the inset is a field of its own and is not
        // taken off here.
        EXPECT_NEAR(float(r.width) / float(atlas.width), sprite->uvRect.width, 1e-5F) << r.id;
    }
}
} // namespace SpriteAtlasTests
