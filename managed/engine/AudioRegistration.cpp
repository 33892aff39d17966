/*
 * Registers the audio classes in one image: the two delegate classes come before AudioClip, whose
 * fields name them, and AudioClip comes before AudioSource, whose methods take it.
 */
#include "managed/engine/AudioRegistration.h"

#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioSource.h"

void RegisterAudioApiClasses(Managed::Image* image)
{
    Managed::RegisterClass<ZozezEngine::PCMReaderCallback>(image);
    Managed::RegisterClass<ZozezEngine::PCMSetPositionCallback>(image);
    Managed::RegisterClass<ZozezEngine::AudioClip>(image);
    Managed::RegisterClass<ZozezEngine::AudioListener>(image);
    Managed::RegisterClass<ZozezEngine::AudioSource>(image);
}
