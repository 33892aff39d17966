/*
 * Keeps a sorted list of output factories and opens the first that accepts the settings.
 * Registering and unregistering change the list under one lock, while CreateOutput walks a copy
 * and falls back to an output that discards samples.
 */
#include "platform/soundkit/Output.h"

#include "platform/soundkit/detail/KitLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace SoundKit
{
namespace
{
struct OutputEntry
{
    std::string name;
    OutputCreateFunction create;
    int priority;
};

std::mutex s_RegistryLock;
// Built on first use, so registration during static initialisation finds it ready. Callers hold
// s_RegistryLock while using the reference.
std::vector<OutputEntry>& Registry()
{
    static std::vector<OutputEntry> entries;
    return entries;
}

class NullOutput final : public Output
{
public:
    const char* GetName() const override { return "null"; }
    bool IsRealTime() const override { return false; }
    bool Write(const int16_t*, uint32_t) override { return true; }
    bool TakesSamples() const override { return false; }
};
} // namespace

void RegisterOutput(const char* name, OutputCreateFunction create, int priority)
{
    std::lock_guard<std::mutex> lock(s_RegistryLock);
    auto& entries = Registry();
    // Dropping an entry of the same name first makes a repeated registration replace it instead of
    // adding a second.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const OutputEntry& e) { return e.name == name; }),
                  entries.end());
    entries.push_back({name, create, priority});
    // Stable, so equal priorities keep registration order: a new output at 20 is tried after
    // "sdl".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OutputEntry& a, const OutputEntry& b) { return a.priority > b.priority; });
}

void UnregisterOutput(const char* name)
{
    std::lock_guard<std::mutex> lock(s_RegistryLock);
    auto& entries = Registry();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const OutputEntry& e) { return e.name == name; }),
                  entries.end());
}

void RegisterBuiltinOutputs()
{
    RegisterOutput("wav", &CreateWavOutput, 30);
    RegisterOutput("sdl", &CreateSdlOutput, 20);
    RegisterOutput("null", &CreateNullOutput, 0);
}

std::unique_ptr<Output> CreateOutput(const OutputSettings& settings)
{
    std::vector<OutputEntry> entries;
    {
        // Factories run on the copy with the lock released, so one may register outputs itself
        // without a deadlock.
        std::lock_guard<std::mutex> lock(s_RegistryLock);
        entries = Registry();
    }
    for (const OutputEntry& entry : entries)
    {
        std::string reason;
        if (std::unique_ptr<Output> output = entry.create(settings, reason))
        {
            ZZ_KIT_LOG("Sound output: %s", entry.name.c_str());
            return output;
        }
        if (!reason.empty())
            ZZ_KIT_LOG("Sound output %s not used: %s", entry.name.c_str(), reason.c_str());
    }
    // Reached when no entry opened, for instance with "null" unregistered.
    std::string reason;
    return CreateNullOutput(settings, reason);
}

std::unique_ptr<Output> CreateNullOutput(const OutputSettings&, std::string&)
{
    return std::make_unique<NullOutput>();
}

} // namespace SoundKit
