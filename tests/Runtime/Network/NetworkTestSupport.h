#pragma once
// Peers of the legacy network layer in one process on 127.0.0.1: managers made from
// their class, a component that records the network notifications, and a pump that
// runs the managers' frame steps until a condition holds.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

enum NetworkTestClassID : int32_t
{
    kTestNetworkRecorder = 242,
};

// One notification: the message, its integer argument and the manager current then.
struct NetworkNotification
{
    std::string message;
    int32_t value;
    NetworkManager* manager;
};

class NetworkRecorder : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestNetworkRecorder", kTestNetworkRecorder, Zozez::Component)
public:
    explicit NetworkRecorder(MemoryLabel label) : Zozez::Component(label) {}
    uint32_t GetMessageMask() override { return 0xFFFFFFFFu; }
    static void InitializeClass();
    static std::vector<NetworkNotification>& Log();
};

// "OnPlayerConnected:1" style entries of one manager, in order.
std::vector<std::string> NotificationsOf(NetworkManager* manager);

class NetworkTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    NetworkManager* MakeManager();
    NetworkManager* StartServer(int connections = 8, const char* password = "");
    // Connects and waits for the initialisation answer; false on time-out.
    bool ConnectClient(NetworkManager* client, NetworkManager* server, const char* password = "");
    // Runs every manager's frame step until done() or the time-out.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);
    void PumpFor(int ms);
    // A game object with a transform and a view bound to the manager.
    NetworkView* MakeView(NetworkManager* manager, const NetworkViewID& id, const char* name = "View");
    // The input manager's quit-requested flag (an input manager is made on first use).
    void SetQuitting(bool quitting);

    std::vector<NetworkManager*> m_Managers;
    Object* m_Input = nullptr;
    TestObjectScope m_Objects;
};
