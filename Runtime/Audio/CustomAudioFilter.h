#pragma once
// CustomAudioFilter: a script behaviour's "OnAudioFilterRead" as a filter of the mixer.
// It holds the script instance by GC handle and the method itself, so the mixer thread
// never touches the behaviour; it runs on the channel group of the game object's audio
// source, else on the master mix when the game object has the listener, else nowhere.
// Made, switched and freed on the main thread; freeing takes the sound system's lock, so
// once it returns the method is not running and is never called again.

#include "Runtime/Mono/ScriptingTypes.h"
#include "platform/soundkit/SoundKitTypes.h"

#include <cstdint>

class MonoBehaviour;
namespace SoundKit
{
class SoundSystem;
}

class CustomAudioFilter
{
public:
    CustomAudioFilter(MonoBehaviour& behaviour, SoundKit::SoundSystem& system);
    ~CustomAudioFilter();
    CustomAudioFilter(const CustomAudioFilter&) = delete;
    CustomAudioFilter& operator=(const CustomAudioFilter&) = delete;

    // 0 on, 1 off.
    void Switch(int bypass);
    bool IsAttached() const { return static_cast<bool>(m_Dsp); }

private:
    // Mixer thread: copies the block into a float[], calls the method with it and the
    // channel count, and copies the array back.
    static void Process(void* user, float* samples, uint32_t frames, uint32_t channels);

    SoundKit::SoundSystem& m_System;
    SoundKit::DspHandle m_Dsp;
    ScriptingGCHandle m_Instance{};
    ScriptingGCHandle m_Buffer{};
    ScriptingMethod m_Method;
    ScriptingClassPtr m_FloatArrayClass = nullptr;
    int32_t m_InstanceID = 0;
};
