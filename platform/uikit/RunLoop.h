#pragma once
// The application's main run loop: host events, timers, display links and blocks
// dispatched to the main queue, in that order on each pass. Main thread only,
// except DispatchAsync, which any thread may call.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace UIKit
{

class DisplayLink;
class Host;
struct HostEvent;

class RunLoop
{
public:
    using Block = std::function<void()>;
    using TimerId = uint64_t;

    explicit RunLoop(Host& host);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Any thread: the block runs on the main thread in a later pass, in dispatch order.
    void DispatchAsync(Block block);
    // A timer firing after delay seconds, then every interval seconds when interval > 0.
    TimerId AddTimer(double delay, double interval, Block block);
    void CancelTimer(TimerId id);

    // One pass; with mayWait it then sleeps until the next timer, link tick, event or
    // dispatch. False once the loop was stopped.
    bool RunOnce(bool mayWait = true);
    // Passes until Stop.
    void Run();
    // Passes until done() holds (checked before each pass) or maxPasses ran; true when done.
    bool RunUntil(const std::function<bool()>& done, int maxPasses = 100000);
    void Stop();
    bool IsStopped() const { return m_Stopped; }

    // Host clock in seconds.
    double Now() const;
    Host& GetHost() const { return m_Host; }

    // Set by the application: who handles host events, and the work at the end of a pass.
    void SetEventHandler(std::function<void(HostEvent&)> handler) { m_EventHandler = std::move(handler); }
    void SetEndOfPassHandler(std::function<void()> handler) { m_EndOfPass = std::move(handler); }

private:
    friend class DisplayLink;
    void AddDisplayLink(DisplayLink* link);
    void RemoveDisplayLink(DisplayLink* link);
    void FireTimers(double now);
    void FireDisplayLinks(double now);
    bool HasPendingBlocks() const;
    double NextDeadline() const;

    struct Timer
    {
        TimerId id;
        double fireTime;
        double interval;
        Block block;
    };

    Host& m_Host;
    std::vector<Timer> m_Timers;
    std::vector<DisplayLink*> m_DisplayLinks;
    mutable std::mutex m_BlockMutex;
    std::vector<Block> m_Blocks;
    // Main thread: the lists a pass works on, kept for their capacity.
    std::vector<Block> m_BlockScratch;
    std::vector<HostEvent> m_EventScratch;
    std::function<void(HostEvent&)> m_EventHandler;
    std::function<void()> m_EndOfPass;
    TimerId m_NextTimerId = 1;
    bool m_Stopped = false;
};

} // namespace UIKit
