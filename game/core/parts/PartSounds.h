#pragma once
// PartSounds: the part families' sounds, an asset the game data names (GameData.partSounds).
// Looping sounds and one-shots are audio-source prefabs for the sound manager; the spin
// start is a clip. Main thread.

#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"

class PartSounds : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(PartSounds, ZozezEngine::ScriptableObject);

public:
    using Source = ZozezEngine::AudioSource;

    ZZ_FIELD(Source*, thrusterFire);
    // Rolling loops of free wheels: types 7 and 38, type 19, type 27.
    ZZ_FIELD(Source*, rollingSmall);
    ZZ_FIELD(Source*, rollingLarge);
    ZZ_FIELD(Source*, rollingMotor);
    // Engine loops of types 16, 25 and 26.
    ZZ_FIELD(Source*, engine);
    ZZ_FIELD(Source*, engineSmall);
    ZZ_FIELD(Source*, engineLarge);
    // Propeller loops of type 4, type 22 and every other type.
    ZZ_FIELD(Source*, propeller);
    ZZ_FIELD(Source*, propellerFast);
    ZZ_FIELD(Source*, propellerOther);
    ZZ_FIELD(Source*, scrape);
    ZZ_FIELD(Source*, switchFlip);
    ZZ_FIELD(Source*, motorLoop);
    ZZ_FIELD(ZozezEngine::AudioClip*, spinStart);
    ZZ_FIELD(Source*, spinLoop);
    ZZ_FIELD(Source*, flapOpen);
    ZZ_FIELD(Source*, flapClose);
    ZZ_FIELD(Source*, punch);
    ZZ_FIELD(Source*, punchReturn);
    ZZ_FIELD(Source*, explosion);
    // A tethered part bursting, with its effect.
    ZZ_FIELD(Source*, pop);
    ZZ_FIELD(ZozezEngine::GameObject*, popEffect);
    // Scaling parts switching.
    ZZ_FIELD(Source*, switchClick);
    // The grappling hook: shot, ready again, caught, torn off, called back, and the winch loop.
    ZZ_FIELD(Source*, hookFire);
    ZZ_FIELD(Source*, hookReady);
    ZZ_FIELD(Source*, hookCatch);
    ZZ_FIELD(Source*, hookTearOff);
    ZZ_FIELD(Source*, hookRelease);
    ZZ_FIELD(Source*, hookWinch);

    // The game data's part sounds, or null when it names none.
    static PartSounds* Get();
};
