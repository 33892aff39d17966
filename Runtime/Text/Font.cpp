/*
 * Answers glyph queries from m_CharacterRects and maintains two lookup caches over it. A query
 * turns the code into an index, then reads a direct table for indices 0 to 255 at the font's own
 * size and plain style, or binary-searches a sorted list for other keys. Both caches hold
 * positions in m_CharacterRects, so CacheRects has to run after that vector is reordered,
 * shortened or replaced, while AddCharacterInfo updates them itself. AwakeFromLoad rescales loaded
 * data, builds the caches and, for dynamic fonts, sets up faces and texture.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Text/DynamicFontEngine.h"
#include "Runtime/Text/FontTransfer.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextNames.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(Font, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Font)

namespace
{
// Order of the sorted cache: index compared unsigned, then size, then style.
bool CharacterKeyLess(uint32_t indexA, int32_t sizeA, int32_t styleA, uint32_t indexB, int32_t sizeB,
                      int32_t styleB)
{
    // Unsigned order puts negative indices last: -1 compares as 4294967295. Lookup and insertion
    // must share this order, or the binary search misses records.
    if (indexA != indexB)
        return indexA < indexB;
    if (sizeA != sizeB)
        return sizeA < sizeB;
    return styleA < styleB;
}
} // namespace

Font::Font(MemoryLabel label) : NamedObject(label)
{
    m_AsciiCharacterCache.fill(-1);
    // m_NextCandidate must point into the set, so the set starts with the corner at the origin.
    m_CandidatePositions.insert(FontCandidate{0, 0});
    m_NextCandidate = m_CandidatePositions.begin();
    m_FaceLibraryGeneration = GetFreeTypeGeneration();
}

Font::~Font()
{
    // Runs before the members are destroyed, so m_FontData still exists while its faces close.
    CloseFaces();
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0F;
    m_LineSpacing = 0.1F;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A negative scale is converted once, relative to the texture width: -128 with a width of 256
    // gives 0.5, so quads become 2 by -2 and advances double. The stored result is positive, so a
    // second awake skips this. An unknown width gives 1.
    if (m_PixelScale < 0.0F)
    {
        const TextHooks& hooks = GetTextHooks();
        int32_t texture = m_Texture.GetInstanceID();
        if (texture == 0 && hooks.materialMainTexture != nullptr && m_DefaultMaterial.GetInstanceID() != 0)
            texture = hooks.materialMainTexture(m_DefaultMaterial.GetInstanceID());
        const int32_t width = (texture != 0 && hooks.textureDataWidth != nullptr) ? hooks.textureDataWidth(texture) : 0;
        const float scale = width > 0 ? -m_PixelScale / static_cast<float>(width) : 1.0F;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0F, 0.0F, 1.0F / scale, -1.0F / scale);
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Font does not contain font names!");
            m_FontNames.emplace_back(kDefaultDynamicFontName);
        }
        SetupDynamicFont();
        ResetCachedTexture();
        if ((mode & kAwakeLoadedFromDisk) != 0)
            InvokeTextureRebuiltCallback();
        else
            RefreshAllTextMeshes();
    }
    else if ((mode & kAwakeLoadedFromDisk) == 0)
        RefreshAllTextMeshes();
}

int32_t Font::ConvertToIndex(uint16_t code) const
{
    int32_t c = code;
    if (m_ConvertCase == 2)
    {
        // The unsigned byte wraps below 'A', so one comparison tests both ends. For 'A', 65 - 65
        // is 0, and setting bit 0x20 gives 97, 'a'.
        if (uint8_t(c - 65) <= 25)
            c = (c & ~0x20) | 0x20;
        c = int8_t(uint8_t(c));
    }
    else if (m_ConvertCase == 1)
    {
        if (uint8_t(c - 97) < 26)
            c = c & ~0x20;
        c = int8_t(uint8_t(c));
    }
    // The offset comes from data: the subtraction must not overflow.
    return static_cast<int32_t>(static_cast<int64_t>(c) - m_AsciiStartOffset);
}

int32_t Font::FindRecordIndex(uint16_t code, int32_t size, int32_t style) const
{
    const int32_t index = ConvertToIndex(code);
    // AddCharacterInfo stores the font's own size as 0, so a request must be mapped the same way:
    // in a 16-pixel font 16 and 0 find one record.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kFontOverrideMessage);
        size = 0;
        style = 0;
    }
    // The unsigned cast also sends negative indices to the sorted list.
    if (uint32_t(index) <= 255 && size == 0 && style == 0)
        return m_AsciiCharacterCache[size_t(index)];
    // The key is taken from the captures; the 0 passed as the value is ignored.
    auto it = std::lower_bound(m_UnicodeCharacterCache.begin(), m_UnicodeCharacterCache.end(), 0,
                               [&](int32_t record, int) {
                                   const CharacterInfo& info = m_CharacterRects[size_t(record)];
                                   return CharacterKeyLess(uint32_t(info.index), info.size, info.style,
                                                           uint32_t(index), size, style);
                               });
    if (it == m_UnicodeCharacterCache.end())
        return -1;
    const CharacterInfo& found = m_CharacterRects[size_t(*it)];
    if (found.index != index || found.size != size || found.style != style)
        return -1;
    return *it;
}

const CharacterInfo* Font::FindCharacterInfo(uint16_t code, int32_t size, int32_t style) const
{
    const int32_t record = FindRecordIndex(code, size, style);
    // Points into m_CharacterRects, so adding a record may invalidate it.
    return record >= 0 ? &m_CharacterRects[size_t(record)] : nullptr;
}

void Font::GetCharacterRenderInfo(uint16_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    const CharacterInfo* info = FindCharacterInfo(code, size, style);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetCharacterWidth(uint16_t code, int32_t size, int32_t style) const
{
    const CharacterInfo* info = FindCharacterInfo(code, size, style);
    return info != nullptr ? m_Kerning * info->width : 0.0F;
}

bool Font::HasCharacterInTexture(uint16_t code, int32_t size, int32_t style)
{
    const int32_t record = FindRecordIndex(code, size, style);
    if (record < 0)
        return false;
    CharacterInfo& info = m_CharacterRects[size_t(record)];
    // An ASCII slot counts only once it has an advance; the sorted cache only holds
    // exact keys, so finding one is enough.
    const bool asciiSlot = uint32_t(info.index) <= 255 && info.size == 0 && info.style == 0;
    if (asciiSlot && info.width == 0.0F)
        return false;
    // The texture rebuild keeps glyphs used this frame, so a hit must renew the stamp.
    info.lastUsedFrame = GetTextFrameCount();
    return true;
}

bool Font::HasCharacter(uint16_t code, int32_t size, int32_t style)
{
    // A dynamic font renders glyphs on demand, so the texture is not consulted; codes below 32 are
    // refused.
    if (IsDynamic())
        return IsRenderableCharacter(code);
    return HasCharacterInTexture(code, size, style);
}

float Font::GetLineSpacing(int32_t size) const
{
    // m_LineSpacing applies to m_FontSize: 20 at size 16 becomes 40 at size 32. A zero font size
    // would divide by zero.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * static_cast<float>(size) / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

bool Font::FindKerning(uint16_t first, uint16_t second, float& amount) const
{
    auto it = m_KerningValues.find(std::make_pair(first, second));
    if (it == m_KerningValues.end())
        return false;
    amount = it->second;
    return true;
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float width, int32_t code, bool flipped,
                            int32_t size, int32_t style)
{
    CharacterInfo info;
    // No case conversion here: the code has to be given in the form ConvertToIndex produces before
    // it subtracts the offset.
    info.index = static_cast<int32_t>(static_cast<int64_t>(code) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = width;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = GetTextFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    AddRectToCache(static_cast<int32_t>(m_CharacterRects.size() - 1));
}

void Font::CacheRects()
{
    m_AsciiCharacterCache.fill(-1);
    m_UnicodeCharacterCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // An unused index takes the record's position, so record 5 answers for index 5.
        if (m_CharacterRects[i].index == -1)
            m_CharacterRects[i].index = static_cast<int32_t>(i);
        AddRectToCache(static_cast<int32_t>(i));
    }
}

void Font::AddRectToCache(int32_t recordIndex)
{
    const CharacterInfo& info = m_CharacterRects[size_t(recordIndex)];
    if (uint32_t(info.index) <= 255 && info.size == 0 && info.style == 0)
    {
        // A later record with the same index replaces the earlier one here, whereas the sorted
        // list below keeps the first.
        m_AsciiCharacterCache[size_t(info.index)] = recordIndex;
        return;
    }
    // The comparison reads records by position, so the new record must already be in
    // m_CharacterRects.
    auto it = std::lower_bound(m_UnicodeCharacterCache.begin(), m_UnicodeCharacterCache.end(), recordIndex,
                               [&](int32_t a, int32_t b) {
                                   const CharacterInfo& x = m_CharacterRects[size_t(a)];
                                   const CharacterInfo& y = m_CharacterRects[size_t(b)];
                                   return CharacterKeyLess(uint32_t(x.index), x.size, x.style, uint32_t(y.index),
                                                           y.size, y.style);
                               });
    if (it != m_UnicodeCharacterCache.end())
    {
        const CharacterInfo& existing = m_CharacterRects[size_t(*it)];
        if (existing.index == info.index && existing.size == info.size && existing.style == info.style)
            return;
    }
    // The iterator marks the first entry not below the key, so inserting there keeps the list
    // sorted.
    m_UnicodeCharacterCache.insert(it, recordIndex);
}

void RefreshAllTextMeshes()
{
    const TextHooks& hooks = GetTextHooks();
    if (hooks.applyToTextMesh == nullptr)
        return;
    std::vector<Object*> textMeshes;
    Object::FindAllDerivedObjects(kClassIDTextMesh, &textMeshes, false);
    for (Object* textMesh : textMeshes)
        hooks.applyToTextMesh(*textMesh);
}

void RegisterTextClasses()
{
    // InitializeFreeType has to run before a dynamic font awakes, because without a library
    // SetupDynamicFont cannot open its face.
    RegisterClassCallbacks(Font::kClassID, &Font::RegisterClass, &InitializeFreeType, nullptr, &CleanupFreeType);
}
