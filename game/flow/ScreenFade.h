#pragma once
// ScreenFade: the short dip to a dark colour between two screens. FadeOut darkens the whole
// window over `fadeTime` seconds, FadeIn brings it back; the loading screen fades out before
// it changes scenes and in once the next scene is there. It counts the player's frame clock,
// so a paused game still fades, and moves at least a 60 Hz frame's share and at most a tenth
// of a second's each frame, so a clock that stands still or a long loading frame neither
// holds a fade nor skips it. While the window darkens the game clock is held
// (`GameTime.IsHeld`): the screen that goes away does nothing more in game time, so the next
// one starts at the game time it would have without the fade. The new screen brightens in
// its own time and takes touches meanwhile. From the fade out until the window is clear again the
// `shade` object is active: onlookers (the automated player) wait while it shows. Drawn in
// front of every camera, in the immediate-mode pass. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"

class ScreenFade : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ScreenFade, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, fadeTime);
    ZZ_FIELD(ZozezEngine::Color, color);
    // Active from a fade out until the next fade in; may be null.
    ZZ_FIELD(ZozezEngine::GameObject*, shade);
    // 0 clear, 1 fully dark.
    ZZ_PRIVATE_FIELD(float, level);
    ZZ_PRIVATE_FIELD(float, target);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Update();
    ZZ_METHOD(Update);
    void OnGUI();
    ZZ_METHOD(OnGUI);
    // A fade that goes away lets the clock go.
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The fade on the loaded scenes' one loading-screen object, or null.
    static ScreenFade* Find();

    void FadeOut();
    ZZ_METHOD(FadeOut);
    void FadeIn();
    ZZ_METHOD(FadeIn);
    float get_Level() const { return level; }
    ZZ_METHOD(get_Level);
    bool get_IsDark() const { return level >= 1.0F; }
    ZZ_METHOD(get_IsDark);

    // One frame's step of the fade for a frame of `delta` seconds.
    void Advance(float delta);

private:
    void ShowShade();
};
