// The player with one more managed assembly, "NetworkTests.dll": its driver plays one peer of
// a legacy-network session on 127.0.0.1, chosen by the environment ("ZZ_NET_ROLE": "server",
// "client", "late" or "wrong"; "ZZ_NET_PORT"). The server takes a password, instantiates a
// networked ball when the first client joins, moves it, sends a buffered call with every
// argument kind and an unbuffered one, stops the ball once both clients acknowledged and it
// has moved a unit, asks them where they see it and ends when both left. Clients answer and
// leave; "late" joins after the ball exists (buffered calls only); "wrong" is refused for its
// password. Each peer logs what its scripts received ("Net: " lines) and quits; the server
// also pings 127.0.0.1. The
// peers pace each other through files in "ZZ_NET_SIGNALS": the server writes "listening" once
// it has started and "first-joined" once the first client's ball and calls exist; "late"
// connects when that one is there. "--build-data SOURCE OUTPUT" builds a Data folder as
// zozez-data does, with these scripts known.

#include "tests/integration/TestPlayerMain.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Network.h"
#include "managed/engine/Ping.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Strings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using ZozezEngine::Application;
using ZozezEngine::Debug;
using ZozezEngine::GameObject;
using ZozezEngine::Network;
using ZozezEngine::NetworkMessageInfo;
using ZozezEngine::NetworkPlayer;
using ZozezEngine::NetworkView;
using ZozezEngine::Quaternion;
using ZozezEngine::Rigidbody;
using ZozezEngine::RPCMode;
using ZozezEngine::Vector3;

namespace
{
using Clock = std::chrono::steady_clock;

void Report(const std::string& line)
{
    Debug::Log(Managed::NewString(("Net: " + line).c_str()));
}

std::string Role()
{
    const char* role = std::getenv("ZZ_NET_ROLE");
    return role != nullptr ? role : "";
}

std::filesystem::path SignalPath(const char* name)
{
    const char* folder = std::getenv("ZZ_NET_SIGNALS");
    return std::filesystem::path(folder != nullptr ? folder : ".") / name;
}

void Signal(const char* name)
{
    std::ofstream(SignalPath(name)) << "1\n";
}

bool Signalled(const char* name)
{
    return std::filesystem::exists(SignalPath(name));
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(value));
    return text;
}

System::Object* Box(float value)
{
    return Managed::BoxValue(value);
}

Managed::Array<System::Object*>* Args(std::initializer_list<System::Object*> values)
{
    auto* array = Managed::Array<System::Object*>::New(int32_t(values.size()));
    int32_t i = 0;
    for (System::Object* value : values)
        (*array)[i++] = value;
    return array;
}

} // namespace

// On the networked ball: the calls the peers send each other.
class NetBall : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NetBall, ZozezEngine::MonoBehaviour);

public:
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        Report("instantiated by player " + std::to_string(info.m_Sender.index));
    }
    ZZ_METHOD(OnNetworkInstantiate);

    void Values(int32_t count, float scale, System::String* text, Vector3 where, Quaternion turn,
                Managed::Array<int32_t>* list)
    {
        std::string items;
        for (int32_t i = 0; i < list->m_Length; ++i)
            items += (i > 0 ? "," : "") + std::to_string((*list)[i]);
        Report("values " + std::to_string(count) + " " + Number(scale) + " " + Managed::ToUtf8(text) + " " +
               Number(where.x) + "," + Number(where.y) + "," + Number(where.z) + " " + Number(turn.w) + " " + items);
        if (!Network::get_isServer())
            get_networkView()->RPC(Managed::NewString("Ack"), RPCMode::Server, Args({Managed::NewString(Role().c_str())}));
    }
    ZZ_METHOD(Values);

    void Ping(int32_t number) { Report("ping " + std::to_string(number)); }
    ZZ_METHOD(Ping);

    void Ack(System::String* who, NetworkMessageInfo info)
    {
        Report("ack " + Managed::ToUtf8(who) + " from player " + std::to_string(info.m_Sender.index));
        ++s_Acks;
    }
    ZZ_METHOD(Ack);

    // Clients log where they see the ball, then leave.
    void Where()
    {
        Vector3 p = get_transform()->get_position();
        Report("ball at " + Number(p.x) + "," + Number(p.y));
        Network::Disconnect(200);
    }
    ZZ_METHOD(Where);

    NetworkView* get_networkView() { return GetComponent<NetworkView>(); }

    static inline int s_Acks = 0;
};

class NetDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NetDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, m_Prefab);
    // The server's ball once instantiated.
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, m_Ball);
    // The server's ping to 127.0.0.1 until it answered.
    ZZ_PRIVATE_FIELD(ZozezEngine::Ping*, m_Ping);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

    void OnServerInitialized(NetworkPlayer player)
    {
        Report("server initialized as player " + std::to_string(player.index));
        Signal("listening");
    }
    ZZ_METHOD(OnServerInitialized);
    void OnPlayerConnected(NetworkPlayer player);
    ZZ_METHOD(OnPlayerConnected);
    void OnPlayerDisconnected(NetworkPlayer player);
    ZZ_METHOD(OnPlayerDisconnected);
    void OnConnectedToServer() { Report("connected as player " + std::to_string(Network::get_player().index)); }
    ZZ_METHOD(OnConnectedToServer);
    void OnDisconnectedFromServer(int32_t how)
    {
        Report("disconnected " + std::to_string(how));
        m_Finished = true;
    }
    ZZ_METHOD(OnDisconnectedFromServer);
    void OnFailedToConnect(int32_t error)
    {
        Report("failed to connect " + std::to_string(error));
        m_Finished = true;
    }
    ZZ_METHOD(OnFailedToConnect);

private:
    void Connect(const char* password);

    Clock::time_point m_Started;
    Clock::time_point m_Stopped;
    int m_Step = 0;
    int m_Players = 0;
    int m_Left = 0;
    bool m_Finished = false;
};

void NetDriver::Start()
{
    m_Started = Clock::now();
    Network::set_debugLevel(0);
    const std::string role = Role();
    if (role == "server")
    {
        Network::set_incomingPassword(Managed::NewString("secret"));
        const char* port = std::getenv("ZZ_NET_PORT");
        const int32_t error = Network::InitializeServer(4, port != nullptr ? std::atoi(port) : 0, false);
        if (error != 0)
            Report("server start failed " + std::to_string(error));
        m_Ping = ZozezEngine::Ping::New(Managed::NewString("127.0.0.1"));
    }
    else if (role == "client")
        Connect("secret");
    else if (role == "wrong")
        Connect("nope");
}

void NetDriver::Connect(const char* password)
{
    const char* port = std::getenv("ZZ_NET_PORT");
    const int32_t error = Network::Connect(Managed::NewString("127.0.0.1"), port != nullptr ? std::atoi(port) : 0,
                                           Managed::NewString(password));
    if (error != 0)
        Report("connect failed " + std::to_string(error));
}

void NetDriver::OnPlayerConnected(NetworkPlayer player)
{
    Report("player connected " + std::to_string(player.index));
    if (++m_Players != 1)
        return;
    Vector3 start{0, 0, 0};
    Quaternion still{0, 0, 0, 1};
    auto* ball = Managed::Cast<GameObject>(Network::Instantiate(m_Prefab, start, still, 0));
    m_Ball = ball;
    if (ball == nullptr)
    {
        Report("instantiate failed");
        return;
    }
    ball->GetComponent<Rigidbody>()->set_velocity(Vector3{1, 0.5F, 0});
    auto* list = Managed::Array<int32_t>::New(3);
    (*list)[0] = 4;
    (*list)[1] = 5;
    (*list)[2] = 6;
    NetworkView* view = ball->GetComponent<NetworkView>();
    view->RPC(Managed::NewString("Values"), RPCMode::AllBuffered,
              Args({Managed::BoxValue(int32_t(7)), Box(2.5F), Managed::NewString("hello"),
                    Managed::BoxValue(Vector3{1, 2, 3}), Managed::BoxValue(Quaternion{0, 0, 0, 1}), list}));
    view->RPC(Managed::NewString("Ping"), RPCMode::Others, Args({Managed::BoxValue(int32_t(1))}));
    Signal("first-joined");
}

void NetDriver::OnPlayerDisconnected(NetworkPlayer player)
{
    Report("player disconnected " + std::to_string(player.index));
    if (++m_Left == 2)
    {
        Report("done");
        m_Finished = true;
    }
}

void NetDriver::Update()
{
    // The headless player does not pace its frames; the peers need real time between them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const float seconds = std::chrono::duration<float>(Clock::now() - m_Started).count();
    if (m_Finished || seconds > 120.0F)
    {
        if (!m_Finished)
            Report("timed out");
        Application::Quit();
        return;
    }
    const std::string role = Role();
    if (role == "late" && m_Step == 0 && Signalled("first-joined"))
    {
        m_Step = 1;
        Connect("secret");
    }
    if (role != "server")
        return;
    if (m_Ping != nullptr && m_Ping->get_isDone())
    {
        Report(std::string("ping ") + (m_Ping->get_time() >= 0 ? "answered" : "unanswered"));
        m_Ping->DestroyPing();
        m_Ping = nullptr;
    }
    NetworkView* view = m_Ball != nullptr ? m_Ball->GetComponent<NetworkView>() : nullptr;
    if (m_Step == 0 && view != nullptr && NetBall::s_Acks == 2 && view->get_transform()->get_position().x > 1.0F)
    {
        // Both clients acknowledged the buffered call and the ball has come a way: stop it.
        m_Step = 1;
        auto* body = view->get_gameObject()->GetComponent<Rigidbody>();
        body->set_velocity(Vector3{0, 0, 0});
        body->set_isKinematic(true);
        Vector3 p = view->get_transform()->get_position();
        Report("server ball stopped at " + Number(p.x) + "," + Number(p.y));
        m_Stopped = Clock::now();
    }
    else if (m_Step == 1 && std::chrono::duration<float>(Clock::now() - m_Stopped).count() > 1.0F)
    {
        m_Step = 2;
        view->RPC(Managed::NewString("Where"), RPCMode::Others, Args({}));
    }
}

namespace
{
void RegisterNetworkTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("NetworkTests.dll");
    Managed::RegisterClass<NetBall>(image);
    Managed::RegisterClass<NetDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterNetworkTestAssembly);
}
