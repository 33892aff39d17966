#include "tests/support/MatchmakingTestService.h"

#include "Basalt/source/util/JSON.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr const char* kLobbyPrefix = "/matchmaking/1.0/lobby";

void LobbyAnswer(HttpTestResponse& response, int status, const std::string& text)
{
    response.status = status;
    response.reason = status < 300 ? "OK" : "Refused";
    response.SetText(text);
}

} // namespace

MatchmakingTestService::MatchmakingTestService(CloudTestService& cloud, FlowTestService& flows) : m_Flows(flows)
{
    cloud.AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                   const std::string& accountId) { return Handle(request, response, accountId); });
}

void MatchmakingTestService::AddLobby(const std::string& name, size_t groupSize)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lobbies[name].groupSize = groupSize;
}

std::vector<std::string> MatchmakingTestService::Named() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Named;
}

std::vector<int64_t> MatchmakingTestService::Timeouts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Timeouts;
}

size_t MatchmakingTestService::Waiting(const std::string& lobby) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Lobbies.find(lobby);
    return found == m_Lobbies.end() ? 0 : found->second.waiting.size();
}

std::string MatchmakingTestService::Attributes(const std::string& accountId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Attributes.find(accountId);
    return found == m_Attributes.end() ? "{}" : found->second;
}

void MatchmakingTestService::SetAttributes(const std::string& accountId, const std::string& objectJson)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Attributes[accountId] = objectJson;
}

std::vector<std::string> MatchmakingTestService::MatchBodies() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MatchBodies;
}

std::vector<std::string> MatchmakingTestService::AttributeBodies() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AttributeBodies;
}

bool MatchmakingTestService::HandleOffline(const HttpTestRequest& request, HttpTestResponse& response,
                                           const std::string& accountId)
{
    const std::string body(request.body.begin(), request.body.end());
    std::lock_guard<std::mutex> lock(m_Mutex);
    util::JSON own;
    own.parse(m_Attributes.count(accountId) != 0 ? m_Attributes[accountId] : "{}");
    if (request.path == "/matchmaking/1.0/attributes")
    {
        if (request.method == "GET")
        {
            util::JSON answer;
            answer["attributes"] = own;
            LobbyAnswer(response, 200, answer.toString());
            return true;
        }
        m_AttributeBodies.push_back(body);
        try
        {
            util::JSON update;
            update.parse(body);
            if (update.get("attributes").isObject())
                for (const auto& [key, value] : update.get("attributes").getObject())
                    own[key] = value;
            if (!own.isObject())
                own = util::JSON(util::JSON::Members());
            m_Attributes[accountId] = own.toString();
            LobbyAnswer(response, 200, "{}");
        }
        catch (const std::exception& e)
        {
            LobbyAnswer(response, 400, e.what());
        }
        return true;
    }
    const std::string prefix = "/matchmaking/1.0/match/";
    if (request.path.compare(0, prefix.size(), prefix) != 0 || request.method != "POST")
        return false;
    m_Named.push_back(FlowTestService::DecodeSegment(request.path.substr(prefix.size())));
    m_MatchBodies.push_back(body);
    util::JSON query;
    try
    {
        query.parse(body);
    }
    catch (const std::exception& e)
    {
        LobbyAnswer(response, 400, e.what());
        return true;
    }
    const int64_t amount = query.getInt64("amount");
    util::JSON::Array accounts;
    for (const auto& [other, text] : m_Attributes)
    {
        if (other == accountId || static_cast<int64_t>(accounts.size()) >= amount)
            continue;
        util::JSON attributes;
        attributes.parse(text);
        bool matches = true;
        if (query.get("arguments").isObject())
            for (const auto& [key, value] : query.get("arguments").getObject())
                matches = matches && attributes.hasKey(key) && attributes.get(key).toString() == value.toString();
        if (!matches)
            continue;
        util::JSON id;
        id["id"] = other;
        accounts.push_back(id);
    }
    util::JSON answer;
    answer["accounts"] = accounts;
    LobbyAnswer(response, 200, answer.toString());
    return true;
}

bool MatchmakingTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response,
                                    const std::string& accountId)
{
    if (HandleOffline(request, response, accountId))
        return true;
    const std::string prefix = kLobbyPrefix;
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = request.path.substr(prefix.size());
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (rest.empty())
    {
        util::JSON::Array rooms;
        for (const auto& [name, lobby] : m_Lobbies)
        {
            util::JSON room;
            room["name"] = name;
            rooms.push_back(room);
        }
        util::JSON answer;
        answer["lobbyRooms"] = rooms;
        LobbyAnswer(response, 200, answer.toString());
        return true;
    }
    const size_t slash = rest.find('/', 1);
    if (rest[0] != '/' || slash == std::string::npos)
        return false;
    const std::string name = FlowTestService::DecodeSegment(rest.substr(1, slash - 1));
    const std::string verb = rest.substr(slash + 1);
    m_Named.push_back(name);
    auto lobby = m_Lobbies.find(name);
    if (verb == "cancel")
    {
        bool found = false;
        if (lobby != m_Lobbies.end())
            for (Waiter* waiter : lobby->second.waiting)
                if (waiter->accountId == accountId)
                {
                    waiter->cancelled = true;
                    found = true;
                }
        m_Changed.notify_all();
        LobbyAnswer(response, found ? 200 : 404, found ? "" : "not waiting in this lobby");
        return true;
    }
    if (verb != "match" || request.method != "POST")
        return false;
    if (lobby == m_Lobbies.end())
    {
        LobbyAnswer(response, 400, "no such lobby");
        return true;
    }
    int64_t timeout = 0;
    try
    {
        util::JSON body;
        body.parse(std::string(request.body.begin(), request.body.end()));
        timeout = body.getInt64("timeout");
    }
    catch (const std::exception& e)
    {
        LobbyAnswer(response, 400, e.what());
        return true;
    }
    m_Timeouts.push_back(timeout);
    Waiter self;
    self.accountId = accountId;
    Lobby& room = lobby->second;
    room.waiting.push_back(&self);
    if (room.waiting.size() >= room.groupSize)
    {
        // The group is complete: one flow for all of them, in arrival order.
        std::vector<std::string> ids;
        for (Waiter* waiter : room.waiting)
            ids.push_back(waiter->accountId);
        lock.unlock();
        const std::string flowId = m_Flows.AddFlow(ids);
        lock.lock();
        for (Waiter* waiter : room.waiting)
        {
            waiter->matched = true;
            waiter->flowId = flowId;
            waiter->accounts = ids;
        }
        room.waiting.clear();
        m_Changed.notify_all();
    }
    m_Changed.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return self.matched || self.cancelled; });
    auto& waiting = room.waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), &self), waiting.end());
    if (self.cancelled)
    {
        response.status = 204;
        response.reason = "No Content";
        return true;
    }
    if (!self.matched)
    {
        LobbyAnswer(response, 404, "nobody to match with");
        return true;
    }
    util::JSON answer;
    answer["flow"]["flowId"] = self.flowId;
    util::JSON::Array accounts;
    for (const std::string& id : self.accounts)
    {
        util::JSON account;
        account["id"] = id;
        accounts.push_back(account);
    }
    answer["accounts"] = accounts;
    LobbyAnswer(response, 200, answer.toString());
    return true;
}
