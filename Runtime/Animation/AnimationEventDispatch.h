#pragma once
// Dispatch of one animation event to the scripts of a game object: every script
// component whose class has a method of the event's name is called with the argument its
// parameter asks for. Installed as the clips' event dispatch when the animation module
// starts. Main thread.

#include "Runtime/Animation/AnimationEvent.h"

// 0 when the receiver's game object is inactive, else 1.
int DispatchAnimationEventToScripts(AnimationEvent& event, AnimationState* state, Object& receiver);
