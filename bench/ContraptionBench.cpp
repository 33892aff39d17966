// The contraption's run start and running frame against their raw baselines in the same
// run: Clone plus CreateDataset of a 20, 100 and 300 part build against the same engine work
// done directly (the hierarchy instantiated, then the bodies, fixed joints and collider
// copies the run start made, in the order it made them), and the teardown of each copy (not
// in the timed run start); and the script work of one frame of
// a running 100-part contraption (its own update and every part's update) against one
// physics step of the same scene.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/EffectPool.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Joint.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ScriptableObject.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

void Start()
{
    GameBench::Start(&GameBench::SetJointStrengths);
}

using GameBench::Seconds;

Contraption* Build(int parts)
{
    return GameBench::BuildFrames(parts);
}

using ZozezEngine::BoxCollider;
using ZozezEngine::Component;
using ZozezEngine::FixedJoint;
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::LayerMask;
using ZozezEngine::Object;
using ZozezEngine::PhysicMaterial;
using ZozezEngine::Quaternion;
using ZozezEngine::Rigidbody;
using ZozezEngine::RigidbodyConstraints;
using ZozezEngine::RigidbodyInterpolation;
using ZozezEngine::SphereCollider;
using ZozezEngine::Transform;
using ZozezEngine::TypeOf;
using ZozezEngine::Vector3;

// The components of the type in the hierarchy, depth first in child order (the run start's
// own part search).
Managed::Array<Component*>* InHierarchy(GameObject* root, System::Type* type)
{
    return root->GetComponentsInternal(type, false, true, false, false);
}

// What a run start made in its copy of the build: the fixed joints by part index (the
// parts in hierarchy order), in the order they were made, with the settings it gave the
// bodies, the joints and the collider copies.
struct RunRecipe
{
    struct Join
    {
        int32_t part;
        int32_t other;
        float breakForce;
    };
    std::vector<Join> joins;
    std::vector<RigidbodyConstraints> constraints;
    std::vector<float> masses;
    // Each part's collider copy: a sphere, or a box of the part's box collider's size.
    std::vector<bool> sphereCopies;
    int32_t copyLayer = 0;
    PhysicMaterial* copyMaterial = nullptr;
};

RunRecipe ReadRecipe(Contraption* running)
{
    RunRecipe recipe;
    Managed::Array<Component*>* parts = InHierarchy(running->get_gameObject(), TypeOf<ContraptionPart>());
    std::unordered_map<GameObject*, int32_t> index;
    for (int32_t i = 0; i < parts->Length(); ++i)
        index[(*parts)[i]->get_gameObject()] = i;
    for (int32_t i = 0; i < parts->Length(); ++i)
    {
        GameObject* part = (*parts)[i]->get_gameObject();
        Rigidbody* body = part->GetComponent<Rigidbody>();
        recipe.constraints.push_back(body->get_constraints());
        recipe.masses.push_back(body->get_mass());
        Managed::Array<Component*>* joints = part->GetComponentsInternal(TypeOf<FixedJoint>(), false, false, true, false);
        for (int32_t j = 0; joints != nullptr && j < joints->Length(); ++j)
        {
            auto* joint = static_cast<FixedJoint*>((*joints)[j]);
            recipe.joins.push_back({i, index.at(joint->get_connectedBody()->get_gameObject()), joint->get_breakForce()});
        }
        Transform* copy = part->get_transform()->GetChild(part->get_transform()->get_childCount() - 1);
        recipe.copyLayer = copy->get_gameObject()->get_layer();
        auto* made = copy->get_gameObject()->GetComponent<ZozezEngine::Collider>();
        recipe.sphereCopies.push_back(Managed::IsInstance<SphereCollider>(made));
        recipe.copyMaterial = made->get_sharedMaterial();
    }
    return recipe;
}

void CopyActiveStates(GameObject* source, GameObject* copy)
{
    copy->SetActive(source->get_activeSelf());
    for (int32_t i = 0; i < source->get_transform()->get_childCount(); ++i)
        CopyActiveStates(source->get_transform()->GetChild(i)->get_gameObject(),
                         copy->get_transform()->GetChild(i)->get_gameObject());
}

// The engine work of a run start without the game's: the build copied, the root body let go,
// every part tagged, given its body and its fixed joints, and its collider copy made and
// remade as the run start's two passes over the copies do.
GameObject* RunStartDirectly(GameObject* built, const RunRecipe& recipe)
{
    auto* copy = static_cast<GameObject*>(Object::Instantiate(built));
    CopyActiveStates(built, copy);
    Rigidbody* root = copy->GetComponent<Rigidbody>();
    root->set_isKinematic(false);
    root->set_useGravity(false);
    root->set_interpolation(RigidbodyInterpolation::Interpolate);
    Managed::Array<Component*>* parts = InHierarchy(copy, TypeOf<ContraptionPart>());
    System::String* tag = Managed::NewString(ContraptionNames::kRunningPartTag);
    for (int32_t i = 0; i < parts->Length(); ++i)
        (*parts)[i]->get_gameObject()->set_tag(tag);
    const int32_t playLayer = LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kPlayLayer));
    const auto prepare = [&](int32_t i) {
        GameObject* part = (*parts)[i]->get_gameObject();
        Rigidbody* body = part->GetComponent<Rigidbody>();
        if (!IsAlive(body))
            body = part->AddComponent<Rigidbody>();
        body->set_constraints(recipe.constraints[static_cast<size_t>(i)]);
        body->set_mass(recipe.masses[static_cast<size_t>(i)]);
        body->set_drag(0.2F);
        body->set_angularDrag(0.05F);
        body->set_useGravity(true);
        body->set_interpolation(RigidbodyInterpolation::Interpolate);
        part->set_layer(playLayer);
        return body;
    };
    size_t join = 0;
    for (int32_t i = 0; i < parts->Length(); ++i)
    {
        prepare(i);
        for (; join < recipe.joins.size() && recipe.joins[join].part == i; ++join)
        {
            Rigidbody* other = prepare(recipe.joins[join].other);
            auto* joint = (*parts)[i]->get_gameObject()->AddComponent<FixedJoint>();
            joint->set_connectedBody(other);
            joint->set_breakForce(recipe.joins[join].breakForce);
        }
    }
    const std::string name = std::string(ContraptionNames::kCopyNamePrefix) + "0";
    for (int32_t i = 0; i < parts->Length(); ++i)
    {
        GameObject* copyObject = GameObject::New(name.c_str());
        Transform* transform = copyObject->get_transform();
        transform->set_parent((*parts)[i]->get_transform());
        transform->set_localPosition(Vector3::get_zero());
        transform->set_localRotation(Quaternion::get_identity());
        transform->set_localScale(Vector3::get_one());
        copyObject->set_layer(recipe.copyLayer);
        auto* source = (*parts)[i]->get_gameObject()->GetComponent<BoxCollider>();
        if (recipe.sphereCopies[static_cast<size_t>(i)])
        {
            Object::DestroyImmediate(copyObject->AddComponent<SphereCollider>());
            auto* sphere = copyObject->AddComponent<SphereCollider>();
            sphere->set_radius(0.5F);
            sphere->set_center(Vector3::get_zero());
            sphere->set_sharedMaterial(recipe.copyMaterial);
        }
        else
        {
            Object::DestroyImmediate(copyObject->AddComponent<BoxCollider>());
            auto* box = copyObject->AddComponent<BoxCollider>();
            box->set_size(source->get_size());
            box->set_center(source->get_center());
            box->set_sharedMaterial(recipe.copyMaterial);
        }
    }
    return copy;
}

// Bodies, fixed joints, sphere and box colliders in the hierarchy.
std::vector<int32_t> MadeCounts(GameObject* root)
{
    std::vector<int32_t> counts;
    for (System::Type* type : {TypeOf<Rigidbody>(), TypeOf<FixedJoint>(), TypeOf<SphereCollider>(), TypeOf<BoxCollider>()})
    {
        Managed::Array<Component*>* found = InHierarchy(root, type);
        counts.push_back(found != nullptr ? found->Length() : 0);
    }
    return counts;
}

void BM_RunStartAgainstSameWork(benchmark::State& state)
{
    Start();
    const int parts = static_cast<int>(state.range(0));
    Contraption* built = Build(parts);
    GameObject* builtObject = built->get_gameObject();
    Contraption* first = built->Clone();
    first->CreateDataset();
    const RunRecipe recipe = ReadRecipe(first);
    const std::vector<int32_t> made = MadeCounts(first->get_gameObject());
    Object::DestroyImmediate(first->get_gameObject());
    GameObject* direct = RunStartDirectly(builtObject, recipe);
    const bool same = MadeCounts(direct) == made;
    Object::DestroyImmediate(direct);
    if (!same)
    {
        state.SkipWithError("the direct run start made other bodies, joints or colliders");
        return;
    }
    double runSeconds = 0.0;
    double directSeconds = 0.0;
    double teardownSeconds = 0.0;
    double directTeardownSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        Contraption* running = built->Clone();
        running->CreateDataset();
        const double run = Seconds(begin);
        runSeconds += run;
        begin = Clock::now();
        Object::DestroyImmediate(running->get_gameObject());
        teardownSeconds += Seconds(begin);

        begin = Clock::now();
        GameObject* copy = RunStartDirectly(builtObject, recipe);
        directSeconds += Seconds(begin);
        begin = Clock::now();
        Object::DestroyImmediate(copy);
        directTeardownSeconds += Seconds(begin);
        state.SetIterationTime(run);
    }
    Object::DestroyImmediate(builtObject);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["run_start_us_per_part"] = runSeconds / iterations / parts * 1e6;
    state.counters["direct_us_per_part"] = directSeconds / iterations / parts * 1e6;
    state.counters["run_start_over_direct"] = runSeconds / directSeconds;
    // The running copy destroyed, against the directly made copy destroyed (the same bodies,
    // joints and colliders).
    state.counters["teardown_us_per_part"] = teardownSeconds / iterations / parts * 1e6;
    state.counters["direct_teardown_us_per_part"] = directTeardownSeconds / iterations / parts * 1e6;
}
BENCHMARK(BM_RunStartAgainstSameWork)->Arg(20)->Arg(100)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameScriptsAgainstPhysicsStep(benchmark::State& state)
{
    Start();
    Contraption* built = Build(100);
    Contraption* running = built->Clone();
    built->SetHierarchyActive(false);
    running->CreateDataset();
    PhysicsManager& physics = GetPhysicsManager();
    double scriptSeconds = 0.0;
    double physicsSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        running->Update();
        for (ContraptionPart* part : *running->get_Parts())
            part->Update();
        scriptSeconds += Seconds(begin);

        begin = Clock::now();
        physics.Simulate(0.02F);
        physicsSeconds += Seconds(begin);
    }
    Object::DestroyImmediate(running->get_gameObject());
    Object::DestroyImmediate(built->get_gameObject());
    state.counters["scripts_over_physics"] = scriptSeconds / physicsSeconds;
}
BENCHMARK(BM_FrameScriptsAgainstPhysicsStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
