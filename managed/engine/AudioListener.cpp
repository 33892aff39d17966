/*
 * Passes the static volume and pause setters straight to the engine's audio calls and keeps no
 * state.
 */
#include "managed/engine/AudioListener.h"

#include "managed/engine/calls/AudioCalls.h"

namespace ZozezEngine
{
void AudioListener::set_volume(float value)
{
    Calls::AudioListener_set_volume(value);
}

void AudioListener::set_pause(bool value)
{
    Calls::AudioListener_set_pause(value ? 1 : 0);
}
} // namespace ZozezEngine
