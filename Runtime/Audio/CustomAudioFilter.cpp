/*
 * Passes blocks of mixer samples through a script method. The constructor gathers all that Process
 * needs and then adds a DSP with the filter itself as user pointer; from then on the mixer thread
 * calls Process, while the main thread only switches or removes the DSP under the sound system's
 * lock. The destructor has to remove the DSP before it frees the handles that Process reads.
 */
#include "Runtime/Audio/CustomAudioFilter.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "platform/soundkit/SoundSystem.h"

#include <cstring>

CustomAudioFilter::CustomAudioFilter(MonoBehaviour& behaviour, SoundKit::SoundSystem& system)
    : m_System(system), m_InstanceID(behaviour.GetInstanceID())
{
    m_Method = behaviour.GetMethod(kScriptMessageOnAudioFilterRead);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (MonoManager* scripts = GetMonoManagerPtr())
        m_FloatArrayClass = scripts->GetCommonClasses().floatArray;
    Zozez::GameObject* gameObject = behaviour.GetGameObjectPtr();
    // Each early return leaves m_Dsp empty, which IsAttached reports as failure.
    if (!m_Method || instance == nullptr || m_FloatArrayClass == nullptr || gameObject == nullptr)
        return;
    // Stays empty for a listener, which selects the master mix; an audio source on the same object
    // takes precedence.
    SoundKit::GroupHandle group;
    if (AudioSource* source = gameObject->QueryComponent<AudioSource>())
        group = source->GetChannelGroup();
    else if (gameObject->QueryComponent<AudioListener>() == nullptr)
        return;
    m_Instance = scripting_gchandle_new(instance);
    // Filters start switched off; the behaviour switches them on when it is enabled.
    auto mixer = m_System.Lock();
    // Adding and bypassing share one lock, so the method cannot run before it is switched on.
    m_Dsp = mixer->AddDsp(group, &CustomAudioFilter::Process, this);
    mixer->SetDspBypass(m_Dsp, true);
}

CustomAudioFilter::~CustomAudioFilter()
{
    {
        // The inner scope ends the lock once Process can no longer run; only then are the handles
        // freed.
        auto mixer = m_System.Lock();
        mixer->RemoveDsp(m_Dsp);
    }
    if (m_Instance)
        scripting_gchandle_free(m_Instance);
    if (m_Buffer)
        scripting_gchandle_free(m_Buffer);
}

void CustomAudioFilter::Switch(int bypass)
{
    m_System.Lock()->SetDspBypass(m_Dsp, bypass != 0);
}

void CustomAudioFilter::Process(void* user, float* samples, uint32_t frames, uint32_t channels)
{
    auto* filter = static_cast<CustomAudioFilter*>(user);
    // The length counts samples and not frames: 256 frames of 2 channels give 512.
    const int32_t length = int32_t(frames * channels);
    ScriptingArrayPtr buffer =
        filter->m_Buffer ? reinterpret_cast<ScriptingArrayPtr>(scripting_gchandle_get_target(filter->m_Buffer))
                         : nullptr;
    if (buffer == nullptr || scripting_array_length(buffer) != length)
    {
        // Blocks have one size except a last partial one; keep the array between calls.
        buffer = scripting_array_new(filter->m_FloatArrayClass, length);
        // Without an array the block passes through unchanged, and the old handle is kept.
        if (buffer == nullptr)
            return;
        if (filter->m_Buffer)
            scripting_gchandle_free(filter->m_Buffer);
        filter->m_Buffer = scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(buffer));
    }
    float* elements = static_cast<float*>(scripting_array_element_ptr(buffer, 0, sizeof(float)));
    std::memcpy(elements, samples, size_t(length) * sizeof(float));
    ScriptingInvocation invocation(filter->m_Method);
    invocation.object = scripting_gchandle_get_target(filter->m_Instance);
    invocation.objectInstanceIDContextForException = filter->m_InstanceID;
    invocation.Arguments().AddArray(buffer);
    invocation.Arguments().AddInt(int32_t(channels));
    invocation.Invoke();
    // The method edits the array in place, so its result is read from the same elements.
    std::memcpy(samples, elements, size_t(length) * sizeof(float));
}
