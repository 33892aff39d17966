// The online matchmaker against the stand-in lobbies: two accounts matched into one flow
// that they then join, the refusals of calls in progress or with bad time-outs, cancelling,
// the service's failures, answers read only as far as they are well formed, and destruction
// during a join.

#include "source/talmor/matchmaking/OnlineMatchmaker.h"
#include "source/talmor/matchmaking/OfflineMatchmaker.h"

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/flow/Flow.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/FlowTestRouter.h"
#include "tests/support/FlowTestService.h"
#include "tests/support/MatchmakingTestService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Matchmaker = bml::OnlineMatchmaker;

// The comma depends on whether any text has been collected yet, not on the position: {"a","b"}
// gives "a,b", an empty list gives "", and an empty first part gets no comma after it.
std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text;
}

// Gives each test a logged-in Alice with a matchmaker; Bob gets his only through LoginBob. The
// callbacks write their results as text lines into events, and the tests pump until the lines they
// expect are there, then compare the texts.
class MatchmakerTest : public IdentityStandInTest
{
protected:
    // The order matters: the base class provides the service and identity used here, and the
    // lobbies are built on the flows. If the login fails, the ASSERTs leave before the matchmaker
    // exists, and TearDown then resets empty pointers, which does nothing.
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        flows = std::make_unique<FlowTestService>(*service, router);
        lobbies = std::make_unique<MatchmakingTestService>(*service, *flows);
        CloudAccount alice;
        alice.nickName = "Alice";
        aliceId = service->AddAccount(alice);
        CloudAccount bob;
        bob.nickName = "Bob";
        bobId = service->AddAccount(bob);
        // The refresh token stored last belongs to the account about to log in; LoginBob does the
        // same with Bob's before it makes his identity.
        StoreRefreshToken(aliceId);
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
        matchmaker = std::make_unique<Matchmaker>(identity.get());
    }
    // The matchmakers were given plain pointers to the identities, so they go first. The pump in
    // between lets deliveries still under way run out while both identities exist, and the base
    // class is torn down last.
    void TearDown() override
    {
        matchmaker.reset();
        bobMatchmaker.reset();
        PumpFor(50);
        bobIdentity.reset();
        IdentityStandInTest::TearDown();
    }
    void LoginBob()
    {
        StoreRefreshToken(bobId);
        bobIdentity = MakeIdentity();
        // Alice's "ok" from SetUp is still in outcomes. Without clearing it, the wait below would
        // end at once and the check would pass on her login instead of Bob's.
        outcomes.clear();
        bobIdentity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
        bobMatchmaker = std::make_unique<Matchmaker>(bobIdentity.get());
    }
    // Writes one line per answer, such as "alice join 1 The request was canceled [] []": who,
    // status, message, account ids, flow id. who is captured by value because the callback runs
    // after this method has returned. flowIds keeps the latest flow id for each name, which is
    // empty when the answer carried none.
    Matchmaker::JoinCallback Joined(const std::string& who)
    {
        return [this, who](const Matchmaker::Response& r, const std::vector<std::string>& ids, const std::string& flow) {
            events.push_back(who + " join " + std::to_string(r.status) + " " + r.message + " [" + Join(ids) + "] [" +
                             flow + "]");
            flowIds[who] = flow;
        };
    }
    Matchmaker::LeaveCallback Left(const std::string& who)
    {
        return [this, who](const Matchmaker::Response& r) {
            events.push_back(who + " leave " + std::to_string(r.status) + " " + r.message);
        };
    }
    // rfind with position 0 can match at the very start alone, which makes it a prefix test. A
    // prefix may be as short as the name, as in Count("first"), or reach into the status, as in
    // Count("again join 3").
    size_t Count(const std::string& prefix) const
    {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.rfind(prefix, 0) == 0;
        }));
    }

    // Declared in the order of dependence: the flows hold on to the router and the lobbies to the
    // flows, and members are destroyed in reverse.
    FlowTestRouter router;
    std::unique_ptr<FlowTestService> flows;
    std::unique_ptr<MatchmakingTestService> lobbies;
    std::string aliceId;
    std::string bobId;
    std::unique_ptr<bml::Identity> bobIdentity;
    std::unique_ptr<Matchmaker> matchmaker;
    std::unique_ptr<Matchmaker> bobMatchmaker;
    std::vector<std::string> events;
    std::map<std::string, std::string> flowIds;
};

TEST_F(MatchmakerTest, TwoMatchedAccountsJoinTheirFlowAndExchangeData)
{
    lobbies->AddLobby("red room");
    // Both accounts are logged in before either joins, so no login runs while Alice's ten seconds
    // in the lobby are passing.
    LoginBob();
    matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
        events.push_back("lobbies " + std::to_string(r.status) + " " + r.message + " [" + Join(names) + "]");
    });
    ASSERT_TRUE(PumpUntil([&] { return Count("lobbies") == 1; }));
    EXPECT_EQ(events.back(), "lobbies 0 ok [red room]");

    matchmaker->joinLobby("red room", 10, Joined("alice"));
    // Bob joins only once the service holds Alice in the lobby. That makes hers the first account,
    // which the expected text "[aliceId,bobId]" below depends on.
    ASSERT_TRUE(PumpUntil([&] { return lobbies->Waiting("red room") == 1; }));
    bobMatchmaker->joinLobby("red room", 10, Joined("bob"));
    ASSERT_TRUE(PumpUntil([&] { return Count("alice join") == 1 && Count("bob join") == 1; }));
    const std::string flowId = flowIds["alice"];
    ASSERT_FALSE(flowId.empty());
    EXPECT_EQ(flowIds["bob"], flowId);
    // Searched for instead of indexed, because either of the two answers may be delivered first.
    EXPECT_TRUE(std::find(events.begin(), events.end(),
                          "alice join 0 ok [" + aliceId + "," + bobId + "] [" + flowId + "]") != events.end());
    EXPECT_EQ(lobbies->Named(), (std::vector<std::string>{"red room", "red room"}));
    // The time-out is given in seconds and sent in milliseconds, so 10 goes out as 10000.
    EXPECT_EQ(lobbies->Timeouts(), (std::vector<int64_t>{10000, 10000}));

    bml::Flow aliceFlow(identity.get());
    bml::Flow bobFlow(bobIdentity.get());
    std::vector<std::string> received;
    // Set before Bob joins, so that no data can arrive ahead of its receiver.
    bobFlow.setDataCallback(
        [&](const std::vector<unsigned char>& data) { received.emplace_back(data.begin(), data.end()); });
    int connected = 0;
    // Adds 1 for status 0 and nothing otherwise, so a failed join leaves the count below 2 and the
    // wait below fails the test.
    aliceFlow.join(flowId, [&](const bml::Flow::Response& r) { connected += r.status == 0; });
    bobFlow.join(flowId, [&](const bml::Flow::Response& r) { connected += r.status == 0; });
    ASSERT_TRUE(PumpUntil([&] { return connected == 2; }));
    // Bob's join notice may still be on its way: send once Alice lists him as joined.
    ASSERT_TRUE(PumpUntil([&] {
        for (const bml::Flow::Participant& p : aliceFlow.getParticipants())
            if (p.accountId == bobId && p.state == 2)
                return true;
        return false;
    }));
    aliceFlow.send({'g', 'o'});
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0], "go");
}

TEST_F(MatchmakerTest, CallsInProgressAndBadTimeoutsAreRefusedWithoutDisturbingTheJoin)
{
    lobbies->AddLobby("blue");
    // This join stays open for its two seconds because nobody else is in the lobby, and the three
    // calls after it meet it in progress.
    matchmaker->joinLobby("blue", 2, Joined("first"));
    matchmaker->joinLobby("blue", 2, Joined("second"));
    // The time-out is checked before the join in progress: 31 and -1 are answered with 5, although
    // the second join, with a valid time-out, gets 6 in the same situation.
    matchmaker->joinLobby("blue", 31, Joined("long"));
    matchmaker->joinLobby("blue", -1, Joined("negative"));
    // Even a refusal that needs no request is delivered through the pump later and not from inside
    // the call. Callers can rely on their callback not running before joinLobby returns.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    // The refusals arrive in the order of the calls and ahead of the first join, which still waits
    // for the service.
    EXPECT_EQ(events[0], "second join 6 This instance has already joined or is currently joining a lobby [] []");
    EXPECT_EQ(events[1], "long join 5 Timeout value 31 is not valid. The maximum allowed timeout is 30 seconds. [] []");
    EXPECT_EQ(events[2], "negative join 5 Timeout value -1 is not valid. The maximum allowed timeout is 30 seconds. [] []");

    // A leave may run beside the join; a second leave at the same time is refused.
    matchmaker->leaveLobby("blue", Left("leave"));
    matchmaker->leaveLobby("blue", Left("again"));
    // The prefixes are the names given to Joined and Left, so "leave" here matches the line "leave
    // leave ...". How the first join and the leave end depends on which of them reaches the lobby
    // first, so just their arrival is awaited.
    ASSERT_TRUE(PumpUntil([&] { return Count("first") == 1 && Count("leave") == 1 && Count("again") == 1; }));
    EXPECT_TRUE(std::find(events.begin(), events.end(), "again leave 6 This instance is already leaving a lobby") !=
                events.end());

    // A fetch while the first is under way is refused; the first still delivers.
    CloudEndpointSwitch slow;
    // The delay holds the first fetch open long enough for the second to find it running.
    slow.delayMilliseconds = 300;
    service->SetSwitch("/matchmaking/1.0/lobby", slow);
    events.clear();
    // Both lambdas capture by value: the inner one outlives this call and needs its own copy of
    // who.
    auto lobbiesOf = [this](const std::string& who) {
        return [this, who](const Matchmaker::Response& r, const std::vector<std::string>& names) {
            events.push_back(who + " " + std::to_string(r.status) + " " + r.message + " [" + Join(names) + "]");
        };
    };
    matchmaker->fetchLobbies(lobbiesOf("first"));
    matchmaker->fetchLobbies(lobbiesOf("second"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    // The refusal needs no answer from the service and so overtakes the fetch that was started
    // before it.
    EXPECT_EQ(events, (std::vector<std::string>{"second 6 This instance is already fetching lobbies []",
                                                "first 0 ok [blue]"}));
}

TEST_F(MatchmakerTest, ALeaveCancelsTheJoinAndServiceFailuresHaveTheirTexts)
{
    lobbies->AddLobby("green");
    matchmaker->joinLobby("green", 20, Joined("alice"));
    // The leave must find Alice in the lobby. Sent any earlier, it could be answered with 2, as
    // the leave further down is, and the join would stay open.
    ASSERT_TRUE(PumpUntil([&] { return lobbies->Waiting("green") == 1; }));
    matchmaker->leaveLobby("green", Left("alice"));
    ASSERT_TRUE(PumpUntil([&] { return Count("alice join") == 1 && Count("alice leave") == 1; }));
    // Status 1 tells a cancelled join from one that ran out, which ends with 3 as shown below.
    EXPECT_TRUE(std::find(events.begin(), events.end(), "alice join 1 The request was canceled [] []") != events.end());
    EXPECT_TRUE(std::find(events.begin(), events.end(), "alice leave 0 ok") != events.end());

    events.clear();
    matchmaker->joinLobby("nowhere", 0, Joined("alice"));
    // Alice has already left this lobby, so the leave fails with 2. The unknown lobby gives the
    // join a 2 as well, but each operation has its own text for it.
    matchmaker->leaveLobby("green", Left("alice"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_TRUE(std::find(events.begin(), events.end(), "alice join 2 The lobby name was invalid [] []") != events.end());
    EXPECT_TRUE(std::find(events.begin(), events.end(),
                          "alice leave 2 The player was not in the lobby or the lobby doesn't exist") != events.end());

    events.clear();
    // A time-out of 0 is valid, unlike -1: the lobby is asked once and answers at once that nobody
    // else is there.
    matchmaker->joinLobby("green", 0, Joined("alice"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], "alice join 3 There were no other players to match with in the lobby [] []");

    // Both endpoints now answer 500. The leave's text is put together from the path below the
    // service's root, the service's own message "forced" and the status, whereas the fetch has one
    // fixed text and delivers an empty list.
    CloudEndpointSwitch broken;
    broken.status = 500;
    service->SetSwitch("/matchmaking/1.0/lobby/red/cancel", broken);
    service->SetSwitch("/matchmaking/1.0/lobby", broken);
    events.clear();
    matchmaker->leaveLobby("red", Left("alice"));
    // The fetch may run beside the leave: operations of different kinds do not refuse one another,
    // so two lines are awaited, in either order.
    matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
        events.push_back("lobbies " + std::to_string(r.status) + " " + r.message + " " + std::to_string(names.size()));
    });
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_TRUE(std::find(events.begin(), events.end(),
                          "alice leave 7 An error occurred while invoking url with method 'lobby/red/cancel'. Error "
                          "message was: 'forced'. HTTP Response code was: 500") != events.end());
    EXPECT_TRUE(std::find(events.begin(), events.end(),
                          "lobbies 7 An unexpected error occurred while retrieving the lobbies. 0") != events.end());
}

TEST_F(MatchmakerTest, AnswersAreReadAsFarAsTheyGo)
{
    const std::string interpreting = "An error occurred while interpreting the message from the server";
    // Entries are read in order up to the first without a name: the second row delivers red with
    // status 7, and blue after the gap is lost. An empty list is a success, a missing one is an
    // error, and text that is no JSON gets the fetch's general message instead.
    const std::pair<std::string, std::string> lobbyAnswers[] = {
        {R"({"lobbyRooms":[]})", "0 ok []"},
        {R"({"lobbyRooms":[{"name":"red"},{"size":2},{"name":"blue"}]})", "7 " + interpreting + " [red]"},
        {R"({"rooms":[{"name":"red"}]})", "7 " + interpreting + " []"},
        {"not json", "7 An unexpected error occurred while retrieving the lobbies. []"},
    };
    // One matchmaker serves all rows, so each failed reading must also leave it ready for the next
    // fetch.
    for (const auto& [answer, expected] : lobbyAnswers)
    {
        SCOPED_TRACE(answer);
        service->SetAnswer("/matchmaking/1.0/lobby", answer);
        events.clear();
        matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
            events.push_back(std::to_string(r.status) + " " + r.message + " [" + Join(names) + "]");
        });
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
        EXPECT_EQ(events[0], expected);
    }

    // The flow is read before the accounts. In the fourth row f1 is delivered although the
    // accounts are missing, and in the fifth a flow object without "flowId" ends the reading
    // before account a is reached. A flow that is absent or no object just leaves the id empty
    // with status 0. Account ids keep their order and duplicates.
    const std::pair<std::string, std::string> matchAnswers[] = {
        {R"({"accounts":[{"id":"a"},{"id":"b"},{"id":"a"}]})", "0 ok [a,b,a] []"},
        {R"({"flow":{"flowId":"f1"},"accounts":[{"id":"a"}]})", "0 ok [a] [f1]"},
        {R"({"flow":"f1","accounts":[{"id":"a"}]})", "0 ok [a] []"},
        {R"({"flow":{"flowId":"f1"}})", "7 " + interpreting + " [] [f1]"},
        {R"({"flow":{"id":"f1"},"accounts":[{"id":"a"}]})", "7 " + interpreting + " [] []"},
        {R"({"accounts":[{"id":"a"},{"name":"b"}]})", "7 " + interpreting + " [a] []"},
        {"not json", "7 An unexpected error occurred while attempting to join the lobby. [] []"},
    };
    for (const auto& [answer, expected] : matchAnswers)
    {
        SCOPED_TRACE(answer);
        service->SetAnswer("/matchmaking/1.0/lobby/gold/match", answer);
        events.clear();
        // No lobby named gold is added: the fixed answer set for its match path is what the join
        // gets.
        matchmaker->joinLobby("gold", 1, Joined("alice"));
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
        EXPECT_EQ(events[0], "alice join " + expected);
    }
}

// Statuses without a text of their own in an operation get its generic text: 404 means
// nobody to match with only to a join, and 400 a bad lobby name only to a join.
TEST_F(MatchmakerTest, StatusesWithoutATextOfTheirOwnGetTheOperationsGenericText)
{
    const std::string fetchError = "7 An unexpected error occurred while retrieving the lobbies.";
    const std::string joinError = "7 An unexpected error occurred while attempting to join the lobby.";
    // Each row holds one forced status with the texts the fetch and the join make of it. The first
    // two rows separate the operations; in the last two both fall back to their general text.
    const struct
    {
        int status;
        std::string fetch;
        std::string join;
    } cases[] = {
        {404, fetchError, "3 There were no other players to match with in the lobby"},
        {400, fetchError, "2 The lobby name was invalid"},
        {403, fetchError, joinError},
        {500, fetchError, joinError},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // The members not named keep their defaults, so only the status is forced, with no delay.
        service->SetSwitch("/matchmaking/1.0/lobby", CloudEndpointSwitch{.status = c.status});
        service->SetSwitch("/matchmaking/1.0/lobby/gold/match", CloudEndpointSwitch{.status = c.status});
        events.clear();
        matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
            events.push_back("lobbies " + std::to_string(r.status) + " " + r.message + " [" + Join(names) + "]");
        });
        matchmaker->joinLobby("gold", 1, Joined("alice"));
        ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
        // The fetch and the join run side by side and may finish in either order, so each line is
        // searched for.
        EXPECT_TRUE(std::find(events.begin(), events.end(), "lobbies " + c.fetch + " []") != events.end());
        EXPECT_TRUE(std::find(events.begin(), events.end(), "alice join " + c.join + " [] []") != events.end());
    }
}

// A service that does not answer at all is unreachable to each of the three operations; the
// fetch and the leave have texts of their own for other failures, so each needs its own check.
TEST_F(MatchmakerTest, WithoutAnAnswerEveryOperationFindsTheServiceUnreachable)
{
    // Stopped after SetUp, so Alice is logged in and the failures below come from the matchmaker's
    // own requests.
    service->Server().Stop();
    const std::string unreachable = "4 HTTP Request timed out. Matchmaking service unreachable";
    matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
        events.push_back("lobbies " + std::to_string(r.status) + " " + r.message + " [" + Join(names) + "]");
    });
    matchmaker->joinLobby("red", 0, Joined("alice"));
    matchmaker->leaveLobby("red", Left("alice"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    // Three independent operations fail in no fixed order. Sorted, the lines stand as "alice
    // join", "alice leave", "lobbies", and can be compared as a whole.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"alice join " + unreachable + " [] []", "alice leave " + unreachable,
                                                "lobbies " + unreachable + " []"}));
}

TEST_F(MatchmakerTest, DestroyingDuringAJoinCancelsItAndNothingArrivesAfterwards)
{
    lobbies->AddLobby("red");
    matchmaker->joinLobby("red", 20, Joined("alice"));
    // The join must have reached the lobby first, or there would be nothing there for the
    // destructor to cancel.
    ASSERT_TRUE(PumpUntil([&] { return lobbies->Waiting("red") == 1; }));
    matchmaker.reset();
    // The lobby empties long before the 20 seconds are over, so it is the cancelling from the
    // destructor that ended the wait.
    ASSERT_TRUE(PumpUntil([&] { return lobbies->Waiting("red") == 0; }));
    PumpFor(200);
    // The join's callback is dropped altogether: not even the "canceled" line of an ordinary leave
    // arrives.
    EXPECT_TRUE(events.empty());
    // There was one join, so the second "red" is the cancel request; the service notes the names
    // of both kinds.
    EXPECT_EQ(lobbies->Named(), (std::vector<std::string>{"red", "red"}));
    EXPECT_THROW(Matchmaker(nullptr), bml::Exception);
}

// A join waits for its answer its time-out plus five seconds: with 0 a slower service is
// unreachable after five, with 4 an answer after six still arrives. A join may start from
// inside the last join's callback; a call without a callback still makes its exchange and
// frees its operation; a callback may destroy its own matchmaker.
TEST_F(MatchmakerTest, AJoinWaitsItsTimeOutPlusFiveSecondsAndEveryCallEndsFree)
{
    lobbies->AddLobby("slow");
    LoginBob();
    // Alice's limit is 0 + 5 seconds, which 6.5 exceeds; Bob's is 4 + 5 = 9 seconds, which 6 does
    // not. The forced 400 gives Bob's answer a text of its own, so its arrival can be told from a
    // time-out. Two matchmakers are needed because one runs a single join at a time.
    service->SetSwitch("/matchmaking/1.0/lobby/slow/match", CloudEndpointSwitch{.delayMilliseconds = 6500});
    service->SetSwitch("/matchmaking/1.0/lobby/late/match", CloudEndpointSwitch{.status = 400, .delayMilliseconds = 6000});
    matchmaker->joinLobby("slow", 0, Joined("alice"));
    bobMatchmaker->joinLobby("late", 4, Joined("bob"));
    ASSERT_TRUE(PumpUntil([&] { return Count("alice join") == 1 && Count("bob join") == 1; }));
    EXPECT_TRUE(std::find(events.begin(), events.end(),
                          "alice join 4 HTTP Request timed out. Matchmaking service unreachable [] []") != events.end());
    EXPECT_TRUE(std::find(events.begin(), events.end(), "bob join 2 The lobby name was invalid [] []") != events.end());
    events.clear();

    lobbies->AddLobby("blue");
    matchmaker->joinLobby("blue", 0, [this](const Matchmaker::Response& r, const std::vector<std::string>&,
                                            const std::string&) {
        events.push_back("first join " + std::to_string(r.status));
        // Works because the join is freed before its callback runs; otherwise this call would be
        // refused with 6 instead of ending with 3.
        matchmaker->joinLobby("blue", 0, Joined("second"));
    });
    ASSERT_TRUE(PumpUntil([&] { return Count("second join") == 1; }));
    EXPECT_EQ(events.back(), "second join 3 There were no other players to match with in the lobby [] []");
    // The extra five seconds are kept by the caller alone: the service is still told 0.
    EXPECT_EQ(lobbies->Timeouts().back(), 0);

    const std::string lobbyPath = "/matchmaking/1.0/lobby";
    // The requests so far are counted first, as the fetch and join paths may have been used
    // before. Without callbacks, the service's counters are the way to see that the calls below
    // were made.
    const size_t fetches = service->Count(lobbyPath);
    const size_t joins = service->Count(lobbyPath + "/blue/match");
    const size_t leaves = service->Count(lobbyPath + "/blue/cancel");
    matchmaker->fetchLobbies({});
    matchmaker->joinLobby("blue", 0, {});
    matchmaker->leaveLobby("blue", {});
    ASSERT_TRUE(PumpUntil([&] {
        return service->Count(lobbyPath) == fetches + 1 && service->Count(lobbyPath + "/blue/match") == joins + 1 &&
               service->Count(lobbyPath + "/blue/cancel") == leaves + 1;
    }));
    // The counters rise when the requests reach the service; this gives the answers time to come
    // back and free the three operations.
    PumpFor(200);
    // Each is free again: the next call is taken, not refused as one in progress. The leave
    // waits for the join's answer: sent at once, it could reach the lobby while the join
    // still waits there and cancel it.
    events.clear();
    matchmaker->joinLobby("blue", 0, Joined("again"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }));
    matchmaker->leaveLobby("blue", Left("again"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(Count("again join 3"), 1u);
    EXPECT_EQ(Count("again leave 2"), 1u);
    matchmaker->fetchLobbies([this](const Matchmaker::Response& r, const std::vector<std::string>& names) {
        events.push_back("lobbies " + std::to_string(r.status) + " [" + Join(names) + "]");
        // The lambda holds the fixture, not the matchmaker, so clearing the pointer is possible
        // from here. The reset comes last because the callback itself may go with the matchmaker
        // that holds it.
        matchmaker.reset();
    });
    ASSERT_TRUE(PumpUntil([&] { return matchmaker == nullptr; }));
    // "slow" was added before "blue", so the list comes in order of name and not of adding.
    EXPECT_EQ(events.back(), "lobbies 0 [blue,slow]");
    // Anything the destroyed matchmaker had left behind would run here.
    PumpFor(100);
}

} // namespace

namespace
{

using Offline = bml::OfflineMatchmaker;

TEST_F(MatchmakerTest, OfflineMatchesFindAccountsByTheirAttributes)
{
    // Bob and Carol are entered directly at the service; Alice's attributes arrive there through
    // the matchmaker under test.
    lobbies->SetAttributes(bobId, "{\"car\":\"red\",\"level\":3}");
    lobbies->SetAttributes("carol", "{\"car\":\"blue\",\"level\":3}");
    Offline offline(identity.get());
    offline.setAttributes({{"car", bml::Variant(std::string("red"))}, {"level", bml::Variant(int64_t(3))}},
                          [this](Offline::ResultCode code) { events.push_back("set " + std::to_string(code)); });
    // An empty map counts as a success without a request. Its "empty 0" therefore comes before
    // "set 0", although it was called later, but still through the pump, as the check below shows.
    offline.setAttributes({}, [this](Offline::ResultCode code) { events.push_back("empty " + std::to_string(code)); });
    EXPECT_TRUE(events.empty());
    // Called while the set is still under way, yet it reads the new values: requests are carried
    // out in the order of the calls. The test compares the complete list of events for the same
    // reason.
    offline.getAttributes([this](Offline::ResultCode code, const bml::VariantMap& attributes) {
        events.push_back("get " + std::to_string(code) + " " + attributes.at("car").getString() + " " +
                         std::to_string(attributes.at("level").getInt64()));
    });
    auto matched = [this](const std::string& tag) {
        return [this, tag](Offline::ResultCode code, const std::vector<std::string>& ids) {
            events.push_back(tag + " " + std::to_string(code) + " [" + Join(ids) + "]");
        };
    };
    // Carol's car is blue, and Alice, who set red for herself, is not among her own matches, which
    // leaves Bob.
    offline.matchUsers("same car", {{"car", bml::Variant(std::string("red"))}}, matched("red"));
    // Bob and Carol both have level 3, but the wanted amount of -5 is raised to 0 before it is
    // sent, so the match succeeds with nobody. The request body checked below shows the 0.
    offline.matchUsers("same level", {{"level", bml::Variant(int64_t(3))}}, matched("none"), -5);
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 5; }));
    EXPECT_EQ(events, (std::vector<std::string>{"empty 0", "set 0", "get 0 red 3", "red 0 [" + bobId + "]",
                                                "none 0 []"}));
    EXPECT_EQ(lobbies->MatchBodies()[1], "{\"amount\":0,\"arguments\":{\"level\":3}}");
    EXPECT_EQ(lobbies->Named(), (std::vector<std::string>{"same car", "same level"}));

    // Failures are reported, an unreadable match answer included.
    events.clear();
    // Two different failures end in the same code 2: a status that is not 200, and a match answer
    // that cannot be read. The match then delivers an empty list.
    CloudEndpointSwitch missing;
    missing.status = 404;
    service->SetSwitch("/matchmaking/1.0/attributes", missing);
    CloudEndpointSwitch garbled;
    garbled.badJson = true;
    service->SetSwitch("/matchmaking/1.0/match/odd", garbled);
    offline.setAttributes({{"x", bml::Variant(true)}}, [this](Offline::ResultCode code) {
        events.push_back("set " + std::to_string(code));
    });
    offline.matchUsers("odd", {}, matched("odd"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"set 2", "odd 2 []"}));
}

TEST_F(MatchmakerTest, OfflineAnswersOfOtherShapesAndStatusesHaveTheirResults)
{
    Offline offline(identity.get());
    // An answer without an "attributes" object is a success with no attributes.
    for (const char* answer : {"{}", "{\"attributes\":5}", "{\"attributes\":\"x\"}", "{\"attributes\":[1]}", "[1]"})
    {
        service->SetAnswer("/matchmaking/1.0/attributes", answer);
        events.clear();
        offline.getAttributes([this](Offline::ResultCode code, const bml::VariantMap& attributes) {
            events.push_back("get " + std::to_string(code) + " " + std::to_string(attributes.size()));
        });
        // Waited for with ASSERT because the answers are taken in turn: a late one would otherwise
        // fall into the next round's events.
        ASSERT_TRUE(PumpUntil([&] { return !events.empty(); })) << answer;
        EXPECT_EQ(events, std::vector<std::string>{"get 0 0"}) << answer;
    }
    service->SetAnswer("/matchmaking/1.0/attributes", "");

    // Any status but 200 fails the request and logs the answer's text.
    for (const int status : {201, 404})
    {
        service->SetSwitch("/matchmaking/1.0/attributes", {.status = status});
        service->SetSwitch("/matchmaking/1.0/match/pick", {.status = status});
        events.clear();
        LogRecords records;
        lang::log::addListener(&records);
        offline.setAttributes({{"x", bml::Variant(true)}},
                              [this](Offline::ResultCode code) { events.push_back("set " + std::to_string(code)); });
        offline.matchUsers("pick", {{"x", bml::Variant(true)}},
                           [this](Offline::ResultCode code, const std::vector<std::string>& ids) {
                               events.push_back("pick " + std::to_string(code) + " " + std::to_string(ids.size()));
                           });
        // The result is kept and the listener removed before the ASSERT. A failed ASSERT returns
        // at once, and records would then be destroyed while still registered with the log.
        const bool done = PumpUntil([&] { return events.size() == 2; });
        lang::log::removeListener(&records);
        ASSERT_TRUE(done) << status;
        EXPECT_EQ(events, (std::vector<std::string>{"set 2", "pick 2 0"})) << status;
        EXPECT_TRUE(records.contains("setAttributes() error: forced")) << status;
        EXPECT_TRUE(records.contains("matchUsers() error: forced")) << status;
    }
    // A default switch lifts the forced status, which the read further down needs to succeed.
    service->SetSwitch("/matchmaking/1.0/attributes", {});

    // An empty name and no arguments: the path "match/", null arguments, 20 wanted. Empty
    // callbacks are never called. An empty attribute map sends nothing and warns once.
    const size_t attributeRequests = service->Count("/matchmaking/1.0/attributes");
    LogRecords warnings;
    lang::log::addListener(&warnings);
    offline.setAttributes({}, {});
    lang::log::removeListener(&warnings);
    // ASSERT, since the lines below read the first record and need it to exist.
    ASSERT_EQ(warnings.records.size(), 1u);
    EXPECT_EQ(warnings.records[0].tag, "OFFLINEMATCHMAKING");
    EXPECT_EQ(warnings.records[0].level, 2);
    EXPECT_EQ(warnings.records[0].message, "setAttributes() called with zero items in attributes map. Nothing to do.");
    offline.matchUsers("", {}, {});
    events.clear();
    // Requests go out in the order of the calls, so the answer to this one shows that the match
    // before it, which has no callback to report with, has been dealt with.
    offline.getAttributes([this](Offline::ResultCode code, const bml::VariantMap&) {
        events.push_back("get " + std::to_string(code));
    });
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    PumpFor(20);
    EXPECT_EQ(events, std::vector<std::string>{"get 0"});
    // back() on an empty vector is undefined, hence the ASSERT before it.
    ASSERT_FALSE(lobbies->Named().empty());
    EXPECT_EQ(lobbies->Named().back(), "");
    EXPECT_EQ(lobbies->MatchBodies().back(), "{\"amount\":20,\"arguments\":null}");
    // The one new request is the read above; the set with an empty map added none.
    EXPECT_EQ(service->Count("/matchmaking/1.0/attributes"), attributeRequests + 1);
}

TEST_F(MatchmakerTest, ADestroyedOfflineMatchmakerDeliversNothing)
{
    CloudEndpointSwitch slow;
    slow.delayMilliseconds = 300;
    service->SetSwitch("/matchmaking/1.0/attributes", slow);
    {
        Offline offline(identity.get());
        offline.getAttributes([this](Offline::ResultCode, const bml::VariantMap&) { events.push_back("get"); });
        offline.getAttributes([this](Offline::ResultCode, const bml::VariantMap&) { events.push_back("queued"); });
        // Long enough for the first request to leave, but well short of its 300 ms delay, so the
        // matchmaker is destroyed with one call in flight and one waiting behind it.
        PumpFor(50);
    }
    // Pumps past the delay, so that a late answer would have had time to show up in events.
    PumpFor(600);
    EXPECT_TRUE(events.empty());
    // The waiting call was dropped with the matchmaker: its request was not sent afterwards
    // either.
    EXPECT_EQ(service->Count("/matchmaking/1.0/attributes"), 1u);
    EXPECT_THROW(Offline(nullptr), bml::Exception);
}

// No answer at all is "not connected" for every call; an attributes answer that is no JSON
// fails; account ids keep the answer's order, duplicates included.
TEST_F(MatchmakerTest, OfflineTransportFailuresUnreadableAttributesAndAccountOrder)
{
    Offline offline(identity.get());
    auto record = [this](const std::string& tag) {
        return [this, tag](Offline::ResultCode code, const std::vector<std::string>& ids) {
            events.push_back(tag + " " + std::to_string(code) + " [" + Join(ids) + "]");
        };
    };
    // Fixed answers for three paths, so the calls below need no attributes or accounts entered at
    // the service.
    service->SetAnswer("/matchmaking/1.0/attributes", "not json");
    service->SetAnswer("/matchmaking/1.0/match/order", R"({"accounts":[{"id":"b"},{"id":"a"},{"id":"b"}]})");
    service->SetAnswer("/matchmaking/1.0/match/none", R"({"accounts":[]})");
    offline.getAttributes([this](Offline::ResultCode code, const bml::VariantMap& attributes) {
        events.push_back("get " + std::to_string(code) + " " + std::to_string(attributes.size()));
    });
    offline.matchUsers("order", {}, record("order"));
    offline.matchUsers("none", {}, record("none"));
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    // The unreadable answer gives code 2 and an empty map, whereas a match with no accounts is a
    // success with an empty list.
    EXPECT_EQ(events, (std::vector<std::string>{"get 2 0", "order 0 [b,a,b]", "none 0 []"}));
    service->SetAnswer("/matchmaking/1.0/attributes", "");

    const int savedTimeout = bml::Cloud::getDefaultTimeout();
    // A limit of 300 against delays of 1500 makes each of the three calls below run out. The limit
    // is shared by the whole process, so the old one is kept to be put back.
    bml::Cloud::setDefaultTimeout(300);
    service->SetSwitch("/matchmaking/1.0/attributes", {.delayMilliseconds = 1500});
    service->SetSwitch("/matchmaking/1.0/match/late", {.delayMilliseconds = 1500});
    events.clear();
    LogRecords records;
    lang::log::addListener(&records);
    offline.getAttributes([this](Offline::ResultCode code, const bml::VariantMap&) {
        events.push_back("get " + std::to_string(code));
    });
    offline.setAttributes({{"x", bml::Variant(true)}},
                          [this](Offline::ResultCode code) { events.push_back("set " + std::to_string(code)); });
    offline.matchUsers("late", {}, record("late"));
    const bool done = PumpUntil([&] { return events.size() == 3; });
    lang::log::removeListener(&records);
    // The limit, the listener and the switches are all put back before the ASSERT on done, which
    // may leave the test early. A saved limit of 0 or less is replaced by 60000 instead of being
    // set again.
    bml::Cloud::setDefaultTimeout(savedTimeout > 0 ? savedTimeout : 60000);
    service->SetSwitch("/matchmaking/1.0/attributes", {});
    service->SetSwitch("/matchmaking/1.0/match/late", {});
    ASSERT_TRUE(done);
    EXPECT_EQ(events, (std::vector<std::string>{"get 1", "set 1", "late 1 []"}));
    // Errors of the two calls that send something, none of the read.
    std::vector<std::string> errors;
    // The text is cut at its first colon, which leaves the call and the word "error" and drops the
    // details after it. Records under other tags are passed over, as other parts may log the same
    // failure.
    for (const lang::log::Record& r : records.records)
        if (r.tag == "OFFLINEMATCHMAKING")
            errors.push_back(std::to_string(r.level) + " " + r.message.substr(0, r.message.find(':')));
    EXPECT_EQ(errors, (std::vector<std::string>{"1 setAttributes() error", "1 matchUsers() error"}));
}

// A match name is one path segment, whatever it holds: it cannot reach another path of the
// service nor add a query.
TEST_F(MatchmakerTest, OfflineMatchNamesStayOnePathSegment)
{
    Offline offline(identity.get());
    const size_t attributeRequests = service->Count("/matchmaking/1.0/attributes");
    std::vector<std::string> codes;
    // The first name would add a segment and a query if sent as it is; the other two would climb
    // out of "match/", the last one landing on the attributes path.
    for (const std::string name : {"a/b?c=1", "..", "../attributes"})
        offline.matchUsers(name, {}, [&codes](Offline::ResultCode code, const std::vector<std::string>&) {
            codes.push_back(std::to_string(code));
        });
    ASSERT_TRUE(PumpUntil([&] { return codes.size() == 3; }));
    // The service gets each name back whole after decoding, so nothing was cut off or rewritten on
    // the way.
    EXPECT_EQ(lobbies->Named(), (std::vector<std::string>{"a/b?c=1", "..", "../attributes"}));
    // The separators are escaped: / becomes %2F, ? becomes %3F and = becomes %3D, so the request
    // is counted under this single path.
    EXPECT_EQ(service->Count("/matchmaking/1.0/match/a%2Fb%3Fc%3D1"), 1u);
    // Unescaped, "match/../attributes" would resolve to this path and raise its count.
    EXPECT_EQ(service->Count("/matchmaking/1.0/attributes"), attributeRequests);
}

} // namespace
