#pragma once
// LevelMusic: the level's music, following the level and game state events. Building and
// the states around it (intro, overview, demonstrations, rewards) loop the building music,
// a run loops the run music, pauses and the hint keep what plays, the completed level stops
// it (the results play their own), and leaving the level's game state stops it. Each piece
// is an audio source prefab looped through the sound manager. Main thread.

#include "game/core/GameEvents.h"
#include "managed/engine/MonoBehaviour.h"

namespace ZozezEngine
{
class AudioSource;
}

class LevelMusic : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelMusic, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::AudioSource*, buildMusic);
    ZZ_FIELD(ZozezEngine::AudioSource*, runMusic);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, playingPrefab);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, playing);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    void OnGameStateChanged(GameStateEvent e);
    ZZ_METHOD(OnGameStateChanged);

    // Loops the prefab unless it already plays; null stops the music.
    void Play(ZozezEngine::AudioSource* prefab);
    ZZ_METHOD(Play);
    void Stop() { Play(nullptr); }
    ZZ_METHOD(Stop);
    ZozezEngine::GameObject* get_Playing() { return playing; }
};
