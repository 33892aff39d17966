// The matchmakers and flows through the binding against the stand-ins: two players of their
// own managers matched in a lobby join one flow and exchange bytes; attributes stored and
// matched offline; time-outs narrowed to the SDK's 32-bit long.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "tests/support/FlowTestRouter.h"
#include "tests/support/FlowTestService.h"
#include "tests/support/MatchmakingTestService.h"

#include "Basalt/source/lang/Log.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
std::string Joined(Bml::StringList* list)
{
    std::string text;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        text += (i > 0 ? "," : "") + Managed::ToUtf8(list->get_Item(i));
    return text;
}

class Players : public System::Object
{
    ZZ_CLASS(Players, System::Object);

public:
    static inline std::map<std::string, std::string> s_Flows;
    static void OnLobbies(Bml::OnlineMatchmaker_Response* response, Bml::StringList* names)
    {
        HeardLines().push_back("lobbies " + std::to_string(response->get_Code()) + " [" + Joined(names) + "]");
    }
    ZZ_METHOD(OnLobbies);
    static void Record(const char* who, Bml::OnlineMatchmaker_Response* response, Bml::StringList* ids,
                       System::String* flowId)
    {
        s_Flows[who] = Managed::ToUtf8(flowId);
        HeardLines().push_back(std::string(who) + " joined " + std::to_string(response->get_Code()) + " " +
                               std::to_string(ids->get_Count()));
    }
    static void OnAliceJoined(Bml::OnlineMatchmaker_Response* r, Bml::StringList* ids, System::String* flow)
    {
        Record("alice", r, ids, flow);
    }
    ZZ_METHOD(OnAliceJoined);
    static void OnBobJoined(Bml::OnlineMatchmaker_Response* r, Bml::StringList* ids, System::String* flow)
    {
        Record("bob", r, ids, flow);
    }
    ZZ_METHOD(OnBobJoined);
    static void OnLeft(Bml::OnlineMatchmaker_Response* response)
    {
        HeardLines().push_back("left " + std::to_string(response->get_Code()));
    }
    ZZ_METHOD(OnLeft);
    static void OnFlowJoined(Bml::Flow_Response* response)
    {
        HeardLines().push_back("flow joined " + std::to_string(response->get_Code()));
    }
    ZZ_METHOD(OnFlowJoined);
    static void OnData(Bml::ByteList* data)
    {
        std::string text;
        for (int32_t i = 0; i < data->get_Count(); ++i)
            text += static_cast<char>(data->get_Item(i));
        HeardLines().push_back("data " + text);
    }
    ZZ_METHOD(OnData);
    static void OnOtherData(Bml::ByteList*) { HeardLines().push_back("replaced data callback"); }
    ZZ_METHOD(OnOtherData);
    static void OnCreated(Bml::Flow_Response* response, System::String* flowId)
    {
        const std::string message = Managed::ToUtf8(response->get_Message());
        HeardLines().push_back("created " + std::to_string(response->get_Code()) + " " +
                               (Managed::ToUtf8(flowId).empty() ? "without id" : "with id") +
                               (message.empty() ? "" : ": " + message));
    }
    ZZ_METHOD(OnCreated);
    static void OnState(int32_t state) { HeardLines().push_back("state " + std::to_string(state)); }
    ZZ_METHOD(OnState);
    static void OnBobState(int32_t state) { HeardLines().push_back("bob state " + std::to_string(state)); }
    ZZ_METHOD(OnBobState);
    static void OnParticipant(Bml::Flow_Participant* participant)
    {
        HeardLines().push_back("participant " + Managed::ToUtf8(participant->get_AccountId()) + " " +
                               std::to_string(participant->get_State()));
    }
    ZZ_METHOD(OnParticipant);
    static void OnSet(int32_t result) { HeardLines().push_back("set " + std::to_string(result)); }
    ZZ_METHOD(OnSet);
    static void OnAttributes(int32_t result, Bml::VariantDict* attributes)
    {
        HeardLines().push_back("attributes " + std::to_string(result) + " " +
                               Managed::ToUtf8(attributes->get_Item(S("car"))->AsString()) + " " +
                               std::to_string(attributes->get_Item(S("level"))->AsInt64()));
    }
    ZZ_METHOD(OnAttributes);
    static void OnMatched(int32_t result, Bml::StringList* ids)
    {
        HeardLines().push_back("matched " + std::to_string(result) + " [" + Joined(ids) + "]");
    }
    ZZ_METHOD(OnMatched);
};

class OnlineServices : public ServiceCloudFixture
{
protected:
    static void SetUpTestSuite()
    {
        ServiceCloudFixture::SetUpTestSuite();
        Managed::RegisterClass<Players>(TestImage());
    }
    void SetUp() override
    {
        ServiceCloudFixture::SetUp();
        Players::s_Flows.clear();
        flows = std::make_unique<FlowTestService>(*service, router);
        lobbies = std::make_unique<MatchmakingTestService>(*service, *flows);
    }
    void TearDown() override
    {
        for (Bml::Flow* flow : made)
            flow->Dispose();
        PumpFor(50);
        ServiceCloudFixture::TearDown();
    }
    template <class D> static D* On(const char* method, int arguments) { return Bind<Players, D>(method, arguments); }
    bool Heard(const std::string& line)
    {
        return UpdateUntil([&line] { return std::find(Lines().begin(), Lines().end(), line) != Lines().end(); });
    }
    Bml::Flow* NewFlow(Bml::ServiceIdentity* who)
    {
        made.push_back(Bml::Flow::New(who));
        return made.back();
    }

    FlowTestRouter router;
    std::unique_ptr<FlowTestService> flows;
    std::unique_ptr<MatchmakingTestService> lobbies;
    std::vector<Bml::Flow*> made;
};

TEST_F(OnlineServices, TwoPlayersMatchedInALobbyJoinOneFlowAndExchangeBytes)
{
    lobbies->AddLobby("red room");
    const std::string aliceId = LogIn();
    Bml::ServiceManager* second = MakeManager();
    Bml::ServiceIdentity* bob = second->GetIdentity();
    const std::string bobId = LogIn(bob);

    Bml::ServiceOnlineMatchmaker* alice = manager->GetOnlineMatchmaker();
    alice->FetchLobbies(On<Bml::ServiceOnlineMatchmaker_FetchLobbiesCallback>("OnLobbies", 2));
    ASSERT_TRUE(Heard("lobbies 0 [red room]"));

    // 2^32 + 10 seconds reach the SDK as 10.
    alice->JoinLobby(S("red room"), (int64_t{1} << 32) + 10,
                     On<Bml::ServiceOnlineMatchmaker_JoinLobbyCallback>("OnAliceJoined", 3));
    ASSERT_TRUE(UpdateUntil([this] { return lobbies->Waiting("red room") == 1; }));
    second->GetOnlineMatchmaker()->JoinLobby(S("red room"), 10,
                                             On<Bml::ServiceOnlineMatchmaker_JoinLobbyCallback>("OnBobJoined", 3));
    ASSERT_TRUE(Heard("alice joined 0 2"));
    ASSERT_TRUE(Heard("bob joined 0 2"));
    EXPECT_EQ(lobbies->Timeouts(), (std::vector<int64_t>{10000, 10000}));
    const std::string flowId = Players::s_Flows["alice"];
    ASSERT_FALSE(flowId.empty());
    EXPECT_EQ(Players::s_Flows["bob"], flowId);

    Bml::Flow* aliceFlow = NewFlow(identity);
    Bml::Flow* bobFlow = NewFlow(bob);
    EXPECT_EQ(aliceFlow->GetConnectionState(), Bml::Flow_ConnectionStateType::NotConnected);
    // Both names of the data setter bind one slot: the later callback replaces the earlier.
    bobFlow->SetDataReceivedCallback(On<Bml::Flow_DataReceivedCallback>("OnOtherData", 1));
    bobFlow->SetDataCallback(On<Bml::Flow_DataCallback>("OnData", 1));
    aliceFlow->SetConnectionStateCallback(On<Bml::Flow_ConnectionStateCallback>("OnState", 1));
    // The standing callbacks under the native layer's names.
    bobFlow->SetConnectionStateChangedCallback(On<Bml::Flow_ConnectionStateCallback>("OnBobState", 1));
    aliceFlow->SetParticipantStateChangedCallback(On<Bml::Flow_ParticipantCallback>("OnParticipant", 1));
    aliceFlow->Join(S(flowId.c_str()), On<Bml::Flow_JoinCallback>("OnFlowJoined", 1));
    bobFlow->Join(S(flowId.c_str()), On<Bml::Flow_JoinCallback>("OnFlowJoined", 1));
    ASSERT_TRUE(UpdateUntil([] { return std::count(Lines().begin(), Lines().end(), "flow joined 0") == 2; }));
    EXPECT_TRUE(Heard("state 2"));
    EXPECT_EQ(aliceFlow->GetConnectionState(), Bml::Flow_ConnectionStateType::Connected);
    EXPECT_EQ(Managed::ToUtf8(aliceFlow->GetSessionId()), flowId);
    EXPECT_EQ(Managed::ToUtf8(aliceFlow->GetFlowId()), flowId);
    // Bob's join notice may still be on its way: send once Alice lists him as joined.
    ASSERT_TRUE(UpdateUntil([&] {
        Bml::FlowParticipants* known = aliceFlow->GetParticipants();
        bool joined = false;
        for (int32_t i = 0; i < known->get_Count(); ++i)
            joined = joined || (Managed::ToUtf8(known->get_Item(i)->get_AccountId()) == bobId &&
                                known->get_Item(i)->get_State() == 2);
        known->Dispose();
        return joined;
    }));
    EXPECT_TRUE(Heard("bob state 2"));
    EXPECT_TRUE(Heard("participant " + bobId + " 2"));
    Bml::ByteList* bytes = Bml::ByteList::New();
    bytes->Add('g');
    bytes->Add('o');
    aliceFlow->Send(bytes);
    ASSERT_TRUE(Heard("data go"));
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "replaced data callback"), 0);
    bytes->Dispose();

    // Recipients chosen by id reach the router as one request naming Bob's position (an id
    // that is no participant is skipped); clearing them sends the empty request (everyone).
    const auto recipientRequests = [&]
    {
        std::vector<std::vector<uint8_t>> payloads;
        for (int participant : {0, 1})
            for (const auto& [type, payload] : router.Received(flowId, participant))
                if (type == 2)
                    payloads.push_back(payload);
        return payloads;
    };
    Bml::StringList* chosen = Bml::StringList::New();
    chosen->Add(S("nobody"));
    chosen->Add(S(bobId.c_str()));
    aliceFlow->SetRecipients(chosen);
    chosen->Dispose();
    ASSERT_TRUE(UpdateUntil([&] { return recipientRequests().size() == 1; }));
    EXPECT_EQ(recipientRequests()[0].size(), 2u) << "one position";
    aliceFlow->ClearRecipients();
    ASSERT_TRUE(UpdateUntil([&] { return recipientRequests().size() == 2; }));
    EXPECT_TRUE(recipientRequests()[1].empty());
    EXPECT_EQ(Describe(Raised([&] { aliceFlow->SetRecipients(nullptr); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");

    // Participants come as the caller's copy: disposing it leaves the flow's own.
    Bml::FlowParticipants* participants = aliceFlow->GetParticipants();
    const int32_t listed = participants->get_Count();
    ASSERT_GT(listed, 0);
    const std::string first = Managed::ToUtf8(participants->get_Item(0)->get_AccountId());
    EXPECT_TRUE(first == aliceId || first == bobId) << first;
    participants->Dispose();
    EXPECT_EQ(aliceFlow->GetParticipants()->get_Count(), listed);

    EXPECT_EQ(Describe(Raised([&] { aliceFlow->Send(nullptr); })),
              "System.ArgumentNullException: std::vector< unsigned char > const & type is null");
    // A join refused for its null id never calls its callback.
    EXPECT_EQ(Describe(Raised([&] { aliceFlow->Join(nullptr, On<Bml::Flow_JoinCallback>("OnFlowJoined", 1)); })),
              "System.ArgumentNullException: null string");
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_EQ(std::count_if(Lines().begin(), Lines().end(),
                            [](const std::string& line) { return line.rfind("flow joined", 0) == 0; }),
              2);
    // Bob's flow gone: Alice hears that he left.
    bobFlow->Dispose();
    EXPECT_TRUE(Heard("participant " + bobId + " 3"));
}

TEST_F(OnlineServices, AFlowCreatedByAScriptKeepsTheLowWordOfItsTtl)
{
    const std::string me = LogIn();
    Bml::Flow* flow = NewFlow(identity);
    // A join without a flow id is answered at once with code 1, nothing asked of the router.
    flow->Join(S(""), On<Bml::Flow_JoinCallback>("OnFlowJoined", 1));
    ASSERT_TRUE(Heard("flow joined 1"));
    Lines().clear();
    Bml::StringList* participants = Bml::StringList::New();
    participants->Add(S(me.c_str()));
    // 2^32 + 60 seconds reach the SDK's 32-bit long as 60.
    flow->Create(participants, (int64_t{1} << 32) + 60, On<Bml::Flow_CreateCallback>("OnCreated", 2));
    ASSERT_TRUE(Heard("created 0 with id"));
    EXPECT_EQ(flows->CreatedTtls(), std::vector<int64_t>{60000});
    EXPECT_FALSE(Managed::ToUtf8(flow->GetSessionId()).empty());
    // A second create on the same flow is refused through the callback.
    flow->Create(participants, 60, On<Bml::Flow_CreateCallback>("OnCreated", 2));
    ASSERT_TRUE(UpdateUntil([] { return Lines().size() == 2; }));
    EXPECT_EQ(Lines()[1].rfind("created ", 0), 0u);
    EXPECT_NE(Lines()[1].rfind("created 0 ", 0), 0u) << Lines()[1];
    EXPECT_NE(Lines()[1].find(" without id: Flow creation failed. "), std::string::npos) << Lines()[1];
    EXPECT_EQ(Describe(Raised([&] { flow->Create(nullptr, 0, nullptr); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    participants->Dispose();
}

TEST_F(OnlineServices, ALeaveCancelsTheWaitAndRefusalsKeepTheirCodes)
{
    lobbies->AddLobby("green");
    LogIn();
    Bml::ServiceOnlineMatchmaker* matchmaker = manager->GetOnlineMatchmaker();
    matchmaker->JoinLobby(S("green"), 20, On<Bml::ServiceOnlineMatchmaker_JoinLobbyCallback>("OnAliceJoined", 3));
    ASSERT_TRUE(UpdateUntil([this] { return lobbies->Waiting("green") == 1; }));
    matchmaker->LeaveLobby(S("green"), On<Bml::ServiceOnlineMatchmaker_LeaveLobbyCallback>("OnLeft", 1));
    ASSERT_TRUE(Heard("left 0"));
    ASSERT_TRUE(Heard("alice joined 1 0")) << "cancelled";
    // A time-out past 30 seconds is refused (5), whatever its high word.
    matchmaker->JoinLobby(S("green"), (int64_t{1} << 32) + 31,
                          On<Bml::ServiceOnlineMatchmaker_JoinLobbyCallback>("OnAliceJoined", 3));
    ASSERT_TRUE(Heard("alice joined 5 0"));
    EXPECT_EQ(Describe(Raised([&] { matchmaker->LeaveLobby(nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    // A refused lobby name joins nothing: its delegate is never called and nobody waits.
    Lines().clear();
    EXPECT_EQ(Describe(Raised([&] {
                  matchmaker->JoinLobby(nullptr, 20,
                                        On<Bml::ServiceOnlineMatchmaker_JoinLobbyCallback>("OnAliceJoined", 3));
              })),
              "System.ArgumentNullException: null string");
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_TRUE(Lines().empty()) << testing::PrintToString(Lines());
    EXPECT_EQ(lobbies->Waiting("green"), 0u);
}

TEST_F(OnlineServices, AttributesAreStoredReadAndMatchedOffline)
{
    const std::string me = LogIn();
    lobbies->SetAttributes("bob-account", R"({"car":"red","level":3})");
    lobbies->SetAttributes("carol-account", R"({"car":"blue","level":3})");
    Bml::ServiceOfflineMatchmaker* offline = manager->GetOfflineMatchmaker();

    Bml::VariantDict* attributes = Bml::VariantDict::New();
    attributes->Add(S("car"), Bml::Variant::New(S("green")));
    attributes->Add(S("level"), Bml::Variant::New(int32_t{3}));
    offline->SetAttributes(attributes, On<Bml::ServiceOfflineMatchmaker_SetAttributesCallback>("OnSet", 1));
    ASSERT_TRUE(Heard("set 0"));
    EXPECT_EQ(lobbies->Attributes(me), R"({"car":"green","level":3})");
    ASSERT_EQ(lobbies->AttributeBodies().size(), 1u);
    // An empty map is logged and answered as done; nothing goes to the service.
    {
        Bml::VariantDict* empty = Bml::VariantDict::New();
        struct Logged : lang::log::Listener
        {
            void onLog(const lang::log::Record& record) override { messages.push_back(record.message); }
            std::vector<std::string> messages;
        } log;
        Lines().clear();
        offline->SetAttributes(empty, On<Bml::ServiceOfflineMatchmaker_SetAttributesCallback>("OnSet", 1));
        EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(),
                             "setAttributes() called with zero items in attributes map. Nothing to do."),
                  1);
        ASSERT_TRUE(Heard("set 0"));
        empty->Dispose();
    }
    EXPECT_EQ(lobbies->AttributeBodies().size(), 1u) << "no write for an empty map";
    offline->GetAttributes(On<Bml::ServiceOfflineMatchmaker_GetAttributesCallback>("OnAttributes", 2));
    ASSERT_TRUE(Heard("attributes 0 green 3"));

    Bml::VariantDict* query = Bml::VariantDict::New();
    query->Add(S("car"), Bml::Variant::New(S("red")));
    offline->MatchUsers(S("by car"), query, On<Bml::ServiceOfflineMatchmaker_MatchUsersCallback>("OnMatched", 2));
    ASSERT_TRUE(Heard("matched 0 [bob-account]"));
    // Without an amount the SDK asks for 20.
    ASSERT_EQ(lobbies->MatchBodies().size(), 1u);
    EXPECT_NE(lobbies->MatchBodies()[0].find("\"amount\":20"), std::string::npos) << lobbies->MatchBodies()[0];
    // With one, the SDK asks for that many.
    Lines().clear();
    offline->MatchUsers(S("by car"), query, On<Bml::ServiceOfflineMatchmaker_MatchUsersCallback>("OnMatched", 2), 5);
    ASSERT_TRUE(Heard("matched 0 [bob-account]"));
    ASSERT_EQ(lobbies->MatchBodies().size(), 2u);
    EXPECT_NE(lobbies->MatchBodies()[1].find("\"amount\":5"), std::string::npos) << lobbies->MatchBodies()[1];

    // Refused calls never reach the service: their delegates are not called.
    Lines().clear();
    EXPECT_EQ(Describe(Raised([&] {
                  offline->SetAttributes(nullptr, On<Bml::ServiceOfflineMatchmaker_SetAttributesCallback>("OnSet", 1));
              })),
              "System.ArgumentNullException: bml::VariantMap const & type is null");
    EXPECT_EQ(Describe(Raised([&] {
                  offline->MatchUsers(S("by car"), nullptr,
                                      On<Bml::ServiceOfflineMatchmaker_MatchUsersCallback>("OnMatched", 2));
              })),
              "System.ArgumentNullException: bml::VariantMap const & type is null");
    EXPECT_EQ(Describe(Raised([&] {
                  offline->MatchUsers(nullptr, query,
                                      On<Bml::ServiceOfflineMatchmaker_MatchUsersCallback>("OnMatched", 2));
              })),
              "System.ArgumentNullException: null string");
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_TRUE(Lines().empty()) << testing::PrintToString(Lines());
    EXPECT_EQ(lobbies->MatchBodies().size(), 2u) << "no further match request";
    attributes->Dispose();
    query->Dispose();
}

} // namespace
} // namespace BindingTest
