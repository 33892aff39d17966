#pragma once
// A named script call that a clip makes when playback reaches a time. The record and its
// stored form; dispatch to scripts is installed by the scripting side. Main thread.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>

class AnimationState;

struct AnimationEvent
{
    float time = 0.0F;
    std::string functionName;
    std::string data; // the string parameter
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0F;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    AnimationState* stateSender = nullptr; // only while the event's method runs

    // "time", "functionName", "data", "objectReferenceParameter", "floatParameter",
    // "intParameter", "messageOptions".
    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Calls the event's method on the scripts of receiver's game object; state may be null.
// Answers 0 when the game object is inactive, else 1.
using AnimationEventDispatch = int (*)(AnimationEvent& event, AnimationState* state, Object& receiver);
// Installed by the scripting side at start-up (null removes it); without one nothing fires.
void SetAnimationEventDispatch(AnimationEventDispatch dispatch);
int FireAnimationEvent(AnimationEvent& event, AnimationState* state, Object& receiver);
