/*
 * Hands the audio classes' callbacks to the class registry, one call for each class, keyed by its
 * class ID. It creates no objects itself.
 */
#include "Runtime/Audio/RegisterAudioClasses.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void RegisterAudioClasses()
{
    // The manager is the one class here that also passes initialize and cleanup callbacks; the
    // null is the unused slot between them. The rest pass just their RegisterClass.
    RegisterClassCallbacks(AudioManager::kClassID, &AudioManager::RegisterClass, &AudioManager::InitializeClass,
                           nullptr, &AudioManager::CleanupClass);
    // AudioBehaviour is listed before AudioSource, which derives from it. A new audio class needs
    // its own line in this function.
    RegisterClassCallbacks(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass);
    RegisterClassCallbacks(AudioListener::kClassID, &AudioListener::RegisterClass);
    RegisterClassCallbacks(AudioSource::kClassID, &AudioSource::RegisterClass);
    RegisterClassCallbacks(AudioClip::kClassID, &AudioClip::RegisterClass);
    RegisterClassCallbacks(AudioFilter::kClassID, &AudioFilter::RegisterClass);
    RegisterClassCallbacks(AudioReverbFilter::kClassID, &AudioReverbFilter::RegisterClass);
    RegisterClassCallbacks(AudioHighPassFilter::kClassID, &AudioHighPassFilter::RegisterClass);
    RegisterClassCallbacks(AudioChorusFilter::kClassID, &AudioChorusFilter::RegisterClass);
    RegisterClassCallbacks(AudioReverbZone::kClassID, &AudioReverbZone::RegisterClass);
    RegisterClassCallbacks(AudioEchoFilter::kClassID, &AudioEchoFilter::RegisterClass);
    RegisterClassCallbacks(AudioLowPassFilter::kClassID, &AudioLowPassFilter::RegisterClass);
    RegisterClassCallbacks(AudioDistortionFilter::kClassID, &AudioDistortionFilter::RegisterClass);
}
