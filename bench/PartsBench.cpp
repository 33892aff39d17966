// The part families' physics-step scripts against the physics step itself, in the same run:
// a 100-part vehicle with 20 motor wheels and 10 propellers, all switched on, over a flat
// ground; and a contraption of 8 ropes and 20 balloons. Each iteration runs every part's
// physics-step script once, then one physics step.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "game/core/EffectPool.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/parts/MotorWheelPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PropellerPart.h"
#include "game/core/parts/RopeLine.h"
#include "game/core/parts/RopePart.h"
#include "game/core/parts/TetheredPart.h"
#include "game/flow/GameFlow.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>

namespace
{
using Clock = std::chrono::steady_clock;
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// Both benchmarks hand this to GameBench::Start as the scene preparation, ahead of building their
// contraptions. It fills in the joint strengths and puts down the ground that the parts are
// simulated over.
void SetUp(GameData& data)
{
    // All five strengths get the same large value, so the result does not depend on which of them
    // a joint uses.
    data.jointStrength0 = 1.0e6F;
    data.jointStrength1 = 1.0e6F;
    data.jointStrength2 = 1.0e6F;
    data.jointStrength3 = 1.0e6F;
    data.jointStrength4 = 1.0e6F;
    GameObject* ground = GameObject::New("ground");
    ground->set_layer(8);
    ground->get_transform()->set_position(Vector3(0.0F, -2.0F, 0.0F));
    // The box is 1 high around y = -2, so its upper face lies at y = -1.5. It reaches from x =
    // -200 to x = 200, which leaves a moving vehicle plenty of ground.
    ground->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(400.0F, 1.0F, 4.0F));
}

using GameBench::Seconds;

// Returns the object still inactive. The caller adds the part component, sets its fields and only
// then activates the object, so activation finds the part configured.
GameObject* PartObject(bool sphere)
{
    GameObject* object = GameObject::New("part");
    object->SetActive(false);
    object->set_layer(11);
    if (sphere)
        object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
    else
        object->AddComponent<ZozezEngine::BoxCollider>();
    // Every part gets exactly one child, frames included. BuildVehicle relies on this when it
    // takes GetChild(0) as a propeller's blade.
    GameObject* child = GameObject::New(sphere ? PartNames::kWheelVisual : "blade");
    child->get_transform()->set_parent(object->get_transform());
    return object;
}

// Ten columns: a bottom row of 20 motor wheels (two per column), a row of propellers, and
// frames above up to 100 parts with the central part on top.
Contraption* BuildVehicle()
{
    GameObject* root = GameObject::New("bench vehicle");
    root->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    auto* contraption = root->AddComponent<Contraption>();
    for (int i = 0; i < 100; ++i)
    {
        // Twenty columns by five rows, filled row by row: i = 47 gives x = 7, y = 2. Row 0
        // therefore holds i = 0 to 19, the wheels, which are also the only parts with sphere
        // colliders.
        const int x = i % 20;
        const int y = i / 20;
        ContraptionPart* part = nullptr;
        GameObject* object = PartObject(y == 0);
        if (y == 0)
        {
            auto* wheel = object->AddComponent<MotorWheelPart>();
            wheel->forceFactor = 30.0F;
            part = wheel;
        }
        else if (y == 1 && x % 2 == 0)
        {
            auto* propeller = object->AddComponent<PropellerPart>();
            propeller->blade = object->get_transform()->GetChild(0);
            propeller->forceFactor = 20.0F;
            propeller->speedFactor = 8.0F;
            propeller->directionOffset = 1;
            part = propeller;
        }
        else
        {
            part = object->AddComponent<ContraptionPart>();
            // Index 99 is the last cell, x = 19, y = 4, and becomes the central part. Index 50, at
            // x = 10, y = 2, is the one part given a non-zero power here.
            part->partType = i == 99 ? ContraptionPart::kTypeCentral : ContraptionPart::kTypeFrame;
            part->power = i == 50 ? 40.0F : 0.0F;
        }
        part->connectionKind = y == 0 ? 2 : 1;
        object->SetActive(true);
        contraption->PlacePart(x, y, part, false);
    }
    return contraption;
}

// Runs the state's iterations: the scripts once, then one physics step; the script time
// over the physics time.
template <class Scripts> double ScriptsOverPhysics(benchmark::State& state, Scripts scripts)
{
    // The ratio is total script time over total physics time, not a mean of per-iteration ratios,
    // so 2 ms of scripts and 8 ms of physics give 0.25. The benchmark's own reported time covers
    // both halves together, which is why the split is measured by hand.
    PhysicsManager& physics = GetPhysicsManager();
    double scriptSeconds = 0.0;
    double physicsSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        // The scripts come before the step, so what they change on the bodies is already in place
        // when Simulate runs.
        scripts();
        scriptSeconds += Seconds(begin);

        begin = Clock::now();
        physics.Simulate(0.02F);
        physicsSeconds += Seconds(begin);
    }
    return scriptSeconds / physicsSeconds;
}

// The built vehicle serves only as a template. Its clone is the one that gets a dataset, has its
// parts switched on and is simulated, while the original stays deactivated until both are
// destroyed at the end.
void BM_PartScriptsAgainstPhysicsStep(benchmark::State& state)
{
    GameBench::Start(&SetUp);
    Contraption* built = BuildVehicle();
    Contraption* running = built->Clone();
    // Without this the original's objects would stay active in the same scene as the clone's.
    built->SetHierarchyActive(false);
    running->CreateDataset();
    for (ContraptionPart* part : *running->get_Parts())
        if (part->CanBeEnabled())
            part->SetEnabled(true);
    const double ratio = ScriptsOverPhysics(state,
                                            [running]
                                            {
                                                for (ContraptionPart* part : *running->get_Parts())
                                                {
                                                    // As gives null for a part of another type, so
                                                    // frames and the central part run no script here.
                                                    // Walking the list and the failed casts still count
                                                    // as script time.
                                                    if (auto* wheel = Managed::As<MotorWheelPart>(part))
                                                        wheel->FixedUpdate();
                                                    else if (auto* propeller = Managed::As<PropellerPart>(part))
                                                        propeller->FixedUpdate();
                                                }
                                            });
    // Google Benchmark may call this function several times while it settles the iteration count.
    // Destroying both vehicles at once keeps one call's bodies out of the next call's physics
    // time.
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    state.counters["scripts_over_physics"] = ratio;
}
BENCHMARK(BM_PartScriptsAgainstPhysicsStep)->Unit(benchmark::kMicrosecond);

// The part is already active and placed when it is returned, so fields that a caller sets on the
// result come after PlacePart. They are still set before the contraption is cloned.
template <class T> T* PlainPart(Contraption* contraption, int x, int y, int type, int kind)
{
    GameObject* object = PartObject(false);
    auto* part = object->AddComponent<T>();
    part->partType = type;
    part->connectionKind = kind;
    object->SetActive(true);
    contraption->PlacePart(x, y, part, false);
    return part;
}

// Row 0: eight ropes, each between two link parts; row 1: twenty anchor posts and the
// central part; row 2: twenty balloons, each tied to the post below it.
Contraption* BuildRopesAndBalloons(GameObject* segment)
{
    GameObject* root = GameObject::New("bench ropes and balloons");
    root->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    auto* contraption = root->AddComponent<Contraption>();
    for (int r = 0; r < 8; ++r)
    {
        // Each rope takes three cells: r = 2 puts links at x = 6 and x = 8 with the rope at x = 7.
        // The eight groups fill x = 0 to 23 without gaps.
        PlainPart<LinkPart>(contraption, 3 * r, 0, 39, 1);
        auto* rope = PlainPart<RopePart>(contraption, 3 * r + 1, 0, ContraptionPart::kTypeRope, 1);
        rope->connectionSides = ContraptionPart::kSidesNone;
        rope->customJointSide = ContraptionPart::kSidesRightLeft;
        // All eight ropes point to the same segment object. The benchmark owns it and must keep it
        // alive as long as the ropes.
        rope->segmentPrefab = segment;
        PlainPart<LinkPart>(contraption, 3 * r + 2, 0, 39, 1);
    }
    for (int x = 0; x < 20; ++x)
    {
        PlainPart<ContraptionPart>(contraption, x, 1, 43, 1);
        auto* balloon = PlainPart<TetheredPart>(contraption, x, 2, ContraptionPart::kTypeTethered, 0);
        balloon->liftForce = 10.0F;
        balloon->maxRiseSpeed = 6.0F;
        balloon->count = 1;
    }
    // This sits at x = 20, right beside the last post at x = 19, and completes row 1.
    PlainPart<ContraptionPart>(contraption, 20, 1, ContraptionPart::kTypeCentral, 1);
    return contraption;
}

void BM_RopesAndBalloonsScriptsAgainstPhysicsStep(benchmark::State& state)
{
    GameBench::Start(&SetUp);
    GameObject* segment = GameObject::New("rope segment");
    // The segment is a real object with a body and a collider, so it is placed far below the
    // ground, away from the parts being measured.
    segment->get_transform()->set_position(Vector3(0.0F, -1000.0F, 0.0F));
    segment->AddComponent<ZozezEngine::Rigidbody>()->set_mass(0.1F);
    segment->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.1F);
    segment->set_layer(12);
    Contraption* built = BuildRopesAndBalloons(segment);
    Contraption* running = built->Clone();
    built->SetHierarchyActive(false);
    running->CreateDataset();
    int ropes = 0;
    int balloons = 0;
    // Counted on the clone before the first step, giving 8 ropes and 20 balloons when the whole
    // contraption was cloned. Parts that change later in the run do not alter these counters.
    for (ContraptionPart* part : *running->get_Parts())
    {
        ropes += Managed::IsInstance<RopePart>(part) ? 1 : 0;
        balloons += Managed::IsInstance<TetheredPart>(part) ? 1 : 0;
    }
    const double ratio = ScriptsOverPhysics(state,
                                            [running]
                                            {
                                                for (ContraptionPart* part : *running->get_Parts())
                                                {
                                                    if (auto* rope = Managed::As<RopePart>(part))
                                                        rope->FixedUpdate();
                                                    else if (auto* balloon = Managed::As<TetheredPart>(part))
                                                        balloon->FixedUpdate();
                                                }
                                            });
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    // The segment goes last because the ropes of both contraptions were set up with a pointer to
    // it.
    ZozezEngine::Object::DestroyImmediate(segment);
    state.counters["ropes"] = ropes;
    state.counters["balloons"] = balloons;
    state.counters["scripts_over_physics"] = ratio;
}
BENCHMARK(BM_RopesAndBalloonsScriptsAgainstPhysicsStep)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
