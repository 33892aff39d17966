#pragma once
// Outputs the mixer's samples go to, registered by name and priority: the system tries
// them from the highest priority down and the null output, last, never fails. Real-time
// outputs consume samples on their own clock; the others take exactly the frames the
// caller advances the system by, so batch runs are deterministic. An output is used
// only by the sound system's mixer thread once created.

#include <cstdint>
#include <memory>
#include <string>

namespace SoundKit
{

struct OutputSettings
{
    // The WAV output's file; empty: the WAV output is not used.
    std::string wavPath;
    // False in batch mode: no audio device is opened.
    bool allowDevice = true;
    // The SDL audio driver to ask for ("dummy" in tests); empty: SDL's choice.
    std::string deviceDriver;
};

class Output
{
public:
    virtual ~Output() = default;
    virtual const char* GetName() const = 0;
    virtual bool IsRealTime() const = 0;
    // Frames written but not yet played (real-time outputs).
    virtual uint32_t GetQueuedFrames() { return 0; }
    // Takes interleaved stereo frames at the output rate; false when the output failed.
    virtual bool Write(const int16_t* samples, uint32_t frames) = 0;
    // False for an output that drops what it is given: nothing need be mixed for it.
    virtual bool TakesSamples() const { return true; }
};

// Null with the reason when the output cannot be used with these settings.
using OutputCreateFunction = std::unique_ptr<Output> (*)(const OutputSettings& settings, std::string& reason);

void RegisterOutput(const char* name, OutputCreateFunction create, int priority);
void UnregisterOutput(const char* name);
// The kit's own outputs: "wav" (priority 30), "sdl" (20), "null" (0). Idempotent.
void RegisterBuiltinOutputs();
// The first registered output that opens, by priority; the null output when none does.
std::unique_ptr<Output> CreateOutput(const OutputSettings& settings);

std::unique_ptr<Output> CreateNullOutput(const OutputSettings& settings, std::string& reason);
std::unique_ptr<Output> CreateWavOutput(const OutputSettings& settings, std::string& reason);
std::unique_ptr<Output> CreateSdlOutput(const OutputSettings& settings, std::string& reason);

} // namespace SoundKit
