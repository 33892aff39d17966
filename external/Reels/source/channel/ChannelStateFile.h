#pragma once
// The channel's state file "channel.data" in the SDK's local storage: the channel model's
// stored text, opaque here. Failures never leave these functions.

#include <string>

namespace channel
{

inline constexpr const char* kStateFileName = "channel.data";

// "" for a missing or unreadable file.
std::string loadChannelState();
// Swallows any failure; the previous file stays as the storage left it.
void saveChannelState(const std::string& text);

} // namespace channel
