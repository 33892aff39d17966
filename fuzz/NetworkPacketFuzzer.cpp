// Fuzz target: arbitrary bytes as packets that reach the legacy network's dispatch, and
// as state bodies that reach a view's unpacking. The first byte chooses: bit 0 the
// client peer (else the server), bit 1 a connected sender (else a stranger), bit 2 a
// direct unpack into a delta (bit 3 clear) or whole-state view; the rest is the packet.
// Refusals are expected; a crash, a hang or a sanitizer report is a finding.

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakPeerInterface.h"
#include "tests/support/ClassStartup.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

struct Peers
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    RakNet::SystemAddress player{0x0501010A, 5000};   // 10.1.1.5 as stored
    RakNet::SystemAddress host{0x0202020A, 6000};     // 10.2.2.2 as stored
    RakNet::SystemAddress stranger{0x0909090A, 7000}; // 10.9.9.9 as stored
};

void Push(NetworkManager* manager, const RakNet::SystemAddress& from, const uint8_t* data, size_t size)
{
    RakNet::RakPeerInterface& peer = *manager->GetPeer();
    RakNet::Packet* p = peer.AllocatePacket(uint32_t(size));
    if (size != 0)
        std::memcpy(p->data, data, size);
    p->systemAddress = from;
    peer.PushBackPacket(p);
    manager->NetworkUpdate();
}

NetworkManager* MakeManager()
{
    auto* m = static_cast<NetworkManager*>(Produce(NetworkManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    m->Reset();
    m->AwakeFromLoad(kAwakeCreatedFromCode);
    return m;
}

// The view of scene ID 1 (delta) or 2 (whole state) on the manager, made again when an
// input destroyed it (network destroys are among the inputs).
NetworkView* ViewOf(NetworkManager* manager, int index)
{
    NetworkViewID id = NetworkViewID::Scene(uint32_t(index + 1), 0);
    for (NetworkView* view : manager->GetSyncedViews())
        if (view->GetViewID() == id)
            return view;
    NetworkManager::ScopedCurrent current(manager);
    Zozez::GameObject* go = CreateGameObject("View", "Transform", "NetworkView", nullptr);
    NetworkView* view = go->QueryComponent<NetworkView>();
    view->SetObserved(go->QueryComponent<Transform>());
    view->SetStateSynchronization(index == 0 ? kNetworkSyncReliableDeltaCompressed : kNetworkSyncUnreliable);
    view->SetViewID(id);
    return view;
}

Peers& Start()
{
    static Peers peers;
    static bool started = false;
    if (started)
        return peers;
    started = true;
    SetConsolePrintHook(&SwallowConsole);
    StartBaseClasses();
    RegisterAnimationClasses();
    RegisterNetworkClasses();
    StartRegisteredClasses();

    peers.server = MakeManager();
    {
        NetworkManager::ScopedCurrent current(peers.server);
        peers.server->InitializeServer(8, 0, false);
    }
    const uint8_t init[] = {131, 0, 0, 0, 1};
    Push(peers.server, peers.player, init, sizeof(init));

    peers.client = MakeManager();
    {
        NetworkManager::ScopedCurrent current(peers.client);
        peers.client->Connect("127.0.0.1", 9, "");
    }
    const uint8_t accepted[] = {14};
    Push(peers.client, peers.host, accepted, sizeof(accepted));
    const uint8_t answer[] = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3};
    Push(peers.client, peers.host, answer, sizeof(answer));
    return peers;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Peers& peers = Start();
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const bool toClient = (selector & 1) != 0;
    const bool known = (selector & 2) != 0;
    NetworkManager* target = toClient ? peers.client : peers.server;
    for (NetworkManager* m : {peers.server, peers.client})
        for (int i = 0; i < 2; ++i)
            ViewOf(m, i);
    if ((selector & 4) != 0)
    {
        NetworkView* view = ViewOf(target, (selector & 8) != 0 ? 1 : 0);
        RakNet::BitStream stream(data + 1, size - 1, true);
        NetworkMessageInfo info;
        info.viewID = view->GetViewID();
        NetworkManager::ScopedCurrent current(target);
        view->Unpack(stream, info, (selector & 16) != 0 ? 128 : 127);
        return 0;
    }
    const RakNet::SystemAddress& from = known ? (toClient ? peers.host : peers.player) : peers.stranger;
    Push(target, from, data + 1, size - 1);
    return 0;
}
