#include "source/talmor/flow/FlowFrame.h"

#include <cstring>

namespace bml::flow
{

FrameHeader FrameHeader::make(FrameType type, size_t payloadSize)
{
    FrameHeader header;
    header.version = 1;
    header.type = static_cast<uint8_t>(type);
    header.length = static_cast<uint32_t>(payloadSize);
    return header;
}

FrameHeader FrameHeader::read(const uint8_t* bytes)
{
    FrameHeader header;
    header.version = bytes[0];
    header.type = bytes[1];
    header.reserved = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
    header.length = (static_cast<uint32_t>(bytes[4]) << 24) | (static_cast<uint32_t>(bytes[5]) << 16) |
                    (static_cast<uint32_t>(bytes[6]) << 8) | static_cast<uint32_t>(bytes[7]);
    return header;
}

void FrameHeader::write(uint8_t* bytes) const
{
    bytes[0] = version;
    bytes[1] = type;
    bytes[2] = static_cast<uint8_t>(reserved >> 8);
    bytes[3] = static_cast<uint8_t>(reserved);
    bytes[4] = static_cast<uint8_t>(length >> 24);
    bytes[5] = static_cast<uint8_t>(length >> 16);
    bytes[6] = static_cast<uint8_t>(length >> 8);
    bytes[7] = static_cast<uint8_t>(length);
}

std::vector<uint8_t> buildFrame(FrameType type, const uint8_t* payload, size_t size)
{
    std::vector<uint8_t> frame(FrameHeader::kSize + size);
    FrameHeader::make(type, size).write(frame.data());
    if (size > 0)
        std::memcpy(frame.data() + FrameHeader::kSize, payload, size);
    return frame;
}

} // namespace bml::flow
