/*
 * Drives the time texts of a running level: one display counts the elapsed time up beside the best
 * goal still within reach, the other shows a signed remaining time. Both look up their child
 * objects by name in Awake and subscribe there to the level state change, which switches their
 * per-frame refresh on and off until OnDestroy unsubscribes. The level's objective set governs
 * visibility: a time challenge hides the countdown's root, and its absence hides the elapsed
 * display. Elapsed and remaining seconds pass through the same split and padding helpers, and each
 * text goes to a label and its shadow.
 */
#include "game/screens/LevelTimeDisplay.h"

#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/levels/LevelManager.h"
#include "game/savedata/DebugUtil.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/SpecialLevelTimer.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::TextMesh;

namespace
{
// Gives null for a dead parent or a name that is not found, so lookups can be chained and the
// result tested once at the end.
GameObject* ChildObject(ZozezEngine::Transform* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

TextMesh* ChildText(GameObject* parent, const char* name)
{
    GameObject* child = IsAlive(parent) ? ChildObject(parent->get_transform(), name) : nullptr;
    return IsAlive(child) ? child->GetComponent<TextMesh>() : nullptr;
}

void SetText(TextMesh* label, const std::string& text)
{
    if (IsAlive(label))
        label->set_text(Managed::NewString(text.c_str()));
}

// The colour goes to the material of the label's renderer, not to the text itself; a link missing
// along the way leaves the colour as it was.
void SetLabelColor(TextMesh* label, ZozezEngine::Color color)
{
    if (!IsAlive(label))
        return;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(label->get_gameObject()->get_renderer());
    ZozezEngine::Material* material = IsAlive(renderer) ? renderer->get_material() : nullptr;
    if (IsAlive(material))
        material->set_color(color);
}
} // namespace

// Both parts are cut, not rounded, so hundredths stay within 0 to 99 for non-negative input and
// never carry into the seconds. 12.5 gives 12 and 50; 59.999 gives 59 and 99.
void TimeTexts::Split(float seconds, int32_t& whole, int32_t& hundredths)
{
    whole = static_cast<int32_t>(seconds);
    hundredths = static_cast<int32_t>((seconds - static_cast<float>(whole)) * 1000.0F) / 10;
}

// Two digits is a minimum width: 7 gives "07", while 123 keeps its three digits.
std::string TimeTexts::Number(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void LevelTimeDisplay::Awake()
{
    // The handler is bound by the method's name as text, so renaming OnLevelStateChanged means
    // changing this string and the one in OnDestroy too.
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    timeRoot = ChildObject(get_transform(), kTimeRootName);
    timeLabel = ChildText(timeRoot, kLabelName);
    timeShadowLabel = ChildText(timeRoot, kShadowName);
    goalRoot = ChildObject(get_transform(), kGoalRootName);
    goalLabel = ChildText(goalRoot, kLabelName);
    goalShadowLabel = ChildText(goalRoot, kShadowName);
    goalExtra = ChildObject(get_transform(), kGoalExtraName);
    for (System::Object* found : {static_cast<System::Object*>(timeRoot), static_cast<System::Object*>(timeLabel),
                                  static_cast<System::Object*>(timeShadowLabel), static_cast<System::Object*>(goalRoot),
                                  static_cast<System::Object*>(goalLabel), static_cast<System::Object*>(goalShadowLabel),
                                  static_cast<System::Object*>(goalExtra)})
        DebugUtil::CheckNotNull(found);
    SetLabelColor(timeLabel, ZozezEngine::Color(1.0F, 1.0F, 1.0F, 1.0F));
}

void LevelTimeDisplay::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

void LevelTimeDisplay::Start()
{
    LevelManager* level = get_LevelManager();
    timeGoal = ZozezEngine::IsAlive(level) ? Managed::As<LevelTimeGoal>(level->get_TimeGoal()) : nullptr;
    // Update does nothing until the level runs, so this call puts the first goal on screen before
    // then.
    UpdateGoal();
}

void LevelTimeDisplay::OnLevelStateChanged(GameStateChanged e)
{
    running = e.newState == LevelState::Running;
}

void LevelTimeDisplay::OnEnable()
{
    HideWithoutTimeGoals();
}

// Deactivates the display's whole object, also when the level has no objective set. The state
// subscription is held from Awake to OnDestroy, not tied to enabling.
void LevelTimeDisplay::HideWithoutTimeGoals()
{
    LevelObjectiveSet* set = LevelObjectiveSet::Of(get_LevelManager());
    if (set == nullptr || !set->timeChallenge)
        get_gameObject()->SetActive(false);
}

void LevelTimeDisplay::Update()
{
    if (!running)
        return;
    UpdateTime();
    UpdateGoal();
}

void LevelTimeDisplay::UpdateTime()
{
    LevelManager* level = get_LevelManager();
    const float elapsed = IsAlive(level) ? level->get_ElapsedTime() : 0.0F;
    System::String* text = FormatTime(elapsed);
    timeLabel->set_text(text);
    timeShadowLabel->set_text(text);
}

// Finds the best tier the elapsed time still meets. With targets of 30 and 60 seconds, 30 is still
// tier 0, 45 is tier 1 with goal 60, and 61 is tier 2 with no goal left.
void LevelTimeDisplay::UpdateGoal()
{
    if (timeGoal == nullptr)
        return;
    LevelManager* level = get_LevelManager();
    const float elapsed = IsAlive(level) ? level->get_ElapsedTime() : 0.0F;
    int32_t tier = 2;
    // A negative target stands for "no goal left" and leads to an empty text below.
    float target = -1.0F;
    if (elapsed <= timeGoal->GetTarget(0))
    {
        tier = 0;
        target = timeGoal->GetTarget(0);
    }
    else if (elapsed <= timeGoal->GetTarget(1))
    {
        tier = 1;
        target = timeGoal->GetTarget(1);
    }
    // Runs every frame of a running level, so colour and text are redone only when the target
    // changes. The exact float comparison works because the value is stored unmodified.
    if (target == shownTarget)
        return;
    shownTarget = target;
    if (tierColors != nullptr && tier < tierColors->Length())
        SetLabelColor(goalLabel, tierColors->Data()[tier]);
    const float goal = std::min(target, kGoalCap);
    std::string text;
    if (goal >= 0.0F)
    {
        // The goal as a time span of seconds: the runtime's span rounds to the millisecond.
        const auto milliseconds = static_cast<int64_t>(static_cast<double>(goal) * 1000.0 + 0.5);
        // Minutes, seconds and hundredths: 75.25 seconds is 75250 ms and gives "01:15:25". Minutes
        // wrap at 60.
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(milliseconds / 60000 % 60),
                      static_cast<int>(milliseconds / 1000 % 60), static_cast<int>(milliseconds % 1000 / 10));
        text = buffer;
    }
    else if (IsAlive(goalExtra) && goalExtra->get_activeSelf())
    {
        // Once no goal is left the extra object goes as well; nothing in this class turns it back
        // on.
        goalExtra->SetActive(false);
    }
    SetText(goalLabel, text);
    SetText(goalShadowLabel, text);
}

// Seconds are capped first, then whole seconds are divided into minutes and a rest: 75.5 gives the
// parts 01, 15 and 50.
System::String* LevelTimeDisplay::FormatTime(float seconds)
{
    int32_t whole = 0;
    int32_t hundredths = 0;
    TimeTexts::Split(std::min(seconds, kFormatCap), whole, hundredths);
    const std::string text = TimeTexts::Number(whole / 60) + TimeTexts::kSeparator + TimeTexts::Number(whole % 60) +
                             TimeTexts::kSeparator + TimeTexts::Number(hundredths);
    return Managed::NewString(text.c_str());
}

void CountdownDisplay::Awake()
{
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    root = ChildObject(get_transform(), kRootName);
    label = ChildText(root, kLabelName);
    shadowLabel = ChildText(root, kShadowName);
    DebugUtil::CheckNotNull(label);
    DebugUtil::CheckNotNull(shadowLabel);
}

void CountdownDisplay::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

void CountdownDisplay::OnLevelStateChanged(GameStateChanged e)
{
    running = e.newState == LevelState::Running;
}

bool CountdownDisplay::TimerActive()
{
    return IsAlive(timerObject) && timerObject->get_IsActive();
}

void CountdownDisplay::Start()
{
    LevelManager* level = get_LevelManager();
    if (!IsAlive(level))
        return;
    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    if (level->get_FloatSettingA() == 0.0F || set == nullptr || set->timeChallenge)
    {
        // Only the child root is hidden; the component's own object stays active, and Update stops
        // at the inactive root.
        if (IsAlive(root))
            root->SetActive(false);
        return;
    }
    if (IsAlive(root))
        root->SetActive(true);
    if (IsAlive(timerObject))
    {
        // Without an active timer, time already played is taken off the start value: a start of 60
        // with 5 seconds elapsed begins at 55.
        const float start = TimerActive() ? set->timerStart : set->timerStart - level->get_ElapsedTime();
        Show(start);
        // The timer counts on from what the countdown showed.
        timerObject->Begin(this, start);
    }
}

void CountdownDisplay::Update()
{
    if (!running || !IsAlive(root) || !root->get_activeSelf())
        return;
    const float now = ZozezEngine::Time::get_time();
    if (now - lastRefresh <= kRefreshInterval)
        return;
    // An active timer refreshes the display itself, so the level's clock is not consulted.
    if (TimerActive())
    {
        timerObject->UpdateTimerDisplay();
        return;
    }
    lastRefresh = now;
    LevelManager* level = get_LevelManager();
    if (IsAlive(level))
        Show(level->get_FloatSettingA() - level->get_ElapsedTime());
}

// Writes a sign, whole seconds and hundredths, without minutes: 83.5 gives plus, 83 and 50, and
// -3.25 gives minus, 03 and 25. Zero counts as plus.
void CountdownDisplay::Show(float seconds)
{
    float x = std::clamp(seconds, -kClamp, kClamp);
    const char* prefix = TimeTexts::kPlus;
    if (x < 0.0F)
    {
        prefix = TimeTexts::kMinus;
        // The sign is kept in the prefix, so the split below receives a non-negative value.
        x = -x;
        // The flag remembers the current colour, so the material is touched only when the time
        // crosses zero, in either direction.
        if (!isNegative)
        {
            SetLabelColor(label, ZozezEngine::Color(1.0F, 0.4F, 0.4F, 1.0F));
            isNegative = true;
        }
    }
    else if (isNegative)
    {
        SetLabelColor(label, ZozezEngine::Color(1.0F, 1.0F, 1.0F, 1.0F));
        isNegative = false;
    }
    int32_t whole = 0;
    int32_t hundredths = 0;
    TimeTexts::Split(x, whole, hundredths);
    const std::string text = prefix + TimeTexts::Number(whole) + TimeTexts::kSeparator + TimeTexts::Number(hundredths);
    SetText(label, text);
    SetText(shadowLabel, text);
}
