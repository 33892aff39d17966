// The screens' frame cost in the headless player: the level selection with 60 levels (four
// pages of 15 buttons) while a touch drags its pages, against the same screen settled on its
// page; and a paged menu of 60 feature-gated items while a touch drags its pages, against the
// same menu static; each pair in the same run.

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Rendering/RenderManager.h"
#include "game/core/GameBehaviour.h"
#include "game/flow/GameFlow.h"
#include "game/core/GameTags.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/InputLock.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/SettingsStore.h"
#include "game/levels/LevelManager.h"
#include "game/screens/FeatureGate.h"
#include "managed/engine/Renderer.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/PagedItemScreen.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
using ZozezEngine::GameObject;
// Also the number of items in the gated menu, so both screens page through the same amount.
constexpr int kLevels = 60;
constexpr int kFramesPerRound = 10;
constexpr double kFrame = 1.0 / 60.0;

// Static storage, so the folder query registered in MakeScene can still read the path after that
// function has returned.
std::string& Documents()
{
    static std::string folder;
    return folder;
}

// A step of zero means no touch is injected. Otherwise the position swings around fromX: 600 with
// a step of 30 gives 630, 570, 630 and so on, so the finger is somewhere else in each frame. The
// injection itself is timed too.
double TimeFrames(int frames, float fromX, float step)
{
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        if (step != 0.0F)
            InjectGameTouch(1, 1, fromX + step * float(i % 2 == 0 ? 1 : -1), 384.0F);
        RunGameFrame(kFrame);
    }
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The scene flow, the stores and an interface camera, with the level group of 60 levels.
void MakeScene()
{
    // Both screens and each repeated run come through here, but the scene is built once and stays
    // for the life of the process.
    static bool made = false;
    if (made)
        return;
    made = true;
    StartGameTestPlayer(nullptr);
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zozez-screens-bench";
    // Removes what an earlier run stored, so saved progress or settings cannot change what the
    // screens show.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Documents() = folder.string();
    // Registered before the stores and the flow are created, so a component that asks for the
    // documents path gets the bench folder from the start.
    ApplicationFolderQueries queries;
    queries.documentsPath = [] { return Documents(); };
    RegisterApplicationFolderQueries(queries);
    GameObject::New("settings store")->AddComponent<SettingsStore>();
    GameObject::New("settings")->AddComponent<GameSettings>();
    auto* data = static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
    LevelSet* group = LevelSet::New(Managed::NewString("G0"));
    for (int i = 0; i < kLevels; ++i)
        group->levels->Add(LevelEntry::New(Managed::NewString(("G0-" + std::to_string(i)).c_str())));
    // One threshold for each block of five levels: 60 / 5 = 12 entries.
    for (int block = 0; block < kLevels / 5; ++block)
        group->thresholds->Add(8);
    data->groups->Add(group);
    GameObject::New("loading screen")->AddComponent<LoadingScreen>();
    GameObject::New("flow")->AddComponent<GameFlow>()->gameData = data;
    GameObject::New("progress")->AddComponent<GameProgress>();
    GameObject::New("input")->AddComponent<InputLock>();
    GameObject* cameraObject = GameObject::New("interface camera");
    auto* camera = cameraObject->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(10.0F);
    cameraObject->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    cameraObject->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -100.0F));
}

// The level selection screen of the 60-level group.
LevelSelectScreen* MakeScreen()
{
    MakeScene();
    // A bare object with a collider and a widget state stands in for both the normal and the
    // special button, so the buttons bring no drawing of their own.
    GameObject* prefab = GameObject::New("level button");
    prefab->AddComponent<ZozezEngine::BoxCollider>();
    prefab->AddComponent<WidgetState>();
    GameObject* object = GameObject::New(LevelSelectScreen::kObjectName);
    // Kept inactive until the grid and the prefabs are assigned, so the screen first wakes with
    // all its fields in place.
    object->SetActive(false);
    GameObject* container = GameObject::New("container");
    container->get_transform()->set_parent(object->get_transform());
    auto* grid = container->AddComponent<ItemGrid>();
    // Five columns make three rows of a page of 15 buttons.
    grid->columns = 5;
    auto* screen = object->AddComponent<LevelSelectScreen>();
    screen->pageContainer = grid;
    screen->normalLevelPrefab = prefab;
    screen->specialLevelPrefab = prefab;
    object->SetActive(true);
    // Sixty frames of 1/60 s let one second of game time pass, so the opening of the screen is
    // over before timing starts.
    for (int i = 0; i < 60; ++i)
        RunGameFrame(kFrame);
    return screen;
}

// Rounds of frames while a held touch moves 30 pixels to and fro (the pages follow it every
// frame), then of frames after it let go and the pages settled; the times per frame.
void DragAgainstStill(benchmark::State& state, double& dragSeconds, double& stillSeconds)
{
    for (auto _ : state)
    {
        // The touch goes down in a frame of its own, outside the timing, so the timed frames
        // contain only movement.
        InjectGameTouch(0, 1, 600.0F, 384.0F);
        RunGameFrame(kFrame);
        dragSeconds += TimeFrames(kFramesPerRound, 600.0F, 30.0F);
        // Lets go of the same finger. The 60 frames after it give the pages a second to come to
        // rest; without them the still half would measure the tail of the drag.
        InjectGameTouch(3, 1, 600.0F, 384.0F);
        for (int i = 0; i < 60; ++i)
            RunGameFrame(kFrame);
        stillSeconds += TimeFrames(kFramesPerRound, 0.0F, 0.0F);
    }
}

void BM_LevelSelectionDraggingAgainstSettled(benchmark::State& state)
{
    LevelSelectScreen* screen = MakeScreen();
    double dragSeconds = 0.0;
    double settledSeconds = 0.0;
    DragAgainstStill(state, dragSeconds, settledSeconds);
    // Both halves run ten timed frames per iteration, so one divisor serves both: 3 iterations are
    // 30 frames, and 0.06 s over them shows as 2,000 microseconds.
    const double frames = double(state.iterations()) * kFramesPerRound;
    state.counters["dragging_us"] = dragSeconds * 1e6 / frames;
    state.counters["settled_us"] = settledSeconds * 1e6 / frames;
    state.counters["ratio"] = dragSeconds / settledSeconds;
    // Only the screen goes; the shared scene stays for the next run.
    ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
}
// The library's own time covers all 81 frames of an iteration, 60 of them settling, so the cost of
// a frame is to be read from the counters.
BENCHMARK(BM_LevelSelectionDraggingAgainstSettled)->Unit(benchmark::kMillisecond);

// A paged menu of 60 items, each gated by one of the feature gate's conditions.
PagedItemScreen* MakeGatedMenu()
{
    MakeScene();
    GameObject::New("gate")->AddComponent<FeatureGate>();
    GameObject* object = GameObject::New("menu");
    // Inactive while it is filled, so the menu wakes with its container and all its items present.
    object->SetActive(false);
    // The container is not assigned to a field, as the level screen's grid is; what marks it is
    // this name and its place under the menu.
    GameObject* container = GameObject::New(PagedItemScreen::kContainerName);
    container->get_transform()->set_parent(object->get_transform());
    auto* menu = object->AddComponent<PagedItemScreen>();
    for (int i = 0; i < kLevels; ++i)
    {
        GameObject* item = GameObject::New("item");
        item->AddComponent<ZozezEngine::BoxCollider>();
        item->AddComponent<WidgetState>();
        // The remainder keeps the id between 0 and kCount - 1 and deals the conditions out in
        // turn, so item kCount has the same gate as item 0.
        item->AddComponent<FeatureGatedObject>()->gateId = i % FeatureGate::kCount;
        item->get_transform()->set_parent(container->get_transform());
        menu->items->Add(item);
    }
    object->SetActive(true);
    for (int i = 0; i < 60; ++i)
        RunGameFrame(kFrame);
    return menu;
}

void BM_GatedMenuDraggingAgainstStatic(benchmark::State& state)
{
    PagedItemScreen* menu = MakeGatedMenu();
    double dragSeconds = 0.0;
    double staticSeconds = 0.0;
    DragAgainstStill(state, dragSeconds, staticSeconds);
    const double frames = double(state.iterations()) * kFramesPerRound;
    state.counters["dragging_us"] = dragSeconds * 1e6 / frames;
    state.counters["static_us"] = staticSeconds * 1e6 / frames;
    // Read before the menu is destroyed below. It shows whether the items really filled several
    // pages, without which a drag would have little to move.
    state.counters["pages"] = menu->pageCount;
    state.counters["ratio"] = dragSeconds / staticSeconds;
    ZozezEngine::Object::DestroyImmediate(menu->get_gameObject());
}
BENCHMARK(BM_GatedMenuDraggingAgainstStatic)->Unit(benchmark::kMillisecond);
} // namespace
