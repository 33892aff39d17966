#include "platform/uikit/DisplayLink.h"

#include "platform/uikit/Host.h"
#include "platform/uikit/RunLoop.h"

namespace UIKit
{

DisplayLink::DisplayLink(Target target) : m_Target(std::move(target))
{
}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

void DisplayLink::AddToRunLoop(RunLoop& loop)
{
    if (m_Invalidated || m_Loop == &loop)
        return;
    if (m_Loop)
        m_Loop->RemoveDisplayLink(this);
    m_Loop = &loop;
    m_NextFire = loop.Now() + Period();
    loop.AddDisplayLink(this);
}

void DisplayLink::Invalidate()
{
    if (m_Loop)
        m_Loop->RemoveDisplayLink(this);
    m_Loop = nullptr;
    m_Invalidated = true;
    m_Target = nullptr;
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void DisplayLink::SetPaused(bool paused)
{
    if (m_Paused && !paused && m_Loop)
    {
        // A link resumed after its slot has passed ticks at the next pass, not in a burst.
        const double now = m_Loop->Now();
        if (m_NextFire < now)
            m_NextFire = now;
    }
    m_Paused = paused;
}

double DisplayLink::GetDuration() const
{
    const int rate = m_Loop ? m_Loop->GetHost().GetRefreshRate() : 60;
    return 1.0 / (rate > 0 ? rate : 60);
}

void DisplayLink::Tick(double now)
{
    const double period = Period();
    m_Timestamp = now;
    while (m_NextFire <= now)
        m_NextFire += period;
    ++m_TickCount;
    if (m_Target)
    {
        // The target may invalidate or destroy the link; keep the callable alive.
        Target target = m_Target;
        target(*this);
    }
}

} // namespace UIKit
