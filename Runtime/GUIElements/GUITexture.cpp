/*
 * Draws a textured screen rectangle as a three-by-three grid whose border cells keep a fixed pixel
 * size. Loading and SetTexture prepare a property sheet through SetupMaterial. RenderGUIElement
 * compares the texture's size and mip shift with the cached values, has the sheet made again on a
 * difference, then builds the grid from GetScreenRect and the borders. Colour, inset and borders
 * are read at each draw, so changing them needs no new sheet.
 */
#include "Runtime/GUIElements/GUITexture.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GUIElements/DrawGUITexture.h"
#include "Runtime/GUIElements/detail/GUIElementTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(GUITexture, false)

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    TransferMathField(transfer, m_Color, "m_Color", 0x800);
    gui_element_transfer::TransferRect(transfer, m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
float RoundToPixel(float value)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so moving an element by
    // whole pixels does not change how its edges round.
    return std::floor(value + 0.5F);
}

uint8_t ColorByte(float value)
{
    // Written as a negated test so that NaN also ends here as 0 instead of reaching the integer
    // conversion below.
    if (!(value > 0.0F))
        return 0;
    if (value > 1.0F)
        return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, which is cut to
    // 255.
    return uint8_t(value * 255.0F + 0.5F);
}

ColorRGBA32 ToColor32(const ColorRGBAf& color)
{
    return ColorRGBA32(ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a));
}
} // namespace

GUITexture::GUITexture(MemoryLabel label) : GUIElement(label) {}

GUITexture::~GUITexture()
{
    ReleasePropertySheet();
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The cached size is not filled in here. After a first load it is still zero, so the first
    // draw of a texture with pixels sees a difference and makes the sheet again with the real
    // size.
    SetupMaterial();
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    m_PixelInset = Rectf();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Get();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    if (texture != nullptr)
    {
        // Stored before SetupMaterial, which works from these values; the next draw then finds no
        // difference and does not make the sheet a second time.
        m_TextureWidth = texture->GetDataWidth();
        m_TextureHeight = texture->GetDataHeight();
        m_MipShift = GetGUITextureMipShift(*texture);
    }
    SetupMaterial();
}

void GUITexture::ReleasePropertySheet()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    // Cleared so that a second call does nothing; both the destructor and SetupMaterial come
    // through here.
    m_PropertySheet = nullptr;
}

void GUITexture::SetupMaterial()
{
    Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    const int mainTex = PropertyNameToID("_MainTex");
    Texture* texture = GetTexture();
    if (texture != nullptr)
    {
        // The old sheet is released first because the pointer is overwritten next. The new one
        // starts from the material's properties, so the texture is set on this element's sheet and
        // not on the shared material.
        ReleasePropertySheet();
        m_PropertySheet = new ShaderLang::PropertySheet(material->GetOrBuildProperties());
        m_PropertySheet->SetTexture(mainTex, texture);
    }
    if (m_PropertySheet == nullptr)
        return;
    m_PropertySheet->SetTextureScale(mainTex, 1.0F, 1.0F);
    m_PropertySheet->SetTextureOffset(mainTex, 0.0F, 0.0F);
    Vector2f fractions;
    if (texture != nullptr &&
        GetNPOTTextureFractions(*texture, m_TextureWidth, m_TextureHeight, m_MipShift, fractions))
        m_PropertySheet->SetTextureHandle(mainTex, texture->GetUnscaledTextureID(), m_TextureWidth,
                                          m_TextureHeight, texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                          fractions.x * texture->GetUVScaleX(), fractions.y * texture->GetUVScaleY());
}

void GUITexture::SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return Rectf();
    const Vector3f position = transform->GetPosition();
    const Vector3f scale = transform->GetLossyScale();
    const Rectf& inset = m_PixelInset;
    // On an 800 pixel wide camera, position 0.5, scale 0 and an inset of x -32, width 64 give x =
    // 368 and width = 400 + 32 - 368 = 64: the image's own size, centred. With scale 0.5 the width
    // grows by 400 to 464.
    const float x = inset.x + cameraRect.width * (position.x - scale.x * 0.5F);
    const float width = cameraRect.width * (position.x + scale.x * 0.5F) + (inset.x + inset.width) - x;
    const float y = inset.y + cameraRect.height * (position.y - scale.y * 0.5F);
    const float height = cameraRect.height * (position.y + scale.y * 0.5F) + (inset.y + inset.height) - y;
    return Rectf(x, y, width, height);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetDataWidth();
    const int textureHeight = texture->GetDataHeight();
    const int mipShift = GetGUITextureMipShift(*texture);
    if (textureWidth != m_TextureWidth || textureHeight != m_TextureHeight || mipShift != m_MipShift)
    {
        m_TextureWidth = textureWidth;
        m_TextureHeight = textureHeight;
        m_MipShift = mipShift;
        SetupMaterial();
    }
    Material* material = GetGUITextureMaterial();
    // Tested after the possible rebuild, since SetupMaterial leaves the sheet null when there was
    // no material to copy.
    if (material == nullptr || m_PropertySheet == nullptr || !IsGfxDevice())
        return;
    const Rectf rect = GetScreenRect(cameraRect);
    // The edges are rounded, not the width, so two elements that share an edge meet on the same
    // pixel.
    const float x0 = RoundToPixel(rect.x);
    const float x3 = RoundToPixel(rect.x + rect.width);
    const float y0 = RoundToPixel(rect.y);
    const float y3 = RoundToPixel(rect.y + rect.height);
    // A texture without pixels would give infinite texture coordinates: nothing is drawn.
    // Borders past the rectangle are not clamped: its middle row or column turns inside out.
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float tw = float(textureWidth);
    const float th = float(textureHeight);
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x3 - float(m_RightBorder), x3};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y3 - float(m_TopBorder), y3};
    const float us[4] = {0.0F, float(m_LeftBorder) / tw, 1.0F - float(m_RightBorder) / tw, 1.0F};
    const float vs[4] = {0.0F, float(m_BottomBorder) / th, 1.0F - float(m_TopBorder) / th, 1.0F};

    ScopedPixelProjection projection(cameraRect.width, cameraRect.height);
    DrawNineSliceGrid(xs, ys, us, vs, ToColor32(m_Color), *material, m_PropertySheet);
}
