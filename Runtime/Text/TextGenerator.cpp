/*
 * Lays a text out through TextLayout and turns the result into anchored vertices, carets and
 * lines. Populate builds a new TextLayout per pass, and all passes write into the same vertices
 * array; with best fit it bisects the size, then lays the text out once more at the chosen one.
 * That last pass supplies the results, which are shifted by GetAnchorOffset and flipped from the
 * layout's y down to y up.
 */
#include "Runtime/Text/TextGenerator.h"

#include "Runtime/Text/UTF16String.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// Keeps a text that measures exactly the box from wrapping on a rounding error. It also makes a
// zero extent slightly positive, and TextLayout wraps only at a width above 0.
constexpr float kGeneratorBoxSlack = 0.0001F;

// Rounds down, then caps: scale 1.5 and size 13 give 19.
int32_t GeneratorScaledSize(float scale, int32_t size)
{
    return std::min(int32_t(std::floor(scale * float(size))), kMaxGeneratedFontSize);
}

int32_t GeneratorAlignmentOf(int32_t anchor)
{
    switch (anchor)
    {
        case 1:
        case 4:
        case 7:
            return kTextAlignCenter;
        case 2:
        case 5:
        case 8:
            return kTextAlignRight;
        default:
            return kTextAlignLeft;
    }
}

// TextLayout writes position, color and uv0, so the normal, tangent and uv1 set here reach the
// finished vertices.
UIVertex GeneratorDefaultVertex()
{
    UIVertex v;
    v.position = Vector3f(0.0F, 0.0F, 0.0F);
    v.normal = Vector3f(0.0F, 0.0F, -1.0F);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = Vector2f(0.0F, 0.0F);
    v.uv1 = Vector2f(0.0F, 0.0F);
    v.tangent = Vector4f(1.0F, 0.0F, 0.0F, -1.0F);
    return v;
}
} // namespace

// Lines arrive aligned around x = 0, so x is where that axis falls in the box, while dy is the
// height left free. Size 200 by 100, dy 40, anchor 4 and pivot (0.5, 0.5) give (0, -30).
Vector3f TextGenerator::GetAnchorOffset(Vector2f size, float dy, int32_t anchor, Vector2f pivot, bool snap)
{
    const int32_t column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int32_t row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
    float x = column == 0 ? 0.0F : column == 1 ? size.x / 2.0F : size.x;
    float y = row == 0 ? 0.0F : row == 1 ? dy / 2.0F : dy;
    if (snap)
    {
        x = std::floor(x + 0.5F);
        y = std::floor(y + 0.5F);
    }
    return Vector3f(x - size.x * pivot.x, y - size.y * (1.0F - pivot.y), 0.0F);
}

bool TextGenerator::Populate(const char* utf8, Font* font, const TextGenerationRequest& request)
{
    // Cleared first, so a call without a font reports failure although the earlier results stay in
    // place.
    populated = false;
    if (font == nullptr)
        return false;
    if (utf8 == nullptr)
        utf8 = "";

    const float scale = request.scaleFactor > 0.0F ? request.scaleFactor : 1.0F;
    const Vector2f box(scale * request.extents.x + kGeneratorBoxSlack, scale * request.extents.y + kGeneratorBoxSlack);
    const Vector2f layoutExtents(request.horizontalOverflow == 1 ? FLT_MAX : box.x,
                                 request.verticalOverflow == 1 ? FLT_MAX : box.y);

    int32_t startSize = GeneratorScaledSize(scale, request.fontSize);
    const int32_t minimum = GeneratorScaledSize(scale, request.minSize);
    int32_t low = minimum;
    int32_t high = GeneratorScaledSize(scale, std::max(request.minSize, request.maxSize));
    if (request.bestFit)
        startSize = std::max(std::min(startSize, high), low);

    const size_t vertexSlots = 4 * std::strlen(utf8) + 4;
    const UTF16String text(utf8);
    const UIVertex blank = GeneratorDefaultVertex();

    int32_t size = startSize;
    int32_t lastFitting = startSize;
    bool converged = false;
    // With best fit over 10 to 40, start 30 and 23 the largest size that fits, this tries 30, 20,
    // 25, 22, 23 and 24, then lays out again at 23.
    for (;;)
    {
        vertices.assign(vertexSlots, blank);
        TextLayoutSettings settings;
        settings.color = request.color;
        // A start size of 0 (the font's own size) cannot be scaled: the tried size is asked directly.
        settings.fontSize = startSize > 0 ? startSize : size;
        // Prepare also applies this ratio to markup sizes, so they shrink along with the rest of
        // the text.
        settings.sizeScale = startSize > 0 ? float(size) / float(startSize) : 1.0F;
        settings.scale = scale;
        settings.extents = layoutExtents;
        settings.richText = request.richText;
        settings.fontStyle = request.fontStyle;
        settings.lineSpacing = request.lineSpacing;
        settings.alignment = GeneratorAlignmentOf(request.anchor);
        settings.tabSize = 4;
        settings.pixelCorrect = true;
        settings.generateOutOfBounds = request.generateOutOfBounds;
        TextLayout layout(text, font, settings, vertices);
        const bool fits = layout.Prepare() && layout.Generate();

        if (request.bestFit && !converged)
        {
            if (fits)
            {
                low = size;
                lastFitting = size;
            }
            else
                high = size - 1;
            if (high < low)
                low = high = minimum;
            converged = high == low;
            // The midpoint rounds up so that it lies above low; rounded down, a range of two sizes
            // would retry low for ever.
            if (!converged)
                size = low + (high - low + 1) / 2;
            else
                // The last size that fitted; when none did, the start size.
                size = lastFitting;
            continue;
        }

        fontSizeUsedForBestFit = size;
        int32_t anchor = request.anchor;
        // A line taller than the box is pinned to the top row: anchor 7 becomes 1.
        if (layout.GetLineHeight() > layoutExtents.y && anchor >= 3 && anchor <= 8)
            anchor %= 3;
        const Rectf bounds = layout.GetBounds();
        rectExtents = Vector2f(request.horizontalOverflow == 1 && request.updateBounds ? bounds.width : box.x,
                               request.verticalOverflow == 1 && request.updateBounds ? bounds.height : box.y);
        const Vector3f offset =
            GetAnchorOffset(rectExtents, rectExtents.y - bounds.height, anchor, request.pivot, true);

        vertexCount = layout.GetWrittenVertexCount();
        vertices.resize(size_t(vertexCount));
        for (UIVertex& v : vertices)
        {
            v.position.x += offset.x;
            v.position.z += offset.z;
            v.position.y = -(v.position.y + offset.y);
        }
        const std::vector<Vector2f>& cursors = layout.GetCursorPositions();
        const std::vector<float>& widths = layout.GetCharWidths();
        // Holds one entry more than the laid-out characters, for the caret after the last one.
        characters.resize(cursors.size());
        for (size_t i = 0; i < cursors.size(); ++i)
        {
            characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(offset.y + cursors[i].y));
            characters[i].charWidth = i < widths.size() ? widths[i] : 0.0F;
        }
        const std::vector<int32_t>& starts = layout.GetLineStarts();
        const std::vector<float>& heights = layout.GetLineHeights();
        lines.resize(starts.size());
        for (size_t i = 0; i < starts.size(); ++i)
        {
            lines[i].startCharIdx = starts[i];
            lines[i].height = i < heights.size() ? int32_t(heights[i]) : 0;
        }
        populated = true;
        return true;
    }
}
