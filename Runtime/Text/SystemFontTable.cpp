#include "Runtime/Text/SystemFontTable.h"

#include "Runtime/Text/SystemFonts.h"

namespace
{
// The font files this platform ships in its font folder (/usr/share/fonts), as
// FreeType reports their faces. On Linux these are the DejaVu files of the Debian
// packages fonts-dejavu-core and fonts-dejavu-extra; the iOS system fonts the game
// was made with (Helvetica, Arial, AlNile, ...) do not exist here, so their file
// keys map to nothing and a request for those families is served by the fallback
// names instead. A file not listed here is opened with FreeType when the index is
// built. Face flags: 2649 = scalable, SFNT, horizontal, kerning, glyph names,
// hinter; 2585 and 2589 lack kerning (2589 adds fixed width).
const SystemFontTableRow kLinuxSystemFontRows[] = {
    {"DejaVuMathTeXGyre", 0, "DejaVu Math TeX Gyre", "Regular", 0, 2585},
    {"DejaVuSans-Bold", 0, "DejaVu Sans", "Bold", 2, 2649},
    {"DejaVuSans-BoldOblique", 0, "DejaVu Sans", "Bold Oblique", 3, 2649},
    {"DejaVuSans-ExtraLight", 0, "DejaVu Sans", "ExtraLight", 0, 2649},
    {"DejaVuSans-Oblique", 0, "DejaVu Sans", "Oblique", 1, 2649},
    {"DejaVuSans", 0, "DejaVu Sans", "Book", 0, 2649},
    {"DejaVuSansCondensed-Bold", 0, "DejaVu Sans", "Condensed Bold", 2, 2649},
    {"DejaVuSansCondensed-BoldOblique", 0, "DejaVu Sans", "Condensed Bold Oblique", 3, 2649},
    {"DejaVuSansCondensed-Oblique", 0, "DejaVu Sans", "Condensed Oblique", 1, 2649},
    {"DejaVuSansCondensed", 0, "DejaVu Sans", "Condensed", 0, 2649},
    {"DejaVuSansMono-Bold", 0, "DejaVu Sans Mono", "Bold", 2, 2589},
    {"DejaVuSansMono-BoldOblique", 0, "DejaVu Sans Mono", "Bold Oblique", 3, 2589},
    {"DejaVuSansMono-Oblique", 0, "DejaVu Sans Mono", "Oblique", 1, 2589},
    {"DejaVuSansMono", 0, "DejaVu Sans Mono", "Book", 0, 2589},
    {"DejaVuSerif-Bold", 0, "DejaVu Serif", "Bold", 2, 2649},
    {"DejaVuSerif-BoldItalic", 0, "DejaVu Serif", "Bold Italic", 3, 2649},
    {"DejaVuSerif-Italic", 0, "DejaVu Serif", "Italic", 1, 2649},
    {"DejaVuSerif", 0, "DejaVu Serif", "Book", 0, 2649},
    {"DejaVuSerifCondensed-Bold", 0, "DejaVu Serif", "Condensed Bold", 2, 2649},
    {"DejaVuSerifCondensed-BoldItalic", 0, "DejaVu Serif", "Condensed Bold Italic", 3, 2649},
    {"DejaVuSerifCondensed-Italic", 0, "DejaVu Serif", "Condensed Italic", 1, 2649},
    {"DejaVuSerifCondensed", 0, "DejaVu Serif", "Condensed", 0, 2649},
};
} // namespace

const SystemFontTableRow* GetSystemFontTableRows(size_t& count)
{
    count = sizeof(kLinuxSystemFontRows) / sizeof(kLinuxSystemFontRows[0]);
    return kLinuxSystemFontRows;
}

void FillSystemFontTable(SystemFontTable& table)
{
    if (!table.empty())
        return;
    size_t count = 0;
    const SystemFontTableRow* rows = GetSystemFontTableRows(count);
    for (size_t i = 0; i < count; ++i)
        AddSystemFontTableEntry(table, rows[i].fileKey, rows[i].faceIndex, rows[i].familyName, rows[i].styleName,
                                rows[i].styleFlags, rows[i].faceFlags);
}

void AddSystemFontTableEntry(SystemFontTable& table, const char* fileKey, int32_t faceIndex, const char* familyName,
                             const char* styleName, int32_t styleFlags, int32_t faceFlags)
{
    SystemFontTableEntry& entry = table[fileKey][faceIndex];
    entry.familyName = familyName;
    entry.styleName = styleName;
    entry.styleFlags = styleFlags;
    entry.faceFlags = faceFlags;
}

int LookupSystemFontTable(const std::string& fileKey, std::string& familyName, std::string& styleName,
                          int32_t& styleFlags, int32_t& faceFlags, int32_t faceIndex, int32_t& faceCount,
                          bool& found)
{
    SystemFontTable* table = GetSystemFontTable();
    if (table == nullptr)
        return 0;
    FillSystemFontTable(*table);
    auto file = table->find(fileKey);
    if (file == table->end() || file->second.empty())
        return 0;
    faceCount = file->second.rbegin()->first + 1;
    auto face = file->second.find(faceIndex);
    if (face == file->second.end())
    {
        found = false;
        return 1;
    }
    familyName = face->second.familyName ? face->second.familyName : "";
    styleName = face->second.styleName ? face->second.styleName : "";
    styleFlags = face->second.styleFlags;
    faceFlags = face->second.faceFlags;
    found = true;
    return 1;
}
