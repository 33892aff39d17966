#pragma once
// RewardCountdown: shows a granted reward time counting down to zero with hundredths on two
// text meshes, pops in when first shown and turns red when the time has run out. The time and
// the request to show come from RewardTimer; it counts while the level is being played (a
// level manager with a running contraption) on game time. Main thread.

#include "game/core/GameEvents.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Vector3.h"

class LevelManager;

class RewardCountdown : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RewardCountdown, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kBadgeY = -0.88F;
    static constexpr float kBadgeScaleX = 1.8F;

    ZZ_FIELD(ZozezEngine::GameObject*, panel);
    ZZ_FIELD(ZozezEngine::GameObject*, shadowObject);
    ZZ_FIELD(ZozezEngine::GameObject*, badge);
    ZZ_FIELD(ZozezEngine::TextMesh*, mainText);
    ZZ_FIELD(ZozezEngine::TextMesh*, shadowText);
    ZZ_FIELD(float, duration);
    ZZ_FIELD(float, remaining);
    ZZ_FIELD(bool, restartPending);
    ZZ_FIELD(bool, running);
    ZZ_FIELD(bool, initialized);
    ZZ_FIELD(bool, restartArmed);
    ZZ_FIELD(bool, animating);
    ZZ_FIELD(float, badgeYFrom);
    ZZ_FIELD(float, badgeYTo);
    ZZ_FIELD(float, badgeScaleXFrom);
    ZZ_FIELD(float, badgeScaleXTo);
    ZZ_FIELD(ZozezEngine::Vector3, panelScale);
    ZZ_FIELD(float, animationLength);
    ZZ_FIELD(float, animationTime);
    ZZ_FIELD_FLAGS(ZozezEngine::MonoBehaviour*, level, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Update();
    ZZ_METHOD(Update);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);

    bool IsShowing();
    ZZ_METHOD(IsShowing);
    bool Show(bool activate);
    ZZ_METHOD(Show);
    void HideUnlessStarted();
    ZZ_METHOD(HideUnlessStarted);
    void set_Duration(float value) { duration = value; }
    ZZ_METHOD(set_Duration);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    // The text of a time: prefix, whole seconds, separator, hundredths.
    static System::String* FormatTime(float seconds);
    ZZ_METHOD(FormatTime);

private:
    void ShowTime(float seconds);
    void SetUpLayout();
    void ApplyAnimation(float p);
    void SetPanelColor(float r, float g, float b);
    void ResetCount();
    // A level is being played: its manager runs a contraption.
    bool LevelIsPlaying();
};
