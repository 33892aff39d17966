// The system-font table, the font files and index built from the font folder, and
// the face search by names, styles, fallback fonts and fallback names.

#include "Runtime/Text/DynamicFontEngine.h"
#include "Runtime/Text/SystemFontTable.h"
#include "Runtime/Text/SystemFonts.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::string FamilyOf(FontFace face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}
} // namespace

TEST(SystemFontTable, RowsAgreeWithTheInstalledFiles)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    size_t count = 0;
    const SystemFontTableRow* rows = GetSystemFontTableRows(count);
    int checked = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + rows[i].fileKey + ".ttf";
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), rows[i].faceIndex, &face) != 0)
            continue;
        ++checked;
        EXPECT_STREQ(face->family_name, rows[i].familyName) << path;
        EXPECT_STREQ(face->style_name, rows[i].styleName) << path;
        EXPECT_EQ(face->style_flags, rows[i].styleFlags) << path;
        EXPECT_EQ(face->face_flags & 1, rows[i].faceFlags & 1) << path;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_GE(checked, 6) << "the fonts-dejavu-core files are installed";
}

TEST(SystemFontTable, LookupAnswersKnownFilesOnly)
{
    std::string family = "untouched";
    std::string style = "untouched";
    int32_t styleFlags = -7;
    int32_t faceFlags = -7;
    int32_t faceCount = -7;
    bool found = false;
    EXPECT_EQ(LookupSystemFontTable("DejaVuSans-Bold", family, style, styleFlags, faceFlags, 0, faceCount, found), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(family, "DejaVu Sans");
    EXPECT_EQ(style, "Bold");
    EXPECT_EQ(styleFlags, 2);
    EXPECT_EQ(faceCount, 1);

    family = style = "untouched";
    styleFlags = faceFlags = faceCount = -7;
    EXPECT_EQ(LookupSystemFontTable("DejaVuSans", family, style, styleFlags, faceFlags, 3, faceCount, found), 1);
    EXPECT_FALSE(found);
    EXPECT_EQ(faceCount, 1);
    EXPECT_EQ(family, "untouched");
    EXPECT_EQ(styleFlags, -7);

    faceCount = -7;
    for (const char* key : {"DejaVuSans.ttf", "AlNile", "Helvetica", ""})
    {
        EXPECT_EQ(LookupSystemFontTable(key, family, style, styleFlags, faceFlags, 0, faceCount, found), 0) << key;
        EXPECT_EQ(faceCount, -7);
        EXPECT_EQ(family, "untouched");
    }

    SystemFontTable table;
    AddSystemFontTableEntry(table, "Mine", 2, "Family", "Regular", 0, 1);
    FillSystemFontTable(table);
    EXPECT_EQ(table.size(), 1u) << "a table holding files is not filled again";
}

TEST(SystemFonts, FontFilesAreFoundByExtensionInEveryFolder)
{
    std::vector<std::string> files;
    FindSystemFontFiles(files);
    const std::string root = TestFontFolder();
    const std::vector<std::string> expected = {
        root + "/Broken.ttf",          root + "/DejaVuSans.ttf", root + "/DejaVuSansMono.ttf",
        root + "/Unlisted.otf",        root + "/sub/DejaVuSans-Bold.TTF", root + "/sub/deeper/DejaVuSerif.ttf",
    };
    EXPECT_EQ(files, expected);
    EXPECT_EQ(GetFontDirectoryList(), (std::vector<EngineString>{EngineString(root), EngineString(root + "/sub"),
                                                               EngineString(root + "/sub/deeper")}));
}

TEST(SystemFonts, IndexKeysFacesByFamilyAndStyle)
{
    BuildSystemFontIndex();
    const SystemFontIndex* index = GetSystemFontIndex();
    ASSERT_NE(index, nullptr);
    const std::string root = TestFontFolder();
    auto locate = [&](const char* family, int32_t style) {
        auto it = index->find(FaceKey{family, style});
        return it != index->end() ? it->second.path : std::string("none");
    };
    EXPECT_EQ(locate("DejaVu Sans", 0), root + "/DejaVuSans.ttf");
    EXPECT_EQ(locate("DejaVu Sans", 1), root + "/sub/DejaVuSans-Bold.TTF");
    EXPECT_EQ(locate("DejaVu Sans Mono", 0), root + "/DejaVuSansMono.ttf");
    // Two faces of one key with the regular style name: the one met last holds it.
    // Unlisted.otf (a copy of DejaVu Serif the table does not know) is opened with
    // FreeType and met first.
    EXPECT_EQ(locate("DejaVu Serif", 0), root + "/sub/deeper/DejaVuSerif.ttf");
    EXPECT_EQ(index->size(), 4u) << "the broken file adds nothing";
}

TEST(SystemFonts, FallbackNamesInOrder)
{
    const std::vector<EngineString> expected = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                                "Gulim", "MS Gothic", "DejaVu Sans Mono", "LastResort"};
    EXPECT_EQ(GetFallbackFontNames(), expected);
}

TEST(SystemFonts, FaceSearchByNameStyleAndFallbacks)
{
    FontScope fonts;
    Font* font = fonts.Make();
    FaceCache& cache = font->GetFaceCache();
    const std::vector<PPtr<Font>> noFallbacks;

    // " Bold" in a name is taken as the bold style of the rest of the name.
    FontFace bold = FindFaceForCharacter(cache, {"DejaVu Sans Bold"}, noFallbacks, 0, 'A');
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(FamilyOf(bold), "DejaVu Sans");
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
    EXPECT_TRUE(cache.count(FaceKey{"DejaVu Sans", 1}));

    // A bold key without a bold face falls back to the regular face of the name.
    FontFace monoBold = FindFaceWithCharacter(cache, FaceKey{"DejaVu Sans Mono", 1}, noFallbacks, 'A');
    ASSERT_NE(monoBold, nullptr);
    EXPECT_FALSE(monoBold->style_flags & FT_STYLE_FLAG_BOLD);
    // A regular face without the character is given up at once.
    EXPECT_EQ(FindFaceWithCharacter(cache, FaceKey{"DejaVu Sans Mono", 0}, noFallbacks, 0xE0FF), nullptr);

    // No name of the font has a face: the fallback names decide.
    FontFace fallback = FindFaceForCharacter(cache, {"Nothing Like It"}, noFallbacks, 0, 'A');
    EXPECT_EQ(FamilyOf(fallback), "DejaVu Sans Mono");

    // A fallback font's open face is shared, not opened a second time.
    Font* other = fonts.Make();
    std::vector<PPtr<Font>> fallbacks = {PPtr<Font>(font)};
    FontFace shared = FindFace(other->GetFaceCache(), FaceKey{"DejaVu Sans", 1}, fallbacks);
    EXPECT_EQ(shared, bold);
    EXPECT_TRUE(other->GetFaceCache().empty());
}

TEST(SystemFonts, FaceThatFailsToOpenStaysMissing)
{
    namespace fs = std::filesystem;
    const std::string folder = MakeTestTempDir("vanishing-font");
    fs::copy_file(kDejaVuSansMonoPath, folder + "/Vanishing.ttf");
    SetTestFontFolder(folder);
    BuildSystemFontIndex();
    fs::remove(folder + "/Vanishing.ttf");

    FontScope fonts;
    Font* font = fonts.Make();
    const std::vector<PPtr<Font>> noFallbacks;
    const FaceKey key{"DejaVu Sans Mono", 0};
    EXPECT_EQ(FindFace(font->GetFaceCache(), key, noFallbacks), nullptr);
    ASSERT_TRUE(font->GetFaceCache().count(key));
    // Even with the file back, the failed key is not opened again for this font.
    fs::copy_file(kDejaVuSansMonoPath, folder + "/Vanishing.ttf");
    EXPECT_EQ(FindFace(font->GetFaceCache(), key, noFallbacks), nullptr);

    SetTestFontFolder(TestFontFolder());
    BuildSystemFontIndex();
    fs::remove_all(folder);
}
