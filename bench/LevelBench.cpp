// Building a generated level of 1,000 prefab instances (ten groups of 100) from its level
// data against instantiating the same prefab at the same poses directly, in the same run.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelDataBuilder.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// Each iteration makes the same tree twice, once by LevelDataBuilder from serialized bytes and
// once by InstantiateDirectly, and times each with its own pair of clock readings. MakeLevel is
// the source of both: its in-memory form drives the direct path and its written bytes the builder.
// DestroyGroups runs after each build with the library's timer paused, so neither side starts with
// the other's objects in the scene. Averages per iteration and the ratio of the two are reported
// as counters.
constexpr int kGroups = 10;
constexpr int kPerGroup = 100;

// The library may enter the benchmark function more than once while it chooses an iteration count;
// the static flag lets only the first call start the engine.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

LevelData MakeLevel()
{
    LevelData level;
    for (int g = 0; g < kGroups; ++g)
    {
        LevelNode group;
        group.group = true;
        group.name = "Group" + std::to_string(g);
        group.position = {static_cast<float>(g) * 50.0F, 0.0F, 0.0F};
        for (int i = 0; i < kPerGroup; ++i)
        {
            LevelNode node;
            node.name = "Crate" + std::to_string(i);
            // Child positions already include the group's offset, as InstantiateDirectly applies
            // them in world space. Crate29 of Group2 lies at x = 100 + 14.5 and y = 29 % 7 = 1, is
            // turned by 377 % 360 = 17 degrees and is scaled by 1 + 29 % 3 = 3 in y.
            node.position = {static_cast<float>(g) * 50.0F + static_cast<float>(i) * 0.5F, static_cast<float>(i % 7),
                             0.0F};
            node.rotation = {0.0F, 0.0F, static_cast<float>(i * 13 % 360)};
            node.scale = {1.0F, 1.0F + static_cast<float>(i % 3), 1.0F};
            group.children.push_back(node);
        }
        level.roots.push_back(group);
    }
    return level;
}

// Works by name alone, so it clears up after either way of building as long as the roots are
// called Group0 to Group9, as in MakeLevel. Destroying a group takes its children with it, and
// doing so immediately keeps a leftover from being found by name after the next build.
void DestroyGroups()
{
    for (int g = 0; g < kGroups; ++g)
        ZozezEngine::Object::DestroyImmediate(
            GameObject::Find(Managed::NewString(("Group" + std::to_string(g)).c_str())));
}

// The same tree made by hand: groups, then instances parented first and posed after.
void InstantiateDirectly(const LevelData& level, GameObject* prefab)
{
    for (const LevelNode& groupNode : level.roots)
    {
        GameObject* group = GameObject::New(groupNode.name.c_str());
        ZozezEngine::Transform* parent = group->get_transform();
        // The group is placed while it has no children; moving it afterwards would drag the
        // instances along.
        parent->set_position(Vector3(groupNode.position.x, groupNode.position.y, groupNode.position.z));
        for (const LevelNode& node : groupNode.children)
        {
            auto* instance = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(prefab));
            ZozezEngine::Transform* transform = instance->get_transform();
            transform->set_parent(parent);
            instance->set_name(Managed::NewString(node.name.c_str()));
            // This is a world position, so a crate at x 114.5 under a group at x 100 gets a local
            // x of 14.5.
            transform->set_position(Vector3(node.position.x, node.position.y, node.position.z));
            transform->set_rotation(ZozezEngine::Quaternion::Euler(node.rotation.x, node.rotation.y, node.rotation.z));
            transform->set_localScale(Vector3(node.scale.x, node.scale.y, node.scale.z));
        }
    }
}

void BM_LevelBuildAgainstDirectInstantiation(benchmark::State& state)
{
    StartOnce();
    // The prefab is an ordinary object in the scene, outside the groups, so DestroyGroups leaves
    // it alone between builds.
    GameObject* prefab = GameObject::New("Crate");
    prefab->AddComponent<ZozezEngine::BoxCollider>();
    LevelDataBuilder* builder = GameObject::New("Builder")->AddComponent<LevelDataBuilder>();
    builder->AddPrefab(prefab);
    const LevelData level = MakeLevel();
    // Writing happens once, before the loop, so only reading the bytes counts towards the build
    // time.
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(level);
    auto* data = Managed::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        data->Data()[i] = bytes[i];

    // The library's timer gives one figure for both builds, so each side needs its own total.
    double buildSeconds = 0.0;
    double directSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const bool built = builder->BuildFromBytes(data);
        const auto middle = Clock::now();
        // The clock is read before pausing and again after resuming, which keeps the pause calls
        // and the destruction out of both totals.
        state.PauseTiming();
        DestroyGroups();
        state.ResumeTiming();
        const auto direct = Clock::now();
        InstantiateDirectly(level, prefab);
        const auto end = Clock::now();
        state.PauseTiming();
        DestroyGroups();
        state.ResumeTiming();
        // Checked only after both trees are gone and the timer runs again, so leaving the loop
        // here needs no further clearing up. SkipWithError does not end the loop by itself.
        if (!built)
        {
            state.SkipWithError("the level did not build");
            break;
        }
        buildSeconds += std::chrono::duration<double>(middle - start).count();
        directSeconds += std::chrono::duration<double>(end - direct).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    // Seconds become milliseconds per iteration: 0.5 s over 20 iterations gives 25.
    state.counters["build_ms"] = iterations > 0 ? buildSeconds * 1000.0 / iterations : 0.0;
    state.counters["direct_ms"] = iterations > 0 ? directSeconds * 1000.0 / iterations : 0.0;
    // A failure in the first iteration leaves both totals at zero, and the test avoids dividing 0
    // by 0.
    state.counters["ratio"] = directSeconds > 0.0 ? buildSeconds / directSeconds : 0.0;
    ZozezEngine::Object::DestroyImmediate(builder->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(prefab);
}
BENCHMARK(BM_LevelBuildAgainstDirectInstantiation)->Unit(benchmark::kMillisecond);
} // namespace
