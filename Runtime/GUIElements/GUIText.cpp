/*
 * Lays out and draws a screen-space text, and reports its rectangle for hit tests. Drawing and
 * measuring follow the same steps: resolve a font and material with fallbacks, get the text mesh
 * for the current field values, then place it from the transform's position. Pixel-correct text is
 * placed at rounded pixels with the pixel offset; other text is scaled by the transform and the
 * font's pixel scale in viewport units. The two placement calculations must stay in step, or hits
 * would no longer match what is drawn. Device matrices changed while drawing are restored by a
 * scope object.
 */
#include "Runtime/GUIElements/GUIText.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GUIElements/DrawGUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextNames.h"
#include "Runtime/Text/UTF16String.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(GUIText, false)

namespace
{
// Serializes a color as one 32-bit value. It holds a reference to the color, so a temporary
// wrapper is enough to update the field.
struct PackedColor
{
    ColorRGBA32& color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The value goes through a local and is written back afterwards, so the same code serves
        // both directions: a read replaces the color, a write leaves it as it was.
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba");
        color = ColorRGBA32::FromUInt32(rgba);
    }
};

// The default font, remembered once found.
int32_t s_DefaultFontID = 0;

// The font is remembered by instance id instead of pointer, so once that id no longer resolves the
// built-in registry is asked again. A failed search stores 0 and is repeated on the next call.
Font* DefaultFont()
{
    PPtr<Font> remembered;
    remembered.SetInstanceID(s_DefaultFontID);
    if (Font* font = remembered.Get())
        return font;
    Object* found = GetBuiltinResourceRegistry().GetResource(kClassIDFont, kBuiltinFontResourceName);
    Font* font = found != nullptr ? static_cast<Font*>(found) : nullptr;
    s_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

Material* FontMaterial(const Font& font)
{
    PPtr<Material> material;
    material.SetInstanceID(font.GetDefaultMaterialID());
    return material.Get();
}
} // namespace

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    // The base fields come first, and the order of the calls below is the order in which the
    // fields are stored, so moving one changes the layout.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 0x800);
    // The text has a variable length, so the position is aligned again before the fixed-size
    // fields.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_Alignment, "m_Alignment", 0x800);
    TransferMathField(transfer, m_PixelOffset, "m_PixelOffset", 0);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    PackedColor color{m_Color};
    transfer.Transfer(color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(GUIText)

GUIText::GUIText(MemoryLabel label) : GUIElement(label) {}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    // The text, font, material, color, font size, style and rich text flag are not touched by this
    // reset.
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0F;
    m_TabSize = 4.0F;
    m_PixelOffset = Vector2f(0.0F, 0.0F);
}

void GUIText::SetFont(Font* font)
{
    m_Font = font;
}

// The font's own material is tried first. Then each missing half is filled separately: a set
// material is kept with the default font, and a font without a material is kept with the default
// font's material. On false the outputs may be null or only partly set, so callers must not use
// them.
bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Get();
    material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = FontMaterial(*font);
    if (font != nullptr && material != nullptr)
        return true;
    Font* fallback = DefaultFont();
    if (fallback == nullptr)
    {
        ZZ_LOG_ERROR_ONCE("Couldn't load default font!");
        return false;
    }
    // The fallback needs both font and material, even when only one of them is missing.
    Material* fallbackMaterial = FontMaterial(*fallback);
    if (fallbackMaterial == nullptr)
    {
        ZZ_LOG_ERROR_ONCE("Couldn't load default font material!");
        return false;
    }
    if (font == nullptr)
        font = fallback;
    if (material == nullptr)
        material = fallbackMaterial;
    return true;
}

// The mesh is requested from the current fields at each use, which is why the setters only store
// their value and have nothing to invalidate.
CachedTextMesh* GUIText::GetGenerator(Font& font)
{
    return CachedTextMesh::Get(UTF16String(m_Text.c_str()), &font, m_Anchor, m_Alignment, 0.0F, m_TabSize,
                               m_LineSpacing, m_RichText, m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
}

Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (m_Text.empty() || transform == nullptr || !GetFontAndMaterial(font, material))
        return Rectf();
    CachedTextMesh* generator = GetGenerator(*font);
    const float w = generator->GetRect().width;
    const float h = generator->GetRect().height;
    const Vector2f offset = generator->GetRawTextOffset(Rectf(0.0F, 0.0F, -w, 2.0F * h));
    const Vector3f position = transform->GetPosition();
    const Rectf& window = GetRenderManager().GetWindowRect();
    (void)cameraRect;
    if (m_PixelCorrect)
    {
        // The anchor point is rounded to a whole pixel before the layout offset is added. A window
        // 800 wide, position 0.5 and pixel offset 10.3 give floor(410.8) = 410.
        const float x0 = std::floor(window.width * position.x + m_PixelOffset.x + 0.5F) + offset.x;
        const float y0 = std::floor(window.height * position.y + m_PixelOffset.y + 0.5F) + offset.y;
        // y0 is the top edge and the text hangs below it, while a rectangle starts at its lowest
        // y, hence y0 - h.
        return Rectf(x0, y0 - h, w, h);
    }
    const Vector3f scale = transform->GetLossyScale();
    const float sx = scale.x * font->GetPixelScale() * 0.05F;
    // The negative factor flips y, because the layout runs downwards and the viewport upwards.
    const float sy = scale.y * font->GetPixelScale() * -0.05F;
    const float x0 = (position.x + offset.x * sx) * window.width;
    const float y0 = (position.y - offset.y * sy) * window.height;
    const float width = w * sx * window.width;
    const float height = h * sy * window.height;
    // height is negative here, so adding it gives the bottom edge and negating it the size. With
    // sy = -0.005, h = 20 and a window 600 high it is -60: the rectangle starts at y0 - 60 and is
    // 60 high.
    return Rectf(x0, y0 + height, width, -height);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (m_Text.empty() || transform == nullptr || !IsGfxDevice() || !GetFontAndMaterial(font, material))
        return;
    CachedTextMesh* generator = GetGenerator(*font);
    if (generator->GetMesh().IsNull())
        return;
    const float w = generator->GetRect().width;
    const float h = generator->GetRect().height;
    Vector2f offset = generator->GetRawTextOffset(Rectf(0.0F, 0.0F, -w, 2.0F * h));
    // Alignment 1 moves the mesh by half its width and 2 by the full width. Pixel-correct text
    // rounds the half so it stays on whole pixels: a width of 101 moves by 51, not 50.5.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? std::floor(w * 0.5F + 0.5F) : w * 0.5F;
    else if (m_Alignment == 2)
        offset.x += w;

    const Vector3f position = transform->GetPosition();
    // Must live until the last pass is drawn: its destructor restores the projection and world
    // matrices, including those set further down.
    ScopedPixelProjection saved(cameraRect.width, cameraRect.height);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        world.SetTranslate(Vector3f(std::floor(cameraRect.width * position.x + m_PixelOffset.x + 0.5F),
                                    std::floor(cameraRect.height * position.y + m_PixelOffset.y + 0.5F), 0.0F));
        world.Scale(Vector3f(1.0F, -1.0F, 1.0F));
        // The scale above flips y, so the offset's y is negated to cancel the flip and move the
        // text by offset.y, as GetScreenRect does.
        world.Translate(Vector3f(offset.x, -offset.y, 0.0F));
    }
    else
    {
        // Replaces the pixel projection with one from 0 to 1 on both axes, so the transform's
        // position can be used directly. The pixel offset is not applied in this mode.
        Matrix4x4f projection;
        projection.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 100.0F);
        device.SetProjectionMatrix(projection.GetPtr());
        const Vector3f scale = transform->GetLossyScale();
        const float sx = scale.x * font->GetPixelScale() * 0.05F;
        const float sy = scale.y * font->GetPixelScale() * -0.05F;
        world.SetTranslate(Vector3f(position.x + offset.x * sx, position.y - offset.y * sy, 0.0F));
        world.Scale(Vector3f(sx, sy, 1.0F));
    }
    device.SetWorldMatrix(world.GetPtr());
    // The world matrix has to be set before the passes run. A pass that cannot be set is skipped
    // and the others are still drawn.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPass(pass, 0);
        if (channels != nullptr)
            generator->Render(const_cast<ChannelAssigns*>(channels));
    }
}
