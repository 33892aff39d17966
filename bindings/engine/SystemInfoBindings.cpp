// Internal calls of ZozezEngine.LayerMask (layer names and numbers) and
// ZozezEngine.SystemInfo (device facts). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/SystemInfo.h"

#include <string>

namespace
{
ScriptingStringPtr LayerMask_CUSTOM_LayerToName(int32_t layer)
{
    if (layer < 0 || layer >= kLayerTableSize)
    {
        ZZ_LOG_ERROR("Layer index out of bounds");
        return scripting_string_new("");
    }
    return scripting_string_new(LayerToName(static_cast<uint32_t>(layer)).c_str());
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    const char* identifier = GetVendorIdentifier();
    return scripting_string_new(identifier != nullptr ? identifier : "");
}
} // namespace

#include "bindings/engine/SystemInfoCalls.inc"
