#pragma once
// ZozezEngine.AudioListener: where the scene is heard. Its static volume and pause act on
// the engine's audio manager (the global volume; pause pauses every playing source).
// Main thread.

#include "managed/engine/Behaviour.h"

namespace ZozezEngine
{
class AudioListener : public Behaviour
{
    ZZ_CLASS_EX(AudioListener, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static void set_volume(float value);
    ZZ_METHOD(set_volume);
    static void set_pause(bool value);
    ZZ_METHOD(set_pause);
};
} // namespace ZozezEngine
