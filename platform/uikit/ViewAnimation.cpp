/*
 * Moves a view from its present state to a target by means of a repeating timer on the main run
 * loop. Each start captures both end states in a shared State, and each tick works out the elapsed
 * fraction, eases it and writes the blended values to the view. The last step writes the exact
 * targets, stops the timer and then runs the completion. Holding a State is what marks an
 * animation as running, so the view must stay alive until it is finished or cancelled.
 */
#include "platform/uikit/ViewAnimation.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/View.h"

#include <algorithm>

namespace UIKit
{
namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;

// Null when there is no application; the caller must then do without a timer.
RunLoop* MainLoop()
{
    Application* app = Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}

float Mix(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

struct ViewAnimation::State
{
    View* view = nullptr;
    RunLoop* loop = nullptr;
    RunLoop::TimerId timer = 0;
    double start = 0.0;
    double seconds = 0.0;
    Rect fromFrame;
    Rect toFrame;
    float fromAlpha = 1.0f;
    float toAlpha = 1.0f;
    bool background = false;
    Color fromBackground;
    Color toBackground;
    Curve curve = Curve::kEaseInOut;
    std::function<void()> completion;
};

// Flat at both ends and symmetric: 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
float ViewAnimation::Ease(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float ViewAnimation::EaseIn(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // x(u) = 1.26 u (1 - u)^2 + 3 u^2 (1 - u) + u^3 rises with u: find u for t, give y(u).
    float lo = 0.0f;
    float hi = 1.0f;
    // Halving 24 times narrows u to about 2^-24, near float precision. For t = 0.6575 it settles
    // at u = 0.5, giving 0.5: half the distance takes almost two thirds of the time.
    for (int i = 0; i < 24; ++i)
    {
        const float u = (lo + hi) * 0.5f;
        const float x = 1.26f * u * (1 - u) * (1 - u) + 3 * u * u * (1 - u) + u * u * u;
        (x < t ? lo : hi) = u;
    }
    const float u = (lo + hi) * 0.5f;
    return 3 * u * u * (1 - u) + u * u * u;
}

void ViewAnimation::RunWithBackground(View& view, double seconds, Rect toFrame, float toAlpha, Color toBackground,
                                      std::function<void()> completion)
{
    Start(view, seconds, toFrame, toAlpha, &toBackground, std::move(completion));
}

void ViewAnimation::Run(View& view, double seconds, Rect toFrame, float toAlpha, std::function<void()> completion)
{
    Start(view, seconds, toFrame, toAlpha, nullptr, std::move(completion));
}

void ViewAnimation::Start(View& view, double seconds, Rect toFrame, float toAlpha, const Color* toBackground,
                          std::function<void()> completion)
{
    if (m_State)
    {
        // Taken out before Cancel, which drops the state together with its completion.
        std::function<void()> previous = std::move(m_State->completion);
        Cancel();
        if (previous)
            previous();
    }
    m_Duration = seconds;
    RunLoop* loop = MainLoop();
    if (loop == nullptr || seconds <= 0.0 || !View::AreAnimationsEnabled())
    {
        view.SetFrame(toFrame);
        view.SetAlpha(toAlpha);
        if (toBackground != nullptr)
            view.SetBackgroundColor(*toBackground);
        if (completion)
            completion();
        return;
    }
    auto state = std::make_shared<State>();
    state->view = &view;
    state->loop = loop;
    state->start = loop->Now();
    state->seconds = seconds;
    // Read after the earlier completion has run, so the new run starts from whatever that left
    // behind.
    state->fromFrame = view.GetFrame();
    state->toFrame = toFrame;
    state->fromAlpha = view.GetAlpha();
    state->toAlpha = toAlpha;
    state->curve = curve;
    state->background = toBackground != nullptr;
    state->fromBackground = view.GetBackgroundColor();
    state->toBackground = toBackground != nullptr ? *toBackground : Color{};
    state->completion = std::move(completion);
    m_State = state;
    state->timer = loop->AddTimer(kFrameSeconds, kFrameSeconds,
                                  [this, weak = std::weak_ptr<State>(state)]
                                  {
                                      // Only m_State keeps the state alive between ticks, so an
                                      // expired pointer means this run was cancelled or its
                                      // animation destroyed, and "this" must not be used.
                                      if (!weak.expired())
                                          Step(false);
                                  });
}

void ViewAnimation::Finish()
{
    if (m_State)
        Step(true);
}

void ViewAnimation::Step(bool toEnd)
{
    State& s = *m_State;
    // Progress comes from the clock, not from a tick count, so a late tick jumps ahead and does
    // not lengthen the animation. With 0.5 seconds in all, 0.125 elapsed gives t = 0.25.
    const float t = toEnd ? 1.0f : static_cast<float>((s.loop->Now() - s.start) / s.seconds);
    if (t < 1.0f)
    {
        const float e = s.curve == Curve::kEaseIn ? EaseIn(t) : Ease(t);
        s.view->SetFrame(
            Rect{{Mix(s.fromFrame.origin.x, s.toFrame.origin.x, e), Mix(s.fromFrame.origin.y, s.toFrame.origin.y, e)},
                 {Mix(s.fromFrame.size.width, s.toFrame.size.width, e),
                  Mix(s.fromFrame.size.height, s.toFrame.size.height, e)}});
        s.view->SetAlpha(Mix(s.fromAlpha, s.toAlpha, e));
        if (s.background)
            s.view->SetBackgroundColor(
                Color{Mix(s.fromBackground.r, s.toBackground.r, e), Mix(s.fromBackground.g, s.toBackground.g, e),
                      Mix(s.fromBackground.b, s.toBackground.b, e), Mix(s.fromBackground.a, s.toBackground.a, e)});
        return;
    }
    s.view->SetFrame(s.toFrame);
    s.view->SetAlpha(s.toAlpha);
    if (s.background)
        s.view->SetBackgroundColor(s.toBackground);
    // Moved to a local because Cancel releases the state that s refers to. By the time it runs,
    // the animation is idle and may be started again from inside it.
    std::function<void()> completion = std::move(s.completion);
    // The completion may destroy this animation's owner: nothing is touched after it.
    Cancel();
    if (completion)
        completion();
}

void ViewAnimation::Cancel()
{
    if (!m_State)
        return;
    // The move empties m_State at once, while the local copy keeps the loop and timer id readable
    // until the timer is cancelled.
    const std::shared_ptr<State> state = std::move(m_State);
    // The loop may be gone already when the application ended first.
    if (MainLoop() == state->loop)
        state->loop->CancelTimer(state->timer);
}

} // namespace UIKit
