#pragma once
// The slingshot creature's aim: whole shots simulated at a fixed step (the band's spring,
// gravity, then drag and the in-flight boost) against a target extrapolated from its
// velocity and an acceleration term, and a search over launch angles that keeps the pull
// vector whose path passes closest to the target. Plain value arithmetic, no allocation;
// any thread.

#include "managed/engine/Vector3.h"

#include <cstdint>

namespace SlingshotAim
{
constexpr float kStep = 0.02F;
constexpr float kGravity = -9.81F;
constexpr float kPullLength = 3.2F;
// Both phases end after this many steps; a free phase that is still closing in then
// answers its closest distance so far.
constexpr int32_t kMaxSteps = 1000;

struct Shot
{
    float mass = 1.0F;
    float spring = 75.0F; // the band's spring constant
    float drag = 0.0F;    // the body's drag coefficient
    float boostFactor = 1.0F;
};

// The pull vector of a launch at angle theta (radians from +x towards +y).
ZozezEngine::Vector3 Candidate(float theta);

// The closest distance between the simulated creature (released at pull vector q from the
// launch origin) and the target, r being the target's offset from the origin, v its
// velocity and a the acceleration term.
float SimulateShot(const Shot& shot, ZozezEngine::Vector3 q, ZozezEngine::Vector3 r, ZozezEngine::Vector3 v,
                   ZozezEngine::Vector3 a);

// The best pull vector found: two opening shots, six search steps and at most five probes.
ZozezEngine::Vector3 FindAim(const Shot& shot, ZozezEngine::Vector3 r, ZozezEngine::Vector3 v, ZozezEngine::Vector3 a);
} // namespace SlingshotAim
