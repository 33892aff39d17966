/*
 * Fetches an ad on a detached thread and moves it through ready, shown and closed or expired on
 * the main thread. Load builds the request and hands the answer to Finish, which sets the state,
 * may queue Expire and then calls loaded. Present needs the ready state that Finish sets, and
 * UserClosed the shown state that Present sets. Queued work holds weak pointers, so an ad released
 * meanwhile gets no report. A mutex guards the server address; the list of presented ads has no
 * lock and stays on the main thread.
 */
#include "platform/adnetworks/NetworkAd.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/util/JSON.h"
#include "platform/foundation/SyncRequest.h"
#include "platform/objc/ObjectRuntime.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>

namespace AdNetworks
{

namespace
{
// Any thread: the block runs on the main thread in the next pass of the framework's deferred
// calls (lang::event::process).
void PostToMain(std::function<void()> block)
{
    lang::event::post(lang::event::getRunEvent(), std::move(block));
}

std::mutex& serverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& server()
{
    static std::string url;
    return url;
}

// Weak pointers in the order of Present calls: being on screen does not keep an ad alive, and a
// dead entry stays until the next close sweeps it out.
std::vector<std::weak_ptr<NetworkAd>>& presented()
{
    static std::vector<std::weak_ptr<NetworkAd>> ads;
    return ads;
}

// Keeps letters, digits and -_.~ and escapes each other byte: "a b&c" becomes "a%20b%26c". The
// bytes are read as unsigned because std::isalnum is undefined for most negative values.
std::string queryEscape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

const char* kindName(AdKind kind)
{
    switch (kind)
    {
    case AdKind::kBanner:
        return "banner";
    case AdKind::kInterstitial:
        return "interstitial";
    case AdKind::kVideo:
        return "video";
    }
    return "banner";
}
} // namespace

void SetServer(const std::string& baseUrl)
{
    std::lock_guard<std::mutex> lock(serverMutex());
    server() = baseUrl;
}

std::string GetServer()
{
    // The copy is made under the lock, so the caller can go on using it while another thread sets
    // a new address.
    std::lock_guard<std::mutex> lock(serverMutex());
    return server();
}

NetworkAd::NetworkAd(std::string network, AdKind kind, std::string account, std::string zone)
    : m_Network(std::move(network)), m_Kind(kind), m_Account(std::move(account)), m_Zone(std::move(zone))
{
}

std::shared_ptr<NetworkAd> NetworkAd::Make(const std::string& network, AdKind kind, const std::string& account,
                                           const std::string& zone)
{
    // The constructor is private, out of std::make_shared's reach. Ownership by a shared pointer
    // is required, since shared_from_this throws without one.
    return std::shared_ptr<NetworkAd>(new NetworkAd(network, kind, account, zone));
}

void NetworkAd::Load()
{
    // A call during a fetch is dropped; the running fetch's outcome serves both.
    if (m_Loading)
        return;
    m_Ready = false;
    ++m_Loads;
    const std::string base = GetServer();
    std::weak_ptr<NetworkAd> weak = weak_from_this();
    if (base.empty())
    {
        // Posted instead of called, so that loaded runs after Load has returned, as it does for a
        // real fetch.
        PostToMain(
            [weak]
            {
                if (std::shared_ptr<NetworkAd> self = weak.lock())
                {
                    self->m_ErrorCode = kErrorNoFill;
                    self->Finish(false, 0, 0, std::string(), "No ad network configured", 0);
                }
            });
        return;
    }
    m_Loading = true;
    Foundation::SyncRequest request;
    request.url = base + "/" + queryEscape(m_Network) + "/ad?account=" + queryEscape(m_Account) +
                  "&zone=" + queryEscape(m_Zone) + "&kind=" + kindName(m_Kind);
    for (const auto& [name, value] : m_Parameters)
        request.url += "&" + queryEscape(name) + "=" + queryEscape(value);
    request.timeoutMilliseconds = 15000;
    // The thread works on a copy of the request and touches no member. A strong pointer here would
    // keep an unwanted ad alive until the request ended.
    std::thread(
        [weak, request]
        {
            Foundation::SyncResponse response;
            const Foundation::SyncResult result = Foundation::PerformSyncRequest(request, response);
            bool available = false;
            int width = 0;
            int height = 0;
            std::string click;
            std::string error = result.description;
            int code = kErrorNetwork;
            int expires = 0;
            if (result.failure == Foundation::SyncFailure::None && response.status == 200)
            {
                try
                {
                    util::JSON answer;
                    answer.parse(response.body);
                    // Fields may be missing: without "available" the answer counts as no fill, and
                    // without "code" it gets kErrorNoFill.
                    available = answer.hasKey("available") && answer.getBool("available");
                    width = answer.hasKey("width") ? answer.getInt("width") : 0;
                    height = answer.hasKey("height") ? answer.getInt("height") : 0;
                    click = answer.hasKey("click") ? answer.getString("click") : std::string();
                    code = answer.hasKey("code") ? answer.getInt("code") : kErrorNoFill;
                    expires = answer.hasKey("expiresSeconds") ? answer.getInt("expiresSeconds") : 0;
                    if (!available)
                        error = "No fill";
                }
                catch (const std::exception& e)
                {
                    error = e.what();
                    code = kErrorServer;
                }
            }
            else if (error.empty())
            {
                // Reached when the request left no description: a status of 503 gives "Ad server
                // answered 503".
                error = "Ad server answered " + std::to_string(response.status);
                code = kErrorServer;
            }
            PostToMain(
                [weak, available, width, height, click, error, code, expires]
                {
                    if (std::shared_ptr<NetworkAd> self = weak.lock())
                    {
                        self->m_ErrorCode = available ? 0 : code;
                        self->Finish(available, width, height, click, error, expires);
                    }
                });
        })
        .detach();
}

void NetworkAd::Finish(bool available, int width, int height, const std::string& clickUrl, const std::string& error,
                       int expiresSeconds)
{
    // Cleared before loaded is called, so that the callback can start the next Load.
    m_Loading = false;
    m_Ready = available;
    m_Width = width;
    m_Height = height;
    m_ClickUrl = clickUrl;
    if (available && expiresSeconds > 0)
    {
        std::weak_ptr<NetworkAd> weak = weak_from_this();
        const int load = m_Loads;
        lang::event::detail::enqueue(static_cast<float>(expiresSeconds),
                                     [weak, load]
                                     {
                                         if (std::shared_ptr<NetworkAd> self = weak.lock())
                                             self->Expire(load);
                                     });
    }
    // Called through a copy, because the callback may set or clear m_Callbacks and would otherwise
    // destroy itself while running.
    const auto loaded = m_Callbacks.loaded;
    if (loaded)
        loaded(available, available ? std::string() : error);
}

void NetworkAd::Expire(int load)
{
    // After a second fetch, the first ad's timer arrives with 1 while m_Loads is 2, and is
    // ignored. A shown ad no longer expires.
    if (load != m_Loads || !m_Ready || m_Shown)
        return;
    m_Ready = false;
    const auto expired = m_Callbacks.expired;
    if (expired)
        expired();
}

bool NetworkAd::Present()
{
    if (!m_Ready || m_Shown)
        return false;
    m_Shown = true;
    m_Ready = false;
    presented().push_back(weak_from_this());
    std::shared_ptr<NetworkAd> keep = shared_from_this();
    if (m_Kind == AdKind::kBanner && m_Callbacks.sizeChanged)
        m_Callbacks.sizeChanged(m_Width, m_Height);
    const auto shown = m_Callbacks.shown;
    if (shown)
        shown();
    return true;
}

void NetworkAd::Dismiss()
{
    UserClosed(false);
}

void NetworkAd::UserClicked()
{
    if (!m_Shown)
        return;
    const auto clicked = m_Callbacks.clicked;
    if (clicked)
        clicked();
}

void NetworkAd::UserClosed(bool completed)
{
    // A second close, or a Dismiss after the viewer's close, stops here, so hidden runs once per
    // showing.
    if (!m_Shown)
        return;
    m_Shown = false;
    // The hidden callback may drop the last owner, as ZozezAds::Fetch can; without this pointer
    // the ad would be destroyed inside its own method.
    std::shared_ptr<NetworkAd> keep = shared_from_this();
    auto& ads = presented();
    ads.erase(std::remove_if(ads.begin(), ads.end(),
                             [this](const std::weak_ptr<NetworkAd>& ad)
                             {
                                 std::shared_ptr<NetworkAd> live = ad.lock();
                                 return !live || live.get() == this;
                             }),
              ads.end());
    const auto hidden = m_Callbacks.hidden;
    if (hidden)
        hidden(completed);
}

std::vector<std::shared_ptr<NetworkAd>> NetworkAd::Presented()
{
    // A separate list of strong pointers lets the caller close ads while walking it, though
    // UserClosed changes the underlying one.
    std::vector<std::shared_ptr<NetworkAd>> live;
    for (const auto& ad : presented())
        if (std::shared_ptr<NetworkAd> shown = ad.lock())
            live.push_back(shown);
    return live;
}

} // namespace AdNetworks
