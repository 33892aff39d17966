#pragma once
// Menu helpers: StatsPanel writes the five tracked progress counters into its named
// children; ScreenEventEffect plays a particle burst and a sound where it stands on chosen
// screen event codes and refreshes its stats panel; MenuButtonSpawner adds the optional
// service buttons under the menu's anchor (the achievements button in build variant 0, the
// recording button only where the recording kit supports the device); RecordButton starts,
// pauses and resumes the gameplay recording. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/VariantLift.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/ParticleSystem.h"

class StatsPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StatsPanel, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kCounterLabel = "Count";
    // The children that show counts C, D, E, A and B.
    static constexpr const char* kCounterNames[5] = {"CountC", "CountD", "CountE", "CountA", "CountB"};

    void Refresh();
    ZZ_METHOD(Refresh);
    void Start() { Refresh(); }
    ZZ_METHOD(Start);
    // The counters into the children of the group, from the last child to the first.
    static void WriteCounters(ZozezEngine::Transform* group);
};

class ScreenEventEffect : public GameBehaviour
{
    ZZ_CLASS(ScreenEventEffect, GameBehaviour);

public:
    ZZ_FIELD(StatsPanel*, countersPanel);
    ZZ_FIELD(Managed::Array<int32_t>*, eventCodes);
    ZZ_FIELD(ZozezEngine::GameObject*, effectPrefab);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, effect);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnScreenEvent(int32_t code);
    ZZ_METHOD(OnScreenEvent);
};

class MenuButtonSpawner : public IntroButtonGroup
{
    ZZ_CLASS(MenuButtonSpawner, IntroButtonGroup);

public:
    static constexpr const char* kResourcePrefix = "MenuButtons/";
    static constexpr const char* kAnchor = "ServiceButtons";
    static constexpr const char* kRecordButton = "RecordButton";
    static constexpr const char* kAchievementsMethod = "OnAchievements";

    static ZozezEngine::GameObject* Spawn(System::String* name, System::String* method);
    ZZ_METHOD(Spawn);
    void Start();
    ZZ_METHOD(Start);
};

class RecordButton : public WidgetState
{
    ZZ_CLASS(RecordButton, WidgetState);
    // Plays its icons on the sprite animator of the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&RecordButton::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr const char* kRecordIcon = "RecordIcon";
    static constexpr const char* kPauseIcon = "PauseIcon";
    static constexpr const char* kRecordEvent = "RecordingStarted";
    static constexpr const char* kPauseEvent = "RecordingPaused";
    static constexpr const char* kAchievement = "achievement.recorder";

    ZZ_FIELD(SpriteAnimator*, iconAnimator);

    void Awake();
    ZZ_METHOD(Awake);
    void Start() { UpdateIcon(); }
    ZZ_METHOD(Start);
    void UpdateIcon();
    ZZ_METHOD(UpdateIcon);
    void OnPressed();
    ZZ_METHOD(OnPressed);

private:
    static void LogEvent(const char* name);
};
