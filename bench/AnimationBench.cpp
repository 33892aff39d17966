// Legacy animation: sampling S states x C position curves through the Animation component
// (binding table, layered weights, blend, transform writes) against evaluating the same
// curves directly and summing by weight, across the 32-state mask limit; and a rebind
// (curve identifiers hashed and bound under the root) followed by a sample against the
// sample alone. Counter "ratio" = engine time / baseline time.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void StartObjectModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    RegisterAnimationClasses();
    StartRegisteredClasses();
}

// A root with C children, S clips each moving every child along a 4-key curve.
struct Scene
{
    Zozez::GameObject* root = nullptr;
    std::vector<Zozez::GameObject*> children;
    std::vector<AnimationClip*> clips;
    Animation* animation = nullptr;

    Scene(int states, int curves)
    {
        root = CreateGameObject("Root", "Transform", "Animation", nullptr);
        Transform* rootTransform = root->QueryComponent<Transform>();
        for (int c = 0; c < curves; ++c)
        {
            Zozez::GameObject* child = CreateGameObject(("c" + std::to_string(c)).c_str(), "Transform", nullptr);
            child->QueryComponent<Transform>()->SetParent(rootTransform, kLocalPositionStays);
            children.push_back(child);
        }
        animation = root->QueryComponent<Animation>();
        for (int s = 0; s < states; ++s)
        {
            auto* clip = static_cast<AnimationClip*>(Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            clip->Reset();
            clip->SetName(("s" + std::to_string(s)).c_str());
            clip->SetWrapMode(kWrapLoop);
            for (int c = 0; c < curves; ++c)
            {
                Vector3Curve curve;
                curve.path = "c" + std::to_string(c);
                for (int k = 0; k < 4; ++k)
                    curve.curve.AddKey(KeyframeTpl<Vector3f>(float(k) * 0.5F, Vector3f(float(s + k), float(c), 0)));
                clip->GetPositionCurves().push_back(curve);
            }
            clip->ClipWasModified();
            clips.push_back(clip);
            animation->AddClip(*clip, clip->GetName());
        }
        for (int s = 0; s < animation->GetStateCount(); ++s)
        {
            AnimationState* state = animation->GetStateAtIndex(s);
            state->SetEnabled(true, 0.0);
            state->SetWeight(1.0F / float(states));
        }
        animation->Sample(); // first bind
    }
    ~Scene()
    {
        DestroyObjectHighLevel(root); // with its children
        for (AnimationClip* clip : clips)
            DestroyObjectHighLevel(clip);
    }
};

// Args: states, curves per state.
void BM_SampleStates(benchmark::State& state)
{
    StartObjectModel();
    const int states = int(state.range(0));
    const int curves = int(state.range(1));
    Scene scene(states, curves);
    float time = 0.0F;
    Vector3f sink = Vector3f::zero;
    TimeSideBySide(
        state,
        [&] {
            time = time > 1.4F ? 0.0F : time + 0.01F;
            for (int s = 0; s < states; ++s)
                scene.animation->GetStateAtIndex(s)->SetTime(time);
            scene.animation->Sample();
        },
        [&] {
            for (int c = 0; c < curves; ++c)
            {
                Vector3f sum = Vector3f::zero;
                for (int s = 0; s < states; ++s)
                    sum += scene.clips[size_t(s)]->GetPositionCurves()[size_t(c)].curve.EvaluateClamp(time) *
                           (1.0F / float(states));
                sink += sum;
            }
            benchmark::DoNotOptimize(sink);
        });
    state.counters["curves_sampled"] = double(states) * double(curves);
}
BENCHMARK(BM_SampleStates)->Args({1, 64})->Args({8, 64})->Args({32, 16})->Args({32, 64})->Args({33, 64});

// Args: states, curves per state. A rebind and a sample against a sample alone.
void BM_Rebind(benchmark::State& state)
{
    StartObjectModel();
    const int states = int(state.range(0));
    const int curves = int(state.range(1));
    Scene scene(states, curves);
    TimeSideBySide(
        state,
        [&] {
            // A clip change asks every state playing it to rebind.
            scene.clips[0]->ClipWasModified();
            scene.animation->Sample();
        },
        [&] { scene.animation->Sample(); });
}
BENCHMARK(BM_Rebind)->Args({4, 16})->Args({4, 64})->Args({16, 64});
} // namespace

