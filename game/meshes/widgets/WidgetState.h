#pragma once
// WidgetState: the base of the game's touchable interface objects. Input events from the
// input lock's dispatcher become hover and held flags, a press sound, a press-scale
// feedback and the activation of the widget's action: a method binding and a typed static
// call, run from the topmost ancestor receiver down to this one. Activation happens on
// release (default), on press and re-entry (activateOnPress) or every frame while held
// (repeatWhileHeld); activationSuppressed blocks press, release and repeat. A type name
// that resolves to nothing does nothing; a binding whose component or method cannot be
// found raises when activated. Main thread.

#include "game/hud/InputReceiver.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/TypeBinding.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Vector3.h"

// void (int kind, ZozezEngine.Vector3 position); members run in the order added.
class InputEventHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(InputEventHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// A static method made for a type named in the scene, called with a fresh object of that
// type (constructed from the stored constructor values) at every Invoke.
class TypedStaticCall : public System::Object
{
    ZZ_CLASS_EX(TypedStaticCall, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // The type name and its constructor values.
    ZZ_FIELD(TypeBinding*, typeRef);
    // The made method (a Managed::Method); null until resolved.
    ZZ_FIELD_FLAGS(void*, method, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::ObjectArray*, arguments, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, reported, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    static TypedStaticCall* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The type name resolves to a type.
    bool CanResolve();
    ZZ_METHOD(CanResolve);
    // Makes the method and a new object for it; nothing when the type does not resolve,
    // and a type without a made method is logged once and left unresolved.
    void Resolve();
    ZZ_METHOD(Resolve);
    // Resolves again (a fresh object) and calls the method; nothing when never resolved
    // and the type does not resolve.
    void Invoke();
    ZZ_METHOD(Invoke);
};

class WidgetState : public InputReceiver
{
    ZZ_CLASS(WidgetState, InputReceiver);

public:
    static constexpr float kScaleRate = 7.0F;

    ZZ_FIELD(MethodBinding*, action);
    ZZ_FIELD(TypedStaticCall*, targetCall);
    // Play the press sound and animate the scale.
    ZZ_FIELD(bool, feedback);
    ZZ_FIELD(float, pressedScale);
    ZZ_FIELD(bool, repeatWhileHeld);
    ZZ_FIELD(bool, activateOnPress);
    ZZ_FIELD(ZozezEngine::AudioClip*, pressSound);
    ZZ_FIELD(bool, noDefaultSound);
    ZZ_FIELD(bool, hovered);
    ZZ_FIELD(bool, held);
    // The local scale at awake.
    ZZ_FIELD(ZozezEngine::Vector3, baseScale);
    ZZ_FIELD_FLAGS(InputEventHandler*, inputEvent, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(bool, activateOnRelease);
    ZZ_FIELD(bool, activationSuppressed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The state machine of the kinds (InputEventKind 0 to 4), then raises inputEvent.
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
    // Runs targetCall when its type resolves, then the action when it names a component
    // (NullReferenceException when the binding finds no method).
    void Activate();
    ZZ_METHOD(Activate);

    void Awake();
    ZZ_METHOD(Awake);
    // Repeat while held, the press-scale step, then the frame hook.
    void Update();
    ZZ_METHOD(Update);

    MethodBinding* get_Action() { return action; }
    ZZ_METHOD(get_Action);
    TypedStaticCall* get_TargetCall() { return targetCall; }
    ZZ_METHOD(get_TargetCall);
    void set_Flag(bool value) { activationSuppressed = value; }
    ZZ_METHOD(set_Flag);
    void set_ReleaseFeedback(bool value) { activateOnRelease = value; }
    ZZ_METHOD(set_ReleaseFeedback);
    void add_InputEvent(InputEventHandler* handler);
    ZZ_METHOD(add_InputEvent);
    void remove_InputEvent(InputEventHandler* handler);
    ZZ_METHOD(remove_InputEvent);

    // The press sound through the sound manager, when feedback is on and there is one.
    void PlayPressSound();
    ZZ_METHOD(PlayPressSound);
};
