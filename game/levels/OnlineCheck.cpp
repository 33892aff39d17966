/*
 * Answers reachability requests in two stages, a host lookup on a detached thread and then a ping
 * coroutine on the main thread. RequestCheck either answers at once or adds the callback to
 * pendingCallbacks, and Finish empties that list. Update links the stages: it turns a failed
 * lookup into a false answer and starts the ping once an address has arrived. The thread shares
 * nothing but the reference-counted HostResolution record, so the component may be destroyed while
 * a lookup is still blocked.
 */
#include "game/levels/OnlineCheck.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Ping.h"
#include "managed/engine/Time.h"
#include "platform/foundation/URL.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/HostLookup.h"
#include "platform/runtime/Strings.h"

#include <atomic>
#include <thread>

namespace
{
// What the resolver thread hands to the main thread: the address is written once, before
// resolved is stored; running and failed are single atomic flags. One reference for the
// check, one for a resolver thread that may outlive it.
struct HostResolution
{
    std::atomic<int> refs{1};
    std::atomic<bool> running{false};
    std::atomic<bool> resolved{false};
    std::atomic<bool> failed{false};
    // Taken by the one resolver thread that writes the address (a reset check may start a
    // second while the first still waits for the resolver).
    std::atomic<bool> claimed{false};
    std::string address;

    void Release()
    {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
        // Check and thread may let go in either order.
        if (refs.fetch_sub(1) == 1)
            delete this;
    }
};

HostResolution* ResolutionOf(void* record)
{
    return static_cast<HostResolution*>(record);
}

void Answer(System::Delegate* callbacks, bool online)
{
    void* args[] = {&online};
    CloudDelegates::Raise(callbacks, args);
}

float Now()
{
    return ZozezEngine::Time::get_realtimeSinceStartup();
}
} // namespace

// The fallback cuts at the first colon or slash, so "host:80/path" gives "host"; with neither
// present, substr keeps the whole text.
std::string OnlineCheck::HostOf(const std::string& address)
{
    Foundation::URLParts parts;
    if (Foundation::ParseURL(address, parts) && !parts.host.empty())
        return parts.host;
    return address.substr(0, address.find_first_of(":/"));
}

void OnlineCheck::Awake()
{
    Singleton<OnlineCheck>::Awake();
    RefreshHostName();
}

void OnlineCheck::RefreshHostName()
{
    // The cloud glue may wake after this check: an empty host is taken again later.
    if (hostName != nullptr && hostName->Length() > 0)
        return;
    System::String* address = CloudServices::serverAddress;
    hostName = Managed::NewString(address != nullptr ? HostOf(Managed::ToUtf8(address)).c_str() : "");
}

void OnlineCheck::OnDestroy()
{
    // The thread is detached and cannot be joined here, so the check just drops its own reference;
    // a running resolver frees the record when it ends.
    if (m_Resolution != nullptr)
        ResolutionOf(m_Resolution)->Release();
    m_Resolution = nullptr;
}

bool OnlineCheck::ResolverRunning()
{
    return m_Resolution != nullptr && ResolutionOf(m_Resolution)->running.load(std::memory_order_acquire);
}

// Moves the thread's result into a managed string on the main thread, once; later calls return on
// the cached resolvedAddress.
bool OnlineCheck::get_IsResolved()
{
    if (resolvedAddress != nullptr && resolvedAddress->Length() > 0)
        return true;
    HostResolution* record = ResolutionOf(m_Resolution);
    // The acquire load pairs with the release store in ResolveHost: once resolved reads true,
    // address is completely written.
    if (record == nullptr || !record->resolved.load(std::memory_order_acquire))
        return false;
    resolvedAddress = Managed::NewString(record->address.c_str());
    return resolvedAddress->Length() > 0;
}

void OnlineCheck::StartResolver()
{
    if (m_Resolution == nullptr)
        m_Resolution = new HostResolution();
    HostResolution* record = ResolutionOf(m_Resolution);
    record->failed.store(false);
    // Set before the thread exists, so a second request in the same frame sees a running lookup
    // and starts no other.
    record->running.store(true, std::memory_order_release);
    // The thread's reference is taken here rather than inside the thread, since OnDestroy could
    // otherwise delete the record before the thread began.
    record->refs.fetch_add(1);
    // Copied to a native string on the main thread, so the resolver touches no managed object.
    std::string host = hostName != nullptr ? Managed::ToUtf8(hostName) : std::string();
    // The engine's ping measures IPv4 addresses only.
    std::thread([record, host = std::move(host)] { ResolveHost(record, host); }).detach();
}

void OnlineCheck::ResolveHost(void* resolution, const std::string& host)
{
    HostResolution* record = ResolutionOf(resolution);
    Managed::HostLookupResult result = Managed::LookUpHost(host, Managed::HostFamily::IPv4);
    if (result.status == Managed::HostLookupStatus::Found && !record->claimed.exchange(true))
    {
        record->address = result.addresses.front();
        record->resolved.store(true, std::memory_order_release);
    }
    else if (result.status != Managed::HostLookupStatus::Found)
        record->failed.store(true, std::memory_order_release);
    // Cleared after the result flags, so whoever sees the lookup ended can also see how it ended.
    // The record may be gone after the Release that follows.
    record->running.store(false, std::memory_order_release);
    record->Release();
}

void OnlineCheck::RequestCheck(OnlineCheckCallback* callback)
{
    if (callback == nullptr)
        return;
    RefreshHostName();
    if (hostName->Length() == 0)
    {
        // Nothing to reach: offline at once, without a lookup or a ping.
        online = false;
        Answer(callback, false);
        return;
    }
    // No address yet: the callback waits, and checkRequested makes Update start the ping when the
    // lookup succeeds.
    if (!get_IsResolved())
    {
        if (!ResolverRunning())
            StartResolver();
        checkRequested = true;
        pendingCallbacks = static_cast<OnlineCheckCallback*>(Managed::CombineDelegates(pendingCallbacks, callback));
        return;
    }
    if (!checkRunning)
    {
        const float now = Now();
        // With the last check at 20 s, a request at 28 s gets the stored result (8 <= 10), while
        // one at 31 s starts a new ping.
        if (now - lastCheckTime <= kResultSeconds)
        {
            Answer(callback, online);
            return;
        }
        // Added before the coroutine starts, so that check's Finish finds it in the list.
        pendingCallbacks = static_cast<OnlineCheckCallback*>(Managed::CombineDelegates(pendingCallbacks, callback));
        StartCoroutine(PingCheck(kPingTimeoutSeconds));
        lastCheckTime = now;
        return;
    }
    // A ping is already under way; the callback shares its result.
    pendingCallbacks = static_cast<OnlineCheckCallback*>(Managed::CombineDelegates(pendingCallbacks, callback));
}

void OnlineCheck::Start(OnlineCheckCallback* callback)
{
    OnlineCheck* check = get_Instance();
    if (!ZozezEngine::IsAlive(check))
        check = ZozezEngine::GameObject::New(LevelNames::kOnlineCheckObject)->AddComponent<OnlineCheck>();
    check->RequestCheck(callback);
}

void OnlineCheck::RemoveCallback(OnlineCheckCallback* callback)
{
    // Reads the stored instance and creates nothing: without a live check there is no waiting list
    // to remove from.
    OnlineCheck* check = instance;
    if (ZozezEngine::IsAlive(check))
        check->pendingCallbacks =
            static_cast<OnlineCheckCallback*>(Managed::RemoveDelegate(check->pendingCallbacks, callback));
}

void OnlineCheck::ResetState()
{
    checkRunning = false;
    // Lets a new lookup start while the old thread is still blocked; claimed then keeps the two
    // from both writing address.
    if (m_Resolution != nullptr)
        ResolutionOf(m_Resolution)->running.store(false);
    online = false;
    lastCheckTime = -1.0F;
}

void OnlineCheck::OnAppStateChanged(bool active)
{
    if (active)
        checkRequested = true;
}

// exchange consumes the failure, so one failed lookup is answered once and not again in the next
// frame.
void OnlineCheck::Update()
{
    // A lookup that found nothing answers the requests that waited for it.
    if (HostResolution* record = ResolutionOf(m_Resolution); record != nullptr && record->failed.exchange(false))
    {
        checkRequested = false;
        Finish(false);
    }
    // checkRequested stays set until PingCheck ends, so checkRunning is what prevents a second
    // ping meanwhile.
    if (checkRequested && get_IsResolved() && !checkRunning)
        StartCoroutine(PingCheck(kPingTimeoutSeconds));
    if (!periodic)
        return;
    const float now = Now();
    if (now - lastCheckTime < kResultSeconds)
        return;
    if (get_IsResolved())
    {
        if (!checkRunning)
        {
            StartCoroutine(PingCheck(kPingTimeoutSeconds));
            lastCheckTime = now;
        }
        return;
    }
    if (!ResolverRunning())
        StartResolver();
}

void OnlineCheck::Finish(bool success)
{
    // Taken first: a callback that asks again joins the list answered below, not a lost one.
    OnlineCheckCallback* waiting = pendingCallbacks;
    pendingCallbacks = nullptr;
    // The status handler and the first round of callbacks run before online changes, so they have
    // to use their argument, not get_IsOnline.
    if (success != online && statusHandler != nullptr)
        Answer(statusHandler, success);
    Answer(waiting, success);
    online = success;
    while (pendingCallbacks != nullptr)
    {
        waiting = pendingCallbacks;
        pendingCallbacks = nullptr;
        Answer(waiting, success);
    }
}

Managed::Enumerator OnlineCheck::PingCheck(float timeout)
{
    const float start = Now();
    checkRunning = true;
    ZozezEngine::Ping* ping = ZozezEngine::Ping::New(resolvedAddress);
    // Gives the engine a frame between polls. Real time is used, so a changed game time scale does
    // not stretch the time-out.
    while (!ping->get_isDone() && Now() - start < timeout)
        co_yield nullptr;
    // A reply in under a millisecond (loopback) reads 0 and counts.
    Finish(ping->get_isDone() && float(ping->get_time()) >= 0.0F);
    // The reply time is read before this point, as the ping is given up here.
    ping->DestroyPing();
    // Cleared after Finish: a callback that requests again during Finish joins pendingCallbacks
    // instead of starting a nested ping.
    checkRunning = false;
    checkRequested = false;
}
