#pragma once
// The built-in description of the system's font files: for each file (keyed by its
// name without folder and extension) every face it holds, with the family name,
// style name, style flags and face flags FreeType reports. The system-font index
// asks it first and opens with FreeType only the files it does not know. Filled on
// first lookup; read-only afterwards. Main thread only.

#include <cstdint>
#include <map>
#include <string>

struct SystemFontTableEntry
{
    const char* familyName = nullptr;  // constant texts built into the program
    const char* styleName = nullptr;
    int32_t styleFlags = 0;            // bit 0 italic, bit 1 bold (FreeType's)
    int32_t faceFlags = 0;             // FreeType's face flags; bit 0 scalable
};

using SystemFontTable = std::map<std::string, std::map<int32_t, SystemFontTableEntry>>;

// Inserts the rows of this platform's variant when the table holds no file.
void FillSystemFontTable(SystemFontTable& table);
// Finds or creates the file's map and the face's entry and sets its four fields.
void AddSystemFontTableEntry(SystemFontTable& table, const char* fileKey, int32_t faceIndex, const char* familyName,
                             const char* styleName, int32_t styleFlags, int32_t faceFlags);
// 0 when the process table does not know the file (nothing written). Otherwise 1, with
// the face count (largest face index + 1) and, when the face has an entry, its names
// and flags and found = true (else found = false and the rest untouched).
int LookupSystemFontTable(const std::string& fileKey, std::string& familyName, std::string& styleName,
                          int32_t& styleFlags, int32_t& faceFlags, int32_t faceIndex, int32_t& faceCount,
                          bool& found);

// One row of a variant.
struct SystemFontTableRow
{
    const char* fileKey;
    int32_t faceIndex;
    const char* familyName;
    const char* styleName;
    int32_t styleFlags;
    int32_t faceFlags;
};
// The rows this platform loads, and their count.
const SystemFontTableRow* GetSystemFontTableRows(size_t& count);
