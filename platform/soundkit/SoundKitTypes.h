#pragma once
// Types shared by the sound kit's public headers: the output format, clip formats and
// load modes, checked handles and the custom-filter callback.

#include <cstdint>

namespace SoundKit
{

// The mixer runs at one fixed rate and layout whatever the output.
constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kOutputChannels = 2;
// Frames mixed per block; filters see blocks of this size.
constexpr uint32_t kMixBlockFrames = 1024;

enum class SoundFormat : int32_t
{
    kPcm16 = 0,  // interleaved signed 16-bit little-endian samples
    kVorbis = 1, // an Ogg Vorbis stream
};

enum class LoadMode : int32_t
{
    kDecompressOnLoad = 0,   // decoded to PCM when the sound is made
    kCompressedInMemory = 1, // kept encoded, decoded while a channel plays
    kStream = 2,             // read from a file region while a channel plays
};

// A channel, group or filter handle: slot index in the low 16 bits, generation above.
// Zero is never a live handle; a stale handle fails softly.
struct Handle
{
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const Handle& other) const { return value == other.value; }
};
using ChannelHandle = Handle;
using GroupHandle = Handle;
using DspHandle = Handle;

// A custom filter: called on the mixer thread for each block with interleaved samples
// (frames x channels) that it may change in place.
using DspCallback = void (*)(void* user, float* samples, uint32_t frames, uint32_t channels);

// The kit's own log detail: 0 nothing, 1 errors, 2 warnings too, 3 everything.
void SetLogLevel(int level);
int GetLogLevel();

} // namespace SoundKit
