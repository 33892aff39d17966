/*
 * Posts a placement's ad requests and tracking calls as form data and turns the answers into
 * events. A fetch moves the requester to Loading, sends the request without holding the lock, and
 * ends in Loaded or Failed, with the flattened answer as the event's map. Passback text kept from
 * one answer shapes the form of later fetches. Tracking calls share one sender and leave the fetch
 * state alone. The user agent line is shared by the whole process and filled by the constructor,
 * so a requester must have been made before the header can appear on a request.
 */
#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/AdsRequest.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/identity/Identity.h"

#include <mutex>

namespace bml
{
namespace ads
{
namespace
{

// One line for all requesters; the mutex guards it because requesters are made on one thread and
// send on another.
struct UserAgentLine
{
    lang::Mutex mutex;
    std::string line;
};

UserAgentLine& userAgentLine()
{
    // Allocated once and not freed, so requests still running while statics are destroyed can read
    // it.
    static UserAgentLine* line = new UserAgentLine;
    return *line;
}

// The answer object flattened: texts as they are, other members as compact JSON.
StringMap flattenAd(const std::string& body)
{
    util::JSON answer;
    answer.parse(body);
    StringMap ad;
    for (const auto& [key, value] : answer.getObject())
        ad[key] = value.isString() ? value.getString() : value.toString(0);
    return ad;
}

} // namespace

// Fills the shared line only while it is empty. Without a platform user agent the prefix alone is
// stored and the platform is not asked again; an empty text stores nothing, so the next requester
// tries again.
AdRequester::AdRequester(const std::string& placement, Config* config) : m_Placement(placement), m_Config(config)
{
    UserAgentLine& agent = userAgentLine();
    lang::Mutex::Lock lock(agent.mutex);
    if (!agent.line.empty())
        return;
    if (!platform::isUserAgentAvailable())
    {
        agent.line = names::kUserAgentPrefix;
        return;
    }
    const std::string text = platform::getUserAgent();
    if (!text.empty())
        agent.line = names::kUserAgentPrefix + text;
}

std::string AdRequester::getUserAgentHeader()
{
    UserAgentLine& agent = userAgentLine();
    lang::Mutex::Lock lock(agent.mutex);
    return agent.line;
}

void AdRequester::addUserAgentHeader(ServiceRequest& request)
{
    const std::string line = getUserAgentHeader();
    if (!line.empty())
        request.addHeader(line);
}

// Expects m_Mutex to be held by the caller. Posting under the lock keeps the events in the same
// order as the state changes.
void AdRequester::setState(State state, const StringMap& ad)
{
    m_State = state;
    lang::event::post(stateChanged, m_Placement, state, ad);
}

// Posts Failed with an empty map, so the listener finds no "nextAvailableSeconds" and falls back
// to its default delay. A requester that is already Failed posts no second event.
void AdRequester::failFetch(const char* what)
{
    lang::log::log(names::kTagAd, "source/talmor/ads/AdRequester", "fetch", __LINE__, lang::log::LEVEL_ERROR,
                   "%s failed: %s", m_Placement.c_str(), what);
    lang::Mutex::Lock lock(m_Mutex);
    if (m_State != Failed)
        setState(Failed, StringMap());
}

void AdRequester::fetch(int width, int height, bool usePassback, bool previousShown)
{
    {
        // Test and change happen under one lock, so of two overlapping fetches the second leaves
        // without sending. The lock ends before the request, which keeps getState() from waiting
        // on the network.
        lang::Mutex::Lock lock(m_Mutex);
        if (m_State == Loading)
            return;
        setState(Loading, StringMap());
    }
    std::string body;
    try
    {
        m_Config->mergeAdvertisingParameters();
        AdsRequest request(names::kPathAd);
        NameValueList form = m_Config->getRequestParameters(m_Placement);
        appendNameValue(form, "ctx", m_Placement);
        // Moves the last answer's passback into use. It then goes out as "pi" with later fetches
        // too, until another passback fetch replaces it: after an answer with "p1", a fetch with
        // usePassback sends pi=p1, and so does an ordinary one after it.
        if (usePassback)
        {
            m_PassbackInUse = m_Passback;
            m_Passback.clear();
        }
        if (!m_PassbackInUse.empty())
            appendNameValue(form, "pi", m_PassbackInUse);
        if (!m_Passback.empty() || !m_PassbackInUse.empty())
            appendNameValue(form, "ps", previousShown ? "true" : "false");
        // The size is sent only when both sides are at least 1, so a placement loaded without a
        // size sends neither.
        if (width >= 1 && height >= 1)
        {
            appendNameValue(form, "vw", std::to_string(width));
            appendNameValue(form, "vh", std::to_string(height));
        }
        request.setBody(FormDataBody(form));
        addUserAgentHeader(request);
        body = HttpCloudClient()
                   .post(m_Config->getIdentity()->getIdentityBase(), request, IdentityBase::Level1Fallback)
                   .body;
    }
    catch (const std::exception& e)
    {
        failFetch(e.what());
        return;
    }
    try
    {
        const StringMap ad = flattenAd(body);
        auto passback = ad.find("passback");
        // Each parsed answer replaces the stored passback, and one without the member clears it.
        // This comes before the type test, so an answer that holds no ad can still hand over a
        // passback.
        m_Passback = passback != ad.end() ? passback->second : std::string();
        const bool hasType = ad.count("type") != 0;
        auto category = ad.find("category");
        if (hasType && category != ad.end() && category->second == "direct-ad")
            m_Config->incrementSequenceIndex();
        lang::Mutex::Lock lock(m_Mutex);
        // Only an answer with "type" counts as an ad. Any other becomes Failed but keeps its map:
        // {"nextAvailableSeconds": 30} arrives as Failed with the text "30", which the ads service
        // uses as its retry delay.
        const State next = hasType ? Loaded : Failed;
        if (next != m_State)
            setState(next, ad);
    }
    catch (const std::exception& e)
    {
        failFetch(e.what());
    }
}

// An empty id is logged and dropped without a trackingDone event; otherwise the outcome is posted
// as one. A percentComplete of -1 means there is no progress to send, while 0 is sent as a value.
void AdRequester::sendTrackingEvent(const std::string& path, const std::string& idName, const std::string& id,
                                    int percentComplete)
{
    if (id.empty())
    {
        lang::log::log(names::kTagAd, "source/talmor/ads/AdRequester", "sendTrackingEvent", __LINE__,
                       lang::log::LEVEL_ERROR, "%s called with an empty id", path.c_str());
        return;
    }
    try
    {
        AdsRequest request(path);
        NameValueList form;
        appendNameValue(form, "ctx", m_Placement);
        appendNameValue(form, "did", getDeviceId());
        appendNameValue(form, idName, id);
        if (percentComplete != -1)
            appendNameValue(form, "percentComplete", std::to_string(percentComplete));
        // insert() keeps an existing key, so an advertising parameter wins over a tracking
        // parameter of the same name. The screen size is assigned afterwards and replaces "width"
        // and "height" from either source.
        StringMap context = getAdvertisingParameters();
        {
            lang::Mutex::Lock lock(m_Mutex);
            for (const auto& entry : m_TrackingParameters)
                context.insert(entry);
        }
        context["width"] = std::to_string(m_Config->getScreenWidth());
        context["height"] = std::to_string(m_Config->getScreenHeight());
        appendNameValue(form, "cs", util::JSON(context).toString(0));
        appendNameValue(form, "sdk", names::kSdkVersion);
        request.setBody(FormDataBody(form));
        addUserAgentHeader(request);
        IdentityBase* identity = m_Config->getIdentity()->getIdentityBase();
        const std::string body = HttpCloudClient().post(identity, request, IdentityBase::Level1Fallback).body;
        std::string voucher;
        // The plain answer "OK" is not JSON and carries no voucher. Any other body is searched for
        // voucher.id; if it can't be parsed, the call still counts as a success, with an empty
        // voucher.
        if (body != "OK")
        {
            try
            {
                util::JSON answer;
                answer.parse(body);
                if (answer.hasObject("voucher") && answer.get("voucher").hasKey("id"))
                    voucher = answer.get("voucher").getString("id");
            }
            catch (const std::exception&)
            {
                voucher.clear();
            }
        }
        lang::event::post(trackingDone, m_Placement, path, true, voucher);
    }
    catch (const std::exception& e)
    {
        lang::event::post(trackingDone, m_Placement, path, false, std::string());
        lang::log::log(names::kTagAd, "source/talmor/ads/AdRequester", "sendTrackingEvent", __LINE__,
                       lang::log::LEVEL_ERROR, "%s for %s failed: %s", path.c_str(), m_Placement.c_str(), e.what());
    }
}

void AdRequester::trackImage(const std::string& adId)
{
    sendTrackingEvent(names::kPathTrackImage, "adId", adId, -1);
}

void AdRequester::trackLink(const std::string& linkId)
{
    sendTrackingEvent(names::kPathTrackLink, "linkId", linkId, -1);
}

void AdRequester::trackVideo(const std::string& adId, int percentComplete)
{
    sendTrackingEvent(names::kPathTrackVideo, "adId", adId, percentComplete);
}

void AdRequester::trackLink(const std::string& linkId, int percentComplete)
{
    sendTrackingEvent(names::kPathTrackLink, "linkId", linkId, percentComplete);
}

// May run ahead of the events: the worker changes the state at once, while listeners hear of it
// when the event is pumped.
AdRequester::State AdRequester::getState()
{
    lang::Mutex::Lock lock(m_Mutex);
    return m_State;
}

// Replaces the whole set; calls already past their copy of the parameters are not affected.
void AdRequester::setTrackingParameters(const StringMap& parameters)
{
    lang::Mutex::Lock lock(m_Mutex);
    m_TrackingParameters = parameters;
}

} // namespace ads
} // namespace bml
