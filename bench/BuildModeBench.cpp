// The build-mode interface against its raw baselines in the same run: placing 50 parts
// through BuildModeUi.PlacePrefabAt (instantiate, OnPlaced, PlacePart, arrows and play
// button) against instantiating the prefab and calling Contraption.PlacePart directly; and
// the script work of one build-view frame with the interface and a full tray of 20 part
// buttons against the same 50-part building contraption's frame scripts alone.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameTags.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "game/meshes/widgets/DragButton.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using ZozezEngine::GameObject;

// Parts go to cell (i % 10, i / 10), so 50 of them fill ten columns and five rows without using a
// cell twice: part 23 lands in column 3, row 2. A larger count adds rows, not columns.
constexpr int kParts = 50;
constexpr int kTrayButtons = 20;

// Both benchmarks copy this one object. It stays null until SetUp runs through GameBench::Start,
// so Start has to come first in each benchmark body.
GameObject* s_Prefab = nullptr;

void SetUp(GameData&)
{
    s_Prefab = GameObject::New("frame prefab");
    s_Prefab->AddComponent<ZozezEngine::BoxCollider>();
    auto* part = s_Prefab->AddComponent<ContraptionPart>();
    part->partType = ContraptionPart::kTypeFrame;
    part->connectionKind = 1;
    // The prefab is itself a live object with a collider, so it is parked 500 units below the
    // origin, away from the contraptions, whose roots keep their default position.
    s_Prefab->get_transform()->set_position(ZozezEngine::Vector3(0.0F, -500.0F, 0.0F));
}

void Start()
{
    GameBench::Start(&SetUp);
}

using GameBench::Seconds;

// The root body is kinematic, so forces and gravity do not move it while parts are added. The
// caller owns the result and destroys it through its game object.
Contraption* NewContraption()
{
    GameObject* root = GameObject::New("bench contraption");
    root->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    return root->AddComponent<Contraption>();
}

void BM_PlaceThroughInterfaceAgainstPlacePart(benchmark::State& state)
{
    Start();
    BuildModeUi* ui = GameObject::New("bench interface")->AddComponent<BuildModeUi>();
    double interfaceSeconds = 0.0;
    double directSeconds = 0.0;
    for (auto _ : state)
    {
        // Each half gets its own empty contraption, so no placement meets an occupied cell.
        // Creating, binding and destroying stay outside the two clocks, though the library's own
        // time for the loop includes them.
        Contraption* contraption = NewContraption();
        ui->BindContraption(contraption);
        Clock::time_point begin = Clock::now();
        for (int i = 0; i < kParts; ++i)
            ui->PlacePrefabAt(s_Prefab, i % 10, i / 10);
        interfaceSeconds += Seconds(begin);
        // The interface outlives the iteration, so it is unbound before its contraption is
        // destroyed and keeps no pointer to a dead object.
        ui->BindContraption(nullptr);
        ZozezEngine::Object::DestroyImmediate(contraption->get_gameObject());

        contraption = NewContraption();
        begin = Clock::now();
        for (int i = 0; i < kParts; ++i)
        {
            // The copy is made inside the timed part because PlacePrefabAt also instantiates; the
            // ratio then shows just what the interface adds.
            auto* copy = ZozezEngine::Object::Instantiate(s_Prefab);
            contraption->PlacePart(i % 10, i / 10, copy->GetComponent<ContraptionPart>(), true);
        }
        directSeconds += Seconds(begin);
        ZozezEngine::Object::DestroyImmediate(contraption->get_gameObject());
    }
    ZozezEngine::Object::DestroyImmediate(ui->get_gameObject());
    // A ratio of summed times, not a mean of ratios: 3 ms through the interface against 2 ms
    // direct gives 1.5.
    state.counters["interface_over_place_part"] = interfaceSeconds / directSeconds;
}
BENCHMARK(BM_PlaceThroughInterfaceAgainstPlacePart)->Unit(benchmark::kMillisecond);

void BM_BuildViewFrameAgainstContraptionFrame(benchmark::State& state)
{
    Start();
    Contraption* contraption = NewContraption();
    BuildModeUi* ui = GameObject::New("bench interface")->AddComponent<BuildModeUi>();
    ui->BindContraption(contraption);
    for (int i = 0; i < kParts; ++i)
        ui->PlacePrefabAt(s_Prefab, i % 10, i / 10);
    // Keeps the buttons at hand so the loop can call their Update directly. They are parented to
    // the interface, which is why the end of the benchmark destroys no button by itself.
    std::vector<DragButton*> buttons;
    for (int i = 0; i < kTrayButtons; ++i)
    {
        GameObject* button = GameObject::New("tray button");
        button->get_transform()->set_parent(ui->get_transform());
        auto* drag = button->AddComponent<DragButton>();
        drag->set_Tag(i);
        GameObject* icon = BuildModeUi::MakePartIcon(s_Prefab);
        icon->get_transform()->set_parent(button->get_transform());
        drag->set_Payload(icon);
        buttons.push_back(drag);
    }
    double withSeconds = 0.0;
    double withoutSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        contraption->Update();
        for (ContraptionPart* part : *contraption->get_Parts())
            part->Update();
        withoutSeconds += Seconds(begin);

        // The second half repeats the full baseline work before adding the interface and the
        // buttons, so 1.0 would mean they cost nothing and 120 us against 100 us gives 1.2.
        begin = Clock::now();
        contraption->Update();
        for (ContraptionPart* part : *contraption->get_Parts())
            part->Update();
        ui->Update();
        for (DragButton* button : buttons)
            button->Update();
        withSeconds += Seconds(begin);
    }
    ZozezEngine::Object::DestroyImmediate(ui->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(contraption->get_gameObject());
    state.counters["with_interface_over_without"] = withSeconds / withoutSeconds;
}
BENCHMARK(BM_BuildViewFrameAgainstContraptionFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
