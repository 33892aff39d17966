/*
 * Builds sprite records from two tab-separated text resources and serves them from an index by id.
 * The first FindSprite reads the sprite table, which creates the records, and then the UV table,
 * which only fills in rectangles on records that exist, so that order matters. Helpers report
 * failure as false with a text, and ReadTables turns it into an exception. Both reads share one
 * set of buffers per thread, so views into the first table's text do not outlive its pass.
 */
#include "game/meshes/sprites/SpriteAtlas.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using Columns = std::vector<std::u16string_view>;

// The tables' work buffers, kept for the thread: every level's panels read both tables again.
// The tables are read one after the other, never from inside a row.
struct TableWork
{
    // The column views handed to each row point into this text, so it must not change until the
    // walk over its lines is done.
    std::u16string text;
    // The number parsers are given a string, not a view; each cell is copied here so its storage
    // is reused.
    std::u16string cell;
    Columns columns;
    // Holds views of managed id texts, good only while the list that owns them lives; ReadUvRows
    // empties and refills it on each call.
    std::vector<std::pair<std::u16string_view, int32_t>> firstOf;
};

TableWork& ThreadTableWork()
{
    thread_local TableWork work;
    return work;
}

// The whole text into text; a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE and is dropped.
void DecodeTable(const uint8_t* bytes, size_t size, std::u16string& text)
{
    text.clear();
    // The size is tested before a byte is read, since an absent array arrives as a null pointer
    // with size 0.
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        const bool little = bytes[0] == 0xFF;
        text.reserve((size - 2) / 2);
        // Bytes are taken in pairs after the mark, and an odd last byte is dropped. FF FE 41 00 is
        // little-endian and gives 0x41, the letter A; FE FF 00 41 gives the same.
        for (size_t i = 2; i + 1 < size; i += 2)
            text.push_back(little ? char16_t(bytes[i] | bytes[i + 1] << 8) : char16_t(bytes[i] << 8 | bytes[i + 1]));
        return;
    }
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        bytes += 3;
        size -= 3;
    }
    // Text without a mark is handled like text with the UTF-8 mark, from its first byte on.
    const System::String* decoded = Managed::NewString(reinterpret_cast<const char*>(bytes), size);
    text.assign(decoded->Chars(), size_t(decoded->Length()));
}

// Calls row(lineNumber, columns) for every line; columns are cut at tabs with empty ones
// dropped. Stops at the first row that answers false.
template <class Row> bool ForEachRow(const std::u16string& text, Row&& row)
{
    Columns& columns = ThreadTableWork().columns;
    size_t start = 0;
    int lineNumber = 0;
    // The bound includes the end of the text, so a final line break yields one more empty line,
    // and an empty text yields a single line without columns. The row callbacks pass over those by
    // their column count.
    while (start <= text.size())
    {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        ++lineNumber;
        columns.clear();
        const std::u16string_view line(text.data() + start, end - start);
        size_t from = 0;
        while (from <= line.size())
        {
            size_t tab = line.find(u'\t', from);
            if (tab == std::u16string_view::npos)
                tab = line.size();
            // Dropping empty cells moves the later ones down: "a", tab, tab, "b" gives two
            // columns, not three. A carriage return stays on the last column, where the number
            // styles in use permit trailing white space.
            if (tab > from)
                columns.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        if (!row(lineNumber, columns))
            return false;
        start = end + 1;
    }
    return true;
}

System::String* NewText(std::u16string_view text)
{
    return Managed::NewStringUtf16(text.data(), int32_t(text.size()));
}

std::string Where(const char* resource, int lineNumber)
{
    return std::string("Sprite atlas: \"") + resource + "\" line " + std::to_string(lineNumber) + ": ";
}

const uint8_t* BytesOf(Managed::Array<uint8_t>* bytes)
{
    return bytes != nullptr ? bytes->Data() : nullptr;
}

// Reads one table resource's bytes; false with an error when the resource is missing.
bool LoadTable(const char* path, Managed::Array<uint8_t>*& bytes, std::string& error)
{
    auto* asset = ZozezEngine::Resources::Load<ZozezEngine::TextAsset>(path);
    if (!ZozezEngine::IsAlive(asset))
    {
        error = std::string("Sprite atlas: the table \"") + path + "\" is not among the resources";
        return false;
    }
    // An asset that exists but has no bytes still counts as loaded; the callers then pass size 0.
    bytes = asset->get_bytes();
    return true;
}

// The sprite table's rows appended to the list; error names the resource and line when false.
bool ReadSpriteRows(const uint8_t* bytes, size_t size, const char* resource, SpriteAtlas::SpriteList* list,
                    std::string& error)
{
    TableWork& work = ThreadTableWork();
    const std::u16string& text = work.text;
    DecodeTable(bytes, size, work.text);
    std::u16string& cell = work.cell;
    return ForEachRow(
        text,
        [&](int lineNumber, const Columns& columns)
        {
            // Rows with another number of columns, such as blank lines, are skipped without an
            // error. Once the count fits, a bad value stops the whole read.
            if (columns.size() != 14 && columns.size() != 15)
                return true;
            // Starts at zero so that the twelfth number, the inset, reads 0 in a row of 14
            // columns.
            int32_t numbers[12] = {};
            // Columns 0 to 2 are text and the numbers follow, so column 3 lands in numbers[0] and
            // column 14 in numbers[11]. The parse limits keep the narrowing to int32_t free of
            // loss.
            for (size_t c = 3; c < columns.size(); ++c)
            {
                int64_t value = 0;
                if (Managed::ParseInt64(cell.assign(columns[c]), System::NumberStyles::Integer, INT32_MIN, INT32_MAX,
                                        value) != Managed::NumberParse::Ok)
                {
                    error = Where(resource, lineNumber) + "column " + std::to_string(c) + " is not a whole number";
                    return false;
                }
                numbers[c - 3] = int32_t(value);
            }
            // The UV inset divides by the picture's size.
            if (columns.size() == 15 && numbers[11] >= 1 && (numbers[8] == 0 || numbers[9] == 0))
            {
                error = Where(resource, lineNumber) + "an inset needs a width and a height";
                return false;
            }
            // Two characters is the least that the cut below can work with; otherwise the length
            // size - 2 would wrap around.
            if (columns[1].size() < 2)
            {
                error = Where(resource, lineNumber) + "the name column is shorter than two characters";
                return false;
            }
            AtlasSprite* sprite = AtlasSprite::New();
            // The record needs strings of its own, because the column views end when the UV table
            // is decoded into the same buffer.
            sprite->id = NewText(columns[0]);
            // The first and last characters are removed whatever they are: a quoted "coin" has six
            // characters and substr(1, 4) leaves coin. A cell of exactly two gives an empty name.
            sprite->name = NewText(columns[1].substr(1, columns[1].size() - 2));
            sprite->text3 = NewText(columns[2]);
            sprite->originX = numbers[0];
            sprite->originY = numbers[1];
            sprite->spanX = numbers[2];
            sprite->spanY = numbers[3];
            sprite->shiftX = numbers[4];
            sprite->shiftY = numbers[5];
            sprite->anchorX = numbers[6];
            sprite->anchorY = numbers[7];
            sprite->width = numbers[8];
            sprite->height = numbers[9];
            sprite->reserved = numbers[10];
            sprite->inset = columns.size() == 15 ? numbers[11] : 0;
            sprite->label = Managed::EmptyString();
            list->Add(sprite);
            return true;
        });
}

// The UV table's rectangles set on the list's first record of each id.
bool ReadUvRows(const uint8_t* bytes, size_t size, const char* resource, SpriteAtlas::SpriteList* list,
                std::string& error)
{
    // The first record of each id, as a search of the list in order finds it: the ids in
    // order of text, equal ones in list order (the list keeps the texts alive).
    TableWork& work = ThreadTableWork();
    std::vector<std::pair<std::u16string_view, int32_t>>& firstOf = work.firstOf;
    firstOf.clear();
    firstOf.reserve(size_t(list->get_Count()));
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        const System::String* id = list->get_Item(i)->id;
        firstOf.emplace_back(std::u16string_view(id->Chars(), size_t(id->Length())), i);
    }
    // By text, then by place in the list (as a stable sort by text leaves them; no buffer).
    std::sort(firstOf.begin(), firstOf.end());
    const std::u16string& text = work.text;
    DecodeTable(bytes, size, work.text);
    std::u16string& cell = work.cell;
    // The same flags that Single.Parse uses by default: sign, decimal point, exponent, surrounding
    // white space and group separators.
    constexpr auto kFloatStyle =
        System::NumberStyles(int32_t(System::NumberStyles::Float) | int32_t(System::NumberStyles::AllowThousands));
    return ForEachRow(text,
                      [&](int lineNumber, const Columns& columns)
                      {
                          // The id and four numbers; a row with another count is passed over.
                          if (columns.size() != 5)
                              return true;
                          float values[4] = {};
                          for (size_t c = 1; c < 5; ++c)
                              if (Managed::ParseSingle(cell.assign(columns[c]), kFloatStyle, values[c - 1]) !=
                                  Managed::NumberParse::Ok)
                              {
                                  error = Where(resource, lineNumber) + "column " + std::to_string(c) +
                                          " is not a number of single precision";
                                  return false;
                              }
                          // The comparison looks at the text alone, so the search stops at the
                          // lowest place among equal ids. It can also stop at a larger id or at
                          // the end, hence the check for equality after it.
                          const auto found = std::lower_bound(
                              firstOf.begin(), firstOf.end(), columns[0],
                              [](const auto& entry, std::u16string_view id) { return entry.first < id; });
                          // A rectangle for an id without a sprite row is ignored, and a later row
                          // for the same id overwrites an earlier one.
                          if (found != firstOf.end() && found->first == columns[0])
                              list->get_Item(found->second)->uvRect =
                                  ZozezEngine::Rect(values[0], values[1], values[2], values[3]);
                          return true;
                      });
}

bool ReadBothTables(SpriteAtlas::SpriteList* list, std::string& error)
{
    // The caller's list is replaced, not extended. A failure further on leaves it with the rows
    // read up to that point.
    list->Clear();
    Managed::Array<uint8_t>* bytes = nullptr;
    if (!LoadTable(InterfaceLayout::kSpriteTablePath, bytes, error) ||
        !ReadSpriteRows(BytesOf(bytes), bytes != nullptr ? size_t(bytes->m_Length) : 0,
                                     InterfaceLayout::kSpriteTablePath, list, error))
        return false;
    // Cleared so the UV read starts without the sprite table's array.
    bytes = nullptr;
    return LoadTable(InterfaceLayout::kUvTablePath, bytes, error) &&
           ReadUvRows(BytesOf(bytes), bytes != nullptr ? size_t(bytes->m_Length) : 0,
                                   InterfaceLayout::kUvTablePath, list, error);
}
} // namespace

void AtlasSprite::Ctor()
{
    // ReadSpriteRows overwrites all three, so these defaults last only in a record made outside
    // the table read.
    width = 16;
    height = 16;
    reserved = 16;
}

AtlasSprite* AtlasSprite::New()
{
    auto* sprite = Managed::New<AtlasSprite>();
    sprite->Ctor();
    return sprite;
}

void SpriteAtlas::ReadTables(SpriteList* list)
{
    if (list == nullptr)
        Managed::RaiseNullReference();
    std::string error;
    if (!ReadBothTables(list, error))
        Managed::RaiseStandard(Managed::StandardException::Exception, error.c_str());
}

AtlasSprite* SpriteAtlas::FindSprite(System::String* spriteId)
{
    // The index is built once, on the first lookup, whatever id that lookup asks for.
    if (sprites == nullptr)
    {
        // A table that cannot be read raises before the index exists, so the next lookup
        // reads both tables again.
        SpriteList* list = SpriteList::New();
        ReadTables(list);
        SpriteTable* index = SpriteTable::New(list->get_Count());
        for (AtlasSprite* sprite : *list)
            index->set_Item(sprite->id, sprite);
        // Assigned only when filled, so a non-null field means that both tables were read to the
        // end.
        sprites = index;
    }
    AtlasSprite* found = nullptr;
    // A dictionary does not accept a null key, so a null id is answered with null before the
    // lookup.
    if (spriteId != nullptr)
        sprites->TryGetValue(spriteId, found);
    return found;
}

AtlasSprite* SpriteAtlas::FindSprite(const char* spriteId)
{
    return FindSprite(Managed::NewString(spriteId));
}

AtlasSprite* SpriteAtlas::FindShownSprite(System::String* spriteId, ZozezEngine::Component* user)
{
    // Differs from FindSprite only in reporting a miss: each one logs an error, and the caller
    // still gets null and has to cope with it.
    AtlasSprite* found = FindSprite(spriteId);
    if (found != nullptr)
        return found;
    std::string text = "SpriteAtlas: the atlas has no sprite \"";
    text += spriteId != nullptr ? Managed::ToUtf8(spriteId) : std::string();
    text += "\"";
    // The object's name is added only for a live component, since its game object is read to get
    // it.
    if (ZozezEngine::IsAlive(user))
        text += "; \"" + Managed::ToUtf8(user->get_gameObject()->get_name()) + "\" shows nothing";
    ZozezEngine::Debug::LogError(Managed::NewString(text.c_str()), user);
    return nullptr;
}

SpriteAtlas* SpriteAtlas::FromPrefab()
{
    auto* prefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(InterfaceLayout::kAtlasPrefabPath);
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    // The component comes from the loaded prefab itself, with no instance created; it is null when
    // the prefab does not carry one.
    return prefab->GetComponent<SpriteAtlas>();
}
