/*
 * Maps each owner's address to a token and queues callbacks that carry the token they were posted
 * under. When a queued call comes due, it runs only if the map still holds that same token;
 * cancelling merely erases the entry and leaves the queue alone. CallbackGuard handles take the
 * same path under one shared key and put their own check inside the call.
 */
#include "source/talmor/core/Callbacks.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"

#include <cstdint>
#include <map>

namespace bml
{
namespace
{

struct LiveOwners
{
    lang::Mutex mutex;
    std::map<void*, uint64_t> tokens;
    uint64_t next = 1;
};

LiveOwners& liveOwners()
{
    // Never deleted, so posts and cancels made from static destructors still find it.
    static LiveOwners* owners = new LiveOwners();
    return *owners;
}

} // namespace

void postCallback(void* owner, const std::function<void()>& callback)
{
    postCallback(owner, 0.0f, callback);
}

void postCallback(void* owner, float delaySeconds, const std::function<void()>& callback)
{
    if (!callback)
        return;
    LiveOwners& owners = liveOwners();
    lang::Mutex::Lock lock(owners.mutex);
    auto found = owners.tokens.find(owner);
    // An owner's first post registers it. If it gets token 1, is cancelled and the address posts
    // again, the new token is 2, so calls queued under 1 are dropped.
    if (found == owners.tokens.end())
        found = owners.tokens.emplace(owner, owners.next++).first;
    const uint64_t token = found->second;
    lang::event::postDelay(delaySeconds, lang::event::getRunEvent(), std::function<void()>([owner, token, callback]() {
                               bool live = false;
                               {
                                   LiveOwners& current = liveOwners();
                                   lang::Mutex::Lock guard(current.mutex);
                                   const auto entry = current.tokens.find(owner);
                                   live = entry != current.tokens.end() && entry->second == token;
                               }
                               // The lock is released by now, so a long callback does not hold up
                               // other threads that post or cancel.
                               if (live)
                                   callback();
                           }));
}

void cancelCallbacks(void* owner)
{
    LiveOwners& owners = liveOwners();
    lang::Mutex::Lock lock(owners.mutex);
    owners.tokens.erase(owner);
}

void CallbackGuard::Handle::post(const std::function<void()>& callback) const
{
    if (!callback)
        return;
    // One key for every guarded call, never cancelled: the guard decides.
    static char guarded;
    const std::weak_ptr<const bool> alive = m_Alive;
    postCallback(&guarded,
                 [alive, callback]
                 {
                     if (!alive.expired())
                         callback();
                 });
}

} // namespace bml
