#pragma once
// bml::OnlineMatchmaker: lists the matchmaking service's lobbies, waits in a lobby until the
// service matches the player (answering the matched account ids and, when there is one, a
// flow id for bml::Flow::join) and leaves a lobby. Each accepted call runs on a thread of
// its own, at most one fetch, one join and one leave at a time; results arrive as callbacks
// on the thread that pumps the SDK, never inside the call. Main thread only; the identity
// must outlive the object and its workers.

#include <functional>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class OnlineMatchmaker
{
public:
    struct Response
    {
        std::string message;
        int status = 7;
    };

    enum Status : int
    {
        Success = 0,
        Cancelled = 1,
        NoSuchLobby = 2,
        NobodyToMatch = 3,
        Unreachable = 4,
        InvalidTimeout = 5,
        InProgress = 6,
        Error = 7,
    };

    using LobbiesCallback = std::function<void(const Response&, const std::vector<std::string>& lobbyNames)>;
    using JoinCallback =
        std::function<void(const Response&, const std::vector<std::string>& accountIds, const std::string& flowId)>;
    using LeaveCallback = std::function<void(const Response&)>;

    // Throws bml::Exception "OnlineMatchmaker: Identity is null." for a null identity.
    explicit OnlineMatchmaker(Identity* identity);
    // Cancels a join in progress with the service; no callback arrives afterwards.
    ~OnlineMatchmaker();
    OnlineMatchmaker(const OnlineMatchmaker&) = delete;
    OnlineMatchmaker& operator=(const OnlineMatchmaker&) = delete;

    void fetchLobbies(const LobbiesCallback& callback);
    // timeout: seconds the service may wait for other players, 0 to 30.
    void joinLobby(const std::string& lobbyName, long timeout, const JoinCallback& callback);
    void leaveLobby(const std::string& lobbyName, const LeaveCallback& callback);

    class Impl;

private:
    Impl* impl;
};

} // namespace bml
