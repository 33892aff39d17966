#pragma once
// StatePacker: moves typed values between memory and a bit stream in one direction.
// With a new-state buffer it delta-compresses against a previous state record (one
// change bit per field, unchanged values cost that bit) and builds the next record;
// without one it packs plain values. Short streams clear ok and never fail hard.
// One packer per body; main thread.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream;
}

class StatePacker
{
public:
    // Delta mode when newState is given; previous may be null with size 0.
    StatePacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                size_t previousSize, bool reading);
    StatePacker(RakNet::BitStream& stream, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float tolerance);
    void Serialize(Vector3f& value, float tolerance);
    void Serialize(Quaternionf& value, float tolerance);
    void Serialize(NetworkViewID& value);
    // A block whose length both sides know; in delta mode the record holds a 32-bit
    // length then the bytes, and the block is sent whole behind a change bit.
    void Serialize(uint8_t* bytes, uint32_t length);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    RakNet::BitStream& GetStream() { return m_Stream; }

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    // Copies size bytes of the previous record (zeros past its end) and advances.
    void ReadPrevious(void* out, size_t size);
    void Append(const void* data, size_t size);
    template <class T>
    void SerializeExact(T& value, bool (*write)(RakNet::BitStream&, const T&), bool (*read)(RakNet::BitStream&, T&));

    RakNet::BitStream& m_Stream;
    uint32_t m_PreviousOffset = 0;
    const uint8_t* m_PreviousData = nullptr;
    uint32_t m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    uint32_t m_NewOffset = 0;
    bool m_Changed = false;
    bool m_Reading;
    bool m_Ok = true;
};
