/*
 * Queues each tracking URI as a task on a dispatcher owned by the sender. The task builds the
 * request, sends it and turns a failure into a log entry, so the caller gets no result.
 */
#include "source/talmor/ads/TrackingEventSender.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/net/HttpRequest.h"

namespace bml
{
namespace ads
{

DefaultTrackingEventSender::DefaultTrackingEventSender() : m_Dispatcher(new TaskDispatcher(true, false)) {}

DefaultTrackingEventSender::~DefaultTrackingEventSender()
{
    m_Dispatcher = nullptr;
}

void DefaultTrackingEventSender::track3rdParty(const std::string& uri)
{
    // The URI is captured by value, since the caller's string may be gone when the task runs.
    m_Dispatcher->enqueue([uri] {
        try
        {
            lang::Ptr<net::HttpRequest> request(new net::HttpRequest);
            const std::string agent = AdRequester::getUserAgentHeader();
            if (!agent.empty())
                request->setHeader(agent);
            const net::HttpResponse response = request->get(uri);
            // A status outside 200 to 299, such as 404, is thrown so that it reaches the same log
            // entry as other exceptions.
            if (response.code < 200 || response.code > 299)
                throw Exception(net::httpStatusText(response.code), response.code);
        }
        catch (const std::exception& e)
        {
            lang::log::log(names::kTagSender, "source/talmor/ads/TrackingEventSender", "operator()", __LINE__,
                           lang::log::LEVEL_ERROR, "Failed to send 3rd party tracking event: %s. URI: %s", e.what(),
                           uri.c_str());
        }
    });
}

} // namespace ads
} // namespace bml
