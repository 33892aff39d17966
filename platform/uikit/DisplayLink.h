#pragma once
// A timer tied to the screen refresh: once added to a run loop it calls its target
// every frameInterval refreshes while not paused. Main thread only; the link removes
// itself from its loop when destroyed.

#include <cstdint>
#include <functional>

namespace UIKit
{

class RunLoop;

class DisplayLink
{
public:
    using Target = std::function<void(DisplayLink&)>;

    explicit DisplayLink(Target target);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Starts ticking on the loop; a link belongs to at most one loop.
    void AddToRunLoop(RunLoop& loop);
    // Leaves the loop for good; the target is never called again.
    void Invalidate();

    // Refreshes between ticks; values below 1 are taken as 1.
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    // Host time of the latest tick, and the length of one refresh in seconds.
    double GetTimestamp() const { return m_Timestamp; }
    double GetDuration() const;
    uint64_t GetTickCount() const { return m_TickCount; }

private:
    friend class RunLoop;
    double Period() const { return GetDuration() * m_FrameInterval; }
    void Tick(double now);

    Target m_Target;
    RunLoop* m_Loop = nullptr;
    double m_NextFire = 0.0;
    double m_Timestamp = 0.0;
    uint64_t m_TickCount = 0;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Invalidated = false;
};

} // namespace UIKit
