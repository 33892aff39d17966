/*
 * Reads a clip's length from the engine and passes the engine's PCM requests to the clip's
 * delegates, doing nothing when none is set.
 */
#include "managed/engine/AudioClip.h"

#include "managed/engine/calls/AudioCalls.h"

namespace ZozezEngine
{
float AudioClip::get_length()
{
    return Calls::AudioClip_get_length(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(Managed::Array<float>* data)
{
    if (m_PCMReaderCallback == nullptr)
        return;
    void* args[] = {data};
    Managed::InvokeDelegate(m_PCMReaderCallback, args);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback == nullptr)
        return;
    // An integer argument is passed by address, unlike the array object above.
    void* args[] = {&position};
    Managed::InvokeDelegate(m_PCMSetPositionCallback, args);
}
} // namespace ZozezEngine
