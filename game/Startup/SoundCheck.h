#pragma once
// SoundCheck: a script that proves the first scene's audio: it plays m_Clip on its game
// object's audio source at half volume, writes a line when the source stops playing, and
// plays m_OneShot at half volume at its position once game time reaches m_OneShotTime.

#include "managed/engine/AudioSource.h"
#include "managed/engine/MonoBehaviour.h"

class SoundCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SoundCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::AudioClip*, m_Clip);
    ZZ_FIELD(ZozezEngine::AudioClip*, m_OneShot);
    ZZ_FIELD(float, m_OneShotTime);
    ZZ_PRIVATE_FIELD(bool, m_WasPlaying);
    ZZ_PRIVATE_FIELD(bool, m_OneShotDone);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};
