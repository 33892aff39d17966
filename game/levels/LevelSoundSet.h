#pragma once
// LevelSoundSet: the level objects' clips and effect prefabs, the sub-asset the game data
// names (GameData.levelSounds). The shipped set carries every entry; a missing clip plays
// silent through the sound manager, a missing effect fails where it is spawned. Main thread.

#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"

class LevelSoundSet : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(LevelSoundSet, ZozezEngine::ScriptableObject);

public:
    using SourceArray = Managed::Array<ZozezEngine::AudioSource*>;
    using ClipArray = Managed::Array<ZozezEngine::AudioClip*>;

    ZZ_FIELD(ZozezEngine::AudioClip*, boxCollected);
    ZZ_FIELD(ZozezEngine::AudioClip*, collectibleCollected);
    ZZ_FIELD(ZozezEngine::AudioClip*, hideablePickup);
    ZZ_FIELD(ZozezEngine::AudioSource*, switchPressed);
    ZZ_FIELD(ZozezEngine::AudioSource*, switchReleased);
    ZZ_FIELD(ZozezEngine::AudioClip*, burstStart);
    ZZ_FIELD(SourceArray*, currencyArrival);
    // The inflating target's burst.
    ZZ_FIELD(ZozezEngine::GameObject*, burstEffect);
    // The level's ambient loops, entries 1 to 7 at 0 to 6 (LevelManager::AmbientEntry).
    ZZ_FIELD(SourceArray*, ambientSources);
    // The level manager's clips: three build sounds, play, hint offer, closing the offer and
    // the two of a completion.
    ZZ_FIELD(ZozezEngine::AudioClip*, buildClipA);
    ZZ_FIELD(ZozezEngine::AudioClip*, buildClipB);
    ZZ_FIELD(ZozezEngine::AudioClip*, buildClipC);
    ZZ_FIELD(ZozezEngine::AudioClip*, playClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, hintClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, closeClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, completionClipA);
    ZZ_FIELD(ZozezEngine::AudioClip*, completionClipB);
    // The physics props: a chain's first snap, a balloon's pop (and its effect), a band's
    // stretch, the blower's start and its looping hum, and the attractor's visual.
    ZZ_FIELD(ZozezEngine::AudioClip*, chainSnap);
    ZZ_FIELD(ZozezEngine::AudioClip*, balloonPop);
    ZZ_FIELD(ZozezEngine::GameObject*, balloonPopEffect);
    ZZ_FIELD(ZozezEngine::AudioClip*, bandStretch);
    ZZ_FIELD(ZozezEngine::AudioClip*, blowerStart);
    ZZ_FIELD(ZozezEngine::AudioSource*, blowerLoop);
    ZZ_FIELD(ZozezEngine::GameObject*, attractorVisual);
    // The slingshot creature's wake-up and launch; a cargo zone's release; the two secret boxes.
    ZZ_FIELD(ZozezEngine::AudioClip*, creatureWake);
    ZZ_FIELD(ZozezEngine::AudioClip*, creatureLaunch);
    ZZ_FIELD(ZozezEngine::AudioClip*, cargoRelease);
    ZZ_FIELD(ZozezEngine::AudioClip*, bonusBox);
    ZZ_FIELD(ZozezEngine::AudioClip*, effectBonusBox);
    // The currency fly effect's arrival and spawn clips, one picked at random each time.
    ZZ_FIELD(ClipArray*, currencyArriveClips);
    ZZ_FIELD(ClipArray*, currencySpawnClips);

    // The game data's level sounds, or null when there is no game data or it names none.
    static LevelSoundSet* Get();
};
