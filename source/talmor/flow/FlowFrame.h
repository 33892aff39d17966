#pragma once
// The flow router's frames: an 8-byte header (version 1, type, two reserved bytes, payload
// length as 32-bit big-endian) and the payload. Plain values.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bml::flow
{

enum class FrameType : uint8_t
{
    Handshake = 0,
    Data = 1,
    SetRecipients = 2,
    Switchover = 3,
    Response = 4,
    Ping = 5,
    LeftFlow = 6,
    JoinFlow = 7,
};

struct FrameHeader
{
    uint8_t version = 0;
    uint8_t type = 0;
    uint16_t reserved = 0;
    uint32_t length = 0; // host order

    static constexpr size_t kSize = 8;

    static FrameHeader make(FrameType type, size_t payloadSize);
    // All four fields as they stand; length from big-endian.
    static FrameHeader read(const uint8_t* bytes);
    void write(uint8_t* bytes) const;
};

// A longer announced payload ends the connection: nothing the router sends comes near it,
// and buffering without a bound lets one peer take any amount of memory.
constexpr uint32_t kMaxFramePayload = 1u << 20;

// One whole frame in a vector reserved to its final size.
std::vector<uint8_t> buildFrame(FrameType type, const uint8_t* payload, size_t size);
inline std::vector<uint8_t> buildFrame(FrameType type, const std::vector<uint8_t>& payload)
{
    return buildFrame(type, payload.data(), payload.size());
}

} // namespace bml::flow
