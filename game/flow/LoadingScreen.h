#pragma once
// LoadingScreen: loads a scene for the scene flow. LoadScene stores the scene and the game
// state it stands for, saves progress (when the progress manager is there), shows the
// screen's object (with flag 1 through its preparation step: the preparation object is shown
// first), then in a coroutine on the next frame lets the screen fade on its object (when it
// has one) darken the window, waits for the bundle cache when a level or
// cutscene is loading (states 4, 5 and 7), raises SceneLoading with the scene's name,
// announces the state (GameFlow.SetGameState), loads the scene asynchronously, commits the
// state when the engine reports the scene loaded and then unpauses game time for states 2,
// 3 and 8; the fade then brings the new scene in. While a load is under way no touch reaches
// the screens (InputLock's scene-change test), so a press meant for the old screen never
// lands on the new one.
// A scene missing from the build leaves the state as it was, with one error line.
// Survives scene loads. Main thread.

#include "game/core/Singleton.h"
#include "platform/runtime/Enumerator.h"

// void (string scene)
class SceneLoadingHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(SceneLoadingHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class LoadingScreen : public Singleton<LoadingScreen>
{
    ZZ_CLASS(LoadingScreen, Singleton<LoadingScreen>);

public:
    // Shown before the screen itself when a load asks for the preparation step; may be null.
    ZZ_FIELD(ZozezEngine::GameObject*, preparation);
    ZZ_PRIVATE_FIELD(System::String*, sceneName);
    ZZ_PRIVATE_FIELD(int32_t, targetState);
    ZZ_PRIVATE_FIELD(bool, loading);
    ZZ_PRIVATE_FIELD(bool, waitingForBundles);
    // Counts the requests; a load overtaken by a later one while the old screen fades stops.
    ZZ_PRIVATE_FIELD(int32_t, loadTicket);
    ZZ_PRIVATE_FIELD(SceneLoadingHandler*, SceneLoading);

    void add_SceneLoading(SceneLoadingHandler* handler);
    ZZ_METHOD(add_SceneLoading);
    void remove_SceneLoading(SceneLoadingHandler* handler);
    ZZ_METHOD(remove_SceneLoading);

    // loadFlag 1 selects the preparation step before showing. Without a loading screen in
    // the loaded scenes raises NullReferenceException.
    static void LoadScene(System::String* scene, int32_t state, int32_t loadFlag);
    ZZ_METHOD(LoadScene);

    // The engine's level-loaded message: commits the pending state of the load.
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);

    bool get_IsLoading() const { return loading; }
    ZZ_METHOD(get_IsLoading);
    // The stored loading screen is loading a scene.
    static bool IsChangingScenes();

private:
    Managed::Enumerator Load();
};
