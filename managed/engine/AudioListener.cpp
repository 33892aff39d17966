#include "managed/engine/AudioListener.h"

namespace ZozezEngine
{
void AudioListener::set_volume(float value)
{
    using Fn = void (*)(float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioListener::set_volume(System.Single)")(value);
}

void AudioListener::set_pause(bool value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioListener::set_pause(System.Boolean)")(value ? 1 : 0);
}
} // namespace ZozezEngine
