#pragma once
// Our stand-in for the lobby calls of the matchmaking service ("matchmaking" "1.0"), through
// the cloud stand-in for signed-in accounts:
//   GET  lobby                  -> {"lobbyRooms":[{"name"}]}
//   POST lobby/<name>/match     -> waits up to {"timeout"} ms for the lobby's group size of
//        players, then answers each {"flow":{"flowId"},"accounts":[{"id"}]} with a flow made
//        in the flow stand-in; 404 when nobody came, 400 for an unknown lobby, 204 when the
//        player cancelled
//   GET  lobby/<name>/cancel    -> 200 for a waiting player (whose match then answers 204),
//        404 otherwise
//   GET  attributes             -> {"attributes": the caller's stored object}
//   POST attributes {"attributes"} -> merges the members into the caller's object
//   POST match/<name> {"arguments","amount"} -> {"accounts":[{"id"}]}: other accounts whose
//        attributes hold every argument with an equal value, up to amount
// Lobby and match names are decoded from their percent-encoded path segment.

#include "tests/support/CloudTestService.h"
#include "tests/support/FlowTestService.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class MatchmakingTestService
{
public:
    MatchmakingTestService(CloudTestService& cloud, FlowTestService& flows);

    void AddLobby(const std::string& name, size_t groupSize = 2);
    // Lobby names the calls named, decoded, in order.
    std::vector<std::string> Named() const;
    // Timeout values (ms) of the match requests, in order.
    std::vector<int64_t> Timeouts() const;
    size_t Waiting(const std::string& lobby) const;
    // The stored attributes of an account as JSON text ("{}" when none).
    std::string Attributes(const std::string& accountId) const;
    void SetAttributes(const std::string& accountId, const std::string& objectJson);
    // Bodies of the match requests, in order.
    std::vector<std::string> MatchBodies() const;
    // Bodies of the attribute writes, in order.
    std::vector<std::string> AttributeBodies() const;

private:
    bool Handle(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);
    bool HandleOffline(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);

    struct Waiter
    {
        std::string accountId;
        bool cancelled = false;
        bool matched = false;
        std::string flowId;
        std::vector<std::string> accounts;
    };
    struct Lobby
    {
        size_t groupSize = 2;
        std::vector<Waiter*> waiting;
    };

    FlowTestService& m_Flows;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::map<std::string, Lobby> m_Lobbies;
    std::vector<std::string> m_Named;
    std::vector<int64_t> m_Timeouts;
    std::map<std::string, std::string> m_Attributes; // account -> object text
    std::vector<std::string> m_MatchBodies;
    std::vector<std::string> m_AttributeBodies;
};
