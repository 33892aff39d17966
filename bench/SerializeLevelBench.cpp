// Level loading, instantiation and destruction, each against a raw baseline in the same run.
// BM_LevelLoad: a generated level of 10^4 objects (5,000 scene nodes plus 5,000 shared-asset
// nodes) loaded through the preload queue while the main thread steps frames; counters
// "thread_objects_per_s" (objects read per second of the operation), "worst_frame_ms" (the
// longest main-thread frame step while the shared assets were integrated), and the baseline
// "main_objects_per_s" of the same files loaded on the main thread object by object; "ratio"
// = thread rate / main-thread rate. BM_CloneHierarchy: a 100-object hierarchy (game objects
// with a transform and a reference component) cloned, against producing and linking the same
// objects without copying state; "ratio" = clone time / raw time. BM_DestroyHierarchy: a
// 1,000-object hierarchy destroyed through the high-level destruction, against deleting the
// same objects one by one through the registry; "ratio" = destruction time / raw time.

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadLevelOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>
#include <string>
#include <vector>

namespace
{
using BenchClock = std::chrono::steady_clock;
constexpr int kSceneNodes = 5000;
constexpr int kSharedNodes = 5000;

std::vector<int32_t> s_LevelObjects;

void KeepLevelObjects(AwakeFromLoadQueue& queue)
{
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
            s_LevelObjects.push_back(item.instanceID);
    queue.RegisterObjects();
    queue.AwakeInOrder(kAwakeLoadedThreaded);
}

// The level's files, in a folder of this process under the temporary folder, removed at exit.
struct LevelFolder
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zozez-level-bench-" + std::to_string(::getpid()));
    ~LevelFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const TestLevelFiles& LevelFiles()
{
    static LevelFolder levelFolder;
    static TestLevelFiles files = [] {
        StartSerializeTestEngine();
        const std::string folder = levelFolder.path.string();
        CreateDirectoryRecursive(folder);
        SetSerializeTestBaseFolder(folder);
        GetLoadingHooks().loadLevelOnMainThread = [](int, const std::string&, AwakeFromLoadQueue& queue) {
            KeepLevelObjects(queue);
        };
        return WriteTestLevel(folder, "bench_", kSceneNodes, kSharedNodes);
    }();
    return files;
}

// Every object of the three files that is alive, and the level's scene objects, go.
void UnloadEverything(const TestLevelFiles& files)
{
    PersistentManager& manager = *GetPersistentManager();
    std::set<int32_t> loaded;
    for (const std::string* path : {&files.level, &files.shared, &files.preloaded})
        manager.CollectLoadedIDsOfFile(*path, loaded);
    loaded.insert(s_LevelObjects.begin(), s_LevelObjects.end());
    s_LevelObjects.clear();
    for (int32_t id : loaded)
        if (Object* object = Object::IDToPointer(id))
            if (!object->IsDerivedFromClass(kClassIDComponent) && !object->IsDerivedFromClass(kClassIDGameObject))
                Object::UnregisterObject(object);
    manager.UnloadUnusedSerializedFiles();
}

void BM_LevelLoad(benchmark::State& state)
{
    const TestLevelFiles& files = LevelFiles();
    PersistentManager& manager = *GetPersistentManager();
    const double objects = kSceneNodes + kSharedNodes;
    double threadSeconds = 0, mainSeconds = 0, worstFrame = 0;
    for (auto _ : state)
    {
        const BenchClock::time_point t0 = BenchClock::now();
        PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(files.level, files.shared, 0, 0, false);
        while (!operation->IsDone())
        {
            const BenchClock::time_point frame = BenchClock::now();
            GetPreloadManager().FrameStep();
            const double frameSeconds = std::chrono::duration<double>(BenchClock::now() - frame).count();
            if (manager.IsIntegrationAllowed() || manager.HasThreadLoadedObjects())
                worstFrame = std::max(worstFrame, frameSeconds);
        }
        threadSeconds += std::chrono::duration<double>(BenchClock::now() - t0).count();
        operation->Release();
        state.PauseTiming();
        UnloadEverything(files);
        state.ResumeTiming();

        // Baseline: the same objects read and awakened on the main thread one by one.
        const BenchClock::time_point t1 = BenchClock::now();
        for (int i = 0; i < kSharedNodes; ++i)
            benchmark::DoNotOptimize(PPtrToObject(manager.InstanceIDForPathAndLocalID(files.shared, 2 + i)));
        for (int i = 0; i < kSceneNodes; ++i)
            benchmark::DoNotOptimize(
                PPtrToObject(manager.InstanceIDForPathAndLocalID(files.level, kTestLevelFirstNodeLocalID + i)));
        mainSeconds += std::chrono::duration<double>(BenchClock::now() - t1).count();
        state.PauseTiming();
        UnloadEverything(files);
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["thread_objects_per_s"] = objects * rounds / threadSeconds;
    state.counters["main_objects_per_s"] = objects * rounds / mainSeconds;
    state.counters["worst_frame_ms"] = worstFrame * 1000.0;
    state.counters["ratio"] = mainSeconds / threadSeconds;
}

// A hierarchy of `count` game objects: each has a transform and a link to the one before.
Zozez::GameObject* MakeHierarchy(int count)
{
    Zozez::GameObject* root = nullptr;
    Zozez::GameObject* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        auto* gameObject = MakeTestObject<Zozez::GameObject>();
        auto* transform = MakeTestObject<Transform>();
        auto* link = MakeTestObject<TestLink>();
        gameObject->AppendComponentEntry(*transform);
        gameObject->AppendComponentEntry(*link);
        link->m_Target = previous;
        if (root == nullptr)
            root = gameObject;
        else
            transform->SetParent(static_cast<Transform*>(root->GetTransform()), kDisableTransformNotifications);
        previous = gameObject;
    }
    return root;
}

void BM_CloneHierarchy(benchmark::State& state)
{
    LevelFiles();
    const int count = static_cast<int>(state.range(0));
    Zozez::GameObject* source = MakeHierarchy(count);
    double cloneSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        const BenchClock::time_point t0 = BenchClock::now();
        Object* clone = CloneObject(*source);
        const BenchClock::time_point t1 = BenchClock::now();
        Zozez::GameObject* raw = MakeHierarchy(count);
        const BenchClock::time_point t2 = BenchClock::now();
        cloneSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        DestroyGameObjectHierarchy(*static_cast<Zozez::GameObject*>(clone));
        DestroyGameObjectHierarchy(*raw);
        state.ResumeTiming();
    }
    DestroyGameObjectHierarchy(*source);
    state.counters["ratio"] = cloneSeconds / rawSeconds;
}

void BM_DestroyHierarchy(benchmark::State& state)
{
    LevelFiles();
    const int count = static_cast<int>(state.range(0));
    double destroySeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Zozez::GameObject* hierarchy = MakeHierarchy(count);
        Zozez::GameObject* raw = MakeHierarchy(count);
        std::vector<Object*> rawObjects;
        Transform* rawRoot = static_cast<Transform*>(raw->GetTransform());
        for (int i = 0; i < rawRoot->GetChildrenCount(); ++i)
        {
            Zozez::GameObject* child = rawRoot->GetChild(i)->GetGameObjectPtr();
            for (int c = 0; c < child->GetComponentCount(); ++c)
                rawObjects.push_back(child->GetComponentAt(c));
            rawObjects.push_back(child);
        }
        for (int c = 0; c < raw->GetComponentCount(); ++c)
            rawObjects.push_back(raw->GetComponentAt(c));
        rawObjects.push_back(raw);
        state.ResumeTiming();

        const BenchClock::time_point t0 = BenchClock::now();
        DestroyGameObjectHierarchy(*hierarchy);
        const BenchClock::time_point t1 = BenchClock::now();
        for (Object* object : rawObjects)
            Object::UnregisterObject(object);
        const BenchClock::time_point t2 = BenchClock::now();
        destroySeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = destroySeconds / rawSeconds;
}
} // namespace

BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloneHierarchy)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyHierarchy)->Arg(1000)->Unit(benchmark::kMicrosecond);
