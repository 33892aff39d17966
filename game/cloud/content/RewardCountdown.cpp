/*
 * Runs a reward time down on two text meshes in two independent steps per frame: Update counts and
 * writes the time, LateUpdate plays the pop-in. On the Overview event a request in RewardTimer
 * leads to Show, whose first call copies the duration, records the layout and sets running.
 * BackToBuilding resets the count and arms the next Overview event to set running again. The
 * restartPending flag carries a new start into Update, which loads remaining from duration. Update
 * does not test running; that flag serves IsShowing.
 */
#include "game/cloud/content/RewardCountdown.h"

#include "game/cloud/content/ContentNames.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

void RewardCountdown::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    restartPending = true;
    badgeYTo = kBadgeY;
    badgeScaleXTo = kBadgeScaleX;
    // LateUpdate divides by this length, so it must stay above zero.
    animationLength = 0.25F;
}

void RewardCountdown::Start()
{
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    if (ZozezEngine::IsAlive(panel))
        mainText = panel->GetComponent<ZozezEngine::TextMesh>();
    if (ZozezEngine::IsAlive(shadowObject))
        shadowText = shadowObject->GetComponent<ZozezEngine::TextMesh>();
}

void RewardCountdown::OnDestroy()
{
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
}

bool RewardCountdown::IsShowing()
{
    return get_gameObject()->get_activeInHierarchy() && running;
}

System::String* RewardCountdown::FormatTime(float seconds)
{
    const int32_t whole = static_cast<int32_t>(std::trunc(seconds));
    // The fraction is cut, not rounded: 12.625 gives whole 12, then 0.625 * 1000 = 625, and 625 /
    // 10 = 62.
    const int32_t hundredths = static_cast<int32_t>((seconds - static_cast<float>(whole)) * 1000.0F) / 10;
    System::String* format = Managed::NewString(ContentNames::kCountdownFormat);
    const std::string text = std::string(ContentNames::kCountdownPrefix) +
                             Managed::ToUtf8(System::Int32::ToString(whole, format)) + ContentNames::kCountdownSeparator +
                             Managed::ToUtf8(System::Int32::ToString(hundredths, format));
    return Managed::NewString(text.c_str(), text.size());
}

void RewardCountdown::ShowTime(float seconds)
{
    if (!ZozezEngine::IsAlive(mainText))
        return;
    System::String* text = FormatTime(seconds);
    mainText->set_text(text);
    if (ZozezEngine::IsAlive(shadowText))
        shadowText->set_text(text);
}

void RewardCountdown::SetUpLayout()
{
    duration = RewardTimer::Duration;
    if (ZozezEngine::IsAlive(badge))
    {
        ZozezEngine::Transform* badgeTransform = badge->get_transform();
        badgeYFrom = badgeTransform->get_localPosition().y;
        badgeScaleXFrom = badgeTransform->get_localScale().x;
    }
    if (ZozezEngine::IsAlive(panel))
    {
        // The full size is recorded before the panel is shrunk to zero, since ApplyAnimation grows
        // it back to that size. A second run during the pop-in would record too small a size; the
        // initialized test in Show prevents it.
        panelScale = panel->get_transform()->get_localScale();
        panel->get_transform()->set_localScale(ZozezEngine::Vector3{0.0F, 0.0F, 0.0F});
    }
    animating = true;
    initialized = true;
}

bool RewardCountdown::Show(bool activate)
{
    if (!initialized)
    {
        duration = RewardTimer::Duration;
        ShowTime(duration);
        SetUpLayout();
        running = true;
    }
    if (activate)
        get_gameObject()->SetActive(true);
    return initialized;
}

void RewardCountdown::HideUnlessStarted()
{
    if (get_gameObject()->get_activeSelf() && initialized)
        return;
    get_gameObject()->SetActive(false);
}

void RewardCountdown::SetPanelColor(float r, float g, float b)
{
    if (!ZozezEngine::IsAlive(panel))
        return;
    auto* renderer = panel->GetComponent<ZozezEngine::Renderer>();
    // The engine gives this renderer its own copy of the material, so other objects that share the
    // material keep their colour.
    if (ZozezEngine::IsAlive(renderer))
        renderer->get_material()->set_color(ZozezEngine::Color{r, g, b, 1.0F});
}

bool RewardCountdown::LevelIsPlaying()
{
    auto* manager = Managed::As<LevelManager>(level);
    // The scene is searched again only while no live manager is held in level.
    if (!ZozezEngine::IsAlive(manager))
    {
        manager = Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
        level = manager;
    }
    return ZozezEngine::IsAlive(manager) && manager->get_ProgressReached();
}

void RewardCountdown::Update()
{
    if (!LevelIsPlaying())
        return;
    remaining -= ZozezEngine::Time::get_deltaTime();
    if (restartPending)
    {
        // Overwrites the subtraction above, so the first counted frame shows the whole time: with
        // 10 seconds and frames of 0.5, the texts show 10 and then 9.5.
        remaining = duration;
        restartPending = false;
        SetPanelColor(1.0F, 1.0F, 1.0F);
    }
    // The bound is the smallest positive float, so this amounts to a test for above zero.
    if (remaining > FLT_TRUE_MIN)
    {
        ShowTime(remaining);
        return;
    }
    restartPending = true;
    running = false;
    remaining = 0.0F;
    SetPanelColor(1.0F, 0.4F, 0.4F);
    ShowTime(0.0F);
}

void RewardCountdown::LateUpdate()
{
    if (!animating)
        return;
    // Applied before the time advances, so the pop-in begins at 0. With a length of 0.25 and
    // frames of 0.1, the steps are 0, 0.4 and 0.8, and the third frame goes on to 1 because the
    // time has reached 0.3.
    ApplyAnimation(std::clamp(animationTime / animationLength, 0.0F, 1.0F));
    animationTime += ZozezEngine::Time::get_deltaTime();
    if (animationTime >= animationLength)
    {
        // The last frame shows the end of the pop-in, not a step short of it.
        ApplyAnimation(1.0F);
        animating = false;
        animationTime = 0.0F;
    }
}

void RewardCountdown::ApplyAnimation(float p)
{
    if (ZozezEngine::IsAlive(badge))
    {
        ZozezEngine::Transform* badgeTransform = badge->get_transform();
        // The current vector is read only to keep its other axes; y comes from the recorded ends,
        // so steps do not add up errors. Halfway from 0 to -0.88 gives -0.44.
        ZozezEngine::Vector3 position = badgeTransform->get_localPosition();
        position.y = badgeYFrom + (badgeYTo - badgeYFrom) * p;
        badgeTransform->set_localPosition(position);
        ZozezEngine::Vector3 scale = badgeTransform->get_localScale();
        scale.x = badgeScaleXFrom + (badgeScaleXTo - badgeScaleXFrom) * p;
        badgeTransform->set_localScale(scale);
    }
    if (ZozezEngine::IsAlive(panel))
        panel->get_transform()->set_localScale(
            ZozezEngine::Vector3::Lerp(ZozezEngine::Vector3{0.0F, 0.0F, 0.0F}, panelScale, p));
}

void RewardCountdown::ResetCount()
{
    restartPending = true;
    running = false;
    remaining = 0.0F;
    restartArmed = true;
    SetPanelColor(1.0F, 1.0F, 1.0F);
}

void RewardCountdown::OnGameEvent(GameEvent e)
{
    if (e.code == GameEventCode::BackToBuilding)
    {
        if (!initialized)
            return;
        ShowTime(duration);
        duration = RewardTimer::Duration;
        remaining = RewardTimer::Duration;
        ResetCount();
        return;
    }
    if (e.code != GameEventCode::Overview)
        return;
    if (RewardTimer::ShowRequested)
    {
        Show(true);
        RewardTimer::ShowRequested = false;
    }
    // ResetCount is what sets restartArmed, so this branch serves a start after a return to
    // building; the first start gets running from Show.
    if (initialized && restartPending && restartArmed)
    {
        running = true;
        restartArmed = false;
    }
}
