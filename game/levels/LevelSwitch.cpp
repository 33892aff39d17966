/*
 * Turns trigger contacts into switch events: a qualifying collider entering or staying presses,
 * and one leaving starts a delayed release. The pressed flag links the two, since ReleaseAfter
 * clears it before waiting and releases only if nothing has set it again. Certain game state
 * changes release the switch directly. Other objects learn of it through the pressed and released
 * events.
 */
#include "game/levels/LevelSwitch.h"

#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

EventDispatcher<GameStateChanged>::Handler* LevelSwitch::StateHandler()
{
    return EventDispatcher<GameStateChanged>::MakeHandler(this, "OnGameStateChanged");
}

void LevelSwitch::Start()
{
    if (!ZozezEngine::IsAlive(switchVisual))
    {
        ZozezEngine::Transform* child = get_transform()->Find(Managed::NewString(LevelNames::kSwitchVisualChild));
        if (ZozezEngine::IsAlive(child))
            switchVisual = child->get_gameObject();
    }
    EventDispatcher<GameStateChanged>::Subscribe(StateHandler());
}

void LevelSwitch::OnDestroy()
{
    // Subscribing and unsubscribing both go through StateHandler, so they name the same object and
    // method.
    EventDispatcher<GameStateChanged>::Unsubscribe(StateHandler());
    StopAllCoroutines();
}

bool LevelSwitch::OnPresserLayer(ZozezEngine::Collider* collider)
{
    return collider->get_gameObject()->get_layer() ==
           ZozezEngine::LayerMask::NameToLayer(Managed::NewString(LevelNames::kPresserLayer));
}

bool LevelSwitch::CarriesBlowerTag(ZozezEngine::Collider* collider)
{
    return collider->get_gameObject()->CompareTag(Managed::NewString(LevelNames::kBlowerBodyTag));
}

bool LevelSwitch::Qualifies(ZozezEngine::Collider* collider)
{
    return OnPresserLayer(collider) || CarriesBlowerTag(collider);
}

void LevelSwitch::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    if (oneShot && pressed)
        return;
    if (!Qualifies(collider))
        return;
    // Drops a release still waiting from an earlier exit, so it cannot undo this press.
    StopAllCoroutines();
    Press();
}

void LevelSwitch::OnTriggerStay(ZozezEngine::Collider* collider)
{
    if (oneShot && pressed)
        return;
    // Covers a second body still on the switch: when the first leaves, pressed is cleared and the
    // remaining one presses again, which cancels the waiting release.
    if (Qualifies(collider) && !pressed)
        Press();
}

void LevelSwitch::OnTriggerExit(ZozezEngine::Collider* collider)
{
    if (!oneShot && OnPresserLayer(collider))
    {
        StartCoroutine(ReleaseAfter(kDefaultReleaseDelay));
        // Keeps a collider that matches both tests from starting two releases.
        return;
    }
    if (CarriesBlowerTag(collider))
        StartCoroutine(ReleaseAfter(kDefaultReleaseDelay));
}

Managed::Enumerator LevelSwitch::ReleaseAfter(float delay)
{
    pressed = false;
    // A positive releaseDelay replaces the delay passed in.
    co_yield ZozezEngine::WaitForSeconds::New(releaseDelay > 0.0F ? releaseDelay : delay);
    if (!pressed)
        Release();
}

void LevelSwitch::Press()
{
    // Only the sound depends on the flag; a second body entering a pressed switch still sends the
    // event again.
    if (!pressed)
    {
        LevelSoundSet* sounds = LevelSoundSet::Get();
        if (sounds != nullptr && ZozezEngine::IsAlive(sounds->switchPressed) && SoundManager::get_IsInstantiated())
            SoundManager::get_Instance()->PlayAttached(sounds->switchPressed, get_transform());
    }
    pressed = true;
    if (ZozezEngine::IsAlive(switchVisual))
        switchVisual->SetActive(false);
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(switchIdentifier));
}

void LevelSwitch::Release()
{
    // After ReleaseAfter the flag is already clear and the sound plays; a switch still pressed at
    // a state change is released silently.
    if (!pressed)
    {
        LevelSoundSet* sounds = LevelSoundSet::Get();
        if (sounds != nullptr && ZozezEngine::IsAlive(sounds->switchReleased) && SoundManager::get_IsInstantiated())
            SoundManager::get_Instance()->PlayAttached(sounds->switchReleased, get_transform());
    }
    if (ZozezEngine::IsAlive(switchVisual))
        switchVisual->SetActive(true);
    EventDispatcher<SwitchReleasedEvent>::Send(SwitchReleasedEvent(switchIdentifier));
    pressed = false;
}

void LevelSwitch::OnGameStateChanged(GameStateChanged e)
{
    const int32_t state = e.newState;
    // Moving from 6 to 1 releases here and from 1 to 6 below, while 9 to 6 does neither.
    if ((state == 1 || state == 14) && (lastLevelState == 6 || lastLevelState == 9))
        Release();
    if (state == 6 && lastLevelState == 1)
        Release();
    lastLevelState = state;
}
