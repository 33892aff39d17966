#include "game/screens/LevelMusic.h"

#include "game/core/EventDispatcher.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"

void LevelMusic::OnEnable()
{
    EventDispatcher<LevelStateEvent>::Subscribe(EventDispatcher<LevelStateEvent>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<GameStateEvent>::Subscribe(EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
}

void LevelMusic::OnDisable()
{
    EventDispatcher<LevelStateEvent>::Unsubscribe(
        EventDispatcher<LevelStateEvent>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<GameStateEvent>::Unsubscribe(EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
    Stop();
}

LevelMusic::Choice LevelMusic::ChoiceForState(int32_t state)
{
    switch (state)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 12:
    case 14:
    case 19:
        return Choice::Build;
    case 6:
        return Choice::Run;
    case 8:
        return Choice::Stop;
    default:
        return Choice::Keep;
    }
}

void LevelMusic::OnLevelStateChanged(LevelStateEvent e)
{
    switch (ChoiceForState(e.newState))
    {
    case Choice::Build:
        Play(buildMusic);
        break;
    case Choice::Run:
        Play(runMusic);
        break;
    case Choice::Stop:
        Stop();
        break;
    case Choice::Keep:
        break;
    }
}

void LevelMusic::OnGameStateChanged(GameStateEvent e)
{
    if (e.requestedState != GameFlow::kStateLevel)
        Stop();
}

void LevelMusic::Play(ZozezEngine::AudioSource* prefab)
{
    if (!ZozezEngine::IsAlive(prefab))
        prefab = nullptr;
    if (prefab == playingPrefab && (prefab == nullptr || ZozezEngine::IsAlive(playing)))
        return;
    if (playingPrefab != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->StopLooped(playingPrefab, playing);
    playingPrefab = nullptr;
    playing = nullptr;
    if (prefab == nullptr || !SoundManager::get_IsInstantiated())
        return;
    playingPrefab = prefab;
    playing = SoundManager::get_Instance()->PlayLooped(prefab, get_transform());
}
