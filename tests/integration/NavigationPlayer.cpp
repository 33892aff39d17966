// The player with one more managed assembly, "NavigationTests.dll", whose script drives the
// scene's navigation through the script interface (ZozezEngine.NavMeshAgent, Transform,
// NavMesh) inside a real frame loop: it sends every agent to the destination its name gives,
// drops a carving wall across one agent's way after half a second, and reports what it
// measured each second and at the end (positions, closest approach of the two head-on agents,
// link crossings, the worst height difference to the terrain, steps into the wall, a layer's
// cost). "--build-data SOURCE OUTPUT" builds a Data folder as zozez-data does, with this
// program's script known.

#include "tests/integration/TestPlayerMain.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "managed/engine/Debug.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Navigation.h"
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

using ScriptAgent = ZozezEngine::NavMeshAgent;

// The scripts' agents by their game objects' names.
std::map<std::string, ScriptAgent*> AgentsByName()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjects(NavMeshAgent::kClassID, &objects, true);
    std::map<std::string, ScriptAgent*> agents;
    for (Object* o : objects)
        agents[static_cast<NavMeshAgent*>(o)->GetGameObjectPtr()->GetName()] =
            reinterpret_cast<ScriptAgent*>(ScriptingWrapperFor(o));
    return agents;
}

NavMeshAgent* NativeOf(ScriptAgent* agent)
{
    return agent ? static_cast<NavMeshAgent*>(Object::IDToPointer(agent->GetInstanceID())) : nullptr;
}

Vector3f PositionOf(ScriptAgent* agent)
{
    const ZozezEngine::Vector3 p = agent->get_transform()->get_position();
    return Vector3f(p.x, p.y, p.z);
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
    std::map<std::string, ScriptAgent*> byName = AgentsByName();
    if (m_Frames == 1)
        for (const Goal& goal : kGoals)
            if (ScriptAgent* agent = byName[goal.agent])
            {
                const ZozezEngine::Vector3 target{goal.target.x, goal.target.y, goal.target.z};
                Report(std::string("destination ") + goal.agent + (agent->SetDestination(target) ? " set" : " refused"));
            }
    if (m_Frames == kWallFrame)
        if (Transform* wall = TransformOf(FindObject("Wall")))
            reinterpret_cast<ZozezEngine::Transform*>(ScriptingWrapperFor(wall))
                ->set_position(ZozezEngine::Vector3{kWallAt.x, kWallAt.y, kWallAt.z});

    ScriptAgent* small = byName["Small"];
    ScriptAgent* large = byName["Large"];
    if (small && large)
    {
        const Vector3f a = PositionOf(small);
        const Vector3f b = PositionOf(large);
        const float gap = std::hypot(a.x - b.x, a.z - b.z) - small->get_radius() - large->get_radius();
        s_Measures.closest = std::fmin(s_Measures.closest, gap);
        float h;
        if (TerrainHeight(a, h))
            s_Measures.worstHeight = std::fmax(s_Measures.worstHeight, std::fabs(a.y - h));
    }
    if (ScriptAgent* walker = byName["Walker"]; walker && m_Frames > kWallFrame + 2)
    {
        const Vector3f p = PositionOf(walker);
        // The wall's box (8 x 0.5 m) with the walker's radius around it.
        if (std::fabs(p.x - kWallAt.x) < 4.0f + 0.2f && std::fabs(p.z - kWallAt.z) < 0.25f + 0.2f)
            ++s_Measures.wallSteps;
    }
    if (NavMeshAgent* jumper = NativeOf(byName["Jumper"]))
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
        if (ScriptAgent* agent = byName[goal.agent])
        {
            const Vector3f p = PositionOf(agent);
            Report(std::string(goal.agent) + Format(" at %.3f %.3f %.3f", p.x, p.y, p.z) +
                   Format(" off %.3f remaining %.3f stopped %.0f", std::hypot(p.x - goal.target.x, p.z - goal.target.z),
                          agent->get_remainingDistance(), NativeOf(agent)->IsStopped() ? 1.0f : 0.0f));
        }
    Report(Format("closest gap %.3f", s_Measures.closest, 0, 0));
    Report(Format("worst terrain height %.4f", s_Measures.worstHeight, 0, 0));
    Report(Format("wall steps %.0f", float(s_Measures.wallSteps), 0, 0));
    Report(std::string("link crossed ") + (s_Measures.crossed ? "yes" : "no"));
    Report(Format("jump layer cost %.1f", ZozezEngine::NavMesh::GetLayerCost(2), 0, 0));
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
