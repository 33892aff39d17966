#pragma once
// Delivery of worker results to the main thread: a posted callback runs inside
// bml::Cloud::update, only while its owner is registered. Each owner's registration is a
// fresh token, so callbacks queued for a cancelled owner stay dropped even when a new
// owner later lives at the same address. Any thread may post or cancel.

#include <functional>
#include <memory>
#include <utility>

namespace bml
{

void postCallback(void* owner, const std::function<void()>& callback);
void postCallback(void* owner, float delaySeconds, const std::function<void()>& callback);
// Owners call this in their destructors; their queued callbacks are then dropped.
void cancelCallbacks(void* owner);

// For an owner whose answers come from threads it does not stop before it goes (a
// platform's completion, a detached thread): a post for its address after its cancel would
// register the dead address again. The owner keeps a guard as a member; each request takes
// a handle on the main thread and posts through it from any thread. The call runs on the
// main thread only while the guard lives, that is while its owner (destroyed on the main
// thread) does.
class CallbackGuard
{
public:
    class Handle
    {
    public:
        void post(const std::function<void()>& callback) const;

    private:
        friend class CallbackGuard;
        explicit Handle(std::weak_ptr<const bool> alive) : m_Alive(std::move(alive)) {}
        std::weak_ptr<const bool> m_Alive;
    };

    CallbackGuard() = default;
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

    Handle handle() const { return Handle(m_Alive); }

private:
    std::shared_ptr<const bool> m_Alive = std::make_shared<const bool>(true);
};

} // namespace bml
