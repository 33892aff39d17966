/*
 * Runs the channel's cloud requests, each as a job on its own thread that waits for the reply and
 * then posts its result. A public call gathers the configuration values on the calling thread,
 * binds them into a static job function and passes it to start; the job never touches the
 * ChannelRequests object. Front address, video and new-item jobs report through deliver, which
 * drops the callback once the object's destructor has set the shared cancellation flag. Tracking
 * calls post through the run event instead and outlive the object. Within a job, a failed step
 * throws, and the catch at its end turns that into onFailure.
 */
#include "external/Reels/source/channel/ChannelRequests.h"

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelSettings.h"
#include "external/Reels/source/channel/ChannelTypes.h"
#include "external/Reels/source/channel/ChannelUtils.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Format.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "Basalt/source/pf/Locale.h"
#include "Basalt/source/util/JSON.h"
#include "external/Reels/source/channel/ChannelPlatform.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Request.h"
#include "source/talmor/core/ServiceRequest.h"

#include <atomic>
#include <exception>
#include <string_view>

namespace channel
{

// Owned jointly by the requests object, its jobs and their queued callbacks, so the flag can still
// be read after the object is gone. Its address also serves as the key under which callbacks are
// posted and cancelled.
struct ChannelRequests::Shared
{
    // Atomic because the destructor writes it while job threads read it.
    std::atomic<bool> cancelled{false};
};

// Configuration and device values copied on the calling thread, so that a job has no need of the
// borrowed configuration, which may change or go while the job runs.
struct ChannelRequests::Snapshot
{
    std::string service;
    std::string version;
    std::string osVersion;
    std::string model;
    // Width and height are kept as text, ready to be request parameters.
    std::string width;
    std::string height;
    std::string gamingGroup;
    bool gamingEnabled = false;
};

namespace
{
using Shared = ChannelRequests::Shared;

// Runs on the main thread only while the requests object lives; cancellation is final.
void deliver(const std::shared_ptr<Shared>& shared, std::function<void()> call)
{
    // Spares a post that would come to nothing. The flag may still be set just after this test, so
    // the posted callback tests it again.
    if (shared->cancelled)
        return;
    // The callback captures the shared state as well as using its address as key, so that address
    // cannot be reused by another object while the callback is queued.
    bml::postCallback(shared.get(), [shared, call = std::move(call)] {
        if (!shared->cancelled && call)
            call();
    });
}

// The detour through double loses nothing, since a double holds every int32_t exactly.
std::string number(int32_t value) { return lang::Format("{0}", static_cast<double>(value)).format(); }

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A tracking address's path as it stands: what a path may hold (its "/", its escapes and
// the characters allowed unescaped) is kept, anything else escaped, so an address that
// is already encoded is not encoded twice and no control character reaches the request.
std::string keepPath(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < path.size(); ++i)
    {
        // Unsigned, because a byte of 0x80 or more could be negative as a plain char and would
        // then give a wrong index into kHex below.
        const unsigned char c = static_cast<unsigned char>(path[i]);
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
        // A "%" counts as an escape only with two hex digits after it: "%2F" stays as it is, while
        // the "%" of "100%" becomes "%25". The bound keeps both look-ahead reads inside the
        // string; the digits themselves pass as allowed characters in the next rounds.
        const bool escape = c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2]);
        // Other bytes become "%" and two hex digits, high half first: a space, 0x20, gives "%20".
        // A "?" is not in the allowed set either and gives "%3F", so a kept path cannot begin a
        // query.
        if (allowed || escape)
            out += static_cast<char>(c);
        else
            out += std::string{'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

std::string groupVideosPath(const std::string& groupId, const std::string& gamingGroup, bool gamingEnabled)
{
    // Tested first, so the gaming path wins if the gaming group and the default group have the
    // same id. With gaming disabled, the gaming group's id is treated like that of another group.
    if (gamingEnabled && groupId == gamingGroup)
        return text::kPathGaming;
    if (groupId == text::kDefaultGroup)
        return text::kPathContent;
    return bml::percentEncode(groupId) + text::kPathGroup;
}
} // namespace

ChannelRequests::ChannelRequests(ChannelConfig* config, bml::IdentityBase* identity)
    : m_Config(config), m_Identity(identity), m_Shared(std::make_shared<Shared>())
{
    // A throw here means the destructor never runs, which is fine as no job has been started and
    // no callback posted yet.
    if (!config)
        throw bml::Exception("ChannelRequests::ChannelRequests: Invalid 'config' argument.", -1);
    if (!identity)
        throw bml::Exception("ChannelRequests::ChannelRequests: Invalid 'identity' in config.", -1);
}

ChannelRequests::~ChannelRequests()
{
    // The flag goes up before the queued callbacks are cancelled. A job that passed its first test
    // earlier may still post afterwards, and that callback then finds the flag set and does
    // nothing.
    m_Shared->cancelled = true;
    bml::cancelCallbacks(m_Shared.get());
}

ChannelRequests::Snapshot ChannelRequests::snapshot() const
{
    pf::DeviceInfo device;
    const auto params = m_Config->getParams();
    Snapshot s;
    s.service = m_Config->getServiceName();
    s.version = m_Config->getServiceVersion();
    s.osVersion = device.getOSVersion();
    s.model = device.getModel();
    s.width = number(params.width);
    s.height = number(params.height);
    s.gamingGroup = m_Config->getGvcGroupId();
    s.gamingEnabled = m_Config->isGvcEnabled();
    return s;
}

// Used by the video and new-item requests. Tracking calls go without it and send only the fields
// of their own address.
void ChannelRequests::addDeviceParameters(bml::ServiceRequest& request, const Snapshot& s)
{
    request.addParameter({"on", "iOS"});
    request.addParameter({"ov", s.osVersion});
    request.addParameter({"dm", s.model});
    request.addParameter({"sw", s.width});
    request.addParameter({"sh", s.height});
}

// The bound job carries the identity as a bare pointer, so the thread's functor adds a counted
// reference, taken here on the calling thread before the job can begin. If making the thread
// throws, onFailure goes through deliver, and so depends on this object living, even for tracking
// calls.
void ChannelRequests::start(const VoidCallback& onFailure, const lang::Functor& job) const
{
    try
    {
        // The job holds the identity until it ends, whoever else lets it go meanwhile.
        lang::Ptr<lang::Thread> thread(new lang::Thread(
            lang::Functor([job, identity = lang::Ptr<bml::IdentityBase>(m_Identity)] { job(); }), false));
    }
    catch (const std::exception&)
    {
        // No thread for the request: it fails as a refused request would.
        deliver(m_Shared, onFailure);
    }
}

std::string ChannelRequests::getChannelFrontBaseUrl() const
{
    std::string locale = m_Config->getParams().locale;
    // The configured locale comes first, then the device's first preferred language, then a fixed
    // default.
    if (locale.empty())
    {
        pf::Locale device;
        const auto languages = device.getPreferedLanguages();
        locale = languages.empty() ? "en_EN" : languages.front();
    }
    // The query is opened here, so whatever is appended later must start with "&", as
    // getChannelFrontUrlRequest does.
    return m_Config->getFrontUrl() + "?" + m_Config->getDeviceQuery() + "&locale=" + bml::percentEncode(locale);
}

void ChannelRequests::getChannelFrontUrl(const std::string& groupId, const TextCallback& onSuccess,
                                         const VoidCallback& onFailure)
{
    // The base address is built before the thread starts because it reads the configuration.
    start(onFailure, lang::Functor(&ChannelRequests::getChannelFrontUrlRequest, m_Shared, getChannelFrontBaseUrl(),
                                   m_Identity, groupId, onSuccess, onFailure));
}

void ChannelRequests::getChannelFrontUrlRequest(std::shared_ptr<Shared> shared, std::string address,
                                                bml::IdentityBase* identity, std::string groupId,
                                                TextCallback onSuccess, VoidCallback onFailure)
{
    try
    {
        const std::string url = address + "&bundleId=" + bml::percentEncode(getBundleIdentifier()) + "&groupId=" +
                                bml::percentEncode(groupId);
        // Called for its effect alone; the returned token is dropped. If it throws, the caller
        // gets onFailure and no address.
        identity->getValidAccessToken(0);
        deliver(shared, [onSuccess, url] {
            if (onSuccess)
                onSuccess(url);
        });
    }
    catch (const std::exception&)
    {
        deliver(shared, onFailure);
    }
}

void ChannelRequests::getVideos(const std::string& groupId, const TextCallback& onSuccess,
                                const VoidCallback& onFailure)
{
    // An empty video id asks for the group's whole list.
    getVideo(std::string(), groupId, onSuccess, onFailure);
}

void ChannelRequests::getVideo(const std::string& videoId, const std::string& groupId, const TextCallback& onSuccess,
                               const VoidCallback& onFailure)
{
    start(onFailure, lang::Functor(&ChannelRequests::getVideosRequest, m_Shared, snapshot(), videoId, groupId,
                                   m_Identity, onSuccess, onFailure));
}

void ChannelRequests::getVideosRequest(std::shared_ptr<Shared> shared, Snapshot s, std::string videoId,
                                       std::string groupId, bml::IdentityBase* identity, TextCallback onSuccess,
                                       VoidCallback onFailure)
{
    try
    {
        std::string path = groupVideosPath(groupId, s.gamingGroup, s.gamingEnabled);
        // Without a video id the path stays that of the list; with one, the encoded id becomes its
        // last segment.
        if (!videoId.empty())
            path += "/" + bml::percentEncode(videoId);
        bml::ServiceRequest request(s.service, s.version, path);
        addDeviceParameters(request, s);
        const net::HttpResponse response = bml::HttpCloudClient().get(identity, request, 0);
        // Any code but 200 is a failure, other 2xx codes included. The body serves only as the
        // exception's text, and onFailure carries no reason to the caller.
        if (response.code != 200)
            throw bml::Exception(response.body);
        deliver(shared, [onSuccess, body = response.body] {
            if (onSuccess)
                onSuccess(body);
        });
    }
    catch (const std::exception&)
    {
        deliver(shared, onFailure);
    }
}

void ChannelRequests::getNewItemCount(const std::string& groupId, const std::string& since,
                                      const CountCallback& onSuccess, const VoidCallback& onFailure)
{
    const Snapshot s = snapshot();
    // The gaming group is skipped here whether or not gaming is enabled, unlike in
    // groupVideosPath. The snapshot is taken first because it supplies that group's id.
    if (groupId.empty() || groupId == s.gamingGroup)
        return;
    start(onFailure, lang::Functor(&ChannelRequests::getNewItemCountRequest, m_Shared, s, groupId, since, m_Identity,
                                   onSuccess, onFailure));
}

void ChannelRequests::getNewItemCountRequest(std::shared_ptr<Shared> shared, Snapshot s, std::string groupId,
                                             std::string since, bml::IdentityBase* identity, CountCallback onSuccess,
                                             VoidCallback onFailure)
{
    try
    {
        const std::string path = groupId == text::kDefaultGroup ? std::string(text::kPathNewContent)
                                                                : bml::percentEncode(groupId) + text::kPathGroupNew;
        bml::ServiceRequest request(s.service, s.version, path);
        request.addParameter({"fromEpoch", since});
        addDeviceParameters(request, s);
        const net::HttpResponse response = bml::HttpCloudClient().get(identity, request, 0);
        if (response.code != 200)
            throw bml::Exception(response.body);
        util::JSON reply;
        reply.parse(response.body);
        // A reply without a numeric "newItems" counts as success with 0 new items, whereas a parse
        // that throws ends in onFailure.
        const int count = reply.hasNumber("newItems") ? reply.getInt("newItems") : 0;
        deliver(shared, [onSuccess, count] {
            if (onSuccess)
                onSuccess(count);
        });
    }
    catch (const std::exception&)
    {
        deliver(shared, onFailure);
    }
}

std::string ChannelRequests::appendEvent(const std::string& url, const std::string& event)
{
    // The address must already have a query, as the event is joined with "&": "play?id=7" and
    // "start" give "play?id=7&event=start". The event is added unescaped, so it must not contain
    // "&" or "=", at which callUrlRequest splits.
    return url + "&event=" + event;
}

void ChannelRequests::callUrlWithEvent(const std::string& url, const std::string& event,
                                       const VoidCallback& onSuccess, const VoidCallback& onFailure)
{
    callUrl(appendEvent(url, event), onSuccess, onFailure);
}

void ChannelRequests::callUrl(const std::string& url, const VoidCallback& onSuccess, const VoidCallback& onFailure)
{
    // The suffix is read on the calling thread. The shared state is not passed, so the job cannot
    // see a cancellation.
    start(onFailure, lang::Functor(&ChannelRequests::callUrlRequest, settings::makerDomainSuffix(), url, m_Identity,
                                   onSuccess, onFailure));
}

void ChannelRequests::callUrlRequest(std::string suffix, std::string url, bml::IdentityBase* identity,
                                     VoidCallback onSuccess, VoidCallback onFailure)
{
    // Takes the place of deliver in this job: it tests for an empty callback but for no
    // cancellation, so whatever the callbacks capture must stay valid without the requests object.
    const auto post = [](const VoidCallback& call) {
        if (call)
            lang::event::post(lang::event::getRunEvent(), std::function<void()>(call));
    };
    try
    {
        // Only addresses of the configured tracking service, with service, version and path
        // segments (empty ones as they stand).
        const auto at = suffix.empty() ? std::string::npos : url.find(suffix);
        // An empty suffix is turned into "not found" above, since find would otherwise match it at
        // position 0 of every address.
        if (at == std::string::npos)
            throw bml::Exception("ChannelRequests: not a tracking address");
        // What precedes the suffix is not used. A rest of "track/1.0/play/x?id=7&flag" gives
        // service "track", version "1.0", path "play/x" and the query fields "id=7" and "flag".
        const std::string rest = url.substr(at + suffix.size());
        const auto query = rest.find('?');
        // Without a "?", query is npos and substr takes the whole rest.
        const auto segments = split(rest.substr(0, query), '/');
        if (segments.size() < 3)
            throw bml::Exception("ChannelRequests: tracking address without a path");
        std::string path;
        // Joins the segments from the third on, with "/" only between them, so the path has no
        // leading slash.
        for (size_t i = 2; i < segments.size(); ++i)
            path += (i > 2 ? "/" : "") + segments[i];
        bml::ServiceRequest request(keepPath(segments[0]), keepPath(segments[1]), keepPath(path));
        if (query != std::string::npos)
        {
            for (const auto& field : split(rest.substr(query + 1), '&'))
            {
                const auto pair = split(field, '=');
                // Only fields that split into exactly two parts are sent: "id=7" is, while "flag"
                // with one part and "a=b=c" with three are left out without failing the call.
                if (pair.size() == 2)
                    request.addParameter({pair[0], pair[1]});
            }
        }
        const net::HttpResponse response = bml::HttpCloudClient().get(identity, request, 0);
        if (response.code != 200)
            throw bml::Exception(response.body);
        post(onSuccess);
    }
    catch (const std::exception&)
    {
        post(onFailure);
    }
}

} // namespace channel
