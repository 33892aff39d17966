#pragma once
// FeatureGate: one scene singleton owning 33 numbered show conditions (level state,
// contraption contents, build settings, recording kit, progress flags). Listeners of an id
// hear its value at once on subscribing and afterwards only its changes, polled each frame.
// Every condition that reads the level manager or a contraption is false without one.
// FeatureGatedObject follows one id with its renderer, collider and direct children's
// renderers (optionally inverted, optionally switching itself off when hidden). Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/Singleton.h"
#include "game/hud/HudDelegates.h"

class LevelManager;
class FeatureGate;
namespace ZozezEngine
{
class Collider;
class Renderer;
class Transform;
} // namespace ZozezEngine

enum class FeatureGateId : int32_t
{
    Never = 0,
    BuildingQueryA = 1,
    RunningQueries = 2,
    Always3 = 3,
    StateNine = 4,
    BuildingHasAddedParts = 5,
    Never6 = 6,
    Always7 = 7,
    Never8 = 8,
    Always9 = 9,
    Always10 = 10,
    Always11 = 11,
    Always12 = 12,
    Never13 = 13,
    LevelOption = 14,
    OptionalTarget = 15,
    Closing = 16,
    AddedPartsNotClosing = 17,
    NotFinishing = 18,
    NotClosing = 19,
    SettingFlagD = 20,
    ProgressFlag = 21,
    LevelFlagOutsideFinish = 22,
    HasCollectibles = 23,
    CollectiblesNotClosing = 24,
    RecordingSupported = 25,
    RecordingWithFlowFlag = 26,
    RecordingActive = 27,
    NotDefaultVariant = 28,
    SettingFlagH = 29,
    SettingFlagG = 30,
    TextOptionA = 31,
    DefaultVariant = 32,
    Count = 33,
};

// The values the conditions captured when the table was last built.
class FeatureGateContext : public System::Object
{
    ZZ_CLASS(FeatureGateContext, System::Object);

public:
    ZZ_FIELD(bool, settingFlagD);
    ZZ_FIELD(System::String*, levelFlagKey);
    ZZ_FIELD(bool, progressFlag);
    ZZ_FIELD(bool, recordingSupported);
    ZZ_FIELD(bool, notDefaultVariant);
    ZZ_FIELD(FeatureGate*, gate);
};

// One entry of the gate's condition table: Test answers the condition of `id`. Conditions
// that read captured values or the level hold the context of their table build; the
// others hold none and are shared by every table.
class FeatureGateCondition : public System::Object
{
    ZZ_CLASS(FeatureGateCondition, System::Object);

public:
    using TestArray = Managed::Array<ConfirmTest*>;

    ZZ_FIELD(FeatureGateContext*, context);
    ZZ_FIELD(int32_t, id);
    // The shared conditions by id (null where an id reads the context), made once.
    ZZ_STATIC_FIELD(TestArray*, shared);

    // The predicate of id over context (the shared one where the id reads none).
    static ConfirmTest* Make(int32_t id, FeatureGateContext* context);
    ZZ_METHOD(Make);
    bool Test();
    ZZ_METHOD(Test);
};

class FeatureGate : public Singleton<FeatureGate>
{
    ZZ_CLASS(FeatureGate, Singleton<FeatureGate>);

public:
    static constexpr const char* kLevelFlagSuffix = "_gate_flag";
    static constexpr const char* kProgressFlagKey = "feature_gate_flag";
    static constexpr int32_t kCount = static_cast<int32_t>(FeatureGateId::Count);

    ZZ_FIELD(LevelManager*, levelManager);
    ZZ_FIELD(int32_t, count);
    ZZ_FIELD(Managed::Array<bool>*, states);
    ZZ_FIELD(FeatureGateCondition::TestArray*, conditions);
    ZZ_FIELD(Managed::Array<BoolHandler*>*, listeners);

    void Awake();
    ZZ_METHOD(Awake);
    // The engine's start message: Refresh once the scene's objects are awake.
    void Start();
    ZZ_METHOD(Start);
    // Finds a missing level manager and rebuilds the table.
    void Refresh();
    ZZ_METHOD(Refresh);
    void Update();
    ZZ_METHOD(Update);
    void Subscribe(BoolHandler* callback, int32_t id);
    ZZ_METHOD(Subscribe);
    void Unsubscribe(BoolHandler* callback, int32_t id);
    ZZ_METHOD(Unsubscribe);
    bool Evaluate(int32_t id);
    ZZ_METHOD(Evaluate);

    // The recording kit as the conditions read it: supported (never on the one device
    // generation that cannot record), recording, and paused.
    static bool IsRecordingSupported();
    ZZ_METHOD(IsRecordingSupported);
    static bool IsRecording();
    ZZ_METHOD(IsRecording);
    static bool IsRecordingPaused();
    ZZ_METHOD(IsRecordingPaused);

private:
    void BuildTable();
    void EnsureArrays();
};

class FeatureGatedObject : public GameBehaviour
{
    ZZ_CLASS(FeatureGatedObject, GameBehaviour);

public:
    ZZ_FIELD(int32_t, gateId);
    ZZ_FIELD(bool, invert);
    ZZ_FIELD(bool, deactivateWhenHidden);
    ZZ_FIELD(ZozezEngine::Renderer*, cachedRenderer);
    ZZ_FIELD(ZozezEngine::Collider*, cachedCollider);
    ZZ_FIELD(ZozezEngine::Transform*, cachedTransform);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Refresh();
    ZZ_METHOD(Refresh);
    void SetVisible(bool value);
    ZZ_METHOD(SetVisible);
};
