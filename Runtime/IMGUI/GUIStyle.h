#pragma once
// How a GUI control looks: the native style record (its memory and serialized forms), the
// native content a control shows, and the drawing and measuring of content with a style.
// Drawing runs on repaint events inside an OnGUI pass; everything runs on the main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Text/UTF16String.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <string>

class CachedTextMesh;
class Font;
class Texture;
class Texture2D;
struct GUIState;

struct GUIStyleState
{
    int32_t m_Background = 0; // instance identifier of a Texture2D, 0 for none
    ColorRGBAf m_TextColor{0, 0, 0, 1};

    Texture2D* GetBackground() const;
};
static_assert(sizeof(GUIStyleState) == 20, "the script side reads 20-byte states");

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0; // instance identifier of a Texture, 0 for none

    Texture* GetImage() const;
};

enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

struct GUIContentRects
{
    Rectf imageRect;
    Rectf textRect;
    float totalWidth = 0.0F;
    float totalHeight = 0.0F;
};

// Places image and text inside a content rectangle.
GUIContentRects CalcContentRects(const Rectf& contentRect, float imageWidth, float imageHeight, float textWidth,
                                 float textHeight, int32_t imagePosition, int32_t alignment, const Vector2f& offset);

class GUIStyle
{
public:
    static constexpr int kStateCount = 8;
    static constexpr int kOffsetCount = 4;

    EngineString m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    int32_t m_Font = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset;
    float m_FixedWidth = 0.0F;
    float m_FixedHeight = 0.0F;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // State 0 to 7 in record order, offset 0 to 3 (border, margin, padding, overflow); null
    // outside those ranges.
    GUIStyleState* GetStyleStateByIndex(int index);
    RectOffset* GetRectOffsetByIndex(int index);

    Font* GetCurrentFont() const;
    float GetLineHeight() const;
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int32_t cursorIndex) const;
    CachedTextMesh* GetGenerator(const Rectf& rect, const GUIContent& content) const;
    CachedTextMesh* GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const;

    // Hover, active and keyboard focus from the GUI state, then the drawing below.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const;
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    const GUIStyleState& GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                       bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& styleState) const;
    void DrawText(const Rectf& rect, CachedTextMesh& generator) const;
};

CachedTextMesh* GetStyleTextGenerator(const Rectf& rect, const GUIContent& content, Font* font, int32_t alignment,
                                      bool wordWrap, bool richText, ColorRGBA32 color, int32_t fontSize,
                                      int32_t fontStyle, int32_t imagePosition);

// Lets script fields of the style class take part in every transfer kind (GUIStyleTransfer.h
// holds the stored form).
void RegisterGUIStyleFieldTransfer();
