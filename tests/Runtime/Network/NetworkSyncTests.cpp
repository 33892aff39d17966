// Remote calls with the RPC buffer, state synchronisation of views and network
// instantiation between a server and clients in one process.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakPeerInterface.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <memory>

using RakNet::BitStream;

namespace
{
// The clock is installed as a plain function pointer, which can't carry state, so its time in
// seconds lives at file scope.
double s_ManualNow = 0.0;
double ManualClock()
{
    return s_ManualNow;
}

// One call as a peer ran it. All peers share the process, so manager holds the one that was
// current during the call and tells the peers apart.
struct ReceivedCall
{
    NetworkManager* manager;
    NetworkViewID view;
    std::string name;
    int32_t value;
};
std::vector<ReceivedCall> s_Calls;

// Stands in for the script side on every peer. It reads one int from the parameters and stores
// -999 if the packer reports a failed read, so a broken parameter shows up as a wrong value and
// not as a lost call.
bool RecordCall(NetworkView& view, const char* name, BitStream& parameters, const RakNet::SystemAddress&,
                RakNet::RakNetTime)
{
    int32_t value = 0;
    StatePacker packer(parameters, true);
    packer.Serialize(value);
    s_Calls.push_back({GetNetworkManagerPtr(), view.GetViewID(), name, packer.IsOk() ? value : -999});
    return true;
}

// Counts per manager and name, so a call that is relayed back to its sender or delivered twice
// shows up as 2.
int CallsOn(NetworkManager* m, const std::string& name)
{
    int n = 0;
    for (const ReceivedCall& c : s_Calls)
        n += c.manager == m && c.name == name ? 1 : 0;
    return n;
}

// Writes the int straight to the stream; RecordCall reads it back through a StatePacker, so both
// must agree on the form of an int32_t.
BitStream IntParameter(int32_t value)
{
    BitStream s;
    s.Write(value);
    return s;
}
} // namespace

// Sets up a server with two connected clients and records each remote call that any of them runs.
// The tests rely on the order of connection: a joins first and is player 1.
class NetworkSyncTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        s_Calls.clear();
        // The hook is global and serves all managers at once. It is set before anyone connects, so
        // no early call is missed.
        GetNetworkScriptHooks().invokeRPC = &RecordCall;
        server = StartServer();
        a = MakeManager();
        b = MakeManager();
        ASSERT_TRUE(ConnectClient(a, server));
        ASSERT_TRUE(ConnectClient(b, server));
    }
    void TearDown() override
    {
        // Cleared before the base class disconnects the managers, so that nothing is recorded
        // during the shutdown and the next fixture starts without the hook.
        GetNetworkScriptHooks().invokeRPC = nullptr;
        NetworkTest::TearDown();
    }

    // The same scene view on every peer.
    std::vector<NetworkView*> SceneViewEverywhere(uint32_t id, std::initializer_list<NetworkManager*> managers)
    {
        // The views come back in the order of the managers, so with {server, a, b} views[1]
        // belongs to a.
        std::vector<NetworkView*> views;
        for (NetworkManager* m : managers)
            views.push_back(MakeView(m, NetworkViewID::Scene(id, 0)));
        return views;
    }

    NetworkManager* server = nullptr;
    NetworkManager* a = nullptr;
    NetworkManager* b = nullptr;
};

TEST_F(NetworkSyncTest, BufferedCallsAreRelayedStoredAndReplayedToLateJoiners)
{
    std::vector<NetworkView*> views = SceneViewEverywhere(7, {server, a, b});
    BitStream hit = IntParameter(42);
    {
        // Sending goes through the current manager, so the peer that makes the call has to be the
        // current one for just this block.
        NetworkManager::ScopedCurrent current(a);
        ASSERT_TRUE(views[1]->SendRPC("Hit", hit, kRPCTargetAll | kRPCBuffered));
    }
    // Waits for both remote peers. The count on a is checked afterwards, when a relay back to it
    // would have made it 2.
    ASSERT_TRUE(PumpUntil([&] { return CallsOn(server, "Hit") == 1 && CallsOn(b, "Hit") == 1; }));
    EXPECT_EQ(CallsOn(a, "Hit"), 1); // the sender ran it itself
    EXPECT_EQ(s_Calls.back().value, 42);
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().playerID, 1);

    // Target 0 goes to the server only and is not stored.
    BitStream ask = IntParameter(1);
    {
        NetworkManager::ScopedCurrent current(b);
        views[2]->SendRPC("Ask", ask, kRPCTargetServer);
    }
    ASSERT_TRUE(PumpUntil([&] { return CallsOn(server, "Ask") == 1; }));
    // That a call does not arrive can only be seen by waiting: a wrong relay to a gets 200 ms to
    // turn up before the count is checked.
    PumpFor(200);
    EXPECT_EQ(CallsOn(a, "Ask"), 0);
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);

    NetworkManager* late = MakeManager();
    // The view is made before the connection, because the stored call is replayed on joining and
    // needs a view with this ID to run on.
    NetworkView* lateView = MakeView(late, NetworkViewID::Scene(7, 0));
    (void)lateView;
    ASSERT_TRUE(ConnectClient(late, server));
    ASSERT_TRUE(PumpUntil([&] { return CallsOn(late, "Hit") == 1; }));
    // Hit has arrived by now, so the replay has run; Ask was never stored and must not be part of
    // it.
    EXPECT_EQ(CallsOn(late, "Ask"), 0);
}

// An entry goes only if player, view and group all match. Player -1 and the unassigned view ID
// match everything, and bit n of the mask selects group n.
TEST_F(NetworkSyncTest, RemoveRPCsFiltersByPlayerViewAndGroup)
{
    NetworkManager::ScopedCurrent current(server);
    BitStream p = IntParameter(0);
    struct Entry
    {
        const char* name;
        int32_t player;
        uint32_t view;
        int32_t group;
    };
    const Entry entries[] = {{"a", 1, 5, 0}, {"b", 2, 5, 1}, {"c", 1, 6, 1}};
    struct Case
    {
        int32_t player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> left;
    };
    // With the entries above, player 1 takes out a and c and leaves b; mask 1 << 1 takes out b and
    // c, both in group 1, and leaves a. In the last case b matches only the player and c only the
    // view, so all three stay.
    const Case cases[] = {
        {-1, kUnassignedViewID, 0xFFFFFFFFu, {}},
        {1, kUnassignedViewID, 0xFFFFFFFFu, {"b"}},
        {-1, NetworkViewID::Allocated(5), 0xFFFFFFFFu, {"c"}},
        {-1, kUnassignedViewID, 1u << 1, {"a"}},
        {2, NetworkViewID::Allocated(6), 0xFFFFFFFFu, {"a", "b", "c"}},
    };
    // Names are collected in buffer order, so the comparison also checks that a removal keeps the
    // order of the remaining entries.
    auto names = [&] {
        std::vector<std::string> left;
        for (const auto& entry : server->GetRPCBuffer())
            left.push_back(entry.name);
        return left;
    };
    for (const Case& c : cases)
    {
        for (const Entry& e : entries)
            server->AddRPCToBuffer(e.name, e.player, NetworkViewID::Allocated(e.view), e.group, p);
        server->RemoveRPCs(c.player, c.view, c.mask);
        EXPECT_EQ(names(), c.left);
        // Empties the buffer with filters that match everything, so that each case starts from the
        // same three entries.
        server->RemoveRPCs(-1, kUnassignedViewID, 0xFFFFFFFFu);
        ASSERT_TRUE(server->GetRPCBuffer().empty());
    }
    // Group 40 is outside every mask.
    server->AddRPCToBuffer("far", 1, kUnassignedViewID, 40, p);
    LogCapture log;
    server->SetDebugLevel(1);
    server->RemoveRPCs(-1, kUnassignedViewID, 0xFFFFFFFFu);
    EXPECT_EQ(names(), (std::vector<std::string>{"far"}));
    EXPECT_TRUE(log.Contains("0 RPC function were removed with RemoveRPC"));
}

TEST_F(NetworkSyncTest, TransformStateFollowsTheOwnerByDeltaCompression)
{
    NetworkViewID id = server->AllocateViewID();
    ASSERT_FALSE(id.IsUnassigned());
    std::vector<NetworkView*> views;
    for (NetworkManager* m : {server, a, b})
        views.push_back(MakeView(m, id));
    // Only the server's own view names a real owner address; on a client the same ID gives a
    // binary address of 0.
    EXPECT_EQ(views[0]->GetOwnerAddress(), server->GetInternalAddress());
    EXPECT_EQ(views[1]->GetOwnerAddress().binaryAddress, 0u);
    Transform& source = *views[0]->GetGameObject().QueryComponent<Transform>();
    // The rotation is a quarter turn about y and has unit length (0.5 + 0.5 = 1), so it should
    // arrive with the same numbers.
    source.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.7071068f, 0, 0.7071068f), Vector3f(1, 1, 1));
    // Compares x alone and with a tolerance, because delta compression may hold back very small
    // differences.
    auto reached = [&](NetworkView* v, float x) {
        return std::fabs(v->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x - x) < 1e-4f;
    };
    ASSERT_TRUE(PumpUntil([&] { return reached(views[1], 1) && reached(views[2], 1); }));
    EXPECT_TRUE(views[1]->HasReceivedInitialState());
    Quaternionf r = views[2]->GetGameObject().QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(r.y, 0.7071068f, 1e-4f);

    // At rest nothing is sent; a move goes out again.
    std::vector<uint8_t> record = views[0]->GetLastSentState();
    PumpFor(300);
    EXPECT_EQ(views[0]->GetLastSentState(), record);
    source.SetLocalTRS(Vector3f(5, 2, 3), Quaternionf(0, 0.7071068f, 0, 0.7071068f), Vector3f(1, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return reached(views[1], 5) && reached(views[2], 5); }));
}

// Drives a single view by hand: nothing is sent, and states are passed straight to Unpack with a
// chosen message type.
TEST_F(NetworkSyncTest, ViewsGrowTheirScopeAndTakeDeltasOnlyAfterAnInitialState)
{
    NetworkView* view = MakeView(a, server->AllocateViewID());
    NetworkManager::ScopedCurrent current(a);
    LogCapture log;
    // The scope message is looked for at debug level 1, so the level is raised before SetScope is
    // called.
    a->SetDebugLevel(1);
    // A slot beyond the flags is in scope, and the flags grow to it.
    EXPECT_TRUE(view->GetScope(7));
    view->SetScope(7, false);
    EXPECT_TRUE(log.Contains("Scope index 7 is now out of scope"));
    EXPECT_FALSE(view->GetScope(7));

    // Fields as a delta-mode owner packs them against no previous state (every field
    // sent), with a rotation of zero length.
    auto fields = [](const Vector3f& position, const Quaternionf& rotation) {
        auto stream = std::make_unique<BitStream>();
        std::vector<uint8_t> record;
        StatePacker packer(*stream, &record, nullptr, 0, false);
        Vector3f p = position, s(1, 1, 1);
        Quaternionf r = rotation;
        packer.Serialize(p, 0.00001f);
        packer.Serialize(r, 0.0001f);
        packer.Serialize(s, 0.00001f);
        return stream;
    };
    NetworkMessageInfo info;
    info.timestamp = 0.0;
    info.sender = 0;
    info.viewID = view->GetViewID();
    Transform& t = *view->GetGameObject().QueryComponent<Transform>();
    const Quaternionf zero(0, 0, 0, 0);
    auto update = fields(Vector3f(4, 0, 0), zero);
    // A delta means nothing without a state to apply it to, so the view drops it and the transform
    // stays at the origin.
    view->Unpack(*update, info, kStateUpdate);
    EXPECT_TRUE(log.Contains("but no initial state has ever been sent. Ignoring message."));
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(0, 0, 0));

    // The same contents in a fresh stream, so the result doesn't depend on how far the refused
    // call read into the first one.
    auto initial = fields(Vector3f(4, 0, 0), zero);
    view->Unpack(*initial, info, kStateUpdateInitial);
    EXPECT_TRUE(view->HasReceivedInitialState());
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(4, 0, 0));
    // A quaternion of zero length can't be normalised; the view must end up with the identity and
    // not with zeros or NaN.
    EXPECT_EQ(t.GetLocalRotation(), Quaternionf::identity());
}

// Counts the states sent over 100 frames of a hand-driven clock, so that the machine's speed has
// no influence on the number of passes.
TEST_F(NetworkSyncTest, StatePassesKeepTheSendRateApart)
{
    NetworkViewID id = server->AllocateViewID();
    NetworkView* view = MakeView(server, id);
    NetworkView* copy = MakeView(a, id);
    view->SetStateSynchronization(kNetworkSyncUnreliable);
    copy->SetStateSynchronization(kNetworkSyncUnreliable);
    Transform& t = *view->GetGameObject().QueryComponent<Transform>();
    const Transform& copied = *copy->GetGameObject().QueryComponent<Transform>();
    PumpFor(300);
    // States the server sent on the real clock may still be on their way on a busy machine:
    // the client takes them before the count starts, and the server sends nothing meanwhile.
    for (int i = 0; i < 100; ++i)
    {
        a->NetworkUpdate();
        RakNet::RakSleep(2);
    }

    // From here the send clock is a manual one, far past every send made on the real clock.
    TimeManager::SetProcessClock(&ManualClock);
    s_ManualNow = 0.0;
    auto* time = static_cast<TimeManager*>(Produce(TimeManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    SetManagerInContext(ManagerContext::kTimeManager, time);
    // This base and the step of 1/64 are both powers of two, so every frame time is exact in a
    // double and no rounding error can shift a pass to a neighbouring frame.
    s_ManualNow = 1048576.0;

    // Whole unreliable states go out on every pass; count what the client unpacks. At 64
    // frames a second the default 15 passes a second fall on every fifth frame, from the first.
    LogCapture log;
    a->SetDebugLevel(2);
    const int frames = 100;
    for (int step = 1; step <= frames; ++step)
    {
        // The interval is 1/15 s, about 0.0667 s. Four frames make 0.0625 s, which is too short,
        // and five make 0.0781 s, so passes fall on frames 1, 6, 11 and so on up to 96.
        s_ManualNow += 1.0 / 64.0;
        // The x position is the frame number, so the value that arrives tells which frame's pass
        // it came from.
        t.SetLocalTRS(Vector3f(float(step), 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
        server->NetworkUpdate();
        a->NetworkUpdate();
    }
    // The clock stands still now, so waiting sends nothing more; the last pass was frame 96.
    const bool arrived = PumpUntil([&] { return copied.GetLocalPosition().x == 96.0f; });
    const int passes = log.Count("Received state update for view ID");

    // The process-wide clock and the context entry are put back before the assertions: a failed
    // ASSERT leaves the function at once and would pass the manual clock on to the next test.
    SetManagerInContext(ManagerContext::kTimeManager, nullptr);
    DestroyObjectHighLevel(time);
    TimeManager::SetProcessClock(nullptr);
    ASSERT_TRUE(arrived) << "the client stands at x = " << copied.GetLocalPosition().x << " after " << passes
                         << " passes";
    // Frames 1 to 96 in steps of five give (96 - 1) / 5 + 1 = 20 passes.
    EXPECT_EQ(passes, 20);
}

TEST_F(NetworkSyncTest, ClientsMayOnlyMoveTheirOwnViews)
{
    // A scene view belongs to the server; a client that sends its state is refused.
    std::vector<NetworkView*> views = SceneViewEverywhere(3, {server, a});
    LogCapture log;
    Transform& clientSide = *views[1]->GetGameObject().QueryComponent<Transform>();
    clientSide.SetLocalTRS(Vector3f(9, 9, 9), Quaternionf::identity(), Vector3f(1, 1, 1));
    // Force the client to believe it owns the view.
    {
        NetworkManager::ScopedCurrent current(a);
        // Calls the send directly, since a client's regular pass would leave out a view it doesn't
        // own.
        views[1]->SendState(a->GetServerAddress(), false);
    }
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("who does not own it. Packet was ignored."); }));
    // The refusal was logged in the same step that dropped the packet, so the server's copy can be
    // checked right away.
    EXPECT_NE(views[0]->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x, 9.0f);
}

// Adds a prefab with two views that all three managers know under the same GUID. Instantiation
// sends the GUID, so a peer without the entry can't create the object.
class NetworkInstantiateTest : public NetworkSyncTest
{
protected:
    void SetUp() override
    {
        NetworkSyncTest::SetUp();
        // A prefab with a view at the root and one on a child; bound to no manager.
        prefab = CreateGameObject("Crate", "Transform", "NetworkView", nullptr);
        Zozez::GameObject* lid = CreateGameObject("Lid", "Transform", "NetworkView", nullptr);
        m_Objects.Keep(lid);
        m_Objects.Keep(prefab);
        lid->QueryComponent<Transform>()->SetParent(prefab->QueryComponent<Transform>(), kLocalPositionStays);
        prefab->QueryComponent<NetworkView>()->SetObserved(prefab->QueryComponent<Transform>());
        // Words 0 and 3 are set to 11 and 44; the hand-built streams in the receiving test must
        // use the same words to find this prefab.
        NetworkAssetGUID guid;
        guid.data[0] = 11;
        guid.data[3] = 44;
        for (NetworkManager* m : {server, a, b})
        {
            m->GetAssetToPrefab()[guid] = PPtr<Zozez::GameObject>(prefab);
            m->AwakeFromLoad(kAwakeCreatedFromCode);
        }
    }

    // Views of every manager whose ID is id.
    int CopiesOf(const NetworkViewID& id)
    {
        // Looks at every manager made by the test, so a result of 3 means one copy each on the
        // server, a and b, and a late client raises it to 4.
        int n = 0;
        for (NetworkManager* m : m_Managers)
            for (NetworkView* v : m->GetSyncedViews())
                n += v->GetViewID() == id ? 1 : 0;
        return n;
    }

    Zozez::GameObject* prefab = nullptr;
};

TEST_F(NetworkInstantiateTest, ServerAndClientInstancesReachEveryPeerAndLateJoiners)
{
    Object* clone = nullptr;
    {
        NetworkManager::ScopedCurrent current(server);
        clone = server->Instantiate(*prefab, Vector3f(1, 2, 3), Quaternionf::identity(), 0);
    }
    ASSERT_NE(clone, nullptr);
    auto* cloneObject = static_cast<Zozez::GameObject*>(clone);
    m_Objects.Keep(cloneObject);
    NetworkViewID rootID = cloneObject->QueryComponent<NetworkView>()->GetViewID();
    EXPECT_FALSE(rootID.IsUnassigned());
    // Owner 0 is the server and 1 is the first client; the owner can be told from the ID alone.
    EXPECT_EQ(server->GetViewIDOwner(rootID), 0);
    ASSERT_TRUE(PumpUntil([&] { return CopiesOf(rootID) == 3; }));
    // The instantiation is stored as one buffered call, although the prefab has two views.
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);

    // A client's instance: the server checks, creates, relays and buffers it.
    {
        NetworkManager::ScopedCurrent current(a);
        clone = a->Instantiate(*prefab, Vector3f(0, 5, 0), Quaternionf::identity(), 0);
    }
    ASSERT_NE(clone, nullptr);
    NetworkViewID clientID = static_cast<Zozez::GameObject*>(clone)->QueryComponent<NetworkView>()->GetViewID();
    EXPECT_EQ(server->GetViewIDOwner(clientID), 1);
    ASSERT_TRUE(PumpUntil([&] { return CopiesOf(clientID) == 3; }));
    EXPECT_EQ(server->GetRPCBuffer().size(), 2u);

    NetworkManager* late = MakeManager();
    NetworkAssetGUID guid;
    guid.data[0] = 11;
    guid.data[3] = 44;
    // Must be in place before the connection, because the stored instantiations arrive on joining
    // and look the prefab up by its GUID.
    late->GetAssetToPrefab()[guid] = PPtr<Zozez::GameObject>(prefab);
    ASSERT_TRUE(ConnectClient(late, server));
    ASSERT_TRUE(PumpUntil([&] { return CopiesOf(rootID) == 4 && CopiesOf(clientID) == 4; }));
    for (NetworkView* v : late->GetSyncedViews())
    {
        if (v->GetViewID() == clientID)
        {
            // The y of 5 comes from the client's call, so the replayed instantiation must carry
            // the position as well as the IDs.
            EXPECT_EQ(v->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().y, 5.0f);
        }
    }
    // Clean the clones up with their managers' worlds.
    for (NetworkManager* m : m_Managers)
        for (NetworkView* v : std::vector<NetworkView*>(m->GetSyncedViews()))
            if (v->GetGameObjectPtr() != prefab)
                m_Objects.Keep(v->GetGameObjectPtr());
}

TEST_F(NetworkInstantiateTest, ReceivingSideRefusesBadCallsAndReportsMismatchedIDs)
{
    // Builds an instantiation message by hand: group, four GUID words, component index, position,
    // rotation, ID count and IDs. The receiver reads the fields in this order, so a change there
    // has to be repeated here.
    auto body = [](uint32_t guid0, uint8_t component, std::vector<NetworkViewID> ids) {
        auto stream = std::make_unique<BitStream>();
        StatePacker packer(*stream, false);
        int32_t group = 0;
        packer.Serialize(group);
        int32_t words[4] = {int32_t(guid0), 0, 0, 44};
        for (int32_t& w : words)
            packer.Serialize(w);
        packer.Serialize(component);
        Vector3f p(0, 0, 0);
        Quaternionf r = Quaternionf::identity();
        packer.Serialize(p, 0);
        packer.Serialize(r, 0);
        int32_t count = int32_t(ids.size());
        packer.Serialize(count);
        for (NetworkViewID& id : ids)
            packer.Serialize(id);
        return stream;
    };
    NetworkViewID one = NetworkViewID::Scene(901, 0), two = NetworkViewID::Scene(902, 0),
                  three = NetworkViewID::Scene(903, 0);
    // A null error means that the call must log nothing about Network.Instantiate. The flag
    // created is separate because a mismatch of IDs is reported but still makes the object.
    struct Case
    {
        const char* name;
        std::unique_ptr<BitStream> stream;
        const char* error;
        bool created;
    };
    // Filled one by one, since the unique_ptr makes Case movable but not copyable and an
    // initializer list would need copies.
    std::vector<Case> cases;
    cases.push_back({"unknown asset", body(99, 255, {one, two}), "the asset couldn't be found in the project", false});
    cases.push_back({"component out of bounds", body(11, 7, {one, two}), "component index is out of bounds", false});
    // The prefab has two views, one on the root and one on the lid, so one ID is too few and three
    // are too many.
    cases.push_back({"one ID for two views", body(11, 255, {one}), "non-matching number of view id's", true});
    cases.push_back({"three IDs for two views", body(11, 255, {one, two, three}), "non-matching number of view id's",
                     true});
    cases.push_back({"exact", body(11, 255, {one, two}), nullptr, true});
    for (Case& c : cases)
    {
        // A new capture for each case, so that an error from an earlier case can't satisfy or
        // spoil this one.
        LogCapture log;
        NetworkManager::ScopedCurrent current(a);
        Object* clone = a->NetworkInstantiateImpl(*c.stream, a->GetServerAddress(), 0);
        EXPECT_EQ(clone != nullptr, c.created) << c.name;
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.error)) << c.name << ": " << log.Text();
        }
        else
        {
            EXPECT_FALSE(log.Contains("Network.Instantiate")) << c.name;
        }
        if (clone == nullptr)
            continue;
        // With component index 255 the call returns the game object itself, which this cast
        // depends on.
        auto* go = static_cast<Zozez::GameObject*>(clone);
        m_Objects.Keep(go);
        // IDs are handed out from the root down, so the root takes the first one even when the
        // count is wrong.
        EXPECT_EQ(go->QueryComponent<NetworkView>()->GetViewID(), one) << c.name;
    }
}
