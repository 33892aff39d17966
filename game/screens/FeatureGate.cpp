/*
 * Answers numbered show conditions through a table of delegates and pushes their values to
 * listeners. BuildTable captures settings and progress values in one context, while level state
 * and contraptions are read live at each Evaluate. Subscribe stores a listener, records the
 * current value and delivers it; Update then polls the ids that have listeners and raises only
 * changes. A gated object subscribes on enabling, unsubscribes on disabling, and applies the
 * values to its renderers and collider. The states and listeners arrays share the id as index and
 * are created together.
 */
#include "game/screens/FeatureGate.h"

#include "game/core/contraption/Contraption.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelManager.h"
#include "game/screens/LevelObjectives.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;

namespace
{
constexpr int32_t kLocalStore = 1;

// State 14 counts here but not in Finishing, so in state 14 NotClosing is false while NotFinishing
// is still true.
bool Closing(int32_t state)
{
    return state == 12 || state == 19 || state == 14;
}

bool Finishing(int32_t state)
{
    return state == 12 || state == 19;
}

// The contraption's look-ups; a contraption without its part list answers no.
int32_t CountAddedParts(Contraption* contraption)
{
    return contraption->get_Parts() != nullptr ? contraption->CountAddedParts() : 0;
}

bool QueryA(Contraption* contraption)
{
    return contraption->get_Parts() != nullptr && contraption->QueryA();
}

int32_t QueryC(Contraption* contraption)
{
    return contraption->get_Parts() != nullptr ? contraption->QueryC() : 0;
}

bool ProgressBool(System::String* key)
{
    return GameProgress::GetBool(key, false, kLocalStore, nullptr);
}

// Reads the setting at the time of the call, so the conditions built on it follow a change without
// a table rebuild. Without live settings the answer is false.
bool SettingFlag(bool (GameSettings::*flag)())
{
    GameSettings* settings = GameSettings::get_Instance();
    return IsAlive(settings) && (settings->*flag)();
}

// Whether the condition of id reads nothing captured or of the level.
bool IsShared(int32_t id)
{
    // The ids listed here get no context from Make, so their cases in Test must not read one. Id
    // 20 reads the captured settingFlagD and is left out; id 30 asks the settings live and is
    // included.
    return id == 0 || id == 3 || (id >= 6 && id <= 13) || id >= 29;
}
} // namespace

void FeatureGate::Awake()
{
    Singleton<FeatureGate>::Awake();
    count = kCount;
    states = Managed::Array<bool>::New(count);
    BuildTable();
    listeners = Managed::Array<BoolHandler*>::New(count);
}

// Creates the arrays when Refresh or Subscribe finds none. Arrays that exist are kept, since
// replacing them here would drop the listeners already stored.
void FeatureGate::EnsureArrays()
{
    if (states == nullptr)
    {
        count = kCount;
        states = Managed::Array<bool>::New(count);
        listeners = Managed::Array<BoolHandler*>::New(count);
    }
}

// Captures the values and builds a whole new table over them. They stay fixed until the next
// build, so a change of flag D or of the progress flag shows only after a Refresh, which each
// Subscribe also performs.
void FeatureGate::BuildTable()
{
    auto* fresh = Managed::New<FeatureGateContext>();
    GameSettings* settings = GameSettings::get_Instance();
    fresh->settingFlagD = IsAlive(settings) && settings->get_FlagD();
    GameFlow* flow = GameFlow::get_Instance();
    const std::string level = IsAlive(flow) ? Managed::ToUtf8(flow->get_CurrentLevelName()) : std::string();
    // Only the key is captured; the flag behind it is read at each test. A level named "L1" gives
    // "L1_gate_flag", and without a live flow the key is the suffix alone.
    fresh->levelFlagKey = Managed::NewString((level + kLevelFlagSuffix).c_str());
    fresh->progressFlag = ProgressBool(Managed::NewString(kProgressFlagKey));
    fresh->recordingSupported = IsRecordingSupported();
    fresh->notDefaultVariant = BuildVariant::get_Current() == 0;
    // The context holds the gate and not its level manager, so a manager found later is seen by
    // the conditions without a rebuild.
    fresh->gate = this;
    auto* table = FeatureGateCondition::TestArray::New(kCount);
    for (int32_t id = 0; id < kCount; ++id)
        table->Data()[id] = FeatureGateCondition::Make(id, fresh);
    conditions = table;
}

// Binds a delegate to a new condition object. Shared predicates are cached by id: a second table
// build reuses the one for id 29 but makes a new one for id 14, whose captured values may differ.
ConfirmTest* FeatureGateCondition::Make(int32_t id, FeatureGateContext* context)
{
    const bool isShared = IsShared(id);
    if (isShared && shared != nullptr && shared->Data()[id] != nullptr)
        return shared->Data()[id];
    auto* condition = Managed::New<FeatureGateCondition>();
    condition->id = id;
    condition->context = isShared ? nullptr : context;
    // The method is looked up by name, so renaming Test means changing this string too.
    const Managed::Method* test = Managed::FindMethod(Managed::GetObjectClass(condition), "Test", 0, 0);
    auto* predicate = static_cast<ConfirmTest*>(Managed::CreateDelegate(Managed::ClassOf<ConfirmTest>(), condition, test));
    if (isShared)
    {
        if (shared == nullptr)
            shared = TestArray::New(FeatureGate::kCount);
        shared->Data()[id] = predicate;
    }
    return predicate;
}

bool FeatureGate::IsRecordingSupported()
{
    return GameplayRecorder::isSupported();
}

bool FeatureGate::IsRecording()
{
    return GameplayRecorder::isRecording();
}

bool FeatureGate::IsRecordingPaused()
{
    return GameplayRecorder::isPaused();
}

void FeatureGate::Start()
{
    Refresh();
}

void FeatureGate::Refresh()
{
    // A destroyed manager counts as missing and is looked up again.
    if (!IsAlive(levelManager))
        levelManager = GameBehaviour::get_LevelManager();
    EnsureArrays();
    BuildTable();
}

// Computes the value anew and leaves states untouched, so a direct call does not hide a change
// that Update has yet to raise.
bool FeatureGate::Evaluate(int32_t id)
{
    if (conditions == nullptr)
        BuildTable();
    // An id outside the table is an index error, as for every array of the gate.
    ConfirmTest* condition = (*conditions)[id];
    if (condition == nullptr)
        Managed::RaiseNullReference("FeatureGate: no condition for the id");
    return Managed::UnboxValue<bool>(Managed::InvokeDelegate(condition, nullptr));
}

// The look-ups run for every id, and a missing or destroyed object becomes null, so each case
// tests just the pointer it needs. Without a level the state is 0, which is not a closing state;
// that is why NotClosing and NotFinishing test level as well.
bool FeatureGateCondition::Test()
{
    FeatureGate* gate = context != nullptr ? context->gate : nullptr;
    LevelManager* level = gate != nullptr && IsAlive(gate->levelManager) ? gate->levelManager : nullptr;
    const int32_t state = level != nullptr ? level->get_GameState() : 0;
    Contraption* building = level != nullptr ? level->get_ContraptionProto() : nullptr;
    Contraption* running = level != nullptr ? level->get_ContraptionRunning() : nullptr;
    building = IsAlive(building) ? building : nullptr;
    running = IsAlive(running) ? running : nullptr;
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    switch (static_cast<FeatureGateId>(id))
    {
    case FeatureGateId::BuildingQueryA:
        return building != nullptr && QueryA(building) && !Closing(state);
    case FeatureGateId::RunningQueries:
        // Its engine count above 0 and more than one part.
        return running != nullptr && running->QueryB() && QueryC(running) > 1;
    case FeatureGateId::Always3:
    case FeatureGateId::Always7:
    case FeatureGateId::Always9:
    case FeatureGateId::Always10:
    case FeatureGateId::Always11:
    case FeatureGateId::Always12:
        return true;
    case FeatureGateId::StateNine:
        return level != nullptr && state == 9;
    case FeatureGateId::BuildingHasAddedParts:
        return building != nullptr && CountAddedParts(building) > 0;
    case FeatureGateId::LevelOption:
        // The context is used unchecked here and in later cases because BuildTable passes one for
        // every id that is not shared.
        return set != nullptr && set->optionFlag && context->settingFlagD && !Closing(state) &&
               !ProgressBool(context->levelFlagKey);
    case FeatureGateId::OptionalTarget:
        return set != nullptr && IsAlive(set->optionalTarget) && !Closing(state);
    case FeatureGateId::Closing:
        return level != nullptr && Finishing(state);
    case FeatureGateId::AddedPartsNotClosing:
        return building != nullptr && CountAddedParts(building) > 0 && !Closing(state);
    case FeatureGateId::NotFinishing:
        return level != nullptr && !Finishing(state);
    case FeatureGateId::NotClosing:
        return level != nullptr && !Closing(state);
    case FeatureGateId::SettingFlagD:
        return context->settingFlagD;
    case FeatureGateId::ProgressFlag:
        return context->progressFlag;
    case FeatureGateId::LevelFlagOutsideFinish:
        // Needs the level flag set where LevelOption needs it unset, and unlike that case it can
        // stay true in state 14.
        return level != nullptr && ProgressBool(context->levelFlagKey) && !Finishing(state);
    case FeatureGateId::HasCollectibles:
        return set != nullptr && set->hasCollectibles;
    case FeatureGateId::CollectiblesNotClosing:
        return set != nullptr && set->hasCollectibles && !Closing(state);
    case FeatureGateId::RecordingSupported:
        return context->recordingSupported;
    case FeatureGateId::RecordingWithFlowFlag:
    {
        GameFlow* flow = GameFlow::get_Instance();
        // The flow's flag A (not its has-recording bool).
        return context->recordingSupported && IsAlive(flow) && flow->get_FlagA();
    }
    case FeatureGateId::RecordingActive:
        return context->recordingSupported && FeatureGate::IsRecording() && !FeatureGate::IsRecordingPaused();
    case FeatureGateId::NotDefaultVariant:
        return context->notDefaultVariant;
    case FeatureGateId::SettingFlagH:
        return SettingFlag(&GameSettings::get_FlagH);
    case FeatureGateId::SettingFlagG:
        return SettingFlag(&GameSettings::get_FlagG);
    case FeatureGateId::TextOptionA:
        return SettingFlag(&GameSettings::IsTextOptionA);
    case FeatureGateId::DefaultVariant:
        return BuildVariant::get_Current() == 0;
    // The ids 0, 6, 8 and 13 have no case of their own and end here.
    default:
        return false;
    }
}

void FeatureGate::Subscribe(BoolHandler* callback, int32_t id)
{
    // Comes first so that the arrays exist and the value below rests on freshly captured settings.
    Refresh();
    BoolHandler*& entry = (*listeners)[id];
    HudEvents::Add(entry, callback);
    // Recorded before the callback hears it, so the next Update compares with the value just
    // delivered and does not raise it again.
    const bool value = Evaluate(id);
    (*states)[id] = value;
    HudEvents::Raise(callback, value);
}

void FeatureGate::Unsubscribe(BoolHandler* callback, int32_t id)
{
    if (listeners == nullptr)
        return;
    HudEvents::Remove((*listeners)[id], callback);
}

void FeatureGate::Update()
{
    if (listeners == nullptr)
        return;
    if (!IsAlive(levelManager))
        levelManager = GameBehaviour::get_LevelManager();
    // Id 0 is left out: it is constantly false, and a subscriber has already heard that.
    for (int32_t id = 1; id < count; ++id)
    {
        // The recorded state of an id without listeners may be out of date; Subscribe writes a
        // current one before Update compares it.
        if (listeners->Data()[id] == nullptr)
            continue;
        const bool value = Evaluate(id);
        if (value == states->Data()[id])
            continue;
        // Stored before raising, so a handler that fails does not get the same change again on the
        // next frame.
        states->Data()[id] = value;
        HudEvents::Raise(listeners->Data()[id], value);
    }
}

void FeatureGatedObject::OnEnable()
{
    // The components are cached before subscribing because Subscribe calls SetVisible at once.
    cachedRenderer = static_cast<ZozezEngine::Renderer*>(get_gameObject()->get_renderer());
    cachedCollider = get_gameObject()->GetComponent<ZozezEngine::Collider>();
    cachedTransform = get_transform();
    if (FeatureGate::get_IsInstantiated())
        FeatureGate::get_Instance()->Subscribe(HudEvents::Make<BoolHandler>(this, "SetVisible"), gateId);
}

void FeatureGatedObject::OnDisable()
{
    // The delegate is a new one, so the removal relies on matching by target and method, not by
    // identity.
    if (FeatureGate::get_IsInstantiated())
        FeatureGate::get_Instance()->Unsubscribe(HudEvents::Make<BoolHandler>(this, "SetVisible"), gateId);
}

void FeatureGatedObject::Refresh()
{
    if (FeatureGate::get_IsInstantiated())
        SetVisible(FeatureGate::get_Instance()->Evaluate(gateId));
}

void FeatureGatedObject::SetVisible(bool value)
{
    const bool visible = invert ? !value : value;
    bool changed = false;
    if (IsAlive(cachedRenderer) && cachedRenderer->get_enabled() != visible)
    {
        cachedRenderer->set_enabled(visible);
        changed = true;
    }
    if (IsAlive(cachedCollider) && cachedCollider->get_enabled() != visible)
    {
        cachedCollider->set_enabled(visible);
        changed = true;
    }
    // The children follow when the object's own renderer or collider changed, or when it has no
    // renderer to judge by. If its renderer and collider already have the wanted state, the
    // children are left alone.
    if ((changed || !IsAlive(cachedRenderer)) && IsAlive(cachedTransform))
    {
        for (int32_t i = 0; i < cachedTransform->get_childCount(); ++i)
        {
            auto* child = static_cast<ZozezEngine::Renderer*>(cachedTransform->GetChild(i)->get_gameObject()->get_renderer());
            if (IsAlive(child) && child->get_enabled() != visible)
                child->set_enabled(visible);
        }
    }
    // Deactivating the object leads to OnDisable, which unsubscribes it, so a later change of the
    // gate does not bring it back; something else has to activate it.
    if (!visible && deactivateWhenHidden)
        get_gameObject()->SetActive(false);
}
