#pragma once
// Sampled velocity selection: candidate velocities in rings around the desired one,
// scored against nearby circles (agents, obstacles) and wall segments, refined around
// the best. A sampler lives on one job's stack and never allocates.

#include <cstdint>

struct dtAvoidanceParams
{
    float velocityBias;
    float desiredVelocityWeight;
    float currentVelocityWeight;
    float sideWeight;
    float impactTimeWeight;
    float unused;
    float horizonTime;
    uint8_t gridSize;
    uint8_t adaptiveDivisions;
    uint8_t adaptiveRings;
    uint8_t adaptiveDepth;
};

struct dtAvoidCircle
{
    float pos[3];
    float vel[3];
    float radius;
    float weight;
    float desiredVel[3];
    float dir[3];
    float normal[3];
};

struct dtAvoidSegment
{
    float start[3];
    float end[3];
    uint8_t touching;
};

struct dtAvoidanceSampler
{
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;

    dtAvoidanceParams params;
    float invHorizonTime;
    float invMaxSpeed;
    dtAvoidCircle circles[kMaxCircles];
    dtAvoidSegment segments[kMaxSegments];
    int circleCount;
    int segmentCount;

    void resetSampler() { circleCount = segmentCount = 0; }
    void addAvoidCircle(const float* pos, float radius, float weight, const float* vel, const float* desiredVel);
    void addAvoidSegment(const float* start, const float* end);
    void prepareSampler(const float* pos, const float* desiredVel);
    // Number of samples scored; newVel is desiredVel when nothing is to be avoided.
    int sampleAdaptive(const float* pos, float radius, float maxSpeed, const float* vel, const float* desiredVel,
                       float* newVel, const dtAvoidanceParams& preset);
    float scoreSample(const float* candidate, const float* pos, float radius, const float* vel,
                      const float* desiredVel) const;
};

// 0.7, 0.2, 0.1, 0.8, 1.0, 0, 2.0, 0, 7, 3, 3.
dtAvoidanceParams defaultAvoidanceParams();
