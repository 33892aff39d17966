// The SDL2 output: a queued audio device at the output rate, fed by the mixer thread
// (SDL_QueueAudio), so the device's clock paces the mixer.

#include "platform/soundkit/Output.h"
#include "platform/soundkit/SoundKitTypes.h"
#include "platform/soundkit/detail/KitLog.h"

#include <SDL2/SDL.h>

namespace SoundKit
{
namespace
{
class SdlOutput final : public Output
{
public:
    SdlOutput(SDL_AudioDeviceID device, bool ownDriver) : m_Device(device), m_OwnDriver(ownDriver)
    {
        SDL_PauseAudioDevice(m_Device, 0);
    }
    ~SdlOutput() override
    {
        SDL_CloseAudioDevice(m_Device);
        QuitAudio(m_OwnDriver);
    }
    const char* GetName() const override { return "sdl"; }
    bool IsRealTime() const override { return true; }
    uint32_t GetQueuedFrames() override
    {
        return SDL_GetQueuedAudioSize(m_Device) / (kOutputChannels * sizeof(int16_t));
    }
    bool Write(const int16_t* samples, uint32_t frames) override
    {
        return SDL_QueueAudio(m_Device, samples, frames * kOutputChannels * sizeof(int16_t)) == 0;
    }

    // A driver named by the settings is started on its own (SDL_AudioInit), so a
    // driver SDL would not pick by itself ("dummy") can be used.
    static void QuitAudio(bool ownDriver)
    {
        if (ownDriver)
            SDL_AudioQuit();
        else
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID m_Device;
    bool m_OwnDriver;
};
} // namespace

std::unique_ptr<Output> CreateSdlOutput(const OutputSettings& settings, std::string& reason)
{
    if (!settings.allowDevice)
        return nullptr;
    const bool ownDriver = !settings.deviceDriver.empty();
    if (ownDriver ? SDL_AudioInit(settings.deviceDriver.c_str()) != 0 : SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        reason = SDL_GetError();
        SdlOutput::QuitAudio(ownDriver);
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = int(kOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = uint8_t(kOutputChannels);
    wanted.samples = uint16_t(kMixBlockFrames);
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
    {
        reason = SDL_GetError();
        SdlOutput::QuitAudio(ownDriver);
        return nullptr;
    }
    return std::make_unique<SdlOutput>(device, ownDriver);
}

} // namespace SoundKit
