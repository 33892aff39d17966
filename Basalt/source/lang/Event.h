#pragma once
// Publish and subscribe with function callbacks, and the deferred-call queue.
// listen, links, call and process belong to the main thread; post and postDelay may be
// called from any thread and hand their call to the next process pass.

#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace lang
{
namespace event
{
namespace detail
{
int32_t nextEventId();
} // namespace detail

template <class Signature> class Event
{
public:
    Event() : m_Id(detail::nextEventId()) {}
    // Events compare by identity: a copy is the same event, a new one another.
    bool operator==(const Event& other) const { return m_Id == other.m_Id; }
    bool operator<(const Event& other) const { return m_Id < other.m_Id; }

private:
    int32_t m_Id;
};

// One subscription; dropping the last reference disconnects it.
class Link : public Object
{
public:
    enum Status : int32_t
    {
        CONNECTED = 0,
        DISCONNECTED = 1,
        HANDLER_GONE = 2,
    };
    using Control = std::function<Status(Link*, Status)>;

    explicit Link(const Control& control) : m_Control(control) {}
    ~Link() override
    {
        if (m_Control)
            m_Status = m_Control(this, DISCONNECTED);
    }
    void connect() { m_Status = m_Control(this, CONNECTED); }
    void disconnect() { m_Status = m_Control(this, DISCONNECTED); }
    Status getStatus() const { return m_Status; }
    void invalidate() { m_Status = HANDLER_GONE; }

private:
    Control m_Control;
    Status m_Status = DISCONNECTED;
};

namespace detail
{
template <class Signature> class EventHandle : public Object
{
public:
    EventHandle(Link* link, const std::function<Signature>& handler) : link(link), handler(handler) {}
    ~EventHandle() override
    {
        if (link != nullptr)
            link->invalidate();
    }
    void disable()
    {
        link = nullptr;
        handler = nullptr;
    }
    Link* link;
    std::function<Signature> handler;
};

template <class Signature> struct StorageState
{
    std::vector<Ptr<EventHandle<Signature>>> handlers;
    int32_t state = 0; // 0 idle, 1 calling, 2 calling and a handler was removed
};

template <class Signature> StorageState<Signature>* getStorage(const Event<Signature>& event, bool create)
{
    static std::map<Event<Signature>, StorageState<Signature>> storage;
    auto found = storage.find(event);
    if (found != storage.end())
        return &found->second;
    if (!create)
        return nullptr;
    return &storage[event];
}

// Appends a call to the incoming list; any thread.
void enqueue(float delay, std::function<void()> function);
} // namespace detail

template <class Signature, class Handler> Ptr<Link> listen(const Event<Signature>& event, Handler handler)
{
    detail::StorageState<Signature>* storage = detail::getStorage(event, true);
    std::function<Signature> function(std::move(handler));
    Ptr<Link> link(new Link([storage, function](Link* self, Link::Status request) -> Link::Status {
        const Link::Status status = self->getStatus();
        if (request == Link::CONNECTED && status == Link::DISCONNECTED)
        {
            storage->handlers.push_back(Ptr<detail::EventHandle<Signature>>(
                new detail::EventHandle<Signature>(self, function)));
            return Link::CONNECTED;
        }
        if (request == Link::DISCONNECTED && status == Link::CONNECTED)
        {
            auto& handlers = storage->handlers;
            for (size_t i = 0; i < handlers.size(); ++i)
            {
                if (handlers[i]->link != self)
                    continue;
                if (storage->state != 0)
                {
                    handlers[i]->disable();
                    storage->state = 2;
                }
                else
                    handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            return Link::DISCONNECTED;
        }
        return status;
    }));
    link->connect();
    return link;
}

// Runs the event's handlers now, on the calling thread, with copies of the arguments.
template <class... P, class... A> void call(const Event<void(P...)>& event, A&&... arguments)
{
    using Signature = void(P...);
    detail::StorageState<Signature>* storage = detail::getStorage(event, false);
    if (storage == nullptr)
        return;
    // A call made from a handler runs inside the outer one: only the outermost call sweeps
    // and goes back to idle, on every way out, a throwing handler's included.
    const bool outermost = storage->state == 0;
    struct Finish
    {
        detail::StorageState<Signature>* storage;
        bool outermost;
        ~Finish()
        {
            if (outermost)
                storage->state = 0;
        }
    } finish{storage, outermost};
    if (outermost)
        storage->state = 1;
    const size_t count = storage->handlers.size();
    // A nested call of the same event may have erased disabled handles, so the list can
    // be shorter than it was.
    for (size_t i = 0; i < count && i < storage->handlers.size(); ++i)
    {
        Ptr<detail::EventHandle<Signature>> handle = storage->handlers[i];
        if (handle->link == nullptr)
            continue;
        // A handler that ends its own subscription empties the handle's function while it
        // runs: it runs as a copy, so its captures live until it returns.
        const std::function<Signature> handler = handle->handler;
        handler(arguments...);
    }
    // Handles disabled during the call go once it has run through.
    if (outermost && storage->state == 2)
        std::erase_if(storage->handlers, [](const auto& handle) { return handle->link == nullptr; });
}

// Queues a call of the event with copies of the arguments, for the next process pass.
template <class... P, class... A> void postDelay(float delay, const Event<void(P...)>& event, A&&... arguments)
{
    detail::enqueue(delay, [event, values = std::make_tuple(std::decay_t<P>(std::forward<A>(arguments))...)]() {
        std::apply([&event](const auto&... v) { call(event, v...); }, values);
    });
}

template <class... P, class... A> void post(const Event<void(P...)>& event, A&&... arguments)
{
    postDelay(0.0f, event, std::forward<A>(arguments)...);
}

// The event whose posted functions process runs.
const Event<void(std::function<void()>)>& getRunEvent();

// Runs the queued calls that are due after elapsed seconds; main thread only.
void process(float elapsed);
} // namespace event
} // namespace lang
