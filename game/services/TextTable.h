#pragma once
// TextTable: the game's texts by integer id (product keys and other texts that code names
// by number), read on first use from one text resource of lines "<id> <text>": a decimal
// id, one space, the text to the end of the line. Empty lines and lines starting with '#'
// are skipped; a malformed line or a repeated id (the first stays) is skipped with an error
// line naming it. An id without a text reads as the empty text. Main thread only.

#include "managed/engine/ManagedBase.h"
#include "platform/runtime/Dictionary.h"

#include <cstdint>

// The table's resource and line format, in one place.
namespace TextTableNames
{
inline constexpr const char* kResource = "Texts/TextTable";
inline constexpr char kCommentMark = '#';
inline constexpr char kIdSeparator = ' ';
} // namespace TextTableNames

class TextTable : public System::Object
{
    ZZ_CLASS(TextTable, System::Object);

public:
    using TextById = System::Collections::Generic::Dictionary<int32_t, System::String*>;

    // Null until the first lookup or load.
    ZZ_STATIC_FIELD(TextById*, texts);

    // The text stored under the id, or the empty text; loads the resource on first use (a
    // missing resource leaves the table empty, with one error line).
    static System::String* GetText(int32_t id);
    ZZ_METHOD(GetText);
    // Replaces the table with the lines of the text; the number of lines skipped as malformed
    // or repeated.
    static int32_t LoadText(System::String* text);
    ZZ_METHOD(LoadText);
    // Forgets the table: the next lookup reads the resource again.
    static void Reset() { texts = nullptr; }
};
