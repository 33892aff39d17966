#include "tests/support/FlowTestService.h"

#include "Basalt/source/util/JSON.h"

#include <cstdlib>

namespace
{

constexpr const char* kFlowPrefix = "/flowrouter/1.0/flow";

// Appends its header, so it is meant to run once per response.
void FlowAnswer(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status == 200 ? "OK" : "Refused";
    response.headers.emplace_back("Content-Type", "application/json");
    response.SetText(text);
}

} // namespace

FlowTestService::FlowTestService(CloudTestService& cloud, FlowTestRouter& router) : m_Router(router)
{
    cloud.AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                   const std::string& accountId) { return Handle(request, response, accountId); });
}

// Counts braces outside strings and cuts where the depth returns to 0: {"a":{"b":1}}{"c":"}"}
// gives two objects, as the inner pair only reaches depth 2 and the quoted brace is skipped. Text
// between objects and an unfinished last object are dropped.
std::vector<std::string> FlowTestService::SplitObjects(const std::string& text)
{
    std::vector<std::string> objects;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' && depth++ == 0)
            start = i;
        else if (c == '}' && --depth == 0)
            objects.push_back(text.substr(start, i - start + 1));
    }
    return objects;
}

// Turns "a%2Fb" into "a/b". A '%' with fewer than two characters after it is copied as it stands.
std::string FlowTestService::DecodeSegment(const std::string& segment)
{
    std::string out;
    for (size_t i = 0; i < segment.size(); ++i)
    {
        if (segment[i] == '%' && i + 2 < segment.size())
        {
            out += static_cast<char>(std::strtol(segment.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            out += segment[i];
    }
    return out;
}

// A given id that already exists has its flow replaced. Made-up ids share m_NextId with session
// ids, so flow numbers can have gaps.
std::string FlowTestService::AddFlow(const std::vector<std::string>& accountIds, const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string flowId = id.empty() ? "flow-" + std::to_string(m_NextId++) : id;
    m_Flows[flowId] = FlowEntry{accountIds, "", 60000};
    return flowId;
}

// An unknown id gets an entry without accounts and with a ttl of 0, and a later AddFlow replaces
// the whole entry, address included; so add the flow first.
void FlowTestService::SetAddress(const std::string& flowId, const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Flows[flowId].address = address;
}

std::vector<int64_t> FlowTestService::CreatedTtls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CreatedTtls;
}

std::vector<std::string> FlowTestService::LookedUp() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LookedUp;
}

// Returns false for requests that are not this service's, and true once an answer is set, refusals
// included.
bool FlowTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response,
                             const std::string& accountId)
{
    const std::string prefix = kFlowPrefix;
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = request.path.substr(prefix.size());
    // Held to the end, because entry below refers into m_Flows.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (rest.empty() && request.method == "POST")
    {
        util::JSON body;
        // An exception while reading the body gives 400 before an id is used up or a ttl recorded.
        try
        {
            body.parse(std::string(request.body.begin(), request.body.end()));
            FlowEntry entry;
            entry.ttl = body.getInt64("ttl");
            for (const util::JSON& id : body.getArray("participants"))
                entry.accounts.push_back(id.getString());
            const std::string flowId = "flow-" + std::to_string(m_NextId++);
            m_CreatedTtls.push_back(entry.ttl);
            m_Flows[flowId] = entry;
            FlowAnswer(response, 200, "{\"flowId\":\"" + flowId + "\"}");
        }
        catch (const std::exception& e)
        {
            FlowAnswer(response, 400, e.what());
        }
        return true;
    }
    if (rest.empty() || rest[0] != '/' || request.method != "GET")
        return false;
    std::string segment = rest.substr(1);
    bool wantsSession = false;
    const std::string sessionSuffix = "/session";
    // "abc/session" becomes "abc" with a session wanted, while a plain "session" is too short to
    // match and is looked up as a flow id.
    if (segment.size() > sessionSuffix.size() &&
        segment.compare(segment.size() - sessionSuffix.size(), sessionSuffix.size(), sessionSuffix) == 0)
    {
        wantsSession = true;
        segment.resize(segment.size() - sessionSuffix.size());
    }
    // A raw "/" inside an id would have split the path: ids arrive encoded.
    if (segment.find('/') != std::string::npos)
    {
        FlowAnswer(response, 404, "no such flow");
        return true;
    }
    const std::string flowId = DecodeSegment(segment);
    auto flow = m_Flows.find(flowId);
    // Recorded before the flow is known to exist, so lookups that end in 404 count too.
    if (!wantsSession)
        m_LookedUp.push_back(flowId);
    if (flow == m_Flows.end())
    {
        FlowAnswer(response, 404, "no such flow");
        return true;
    }
    const FlowEntry& entry = flow->second;
    if (!wantsSession)
    {
        util::JSON answer;
        answer["address"] = entry.address.empty() ? m_Router.Address(0) : entry.address;
        answer["ttl"] = entry.ttl;
        util::JSON::Array list;
        for (const std::string& id : entry.accounts)
        {
            util::JSON member;
            member["accountId"] = id;
            list.push_back(member);
        }
        answer["participants"] = list;
        FlowAnswer(response, 200, answer.toString());
        return true;
    }
    for (size_t i = 0; i < entry.accounts.size(); ++i)
    {
        // The position in the list is the participant index; an account listed twice gets its
        // first one.
        if (entry.accounts[i] != accountId)
            continue;
        // The counter at the end gives the same participant a new id at each request, such as
        // flow-1#0#2 and then flow-1#0#3.
        const std::string sessionId = flowId + "#" + std::to_string(i) + "#" + std::to_string(m_NextId++);
        m_Router.AddSession(sessionId, flowId, static_cast<int>(i), static_cast<int>(entry.accounts.size()));
        FlowAnswer(response, 200, "{\"sessionId\":\"" + sessionId + "\"}");
        return true;
    }
    FlowAnswer(response, 403, "not a participant of this flow");
    return true;
}
