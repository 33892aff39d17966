#pragma once
// PlaceholderScreen: the stand-in controller of the scenes this game does not fill yet
// (game states 6, 7 and 10). Its "Label" text mesh names the scene; the back key, or
// its full-screen button (bound to GoBack), returns to the screen the player came from:
// the current group's level selection (state 3, while there is a group name), the group
// selection, or else the title. Main thread.

#include "managed/engine/MonoBehaviour.h"

class PlaceholderScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PlaceholderScreen, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kLabelChild = "Label";
    static constexpr int32_t kBackKey = 27;

    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void GoBack();
    ZZ_METHOD(GoBack);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);

private:
    // The state GoBack returns to: 3 or 2 after those, else 1.
    static int32_t BackState();
    ZZ_METHOD(BackState);
};
