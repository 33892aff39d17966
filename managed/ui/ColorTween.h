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

// What a tween runner drives: the value at a fraction of the run, and how the run is timed.
struct ITweenValue
{
    ZZ_INTERFACE(ITweenValue);
    ZZ_ABSTRACT_METHOD(TweenValue, void(float));
    ZZ_ABSTRACT_METHOD(get_ignoreTimeScale, bool());
    ZZ_ABSTRACT_METHOD(get_duration, float());
    ZZ_ABSTRACT_METHOD(ValidTarget, bool());
};

// The colour callback of a tween: a persistent event with one Color argument.
class ColorTweenCallback : public ZozezEngine::Events::ZozezEvent<ZozezEngine::Color>
{
    ZZ_CLASS_EX(ColorTweenCallback, ZozezEngine::Events::ZozezEvent<ZozezEngine::Color>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static ColorTweenCallback* New();
};

struct ColorTween
{
    ZZ_STRUCT(ColorTween);

public:
    ZZ_IMPLEMENTS(ITweenValue);

    // None until the first callback is added.
    ZZ_FIELD(ColorTweenCallback*, m_Target);
    ZZ_FIELD(ZozezEngine::Color, m_StartColor);
    ZZ_FIELD(ZozezEngine::Color, m_TargetColor);
    ZZ_FIELD(ColorTweenMode, m_TweenMode);
    ZZ_FIELD(float, m_Duration);
    ZZ_FIELD(bool, m_IgnoreTimeScale);

    ZozezEngine::Color get_startColor() const { return m_StartColor; }
    ZZ_METHOD(get_startColor);
    void set_startColor(ZozezEngine::Color value) { m_StartColor = value; }
    ZZ_METHOD(set_startColor);
    ZozezEngine::Color get_targetColor() const { return m_TargetColor; }
    ZZ_METHOD(get_targetColor);
    void set_targetColor(ZozezEngine::Color value) { m_TargetColor = value; }
    ZZ_METHOD(set_targetColor);
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    ZZ_METHOD(get_tweenMode);
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    ZZ_METHOD(set_tweenMode);
    float get_duration() const { return m_Duration; }
    ZZ_METHOD(get_duration);
    void set_duration(float value) { m_Duration = value; }
    ZZ_METHOD(set_duration);
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    ZZ_METHOD(get_ignoreTimeScale);
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    ZZ_METHOD(set_ignoreTimeScale);

    void AddOnChangedCallback(ZozezEngine::Events::ZozezAction<ZozezEngine::Color>* callback);
    ZZ_METHOD(AddOnChangedCallback);
    bool ValidTarget() const { return m_Target != nullptr; }
    ZZ_METHOD(ValidTarget);
    // Interpolates by the clamped fraction and reports the colour; nothing without a callback.
    void TweenValue(float percentage);
    ZZ_METHOD(TweenValue);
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
