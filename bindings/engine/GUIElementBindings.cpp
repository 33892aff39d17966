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

#include "bindings/engine/GUIElementCalls.inc"
