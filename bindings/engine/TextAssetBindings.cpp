// Internal calls of ZozezEngine.TextAsset (its text and bytes) and ZozezEngine.Gizmos (scene
// view drawing aids, which do nothing in the player). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstring>

namespace
{
// The text up to its first NUL byte, as scripts have always seen it.
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self)
{
    return scripting_string_new(ScriptingObjectToNativeChecked<TextAsset>(self).GetScript().c_str());
}

// Every byte, NULs included.
ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    const std::string& script = ScriptingObjectToNativeChecked<TextAsset>(self).GetScript();
    const int32_t length = static_cast<int32_t>(script.size());
    ScriptingArrayPtr bytes = scripting_array_new(GetMonoManager().GetCommonClasses().systemByte, length);
    if (length > 0)
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), script.data(), script.size());
    return bytes;
}

void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f*, ScriptingStringPtr, int32_t) {}
void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf*) {}
void Gizmos_CUSTOM_INTERNAL_set_matrix(const Matrix4x4f*) {}
} // namespace

#define ZZ_TEXTASSET_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.TextAsset::get_text", TextAsset_Get_Custom_PropText)                                                \
    X("ZozezEngine.TextAsset::get_bytes", TextAsset_Get_Custom_PropBytes)                                              \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawLine", Gizmos_CUSTOM_INTERNAL_CALL_DrawLine)                              \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere)                  \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawSphere", Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere)                          \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireCube", Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube)                      \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawCube", Gizmos_CUSTOM_INTERNAL_CALL_DrawCube)                              \
    X("ZozezEngine.Gizmos::INTERNAL_CALL_DrawIcon", Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon)                              \
    X("ZozezEngine.Gizmos::INTERNAL_set_color", Gizmos_CUSTOM_INTERNAL_set_color)                                      \
    X("ZozezEngine.Gizmos::INTERNAL_set_matrix", Gizmos_CUSTOM_INTERNAL_set_matrix)
ZZ_INTERNAL_CALL_AREA(TextAsset, ZZ_TEXTASSET_INTERNAL_CALLS)
