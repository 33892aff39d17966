#pragma once
// The system's font files, the index from (family, style) to (file, face) built once
// per process from them, and the face search that dynamic fonts run for every glyph:
// the font's own names, its fallback fonts, the system's fonts and a fixed list of
// fallback families. Main thread only; nothing here locks.

#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFontTable.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SystemFontLocation
{
    std::string path;
    int32_t faceIndex = 0;
};
using SystemFontIndex = std::map<FaceKey, SystemFontLocation>;

// The folder list, the system-font table and the fallback-name list (all empty).
void CreateSystemFontGlobals();
void DestroySystemFontGlobals();
// The index, built on first need; null before that.
const SystemFontIndex* GetSystemFontIndex();
void DestroySystemFontIndex();
// The process's system-font table, or null outside the globals' lifetime.
SystemFontTable* GetSystemFontTable();

// The fixed names, then the platform's, then "LastResort"; filled on first use.
const std::vector<EngineString>& GetFallbackFontNames();
// The platform's font folders (the Linux defaults when the platform layer registered none).
std::vector<std::string> GetFontFolders();
// Clears the output, rebuilds the folder list and lists every font file (ttf, ttc, otf, dfont).
void FindSystemFontFiles(std::vector<std::string>& output);
// Every folder below `folder`, each parent before its children.
void CollectFontSubdirectories(const std::string& folder, std::vector<EngineString>& folders);
// The folders the last FindSystemFontFiles searched.
const std::vector<EngineString>& GetFontDirectoryList();
// Describes one face of a file, from the system-font table or else through FreeType.
bool GetFontFileInfo(const std::string& path, std::string& familyName, std::string& styleName, int32_t& styleFlags,
                     int32_t& faceFlags, int32_t faceIndex, int32_t& faceCount);
void BuildSystemFontIndex();

// The face of a key: the font's cache, its fallback fonts' caches, then the index
// (the face is then opened into the font's cache, a failed open kept as null).
FontFace FindFace(FaceCache& faceCache, const FaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts);
// FindFace, kept only when the face has the character; a styled key falls back to style 0.
FontFace FindFaceWithCharacter(FaceCache& faceCache, const FaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts,
                               uint32_t code);
// The first face with the character over the names (with " Bold"/" Italic" taken as
// style) and then the fallback names; null when none has it.
FontFace FindFaceForCharacter(FaceCache& faceCache, const std::vector<std::string>& fontNames,
                              const std::vector<PPtr<Font>>& fallbackFonts, int32_t style, uint32_t code);
