#pragma once
// The process's one navigation manager: owns the crowd, the carving service and the
// profiling context, keeps the enabled agents, obstacles and off-mesh links, and runs
// the navigation step the player loop calls once per frame. Main thread only; the crowd
// update inside the step may fan out to job workers and is waited for.

#include "Runtime/Navigation/NavCrowd.h"

#include <vector>

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class NavMeshCarving;

// Context of every crowd update: timer flag on, every hook a no-op.
class CrowdProfiler : public dtContext
{
public:
    CrowdProfiler()
    {
        logEnabled = 1;
        timerEnabled = 1;
    }
};

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The per-frame step (installed as the player loop's navigation hook).
    virtual void Update();
    // The step with an explicit frame time (Update passes the time manager's).
    void Step(float dt);

    // Append and write the index; unregister moves the last entry into the gap and sets -1.
    void RegisterAgent(NavMeshAgent* agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle* obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink* link, int& index);
    void UnregisterOffMeshLink(int& index);

    // Builds or rebuilds the crowd on mesh; a null or empty mesh tears it down.
    void LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    // Every agent and obstacle leaves the crowd, every link loses its connection, the crowd goes.
    void UnloadNavMesh();
    void ReleaseMeshIfUsed(const dtNavMesh* mesh);

    dtAgentCrowd* GetCrowd() const { return m_Crowd; }
    const dtNavMesh* GetRuntimeNavMesh() const { return m_Crowd ? m_Crowd->navMesh() : nullptr; }
    bool HasNavMesh() const { return m_Crowd != nullptr && m_Crowd->query != nullptr; }
    NavMeshCarving* GetCarving() const { return m_Carving; }

    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const std::vector<OffMeshLink*>& GetLinks() const { return m_Links; }

private:
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    NavMeshCarving* m_Carving = nullptr;
    dtAgentCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
};

// Null before the navigation classes start and after they stop.
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
// Class callbacks of NavMeshSettings: create the manager and install the frame hook; destroy it.
void CreateNavMeshManager();
void DestroyNavMeshManager();
