/*
 * Drives the main loop in passes over one host. A pass handles host events, due timers, display
 * links, queued blocks and the end-of-pass hook in that order, then may wait until the next
 * deadline. Handlers can change the lists being walked, so each stage works from a snapshot or a
 * swapped-out list. The block queue has a mutex, while the timer and link lists are used without
 * one.
 */
#include "platform/uikit/RunLoop.h"

#include "platform/uikit/DisplayLink.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/detail/PointerSnapshot.h"

#include <algorithm>

namespace UIKit
{

RunLoop::RunLoop(Host& host) : m_Host(host)
{
}

RunLoop::~RunLoop()
{
    // Links are not owned here and may outlive the loop, so their pointer back to it is cleared.
    for (DisplayLink* link : m_DisplayLinks)
        link->m_Loop = nullptr;
}

void RunLoop::DispatchAsync(Block block)
{
    {
        std::lock_guard<std::mutex> lock(m_BlockMutex);
        m_Blocks.push_back(std::move(block));
    }
    // The block is queued before the wake, so a pass that follows the wake finds it.
    m_Host.Wake();
}

RunLoop::TimerId RunLoop::AddTimer(double delay, double interval, Block block)
{
    const TimerId id = m_NextTimerId++;
    // A negative delay counts as zero, and an interval of zero or less makes the timer fire once.
    m_Timers.push_back(Timer{id, Now() + std::max(0.0, delay), std::max(0.0, interval), std::move(block)});
    return id;
}

void RunLoop::CancelTimer(TimerId id)
{
    m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(), [id](const Timer& t) { return t.id == id; }),
                   m_Timers.end());
}

double RunLoop::Now() const
{
    return m_Host.Now();
}

void RunLoop::AddDisplayLink(DisplayLink* link)
{
    if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
        m_DisplayLinks.push_back(link);
}

void RunLoop::RemoveDisplayLink(DisplayLink* link)
{
    m_DisplayLinks.erase(std::remove(m_DisplayLinks.begin(), m_DisplayLinks.end(), link), m_DisplayLinks.end());
}

void RunLoop::FireTimers(double now)
{
    // Collect first: a timer's block may add or cancel timers.
    std::vector<TimerId> due;
    for (const Timer& t : m_Timers)
        if (t.fireTime <= now)
            due.push_back(t.id);
    // Earliest fire time goes first, and equal times go in the order the timers were added. The
    // lookups cannot fail, as no block has run since the ids were collected.
    std::sort(due.begin(), due.end(), [this](TimerId a, TimerId b) {
        auto fa = std::find_if(m_Timers.begin(), m_Timers.end(), [a](const Timer& t) { return t.id == a; });
        auto fb = std::find_if(m_Timers.begin(), m_Timers.end(), [b](const Timer& t) { return t.id == b; });
        return fa->fireTime != fb->fireTime ? fa->fireTime < fb->fireTime : a < b;
    });
    for (TimerId id : due)
    {
        auto it = std::find_if(m_Timers.begin(), m_Timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == m_Timers.end())
            continue;
        // The copy is needed because the erase below, or the block itself, may destroy the stored
        // one.
        Block block = it->block;
        // With a fire time of 1.0, an interval of 0.5 and now at 2.2, the block runs once and the
        // next fire time is 2.5.
        if (it->interval > 0.0)
        {
            // Late repeats are dropped rather than fired in a burst.
            while (it->fireTime <= now)
                it->fireTime += it->interval;
        }
        else
        {
            // Erased before its block runs, so a one-shot timer that cancels itself there finds
            // nothing to remove.
            m_Timers.erase(it);
        }
        block();
    }
}

void RunLoop::FireDisplayLinks(double now)
{
    const detail::PointerSnapshot<DisplayLink> links(m_DisplayLinks);
    for (DisplayLink* link : links)
    {
        // A target may remove or destroy other links.
        if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
            continue;
        if (!link->m_Paused && link->m_NextFire <= now)
            link->Tick(now);
    }
}

bool RunLoop::HasPendingBlocks() const
{
    std::lock_guard<std::mutex> lock(m_BlockMutex);
    return !m_Blocks.empty();
}

double RunLoop::NextDeadline() const
{
    // A negative value means that no timer or unpaused link is waiting.
    double deadline = -1.0;
    for (const Timer& t : m_Timers)
        if (deadline < 0.0 || t.fireTime < deadline)
            deadline = t.fireTime;
    for (const DisplayLink* link : m_DisplayLinks)
        if (!link->m_Paused && (deadline < 0.0 || link->m_NextFire < deadline))
            deadline = link->m_NextFire;
    return deadline;
}

bool RunLoop::RunOnce(bool mayWait)
{
    if (m_Stopped)
        return false;

    // The scratch lists keep their capacity from pass to pass; taken out while in use so
    // that a pass run from inside a handler gets lists of its own.
    std::vector<HostEvent> events;
    events.swap(m_EventScratch);
    m_Host.PollEvents(events);
    for (HostEvent& e : events)
    {
        if (m_EventHandler)
            m_EventHandler(e);
    }
    events.clear();
    m_EventScratch.swap(events);

    // Timers and links share one reading of the clock, so both judge what is due by the same
    // moment.
    const double now = Now();
    FireTimers(now);
    FireDisplayLinks(now);

    // Blocks dispatched while these run wait for the next pass, so a block that
    // re-dispatches itself cannot starve events and timers.
    std::vector<Block> blocks;
    blocks.swap(m_BlockScratch);
    {
        // The lock covers just the swap; holding it while blocks run would deadlock a block that
        // calls DispatchAsync.
        std::lock_guard<std::mutex> lock(m_BlockMutex);
        blocks.swap(m_Blocks);
    }
    for (Block& block : blocks)
        block();
    blocks.clear();
    m_BlockScratch.swap(blocks);

    if (m_EndOfPass)
        m_EndOfPass();

    // A stop requested by a handler takes effect here, after the rest of the pass has run.
    if (m_Stopped)
        return false;
    // Blocks queued during this pass skip the wait, so they run without delay in the next one.
    if (mayWait && !HasPendingBlocks())
        m_Host.WaitUntil(NextDeadline());
    return !m_Stopped;
}

void RunLoop::Run()
{
    while (RunOnce(true))
    {
    }
}

bool RunLoop::RunUntil(const std::function<bool()>& done, int maxPasses)
{
    // The condition is tested before each pass and once more after the last, so even a limit of
    // zero tests it once.
    for (int i = 0; i < maxPasses; ++i)
    {
        if (done())
            return true;
        if (!RunOnce(true))
            return done();
    }
    return done();
}

void RunLoop::Stop()
{
    m_Stopped = true;
    m_Host.Wake();
}

} // namespace UIKit
