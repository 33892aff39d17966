// The player with one more managed assembly, "NavigationTests.dll", whose script drives the
// scene's navigation through the engine's native operations inside a real frame loop: it
// sends every agent to the destination its name gives, drops a carving wall across one
// agent's way after half a second, and reports what it measured each second and at the end
// (positions, closest approach of the two head-on agents, link crossings, the worst height
// difference to the terrain, steps into the wall). "--build-data SOURCE OUTPUT" builds a
// Data folder as zozez-data does, with this program's script known.

#include "tests/integration/TestPlayerMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "managed/engine/Debug.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class NavigationDriver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NavigationDriver, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Frames);
    void Update();
    ZZ_METHOD(Update);
};

namespace
{
struct Goal
{
    const char* agent;
    Vector3f target;
};
// Destinations by agent name; x and z only matter, the mesh gives the height.
const Goal kGoals[] = {
    {"Small", Vector3f(28, 0, 20)}, {"Large", Vector3f(4, 0, 20)}, {"Walker", Vector3f(16, 0, 13)},
    {"Jumper", Vector3f(42, 0, 5)},
};
constexpr int kWallFrame = 30;
constexpr int kReportFrame = 900;
const Vector3f kWallAt(16, 1.5f, 8);

struct Measures
{
    float closest = 1e9f;
    float worstHeight = 0.0f;
    int wallSteps = 0;
    bool crossed = false;
};
Measures s_Measures;

void Report(const std::string& line)
{
    ZozezEngine::Debug::Log(Managed::NewString(("Navigation: " + line).c_str()));
}

std::vector<NavMeshAgent*> Agents()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjects(NavMeshAgent::kClassID, &objects, true);
    std::vector<NavMeshAgent*> agents;
    for (Object* o : objects)
        agents.push_back(static_cast<NavMeshAgent*>(o));
    return agents;
}

Transform* TransformOf(Zozez::GameObject* gameObject)
{
    return gameObject ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}

Zozez::GameObject* FindObject(const char* name)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjects(kClassIDGameObject, &objects, true);
    for (Object* o : objects)
        if (std::string(o->GetName()) == name)
            return static_cast<Zozez::GameObject*>(o);
    return nullptr;
}

bool TerrainHeight(const Vector3f& p, float& height)
{
    ITerrainManager* terrains = GetITerrainManager();
    std::vector<Object*> data;
    Object::FindAllDerivedObjects(TerrainData::kClassID, &data, true);
    return terrains && !data.empty() && terrains->SampleWorldHeight(data[0], Vector3f::zero, p, height);
}

std::string Format(const char* format, float a, float b, float c)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}
} // namespace

void NavigationDriver::Update()
{
    ++m_Frames;
    const std::vector<NavMeshAgent*> agents = Agents();
    std::map<std::string, NavMeshAgent*> byName;
    for (NavMeshAgent* agent : agents)
        byName[agent->GetGameObjectPtr()->GetName()] = agent;
    if (m_Frames == 1)
        for (const Goal& goal : kGoals)
            if (NavMeshAgent* agent = byName[goal.agent])
                Report(std::string("destination ") + goal.agent + (agent->SetDestination(goal.target) ? " set" : " refused"));
    if (m_Frames == kWallFrame)
        if (Transform* wall = TransformOf(FindObject("Wall")))
            wall->SetPosition(kWallAt);

    NavMeshAgent* small = byName["Small"];
    NavMeshAgent* large = byName["Large"];
    if (small && large)
    {
        const Vector3f a = TransformOf(small->GetGameObjectPtr())->GetPosition();
        const Vector3f b = TransformOf(large->GetGameObjectPtr())->GetPosition();
        const float gap = std::hypot(a.x - b.x, a.z - b.z) - small->m_Radius - large->m_Radius;
        s_Measures.closest = std::fmin(s_Measures.closest, gap);
        float h;
        if (TerrainHeight(a, h))
            s_Measures.worstHeight = std::fmax(s_Measures.worstHeight, std::fabs(a.y - h));
    }
    if (NavMeshAgent* walker = byName["Walker"]; walker && m_Frames > kWallFrame + 2)
    {
        const Vector3f p = TransformOf(walker->GetGameObjectPtr())->GetPosition();
        // The wall's box (8 x 0.5 m) with the walker's radius around it.
        if (std::fabs(p.x - kWallAt.x) < 4.0f + 0.2f && std::fabs(p.z - kWallAt.z) < 0.25f + 0.2f)
            ++s_Measures.wallSteps;
    }
    if (NavMeshAgent* jumper = byName["Jumper"])
    {
        std::vector<::Object*> links;
        ::Object::FindAllDerivedObjects(OffMeshLink::kClassID, &links, true);
        for (::Object* link : links)
        {
            const dtPolyHandle handle = static_cast<OffMeshLink*>(link)->GetConnectionHandle();
            s_Measures.crossed = s_Measures.crossed || (handle != 0 && jumper->GetOffMeshTraversal() == handle);
        }
    }

    if (m_Frames != kReportFrame)
        return;
    for (const Goal& goal : kGoals)
        if (NavMeshAgent* agent = byName[goal.agent])
        {
            const Vector3f p = TransformOf(agent->GetGameObjectPtr())->GetPosition();
            Report(std::string(goal.agent) + Format(" at %.3f %.3f %.3f", p.x, p.y, p.z) +
                   Format(" off %.3f remaining %.3f stopped %.0f", std::hypot(p.x - goal.target.x, p.z - goal.target.z),
                          agent->GetRemainingDistance(), agent->IsStopped() ? 1.0f : 0.0f));
        }
    Report(Format("closest gap %.3f", s_Measures.closest, 0, 0));
    Report(Format("worst terrain height %.4f", s_Measures.worstHeight, 0, 0));
    Report(Format("wall steps %.0f", float(s_Measures.wallSteps), 0, 0));
    Report(std::string("link crossed ") + (s_Measures.crossed ? "yes" : "no"));
}

namespace
{
void RegisterNavigationTestAssembly()
{
    Managed::Image* image = Managed::CreateImage("NavigationTests.dll");
    Managed::RegisterClass<NavigationDriver>(image);
}
} // namespace

int main(int argc, char** argv)
{
    return RunTestPlayer(argc, argv, &RegisterNavigationTestAssembly);
}
