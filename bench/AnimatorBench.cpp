// Animator::UpdateAnimators, first and second pass, for N generic animators (two children
// moved by a two-clip controller) and for N humanoids with feet IK, on every worker of the
// job scheduler. Counters: "ratio" = time with all workers / time on the calling thread
// alone (measured over the same frames before the timed loop), "allocs" = heap allocations
// per frame.

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/Animator/RegisterAnimatorClasses.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"
#include "Runtime/Threads/JobScheduler.h"
#include "tests/Runtime/Motive/Animator/AnimatorFixture.h"
#include "tests/Runtime/Motive/Animator/HumanRigFixture.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace motive;
using namespace motive::testing;

namespace
{
void StartObjectModel()
{
    // Each benchmark reaches this through RunPass, so the flag lets the registration below run
    // once per process. StartRegisteredClasses comes last, after every register call has been
    // made.
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    RegisterAnimationClasses();
    RegisterMotiveAssetClasses();
    RegisterAnimatorClasses();
    StartRegisteredClasses();
}

struct Crowd
{
    TestObjectScope objects;
    // Plain pointers to the Animator components of the roots passed to objects; this vector frees
    // nothing itself.
    std::vector<Animator*> animators;

    Crowd(int count, bool humanoid)
    {
        // Stays null for a generic crowd, and the check before SetAvatar relies on that.
        Avatar* avatar = nullptr;
        HumanFixture human;
        if (humanoid)
            avatar = MakeHumanAvatar(objects, human);
        // Each value list follows the order of the bindings: three floats for A's position, then
        // four for B's rotation with w last. So 0, 0, 0, 1 is no rotation and 0, 0.7, 0, 0.7 is
        // about a quarter turn around Y.
        AnimationClip* walk = MakeClip(objects, {TransformBinding("A", kBindPosition), TransformBinding("B", kBindRotation)},
                                       {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0.7F, 0, 0.7F}, {}, true);
        AnimationClip* run = MakeClip(objects, {TransformBinding("A", kBindPosition)}, {0, 1, 0}, {2, 1, 0}, {}, true);
        // Clips, controller and avatar are built once and shared by the whole crowd, so a larger
        // count adds game objects but no assets.
        AnimatorController* controller = MakeController(objects, {walk, run}, {{{0, 1}}}, humanoid);
        for (int i = 0; i < count; ++i)
        {
            Zozez::GameObject* root = CreateGameObject("Root", "Transform", "Animator", nullptr);
            objects.Keep(root);
            Transform* rootTransform = root->QueryComponent<Transform>();
            // The child names must match the names in the clip bindings above, or the clips have
            // nothing to move.
            for (const char* name : {"A", "B"})
            {
                Zozez::GameObject* child = CreateGameObject(name, "Transform", nullptr);
                objects.Keep(child);
                child->QueryComponent<Transform>()->SetParent(rootTransform, kLocalPositionStays);
            }
            // Uses the same fixture that was handed to MakeHumanAvatar, so that call has to come
            // first.
            if (humanoid)
                MakeHumanBones(objects, root, human);
            Animator* animator = root->QueryComponent<Animator>();
            if (avatar != nullptr)
                animator->SetAvatar(avatar);
            animator->SetRuntimeAnimatorController(controller);
            // The hierarchy, avatar and controller are all in place before the animator is woken;
            // keep this call after them.
            animator->AwakeFromLoad(kAwakeCreatedFromCode);
            animators.push_back(animator);
        }
    }

    void Frame(bool first, bool second)
    {
        Animator::UpdateAnimators(animators.data(), int(animators.size()), 1.0F / 60.0F, first, second, 0.0F);
    }
};

// The order of steps matters: warm up, probe without the scheduler, create it, warm up again,
// probe with it, then run the timed loop. Both probes use the same crowd, so their times can be
// divided.
void RunPass(benchmark::State& state, bool humanoid, bool first)
{
    StartObjectModel();
    Crowd crowd(int(state.range(0)), humanoid);
    // Runs both passes, so first-use work stays out of the probe and a second-pass benchmark has
    // had a first pass before it.
    crowd.Frame(true, true);
    constexpr int kProbe = 20;
    auto time = [&]()
    {
        const auto start = std::chrono::steady_clock::now();
        // Passing first and its negation selects exactly one pass: true gives (true, false), false
        // gives (false, true).
        for (int i = 0; i < kProbe; ++i)
            crowd.Frame(first, !first);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Must be taken before CreateJobScheduler, or it would no longer be the time of the calling
    // thread alone.
    const double single = time();
    CreateJobScheduler();
    crowd.Frame(true, true);
    const double parallel = time();
    // Read after the warm-up and the probe, so their allocations are not counted.
    const long long before = CountedAllocations();
    for (auto _ : state)
        crowd.Frame(first, !first);
    state.counters["allocs"] = double(CountedAllocations() - before) / double(state.iterations());
    // Below 1 the workers help: 0.02 s against 0.04 s gives 0.5. A zero probe time gives 0 instead
    // of a division by zero.
    state.counters["ratio"] = single > 0.0 ? parallel / single : 0.0;
    // Without this the next benchmark would take its single-thread probe with workers already
    // running.
    DestroyJobScheduler();
}

void BM_GenericFirstPass(benchmark::State& state)
{
    RunPass(state, false, true);
}
void BM_GenericSecondPass(benchmark::State& state)
{
    RunPass(state, false, false);
}
void BM_HumanoidFirstPass(benchmark::State& state)
{
    RunPass(state, true, true);
}
void BM_HumanoidSecondPassWithIK(benchmark::State& state)
{
    RunPass(state, true, false);
}
} // namespace

// Each Arg becomes state.range(0), the number of animators in the crowd.
BENCHMARK(BM_GenericFirstPass)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(BM_GenericSecondPass)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(BM_HumanoidFirstPass)->Arg(1)->Arg(20)->Arg(200);
BENCHMARK(BM_HumanoidSecondPassWithIK)->Arg(1)->Arg(20)->Arg(200);
