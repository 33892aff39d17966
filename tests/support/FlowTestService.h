#pragma once
// Our stand-in for the flow-router service ("flowrouter" "1.0"), answering through the cloud
// stand-in for signed-in accounts, with the routers of a FlowTestRouter:
//   POST flow {"ttl","participants"}  -> {"flowId"}
//   GET  flow/<id>                     -> {"address","ttl","participants":[{"accountId"}]}
//   GET  flow/<id>/session             -> {"sessionId"} for a participant, 403 for others
// Unknown flows answer 404. Flow ids are decoded from their percent-encoded path segment.

#include "tests/support/CloudTestService.h"
#include "tests/support/FlowTestRouter.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FlowTestService
{
public:
    FlowTestService(CloudTestService& cloud, FlowTestRouter& router);

    // A flow made by the test; returns its id (or the given one).
    std::string AddFlow(const std::vector<std::string>& accountIds, const std::string& id = "");
    // The address handed out for a flow (default: the router's endpoint 0).
    void SetAddress(const std::string& flowId, const std::string& address);
    // The ttl values (milliseconds) of the flows created through the service, in order.
    std::vector<int64_t> CreatedTtls() const;
    // The flow ids the lookups asked for, decoded.
    std::vector<std::string> LookedUp() const;

    static std::string DecodeSegment(const std::string& segment);
    // The objects of a text of JSON objects written back to back.
    static std::vector<std::string> SplitObjects(const std::string& text);

private:
    bool Handle(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);

    struct FlowEntry
    {
        std::vector<std::string> accounts;
        std::string address;
        int64_t ttl = 0;
    };

    FlowTestRouter& m_Router;
    mutable std::mutex m_Mutex;
    std::map<std::string, FlowEntry> m_Flows;
    std::vector<int64_t> m_CreatedTtls;
    std::vector<std::string> m_LookedUp;
    int m_NextId = 1;
};
