#include "Basalt/source/lang/Event.h"

#include "Basalt/source/lang/Mutex.h"

namespace lang
{
namespace event
{
namespace
{
struct Queue
{
    Mutex mutex;
    std::vector<std::pair<float, std::function<void()>>> incoming;
    std::vector<std::pair<float, std::function<void()>>> active;
    uint32_t resume = 0;
    // Passes of process now running; the run event's handler acts only inside one.
    int processing = 0;
};

Queue& queue()
{
    static Queue* instance = new Queue;
    return *instance;
}
} // namespace

namespace detail
{
int32_t nextEventId()
{
    static int32_t next = 1;
    return next++;
}

void enqueue(float delay, std::function<void()> function)
{
    Queue& q = queue();
    Mutex::Lock lock(q.mutex);
    q.incoming.emplace_back(delay, std::move(function));
}
} // namespace detail

const Event<void(std::function<void()>)>& getRunEvent()
{
    static const Event<void(std::function<void()>)> runEvent;
    return runEvent;
}

void process(float elapsed)
{
    Queue& q = queue();
    // The run event's handler is connected once, for the life of the queue, so a pass with
    // nothing due allocates nothing; it runs functions only while a pass is running, and
    // once however deep passes nest.
    static const Ptr<Link>* runner = new Ptr<Link>(listen(getRunEvent(),
                                                          [](const std::function<void()>& function)
                                                          {
                                                              if (queue().processing > 0)
                                                                  function();
                                                          }));
    (void)runner;
    struct Pass
    {
        int& depth;
        explicit Pass(int& d) : depth(d) { ++depth; }
        ~Pass() { --depth; }
    } pass(q.processing);
    {
        Mutex::Lock lock(q.mutex);
        for (auto& entry : q.incoming)
            q.active.push_back(std::move(entry));
        q.incoming.clear();
    }
    uint32_t j = q.resume;
    while (j < q.active.size())
    {
        q.resume = j + 1;
        auto& entry = q.active[j];
        entry.first -= elapsed;
        if (entry.first > 0.0f)
        {
            ++j;
            continue;
        }
        // Taken out before the call: the call may queue more and move the list; a due
        // entry is dropped after the pass either way.
        std::function<void()> function = std::move(entry.second);
        function();
        j = q.resume;
    }
    // A call that throws skips this: the next pass resumes after it and drops it here.
    std::erase_if(q.active, [](const auto& entry) { return !(entry.first > 0.0f); });
    if (q.active.empty() || q.resume + 1 >= q.active.size())
        q.resume = 0;
}
} // namespace event
} // namespace lang
