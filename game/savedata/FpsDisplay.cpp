/*
 * Counts frames and, when the countdown of game time runs out, divides them by the stopwatch's
 * real time and shows the result. Start prepares the label and the stopwatch that Update depends
 * on, unless the display disables itself first.
 */
#include "game/savedata/FpsDisplay.h"

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Time.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

namespace
{
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAnchorLowerLeft = 6;
} // namespace

void FpsDisplay::Ctor()
{
    interval = 0.5F;
    stopwatch = System::Diagnostics::Stopwatch::New();
}

void FpsDisplay::PlaceLabel()
{
    const int32_t halfWidth = ZozezEngine::Screen::get_width() / 2;
    const int32_t halfHeight = ZozezEngine::Screen::get_height() / 2;
    // Shifts the label by half the screen to the left and down: a 1920 by 1080 screen gives (-960,
    // -540).
    label->set_pixelOffset(ZozezEngine::Vector2(static_cast<float>(-halfWidth), static_cast<float>(-halfHeight)));
}

void FpsDisplay::Start()
{
    const bool enabled = showInReleaseBuilds || ZozezEngine::Debug::get_isDebugBuild();
    set_enabled(enabled);
    if (!enabled)
        return;
    label = get_gameObject()->GetComponent<ZozezEngine::GUIText>();
    if (label == nullptr)
        Managed::RaiseNullReference();
    PlaceLabel();
    label->set_alignment(kAlignLeft);
    label->set_anchor(kAnchorLowerLeft);
    label->set_text(Managed::NewString(kInitialText));
    DontDestroyOnLoad(get_gameObject());
    if (stopwatch == nullptr)
        stopwatch = System::Diagnostics::Stopwatch::New();
    stopwatch->Start();
}

void FpsDisplay::Update()
{
    timeLeft -= ZozezEngine::Time::get_deltaTime();
    frames += 1.0F;
    if (timeLeft > 0.0F)
        return;
    // An interval of zero milliseconds shows an infinite rate; nothing guards it.
    const float rate = frames / (static_cast<float>(stopwatch->get_ElapsedMilliseconds()) / 1000.0F);
    std::string text;
    // With 30 frames in 500 ms the rate is 30 / 0.5, shown as "60.0 FPS".
    Managed::FormatNumber(rate, true, false, kRateFormat, text);
    label->set_text(Managed::NewString((text + kRateSuffix).c_str()));
    // Set rather than added to, so any overshoot of the last period is dropped.
    timeLeft = interval;
    frames = 0.0F;
    // Repeated at each refresh so that the label follows a changed screen size.
    PlaceLabel();
    stopwatch->Restart();
}
