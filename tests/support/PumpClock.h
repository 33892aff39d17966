#pragma once
// Follows the seconds bml::Cloud's frame pump has counted since a start, from outside: each
// pump call is bracketed by monotonic readings, and the pump reads the same clock in
// between. Frames shorter than the pump's 0.2 s cap add up to the time between the first
// and the last reading, so the bracket stays a few milliseconds wide however many frames
// pass; a frame that may have hit the cap is counted between what it could have added.

#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/Cloud.h"

#include <algorithm>
#include <cstdint>

class PumpClock
{
public:
    static constexpr uint64_t kCapMilliseconds = 200;

    // bml::Cloud::onForeground: the pump's clock starts again.
    void Foreground()
    {
        const uint64_t low = lang::monotonicTimeMillis();
        bml::Cloud::onForeground();
        const uint64_t high = lang::monotonicTimeMillis();
        m_ClosedLow = m_ClosedHigh = 0;
        m_StartLow = m_LastLow = low;
        m_StartHigh = m_LastHigh = high;
    }

    // One bml::Cloud::update as the start, for callers that must not raise the foreground
    // event; what that update counted is not included.
    void Begin()
    {
        Update();
        Restart();
    }

    // Counts again from the last update (or Foreground).
    void Restart()
    {
        m_ClosedLow = m_ClosedHigh = 0;
        m_StartLow = m_LastLow;
        m_StartHigh = m_LastHigh;
    }

    // One bml::Cloud::update.
    void Update()
    {
        const uint64_t low = lang::monotonicTimeMillis();
        bml::Cloud::update();
        const uint64_t high = lang::monotonicTimeMillis();
        if (high - m_LastLow >= kCapMilliseconds)
        {
            // The frame may have been cut to the cap: close the run of frames before it.
            m_ClosedLow += (m_LastLow - m_StartHigh) + std::min(kCapMilliseconds, low - std::min(low, m_LastHigh));
            m_ClosedHigh += (m_LastHigh - m_StartLow) + kCapMilliseconds;
            m_StartLow = low;
            m_StartHigh = high;
        }
        m_LastLow = low;
        m_LastHigh = high;
    }

    // The pump has counted at least / at most these seconds since Foreground.
    float AtLeast() const
    {
        const uint64_t open = m_LastLow > m_StartHigh ? m_LastLow - m_StartHigh : 0;
        return static_cast<float>(m_ClosedLow + open) * 0.001f;
    }
    float AtMost() const { return static_cast<float>(m_ClosedHigh + (m_LastHigh - m_StartLow)) * 0.001f; }

private:
    uint64_t m_ClosedLow = 0;
    uint64_t m_ClosedHigh = 0;
    uint64_t m_StartLow = 0;
    uint64_t m_StartHigh = 0;
    uint64_t m_LastLow = 0;
    uint64_t m_LastHigh = 0;
};
