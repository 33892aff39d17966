/*
 * Links the player loop and the script behaviours to the audio manager through tables of plain
 * function pointers. CreateAudioModule puts one module in the IAudio slot and fills the tables; a
 * call then runs from a table entry to a free function here, through the slot to the module, and
 * on to the manager or a filter object. The slot is read again on each call, so an entry does
 * nothing, or answers false or null, while the slot is empty. DestroyAudioModule empties tables
 * and slot before it frees the module.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/CustomAudioFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

namespace
{
AudioModule* s_AudioModule = nullptr;

// The player's audio steps, each through the module slot.
template <void (IAudio::*Step)()> void AudioPlayerStep()
{
    // The step is a template argument, so each instantiation is an ordinary function without state
    // and its address fits a PlayerServices pointer.
    if (IAudio* audio = GetIAudio())
        (audio->*Step)();
}

bool AudioPlayerExists()
{
    // A filled slot is not enough, because the module's steps do nothing without a manager.
    return GetIAudio() != nullptr && GetAudioManagerPtr() != nullptr;
}

void AudioPlayerSetPaused(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPause(paused);
}

void* AudioHookCreateFilter(MonoBehaviour& behaviour)
{
    IAudio* audio = GetIAudio();
    return audio != nullptr ? audio->CreateAudioFilter(behaviour) : nullptr;
}

void AudioHookSwitchFilter(void* filter, int bypass)
{
    if (IAudio* audio = GetIAudio())
        audio->SwitchAudioFilter(filter, bypass);
}

void AudioHookDeleteFilter(void* filter)
{
    if (IAudio* audio = GetIAudio())
        audio->DeleteAudioFilter(filter);
}
} // namespace

void CreateAudioModule()
{
    // A second call keeps the existing module and only writes the same pointers again.
    if (s_AudioModule == nullptr)
        s_AudioModule = new AudioModule();
    SetIAudio(s_AudioModule);
    PlayerServices& services = GetPlayerServices();
    services.audioExists = &AudioPlayerExists;
    services.audioSetPaused = &AudioPlayerSetPaused;
    services.audioFixedUpdate = &AudioPlayerStep<&IAudio::FixedUpdate>;
    services.audioUpdate = &AudioPlayerStep<&IAudio::Update>;
    services.audioPostFrameUpdate = &AudioPlayerStep<&IAudio::PostFrameUpdate>;
    services.audioStopAll = &AudioPlayerStep<&IAudio::StopAll>;
    services.audioStopSceneSounds = &AudioPlayerStep<&IAudio::StopSceneSounds>;
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.createAudioFilter = &AudioHookCreateFilter;
    hooks.switchAudioFilter = &AudioHookSwitchFilter;
    hooks.deleteAudioFilter = &AudioHookDeleteFilter;
}

void DestroyAudioModule()
{
    PlayerServices& services = GetPlayerServices();
    services.audioExists = nullptr;
    services.audioSetPaused = nullptr;
    services.audioFixedUpdate = nullptr;
    services.audioUpdate = nullptr;
    services.audioPostFrameUpdate = nullptr;
    services.audioStopAll = nullptr;
    services.audioStopSceneSounds = nullptr;
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.createAudioFilter = nullptr;
    hooks.switchAudioFilter = nullptr;
    hooks.deleteAudioFilter = nullptr;
    SetIAudio(nullptr);
    // Deleted last, when neither the tables nor the slot lead to it; the null below lets a later
    // CreateAudioModule make a new one.
    delete s_AudioModule;
    s_AudioModule = nullptr;
}

void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioModule::PostFrameUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->PostFrameUpdate();
}

void AudioModule::StopAll()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->StopSources(true);
}

void AudioModule::StopSceneSounds()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->StopSceneSources();
}

void* AudioModule::CreateAudioFilter(MonoBehaviour& behaviour)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSoundSystem() == nullptr)
        return nullptr;
    auto* filter = new CustomAudioFilter(behaviour, *manager->GetSoundSystem());
    // The constructor reports failure only by leaving the filter unattached, so the caller gets
    // either an attached filter or null.
    if (!filter->IsAttached())
    {
        delete filter;
        return nullptr;
    }
    return filter;
}

void AudioModule::SwitchAudioFilter(void* filter, int bypass)
{
    // The cast is unchecked: the pointer must come from CreateAudioFilter. Null is skipped.
    if (filter != nullptr)
        static_cast<CustomAudioFilter*>(filter)->Switch(bypass);
}

void AudioModule::DeleteAudioFilter(void* filter)
{
    // The cast is needed for the destructor to run; deleting null does nothing.
    delete static_cast<CustomAudioFilter*>(filter);
}
