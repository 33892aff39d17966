#pragma once
// GUITexture (class 131): a legacy screen-space image. Its Transform's x and y give the
// centre in viewport coordinates and its scale the size as a share of the camera's view,
// corrected by a pixel inset; borders of fixed pixel size keep the image's edges unstretched.
// Drawn by the camera's GUILayer with the shared GUI texture material and the element's own
// property sheet (a copy of the material's with "_MainTex" set), which is made again when the
// texture is set or its size or mip level changes. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class Texture;
namespace ShaderLang
{
class PropertySheet;
}

class GUITexture : public GUIElement
{
    ZZ_OBJECT_CLASS(GUITexture, GUIElement)
public:
    explicit GUITexture(MemoryLabel label);
    ~GUITexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The sheet the element draws with; null before a texture was set up.
    const ShaderLang::PropertySheet* GetPropertySheet() const { return m_PropertySheet; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Texture", "m_Color", "m_PixelInset", "m_LeftBorder", "m_RightBorder", "m_TopBorder",
    // "m_BottomBorder", after the Behaviour fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Makes the property sheet again from the shared material's when there is a texture, and
    // sets "_MainTex"'s placement: a texture the device keeps padded to a larger size is
    // sampled from its unscaled copy over the part its data fills.
    void SetupMaterial();
    void ReleasePropertySheet();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    Rectf m_PixelInset;
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    ShaderLang::PropertySheet* m_PropertySheet = nullptr;
    int32_t m_TextureWidth = 0;  // the texture's data size when the sheet was made
    int32_t m_TextureHeight = 0;
    int32_t m_MipShift = 0;      // the master texture limit for a mipmapped texture, else 0
};
