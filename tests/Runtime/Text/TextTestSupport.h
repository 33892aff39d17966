#pragma once
// Shared fixtures of the text tests: the object model with the Font class started
// (FreeType set up), the text hooks filled with in-memory stand-ins (frame counter,
// glyph atlases, capabilities, built-in font), fonts made from DejaVu files or from
// synthetic character tables, and an independent FreeType reader for golden values.

#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontGlyphAtlas.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// fonts-dejavu-core, a project dependency.
extern const char* const kDejaVuSansPath;
extern const char* const kDejaVuSansBoldPath;
extern const char* const kDejaVuSansMonoPath;
extern const char* const kDejaVuSerifPath;

std::vector<char> ReadFontFile(const char* path);
// The folder the platform font list points at: links to the DejaVu core files, a
// subfolder, a capitalised extension and a backup name.
const std::string& TestFontFolder();
// Points the platform font list at another folder (TestFontFolder() to restore).
void SetTestFontFolder(const std::string& folder);

// Fills the text hooks for one test and empties them again afterwards.
class TextHookScope
{
public:
    TextHookScope();
    ~TextHookScope();
    TextHookScope(const TextHookScope&) = delete;
    TextHookScope& operator=(const TextHookScope&) = delete;

    // An atlas answered for a texture identifier.
    MemoryGlyphAtlas& AddAtlas(int32_t textureID);
    static inline int32_t frame = 1;
    static inline bool keepsImages = false;
    static inline int32_t maxTextureSize = 4096;
    static inline Font* builtinFont = nullptr;
    static inline std::vector<std::string> scriptCalls;
    // The geometry a generator handed to its mesh (empty without a mesh), and the
    // generator meshes destroyed in this scope.
    static const TextMeshGeometry& GeometryOf(const CachedTextMesh& generator);
    static inline int destroyedMeshes = 0;

private:
    static FontGlyphAtlas* Resolve(int32_t id);
    static inline std::map<int32_t, std::unique_ptr<MemoryGlyphAtlas>>* s_Atlases = nullptr;
    std::map<int32_t, std::unique_ptr<MemoryGlyphAtlas>> m_Atlases;
};

// Fonts made for a test, destroyed with the scope.
class FontScope
{
public:
    ~FontScope();
    Font* Make();
    // A dynamic font over a font file, with its texture identifier and awakened.
    Font* MakeDynamic(const char* path, int32_t fontSize, int32_t textureID, const std::vector<std::string>& names = {});
    void Destroy(Font* font);

private:
    std::vector<int32_t> m_Fonts;
};

// Glyph metrics read straight from FreeType, without the engine's code.
class FreeTypeReference
{
public:
    explicit FreeTypeReference(const char* path);
    ~FreeTypeReference();
    // Advance in whole pixels at a pixel size, unhinted.
    float Advance(uint32_t code, int32_t size);
    // Bitmap size and bearings at a pixel size, unhinted, anti-aliased.
    struct Glyph
    {
        int32_t width, rows, left, top;
    };
    Glyph Render(uint32_t code, int32_t size);

private:
    void* m_Library = nullptr;
    void* m_Face = nullptr;
};
