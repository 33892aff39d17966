/*
 * Builds a temporary folder of font links, starts the object model with the text classes before
 * the tests run, and undoes both afterwards. During a test, TextHookScope routes the text hooks to
 * free functions that read its static members, so two scopes must not be alive together. FontScope
 * creates fonts and remembers them by instance identifier, and FreeTypeReference loads a font file
 * through FreeType directly, giving tests numbers to compare with. The folder strings at the top
 * are shared state: the platform list borrows their characters.
 */
#include "tests/Runtime/Text/TextTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextHooks.h"
#include "tests/support/TestEnvironment.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kDejaVuSansMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kDejaVuSerifPath = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

namespace
{
std::string s_TestFontFolder;
// Holds the path given to SetTestFontFolder apart from s_TestFontFolder, which must keep the
// original path because TearDown deletes that folder.
std::string s_TestFontFolderList[2];
// Entry 0 borrows the characters of one of the strings above and has to be set again whenever that
// string changes. Entry 1 stays null and ends the list.
const char* s_FolderList[2] = {nullptr, nullptr};
const char* const kTestFallbackNames[] = {"DejaVu Sans Mono", nullptr};

const char* const* TestFontFolders()
{
    return s_FolderList;
}
const char* const* TestFallbackNames()
{
    return kTestFallbackNames;
}

void MakeTestFontFolder()
{
    namespace fs = std::filesystem;
    s_TestFontFolder = MakeTestTempDir("fonts");
    const fs::path root(s_TestFontFolder);
    fs::create_directories(root / "sub" / "deeper");
    fs::create_symlink(kDejaVuSansPath, root / "DejaVuSans.ttf");
    fs::create_symlink(kDejaVuSansBoldPath, root / "sub" / "DejaVuSans-Bold.TTF");
    fs::create_symlink(kDejaVuSerifPath, root / "sub" / "deeper" / "DejaVuSerif.ttf");
    fs::create_symlink(kDejaVuSansMonoPath, root / "DejaVuSansMono.ttf");
    // A copy under a name the table does not know, and names that are not font files.
    fs::copy_file(kDejaVuSerifPath, root / "Unlisted.otf");
    fs::create_symlink(kDejaVuSansPath, root / "Backup.ttf.bak");
    std::ofstream(root / "notes.txt") << "not a font";
    std::ofstream(root / "Broken.ttf") << "not a font either";
    // Taken once the string has its final value, since a later assignment could move the
    // characters and leave this pointer dangling.
    s_FolderList[0] = s_TestFontFolder.c_str();
}

class TextEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        MakeTestFontFolder();
        RegisterPlatformFontLists(&TestFontFolders, &TestFallbackNames);
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterTextClasses();
        RunClassRegisterCallbacks();
        RunClassInitializeCallbacks();
    }

    void TearDown() override
    {
        // Cached meshes go first, while the classes and the object model are still running.
        CachedTextMesh::Flush();
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
        RegisterPlatformFontLists(nullptr, nullptr);
        // Removes the links themselves and does not follow them, so the installed DejaVu files
        // stay in place.
        std::filesystem::remove_all(s_TestFontFolder);
    }
};

// Runs during static initialisation, before main can start the tests. GoogleTest takes ownership
// of the environment and deletes it, so nothing here may do so.
testing::Environment* const s_TextEnvironment = testing::AddGlobalTestEnvironment(new TextEnvironment);

int32_t TestFrameCount()
{
    return TextHookScope::frame;
}
bool TestKeepsImages()
{
    return TextHookScope::keepsImages;
}
int32_t TestMaxTextureSize()
{
    return TextHookScope::maxTextureSize;
}
Font* TestBuiltinFont(const char* name)
{
    // The match is exact and case-sensitive. Other names get null, as does "Arial.ttf" itself
    // until a test sets builtinFont.
    return std::string(name) == "Arial.ttf" ? TextHookScope::builtinFont : nullptr;
}
void TestInvokeScript(const char* method, void*)
{
    TextHookScope::scriptCalls.emplace_back(method);
}

// Stand-in meshes of the text generators: the geometry each one was given, by identifier.
std::map<int32_t, TextMeshGeometry> s_TextMeshes;
int32_t s_NextTextMesh = 1000000;
int32_t TestCreateTextMesh()
{
    // The increment comes first, so the first identifier is 1000001, and indexing the map inserts
    // an empty geometry for it. The counter is not reset between scopes, so a later test does not
    // get an earlier test's identifier.
    s_TextMeshes[++s_NextTextMesh];
    return s_NextTextMesh;
}
void TestFillTextMesh(int32_t mesh, const TextMeshGeometry& geometry)
{
    // Looks the mesh up instead of indexing, so filling an unknown or destroyed identifier does
    // not create an entry.
    auto it = s_TextMeshes.find(mesh);
    if (it != s_TextMeshes.end())
        it->second = geometry;
}
void TestDestroyTextMesh(int32_t mesh)
{
    // Destroying the same identifier twice counts once, because the second erase removes nothing.
    if (s_TextMeshes.erase(mesh) != 0)
        ++TextHookScope::destroyedMeshes;
}
} // namespace

std::vector<char> ReadFontFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::string& TestFontFolder()
{
    return s_TestFontFolder;
}

void SetTestFontFolder(const std::string& folder)
{
    s_TestFontFolderList[0] = folder;
    s_FolderList[0] = s_TestFontFolderList[0].c_str();
}

// The static members outlive a scope, so they are reset here to keep one test's settings and
// counts out of the next.
TextHookScope::TextHookScope()
{
    frame = 1;
    keepsImages = false;
    maxTextureSize = 4096;
    builtinFont = nullptr;
    scriptCalls.clear();
    s_Atlases = &m_Atlases;
    TextHooks& hooks = GetTextHooks();
    hooks.frameCount = &TestFrameCount;
    hooks.resolveGlyphAtlas = &TextHookScope::Resolve;
    hooks.keepsTextureImages = &TestKeepsImages;
    hooks.maxTextureSize = &TestMaxTextureSize;
    hooks.getBuiltinFont = &TestBuiltinFont;
    hooks.invokeFontScriptMethod = &TestInvokeScript;
    destroyedMeshes = 0;
    hooks.createTextMesh = &TestCreateTextMesh;
    hooks.fillTextMesh = &TestFillTextMesh;
    hooks.destroyTextMesh = &TestDestroyTextMesh;
}

const TextMeshGeometry& TextHookScope::GeometryOf(const CachedTextMesh& generator)
{
    static const TextMeshGeometry kNone;
    auto it = s_TextMeshes.find(generator.GetMesh().GetInstanceID());
    return it != s_TextMeshes.end() ? it->second : kNone;
}

TextHookScope::~TextHookScope()
{
    // Flushed while the hooks are still set, so meshes released through them reach
    // TestDestroyTextMesh. Clearing the hooks or the mesh map first would lose those calls.
    CachedTextMesh::Flush();
    GetTextHooks() = TextHooks();
    s_TextMeshes.clear();
    s_Atlases = nullptr;
}

MemoryGlyphAtlas& TextHookScope::AddAtlas(int32_t textureID)
{
    // Adding an identifier again replaces its atlas and invalidates the reference returned
    // earlier. Adding other identifiers leaves existing references valid, as each atlas has its
    // own allocation.
    auto& slot = m_Atlases[textureID];
    slot = std::make_unique<MemoryGlyphAtlas>();
    return *slot;
}

FontGlyphAtlas* TextHookScope::Resolve(int32_t id)
{
    if (s_Atlases == nullptr)
        return nullptr;
    auto it = s_Atlases->find(id);
    return it != s_Atlases->end() ? it->second.get() : nullptr;
}

FontScope::~FontScope()
{
    // Goes from newest to oldest and looks fonts up by identifier, so one that no longer resolves
    // is skipped.
    for (auto it = m_Fonts.rbegin(); it != m_Fonts.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            Object::UnregisterObject(object);
}

Font* FontScope::Make()
{
    auto* font = static_cast<Font*>(Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    m_Fonts.push_back(font->GetInstanceID());
    return font;
}

Font* FontScope::MakeDynamic(const char* path, int32_t fontSize, int32_t textureID,
                             const std::vector<std::string>& names)
{
    Font* font = Make();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(fontSize);
    font->SetTextureID(textureID);
    font->SetFontData(ReadFontFile(path));
    font->GetFontNames() = names;
    // Comes last so that the font wakes with its size, texture, data and names already in place.
    font->AwakeFromLoad(kAwakeCreatedFromCode);
    return font;
}

void FontScope::Destroy(Font* font)
{
    // Read before the font is unregistered, because the pointer must not be used after that.
    const int32_t id = font->GetInstanceID();
    Object::UnregisterObject(font);
    m_Fonts.erase(std::remove(m_Fonts.begin(), m_Fonts.end(), id), m_Fonts.end());
}

FreeTypeReference::FreeTypeReference(const char* path)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Face(library, path, 0, &face);
    m_Library = library;
    m_Face = face;
}

FreeTypeReference::~FreeTypeReference()
{
    // The face goes before the library, since FT_Done_FreeType also frees the faces still open in
    // it.
    FT_Done_Face(static_cast<FT_Face>(m_Face));
    FT_Done_FreeType(static_cast<FT_Library>(m_Library));
}

float FreeTypeReference::Advance(uint32_t code, int32_t size)
{
    auto face = static_cast<FT_Face>(m_Face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    FT_Load_Char(face, code, FT_LOAD_NO_HINTING);
    // FreeType gives the advance in 64ths of a pixel, and this rounds it to the nearest whole
    // pixel with halves going up: 650 is 10.16 and gives 10, 672 is 10.5 and gives 11.
    return std::floor(static_cast<float>(face->glyph->metrics.horiAdvance) / 64.0F + 0.5F);
}

FreeTypeReference::Glyph FreeTypeReference::Render(uint32_t code, int32_t size)
{
    auto face = static_cast<FT_Face>(m_Face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    const FT_GlyphSlot slot = face->glyph;
    // The values are copied out because the next load on this face overwrites its glyph slot.
    return Glyph{int32_t(slot->bitmap.width), int32_t(slot->bitmap.rows), slot->bitmap_left, slot->bitmap_top};
}
