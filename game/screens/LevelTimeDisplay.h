#pragma once
// LevelTimeDisplay: the running level time, counting while the level runs (state 6), and
// the next target time to beat, coloured by the goal tier still reachable (tier 2 has no
// target: the goal text empties and its extra child hides). A level without the
// time-challenge flag has no time goals: the display turns itself off whenever it is
// enabled there. CountdownDisplay: the time left of a level with a limit, reddish with a
// minus sign below zero, refreshed at most every 0.03 s while the level runs. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/screens/SpecialLevelTimer.h"
#include "game/screens/TimeTexts.h"
#include "managed/engine/Color.h"

#include <string>

class LevelTimeGoal;
namespace ZozezEngine
{
class TextMesh;
}

class LevelTimeDisplay : public GameBehaviour
{
    ZZ_CLASS(LevelTimeDisplay, GameBehaviour);

public:
    static constexpr const char* kTimeRootName = "Time";
    // Not "Goal": the level finds its goal object by that name.
    static constexpr const char* kGoalRootName = "GoalTime";
    static constexpr const char* kLabelName = "Label";
    static constexpr const char* kShadowName = "Shadow";
    static constexpr const char* kGoalExtraName = "GoalExtra";
    static constexpr float kFormatCap = TimeTexts::kShownCap;
    static constexpr float kGoalCap = 3599.99F;

    ZZ_FIELD(Managed::Array<ZozezEngine::Color>*, tierColors);
    ZZ_FIELD(ZozezEngine::GameObject*, timeRoot);
    ZZ_FIELD(ZozezEngine::TextMesh*, timeLabel);
    ZZ_FIELD(ZozezEngine::TextMesh*, timeShadowLabel);
    ZZ_FIELD(ZozezEngine::GameObject*, goalRoot);
    ZZ_FIELD(ZozezEngine::TextMesh*, goalLabel);
    ZZ_FIELD(ZozezEngine::TextMesh*, goalShadowLabel);
    ZZ_FIELD(bool, running);
    ZZ_FIELD(LevelTimeGoal*, timeGoal);
    ZZ_FIELD(float, shownTarget);
    ZZ_FIELD(ZozezEngine::GameObject*, goalExtra);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Start();
    ZZ_METHOD(Start);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    // Runs HideWithoutTimeGoals.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void HideWithoutTimeGoals();
    ZZ_METHOD(HideWithoutTimeGoals);
    void Update();
    ZZ_METHOD(Update);
    void UpdateTime();
    ZZ_METHOD(UpdateTime);
    void UpdateGoal();
    ZZ_METHOD(UpdateGoal);
    static System::String* FormatTime(float seconds);
    ZZ_METHOD(FormatTime);
};

class CountdownDisplay : public GameBehaviour
{
    ZZ_CLASS(CountdownDisplay, GameBehaviour);

public:
    static constexpr const char* kRootName = "Countdown";
    static constexpr const char* kLabelName = "Label";
    static constexpr const char* kShadowName = "Shadow";
    static constexpr float kRefreshInterval = 0.03F;
    static constexpr float kClamp = 99.999F;

    // The special level's timer, which runs its own display while active; optional.
    ZZ_FIELD(SpecialLevelTimer*, timerObject);
    ZZ_FIELD(ZozezEngine::GameObject*, root);
    ZZ_FIELD(ZozezEngine::TextMesh*, shadowLabel);
    ZZ_FIELD(ZozezEngine::TextMesh*, label);
    ZZ_FIELD(bool, running);
    ZZ_FIELD(float, lastRefresh);
    ZZ_FIELD(bool, isNegative);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void Show(float seconds);
    ZZ_METHOD(Show);

private:
    bool TimerActive();
};
