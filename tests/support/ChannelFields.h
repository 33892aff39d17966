#pragma once
// Reaches a video channel's core where the channel keeps it: after the table pointer comes the
// channel's one field, its Impl's address, and the Impl holds the core.

#include "external/Reels/source/channel/ChannelImpl.h"

#include <cstring>

namespace ChannelFields
{
static_assert(sizeof(bml::Channel) == 2 * sizeof(void*), "bml::Channel holds its table pointer and its Impl's address");

inline channel::ChannelCore* Core(const bml::Channel& channelObject)
{
    const bml::Channel::Impl* impl = nullptr;
    std::memcpy(&impl, reinterpret_cast<const char*>(&channelObject) + sizeof(void*), sizeof impl);
    return impl->core.get();
}
} // namespace ChannelFields
