#pragma once
// Time one draw call spends, for the device's statistics. The clock is read only while the
// statistics time a frame (GfxDeviceStats::BeginFrameTiming until its end), so a draw costs
// no clock reads otherwise. Device thread only.

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Platform/PlatformClock.h"

class DrawTimerGLES
{
public:
    explicit DrawTimerGLES(const GfxDeviceStats& stats)
        : m_Timing(stats.inFrame), m_Start(m_Timing ? GetTimeSinceStartup() : 0.0)
    {
    }
    // Seconds since construction; 0 when the statistics were not timing.
    double Seconds() const { return m_Timing ? GetTimeSinceStartup() - m_Start : 0.0; }

private:
    bool m_Timing;
    double m_Start;
};
