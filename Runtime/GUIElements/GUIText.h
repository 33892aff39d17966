#pragma once
// GUIText (class 132): a legacy screen-space text. Its Transform's x and y place the text
// in viewport coordinates; the text mesh generator lays it out and the camera's GUILayer
// draws it, at exact pixels (pixel correct) or scaled by the Transform and the font's pixel
// scale. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <string>

class Font;
class CachedTextMesh;

class GUIText : public GUIElement
{
    ZZ_OBJECT_CLASS(GUIText, GUIElement)
public:
    explicit GUIText(MemoryLabel label);
    ~GUIText() override;

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material to draw with (the font's material, then the built-in
    // "Arial.ttf" font fill in what is missing); false when there are none.
    bool GetFontAndMaterial(Font*& font, Material*& material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    int16_t GetAlignment() const { return m_Alignment; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetFont(Font* font);
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // After the Behaviour fields: "m_Text", "m_Anchor", "m_Alignment", "m_PixelOffset",
    // "m_LineSpacing", "m_TabSize", "m_Font", "m_Material", "m_FontSize", "m_FontStyle",
    // "m_Color", "m_PixelCorrect", "m_RichText".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    CachedTextMesh* GetGenerator(Font& font);

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset;
    float m_LineSpacing = 1.0F;
    float m_TabSize = 4.0F;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};
