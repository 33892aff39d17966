/*
 * Finds the font files under the system folders, indexes their scalable faces by family and style,
 * and searches for a face that can draw a given character. A character search walks the font
 * names, then the fallback names, and each try goes through FindFace, whose first miss in the
 * caches builds the index. Building lists the files, describes each face from the table or through
 * FreeType, and keeps one location per key. The folder list, table and fallback names share one
 * globals object, while the index is a separate one. Create the globals before the first search:
 * without them the file list is empty, and the empty index built from it stays in use until it is
 * destroyed or rebuilt.
 */
#include "Runtime/Text/SystemFonts.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/TextConversion.h"
#include "Runtime/Text/DynamicFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

namespace
{
// Names every platform tries first and last.
const char* const kFixedFallbackFontNames[] = {
    "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic",
};
const char kLastFallbackFontName[] = "LastResort";

// What Linux offers when the platform layer registered no lists: the system font
// folder, and the families of the font packages the project installs.
const char* const kLinuxFontFolders[] = {"/usr/share/fonts", nullptr};
const char* const kLinuxFallbackFontNames[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", nullptr};

// Lower case and without the dot, because HasFontExtension lowers the extension before comparing.
const char* const kFontFileExtensions[] = {"ttf", "ttc", "otf", "dfont"};

// The style name a face must carry to replace an earlier face of its key. Linux
// fonts call their regular face "Book" as often as "Regular" (DejaVu does).
bool IsCanonicalStyleName(int32_t style, const std::string& styleName)
{
    // The style is the key's form, bit 0 bold and bit 1 italic, not FreeType's. Names such as
    // "Oblique" or "Condensed Bold" match no case, so such faces enter the index only when their
    // key is still free.
    switch (style)
    {
        case 0:
            return styleName == "Regular" || styleName == "Book";
        case 1:
            return styleName == "Bold";
        case 2:
            return styleName == "Italic";
        default:
            return styleName == "Bold Italic";
    }
}

struct SystemFontGlobals
{
    std::vector<EngineString> fontDirectories;
    SystemFontTable table;
    std::vector<EngineString> fallbackNames;
};

SystemFontGlobals* s_SystemFontGlobals = nullptr;
SystemFontIndex* s_SystemFontIndex = nullptr;
// Gives the getters something valid to return by reference while the globals do not exist.
const std::vector<EngineString> kNoFontNames;

// Both lists end with a null pointer, so a platform list whose first element is null counts as
// empty and yields the fallback.
const char* const* PlatformOrDefault(const char* const* platform, const char* const* fallback)
{
    return (platform != nullptr && platform[0] != nullptr) ? platform : fallback;
}

bool HasFontExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "/fonts.d/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    ToLowerASCII(extension);
    for (const char* known : kFontFileExtensions)
        if (extension == known)
            return true;
    return false;
}

// Looks only into faces the fallback fonts have already cached and opens nothing. A cached null is
// an answer too, so `held` tells it apart from a key that no cache has.
FontFace FindFaceInFallbackFonts(const FaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts, bool& held)
{
    for (const PPtr<Font>& reference : fallbackFonts)
    {
        Font* fallback = reference.Get();
        if (fallback == nullptr)
            continue;
        FaceCache& cache = fallback->GetFaceCache();
        auto it = cache.find(key);
        if (it != cache.end())
        {
            held = true;
            return it->second;
        }
    }
    held = false;
    return nullptr;
}

FontFace FaceIfItHas(FontFace face, uint32_t code)
{
    // FreeType returns glyph index 0 for a character the face's character map lacks.
    return (face != nullptr && FT_Get_Char_Index(face, code) != 0) ? face : nullptr;
}
} // namespace

void CreateSystemFontGlobals()
{
    if (s_SystemFontGlobals == nullptr)
        s_SystemFontGlobals = ZZ_NEW(SystemFontGlobals, kMemFont)();
}

void DestroySystemFontGlobals()
{
    // References and pointers handed out earlier to the table, folder list or fallback names
    // dangle after this. The index holds its own path strings and survives until
    // DestroySystemFontIndex.
    ZZ_DELETE(s_SystemFontGlobals, kMemFont);
    s_SystemFontGlobals = nullptr;
}

SystemFontTable* GetSystemFontTable()
{
    return s_SystemFontGlobals != nullptr ? &s_SystemFontGlobals->table : nullptr;
}

const SystemFontIndex* GetSystemFontIndex()
{
    return s_SystemFontIndex;
}

void DestroySystemFontIndex()
{
    ZZ_DELETE(s_SystemFontIndex, kMemFont);
    s_SystemFontIndex = nullptr;
}

const std::vector<EngineString>& GetFallbackFontNames()
{
    if (s_SystemFontGlobals == nullptr)
        return kNoFontNames;
    std::vector<EngineString>& names = s_SystemFontGlobals->fallbackNames;
    // Empty means not filled yet; the fixed names guarantee that this happens once per globals
    // object. With the Linux defaults the list has 6 + 3 + 1 = 10 names.
    if (names.empty())
    {
        for (const char* name : kFixedFallbackFontNames)
            names.emplace_back(name);
        for (const char* const* platform = PlatformOrDefault(GetPlatformFallbackFontNames(), kLinuxFallbackFontNames);
             *platform != nullptr; ++platform)
            names.emplace_back(*platform);
        names.emplace_back(kLastFallbackFontName);
    }
    return names;
}

std::vector<std::string> GetFontFolders()
{
    std::vector<std::string> folders;
    for (const char* const* folder = PlatformOrDefault(GetPlatformFontFolders(), kLinuxFontFolders);
         *folder != nullptr; ++folder)
        folders.emplace_back(*folder);
    return folders;
}

const std::vector<EngineString>& GetFontDirectoryList()
{
    return s_SystemFontGlobals != nullptr ? s_SystemFontGlobals->fontDirectories : kNoFontNames;
}

void CollectFontSubdirectories(const std::string& folder, std::vector<EngineString>& folders)
{
    std::set<std::string> entries;
    if (!GetFolderContents(folder, entries))
        return;
    for (const std::string& entry : entries)
    {
        if (!IsDirectoryCreated(entry))
            continue;
        // A folder that links back above itself would otherwise be walked forever.
        if (folders.size() >= 4096)
            return;
        // Added before descending, which puts the parent first and makes the folder count towards
        // the limit. That limit covers the whole shared list, so once it is reached every level of
        // the recursion returns.
        folders.push_back(EngineString(entry.c_str(), entry.size()));
        CollectFontSubdirectories(entry, folders);
    }
}

void FindSystemFontFiles(std::vector<std::string>& output)
{
    output.clear();
    if (s_SystemFontGlobals == nullptr)
        return;
    // Works directly on the global list, which is how GetFontDirectoryList comes to show this
    // search.
    std::vector<EngineString>& folders = s_SystemFontGlobals->fontDirectories;
    folders.clear();
    for (const std::string& folder : GetFontFolders())
    {
        folders.push_back(EngineString(folder.c_str(), folder.size()));
        CollectFontSubdirectories(folder, folders);
    }
    // The order of folders, and of the sorted entries within each, decides which file
    // BuildSystemFontIndex sees first for a key. A folder that cannot be listed is skipped.
    for (const EngineString& folder : folders)
    {
        std::set<std::string> entries;
        if (!GetFolderContents(folder.str(), entries))
            continue;
        for (const std::string& entry : entries)
            if (HasFontExtension(entry))
                output.push_back(entry);
    }
}

bool GetFontFileInfo(const std::string& path, std::string& familyName, std::string& styleName, int32_t& styleFlags,
                     int32_t& faceFlags, int32_t faceIndex, int32_t& faceCount)
{
    const std::string fileKey = DeletePathNameExtension(GetLastPathNameComponent(path));
    bool found = false;
    // A file known to the table is settled here even when the requested face has no entry;
    // FreeType is asked only about unknown files. The key has no folder, so the same file name
    // matches wherever it lies.
    if (LookupSystemFontTable(fileKey, familyName, styleName, styleFlags, faceFlags, faceIndex, faceCount, found) == 1)
        return found;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    faceCount = static_cast<int32_t>(face->num_faces);
    bool result = false;
    if (face->family_name != nullptr)
    {
        familyName = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = static_cast<int32_t>(face->style_flags);
        faceFlags = static_cast<int32_t>(face->face_flags);
        result = true;
    }
    // The names were copied into the caller's strings above, since the face owns its own and
    // releases them here.
    FT_Done_Face(face);
    return result;
}

void BuildSystemFontIndex()
{
    DestroySystemFontIndex();
    s_SystemFontIndex = ZZ_NEW(SystemFontIndex, kMemFont)();
    std::vector<std::string> files;
    FindSystemFontFiles(files);
    for (const std::string& path : files)
    {
        std::string familyName;
        std::string styleName;
        // A starting value of 1 lets face 0 be queried; that query then supplies the real count
        // for the rest of a collection.
        int32_t faceCount = 1;
        for (int32_t faceIndex = 0; faceIndex < faceCount || faceIndex == 0; ++faceIndex)
        {
            int32_t styleFlags = 0;
            int32_t faceFlags = 0;
            if (!GetFontFileInfo(path, familyName, styleName, styleFlags, faceFlags, faceIndex, faceCount))
            {
                // A failure on face 0 ends the file, whatever count was reported; a failure on a
                // later face skips only that face.
                if (faceIndex == 0)
                    faceCount = 1;
                continue;
            }
            // Bit 0 is FreeType's scalable flag, so bitmap-only faces stay out of the index.
            if ((faceFlags & 1) == 0)
                continue;
            // Swaps FreeType's bits (1 italic, 2 bold) into the key's (1 bold, 2 italic): flags 2
            // become style 1, flags 1 become style 2, and 0 and 3 stay as they are.
            const int32_t style = ((styleFlags & 2) ? 1 : 0) | ((styleFlags & 1) ? 2 : 0);
            FaceKey key{familyName, style};
            SystemFontLocation location{path, faceIndex};
            auto it = s_SystemFontIndex->find(key);
            // The first face takes the key, and a later one replaces it only with a canonical
            // style name. With the DejaVu files in one folder, "DejaVuSans-ExtraLight" sorts first
            // and takes DejaVu Sans style 0, "DejaVuSans" ("Book") replaces it, and
            // "DejaVuSansCondensed" ("Condensed") does not.
            if (it == s_SystemFontIndex->end())
                s_SystemFontIndex->emplace(std::move(key), std::move(location));
            else if ((it->second.path != location.path || it->second.faceIndex != location.faceIndex) &&
                     IsCanonicalStyleName(style, styleName))
                it->second = std::move(location);
        }
    }
}

FontFace FindFace(FaceCache& faceCache, const FaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts)
{
    auto own = faceCache.find(key);
    // A null stored by an earlier failed open is returned as well, which keeps the file from being
    // tried again for each glyph.
    if (own != faceCache.end())
        return own->second;
    bool held = false;
    FontFace shared = FindFaceInFallbackFonts(key, fallbackFonts, held);
    if (held)
        return shared;
    if (s_SystemFontIndex == nullptr)
        BuildSystemFontIndex();
    auto indexed = s_SystemFontIndex->find(key);
    // A key unknown to the index is not cached, so a later call can still find it in a fallback
    // font's cache or a rebuilt index.
    if (indexed == s_SystemFontIndex->end() || indexed->second.path.empty())
        return nullptr;
    // The entry is made before the open, so a failure or an absent library leaves the null that
    // the first lookup will find next time.
    FontFace& entry = faceCache[key];
    entry = nullptr;
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (library != nullptr && FT_New_Face(library, indexed->second.path.c_str(), indexed->second.faceIndex, &face) == 0)
        entry = face;
    return entry;
}

FontFace FindFaceWithCharacter(FaceCache& faceCache, const FaceKey& key, const std::vector<PPtr<Font>>& fallbackFonts,
                               uint32_t code)
{
    if (FontFace face = FaceIfItHas(FindFace(faceCache, key, fallbackFonts), code))
        return face;
    if (key.style == 0)
        return nullptr;
    // The unstyled face is tried before the caller moves to its next name, so an earlier family
    // without the style wins over a later family that has it.
    return FaceIfItHas(FindFace(faceCache, FaceKey{key.familyName, 0}, fallbackFonts), code);
}

FontFace FindFaceForCharacter(FaceCache& faceCache, const std::vector<std::string>& fontNames,
                              const std::vector<PPtr<Font>>& fallbackFonts, int32_t style, uint32_t code)
{
    for (const std::string& name : fontNames)
    {
        // The name is tried as written first, so a family whose real name contains " Bold" or "
        // Italic" is found before those words are cut out.
        if (FontFace face = FindFaceWithCharacter(faceCache, FaceKey{name, style}, fallbackFonts, code))
            return face;
        FaceKey styled{name, style};
        size_t at = styled.familyName.find(" Bold");
        if (at != std::string::npos)
        {
            // Removes the word with its leading space, 5 units here and 7 for " Italic". "Arial
            // Bold Italic" with style 0 becomes "Arial Italic" with style 1, then "Arial" with
            // style 3.
            styled.familyName.erase(at, 5);
            styled.style |= 1;
        }
        at = styled.familyName.find(" Italic");
        if (at != std::string::npos)
        {
            styled.familyName.erase(at, 7);
            styled.style |= 2;
        }
        if (FontFace face = FindFaceWithCharacter(faceCache, styled, fallbackFonts, code))
            return face;
    }
    // Fallback families get the style the caller asked for; bits taken from a font name above do
    // not carry over.
    for (const EngineString& name : GetFallbackFontNames())
    {
        if (FontFace face = FindFaceWithCharacter(faceCache, FaceKey{name.str(), style}, fallbackFonts, code))
            return face;
    }
    return nullptr;
}
