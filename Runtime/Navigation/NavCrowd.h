#pragma once
// dtAgentCrowd: many agents moving over one dtNavMesh. Agents get move targets; each
// update plans paths through the request queue, keeps corridors current, gathers
// neighbours and walls, steers, avoids, integrates and crosses off-mesh links one agent
// per link. The per-agent phases run as job groups on the engine's job scheduler.
// Owner's thread only; the job queries and the update context are shared by all crowds,
// so only one crowd updates at a time.

#include "Runtime/Navigation/CrowdNeighbours.h"
#include "Runtime/Navigation/ObstacleAvoidance.h"
#include "Runtime/Navigation/PathCorridor.h"

#include <cstdint>

class JobScheduler;

// Profiling hooks the crowd update calls around its stages while the timer flag is set.
class dtContext
{
public:
    virtual ~dtContext() = default;
    virtual void resetLog() {}
    virtual void log(int, const char*) {}
    virtual void resetTimers() {}
    virtual void beginTiming(int) {}
    virtual void endTiming(int) {}
    virtual int accumulatedTime(int) const { return -1; }

    uint8_t logEnabled = 0;
    uint8_t timerEnabled = 0;
};

constexpr uint8_t kMemberUpdateAvoidance = 1;
constexpr uint8_t kMemberUpdateAutoTraverse = 2;
constexpr uint8_t kMemberUpdateAutoBrake = 4;

struct dtMemberParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    int32_t priority; // an agent yields to larger values and ignores smaller ones
    uint8_t updateFlags;
    uint8_t avoidanceQuality;
    uint32_t includeMask;
};

enum : uint8_t
{
    kMemberIdle = 0,
    kMemberMoving = 1,
    kMemberOnLink = 2,
    kMemberWaitingForLink = 3,
};

struct dtNeighbour
{
    int32_t id;
    float key;
};

struct dtCrowdMember
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    dtPolyCorridor corridor;
    dtWallBoundary boundary;
    dtMemberParams params;
    dtNeighbour neighbours[kMaxNeighbours];
    int32_t neighbourCount; // next free slot while the slot is free
    dtPolyHandle cornerRefs[kMaxCorners];
    float cornerPoints[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int32_t cornerCount;
    float pos[3];
    float displacement[3];
    float desiredVel[3];
    float vel[3];
    float newVel[3];
    float measuredVel[3]; // the previous position during integration
    float remaining;      // -1 not computed, +inf on a link
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t braking;
    uint8_t movePending;
};

struct dtLinkTraversal
{
    float initialPos[3];
    float start[3];
    float end[3];
    dtPolyHandle link; // 0 when not traversing
    float t;
    float tMax;
};

struct dtCrowdObstacle
{
    float pos[3];
    float vel[3];
    float radius;
    float height;
};

enum : uint8_t
{
    kMoveFailed = 0,
    kMoveValid = 1,
    kMoveRequesting = 2,
    kMoveWaitingForPath = 3,
    kMoveAdjusting = 4,
};

struct dtMoveOrder
{
    static constexpr int kMaxTempPath = 32;
    uint8_t state;
    int32_t agent;
    dtPolyHandle targetRef;
    float targetPos[3];
    uint32_t pathRequest;
    dtPolyHandle adjustRef;
    float adjustPos[3];
    dtPolyHandle tempPath[kMaxTempPath];
    int32_t tempCount;
};

constexpr int kCrowdAvoidancePresets = 5;
constexpr int kCrowdMaxJobs = 16;
constexpr int kCrowdPathResult = 256;

struct dtAgentCrowd
{
    int agentCapacity;
    int freeAgent;
    int iterationsPerUpdate;
    dtCrowdMember* agents;
    dtLinkTraversal* traversals;
    dtQueryFilter* filters;
    dtPathRequestQueue requestQueue;
    dtAvoidanceParams presets[kCrowdAvoidancePresets];
    dtNeighbourGrid* grid;
    dtPolyHandle* pathResult;
    dtPolyHandle* occupiedLinks;
    int occupiedCapacity;
    int occupiedCount;
    int* activeAgents;
    int* activeObstacles;
    int activeAgentCount;
    int activeObstacleCount;
    int obstacleCapacity;
    int obstaclesInUse;
    uint8_t* obstacleInUse;
    dtCrowdObstacle* obstacles;
    float queryExtents[3];
    dtMoveOrder* moveOrders;
    int moveOrderCount;
    dtNavMeshQuery* query;
    // Per agent slot: position, velocity and desired velocity as a parallel phase began.
    float* snapshot;
    // Not null: used instead of the engine's scheduler (tests and benchmarks).
    JobScheduler* jobScheduler;
    int lastJobCount; // jobs of the last update's parallel phases

    void purge();
    bool initialize(int capacity, int iterations);
    bool attachNavMesh(const dtNavMesh* mesh, float maxRadius);
    void setHeightQuery(const dtHeightQuery* heightQuery);
    const dtNavMesh* navMesh() const { return query ? query->mesh : nullptr; }

    void setAvoidancePreset(int index, const dtAvoidanceParams& params);
    const dtAvoidanceParams* avoidancePreset(int index) const;

    bool addMember(int* outIndex, const float* pos, const dtMemberParams& params);
    void removeMember(int* index);
    dtCrowdMember* member(int index);
    const dtCrowdMember* member(int index) const;
    dtQueryFilter* memberFilter(int index);
    void setAreaCosts(int index, const float* costs, int count);
    void updateMemberParams(int index, const dtMemberParams& params);
    void setMemberPosition(int index, const float* pos);
    bool replaceMember(int index);
    void setStopped(int index, bool stopped);

    bool orderMoveTo(int index, dtPolyHandle ref, const float* pos);
    bool adjustMoveTo(int index, dtPolyHandle ref, const float* pos);
    void cancelMove(int index);

    float memberRemainingDistance(int index);
    const dtLinkTraversal* linkTraversal(int index) const;
    void setTraversalLink(int index, dtPolyHandle link);
    bool isLinkOccupied(dtPolyHandle link) const;
    void occupyLink(dtPolyHandle link);
    void releaseLink(dtPolyHandle link);

    bool addCrowdObstacle(int* outIndex);
    void removeCrowdObstacle(int* index);
    dtCrowdObstacle* crowdObstacle(int index);
    void setObstaclePosition(int index, const float* pos);
    void setObstacleVelocity(int index, const float* vel);
    void setObstacleShape(int index, float radius, float height);

    void update(float dt, dtContext* context);

    // Internal: grows the agent or obstacle arrays; false without memory.
    bool growAgents(int capacity);
    bool growObstacles(int capacity);
};

// Zeroed crowd, or null; destroy purges it first.
dtAgentCrowd* createCrowd();
void destroyCrowd(dtAgentCrowd* crowd);

// 1 below 50 active agents or without workers, else min(4 * workers + 4, 16, active / 50).
int crowdJobCount(int activeAgents, int workers);
