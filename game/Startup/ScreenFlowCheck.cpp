/*
 * Follows the game through its scene loads and ends the run at the first report that finds a
 * level. Awake keeps the object alive so that it is still there for later loads, and
 * OnLevelWasLoaded starts a separate Report coroutine for each one.
 */
#include "game/Startup/ScreenFlowCheck.h"

#include "game/Startup/GameLog.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

void ScreenFlowCheck::Awake()
{
    ZozezEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void ScreenFlowCheck::Start()
{
    if (openLevels)
        GameProgress::SetBool(Managed::NewString(ProgressKeys::kLevelsOpenFlagA), true, ProgressTarget::Local);
}

void ScreenFlowCheck::OnLevelWasLoaded(int32_t)
{
    StartCoroutine(Report());
}

Managed::Enumerator ScreenFlowCheck::Report()
{
    co_yield nullptr;
    GameFlow* flow = GameFlow::get_Instance();
    // Without a live flow the state is -1, which is logged but does not match the level state, so
    // the run goes on.
    const int32_t state = ZozezEngine::IsAlive(flow) ? flow->get_GameState() : -1;
    GameLog("ScreenFlowCheck: state " + std::to_string(state) + " " +
            Managed::ToUtf8(ZozezEngine::Application::get_loadedLevelName()) + " at frame " +
            std::to_string(ZozezEngine::Time::get_frameCount()));
    if (state != GameFlow::kStateLevel)
        co_return;
    // A page of -1 means that pageKey is unset or that nothing is stored under it.
    const int32_t page = pageKey != nullptr ? SettingsStore::GetInt(pageKey, -1) : -1;
    GameLog("ScreenFlowCheck: page " + std::to_string(page));
    ZozezEngine::Application::Quit();
}
