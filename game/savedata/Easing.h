#pragma once
// Easing: quadratic easing curves in the (time, start, change, duration) form and
// Catmull-Rom interpolation of floats and vectors, in 32-bit floats evaluated in a fixed
// order so results are the same on every build. Nothing is clamped or guarded: a zero
// duration gives what float division gives, and times outside the range extrapolate.
// Any thread (no state).

#include "managed/engine/Vector3.h"

class Easing : public System::Object
{
    ZZ_CLASS_EX(Easing, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static float EaseInQuad(float t, float b, float c, float d);
    ZZ_METHOD(EaseInQuad);
    static float EaseOutQuad(float t, float b, float c, float d);
    ZZ_METHOD(EaseOutQuad);
    static float EaseInOutQuad(float t, float b, float c, float d);
    ZZ_METHOD(EaseInOutQuad);
    // p1 at t = 0, p2 at t = 1; p0 and p3 are the neighbouring control points.
    static float CatmullRom(float p0, float p1, float p2, float p3, float t);
    ZZ_METHOD_SIG(CatmullRom, float(float, float, float, float, float));
    static ZozezEngine::Vector3 CatmullRom(ZozezEngine::Vector3 p0, ZozezEngine::Vector3 p1, ZozezEngine::Vector3 p2,
                                           ZozezEngine::Vector3 p3, float t);
    ZZ_METHOD_SIG(CatmullRom, ZozezEngine::Vector3(ZozezEngine::Vector3, ZozezEngine::Vector3, ZozezEngine::Vector3,
                                                   ZozezEngine::Vector3, float));
};
