/*
 * Turns a launch angle into a pull vector, plays a whole shot forward from it, and searches the
 * angles for one that passes close to a moving target. FindAim steers the search and runs
 * SimulateShot once per angle tried; at up to 13 shots of up to 2,000 steps, one call can cost
 * 26,000 steps. Nothing is kept between calls. Positions are offsets from the launch origin, not
 * world positions.
 */
#include "game/levels/SlingshotAim.h"

#include <cmath>

namespace SlingshotAim
{
using ZozezEngine::Vector3;

namespace
{
constexpr float kHalfSpread = 0.04363323F; // 2.5 degrees
constexpr float kFirstStep = 0.17453292F;  // 10 degrees
constexpr float kDegree = 0.017453292F;
constexpr int32_t kSearchRounds = 6;
} // namespace

Vector3 Candidate(float theta)
{
    return Vector3(std::cos(theta), std::sin(theta), 0.0F) * kPullLength;
}

float SimulateShot(const Shot& shot, Vector3 q, Vector3 r, Vector3 v, Vector3 a)
{
    const float h = kStep;
    const Vector3 gravity(0.0F, kGravity, 0.0F);
    Vector3 x = q.get_normalized() * kPullLength;
    Vector3 w(0.0F, 0.0F, 0.0F);
    const Vector3 da = a * h;
    const Vector3 n = x;
    for (int32_t i = 1; i <= kMaxSteps; ++i)
    {
        // Measured at the start of the step, while the break comes at its end: the step that finds
        // the body past the origin is still integrated in full, for the target too.
        const float d = Vector3::Dot(x.get_normalized(), n);
        const Vector3 acceleration = x * (-shot.spring / shot.mass) + gravity;
        w = w + acceleration * h;
        x = x + w * h;
        v = v + da;
        r = r + v * h;
        if (d <= 0.0F)
            break;
    }
    float best = (x - r).get_sqrMagnitude();
    bool boosted = false;
    for (int32_t i = 0; i < kMaxSteps; ++i)
    {
        const Vector3 acceleration = gravity - w * (shot.drag / shot.mass);
        w = w + acceleration * h;
        x = x + w * h;
        v = v + da;
        r = r + v * h;
        const float e = (x - r).get_sqrMagnitude();
        if (shot.boostFactor > 0.0F && !boosted && e < 0.5F * r.get_sqrMagnitude())
        {
            w = w * shot.boostFactor;
            boosted = true;
        }
        // The first rise in distance ends the shot, and the step before it gives the answer, so a
        // later and closer second approach is not seen.
        if (best < e)
            return std::sqrt(best);
        best = e;
    }
    return std::sqrt(best);
}

Vector3 FindAim(const Shot& shot, Vector3 r, Vector3 v, Vector3 a)
{
    auto simulate = [&](float angle) { return SimulateShot(shot, Candidate(angle), r, v, a); };
    const Vector3 back = (-r).get_normalized();
    const float theta0 = std::atan2(back.y, back.x);
    const float plus = simulate(theta0 + kHalfSpread);
    const float minus = simulate(theta0 - kHalfSpread);
    Vector3 best;
    float theta = 0.0F;
    float closest = 0.0F;
    float direction = 0.0F;
    // The search starts from the other side's angle and distance: the larger of the two.
    if (plus < minus)
    {
        best = Candidate(theta0 + kHalfSpread);
        theta = theta0 - kHalfSpread;
        closest = minus;
        direction = 1.0F;
    }
    else
    {
        best = Candidate(theta0 - kHalfSpread);
        theta = theta0;
        closest = plus;
        direction = -1.0F;
    }
    float step = kFirstStep;
    for (int32_t i = 0; i < kSearchRounds; ++i)
    {
        const float next = theta + direction * step;
        const float m = simulate(next);
        if (m < closest)
        {
            closest = m;
            theta = next;
            best = Candidate(next);
            continue;
        }
        // A gain keeps the step and a miss halves it: six misses in a row try 10, 5, 2.5, 1.25,
        // 0.625 and 0.3125 degrees.
        step *= 0.5F;
        // No round follows the last one to use a new direction, so it saves the extra shot.
        if (i <= 4)
        {
            const float probe = 0.1F * step * kDegree;
            if (simulate(theta + direction * probe) > closest)
                direction = -direction;
        }
    }
    return best;
}
} // namespace SlingshotAim
