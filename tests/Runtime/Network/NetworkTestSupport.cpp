/*
 * Runs several network managers in one process and lets tests wait for traffic between them. A
 * global environment registers and starts the classes once for the whole test program. Each test
 * then makes its managers through MakeManager, which lists them so that PumpUntil can update them
 * and TearDown can disconnect and unregister them. A recorder object collects the network messages
 * in one shared log, where each entry names the manager that was current at the time. Code that
 * acts for one peer first makes its manager the current one.
 */
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "platform/raknet/RakPeerInterface.h"
#include "tests/support/ClassStartup.h"

#include <cstdlib>

namespace
{
// Shared by all managers and tests; SetUp clears it, so entries never carry over from one test to
// the next.
std::vector<NetworkNotification> s_Log;

// Only an int message has its data stored; for any other type the value is 0, so a 0 alone doesn't
// show that a number was sent.
void Record(Object*, int32_t messageID, MessageData& data)
{
    s_Log.push_back({GetMessageRegistry().GetMessageName(messageID), data.type == kMessageInt ? int32_t(data.data) : 0,
                     GetNetworkManagerPtr()});
}

class NetworkEnvironment : public testing::Environment
{
public:
    // All classes are registered before StartRegisteredClasses runs, so a new test class has to be
    // added above that call.
    void SetUp() override
    {
        StartBaseClasses();
        RegisterAnimationClasses();
        RegisterNetworkClasses();
        RegisterTimeClasses();
        RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClass);
        RegisterClassCallbacks(kTestNetworkRecorder, &NetworkRecorder::RegisterClass, &NetworkRecorder::InitializeClass);
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// Registered during static initialisation, before the tests are run. The test framework takes
// ownership of the environment, so it must not be deleted here.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new NetworkEnvironment);
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(NetworkRecorder, false)

void NetworkRecorder::InitializeClass()
{
    const MessageIdentifier* messages[] = {
        &kOnServerInitialized,         &kOnPlayerConnected,          &kOnConnectedToServer,
        &kOnPlayerDisconnected,        &kOnDisconnectedFromServer,   &kOnFailedToConnect,
        &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent};
    // Registers one handler for all messages and passes each message's own parameter class; Record
    // tells them apart by the message ID.
    for (const MessageIdentifier* message : messages)
        RegisterMessageHandler(kTestNetworkRecorder, *message, &Record, message->parameterClassID);
}

std::vector<NetworkNotification>& NetworkRecorder::Log()
{
    return s_Log;
}

// Gives each entry as "message:value" in order of arrival. Messages without an int end in ":0".
std::vector<std::string> NotificationsOf(NetworkManager* manager)
{
    std::vector<std::string> out;
    for (const NetworkNotification& n : s_Log)
        if (n.manager == manager)
            out.push_back(n.message + ":" + std::to_string(n.value));
    return out;
}

void NetworkTest::SetUp()
{
    s_Log.clear();
    // ZZ_NETWORK_DEBUG=2 shows every network log line of a test run.
    if (const char* level = std::getenv("ZZ_NETWORK_DEBUG"))
        SetNetworkDebugLevel(std::atoi(level));
    Zozez::GameObject* recorder = CreateGameObject("Recorder", "Transform", "TestNetworkRecorder", nullptr);
    m_Objects.Keep(recorder);
}

// The order matters: peers disconnect while their views still exist, the objects go next, and the
// managers are unregistered last, so no view outlives its manager.
void NetworkTest::TearDown()
{
    for (NetworkManager* m : m_Managers)
    {
        NetworkManager::ScopedCurrent current(m);
        m->DisconnectPeer(0, true);
    }
    m_Objects.DestroyAll();
    for (NetworkManager* m : m_Managers)
        Object::UnregisterObject(m);
    m_Managers.clear();
    // Set only if the test called SetQuitting. The context entry is cleared first so that it never
    // points to an unregistered object.
    if (m_Input != nullptr)
    {
        SetManagerInContext(ManagerContext::kInputManager, nullptr);
        Object::UnregisterObject(m_Input);
        m_Input = nullptr;
    }
    SetNetworkDebugLevel(0);
}

NetworkManager* NetworkTest::MakeManager()
{
    // The new manager is not made current; callers do that with ScopedCurrent when they act for
    // it.
    auto* m = static_cast<NetworkManager*>(Produce(NetworkManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    m->Reset();
    m->AwakeFromLoad(kAwakeCreatedFromCode);
    m_Managers.push_back(m);
    if (const char* level = std::getenv("ZZ_NETWORK_DEBUG"))
        m->SetDebugLevel(std::atoi(level));
    return m;
}

NetworkManager* NetworkTest::StartServer(int connections, const char* password)
{
    NetworkManager* server = MakeManager();
    NetworkManager::ScopedCurrent current(server);
    server->SetIncomingPassword(password);
    // An EXPECT, because ASSERT needs a function that returns void. After a failure the server is
    // still returned, and the connections to it fail later.
    EXPECT_EQ(server->InitializeServer(connections, 0, false), 0);
    return server;
}

// Returns false at once if the attempt can't be started, and otherwise waits until the client
// counts as connected. The port is asked from the server, so the server must be running first.
bool NetworkTest::ConnectClient(NetworkManager* client, NetworkManager* server, const char* password)
{
    {
        NetworkManager::ScopedCurrent current(client);
        if (client->Connect("127.0.0.1", server->GetPort(), password) != 0)
            return false;
    }
    return PumpUntil([&] { return client->IsClient(); });
}

// Updates every manager and then tests the condition, so the condition sees the result of a whole
// round. With a timeout of 0 it returns false without testing it.
bool NetworkTest::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    RakNet::RakNetTime end = RakNet::GetTime() + RakNet::RakNetTime(timeoutMs);
    while (RakNet::GetTime() < end)
    {
        for (NetworkManager* m : m_Managers)
            m->NetworkUpdate();
        if (done())
            return true;
        // The short sleep keeps the loop from taking the whole processor while packets are on
        // their way.
        RakNet::RakSleep(2);
    }
    return false;
}

void NetworkTest::PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

NetworkView* NetworkTest::MakeView(NetworkManager* manager, const NetworkViewID& id, const char* name)
{
    // The manager has to be current while the object is created and the ID set, so that the view
    // ends up with this peer and not with another one.
    NetworkManager::ScopedCurrent current(manager);
    Zozez::GameObject* go = CreateGameObject(name, "Transform", "NetworkView", nullptr);
    m_Objects.Keep(go);
    NetworkView* view = go->QueryComponent<NetworkView>();
    view->SetObserved(go->QueryComponent<Transform>());
    view->SetViewID(id);
    return view;
}

void NetworkTest::SetQuitting(bool quitting)
{
    // The input manager is made on first use and kept for later calls, so a test can switch the
    // flag on and off; TearDown removes it.
    if (m_Input == nullptr)
    {
        m_Input = Produce(InputManager::kClassID, 0, kMemManager, kCreateObjectDefault);
        SetManagerInContext(ManagerContext::kInputManager, m_Input);
    }
    static_cast<InputManager*>(m_Input)->SetQuitRequested(quitting);
}
