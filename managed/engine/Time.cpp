/*
 * Hands each clock and device query to the engine's Calls functions and returns the answer
 * unchanged. Nothing is cached, converted or checked on this side, so two reads are two engine
 * calls, and a caller that needs one consistent value across a computation should read it once and
 * keep it.
 */
#include "managed/engine/Time.h"

#include "managed/engine/calls/SystemInfoCalls.h"
#include "managed/engine/calls/TimeCalls.h"

namespace ZozezEngine
{

float Time::get_time()
{
    return Calls::Time_get_time();
}

double Time::get_timeAsDouble()
{
    return Calls::Time_get_timeAsDouble();
}

float Time::get_deltaTime()
{
    return Calls::Time_get_deltaTime();
}

float Time::get_unscaledTime()
{
    return Calls::Time_get_unscaledTime();
}

float Time::get_unscaledDeltaTime()
{
    return Calls::Time_get_unscaledDeltaTime();
}

float Time::get_fixedDeltaTime()
{
    return Calls::Time_get_fixedDeltaTime();
}

float Time::get_smoothDeltaTime()
{
    return Calls::Time_get_smoothDeltaTime();
}

float Time::get_timeScale()
{
    return Calls::Time_get_timeScale();
}

// The value goes down unchecked, so the range rule is applied beyond this call; reading
// get_timeScale back tells a caller whether it was taken.
void Time::set_timeScale(float value)
{
    Calls::Time_set_timeScale(value);
}

int32_t Time::get_frameCount()
{
    return Calls::Time_get_frameCount();
}

float Time::get_realtimeSinceStartup()
{
    return Calls::Time_get_realtimeSinceStartup();
}

System::String* SystemInfo::get_operatingSystem()
{
    return Calls::SystemInfo_get_operatingSystem();
}

System::String* SystemInfo::get_graphicsDeviceVersion()
{
    return Calls::SystemInfo_get_graphicsDeviceVersion();
}

int32_t SystemInfo::get_npotSupport()
{
    return Calls::SystemInfo_get_npotSupport();
}

System::String* SystemInfo::get_deviceUniqueIdentifier()
{
    return Calls::SystemInfo_get_deviceUniqueIdentifier();
}
} // namespace ZozezEngine
