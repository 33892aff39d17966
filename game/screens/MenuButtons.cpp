/*
 * Fills counter labels, answers screen events with an effect, adds menu buttons from resource
 * prefabs and drives the gameplay recorder from a button. A listed event code plays the burst and
 * the purchase sound, then has the linked panel read its counters again. Spawned buttons get their
 * press action through a MethodBinding to the MainMenu component, or keep the prefab's own when no
 * method is given. The recording button stores no state: the recorder is asked at each press and
 * each icon update.
 */
#include "game/screens/MenuButtons.h"

#include "game/core/GameBehaviour.h"
#include "game/flow/GameFlow.h"
#include "game/levels/LevelManager.h"
#include "game/services/GameSettings.h"
#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// Matches children to counters by object name, so their order in the scene does not matter. A
// child without a label or with an unlisted name keeps its text, and a null or destroyed group is
// ignored.
void StatsPanel::WriteCounters(ZozezEngine::Transform* group)
{
    if (group == nullptr || !ZozezEngine::IsAlive(group))
        return;
    using Getter = int32_t (*)();
    // Must stay in the order of kCounterNames, as one index serves both: index 0 pairs CountC with
    // count C, index 3 pairs CountA with count A.
    const Getter getters[5] = {&GameProgress::GetTrackedCountC, &GameProgress::GetTrackedCountD,
                               &GameProgress::GetTrackedCountE, &GameProgress::GetTrackedCountA,
                               &GameProgress::GetTrackedCountB};
    for (int32_t i = group->get_childCount() - 1; i >= 0; --i)
    {
        ZozezEngine::Transform* child = group->GetChild(i);
        auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(child->get_gameObject(), kCounterLabel);
        if (label == nullptr)
            continue;
        const std::string name = Managed::ToUtf8(child->get_gameObject()->get_name());
        for (int32_t k = 0; k < 5; ++k)
            if (name == kCounterNames[k])
            {
                label->set_text(Managed::NewString(std::to_string(getters[k]()).c_str()));
                break;
            }
    }
}

void StatsPanel::Refresh()
{
    WriteCounters(get_transform());
}

void ScreenEventEffect::Start()
{
    // Without a prefab, or a prefab without a particle system, this raises before subscribing.
    GameObject* copy = ZozezEngine::Object::Instantiate(effectPrefab);
    effect = copy->GetComponentInChildren<ZozezEngine::ParticleSystem>();
    if (!ZozezEngine::IsAlive(effect))
        Managed::RaiseNullReference();
    // Keeps the copy silent until a listed code arrives.
    effect->Stop();
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void ScreenEventEffect::OnDestroy()
{
    // The handler is built from the same object and method name as in Start; both must change
    // together.
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void ScreenEventEffect::OnScreenEvent(int32_t code)
{
    bool listed = false;
    // Stops at the first match, so a code listed twice still plays one burst. A null array lists
    // nothing.
    for (int32_t i = 0; eventCodes != nullptr && i < eventCodes->m_Length && !listed; ++i)
        listed = (*eventCodes)[i] == code;
    if (!listed)
        return;
    if (ZozezEngine::IsAlive(effect))
    {
        // The copy is not parented to this object, so it is moved here before each burst. Sound
        // and counters below do not depend on the effect.
        effect->get_transform()->set_position(get_transform()->get_position());
        effect->Play(true);
    }
    GameData* data = GameBehaviour::get_GameData();
    SoundManager* sound = SoundManager::get_Instance();
    if (data != nullptr && ZozezEngine::IsAlive(sound))
        sound->PlayClipOverload(data->purchaseClip);
    if (ZozezEngine::IsAlive(countersPanel))
        countersPanel->Refresh();
}

// Makes a button from the prefab named after it, for example MenuButtons/RecordButton, hangs it
// under the anchor and returns it.
GameObject* MenuButtonSpawner::Spawn(System::String* name, System::String* method)
{
    // A missing prefab, anchor, button or target raises, leaving what was made so far.
    const std::string path = kResourcePrefix + Managed::ToUtf8(name);
    auto* prefab = ZozezEngine::Resources::Load<GameObject>(path.c_str());
    GameObject* anchor = GameObject::Find(Managed::NewString(kAnchor));
    GameObject* copy = ZozezEngine::Object::Instantiate(prefab);
    if (!ZozezEngine::IsAlive(anchor))
        Managed::RaiseNullReference();
    copy->get_transform()->set_parent(anchor->get_transform());
    // The copy takes the plain name, which lookups by name such as the one for kAchievementsButton
    // depend on.
    copy->set_name(name);
    copy->get_transform()->set_position(anchor->get_transform()->get_position() + Vector3(0.0F, 0.0F, 0.5F));
    // A null or empty method leaves the prefab's binding as it is, and the menu object is then not
    // needed.
    if (method != nullptr && Managed::GetStringLength(method) > 0)
    {
        GameObject* target = GameObject::Find(Managed::NewString(kMenuObject));
        MethodBinding* binding = ScreenUtil::BindingOf(copy);
        if (!ZozezEngine::IsAlive(target) || binding == nullptr)
            Managed::RaiseNullReference();
        binding->Set(target->GetComponent<MainMenu>(), method);
    }
    return copy;
}

// Off a device both buttons are made, whatever the build variant or the recorder's support; the
// conditions narrow the choice on devices.
void MenuButtonSpawner::Start()
{
    if (!DeviceCheck::IsDevice() || BuildVariant::get_Current() == 0)
    {
        GameObject* achievements =
            Spawn(Managed::NewString(MainMenu::kAchievementsButton), Managed::NewString(kAchievementsMethod));
        if (ZozezEngine::IsAlive(achievements))
        {
            // The button starts unseen and unpressable but stays active, so it can still be found
            // by name and switched on later.
            if (auto* renderer = achievements->GetComponent<ZozezEngine::Renderer>(); ZozezEngine::IsAlive(renderer))
                renderer->set_enabled(false);
            if (auto* collider = achievements->GetComponent<ZozezEngine::Collider>(); ZozezEngine::IsAlive(collider))
                collider->set_enabled(false);
        }
    }
    // On a device the recording button only where the kit records (never on Linux's own kit).
    if (DeviceCheck::IsDevice() && !GameplayRecorder::isSupported())
        return;
    Spawn(Managed::NewString(kRecordButton), Managed::EmptyString());
}

// The base class sets itself up first; the animator is then cached for UpdateIcon, which Start
// calls.
void RecordButton::Awake()
{
    WidgetState::Awake();
    iconAnimator = get_gameObject()->GetComponent<SpriteAnimator>();
}

// The icon shows what the next press does: pause while a recording runs, record when none runs or
// it is paused.
void RecordButton::UpdateIcon()
{
    if (!ZozezEngine::IsAlive(iconAnimator))
        return;
    const bool pausing = GameplayRecorder::isRecording() && !GameplayRecorder::isPaused();
    iconAnimator->Play(pausing ? kPauseIcon : kRecordIcon);
}

void RecordButton::LogEvent(const char* name)
{
    LevelManager::LogLevelEvent(Managed::NewString(name));
}

// One press moves the recorder a step: idle starts, running pauses, paused resumes. Resuming logs
// the same event as starting.
void RecordButton::OnPressed()
{
    if (GameplayRecorder::isRecording())
    {
        if (GameplayRecorder::isPaused())
        {
            LogEvent(kRecordEvent);
            GameplayRecorder::resumeRecording();
        }
        else
        {
            LogEvent(kPauseEvent);
            GameplayRecorder::pauseRecording();
        }
    }
    else
    {
        LogEvent(kRecordEvent);
        // The flow's flag is set before the recorder starts and is not cleared by pausing.
        if (GameFlow* flow = GameFlow::get_Instance(); ZozezEngine::IsAlive(flow))
            flow->set_HasRecording(true);
        GameplayRecorder::startRecording();
        if (BuildVariant::get_Current() == 0)
            if (AchievementManager* achievements = AchievementManager::get_Instance(); ZozezEngine::IsAlive(achievements))
                achievements->ReportProgress(Managed::NewString(kAchievement), 100.0);
    }
    // Comes last so the icon is chosen from the recorder's state after the call above.
    UpdateIcon();
}

void RecordButton::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<SpriteAnimator>(attribute);
}
