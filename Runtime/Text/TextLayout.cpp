/*
 * Turns UTF-16 text into quads, carets and line records, with y growing downward. Start resets the
 * state, Prepare parses markup, caches glyphs and sizes the buffers, and Generate then walks the
 * text, handing each character to a step for glyphs, spaces, tabs or line breaks. Markup, blanks
 * and the end of the text get quads too, so a quad's number equals its character index; wrapping
 * and alignment rely on this when they move a range of characters that is already written.
 */
#include "Runtime/Text/TextLayout.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Float to int32 truncating toward zero; values outside the range saturate, NaN gives 0.
int32_t TruncateLayoutSize(float value)
{
    if (!(value == value))
        return 0;
    // This is the largest float below 2^31; the next one up is 2^31 itself, which does not fit an
    // int32.
    if (value >= 2147483520.0F)
        return INT32_MAX;
    if (value <= -2147483520.0F)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

// The count is in quads of four vertices, with one cursor position per quad; a null
// cursorPositions moves the vertices alone.
void OffsetQuads(float dx, float dy, UIVertex* firstVertex, Vector2f* cursorPositions, int32_t count)
{
    for (int32_t i = 0; i < count * 4; ++i)
    {
        firstVertex[i].position.x += dx;
        firstVertex[i].position.y += dy;
    }
    if (cursorPositions != nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            cursorPositions[i].x += dx;
            cursorPositions[i].y += dy;
        }
    }
}

TextLayout::TextLayout(const UTF16String& text, Font* font, const TextLayoutSettings& settings,
                       std::vector<UIVertex>& vertices)
    : m_Vertices(&vertices)
    , m_Font(font)
    , m_Text(text)
    , m_FormatStack(settings.fontStyle, settings.color, 0, 0)
{
    // The format stack was built with size 0 above; Start replaces it once the font size is known.
    Start(font, settings, vertices);
}

// The index lists are emptied here and not in Start, and glyph steps append to them, so skipping
// this would keep the previous text's triangles.
void TextLayout::Reset(const UTF16String& text, Font* font, const TextLayoutSettings& settings,
                       std::vector<UIVertex>& vertices)
{
    m_Text = UTF16String::Borrow(text.text, text.length);
    m_FormatChanges.clear();
    for (std::vector<uint16_t>& list : m_IndexLists)
        list.clear();
    m_CharLineHeights.clear();
    m_CursorPositions.clear();
    m_LineStarts.clear();
    m_LineHeights.clear();
    m_CharWidths.clear();
    Start(font, settings, vertices);
}

void TextLayout::Start(Font* font, const TextLayoutSettings& settings, std::vector<UIVertex>& vertices)
{
    m_Vertices = &vertices;
    m_Font = font;
    m_Scale = settings.scale;
    m_Alignment = settings.alignment;
    m_Extents = settings.extents;
    m_RichText = settings.richText;
    m_PixelCorrect = settings.pixelCorrect;
    m_FontStyle = settings.fontStyle;
    m_TabSize = settings.tabSize;
    m_LineSpacing = settings.lineSpacing;
    m_SizeScale = settings.sizeScale;
    m_GenerateOutOfBounds = settings.generateOutOfBounds;
    m_NextFormatChange = 0;
    m_CharIndex = 0;
    // -1 means there is no earlier character to kern against.
    m_PreviousChar = -1;
    m_WordStart = 0;
    m_LineStart = 0;
    m_Length = 0;
    m_MaterialCount = 1;
    m_LineHeight = 0.0F;
    m_LineWidth = 0.0F;
    m_WordWidth = 0.0F;
    m_LineWidthBeforeSpaces = 0.0F;
    m_WordStartX = 0.0F;
    m_PendingSpaceWidth = 0.0F;
    m_PendingSpaceCount = 0;
    m_MaxLineWidth = 0.0F;
    m_Cursor = Vector3f();
    m_DefaultLineHeight = 0.0F;
    m_Fits = true;
    m_WritePointer = nullptr;
    m_QuadBase = nullptr;
    const int32_t baseSize = settings.fontSize != 0 ? settings.fontSize : (font != nullptr ? font->GetFontSize() : 0);
    // Rounds to the nearest whole size, halves up: a base of 15 at ratio 0.5 gives 8.
    m_FontSize = TruncateLayoutSize(std::floor(settings.sizeScale * static_cast<float>(baseSize) + 0.5F));
    m_FormatStack = TextFormatStack(settings.fontStyle, settings.color, m_FontSize, 0);
}

// Halves go up for negative values too: -2.5 becomes -2.
float TextLayout::Round(float value) const
{
    return m_PixelCorrect ? std::floor(value + 0.5F) : value;
}

// Generate and ProcessFormatChanges record one height per character index; an index not recorded
// yet answers with the current line's height.
float TextLayout::HeightAsked(int32_t index) const
{
    if (index >= 0 && size_t(index) < m_CharLineHeights.size())
        return m_CharLineHeights[size_t(index)];
    return m_LineHeight;
}

// The range excludes end. An empty range answers with the height of first rather than 0, so a line
// without characters still has a height.
float TextLayout::MaxHeightAsked(int32_t first, int32_t end) const
{
    if (end <= first)
        return HeightAsked(first);
    float height = HeightAsked(first);
    for (int32_t i = first + 1; i < end; ++i)
        height = std::max(height, HeightAsked(i));
    return height;
}

// Has to run before Generate, which writes through the pointers set here; the vertex vector must
// not be resized in between. A false result means that not even one default line fits the height.
bool TextLayout::Prepare()
{
    if (m_RichText)
        ParseRichText(m_Text.text, m_Text.length, m_FormatChanges);

    m_MaterialCount = 1;
    int32_t smallestSize = INT32_MAX;
    for (TextFormatChange& change : m_FormatChanges)
    {
        if ((change.flags & kFormatSize) != 0)
        {
            // A size of 0 stands for the base size, which already contains m_SizeScale. Other
            // sizes take both factors: 20 at scale 2 and ratio 0.5 stays 20.
            if (change.size == 0)
                change.size = TruncateLayoutSize(static_cast<float>(m_FontSize) * m_Scale);
            else
                change.size = TruncateLayoutSize(static_cast<float>(change.size) * m_Scale * m_SizeScale);
            smallestSize = std::min(smallestSize, change.size);
        }
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            // Negative indices come only from markup; they are as unusable as large ones.
            if (change.material >= kMaxTextMaterials || change.material < 0)
            {
                ZZ_LOG_WARNING("Only %d materials are allowed per TextMesh.", kMaxTextMaterials);
                change.material = 0;
            }
            // The count is the highest index in use plus one, so unused indices below it are
            // counted as well.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    if (m_Font != nullptr)
    {
        // The space is cached on its own because its width is needed below even if the text
        // contains none.
        const uint16_t space = ' ';
        m_Font->CacheFontForText(&space, 1, m_FontSize, m_FontStyle, std::vector<TextFormatChange>());
        const std::vector<TextFormatChange> changes = m_FormatChanges;
        m_Font->CacheFontForText(m_Text.text, m_Text.length, m_FontSize, m_FontStyle, changes);
    }

    float spaceWidth = m_Font != nullptr ? m_Font->GetCharacterWidth(' ', m_FontSize, m_FontStyle) : 0.0F;
    if (spaceWidth == 0.0F)
        spaceWidth = 4.0F;
    // From here on m_TabSize is a width and no longer a number of spaces: 4 spaces of width 7
    // become 28. A second Prepare without Start would multiply it again.
    m_TabSize = TruncateLayoutSize(spaceWidth * static_cast<float>(m_TabSize));

    // The smallest size in use sets the default height; larger characters raise their own line
    // later. Without markup sizes smallestSize is still INT32_MAX and the base size wins.
    const int32_t lineSize = std::min(m_FontSize, smallestSize);
    const float fontLineSpacing = m_Font != nullptr ? m_Font->GetLineSpacing(lineSize) : 0.0F;
    m_DefaultLineHeight = Round(fontLineSpacing * m_LineSpacing);
    m_LineHeight = m_DefaultLineHeight;

    m_CharLineHeights.clear();
    m_Cursor = Vector3f(0.0F, 0.0F, 0.0F);

    m_Length = m_Text.length;
    // Quad indices are 16 bits wide. 16382 characters need 65532 vertices with the closing quad
    // and pass; one more needs 65536, and the text is cut to the limit.
    if (int64_t(4) * m_Length + 4 > 65535)
        m_Length = kMaxLaidOutCharacters;

    // The extra entry is for the end of the text, which Generate handles as a closing line break.
    m_CursorPositions.assign(size_t(m_Length) + 1, Vector2f());
    m_CharWidths.assign(size_t(m_Length) + 1, 0.0F);
    m_Vertices->resize(size_t(m_Length) * 4 + 4);
    // Taken after the resize, which may move the storage.
    m_QuadBase = m_Vertices->data();
    m_WritePointer = m_QuadBase;
    m_Fits = m_DefaultLineHeight <= m_Extents.y;
    return m_Fits;
}

// Puts all four corners at the pen, so the quad covers no area. It gets no indices and exists to
// keep quad numbers equal to character indices.
void TextLayout::WriteDegenerateQuad()
{
    // The buffer holds m_Length + 1 quads, so a count above m_Length means it is full.
    if (WrittenQuads() > m_Length)
    {
        ZZ_NEVER(true);
        return;
    }
    UIVertex* quad = m_WritePointer;
    for (int v = 0; v < 4; ++v)
    {
        quad[v].position = m_Cursor;
        quad[v].color = m_FormatStack.Top().color;
        quad[v].uv0 = Vector2f();
    }
    m_WritePointer += 4;
}

// Splits the quad into two triangles: quad 5 starts at vertex 20 and adds 21, 22, 20 and 22, 23,
// 20. The material indexes m_IndexLists directly, which is why Prepare replaces markup indices out
// of range.
void TextLayout::AddQuadIndices(int32_t material, int32_t quad)
{
    std::vector<uint16_t>& list = m_IndexLists[size_t(material)];
    const uint16_t base = static_cast<uint16_t>(quad * 4);
    const uint16_t indices[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                                 uint16_t(base + 2), uint16_t(base + 3), base};
    list.insert(list.end(), indices, indices + 6);
}

void TextLayout::OffsetRange(float dx, float dy, int32_t first, int32_t count)
{
    if (first < 0 || count <= 0)
        return;
    // Only quads already written move; cursor positions exist for every index.
    const int32_t quads = std::min(count, WrittenQuads() - first);
    // Cursor positions are left out of this call because they have a bound of their own below.
    if (quads > 0)
        OffsetQuads(dx, dy, m_QuadBase + size_t(first) * 4, nullptr, quads);
    const int32_t cursors = std::min(count, static_cast<int32_t>(m_CursorPositions.size()) - first);
    for (int32_t k = 0; k < cursors; ++k)
    {
        m_CursorPositions[size_t(first + k)].x += dx;
        m_CursorPositions[size_t(first + k)].y += dy;
    }
}

// Expects a line that starts at x = 0. Afterwards a centered line straddles 0 and a right-aligned
// one ends there; GetBounds rounds in the same way, so both must change together.
void TextLayout::AlignLine(int32_t first, int32_t count, float width)
{
    float shift = 0.0F;
    if (m_Alignment == kTextAlignCenter)
        shift = -Round(width / 2.0F);
    else if (m_Alignment == kTextAlignRight)
        shift = -Round(width);
    else
        return;
    if (shift != 0.0F)
        OffsetRange(shift, 0.0F, first, count);
}

// Gives how far a finished line moves down to make room for its tallest text. A dynamic font
// converts the height back to a font size: with size 16, line spacing 18, ascent 14 and a factor
// of 1, a height of 36 means size 32 and a shift of 14.
float TextLayout::LineOffset(float lineHeight) const
{
    if (m_Font == nullptr || !m_Font->IsDynamic())
        return lineHeight - m_DefaultLineHeight;
    const float fontSize = static_cast<float>(m_Font->GetFontSize());
    const float fontLineSpacing = m_Font->GetLineSpacingValue();
    if (fontSize == 0.0F || fontLineSpacing == 0.0F)
        return 0.0F;
    // Recorded heights include the line spacing factor, so it is divided out before the size is
    // derived.
    const float height = m_LineSpacing > 0.0F ? lineHeight / m_LineSpacing : lineHeight;
    const float size = fontSize * height / fontLineSpacing;
    return Round(m_Font->GetAscent() * (size / fontSize - 1.0F));
}

// Overwrites the degenerate quad of the tag's last character, so the image takes up no index of
// its own. With font size 16, ascent 14 and a current size of 32 the height is 28, and a region
// twice as wide as high gives a width of 56.
void TextLayout::WriteImageQuad(const TextFormatChange& change, int32_t quad)
{
    const TextFormat& top = m_FormatStack.Top();
    const float ascent = m_Font != nullptr ? m_Font->GetAscent() : 0.0F;
    const int32_t fontSize = m_Font != nullptr ? m_Font->GetFontSize() : 0;
    float height = ascent;
    if (fontSize != 0)
        height = static_cast<float>(top.size != 0 ? top.size : fontSize) / static_cast<float>(fontSize) * ascent;
    // A region without height has no aspect ratio, so the width becomes 0 instead of dividing by
    // zero.
    const float width = change.height != 0.0F ? height * (change.width / change.height) : 0.0F;
    const float x = m_Cursor.x;
    const float y = m_Cursor.y;
    UIVertex* v = m_QuadBase + size_t(quad) * 4;
    v[0].position = Vector3f(x, y + ascent - height, m_Cursor.z);
    v[1].position = Vector3f(x + width, y + ascent - height, m_Cursor.z);
    v[2].position = Vector3f(x + width, y + ascent, m_Cursor.z);
    v[3].position = Vector3f(x, y + ascent, m_Cursor.z);
    v[0].uv0 = Vector2f(change.x, change.y + change.height);
    v[1].uv0 = Vector2f(change.x + change.width, change.y + change.height);
    v[2].uv0 = Vector2f(change.x + change.width, change.y);
    v[3].uv0 = Vector2f(change.x, change.y);
    for (int i = 0; i < 4; ++i)
        v[i].color = top.color;
    m_Cursor.x += Round(width);
    m_LineWidth = m_Cursor.x;
    // The line must hold the quad's height, whatever its aspect.
    m_LineHeight = std::max(m_LineHeight, height);
    AddQuadIndices(top.material, quad);
}

// Consumes the changes due at index and moves index past their markup. The loop handles tags that
// follow one another directly, since skipping one can land on the start of the next.
void TextLayout::ProcessFormatChanges(int32_t& index)
{
    while (size_t(m_NextFormatChange) < m_FormatChanges.size() &&
           index >= m_FormatChanges[size_t(m_NextFormatChange)].start)
    {
        const TextFormatChange& change = m_FormatChanges[size_t(m_NextFormatChange)];
        const int32_t first = index;
        const int32_t length = std::max(change.length, 0);
        // Markup characters draw degenerate quads and sit at the pen with no width.
        const int32_t inText = std::max(std::min(length, m_Length - first), 0);
        for (int32_t k = 0; k < inText; ++k)
        {
            m_CursorPositions[size_t(first + k)] = Vector2f(m_Cursor.x, m_Cursor.y);
            m_CharWidths[size_t(first + k)] = 0.0F;
            WriteDegenerateQuad();
            // Keeps the recorded heights in step with the character indices.
            m_CharLineHeights.push_back(m_LineHeight);
        }
        index = first + length;
        ++m_NextFormatChange;
        if (index > m_Length)
        {
            // A tag cut by the end of the laid-out text changes nothing.
            index = m_Length;
            return;
        }
        // Applied after the tag's own characters, whose quads therefore carry the color in force
        // before it.
        m_FormatStack.Apply(change);
        // The length check guarantees that a quad was written at first + length - 1 for the image
        // to replace.
        if ((change.flags & kFormatQuad) != 0 && (change.flags & kFormatClosing) == 0 && length > 0)
            WriteImageQuad(change, first + length - 1);
    }
}

// Writes the glyph at the pen first and wraps afterwards, moving the quads of the current word if
// the line is too wide. Returns false when the layout has to stop before this character.
bool TextLayout::CharacterStep(int32_t index, uint16_t code)
{
    if (ZZ_NEVER(WrittenQuads() > m_Length))
        return false;
    const TextFormat& top = m_FormatStack.Top();
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    float advance = 0.0F;
    if (m_Font != nullptr)
    {
        // A character without glyph data keeps empty rectangles and no advance, but still takes
        // its quad.
        if (const CharacterInfo* info = m_Font->FindCharacterInfo(code, top.size, top.style))
        {
            vert = info->vert;
            uv = info->uv;
            flipped = info->flipped;
            advance = m_Font->GetKerning() * info->width;
        }
    }
    advance = Round(advance);
    vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
    m_CharWidths[size_t(index)] = advance;

    if (m_Font != nullptr && m_PreviousChar != -1 && !m_Font->GetKerningValues().empty())
    {
        float amount = 0.0F;
        if (m_Font->FindKerning(static_cast<uint16_t>(m_PreviousChar), code, amount))
        {
            // Kerning amounts are in units of the font's own size: 1 at font size 16 becomes 2 at
            // layout size 32.
            if (m_FontSize != 0 && m_Font->GetFontSize() != 0)
                amount = Round(amount * static_cast<float>(m_FontSize) / static_cast<float>(m_Font->GetFontSize()));
            m_Cursor.x += amount;
        }
    }

    const float x = m_Cursor.x;
    const float y = m_Cursor.y;
    const float z = m_Cursor.z;
    UIVertex* v = m_WritePointer;
    // Glyph rectangles have y up and the layout has y down, hence the subtraction.
    v[0].position = Vector3f(x + vert.x, y - vert.y, z);
    v[1].position = Vector3f(x + vert.x + vert.width, y - vert.y, z);
    v[2].position = Vector3f(x + vert.x + vert.width, y - (vert.y + vert.height), z);
    v[3].position = Vector3f(x + vert.x, y - (vert.y + vert.height), z);
    v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    v[3].uv0 = Vector2f(uv.x, uv.y);
    // A flipped glyph swaps the texture corners of vertices 0 and 2, which mirrors it across the
    // diagonal through 1 and 3.
    if (!flipped)
    {
        v[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
        v[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
    }
    else
    {
        v[2].uv0 = Vector2f(uv.x, uv.y + uv.height);
        v[0].uv0 = Vector2f(uv.x + uv.width, uv.y);
    }
    for (int i = 0; i < 4; ++i)
        v[i].color = top.color;
    // Has to come before the pointer moves on, while WrittenQuads still gives this quad's number.
    AddQuadIndices(top.material, WrittenQuads());
    m_WritePointer += 4;

    m_LineHeight = std::max(m_LineHeight, HeightAsked(index));

    // A line always keeps its first character: breaking before it would only add an
    // empty line.
    if (m_Extents.x > 0.0F && x + advance > m_Extents.x && index > m_LineStart)
    {
        // The line holds a single word, so there is no earlier break to use and the word is split
        // before this character.
        if (m_WordStart == m_LineStart)
        {
            m_WordStart = index;
            m_WordWidth = 0.0F;
            m_LineWidthBeforeSpaces = x;
            m_WordStartX = x;
        }
        // The finished line is measured without the word that moves down, and the new line with
        // it, so a tall character counts for the line it ends up on.
        float kept = MaxHeightAsked(m_LineStart, m_WordStart);
        m_LineHeight = std::max(m_DefaultLineHeight, MaxHeightAsked(m_WordStart, index + 1));
        bool overflow = false;
        if (y + kept + m_LineHeight > m_Extents.y)
        {
            m_Fits = false;
            // Without room for another line the text is cut here: the word stays on the current
            // line up to this character, so the height is measured again with it.
            if (!m_GenerateOutOfBounds)
            {
                kept = MaxHeightAsked(m_LineStart, index);
                overflow = true;
            }
        }
        const int32_t breakAt = overflow ? index : m_WordStart;
        const float dy = LineOffset(kept);
        if (dy != 0.0F)
            OffsetRange(0.0F, dy, m_LineStart, breakAt - m_LineStart);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(kept);
        if (overflow)
        {
            // Takes back the quad and the six indices just written for the character that no
            // longer fits.
            m_WritePointer -= 4;
            for (int i = 0; i < 6; ++i)
                m_IndexLists[size_t(top.material)].pop_back();
            AlignLine(m_LineStart, index - m_LineStart - m_PendingSpaceCount, x - m_PendingSpaceWidth);
            m_MaxLineWidth = std::max(m_MaxLineWidth, x);
            m_Cursor.y += kept;
            return false;
        }
        AlignLine(m_LineStart, m_WordStart - m_LineStart, m_LineWidthBeforeSpaces);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
        m_Cursor.y += kept;
        // Carries the word to the start of the new line, this character included. With characters
        // 10 wide and a box of 50, the last letter of "aa bbb" begins at 50; the word started at
        // 30, so its letters move to 0, 10 and 20.
        OffsetRange(-m_WordStartX, kept, m_WordStart, index - m_WordStart + 1);
        m_Cursor.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        m_WordStartX = 0.0F;
        // The spaces before the break ended the finished line; they must not widen
        // the new one (its alignment would be off by their width).
        m_PendingSpaceWidth = 0.0F;
        m_PendingSpaceCount = 0;
    }

    m_WordWidth += advance;
    m_Cursor.x += advance;
    // Spaces count toward the line width once a character follows them, so trailing spaces do not
    // affect alignment.
    m_LineWidth += advance + m_PendingSpaceWidth;
    m_PendingSpaceWidth = 0.0F;
    m_PendingSpaceCount = 0;
    m_PreviousChar = code;
    return true;
}

// Does not wrap; it marks the next index as the place where the line may break.
void TextLayout::SpaceStep(int32_t index)
{
    WriteDegenerateQuad();
    const TextFormat& top = m_FormatStack.Top();
    const float advance = Round(m_Font != nullptr ? m_Font->GetCharacterWidth(' ', top.size, top.style) : 0.0F);
    m_CharWidths[size_t(index)] = advance;
    // Taken at the first space of a run, where the visible part of the line ends.
    if (m_PendingSpaceWidth == 0.0F)
        m_LineWidthBeforeSpaces = m_Cursor.x;
    m_PendingSpaceWidth += advance;
    m_PendingSpaceCount += 1;
    m_WordStart = index + 1;
    m_WordWidth = 0.0F;
    m_Cursor.x += advance;
    m_WordStartX = m_Cursor.x;
}

bool TextLayout::TabStep(int32_t index)
{
    if (m_PendingSpaceWidth == 0.0F)
        m_LineWidthBeforeSpaces = m_Cursor.x;
    m_PendingSpaceWidth = 0.0F;
    m_PendingSpaceCount = 0;
    // A tab stop width of 0 (tab size 0) leaves the pen where it is.
    const float tab = static_cast<float>(m_TabSize);
    // Goes to the next stop beyond the pen, even from a stop: with a width of 28, pens at 28 and
    // 30 both go to 56.
    const float stop = tab > 0.0F ? tab * (std::floor(m_Cursor.x / tab) + 1.0F) : m_Cursor.x;
    // A stop outside the box turns the tab into a line break.
    if (m_Extents.x > 0.0F && stop > m_Extents.x)
    {
        bool fits = true;
        if (!LineBreakStep(index, fits))
        {
            m_Fits = false;
            return false;
        }
        if (!fits)
        {
            m_Fits = false;
            if (!m_GenerateOutOfBounds)
                return false;
        }
        return true;
    }
    m_CharWidths[size_t(index)] = stop - m_Cursor.x;
    m_Cursor.x = stop;
    m_LineWidth = stop;
    WriteDegenerateQuad();
    m_WordStart = index + 1;
    m_WordWidth = 0.0F;
    m_WordStartX = m_Cursor.x;
    return true;
}

// Closes the current line for a newline, the end of the text or a tab that does not fit. Returns
// false when the layout has to stop; fits tells whether another line has room, also when
// generation goes on out of bounds.
bool TextLayout::LineBreakStep(int32_t index, bool& fits)
{
    // Written first so that the breaking character moves with its line below.
    WriteDegenerateQuad();
    m_CharWidths[size_t(index)] = 0.0F;
    AlignLine(m_LineStart, index - m_LineStart + 1, m_LineWidth);
    const float dy = LineOffset(m_LineHeight);
    if (dy != 0.0F)
        OffsetRange(0.0F, dy, m_LineStart, index - m_LineStart + 1);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_Cursor.y += m_LineHeight;
    fits = m_Cursor.y + HeightAsked(index) <= m_Extents.y;
    if (!fits && !m_GenerateOutOfBounds)
        return false;
    m_LineHeight = m_DefaultLineHeight;
    m_Cursor.x = 0.0F;
    m_LineWidth = 0.0F;
    m_PendingSpaceWidth = 0.0F;
    m_PendingSpaceCount = 0;
    m_LineStart = index + 1;
    m_WordStart = index + 1;
    return true;
}

// Runs one step past the last character and treats the end as a newline, so the last line is
// aligned and recorded like the others. Returns whether everything fitted.
bool TextLayout::Generate()
{
    for (m_CharIndex = 0; m_CharIndex <= m_Length; ++m_CharIndex)
    {
        int32_t i = m_CharIndex;
        ProcessFormatChanges(i);
        m_CharIndex = i;
        {
            const TextFormat& top = m_FormatStack.Top();
            const float asked = m_Font != nullptr ? m_Font->GetLineSpacing(top.size) : 0.0F;
            // Recorded before the step runs, because the steps read the height of their own index.
            m_CharLineHeights.push_back(Round(asked * m_LineSpacing));
        }
        m_CursorPositions[size_t(i)] = Vector2f(m_Cursor.x, m_Cursor.y);
        const uint16_t code = i < m_Length ? m_Text.text[i] : uint16_t('\n');
        switch (code)
        {
            case '\t':
                if (!TabStep(i))
                    return false;
                break;
            case ' ':
                SpaceStep(i);
                break;
            case '\n':
            {
                bool fits = true;
                LineBreakStep(i, fits);
                if (!fits)
                {
                    // At the end of the text no further line is needed, so missing room for one is
                    // not a failure there.
                    m_Fits = m_Fits && i == m_Length;
                    if (!m_GenerateOutOfBounds)
                        return m_Fits;
                }
                break;
            }
            default:
                if (!CharacterStep(i, code))
                    return false;
                break;
        }
    }
    return m_Fits;
}

// The x origin follows the alignment axis at 0: a centered width of 101 with pixel rounding starts
// at -51. The height is the pen's y, the sum of the heights of the finished lines.
Rectf TextLayout::GetBounds() const
{
    const float widest = Round(m_MaxLineWidth);
    switch (m_Alignment)
    {
        case kTextAlignLeft:
            return Rectf(0.0F, 0.0F, widest, m_Cursor.y);
        case kTextAlignCenter:
            return Rectf(-Round(m_MaxLineWidth / 2.0F), 0.0F, widest, m_Cursor.y);
        case kTextAlignRight:
            return Rectf(-widest, 0.0F, widest, m_Cursor.y);
        default:
            return Rectf(0.0F, 0.0F, 0.0F, m_Cursor.y);
    }
}
