#include "managed/engine/Time.h"

namespace ZozezEngine
{
namespace
{
using TimeFloatFn = float (*)();
using SystemInfoStringFn = System::String* (*)();
} // namespace

float Time::get_time()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_time()")();
}

float Time::get_deltaTime()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_deltaTime()")();
}

float Time::get_unscaledTime()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_unscaledTime()")();
}

float Time::get_unscaledDeltaTime()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_unscaledDeltaTime()")();
}

float Time::get_fixedDeltaTime()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_fixedDeltaTime()")();
}

float Time::get_smoothDeltaTime()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_smoothDeltaTime()")();
}

float Time::get_timeScale()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_timeScale()")();
}

void Time::set_timeScale(float value)
{
    using Fn = void (*)(float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Time::set_timeScale(System.Single)")(value);
}

int32_t Time::get_frameCount()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Time::get_frameCount()")();
}

float Time::get_realtimeSinceStartup()
{
    return ZZ_ENGINE_CALL(TimeFloatFn, "ZozezEngine.Time::get_realtimeSinceStartup()")();
}

System::String* SystemInfo::get_operatingSystem()
{
    return ZZ_ENGINE_CALL(SystemInfoStringFn, "ZozezEngine.SystemInfo::get_operatingSystem()")();
}

System::String* SystemInfo::get_graphicsDeviceVersion()
{
    return ZZ_ENGINE_CALL(SystemInfoStringFn, "ZozezEngine.SystemInfo::get_graphicsDeviceVersion()")();
}

int32_t SystemInfo::get_npotSupport()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SystemInfo::get_npotSupport()")();
}

System::String* SystemInfo::get_deviceUniqueIdentifier()
{
    return ZZ_ENGINE_CALL(SystemInfoStringFn, "ZozezEngine.SystemInfo::get_deviceUniqueIdentifier()")();
}
} // namespace ZozezEngine
