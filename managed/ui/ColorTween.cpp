/*
 * Computes the colours of a fade and plays it on a host behaviour. StartTween needs a host from
 * Init; it stops the previous run, then either jumps to the end or hands Start's enumerator to the
 * host. Each step goes through TweenValue, which invokes the event that AddOnChangedCallback
 * creates on demand.
 */
#include "managed/ui/ColorTween.h"

#include "managed/ui/detail/TypedEvent.h"

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"

#include <algorithm>

namespace ZozezEngine::UI::CoroutineTween
{
namespace
{
constexpr const char* kNoHostWarning = "Coroutine container not configured... did you forget to call Init?";

float Clamp01(float value)
{
    return std::clamp(value, 0.0F, 1.0F);
}
} // namespace

void ColorTweenCallback::Ctor()
{
    ZozezEngine::Events::ZozezEvent<ZozezEngine::Color>::Ctor();
}

ColorTweenCallback* ColorTweenCallback::New()
{
    return ZozezEngine::UI::detail::NewEvent<ColorTweenCallback>();
}

void ColorTween::AddOnChangedCallback(ZozezEngine::Events::ZozezAction<ZozezEngine::Color>* callback)
{
    if (m_Target == nullptr)
        m_Target = ColorTweenCallback::New();
    m_Target->AddListener(callback);
}

void ColorTween::TweenValue(float percentage)
{
    if (!ValidTarget())
        return;
    // Lerp blends all four channels, then the mode restores the ones that must not move. From (0,
    // 0, 0, 1) to (1, 1, 1, 0) at 0.5, RGB reports (0.5, 0.5, 0.5, 1) and Alpha (0, 0, 0, 0.5).
    ZozezEngine::Color c = ZozezEngine::Color::Lerp(m_StartColor, m_TargetColor, Clamp01(percentage));
    if (m_TweenMode == ColorTweenMode::RGB)
        c.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        c.r = m_StartColor.r;
        c.g = m_StartColor.g;
        c.b = m_StartColor.b;
    }
    m_Target->Invoke(c);
}

Managed::Enumerator TweenRunner::Start(ColorTween tween)
{
    if (!tween.ValidTarget())
        co_return;
    float elapsed = 0.0F;
    // A zero or negative duration skips the loop, and with it the division; the call after the
    // loop still reports the end colour.
    while (elapsed < tween.m_Duration)
    {
        elapsed +=
            tween.m_IgnoreTimeScale ? ZozezEngine::Time::get_unscaledDeltaTime() : ZozezEngine::Time::get_deltaTime();
        tween.TweenValue(Clamp01(elapsed / tween.m_Duration));
        co_yield nullptr;
    }
    tween.TweenValue(1.0F);
}

void TweenRunner::StartTween(ColorTween info)
{
    if (IsNull(m_CoroutineContainer))
    {
        Debug::LogWarning(reinterpret_cast<System::Object*>(Managed::NewString(kNoHostWarning)));
        return;
    }
    // Stopped before the activity check, so an old fade cannot overwrite the end colour reported
    // there.
    if (m_Tween != nullptr)
    {
        m_CoroutineContainer->StopCoroutineViaEnumerator_Auto(m_Tween);
        m_Tween = nullptr;
    }
    if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
    {
        info.TweenValue(1.0F);
        return;
    }
    Managed::Enumerator routine = Start(info);
    m_Tween = routine.ZzObject();
    m_CoroutineContainer->StartCoroutine_Auto(m_Tween);
}
} // namespace ZozezEngine::UI::CoroutineTween
