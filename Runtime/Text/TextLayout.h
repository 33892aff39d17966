#pragma once
// Text layout: one UTF-16 text, one font and the layout settings become quads (four
// vertices per character position), triangle index lists per material, the caret
// position and advance of every character, the start and height of every line, the
// widest line and the total height. Handles rich text, kerning, tab stops, word
// wrapping, line breaks, alignment, vertical overflow and pixel snapping. Lives on
// the caller's stack for one generation: construct, Prepare, Generate, read, destroy.
// Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Text/RichTextParser.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/Text/UTF16String.h"

#include <array>
#include <cstdint>
#include <vector>

class Font;

// The vertex shared with the UI system and scripts: 60 bytes, no padding.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is the 60-byte record scripts see");

enum TextAlignment : int32_t
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
};

constexpr int32_t kMaxTextMaterials = 8;
// The longest text laid out: every vertex index must fit 16 bits.
constexpr int32_t kMaxLaidOutCharacters = 16382;

// Adds (dx, dy) to the 4 * count vertices from firstVertex and, when given, to count
// cursor positions.
void OffsetQuads(float dx, float dy, UIVertex* firstVertex, Vector2f* cursorPositions, int32_t count);

struct TextLayoutSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;          // 0: the font's own size
    float scale = 1.0F;            // applied to rich-text size changes
    Vector2f extents = Vector2f(0.0F, 3.402823466e+38F);  // width > 0 wraps; height limits lines
    bool richText = false;
    int32_t fontStyle = 0;
    float lineSpacing = 1.0F;
    int32_t alignment = kTextAlignLeft;
    int32_t tabSize = 4;           // in spaces
    bool pixelCorrect = false;
    float sizeScale = 1.0F;
    bool generateOutOfBounds = false;
};

class TextLayout
{
public:
    // The font may be null: every glyph query then answers zeros.
    TextLayout(const UTF16String& text, Font* font, const TextLayoutSettings& settings,
               std::vector<UIVertex>& vertices);
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Starts over as a new layout of these arguments would, its lists keeping their storage,
    // so that a layout kept for repeated use allocates nothing once they are large enough.
    // The text is borrowed: it must outlive the layout's use.
    void Reset(const UTF16String& text, Font* font, const TextLayoutSettings& settings,
               std::vector<UIVertex>& vertices);

    // Parses markup, caches glyphs, sizes the outputs; whether the first line fits.
    bool Prepare();
    // Lays the text out; false when it stopped on vertical overflow.
    bool Generate();
    Rectf GetBounds() const;

    int32_t GetLength() const { return m_Length; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    // Vertices written: 4 per quad, quads numbered like the characters.
    int32_t GetWrittenVertexCount() const { return static_cast<int32_t>(m_WritePointer - m_QuadBase); }
    const std::vector<uint16_t>& GetIndices(int32_t material) const { return m_IndexLists[size_t(material)]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetCharWidths() const { return m_CharWidths; }
    const std::vector<int32_t>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetMaxLineWidth() const { return m_MaxLineWidth; }
    float GetTotalHeight() const { return m_Cursor.y; }
    float GetLineHeight() const { return m_LineHeight; }
    float GetDefaultLineHeight() const { return m_DefaultLineHeight; }
    int32_t GetTabSizeInPixels() const { return m_TabSize; }
    const std::vector<TextFormatChange>& GetFormatChanges() const { return m_FormatChanges; }

private:
    void Start(Font* font, const TextLayoutSettings& settings, std::vector<UIVertex>& vertices);
    float Round(float value) const;
    float HeightAsked(int32_t index) const;
    float MaxHeightAsked(int32_t first, int32_t end) const;
    float LineOffset(float lineHeight) const;
    void AlignLine(int32_t first, int32_t count, float width);
    void OffsetRange(float dx, float dy, int32_t first, int32_t count);
    void WriteDegenerateQuad();
    void AddQuadIndices(int32_t material, int32_t quad);
    void ProcessFormatChanges(int32_t& index);
    void WriteImageQuad(const TextFormatChange& change, int32_t quad);
    bool CharacterStep(int32_t index, uint16_t code);
    void SpaceStep(int32_t index);
    bool TabStep(int32_t index);
    bool LineBreakStep(int32_t index, bool& fits);

    std::vector<TextFormatChange> m_FormatChanges;
    std::array<std::vector<uint16_t>, kMaxTextMaterials> m_IndexLists;
    std::vector<UIVertex>* m_Vertices;
    Font* m_Font;
    int32_t m_FontSize;
    float m_Scale;
    UTF16String m_Text;
    int32_t m_Alignment;
    Vector2f m_Extents;
    bool m_RichText;
    bool m_PixelCorrect;
    int32_t m_FontStyle;
    int32_t m_TabSize;
    float m_LineSpacing;
    float m_SizeScale;
    bool m_GenerateOutOfBounds;
    int32_t m_NextFormatChange = 0;
    int32_t m_CharIndex = 0;
    int32_t m_PreviousChar = -1;
    int32_t m_WordStart = 0;
    int32_t m_LineStart = 0;
    int32_t m_Length = 0;
    int32_t m_MaterialCount = 1;
    float m_LineHeight = 0.0F;
    float m_LineWidth = 0.0F;
    float m_WordWidth = 0.0F;
    float m_LineWidthBeforeSpaces = 0.0F;
    float m_WordStartX = 0.0F;
    float m_PendingSpaceWidth = 0.0F;
    int32_t m_PendingSpaceCount = 0;
    float m_MaxLineWidth = 0.0F;
    Vector3f m_Cursor;
    TextFormatStack m_FormatStack;
    float m_DefaultLineHeight = 0.0F;
    std::vector<float> m_CharLineHeights;
    bool m_Fits = true;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<int32_t> m_LineStarts;
    std::vector<float> m_LineHeights;
    std::vector<float> m_CharWidths;
    // The next vertex to write and the first vertex of the destination; quad n is vertices
    // 4n..4n+3. The destination is sized once in Prepare, so both stay valid while laying out.
    UIVertex* m_WritePointer = nullptr;
    UIVertex* m_QuadBase = nullptr;
    int32_t WrittenQuads() const { return static_cast<int32_t>((m_WritePointer - m_QuadBase) / 4); }
};
