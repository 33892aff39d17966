#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTabSize = 16.0F;
constexpr float kMinWrappedWidth = 32.0F;

float Floor05(float value)
{
    return std::floor(value + 0.5F);
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

template <class T> T* Resolve(int32_t instanceID)
{
    PPtr<T> pointer;
    pointer.SetInstanceID(instanceID);
    return pointer.Get();
}

bool Usable(const GUIStyleState& state)
{
    return state.GetBackground() != nullptr;
}

void ImageSize(const GUIContent& content, int32_t imagePosition, float& width, float& height)
{
    width = 0.0F;
    height = 0.0F;
    if (imagePosition == kTextOnly)
        return;
    if (Texture* image = content.GetImage())
    {
        width = float(image->GetDataWidth());
        height = float(image->GetDataHeight());
    }
}
} // namespace

Texture2D* GUIStyleState::GetBackground() const
{
    return m_Background != 0 ? Resolve<Texture2D>(m_Background) : nullptr;
}

Texture* GUIContent::GetImage() const
{
    return image != 0 ? Resolve<Texture>(image) : nullptr;
}

GUIContentRects CalcContentRects(const Rectf& r, float iw, float ih, float tw, float th, int32_t position,
                                 int32_t alignment, const Vector2f& offset)
{
    GUIContentRects out;
    if (iw > 0.0F && ih > 0.0F && position >= kImageLeft && position <= kImageOnly)
    {
        float s = 0.0F;
        if (position == kImageLeft)
            s = std::min((r.width - tw) / iw, r.height / ih);
        else if (position == kImageAbove)
            s = std::min(r.width / iw, (r.height - th) / ih);
        else
            s = std::min(r.width / iw, r.height / ih);
        if (position != kImageOnly && s < 0.0F)
            s = 0.0F;
        s = std::min(s, 1.0F);
        iw = Floor05(iw * s);
        ih = Floor05(ih * s);
    }
    switch (position)
    {
    case kImageLeft: out.totalWidth = tw + iw; out.totalHeight = std::max(ih, th); break;
    case kImageAbove: out.totalWidth = std::max(iw, tw); out.totalHeight = th + ih; break;
    case kImageOnly: out.totalWidth = iw; out.totalHeight = ih; break;
    case kTextOnly: out.totalWidth = tw; out.totalHeight = th; break;
    default: break;
    }
    float horizontal = 0.0F;
    float vertical = 0.0F;
    if (alignment >= 0 && alignment <= 8)
    {
        horizontal = float(alignment % 3) * 0.5F;
        vertical = float(alignment / 3) * 0.5F;
    }
    const float x = Floor05(r.x + (r.width - out.totalWidth) * horizontal + offset.x);
    const float y = Floor05(r.y + (r.height - out.totalHeight) * vertical + offset.y);
    switch (position)
    {
    case kImageLeft:
        if (iw > 0.0F)
            out.imageRect = Rectf(x, y + (out.totalHeight - ih) * 0.5F, iw, ih);
        if (tw > 0.0F)
            out.textRect = Rectf(iw > 0.0F ? x + iw + 1.0F : x, y + (out.totalHeight - th) * 0.5F, tw, th);
        break;
    case kImageAbove:
        if (iw > 0.0F)
            out.imageRect = Rectf(Floor05(x + (out.totalWidth - iw) * 0.5F), y, iw, ih);
        if (tw > 0.0F)
            out.textRect = Rectf(Floor05(x + (out.totalWidth - tw) * 0.5F), y + ih, tw, th);
        break;
    case kImageOnly:
        if (iw > 0.0F)
            out.imageRect = Rectf(Floor05(x + (out.totalWidth - iw) * 0.5F), y, iw, ih);
        break;
    case kTextOnly:
        if (tw > 0.0F)
            out.textRect = Rectf(x, y, tw, th);
        break;
    default: break;
    }
    return out;
}

CachedTextMesh* GetStyleTextGenerator(const Rectf& rect, const GUIContent& content, Font* font, int32_t alignment,
                                      bool wordWrap, bool richText, ColorRGBA32 color, int32_t fontSize,
                                      int32_t fontStyle, int32_t imagePosition)
{
    if (font == nullptr)
        return nullptr;
    float wrapWidth = 0.0F;
    if (wordWrap)
    {
        if (imagePosition == kImageOnly)
            return nullptr;
        wrapWidth = rect.width;
        Texture* image = content.GetImage();
        if (imagePosition == kImageLeft && image != nullptr && image->GetDataWidth() > 0 && image->GetDataHeight() > 0)
        {
            const float iw = float(image->GetDataWidth());
            const float ih = float(image->GetDataHeight());
            const float s = std::clamp(std::min(rect.width / iw, rect.height / ih), 0.0F, 1.0F);
            wrapWidth -= Floor05(iw * s);
        }
    }
    return CachedTextMesh::Get(content.text, font, alignment, kAlignmentFromAnchor, wrapWidth, kTabSize, 1.0F, richText,
                               true, color, fontSize, fontStyle);
}

GUIStyleState* GUIStyle::GetStyleStateByIndex(int index)
{
    GUIStyleState* states[kStateCount] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                          &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return index >= 0 && index < kStateCount ? states[index] : nullptr;
}

RectOffset* GUIStyle::GetRectOffsetByIndex(int index)
{
    RectOffset* offsets[kOffsetCount] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return index >= 0 && index < kOffsetCount ? offsets[index] : nullptr;
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = m_Font != 0 ? Resolve<Font>(m_Font) : nullptr)
        return own;
    if (Font* fallback = GetDefaultFont())
        return fallback;
    return GetBuiltinFont();
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0F;
}

CachedTextMesh* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const
{
    return GetStyleTextGenerator(m_Padding.Remove(rect), content, GetCurrentFont(), m_Alignment, m_WordWrap, m_RichText,
                                 color, m_FontSize, m_FontStyle, m_ImagePosition);
}

CachedTextMesh* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content) const
{
    ColorRGBAf color = m_Normal.m_TextColor;
    if (GUIState* state = GetGUIStatePtr())
    {
        color = Multiply(Multiply(color, state->onGUIState.color), state->onGUIState.contentColor);
        if (!state->onGUIState.enabled)
            color.a *= 0.5F;
    }
    return GetGenerator(rect, content, ConvertToColorRGBA32(color));
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    if (m_FixedWidth != 0.0F && m_FixedHeight != 0.0F)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0F;
    float th = 0.0F;
    const bool hasText = content.text.length > 0 && m_ImagePosition != kImageOnly;
    if (hasText)
        if (CachedTextMesh* generator = GetGenerator(Rectf(), content))
        {
            tw = generator->GetRect().width;
            th = generator->GetRect().height;
        }
    float iw = 0.0F;
    float ih = 0.0F;
    ImageSize(content, m_ImagePosition, iw, ih);
    Vector2f size;
    switch (m_ImagePosition)
    {
    case kImageLeft: size = Vector2f(tw + iw, std::max(th, ih)); break;
    case kImageAbove: size = Vector2f(std::max(tw, iw), th + ih); break;
    case kImageOnly: size = Vector2f(iw, ih); break;
    case kTextOnly: size = Vector2f(tw, th); break;
    default: break;
    }
    if (m_ImagePosition != kImageOnly && content.GetImage() == nullptr && content.text.length == 0)
        size.y = GetLineHeight();
    size.x = m_FixedWidth != 0.0F ? m_FixedWidth : size.x + float(m_Padding.GetHorizontal());
    size.y = m_FixedHeight != 0.0F ? m_FixedHeight : size.y + float(m_Padding.GetVertical());
    return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0F)
        return m_FixedHeight;
    float th = 0.0F;
    if (content.text.length > 0)
        if (CachedTextMesh* generator = GetGenerator(Rectf(0.0F, 0.0F, width, 1000.0F), content))
            th = generator->GetRect().height;
    float iw = 0.0F;
    float ih = 0.0F;
    ImageSize(content, kImageLeft, iw, ih);
    float height = 0.0F;
    switch (m_ImagePosition)
    {
    case kImageLeft: height = std::max(th, ih); break;
    case kImageAbove: height = ih + th; break;
    case kImageOnly: height = ih; break;
    case kTextOnly: height = th; break;
    default: break;
    }
    return height + float(m_Padding.GetVertical());
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0F)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    maxWidth = 0.0F;
    Font* font = GetCurrentFont();
    const bool ownFont = m_Font != 0 && Resolve<Font>(m_Font) != nullptr;
    if (font != nullptr && content.text.length > 0)
        if (CachedTextMesh* generator = CachedTextMesh::Get(
                content.text, font, m_Alignment, kAlignmentFromAnchor, 0.0F, kTabSize, 1.0F, m_RichText, true,
                ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0))
            maxWidth = generator->GetRect().width;
    minWidth = m_WordWrap && maxWidth >= kMinWrappedWidth ? kMinWrappedWidth : maxWidth;
    if (Texture* image = content.GetImage())
    {
        const float iw = float(image->GetDataWidth());
        switch (m_ImagePosition)
        {
        case kImageOnly: minWidth = maxWidth = iw; break;
        case kImageAbove: minWidth = std::max(minWidth, iw); maxWidth = std::max(maxWidth, iw); break;
        case kImageLeft: minWidth += iw; maxWidth += iw; break;
        default: break;
        }
    }
    minWidth += float(m_Padding.GetHorizontal());
    maxWidth += float(m_Padding.GetHorizontal());
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int32_t cursorIndex) const
{
    CachedTextMesh* generator = GetGenerator(rect, content);
    if (generator == nullptr)
        return Vector2f(0.0F, 0.0F);
    const Vector2f position = generator->GetCursorPosition(m_Padding.Remove(rect), cursorIndex);
    return Vector2f(position.x + m_ContentOffset.x + m_ClipOffset.x, position.y + m_ContentOffset.y + m_ClipOffset.y);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const
{
    const InputEvent& event = *state.currentEvent;
    const bool containsMouse = rect.Contains(event.mousePosition[0], event.mousePosition[1]);
    const int32_t hot = state.eternalState->hotControl;
    const bool isHot = controlID == hot;
    bool mouseOver = false;
    bool isHover = false;
    if (containsMouse && state.clipState.mouseInsideClip)
    {
        state.mouseUsed = 1;
        mouseOver = true;
        isHover = isHot || hot == 0;
    }
    const bool enabled = state.onGUIState.enabled != 0;
    const bool isActive = isHot && containsMouse && enabled;
    const bool hasKeyboardFocus =
        controlID == state.keyboardControl && enabled && state.onGUIState.showKeyboardFocus != 0;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.length > 0)
    {
        if (mouseOver || isActive || isHot)
            state.SetMouseTooltip(content.tooltip);
        if (hasKeyboardFocus)
            state.SetKeyTooltip(content.tooltip);
    }
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    const float width = m_FixedWidth != 0.0F ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0F ? m_FixedHeight : rect.height;
    const float left = Floor05(rect.x);
    const float right = Floor05(rect.x + width);
    const float top = Floor05(rect.y);
    const float bottom = Floor05(rect.y + height);
    const Rectf& visible = state.clipState.visibleRect;
    if (bottom < visible.y || top > visible.GetYMax())
        return;
    const Rectf snapped(left, top, right - left, bottom - top);
    const GUIStyleState& styleState =
        GetStyleState(state, state.eternalState->hoverAllowed != 0 && isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, snapped, styleState);
    DrawContent(state, snapped, content, styleState);
}

const GUIStyleState& GUIStyle::GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                             bool hasKeyboardFocus) const
{
    const GUIStyleState& normal = on ? m_OnNormal : m_Normal;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* choice = isHover && Usable(hover) ? &hover : nullptr;
    if (hasKeyboardFocus)
    {
        if (Usable(focused))
            choice = &focused;
        else if (Usable(hover))
            choice = &hover;
    }
    if (isHover && isActive && Usable(active))
        choice = &active;
    const bool disabled = state.onGUIState.enabled == 0;
    if (!on)
    {
        if (disabled)
            choice = &m_Normal;
        return choice != nullptr && Usable(*choice) ? *choice : m_Normal;
    }
    if (disabled || choice == nullptr || !Usable(*choice))
        return Usable(normal) ? normal : m_Normal;
    return *choice;
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    SetGUIClipRect(state.clipState.visibleRect);
    Texture2D* background = styleState.GetBackground();
    if (background == nullptr)
        return;
    ColorRGBAf color = Multiply(state.onGUIState.color, state.onGUIState.backgroundColor);
    if (!state.onGUIState.enabled)
        color.a *= 0.5F;
    const Rectf screen(rect.x - float(m_Overflow.m_Left), rect.y - float(m_Overflow.m_Top),
                       rect.width + float(m_Overflow.GetHorizontal()), rect.height + float(m_Overflow.GetVertical()));
    DrawStyleTexture(screen, background, color, float(m_Border.m_Left), float(m_Border.m_Right), float(m_Border.m_Top),
                     float(m_Border.m_Bottom));
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content,
                           const GUIStyleState& styleState) const
{
    ColorRGBAf imageColor = Multiply(state.onGUIState.color, state.onGUIState.contentColor);
    ColorRGBAf textColor = Multiply(styleState.m_TextColor, imageColor);
    if (!state.onGUIState.enabled)
    {
        imageColor.a *= 0.5F;
        textColor.a *= 0.5F;
    }
    CachedTextMesh* generator = nullptr;
    float tw = 0.0F;
    float th = 0.0F;
    if (m_ImagePosition != kImageOnly && content.text.length > 0)
    {
        generator = GetGenerator(rect, content, ConvertToColorRGBA32(textColor));
        if (generator != nullptr)
        {
            tw = generator->GetRect().width;
            th = generator->GetRect().height;
        }
    }
    float iw = 0.0F;
    float ih = 0.0F;
    ImageSize(content, m_ImagePosition, iw, ih);
    const Rectf contentRect = m_Padding.Remove(rect);
    const GUIContentRects rects =
        CalcContentRects(contentRect, iw, ih, tw, th, m_ImagePosition, m_Alignment, m_ContentOffset);
    const Rectf& visible = state.clipState.visibleRect;
    bool clipped = false;
    if (m_TextClipping == 1 && (rects.totalWidth > contentRect.width || rects.totalHeight > contentRect.height))
    {
        const float x = contentRect.x + m_ContentOffset.x + m_ClipOffset.x;
        const float y = contentRect.y + m_ContentOffset.y + m_ClipOffset.y;
        const float left = std::max(x, visible.x);
        const float top = std::max(y, visible.y);
        const float right = std::min(x + contentRect.width, visible.GetXMax());
        const float bottom = std::min(y + contentRect.height, visible.GetYMax());
        const Rectf clipRect(left, top, std::max(right - left, 0.0F), std::max(bottom - top, 0.0F));
        if (clipRect.width == 0.0F || clipRect.height == 0.0F)
            return;
        SetGUIClipRect(clipRect);
        clipped = true;
    }
    else
    {
        SetGUIClipRect(visible);
    }
    if (rects.textRect.width != 0.0F && generator != nullptr)
        DrawText(rects.textRect, *generator);
    if (rects.imageRect.width != 0.0F)
        DrawStyleTexture(rects.imageRect, content.GetImage(), imageColor, 0, 0, 0, 0);
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawText(const Rectf& rect, CachedTextMesh& generator) const
{
    if (!IsGfxDevice())
        return;
    Material* material = GetGUITextMaterial();
    if (material == nullptr)
        return;
    static const int s_ColorID = PropertyNameToID("_Color");
    static const int s_MainTexID = PropertyNameToID("_MainTex");
    material->SetColor(s_ColorID, ColorRGBAf(1, 1, 1, 1));
    Texture* fontTexture = nullptr;
    if (Font* font = GetCurrentFont())
    {
        fontTexture = Resolve<Texture>(font->GetTextureID());
        if (fontTexture == nullptr)
            if (Material* fontMaterial = Resolve<Material>(font->GetDefaultMaterialID()))
                fontTexture = fontMaterial->GetTexture(s_MainTexID);
    }
    material->SetTexture(s_MainTexID, fontTexture);

    GfxDevice& device = GetGfxDevice();
    float savedView[16];
    float savedWorld[16];
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));
    std::memcpy(savedWorld, device.GetWorldMatrix(), sizeof(savedWorld));
    const Vector2f offset = generator.GetRawTextOffset(rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0F));
    device.SetViewMatrix(view.GetPtr());
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPass(pass, 0);
        if (channels != nullptr)
            generator.Render(const_cast<ChannelAssigns*>(channels));
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
