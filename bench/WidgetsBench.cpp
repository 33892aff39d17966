// The touch widgets' frame cost in the headless player against their raw forms in the same
// run: 200 idle widgets against 200 objects whose update does nothing, and a 60-button
// tray coasting against the same tray at rest.

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "game/meshes/widgets/WidgetState.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "tests/game/GameTestPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The baseline component: its Update is registered and called like a real script's but does no
// work, so its frames show the bare cost of calling 200 updates.
class EmptyUpdate : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EmptyUpdate, ZozezEngine::MonoBehaviour);

public:
    void Update() {}
    ZZ_METHOD(Update);
};

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kObjects = 200;
constexpr int kTrayButtons = 60;
constexpr int kFramesPerRound = 10;
constexpr double kFrame = 1.0 / 60.0;

// Both benchmarks call this before making objects. The callback registers EmptyUpdate, which is
// defined here and not in the game, so that AddComponent can find its class.
void Start()
{
    StartGameTestPlayer([](Managed::Image* image) { Managed::RegisterClass<EmptyUpdate>(image); });
}

// Seconds for that many frames.
double TimeFrames(int frames)
{
    // Real time is measured around frames that are each given the same 1/60 s step. Ten frames are
    // therefore 1/6 s of game time on a fast or a slow machine, and both sides of a ratio do the
    // same number of steps.
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i)
        RunGameFrame(kFrame);
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The parent starts inactive, so whatever is put under it stays out of the frames until the
// benchmark switches the group on.
ZozezEngine::GameObject* Group(const char* name)
{
    ZozezEngine::GameObject* group = ZozezEngine::GameObject::New(name);
    group->SetActive(false);
    return group;
}

void BM_IdleWidgetsAgainstEmptyUpdates(benchmark::State& state)
{
    Start();
    ZozezEngine::GameObject* widgets = Group("widgets");
    ZozezEngine::GameObject* plain = Group("plain");
    for (int i = 0; i < kObjects; ++i)
    {
        ZozezEngine::GameObject* widget = ZozezEngine::GameObject::New("widget");
        widget->get_transform()->set_parent(widgets->get_transform());
        widget->AddComponent<WidgetState>();
        ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("object");
        object->get_transform()->set_parent(plain->get_transform());
        object->AddComponent<EmptyUpdate>();
    }
    double widgetSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state)
    {
        // One group is active at a time, so a timed stretch holds the updates of one kind of
        // object. Switching on and off falls outside TimeFrames and is not counted.
        widgets->SetActive(true);
        widgetSeconds += TimeFrames(kFramesPerRound);
        widgets->SetActive(false);
        plain->SetActive(true);
        plainSeconds += TimeFrames(kFramesPerRound);
        plain->SetActive(false);
    }
    // The library picks the iteration count, so times are reported per frame: 5 iterations are 50
    // frames, and 0.01 s over them is 200 microseconds.
    const double frames = double(state.iterations()) * kFramesPerRound;
    state.counters["widgets_us"] = widgetSeconds * 1e6 / frames;
    state.counters["empty_us"] = plainSeconds * 1e6 / frames;
    state.counters["ratio"] = widgetSeconds / plainSeconds;
    // The benchmarks of this program share one player, so objects left behind would add to the
    // frames of the next one. Destroying a group takes its children with it.
    ZozezEngine::Object::DestroyImmediate(widgets);
    ZozezEngine::Object::DestroyImmediate(plain);
}
BENCHMARK(BM_IdleWidgetsAgainstEmptyUpdates)->Unit(benchmark::kMillisecond);

void BM_CoastingTrayAgainstTrayAtRest(benchmark::State& state)
{
    Start();
    ZozezEngine::GameObject* object = Group("tray");
    auto* tray = object->AddComponent<ScrollingButtonTray>();
    tray->content = ZozezEngine::GameObject::New("content");
    tray->content->get_transform()->set_parent(object->get_transform());
    ZozezEngine::GameObject* itemTemplate = ZozezEngine::GameObject::New("template");
    auto* quad = itemTemplate->AddComponent<MeshlessSpriteQuad>();
    quad->pixelWidth = 64;
    quad->pixelHeight = 64;
    // The template is not under the tray's inactive group, so its quad is disabled by hand to keep
    // it from being drawn during the timed frames.
    quad->set_enabled(false);
    tray->itemTemplate = itemTemplate;
    for (int i = 0; i < kTrayButtons; ++i)
    {
        ZozezEngine::GameObject* item = ZozezEngine::GameObject::New("button");
        item->get_transform()->set_parent(tray->content->get_transform());
        tray->AddButton(item->AddComponent<DragButton>());
    }
    object->SetActive(true);
    // One untimed frame runs with all the buttons in place before the bounds are read, and it also
    // keeps the tray's first frame out of the sums.
    RunGameFrame(kFrame);
    const float middle = (tray->get_StartBound() + tray->get_EndBound()) * 0.5F;
    double coastSeconds = 0.0;
    double restSeconds = 0.0;
    for (auto _ : state)
    {
        // Both halves start from the same scroll position, so the velocity is the one difference
        // between them. The middle leaves equal room to both bounds: bounds of 0 and 12 give 6.
        tray->scroll = middle;
        tray->velocity = 20.0F; // decays but stays above the stop speed for these frames
        coastSeconds += TimeFrames(kFramesPerRound);
        tray->scroll = middle;
        tray->velocity = 0.0F;
        restSeconds += TimeFrames(kFramesPerRound);
    }
    const double frames = double(state.iterations()) * kFramesPerRound;
    state.counters["coasting_us"] = coastSeconds * 1e6 / frames;
    state.counters["resting_us"] = restSeconds * 1e6 / frames;
    state.counters["ratio"] = coastSeconds / restSeconds;
    ZozezEngine::Object::DestroyImmediate(object);
    // The template has no parent, so destroying the tray does not reach it.
    ZozezEngine::Object::DestroyImmediate(itemTemplate);
}
BENCHMARK(BM_CoastingTrayAgainstTrayAtRest)->Unit(benchmark::kMillisecond);
} // namespace
