/*
 * Keeps one looping piece of music in step with two event streams, listening while the component
 * is enabled. Level state events are mapped to the building music, the run music, a stop or no
 * change, while game state events can stop the music but not start it. Both paths end in Play,
 * which swaps the loop and records the prefab with the object spawned for it.
 */
#include "game/screens/LevelMusic.h"

#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"

namespace
{
// What a level state asks of the music.
enum class Choice : int32_t
{
    Keep = 0,
    Build = 1,
    Run = 2,
    Stop = 3,
};

Choice ChoiceForState(int32_t state)
{
    switch (state)
    {
    case LevelState::Building:
    case LevelState::Intro:
    case LevelState::IntroTour:
    case LevelState::BuildOverview:
    case LevelState::Demonstration:
    case LevelState::NewItems:
    case LevelState::DemonstrationEntry:
        return Choice::Build;
    case LevelState::Running:
        return Choice::Run;
    case LevelState::Completed:
        return Choice::Stop;
    // States not named above, such as pauses, leave the current loop untouched.
    default:
        return Choice::Keep;
    }
}
} // namespace

void LevelMusic::OnEnable()
{
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<GameStateEvent>::Subscribe(EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
}

void LevelMusic::OnDisable()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    EventDispatcher<GameStateEvent>::Unsubscribe(EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
    // Comes after the unsubscribes, so no later event can restart the music on a disabled
    // component.
    Stop();
}


void LevelMusic::OnLevelStateChanged(GameStateChanged e)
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
    // The same prefab counts as playing just while its spawned object is alive; if that object is
    // gone, the loop is started again. Null with nothing playing also returns here, so repeated
    // stops are harmless.
    if (prefab == playingPrefab && (prefab == nullptr || ZozezEngine::IsAlive(playing)))
        return;
    if (playingPrefab != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->StopLooped(playingPrefab, playing);
    // Cleared before the early return, so a stop leaves no stale record.
    playingPrefab = nullptr;
    playing = nullptr;
    if (prefab == nullptr || !SoundManager::get_IsInstantiated())
        return;
    playingPrefab = prefab;
    playing = SoundManager::get_Instance()->PlayLooped(prefab, get_transform());
}
