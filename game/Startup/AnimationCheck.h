#pragma once
// AnimationCheck: a script that shows what legacy animation does to its game object: after
// the frame's animation step it writes the game object's name, the game time, the local
// position, rotation and scale and the red of its renderer's material colour (-1 without
// one), and it writes a line for every animation event that calls OnMark with the event's
// text.

#include "managed/engine/MonoBehaviour.h"

class AnimationCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AnimationCheck, ZozezEngine::MonoBehaviour);

public:
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    void OnMark(System::String* text);
    ZZ_METHOD(OnMark);
};
