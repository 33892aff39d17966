/*
 * LoadScene records a request on the one LoadingScreen and starts the Load coroutine, which
 * carries it out over several frames. The two halves meet in the fields: loadTicket tells Load
 * whether its request is still the newest, and loading stays true until OnLevelWasLoaded clears it
 * or no load operation could be started. InputLock polls the same loading flag through
 * IsChangingScenes.
 */
#include "game/flow/LoadingScreen.h"

#include "game/core/BundleCache.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ScreenFade.h"
#include "game/hud/GameTime.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/InputLock.h"
#include "game/savedata/DebugUtil.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>

void LoadingScreen::add_SceneLoading(SceneLoadingHandler* handler)
{
    HudEvents::Add(SceneLoading, handler);
}

void LoadingScreen::remove_SceneLoading(SceneLoadingHandler* handler)
{
    HudEvents::Remove(SceneLoading, handler);
}

void LoadingScreen::LoadScene(System::String* scene, int32_t state, int32_t loadFlag)
{
    LoadingScreen* screen = get_Instance();
    if (!ZozezEngine::IsAlive(screen))
        Managed::RaiseNullReference();
    screen->sceneName = scene;
    screen->targetState = state;
    screen->loading = true;
    InputLock::SetSceneChangeTest(&LoadingScreen::IsChangingScenes);
    if (loadFlag == 1 && ZozezEngine::IsAlive(screen->preparation))
        screen->preparation->SetActive(true);
    screen->get_gameObject()->SetActive(true);
    // Scenes without the progress manager (tools, tests) load without a save.
    if (GameProgress::get_Store() != nullptr)
        GameProgress::Save();
    // Raised before the coroutine starts, because Load copies the ticket as its first step.
    screen->loadTicket += 1;
    screen->StartCoroutine(screen->Load());
}

Managed::Enumerator LoadingScreen::Load()
{
    int32_t zero = 0;
    const int32_t ticket = loadTicket;
    co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    // The old screen fades out first; a later request made meanwhile takes the load over.
    ScreenFade* fade = ScreenFade::Find();
    if (fade != nullptr)
    {
        fade->FadeOut();
        while (!fade->get_IsDark() && ZozezEngine::IsAlive(fade))
            co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    }
    // Two quick requests show the rule: the first Load holds ticket 1, the second LoadScene raises
    // loadTicket to 2, and the first ends here since 1 != 2. It leaves loading set, which now
    // belongs to the second request, as do sceneName and targetState.
    if (ticket != loadTicket)
        co_return;
    // A level's data may come in a downloaded bundle.
    if (targetState == GameFlow::kStateLevel || targetState == 5 || targetState == 7)
    {
        waitingForBundles = true;
        while (!BundleCache::get_IsReady())
            co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
        waitingForBundles = false;
    }
    if (SceneLoading != nullptr)
    {
        // Reference arguments are passed as the object itself.
        void* args[] = {sceneName};
        Managed::InvokeDelegate(SceneLoading, args);
    }
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        Managed::RaiseNullReference();
    // The state is only pending from here on; OnLevelWasLoaded commits it.
    flow->SetGameState(targetState);
    ZozezEngine::AsyncOperation* operation = ZozezEngine::Application::LoadLevelAsync(sceneName);
    if (operation == nullptr)
    {
        // Without an operation this load gets no level-loaded message, so the flag is cleared
        // here; left set, IsChangingScenes would go on answering true.
        loading = false;
        if (ZozezEngine::IsAlive(fade))
            fade->FadeIn();
        DebugUtil::LogError(Managed::NewString(
            ("LoadingScreen: no scene '" + (sceneName != nullptr ? Managed::ToUtf8(sceneName) : "") + "' in the build")
                .c_str()));
        co_return;
    }
    co_yield operation;
    // The operation can end a frame before the engine switches scenes; the state is
    // committed by the level-loaded message.
    while (loading)
        co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    if (ZozezEngine::IsAlive(fade))
        fade->FadeIn();
    const int32_t state = flow->get_GameState();
    if (state == 2 || state == 3 || state == 8)
        GameTime::set_IsPaused(false);
}

void LoadingScreen::OnLevelWasLoaded(int32_t)
{
    // Ignores scenes that arrive without a LoadScene request.
    if (!loading)
        return;
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsAlive(flow))
        flow->CommitPendingState();
    // Cleared after the commit, so Load reads the committed state once its wait on this flag ends.
    loading = false;
}

bool LoadingScreen::IsChangingScenes()
{
    // The instance is touched only once it is known to exist, so the test can be asked at any
    // time.
    return get_IsInstantiated() && instance->loading;
}
