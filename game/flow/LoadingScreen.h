#pragma once
// LoadingScreen: loads a scene for the scene flow. LoadScene stores the scene and the game
// state it stands for, shows the screen's object, then in a coroutine on the next frame
// announces the state (GameFlow.SetGameState), loads the scene asynchronously, commits the
// state when the engine reports the scene loaded and then unpauses game time for states 2,
// 3 and 8.
// A scene missing from the build leaves the state as it was, with one error line.
// Survives scene loads. Main thread.

#include "game/core/Singleton.h"
#include "platform/runtime/Enumerator.h"

class LoadingScreen : public Singleton<LoadingScreen>
{
    ZZ_CLASS(LoadingScreen, Singleton<LoadingScreen>);

public:
    ZZ_PRIVATE_FIELD(System::String*, sceneName);
    ZZ_PRIVATE_FIELD(int32_t, targetState);
    ZZ_PRIVATE_FIELD(bool, loading);

    // loadFlag 1 selects the preparation step before showing. Without a loading screen in
    // the loaded scenes raises NullReferenceException.
    static void LoadScene(System::String* scene, int32_t state, int32_t loadFlag);
    ZZ_METHOD(LoadScene);

    // The engine's level-loaded message: commits the pending state of the load.
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);

    bool get_IsLoading() const { return loading; }
    ZZ_METHOD(get_IsLoading);
    System::String* get_SceneName() const { return sceneName; }
    ZZ_METHOD(get_SceneName);

private:
    Managed::Enumerator Load();
};
