// The dynamic font's glyph texture: rendering missing glyphs, packing them into
// square regions of the texture, and rebuilding the texture when it is full.

#include "Runtime/Text/Font.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/FontGlyphAtlas.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextNames.h"
#include "Runtime/Text/detail/TempBuffer.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
int32_t s_FontRebuildDepth = 0;
constexpr int32_t kFontTextureSizeLimit = 4096;

int32_t SmallestPowerOfTwoNotBelow(int64_t value)
{
    if (value <= 0)
        return 0;
    int64_t power = 1;
    while (power < value && power < (int64_t(1) << 30))
        power <<= 1;
    return static_cast<int32_t>(power);
}

bool FontKeepsTextureImages()
{
    const TextHooks& hooks = GetTextHooks();
    return hooks.keepsTextureImages != nullptr && hooks.keepsTextureImages();
}

int32_t FontTextureLimit()
{
    const TextHooks& hooks = GetTextHooks();
    const int32_t device = hooks.maxTextureSize != nullptr ? hooks.maxTextureSize() : kFontTextureSizeLimit;
    return std::min(device, kFontTextureSizeLimit);
}

// Copies a tightly packed block into an image, clipped to it.
void BlitAlpha8Clipped(uint8_t* image, int32_t rowBytes, int32_t imageWidth, int32_t imageHeight,
                       const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    for (int32_t row = 0; row < height; ++row)
    {
        const int32_t ty = y + row;
        if (ty < 0 || ty >= imageHeight)
            continue;
        for (int32_t column = 0; column < width; ++column)
        {
            const int32_t tx = x + column;
            if (tx >= 0 && tx < imageWidth)
                image[size_t(ty) * size_t(rowBytes) + size_t(tx)] = pixels[size_t(row) * size_t(width) + size_t(column)];
        }
    }
}
} // namespace

FontGlyphAtlas* Font::GetGlyphAtlas() const
{
    const TextHooks& hooks = GetTextHooks();
    if (hooks.resolveGlyphAtlas == nullptr || m_Texture.GetInstanceID() == 0)
        return nullptr;
    return hooks.resolveGlyphAtlas(m_Texture.GetInstanceID());
}

bool Font::CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style,
                            const std::vector<TextFormatChange>& changes)
{
    if (!IsDynamic())
        return true;
    if (GetGlyphAtlas() == nullptr)
    {
        ResetCachedTexture();
        return false;
    }
    const uint16_t* characters = text;
    int32_t count = text != nullptr ? std::max(length, 0) : 0;
    std::vector<uint16_t> keptCharacters;
    std::vector<int32_t> keptSizes;
    std::vector<int32_t> keptStyles;
    bool haveOverrides = false;
    bool rebuilt = false;
    bool added = false;
    int failures = 0;
    int32_t largestSize = 0;

    for (;;)
    {
        TextFormatStack stack(style, ColorRGBA32(255, 255, 255, 255), size, 0);
        size_t nextChange = 0;
        int32_t position = 0;
        bool restart = false;
        for (;;)
        {
            while (nextChange < changes.size() && changes[nextChange].start <= position)
            {
                stack.Apply(changes[nextChange]);
                position += std::max(changes[nextChange].length, 0);
                ++nextChange;
            }
            if (position >= count)
                break;
            int32_t characterSize = stack.Top().size;
            int32_t characterStyle = stack.Top().style;
            if (haveOverrides && keptSizes[size_t(position)] != -1)
            {
                characterSize = keptSizes[size_t(position)];
                characterStyle = keptStyles[size_t(position)];
            }
            if (characterSize == 0)
                characterSize = m_FontSize;
            largestSize = std::max(largestSize, characterSize);
            const uint16_t code = characters[position];
            if (code >= 32 && !HasCharacterInTexture(code, characterSize, characterStyle))
            {
                if (AddCharacterToTexture(code, characterSize, characterStyle))
                    added = true;
                else
                {
                    if (failures == 0)
                    {
                        keptCharacters = CollectCharactersToKeep(characters, count, keptSizes, keptStyles);
                        characters = keptCharacters.data();
                        count = static_cast<int32_t>(keptCharacters.size());
                        haveOverrides = true;
                    }
                    else
                        GrowTexture(largestSize);
                    ++failures;
                    rebuilt = true;
                    if (!ResetCachedTexture())
                        return false;
                    restart = true;
                    break;
                }
            }
            ++position;
        }
        if (!restart)
            break;
    }

    if (FontKeepsTextureImages() && added)
    {
        if (FontGlyphAtlas* atlas = GetGlyphAtlas())
            atlas->UpdateImageData();
    }
    if (rebuilt)
    {
        ++s_FontRebuildDepth;
        CachedTextMesh::Flush();
        RefreshAllTextMeshes();
        --s_FontRebuildDepth;
        if (s_FontRebuildDepth == 0)
            InvokeTextureRebuiltCallback();
    }
    return true;
}

std::vector<uint16_t> Font::CollectCharactersToKeep(const uint16_t* text, int32_t length, std::vector<int32_t>& sizes,
                                                    std::vector<int32_t>& styles) const
{
    const int32_t frame = GetTextFrameCount();
    std::vector<uint16_t> characters(text, text + std::max(length, 0));
    sizes.assign(characters.size(), -1);
    styles.assign(characters.size(), -1);
    for (const CharacterInfo& info : m_CharacterRects)
    {
        if (info.lastUsedFrame != frame)
            continue;
        characters.push_back(static_cast<uint16_t>(info.index));
        sizes.push_back(info.size);
        styles.push_back(info.style);
    }
    return characters;
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();
    const int32_t limit = FontTextureLimit();
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "Failed to generate dynamic font texture, because all the needed characters do not fit "
                            "onto a single texture. Try using less text or a smaller font size.");
        m_TexWidth = limit;
        m_TexHeight = limit;
        return false;
    }
    FontGlyphAtlas* atlas = GetGlyphAtlas();
    if (atlas == nullptr || m_TexWidth <= 0 || m_TexHeight <= 0)
        return false;
    const bool keepsImages = FontKeepsTextureImages();
    atlas->SetKeepsImage(keepsImages);
    if (atlas->GetDataWidth() != m_TexWidth || atlas->GetDataHeight() != m_TexHeight || !atlas->IsUploaded())
    {
        if (!atlas->InitAlpha8(m_TexWidth, m_TexHeight))
            return false;
        atlas->UpdateImageData();
    }
    TextTempBuffer zeros;
    const uint8_t* cleared = zeros.Zeroed(size_t(m_TexWidth) * size_t(m_TexHeight));
    if (!keepsImages)
        atlas->UploadRect(cleared, 0, 0, m_TexWidth, m_TexHeight);
    else
    {
        int32_t rowBytes = 0;
        if (uint8_t* image = atlas->GetWritableImage(rowBytes))
            BlitAlpha8Clipped(image, rowBytes, atlas->GetDataWidth(), atlas->GetDataHeight(), cleared, 0, 0,
                              m_TexWidth, m_TexHeight);
        atlas->UpdateImageData();
    }
    ResetPackingState();
    m_PackingRegionIndex = 0;
    m_PackingRegionSize =
        std::min(m_TexWidth, std::max(m_PackingRegionSize, SmallestPowerOfTwoNotBelow(int64_t(8) * m_FontSize)));
    return true;
}

void Font::GrowTexture(int32_t largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth = m_TexWidth > INT32_MAX / 2 ? INT32_MAX : m_TexWidth * 2;
    else
        m_TexHeight = m_TexHeight > INT32_MAX / 2 ? INT32_MAX : m_TexHeight * 2;
    m_PackingRegionSize =
        std::min(m_TexWidth, std::max(m_PackingRegionSize, SmallestPowerOfTwoNotBelow(int64_t(4) * largestSize)));
}

void Font::ResetPackingState()
{
    m_CandidatePositions.clear();
    m_PlacedRects.clear();
    m_CandidatePositions.insert(FontCandidate{0, 0});
    m_NextCandidate = m_CandidatePositions.begin();
}

bool Font::IsRectFree(const FontPackedRect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || int64_t(rect.x) + rect.width > m_PackingRegionSize ||
        int64_t(rect.y) + rect.height > m_PackingRegionSize)
        return false;
    for (const FontPackedRect& placed : m_PlacedRects)
    {
        if (rect.x < placed.x + placed.width && rect.y < placed.y + placed.height && placed.x < rect.x + rect.width &&
            placed.y < rect.y + rect.height)
            return false;
    }
    return true;
}

bool Font::FindPlacement(int32_t width, int32_t height, FontPackedRect& placed)
{
    auto winner = m_CandidatePositions.end();
    const bool fromFirst = m_NextCandidate == m_CandidatePositions.begin();
    for (auto it = m_NextCandidate; it != m_CandidatePositions.end() && winner == m_CandidatePositions.end(); ++it)
        if (IsRectFree(FontPackedRect{it->x, it->y, width, height}))
            winner = it;
    if (winner == m_CandidatePositions.end() && !fromFirst)
    {
        for (auto it = m_CandidatePositions.begin(); it != m_CandidatePositions.end(); ++it)
        {
            if (IsRectFree(FontPackedRect{it->x, it->y, width, height}))
            {
                winner = it;
                break;
            }
        }
    }
    if (winner == m_CandidatePositions.end())
        return false;
    FontPackedRect rect{winner->x, winner->y, width, height};
    while (rect.x - 1 >= 1 && IsRectFree(FontPackedRect{rect.x - 1, rect.y, width, height}))
        --rect.x;
    while (rect.y - 1 >= 1 && IsRectFree(FontPackedRect{rect.x, rect.y - 1, width, height}))
        --rect.y;
    m_PlacedRects.push_back(rect);
    m_NextCandidate = std::next(winner);
    m_CandidatePositions.erase(winner);
    m_CandidatePositions.insert(FontCandidate{rect.x + width, rect.y});
    m_CandidatePositions.insert(FontCandidate{rect.x, rect.y + height});
    placed = rect;
    return true;
}

bool Font::AddCharacterToTexture(uint16_t code, int32_t size, int32_t style)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    Rectf vert;
    float advance = 0.0F;
    const uint8_t* pixels =
        GetCharacterBitmap(width, height, pitch, vert, advance, code, size, uint32_t(style) | m_DefaultStyle);
    if (pixels == nullptr && width * height != 0)
    {
        width = 0;
        height = 0;
        advance = 0.0F;
    }

    // Wide glyphs are stored rotated, so that regions fill by height.
    TextTempBuffer scratch;
    bool flipped = false;
    if (width > height)
    {
        if (pixels != nullptr)
        {
            uint8_t* rotated = scratch.Allocate(size_t(width) * size_t(height));
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    rotated[size_t(width - 1 - x) * size_t(height) + size_t(height - 1 - y)] =
                        pixels[size_t(y) * size_t(pitch) + size_t(x)];
            pixels = rotated;
        }
        std::swap(width, height);
        pitch = width;
        flipped = true;
    }
    else if (pixels != nullptr && width < pitch)
    {
        uint8_t* tight = scratch.Allocate(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            std::copy(pixels + size_t(y) * size_t(pitch), pixels + size_t(y) * size_t(pitch) + size_t(width),
                      tight + size_t(y) * size_t(width));
        pitch = width;
        pixels = tight;
    }

    // Spacing and padding come from data; negative values would let glyphs overlap
    // or write outside their rectangle.
    const int32_t padding = std::max(m_CharacterPadding, 0);
    const int32_t spacing = std::max(m_CharacterSpacing, 0);
    vert = Rectf(vert.x - float(padding), vert.y + float(padding), vert.width + 2.0F * float(padding),
                 vert.height - 2.0F * float(padding));

    const int32_t placeWidth = width + spacing + 2 * padding;
    const int32_t placeHeight = height + spacing + 2 * padding;
    FontPackedRect placed{};
    while (!FindPlacement(placeWidth, placeHeight, placed))
    {
        const int32_t regionSize = std::max(m_PackingRegionSize, 1);
        const int64_t regions = int64_t(m_TexWidth / regionSize) * int64_t(m_TexHeight / regionSize);
        if (int64_t(m_PackingRegionIndex) + 1 >= regions)
            return false;
        ++m_PackingRegionIndex;
        ResetPackingState();
    }

    const int64_t regionSize = std::max(m_PackingRegionSize, 1);
    const int64_t regionStart = int64_t(m_PackingRegionIndex) * regionSize;
    const int32_t textureX = placed.x + int32_t(regionStart % m_TexWidth);
    const int32_t textureY = placed.y + int32_t(regionSize * (regionStart / m_TexWidth));

    if (pixels != nullptr)
    {
        if (FontGlyphAtlas* atlas = GetGlyphAtlas())
        {
            if (!FontKeepsTextureImages())
                atlas->UploadRect(pixels, textureX + padding, textureY + padding, width, height);
            else
            {
                int32_t rowBytes = 0;
                if (uint8_t* image = atlas->GetWritableImage(rowBytes))
                    BlitAlpha8Clipped(image, rowBytes, atlas->GetDataWidth(), atlas->GetDataHeight(), pixels,
                                      textureX + padding, textureY + padding, width, height);
            }
        }
    }

    const float texWidth = float(m_TexWidth);
    const float texHeight = float(m_TexHeight);
    const Rectf uv(float(textureX) / texWidth, float(textureY + height + 2 * padding) / texHeight,
                   float(width + 2 * padding) / texWidth, -float(height + 2 * padding) / texHeight);
    AddCharacterInfo(uv, vert, advance, code, flipped, size, style);
    return true;
}

void Font::InvokeTextureRebuiltCallback()
{
    const TextHooks& hooks = GetTextHooks();
    void* scriptObject = GetCachedScriptingObject();
    if (scriptObject != nullptr && hooks.invokeFontScriptMethod != nullptr)
        hooks.invokeFontScriptMethod(kFontTextureRebuiltMethod, scriptObject);
}
