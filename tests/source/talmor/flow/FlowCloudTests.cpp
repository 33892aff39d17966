// Flow sessions against the stand-in flow service and routers: two accounts joining one
// flow, data in any chunking, joins and leaves, switchovers (to any usable address), the
// keep-alive and handshake limits, and what each service failure reports.

#include "source/talmor/flow/Flow.h"
#include "source/talmor/flow/FlowControlMessage.pb.h"
#include "source/talmor/flow/FlowFrame.h"

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/FlowTestRouter.h"
#include "tests/support/FlowTestService.h"
#include "tests/support/PumpClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// What one flow reported, in order, as text.
struct Record
{
    std::vector<std::string> events;
    void Attach(bml::Flow& flow)
    {
        flow.setConnectionStateCallback([this](bml::Flow::ConnectionStateType state) {
            events.push_back("state " + std::to_string(state));
        });
        flow.setDataCallback([this](const std::vector<unsigned char>& data) {
            events.push_back("data " + std::string(data.begin(), data.end()));
        });
        flow.setParticipantCallback([this](const bml::Flow::Participant& participant) {
            events.push_back("participant " + participant.accountId + " " + std::to_string(participant.state));
        });
    }
    bml::Flow::ResponseCallback Done()
    {
        return [this](const bml::Flow::Response& response) {
            events.push_back("done " + std::to_string(response.status) + " " + response.message);
        };
    }
    bool Has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // The last event that starts with the prefix ("" when none).
    std::string Last(const std::string& prefix) const
    {
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (event->rfind(prefix, 0) == 0)
                return *event;
        return "";
    }
    size_t Count(const std::string& prefix) const
    {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
            return event.rfind(prefix, 0) == 0;
        }));
    }
};

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class FlowTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        flows = std::make_unique<FlowTestService>(*service, router);
        CloudAccount bob;
        bob.nickName = "Bob";
        bobId = service->AddAccount(bob);
        // The local account must be told apart by id: a nick name equal to another
        // account's id must not hide that account.
        CloudAccount alice;
        alice.nickName = bobId;
        aliceId = service->AddAccount(alice);
        StoreRefreshToken(aliceId);
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
    }
    void TearDown() override
    {
        aliceFlow.reset();
        bobFlow.reset();
        PumpFor(50);
        bobIdentity.reset();
        IdentityStandInTest::TearDown();
    }
    void LoginBob()
    {
        StoreRefreshToken(bobId);
        bobIdentity = MakeIdentity();
        outcomes.clear();
        bobIdentity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        ASSERT_EQ(outcomes[0], "ok");
    }
    // Alice creates a flow of both and Bob joins it; both end connected.
    void ConnectBoth()
    {
        LoginBob();
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        bobFlow = std::make_unique<bml::Flow>(bobIdentity.get());
        alice.Attach(*aliceFlow);
        bob.Attach(*bobFlow);
        aliceFlow->create({aliceId, bobId}, 30, [this](const bml::Flow::Response& response, const std::string& id) {
            alice.events.push_back("created " + std::to_string(response.status) + " " + id);
            flowId = id;
        });
        ASSERT_TRUE(PumpUntil([&] { return alice.Count("created") == 1; }));
        ASSERT_EQ(alice.Last("created"), "created 0 " + flowId);
        bobFlow->join(flowId, bob.Done());
        ASSERT_TRUE(PumpUntil([&] { return bob.Has("done 0 ") && alice.Has("participant " + bobId + " 2"); }));
        ASSERT_EQ(aliceFlow->getConnectionState(), bml::Flow::Connected);
        ASSERT_EQ(bobFlow->getConnectionState(), bml::Flow::Connected);
    }
    // Seconds until the condition held (or -1 after limit seconds); pumped, when given, gets
    // the seconds the SDK's own clock counted meanwhile (never more than the real ones).
    static double SecondsUntil(const std::function<bool()>& done, int limit, float* pumped = nullptr)
    {
        const auto start = Clock::now();
        PumpClock counted;
        counted.Begin();
        while (!done())
        {
            if (Clock::now() - start > std::chrono::seconds(limit))
                return -1;
            counted.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (pumped != nullptr)
            *pumped = counted.AtLeast();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // A second join of Alice's instance, once connected to a flow, is refused.
    void ExpectAliceRefusedASecondJoin(const std::string& id)
    {
        aliceFlow->join(id, alice.Done());
        ASSERT_TRUE(PumpUntil([&] { return alice.Count("done") == 2; }));
        EXPECT_EQ(alice.Last("done").rfind("done 3 Failed to join flow with ID: " + id +
                                               ". This instance has already been used to connect to a flow",
                                           0),
                  0u);
    }

    FlowTestRouter router;
    std::unique_ptr<FlowTestService> flows;
    std::string aliceId;
    std::string bobId;
    std::string flowId;
    std::unique_ptr<bml::Identity> bobIdentity;
    std::unique_ptr<bml::Flow> aliceFlow;
    std::unique_ptr<bml::Flow> bobFlow;
    Record alice;
    Record bob;
};

TEST_F(FlowTest, TwoAccountsShareAFlowInAnyChunkingAndSeeEachOtherComeAndGo)
{
    // Every router write arrives in pieces of 3 bytes; handshake answers and join notices
    // arrive merged in one write.
    router.SetPieceSize(3);
    ConnectBoth();
    EXPECT_EQ(flows->CreatedTtls(), (std::vector<int64_t>{30000}));
    EXPECT_EQ(alice.events.front(), "state 1");
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("state 2") && bob.Has("participant " + aliceId + " 2"); }));
    // The join's completion runs inside the frame handling; the state report was posted.
    ASSERT_TRUE(bob.Has("state 2"));
    EXPECT_LT(std::find(bob.events.begin(), bob.events.end(), "done 0 "),
              std::find(bob.events.begin(), bob.events.end(), "state 2"));
    ASSERT_EQ(aliceFlow->getParticipants().size(), 1u);
    EXPECT_EQ(aliceFlow->getParticipants()[0].accountId, bobId);
    EXPECT_EQ(aliceFlow->getFlowId(), flowId);
    // A join notice about the flow's own account (index 0) is not reported; one about the
    // other account (index 1), sent after it, is.
    const size_t heardBob = alice.Count("participant " + bobId);
    ASSERT_TRUE(router.SendRaw(flowId, 0, {1, 7, 0, 0, 0, 0, 0, 2, 0x08, 0x00}));
    ASSERT_TRUE(router.SendRaw(flowId, 0, {1, 7, 0, 0, 0, 0, 0, 2, 0x08, 0x01}));
    ASSERT_TRUE(PumpUntil([&] { return alice.Count("participant " + bobId) == heardBob + 1; }));
    EXPECT_EQ(alice.Count("participant " + aliceId), 0u);

    aliceFlow->send(Bytes("hello"));
    aliceFlow->send(Bytes("again"));
    router.SetPieceSize(0);
    bobFlow->setRecipients({"nobody", aliceId});
    bobFlow->send(Bytes("back"));
    ASSERT_TRUE(PumpUntil([&] { return bob.Count("data") == 2 && alice.Count("data") == 1; }));
    EXPECT_EQ(bob.Count("data hello"), 1u);
    EXPECT_LT(std::find(bob.events.begin(), bob.events.end(), "data hello"),
              std::find(bob.events.begin(), bob.events.end(), "data again"));
    EXPECT_TRUE(alice.Has("data back"));
    const auto frames = router.Received(flowId, 1);
    ASSERT_GE(frames.size(), 1u);
    auto chosen = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.first == 2; });
    ASSERT_NE(chosen, frames.end());
    EXPECT_EQ(chosen->second, (std::vector<uint8_t>{0x08, 0x00}));
    // Ids of which none is a participant choose nobody: the same bytes as a reset.
    auto recipientFrames = [&] {
        std::vector<std::vector<uint8_t>> payloads;
        for (const auto& frame : router.Received(flowId, 1))
            if (frame.first == 2)
                payloads.push_back(frame.second);
        return payloads;
    };
    bobFlow->setRecipients({"nobody", "nobody else"});
    bobFlow->resetRecipients();
    ASSERT_TRUE(PumpUntil([&] { return recipientFrames().size() == 3; }));
    const auto payloads = recipientFrames();
    EXPECT_EQ(payloads[1], payloads[2]);
    EXPECT_TRUE(payloads[2].empty());

    bobFlow.reset();
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("participant " + bobId + " 3"); }));
    EXPECT_EQ(aliceFlow->getParticipants()[0].state, 3);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Connected);
}

TEST_F(FlowTest, ASwitchoverMovesTheSessionQuietlyAndHeldDataFollows)
{
    ConnectBoth();
    PumpFor(50);
    const size_t second = router.AddEndpoint();
    const size_t statesBefore = alice.Count("state") + bob.Count("state");
    LogRecords log;
    // The new router is named by another host than the one the flow service gave.
    router.SwitchOver(0, "localhost:" + std::to_string(router.Port(second)));
    ASSERT_TRUE(PumpUntil([&] { return router.Acknowledgements() == 2; }));
    // Sent while the move is under way: held until the new handshake is accepted, so the
    // new router takes them from a member, in the order sent.
    aliceFlow->send(Bytes("during"));
    aliceFlow->send(Bytes("later"));
    ASSERT_TRUE(PumpUntil([&] { return router.Connections(second) == 2 && router.Handshakes() == 4; }));
    std::vector<std::string> held;
    ASSERT_TRUE(PumpUntil([&] {
        held.clear();
        for (const auto& [type, bytes] : router.Received(flowId, 0))
            if (type == 1 && (bytes == Bytes("during") || bytes == Bytes("later")))
                held.emplace_back(bytes.begin(), bytes.end());
        return held.size() == 2;
    }));
    EXPECT_EQ(held, (std::vector<std::string>{"during", "later"}));
    EXPECT_EQ(router.Connections(0), 0u);
    // One record per session as its old connection closed.
    size_t switching = 0;
    for (const lang::log::Record& record : log.records)
        if (record.message == "Switching over...")
        {
            ++switching;
            EXPECT_EQ(record.tag, "FLOW");
            EXPECT_EQ(record.level, 3);
            EXPECT_STREQ(record.file, "source/talmor/flow/Flow");
            EXPECT_STREQ(record.function, "operator()");
            EXPECT_EQ(record.line, 398);
        }
    EXPECT_EQ(switching, 2u);
    bobFlow->send(Bytes("after"));
    aliceFlow->send(Bytes("again"));
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("data after") && bob.Has("data again"); }));
    EXPECT_EQ(alice.Count("state") + bob.Count("state"), statesBefore);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Connected);
    // Moving is no leaving.
    EXPECT_FALSE(alice.Has("participant " + bobId + " 3"));
}

TEST_F(FlowTest, ASwitchoverToAnUnusableAddressEndsTheSession)
{
    const std::string id = flows->AddFlow({aliceId});
    const size_t second = router.AddEndpoint();
    const std::string port = std::to_string(router.Port(second));
    // A port 0, no port, no host.
    const std::vector<std::string> refused{"127.0.0.1:0", "127.0.0.1", ":" + port};
    for (const std::string& address : refused)
    {
        SCOPED_TRACE(address);
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        alice = Record();
        alice.Attach(*aliceFlow);
        aliceFlow->join(id, alice.Done());
        ASSERT_TRUE(PumpUntil([&] { return alice.Has("done 0 "); }));
        const size_t acknowledged = router.Acknowledgements();
        router.SwitchOver(0, address);
        ASSERT_TRUE(PumpUntil([&] { return alice.Has("state 3"); }));
        EXPECT_EQ(router.Acknowledgements(), acknowledged);
        EXPECT_EQ(router.Connections(second), 0u);
    }
}

TEST_F(FlowTest, ASwitchoverWhoseReconnectFailsEndsClosedWithOneDisconnect)
{
    // A port that nothing listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);

    const std::string id = flows->AddFlow({aliceId});
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    alice.Attach(*aliceFlow);
    aliceFlow->join(id, alice.Done());
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("done 0 "); }));
    const size_t acknowledged = router.Acknowledgements();
    router.SwitchOver(0, "127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("state 3"); }));
    PumpFor(100);
    EXPECT_EQ(router.Acknowledgements(), acknowledged + 1);
    EXPECT_EQ(alice.Count("state 3"), 1u);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Disconnected);
    // Closed, not a failed first attempt: the instance was connected to its flow.
    ExpectAliceRefusedASecondJoin(id);
}

// The new router refuses the repeated handshake, or never answers it: the move ends closed
// (not as a failed attempt) with one disconnect, and the join's completion is not heard again.
TEST_F(FlowTest, ASwitchoverWhoseNewHandshakeFailsEndsClosedWithOneDisconnect)
{
    const std::string id = flows->AddFlow({aliceId});
    const size_t second = router.AddEndpoint();
    for (const int code : {1, -1})
    {
        SCOPED_TRACE(code);
        router.SetHandshakeCode(0);
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        alice = Record();
        alice.Attach(*aliceFlow);
        aliceFlow->join(id, alice.Done());
        ASSERT_TRUE(PumpUntil([&] { return alice.Has("done 0 "); }));
        const size_t handshakes = router.Handshakes();
        router.SetHandshakeCode(code);
        router.SwitchOver(0, router.Address(second));
        ASSERT_GE(SecondsUntil([&] { return alice.Has("state 3"); }, 60), 0);
        PumpFor(100);
        EXPECT_EQ(router.Handshakes(), handshakes + 1) << "the handshake goes to the new router once";
        EXPECT_EQ(alice.Count("state 3"), 1u);
        EXPECT_EQ(alice.Count("done"), 1u);
        EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Disconnected);
        ExpectAliceRefusedASecondJoin(id);
    }
    router.SetHandshakeCode(0);
}

TEST_F(FlowTest, ASwitchoverWhoseOldConnectionStaysOpenEndsAfterEightSeconds)
{
    const std::string id = flows->AddFlow({aliceId});
    const size_t second = router.AddEndpoint();
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    alice.Attach(*aliceFlow);
    aliceFlow->join(id, alice.Done());
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("done 0 "); }));
    const size_t acknowledged = router.Acknowledgements();
    router.SwitchOver(0, router.Address(second), true);
    float pumped = 0.0f;
    const double waited = SecondsUntil([&] { return alice.Has("state 3"); }, 60, &pumped);
    ASSERT_GE(waited, 0.0);
    EXPECT_EQ(router.Acknowledgements(), acknowledged + 1);
    // The move's limit (not the keep-alive's 10 s, which the pings keep fresh), checked once
    // a second of the SDK's clock.
    EXPECT_GE(waited, 7.5);
    EXPECT_LE(pumped, 10.0f);
    EXPECT_EQ(router.Connections(second), 0u);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Disconnected);
}

TEST_F(FlowTest, ASilentRouterEndsTheSessionByKeepAlive)
{
    ConnectBoth();
    // The first ping goes out with the accepted handshake, ahead of anything sent after it.
    aliceFlow->send(Bytes("first"));
    ASSERT_TRUE(PumpUntil([&] {
        const auto frames = router.Received(flowId, 0);
        return std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.first == 1; });
    }));
    EXPECT_EQ(router.Received(flowId, 0).front().first, 5);
    const size_t pings = router.Pings();
    router.SetAnswerPings(false);
    float pumped = 0.0f;
    const double waited = SecondsUntil([&] { return alice.Has("state 3") && bob.Has("state 3"); }, 120, &pumped);
    ASSERT_GE(waited, 0.0);
    // The last answer came up to one ping interval before the switch.
    EXPECT_GE(waited, 4.0);
    // The limit of 10 s is checked once a second of the SDK's clock, however slow the frames.
    EXPECT_LE(pumped, 12.5f);
    // One ping at once, then one every 5 seconds.
    EXPECT_GE(router.Pings(), pings + 2);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Disconnected);
}

TEST_F(FlowTest, HandshakeRefusalsAndSilenceEndTheAttempt)
{
    struct Case
    {
        int code;
        std::string done;
        double atLeast;
    };
    const std::vector<Case> cases{
        {3, "done 5 The server handshake failed: (3) refused by the stand-in", 0},
        {1, "done 7 The server handshake failed: (1) refused by the stand-in", 0},
        {-1, "done 6 Response to handshake was never received.", 4.5},
    };
    const std::string id = flows->AddFlow({aliceId});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        router.SetHandshakeCode(c.code);
        Record record;
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        record.Attach(*aliceFlow);
        const auto start = Clock::now();
        aliceFlow->join(id, record.Done());
        ASSERT_GE(SecondsUntil([&] { return record.Count("done") == 1; }, 60), 0);
        EXPECT_EQ(record.events[1], c.done);
        EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), c.atLeast);
        // The attempt is over 5 to 6 seconds after the connect, either way.
        ASSERT_GE(SecondsUntil([&] { return record.Has("state 3"); }, 60), 0);
        EXPECT_EQ(record.events, (std::vector<std::string>{"state 1", c.done, "state 3"}));
        aliceFlow->join(id, record.Done());
        ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 2; }));
        EXPECT_EQ(record.Last("done").rfind("done 3 Failed to join flow with ID: " + id +
                                                 ". This instance has already been used in a connection attempt",
                                             0),
                  0u);
    }
}

TEST_F(FlowTest, ASwitchoverRequestWhileHandshakingIsIgnored)
{
    // The router answers the handshake with a move instead: the session acknowledges
    // nothing and the attempt runs out as an unanswered handshake.
    com::talmor::ds::flowrouter::message::control::SwitchoverRequestMessage move;
    move.set_address(router.Address(router.AddEndpoint()));
    const std::string payload = move.SerializeAsString();
    router.SetHandshakeAnswer(bml::flow::buildFrame(bml::flow::FrameType::Switchover,
                                                    std::vector<uint8_t>(payload.begin(), payload.end())));
    const std::string id = flows->AddFlow({aliceId});
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    alice.Attach(*aliceFlow);
    aliceFlow->join(id, alice.Done());
    ASSERT_GE(SecondsUntil([&] { return alice.Has("state 3"); }, 60), 0);
    EXPECT_EQ(alice.events, (std::vector<std::string>{"state 1", "done 6 Response to handshake was never received.",
                                                      "state 3"}));
    EXPECT_EQ(router.Acknowledgements(), 0u);
}

TEST_F(FlowTest, UnreadableOrOversizedHandshakeAnswersAreRefusals)
{
    const std::string id = flows->AddFlow({aliceId});
    struct Case
    {
        std::vector<uint8_t> answer;
        std::string done;
    };
    const std::vector<Case> cases{
        // code 7: not a valid code, so not an acceptance.
        {{1, 4, 0, 0, 0, 0, 0, 4, 0x08, 0x07, 0x10, 0x00}, "done 7 The server handshake failed: unreadable answer"},
        // A frame announcing 2 MiB.
        {{1, 4, 0, 0, 0, 0x20, 0, 0}, "done 6 The router sent a frame over the size limit."},
    };
    for (const Case& c : cases)
    {
        router.SetHandshakeAnswer(c.answer);
        Record record;
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        record.Attach(*aliceFlow);
        aliceFlow->join(id, record.Done());
        ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 1; }));
        EXPECT_TRUE(record.Has(c.done)) << record.events[1];
        EXPECT_NE(aliceFlow->getConnectionState(), bml::Flow::Connected);
    }
}

TEST_F(FlowTest, FramesFollowingOneAnotherAreEachReadFromTheirOwnHeader)
{
    // The acceptance, then data frames (one empty) around a frame this client drops, in one
    // write cut in pieces of every size: each frame must be cut by its own header.
    const std::string id = flows->AddFlow({aliceId});
    std::vector<uint8_t> answer{1, 4, 0, 0, 0, 0, 0, 4, 0x08, 0x00, 0x10, 0x00};
    for (const std::vector<uint8_t>& frame : std::vector<std::vector<uint8_t>>{
             {1, 1, 0, 0, 0, 0, 0, 2, 'a', 'b'},
             {1, 1, 0, 0, 0, 0, 0, 0},
             {1, 2, 0, 0, 0, 0, 0, 3, 1, 1, 0},
             {1, 1, 0, 0, 0, 0, 0, 3, 'c', 'd', 'e'}})
        answer.insert(answer.end(), frame.begin(), frame.end());
    router.SetHandshakeAnswer(answer);
    for (size_t piece : {0, 1, 5, 9})
    {
        router.SetPieceSize(piece);
        std::vector<std::string> data;
        aliceFlow = std::make_unique<bml::Flow>(identity.get());
        aliceFlow->setDataCallback([&data](const std::vector<unsigned char>& bytes) {
            data.emplace_back(bytes.begin(), bytes.end());
        });
        aliceFlow->join(id, {});
        ASSERT_TRUE(PumpUntil([&] { return data.size() >= 3; })) << "pieces of " << piece;
        PumpFor(50);
        EXPECT_EQ(data, (std::vector<std::string>{"ab", "", "cde"})) << "pieces of " << piece;
        EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Connected);
    }
}

TEST_F(FlowTest, FramesOutOfPlaceAreDroppedAndADestroyedFlowReportsNothing)
{
    const std::string id = flows->AddFlow({aliceId});
    // Data before the handshake answer, then the acceptance, then a join of index 1 in a
    // flow of one participant, all in one write.
    std::vector<uint8_t> answer{1, 1, 0, 0, 0, 0, 0, 2, 'h', 'i'};
    const std::vector<uint8_t> accepted{1, 4, 0, 0, 0, 0, 0, 4, 0x08, 0x00, 0x10, 0x00};
    const std::vector<uint8_t> joined{1, 7, 0, 0, 0, 0, 0, 2, 0x08, 0x01};
    answer.insert(answer.end(), accepted.begin(), accepted.end());
    answer.insert(answer.end(), joined.begin(), joined.end());
    router.SetHandshakeAnswer(answer);
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    alice.Attach(*aliceFlow);
    aliceFlow->join(id, alice.Done());
    ASSERT_TRUE(PumpUntil([&] { return alice.Has("done 0 "); }));
    PumpFor(100);
    EXPECT_EQ(alice.Count("data"), 0u);
    EXPECT_EQ(alice.Count("participant"), 0u);
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Connected);

    // The state change posted by join never arrives once the flow is gone.
    Record late;
    auto doomed = std::make_unique<bml::Flow>(identity.get());
    late.Attach(*doomed);
    doomed->join(id, late.Done());
    doomed.reset();
    PumpFor(300);
    EXPECT_TRUE(late.events.empty());
}

TEST_F(FlowTest, ServiceFailuresReportTheirStatusAndKeepOrSpendTheInstance)
{
    Record record;
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    record.Attach(*aliceFlow);

    aliceFlow->join("", record.Done());
    EXPECT_TRUE(record.events.empty()); // posted, never called inside join
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 1; }));
    EXPECT_EQ(record.Last("done"), "done 1 Attempt to join flow without specifying a flow Id.");

    // Ids are one path segment, whatever they hold.
    aliceFlow->join("odd/id #1", record.Done());
    aliceFlow->join("other", record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 3; }));
    EXPECT_TRUE(record.Has("done 2 Failed to join flow with ID: other. This instance is currently connecting or "
                           "already connected to a flow."));
    EXPECT_EQ(record.Last("done"), "done 1 no such flow");
    EXPECT_EQ(flows->LookedUp(), (std::vector<std::string>{"odd/id #1"}));
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::NotConnected);

    const std::string id = flows->AddFlow({aliceId});
    CloudEndpointSwitch broken;
    broken.badJson = true;
    service->SetSwitch("/flowrouter/1.0/flow/" + id, broken);
    aliceFlow->join(id, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 4; }));
    EXPECT_EQ(record.Last("done").rfind("done 7 fetchFlowInfo: An error occurred while parsing the JSON: {not json", 0),
              0u);
    // A lookup answer with a mistyped or missing member fails as a whole: nothing of it is kept.
    service->SetSwitch("/flowrouter/1.0/flow/" + id, CloudEndpointSwitch());
    const std::string lookups[] = {R"({"address":"127.0.0.1:9","ttl":"30","participants":[{"accountId":"x"}]})",
                                   R"({"address":"127.0.0.1:9","ttl":30,"participants":[{"accountId":"x"},{}]})"};
    for (const std::string& answer : lookups)
    {
        service->SetAnswer("/flowrouter/1.0/flow/" + id, answer);
        const size_t done = record.Count("done") + 1;
        aliceFlow->join(id, record.Done());
        ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == done; })) << answer;
        EXPECT_EQ(record.Last("done").rfind("done 7 fetchFlowInfo: An error occurred while parsing the JSON: " + answer +
                                                " | Error was: ",
                                            0),
                  0u)
            << record.Last("done");
        EXPECT_TRUE(aliceFlow->getParticipants().empty()) << answer << record.Last("done");
        EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::NotConnected);
    }
    service->SetAnswer("/flowrouter/1.0/flow/" + id, "");
    CloudEndpointSwitch failing;
    failing.status = 500;
    service->SetSwitch("/flowrouter/1.0/flow/" + id, failing);
    aliceFlow->join(id, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 7; }));
    EXPECT_EQ(record.Last("done"), "done 7 forced");
    service->SetSwitch("/flowrouter/1.0/flow/" + id, CloudEndpointSwitch());

    // Not a participant: the session lookup is forbidden and the instance is spent.
    const std::string foreign = flows->AddFlow({bobId});
    aliceFlow->join(foreign, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 8; }));
    EXPECT_EQ(record.Last("done"), "done 4 not a participant of this flow");
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::Disconnected);
    aliceFlow->create({aliceId}, 5, [&](const bml::Flow::Response& response, const std::string& created) {
        record.events.push_back("created " + std::to_string(response.status) + " [" + created + "]");
    });
    ASSERT_TRUE(PumpUntil([&] { return record.Count("created") == 1; }));
    EXPECT_EQ(record.Last("created").rfind("created 3 []", 0), 0u);

    // A ttl of 35 days is sent in milliseconds as it is, not wrapped to 32 bits.
    bml::Flow longLived(identity.get());
    longLived.create({aliceId}, 35L * 24 * 3600, [&](const bml::Flow::Response&, const std::string&) {
        record.events.push_back("created long");
    });
    ASSERT_TRUE(PumpUntil([&] { return record.Count("created long") == 1; }));
    EXPECT_EQ(flows->CreatedTtls().back(), int64_t{3024000000});
}

// A port on this host that nothing listens on.
int ClosedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

TEST_F(FlowTest, CreateAndLaterStepsNameTheirFailureAndKeepTheNewFlowId)
{
    std::vector<std::string> created;
    auto onCreated = [&created](const bml::Flow::Response& response, const std::string& id) {
        created.push_back(std::to_string(response.status) + " [" + id + "] " + response.message);
    };
    bml::Flow flow(identity.get());

    // An unreadable create answer creates nothing and frees the instance again; a create
    // while the first one runs is refused, after the call.
    const std::string create = "/flowrouter/1.0/flow";
    service->SetSwitch(create, CloudEndpointSwitch{.badJson = true});
    flow.create({aliceId}, 30, onCreated);
    flow.create({aliceId}, 30, onCreated);
    EXPECT_TRUE(created.empty());
    ASSERT_TRUE(PumpUntil([&] { return created.size() == 2; }));
    EXPECT_EQ(created[0],
              "2 [] Flow creation failed. This instance is currently connecting or already connected to a flow.");
    EXPECT_EQ(created[1].rfind("7 [] create: An error occurred while parsing the JSON: {not json | Error was: ", 0),
              0u)
        << created[1];
    EXPECT_EQ(flow.getConnectionState(), bml::Flow::NotConnected);
    // A refused create request: its status and the service's text, no flow id, free again.
    service->SetSwitch(create, CloudEndpointSwitch{.status = 403});
    flow.create({aliceId}, 30, onCreated);
    ASSERT_TRUE(PumpUntil([&] { return created.size() == 3; }));
    EXPECT_EQ(created[2], "4 [] forced");
    EXPECT_EQ(flow.getConnectionState(), bml::Flow::NotConnected);
    service->SetSwitch(create, CloudEndpointSwitch());

    // A flow of nobody is made, but this account may not have its session: the failure comes
    // with the new flow's id, and the instance is spent.
    flow.create({}, 30, onCreated);
    ASSERT_TRUE(PumpUntil([&] { return created.size() == 4; }));
    ASSERT_FALSE(flows->LookedUp().empty());
    const std::string made = flows->LookedUp().back();
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(created[3], "4 [" + made + "] not a participant of this flow");
    EXPECT_EQ(flow.getConnectionState(), bml::Flow::Disconnected);

    // An unreadable session answer spends the instance as well.
    Record record;
    bml::Flow second(identity.get());
    const std::string id = flows->AddFlow({aliceId});
    service->SetSwitch("/flowrouter/1.0/flow/" + id + "/session", CloudEndpointSwitch{.badJson = true});
    second.join(id, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 1; }));
    EXPECT_EQ(record.Last("done").rfind("done 7 getSessionId: An error occurred while parsing the JSON: {not json | "
                                        "Error was: ",
                                        0),
              0u)
        << record.Last("done");
    EXPECT_EQ(second.getConnectionState(), bml::Flow::Disconnected);
    second.join(id, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 2; }));
    EXPECT_EQ(record.Last("done"), "done 3 Failed to join flow with ID: " + id +
                                       ". This instance has already been used in a connection attempt and cannot be "
                                       "used again. Create a new instance to connect to another flow.");
    service->SetSwitch("/flowrouter/1.0/flow/" + id + "/session", CloudEndpointSwitch());

    // A router address nothing answers on, or one without a port (the whole text is the host,
    // the port 0): the connect failure carries its prefix, and the join hears of it before
    // the state report.
    for (const std::string& address : {"127.0.0.1:" + std::to_string(ClosedPort()), std::string("127.0.0.1")})
    {
        SCOPED_TRACE(address);
        bml::Flow third(identity.get());
        Record connecting;
        connecting.Attach(third);
        const std::string unreachable = flows->AddFlow({aliceId});
        flows->SetAddress(unreachable, address);
        third.join(unreachable, connecting.Done());
        ASSERT_TRUE(PumpUntil([&] { return connecting.Has("state 3"); }));
        ASSERT_EQ(connecting.events.size(), 3u);
        EXPECT_EQ(connecting.events[0], "state 1");
        EXPECT_EQ(connecting.events[1].rfind("done 6 Connection error: ", 0), 0u) << connecting.events[1];
        EXPECT_EQ(connecting.events[2], "state 3");
        EXPECT_EQ(third.getConnectionState(), bml::Flow::Disconnected);
    }

    // A new instance sends what it is given without a connection, and nothing is reported.
    bml::Flow fresh(identity.get());
    Record quiet;
    quiet.Attach(fresh);
    fresh.send(Bytes("early"));
    PumpFor(50);
    EXPECT_TRUE(quiet.events.empty());
    EXPECT_EQ(fresh.getConnectionState(), bml::Flow::NotConnected);
}

// A lookup whose answer breaks off before its end has no status: a network error, and the
// instance is free again.
TEST_F(FlowTest, ALookupThatBreaksOffIsANetworkError)
{
    Record record;
    aliceFlow = std::make_unique<bml::Flow>(identity.get());
    record.Attach(*aliceFlow);
    const std::string id = flows->AddFlow({aliceId});
    service->Server().Route("/flowrouter/1.0/flow/" + id, [](const HttpTestRequest&, HttpTestResponse& response) {
        // More is announced than sent; then the connection closes.
        response.SetText("{}");
        response.contentLength = false;
        response.headers.emplace_back("Content-Length", "100");
    });
    aliceFlow->join(id, record.Done());
    ASSERT_TRUE(PumpUntil([&] { return record.Count("done") == 1; }));
    EXPECT_EQ(record.Last("done").rfind("done 6 ", 0), 0u) << record.Last("done");
    EXPECT_EQ(aliceFlow->getConnectionState(), bml::Flow::NotConnected);
}

TEST_F(FlowTest, ACallbackMayDestroyItsOwnFlow)
{
    ConnectBoth();
    // Bob's flow goes away inside the participant callback, which runs inside frame handling.
    bobFlow->setParticipantCallback([this](const bml::Flow::Participant&) { bobFlow.reset(); });
    aliceFlow.reset();
    ASSERT_TRUE(PumpUntil([&] { return bobFlow == nullptr; }));
    PumpFor(200);
    try
    {
        bml::Flow orphan(nullptr);
        ADD_FAILURE() << "a flow without an identity was made";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Flow: Identity is null.");
        EXPECT_EQ(e.getCode(), -1);
    }
}

} // namespace
