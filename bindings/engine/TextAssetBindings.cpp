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
} // namespace

#include "bindings/engine/TextAssetCalls.inc"
