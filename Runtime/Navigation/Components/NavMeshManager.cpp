/*
 * Runs the navigation frame and keeps the lists of agents, obstacles and links that take part in
 * it. Components register themselves and hold their own list index; loading a mesh creates or
 * reuses the crowd and then notifies every registered component. The frame hook leads to Step,
 * which notes link traversals, applies carving, refreshes links, restores the traversals and then
 * moves the crowd. Unloading detaches the components first and destroys the crowd last.
 */
#include "Runtime/Navigation/Components/NavMeshManager.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Time/TimeManager.h"

#include <new>

namespace
{
constexpr int kInitialAgentCapacity = 4;
constexpr int kPathIterationsPerUpdate = 100;
constexpr float kMaxAgentRadiusFactor = 10.0f;

NavMeshManager* s_Manager = nullptr;

// Writes the slot the object is about to occupy into the caller's index, then appends. Capacity
// grows 1, 2, 4, 8, so repeated registration seldom reallocates.
template <class T>
void registerIn(std::vector<T*>& list, T* object, int& index)
{
    index = int(list.size());
    if (list.size() == list.capacity())
        list.reserve(list.empty() ? 1 : list.size() * 2);
    list.push_back(object);
}

// Removes in constant time by moving the last entry into the gap, so list order is not stable.
// With four entries, removing index 1 puts entry 3 into slot 1 and rewrites that object's
// ManagerIndex to 1. An index out of range, such as -1 after an earlier removal, is only reset to
// -1.
template <class T>
void unregisterFrom(std::vector<T*>& list, int& index)
{
    if (index < 0 || index >= int(list.size()))
    {
        index = -1;
        return;
    }
    T* last = list.back();
    list[size_t(index)] = last;
    last->ManagerIndex() = index;
    list.pop_back();
    // Must come last: if the removed object is itself the last entry, index may be the very field
    // written above through ManagerIndex.
    index = -1;
}

void NavigationFrameHook()
{
    if (s_Manager)
        s_Manager->Update();
}

// What is needed to find an agent's off-mesh link again after carving has replaced tiles: either a
// connector index within a tile slot, or the user value of a link with no such index.
struct TraversalRecord
{
    int agent;
    uint32_t slot;
    int connector;
    uint32_t userValue;
};
} // namespace

NavMeshManager* GetNavMeshManagerPtr()
{
    return s_Manager;
}

NavMeshManager& GetNavMeshManager()
{
    return *s_Manager;
}

void CreateNavMeshManager()
{
    if (s_Manager)
        return;
    // Memory from navAlloc with placement new, so teardown has to call the destructor explicitly
    // and then navFree.
    void* memory = navAlloc(sizeof(NavMeshManager));
    if (!memory)
        return;
    s_Manager = new (memory) NavMeshManager();
    GetModuleCallbackTable().slots[kModuleNavMeshUpdate] = &NavigationFrameHook;
}

void DestroyNavMeshManager()
{
    if (!s_Manager)
        return;
    GetModuleCallbackTable().slots[kModuleNavMeshUpdate] = nullptr;
    NavMeshManager* manager = s_Manager;
    // Cleared before the destructor runs, so GetNavMeshManagerPtr already returns null during
    // teardown.
    s_Manager = nullptr;
    manager->~NavMeshManager();
    navFree(manager);
}

NavMeshManager::NavMeshManager()
{
    void* memory = navAlloc(sizeof(CrowdProfiler));
    if (memory)
        m_Profiler = new (memory) CrowdProfiler();
}

NavMeshManager::~NavMeshManager()
{
    if (m_Crowd)
    {
        m_Crowd->purge();
        destroyCrowd(m_Crowd);
        m_Crowd = nullptr;
    }
    if (m_Profiler)
    {
        m_Profiler->~CrowdProfiler();
        navFree(m_Profiler);
    }
    if (m_Carving)
    {
        m_Carving->~NavMeshCarving();
        navFree(m_Carving);
    }
}

void NavMeshManager::RegisterAgent(NavMeshAgent* agent, int& index)
{
    registerIn(m_Agents, agent, index);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    unregisterFrom(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle* obstacle, int& index)
{
    registerIn(m_Obstacles, obstacle, index);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    unregisterFrom(m_Obstacles, index);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink* link, int& index)
{
    registerIn(m_Links, link, index);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    unregisterFrom(m_Links, index);
}

void NavMeshManager::LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    // Created on the first load, even one with an empty mesh, and kept across unloads until the
    // manager is destroyed.
    if (!m_Carving)
    {
        void* memory = navAlloc(sizeof(NavMeshCarving));
        if (memory)
            m_Carving = new (memory) NavMeshCarving();
    }
    if (!mesh || mesh->tileCount() == 0 || !mesh->tileAtIndex(0)->header)
    {
        UnloadNavMesh();
        return;
    }
    // A crowd left from an earlier load is reused: it is initialized once and only attached to the
    // new mesh.
    if (!m_Crowd)
    {
        m_Crowd = createCrowd();
        if (!m_Crowd)
        {
            UnloadNavMesh();
            return;
        }
        m_Crowd->initialize(kInitialAgentCapacity, kPathIterationsPerUpdate);
    }
    // The crowd's radius limit scales with the baked agent radius of the first tile: 0.5 gives 5.
    if (!m_Crowd->attachNavMesh(mesh, kMaxAgentRadiusFactor * mesh->tileAtIndex(0)->header->agentRadius))
    {
        UnloadNavMesh();
        return;
    }
    m_Crowd->setHeightQuery(heightQuery);

    static constexpr uint8_t kAdaptive[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Copied by value; presets 1 to 4 differ from preset 0 only in the three adaptive sampling
    // fields, and preset 0 stays as it is.
    const dtAvoidanceParams base = *m_Crowd->avoidancePreset(0);
    for (int i = 0; i < 4; ++i)
    {
        dtAvoidanceParams p = base;
        p.adaptiveDivisions = kAdaptive[i][0];
        p.adaptiveRings = kAdaptive[i][1];
        p.adaptiveDepth = kAdaptive[i][2];
        m_Crowd->setAvoidancePreset(i + 1, p);
    }

    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshLoaded();
    for (OffMeshLink* link : m_Links)
        link->ResetConnection(true);
}

// Members leave while the crowd still exists, because their removal goes through it. Also reached
// with no crowd, for instance when createCrowd fails; obstacle indices are then just set to -1.
void NavMeshManager::UnloadNavMesh()
{
    for (NavMeshAgent* agent : m_Agents)
        if (m_Crowd)
            agent->DropCrowdMember(*m_Crowd);
    for (NavMeshObstacle* obstacle : m_Obstacles)
    {
        if (m_Crowd)
            m_Crowd->removeCrowdObstacle(&obstacle->CrowdIndex());
        else
            obstacle->CrowdIndex() = -1;
    }
    for (OffMeshLink* link : m_Links)
        link->ResetConnection(false);
    if (m_Crowd)
    {
        m_Crowd->purge();
        destroyCrowd(m_Crowd);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::ReleaseMeshIfUsed(const dtNavMesh* mesh)
{
    if (mesh && GetRuntimeNavMesh() == mesh)
        UnloadNavMesh();
}

void NavMeshManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    Step(time ? time->GetDeltaTime() : 0.0f);
}

void NavMeshManager::Step(float dt)
{
    if (!HasNavMesh())
        return;
    dtNavMesh* sceneMesh = nullptr;
    if (NavMeshSettings* settings = GetNavMeshSettings())
        sceneMesh = settings->GetRuntimeNavMesh();
    const dtNavMesh* mesh = m_Crowd->navMesh();

    // Collected before carving, while the handles still match the tiles they were made for.
    std::vector<TraversalRecord> traversals;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const dtPolyHandle link = m_Agents[i]->GetOffMeshTraversal();
        if (!link)
            continue;
        // The tile slot sits above the polygon bits. With polyBits 8 and tileBits 4, handle 0x2305
        // shifts to 0x23 and masks to slot 3.
        TraversalRecord r{int(i), (link >> mesh->polyBits) & ((1u << mesh->tileBits) - 1u),
                          connectorIndexOf(mesh, link), 0};
        if (r.connector == -1)
            connectorUserValue(mesh, link, &r.userValue);
        // With neither a connector index nor a user value there is nothing to look the link up by
        // later.
        if (r.connector == -1 && r.userValue == 0)
            continue;
        traversals.push_back(r);
    }

    // When tiles were restored, runtime links are cleared from the scene mesh before the link
    // components reset their connections, and agents are told last.
    if (m_Carving && m_Carving->Update())
    {
        if (sceneMesh)
            clearRuntimeLinks(sceneMesh);
        for (OffMeshLink* link : m_Links)
            link->ResetConnection(true);
        for (size_t i = 0; i < m_Agents.size(); ++i)
            m_Agents[i]->OnNavMeshChanged();
    }

    // Runs before the traversals are restored, since those read the connection handles of the link
    // components.
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->UpdateOffMeshLink();

    for (const TraversalRecord& r : traversals)
    {
        if (r.agent >= int(m_Agents.size()))
            continue;
        dtPolyHandle handle = 0;
        // The user value is an object ID. The lookup can give null or an object of another class,
        // so the class is checked before the cast.
        Object* owner = r.userValue ? PPtrToObjectScripting(int32_t(r.userValue)) : nullptr;
        if (owner && owner->IsDerivedFromClass(OffMeshLink::kClassID))
            handle = static_cast<OffMeshLink*>(owner)->GetConnectionHandle();
        else if (r.connector != -1 && int(r.slot) < mesh->tileCapacity)
        {
            const dtMeshTile* tile = mesh->tileAtIndex(int(r.slot));
            // Uses the tile's current salt, so the handle is valid for the tile now in the slot.
            // The connector index counts from offMeshBase: base 40 and connector 2 give polygon
            // 42.
            if (tile->header)
                handle = mesh->encodePolyHandle(tile->salt, r.slot, uint32_t(tile->header->offMeshBase + r.connector));
        }
        // A zero handle means the link could not be found again, and the agent's traversal is left
        // untouched.
        if (handle)
            m_Agents[size_t(r.agent)]->SetOffMeshTraversal(handle);
    }

    // With a zero frame time, carving and links above are still brought up to date, but no agent
    // moves.
    if (dt == 0.0f || !m_Crowd)
        return;
    m_Crowd->update(dt, m_Profiler);
    // Two passes, so every agent has its new state before the first transform is written.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(dt);
}
