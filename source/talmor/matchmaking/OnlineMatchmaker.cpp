/*
 * Lists lobbies, joins one and leaves one, each on a thread of its own. An operation fills its
 * thread slot in Impl and starts a static worker, which makes the HTTP exchange and puts the
 * outcome into a Response. The worker leaves the slot alone; it posts a function that empties the
 * slot and then calls the user's callback. A filled slot therefore means busy until the result is
 * delivered, and a second call of the same kind is answered with InProgress. Destroying the object
 * during a join also sends a request to leave that lobby.
 */
#include "source/talmor/matchmaking/OnlineMatchmaker.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

namespace
{
// Inclusive: joinLobby accepts 0 to 30 and refuses 31.
constexpr long kMaxTimeoutSeconds = 30;
constexpr const char* kUnreachable = "HTTP Request timed out. Matchmaking service unreachable";
constexpr const char* kInterpretError = "An error occurred while interpreting the message from the server";
constexpr const char* kFetchError = "An unexpected error occurred while retrieving the lobbies.";
constexpr const char* kJoinError = "An unexpected error occurred while attempting to join the lobby.";
} // namespace

class OnlineMatchmaker::Impl
{
public:
    class MatchmakerRequest : public ServiceRequest
    {
    public:
        explicit MatchmakerRequest(const std::string& path) : ServiceRequest("matchmaking", "1.0", path) {}
    };

    explicit Impl(Identity* identity) : identity(identity)
    {
        callbackLink = lang::event::listen(callbackEvent, [](const std::function<void()>& function) { function(); });
    }
    // The thread slots are released here, while the event and the other members that a worker
    // reaches through its Impl pointer still exist.
    ~Impl()
    {
        fetchThread = nullptr;
        leaveThread = nullptr;
        joinThread = nullptr;
        callbackLink = nullptr;
    }

    void post(const std::function<void()>& function) { lang::event::post(callbackEvent, function); }
    void fetchLobbies(const LobbiesCallback& callback);
    void joinLobby(const std::string& name, long timeout, const JoinCallback& callback);
    void leaveLobby(const std::string& name, const LeaveCallback& callback);
    void deleteLater();

    static void fetchWorker(Impl* impl, LobbiesCallback callback);
    static void joinWorker(Impl* impl, std::string name, long timeout, JoinCallback callback);
    static void leaveWorker(Impl* impl, std::string name, LeaveCallback callback);

    Identity* identity;
    // The lobby of the join under way: set by joinLobby, cleared when the result is delivered, and
    // read by deleteLater to know what to leave.
    std::string lobbyName;
    lang::event::Event<void(const std::function<void()>&)> callbackEvent;
    lang::Ptr<lang::event::Link> callbackLink;
    // Each slot doubles as the busy flag of its operation, so the three can overlap, but two of
    // one kind cannot.
    lang::Ptr<lang::Thread> joinThread;
    lang::Ptr<lang::Thread> leaveThread;
    lang::Ptr<lang::Thread> fetchThread;
};

void OnlineMatchmaker::Impl::fetchLobbies(const LobbiesCallback& callback)
{
    if (fetchThread.get() != nullptr)
    {
        // Only the new caller hears of the refusal; the running fetch keeps its own callback and
        // goes on.
        if (callback)
            post([callback] { callback({"This instance is already fetching lobbies", InProgress}, {}); });
        return;
    }
    fetchThread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&Impl::fetchWorker, this, callback), true));
}

// Runs on the fetch thread. The callback is taken by value because the caller's copy may be gone
// before the exchange ends.
void OnlineMatchmaker::Impl::fetchWorker(Impl* impl, LobbiesCallback callback)
{
    Response response{"", Error};
    std::vector<std::string> names;
    try
    {
        MatchmakerRequest request("lobby");
        request.setBody(JsonBody(util::JSON()));
        request.addHeader("Content-type: application/json");
        std::string body;
        bool answered = false;
        try
        {
            HttpCloudClient client;
            body = client.get(impl->identity->getIdentityBase(), request, 0).body;
            answered = true;
        }
        catch (const Exception& e)
        {
            // Settles the response here and leaves answered false, so the reading below is
            // skipped.
            response = e.getCode() == -1 ? Response{kUnreachable, Unreachable} : Response{kFetchError, Error};
        }
        if (answered)
        {
            util::JSON json;
            // Outside the inner try on purpose of the result: text that does not parse ends in the
            // outer handler with kFetchError, while JSON without the expected members gives
            // kInterpretError.
            json.parse(body);
            try
            {
                for (const util::JSON& room : json.getArray("lobbyRooms"))
                    names.push_back(room.getString("name"));
                response = {"ok", Success};
            }
            catch (const util::JSON::JSONException&)
            {
                response = {kInterpretError, Error};
            }
        }
    }
    catch (const std::exception&)
    {
        // An empty message means that no earlier step has explained the failure; a more exact one
        // is kept.
        if (response.message.empty())
            response.message = kFetchError;
    }
    lang::event::post(impl->callbackEvent, std::function<void()>([impl, callback, response, names] {
        // The slot is emptied before the callback runs, so the callback may itself start the next
        // fetch.
        impl->fetchThread = nullptr;
        if (callback)
            callback(response, names);
    }));
}

void OnlineMatchmaker::Impl::joinLobby(const std::string& name, long timeout, const JoinCallback& callback)
{
    // Tested before the busy slot, so a timeout of 31 is answered with InvalidTimeout even while a
    // join is running.
    if (timeout < 0 || timeout > kMaxTimeoutSeconds)
    {
        if (callback)
            post([callback, timeout] {
                callback({"Timeout value " + std::to_string(timeout) + " is not valid. The maximum allowed timeout is " +
                              std::to_string(kMaxTimeoutSeconds) + " seconds.",
                          InvalidTimeout},
                         {}, "");
            });
        return;
    }
    // A delivered result empties the slot, so this turns away only a join still under way.
    if (joinThread.get() != nullptr)
    {
        if (callback)
            post([callback] {
                callback({"This instance has already joined or is currently joining a lobby", InProgress}, {}, "");
            });
        return;
    }
    // Set after both tests, so a refused call cannot replace the name that belongs to the running
    // join.
    lobbyName = name;
    joinThread =
        lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&Impl::joinWorker, this, name, timeout, callback), true));
}

void OnlineMatchmaker::Impl::joinWorker(Impl* impl, std::string name, long timeout, JoinCallback callback)
{
    Response response{"", Error};
    std::vector<std::string> accounts;
    std::string flowId;
    try
    {
        MatchmakerRequest request("lobby/" + percentEncode(name) + "/match");
        // In milliseconds, with 5 seconds on top of the wait asked of the service, so that the
        // service can answer first: a timeout of 10 sends 10000 in the body and lets the request
        // take 15000. The largest, 30, gives 35000, well within an int.
        request.setTimeout(static_cast<int>(timeout * 1000 + 5000));
        util::JSON body;
        body["timeout"] = static_cast<int64_t>(timeout) * 1000;
        request.setBody(JsonBody(body));
        request.addHeader("Content-type: application/json");
        net::HttpResponse answer;
        try
        {
            HttpCloudClient client;
            answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
        }
        catch (const Exception& e)
        {
            // Codes not listed leave the message empty, and the outer handler then fills in
            // kJoinError. Here 404 means nobody to match and 400 a bad lobby name, whereas
            // leaveWorker reads 404 as no such lobby.
            switch (e.getCode())
            {
            case 404:
                response = {"There were no other players to match with in the lobby", NobodyToMatch};
                break;
            case 400:
                response = {"The lobby name was invalid", NoSuchLobby};
                break;
            case -1:
                response = {kUnreachable, Unreachable};
                break;
            default:
                break;
            }
            // Skips the reading of an answer that never came; the outer handler keeps the response
            // chosen above.
            throw;
        }
        // Tested before parsing, since a 204 has no content to parse.
        if (answer.code == 204)
            response = {"The request was canceled", Cancelled};
        else
        {
            util::JSON json;
            json.parse(answer.body);
            try
            {
                // The flow is optional: without it flowId stays empty and the join still succeeds.
                // The accounts are not.
                if (json.hasObject("flow"))
                    flowId = json.get("flow").getString("flowId");
                for (const util::JSON& account : json.getArray("accounts"))
                    accounts.push_back(account.getString("id"));
                response = {"ok", Success};
            }
            catch (const util::JSON::JSONException&)
            {
                response = {kInterpretError, Error};
            }
        }
    }
    catch (const std::exception&)
    {
        if (response.message.empty())
            response.message = kJoinError;
    }
    lang::event::post(impl->callbackEvent, std::function<void()>([impl, callback, response, accounts, flowId] {
        // Name and slot are cleared before the callback, which may therefore call joinLobby again
        // at once.
        impl->lobbyName.clear();
        impl->joinThread = nullptr;
        if (callback)
            callback(response, accounts, flowId);
    }));
}

// Has its own slot and does not look at joinThread, so a lobby can be left while the join is still
// waiting for its answer.
void OnlineMatchmaker::Impl::leaveLobby(const std::string& name, const LeaveCallback& callback)
{
    if (leaveThread.get() != nullptr)
    {
        if (callback)
            post([callback] { callback({"This instance is already leaving a lobby", InProgress}); });
        return;
    }
    leaveThread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&Impl::leaveWorker, this, name, callback), true));
}

void OnlineMatchmaker::Impl::leaveWorker(Impl* impl, std::string name, LeaveCallback callback)
{
    Response response{"", Error};
    // Declared before the try because the handler below puts its path into the error message.
    MatchmakerRequest request("lobby/" + percentEncode(name) + "/cancel");
    try
    {
        HttpCloudClient client;
        // The answer is not looked at: returning without an exception is the success.
        client.get(impl->identity->getIdentityBase(), request, 0);
        response = {"ok", Success};
    }
    catch (const Exception& e)
    {
        if (e.getCode() == -1)
            response = {kUnreachable, Unreachable};
        else if (e.getCode() == 404)
            response = {"The player was not in the lobby or the lobby doesn't exist", NoSuchLobby};
        else
            response = {"An error occurred while invoking url with method '" + request.getPath() +
                            "'. Error message was: '" + e.what() +
                            "'. HTTP Response code was: " + std::to_string(e.getCode()),
                        Error};
    }
    catch (const std::exception& e)
    {
        response = {e.what(), Error};
    }
    lang::event::post(impl->callbackEvent, std::function<void()>([impl, callback, response] {
        impl->leaveThread = nullptr;
        if (callback)
            callback(response);
    }));
}

// The link goes first, so no user callback is called from here on. The functions that empty the
// slots no longer run either, so a slot filled now stays filled until the destructor.
void OnlineMatchmaker::Impl::deleteLater()
{
    callbackLink = nullptr;
    // Uses an empty callback, as nobody is left to tell. If a leave is already running, this call
    // does nothing.
    if (joinThread.get() != nullptr && !lobbyName.empty())
        leaveLobby(lobbyName, LeaveCallback());
    // With all three slots empty no worker can still be using this object, because a slot is
    // emptied only by the function its worker posts last; it can then be deleted right here.
    // Otherwise another thread does it. Either way the object must not be used after this call.
    if (joinThread.get() != nullptr || leaveThread.get() != nullptr || fetchThread.get() != nullptr)
    {
        Impl* self = this;
        lang::Ptr<lang::Thread> reaper(new lang::Thread(lang::Functor([self] { delete self; }), false));
        return;
    }
    delete this;
}

OnlineMatchmaker::OnlineMatchmaker(Identity* identity) : impl(nullptr)
{
    if (identity == nullptr)
        throw Exception("OnlineMatchmaker: Identity is null.", -1);
    impl = new Impl(identity);
}

OnlineMatchmaker::~OnlineMatchmaker() { impl->deleteLater(); }

void OnlineMatchmaker::fetchLobbies(const LobbiesCallback& callback) { impl->fetchLobbies(callback); }

void OnlineMatchmaker::joinLobby(const std::string& lobbyName, long timeout, const JoinCallback& callback)
{
    impl->joinLobby(lobbyName, timeout, callback);
}

void OnlineMatchmaker::leaveLobby(const std::string& lobbyName, const LeaveCallback& callback)
{
    impl->leaveLobby(lobbyName, callback);
}

} // namespace bml
