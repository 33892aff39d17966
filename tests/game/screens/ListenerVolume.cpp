/*
 * Both functions go straight to the audio manager, which must already exist.
 */
#include "tests/game/screens/ListenerVolume.h"

#include "Runtime/Audio/AudioManager.h"

float HeardVolume()
{
    return GetAudioManagerPtr()->GetVolume();
}

void SetHeardVolume(float volume)
{
    GetAudioManagerPtr()->SetVolume(volume);
}
