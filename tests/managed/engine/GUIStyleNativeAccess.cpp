// Sets what scripts cannot set on a style's native record (kept out of the merged sources:
// the native GUIStyle shares its name with the managed one).
#include "Runtime/IMGUI/GUIStyle.h"

void SetNativeStyleFixedSize(void* nativeStyle, float width, float height)
{
    auto* style = static_cast<GUIStyle*>(nativeStyle);
    style->m_FixedWidth = width;
    style->m_FixedHeight = height;
}
