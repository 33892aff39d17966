#include "Runtime/IMGUI/GUIResources.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUIElements/DrawGUITexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/PropertyNames.h"

namespace
{
constexpr int kGUIHideFlags = 13;
constexpr int kClipTextureSize = 16;

Texture2D* s_ClipTexture = nullptr;
Material* s_BlitMaterial = nullptr;
Material* s_BlendMaterial = nullptr;
Material* s_TextMaterial = nullptr;
int32_t s_DefaultFont = 0;
int32_t s_BuiltinFont = 0;
int32_t s_DefaultSkin = 0;

Material* MakeGUIMaterial(Material*& slot, const char* shaderName)
{
    if (slot != nullptr)
        return slot;
    Object* shader = GetBuiltinResourceRegistry().GetResource(kClassIDShader, shaderName);
    slot = Material::CreateMaterial(static_cast<Shader*>(shader), kGUIHideFlags);
    GetGUIClipTexture();
    return slot;
}

Font* LoadBuiltinFontResource()
{
    return static_cast<Font*>(GetBuiltinResourceRegistry().GetResource(kClassIDFont, kGUIBuiltinFontName));
}
} // namespace

uint8_t ClipMaskTexel(int x, int y, int width, int height)
{
    return (x != 0 && y != 0 && x + 1 != width && y + 1 != height) ? 255 : 0;
}

void ClipTexturePixel(Texture2D&, uint8_t* texel, int x, int y, int width, int height)
{
    texel[0] = ClipMaskTexel(x, y, width, height);
}

Texture2D* GetGUIClipTexture()
{
    if (s_ClipTexture != nullptr)
        return s_ClipTexture;
    s_ClipTexture = CreateTextureFromPixelFunction(kClipTextureSize, kClipTextureSize, Alpha8, &ClipTexturePixel, false);
    if (s_ClipTexture == nullptr)
        return nullptr;
    s_ClipTexture->GetSettings().m_FilterMode = kTexFilterNearest;
    s_ClipTexture->GetSettings().m_WrapMode = kTexWrapClamp;
    s_ClipTexture->ApplySettings();
    if (ShaderLang::PropertySheet* globals = ShaderLang::GetGlobalProperties())
        RegisterGUIClipTexture(*globals, s_ClipTexture);
    return s_ClipTexture;
}

void RegisterGUIClipTexture(ShaderLang::PropertySheet& sheet, Texture* texture)
{
    ShaderLang::TextureProperty& entry = sheet.SetTexture(PropertyNameToID(kGUIClipTextureName), texture);
    entry.texEnv->SetMatrixName(PropertyNameToID(kGUIClipTextureMatrixName));
    entry.texEnv->SetTexGenMode(kTexGenEyeLinear);
}

Material* GetGUIBlitMaterial()
{
    return MakeGUIMaterial(s_BlitMaterial, kGUIBlitShaderName);
}

Material* GetGUIBlendMaterial()
{
    return MakeGUIMaterial(s_BlendMaterial, kGUIBlendShaderName);
}

Material* GetGUITextMaterial()
{
    return MakeGUIMaterial(s_TextMaterial, kGUITextShaderName);
}

void SetDefaultFont(Font* font)
{
    if (font == nullptr)
        font = LoadBuiltinFontResource();
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

Font* GetDefaultFont()
{
    PPtr<Font> font;
    font.SetInstanceID(s_DefaultFont);
    return font.Get();
}

Font* GetBuiltinFont()
{
    PPtr<Font> font;
    font.SetInstanceID(s_BuiltinFont);
    if (Font* loaded = font.Get())
        return loaded;
    Font* builtin = LoadBuiltinFontResource();
    if (builtin == nullptr)
    {
        ZZ_LOG_ONCE_IMPL(kLogLog, "Couldn't load default font or font material!");
        return nullptr;
    }
    s_BuiltinFont = builtin->GetInstanceID();
    return builtin;
}

Object* GetDefaultSkin()
{
    Object* skin = Object::IDToPointer(s_DefaultSkin);
    if (s_DefaultSkin != 0 && skin != nullptr)
        return skin;
    skin = GetBuiltinResourceRegistry().GetResource(kClassIDMonoBehaviour, kGUIDefaultSkinName);
    s_DefaultSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}

void DrawStyleTexture(const Rectf& screenRect, Texture* texture, const ColorRGBAf& color, float leftBorder,
                      float rightBorder, float topBorder, float bottomBorder)
{
    GUITextureBorders borders;
    borders.left = int32_t(leftBorder);
    borders.right = int32_t(rightBorder);
    borders.top = int32_t(topBorder);
    borders.bottom = int32_t(bottomBorder);
    DrawGUITexture(screenRect, texture, borders, ConvertToColorRGBA32(color), GetGUIBlendMaterial());
}
