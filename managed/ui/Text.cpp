#include "managed/ui/Text.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/GameObject.h"

#include "platform/runtime/Strings.h"

namespace ZozezEngine::UI
{
using ZozezEngine::Vector2;

void Text::Ctor()
{
    MaskableGraphic::Ctor();
    m_FontData = FontData::get_defaultFontData();
    m_Text = Managed::EmptyString();
}

ZozezEngine::TextGenerator* Text::get_drawGenerator()
{
    if (m_DrawGenerator == nullptr)
        m_DrawGenerator = m_Text != nullptr && m_Text->Length() != 0 ? ZozezEngine::TextGenerator::New(m_Text->Length())
                                                                 : ZozezEngine::TextGenerator::New();
    return m_DrawGenerator;
}

ZozezEngine::TextGenerator* Text::get_measureGenerator()
{
    if (m_MeasureGenerator == nullptr)
        m_MeasureGenerator = ZozezEngine::TextGenerator::New();
    return m_MeasureGenerator;
}

ZozezEngine::Material* Text::get_defaultMaterial()
{
    if (s_DefaultTextMaterial == nullptr)
        s_DefaultTextMaterial = ZozezEngine::Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultTextMaterial;
}

ZozezEngine::Texture* Text::get_mainTexture()
{
    ZozezEngine::Font* font = get_font();
    if (IsAlive(font))
    {
        ZozezEngine::Material* fontMaterial = font->get_material();
        if (IsAlive(fontMaterial))
        {
            ZozezEngine::Texture* texture = fontMaterial->get_mainTexture();
            if (IsAlive(texture))
                return texture;
        }
    }
    if (IsAlive(m_Material))
        return m_Material->get_mainTexture();
    return s_WhiteTexture;
}

void Text::set_font(ZozezEngine::Font* value)
{
    if (m_FontData.m_Font == value || (IsNull(m_FontData.m_Font) && IsNull(value)))
        return;
    FontUpdateTracker::UntrackText(this);
    m_FontData.m_Font = value;
    FontUpdateTracker::TrackText(this);
    SetAllDirtyVirtual();
}

void Text::set_text(System::String* value)
{
    if (value == nullptr || value->Length() == 0)
    {
        if (m_Text == nullptr || m_Text->Length() == 0)
            return;
        m_Text = Managed::EmptyString();
        SetVerticesDirtyVirtual();
        return;
    }
    if (Managed::StringEquals(m_Text, value))
        return;
    m_Text = value;
    SetVerticesDirtyVirtual();
    SetLayoutDirtyVirtual();
}

template <class T> void Text::SetFontValue(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    SetVerticesDirtyVirtual();
    SetLayoutDirtyVirtual();
}

void Text::set_richText(bool value)
{
    SetFontValue(m_FontData.m_RichText, value);
}
void Text::set_bestFit(bool value)
{
    SetFontValue(m_FontData.m_BestFit, value);
}
void Text::set_minSize(int32_t value)
{
    SetFontValue(m_FontData.m_MinSize, value);
}
void Text::set_maxSize(int32_t value)
{
    SetFontValue(m_FontData.m_MaxSize, value);
}
void Text::set_alignment(int32_t value)
{
    SetFontValue(m_FontData.m_Alignment, value);
}
void Text::set_fontSize(int32_t value)
{
    SetFontValue(m_FontData.m_FontSize, value);
}
void Text::set_horizontalOverflow(int32_t value)
{
    SetFontValue(m_FontData.m_HorizontalOverflow, value);
}
void Text::set_verticalOverflow(int32_t value)
{
    SetFontValue(m_FontData.m_VerticalOverflow, value);
}
void Text::set_lineSpacing(float value)
{
    SetFontValue(m_FontData.m_LineSpacing, value);
}
void Text::set_fontStyle(int32_t value)
{
    SetFontValue(m_FontData.m_FontStyle, value);
}

float Text::get_glyphPixelsPerUnit()
{
    ZozezEngine::Canvas* c = get_canvas();
    if (IsNull(c))
        return 1.0F;
    ZozezEngine::Font* font = get_font();
    if (IsAlive(font) && !font->get_dynamic())
    {
        if (m_FontData.m_FontSize <= 0 || font->get_fontSize() <= 0)
            return 1.0F;
        return float(font->get_fontSize()) / float(m_FontData.m_FontSize);
    }
    return c->get_scaleFactor();
}

ZozezEngine::TextGenerationSettings Text::BuildGenerationSettings(Vector2 extents)
{
    ZozezEngine::TextGenerationSettings settings{};
    settings.generationExtents = extents;
    ZozezEngine::Font* font = get_font();
    if (IsAlive(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontData.m_FontSize;
        settings.resizeTextMinSize = m_FontData.m_MinSize;
        settings.resizeTextMaxSize = m_FontData.m_MaxSize;
    }
    settings.textAnchor = m_FontData.m_Alignment;
    settings.scaleFactor = get_glyphPixelsPerUnit();
    settings.color = m_Color;
    settings.font = font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData.m_RichText;
    settings.lineSpacing = m_FontData.m_LineSpacing;
    settings.fontStyle = m_FontData.m_FontStyle;
    settings.resizeTextForBestFit = m_FontData.m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData.m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData.m_VerticalOverflow;
    return settings;
}

Vector2 Text::AnchorPivot(int32_t anchor)
{
    if (anchor < 0 || anchor > 8)
        return Vector2(0.0F, 0.0F);
    const float xs[3] = {0.0F, 0.5F, 1.0F};
    const float ys[3] = {1.0F, 0.5F, 0.0F};
    return Vector2(xs[anchor % 3], ys[anchor / 3]);
}

void Text::OnFontTextureRebuilt()
{
    if (IsNull(this))
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    if (m_GeneratingNow)
        return;
    get_drawGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        EventSystems::detail::CallVirtual<void>(this, "UpdateGeometry");
    else
        SetAllDirtyVirtual();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    get_drawGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::UpdateGeometry()
{
    if (IsAlive(get_font()))
        Graphic::UpdateGeometry();
}

void Text::FillVertices(VertexList* vbo)
{
    if (IsNull(get_font()))
        return;
    m_GeneratingNow = true;
    ZozezEngine::RectTransform* rt = get_rectTransform();
    const ZozezEngine::Rect rect = rt->get_rect();
    ZozezEngine::TextGenerator* generator = get_drawGenerator();
    generator->Populate(m_Text, BuildGenerationSettings(Vector2(rect.width, rect.height)));

    const Vector2 pivot = AnchorPivot(m_FontData.m_Alignment);
    const Vector2 reference(pivot.x == 1.0F ? rect.x + rect.width : rect.x,
                            pivot.y == 0.0F ? rect.y : rect.y + rect.height);
    const Vector2 adjusted = PixelAdjustPoint(reference);
    const Vector2 roundingOffset(adjusted.x - reference.x, adjusted.y - reference.y);
    const bool round = roundingOffset != Vector2(0.0F, 0.0F);
    const float unitsPerPixel = 1.0F / get_glyphPixelsPerUnit();

    ZozezEngine::TextGenerator::VertexList* verts = generator->get_verts();
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        ZozezEngine::UIVertex v = verts->get_Item(i);
        v.position.x *= unitsPerPixel;
        v.position.y *= unitsPerPixel;
        v.position.z *= unitsPerPixel;
        if (round)
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
        vbo->Add(v);
    }
    m_GeneratingNow = false;
}

float Text::get_preferredWidth()
{
    const ZozezEngine::TextGenerationSettings settings = BuildGenerationSettings(Vector2(0.0F, 0.0F));
    return get_measureGenerator()->GetPreferredWidth(m_Text, settings) / get_glyphPixelsPerUnit();
}

float Text::get_preferredHeight()
{
    const ZozezEngine::TextGenerationSettings settings =
        BuildGenerationSettings(Vector2(get_rectTransform()->get_rect().width, 0.0F));
    return get_measureGenerator()->GetPreferredHeight(m_Text, settings) / get_glyphPixelsPerUnit();
}
} // namespace ZozezEngine::UI
