/*
 * Computes quadratic easing and Catmull-Rom values as pure functions; the vector form runs the
 * float form once per axis.
 */
#include "game/savedata/Easing.h"

float Easing::EaseInQuad(float t, float b, float c, float d)
{
    const float x = t / d;
    return c * x * x + b;
}

float Easing::EaseOutQuad(float t, float b, float c, float d)
{
    const float x = t / d;
    // Halfway, at x = 0.5, this gives b + 0.75c.
    return b - c * x * (x - 2.0F);
}

float Easing::EaseInOutQuad(float t, float b, float c, float d)
{
    const float x = t / (d * 0.5F);
    // Here x runs from 0 to 2, and the two halves meet at x = 1, where both give b + c / 2.
    if (x < 1.0F)
        return (c * 0.5F) * x * x + b;
    const float y = x - 1.0F;
    return (c * -0.5F) * (y * (y - 2.0F) - 1.0F) + b;
}

float Easing::CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    // The four weights always add up to 2, hence the final 0.5. At t = 0.5 they are -0.125, 1.125,
    // 1.125 and -0.125.
    const float a = ((2.0F - t) * t - 1.0F) * t;
    const float b = ((3.0F * t - 5.0F) * t) * t + 2.0F;
    const float c = ((-3.0F * t + 4.0F) * t + 1.0F) * t;
    const float d = ((t - 1.0F) * t) * t;
    return 0.5F * (p0 * a + p1 * b + p2 * c + p3 * d);
}

ZozezEngine::Vector3 Easing::CatmullRom(ZozezEngine::Vector3 p0, ZozezEngine::Vector3 p1, ZozezEngine::Vector3 p2,
                                        ZozezEngine::Vector3 p3, float t)
{
    return ZozezEngine::Vector3(CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t),
                                CatmullRom(p0.z, p1.z, p2.z, p3.z, t));
}
