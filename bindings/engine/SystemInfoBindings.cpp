// Internal calls of ZozezEngine.LayerMask (layer names and numbers) and
// ZozezEngine.SystemInfo (device facts). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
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

int32_t LayerMask_CUSTOM_NameToLayer(ScriptingStringPtr layerName)
{
    return NameToLayer(MonoStringToCpp(layerName));
}

ScriptingStringPtr SystemInfo_Get_Custom_PropOperatingSystem()
{
    return scripting_string_new(GetOperatingSystemString().c_str());
}

ScriptingStringPtr SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return scripting_string_new(GetGraphicsCaps().fixedVersionString.c_str());
}

int32_t SystemInfo_Get_Custom_PropNpotSupport()
{
    return GetGraphicsCaps().npot;
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    const char* identifier = GetVendorIdentifier();
    return scripting_string_new(identifier != nullptr ? identifier : "");
}
} // namespace

#define ZZ_SYSTEMINFO_INTERNAL_CALLS(X)                                                                                \
    X("ZozezEngine.LayerMask::LayerToName", LayerMask_CUSTOM_LayerToName)                                              \
    X("ZozezEngine.LayerMask::NameToLayer", LayerMask_CUSTOM_NameToLayer)                                              \
    X("ZozezEngine.SystemInfo::get_operatingSystem", SystemInfo_Get_Custom_PropOperatingSystem)                        \
    X("ZozezEngine.SystemInfo::get_graphicsDeviceVersion", SystemInfo_Get_Custom_PropGraphicsDeviceVersion)            \
    X("ZozezEngine.SystemInfo::get_npotSupport", SystemInfo_Get_Custom_PropNpotSupport)                                \
    X("ZozezEngine.SystemInfo::get_deviceUniqueIdentifier", SystemInfo_Get_Custom_PropDeviceUniqueIdentifier)
ZZ_INTERNAL_CALL_AREA(SystemInfo, ZZ_SYSTEMINFO_INTERNAL_CALLS)
