// Writes the legacy network packet seed corpus into the folder given: one file per
// packet the dispatch handles (state updates, initialisation, buffered-call removal,
// relays, built-in calls, NAT results), each behind its selector byte.

#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using RakNet::BitStream;

namespace
{
// Each packet is put together in a BitStream of its own scope, so no bits carry over to the next,
// and WriteSeed stores it after the selector byte. StateUpdate places a header before the
// transform that TransformBody packs; Call wraps a parameter stream that was finished beforehand.
// In main, WriteSeed stands to the left of each &&, so a failed seed does not keep later ones from
// being written, yet it still turns the exit code to 1.
bool WriteSeed(const std::string& path, uint8_t selector, const BitStream& s)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // The stream counts in bits, and the byte count is rounded up, so a packet that ends inside a
    // byte is stored with that last byte whole.
    bool ok = std::fwrite(&selector, 1, 1, file) == 1 &&
              std::fwrite(s.GetData(), 1, s.GetNumberOfBytesUsed(), file) == s.GetNumberOfBytesUsed();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // a failure while flushing counts too.
    return std::fclose(file) == 0 && ok;
}

// With delta set the packer is given an empty record to work with, otherwise null. The record is
// declared before the packer and so outlives it. Position, rotation and scale are packed in that
// order, the rotation with a coarser threshold than the other two.
void TransformBody(BitStream& s, bool delta)
{
    std::vector<uint8_t> record;
    StatePacker packer(s, delta ? &record : nullptr, nullptr, 0, false);
    Vector3f position(1, 2, 3), scale(1, 1, 1);
    Quaternionf rotation(0, 0, 0, 1);
    packer.Serialize(position, 0.00001f);
    packer.Serialize(rotation, 0.0001f);
    packer.Serialize(scale, 0.00001f);
}

void StateUpdate(BitStream& s, uint8_t id, uint32_t view, bool delta)
{
    // Write sizes a field by its argument's type, so the casts fix the packet layout; a bare 27
    // would go out as a four-byte int.
    s.Write(uint8_t(27));
    s.Write(uint64_t(1000));
    s.Write(id);
    NetworkViewID::Scene(view, 0).Write(s);
    TransformBody(s, delta);
}

// The name goes out as a length byte and its characters without a terminator: ScriptCall becomes
// 10 and ten characters. Names must stay within 255 characters, or the length byte wraps around.
void Call(BitStream& s, const char* name, const BitStream& parameters)
{
    s.Write(uint8_t(27));
    s.Write(uint64_t(5000));
    s.Write(uint8_t(11));
    s.Write(uint8_t(std::strlen(name)));
    s.Write(name, std::strlen(name));
    // The length is in bits because packed parameters need not end on a byte boundary. The false
    // tells WriteBits that the bits of a partial last byte already sit at its high end, as the
    // source stream keeps them.
    s.Write(parameters.GetNumberOfBitsUsed());
    s.WriteBits(parameters.GetData(), parameters.GetNumberOfBitsUsed(), false);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_network_packet_seeds <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    {
        BitStream s;
        StateUpdate(s, 128, 1, true);
        ok = WriteSeed(dir + "initial-state", 3, s) && ok;
    }
    {
        BitStream s;
        StateUpdate(s, 127, 2, false);
        ok = WriteSeed(dir + "update-from-server", 3, s) && ok;
    }
    {
        // The packed transform stands alone here, without the header that StateUpdate would put
        // before it; the selector byte becomes 20.
        BitStream s;
        TransformBody(s, true);
        ok = WriteSeed(dir + "unpack-delta", 4 | 16, s) && ok;
    }
    {
        BitStream s;
        s.Write(uint8_t(130));
        s.Write(int32_t(1));
        NetworkViewID{}.Write(s);
        s.Write(uint32_t(0xFFFFFFFF));
        ok = WriteSeed(dir + "remove-rpcs", 2, s) && ok;
    }
    {
        BitStream s;
        const uint8_t answer[] = {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 9};
        s.Write(reinterpret_cast<const char*>(answer), sizeof(answer));
        ok = WriteSeed(dir + "server-init", 3, s) && ok;
    }
    {
        BitStream s;
        const uint8_t relayed[] = {135, 0xF5, 0xFE, 0xFD, 0xFC, 0x13, 0x88, 131, 0, 0, 0, 1, 0, 0, 0, 1};
        s.Write(reinterpret_cast<const char*>(relayed), sizeof(relayed));
        ok = WriteSeed(dir + "relayed-init", 2, s) && ok;
    }
    {
        BitStream parameters, s;
        // The packer writes into parameters, not into s. All values have to be packed before Call,
        // which reads the final bit count and copies the bits at that moment.
        StatePacker packer(parameters, false);
        int32_t group = 0, count = 1;
        packer.Serialize(group);
        for (int32_t w : {11, 0, 0, 44})
            packer.Serialize(w);
        uint8_t component = 255;
        packer.Serialize(component);
        Vector3f p;
        Quaternionf r(0, 0, 0, 1);
        packer.Serialize(p, 0);
        packer.Serialize(r, 0);
        packer.Serialize(count);
        NetworkViewID id = NetworkViewID::Allocated(60);
        packer.Serialize(id);
        Call(s, "__RPCNetworkInstantiate", parameters);
        ok = WriteSeed(dir + "instantiate", 2, s) && ok;
    }
    {
        BitStream parameters, s;
        NetworkViewID::Scene(1, 0).Write(parameters);
        Call(s, "__RPCNetworkDestroy", parameters);
        ok = WriteSeed(dir + "destroy", 2, s) && ok;
    }
    {
        BitStream parameters, s;
        parameters.Write(int32_t(4));
        Call(s, "__RPCReceiveViewIDBatch", parameters);
        ok = WriteSeed(dir + "batch", 3, s) && ok;
    }
    {
        BitStream parameters, s;
        NetworkViewID::Scene(1, 0).Write(parameters);
        parameters.Write(uint8_t(6));
        parameters.Write(int32_t(42));
        Call(s, "ScriptCall", parameters);
        ok = WriteSeed(dir + "script-call", 2, s) && ok;
    }
    // The loop variable is a uint8_t, so Write emits one byte, while to_string promotes it to int
    // and yields names such as nat-69.
    for (uint8_t id : {69, 71, 73, 74})
    {
        BitStream s;
        s.Write(id);
        s.Write(uint64_t(77));
        ok = WriteSeed(dir + "nat-" + std::to_string(id), 1, s) && ok;
    }
    return ok ? 0 : 1;
}
