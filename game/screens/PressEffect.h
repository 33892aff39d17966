#pragma once
// PressEffect: the feedback a button gives on a press while it leads nowhere (a locked
// level): while it listens to its widget's input events, a press plays its object's
// default animation and its sound through the sound manager. It listens from its wake-up
// until StopListening (the button became playable) or its destruction. Main thread.

#include "managed/engine/AudioClip.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"

class WidgetState;

class PressEffect : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PressEffect, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::AudioClip*, sound);
    ZZ_FIELD_FLAGS(WidgetState*, widget, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, listening, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    bool get_IsListening() { return listening; }
    ZZ_METHOD(get_IsListening);
    void StopListening();
    ZZ_METHOD(StopListening);
    // The widget's input event: a press plays the feedback.
    void OnInput(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInput);

private:
    System::Delegate* Handler();
};
