#pragma once
// The interface system's text generator: lays a text out in a box with an anchor and a pivot
// through TextLayout, finds the largest size between a minimum and a maximum at which the
// text fits (best fit), and keeps the vertices (y up, relative to the pivot), the caret of
// every character, the lines and the size of the text. Lives as long as its script object;
// each Populate replaces the previous results. Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Text/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0F;
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is three floats for scripts");

struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
};
static_assert(sizeof(UILineInfo) == 8, "UILineInfo is two 32-bit integers for scripts");

// What one generation is asked for, in the order scripts pass it.
struct TextGenerationRequest
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;        // 0: the font's own size
    float scaleFactor = 1.0F;    // 0 or less acts as 1
    float lineSpacing = 1.0F;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t minSize = 0;
    int32_t maxSize = 0;
    int32_t verticalOverflow = 0;    // 1 overflow, anything else truncate
    int32_t horizontalOverflow = 0;  // 1 overflow, anything else wrap
    bool updateBounds = false;
    int32_t anchor = 0;              // TextAnchor 0-8
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
};

// Sizes are capped here before layout.
constexpr int32_t kMaxGeneratedFontSize = 1000;

class TextGenerator
{
public:
    // Lays the text out; whether it produced a layout (false without a font).
    bool Populate(const char* utf8, Font* font, const TextGenerationRequest& request);

    // Where the box of an anchor starts, relative to the pivot (layout y down).
    static Vector3f GetAnchorOffset(Vector2f size, float dy, int32_t anchor, Vector2f pivot, bool snap);

    std::vector<UIVertex> vertices;
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    bool populated = false;
    Vector2f rectExtents;
    int32_t vertexCount = 0;
    int32_t fontSizeUsedForBestFit = 0;
};
