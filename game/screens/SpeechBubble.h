#pragma once
// SpeechBubble: a localized text beside a scene object that it follows, kept inside the
// screen's right edge by sliding its body left (the pointer follows the part of the slide
// beyond 7 units); it opens with an animation and closes with another on the next release
// anywhere, then destroys itself. SpeechBubbleSpawner places the game
// data's bubble at start;
// ButtonTargetBinder binds the button of its object (or parent) to its own object. Main
// thread.

#include "game/savedata/LocalizedText.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Camera.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Enumerator.h"

class SpeechBubble : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpeechBubble, ZozezEngine::MonoBehaviour);
    // Opens by playing the animation on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&SpeechBubble::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr const char* kBodyChild = "Body";
    static constexpr const char* kPointerChild = "Pointer";
    static constexpr const char* kTextChild = "Text";
    static constexpr const char* kOpenAnimation = "BubbleOpen";
    static constexpr const char* kCloseAnimation = "BubbleClose";
    static constexpr float kPointerSlack = 7.0F;
    static constexpr int32_t kWrapWide = 24;
    static constexpr int32_t kWrapNarrow = 13;

    ZZ_FIELD(LocalizedText*, localizer);
    ZZ_FIELD(ZozezEngine::TextMesh*, textLabel);
    ZZ_FIELD(bool, textShown);
    ZZ_FIELD(System::String*, pendingText);
    ZZ_FIELD(ZozezEngine::Transform*, target);
    ZZ_FIELD(ZozezEngine::Camera*, uiCamera);
    ZZ_FIELD(ZozezEngine::Transform*, body);
    ZZ_FIELD(ZozezEngine::Vector3, bodyRest);
    ZZ_FIELD(ZozezEngine::Transform*, pointer);
    ZZ_FIELD(ZozezEngine::Vector3, pointerRest);
    ZZ_FIELD(bool, closing);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    Managed::Enumerator Start();
    ZZ_METHOD(Start);
    void set_PendingText(System::String* value) { pendingText = value; }
    ZZ_METHOD(set_PendingText);
    void set_Target(ZozezEngine::Transform* value) { target = value; }
    ZZ_METHOD(set_Target);
    void SetText(System::String* text);
    ZZ_METHOD(SetText);
    void Update();
    ZZ_METHOD(Update);
    Managed::Enumerator DestroyAfterClose();
    ZZ_METHOD(DestroyAfterClose);

private:
    bool AnimationPlaying();
};

class SpeechBubbleSpawner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpeechBubbleSpawner, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, textKey);
    ZZ_FIELD(ZozezEngine::Transform*, followTarget);
    ZZ_FIELD(SpeechBubble*, bubble);

    void Start();
    ZZ_METHOD(Start);
};
