#include "tests/support/NetworkStandIns.h"

#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"
#include "platform/raknet/StringCompressor.h"

#include <cstring>

using namespace RakNet;

NetworkStandIn::~NetworkStandIn()
{
    Stop();
}

void NetworkStandIn::Start(unsigned connections)
{
    m_Peer = RakNetworkFactory::GetRakPeerInterface();
    SocketDescriptor sd(0, "127.0.0.1");
    m_Peer->Startup(connections, 1, &sd, 1);
    m_Peer->SetMaximumIncomingConnections(connections);
    m_Running = true;
    m_Thread = std::thread([this] {
        while (m_Running.load())
        {
            while (Packet* p = m_Peer->ReceiveIgnoreRPC())
            {
                {
                    std::lock_guard<std::mutex> g(m_Lock);
                    OnPacket(*p);
                }
                m_Peer->DeallocatePacket(p);
            }
            {
                std::lock_guard<std::mutex> g(m_Lock);
                OnIdle();
            }
            RakSleep(1);
        }
    });
}

void NetworkStandIn::Stop()
{
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(100);
        RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
        m_Peer = nullptr;
    }
}

uint16_t NetworkStandIn::GetPort() const
{
    return m_Peer->GetInternalID().port;
}

SystemAddress NetworkStandIn::GetAddress() const
{
    return m_Peer->GetInternalID();
}

// --- Master server ------------------------------------------------------------------------

MasterServerStandIn::MasterServerStandIn()
{
    Start(32);
}

MasterServerStandIn::~MasterServerStandIn()
{
    Stop();
}

DataStructures::Table MasterServerStandIn::GetTable(const std::string& gameType)
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Tables.find(gameType);
    return it != m_Tables.end() ? it->second : DataStructures::Table{};
}

void MasterServerStandIn::SendTo(const SystemAddress& target, const std::vector<uint8_t>& bytes)
{
    GetPeer().Send(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                   target, false);
}

void MasterServerStandIn::OnPacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    BitStream in(packet.data, packet.length, false);
    uint8_t id = 0;
    in.Read(id);
    std::string table;
    bool password = false;
    if (id == ID_DATABASE_QUERY_REQUEST || id == ID_DATABASE_UPDATE_ROW)
        in.IgnoreBytes(3);
    if (id == ID_DATABASE_QUERY_REQUEST)
    {
        StringCompressor::Instance()->DecodeString(table, 32, &in);
        auto it = m_Tables.find(table);
        BitStream out;
        if (it == m_Tables.end())
            out.Write(uint8_t(ID_DATABASE_UNKNOWN_TABLE));
        else
        {
            out.Write(uint8_t(ID_DATABASE_QUERY_REPLY));
            it->second.Serialize(out);
        }
        GetPeer().Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
    else if (id == ID_DATABASE_UPDATE_ROW)
    {
        ++m_Updates;
        StringCompressor::Instance()->DecodeString(table, 32, &in);
        uint8_t mode = 0, count = 0;
        bool hasRowID = false;
        uint32_t rowID = 0;
        in.Read(password);
        in.Read(mode);
        in.Read(hasRowID);
        if (hasRowID)
            in.Read(rowID);
        in.Read(count);
        DataStructures::Table& t = m_Tables[table];
        if (t.columns.empty())
        {
            t.columns = {{"__Row", DataStructures::Table::NUMERIC},
                         {"__Address", DataStructures::Table::STRING},
                         {"__Port", DataStructures::Table::NUMERIC},
                         {"__Updates", DataStructures::Table::NUMERIC}};
        }
        std::vector<DataStructures::Table::Cell> cells;
        for (uint8_t i = 0; i < count; ++i)
        {
            std::string name;
            uint8_t type = 0;
            DataStructures::Table::Cell cell;
            StringCompressor::Instance()->DecodeString(name, 64, &in);
            in.Read(type);
            if (!ReadCellValue(in, cell, type))
                return;
            if (t.columns.size() < size_t(4 + count))
                t.columns.push_back({name, DataStructures::Table::ColumnType(type)});
            cells.push_back(cell);
        }
        if (t.columns.size() == size_t(4 + count))
            t.columns.push_back({"GUID", DataStructures::Table::STRING});
        DataStructures::Table::Row* row = nullptr;
        for (auto& r : t.rows)
            if (hasRowID && r.rowId == rowID && r.cells[1].c == packet.systemAddress.ToString())
                row = &r;
        if (row == nullptr)
        {
            t.rows.push_back({});
            row = &t.rows.back();
            row->rowId = m_NextRowID++;
            BitStream answer;
            answer.Write(uint8_t(200));
            answer.Write(row->rowId);
            GetPeer().Send(&answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        }
        row->cells.resize(t.columns.size());
        row->cells[0].Set(double(row->rowId));
        row->cells[1].Set(packet.systemAddress.ToString());
        row->cells[2].Set(double(packet.systemAddress.port));
        row->cells[3].Set(row->cells[3].i + 1);
        for (size_t i = 0; i < cells.size() && 4 + i < row->cells.size(); ++i)
            row->cells[4 + i] = cells[i];
        row->cells.back().Set(packet.guid.ToString());
    }
    else if (id == ID_DATABASE_REMOVE_ROW)
    {
        StringCompressor::Instance()->DecodeString(table, 32, &in);
        uint32_t rowID = 0;
        in.Read(password);
        in.Read(rowID);
        auto& rows = m_Tables[table].rows;
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it->rowId == rowID && it->cells[1].c == packet.systemAddress.ToString())
            {
                rows.erase(it);
                break;
            }
    }
}

// --- Facilitator -------------------------------------------------------------------------------

FacilitatorStandIn::FacilitatorStandIn()
{
    Start(32);
}

FacilitatorStandIn::~FacilitatorStandIn()
{
    Stop();
}

void FacilitatorStandIn::OnPacket(Packet& packet)
{
    if (packet.length < 9 || packet.data[0] != ID_NAT_PUNCHTHROUGH_REQUEST)
        return;
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBytes(1);
    RakNetGUID target;
    in.Read(target.g);
    SystemAddress targetAddress = GetPeer().GetSystemAddressFromGuid(target);
    if (targetAddress == UNASSIGNED_SYSTEM_ADDRESS)
    {
        BitStream answer;
        answer.Write(uint8_t(ID_NAT_TARGET_NOT_CONNECTED));
        answer.Write(target.g);
        GetPeer().Send(&answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    // Each side learns the other's address as this server sees it.
    auto tell = [&](const SystemAddress& to, const SystemAddress& other, const RakNetGUID& otherGuid, bool initiator) {
        BitStream out;
        out.Write(uint8_t(ID_NAT_CONNECT_AT_TIME));
        WriteSystemAddress(out, other);
        out.Write(otherGuid.g);
        out.Write(initiator);
        GetPeer().Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    };
    tell(packet.systemAddress, targetAddress, target, true);
    tell(targetAddress, packet.systemAddress, packet.guid, false);
}

// --- Proxy ------------------------------------------------------------------------------------

ProxyStandIn::ProxyStandIn(uint16_t relayPortToGrant) : m_RelayPort(relayPortToGrant)
{
    Start(32);
}

ProxyStandIn::~ProxyStandIn()
{
    Stop();
}

void ProxyStandIn::OnPacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    uint8_t id = packet.data[0];
    auto wrapToServer = [&](const SystemAddress& client, const uint8_t* data, size_t length) {
        auto it = m_Clients.find(client);
        if (it == m_Clients.end())
            return;
        BitStream out;
        out.Write(uint8_t(135));
        WriteSystemAddress(out, client);
        out.Write(reinterpret_cast<const char*>(data), length);
        GetPeer().Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, it->second, false);
    };
    if (id == 136)
    {
        // A server asks for relaying.
        BitStream out;
        out.Write(uint8_t(136));
        out.Write(int32_t(1));
        out.Write(m_RelayPort);
        GetPeer().Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
    else if (id == 132)
    {
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBytes(1);
        int32_t one = 0, length = 0, version = 0;
        SystemAddress server;
        bool hasPassword = false, nat = false;
        in.Read(one);
        ReadSystemAddress(in, server);
        in.Read(hasPassword);
        if (hasPassword)
        {
            in.Read(length);
            in.IgnoreBytes(uint32_t(std::max(0, length)));
        }
        in.Read(nat);
        in.Read(version);
        m_Clients[packet.systemAddress] = server;
        BitStream init;
        init.Write(uint8_t(131));
        init.Write(int32_t(1)); // proxy version
        init.Write(version);
        wrapToServer(packet.systemAddress, init.GetData(), init.GetNumberOfBytesUsed());
    }
    else if (id == 134 && packet.length >= 7)
    {
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBytes(1);
        SystemAddress client;
        ReadSystemAddress(in, client);
        GetPeer().Send(reinterpret_cast<const char*>(packet.data + 7), int(packet.length - 7), HIGH_PRIORITY,
                       RELIABLE_ORDERED, 0, client, false);
    }
    else if (id == 133)
        wrapToServer(packet.systemAddress, packet.data + 1, packet.length - 1);
    else if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
    {
        uint8_t bye = ID_DISCONNECTION_NOTIFICATION;
        wrapToServer(packet.systemAddress, &bye, 1);
        m_Clients.erase(packet.systemAddress);
    }
    else if (m_Clients.count(packet.systemAddress) != 0)
        wrapToServer(packet.systemAddress, packet.data, packet.length);
}

// --- Connection tester --------------------------------------------------------------------------

ConnectionTesterStandIn::ConnectionTesterStandIn(uint8_t natType) : m_NatType(natType)
{
    Start(32);
}

ConnectionTesterStandIn::~ConnectionTesterStandIn()
{
    Stop();
}

void ConnectionTesterStandIn::OnPacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    uint8_t id = packet.data[0];
    if (id == ID_NAT_TYPE_DETECTION_REQUEST)
    {
        const char answer[2] = {char(ID_NAT_TYPE_DETECTION_RESULT), char(m_NatType)};
        GetPeer().Send(answer, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }
    else if (id == 253 && packet.length >= 5)
    {
        BitStream in(packet.data, packet.length, false);
        in.IgnoreBytes(1);
        int32_t port = 0;
        in.Read(port);
        SystemAddress probe(packet.systemAddress.binaryAddress, uint16_t(port));
        m_Probes[probe] = packet.systemAddress;
        if (port <= 0 || !GetPeer().Connect(probe.ToString(false).c_str(), probe.port, "", 0, 0, 4, 250))
        {
            const char unreachable = char(254);
            GetPeer().Send(&unreachable, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        }
    }
    else if (id == ID_CONNECTION_ATTEMPT_FAILED && m_Probes.count(packet.systemAddress) != 0)
    {
        const char unreachable = char(254);
        GetPeer().Send(&unreachable, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Probes[packet.systemAddress], false);
    }
    else if (id == ID_CONNECTION_REQUEST_ACCEPTED)
    {
        // The probe got through: the host saw a new incoming connection from us.
        m_Probes.erase(packet.systemAddress);
    }
}
