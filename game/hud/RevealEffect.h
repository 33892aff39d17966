#pragma once
// RevealEffect: the effect a button or tray item plays when it is revealed. Play switches
// the effect's object on, plays its Animation's default clip and its particle systems
// (the first one found and those under it) when it has them, and its sound through the
// sound manager when both exist. Main thread.

#include "managed/engine/AudioClip.h"
#include "managed/engine/MonoBehaviour.h"

class RevealEffect : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RevealEffect, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::AudioClip*, sound);

    void Play();
    ZZ_METHOD(Play);
};
