// Internal calls of ZozezEngine.Time: the time manager's active clock (the fixed clock
// while a fixed step runs), the unscaled and real times, the frame count and the time
// scale. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Time/TimeManager.h"

namespace
{
float Time_Get_Custom_PropTime()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float Time_Get_Custom_PropUnscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}

float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}

float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}

float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time_Set_Custom_PropTimeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}

int32_t Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}
} // namespace

#define ZZ_TIME_INTERNAL_CALLS(X)                                                                                      \
    X("ZozezEngine.Time::get_time", Time_Get_Custom_PropTime)                                                          \
    X("ZozezEngine.Time::get_deltaTime", Time_Get_Custom_PropDeltaTime)                                                \
    X("ZozezEngine.Time::get_unscaledTime", Time_Get_Custom_PropUnscaledTime)                                          \
    X("ZozezEngine.Time::get_unscaledDeltaTime", Time_Get_Custom_PropUnscaledDeltaTime)                                \
    X("ZozezEngine.Time::get_fixedDeltaTime", Time_Get_Custom_PropFixedDeltaTime)                                      \
    X("ZozezEngine.Time::get_smoothDeltaTime", Time_Get_Custom_PropSmoothDeltaTime)                                    \
    X("ZozezEngine.Time::get_timeScale", Time_Get_Custom_PropTimeScale)                                                \
    X("ZozezEngine.Time::set_timeScale", Time_Set_Custom_PropTimeScale)                                                \
    X("ZozezEngine.Time::get_frameCount", Time_Get_Custom_PropFrameCount)                                              \
    X("ZozezEngine.Time::get_realtimeSinceStartup", Time_Get_Custom_PropRealtimeSinceStartup)
ZZ_INTERNAL_CALL_AREA(Time, ZZ_TIME_INTERNAL_CALLS)
