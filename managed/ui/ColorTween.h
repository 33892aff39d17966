#pragma once
// ZozezEngine.UI.CoroutineTween: a colour fade described by ColorTween and run by a
// TweenRunner as a coroutine of a host behaviour, reporting each frame's colour to the
// tween's callback. Starting a tween stops the one that runs. Main thread.

#include "managed/ui/UINamespaces.h"

#include "managed/engine/Color.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Enumerator.h"

#include <cstdint>

namespace ZozezEngine::UI::CoroutineTween
{

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};
ZZ_ENUM(ColorTweenMode);

struct ColorTween
{
    ZZ_STRUCT(ColorTween);

public:
    // The callback event (one Color argument); none until the first callback is added.
    ZZ_FIELD(ZozezEngine::Events::ZozezEvent*, m_Target);
    ZZ_FIELD(ZozezEngine::Color, m_StartColor);
    ZZ_FIELD(ZozezEngine::Color, m_TargetColor);
    ZZ_FIELD(ColorTweenMode, m_TweenMode);
    ZZ_FIELD(float, m_Duration);
    ZZ_FIELD(bool, m_IgnoreTimeScale);

    void AddOnChangedCallback(System::Delegate* callback);
    bool ValidTarget() const { return m_Target != nullptr; }
    // Interpolates by the clamped fraction and reports the colour; nothing without a callback.
    void TweenValue(float percentage);
};

class TweenRunner : public System::Object
{
    ZZ_CLASS(TweenRunner, System::Object);

public:
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, m_CoroutineContainer);
    ZZ_FIELD(System::Object*, m_Tween);

    void Init(ZozezEngine::MonoBehaviour* container) { m_CoroutineContainer = container; }
    // Without a host: a warning. On an inactive host the tween jumps to its end at once.
    void StartTween(ColorTween info);
    // The coroutine over its own copy of the tween.
    static Managed::Enumerator Start(ColorTween tween);
};
} // namespace ZozezEngine::UI::CoroutineTween
