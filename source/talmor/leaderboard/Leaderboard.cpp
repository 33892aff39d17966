/*
 * Sends a player's scores to the leaderboard service, asks it for rankings, and keeps unsent
 * scores and last known results in local storage per account. The public class forwards to Impl,
 * whose operations put jobs on a dispatcher. A job first switches to the signed-in account's
 * state; the queries then send the waiting scores before they ask, so an answer can already
 * reflect them. Queue, cache and loaded account are touched by jobs, the constructor and the
 * destructor, while results and errors go back to the caller through posted callbacks. The queue
 * and cache are saved after a send attempt and after a fresh single result.
 */
#include "source/talmor/leaderboard/Leaderboard.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/friends/Friends.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/leaderboard/LeaderboardRecords.h"

#include <atomic>

namespace bml
{

namespace
{

// The storage name of an account's queue and cache.
std::string storageName(const std::string& accountId)
{
    return "quillon_game_scores_" + accountId;
}

// Maps the code of a failed query to the public error. Codes without a case of their own end as
// OtherError: a 500 does, and so does the -2 the parsers throw for an unreadable answer.
// Submissions don't use this table; submitAllScores sorts its codes itself.
Leaderboard::ErrorCode queryError(int code)
{
    switch (code)
    {
    case -1:
        return Leaderboard::NetworkError;
    case 400:
        return Leaderboard::InvalidRequest;
    case 404:
        return Leaderboard::NotFound;
    default:
        return Leaderboard::OtherError;
    }
}

} // namespace

// Holds the state behind the public class. Jobs capture this object by pointer, so the dispatcher
// has to be finished before the members go away.
class Leaderboard::Impl
{
public:
    using ScoreToSend = leaderboard::ScoreToSend;

    explicit Impl(Identity* identity);
    ~Impl();

    // The public operations: each queues its job (submitScores with an empty list only posts
    // its error).
    void submitScore(const Score& score, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void submitScores(const std::vector<Score>& scores, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void fetchScore(const std::string& level, const ResultCallback& onSuccess, const ErrorCallback& onError);
    void fetchScores(const std::vector<std::string>& accountIds, const std::string& level,
                     const ResultsCallback& onSuccess, const ErrorCallback& onError);
    void matchmake(const std::string& level, int32_t offset, uint32_t amount, const ResultsCallback& onSuccess,
                   const ErrorCallback& onError);
    void fetchTopScores(const std::string& level, uint32_t amount, const ResultsCallback& onSuccess,
                        const ErrorCallback& onError);

    std::string currentAccount() const;
    // Loads the state of the signed-in account when it is not the one loaded (saving the
    // other's first), so a queue is only ever sent with its own account's token.
    void followAccount();
    void load();
    void save();
    void submitAllScores();
    void post(const std::function<void()>& callback) { postCallback(this, callback); }
    void postError(const ErrorCallback& onError, ErrorCode code)
    {
        // A caller may leave out the error callback; the failure is then dropped silently.
        if (onError)
            post([onError, code] { onError(code); });
    }
    // Wraps a job so that followAccount runs before it. Code that touches the queue or the cache
    // belongs inside such a job, otherwise it could work on the state of an account that is no
    // longer signed in.
    template <class Job> void enqueue(Job job)
    {
        dispatcher->enqueue([this, job] {
            followAccount();
            job();
        });
    }
    // A query: its status, its text; bml::Exception for failures.
    net::HttpResponse get(const LeaderboardRequest& request);
    // Shared by the queries that return lists. With read false a 200 answer is accepted without
    // parsing its body. When answered is not null, it becomes true once a response arrives,
    // whatever its status, and stays untouched if the request throws.
    void deliverResults(const LeaderboardRequest& request, bool viaPost, bool read, const std::string& level,
                        const ResultsCallback& onSuccess, const ErrorCallback& onError, bool* answered);

    // Scores not yet accepted by the service, in the order they were handed in. Entries loaded
    // from storage have no callbacks.
    leaderboard::Queue scoresToSend;
    // Last known result per level, under "level-" plus the unencoded level name. Just fetchScore
    // adds fresh results and falls back on them; the list queries neither fill nor read it.
    leaderboard::Cache cachedScores;
    lang::Ptr<TaskDispatcher> dispatcher;
    // Not owned: the destructor leaves it alone, so it has to outlive this object and its queued
    // jobs.
    Identity* identity;
    // Set by the listener when a social network gets connected, and read and reset inside
    // fetchScores jobs; atomic because the two need not run on the same thread.
    std::atomic<bool> noCache{false};
    std::vector<lang::Ptr<lang::event::Link>> links;
    // The account that the queue and cache in memory belong to. Both load and save take the
    // storage name from it, not from the account signed in at that moment.
    std::string loadedAccount;

private:
    static util::JSON scoreToSubmitJson(const Score& score);
    // The items of all queued scores back to back.
    static std::string submissionPlaintext(const leaderboard::Queue& queue);
    // bml::Exception code -2 for an unreadable answer.
    static std::vector<Result> parseResults(const std::string& text, const std::string& level);
    static Result parseResult(const std::string& text, const std::string& level, bool* found);
    static Result resultFromJson(const util::JSON& element, const std::string& level);
    static util::JSON stateToJson(const leaderboard::Queue& queue, const leaderboard::Cache& cache);
    static void stateFromJson(const util::JSON& state, leaderboard::Queue& queue, leaderboard::Cache& cache);
};

// Builds one item of a submission: 50 points on level "L1" give
// {"level":"L1","score":{"points":50}}, with the score's properties as further members beside the
// points.
util::JSON Leaderboard::Impl::scoreToSubmitJson(const Leaderboard::Score& score)
{
    // The points first: a property of that name takes their place.
    util::JSON inner;
    inner["points"] = score.getPoints();
    for (const auto& [key, value] : score.getProperties())
        inner[key] = value;
    util::JSON item;
    item["level"] = score.getLevel();
    item["score"] = inner;
    return item;
}

std::string Leaderboard::Impl::submissionPlaintext(const leaderboard::Queue& queue)
{
    std::string text;
    for (const leaderboard::ScoreToSend& entry : queue)
        text += scoreToSubmitJson(entry.score).toString();
    return text;
}

// Reads one entry of an answer. A score object {"points":50,"ranking":{"rank":3},"stars":2} gives
// 50 points, rank 3 and a property stars with the text 2. Members that are neither known nor
// numbers are skipped, and without a ranking the rank stays -1.
Leaderboard::Result Leaderboard::Impl::resultFromJson(const util::JSON& element, const std::string& level)
{
    Leaderboard::Score score(level, element.getString("accountId"));
    int32_t rank = -1;
    for (const auto& [key, value] : element.getObject())
    {
        if (key != "score")
            continue;
        for (const auto& [name, member] : value.getObject())
        {
            if (name == "points")
                score.setPoints(member.getInt64());
            else if (name == "ranking")
                rank = member.getInt("rank");
            else if (member.isNumber())
                score.setProperty(name, member.toString());
        }
    }
    return Leaderboard::Result(rank, score);
}

std::vector<Leaderboard::Result> Leaderboard::Impl::parseResults(const std::string& text, const std::string& level)
{
    try
    {
        util::JSON json;
        json.parse(text);
        std::vector<Leaderboard::Result> results;
        for (const util::JSON& element : json.getArray("scores"))
            results.push_back(resultFromJson(element, level));
        return results;
    }
    catch (const util::JSON::JSONException& e)
    {
        // Turned into the exception type the query code catches; otherwise a malformed answer
        // would escape the handlers in fetchScore and deliverResults.
        throw Exception(e.what(), -2);
    }
}

// Like parseResults, but takes just the first entry. An empty list is no failure here: found
// becomes false and the returned result is a placeholder the caller must not use.
Leaderboard::Result Leaderboard::Impl::parseResult(const std::string& text, const std::string& level, bool* found)
{
    try
    {
        util::JSON json;
        json.parse(text);
        const util::JSON::Array& scores = json.getArray("scores");
        *found = !scores.empty();
        return scores.empty() ? Leaderboard::Result() : resultFromJson(scores.front(), level);
    }
    catch (const util::JSON::JSONException& e)
    {
        throw Exception(e.what(), -2);
    }
}

// Callbacks can't be stored, so a queued score that survives a restart is still sent, but nobody
// is told about it. The cache keys are left out because stateFromJson rebuilds them from the
// level.
util::JSON Leaderboard::Impl::stateToJson(const leaderboard::Queue& queue, const leaderboard::Cache& cache)
{
    util::JSON::Array toSend;
    for (const leaderboard::ScoreToSend& entry : queue)
    {
        util::JSON item;
        item["score"] = entry.score.toJson();
        toSend.push_back(item);
    }
    util::JSON::Array cached;
    for (const auto& [key, result] : cache)
    {
        util::JSON item;
        item["rank"] = result.getRank();
        item["score"] = result.getScore().toJson();
        cached.push_back(item);
    }
    util::JSON state;
    state["scoresToSend"] = toSend;
    state["cachedScores"] = cached;
    return state;
}

// Appends to both containers, so they have to be empty beforehand. It may throw halfway with the
// queue already filled, which is why load clears both on failure.
void Leaderboard::Impl::stateFromJson(const util::JSON& state, leaderboard::Queue& queue, leaderboard::Cache& cache)
{
    for (const util::JSON& item : state.getArray("scoresToSend"))
        queue.push_back({Leaderboard::Score::fromJson(item.getString("score")), {}, {}});
    for (const util::JSON& item : state.getArray("cachedScores"))
    {
        const Leaderboard::Score score = Leaderboard::Score::fromJson(item.getString("score"));
        // The key has to match the one fetchScore builds, or stored results would never be found
        // again. If a level occurs twice, emplace keeps the first.
        cache.emplace("level-" + score.getLevel(), Leaderboard::Result(item.getInt("rank"), score));
    }
}

Leaderboard::Impl::Impl(Identity* identity) : dispatcher(new TaskDispatcher(true, false)), identity(identity)
{
    // Checked before currentAccount, which dereferences both pointers.
    if (identity == nullptr || identity->getIdentityLevel2() == nullptr)
        throw Exception("Leaderboard::Leaderboard: Invalid 'identity' argument.", -1);
    // Must be set before load, which derives the storage name from it.
    loadedAccount = currentAccount();
    load();
    links.push_back(lang::event::listen(friends::socialNetworkConnected, [this](User::SocialNetwork) {
        noCache = true;
    }));
}

Leaderboard::Impl::~Impl()
{
    // Jobs still queued run first: a score handed in is queued and saved, not dropped.
    dispatcher = nullptr;
    // Saved after the dispatcher is gone, so the stored state includes what the last jobs changed.
    // The exception is caught because one leaving a destructor would end the program.
    try
    {
        save();
    }
    catch (const std::exception& e)
    {
        lang::log::log("Leaderboard", __FILE__, __func__, __LINE__, 2, "State not saved: %s", e.what());
    }
    links.clear();
}

std::string Leaderboard::Impl::currentAccount() const
{
    return identity->getIdentityLevel2()->getUserProfileCopy().getAccountId();
}

// Brings the state in memory in line with the signed-in account; does nothing when it already is.
void Leaderboard::Impl::followAccount()
{
    const std::string account = currentAccount();
    if (account == loadedAccount)
        return;
    // The order matters: save still writes under the old account's name, the clearing keeps its
    // scores from mixing with the new account's, and load needs the new name.
    save();
    scoresToSend.clear();
    cachedScores.clear();
    loadedAccount = account;
    load();
}

void Leaderboard::Impl::load()
{
    try
    {
        LocalStorage storage(storageName(loadedAccount));
        util::JSON state;
        state.parse(storage.getContent());
        stateFromJson(state, scoresToSend, cachedScores);
    }
    catch (const std::exception&)
    {
        // Any failure to read or parse the stored state means starting empty, not with a
        // half-filled queue.
        scoresToSend.clear();
        cachedScores.clear();
    }
}

void Leaderboard::Impl::save()
{
    LocalStorage storage(storageName(loadedAccount));
    storage.setContent(stateToJson(scoresToSend, cachedScores).toString());
    storage.save();
}

// Sends the whole queue as one request, so its scores are accepted or refused together. Must run
// inside a job, after followAccount, so that the token fits the scores.
void Leaderboard::Impl::submitAllScores()
{
    if (scoresToSend.empty())
        return;
    const std::string plaintext = submissionPlaintext(scoresToSend);
    const std::string token = identity->getIdentityBase()->getAccessToken();
    LeaderboardRequest request("score");
    request.setBody(ScoresBody(plaintext, token));
    try
    {
        HttpCloudClient client;
        client.post(identity->getIdentityBase(), request, 0, 0);
    }
    catch (const Exception& e)
    {
        // A refused token (401, 403) says nothing about the scores: they stay queued.
        const int code = e.getCode();
        // A 400 counts as refused: callers get InvalidRequest and the whole queue is dropped,
        // since sending it again would be refused again. A 401, a 503 or a -1 gives NetworkError
        // and the queue stays for the next attempt.
        const bool refused = code >= 400 && code <= 499 && code != 401 && code != 403;
        const ErrorCode error = refused ? InvalidRequest : NetworkError;
        for (leaderboard::ScoreToSend& entry : scoresToSend)
        {
            // An entry without an error callback keeps its success callback, which can then still
            // run if a later attempt succeeds.
            if (!entry.onError)
                continue;
            postError(entry.onError, error);
            // The caller has now been told of the failure. Clearing both callbacks keeps a later
            // attempt from reporting the same score a second time.
            entry.onError = nullptr;
            entry.onSuccess = nullptr;
        }
        if (refused)
            scoresToSend.clear();
        save();
        return;
    }
    for (const leaderboard::ScoreToSend& entry : scoresToSend)
        if (entry.onSuccess)
            post(entry.onSuccess);
    scoresToSend.clear();
    // Stores the emptied queue, so the scores just accepted are not sent again after a restart.
    save();
}

net::HttpResponse Leaderboard::Impl::get(const LeaderboardRequest& request)
{
    HttpCloudClient client;
    return client.get(identity->getIdentityBase(), request, 0);
}

void Leaderboard::Impl::deliverResults(const LeaderboardRequest& request, bool viaPost, bool read,
                                       const std::string& level, const ResultsCallback& onSuccess,
                                       const ErrorCallback& onError, bool* answered)
{
    try
    {
        HttpCloudClient client;
        const net::HttpResponse response =
            viaPost ? client.post(identity->getIdentityBase(), request, 0, 0) : get(request);
        if (answered != nullptr)
            *answered = true;
        // A response can come back without an exception and still not be a 200; it is reported as
        // OtherError and its body is not parsed.
        if (response.code != 200)
        {
            postError(onError, OtherError);
            return;
        }
        if (!read)
            return;
        // An unreadable body throws code -2 here, which the handler below turns into OtherError.
        const std::vector<Result> results = parseResults(response.body, level);
        if (onSuccess)
            post([onSuccess, results] { onSuccess(results); });
    }
    catch (const Exception& e)
    {
        postError(onError, queryError(e.getCode()));
    }
}

// With an invalid identity the Impl constructor throws, and no Leaderboard comes into being.
Leaderboard::Leaderboard(Identity* identity) : m_Impl(new Impl(identity)) {}

// Can take a while: Impl's destructor lets queued jobs run, network requests included, and then
// saves.
Leaderboard::~Leaderboard() { delete m_Impl; }

void Leaderboard::submitScore(const Score& score, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->submitScore(score, onSuccess, onError);
}

void Leaderboard::submitScores(const std::vector<Score>& scores, const SuccessCallback& onSuccess,
                               const ErrorCallback& onError)
{
    m_Impl->submitScores(scores, onSuccess, onError);
}

void Leaderboard::fetchScore(const std::string& level, const ResultCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->fetchScore(level, onSuccess, onError);
}

void Leaderboard::fetchScores(const std::vector<std::string>& accountIds, const std::string& level,
                              const ResultsCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->fetchScores(accountIds, level, onSuccess, onError);
}

void Leaderboard::matchmake(const std::string& level, int32_t offset, uint32_t amount,
                            const ResultsCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->matchmake(level, offset, amount, onSuccess, onError);
}

void Leaderboard::fetchTopScores(const std::string& level, uint32_t amount, const ResultsCallback& onSuccess,
                                 const ErrorCallback& onError)
{
    m_Impl->fetchTopScores(level, amount, onSuccess, onError);
}

void Leaderboard::Impl::submitScore(const Score& score, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    enqueue([this, score, onSuccess, onError] {
        // Zero points are valid, negative ones are not. A rejected score never enters the queue,
        // and the scores already waiting are not sent on this occasion.
        if (score.getLevel().empty() || score.getPoints() < 0)
        {
            postError(onError, InvalidRequest);
            return;
        }
        scoresToSend.push_back({score, onSuccess, onError});
        submitAllScores();
    });
}

void Leaderboard::Impl::submitScores(const std::vector<Score>& scores, const SuccessCallback& onSuccess,
                               const ErrorCallback& onError)
{
    // Has to be settled before the job, which relies on the queue's last entry belonging to this
    // call.
    if (scores.empty())
    {
        postError(onError, InvalidRequest);
        return;
    }
    enqueue([this, scores, onSuccess, onError] {
        for (const Score& score : scores)
            scoresToSend.push_back({score, {}, {}});
        // The callbacks hang on the last score alone, so they run once per call: of three scores
        // the third carries both. This works because the queue is sent and answered as a whole.
        scoresToSend.back().onSuccess = onSuccess;
        scoresToSend.back().onError = onError;
        submitAllScores();
    });
}

void Leaderboard::Impl::fetchScore(const std::string& level, const ResultCallback& onSuccess, const ErrorCallback& onError)
{
    enqueue([this, level, onSuccess, onError] {
        // Sent even when the level turns out to be empty and the query itself is rejected.
        submitAllScores();
        if (level.empty())
        {
            postError(onError, InvalidRequest);
            return;
        }
        // The cache key uses the plain level name, as stateFromJson does; the encoded form is for
        // the request path.
        const std::string key = "level-" + level;
        const std::string segment = "level-" + percentEncode(level);
        // Stands for an answer that arrives without an exception but is not a 200. Such an answer
        // goes on to the cache below.
        ErrorCode failure = OtherError;
        try
        {
            const net::HttpResponse response = get(LeaderboardRequest(segment));
            if (response.code == 200)
            {
                bool found = false;
                const Result result = parseResult(response.body, level, &found);
                if (!found)
                {
                    // An answer without any result: nothing to cache, nothing to show.
                    postError(onError, NotFound);
                    return;
                }
                cachedScores[key] = result;
                save();
                if (onSuccess)
                    post([onSuccess, result] { onSuccess(result); });
                return;
            }
        }
        catch (const Exception& e)
        {
            failure = queryError(e.getCode());
        }
        // Here the service has given a definite answer about the level, so an old cached result
        // would contradict it. Network trouble, unreadable answers and other codes fall through to
        // the cache instead.
        if (failure == NotFound || failure == InvalidRequest)
        {
            postError(onError, failure);
            return;
        }
        // A cached result is delivered through onSuccess like a fresh one, so the caller can't
        // tell them apart. The original error is posted only when nothing is cached.
        auto cached = cachedScores.find(key);
        if (cached != cachedScores.end())
        {
            const Result copy = cached->second;
            if (onSuccess)
                post([onSuccess, copy] { onSuccess(copy); });
            return;
        }
        postError(onError, failure);
    });
}

void Leaderboard::Impl::fetchScores(const std::vector<std::string>& accountIds, const std::string& level,
                              const ResultsCallback& onSuccess, const ErrorCallback& onError)
{
    enqueue([this, accountIds, level, onSuccess, onError] {
        submitAllScores();
        if (level.empty())
        {
            postError(onError, InvalidRequest);
            return;
        }
        util::JSON::Array ids;
        for (const std::string& id : accountIds)
            ids.emplace_back(id);
        util::JSON body;
        body["type"] = "friends";
        // For the accounts a and b the body is {"type":"friends","query":{"ids":["a","b"]}}. An
        // empty list is sent as an empty array, not rejected.
        body["query"]["ids"] = ids;
        if (accountIds.empty() && noCache)
            body["query"]["noCache"] = true;
        LeaderboardRequest request("level-" + percentEncode(level) + "/query");
        request.setBody(JsonBody(body));
        request.addHeader("Content-type: application/json");
        bool answered = false;
        // The read argument is true even without a success callback, so an unreadable answer still
        // reaches onError, unlike in matchmake and fetchTopScores.
        deliverResults(request, true, true, level, onSuccess, onError, &answered);
        // If the request throws, the flag stays set, and a later query with an empty list asks
        // past the cache again.
        if (answered)
            noCache = false;
    });
}

void Leaderboard::Impl::matchmake(const std::string& level, int32_t offset, uint32_t amount,
                            const ResultsCallback& onSuccess, const ErrorCallback& onError)
{
    enqueue([this, level, offset, amount, onSuccess, onError] {
        submitAllScores();
        if (level.empty() || amount == 0)
        {
            postError(onError, InvalidRequest);
            return;
        }
        LeaderboardRequest request("level-" + percentEncode(level) + "/match");
        request.addParameter({"amount", std::to_string(amount)});
        // An offset of 0 is left out of the request; a negative one is passed on with its sign,
        // such as -5.
        if (offset != 0)
            request.addParameter({"offset", std::to_string(offset)});
        // Without a success callback there is nobody to take the list, so the body is not parsed;
        // failed requests are still reported.
        deliverResults(request, false, static_cast<bool>(onSuccess), level, onSuccess, onError, nullptr);
    });
}

void Leaderboard::Impl::fetchTopScores(const std::string& level, uint32_t amount, const ResultsCallback& onSuccess,
                                 const ErrorCallback& onError)
{
    // Follows the same course as matchmake, but without an offset.
    enqueue([this, level, amount, onSuccess, onError] {
        submitAllScores();
        if (level.empty() || amount == 0)
        {
            postError(onError, InvalidRequest);
            return;
        }
        LeaderboardRequest request("level-" + percentEncode(level) + "/query/top");
        request.addParameter({"amount", std::to_string(amount)});
        deliverResults(request, false, static_cast<bool>(onSuccess), level, onSuccess, onError, nullptr);
    });
}

} // namespace bml
