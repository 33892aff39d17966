// The leaderboard against the stand-in service: scores submitted enciphered and queried back,
// a queue that waits offline and goes out after a restart, refusals that empty it and token
// refusals that do not, the query failures' codes, the own result's cache, the friends
// query's cache flag, the texts submitted, the reading of answers and the stored state.

#include "source/talmor/leaderboard/Leaderboard.h"

#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/friends/Friends.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/LeaderboardTestService.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using bml::Leaderboard;

// Nothing is checked here, so tests can pass an empty level or negative points and see how the
// board itself answers them.
Leaderboard::Score Points(const std::string& level, int64_t points)
{
    Leaderboard::Score score(level);
    score.setPoints(points);
    return score;
}

// Signs Alice in and gives her a board on top of the identity fixture. The callbacks below write
// into one shared list, events, in the order they are called, so comparing the whole list checks
// the order and the number of answers as well as their content.
class LeaderboardTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        scores = std::make_unique<LeaderboardTestService>(*service);
        ASSERT_NO_FATAL_FAILURE(LogInNewAccount("Alice", aliceId));
        board = std::make_unique<Leaderboard>(identity.get());
    }
    void TearDown() override
    {
        // The board was given the raw identity pointer, so it goes before the base fixture is torn
        // down. The pumping in between lets work that is still pending run while the service is
        // there.
        board.reset();
        PumpFor(20);
        IdentityStandInTest::TearDown();
    }
    // The tag is captured by value and the fixture by pointer, so a callback may outlive the
    // statement that made it but not the test.
    Leaderboard::SuccessCallback Ok(const std::string& tag)
    {
        return [this, tag] { events.push_back(tag + " ok"); };
    }
    // The code is written as its number, so a refused argument reads "submit error 1".
    Leaderboard::ErrorCallback Err(const std::string& tag)
    {
        return [this, tag](Leaderboard::ErrorCode code) { events.push_back(tag + " error " + std::to_string(code)); };
    }
    // Writes one event per answer, however many results it holds: "top rival-1:900#1" is account,
    // points and rank. An empty list leaves the tag alone.
    Leaderboard::ResultsCallback List(const std::string& tag)
    {
        return [this, tag](const std::vector<Leaderboard::Result>& results) {
            std::string text = tag;
            for (const auto& r : results)
                text += " " + r.getScore().getAccountId() + ":" + std::to_string(r.getScore().getPoints()) + "#" +
                        std::to_string(r.getRank());
            events.push_back(text);
        };
    }
    // Waits for at least this many events since the last clear. Surplus events do not fail the
    // wait, which is why tests compare the full list afterwards, some after pumping a little
    // longer.
    bool Events(size_t count)
    {
        return PumpUntil([&] { return events.size() >= count; });
    }
    // Makes submissions answer with this status until a default CloudEndpointSwitch is set on the
    // same path. Queries use other paths, so they still work while submissions fail.
    void Fail(int status)
    {
        CloudEndpointSwitch failing;
        failing.status = status;
        service->SetSwitch("/leaderboard/1.0/score", failing);
    }

    std::unique_ptr<LeaderboardTestService> scores;
    std::unique_ptr<Leaderboard> board;
    std::string aliceId;
    std::vector<std::string> events;
};

TEST_F(LeaderboardTest, ScoresAreSubmittedAndQueriedBack)
{
    // The rivals' 900 and 100 lie on either side of Alice's 500, which puts her at rank 2 with one
    // neighbour above and one below.
    scores->Put("7", "rival-1", 900);
    scores->Put("7", "rival-2", 100);
    Leaderboard::Score score = Points("7", 500);
    score.setProperty("car", "red");
    board->submitScore(score, Ok("submit"), Err("submit"));
    // An empty level and negative points are refused with code 1, while zero points are valid and
    // go out.
    board->submitScore(Points("", 5), Ok("nolevel"), Err("nolevel"));
    board->submitScore(Points("7", -1), Ok("nopoints"), Err("nopoints"));
    board->submitScore(Points("z", 0), Ok("nil"), Err("nil"));
    board->submitScores({}, Ok("empty"), Err("empty"));
    ASSERT_TRUE(Events(5));
    // The empty list is submitted last but answered first: its refusal does not wait for the
    // submissions ahead of it. The other four answers keep the order of their calls, the two
    // refused scores included.
    EXPECT_EQ(events, (std::vector<std::string>{"empty error 1", "submit ok", "nolevel error 1", "nopoints error 1",
                                                "nil ok"}));
    // Five calls leave two submissions, because the refused ones never reach the service.
    // Properties and points share one object with sorted keys, so "car" stands before "points".
    ASSERT_EQ(scores->Submissions().size(), 2u);
    EXPECT_EQ(scores->Submissions()[0], aliceId + " {\"level\":\"7\",\"score\":{\"car\":\"red\",\"points\":500}}");
    EXPECT_EQ(scores->Submissions()[1], aliceId + " {\"level\":\"z\",\"score\":{\"points\":0}}");

    // Clearing makes the next wait count from zero; otherwise the five earlier events would nearly
    // satisfy it.
    events.clear();
    board->fetchScore("7", [this](const Leaderboard::Result& r) {
        events.push_back("own " + std::to_string(r.getScore().getPoints()) + "#" + std::to_string(r.getRank()) + " " +
                         r.getScore().getLevel());
    }, Err("own"));
    board->fetchTopScores("7", 2, List("top"), Err("top"));
    // "nobody" has no score and is missing from the answer. The ranks are those of the whole
    // level, so rival-2 is still third in a list of two.
    board->fetchScores({"rival-2", "nobody", aliceId}, "7", List("friends"), Err("friends"));
    // Offset 0 starts at the own rank and goes down: two results give ranks 2 and 3. Offset -1
    // with an amount of 1 gives just the neighbour above, rank 1.
    board->matchmake("7", 0, 2, List("match"), Err("match"));
    board->matchmake("7", -1, 1, List("above"), Err("above"));
    board->fetchTopScores("7", 0, List("zero"), Err("zero"));
    ASSERT_TRUE(Events(6));
    EXPECT_EQ(events, (std::vector<std::string>{"own 500#2 7", "top rival-1:900#1 " + aliceId + ":500#2",
                                                "friends rival-2:100#3 " + aliceId + ":500#2",
                                                "match " + aliceId + ":500#2 rival-2:100#3", "above rival-1:900#1",
                                                "zero error 1"}));
    const std::vector<std::string> queries = scores->Queries();
    // An offset of 0 is left out of the address, whereas -1 is written into it.
    EXPECT_NE(std::find(queries.begin(), queries.end(), "/leaderboard/1.0/level-7/match?amount=2"), queries.end());
    EXPECT_NE(std::find(queries.begin(), queries.end(), "/leaderboard/1.0/level-7/match?amount=1&offset=-1"),
              queries.end());
}

TEST_F(LeaderboardTest, AnOfflineQueueIsKeptAndSentAfterARestart)
{
    Fail(500);
    board->submitScore(Points("1", 10), Ok("a"), Err("a"));
    // With no error callback this refusal leaves no event, so the test has to watch the request
    // count to know that the second attempt was made.
    board->submitScore(Points("2", 20), Ok("b"), {});
    ASSERT_TRUE(Events(1));
    // The second submission has been sent and refused too before the board goes: a job that
    // has not started by then is dropped with the board.
    ASSERT_TRUE(PumpUntil([&] { return service->Count("/leaderboard/1.0/score") == 2; }));
    // The count rises when the request reaches the service; the extra pumping gives the board time
    // to handle the refusal before it is destroyed.
    PumpFor(100);
    EXPECT_EQ(events, (std::vector<std::string>{"a error 2"}));
    board.reset();
    service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());

    board = std::make_unique<Leaderboard>(identity.get());
    // The query is what sets the stored queue moving: the new board sends the old scores before it
    // asks, so Alice's 10 points are already in the answer.
    board->fetchTopScores("1", 5, List("top"), Err("top"));
    // The two events are "a error 2" and the top list. Callbacks are not stored with the queue, so
    // the success callback of "b" went with the first board.
    ASSERT_TRUE(Events(2));
    // One request with both; only the entry whose error was never reported says so.
    EXPECT_EQ(events[1], "top " + aliceId + ":10#1");
    EXPECT_EQ(scores->Submissions().size(), 2u);
    // The two refused attempts are not counted here, so 1 means that both scores travelled
    // together in the accepted request.
    EXPECT_EQ(scores->SubmitRequests(), 1u);
}

TEST_F(LeaderboardTest, ASuccessWithoutAnErrorCallbackWaitsForTheAcceptedAttempt)
{
    Fail(500);
    board->submitScore(Points("4", 40), Ok("quiet"), {});
    // Both entries stay queued after the refusal. This one has had its answer through the error
    // callback; the one before could not be told and still has its success callback to come.
    board->submitScore(Points("4", 41), Ok("loud"), Err("loud"));
    ASSERT_TRUE(Events(1));
    // Gives a wrongly early "quiet ok" time to show up before the list is compared.
    PumpFor(50);
    EXPECT_EQ(events, (std::vector<std::string>{"loud error 2"}));
    service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());
    board->fetchTopScores("4", 1, List("top"), Err("top"));
    ASSERT_TRUE(Events(3));
    // Both scores go in one request; only the entry whose failure was never reported hears of it.
    EXPECT_EQ(events, (std::vector<std::string>{"loud error 2", "quiet ok", "top " + aliceId + ":41#1"}));
    EXPECT_EQ(scores->SubmitRequests(), 1u);
}

TEST_F(LeaderboardTest, AQueryRefusedForItsArgumentsStillSendsTheQueueFirst)
{
    Fail(500);
    board->submitScore(Points("6", 60), Ok("queued"), {});
    // The refusal has no callback to report to, so the arrival of the request is the only sign to
    // wait for.
    ASSERT_TRUE(PumpUntil([&] { return service->Count("/leaderboard/1.0/score") == 1; }));
    service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());
    // An amount of 0 and an empty level are both refused with code 1, yet "queued ok" comes before
    // either: the queue is sent first, and the arguments' refusal is reported after it.
    board->fetchTopScores("6", 0, List("zero"), Err("zero"));
    board->matchmake("", 0, 1, List("nolevel"), Err("nolevel"));
    ASSERT_TRUE(Events(3));
    EXPECT_EQ(events, (std::vector<std::string>{"queued ok", "zero error 1", "nolevel error 1"}));
    EXPECT_EQ(scores->Submissions().size(), 1u);
}

TEST_F(LeaderboardTest, RefusedSubmissionsEmptyTheQueueButRefusedTokensDoNot)
{
    struct Case
    {
        int status;
        std::string error;
        bool kept;
    };
    // A 422 rejects the scores themselves, so sending them again would be pointless and the queue
    // is emptied. A 500 or a 403 reports code 2 and keeps the score for the next attempt.
    const std::vector<Case> cases{{422, "error 1", false}, {500, "error 2", true}, {403, "error 2", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        events.clear();
        Fail(c.status);
        board->submitScore(Points("5", c.status), Ok("s"), Err("s"));
        ASSERT_TRUE(Events(1));
        EXPECT_EQ(events[0], "s " + c.error);
        service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());
        // Taken after the refusal and before the query, so the difference is what the query's
        // flush sent. Refused submissions are not recorded, so the count goes 0 to 0 for 422, 0 to
        // 1 for 500 and 1 to 2 for 403.
        const size_t before = scores->Submissions().size();
        board->fetchTopScores("5", 1, List("top"), Err("top"));
        ASSERT_TRUE(Events(2));
        EXPECT_EQ(scores->Submissions().size(), before + (c.kept ? 1u : 0u));
    }
}

TEST_F(LeaderboardTest, TheOwnResultIsCachedAcrossRestartsAndUsedOnlyWhenTheServiceFails)
{
    scores->Put("8", aliceId, 77);
    auto own = [this](const Leaderboard::Result& r) { events.push_back("own " + std::to_string(r.getScore().getPoints())); };
    // This successful answer is what fills the cache for level 8.
    board->fetchScore("8", own, Err("own"));
    ASSERT_TRUE(Events(1));
    // The new board is constructed before the assignment destroys the old one, so the two exist
    // side by side for a moment.
    board = std::make_unique<Leaderboard>(identity.get());

    CloudEndpointSwitch failing;
    failing.status = 500;
    service->SetSwitch("/leaderboard/1.0/level-8", failing);
    service->SetSwitch("/leaderboard/1.0/level-9", failing);
    board->fetchScore("8", own, Err("own"));
    // Level 9 was never fetched successfully, so there is nothing to fall back to and the failure
    // comes through as code 3.
    board->fetchScore("9", own, Err("own"));
    ASSERT_TRUE(Events(3));
    // A 404 is a definite answer that there is no result, so the cached 77 must not be shown
    // although it is there; the error is code 0.
    failing.status = 404;
    service->SetSwitch("/leaderboard/1.0/level-8", failing);
    board->fetchScore("8", own, Err("own"));
    ASSERT_TRUE(Events(4));
    EXPECT_EQ(events, (std::vector<std::string>{"own 77", "own 77", "own error 3", "own error 0"}));
}

// A query's failure reaches its error callback by the kind of failure; the own result falls
// back to the cache only when the service gave no status of its own (no answer, another
// failure, another success).
TEST_F(LeaderboardTest, QueryFailuresMapToTheirCodesAndOnlySomeFallBackToTheCache)
{
    // The default timeout is a static setting of Cloud and not part of the fixture, so its value
    // is kept here to be put back.
    const int savedTimeout = bml::Cloud::getDefaultTimeout();
    // Sets the timeout along with the switch: 300 for a delayed answer, which then cannot arrive
    // in time at a delay of 1500, and otherwise the saved value, or 60000 if that was not
    // positive.
    auto answer = [&](const std::string& path, const CloudEndpointSwitch& how) {
        service->SetSwitch(path, how);
        bml::Cloud::setDefaultTimeout(how.delayMilliseconds > 0 ? 300 : (savedTimeout > 0 ? savedTimeout : 60000));
    };
    const CloudEndpointSwitch noAnswer{.delayMilliseconds = 1500};
    const struct
    {
        const char* what;
        CloudEndpointSwitch how;
        std::string expected;
    } cases[] = {
        {"bad request", CloudEndpointSwitch{.status = 400}, "top error 1"},
        {"not found", CloudEndpointSwitch{.status = 404}, "top error 0"},
        {"server failure", CloudEndpointSwitch{.status = 500}, "top error 3"},
        {"another success", CloudEndpointSwitch{.status = 201, .forcedText = "{\"scores\":[]}"}, "top error 3"},
        {"no answer", noAnswer, "top error 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.clear();
        answer("/leaderboard/1.0/level-q/query/top", c.how);
        board->fetchTopScores("q", 1, List("top"), Err("top"));
        ASSERT_TRUE(Events(1));
        EXPECT_EQ(events, std::vector<std::string>{c.expected});
    }
    answer("/leaderboard/1.0/level-q/query/top", CloudEndpointSwitch());

    auto own = [this](const Leaderboard::Result& r) { events.push_back("own " + std::to_string(r.getScore().getPoints())); };
    const std::string level = "/leaderboard/1.0/level-q";
    events.clear();
    // Without a cached result the timeout has to surface as code 2. This runs before the score is
    // put in place, so that no earlier success can have filled the cache.
    answer(level, noAnswer);
    board->fetchScore("q", own, Err("own"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events, std::vector<std::string>{"own error 2"}) << "nothing cached yet";

    scores->Put("q", aliceId, 42);
    // Clears the delay and restores the timeout, so this fetch succeeds and caches 42 for the
    // three failures that follow.
    answer(level, CloudEndpointSwitch());
    board->fetchScore("q", own, Err("own"));
    ASSERT_TRUE(Events(2));
    // The timeout and the 201 both give the cached 42. The 400 is reported as code 1 although the
    // same 42 is still cached.
    for (const CloudEndpointSwitch& how : {noAnswer, CloudEndpointSwitch{.status = 201, .forcedText = "{}"},
                                           CloudEndpointSwitch{.status = 400}})
    {
        const size_t before = events.size();
        answer(level, how);
        board->fetchScore("q", own, Err("own"));
        ASSERT_TRUE(Events(before + 1));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"own error 2", "own 42", "own 42", "own 42", "own error 1"}));
    // Besides clearing the switch this puts the default timeout back, which would otherwise stay
    // at whatever the last call set.
    answer(level, CloudEndpointSwitch());
}

// Only the friends query reads an answer that no success callback waits for; the others
// leave it unread.
TEST_F(LeaderboardTest, OnlyTheFriendsQueryReadsAnAnswerNobodyWaitsFor)
{
    // None of the three answers can be parsed, so a query that reads its answer must report code 3
    // and one that does not stays silent.
    scores->SetAnswer("level-b/query/top", "not json");
    scores->SetAnswer("level-b/match", "not json");
    scores->SetAnswer("level-b/query", "not json");
    board->fetchTopScores("b", 1, {}, Err("top"));
    board->matchmake("b", 0, 1, {}, Err("match"));
    board->fetchScores({}, "b", {}, Err("friends"));
    ASSERT_TRUE(Events(1));
    // The friends query is asked last, and the pumping leaves room for a late error from the other
    // two before the list is compared.
    PumpFor(100);
    EXPECT_EQ(events, std::vector<std::string>{"friends error 3"});
}

// Several scores go out in one request and are answered once, by the callbacks of the call.
TEST_F(LeaderboardTest, SeveralScoresAreSentTogetherAndAnsweredOnce)
{
    // The scores span two levels and repeat one of them; they are still sent as three separate
    // entries in a single request, with one "three ok" for the call.
    board->submitScores({Points("s", 1), Points("s", 2), Points("t", 3)}, Ok("three"), Err("three"));
    board->fetchTopScores("t", 1, List("top"), Err("top"));
    ASSERT_TRUE(Events(2));
    PumpFor(50);
    EXPECT_EQ(events, (std::vector<std::string>{"three ok", "top " + aliceId + ":3#1"}));
    EXPECT_EQ(scores->SubmitRequests(), 1u);
    EXPECT_EQ(scores->Submissions().size(), 3u);
}

TEST_F(LeaderboardTest, AConnectedNetworkBypassesTheFriendsCacheOnce)
{
    lang::event::post(bml::friends::onSocialNetworkConnected, bml::User::Facebook);
    // The event has to be delivered before the query is made, or the flag would not be set yet.
    PumpFor(20);
    // No ids means the friends of the account. Both queries are made before either is answered,
    // yet just the first carries noCache: the second body is put together after the first answer
    // has cleared the flag.
    board->fetchScores({}, "1", List("a"), Err("a"));
    board->fetchScores({}, "1", List("b"), Err("b"));
    ASSERT_TRUE(Events(2));
    const std::vector<std::string> bodies = scores->QueryBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], "{\"query\":{\"ids\":[],\"noCache\":true},\"type\":\"friends\"}");
    EXPECT_EQ(bodies[1], "{\"query\":{\"ids\":[]},\"type\":\"friends\"}");

    // A query for given accounts never carries the flag, but its answer uses it up.
    lang::event::post(bml::friends::onSocialNetworkConnected, bml::User::Facebook);
    PumpFor(20);
    board->fetchScores({"rival"}, "1", List("c"), Err("c"));
    board->fetchScores({}, "1", List("d"), Err("d"));
    ASSERT_TRUE(Events(4));
    const std::vector<std::string> later = scores->QueryBodies();
    // The bodies add up over the test, so the two queries of this step are at positions 2 and 3.
    ASSERT_EQ(later.size(), 4u);
    EXPECT_EQ(later[2], "{\"query\":{\"ids\":[\"rival\"]},\"type\":\"friends\"}");
    EXPECT_EQ(later[3], "{\"query\":{\"ids\":[]},\"type\":\"friends\"}");

    // A query the service refused used nothing up: the flag goes with the next one answered.
    lang::event::post(bml::friends::onSocialNetworkConnected, bml::User::Facebook);
    PumpFor(20);
    // The flag is cleared by a successful answer and not by sending, so after this 500 the query
    // that follows must carry noCache again.
    service->SetSwitch("/leaderboard/1.0/level-1/query", CloudEndpointSwitch{.status = 500});
    board->fetchScores({}, "1", List("e"), Err("e"));
    ASSERT_TRUE(Events(5));
    EXPECT_EQ(events[4], "e error 3");
    service->SetSwitch("/leaderboard/1.0/level-1/query", CloudEndpointSwitch());
    board->fetchScores({}, "1", List("f"), Err("f"));
    ASSERT_TRUE(Events(6));
    EXPECT_EQ(scores->QueryBodies().back(), "{\"query\":{\"ids\":[],\"noCache\":true},\"type\":\"friends\"}");
}

TEST_F(LeaderboardTest, AQueueStaysWithItsAccount)
{
    Fail(500);
    board->submitScore(Points("1", 10), Ok("a"), Err("a"));
    // The error shows that Alice's 10 points were tried and refused with 500, which leaves them in
    // her queue.
    ASSERT_TRUE(Events(1));
    service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());

    // Another account signs in on the same identity: its jobs never carry the first one's scores.
    CloudAccount bob;
    bob.nickName = "Bob";
    const std::string bobId = service->AddAccount(bob);
    // Logging out and storing Bob's refresh token makes the next login on the same identity object
    // sign in as him, while the board stays the same.
    identity->logout();
    StoreRefreshToken(bobId);
    // The list is cleared so that the wait below ends with this login and not with an earlier
    // outcome.
    outcomes.clear();
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    ASSERT_EQ(outcomes[0], "ok");
    board->submitScore(Points("1", 3), Ok("bob"), Err("bob"));
    ASSERT_TRUE(Events(2));
    const std::vector<std::string> sent = scores->Submissions();
    // One submission, with Bob's 3 points: Alice's 10 on the same level were not sent along,
    // although the endpoint works again.
    ASSERT_EQ(sent.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // entry begins with Bob's id.
    EXPECT_EQ(sent[0].rfind(bobId + " ", 0), 0u);
    EXPECT_NE(sent[0].find("\"points\":3"), std::string::npos);
    try
    {
        // A null identity is refused by the constructor. This local board hides the fixture's
        // board inside the block.
        Leaderboard board(nullptr);
        ADD_FAILURE() << "a leaderboard without identity";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Leaderboard::Leaderboard: Invalid 'identity' argument.");
        EXPECT_EQ(e.getCode(), -1);
    }
}

TEST_F(LeaderboardTest, SubmissionsCarryThePointsFirstAndTheQueueBackToBack)
{
    Leaderboard::Score timed = Points("3", 40);
    // Keys are sorted, so "time" comes after "points", just as "car" comes before it.
    timed.setProperty("time", "12");
    board->submitScore(timed, Ok("timed"), Err("timed"));
    ASSERT_TRUE(Events(1));
    // A property named "points" is sent in place of the number (and the stand-in refuses it).
    Leaderboard::Score forged = timed;
    forged.setProperty("points", "999999");
    // One entry the service refuses fails the whole request, so the valid score on level 1 gets no
    // success either and the call has a single error.
    board->submitScores({Points("1", 1), forged}, Ok("two"), Err("two"));
    ASSERT_TRUE(Events(2));
    EXPECT_EQ(events, (std::vector<std::string>{"timed ok", "two error 1"}));
    const std::vector<std::string> sent = scores->Plaintexts();
    // The refused request is recorded here too: one text per request, the second being two JSON
    // objects joined with nothing between them.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "{\"level\":\"3\",\"score\":{\"points\":40,\"time\":\"12\"}}");
    EXPECT_EQ(sent[1], "{\"level\":\"1\",\"score\":{\"points\":1}}"
                       "{\"level\":\"3\",\"score\":{\"points\":\"999999\",\"time\":\"12\"}}");
}

TEST_F(LeaderboardTest, AnswersAreReadForTheRequestedLevel)
{
    // The rank sits in a nested object inside the score. The number 93 is kept as the property
    // text "93", the string "red" is dropped, and the level comes from the request rather than the
    // answer. The second entry has an empty score, so its rank and points are both -1.
    scores->SetAnswer("level-9/query/top",
                      "{\"scores\":[{\"accountId\":\"a\",\"level\":\"ignored\",\"score\":{\"points\":1500,"
                      "\"ranking\":{\"rank\":7},\"laps\":93,\"car\":\"red\"}},{\"accountId\":\"b\",\"score\":{}}]}");
    std::vector<Leaderboard::Result> results;
    board->fetchTopScores("9", 2, [&](const std::vector<Leaderboard::Result>& got) {
        results = got;
        events.push_back("top");
    }, Err("top"));
    ASSERT_TRUE(Events(1));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getRank(), 7);
    EXPECT_EQ(results[0].getScore().getAccountId(), "a");
    EXPECT_EQ(results[0].getScore().getPoints(), 1500);
    EXPECT_EQ(results[0].getScore().getLevel(), "9");
    EXPECT_EQ(results[0].getScore().getProperties(), (std::map<std::string, std::string>{{"laps", "93"}}));
    EXPECT_EQ(results[1].getRank(), -1);
    EXPECT_EQ(results[1].getScore().getPoints(), -1);

    events.clear();
    // An entry without an account id, a text that is not JSON, and a ranking object without a rank
    // each spoil the whole answer with code 3. A ranking that is missing altogether is accepted,
    // as the entry "b" above shows.
    for (const std::string bad : {"{\"scores\":[{\"score\":{}}]}", "not json",
                                  "{\"scores\":[{\"accountId\":\"a\",\"score\":{\"ranking\":{}}}]}"})
    {
        SCOPED_TRACE(bad);
        events.clear();
        scores->SetAnswer("level-9/query/top", bad);
        board->fetchTopScores("9", 2, List("bad"), Err("bad"));
        ASSERT_TRUE(Events(1));
        EXPECT_EQ(events[0], "bad error 3");
    }
    events.clear();
    // An empty list is a valid answer that holds no own result, so it is reported like a 404, with
    // code 0, and the success callback is not called.
    scores->SetAnswer("level-9", "{\"scores\":[]}");
    board->fetchScore("9", [this](const Leaderboard::Result&) { events.push_back("own"); }, Err("own"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events[0], "own error 0");
}

TEST_F(LeaderboardTest, StoredStateRoundTripsAndKeepsTheFirstOfALevel)
{
    // With 30 and 20 above her, Alice's 10 points are at rank 3, a rank the cache has to bring
    // back along with the points.
    scores->Put("1", "rival-1", 30);
    scores->Put("1", "rival-2", 20);
    scores->Put("1", aliceId, 10);
    auto own = [this](const Leaderboard::Result& r) {
        events.push_back("own " + r.getScore().getLevel() + " " + std::to_string(r.getScore().getPoints()) + "#" +
                         std::to_string(r.getRank()));
    };
    board->fetchScore("1", own, Err("own"));
    ASSERT_TRUE(Events(1));
    Fail(500);
    Leaderboard::Score queued = Points("1", 15);
    queued.setProperty("car", "red");
    board->submitScore(queued, Ok("queued"), Err("queued"));
    ASSERT_TRUE(Events(2));
    board.reset();

    // The queue and the cache come back from the store: the queue goes out, the cache answers.
    service->SetSwitch("/leaderboard/1.0/score", CloudEndpointSwitch());
    CloudEndpointSwitch failing;
    failing.status = 500;
    // The score path works again but the levels fail, so an own result can now come only from the
    // cache. Level 4 is left failing for the two later parts of the test.
    service->SetSwitch("/leaderboard/1.0/level-1", failing);
    service->SetSwitch("/leaderboard/1.0/level-4", failing);
    board = std::make_unique<Leaderboard>(identity.get());
    board->fetchScore("1", own, Err("own"));
    ASSERT_TRUE(Events(3));
    // The queued 15 is sent before the last fetch, yet the answer is still 10 at rank 3: a
    // submission does not change the cached result.
    EXPECT_EQ(events, (std::vector<std::string>{"own 1 10#3", "queued error 2", "own 1 10#3"}));
    ASSERT_FALSE(scores->Plaintexts().empty());
    // The "car" property is in the text sent after the restart, so properties are stored with the
    // queue as well as the points.
    EXPECT_EQ(scores->Plaintexts().back(), "{\"level\":\"1\",\"score\":{\"car\":\"red\",\"points\":15}}");
    board.reset();

    // Two cached results of one level: the first is kept.
    const auto cachedScore = [](int64_t points) {
        // Built with the score's own toJson, so the stored text follows the format the board
        // reads.
        Leaderboard::Score score("4", "acc-4");
        score.setPoints(points);
        return util::JSON(score.toJson()).toString();
    };
    {
        // The storage name ends in the account id, which keeps the state of accounts apart. The
        // board has been destroyed before the store is rewritten, so it cannot write its own state
        // over this text.
        bml::LocalStorage storage("quillon_game_scores_" + aliceId);
        storage.setContent("{\"scoresToSend\":[],\"cachedScores\":[{\"rank\":1,\"score\":" + cachedScore(1) +
                           "},{\"rank\":2,\"score\":" + cachedScore(2) + "}]}");
        storage.save();
    }
    events.clear();
    board = std::make_unique<Leaderboard>(identity.get());
    board->fetchScore("4", own, Err("own"));
    ASSERT_TRUE(Events(1));
    // Both stored entries are for level 4, with 1 point at rank 1 and 2 points at rank 2; "1#1"
    // shows that the later one did not replace the first.
    EXPECT_EQ(events[0], "own 4 1#1");
    board.reset();

    // A stored text that breaks part-way is dropped whole: nothing of it is queued or cached.
    const size_t sent = scores->Plaintexts().size();
    {
        bml::LocalStorage storage("quillon_game_scores_" + aliceId);
        // The cached entry lacks the rank that the earlier text had, so reading fails after the
        // queue has been passed. Neither part may survive: the fetch finds no cache and gives code
        // 3, and the 5 points are not sent.
        storage.setContent("{\"scoresToSend\":[{\"score\":" + cachedScore(5) + "}],\"cachedScores\":[{\"score\":" +
                           cachedScore(1) + "}]}");
        storage.save();
    }
    events.clear();
    board = std::make_unique<Leaderboard>(identity.get());
    board->fetchScore("4", own, Err("own"));
    ASSERT_TRUE(Events(1));
    EXPECT_EQ(events[0], "own error 3");
    EXPECT_EQ(scores->Plaintexts().size(), sent);
}

} // namespace
