/*
 * Maps elapsed game time to a view: Advance adds the frame time, and Sample finds the current leg
 * and blends its two waypoints by an eased fraction. Leg times are worked out anew on each call,
 * so nothing has to be refreshed when the waypoints or the duration change. Sample leaves the
 * tour's own state alone and can be asked for any time.
 */
#include "game/levels/CameraTour.h"

#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace
{
// Symmetric ease in and out of that power over t in [0, 1].
float EaseInOut(float t, int32_t power)
{
    if (power <= 1)
        return t;
    const float p = static_cast<float>(power);
    // The two halves mirror each other around 0.5: with power 3, t = 0.25 gives 0.0625 and t =
    // 0.75 gives 0.9375.
    if (t < 0.5F)
        return 0.5F * std::pow(2.0F * t, p);
    return 1.0F - 0.5F * std::pow(2.0F * (1.0F - t), p);
}
} // namespace

void CameraWaypoint::Ctor()
{
    size = 1.0F;
    easing = 3;
}

CameraWaypoint* CameraWaypoint::New(float x, float y, float size)
{
    auto* waypoint = Managed::New<CameraWaypoint>();
    waypoint->Ctor();
    waypoint->x = x;
    waypoint->y = y;
    waypoint->size = size;
    return waypoint;
}

void CameraTour::Ctor()
{
    waypoints = WaypointList::New();
    duration = 1.0F;
    ZozezEngine::MonoBehaviour::Ctor();
}

void CameraTour::Restart()
{
    elapsed = 0.0F;
    finished = false;
}

void CameraTour::Sample(float time, ZozezEngine::Vector3& position, float& size)
{
    const int32_t count = waypoints != nullptr ? waypoints->Count() : 0;
    if (count == 0)
        return;
    CameraWaypoint* last = waypoints->Get(count - 1);
    // Past this test there is at least one leg and a positive duration, so the divisions below
    // have nonzero divisors.
    if (count == 1 || duration <= 0.0F || time >= duration)
    {
        position.x = last->x;
        position.y = last->y;
        size = last->size;
        return;
    }
    float total = 0.0F;
    for (int32_t i = 0; i + 1 < count; ++i)
        total += LegWeight(i);
    // Seconds per unit of weight. Waypoints A, B, B, C weigh 1, 0.5 and 1; over 5 seconds the unit
    // is 2, so the legs last 2, 1 and 2 seconds.
    const float unit = duration / total;
    float start = 0.0F;
    int32_t index = 0;
    const float clamped = std::max(time, 0.0F);
    // Stops at the last leg at the latest, which keeps index + 1 a valid waypoint even if rounding
    // puts the time past the final boundary.
    while (index < count - 2 && clamped >= start + LegWeight(index) * unit)
        start += LegWeight(index++) * unit;
    CameraWaypoint* from = waypoints->Get(index);
    CameraWaypoint* to = waypoints->Get(index + 1);
    const float leg = LegWeight(index) * unit;
    const float t = EaseInOut(std::clamp((clamped - start) / leg, 0.0F, 1.0F), from->easing);
    position.x = from->x + (to->x - from->x) * t;
    position.y = from->y + (to->y - from->y) * t;
    size = from->size + (to->size - from->size) * t;
}

float CameraTour::LegWeight(int32_t index)
{
    CameraWaypoint* from = waypoints->Get(index);
    CameraWaypoint* to = waypoints->Get(index + 1);
    const bool holds = from->x == to->x && from->y == to->y && from->size == to->size;
    return holds ? kHoldWeight : 1.0F;
}

void CameraTour::Advance(ZozezEngine::Vector3& position, float& size)
{
    if (waypoints == nullptr || waypoints->Count() == 0)
    {
        finished = true;
        return;
    }
    elapsed += ZozezEngine::Time::get_deltaTime();
    Sample(elapsed, position, size);
    finished = elapsed >= duration;
}
