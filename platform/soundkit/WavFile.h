#pragma once
// The RIFF WAVE form the kit reads and writes: 16-bit PCM only.

#include <cstdint>
#include <cstdio>
#include <string>

namespace SoundKit
{

struct WavData
{
    uint32_t frequency = 0;
    uint32_t channels = 0;
    // The sample bytes inside the parsed buffer (little-endian PCM16).
    const uint8_t* samples = nullptr;
    size_t size = 0;
};

// Reads a 16-bit PCM WAVE file held in memory; false with a message for anything else
// or for chunks that run past the end.
bool ParseWav(const uint8_t* data, size_t size, WavData& out, std::string& error);

// Writes the 44-byte header of a PCM16 file with that many data bytes.
bool WriteWavHeader(std::FILE* file, uint32_t frequency, uint32_t channels, uint32_t dataBytes);

} // namespace SoundKit
