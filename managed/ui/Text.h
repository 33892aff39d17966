#pragma once
// ZozezEngine.UI.Text: the graphic that draws a string with a font inside its rect. It turns
// its font settings into generation settings, converts the generated glyph quads into its
// vertices (pixel-aligned, scaled to the canvas), answers layout's size questions and redraws
// when its font's glyph texture is rebuilt. Main thread.

#include "managed/ui/FontData.h"
#include "managed/ui/LayoutInterfaces.h"
#include "managed/ui/MaskableGraphic.h"

#include "managed/engine/TextGenerator.h"

namespace ZozezEngine::UI
{
class Text : public MaskableGraphic
{
    ZZ_CLASS(Text, MaskableGraphic);
    ZZ_ADD_COMPONENT_MENU("UI/Text", 0);

public:
    ZZ_IMPLEMENTS(ILayoutSizeProvider);
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

    ZZ_FIELD(FontData, m_FontData);
    ZZ_FIELD(System::String*, m_Text);
    ZZ_TEXT_AREA(3, 10);
    ZZ_PRIVATE_FIELD(ZozezEngine::TextGenerator*, m_DrawGenerator);
    ZZ_PRIVATE_FIELD(ZozezEngine::TextGenerator*, m_MeasureGenerator);
    ZZ_PRIVATE_FIELD(bool, m_GeneratingNow);
    ZZ_STATIC_FIELD(ZozezEngine::Material*, s_DefaultTextMaterial);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The generator that draws (sized for the text when first asked) and the one that measures.
    ZozezEngine::TextGenerator* get_drawGenerator();
    ZZ_METHOD(get_drawGenerator);
    ZozezEngine::TextGenerator* get_measureGenerator();
    ZZ_METHOD(get_measureGenerator);

    ZozezEngine::Material* get_defaultMaterial();
    ZZ_METHOD(get_defaultMaterial);
    // The font's texture, else the own material's, else the white texture.
    ZozezEngine::Texture* get_mainTexture();
    ZZ_METHOD(get_mainTexture);

    ZozezEngine::Font* get_font() const { return m_FontData.m_Font; }
    ZZ_METHOD(get_font);
    void set_font(ZozezEngine::Font* value);
    ZZ_METHOD(set_font);
    System::String* get_text() const { return m_Text; }
    ZZ_METHOD(get_text);
    // Null or empty stores the empty string and redraws without a layout change.
    void set_text(System::String* value);
    ZZ_METHOD(set_text);
    bool get_richText() const { return m_FontData.m_RichText; }
    ZZ_METHOD(get_richText);
    void set_richText(bool value);
    ZZ_METHOD(set_richText);
    bool get_bestFit() const { return m_FontData.m_BestFit; }
    ZZ_METHOD(get_bestFit);
    void set_bestFit(bool value);
    ZZ_METHOD(set_bestFit);
    int32_t get_minSize() const { return m_FontData.m_MinSize; }
    ZZ_METHOD(get_minSize);
    void set_minSize(int32_t value);
    ZZ_METHOD(set_minSize);
    int32_t get_maxSize() const { return m_FontData.m_MaxSize; }
    ZZ_METHOD(get_maxSize);
    void set_maxSize(int32_t value);
    ZZ_METHOD(set_maxSize);
    int32_t get_alignment() const { return m_FontData.m_Alignment; }
    ZZ_METHOD(get_alignment);
    void set_alignment(int32_t value);
    ZZ_METHOD(set_alignment);
    int32_t get_fontSize() const { return m_FontData.m_FontSize; }
    ZZ_METHOD(get_fontSize);
    void set_fontSize(int32_t value);
    ZZ_METHOD(set_fontSize);
    int32_t get_horizontalOverflow() const { return m_FontData.m_HorizontalOverflow; }
    ZZ_METHOD(get_horizontalOverflow);
    void set_horizontalOverflow(int32_t value);
    ZZ_METHOD(set_horizontalOverflow);
    int32_t get_verticalOverflow() const { return m_FontData.m_VerticalOverflow; }
    ZZ_METHOD(get_verticalOverflow);
    void set_verticalOverflow(int32_t value);
    ZZ_METHOD(set_verticalOverflow);
    float get_lineSpacing() const { return m_FontData.m_LineSpacing; }
    ZZ_METHOD(get_lineSpacing);
    void set_lineSpacing(float value);
    ZZ_METHOD(set_lineSpacing);
    int32_t get_fontStyle() const { return m_FontData.m_FontStyle; }
    ZZ_METHOD(get_fontStyle);
    void set_fontStyle(int32_t value);
    ZZ_METHOD(set_fontStyle);
    // Glyph pixels per canvas unit: the canvas's scale for dynamic fonts, the font's own size
    // over the asked size for others, 1 without a canvas.
    float get_glyphPixelsPerUnit();
    ZZ_METHOD(get_glyphPixelsPerUnit);

    ZozezEngine::TextGenerationSettings BuildGenerationSettings(ZozezEngine::Vector2 extents);
    ZZ_METHOD(BuildGenerationSettings);
    static ZozezEngine::Vector2 AnchorPivot(int32_t anchor);
    ZZ_METHOD(AnchorPivot);

    // Called by the font tracker when the font's glyph texture was rebuilt.
    void OnFontTextureRebuilt();
    ZZ_METHOD(OnFontTextureRebuilt);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void UpdateGeometry();
    ZZ_METHOD(UpdateGeometry);
    void FillVertices(VertexList* vbo);
    ZZ_METHOD(FillVertices);

    void OnBeforeSerialize() {}
    ZZ_METHOD(OnBeforeSerialize);
    void OnAfterDeserialize() { m_FontData.OnAfterDeserialize(); }
    ZZ_METHOD(OnAfterDeserialize);

    // Layout sizes.
    void ComputeHorizontalInput() {}
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() {}
    ZZ_METHOD(ComputeVerticalInput);
    float get_minimumWidth() { return 0.0F; }
    ZZ_METHOD(get_minimumWidth);
    float get_preferredWidth();
    ZZ_METHOD(get_preferredWidth);
    float get_flexibleWidth() { return -1.0F; }
    ZZ_METHOD(get_flexibleWidth);
    float get_minimumHeight() { return 0.0F; }
    ZZ_METHOD(get_minimumHeight);
    float get_preferredHeight();
    ZZ_METHOD(get_preferredHeight);
    float get_flexibleHeight() { return -1.0F; }
    ZZ_METHOD(get_flexibleHeight);
    int32_t get_sizePriority() { return 0; }
    ZZ_METHOD(get_sizePriority);

private:
    // Stores a changed font setting and asks for new vertices and layout.
    template <class T> void SetFontValue(T& field, T value);
};
} // namespace ZozezEngine::UI
