// Legacy networking: delta-compressed state packing of 100 transform views for 32 players
// (a tenth of the views moving each pass) against packing their whole state, counters
// "bits_ratio" = bits sent / whole-state bits and "ratio" = delta time / whole time;
// a remote call by name with a reply over loopback against a bare kit send and reply of
// the same bytes, counter "ratio" = call round trip / bare round trip.

#include "Runtime/Network/StatePacker.h"
#include "bench/support/BenchSupport.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace RakNet;

namespace
{
// Measures state packing and remote calls by handing a pair of closures to TimeSideBySide, one for
// the full path and one for its baseline. PackView keeps the last packed record in each view, and
// the next delta is taken against it. For the calls, two peers in one process are connected first;
// Echo answers on one of them, Echoed counts the answer on the other, and the timed closure pumps
// both until the count moves.
struct ViewState
{
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity();
    Vector3f scale{1, 1, 1};
    std::vector<uint8_t> record;
};

// Returns the number of bits written, or 0 when the packer saw no change. In delta mode the new
// record replaces the old one only after a change. In whole mode no new record is collected, so
// the baseline leaves the state of the delta side alone.
uint32_t PackView(ViewState& v, bool delta)
{
    BitStream s;
    std::vector<uint8_t> next;
    StatePacker packer(s, delta ? &next : nullptr, v.record.data(), v.record.size(), false);
    packer.Serialize(v.position, 0.00001f);
    packer.Serialize(v.rotation, 0.0001f);
    packer.Serialize(v.scale, 0.00001f);
    if (delta && packer.HasChanged())
        v.record.swap(next);
    return packer.HasChanged() ? s.GetNumberOfBitsUsed() : 0;
}

void BM_StatePacking(benchmark::State& state)
{
    constexpr int kViews = 100;
    constexpr int kPlayers = 32;
    std::vector<ViewState> views(kViews);
    for (ViewState& v : views)
        PackView(v, true); // initial records
    uint64_t deltaBits = 0, wholeBits = 0;
    int pass = 0;
    TimeSideBySide(
        state,
        [&] {
            ++pass;
            for (int i = 0; i < kViews; ++i)
            {
                // Pass 1 moves views 1, 11, 21 up to 91, pass 2 moves 2, 12 and so on, so ten of
                // the hundred change each time.
                if (i % 10 == pass % 10)
                    views[size_t(i)].position.x += 0.5f;
                // Each view is packed once and its bits are multiplied by the player count, so the
                // 32 players weigh on the bit totals but not on the time.
                deltaBits += uint64_t(PackView(views[size_t(i)], true)) * kPlayers;
            }
        },
        [&] {
            for (ViewState& v : views)
                wholeBits += uint64_t(PackView(v, false)) * kPlayers;
        });
    state.counters["bits_ratio"] = wholeBits > 0 ? double(deltaBits) / double(wholeBits) : 0.0;
}
BENCHMARK(BM_StatePacking);

struct LoopbackPair
{
    RakPeerInterface* a = RakNetworkFactory::GetRakPeerInterface();
    RakPeerInterface* b = RakNetworkFactory::GetRakPeerInterface();
    SystemAddress toB, toA;

    LoopbackPair()
    {
        // Port 0 lets the system pick a free port, which is why the connect below asks b for its
        // port after both peers have started.
        SocketDescriptor sd(0, "127.0.0.1");
        a->Startup(2, 1, &sd, 1);
        b->Startup(2, 1, &sd, 1);
        b->SetMaximumIncomingConnections(1);
        a->Connect("127.0.0.1", b->GetInternalID().port, "", 0);
        // Both ends must report the connection before any send, and these two packets also supply
        // the addresses used later.
        Wait(a, ID_CONNECTION_REQUEST_ACCEPTED, &toB);
        Wait(b, ID_NEW_INCOMING_CONNECTION, &toA);
    }
    ~LoopbackPair()
    {
        RakNetworkFactory::DestroyRakPeerInterface(a);
        RakNetworkFactory::DestroyRakPeerInterface(b);
    }
    // Polls without sleeping until a packet with this first byte arrives. Other packets are
    // dropped, and the sender's address is copied before the packet is freed.
    static void Wait(RakPeerInterface* peer, uint8_t id, SystemAddress* from = nullptr)
    {
        for (;;)
        {
            Packet* p = peer->Receive();
            if (p == nullptr)
                continue;
            bool hit = p->data[0] == id;
            if (hit && from != nullptr)
                *from = p->systemAddress;
            peer->DeallocatePacket(p);
            if (hit)
                return;
        }
    }
};

LoopbackPair* s_Pair = nullptr;
int s_Answers = 0;

void Echo(RPCParameters* call)
{
    // Rounds bits up to whole bytes: the eight integers are 256 bits and give 32 bytes, while 33
    // bits would give 5. The false makes the stream read the call's buffer without copying it.
    BitStream back(call->input, (call->numberOfBitsOfData + 7) / 8, false);
    call->recipient->RPC("Echoed", &back, HIGH_PRIORITY, RELIABLE_ORDERED, 0, call->sender, false, nullptr,
                         UNASSIGNED_NETWORK_ID, nullptr);
}

void Echoed(RPCParameters*)
{
    ++s_Answers;
}

void BM_RemoteCallRoundTrip(benchmark::State& state)
{
    LoopbackPair pair;
    s_Pair = &pair;
    pair.b->RegisterAsRemoteProcedureCall("Echo", &Echo);
    pair.a->RegisterAsRemoteProcedureCall("Echoed", &Echoed);
    BitStream parameters;
    for (int i = 0; i < 8; ++i)
        parameters.Write(int32_t(i));
    TimeSideBySide(
        state,
        [&] {
            int expected = s_Answers + 1;
            RakNetTime now = GetTime();
            pair.a->RPC("Echo", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.toB, false, &now,
                        UNASSIGNED_NETWORK_ID, nullptr);
            // Both peers need pumping: b has to receive the call and a has to receive the reply
            // before the counter can reach the expected value.
            while (s_Answers < expected)
            {
                if (Packet* p = pair.b->Receive())
                    pair.b->DeallocatePacket(p);
                if (Packet* p = pair.a->Receive())
                    pair.a->DeallocatePacket(p);
            }
        },
        [&] {
            BitStream out;
            out.Write(uint8_t(ID_USER_PACKET_ENUM));
            out.Write(parameters);
            // Writing one stream into another advances the read position of the source, so without
            // the reset the next pass would find nothing left to copy.
            parameters.ResetReadPointer();
            pair.a->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.toB, false);
            LoopbackPair::Wait(pair.b, ID_USER_PACKET_ENUM);
            pair.b->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.toA, false);
            LoopbackPair::Wait(pair.a, ID_USER_PACKET_ENUM);
        });
    s_Pair = nullptr;
}
// Wall-clock time is used because the round trip also depends on the peers' network threads, which
// the CPU time of this thread leaves out.
BENCHMARK(BM_RemoteCallRoundTrip)->UseRealTime();
} // namespace
