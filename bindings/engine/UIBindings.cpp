// Internal calls of the interface classes: ZozezEngine.Canvas, ZozezEngine.CanvasGroup,
// ZozezEngine.CanvasRenderer, ZozezEngine.RectTransform and ZozezEngine.RectTransformUtility.
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>

namespace
{
using UI::Canvas;
using UI::CanvasGroup;
using UI::CanvasRenderer;
using UI::RectTransform;

Canvas& CanvasSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Canvas>(self);
}

int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self)
{
    // Converted before the manager is looked up, so a bad canvas is caught even when there is no
    // manager. Without one the order reads as 0.
    Canvas& canvas = CanvasSelf(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvasRenderOrder(&canvas) : 0;
}

CanvasRenderer& RendererSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<CanvasRenderer>(self);
}

// A managed List<UIVertex>: its item array and its count, read directly; a count the array
// cannot hold is cut to the array.
void CanvasRenderer_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CanvasRenderer& renderer = RendererSelf(self);
    if (list == nullptr)
    {
        // A null list is a valid way to clear the renderer, not an error.
        renderer.SetVertices(nullptr, 0);
        return;
    }
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    ScriptingFieldPtr itemsField = GetListItemsField(listClass);
    ScriptingFieldPtr sizeField = scripting_class_get_field_from_name(listClass, "m_Size");
    // A list class lacking either field is treated as empty, whereas the text generator's list
    // filler raises. The version field is not needed, since the list is only read.
    if (itemsField == nullptr || sizeField == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    // Field offsets count in bytes from the start of the object, hence the character pointer.
    char* bytes = reinterpret_cast<char*>(list);
    ScriptingArrayPtr items = *reinterpret_cast<ScriptingArrayPtr*>(bytes + scripting_field_get_offset(itemsField));
    int32_t count = *reinterpret_cast<int32_t*>(bytes + scripting_field_get_offset(sizeField));
    // A list claiming 6 entries over an array of 4 yields 4, and one with no array yields 0.
    count = items != nullptr ? std::min(count, scripting_array_length(items)) : 0;
    // The element address is taken only for a positive count, because an empty array has no first
    // element to point to.
    const auto* vertices =
        count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(items, 0, sizeof(UI::UIVertex)))
                  : nullptr;
    renderer.SetVertices(vertices, count);
}

void CanvasRenderer_CUSTOM_SetVerticesInternalArray(ScriptingObjectPtr self, ScriptingArrayPtr array, int32_t size)
{
    CanvasRenderer& renderer = RendererSelf(self);
    // The size may ask for only the front of the array: 40 of 60 passes the first 40, while 100 of
    // 60 passes all 60. A null array gives 0 whatever the size.
    const int32_t count = array != nullptr ? std::min(size, scripting_array_length(array)) : 0;
    const auto* vertices =
        count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(array, 0, sizeof(UI::UIVertex)))
                  : nullptr;
    // A negative size leaves the renderer empty.
    renderer.SetVertices(vertices, count);
}
} // namespace

#include "bindings/engine/UICalls.inc"
