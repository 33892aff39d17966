#pragma once
// The per-agent phases of dtAgentCrowd::update. Range phases touch only the agents of
// their slice of the active list (jobs); the others run on the calling thread.

#include "Runtime/Navigation/NavCrowd.h"

struct dtCrowdRange
{
    dtAgentCrowd* crowd;
    const int* agents; // slice of the active list
    int first;         // index of agents[0] in the active list
    int count;
    dtNavMeshQuery* query;
    float dt;
    int phase;
};

void gatherNeighboursAndWalls(const dtCrowdRange& range);
void cornersAndShortcuts(const dtCrowdRange& range);
void checkCorridor(dtAgentCrowd& crowd, int agent, dtNavMeshQuery* query);
void triggerOffMeshLinks(dtAgentCrowd& crowd);
void steer(const dtCrowdRange& range);
void avoidAndIntegrate(const dtCrowdRange& range);
// The boundary's walls with area(position, start, end) >= 0, as avoidance segments.
void addFacingWalls(dtAvoidanceSampler& sampler, const dtWallBoundary& boundary, const float* pos);
void integrateMotion(const dtCrowdRange& range);
void resolveCollisions(dtAgentCrowd& crowd);
void traverseOffMeshLinks(dtAgentCrowd& crowd, float dt);
void finalizeMovement(const dtCrowdRange& range);

float distanceToGoal(const dtCrowdMember& agent, float cap);
float remainingDistance(const float* pos, const dtCrowdMember& agent);
void finishTraversal(dtAgentCrowd& crowd, int agent);
