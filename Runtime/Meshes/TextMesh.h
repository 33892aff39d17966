#pragma once
// TextMesh (class 102): lays a string out through the font system and copies the glyph
// quads, scaled and placed by anchor and alignment, into a private hidden Mesh that it
// hands to the MeshRenderer of its game object. The mesh is rebuilt only when something
// that affects it changes. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>

class Font;
class Mesh;

class TextMesh : public Zozez::Component
{
    ZZ_OBJECT_CLASS(TextMesh, Zozez::Component)
public:
    explicit TextMesh(MemoryLabel label);
    ~TextMesh() override;

    // The component-added handler and the font system's rebuild hook.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Lays the text out and rebuilds the private mesh; hands it to the MeshRenderer.
    void ApplyToMesh();
    // Hands the private mesh to the MeshRenderer when the object is active.
    void ApplyToMeshRenderer();
    // The private mesh (made on first use).
    Mesh* GetMesh();

    // The font, or the built-in "Arial.ttf" when none is set; null when neither exists.
    Font* GetFont() const;
    PPtr<Font> GetFontReference() const { return m_Font; }

    // Setters rebuild only on a change.
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    void SetFont(PPtr<Font> font);
    void SetOffsetZ(float value);
    void SetCharacterSize(float value);
    void SetLineSpacing(float value);
    // A float colour is truncated to bytes; the byte form is stored as it is (scripts
    // round their colours first).
    void SetColor(const ColorRGBAf& color);
    void SetColor(const ColorRGBA32& color);
    ColorRGBAf GetColor() const;
    // Layout settings the scripts do not reach (data and tests).
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetRichText(bool richText) { m_RichText = richText; }

    float GetOffsetZ() const { return m_OffsetZ; }
    float GetCharacterSize() const { return m_CharacterSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    int16_t GetAnchor() const { return m_Anchor; }
    int16_t GetAlignment() const { return m_Alignment; }
    float GetTabSize() const { return m_TabSize; }
    int32_t GetFontSize() const { return m_FontSize; }
    int32_t GetFontStyle() const { return m_FontStyle; }
    bool GetRichText() const { return m_RichText; }
    ColorRGBA32 GetColor32() const { return m_Color; }
    // How often the private mesh was rebuilt (tests of the change checks).
    uint32_t GetRebuildCount() const { return m_RebuildCount; }

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0F;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0F;
    float m_LineSpacing = 1.0F;
    float m_TabSize = 4.0F;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;
    int32_t m_GeneratedMesh = 0;
    uint32_t m_RebuildCount = 0;
};
