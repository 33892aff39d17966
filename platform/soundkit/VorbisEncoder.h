#pragma once
// Encodes interleaved PCM16 to an Ogg Vorbis stream with libvorbisenc (variable bit
// rate by quality). Used by the tools that make test clips and by tests. Any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundKit
{

// quality from -0.1 to 1.0; false with a message when the encoder refuses the layout.
bool EncodeVorbis(const int16_t* samples, uint64_t frames, uint32_t channels, uint32_t frequency, float quality,
                  std::vector<uint8_t>& out, std::string& error);

} // namespace SoundKit
