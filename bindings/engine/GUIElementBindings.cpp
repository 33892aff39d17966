// Internal calls of the legacy GUI elements (ZozezEngine.GUITexture, ZozezEngine.GUIText),
// the camera's ZozezEngine.GUILayer hit test, ZozezEngine.Font queries and
// ZozezEngine.Graphics::DrawTexture (nine-slice texture drawing). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/GUIElements/DrawGUITexture.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/GUIElements/GUILayer.h"
#include "Runtime/GUIElements/GUIText.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextNames.h"

#include <cstring>

#include <cstddef>

namespace
{
// The managed record Graphics.DrawTexture passes by address.
struct InternalDrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr mat;
};

// A dynamic font converts no case; its conversion mode is this value.
constexpr int32_t kDynamicFontConvertCase = -2;

ScriptingObjectPtr GUITexture_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<GUITexture>(self).GetTexture());
}

void GUITexture_Set_Custom_PropTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ScriptingObjectToNativeChecked<GUITexture>(self).SetTexture(ScriptingObjectToNative<Texture>(texture));
}

void GUIText_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    GUIText& element = ScriptingObjectToNativeChecked<GUIText>(self);
    element.SetText(MonoStringToCpp(text));
}

void GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, const Vector2f* offset)
{
    ScriptingObjectToNativeChecked<GUIText>(self).SetPixelOffset(*offset);
}

void GUIText_Set_Custom_PropAlignment(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeChecked<GUIText>(self).SetAlignment(int16_t(value));
}

void GUIText_Set_Custom_PropAnchor(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeChecked<GUIText>(self).SetAnchor(int16_t(value));
}

ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUILayer& layer = ScriptingObjectToNativeChecked<GUILayer>(self);
    return ScriptingWrapperFor(layer.HitTest(Vector2f(screenPosition->x, screenPosition->y)));
}

Font& FontSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Font>(self);
}

ScriptingObjectPtr Font_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    PPtr<Material> material;
    material.SetInstanceID(FontSelf(self).GetDefaultMaterialID());
    return ScriptingWrapperFor(material.Get());
}

bool Font_CUSTOM_HasCharacter(ScriptingObjectPtr self, int32_t character)
{
    return FontSelf(self).HasCharacter(uint16_t(character));
}

bool Font_Get_Custom_PropDynamic(ScriptingObjectPtr self)
{
    return FontSelf(self).GetConvertCase() == kDynamicFontConvertCase;
}

int32_t Font_Get_Custom_PropFontSize(ScriptingObjectPtr self)
{
    return FontSelf(self).GetFontSize();
}

void Graphics_CUSTOM_DrawTexture(const InternalDrawTextureArguments* arguments)
{
    GUITextureBorders borders;
    borders.left = arguments->leftBorder;
    borders.right = arguments->rightBorder;
    borders.top = arguments->topBorder;
    borders.bottom = arguments->bottomBorder;
    DrawGUITexture(arguments->screenRect, ScriptingObjectToNative<Texture>(arguments->texture), arguments->sourceRect,
                   borders, arguments->color, ScriptingObjectToNative<Material>(arguments->mat));
}
} // namespace

// The engine's call of Font.InvokeTextureRebuilt_Internal when a font's glyph texture was
// rebuilt; a script exception is logged.
static void InvokeFontScriptMethod(const char* methodName, void* scriptObject)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || std::strcmp(methodName, kFontTextureRebuiltMethod) != 0 ||
        !manager->GetCommonClasses().fontInvokeTextureRebuilt)
        return;
    void* arguments[] = {scriptObject};
    ScriptingExceptionPtr exception = nullptr;
    InvokeScriptingMethod(manager->GetCommonClasses().fontInvokeTextureRebuilt.monoMethod, nullptr, arguments, 1,
                          &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

void InstallFontScriptCallbacks()
{
    GetTextHooks().invokeFontScriptMethod = &InvokeFontScriptMethod;
}

#define ZZ_GUIELEMENT_INTERNAL_CALLS(X)                                                                                \
    X("ZozezEngine.GUITexture::get_texture", GUITexture_Get_Custom_PropTexture)                                        \
    X("ZozezEngine.GUITexture::set_texture", GUITexture_Set_Custom_PropTexture)                                        \
    X("ZozezEngine.GUIText::set_text", GUIText_Set_Custom_PropText)                                                    \
    X("ZozezEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset",                                                    \
      GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset)                                                            \
    X("ZozezEngine.GUIText::set_alignment", GUIText_Set_Custom_PropAlignment)                                          \
    X("ZozezEngine.GUIText::set_anchor", GUIText_Set_Custom_PropAnchor)                                                \
    X("ZozezEngine.Font::get_material", Font_Get_Custom_PropMaterial)                                                  \
    X("ZozezEngine.Font::HasCharacter", Font_CUSTOM_HasCharacter)                                                      \
    X("ZozezEngine.Font::get_dynamic", Font_Get_Custom_PropDynamic)                                                    \
    X("ZozezEngine.Font::get_fontSize", Font_Get_Custom_PropFontSize)                                                  \
    X("ZozezEngine.GUILayer::INTERNAL_CALL_HitTest", GUILayer_CUSTOM_INTERNAL_CALL_HitTest)                            \
    X("ZozezEngine.Graphics::DrawTexture", Graphics_CUSTOM_DrawTexture)
ZZ_INTERNAL_CALL_AREA(GUIElement, ZZ_GUIELEMENT_INTERNAL_CALLS)
